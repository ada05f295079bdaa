// A country's spies against the sample world's actions: costs and chances against capitals and ports, whether a
// spy may be sent and the reason given when not, and the description the spy view shows.
#include <gtest/gtest.h>

#include <string>

#include "countrylifefixture.h"
#include "engine/core/random.h"
#include "engine/system/system.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/spyaction.h"
#include "support/fixedpoint.h"

namespace
{
using support::Thousandths;

using countrylife::Text;

// Serrane sends; Corvalle's capital is inland (12), its other province has a port (13).
class spies : public countrylife::country_life
{
protected:
    // Province 1 goes to SRN, and provinces 12 and 13 go to CRV, with 13 given a port and 12 made
    // the capital.
    void SetUp() override
    {
        country_life::SetUp();
        Give(1, "SRN", "serranese", "catholic", 4);
        Give(12, "CRV", "corvallan", "catholic", 6);
        Give(13, "CRV", "corvallan", "catholic", 3).SetPortFor(75);
        ASSERT_TRUE(Country("CRV").SetCapital(12, false));
        // Only SRN becomes a local player; CRV stays computer-run, which the payment tests rely
        // on.
        Game().SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
        Country("SRN").CalculateModifier();
        Country("CRV").CalculateModifier();
    }

    static CCurrentGameState& Game() { return *CCurrentGameState::AccessInstance(); }
    static CCountryTag Tag(char const* tag) { return Country(tag).GetCountryTag(); }
    // A missing action is reported by name as a non-fatal failure.
    static CSpyAction const& Action(char const* name)
    {
        CSpyAction const* const pAction = CSpyActionDataBase::AccessInstance()->GetSpyAction(CString(name));
        EXPECT_NE(nullptr, pAction) << name;
        return *pAction;
    }
    // Sets the treasury to an exact amount by changing it by the difference from the current
    // value.
    static void SetTreasury(char const* tag, CFixedPoint amount)
    {
        CCountry& country = Country(tag);
        country.ChangeTreasury(amount - country.GetTreasury());
    }
};
} // namespace

TEST_F(spies, ChancesAgainstCapitalsAndPorts)
{
    struct SCase
    {
        char const* m_pAction;
        int32_t m_nProvince;
        int32_t m_nSuccess;
    };
    // No spy defence anywhere: 100 - 10 per point of difficulty, 0 where the
    // action needs a capital or a port the province is not or lacks.
    SCase const cases[] = {
        {"sow_unrest", 12, 80},    {"sow_unrest", 13, 80},     {"incite_revolt", 13, 60},
        {"slander_court", 12, 50}, {"slander_court", 13, 0},   {"burn_shipyard", 12, 0},
        {"burn_shipyard", 13, 70}, {"steal_ledgers", 12, 90},  {"steal_ledgers", 13, 0},
    };
    // Following the rule above, sow_unrest's 80 is 100 − 10 × 2, and steal_ledgers' 90 is 100 − 10
    // × 1 at the capital, but 0 at the province that is not the capital.
    CCountry const& srn = Country("SRN");
    for (SCase const& entry : cases)
    {
        CSpyAction const& action = Action(entry.m_pAction);
        EXPECT_EQ(entry.m_nSuccess, srn.GetSpySuccessChance(action, Province(entry.m_nProvince)))
            << entry.m_pAction << " " << entry.m_nProvince;
        // Discovery is 50 in every row, capital or port alike.
        EXPECT_EQ(50, srn.GetSpyDiscoverChance(action, Province(entry.m_nProvince))) << "equal spy efficiency";
    }
    // Costs depend on the action alone, with no province given.
    EXPECT_EQ(40, srn.GetSpyCost(Action("sow_unrest")));
    EXPECT_EQ(80, srn.GetSpyCost(Action("incite_revolt")));
}

TEST_F(spies, ASpyIsSentOnlyWithASpyTheMoneyAndTheRightTarget)
{
    CCountry& srn = Country("SRN");
    CSpyAction const& unrest = Action("sow_unrest");
    SetTreasury("SRN", CFixedPoint(500));
    // With no spies, the missing spy is the reason, even though 500 covers the cost.
    EXPECT_FALSE(srn.CanSendSpy(&unrest, Province(13)));
    EXPECT_EQ(Text("NO_SPIES_TO_SEND"), srn.CanSendSpyDescription(&unrest, Province(13)).GetString());

    // 0.999 of a spy is not one spy; adding 0.001 makes exactly one.
    srn.AddEnvoy(ENVOY_SPIES, Thousandths(999));
    EXPECT_FALSE(srn.CanSendSpy(&unrest, Province(13))) << "less than one spy";
    srn.AddEnvoy(ENVOY_SPIES, Thousandths(1));
    EXPECT_TRUE(srn.CanSendSpy(&unrest, Province(13)));
    EXPECT_EQ("Send a spy to " + CString(unrest.GetName()).GetString() + " for 40.0 ducats.",
              srn.CanSendSpyDescription(&unrest, Province(13)).GetString());

    CSpyAction const& slander = Action("slander_court");
    // slander_court needs a capital, and 13 is not one.
    EXPECT_FALSE(srn.CanSendSpy(&slander, Province(13)));
    EXPECT_EQ("This can only be done in a capital.", srn.CanSendSpyDescription(&slander, Province(13)).GetString());
    EXPECT_TRUE(srn.CanSendSpy(&slander, Province(12)));

    CSpyAction const& shipyard = Action("burn_shipyard");
    // burn_shipyard needs a port, and capital 12 is inland.
    EXPECT_FALSE(srn.CanSendSpy(&shipyard, Province(12)));
    EXPECT_EQ(Text("NO_SPIES_PORT"), srn.CanSendSpyDescription(&shipyard, Province(12)).GetString());
    EXPECT_TRUE(srn.CanSendSpy(&shipyard, Province(13)));

    // A null action is refused.
    EXPECT_FALSE(srn.CanSendSpy(nullptr, Province(13)));
}

TEST_F(spies, ThePlayersTreasuryIsTruncatedBeforeItMeetsTheCost)
{
    CSpyAction const& shipyard = Action("burn_shipyard"); // 50 ducats
    for (char const* tag : {"SRN", "CRV"})
    {
        // Two spies each, so the number of spies never blocks a row.
        Country(tag).AddEnvoy(ENVOY_SPIES, CFixedPoint(2));
    }
    // HRN's port province 20 is a target open to both senders.
    Give(20, "HRN", "harnic", "catholic", 3).SetPortFor(76);
    struct SCase
    {
        char const* m_pSender;
        int32_t m_nTreasury; // thousandths
        bool m_bCanSend;
        bool m_bShortOfMoney;
    };
    // Computer opponents keep their own purse, but the text names the cost to them too.
    SCase const cases[] = {
        {"SRN", 49999, false, true}, {"SRN", 50000, true, false}, {"SRN", 50999, true, false},
        {"CRV", 49999, true, true},  {"CRV", 0, true, true},      {"CRV", 50000, true, false},
    };
    // For the player, 49999 thousandths is 49.999 ducats, below 50, so the spy cannot go; 50999 is
    // 50.999, so it can. CRV can send even with 0, but its text still names the cost whenever it
    // has less than 50.
    for (SCase const& entry : cases)
    {
        SetTreasury(entry.m_pSender, Thousandths(entry.m_nTreasury));
        CCountry const& sender = Country(entry.m_pSender);
        EXPECT_EQ(entry.m_bCanSend, sender.CanSendSpy(&shipyard, Province(20)))
            << entry.m_pSender << " " << entry.m_nTreasury;
        // The reason is compared with the shortfall text to see whether money was the reason
        // given.
        std::string const reason = sender.CanSendSpyDescription(&shipyard, Province(20)).GetString();
        EXPECT_EQ(entry.m_bShortOfMoney, reason == "We need 50.0 ducats to send this spy.")
            << entry.m_pSender << " " << entry.m_nTreasury << ": " << reason;
    }
}

TEST_F(spies, TheDescriptionNamesEffectCostAndBothChances)
{
    CSpyAction const& slander = Action("slander_court");
    std::string const expected = CString(slander.GetDescriptionOfEffect()).GetString() +
                                 "\n\nCost: 60 ducats.\nChance of success: 50%.\nChance of discovery: 50%.";
    EXPECT_EQ(expected, Country("SRN").GetSpyDescription(slander, Province(12)).GetString());
}

TEST_F(spies, TheCommandIsValidOnlyForASenderThatMaySendTheNamedActionToAProvince)
{
    Country("SRN").AddEnvoy(ENVOY_SPIES, CFixedPoint(1));
    SetTreasury("SRN", CFixedPoint(100));
    struct SCase
    {
        char const* m_pCountry;
        int32_t m_nProvince;
        char const* m_pAction;
        bool m_bValid;
    };
    // Refused rows: an unknown or empty action, provinces 0, -4 and 88, slander at a province that
    // is not a capital, CRV spying on its own province, and "---" as sender.
    SCase const cases[] = {
        {"SRN", 13, "sow_unrest", true},   {"SRN", 13, "no_such_action", false}, {"SRN", 13, "", false},
        {"SRN", 0, "sow_unrest", false},   {"SRN", -4, "sow_unrest", false},     {"SRN", 88, "sow_unrest", false},
        {"SRN", 13, "slander_court", false}, {"CRV", 13, "sow_unrest", false},    {"---", 13, "sow_unrest", false},
    };
    for (SCase const& entry : cases)
    {
        CSpyCommand command;
        CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(entry.m_pCountry);
        command.Set(tag, entry.m_nProvince, CString(entry.m_pAction));
        EXPECT_EQ(entry.m_bValid, command.IsValid()) << entry.m_pCountry << " " << entry.m_nProvince << " "
                                                     << entry.m_pAction;
    }
}

// Three draws: the effect's seed, the discovery roll and the success roll;
// the spy and (for a player) the cost are spent whatever the rolls give.
TEST_F(spies, ASentSpyDrawsThriceAndIsDiscoveredByTheSecondRoll)
{
    CSpyAction const& unrest = Action("sow_unrest"); // 40 ducats, badboy 1, prestige -0.02
    int32_t discoveries = 0;
    // Each seed starts from five spies, 100 ducats, zero badboy and prestige, and relations of 10
    // both ways.
    for (int32_t seed = 1; seed <= 40; ++seed)
    {
        CCountry& srn = Country("SRN");
        srn.AddEnvoy(ENVOY_SPIES, CFixedPoint(5));
        SetTreasury("SRN", CFixedPoint(100));
        srn.SetBadboy(CFixedPoint());
        srn.SetPrestige(CFixedPoint());
        Country("SRN").GetRelation(Tag("CRV"))->SetValue(CFixedPoint(10));
        Country("CRV").GetRelation(Tag("SRN"))->SetValue(CFixedPoint(10));

        // Replays the generator from the command's starting point. The first draw is skipped, the
        // second decides discovery when a roll of 1 to 100 is below 50, and the third is skipped.
        CSystem::_nSeed = seed;
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();
        CRandom::GetInteger(0);
        bool const discovered = CRandom::GetInteger(0) % 100 + 1 < 50;
        CRandom::GetInteger(0);
        // Records the state after exactly three draws and then reseeds the same way, so the
        // command starts from the same point as the replay.
        int32_t const stateAfter = CRandom::GetState();
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();

        CSpyCommand command;
        command.Set(Tag("SRN"), 13, CString("sow_unrest"));
        ASSERT_TRUE(command.IsValid());
        command.Execute();
        // Matching states mean the command drew exactly three times.
        EXPECT_EQ(stateAfter, CRandom::GetState()) << "three draws, seed " << seed;
        EXPECT_EQ(CFixedPoint(4), srn.GetAmountOfEnvoys(ENVOY_SPIES)) << "the spy is used";
        // 100 − 40 = 60, paid whether or not the spy is discovered.
        EXPECT_EQ(CFixedPoint(60), srn.GetTreasury()) << "the player pays the cost";
        EXPECT_EQ(discovered ? CFixedPoint(1) : CFixedPoint(), srn.GetBadboy()) << seed;
        EXPECT_EQ(discovered ? unrest.GetPrestigeCost() : CFixedPoint(), srn.GetPrestige()) << seed;
        // Discovery drops relations from 10 to -15, a loss of 25, in both directions.
        CFixedPoint const relation = discovered ? CFixedPoint(-15) : CFixedPoint(10);
        EXPECT_EQ(relation, Country("SRN").GetRelation(Tag("CRV"))->GetValue()) << seed;
        EXPECT_EQ(relation, Country("CRV").GetRelation(Tag("SRN"))->GetValue()) << seed;
        discoveries += discovered ? 1 : 0;
    }
    // Across 40 seeds, both outcomes must occur, so both branches are exercised.
    EXPECT_GT(discoveries, 0);
    EXPECT_LT(discoveries, 40);
}

TEST_F(spies, AComputerRunSenderPaysNothing)
{
    CCountry& crv = Country("CRV");
    // HRN's province 20 is the target; sow_unrest needs no capital or port.
    Give(20, "HRN", "harnic", "catholic", 3);
    crv.AddEnvoy(ENVOY_SPIES, CFixedPoint(2));
    // 5 ducats is below sow_unrest's price of 40.
    SetTreasury("CRV", CFixedPoint(5));
    CSpyCommand command;
    command.Set(Tag("CRV"), 20, CString("sow_unrest"));
    ASSERT_TRUE(command.IsValid()) << "computer opponents keep their own purse";
    command.Execute();
    EXPECT_EQ(CFixedPoint(5), crv.GetTreasury());
    // One of the two spies is spent.
    EXPECT_EQ(CFixedPoint(1), crv.GetAmountOfEnvoys(ENVOY_SPIES));
}

// The third roll decides success; a success runs the action's effect in the
// target province and its owner's scope.
TEST_F(spies, ASuccessfulSpyRunsTheActionsEffectInTheTargetProvince)
{
    int32_t successes = 0;
    for (int32_t seed = 1; seed <= 40; ++seed)
    {
        CCountry& srn = Country("SRN");
        srn.AddEnvoy(ENVOY_SPIES, CFixedPoint(5));
        SetTreasury("SRN", CFixedPoint(100));
        CProvince* const pTarget = Game().GetProvince(13);
        // Counted before the command, so the check below measures only what the command adds.
        size_t const timed = pTarget->GetTimedModifiers().size();

        CSystem::_nSeed = seed;
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();
        CRandom::GetInteger(0);
        CRandom::GetInteger(0);
        // The third draw is compared with the success chance, which is 80 at province 13 per the
        // table above.
        bool const succeeded = CRandom::GetInteger(0) % 100 + 1 < Country("SRN").GetSpySuccessChance(
                                                                       Action("sow_unrest"), *pTarget);
        CSystem::_nRandomCount = 0;
        CRandom::SynchronisedSeed();

        CSpyCommand command;
        command.Set(Tag("SRN"), 13, CString("sow_unrest"));
        ASSERT_TRUE(command.IsValid());
        command.Execute();
        // A success adds exactly one timed modifier to the target; a failure adds none.
        EXPECT_EQ(pTarget->GetTimedModifiers().size(), timed + (succeeded ? 1u : 0u)) << seed;
        successes += succeeded ? 1 : 0;
    }
    // Both successes and failures must occur across the 40 seeds.
    EXPECT_GT(successes, 0);
    EXPECT_LT(successes, 40);
}
