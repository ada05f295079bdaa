// The effect cache: each effect file compiled once and handed out by a small handle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/core/array.h"
#include "engine/core/text.h"

struct ID3DXEffect;
struct IDirect3DDevice9;

// An effect is filed under its name and its file: the same name with the
// same file shares one effect, the same name with another file gets its own.
// A handle is the 1-based position in the effects; 0 means none.
class CEffectHandler
{
public:
    CEffectHandler() = default;
    CEffectHandler(CEffectHandler const&) = delete;
    CEffectHandler& operator=(CEffectHandler const&) = delete;
    virtual ~CEffectHandler();

    // The handle of the effect; 0 (logged) when the file does not compile,
    // and a later add tries again.
    int AddEffect(CString const& File, CString const& Name, IDirect3DDevice9* pDevice);
    // Null for 0 and for handles the cache did not hand out.
    ID3DXEffect* GetEffect(int nHandle) const;
    // The first effect added under the name, null when there is none.
    ID3DXEffect* GetEffect(CString const& Name) const;
    CArray<ID3DXEffect*> GetEffects() const { return m_Effects; }
    int32_t GetEffectCount() const { return m_nEffects; }

    void OnLostDevice();
    void OnResetDevice();
    // Releases every effect before the device they were made on goes.
    void ReleaseAll();

    // The file as the cache compares it: slashes for backslashes, lower case,
    // repeated slashes and "./" steps folded.
    static std::string NormaliseFile(CString const& File);

private:
    CArray<ID3DXEffect*> m_Effects;
    CArray<CString> m_Names;
    std::map<std::pair<std::string, std::string>, int> m_Index;
    int32_t m_nEffects = 0;
};
