// A tutorial page of the second sample chapter with its hint window opened by a mouse click on the Hint button,
// drawn over the front end through the system's OpenGL at 1280 x 1024 and compared with a reference picture.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guisupport.h"
#include "graphics/gui/window.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/gldriver.h"
#include "support/samplegame.h"
#include "views/frontend/frontend.h"
#include "views/frontend/frontendpicture.h"
#include "views/frontend/tutorial.h"
#include "views/frontend/tutorialfiles.h"
#include "views/gameui/rz5gui.h"
#include "views/map/rz5graphics.h"

namespace
{
class TutorialOnScreen : public frontendpicture::FrontEndPicture
{
protected:
    TutorialOnScreen() : FrontEndPicture("tutorial") {}

    // The sample data folder's chapters, listed as the platform lists them.
    void BeforeScreen() override { CSystem::SetInstance(new tutorialfiles::CTutorialFilesSystem(&m_fNow)); }
    void AfterScreen() override { CSystem::SetInstance(nullptr); }
    void TearDown() override
    {
        m_pTutorial.reset();
        FrontEndPicture::TearDown();
    }
    // A click over the button.
    void ClickAt(TButton* pTarget) { ClickObject(pTarget, CPoint<int>(20, 10)); }

    double m_fNow = 0.0;
    std::unique_ptr<CTutorial> m_pTutorial;
};

TEST_F(TutorialOnScreen, AnInteractivePageWithItsHintWindow)
{
    // Only the page's windows over the map: the front end's screens are put away.
    m_pFrontEnd->HideBackground();
    STutorialScreen screen;
    screen.m_pGui = m_pGui.get();
    screen.m_pSet = &m_pFrontEnd->GetSet();
    m_pTutorial = std::make_unique<CTutorial>(screen);
    ASSERT_EQ(m_pTutorial->GetNumChapters(), 3);
    m_pTutorial->StartChapter(1);
    CTutorialPage const* const pPage = m_pTutorial->GetChapter(2)->GetShownPage();
    ASSERT_NE(pPage, nullptr);
    CFixedWindow* const pInstruction = pPage->GetOpenedWindow(0);
    ASSERT_NE(pInstruction, nullptr);
    Frame();
    ClickAt(pInstruction->GetButton(CString(CTutorialPage::HINT_BUTTON)));
    ASSERT_TRUE(pPage->GetOpenedWindow(1)->IsShown());
    Mvask::ExpectGolden(Mvask::CropPicture(Frame(), 400, 520, 480, 380), "tutorial_page_with_hint", "views/frontend");
}
} // namespace
