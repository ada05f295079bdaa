// Shared pieces of the animated models' tests: a system whose clock the test sets, small model texts written on the spot, and a recorded graphics object with its own cache folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/system/mswinsystem.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/rendersupport.h"

namespace modeltest
{
// The platform system with a clock the test sets by hand.
class CClockedSystem : public CMSWIN_DX_System
{
public:
    double GetTime() const override { return m_fNow; }
    void SetNow(double fNow) { m_fNow = fNow; }

private:
    double m_fNow = 0.0;
};

// One frame of a model: a triangle fan of nVertices vertices around the
// origin, shifted along x by fShift; Extra is appended inside the block.
inline std::string FrameText(int nVertices, float fShift, std::string const& Extra = "")
{
    std::ostringstream Text;
    Text << "frame = { noOfTriangles = " << (nVertices - 2) << " noOfVertices = " << nVertices << " stance = 1 indices = {";
    for (int i = 1; i + 1 < nVertices; ++i)
    {
        Text << " 0 " << i << " " << (i + 1);
    }
    Text << " } vertices = {";
    for (int i = 0; i < nVertices; ++i)
    {
        Text << " " << (fShift + static_cast<float>(i % 2)) << " " << static_cast<float>(i / 2) << " 0.5 0 0 0 -1 "
             << (0.25f * static_cast<float>(i % 4)) << " " << (0.125f * static_cast<float>(i % 8));
    }
    Text << " } " << Extra << " }\n";
    return Text.str();
}

// A model of nFrames frames at the speed, with the texture name.
inline std::string ModelText(int nFrames, float fSpeed, std::string const& Texture, std::string const& FrameExtra = "",
                             int nVertices = 4)
{
    std::ostringstream Text;
    Text << "model = { version = 2.5 versionName = \"test\" frames = " << nFrames << " textureFile = \"" << Texture
         << "\" speed = " << fSpeed << " stance = \"stand\"\n";
    for (int f = 0; f < nFrames; ++f)
    {
        Text << FrameText(nVertices, 0.1f * static_cast<float>(f), FrameExtra);
    }
    Text << "}\n";
    return Text.str();
}

inline std::string LocatorText(char const* pName, float fX)
{
    std::ostringstream Text;
    Text << "locatorname = \"" << pName << "\" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 " << fX << " 2 3 1 }";
    return Text.str();
}

// The recorded graphics object with the platform system (clock set by the
// test) installed and the caches in the test's own folder.
class CModelGraphics : public rendertest::CRecordedGraphics
{
protected:
    void SetUp() override
    {
        m_pSystem = new CClockedSystem();
        CSystem::SetInstance(m_pSystem);
        rendertest::CRecordedGraphics::SetUp();
        m_CacheFolder = m_Folder / "cache";
        setenv("RZ5_CACHE_DIR", m_CacheFolder.c_str(), 1);
    }
    void TearDown() override
    {
        // Objects go before the types they were made from.
        m_Set.DeleteAndRemoveAll();
        rendertest::CRecordedGraphics::TearDown();
        unsetenv("RZ5_CACHE_DIR");
        CSystem::UninitialiseInstance();
    }
    void ReadDefinitions(std::string const& Text)
    {
        Write("interface/models.gfx", Text);
        ASSERT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString("interface/models.gfx")));
        m_pGraphics->InitGraphics();
    }
    void SetNow(double fNow) { m_pSystem->SetNow(fNow); }

    CClockedSystem* m_pSystem = nullptr;
    std::filesystem::path m_CacheFolder;
    CGraphicsSet m_Set;
};
} // namespace modeltest
