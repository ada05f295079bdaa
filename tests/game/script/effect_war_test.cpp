// The scripted war and release: the war effect declares like a diplomat would be allowed to, and release frees the target's cores the country holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/script/effect_diplomatic.h"
#include "game/script/event.h"
#include "game/script/eventmanager.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"
#include "effectfixture.h"

namespace
{
using effecttest::sample_world_effects;

class scripted_war : public sample_world_effects
{
protected:
    // True only when the first country has a relation record toward the second and that record
    // holds a war. A missing relation counts as peace instead of being dereferenced.
    bool AtWar(char const* first, char const* second) const
    {
        CDiplomacyStatus const* const pStatus = Country(first)->GetRelation(Tag(second));
        return pStatus != nullptr && pStatus->HasWar();
    }

    // The number of wars under way in the game. Tests compare it before and after an effect to see
    // whether exactly one war was added or none.
    int32_t Wars() const { return m_pGame->GetCurrentWars().GetCount(); }

    // The cores of the tag that the country owns, in the tag's list order.
    std::vector<int32_t> CoresOwnedBy(char const* tag, char const* owner) const
    {
        std::vector<int32_t> found;
        // Walks the tag's core list and keeps only the provinces whose current owner is the given
        // country. The order is kept so that owners can be checked province by province
        // afterwards.
        for (int32_t const id : Country(tag)->GetCoreProvinces())
        {
            if (Province(id)->GetOwner() == Tag(owner))
            {
                found.push_back(id);
            }
        }
        return found;
    }
};

TEST_F(scripted_war, war_declares_at_once_without_a_diplomat_or_a_stability_hit)
{
    // Stability, diplomats and the war count are taken first, so that each cost a normal
    // declaration might carry can be shown unchanged after the scripted one.
    CCountry* const pHarnwald = Country("HRN");
    CFixedPoint const stability = pHarnwald->GetStability();
    CFixedPoint const diplomats = pHarnwald->GetAmountOfEnvoys(ENVOY_DIPLOMATS);
    int32_t const wars = Wars();
    // The effect runs in Harnwald's scope, so Harnwald becomes the attacker and the named tag the
    // defender.
    Run("war = KLV", "HRN");
    ASSERT_TRUE(AtWar("HRN", "KLV"));
    EXPECT_EQ(Wars(), wars + 1);
    CWar const* const pWar = pHarnwald->GetRelation(Tag("KLV"))->GetWar();
    EXPECT_TRUE(pWar->IsAttacker(Tag("HRN")));
    EXPECT_TRUE(pWar->IsDefender(Tag("KLV")));
    EXPECT_EQ(pHarnwald->GetStability(), stability);
    EXPECT_EQ(pHarnwald->GetAmountOfEnvoys(ENVOY_DIPLOMATS), diplomats);
    // No diplomat is left travelling toward Kolvitz: the war took effect at once rather than
    // through a diplomatic mission.
    EXPECT_FALSE(pHarnwald->HasDiplomatEnroute(Tag("KLV")));
    // The allies are called as after any declaration.
    int calls = 0;
    // Only call-ally actions among VSR's incoming diplomatic actions are counted; any other kind
    // adds 0. A total of exactly one shows the declaration called VSR once, not twice.
    for (CDiplomaticAction const* pAction : Country("VSR")->GetIncommingActions())
    {
        calls += dynamic_cast<CCallAllyAction const*>(pAction) != nullptr ? 1 : 0;
    }
    EXPECT_EQ(calls, 1);
}

TEST_F(scripted_war, this_names_the_country_the_block_started_in)
{
    // In Harnwald's event, switched to Kolvitz: Kolvitz declares on Harnwald.
    Run("KLV = { war = this }", "HRN");
    // Asserted rather than expected, because the next line dereferences the relation's war, which
    // exists only if the war was declared.
    ASSERT_TRUE(AtWar("KLV", "HRN"));
    EXPECT_TRUE(Country("KLV")->GetRelation(Tag("HRN"))->GetWar()->IsAttacker(Tag("KLV")));
}

TEST_F(scripted_war, a_war_the_diplomatic_road_would_refuse_is_logged_and_refused)
{
    // Each case pairs the effect text with the tag whose scope runs it.
    struct SCase
    {
        char const* m_Text;
        char const* m_Country;
    } const cases[] = {
        { "war = HRN", "HRN" },  // on itself
        { "war = CRV", "HRN" },  // on an ally
        { "war = CRV", "SRN" },  // on an enemy of a war under way
        { "war = QQQ", "HRN" },  // on no country
        { "war = this", "HRN" }, // on itself through `this`
    };
    for (SCase const& row : cases)
    {
        // The kept log lines are cleared for each case, so the single refusal line counted belongs
        // to this case alone.
        m_Lines.clear();
        int32_t const wars = Wars();
        // Infamy is taken before the run to show that a refused war leaves no infamy cost behind.
        CFixedPoint const badboy = Country(row.m_Country)->GetBadboy();
        Run(row.m_Text, row.m_Country);
        EXPECT_EQ(Wars(), wars) << row.m_Text << " in " << row.m_Country;
        EXPECT_EQ(Country(row.m_Country)->GetBadboy(), badboy) << row.m_Text;
        // Exactly one error line containing "is refused" per case: the refusal is logged once,
        // neither dropped silently nor repeated.
        EXPECT_EQ(ErrorLines("is refused"), 1) << row.m_Text << " in " << row.m_Country;
    }
    // The two self-war cases, by tag and through `this`, left Harnwald's relation with itself
    // without a war.
    EXPECT_FALSE(Country("HRN")->GetRelation(Tag("HRN"))->HasWar());
}

TEST_F(scripted_war, release_frees_only_the_cores_the_country_holds)
{
    // BRV's cores that SRN holds are the ones the release must free; the test needs at least one
    // of them.
    std::vector<int32_t> const bySerrane = CoresOwnedBy("BRV", "SRN");
    ASSERT_FALSE(bySerrane.empty());
    // BRV's cores held by anyone other than SRN, each with its owner, so that the test can show
    // the release leaves them where they are.
    std::vector<std::pair<int32_t, CCountryTag>> others;
    for (int32_t const id : Country("BRV")->GetCoreProvinces())
    {
        if (Province(id)->GetOwner() != Tag("SRN"))
        {
            others.emplace_back(id, Province(id)->GetOwner());
        }
    }
    ASSERT_FALSE(others.empty());
    // BRV does not exist at the start, so the release must also bring it into being, with a valid
    // monarch as the last check shows.
    ASSERT_FALSE(Country("BRV")->Exists());
    Run("release = BRV", "SRN");
    for (int32_t const id : bySerrane)
    {
        EXPECT_EQ(Province(id)->GetOwner(), Tag("BRV")) << id;
        // Both owner and controller move to BRV, so a freed province is not left controlled by the
        // releasing country.
        EXPECT_EQ(Province(id)->GetController(), Tag("BRV")) << id;
    }
    for (auto const& [id, owner] : others)
    {
        EXPECT_EQ(Province(id)->GetOwner(), owner) << id;
    }
    EXPECT_TRUE(Country("BRV")->GetCurrentMonarch()->IsValid());
}

TEST_F(scripted_war, release_without_a_core_held_or_of_the_country_itself_does_nothing)
{
    // Snapshots the owners of provinces 1 to 69, so that any change made by the four releases
    // below shows up.
    std::vector<std::pair<int32_t, CCountryTag>> before;
    for (int32_t id = 1; id < 70; ++id)
    {
        before.emplace_back(id, Province(id)->GetOwner());
    }
    // QSH holds none of BRV's cores, so releasing BRV from QSH has nothing to free.
    ASSERT_TRUE(CoresOwnedBy("BRV", "QSH").empty());
    Run("release = BRV", "QSH");
    // Releasing oneself, whether by tag or through `this`, and releasing an unknown tag are each
    // expected to leave every owner unchanged.
    Run("release = SRN", "SRN");
    Run("release = this", "SRN");
    Run("release = QQQ", "SRN");
    for (auto const& [id, owner] : before)
    {
        EXPECT_EQ(Province(id)->GetOwner(), owner) << id;
    }
}

TEST_F(scripted_war, war_and_release_describe_their_target)
{
    // The description names the target by the country's display name, not by its tag.
    EXPECT_EQ(Describe("war = KLV", "HRN"), "War is declared on Kolvitz.\n");
    EXPECT_EQ(Describe("release = BRV", "SRN"), "Brevaine is released as an independent country.\n");
    // Inside a block switched to another country, the line is prefixed with that country's name in
    // parentheses, and `this` still names the country the block started in.
    EXPECT_EQ(Describe("KLV = { war = this }", "HRN"), "(Kolvitz): War is declared on Harnwald.\n");
    // An unknown tag names no country: its name is empty.
    EXPECT_EQ(Describe("war = QQQ", "HRN"), "War is declared on .\n");
}
TEST_F(scripted_war, an_event_option_chosen_through_the_session_declares_the_war)
{
    // The option holds a war and a treasury change, so the test shows the whole option ran through
    // the command, not just the war.
    support::CMemoryReader reader(
        "country_event = { id = 7901 title = T desc = D option = { name = A war = KLV treasury = 1 } }");
    CEventManager::AccessInstance().ReadEvents(*reader, CString("scripted_war.txt"));
    CEvent const* const pEvent = CEvent::Find(7901);
    ASSERT_NE(pEvent, nullptr);
    auto pCommand = std::make_unique<CSelectEventOptionCommand>();
    // Option index 0, in a scope of Harnwald alone.
    pCommand->Set(*pEvent, Scope("HRN"), 0);
    ASSERT_TRUE(pCommand->IsValid());
    CFixedPoint const treasury = Country("HRN")->GetTreasury();
    // The unique_ptr gives up the command here, so the test does not delete it when the pointer
    // goes out of scope.
    m_pHeadless->AccessSession().Post(pCommand.release(), false);
    // Nothing changes until the posted commands execute.
    m_pHeadless->ExecutePostedCommands();
    ASSERT_TRUE(AtWar("HRN", "KLV"));
    EXPECT_EQ(Country("HRN")->GetTreasury(), treasury + CFixedPoint(1));
    // The war created through the command carries a name that names both sides.
    EXPECT_EQ(support::TextOf(Country("HRN")->GetRelation(Tag("KLV"))->GetWar()->GetName()),
              "Harnish Invasion of the Kolvic Lands");
}
} // namespace
