// The diplomatic action and its command: the null action, the written form of an action and its copies, the road a
// command takes when it executes (diplomat, discovery, the kind's effect, the incoming lists, the refresh), the
// month between two requests, the discover command, the factory, and the consumers of the incoming lists (the
// computer opponent's score, the tutorial, the unread lists and the player's).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/ai/rz5ai.h"
#include "game/diplomacy/giftaction.h"
#include "game/diplomacy/incomingactions.h"
#include "game/province/province.h"
#include "game/world/rz5idler.h"
#include "tests/game/diplomacy/actionfixture.h"

namespace
{
using actiontest::action_game;
using actiontest::ReadBack;
using actiontest::Written;

// A kind of the test's own: its token, answer and score are set by the test,
// and it counts the effects it was asked for by type.
class CProbeAction final : public CDiplomaticAction
{
public:
    // Counts the probe's executions, split by the type the probe has when it executes. A probe and
    // all its clones share one SCounts by pointer, so an answer cloned from a sent probe still
    // counts into the fixture's m_Counts.
    struct SCounts
    {
        int m_nRequests = 0;
        int m_nAnswers = 0;
    };

    // Every probe starts as a request with the value true. The counts pointer may be null, and
    // then Execute counts nothing.
    CProbeAction(CCountryTag const& actor, CCountryTag const& recipient, CRZ5Date const& date, SCounts* pCounts)
        : CDiplomaticAction(actor, recipient, date, REQUEST, true)
        , m_pCounts(pCounts)
    {
    }
    // Clone relies on this copy, so a clone keeps the token, validity, answer flag, acceptance and
    // the same counts pointer as its source.
    CProbeAction(CProbeAction const& other) = default;

    // The probe's only effect is to count. A request adds to m_nRequests; any other type, such as
    // a clone set to ACCEPTED, adds to m_nAnswers.
    void Execute() override
    {
        if (m_pCounts != nullptr)
        {
            (IsRequest() ? m_pCounts->m_nRequests : m_pCounts->m_nAnswers) += 1;
        }
    }
    CString GetDescription() const override { return CString("probe"); }
    CString GetRequestDescription() const override { return CString("probe?"); }
    bool IsValid() const override { return m_bValid; }
    int GetToken() const override { return m_nToken; }
    std::unique_ptr<CDiplomaticAction> Clone() const override { return std::make_unique<CProbeAction>(*this); }
    int32_t GetAIAcceptance() const override { return m_nAcceptance; }
    // With m_bAnswered false the probe needs no answer, and the computer opponent, the idler and
    // the tutorial are expected to pass it over.
    bool RequireAcceptance() const override { return m_bAnswered; }
    CString GetTag() const override { return CString("PROBE"); }

    // Not owned; it points at the fixture's m_Counts or is null.
    SCounts* m_pCounts;
    // A keyword that names no kind: a probe that reaches the session is read as no action.
    int m_nToken = KEYWORD_DISCOVERCOMMAND;
    // Set to false to make the probe's command invalid, as in the test of invalid actions.
    bool m_bValid = true;
    bool m_bAnswered = true;
    // The score that AcceptsByScore weighs against the draw; at the default of 50, a draw of 49 or
    // below accepts.
    int32_t m_nAcceptance = 50;
};

class action_road : public action_game
{
protected:
    // Each probe is dated with the game's current date and counts into the fixture, so the counts
    // start at zero in every test.
    std::unique_ptr<CProbeAction> Probe(char const* actor, char const* recipient)
    {
        return std::make_unique<CProbeAction>(Tag(actor), Tag(recipient), m_pGame->GetDate(), &m_Counts);
    }

    // The command of the action, validated and executed here as the session would.
    static bool Run(CDiplomaticAction& action)
    {
        // CreateCommand is called on every run, so running the same action again builds a fresh
        // command and tests the month rule again.
        std::unique_ptr<CDiplomaticActionCommand> const pCommand = action.CreateCommand();
        // An invalid command returns false before Execute, so a refused run leaves diplomats,
        // counts and incoming lists as they were.
        if (!pCommand->IsValid())
        {
            return false;
        }
        pCommand->Execute();
        return true;
    }

    // Only the date changes: no day is ticked and no opponent takes a turn, so the tests can step
    // across the diplomat's month without side effects.
    void MoveDays(int days)
    {
        CRZ5Date date = m_pGame->GetDate();
        date.AddDays(days);
        m_pGame->SetDate(date);
    }

    CFixedPoint Diplomats(char const* tag) const { return Country(tag)->GetAmountOfEnvoys(ENVOY_DIPLOMATS); }
    int Incoming(char const* tag) const { return Country(tag)->GetIncommingActions().GetCount(); }

    // A fresh fixture is built for each test, so these counters start at zero every time.
    CProbeAction::SCounts m_Counts;
};
} // namespace

TEST_F(action_road, TheNullActionIsNoActionAndItsCommandDoesNothing)
{
    // The one shared instance; later tests compare addresses against it.
    CNullDiplomaticAction const& null = CNullDiplomaticAction::Shared();
    EXPECT_EQ(null.GetActor().GetID(), 0);
    EXPECT_EQ(null.GetRecipient().GetID(), 0);
    EXPECT_TRUE(null.IsRequest());
    EXPECT_TRUE(null.GetValue());
    EXPECT_FALSE(null.IsValid());
    EXPECT_FALSE(null.IsSelecable());
    EXPECT_FALSE(null.RequireAcceptance());
    EXPECT_EQ(null.GetToken(), 0);
    EXPECT_EQ(null.GetAIAcceptance(), 0);
    EXPECT_TRUE(null.GetName().IsEmpty());
    EXPECT_TRUE(null.GetTag().IsEmpty());
    EXPECT_TRUE(null.GetDescription().IsEmpty());
    // Even the null action's clone must be a new object, never the shared instance itself.
    EXPECT_NE(null.Clone().get(), &null);

    // A default command holds the shared null action, which the address comparison checks.
    CDiplomaticActionCommand command;
    EXPECT_EQ(&command.GetAction(), &null);
    EXPECT_FALSE(command.IsValid());
    m_pGame->SetGameStarted(true);
    CRZ5Idler* const pIdler = m_pGame->GetGraphicsOwner();
    // The flag is reset first, so the refresh bit checked after Execute can only have come from
    // the null command.
    pIdler->ResetNeedsUpdate();
    command.Execute();
    // Nothing but the refresh of the diplomatic interface.
    EXPECT_EQ(pIdler->NeedsUpdate() & 256u, 256u);
    // No action block is written; the copy of the command holds the null action too.
    EXPECT_EQ(Written(command, false).find('{', Written(command, false).find('{') + 1), std::string::npos);
    // The copy made with Clone must point at the same shared null action, not at a copy of it.
    std::unique_ptr<CCommand> const pCopy = command.Clone(CString("game"));
    EXPECT_EQ(&dynamic_cast<CDiplomaticActionCommand&>(*pCopy).GetAction(), &null);
}

TEST_F(action_road, TheWrittenFormHoldsTheBaseKeysInOrderAndCopiesKeepTheLastCommandDate)
{
    std::unique_ptr<CDiplomaticAction> const pGift = Make(KEYWORD_GIFTACTION, "SRN", "HRN");
    CRZ5Date const made = m_pGame->GetDate();
    // The three days between making the gift and creating its command let the action's date and
    // its last command date tell apart.
    MoveDays(3);
    std::unique_ptr<CDiplomaticActionCommand> const pCommand = pGift->CreateCommand();
    // The action that stays with the caller and the one sent both carry today as last command date.
    EXPECT_EQ(pGift->GetLastCommandDate(), m_pGame->GetDate());
    EXPECT_EQ(pCommand->GetAction().GetLastCommandDate(), m_pGame->GetDate());
    EXPECT_EQ(pCommand->GetAction().GetDate(), made);
    // A copy of an action starts from its date; the command's copy keeps the last command date.
    EXPECT_EQ(pGift->Clone()->GetLastCommandDate(), made);
    std::unique_ptr<CCommand> const pCopy = pCommand->Clone(CString("game"));
    EXPECT_EQ(dynamic_cast<CDiplomaticActionCommand&>(*pCopy).GetAction().GetLastCommandDate(), m_pGame->GetDate());

    std::string const text = Written(*pCommand, false);
    // The base keys must appear in this order; each search starts after the key found before it,
    // so a reordered form fails the assertion.
    std::vector<std::string> const keys = { "giftaction", "type", "actor", "recipient", "date", "value", "last_command_date" };
    std::size_t at = 0;
    for (std::string const& key : keys)
    {
        std::size_t const found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " in " << text;
        at = found + key.size();
    }
    // The actor and recipient are written by their tags, which must show in the text.
    EXPECT_NE(text.find("SRN"), std::string::npos);
    EXPECT_NE(text.find("HRN"), std::string::npos);
}

TEST_F(action_road, ActionsRoundTripThroughTheCommandInBothForms)
{
    std::unique_ptr<CDiplomaticAction> const pGift = Make(KEYWORD_GIFTACTION, "SRN", "HRN");
    actiontest::ExpectRoundTrip(*pGift);
    // The second round trip uses a non-default type and the value false, so fields that differ
    // from a fresh action's are also read back.
    pGift->SetType(CDiplomaticAction::DECLINED);
    pGift->SetValue(false);
    actiontest::ExpectRoundTrip(*pGift);
}

TEST_F(action_road, AnUnknownBlockLeavesTheNullActionAndAnOutOfRangeTypeIsARequest)
{
    std::unique_ptr<CDiplomaticAction> const pGift = Make(KEYWORD_GIFTACTION, "SRN", "HRN");
    std::string text = Written(*pGift->CreateCommand(), false);
    struct SCase
    {
        char const* m_From;
        char const* m_To;
        bool m_bNull;
    };
    // The first two rows rename the action's block to a keyword that names no action kind, and the
    // test expects the null action. The last two rows put out-of-range numbers into the type, and
    // the test expects the action to be read as a request.
    for (SCase const& row : { SCase{ "giftaction", "province", true }, SCase{ "giftaction", "discovercommand", true },
                              SCase{ "type=0", "type=7", false }, SCase{ "type=0", "type=-3", false } })
    {
        SCOPED_TRACE(row.m_To);
        std::string changed = text;
        // Only the first occurrence is replaced. It is the block heading for the first two rows
        // and the type key for the last two.
        std::size_t const at = changed.find(row.m_From);
        ASSERT_NE(at, std::string::npos) << row.m_From << " in " << text;
        changed.replace(at, std::string(row.m_From).size(), row.m_To);
        std::unique_ptr<CCommand> const pRead = ReadBack(changed, false);
        auto const* const pCommand = dynamic_cast<CDiplomaticActionCommand const*>(pRead.get());
        // A reader that refuses the whole text gives no command, which the test accepts as a
        // harmless result.
        if (pCommand == nullptr)
        {
            continue; // refused as a whole: as good
        }
        // Identity with the shared instance decides whether the action was left as the null
        // action.
        EXPECT_EQ(&pCommand->GetAction() == &CNullDiplomaticAction::Shared(), row.m_bNull);
        if (row.m_bNull)
        {
            EXPECT_FALSE(pCommand->IsValid());
        }
        else
        {
            EXPECT_TRUE(pCommand->GetAction().IsRequest());
        }
    }
}

TEST_F(action_road, DamagedFormsOfACommandNeverHarm)
{
    std::unique_ptr<CDiplomaticAction> const pGift = Make(KEYWORD_GIFTACTION, "SRN", "HRN");
    actiontest::ExpectDamagedFormsAreHarmless(*pGift);
}

TEST_F(action_road, ABlockUnderTheKeyZeroNeverFillsTheSharedNullAction)
{
    // The key 0 is the null action's keyword: the block it heads is no action.
    std::unique_ptr<CDiplomaticAction> const pGift = Make(KEYWORD_GIFTACTION, "SRN", "HRN");
    // The binary form is used here. The token is the keyword's low byte followed by its high byte,
    // and the first match is overwritten with two zero bytes to give key 0.
    std::string bytes = Written(*pGift->CreateCommand(), true);
    std::string const token = { static_cast<char>(KEYWORD_GIFTACTION & 0xFF), static_cast<char>(KEYWORD_GIFTACTION >> 8) };
    std::size_t const at = bytes.find(token);
    ASSERT_NE(at, std::string::npos);
    bytes[at] = '\0';
    bytes[at + 1] = '\0';
    support::CLogRecorder quiet;
    std::unique_ptr<CCommand> const pRead = ReadBack(bytes, true);
    // The damaged read may give no command at all; if it gives one, the command must be invalid
    // and harmless to execute.
    if (pRead != nullptr)
    {
        EXPECT_FALSE(pRead->IsValid());
        pRead->Execute();
    }
    // Even after Execute, the shared null action must not have been filled from the block.
    actiontest::ExpectTheNullActionUntouched();
    EXPECT_EQ(CNullDiplomaticAction::Shared().GetActor().GetID(), 0);
}

TEST_F(action_road, ARequestSendsADiplomatRunsTheKindAndReachesTheRecipient)
{
    // With three diplomats, one sent request must leave two.
    SetDiplomats("SRN", 3);
    std::unique_ptr<CProbeAction> const pProbe = Probe("SRN", "HRN");
    ASSERT_TRUE(Run(*pProbe));
    EXPECT_EQ(m_Counts.m_nRequests, 1);
    EXPECT_EQ(Diplomats("SRN"), CFixedPoint(2));
    EXPECT_TRUE(Country("SRN")->HasDiplomatEnroute(Tag("HRN")));
    // The test expects the diplomat to arrive exactly one calendar month after today.
    CRZ5Date arrival = m_pGame->GetDate();
    arrival.AddMonths(1);
    EXPECT_EQ(Country("SRN")->GetDiplomatArrival(Tag("HRN")), arrival);
    ASSERT_EQ(Incoming("HRN"), 1);
    EXPECT_EQ(Incoming("SRN"), 0);
    CDiplomaticAction const* const pArrived = *Country("HRN")->GetIncommingActions().GetHead();
    EXPECT_TRUE(pArrived->IsRequest());
    // The copy in the recipient's list carries the send date as its last command date.
    EXPECT_EQ(pArrived->GetLastCommandDate(), m_pGame->GetDate());
}

TEST_F(action_road, ASecondRequestWithinTheMonthIsRefusedAndAnAnswerIsNot)
{
    SetDiplomats("SRN", 5);
    std::unique_ptr<CProbeAction> const pFirst = Probe("SRN", "HRN");
    ASSERT_TRUE(Run(*pFirst));
    std::unique_ptr<CProbeAction> const pSecond = Probe("SRN", "HRN");
    // Refused by the command on every day while the diplomat travels.
    for (int day = 0; day < 28; ++day)
    {
        EXPECT_FALSE(Run(*pSecond)) << "day " << day;
        MoveDays(1);
    }
    EXPECT_EQ(m_Counts.m_nRequests, 1);
    // Five minus the first request's diplomat; the refused runs sent none.
    EXPECT_EQ(Diplomats("SRN"), CFixedPoint(4));
    // Another recipient is not concerned.
    EXPECT_TRUE(Run(*Probe("SRN", "EBH")));
    // An answer of the recipient travels whatever the actor's diplomats do.
    std::unique_ptr<CDiplomaticAction> const pAnswer = pFirst->Clone();
    pAnswer->SetType(CDiplomaticAction::ACCEPTED);
    EXPECT_TRUE(Run(*pAnswer));
    EXPECT_EQ(m_Counts.m_nAnswers, 1);
    EXPECT_EQ(Diplomats("SRN"), CFixedPoint(3)) << "an answer sends no diplomat";
    EXPECT_EQ(Incoming("SRN"), 1) << "the answer goes back to the actor";
    // Once the month is over the next request goes.
    MoveDays(5);
    EXPECT_TRUE(Run(*pSecond));
}

TEST_F(action_road, ASecondRequestThroughTheSessionChangesNothing)
{
    SetDiplomats("SRN", 5);
    std::unique_ptr<CDiplomaticAction> const pGift = Make(KEYWORD_GIFTACTION, "SRN", "HRN");
    // The treasury is set after Make and before the first Send, so the gift's cost shows as a drop
    // below 500.
    SetTreasury("SRN", CFixedPoint(500));
    Send(*pGift);
    CFixedPoint const treasury = Country("SRN")->GetTreasury();
    EXPECT_LT(treasury, CFixedPoint(500));
    // WouldExecute reports the refusal before the second Send, which then must leave the treasury
    // and the diplomats unchanged.
    EXPECT_FALSE(WouldExecute(*pGift));
    Send(*pGift);
    EXPECT_EQ(Country("SRN")->GetTreasury(), treasury);
    EXPECT_EQ(Diplomats("SRN"), CFixedPoint(4));
}

TEST_F(action_road, ACallToArmsSendsNoDiplomatButWaitsForOneOnTheWay)
{
    SetDiplomats("SRN", 2);
    std::unique_ptr<CProbeAction> const pCall = Probe("SRN", "HRN");
    // Only the token changes, so the call-to-arms rules apply while the probe's counting stays the
    // same.
    pCall->m_nToken = KEYWORD_CALLACTION;
    ASSERT_TRUE(Run(*pCall));
    EXPECT_EQ(Diplomats("SRN"), CFixedPoint(2));
    EXPECT_FALSE(Country("SRN")->HasDiplomatEnroute(Tag("HRN")));
    // A plain probe sends a diplomat to Harnwald. The test then expects the call to be refused
    // while that diplomat is on the way, so only two requests are counted.
    ASSERT_TRUE(Run(*Probe("SRN", "HRN")));
    EXPECT_FALSE(Run(*pCall));
    EXPECT_EQ(m_Counts.m_nRequests, 2);
}

TEST_F(action_road, WithoutADiplomatAnActionIsNotSelectableYetItsCommandStillGoes)
{
    // With no diplomats the action is not selectable, yet its command is valid and runs, and the
    // count stays at zero.
    SetDiplomats("SRN", 0);
    std::unique_ptr<CProbeAction> const pProbe = Probe("SRN", "HRN");
    EXPECT_FALSE(pProbe->IsSelecable());
    ASSERT_TRUE(Run(*pProbe));
    EXPECT_EQ(Diplomats("SRN"), CFixedPoint(0));
    // One diplomat is enough for the action to be selectable.
    SetDiplomats("EBH", 1);
    EXPECT_TRUE(Probe("EBH", "HRN")->IsSelecable());
}

TEST_F(action_road, AnInvalidActionOrAnActionWithoutTwoCountriesChangesNothing)
{
    SetDiplomats("SRN", 3);
    std::unique_ptr<CProbeAction> const pInvalid = Probe("SRN", "HRN");
    pInvalid->m_bValid = false;
    EXPECT_FALSE(Run(*pInvalid));
    // Executed without the session's test, it does nothing either.
    pInvalid->CreateCommand()->Execute();
    // The pairs cover a country treating with itself, the tag "---" on either side, and the tag
    // "XXX". Each must fail validation and do nothing when executed directly.
    for (auto const& sides : std::vector<std::pair<char const*, char const*>>{
             { "SRN", "SRN" }, { "---", "HRN" }, { "SRN", "---" }, { "XXX", "HRN" } })
    {
        SCOPED_TRACE(std::string(sides.first) + " to " + sides.second);
        std::unique_ptr<CProbeAction> const pProbe = Probe(sides.first, sides.second);
        EXPECT_FALSE(Run(*pProbe));
        pProbe->CreateCommand()->Execute();
    }
    // Neither the invalid probe nor any of these pairs may have run the kind, sent a diplomat or
    // filled a list.
    EXPECT_EQ(m_Counts.m_nRequests, 0);
    EXPECT_EQ(Diplomats("SRN"), CFixedPoint(3));
    EXPECT_EQ(Incoming("HRN") + Incoming("SRN"), 0);
}

TEST_F(action_road, TheMasterMakesARecipientThatTheActorNeverSawDiscoverTheActorsCapital)
{
    CCountry* const pActor = Country("SRN");
    CCountry* const pRecipient = Country("YSK");
    ASSERT_NE(pRecipient, nullptr);
    CProvince* const pRecipientsCapital = m_pGame->GetProvince(pRecipient->GetCapital());
    CProvince* const pActorsCapital = m_pGame->GetProvince(pActor->GetCapital());
    ASSERT_NE(pRecipientsCapital, nullptr);
    // The test's preconditions: neither country knows the other's capital before the request.
    ASSERT_FALSE(pRecipientsCapital->IsDiscovered(Tag("SRN")));
    ASSERT_FALSE(pActorsCapital->IsDiscovered(Tag("YSK")));
    std::unique_ptr<CProbeAction> const pProbe = Probe("SRN", "YSK");
    // This probe needs no answer.
    pProbe->m_bAnswered = false;
    // The probe kind cannot travel through the session: its command runs here, then the discovery it posted.
    ASSERT_TRUE(Run(*pProbe));
    // The discovery is only posted by the command; it takes effect once the posted commands run.
    ExecutePosted();
    EXPECT_TRUE(pActorsCapital->IsDiscovered(Tag("YSK")));
    // Discovery goes one way only: the recipient learns the actor's capital, while the actor
    // learns nothing.
    EXPECT_FALSE(pRecipientsCapital->IsDiscovered(Tag("SRN")));
}

TEST_F(action_road, TheDiscoverCommandHoldsOnlyForAnUndiscoveredProvince)
{
    int32_t const capital = Country("YSK")->GetCapital();
    struct SCase
    {
        char const* m_Country;
        int32_t m_nProvince;
        bool m_bValid;
    };
    // Only the first row is valid: a province that Serrane has not yet discovered. The other rows
    // use Serrane's own capital, the tag "---", and province numbers out of range.
    for (SCase const& row : { SCase{ "SRN", capital, true }, SCase{ "SRN", Country("SRN")->GetCapital(), false },
                              SCase{ "---", capital, false }, SCase{ "SRN", -1, false }, SCase{ "SRN", 100000, false } })
    {
        SCOPED_TRACE(std::string(row.m_Country) + " " + std::to_string(row.m_nProvince));
        CDiscoverCommand command;
        command.Set(Tag(row.m_Country), row.m_nProvince);
        EXPECT_EQ(command.IsValid(), row.m_bValid);
        // Every row is executed, invalid ones included, so the valid first row discovers the
        // capital and the test can check the result afterwards.
        command.Execute();
    }
    EXPECT_TRUE(m_pGame->GetProvince(capital)->IsDiscovered(Tag("SRN")));
    CDiscoverCommand again;
    again.Set(Tag("SRN"), capital);
    // Once the capital is discovered, the same command no longer holds.
    EXPECT_FALSE(again.IsValid());
}

TEST_F(action_road, TheFactoryMakesEmptyActionsOfTheKindsItKnows)
{
    // An empty action has no countries, is a request and has the value true; it waits to be filled
    // when read back.
    std::unique_ptr<CDiplomaticAction> const pGift = CCountry::CreateEmptyAction(KEYWORD_GIFTACTION);
    ASSERT_NE(dynamic_cast<CSendGiftAction*>(pGift.get()), nullptr);
    EXPECT_EQ(pGift->GetActor().GetID(), 0);
    EXPECT_EQ(pGift->GetRecipient().GetID(), 0);
    EXPECT_TRUE(pGift->IsRequest());
    EXPECT_TRUE(pGift->GetValue());
    // A keyword that names no action kind, and also key 0, gives no action.
    EXPECT_EQ(CCountry::CreateEmptyAction(KEYWORD_DISCOVERCOMMAND), nullptr);
    EXPECT_EQ(CCountry::CreateEmptyAction(0), nullptr);
    // An action made by a country carries that actor, the given recipient and today's date.
    std::unique_ptr<CDiplomaticAction> const pMade = Country("SRN")->CreateDiplomaticAction(KEYWORD_GIFTACTION, Tag("HRN"), true);
    EXPECT_EQ(pMade->GetActor().GetID(), Tag("SRN").GetID());
    EXPECT_EQ(pMade->GetRecipient().GetID(), Tag("HRN").GetID());
    EXPECT_EQ(pMade->GetDate(), m_pGame->GetDate());
}

// A plain test without the game fixture: the rule is pure arithmetic.
TEST(computer_answer, TheScoreAgainstTheDrawDecides)
{
    struct SCase
    {
        int32_t m_nAcceptance;
        int32_t m_nDraw;
        bool m_bAccepts;
    };
    // The rows show that the computer accepts only when the draw is below the score. For example,
    // 37 against 36 accepts and 37 against 37 declines, while a score of 0 or below never accepts
    // and 100 or more accepts every draw from 0 to 99.
    for (SCase const& row : { SCase{ 0, 0, false }, SCase{ -20, 0, false }, SCase{ 0, 99, false }, SCase{ 100, 99, true },
                              SCase{ 150, 99, true }, SCase{ 100, 0, true }, SCase{ 37, 0, true }, SCase{ 37, 36, true },
                              SCase{ 37, 37, false }, SCase{ 37, 99, false } })
    {
        EXPECT_EQ(incoming::AcceptsByScore(row.m_nAcceptance, row.m_nDraw), row.m_bAccepts)
            << row.m_nAcceptance << " against " << row.m_nDraw;
    }
}

TEST_F(action_road, AComputerOpponentAnswersRequestsByScoreAndPassesOverTheRest)
{
    CCountry* const pHarnwald = Country("HRN");
    // Entries are added straight into Harnwald's list, bypassing commands, so no diplomat or month
    // rule takes part.
    auto add = [&](int32_t acceptance, bool answered, CDiplomaticAction::EType type) {
        std::unique_ptr<CProbeAction> pProbe = Probe("SRN", "HRN");
        pProbe->m_nAcceptance = acceptance;
        pProbe->m_bAnswered = answered;
        pProbe->SetType(type);
        pHarnwald->AddIncommingAction(std::move(pProbe));
    };
    // There are four entries: two requests scored 37 that need an answer, one request that needs
    // none, and one DECLINED answer. Only the first two should consume a draw.
    add(37, true, CDiplomaticAction::REQUEST);
    add(37, true, CDiplomaticAction::REQUEST);
    add(100, false, CDiplomaticAction::REQUEST);
    add(100, true, CDiplomaticAction::DECLINED);
    // The injected draws make the first request accept (37 against 36) and the second decline (37
    // against 37).
    std::vector<int32_t> draws = { 36, 37 };
    std::size_t drawn = 0;
    incoming::AnswerByComputer(*pHarnwald, nullptr, [&]() { return draws[drawn++]; });
    EXPECT_EQ(drawn, 2u) << "one draw per request that needs an answer";
    EXPECT_TRUE(pHarnwald->GetIncommingActions().IsEmpty());
    EXPECT_EQ(Log().Count(GameAI.GetKey(), "accepts PROBE of SRN (37 against 36)"), 1);
    EXPECT_EQ(Log().Count(GameAI.GetKey(), "declines PROBE of SRN (37 against 37)"), 1);
}

TEST_F(action_road, TheComputerOpponentsAnswerWithTheLibraryGeneratorThroughTheSession)
{
    // The answer of the opponent's daily turn travels as a command: the
    // probe kind cannot, so the session sees a command it drops; what counts
    // is that the list is read and cleared by the opponent alone.
    CCountry* const pHarnwald = Country("HRN");
    // The daily turn below belongs to Harnwald's computer opponent, so Harnwald must have one.
    ASSERT_NE(pHarnwald->GetAI(), nullptr);
    std::unique_ptr<CProbeAction> pProbe = Probe("SRN", "HRN");
    // A score of 100 accepts any draw from 0 to 99, so the outcome does not depend on the
    // generator. The log check therefore matches only the prefix, before the draw.
    pProbe->m_nAcceptance = 100;
    pHarnwald->AddIncommingAction(std::move(pProbe));
    pHarnwald->GetAI()->DailyUpdate();
    EXPECT_TRUE(pHarnwald->GetIncommingActions().IsEmpty());
    EXPECT_EQ(Log().Count(GameAI.GetKey(), "accepts PROBE of SRN (100 against"), 1);
}

TEST_F(action_road, ListsNobodyReadsHereAreForgottenAndThePlayersIsReadByTheIdler)
{
    PlayAs("HRN");
    // Serrane's opponent lives elsewhere: on this machine nobody reads its list.
    CRZ5AI* const pSerranesAI = Country("SRN")->GetAI();
    Country("SRN")->SetAI(nullptr);
    for (char const* tag : { "HRN", "SRN", "EBH" })
    {
        Country(tag)->AddIncommingAction(Probe("KLV", tag));
    }
    // The test expects only lists that neither the player nor a computer opponent reads to be
    // cleared: Serrane's, but not Harnwald's or Ebersholt's.
    incoming::ForgetUnread(*m_pGame);
    EXPECT_EQ(Incoming("SRN"), 0);
    EXPECT_EQ(Incoming("HRN"), 1) << "the player's";
    EXPECT_EQ(Incoming("EBH"), 1) << "a computer opponent's";
    // The idler then empties the player's list, while the computer opponent's list stays for its
    // own turn.
    m_pGame->GetGraphicsOwner()->Idle();
    EXPECT_EQ(Incoming("HRN"), 0);
    EXPECT_EQ(Incoming("EBH"), 1);
    Country("SRN")->SetAI(pSerranesAI);
}

// Notes the requests the frame hands to the screen.
class CRequestNotingIdler final : public CRZ5Idler
{
public:
    // The noting idler has no session and an empty player tag of its own.
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return CCountryTag(); }
    void OnIncomingRequest(CDiplomaticAction const& request) override
    {
        m_Handed.push_back(std::string(request.GetActor().GetTagString().GetCharPtr()) + " " +
                           std::to_string(static_cast<int32_t>(request.GetType())));
    }
    std::vector<std::string> m_Handed;
};

TEST_F(action_road, TheFrameHandsThePlayerEachRequestAwaitingAnAnswerOnceThenClearsTheList)
{
    PlayAs("HRN");
    // The game's own idler is saved and put back at the end, because the noting idler lives on
    // this test's stack.
    CRZ5Idler* const pOwner = m_pGame->GetGraphicsOwner();
    CRequestNotingIdler noting;
    m_pGame->SetGraphicsOwner(&noting);
    // Harnwald's list gets three entries: a request awaiting an answer, a request that needs none,
    // and a declined answer. Ebersholt's list gets a request of its own.
    Country("HRN")->AddIncommingAction(Probe("KLV", "HRN"));
    std::unique_ptr<CProbeAction> pNoAnswer = Probe("EBH", "HRN");
    pNoAnswer->m_bAnswered = false;
    Country("HRN")->AddIncommingAction(std::move(pNoAnswer));
    std::unique_ptr<CProbeAction> pAnswer = Probe("SRN", "HRN");
    pAnswer->SetType(CDiplomaticAction::DECLINED);
    Country("HRN")->AddIncommingAction(std::move(pAnswer));
    Country("EBH")->AddIncommingAction(Probe("KLV", "EBH"));
    noting.Idle();
    // A second Idle proves that the request is handed to the screen only once, because the first
    // Idle emptied the list.
    noting.Idle();
    EXPECT_EQ(noting.m_Handed, std::vector<std::string>{"KLV 0"}) << "only the request that awaits an answer, once";
    EXPECT_EQ(Incoming("HRN"), 0);
    EXPECT_EQ(Incoming("EBH"), 1) << "another country's list is not the player's";
    m_pGame->SetGraphicsOwner(pOwner);
    // Empties the entry this test left in Ebersholt's list.
    Country("EBH")->ClearIncomingActions();
}

TEST_F(action_road, TheTutorialAcceptsEveryRequestOfTheComputerRunCountries)
{
    PlayAs("SRN");
    std::unique_ptr<CProbeAction> pAsked = Probe("SRN", "HRN");
    // A score of 0 would never pass AcceptsByScore; the tutorial must accept the request anyway.
    pAsked->m_nAcceptance = 0;
    Country("HRN")->AddIncommingAction(std::move(pAsked));
    std::unique_ptr<CProbeAction> pNotAsked = Probe("SRN", "HRN");
    pNotAsked->m_bAnswered = false;
    Country("HRN")->AddIncommingAction(std::move(pNotAsked));
    // A gift joins the probe that needs no answer; neither should bring an answer back.
    Country("HRN")->AddIncommingAction(Make(KEYWORD_GIFTACTION, "SRN", "HRN"));
    // The player's own list is the idler's.
    Country("SRN")->AddIncommingAction(Probe("HRN", "SRN"));
    m_pGame->SetTutorial(true);
    std::vector<std::string> answers;
    // The callback stands in for posting and records each answer's tag and numeric type.
    incoming::AcceptForTutorial(*m_pGame, [&](CDiplomaticAction& answer) {
        answers.push_back(std::string(answer.GetTag().GetCharPtr()) + " " + std::to_string(answer.GetType()));
    });
    // Only one answer is expected, for the probe that awaits acceptance, yet Harnwald's whole list
    // is cleared.
    EXPECT_EQ(answers, std::vector<std::string>{ "PROBE 2" });
    EXPECT_EQ(Incoming("HRN"), 0);
    EXPECT_EQ(Incoming("SRN"), 1);
    // Without a poster of its own the answers go to the session (a probe is dropped there).
    Country("EBH")->AddIncommingAction(Probe("SRN", "EBH"));
    // Without a callback the answers are posted; ExecutePosted runs them, and the probe kind is
    // dropped there.
    incoming::AcceptForTutorial(*m_pGame);
    ExecutePosted();
    EXPECT_EQ(Incoming("EBH"), 0);
    // The tutorial flag is turned back off so the shared game is left as it was before this test.
    m_pGame->SetTutorial(false);
}

TEST_F(action_road, TheViewOffersEveryKindInItsOrderWithTheValueThatFitsTheStatus)
{
    // The tags of the offered actions; the declaration of war and the peace
    // request, which come first, are the war's own kinds and left aside here.
    auto offered = [&](char const* actor, char const* recipient) {
        std::vector<std::string> tags;
        for (auto const& pAction : Country(actor)->CreateDiplomaticActions(Tag(recipient)))
        {
            EXPECT_EQ(pAction->GetActor().GetID(), Tag(actor).GetID());
            EXPECT_EQ(pAction->GetRecipient().GetID(), Tag(recipient).GetID());
            // Every offered action is a request, whatever the status of the two countries.
            EXPECT_TRUE(pAction->IsRequest());
            std::string const tag = pAction->GetTag().GetCharPtr();
            if (tag != "WAR" && tag != "PEACE")
            {
                tags.push_back(tag);
            }
        }
        return tags;
    };
    // Strangers: every kind makes.
    EXPECT_EQ(offered("SRN", "HRN"),
              (std::vector<std::string>{ "RM", "ALLIANCE", "EMBARGO", "TRADE", "VASSAL", "GUARANT", "WARN", "MILACC",
                                         "OFFERMILACC", "SENDGIFT", "INSULT", "CLAIM", "OFFERLOAN", "WAR_SUBSIDIES",
                                         "SELLPROV" }));
    // Corvalle leads Vellise as its vassal and is married into Harnwald's house.
    std::vector<std::string> const overlord = offered("CRV", "VLS");
    ASSERT_FALSE(overlord.empty());
    EXPECT_EQ(overlord.front(), "ANNEX");
    EXPECT_NE(std::find(overlord.begin(), overlord.end(), "CANCELVASSAL"), overlord.end());
    EXPECT_EQ(std::find(overlord.begin(), overlord.end(), "VASSAL"), overlord.end());
    // Towards Harnwald, Corvalle is offered a way to break the marriage, and no annexation, since
    // Harnwald is not its vassal.
    std::vector<std::string> const married = offered("CRV", "HRN");
    EXPECT_NE(std::find(married.begin(), married.end(), "BREAKRM"), married.end());
    EXPECT_EQ(std::find(married.begin(), married.end(), "ANNEX"), married.end());
    // Nothing towards itself or towards no country.
    EXPECT_TRUE(Country("SRN")->CreateDiplomaticActions(Tag("SRN")).empty());
    EXPECT_TRUE(Country("SRN")->CreateDiplomaticActions(CCountryTag()).empty());
}
