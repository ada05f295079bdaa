// The screen's idler answering what reaches the player: a computer opponent's request parked behind a proposal icon
// and answered through its dialog, and a loan that falls due opening its repayment dialog once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/loan.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/annexationaction.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/insultaction.h"
#include "game/diplomacy/militaryaccessaction.h"
#include "game/diplomacy/offerloanaction.h"
#include "game/diplomacy/offermilitaryaccessaction.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/diplomacy/royalmarriageaction.h"
#include "game/diplomacy/sellprovinceaction.h"
#include "game/diplomacy/tradeagreementaction.h"
#include "game/diplomacy/vassalaction.h"
#include "game/diplomacy/relation.h"
#include "game/war/peaceoffer.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "graphics/gui/button.h"
#include "support/samplegame.h"
#include "views/country/diplomacydialogs.h"
#include "views/country/loandialogs.h"
#include "views/gameui/gameuiworld.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/diplomessagehandler.h"

namespace
{
// Only what these tests use: the row of proposal icons, one icon's window, the answer dialog with its two shields
// and the icons' gap.
constexpr char const* PROPOSAL_SCREEN_INTERFACE =
    "guitypes = {\n"
    " windowType = { name = \"diplomessageicons_window\" position = { x = 0 y = 700 } size = { x = 100 y = 36 } }\n"
    " windowType = { name = \"diplomessageicon_entry_window\" size = { x = 36 y = 36 }\n"
    "  guiButtonType = { name = \"diplomessageicon_button\" quadTextureSprite = \"btn\" }\n"
    "  textBoxType = { name = \"flag\" font = \"test\" maxWidth = 30 maxHeight = 20 format = left }\n"
    " }\n"
    " rz5dialogtype = { name = \"DefaultDialog\" position = { x = 100 y = 100 } size = { x = 300 y = 200 }\n"
    "  guiButtonType = { name = \"AgreeButton\" quadTextureSprite = \"btn\" position = { x = 10 y = 150 } }\n"
    "  guiButtonType = { name = \"DeclineButton\" quadTextureSprite = \"btn\" position = { x = 100 y = 150 } }\n"
    "  textBoxType = { name = \"Title\" font = \"test\" maxWidth = 280 maxHeight = 20 format = left }\n"
    "  textBoxType = { name = \"Description\" font = \"test\" maxWidth = 280 maxHeight = 100 format = left }\n"
    "  shieldtype = { name = \"LeftShield\" spriteType = \"pip\" position = { x = 10 y = 10 } }\n"
    "  shieldtype = { name = \"RightShield\" spriteType = \"pip\" position = { x = 260 y = 10 } }\n"
    " }\n"
    " positionType = { name = \"diplomessageicon_offset\" position = { x = 4 y = 0 } }\n"
    "}\n";

// The game loads once for the whole suite and every test shares it, so a loan, relation or
// treasury that one test changes is still there for the next. Each test builds its own idler over
// the small interface above.
class ProposalScreen : public gameuitest::CGameGuiWorld
{
protected:
    static void SetUpTestSuite()
    {
        // s_bReady records whether the load worked. SetUp asserts it, so a failed load fails each
        // test instead of letting it reach a missing game.
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 4, 29));
    }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        gameuitest::CGameGuiWorld::SetUp();
        // The interface types are read before the idler is made, so that RestoreDeviceObjects
        // below has them to build from. IsInterfaceBuilt then confirms that the build happened.
        ASSERT_TRUE(ReadGui(PROPOSAL_SCREEN_INTERFACE));
        SInGameScreen screen;
        screen.m_pGui = m_pRZ5Gui;
        m_pIdler = std::make_unique<CInGameIdler>(&s_pGame->AccessSession(), false, screen);
        // The idler becomes the game's graphics owner for this test. The first test hands
        // ownership back to the headless idler before it runs days.
        Game()->SetGraphicsOwner(m_pIdler.get());
        m_pIdler->InitInput(&m_Mouse, nullptr);
        m_pIdler->RestoreDeviceObjects();
        ASSERT_TRUE(m_pIdler->IsInterfaceBuilt());
        // Every human is made primary, because a proposal reaches only the primary human's icons.
        // AProposalReachesOnlyThePrimaryHumansIcons clears the flag to show this.
        for (CHuman& human : Game()->AccessHumans())
        {
            human.SetPrimary(true);
        }
    }
    void TearDown() override
    {
        // The idler is released first, while the game it was built on is still in place.
        // ReturnToHeadless then readies the shared game for the next test.
        m_pIdler.reset();
        samplegame::ReturnToHeadless(s_pGame);
        gameuitest::CGameGuiWorld::TearDown();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    // The player is the country of the local human, whatever tag that is in the sample game.
    static CCountry* Player() { return Game()->GetCountry(Game()->GetLocalHuman().GetCountryTag()); }
    static CCountryTag TagOf(char const* pLetters) { return samplegame::TagOf(pLetters); }
    // The shown answer dialogs of the root.
    std::vector<CRZ5DialogGui*> ShownDialogs() const
    {
        std::vector<CRZ5DialogGui*> dialogs;
        for (CGuiObject* pObject : m_pGui->GetObjects())
        {
            auto* const pDialog = dynamic_cast<CRZ5DialogGui*>(pObject);
            // A dialog must be both shown and not killed to count. A dialog waiting hidden behind
            // its icon is left out, and so is an answered one still held by the root.
            if (pDialog != nullptr && pDialog->IsShownObject() && !pDialog->IsKilled())
            {
                dialogs.push_back(pDialog);
            }
        }
        return dialogs;
    }
    // ASSERT inside a helper returns only from the helper. The failure is still recorded, but the
    // calling test goes on after a missing window or button.
    static void Click(TWindow* pWindow, char const* pButton)
    {
        ASSERT_NE(pWindow, nullptr);
        TButton* const pFound = pWindow->GetButton(CString(pButton));
        ASSERT_NE(pFound, nullptr) << pButton;
        pFound->NotifyClicked();
    }

    // Inline statics hold the suite's game inside the class, with no definition needed outside it.
    static inline bool s_bReady = false;
    static inline CHeadlessGame* s_pGame = nullptr;
    std::unique_ptr<CInGameIdler> m_pIdler;
};

TEST_F(ProposalScreen, AnOpponentsAllianceRequestShowsOneIconWhoseDialogPostsTheAcceptedAnswer)
{
    CCountryTag const qeshar = TagOf("QSH");
    // The sample game must contain this country, or the request below would name a tag that is not
    // set.
    ASSERT_TRUE(CGameIdler::IsTagSet(qeshar));
    CDiplomacyStatus const* const pStatus = Player()->FindRelation(qeshar);
    ASSERT_NE(pStatus, nullptr);
    ASSERT_FALSE(pStatus->HasAlliance());
    // The request arrives as its command executes on every machine.
    CAllianceAction request(qeshar, Player()->GetCountryTag(), Game()->GetDate());
    std::unique_ptr<CDiplomaticActionCommand> const pRequest = request.CreateCommand();
    ASSERT_TRUE(pRequest->IsValid());
    pRequest->Execute();
    // Two frames run on purpose. The second shows that the request, already taken out of the
    // player's incoming actions, is not read again into a second icon.
    m_pIdler->Idle();
    m_pIdler->Idle();

    CDiplomessageHandler* const pIcons = m_pIdler->GetDiploMessages();
    ASSERT_NE(pIcons, nullptr);
    std::vector<CDiploIcon*> const icons = pIcons->GetIcons();
    ASSERT_EQ(icons.size(), 1U) << "one icon, the request read once";
    EXPECT_EQ(icons[0]->GetKind(), ALLIANCE_DIALOG);
    EXPECT_EQ(icons[0]->GetCountry(), qeshar);
    ASSERT_NE(icons[0]->GetWindow(), nullptr);
    EXPECT_TRUE(icons[0]->IsPlaced());
    EXPECT_TRUE(Player()->GetIncommingActions().IsEmpty());
    EXPECT_TRUE(ShownDialogs().empty()) << "the dialog waits hidden behind its icon";

    // A click shows the dialog; its accept button posts the answer, which the next frame executes.
    Click(icons[0]->GetWindow(), CDiploIcon::BUTTON);
    std::vector<CRZ5DialogGui*> const dialogs = ShownDialogs();
    ASSERT_EQ(dialogs.size(), 1U);
    std::vector<std::unique_ptr<CDiplomaticAction>> posted;
    // From here on the hook copies out the action of each diplomatic command that is posted. Each
    // clone is owned by posted.
    s_pGame->SetPostHook(
        [&posted](CCommand const& command)
        {
            if (auto const* const pAnswer = dynamic_cast<CDiplomaticActionCommand const*>(&command))
            {
                posted.push_back(pAnswer->GetAction().Clone());
            }
            return true;
        });
    Click(dialogs[0], CRZ5Dialog::AGREE_BUTTON);
    // Pressing the same dialog's accept button a second time must not post a second answer.
    Click(dialogs[0], CRZ5Dialog::AGREE_BUTTON);
    ASSERT_EQ(posted.size(), 1U) << "one answer, however often the button is pressed";
    EXPECT_NE(dynamic_cast<CAllianceAction const*>(posted[0].get()), nullptr);
    EXPECT_EQ(posted[0]->GetType(), CDiplomaticAction::ACCEPTED);
    EXPECT_EQ(posted[0]->GetActor(), qeshar);
    EXPECT_EQ(posted[0]->GetRecipient(), Player()->GetCountryTag());
    // This frame takes the answered icon and its dialog away.
    m_pIdler->Idle();
    EXPECT_TRUE(pIcons->GetIcons().empty());
    EXPECT_TRUE(ShownDialogs().empty()) << "the answered dialog is gone";

    // The answer executes with the game's next day.
    Game()->SetGraphicsOwner(&s_pGame->AccessIdler());
    s_pGame->RunDays(1);
    s_pGame->SetPostHook({});
    EXPECT_TRUE(Player()->FindRelation(qeshar)->HasAlliance()) << "the accepted answer made the alliance";
}

TEST_F(ProposalScreen, ADueLoanOpensOneRepaymentDialogWhoseAnswersPostTheirCommands)
{
    CCountry& player = *Player();
    CRZ5Date const today = Game()->GetDate();
    // The lender tag is default-made and the expiry is today, so the next SettleDueLoans finds the
    // loan due.
    auto* const pBank = new CLoan(CCountryTag(), CReferenceObject::GetUniqueID(), 10, 100, 0, true);
    pBank->SetExpiryDate(today);
    player.AddLoan(pBank);
    CID const bankID = pBank->GetID();
    player.SettleDueLoans();
    // The second call on the same day asks again for the same due loan. It must not open a second
    // dialog.
    player.SettleDueLoans();
    std::vector<CRZ5DialogGui*> dialogs = ShownDialogs();
    ASSERT_EQ(dialogs.size(), 1U) << "one dialog however often the day asks";

    // Extending moves the expiry five years on.
    Click(dialogs[0], CRZ5Dialog::DECLINE_BUTTON);
    // The frame carries out the extension posted by the decline button. The loan's expiry is read
    // only after that.
    m_pIdler->Idle();
    CLoan const* const pExtended = player.FindLoan(bankID);
    ASSERT_NE(pExtended, nullptr);
    EXPECT_GT(pExtended->GetExpiryDate(), today);
    EXPECT_TRUE(ShownDialogs().empty());

    // A loan of another country is repaid from a treasury that holds it.
    auto* const pOwed = new CLoan(TagOf("QSH"), CReferenceObject::GetUniqueID(), 10, 50, 0, true);
    pOwed->SetExpiryDate(today);
    player.AddLoan(pOwed);
    CID const owedID = pOwed->GetID();
    // The treasury is raised first so that it can pay the loan when the repayment dialog is
    // accepted.
    player.ChangeTreasury(CFixedPoint(100));
    player.SettleDueLoans();
    dialogs = ShownDialogs();
    ASSERT_EQ(dialogs.size(), 1U);
    m_pIdler->Idle();
    Click(dialogs[0], CRZ5Dialog::AGREE_BUTTON);
    // The frame executes the repayment, which removes the loan from the player.
    m_pIdler->Idle();
    EXPECT_EQ(player.FindLoan(owedID), nullptr) << "repaid";
    // The game outlives this test, so the extended bank loan is paid off here rather than left in
    // the shared state.
    player.ExecutePayLoan(player.FindLoan(bankID));
}

TEST_F(ProposalScreen, EachKindOfRequestParksUnderItsOwnIcon)
{
    // Each row pairs a default-made request with the dialog kind the idler must choose for it.
    struct SCase
    {
        std::unique_ptr<CDiplomaticAction> m_pRequest;
        int32_t m_nKind;
    };
    std::vector<SCase> cases;
    cases.push_back({std::make_unique<CRoyalMarriageAction>(), ROYAL_MARRIAGE_DIALOG});
    cases.push_back({std::make_unique<CRequestPeaceAction>(), PEACE_OFFER_DIALOG});
    cases.push_back({std::make_unique<CAllianceAction>(), ALLIANCE_DIALOG});
    cases.push_back({std::make_unique<CTradeAgreementAction>(), TRADE_AGREEMENT_DIALOG});
    cases.push_back({std::make_unique<CDemandAnnexationAction>(), ANNEXATION_DIALOG});
    cases.push_back({std::make_unique<CVassalAction>(), VASSAL_DIALOG});
    cases.push_back({std::make_unique<CMilitaryAccessAction>(), ASK_MILITARY_ACCESS_DIALOG});
    cases.push_back({std::make_unique<COfferMilitaryAccessAction>(), OFFER_MILITARY_ACCESS_DIALOG});
    cases.push_back({std::make_unique<CCallAllyAction>(), CALL_ALLY_DIALOG});
    cases.push_back({std::make_unique<COfferLoan>(), OFFER_LOAN_DIALOG});
    cases.push_back({std::make_unique<CSellProvince>(), PROVINCE_SALE_DIALOG});
    // An insult has no dialog kind, and 0 stands for that here.
    cases.push_back({std::make_unique<CInsultAction>(), 0});
    for (SCase const& entry : cases)
    {
        // The action's token is streamed into the message so a failing row names its request.
        EXPECT_EQ(CInGameIdler::DialogKindOf(*entry.m_pRequest), entry.m_nKind) << entry.m_pRequest->GetToken();
    }
    // Only a peace is ever accepted unasked.
    EXPECT_FALSE(CInGameIdler::AcceptsPeaceAtOnce(*cases[2].m_pRequest));
}

TEST_F(ProposalScreen, APeaceOnACountryWithoutProvincesIsAcceptedUnaskedFromTheComputerOrForACheapDemand)
{
    CCountryTag const brevaine = TagOf("BRV");
    ASSERT_TRUE(CGameIdler::IsTagSet(brevaine));
    // The rule under test needs a recipient that controls no provinces. These assertions check
    // that the sample game gives one, and that CRV is computer-controlled.
    ASSERT_TRUE(Game()->GetCountry(brevaine)->GetControlledProvinces().IsEmpty());
    ASSERT_TRUE(Game()->IsControllerAI(TagOf("CRV")));
    CRZ5Date const today = Game()->GetDate();
    // A default-made offer, not demanding, is used for the first two cases.
    CPeaceOffer offer;
    EXPECT_TRUE(CInGameIdler::AcceptsPeaceAtOnce(CRequestPeaceAction(TagOf("CRV"), brevaine, offer, today)))
        << "the computer asks";
    // The same offer from the player is not accepted unasked. Only the computer's offer is.
    EXPECT_FALSE(CInGameIdler::AcceptsPeaceAtOnce(CRequestPeaceAction(Player()->GetCountryTag(), brevaine, offer, today)))
        << "a person offers";
    CPeaceOffer demand;
    // A demanding offer with nothing added is accepted unasked even when the player sends it.
    demand.SetIsDemanding(true);
    EXPECT_TRUE(
        CInGameIdler::AcceptsPeaceAtOnce(CRequestPeaceAction(Player()->GetCountryTag(), brevaine, demand, today)))
        << "a demand worth nothing";
    // Here the recipient is the player, who controls provinces, so even the computer's offer waits
    // for an answer.
    EXPECT_FALSE(CInGameIdler::AcceptsPeaceAtOnce(CRequestPeaceAction(TagOf("CRV"), Player()->GetCountryTag(), offer, today)))
        << "the recipient controls provinces";
}

TEST_F(ProposalScreen, ACallToArmsBetweenTheCrownsOfAUnionIsAcceptedUnasked)
{
    // Skavia leads a union over Halvard; Corvalle is Valsa's overlord, not its partner in a union.
    CRZ5Date const today = Game()->GetDate();
    CCountryTag const skavia = TagOf("SKV");
    CCountryTag const halvard = TagOf("HLV");
    CCountryTag const enemy = TagOf("CRV");
    struct SCase
    {
        CCountryTag m_Actor;
        CCountryTag m_Recipient;
        bool m_bAtOnce;
    };
    // The union counts in both directions. An overlord calling its vassal does not count, and
    // neither does the player calling a crown of the union.
    for (SCase const& row : {SCase{skavia, halvard, true}, SCase{halvard, skavia, true},
                             SCase{TagOf("CRV"), TagOf("VLS"), false}, SCase{Player()->GetCountryTag(), skavia, false}})
    {
        // Every row calls against the same enemy. Only the actor and the recipient change.
        EXPECT_EQ(CInGameIdler::AcceptsCallAtOnce(CCallAllyAction(row.m_Actor, row.m_Recipient, enemy, today)),
                  row.m_bAtOnce)
            << row.m_Actor.GetTagString().GetCharPtr() << " calls " << row.m_Recipient.GetTagString().GetCharPtr();
    }
    // Only a call: the union's other requests are asked.
    EXPECT_FALSE(CInGameIdler::AcceptsCallAtOnce(CAllianceAction(skavia, halvard, today)));
}

TEST_F(ProposalScreen, AProposalReachesOnlyThePrimaryHumansIcons)
{
    // With no human primary, nobody is left to receive the icon.
    for (CHuman& human : Game()->AccessHumans())
    {
        human.SetPrimary(false);
    }
    // The idler takes ownership of the dialog. With no primary human it makes no icon, and the
    // dialog is not kept shown.
    m_pIdler->AddDiploIcon(std::make_unique<CRZ5Dialog>(m_pRZ5Gui, m_Set, CString("DefaultDialog")), ALLIANCE_DIALOG,
                           TagOf("QSH"));
    EXPECT_TRUE(m_pIdler->GetDiploMessages()->GetIcons().empty());
    EXPECT_TRUE(ShownDialogs().empty()) << "the dialog was deleted";
}
} // namespace

TEST_F(ProposalScreen, AClaimOnThePlayersThroneOpensTheSuccessionChoiceAtOnceWithoutAnIcon)
{
    CCountryTag const first = TagOf("QSH");
    CCountryTag const second = TagOf("CRV");
    ASSERT_TRUE(CGameIdler::IsTagSet(first) && CGameIdler::IsTagSet(second));
    // The claim opens its dialog at once, directly on the root, and adds nothing to the icon row.
    m_pIdler->OnSuccessionClaim(first, second);
    ASSERT_EQ(ShownDialogs().size(), 1U);
    EXPECT_TRUE(m_pIdler->GetDiploMessages()->GetIcons().empty());
    m_pIdler->Idle();
    // Two more frames pass. Unlike other dialogs, this one is never closed by the frames alone.
    m_pIdler->Idle();
    EXPECT_EQ(ShownDialogs().size(), 1U) << "no deadline: it waits for the choice";
}
