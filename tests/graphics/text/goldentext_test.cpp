// Text drawn through the system's OpenGL with the sample world's fonts and compared with reference pictures, each channel within 3: a wrapped paragraph with colour codes in a bitmap font and in a system font.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/bitmapfont.h"
#include "graphics/text/maptext.h"
#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "support/gldriver.h"
#include "support/scratchfolder.h"

namespace
{
// Compares with tests/graphics/text/golden/<name>.bmp; the picture read is written to the test output either way.
void ExpectTextGolden(Mvask::SPicture const& Picture, std::string const& Name)
{
    std::filesystem::path const Output = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / (Name + ".bmp");
    std::filesystem::create_directories(Output.parent_path());
    Mvask::WriteBmp(Output, Picture);
    Mvask::SPicture Reference;
    std::filesystem::path const Golden =
        std::filesystem::path(RZ5_SOURCE_DIR) / "tests" / "graphics" / "text" / "golden" / (Name + ".bmp");
    ASSERT_TRUE(Mvask::ReadBmp(Golden, Reference)) << "no reference " << Golden << "; the picture read is " << Output;
    ASSERT_EQ(Reference.m_nWidth, Picture.m_nWidth);
    ASSERT_EQ(Reference.m_nHeight, Picture.m_nHeight);
    int32_t nOff = 0;
    for (size_t i = 0; i < Picture.m_Rgb.size(); ++i)
    {
        nOff += std::abs(static_cast<int>(Picture.m_Rgb[i]) - static_cast<int>(Reference.m_Rgb[i])) > 3 ? 1 : 0;
    }
    EXPECT_EQ(nOff, 0) << Name << ": channels off by more than 3; read " << Output;
}

// A paragraph that wraps in a 240-pixel box, its middle words in the colour codes R and G.
std::string const COLOURED_PARAGRAPH = std::string("The envoy returns: ") + static_cast<char>(0xA7) + "Rthe treaty is " +
                                       "refused" + static_cast<char>(0xA7) + "W, but the " + static_cast<char>(0xA7) +
                                       "Gharvest" + static_cast<char>(0xA7) + "W is good this year.";

// A window on the system's OpenGL with the game's data folder and its definitions read.
class TextOnOpenGL : public testing::Test
{
protected:
    static constexpr int32_t WIDTH = 256;
    static constexpr int32_t HEIGHT = 128;

    void SetUp() override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        coretest::UsePreferences("");
        ASSERT_TRUE(SetDataFolder((std::filesystem::path(RZ5_SOURCE_DIR) / "data").c_str()));
        CBitmapFont::ClearColorCodes();
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(WIDTH, HEIGHT, "text", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(WIDTH, HEIGHT);
        m_pGraphics = std::make_unique<CGraphicsObject>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 3) << "core.gfx, effects.gfx and fonts.gfx";
        m_pGraphics->InitGraphics();
    }
    void TearDown() override
    {
        m_pGraphics.reset();
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
        CBitmapFont::ClearColorCodes();
    }
    // The paragraph in the font, from (8, 8) in a box of 240 by 112, drawn by the 2D pass.
    void DrawParagraph(char const* pFont)
    {
        CVector2<int> Parent(0, 0);
        auto* const pText = new CInstantTextObject(*m_pGraphics, CString(pFont), CVector2<int>(8, 8), 240, 112,
                                                   CString(COLOURED_PARAGRAPH.c_str()), CVector2<int>(0, 0), FONT_LEFT,
                                                   UPPER_LEFT, Parent, false, true);
        m_pGraphics->AppendToOrigo(pText);
        pText->Activate();
        m_pGraphics->BeginScene(true);
        m_pGraphics->Render2dObjectsToScreen(false);
        m_pGraphics->EndScene();
        pText->Detach();
        delete pText;
    }

    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
};

TEST_F(TextOnOpenGL, AWrappedParagraphWithColourCodesInABitmapFont)
{
    DrawParagraph("interface_normal");
    ExpectTextGolden(Mvask::ReadBackPicture(WIDTH, HEIGHT), "bitmap_paragraph");
}

TEST_F(TextOnOpenGL, AWrappedParagraphInASystemFont)
{
    DrawParagraph("Loading_Font");
    ExpectTextGolden(Mvask::ReadBackPicture(WIDTH, HEIGHT), "system_paragraph");
}
} // namespace
