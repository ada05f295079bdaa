// The event window of a three-option event on the in-game screen of the sample game played as SRN, drawn through the
// system's OpenGL at 1280 x 1024 with the sample interface, the mouse resting on the second option, and compared
// with a reference picture; the click on that option posts it once.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "engine/gui/guisettings.h"
#include "engine/text/textdatabase.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/script/event.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/guisupport.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicalobject.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/gldriver.h"
#include "support/memoryio.h"
#include "support/samplegame.h"
#include "views/country/eventwindow.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/map/rz5graphics.h"
#include "views/support/ingamegolden.h"

namespace
{
// The window and the read-back picture both use this size, and the golden crops are cut from it.
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 1024;

// An event of three options and one of five, for this test alone, with texts of their own.
constexpr char const* DRAWN_EVENTS = R"(
country_event = {
	id = 3101
	title = "EVWIN_DRAWN_TITLE"
	desc = "EVWIN_DRAWN_DESC"
	option = { name = "EVWIN_DRAWN_A" treasury = 25 }
	option = { name = "EVWIN_DRAWN_B" stability = 1 }
	option = { name = "EVWIN_DRAWN_C" prestige = 0.05 }
}
country_event = {
	id = 3102 title = "EVWIN_DRAWN_TITLE" desc = "EVWIN_DRAWN_DESC"
	option = { name = "EVWIN_DRAWN_A" treasury = 1 } option = { name = "EVWIN_DRAWN_B" treasury = 2 }
	option = { name = "EVWIN_DRAWN_C" treasury = 3 } option = { name = "EVWIN_DRAWN_A" treasury = 4 }
	option = { name = "EVWIN_DRAWN_B" treasury = 5 }
}
)";
constexpr char const* DRAWN_TEXTS[][2] = {
    {"EVWIN_DRAWN_TITLE", "A Comet over the Capital"},
    {"EVWIN_DRAWN_DESC", "The astrologers of $COUNTRY$ read the new star of $YEAR$ as a sign. The court waits."},
    {"EVWIN_DRAWN_A", "Fill the treasury"},
    {"EVWIN_DRAWN_B", "Calm the people"},
    {"EVWIN_DRAWN_C", "Tell the world"},
};

// Builds a real window, the OpenGL-backed graphics, the interface and an in-game idler over a
// freshly loaded sample game, with a scripted mouse as input.
class EventWindowOnScreen : public testing::Test
{
protected:
    void SetUp() override
    {
        // Without a video subsystem or a kept-loaded driver there is no context to draw in, so the
        // test is skipped rather than failed.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        // Each process gets its own preferences folder with an empty user file, so parallel runs
        // never share settings.
        std::filesystem::path const Folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("eventwindow-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        // The game is loaded before the graphics and the idler, which is built on this game's
        // session.
        ASSERT_TRUE(samplegame::LoadAndStartGame(m_pGame, "SRN", CRZ5Date(1453, 5, 30)));
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kWidth, kHeight, "eventwindow", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kWidth, kHeight);
        m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), nullptr, m_Settings);
        // Everything after this line draws through the device, so without one the test stops here.
        ASSERT_TRUE(m_pGraphics->HasDevice());
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
        m_pGraphics->LoadFlagTextures();
        m_pGui = std::make_unique<CRZ5Gui>(*m_pGraphics, m_GuiSettings);
        // At least one interface file must be read, or the idler would have nothing to build.
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        SInGameScreen Screen;
        Screen.m_pGui = m_pGui.get();
        m_pIdler = std::make_unique<CInGameIdler>(&m_pGame->AccessSession(), false, Screen);
        // The game state's graphics owner points at the idler. TearDown clears it before the idler
        // is destroyed.
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->RestoreDeviceObjects();
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
        m_pIdler->InitInput(&m_Mouse, nullptr);
    }
    void TearDown() override
    {
        // SetUp may have skipped or failed part way, so each step of the teardown is guarded
        // against members never made.
        if (m_pIdler != nullptr)
        {
            m_pIdler->FreeDeviceObjects();
            CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
        }
        // The idler is destroyed first, then the gui, then the graphics that both were built on.
        m_pIdler.reset();
        m_pGui.reset();
        m_pGraphics.reset();
        if (m_pGame != nullptr)
        {
            samplegame::EndGame(m_pGame);
        }
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        // The current context and preferences are cleared so the next test starts from nothing.
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
    }
    Mvask::SPicture Frame()
    {
        // Three idle passes run before the read-back, and the whole window is read back.
        for (int32_t i = 0; i < 3; ++i)
        {
            m_pIdler->Idle();
        }
        return Mvask::ReadBackPicture(kWidth, kHeight);
    }

    CHeadlessGame* m_pGame = nullptr;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    CGUISettings m_GuiSettings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5Gui> m_pGui;
    std::unique_ptr<CInGameIdler> m_pIdler;
    guitest::CScriptedMouse m_Mouse;
};
} // namespace

TEST_F(EventWindowOnScreen, ThreeOptionsWithTheMouseOnTheSecond)
{
    support::CMemoryReader Reader(DRAWN_EVENTS);
    CEventManager::AccessInstance().ReadEvents(*Reader, CString("drawn_window_test.txt"));
    CEvent const* const pEvent = CEvent::Find(3101);
    CEvent const* const pFive = CEvent::Find(3102);
    ASSERT_NE(pEvent, nullptr);
    ASSERT_NE(pFive, nullptr);
    CTextDatabase& Database = *CTextDatabase::AccessInstance();
    // Each text key gets an English text, so the window shows readable strings instead of keys.
    for (auto const& [pKey, pText] : DRAWN_TEXTS)
    {
        CConditionalTextFormat Format(Database);
        Format.AddLanguageAlternative(CString(pText), STextFormatCondition::ENGLISH);
        Database.AddFormat(CString(pKey), Format);
    }
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CEventScope Scope;
    Scope.SetCountry(pGame->GetLocalHuman().GetCountryTag());
    Scope.SetSeed(7);
    Scope.ResetRandom();

    // The five-option window's frame grows by three steps of the sample's option offset.
    auto pFiveWindow = std::make_unique<CEventWindow>(*m_pGui, m_pIdler->GetSet(), *m_pIdler, *pFive, Scope);
    ASSERT_NE(pFiveWindow->GetWindow(), nullptr);
    // Size is the window's own size. It serves as the base for the background checks and the crop
    // below.
    CVector2<int> const Size = pFiveWindow->GetWindow()->GetSize();
    EXPECT_EQ(pFiveWindow->GetWindow()->GetBackground()->GetPicture()->GetSize(),
              CVector2<short>(static_cast<short>(Size.x), static_cast<short>(Size.y + 3 * 32)));
    pFiveWindow.reset();

    std::vector<int32_t> Posted;
    // The hook records the option of every event choice that is posted. Returning false, as the
    // other suite's hook does, keeps the command from running.
    m_pGame->SetPostHook(
        [&Posted](CCommand const& Command)
        {
            if (auto const* const pChoice = dynamic_cast<CSelectEventOptionCommand const*>(&Command))
            {
                Posted.push_back(pChoice->GetOption());
            }
            return false;
        });
    int32_t const nUpdateables = m_pIdler->GetNumberOfUpdateables();
    m_pIdler->ShowEventWindow(pEvent, Scope);
    EXPECT_TRUE(m_pIdler->IsEventInWindow(pEvent));
    // Showing the event registers the window with the idler as one more updateable.
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), nUpdateables + 1);
    Frame();
    CFixedWindow* pWindow = nullptr;
    // The shown window is found by its type name among all gui objects. The last match found is
    // kept.
    for (CGuiObject* pObject : m_pGui->GetObjects())
    {
        auto* const pFound = dynamic_cast<CFixedWindow*>(pObject);
        if (pFound != nullptr && pFound->GetName() == CString(CEventWindow::WINDOW_TYPE) && pFound->IsShownObject())
        {
            pWindow = pFound;
        }
    }
    ASSERT_NE(pWindow, nullptr);
    // Option buttons are numbered from 0, so three options stop at event_option2.
    EXPECT_EQ(pWindow->GetGuiObject(CString("event_option3")), nullptr);
    // Three options grow the background by one step and five by three, so each option beyond the
    // second adds 32.
    EXPECT_EQ(pWindow->GetBackground()->GetPicture()->GetSize(),
              CVector2<short>(static_cast<short>(Size.x), static_cast<short>(Size.y + 32)));
    auto* const pSecond = dynamic_cast<CButtonStandard*>(pWindow->GetGuiObject(CString("event_option1")));
    ASSERT_NE(pSecond, nullptr);
    CVector2<short> const At = pSecond->GetPositionAtScreen();
    // The mouse rests 40 right and 8 down from the button's corner, inside the second option.
    m_Mouse.m_Position = CPoint<int>(At.x + 40, At.y + 8);
    CVector2<short> const Corner = pWindow->GetScreenPosition();
    // The crop keeps a 20-pixel margin on the left and top. Its height covers the grown background
    // plus 100 pixels below.
    Mvask::ExpectGolden(ingamegolden::Crop(Frame(), Corner.x - 20, Corner.y - 20, Size.x + 40, Size.y + 32 + 100), "event_window_three",
                        "views/country");

    // The idler's pass leaves the mouse-over flags as the frame found them: the click is the mouse's.
    m_pGraphics->CheckMouseOver(CVector2<float>(static_cast<float>(m_Mouse.m_Position.x),
                                                static_cast<float>(m_Mouse.m_Position.y)));
    pSecond->NotifyClicked();
    // The second click must post nothing, since the window allows only one choice.
    pSecond->NotifyClicked();
    // This frame lets the idler process the click and remove the answered window.
    Frame();
    // The hook is cleared before the checks, so nothing posted later is recorded.
    m_pGame->SetPostHook({});
    EXPECT_EQ(Posted, std::vector<int32_t>{1});
    EXPECT_FALSE(m_pIdler->IsEventInWindow(pEvent)) << "the answered window is gone";
}
