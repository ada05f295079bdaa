// Sending from the peace window: a demand of two provinces from CRV posts one peace request of SRN's, which the game's
// command log records and reads back unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "game/commands/countrycommands.h"
#include "game/script/eventmanager.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/session/commandlog.h"
#include "support/scratchfolder.h"
#include "views/country/peacesample.h"

namespace
{
using peacesample::TagOf;

// Days the headless game runs after the screen is gone; the recorder is closed only once they have
// passed, so the log covers them as well as the click.
constexpr int32_t PEACE_SESSION_DAYS = 5;

// A game on the world loaded for the test, with the screen made on the peace interface.
class peace_send_games : public gameuitest::CGameGuiWorld
{
protected:
    // The world and map must be loaded before the base fixture sets up, and the interface is read
    // whole, with no name left out.
    void SetUp() override
    {
        ASSERT_TRUE(samplegame::LoadWorldAndMap());
        gameuitest::CGameGuiWorld::SetUp();
        // Read in the test's own folder, which stays current: a game sets itself up on the sample data folder.
        ASSERT_TRUE(ReadGui(peacesample::PeaceInterface()));
    }
    // The idler goes first because it was made over the game's session; the game itself is ended
    // last.
    void TearDown() override
    {
        m_pIdler.reset();
        gameuitest::CGameGuiWorld::TearDown();
        EndGame();
    }

    void StartGame() { m_pGame = samplegame::StartGame("SRN", CRZ5Date(1453, 5, 30)); }
    // With a started game, samplegame::EndGame is left to finish it; without one, only the world
    // and map that SetUp loaded are unloaded.
    void EndGame()
    {
        if (m_pGame != nullptr)
        {
            samplegame::EndGame(m_pGame);
        }
        else
        {
            samplegame::UnloadWorldAndMap();
        }
    }
    // Needs StartGame first, since it dereferences m_pGame. Because it asserts inside a void
    // helper, a failure only leaves the helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void BuildScreen()
    {
        SInGameScreen screen;
        screen.m_pGui = m_pRZ5Gui;
        m_pIdler = std::make_unique<CInGameIdler>(&m_pGame->AccessSession(), false, screen);
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->InitInput(&m_Mouse, nullptr);
        m_pIdler->RestoreDeviceObjects();
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
    }
    // Fires only the argument-less NotifyClicked, unlike peace_screen::Click, which also calls the
    // overload taking the button.
    static void Press(CFixedWindow* pWindow, char const* pButton)
    {
        ASSERT_NE(pWindow, nullptr);
        TButton* const pFound = pWindow->GetButton(CString(pButton));
        ASSERT_NE(pFound, nullptr) << pButton;
        pFound->NotifyClicked();
    }

    // Stays null until StartGame; EndGame chooses its path on it.
    CHeadlessGame* m_pGame = nullptr;
    std::unique_ptr<CInGameIdler> m_pIdler;
};

TEST_F(peace_send_games, ADemandSentPostsOneRequestThatTheCommandLogReadsBackUnchanged)
{
    // A fresh folder, so no log from an earlier run can be read back.
    std::filesystem::path const log = support::FreshTestFolder() / "peace.txt";
    std::string problem;
    StartGame();
    {
        // The recorder lives in this block, so it is gone before the file is read back below.
        commandlog::CRecorder recorder(*m_pGame, false);
        ASSERT_TRUE(recorder.Open(log.string(), problem)) << problem;
        ASSERT_NO_FATAL_FAILURE(BuildScreen());
        // The two provinces are set up in the block and restored when it ends. A non-null claimed
        // province implies an occupied one too, because the occupied one is always picked first.
        peacesample::CTwoProvincesInPlay const inPlay;
        ASSERT_NE(inPlay.GetClaimed(), nullptr);
        CCountry const* const pTarget = CCurrentGameState::AccessInstance()->GetCountry(TagOf("CRV"));
        m_pIdler->SetCityView(pTarget->GetCapital());
        m_pIdler->ShowPeace();
        CPeaceView& view = *m_pIdler->GetPeaceView();
        ASSERT_TRUE(view.IsShown());
        // The demand button leads to the terms window in demand mode.
        Press(view.GetPrePeaceWindow().Get(), "demand_button");
        int32_t ticked = 0;
        // Ticks only the first two rows; the count shows whether the list had fewer than two.
        for (CStandardlistboxItem* pRow :
             view.GetWindow().Get()->GetListbox(CString("peace_list"))->GetRows())
        {
            if (ticked < 2)
            {
                dynamic_cast<CPeaceTermRow*>(pRow)->GetBox()->SetDown();
                ++ticked;
            }
        }
        ASSERT_EQ(ticked, 2);
        // A frame between ticking and sending, as the view test does before it reads the send
        // button.
        view.Update();
        Press(view.GetWindow().Get(), "send");
        EXPECT_FALSE(view.IsShown());
        // The idler is released before the game returns to headless, since it holds a pointer to
        // the session.
        m_pIdler.reset();
        samplegame::ReturnToHeadless(m_pGame);
        m_pGame->RunDays(PEACE_SESSION_DAYS);
        ASSERT_TRUE(recorder.Close(false));
    }

    commandlog::SLog replayed;
    // The file is read from the same start date the game began on.
    ASSERT_TRUE(commandlog::ReadFile(log.string(), CRZ5Date(1453, 5, 30), replayed, problem)) << problem;
    EXPECT_TRUE(replayed.m_Problems.empty());
    // The log holds the player's one request (and whatever the computer opponents posted meanwhile).
    int32_t requests = 0;
    // Each entry is written out again, behind a fresh header, to compare byte for byte with the
    // file.
    std::string rewritten = commandlog::Header(false);
    for (commandlog::SEntry const& entry : replayed.m_Entries)
    {
        rewritten += commandlog::Entry(entry.m_Day, *entry.m_pCommand, false);
        // Only a peace action carried by a diplomatic command, posted by SRN as a request, counts;
        // other entries are still rewritten.
        auto const* const pCommand = dynamic_cast<CDiplomaticActionCommand const*>(entry.m_pCommand.get());
        auto const* const pRequest =
            pCommand != nullptr ? dynamic_cast<CRequestPeaceAction const*>(&pCommand->GetAction()) : nullptr;
        if (pRequest != nullptr && pRequest->IsRequest() && pRequest->GetActor() == TagOf("SRN"))
        {
            ++requests;
            EXPECT_EQ(pRequest->GetRecipient(), TagOf("CRV"));
            // Two provinces, matching the two rows ticked above.
            EXPECT_EQ(pRequest->GetTerms().GetProvinces().GetCount(), 2);
            EXPECT_TRUE(pRequest->GetTerms().IsDemanding());
            EXPECT_FALSE(pRequest->GetTerms().HasUnreadableTerms());
        }
    }
    EXPECT_EQ(requests, 1);
    // What was sent reads back to the very commands that were written.
    std::ifstream file(log, std::ios::binary);
    std::string const written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, rewritten);
}
} // namespace
