// Sprites on a recorded device: one quad where it belongs, blending by the Begin flags, the effect paused around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "d3dxsupport.h"
#include "shell/d3dx/effect.h"
#include "shell/d3dx/sprite.h"

namespace Mvask
{
namespace
{
// Each test gets a sprite and a 64 by 32 managed texture made on the recorded device. Both must
// exist before any test body runs, so a failed creation stops the test in SetUp.
class Sprites : public RecordedDevice
{
protected:
    void SetUp() override
    {
        RecordedDevice::SetUp();
        ASSERT_EQ(D3DXCreateSprite(m_pDevice, &m_pSprite), 0);
        // The 64 by 32 size sets the quad extents checked below: a quad at x 10 ends at 74, and
        // one at y 20 ends at 52.
        ASSERT_EQ(m_pDevice->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_pTexture, nullptr), 0);
    }
    void TearDown() override
    {
        if (m_pTexture != nullptr)
        {
            m_pTexture->Release();
        }
        if (m_pSprite != nullptr)
        {
            m_pSprite->Release();
        }
        // The sprite and texture are released before the base TearDown, which tears down the
        // device they were made on.
        RecordedDevice::TearDown();
    }
    // Keeps only the vertex and texture coordinate calls, so the checks compare quad geometry and
    // ignore the state calls recorded around it.
    std::vector<std::string> Quad() const
    {
        std::vector<std::string> Lines;
        for (std::string const& Line : m_Recording.Lines())
        {
            if (Line.starts_with("glVertex3f") || Line.starts_with("glTexCoord2f"))
            {
                Lines.push_back(Line);
            }
        }
        return Lines;
    }
    // The result code of GetRenderState is ignored, so a failed read answers 0.
    DWORD State(D3DRENDERSTATETYPE eState) const
    {
        DWORD nValue = 0;
        m_pDevice->GetRenderState(eState, &nValue);
        return nValue;
    }

    ID3DXSprite* m_pSprite = nullptr;
    IDirect3DTexture9* m_pTexture = nullptr;
};
} // namespace

// The quad spans the texture size from the position: x 10 to 10+64=74 and y 20 to 20+32=52. Every
// recorded vertex has z -1 rather than the position's 5. The bottom edge at y 52 takes v 1.
TEST_F(Sprites, AQuadOfTheTexturesSizeAtThePosition)
{
    D3DXVECTOR3 const Position(10.0f, 20.0f, 5.0f);
    // Clearing just before Draw leaves only the calls Draw itself made.
    m_Recording.Clear();
    ASSERT_EQ(m_pSprite->Draw(m_pTexture, nullptr, nullptr, &Position, 0xFFFFFFFFu), 0);
    std::vector<std::string> const Expected = {"glTexCoord2f(0, 1)",  "glVertex3f(10, 52, -1)", "glTexCoord2f(0, 0)",
                                               "glVertex3f(10, 20, -1)", "glTexCoord2f(1, 0)",  "glVertex3f(74, 20, -1)",
                                               "glTexCoord2f(1, 1)",  "glVertex3f(74, 52, -1)"};
    EXPECT_EQ(Quad(), Expected) << m_Recording.Text();
    // Depth stays off after it.
    EXPECT_EQ(State(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), 0u);
}

TEST_F(Sprites, SourceRectanglesAndObjectSpace)
{
    // On the 64 by 32 texture the rectangle maps to u 16/64=0.25 to 48/64=0.75 and v 8/32=0.25 to
    // 24/32=0.75. With no position the 32 by 16 quad starts at the origin. Against screen space
    // the v order is flipped: the vertex at y 16 takes v 0.25.
    RECT const Source{16, 8, 48, 24};
    m_pSprite->Begin(D3DXSPRITE_OBJECTSPACE);
    m_Recording.Clear();
    ASSERT_EQ(m_pSprite->Draw(m_pTexture, &Source, nullptr, nullptr, 0xFFFFFFFFu), 0);
    std::vector<std::string> const Expected = {"glTexCoord2f(0.25, 0.25)", "glVertex3f(0, 16, -1)",
                                               "glTexCoord2f(0.25, 0.75)", "glVertex3f(0, 0, -1)",
                                               "glTexCoord2f(0.75, 0.75)", "glVertex3f(32, 0, -1)",
                                               "glTexCoord2f(0.75, 0.25)", "glVertex3f(32, 16, -1)"};
    EXPECT_EQ(Quad(), Expected) << m_Recording.Text();
}

// Both draws use the same colour with alpha 0x80, so only the Begin flag decides whether blending
// is on.
TEST_F(Sprites, BlendingFollowsTheBeginFlags)
{
    m_pSprite->Begin(D3DXSPRITE_ALPHABLEND);
    m_pSprite->Draw(m_pTexture, nullptr, nullptr, nullptr, 0x80FFFFFFu);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(State(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
    m_pSprite->End();
    m_pSprite->Begin(0);
    m_pSprite->Draw(m_pTexture, nullptr, nullptr, nullptr, 0x80FFFFFFu);
    EXPECT_EQ(State(D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(Sprites, WithoutATextureNothingIsDrawn)
{
    m_Recording.Clear();
    // A null texture is refused before anything reaches GL.
    EXPECT_EQ(m_pSprite->Draw(nullptr, nullptr, nullptr, nullptr, 0xFFFFFFFFu), D3DERR_INVALIDCALL);
    EXPECT_TRUE(m_Recording.Lines().empty()) << m_Recording.Text();
}

// While an effect pass has its program bound, the sprite switches to program 0 for its quad and
// then binds the pass program again.
TEST_F(Sprites, AnActiveEffectIsPausedAndResumed)
{
    char const kSource[] = "vec4 PS() { return vec4(1.0); }\n"
                           "technique T { pass P { FragmentProgram = compile fp PS(); } }\n";
    ID3DXEffect* pEffect = nullptr;
    ASSERT_EQ(D3DXCreateEffect(m_pDevice, kSource, sizeof kSource - 1, nullptr, nullptr, 0, nullptr, &pEffect,
                               nullptr),
              0);
    // The pass program is read before Begin so the expected restore line can name it.
    GLuint const nProgram =
        static_cast<ID3DXEffectImp*>(pEffect)->GetPassProgram(pEffect->GetPass(pEffect->GetTechnique(0), 0));
    pEffect->Begin(nullptr, 0);
    pEffect->BeginPass(0);
    m_Recording.Clear();
    m_pSprite->Draw(m_pTexture, nullptr, nullptr, nullptr, 0xFFFFFFFFu);
    // Keeps the program switches and glBegin in recorded order, so the check shows the unbind
    // comes before the quad and the rebind after it.
    std::vector<std::string> const Programs = [&] {
        std::vector<std::string> Lines;
        for (std::string const& Line : m_Recording.Lines())
        {
            if (Line.starts_with("glUseProgram") || Line.starts_with("glBegin"))
            {
                Lines.push_back(Line);
            }
        }
        return Lines;
    }();
    std::vector<std::string> const Expected = {"glUseProgram(0)", "glBegin(GL_QUADS)",
                                               "glUseProgram(" + std::to_string(nProgram) + ")"};
    EXPECT_EQ(Programs, Expected) << m_Recording.Text();
    // The sprite leaves the effect in control of the device after drawing.
    EXPECT_EQ(m_pDevice->GetEffectInControl(), static_cast<ID3DXEffectImp*>(pEffect));
    pEffect->EndPass();
    pEffect->End();
    pEffect->Release();
}

TEST_F(Sprites, TransformAndCreation)
{
    D3DXMATRIX Matrix;
    D3DXMatrixTranslation(&Matrix, 3.0f, 4.0f, 0.0f);
    EXPECT_EQ(m_pSprite->SetTransform(&Matrix), 0);
    D3DXMATRIX Back;
    EXPECT_EQ(m_pSprite->GetTransform(&Back), 0);
    // D3DX matrices keep the translation in the fourth row, so _41 holds the x of 3.
    EXPECT_EQ(Back._41, 3.0f);
    EXPECT_EQ(m_pSprite->SetTransform(nullptr), D3DERR_INVALIDCALL);
    // The out pointer starts non-null so the check can show that a refused creation writes null
    // into it.
    ID3DXSprite* pSprite = reinterpret_cast<ID3DXSprite*>(1);
    EXPECT_EQ(D3DXCreateSprite(nullptr, &pSprite), D3DERR_INVALIDCALL);
    EXPECT_EQ(pSprite, nullptr);
    EXPECT_EQ(D3DXCreateSprite(m_pDevice, nullptr), D3DERR_INVALIDCALL);
}
} // namespace Mvask
