// Test support for meshes: a device over a recording without GL, and the draw calls that reached GL.
#pragma once

#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3dx/mesh.h"
#include "support/standindevice.h"

#include <cstdio>
#include <string>
#include <vector>

namespace meshtest
{

// The index count and the byte offset into the index buffer object of every draw, in order.
struct SDraw
{
    long long nOffset;
    int32_t nCount;
    bool operator==(SDraw const& Other) const { return nOffset == Other.nOffset && nCount == Other.nCount; }
};

inline std::vector<SDraw> Draws(Mvask::CGLRecording const& Recording)
{
    std::vector<SDraw> Result;
    for (std::string const& Line : Recording.Lines())
    {
        int nStart = 0;
        int nEnd = 0;
        int nCount = 0;
        long long nOffset = 0;
        char Type[32] = {};
        if (std::sscanf(Line.c_str(), "glDrawRangeElements(GL_TRIANGLES, %d, %d, %d, %31[A-Z_], %lli)", &nStart, &nEnd,
                        &nCount, Type, &nOffset) == 5)
        {
            Result.push_back({nOffset, nCount});
        }
        else if (Line.rfind("glDraw", 0) == 0)
        {
            Result.push_back({-1, -1});
        }
    }
    return Result;
}

// A device made through the Direct3D object over a recording without GL.
class CMeshDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        coretest::UsePreferences("");
        m_pDevice = support::CreateWindowedDevice(m_Direct3D, m_Window, 640, 480);
        ASSERT_NE(m_pDevice, nullptr);
    }
    void TearDown() override
    {
        if (m_pDevice != nullptr)
        {
            m_pDevice->Release();
        }
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
    }

    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{640, 480, 32, 60}}};
    Mvask::CScriptedGLCard m_Card;
    Mvask::CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    Mvask::IDirect3DImp m_Direct3D{&m_Adapters};
    IDirect3DDevice9* m_pDevice = nullptr;
};
} // namespace meshtest
