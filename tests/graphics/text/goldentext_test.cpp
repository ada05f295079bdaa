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
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4) << "core.gfx, effects.gfx, fonts.gfx and map.gfx";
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
    Mvask::ExpectGolden(Mvask::ReadBackPicture(WIDTH, HEIGHT), "bitmap_paragraph", "graphics/text");
}

TEST_F(TextOnOpenGL, AWrappedParagraphInASystemFont)
{
    DrawParagraph("Loading_Font");
    Mvask::ExpectGolden(Mvask::ReadBackPicture(WIDTH, HEIGHT), "system_paragraph", "graphics/text");
}
} // namespace
