// War subsidies: starting and stopping them at once, their terms, descriptions and written form.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/keywordids.h"
#include "game/diplomacy/warsubsidyaction.h"
#include "tests/game/diplomacy/dealsfixture.h"

namespace
{
// Tag of the country that pays; the logged text names it as ACTOR.
char const PAYER[] = "EBH";
// Tag of the country that receives; the logged text names it as RECIPIENT.
char const PAID[] = "HRN";

class war_subsidy : public dealstest::deals_game
{
protected:
    void SetUp() override
    {
        dealstest::deals_game::SetUp();
        // The payer starts with three diplomats. The selection test shows that with none the
        // action can no longer be selected.
        SetDiplomats(PAYER, 3);
    }

    std::unique_ptr<CWarSubsidy> Subsidy(bool start, int32_t duration, int32_t amount)
    {
        // Every action built here runs from PAYER to PAID and is dated today. The start flag
        // chooses between beginning and ending subsidies, and duration and amount are the terms
        // the action carries.
        return std::make_unique<CWarSubsidy>(Tag(PAYER), Tag(PAID), CCurrentGameState::Today(), start, duration,
                                             amount);
    }

    // The subsidies object shared by the pair, seen from the payer's side; it is null while none
    // binds them.
    CSubsidies* Held() const { return Status(PAYER, PAID).GetSubsidies(); }
};

TEST_F(war_subsidy, a_start_binds_both_at_once_and_a_stop_ends_the_relation)
{
    // The test plays as the recipient, whose player is the one told; the next test checks that the
    // payer's player gets no message.
    PlayAs(PAID);
    std::unique_ptr<CWarSubsidy> const pStart = Subsidy(true, 12, 20);
    // A start asks for no consent, so Send applies it at once and the relation exists straight
    // after.
    EXPECT_FALSE(pStart->RequireAcceptance());
    EXPECT_EQ(pStart->GetAIAcceptance(), 0);
    Send(*pStart);

    CSubsidies* const pSubsidies = Held();
    ASSERT_NE(pSubsidies, nullptr);
    // Both statuses of the pair point to one object, so checking the payer's side also covers the
    // recipient's.
    EXPECT_EQ(Status(PAID, PAYER).GetSubsidies(), pSubsidies);
    EXPECT_EQ(pSubsidies->GetFirst(), Tag(PAYER));
    EXPECT_EQ(pSubsidies->GetSecond(), Tag(PAID));
    EXPECT_EQ(pSubsidies->GetStartDate(), pStart->GetDate());
    EXPECT_EQ(pSubsidies->GetAmount(), 20);
    EXPECT_EQ(pSubsidies->GetDuration(), 12);
    EXPECT_TRUE(Status(PAYER, PAID).PaySubsidies());
    EXPECT_TRUE(Status(PAID, PAYER).RecievesSubsidies());
    EXPECT_EQ(Messages("WARSUBSIDIES"), 1);
    EXPECT_EQ(Logged("WARSUBSIDIES: MONARCHNAME="), 1) << "the recipient's standard values come first";
    EXPECT_EQ(Logged(" RECIPIENT=Harnwald MESSENGER="), 1);
    EXPECT_EQ(Logged(" VALUE=20 ACTOR=Ebersholt DURATION=12"), 1);
    EXPECT_EQ(Country(PAID)->GetIncommingActions().GetCount(), 1) << "the copy informs the recipient";
    EXPECT_FALSE(WouldExecute(*pStart)) << "a second start while the first holds";

    // The stop shows its own terms, not those of the relation it ends.
    std::unique_ptr<CWarSubsidy> const pStop = Subsidy(false, 3, 5);
    // Diplomats are restored to three and one is sent on a default date before the stop goes down
    // the command road.
    SetDiplomats(PAYER, 3);
    Status(PAYER, PAID).SendDiplomat(CRZ5Date());
    Send(*pStop);
    // The stop removes the one shared object from both statuses at once.
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(Status(PAID, PAYER).GetSubsidies(), nullptr);
    EXPECT_EQ(Messages("WARSUBSIDIES"), 2);
    EXPECT_EQ(Logged(" VALUE=5 ACTOR=Ebersholt DURATION=3"), 1);
    // A diplomat is sent again, mirroring the steps taken before the first stop.
    Status(PAYER, PAID).SendDiplomat(CRZ5Date());
    EXPECT_FALSE(WouldExecute(*pStop)) << "nothing left to stop";
}

TEST_F(war_subsidy, only_the_recipients_player_is_told)
{
    PlayAs(PAYER);
    Send(*Subsidy(true, 12, 20));
    EXPECT_NE(Held(), nullptr);
    EXPECT_EQ(Messages("WARSUBSIDIES"), 0);
}

TEST_F(war_subsidy, a_start_outside_the_ranges_is_refused)
{
    struct SRow
    {
        bool start;
        int32_t duration;
        int32_t amount;
        bool valid;
    };
    // A start is valid for durations 1 to 600 and amounts 1 to 99999, so 0 or 601 and 0 or 100000
    // fail. A stop is valid with zero terms and refused for a negative value or an amount of
    // 100000.
    SRow const rows[] = {
        {true, 1, 1, true},      {true, 600, 99999, true}, {true, 0, 20, false},  {true, 601, 20, false},
        {true, -12, 20, false},  {true, 12, 0, false},     {true, 12, -20, false}, {true, 12, 100000, false},
        {false, 0, 0, true},     {false, -1, 0, false},    {false, 0, -1, false},  {false, 0, 100000, false},
    };
    // A relation is bound up front so the first stop rows have one to end; its amount of 7 differs
    // from every row's amount.
    Bind<CSubsidies>(PAYER, PAID)->SetAmount(7);
    for (SRow const& row : rows)
    {
        SCOPED_TRACE(testing::Message() << (row.start ? "start " : "stop ") << row.amount << " for " << row.duration);
        // A start is refused while a relation holds, so it is unbound first; otherwise every start
        // row would fail whatever its terms.
        if (row.start && Held() != nullptr)
        {
            Unbind(Held());
        }
        // A stop needs a relation to end, so one is bound when the previous row left none.
        if (!row.start && Held() == nullptr)
        {
            Bind<CSubsidies>(PAYER, PAID);
        }
        std::unique_ptr<CWarSubsidy> const pSubsidy = Subsidy(row.start, row.duration, row.amount);
        EXPECT_EQ(pSubsidy->HasValidTerms(), row.valid);
        // With the relation state set to suit each kind, WouldExecute agrees with the bare terms
        // check.
        EXPECT_EQ(WouldExecute(*pSubsidy), row.valid);
    }
}

TEST_F(war_subsidy, selection_asks_for_a_diplomat_and_peace_but_not_for_the_relation)
{
    std::unique_ptr<CWarSubsidy> const pStart = Subsidy(true, 12, 20);
    // Selection ignores an existing relation, while IsValid refuses a second start. Selection does
    // need at least one diplomat and no war between the pair.
    EXPECT_TRUE(pStart->IsSelecable());
    Bind<CSubsidies>(PAYER, PAID);
    EXPECT_TRUE(pStart->IsSelecable());
    EXPECT_FALSE(pStart->IsValid());
    SetDiplomats(PAYER, 0);
    EXPECT_FALSE(pStart->IsSelecable());
    SetDiplomats(PAYER, 1);
    AtWar(PAYER, PAID);
    EXPECT_FALSE(pStart->IsSelecable());
}

TEST_F(war_subsidy, names_and_descriptions)
{
    std::unique_ptr<CWarSubsidy> const pStart = Subsidy(true, 12, 20);
    std::unique_ptr<CWarSubsidy> const pStop = Subsidy(false, 12, 20);
    // The start and the stop share one class but differ in tag and name. Only the stop has a
    // request text, and it names the recipient.
    EXPECT_EQ(std::string(pStart->GetTag().GetCharPtr()), "WAR_SUBSIDIES");
    EXPECT_EQ(std::string(pStop->GetTag().GetCharPtr()), "WARSUB_CANCEL");
    EXPECT_EQ(std::string(pStart->GetName().GetCharPtr()), "Pay war subsidies");
    EXPECT_EQ(std::string(pStop->GetName().GetCharPtr()), "Stop war subsidies");
    EXPECT_EQ(std::string(pStart->GetDescription().GetCharPtr()), "Pay war subsidies");
    EXPECT_EQ(std::string(pStart->GetRequestDescription().GetCharPtr()), "");
    EXPECT_EQ(std::string(pStop->GetRequestDescription().GetCharPtr()),
              "Do you wish to stop paying subsidies to Harnwald?");
    EXPECT_EQ(pStart->GetToken(), KEYWORD_WARSUBSIDY);
}

TEST_F(war_subsidy, the_command_round_trips_and_damaged_forms_never_harm)
{
    // The empty action made for the keyword must be a CWarSubsidy, so a command read back from its
    // written form builds the right class.
    std::unique_ptr<CDiplomaticAction> const pEmpty = CCountry::CreateEmptyAction(KEYWORD_WARSUBSIDY);
    ASSERT_NE(dynamic_cast<CWarSubsidy*>(pEmpty.get()), nullptr);
    for (bool const start : {true, false})
    {
        std::unique_ptr<CWarSubsidy> const pSubsidy = Subsidy(start, 18, 42);
        // Both the start and the stop must survive writing and reading. Clone must keep the
        // duration, the amount and the start flag, which GetValue reports.
        ASSERT_NO_FATAL_FAILURE(actiontest::ExpectRoundTrip(*pSubsidy));
        std::unique_ptr<CDiplomaticAction> const pCopy = pSubsidy->Clone();
        auto const* const pCopied = dynamic_cast<CWarSubsidy const*>(pCopy.get());
        ASSERT_NE(pCopied, nullptr);
        EXPECT_EQ(pCopied->GetDuration(), 18);
        EXPECT_EQ(pCopied->GetAmount(), 42);
        EXPECT_EQ(pCopied->GetValue(), start);
        actiontest::ExpectDamagedFormsAreHarmless(*pSubsidy);
    }
}
} // namespace
