// Shared pieces of the drawing-part tests: a device link without a device, a card that keeps colours and light values, and a log capture.
#pragma once

#include "shell/d3d9/devicelink.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/lighting.h"
#include "shell/d3d9/texturestages.h"
#include "shell/d3d9/transforms.h"
#include "shell/desktop/kitlog.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Mvask
{
// The parts a device owns, with a render target of a given size.
class CTestDeviceLink : public dxDeviceLink
{
public:
    CTestDeviceLink(uint32_t nWidth, uint32_t nHeight)
        : m_nWidth(nWidth), m_nHeight(nHeight)
    {
    }

    void GetRenderTargetSize(uint32_t& nWidth, uint32_t& nHeight) override
    {
        nWidth = m_nWidth;
        nHeight = m_nHeight;
    }
    dxTransforms& GetTransforms() override { return m_Transforms; }
    dxLighting& GetLighting() override { return m_Lighting; }
    bool CheckExtension(char const* pName) override { return m_Extensions.count(pName) != 0; }

    uint32_t m_nWidth;
    uint32_t m_nHeight;
    std::set<std::string> m_Extensions;
    dxTransforms m_Transforms;
    dxLighting m_Lighting;
};

// Keeps the exact floats of the colour and light calls.
class CFloatKeepingCard : public CScriptedGLCard
{
public:
    void Color3f(GLfloat red, GLfloat green, GLfloat blue) override { m_Colours.push_back({red, green, blue, 1.0f}); }
    void Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) override
    {
        m_Colours.push_back({red, green, blue, alpha});
    }
    void Lightf(GLenum, GLenum pname, GLfloat param) override { m_LightValues.emplace_back(pname, param); }

    std::vector<std::vector<float>> m_Colours;
    std::vector<std::pair<GLenum, float>> m_LightValues;
};

// A texture that only counts its references and keeps the sampler state it was given.
class CCountedTexture final : public dxStageTexture
{
public:
    GLenum GetGLTarget() const override { return GL_TEXTURE_2D; }
    GLuint GetGLName() const override { return 77; }
    void CheckContext() override {}
    void Update(DXGLTextureState const& State, uint32_t, bool) override { m_LastState = State; }
    void UpdateGLTextureMatrix(float const*) override {}
    uint32_t AddRef() override { return ++m_nReferences; }
    uint32_t Release() override { return --m_nReferences; }

    uint32_t m_nReferences = 1;
    DXGLTextureState m_LastState{};
};

// The kit log's lines while it lives.
class CDrawLogCapture
{
public:
    CDrawLogCapture()
    {
        Lines().clear();
        SetKitLogSink(&Record);
    }
    ~CDrawLogCapture() { SetKitLogSink(nullptr); }
    CDrawLogCapture(CDrawLogCapture const&) = delete;
    CDrawLogCapture& operator=(CDrawLogCapture const&) = delete;

    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static bool Contains(std::string const& Text)
    {
        for (std::string const& line : Lines())
        {
            if (line.find(Text) != std::string::npos)
            {
                return true;
            }
        }
        return false;
    }

private:
    static void Record(char const* pLine) { Lines().emplace_back(pLine); }
};
} // namespace Mvask
