// Shared pieces of the sprite tests: a recorded graphics object whose data folder holds the game's interface effects, and effect values read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "graphics/render/rendersupport.h"
#include "shell/d3dx/effect.h"

namespace spritetest
{
// The recorded graphics object with "gfx/FX/buttonstate.fx" and
// "gfx/FX/progressbar.fx" copied from the game's data into its data folder.
class CSpriteGraphics : public rendertest::CRecordedGraphics
{
protected:
    void SetUp() override
    {
        rendertest::CRecordedGraphics::SetUp();
        for (char const* pName : {"buttonstate.fx", "progressbar.fx"})
        {
            std::filesystem::path const Source = std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fx" / pName;
            Write(std::string("gfx/fx/") + pName, support::ReadWholeFile(Source));
        }
    }
    bool ReadText(std::string const& Text)
    {
        Write("interface/test.gfx", Text);
        return m_pGraphics->ReadGraphicsDefinitionFile(CString("interface/test.gfx"));
    }
};

// The value last set on an effect parameter, as floats; empty when never set.
inline std::vector<float> EffectValue(ID3DXEffect* pEffect, char const* pName)
{
    auto* const pImp = dynamic_cast<Mvask::ID3DXEffectImp*>(pEffect);
    if (pImp == nullptr)
    {
        return {};
    }
    auto const Found = pImp->GetParameters().find(pName);
    if (Found == pImp->GetParameters().end())
    {
        return {};
    }
    std::vector<uint8_t> const& Bytes = Found->second->GetBuffer();
    std::vector<float> Values(Bytes.size() / sizeof(float));
    if (!Values.empty())
    {
        std::memcpy(Values.data(), Bytes.data(), Values.size() * sizeof(float));
    }
    return Values;
}
} // namespace spritetest
