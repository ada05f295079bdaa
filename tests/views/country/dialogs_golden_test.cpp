// The dialogs on the in-game screen of the sample game played as SRN, drawn through the system's OpenGL at 1280 x 1024
// with the sample interface: the sample world's five-option event with the tooltip of an option shown after a rest, a
// peace offer with its terms and a loan repayment the treasury cannot pay, each compared with its reference picture;
// and every kind of dialog opened, hovered and closed without an answer, which posts nothing until its deadline and
// leaves the game as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <typeinfo>
#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/loan.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/offerloanaction.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/script/event.h"
#include "game/script/eventscope.h"
#include "game/war/peaceoffer.h"
#include "game/war/war.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/window.h"
#include "views/country/diplomacydialogs.h"
#include "views/country/eventwindow.h"
#include "views/country/loandialogs.h"
#include "views/ingame/maptooltip.h"
#include "views/support/ingamegolden.h"

namespace
{
// The sample world's event of five options whose effects pick provinces and countries at random.
constexpr int32_t SAMPLE_EVENT = 5010;

class DialogsOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    DialogsOnScreen() : CInGameOnScreen("dialogs") {}

    void SetUp() override
    {
        CInGameOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        m_pGame->SetPostHook(
            [this](CCommand const& command)
            {
                m_Posted.push_back(typeid(command).name());
                if (auto const* const pAnswer = dynamic_cast<CDiplomaticActionCommand const*>(&command))
                {
                    m_Answers.push_back(pAnswer->GetAction().GetType());
                }
                return false;
            });
    }
    void TearDown() override
    {
        if (m_pGame != nullptr)
        {
            m_pGame->SetPostHook({});
        }
        CInGameOnScreen::TearDown();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountryTag Player() { return Game()->GetLocalHuman().GetCountryTag(); }
    static CCountryTag TagOf(char const* pLetters) { return samplegame::TagOf(pLetters); }
    SAnswerContext Context()
    {
        return SAnswerContext{m_pGui.get(), &m_pIdler->GetSet(), &m_pGame->AccessSession(), ingamegolden::SCREEN_HEIGHT};
    }
    // The screen takes input a few frames after its device is made.
    void Settle()
    {
        for (int32_t i = 0; i < 12; ++i)
        {
            m_pIdler->Idle();
        }
    }
    // The shown event window of the event type.
    CFixedWindow* ShownEventWindow() const
    {
        CFixedWindow* pWindow = nullptr;
        for (CGuiObject* pObject : m_pGui->GetObjects())
        {
            auto* const pFound = dynamic_cast<CFixedWindow*>(pObject);
            if (pFound != nullptr && pFound->GetName() == CString(CEventWindow::WINDOW_TYPE) &&
                pFound->IsShownObject() && !pFound->IsKilled())
            {
                pWindow = pFound;
            }
        }
        return pWindow;
    }
    // The dialog's window with a margin, cut from a fresh frame.
    Mvask::SPicture DialogPicture(CRZ5Dialog const& dialog, int32_t nMargin)
    {
        CVector2<short> const At = dialog.GetWindow()->GetScreenPosition();
        CVector2<short> const Size = dialog.GetWindow()->GetBackground()->GetPicture()->GetSize();
        int32_t const nLeft = std::max(0, At.x - nMargin);
        int32_t const nTop = std::max(0, At.y - nMargin);
        return ingamegolden::Crop(Frame(), nLeft, nTop,
                                  std::min(ingamegolden::SCREEN_WIDTH - nLeft, At.x + Size.x + nMargin - nLeft),
                                  std::min(ingamegolden::SCREEN_HEIGHT - nTop, At.y + Size.y + nMargin - nTop));
    }
    // The sample event's scope for the player's country with a fixed seed.
    static CEventScope PlayerScope()
    {
        CEventScope Scope;
        Scope.SetCountry(Player());
        Scope.SetSeed(7);
        Scope.ResetRandom();
        return Scope;
    }

    std::vector<std::string> m_Posted;
    std::vector<CDiplomaticAction::EType> m_Answers;
};
} // namespace

TEST_F(DialogsOnScreen, TheSampleEventsFiveOptionsAndAnOptionsPreviewAfterARest)
{
    CEvent const* const pEvent = CEvent::Find(SAMPLE_EVENT);
    ASSERT_NE(pEvent, nullptr);
    ASSERT_EQ(pEvent->GetOptions().size(), 5U);
    Settle();
    m_pIdler->ShowEventWindow(pEvent, PlayerScope());
    Frame();
    CFixedWindow* const pWindow = ShownEventWindow();
    ASSERT_NE(pWindow, nullptr);
    // The last option's preview falls below the window, clear of the other options' texts.
    auto* const pLast = dynamic_cast<CButtonStandard*>(pWindow->GetGuiObject(CString("event_option4")));
    ASSERT_NE(pLast, nullptr);
    CVector2<short> const At = pLast->GetPositionAtScreen();
    m_Mouse.m_Position = CPoint<int>(At.x + 40, At.y + 8);
    Frame();
    CToolTip const Shown = m_pIdler->GetCurrentTooltip();
    ASSERT_FALSE(Shown.m_MainText.IsEmpty());
    m_fNow += 1.5;
    Mvask::SPicture const Picture = Frame();
    EXPECT_EQ(m_pIdler->GetTooltipDisplay().GetShownText(), CTooltipDisplay::ComposeText(Shown, true));
    CVector2<short> const Corner = pWindow->GetScreenPosition();
    CVector2<short> const Size = pWindow->GetBackground()->GetPicture()->GetSize();
    int32_t const nLeft = std::max(0, Corner.x - 20);
    int32_t const nTop = std::max(0, Corner.y - 20);
    int32_t const nWidth = std::min(ingamegolden::SCREEN_WIDTH - nLeft, Corner.x + Size.x + 320 - nLeft);
    int32_t const nHeight = std::min(ingamegolden::SCREEN_HEIGHT - nTop, Corner.y + Size.y + 180 - nTop);
    Mvask::ExpectGolden(ingamegolden::Crop(Picture, nLeft, nTop, nWidth, nHeight), "event_window_five_preview", "views/country");
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(DialogsOnScreen, APeaceOfferSpellsOutItsTerms)
{
    // CRV leads the side at war with SRN and demands gold and a province.
    CCountryTag const enemy = TagOf("CRV");
    CDiplomacyStatus const* const pStatus = Game()->GetCountry(enemy)->FindRelation(Player());
    ASSERT_NE(pStatus, nullptr);
    ASSERT_NE(pStatus->GetWar(), nullptr);
    ASSERT_TRUE(pStatus->GetWar()->IsActive());
    CPeaceOffer demand;
    demand.SetIsDemanding(true);
    demand.SetGold(75);
    CRequestPeaceAction const request(enemy, Player(), demand, Game()->GetDate());
    Settle();
    CAskPeaceOffer dialog(Context(), request);
    ASSERT_NE(dialog.GetWindow(), nullptr);
    EXPECT_GE(dialog.GetDescriptionText().Find(demand.CreateDescription(enemy, Player())), 0);
    Mvask::ExpectGolden(DialogPicture(dialog, 12), "peace_offer_terms", "views/country");
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(DialogsOnScreen, ALoanRepaymentTheTreasuryCannotPayHasAgreeDisabled)
{
    CCountry& player = *Game()->GetCountry(Player());
    CCountryTag const lender = TagOf("QSH");
    auto* const pLoan = new CLoan(lender, CReferenceObject::GetUniqueID(), 10, 200, 0, true);
    pLoan->SetExpiryDate(Game()->GetDate());
    player.AddLoan(pLoan);
    player.ChangeTreasury(CFixedPoint(150) - player.GetTreasury());
    Settle();
    CRepayCountryDialog dialog(m_pGui.get(), m_pIdler->GetSet(), *pLoan, Player(), Game()->GetDate());
    ASSERT_NE(dialog.GetWindow(), nullptr);
    EXPECT_TRUE(dialog.Update());
    TButton* const pAgree = dialog.GetWindow()->GetButton(CString(CRZ5Dialog::AGREE_BUTTON));
    ASSERT_NE(pAgree, nullptr);
    EXPECT_EQ(pAgree->GetState(), BUTTON_DISABLED);
    Mvask::ExpectGolden(DialogPicture(dialog, 12), "loan_repayment_disabled", "views/country");
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(DialogsOnScreen, EveryDialogOpenedHoveredAndClosedUnansweredPostsNothingUntilItsDeadline)
{
    CRZ5Date const today = Game()->GetDate();
    CCountryTag const enemy = TagOf("CRV");
    CCountryTag const qeshar = TagOf("QSH");
    CCountry& player = *Game()->GetCountry(Player());
    auto* const pLoan = new CLoan(qeshar, CReferenceObject::GetUniqueID(), 10, 200, 0, true);
    pLoan->SetExpiryDate(today);
    player.AddLoan(pLoan);
    COfferLoan offer(enemy, Player(), 300, 5, 24, today);
    offer.SetLoanID(CReferenceObject::GetUniqueID());
    offer.Execute();
    ASSERT_NE(offer.FindOfferedLoan(), nullptr);
    CPeaceOffer demand;
    demand.SetIsDemanding(true);
    demand.SetGold(20);
    Settle();
    uint64_t const before = ComputeDigest(*Game());

    // Each kind, owned by the idler as the game's own dialogs are.
    int32_t const nUpdateables = m_pIdler->GetNumberOfUpdateables();
    std::vector<CRZ5Dialog*> Dialogs;
    Dialogs.push_back(new CAskAlliance(Context(), CAllianceAction(qeshar, Player(), today)));
    Dialogs.push_back(new CAskPeaceOffer(Context(), CRequestPeaceAction(enemy, Player(), demand, today)));
    Dialogs.push_back(new CSetupSuccessionWar(Context(), Player(), qeshar, enemy));
    Dialogs.push_back(new CRepayCountryDialog(m_pGui.get(), m_pIdler->GetSet(), *pLoan, Player(), today));
    Dialogs.push_back(new COfferLoanDialog(m_pGui.get(), m_pIdler->GetSet(), &m_pGame->AccessSession(), offer));
    for (CRZ5Dialog* pDialog : Dialogs)
    {
        ASSERT_NE(pDialog->GetWindow(), nullptr);
        m_pIdler->AddUpdateable(pDialog);
    }
    m_pIdler->ShowEventWindow(CEvent::Find(SAMPLE_EVENT), PlayerScope());
    ASSERT_EQ(m_pIdler->GetNumberOfUpdateables(), nUpdateables + 6);
    Frame();
    CFixedWindow* const pEventWindow = ShownEventWindow();
    ASSERT_NE(pEventWindow, nullptr);

    // The mouse rests on each dialog's middle and on the event's options, then every dialog is closed.
    for (CRZ5Dialog* pDialog : Dialogs)
    {
        pDialog->MoveToFront();
        CVector2<short> const At = pDialog->GetPosition();
        CVector2<int> const Size = pDialog->GetWindow()->GetSize();
        m_Mouse.m_Position = CPoint<int>(At.x + Size.x / 2, At.y + Size.y / 2);
        Frame();
        m_fNow += 1.5;
        Frame();
        pDialog->Hide();
    }
    for (int32_t option = 0; option < 5; ++option)
    {
        CGuiObject* const pButton = pEventWindow->GetGuiObject(CString("event_option") + CString(std::to_string(option).c_str()));
        ASSERT_NE(pButton, nullptr);
        CVector2<short> const At = pButton->GetPositionAtScreen();
        m_Mouse.m_Position = CPoint<int>(At.x + 40, At.y + 8);
        Frame();
        m_fNow += 1.5;
        Frame();
    }
    // The first option's preview names what its random picks chose; a second rest on it tells the same.
    std::vector<std::string> Previews;
    for (int32_t hover = 0; hover < 2; ++hover)
    {
        m_Mouse.m_Position = CPoint<int>(-100, -100);
        Frame();
        CVector2<short> const At = pEventWindow->GetGuiObject(CString("event_option0"))->GetPositionAtScreen();
        m_Mouse.m_Position = CPoint<int>(At.x + 40, At.y + 8);
        Frame();
        m_fNow += 1.5;
        Frame();
        Previews.push_back(m_pIdler->GetTooltipDisplay().GetShownText());
    }
    EXPECT_FALSE(Previews[0].empty());
    EXPECT_EQ(Previews[0], Previews[1]);
    pEventWindow->Hide();
    m_Mouse.m_Position = CPoint<int>(-100, -100);
    Frame();
    EXPECT_TRUE(m_Posted.empty()) << m_Posted.front();
    EXPECT_EQ(ComputeDigest(*Game()), before) << "opening, hovering and closing leave the game alone";
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), nUpdateables + 6) << "no dialog ends unanswered before its time";

    // Up to the last day of each deadline nothing is posted; the requests are declined once the day after, the
    // event's first option chosen, the repayment refused; the succession war waits for its answer.
    CRZ5Date lastDay = today;
    lastDay.AddMonths(2);
    Game()->SetDate(lastDay);
    Frame();
    EXPECT_TRUE(m_Posted.empty()) << m_Posted.front();
    CRZ5Date after = lastDay;
    after.AddDays(2);
    Game()->SetDate(after);
    Frame();
    Frame();
    EXPECT_EQ(std::count(m_Answers.begin(), m_Answers.end(), CDiplomaticAction::DECLINED), 2)
        << "the alliance and the peace offer decline once each";
    EXPECT_EQ(m_pIdler->GetNumberOfUpdateables(), nUpdateables + 2)
        << "the succession war and the loan offer, which have no deadline of their own, stay";
    EXPECT_EQ(m_Posted.size(), 4U) << "two declines, the event's choice and the refused repayment";
    EXPECT_FALSE(m_pIdler->IsEventInWindow(CEvent::Find(SAMPLE_EVENT)));
    size_t const nPosted = m_Posted.size();
    Frame();
    EXPECT_EQ(m_Posted.size(), nPosted) << "each deadline answers once";
    Game()->SetDate(today);
}
