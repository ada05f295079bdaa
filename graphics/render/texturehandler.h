// The texture cache: up to 1000 textures in fixed slots, shared by name and counted by reference.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/maths.h"
#include "engine/core/text.h"

struct IDirect3DBaseTexture9;
struct IDirect3DDevice9;
struct IDirect3DTexture9;

// Every type loads its textures through the graphics object's one cache: a
// file added twice is loaded once; a ".tga" name is served by a ".dds" file
// of the same name when there is one. A slot is an int; -1 means none.
class CTextureHandler
{
public:
    static constexpr int32_t SLOT_COUNT = 1000;

    struct STextureData
    {
        // Owned by the cache; a volume texture is kept as its base.
        IDirect3DBaseTexture9* pTexture = nullptr;
        CString FileName;
        int32_t nWidth = 0;
        int32_t nHeight = 0;
        // Adds not yet removed; the slot is free at 0.
        int32_t nReferences = 0;
    };

    CTextureHandler() = default;
    CTextureHandler(CTextureHandler const&) = delete;
    CTextureHandler& operator=(CTextureHandler const&) = delete;
    virtual ~CTextureHandler();

    // The device textures are made on; not owned.
    void SetDevice(IDirect3DDevice9* pDevice) { m_pDevice = pDevice; }

    // The slot of the file; a missing or unloadable file still takes a slot
    // (with no texture), logged when bReport says so. -1, logged and
    // nothing loaded, when every slot is in use.
    int AddTexture(CString const& Name, bool bReport);
    // Null for -1, any other negative slot and slots above 999.
    IDirect3DTexture9* GetTexture(int nSlot) const;
    IDirect3DTexture9* GetTexture(CString const& Name) const;
    // The slot of a name the cache holds, -1 for another.
    int GetTextureNumber(CString const& Name) const;
    // (0, 0) outside the slots.
    CVector2<int> GetSize(int nSlot) const;
    // One more reference to a slot in use; a free or out-of-range slot is left alone.
    void AddReference(int nSlot);
    // Drops one reference; a free or out-of-range slot is logged and ignored.
    void RemoveTexture(int nSlot);
    void RemoveTexture(CString const& Name);
    // Logs what the cache holds.
    void OutputTextureInfo() const;
    // Releases every texture; names, counts and the index stay.
    void ClearAll();

    int32_t GetTextureCount() const { return m_nTextures; }
    // Bytes of the loaded pictures at four bytes a pixel.
    int64_t GetMemoryCount() const { return m_nMemory; }
    int32_t GetReferences(int nSlot) const;

    // Where the last free-slot search ended, shared by every cache.
    static int32_t nLastSpot;

private:
    int FindFreeSpot();
    bool IsSlot(int nSlot) const { return nSlot >= 0 && nSlot < SLOT_COUNT; }

    STextureData m_Slots[SLOT_COUNT];
    std::map<std::string, int> m_Index;
    IDirect3DDevice9* m_pDevice = nullptr;
    int32_t m_nTextures = 0;
    int64_t m_nMemory = 0;
};
