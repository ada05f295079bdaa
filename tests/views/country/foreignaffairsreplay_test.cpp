// Foreign affairs on the sample screen as a player drives them: every send of the diplomacy page's actions, the offer
// dialogs, the peace windows, the spies page and the papacy window posts exactly one command of its kind, and the
// command log of a game played that way, replayed on a fresh game of the same start, ends every stretch on the same
// digest; the page and the offer dialogs opened, worked and closed unanswered post nothing and keep the digest.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <typeinfo>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/system/system.h"
#include "game/commands/countrycommands.h"
#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/province/province.h"
#include "game/session/commandlog.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "views/country/diplomacypage.h"
#include "views/country/diplomaticactions.h"
#include "views/country/gotobox.h"
#include "views/country/offerdialogs.h"
#include "views/country/papacyview.h"
#include "views/country/peaceterms.h"
#include "views/country/peaceview.h"
#include "views/country/spiespage.h"
#include "views/gameui/rz5dialog.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingamesample.h"
#include "views/province/provinceview.h"
#include "views/support/screenharness.h"

namespace
{
// Drives the foreign-affairs screens of a headless sample game the way a player would and checks
// what the game's session receives. foreign_affairs_replay holds the screen plumbing: it restarts
// the game at REPLAY_START, runs fixed stretches of days, finds and answers the shown dialog, and
// finds a clickable action row across countries. It keeps m_SentTo so that later sends pick
// countries not used yet. foreign_affairs_sends builds an ordered table of SSend entries, each
// pairing a Drive routine with a test of the single command it must post. The first test records
// every send into a log and a digest per stretch, then replays the log; the second watches that
// browsing without answering posts nothing.
CRZ5Date const REPLAY_START(1453, 5, 30);
// The days a game runs after each send before its digest is taken.
constexpr int32_t DAYS_AFTER_SEND = 5;

// Fetched on every call and never cached, so each helper reads whatever game is current at that
// moment.
CCurrentGameState* State()
{
    return CCurrentGameState::AccessInstance();
}

// Callers other than OpenPeace dereference the result without a check, so the tags they pass must
// name countries of the sample game.
CCountry* CountryOf(char const* pTag)
{
    return State()->GetCountry(samplegame::TagOf(pTag));
}

// The player's means before each send, the same in the played game and its replay at the same moments: envoys for
// the send (a country holds only so many) and a purse for the loan, the subsidy, the peace offer's gold and the
// bribe.
void GiveMeans()
{
    CCountry* const pPlayer = State()->GetCountry(State()->GetPlayer());
    // Each top-up adds the gap to a fixed level, so the level is set, not raised: with 12
    // diplomats it adds 18 and gives 30; with 40 it adds -10. The same holds for spies (3) and the
    // treasury (2000). The means therefore match in the played game and the replay, whatever
    // earlier sends spent.
    pPlayer->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(30) - pPlayer->GetAmountOfEnvoys(ENVOY_DIPLOMATS));
    pPlayer->AddEnvoy(ENVOY_SPIES, CFixedPoint(3) - pPlayer->GetAmountOfEnvoys(ENVOY_SPIES));
    pPlayer->ChangeTreasury(CFixedPoint(2000) - pPlayer->GetTreasury());
}

// The diplomatic action a command carries; -1 for any other command.
int TokenOf(CCommand const& command)
{
    // Only diplomatic action commands carry a token; spy and bribe commands give -1, which is what
    // the failure message prints for them.
    auto const* const pAction = dynamic_cast<CDiplomaticActionCommand const*>(&command);
    return pAction != nullptr ? pAction->GetAction().GetToken() : -1;
}

// m_pIdler, m_pRZ5Gui, s_pMenuGame, m_Folder and Build come from ingamesample::sample_screen.
class foreign_affairs_replay : public ingamesample::sample_screen
{
protected:
    // A fresh game of the replayed start, made while the test's own folder (where the interface was read) stays current.
    void Restart()
    {
        // The idler is released before the old game ends and is not rebuilt here, so callers that
        // need the screen again call Build afterwards. The replay phase skips that step and runs
        // headless.
        m_pIdler.reset();
        samplegame::EndGame(s_pMenuGame);
        // An ASSERT inside this void helper returns only from Restart, which is why callers wrap
        // it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(samplegame::LoadWorldAndMap());
        ASSERT_TRUE(SetDataFolder(m_Folder.c_str()));
        s_pMenuGame = samplegame::StartGame("SRN", REPLAY_START);
        samplegame::ReturnToHeadless(s_pMenuGame);
    }
    void RunStretch()
    {
        // Dropping the idler means every stretch ends with no screen. That is why the send loop
        // calls Build again before each Drive. Both games run the same DAYS_AFTER_SEND per
        // stretch, so their digests are taken on matching days.
        m_pIdler.reset();
        samplegame::ReturnToHeadless(s_pMenuGame);
        s_pMenuGame->RunDays(DAYS_AFTER_SEND);
    }

    // Valid only between a Build and the next RunStretch or Restart, since both reset m_pIdler.
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    CDiplomacyView& Page() const { return *Panel().GetDiplomacyView(); }

    // Pressed and released over the button: what the button tells its observers.
    static void Click(TButton* pButton)
    {
        ASSERT_NE(pButton, nullptr);
        // The button's name is streamed so a failure tells which button was disabled.
        ASSERT_NE(pButton->GetState(), BUTTON_DISABLED) << pButton->GetName().GetCharPtr();
        pButton->NotifyClicked();
        pButton->NotifyClicked(pButton);
    }
    static TButton* ButtonOf(TWindow* pWindow, char const* pName)
    {
        // A null window or a window that is not a CFixedWindow yields null, and callers that check
        // the result skip missing buttons.
        auto* const pFixed = dynamic_cast<CFixedWindow*>(pWindow);
        return pFixed != nullptr ? pFixed->GetButton(CString(pName)) : nullptr;
    }
    // The dialog window shown last over the screen (an answered dialog's window waits, killed, for the root's next
    // pass).
    CRZ5DialogGui* ShownDialog() const
    {
        CRZ5DialogGui* pFound = nullptr;
        for (CGuiObject* pObject : screenharness::ShownObjects(*m_pRZ5Gui))
        {
            // The loop keeps overwriting, so the last match in ShownObjects order wins. Killed
            // dialogs are passed over, so an answered window still listed is never taken.
            if (auto* const pDialog = dynamic_cast<CRZ5DialogGui*>(pObject); pDialog != nullptr && !pDialog->IsKilled())
            {
                pFound = pDialog;
            }
        }
        return pFound;
    }
    // Answers the dialog shown with the button and lets the frame's updateables drop it.
    void Answer(char const* pButton)
    {
        CRZ5DialogGui* const pDialog = ShownDialog();
        ASSERT_NE(pDialog, nullptr) << "no dialog is shown";
        ASSERT_NO_FATAL_FAILURE(Click(pDialog->GetButton(CString(pButton))));
        // The qualified call runs CRZ5Idler's own Idle even if the idler's class overrides it.
        m_pIdler->CRZ5Idler::Idle();
    }

    // The page opened on the country's capital.
    void OpenPage(CCountry const& country)
    {
        // Takes the capital as a province object here, while ClickActionRow and OpenPeace pass the
        // capital itself to SetCityView.
        m_pIdler->SetCityView(State()->GetProvince(country.GetCapital()));
        ASSERT_NE(Panel().GetDiplomacyView(), nullptr);
        ASSERT_TRUE(Panel().IsDiplomacyShown()) << country.GetCountryTag().GetTagString().GetCharPtr();
    }
    CDiplomaticActionItem* RowOf(int token) const
    {
        // The list is looked up again from the page's current window on every call. It returns the
        // first row with the token, or null when the list or the row is missing.
        auto* const pWindow = dynamic_cast<CFixedWindow*>(Page().GetWindow());
        CStandardlistbox* const pList =
            pWindow != nullptr ? pWindow->GetListbox(CString(CDiplomacyView::ACTION_LIST)) : nullptr;
        if (pList == nullptr)
        {
            return nullptr;
        }
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            auto* const pItem = dynamic_cast<CDiplomaticActionItem*>(pRow);
            if (pItem != nullptr && pItem->GetAction().GetToken() == token)
            {
                return pItem;
            }
        }
        return nullptr;
    }
    // The page of the first country at peace with the player whose row of the action can be clicked, countries not
    // sent to yet first (a diplomat on its way closes the rows of its country), opened and its row clicked.
    void ClickActionRow(int token)
    {
        std::vector<CCountry*> candidates;
        std::string seen;
        // Two passes: countries not yet in m_SentTo first, then those already used. Each country
        // falls in exactly one pass, so it is listed once. After an alliance goes to some country,
        // the embargo tries every other country before that one.
        for (bool const bSentTo : {false, true})
        {
            for (CCountry* pCountry : State()->GetCountries())
            {
                // Skips null entries, countries that no longer exist and the player's own country.
                if (pCountry != nullptr && pCountry->Exists() && pCountry->GetCountryTag() != State()->GetPlayer() &&
                    (m_SentTo.count(pCountry->GetCountryTag().GetID()) != 0) == bSentTo)
                {
                    candidates.push_back(pCountry);
                }
            }
        }
        for (CCountry* pCountry : candidates)
        {
            // A country whose capital the player has not discovered shows no page (and the panel opened on its
            // province posts the discovery of the capital, which is the panel's own command, not the page's).
            CProvince const* const pCapital = State()->GetProvince(pCountry->GetCapital());
            if (pCapital == nullptr || !pCapital->IsDiscovered(State()->GetPlayer()))
            {
                // seen collects one " tag:reason" note per rejected country (undiscovered, hidden,
                // none, envoy or closed), for the failure message below.
                seen += std::string(" ") + pCountry->GetCountryTag().GetTagString().GetCharPtr() + ":undiscovered";
                continue;
            }
            m_pIdler->SetCityView(pCountry->GetCapital());
            if (Panel().GetDiplomacyView() == nullptr || !Panel().IsDiplomacyShown())
            {
                seen += std::string(" ") + pCountry->GetCountryTag().GetTagString().GetCharPtr() + ":hidden";
                continue;
            }
            CDiplomaticActionItem* const pRow = RowOf(token);
            if (pRow == nullptr || !pRow->IsEnabled())
            {
                seen += std::string(" ") + pCountry->GetCountryTag().GetTagString().GetCharPtr() +
                        (pRow == nullptr ? ":none" : (pRow->GetAction().IsSelecable() ? ":envoy" : ":closed"));
                continue;
            }
            // The country is marked before the click and never unmarked, so it stays last in line
            // for every later send of the same test.
            m_SentTo.insert(pCountry->GetCountryTag().GetID());
            auto* const pRowWindow = dynamic_cast<CFixedWindow*>(pRow->GetWindow());
            ASSERT_NE(pRowWindow, nullptr);
            ASSERT_NO_FATAL_FAILURE(Click(pRowWindow->GetButton(CString(CDiplomaticActionItem::BUTTON))));
            return;
        }
        // FAIL returns from this helper only; the caller's ASSERT_NO_FATAL_FAILURE is what stops
        // the send.
        FAIL() << "no country's page lets the player send the action " << token << ":" << seen;
    }
    template <class TDialog>
    TDialog* LastDialogAs() const
    {
        // EXPECT rather than ASSERT, so a wrong dialog type still returns null and the caller's
        // own assert on the result ends the step.
        auto* const pDialog = dynamic_cast<TDialog*>(Page().GetLastDialog());
        EXPECT_NE(pDialog, nullptr);
        return pDialog;
    }
    static void Slide(CRZ5Dialog& dialog, float value)
    {
        // The dialog's window is dereferenced unchecked. The unanswered test checks for the slider
        // first; the sends call this only on loan, subsidy and sale dialogs.
        CScrollbar* const pSlider = dialog.GetWindow()->GetScrollbar(CString(offerdialogs::MONEY_SLIDER));
        ASSERT_NE(pSlider, nullptr);
        pSlider->SetValue(value, true);
    }

    // The peace window opened against the country and the pre-window's button clicked.
    void OpenPeace(char const* pTag, char const* pFirst)
    {
        // pFirst names the pre-peace window's button: demand_button and offer_button lead on to
        // terms, while cancel_button is expected to leave the view hidden.
        CCountry* const pTarget = CountryOf(pTag);
        ASSERT_NE(pTarget, nullptr);
        m_pIdler->SetCityView(pTarget->GetCapital());
        m_pIdler->ShowPeace();
        CPeaceView& view = *m_pIdler->GetPeaceView();
        ASSERT_TRUE(view.IsShown()) << pTag;
        ASSERT_NO_FATAL_FAILURE(Click(view.GetPrePeaceWindow().Get()->GetButton(CString(pFirst))));
    }
    TButton* PeaceButton(char const* pName) const
    {
        // Returns null when the window has no such button, and Click then fails its non-null
        // assert.
        return m_pIdler->GetPeaceView()->GetWindow().Get()->GetButton(CString(pName));
    }

    // The posts of one send as the session admitted them, each noted for the log too.
    std::vector<std::unique_ptr<CCommand>> m_Posted;
    // IDs of countries a send has already gone to; it lives for the fixture, so for one test.
    std::set<uint32_t> m_SentTo;
};

// One send: how the player makes it on the screen, and the command it must post.
struct SSend
{
    char const* pName;
    // Drive takes the fixture by base reference; IsExpected judges the single command the send
    // must post.
    std::function<void(foreign_affairs_replay&)> Drive;
    std::function<bool(CCommand const&)> IsExpected;
};

class foreign_affairs_sends : public foreign_affairs_replay
{
protected:
    // A standard dialog's action: its row on a page, then Agree.
    static SSend Standard(char const* pName, int token)
    {
        return SSend{pName,
                     [token](foreign_affairs_replay& f) {
                         // The cast is needed because a derived class may reach protected base
                         // members only through its own type. It holds because the tests are
                         // fixtures of foreign_affairs_sends and pass *this.
                         auto& s = static_cast<foreign_affairs_sends&>(f);
                         ASSERT_NO_FATAL_FAILURE(s.ClickActionRow(token));
                         ASSERT_NE(s.LastDialogAs<CStandadDiplomacyDialogue>(), nullptr);
                         s.Answer(CRZ5Dialog::AGREE_BUTTON);
                     },
                     [token](CCommand const& command) { return TokenOf(command) == token; }};
    }
    static bool IsPeaceRequest(CCommand const& command, bool bDemanding)
    {
        auto const* const pCommand = dynamic_cast<CDiplomaticActionCommand const*>(&command);
        auto const* const pRequest =
            pCommand != nullptr ? dynamic_cast<CRequestPeaceAction const*>(&pCommand->GetAction()) : nullptr;
        // A demand and an offer differ only by IsDemanding, so the flag tells the two peace sends
        // apart; both must come from the player to CRV.
        return pRequest != nullptr && pRequest->GetActor() == State()->GetPlayer() &&
               pRequest->GetRecipient() == samplegame::TagOf("CRV") && pRequest->GetTerms().IsDemanding() == bDemanding;
    }

    static std::vector<SSend> Sends()
    {
        // The sends run in this order in one game, and the replay compares digests by index.
        // Reordering them therefore changes every later digest and the log together.
        std::vector<SSend> sends;
        for (auto const& [pName, token] :
             std::vector<std::pair<char const*, int>>{{"alliance", KEYWORD_ALLIANCEACTION},
                                                      {"embargo", KEYWORD_EMBARGOACTION},
                                                      {"trade agreement", KEYWORD_TRADEAGREEMENTACTION},
                                                      {"guarantee", KEYWORD_GUARANTEEACTION},
                                                      {"warning", KEYWORD_WARNINGACTION},
                                                      {"insult", KEYWORD_INSULTACTION},
                                                      {"gift", KEYWORD_GIFTACTION},
                                                      {"royal marriage", KEYWORD_ROYAL_MARRIAGE},
                                                      {"military access", KEYWORD_MILACCESS},
                                                      {"offer of military access", KEYWORD_OFFERMILACCESS}})
        {
            sends.push_back(Standard(pName, token));
        }
        sends.push_back(SSend{"loan",
                              [](foreign_affairs_replay& f) {
                                  auto& s = static_cast<foreign_affairs_sends&>(f);
                                  ASSERT_NO_FATAL_FAILURE(s.ClickActionRow(KEYWORD_OFFERLOAN));
                                  auto* const pLoan = s.LastDialogAs<CRequestLoanDialog>();
                                  ASSERT_NE(pLoan, nullptr);
                                  ASSERT_NO_FATAL_FAILURE(Slide(*pLoan, 50.0f));
                                  // The button name is spelled as the loan dialog names it; the
                                  // sale and subsidy dialogs are driven only by slider and
                                  // duration.
                                  Click(pLoan->GetWindow()->GetButton(CString("increase_intrest_button")));
                                  Click(pLoan->GetWindow()->GetButton(CString(offerdialogs::INCREASE_DURATION)));
                                  pLoan->Update();
                                  s.Answer(CRZ5Dialog::AGREE_BUTTON);
                              },
                              [](CCommand const& command) { return TokenOf(command) == KEYWORD_OFFERLOAN; }});
        sends.push_back(SSend{"subsidy",
                              [](foreign_affairs_replay& f) {
                                  auto& s = static_cast<foreign_affairs_sends&>(f);
                                  ASSERT_NO_FATAL_FAILURE(s.ClickActionRow(KEYWORD_WARSUBSIDY));
                                  auto* const pSubsidy = s.LastDialogAs<CWarSubsidyDialog>();
                                  ASSERT_NE(pSubsidy, nullptr);
                                  ASSERT_NO_FATAL_FAILURE(Slide(*pSubsidy, 40.0f));
                                  Click(pSubsidy->GetWindow()->GetButton(CString(offerdialogs::INCREASE_DURATION)));
                                  pSubsidy->Update();
                                  s.Answer(CRZ5Dialog::AGREE_BUTTON);
                              },
                              [](CCommand const& command) { return TokenOf(command) == KEYWORD_WARSUBSIDY; }});
        sends.push_back(SSend{"province sale",
                              [](foreign_affairs_replay& f) {
                                  auto& s = static_cast<foreign_affairs_sends&>(f);
                                  ASSERT_NO_FATAL_FAILURE(s.ClickActionRow(KEYWORD_SELLPROV));
                                  auto* const pSale = s.LastDialogAs<CSellProvinceDialog>();
                                  ASSERT_NE(pSale, nullptr);
                                  CStandardlistbox* const pList = pSale->GetWindow()->GetListbox(
                                      CString(CSellProvinceDialog::PROVINCE_LIST));
                                  ASSERT_NE(pList, nullptr);
                                  ASSERT_FALSE(pList->GetRows().IsEmpty());
                                  // The first province row is pressed without a type check, so the
                                  // sale list's rows must be CProvinceItem.
                                  dynamic_cast<CProvinceItem*>(*pList->GetRows().begin())->OnDown();
                                  ASSERT_NO_FATAL_FAILURE(Slide(*pSale, 30.0f));
                                  pSale->Update();
                                  s.Answer(CRZ5Dialog::AGREE_BUTTON);
                              },
                              [](CCommand const& command) { return TokenOf(command) == KEYWORD_SELLPROV; }});
        sends.push_back(SSend{"peace demand",
                              [](foreign_affairs_replay& f) {
                                  auto& s = static_cast<foreign_affairs_sends&>(f);
                                  ASSERT_NO_FATAL_FAILURE(s.OpenPeace("CRV", "demand_button"));
                                  CPeaceView& view = *s.m_pIdler->GetPeaceView();
                                  Click(s.PeaceButton("inccash"));
                                  CStandardlistbox* const pTerms =
                                      view.GetWindow().Get()->GetListbox(CString("peace_list"));
                                  // The terms list may be empty, and then the demand goes with
                                  // cash alone; the sale's province list, by contrast, is asserted
                                  // non-empty.
                                  if (pTerms != nullptr && !pTerms->GetRows().IsEmpty())
                                  {
                                      dynamic_cast<CPeaceTermRow*>(*pTerms->GetRows().begin())->GetBox()->SetDown();
                                  }
                                  view.Update();
                                  Click(s.PeaceButton("send"));
                              },
                              [](CCommand const& command) { return IsPeaceRequest(command, true); }});
        sends.push_back(SSend{"peace offer",
                              [](foreign_affairs_replay& f) {
                                  auto& s = static_cast<foreign_affairs_sends&>(f);
                                  ASSERT_NO_FATAL_FAILURE(s.OpenPeace("CRV", "offer_button"));
                                  Click(s.PeaceButton("inccash"));
                                  s.m_pIdler->GetPeaceView()->Update();
                                  Click(s.PeaceButton("send"));
                              },
                              [](CCommand const& command) { return IsPeaceRequest(command, false); }});
        sends.push_back(SSend{"spy",
                              [](foreign_affairs_replay& f) {
                                  auto& s = static_cast<foreign_affairs_sends&>(f);
                                  CCountry const* const pTarget = CountryOf("CRV");
                                  CProvince* const pProvince = State()->GetProvince(pTarget->GetCapital());
                                  // The panel is reached by selecting CRV's capital and letting
                                  // the idler run, not through SetCityView as the diplomacy sends
                                  // do.
                                  s.m_pIdler->SelectProvince(pProvince);
                                  s.m_pIdler->Idle();
                                  s.Panel().ShowSendSpies();
                                  CSpyView& page = *s.Panel().GetSpyView();
                                  ASSERT_TRUE(page.IsShown());
                                  ASSERT_NE(page.GetList(), nullptr);
                                  TButton* pSend = nullptr;
                                  for (CStandardlistboxItem* pRow : page.GetList()->GetRows())
                                  {
                                      TButton* const pButton = dynamic_cast<CSpyActionItem*>(pRow)->GetButton();
                                      // The pSend check keeps the first enabled row's button even
                                      // though the loop runs on.
                                      if (pSend == nullptr && pButton != nullptr && pButton->GetState() != BUTTON_DISABLED)
                                      {
                                          pSend = pButton;
                                      }
                                  }
                                  ASSERT_NE(pSend, nullptr) << "no spy can be sent";
                                  Click(pSend);
                                  // The click opens a confirmation that must be agreed to before
                                  // anything is posted.
                                  s.Answer(CRZ5Dialog::AGREE_BUTTON);
                              },
                              [](CCommand const& command) {
                                  auto const* const pSpy = dynamic_cast<CSpyCommand const*>(&command);
                                  return pSpy != nullptr && pSpy->GetCountry() == State()->GetPlayer();
                              }});
        sends.push_back(SSend{"bribe",
                              [](foreign_affairs_replay& f) {
                                  auto& s = static_cast<foreign_affairs_sends&>(f);
                                  s.m_pIdler->ShowPapacy();
                                  CPapacyView& view = *s.m_pIdler->GetPapacyView();
                                  ASSERT_TRUE(view.IsShown());
                                  TButton* pBribe = nullptr;
                                  for (TButton* pButton : view.GetBribeButtons())
                                  {
                                      if (pBribe == nullptr && pButton != nullptr && pButton->GetState() != BUTTON_DISABLED)
                                      {
                                          pBribe = pButton;
                                      }
                                  }
                                  ASSERT_NE(pBribe, nullptr) << "no cardinal can be bribed";
                                  // Nothing is answered here, so the single post must come from
                                  // the click and the hide and idle that follow Drive.
                                  Click(pBribe);
                              },
                              [](CCommand const& command) {
                                  auto const* const pBribe = dynamic_cast<CBribeCardinalCommand const*>(&command);
                                  return pBribe != nullptr && pBribe->GetCountry() == State()->GetPlayer();
                              }});
        sends.push_back(Standard("declaration of war", KEYWORD_DECLAREWAR));
        return sends;
    }
};

TEST_F(foreign_affairs_sends, EachSendPostsOneCommandAndTheLogReplaysToTheSameDigestAfterEveryStretch)
{
    std::filesystem::path const log = support::TestFolder() / "foreign.commands";
    std::string problem;
    // Build is called again inside the loop because Restart and every stretch drop the screen.
    Build(); // the interface, read into the test's folder, which stays current for every game made here
    std::vector<SSend> const sends = Sends();
    std::vector<uint64_t> played;
    ASSERT_NO_FATAL_FAILURE(Restart());
    {
        // The recorder lives only in this block and is closed before the replay game is made.
        commandlog::CRecorder recorder(*s_pMenuGame, false);
        ASSERT_TRUE(recorder.Open(log.string(), problem)) << problem;
        // What the session admits is noted for the log as ever, and kept for the send's check.
        s_pMenuGame->SetPostHook([this, &recorder](CCommand const& command) {
            recorder.Note(command);
            if (commandlog::IsRecorded(command))
            {
                // A clone is kept because the command passed to the hook is only borrowed for the
                // call.
                m_Posted.push_back(command.Clone(CString(CHeadlessGame::SESSION_NAME)));
            }
            return true;
        });
        for (SSend const& send : sends)
        {
            SCOPED_TRACE(send.pName);
            GiveMeans();
            ASSERT_NO_FATAL_FAILURE(Build());
            // Cleared after Build, so anything building the screen posts is logged but not counted
            // against the send.
            m_Posted.clear();
            ASSERT_NO_FATAL_FAILURE(send.Drive(*this));
            // Closing the panel and idling before counting catches posts made as the screen winds
            // down.
            m_pIdler->HideCityView();
            m_pIdler->CRZ5Idler::Idle();
            std::string posted;
            for (std::unique_ptr<CCommand> const& pCommand : m_Posted)
            {
                CCommand const& command = *pCommand;
                // typeid names are implementation-defined; they serve only to tell the posts apart
                // in the message.
                posted += std::string(" ") + typeid(command).name() + "/" + std::to_string(TokenOf(command));
            }
            // ASSERT stops at the first bad send, so front() below is never read on an empty
            // vector.
            ASSERT_EQ(m_Posted.size(), 1U) << "one command for the send:" << posted;
            EXPECT_TRUE(send.IsExpected(*m_Posted.front()));
            RunStretch();
            // played[i] is the digest after send i and its five days, compared by index in the
            // replay.
            played.push_back(ComputeDigest(*State()));
        }
        recorder.StampWaiting();
        ASSERT_TRUE(recorder.Close(false));
    }

    // The log is read into the fresh game, as the simulator reads it: a command's terms name that game's provinces.
    ASSERT_NO_FATAL_FAILURE(Restart());
    commandlog::SLog replayed;
    ASSERT_TRUE(commandlog::ReadFile(log.string(), REPLAY_START, replayed, problem)) << problem;
    EXPECT_TRUE(replayed.m_Problems.empty());
    // At least one entry per send. More are allowed, since posts made during Build are logged but
    // not counted in m_Posted.
    EXPECT_GE(replayed.m_Entries.size(), sends.size());
    commandlog::CReplay replay(*s_pMenuGame, replayed);
    for (size_t i = 0; i < sends.size(); ++i)
    {
        // Means are restored at the same points as in the played game, once before each stretch.
        GiveMeans();
        RunStretch();
        // Formatted digests make a mismatch readable; the send's name tells which stretch first
        // went astray.
        EXPECT_EQ(FormatDigest(ComputeDigest(*State())), FormatDigest(played[i])) << "after the send " << sends[i].pName;
    }
    // By the last stretch every logged entry must have been posted into the replay game.
    EXPECT_EQ(replay.GetPosted(), static_cast<int32_t>(replayed.m_Entries.size()));
}
} // namespace

namespace
{
// Every page and dialog of foreign affairs opened, worked and closed unanswered on a fresh game: nothing is posted, and
// the game then runs its days to the digest of a fresh game left alone.
TEST_F(foreign_affairs_sends, EveryPageAndDialogClosedUnansweredPostsNothingAndTheDaysEndAsIfNobodyLooked)
{
    // Build here only prepares the interface before the first game is made; the reference game
    // itself is never shown.
    Build();
    ASSERT_NO_FATAL_FAILURE(Restart());
    GiveMeans();
    RunStretch();
    // The reference: a fresh game with the same means, run one stretch with nobody at the screen.
    uint64_t const alone = ComputeDigest(*State());

    ASSERT_NO_FATAL_FAILURE(Restart());
    GiveMeans();
    // The watch starts before Build, so posts made by building the screen also count against the
    // zero below.
    screenharness::CCommandWatch watch(*s_pMenuGame, "unanswered");
    ASSERT_NO_FATAL_FAILURE(Build());
    // The page on a country at peace and on one at war, its relation list both ways and sorted, and each of its
    // dialogs worked and declined.
    for (char const* pTag : {"HRN", "CRV"})
    {
        SCOPED_TRACE(pTag);
        ASSERT_NO_FATAL_FAILURE(OpenPage(*CountryOf(pTag)));
        auto* const pPage = dynamic_cast<CFixedWindow*>(Page().GetWindow());
        ASSERT_NE(pPage, nullptr);
        // Swapping twice returns the list to the side it started on, with both relation sorts
        // tried in between.
        Click(pPage->GetButton(CString(CDiplomacyView::SWAP_BUTTON)));
        for (char const* pSort : {CDiplomacyView::SORT_RELATION_BUTTON, CDiplomacyView::SORT_NATION_BUTTON})
        {
            if (TButton* const pButton = ButtonOf(pPage->GetSubWindow(CString(CDiplomacyView::RELATION_WINDOW)), pSort))
            {
                Click(pButton);
            }
        }
        Click(pPage->GetButton(CString(CDiplomacyView::SWAP_BUTTON)));
        // Tokens, not row pointers, are kept, and each row is found again by token just before its
        // click, so no row pointer is carried across a dialog's open and close.
        std::vector<int> tokens;
        auto* const pList = pPage->GetListbox(CString(CDiplomacyView::ACTION_LIST));
        ASSERT_NE(pList, nullptr);
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            tokens.push_back(dynamic_cast<CDiplomaticActionItem*>(pRow)->GetAction().GetToken());
        }
        for (int const token : tokens)
        {
            CDiplomaticActionItem* const pRow = RowOf(token);
            // Disabled rows are skipped, and peace requests are worked through the peace window
            // further down instead.
            if (pRow == nullptr || !pRow->IsEnabled() || token == KEYWORD_REQUESTPEACE)
            {
                continue;
            }
            Click(dynamic_cast<CFixedWindow*>(pRow->GetWindow())->GetButton(CString(CDiplomaticActionItem::BUTTON)));
            CRZ5Dialog* const pDialog = Page().GetLastDialog();
            ASSERT_NE(pDialog, nullptr) << token;
            if (pDialog->GetWindow()->GetScrollbar(CString(offerdialogs::MONEY_SLIDER)) != nullptr)
            {
                ASSERT_NO_FATAL_FAILURE(Slide(*pDialog, 60.0f));
            }
            // Steps the dialog lacks are skipped, so one loop serves the loan, subsidy and plain
            // dialogs.
            for (char const* pStep : {"increase_intrest_button", "decrease_intrest_button",
                                      offerdialogs::INCREASE_DURATION, offerdialogs::DECREASE_DURATION})
            {
                if (TButton* const pButton = pDialog->GetWindow()->GetButton(CString(pStep)))
                {
                    Click(pButton);
                }
            }
            if (auto* const pSale = dynamic_cast<CSellProvinceDialog*>(pDialog))
            {
                CStandardlistbox* const pProvinces =
                    pSale->GetWindow()->GetListbox(CString(CSellProvinceDialog::PROVINCE_LIST));
                ASSERT_NE(pProvinces, nullptr);
                ASSERT_FALSE(pProvinces->GetRows().IsEmpty());
                dynamic_cast<CProvinceItem*>(*pProvinces->GetRows().begin())->OnDown();
            }
            // The frame runs once with the dialog worked but unanswered, before it is declined.
            m_pIdler->CRZ5Idler::Idle();
            ASSERT_NO_FATAL_FAILURE(Answer(CRZ5Dialog::DECLINE_BUTTON)) << token;
        }
        m_pIdler->HideCityView();
        m_pIdler->CRZ5Idler::Idle();
    }
    // The peace windows: demanded, offered and left by cancel and back.
    ASSERT_NO_FATAL_FAILURE(OpenPeace("CRV", "demand_button"));
    Click(PeaceButton("inccash"));
    m_pIdler->GetPeaceView()->Update();
    Click(PeaceButton("cancel"));
    // The pre-window is opened again and left by its cancel button, which must leave the peace
    // view hidden.
    ASSERT_NO_FATAL_FAILURE(OpenPeace("CRV", "cancel_button"));
    EXPECT_FALSE(m_pIdler->GetPeaceView()->IsShown());
    // The spies page and a spy's dialog declined, then back.
    m_pIdler->SelectProvince(State()->GetProvince(CountryOf("CRV")->GetCapital()));
    m_pIdler->Idle();
    Panel().ShowSendSpies();
    CSpyView& spies = *Panel().GetSpyView();
    ASSERT_TRUE(spies.IsShown());
    ASSERT_NE(spies.GetList(), nullptr);
    for (CStandardlistboxItem* pRow : spies.GetList()->GetRows())
    {
        TButton* const pButton = dynamic_cast<CSpyActionItem*>(pRow)->GetButton();
        if (pButton != nullptr && pButton->GetState() != BUTTON_DISABLED)
        {
            Click(pButton);
            ASSERT_NO_FATAL_FAILURE(Answer(CRZ5Dialog::DECLINE_BUTTON));
            break;
        }
    }
    // ButtonOf returns null on a missing button, and Click then fails its assert.
    Click(ButtonOf(spies.GetWindow(), "back_button"));
    EXPECT_FALSE(spies.IsShown());
    m_pIdler->HideCityView();
    // The papacy window and the go-to box, closed by their buttons.
    m_pIdler->ShowPapacy();
    ASSERT_TRUE(m_pIdler->GetPapacyView()->IsShown());
    m_pIdler->GetPapacyView()->Update();
    Click(m_pIdler->GetPapacyView()->GetWindow().Get()->GetButton(CString(CPapacyView::CLOSE_BUTTON)));
    EXPECT_FALSE(m_pIdler->GetPapacyView()->IsShown());
    m_pIdler->GotoButton();
    ASSERT_TRUE(m_pIdler->GetGotoBox()->IsShown());
    ASSERT_NE(m_pIdler->GetGotoBox()->GetEditField(), nullptr);
    // Typing a letter and refreshing the province list works the box without choosing a province.
    m_pIdler->GetGotoBox()->GetEditField()->SetString(CString("A"));
    m_pIdler->GetGotoBox()->ChangeProvinceList();
    Click(m_pIdler->GetGotoBox()->GetWindow().Get()->GetButton(CString(CGotoBox::CANCEL_BUTTON)));
    EXPECT_FALSE(m_pIdler->GetGotoBox()->IsShown());
    m_pIdler->CRZ5Idler::Idle();

    // Finish gives the count of posts seen; the file at GetPath shows which ones they were.
    EXPECT_EQ(watch.Finish(), 0) << "see " << watch.GetPath();
    // Browsing alone must leave the game exactly as it was when the watch started.
    EXPECT_EQ(FormatDigest(ComputeDigest(*State())), FormatDigest(watch.GetStartDigest()));
    RunStretch();
    // Both games did Restart, GiveMeans and one stretch, so their digests must match if the
    // screens changed nothing.
    EXPECT_EQ(FormatDigest(ComputeDigest(*State())), FormatDigest(alone));
}
} // namespace
