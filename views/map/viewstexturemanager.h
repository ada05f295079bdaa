// CViewsTextureManager: the 256 x 16 lookup textures from which the province shaders take each province's map-mode colours and winter.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/render/lostdeviceinterface.h"

class CGraphicsObject;
class CProvinceInterface;
struct IDirect3DTexture9;

// Province i owns texel (i mod 256, i div 256), row 0 first; index 0 and
// indices of 4096 and above are never drawn, and every other texel is 0.
// Each texture is filled by one upload of its texels.
class CViewsTextureManager : public CLostDeviceInterface
{
public:
    static constexpr int32_t TEXTURE_WIDTH = 256;
    static constexpr int32_t TEXTURE_HEIGHT = 16;
    static constexpr int32_t TEXELS = TEXTURE_WIDTH * TEXTURE_HEIGHT;
    static constexpr int32_t RESET_COUNTDOWN = 5;

    using STexels = std::array<uint32_t, TEXELS>;
    // The winter level (0 to 3) of a province id; 0 where it is not winter.
    using WinterLevelFn = std::function<int32_t(int32_t nProvince)>;

    // Null graphics, or graphics without a device, keeps only the texels.
    // The winter levels come from the one map unless given.
    CViewsTextureManager(CGraphicsObject* pGraphics, std::vector<CProvinceInterface*> const* pLiveRecords,
                         WinterLevelFn WinterLevel = {});
    ~CViewsTextureManager() override;
    CViewsTextureManager(CViewsTextureManager const&) = delete;
    CViewsTextureManager& operator=(CViewsTextureManager const&) = delete;

    // Keeps a copy of the records and redraws both colour textures.
    void Update(std::vector<CProvinceInterface*> const& Records);
    void UpdateTextures();
    // From the live records; stays cleared before the game has started.
    void UpdateWinter();
    // The per-frame step: the fifth call after a device reset redraws all three.
    void Update();

    IDirect3DTexture9* GetTexture() const { return m_pTexture1; }
    IDirect3DTexture9* GetTexture2() const { return m_pTexture2; }
    IDirect3DTexture9* GetWinterTexture() const { return m_pWinter; }
    // What the textures were last filled with.
    STexels const& GetTexels() const { return m_Texels1; }
    STexels const& GetTexels2() const { return m_Texels2; }
    STexels const& GetWinterTexels() const { return m_WinterTexels; }
    bool IsRedrawPending() const { return m_bRedrawPending; }
    int32_t GetRedrawCountdown() const { return m_nCountdown; }
    // Redraws of the colour textures and of the winter texture so far.
    int32_t GetColourRedraws() const { return m_nColourRedraws; }
    int32_t GetWinterRedraws() const { return m_nWinterRedraws; }

    void OnLostDevice() override;
    void OnResetDevice() override;

    // The texels of the records' first or second colours.
    static STexels ColourTexels(std::vector<CProvinceInterface*> const& Records, bool bSecond);
    // w x 85 in every byte of province i's texel, w its winter level; all 0
    // before the game has started.
    static STexels WinterTexels(std::vector<CProvinceInterface*> const& Records, WinterLevelFn const& WinterLevel,
                                bool bStarted);

private:
    void CreateTextures();
    void ReleaseTextures();
    void Upload(IDirect3DTexture9* pTexture, STexels const& Texels) const;

    CGraphicsObject* m_pGraphics;
    std::vector<CProvinceInterface*> const* m_pLiveRecords;
    WinterLevelFn m_WinterLevel;
    IDirect3DTexture9* m_pTexture1 = nullptr;
    IDirect3DTexture9* m_pTexture2 = nullptr;
    IDirect3DTexture9* m_pWinter = nullptr;
    std::vector<CProvinceInterface*> m_Records;
    bool m_bRedrawPending = false;
    int32_t m_nCountdown = 0;
    STexels m_Texels1{};
    STexels m_Texels2{};
    STexels m_WinterTexels{};
    int32_t m_nColourRedraws = 0;
    int32_t m_nWinterRedraws = 0;
};
