// The chronicle read from a running sample game of Serrane: its monarchs, its war, and the changes the game records.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/chronicle/chroniclerecords.h"
#include "game/chronicle/chronicleworld.h"
#include "game/rules/government.h"
#include "support/text.h"
#include "game/country/countryhistoryhooks.h"
#include "game/country/monarch.h"
#include "game/province/province.h"
#include "game/province/provincehistoryhooks.h"
#include "game/rules/building.h"
#include "game/rules/policy.h"
#include "support/samplegame.h"

namespace
{
class serrane_game : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The game is loaded once for the whole suite and shared by every test in it, so the
        // records the changes test writes through the history hooks stay in the state for any test
        // that runs after it; TearDownTestSuite ends the game.
        ASSERT_TRUE(samplegame::LoadAndStartGame(_pGame, "SRN", CRZ5Date(1453, 4, 29)));
    }
    static void TearDownTestSuite() { samplegame::EndGame(_pGame); }

    // Dereferences the singleton state without a check, so it relies on SetUpTestSuite having
    // loaded the game.
    static CCurrentGameState& State() { return *CCurrentGameState::AccessInstance(); }
    // The player's country, looked up through the player tag on each call.
    static CCountry& Serrane() { return *State().GetCountry(State().GetPlayer()); }

    static CHeadlessGame* _pGame;
};
CHeadlessGame* serrane_game::_pGame = nullptr;

TEST_F(serrane_game, every_monarch_has_an_entry_and_the_running_war_goes_on_past_the_reign)
{
    ASSERT_TRUE(State().GetPlayer().IsTag("SRN"));
    // BuildKingData files the game's history into one entry per monarch, keyed by the number
    // inside the monarch's ID, so the map size must equal the monarch count.
    std::map<uint32_t, CBackEndData> const data = BuildKingData(State());
    CArray<CMonarch*> const monarchs = Serrane().GetAllMonarchs();
    ASSERT_EQ(monarchs.size(), data.size());
    // The test takes the last monarch in GetAllMonarchs as the one reigning today.
    CMonarch const* const pCurrent = monarchs.back();
    // at() throws if the current monarch has no entry, which fails the test.
    CBackEndData const& reign = data.at(pCurrent->GetID().GetID());
    // The Brevaine War began in 1451 under the queen crowned in 1447, Serrane attacking, and is still being fought.
    ASSERT_EQ(1u, reign.wars.size());
    EXPECT_EQ(CString("The Brevaine War"), reign.wars[0].name);
    EXPECT_EQ(WAR_BEGUN_AS_ATTACKER, reign.wars[0].warType);
}

TEST_F(serrane_game, changes_the_game_records_today_are_told_in_the_current_reign)
{
    CRZ5Date const today = State().GetDate();
    CProvince* const pCastrelle = State().GetProvince(19);
    CBuilding const* const pTemple = CBuildingDataBase::GetInstance()->GetBuilding(CString("temple"));
    CPolicyDefinition const* const pPolicy = CPolicyDataBase::GetInstance()->GetPolicy(CString("crown_estates"));
    ASSERT_NE(nullptr, pTemple);
    ASSERT_NE(nullptr, pPolicy);
    uint32_t const current = Serrane().GetAllMonarchs().back()->GetID().GetID();
    // The expected gains come from the state before anything is recorded: the merged list plus
    // province 19, sorted, because MergeData leaves the gained list sorted without repeats.
    std::map<uint32_t, CBackEndData> before = BuildKingData(State());
    before.at(current).MergeData();
    std::vector<int32_t> expectedGains = before.at(current).gainedProvinceList;
    expectedGains.push_back(19);
    std::sort(expectedGains.begin(), expectedGains.end());
    // Precondition: the current reign has no building yet, so the single building found afterwards
    // can only be the temple recorded below.
    ASSERT_TRUE(before.at(current).buildings.empty());
    // Records through the province history hook, dated today, that Serrane takes province 19; the
    // test expects it among the current reign's gains.
    CProvince::GetHistoryHooks()->m_pRecord(*pCastrelle, KEYWORD_OWNER, CString("SRN"), today);
    // Province 26 gets the temple under the building's own keyword with the value "yes".
    CProvince::GetHistoryHooks()->m_pRecord(*State().GetProvince(26), pTemple->GetKeywordId(), CString("yes"), today);
    // Two records on the same slider, keyword 0 with a "policy=position" string; after MergeData
    // they must be one policy entry.
    CCountry::GetHistoryHooks()->m_pRecord(Serrane(), 0, CString("crown_estates=3"), today);
    CCountry::GetHistoryHooks()->m_pRecord(Serrane(), 0, CString("crown_estates=1"), today);

    // Rebuilt from the game after the records, so the new history is read afresh rather than
    // patched into the earlier map.
    std::map<uint32_t, CBackEndData> data = BuildKingData(State());
    CBackEndData& reign = data.at(current);
    reign.MergeData();
    EXPECT_EQ(expectedGains, reign.gainedProvinceList);
    ASSERT_EQ(1u, reign.buildings.size());
    EXPECT_EQ(pTemple->GetIndex(), reign.buildings[0].buildingId);
    EXPECT_EQ(26, reign.buildings[0].provinceId);
    ASSERT_EQ(1u, reign.policies.size());
    EXPECT_EQ(pPolicy->GetIndex(), reign.policies[0].policyId);
    // Serrane's history sets no position of this slider: from 0 to 3, then to 1, summed.
    EXPECT_EQ(1, reign.policies[0].amount);
}
TEST_F(serrane_game, every_reign_is_told_in_the_game_s_own_words)
{
    std::map<uint32_t, CBackEndData> data = BuildKingData(State());
    // The chronicle world of the player supplies what the paragraph needs from the running game.
    CGameChronicleWorld const world(State().GetPlayer());
    for (CMonarch const* pMonarch : Serrane().GetAllMonarchs())
    {
        CBackEndData& reign = data.at(pMonarch->GetID().GetID());
        reign.MergeData();
        // The ruler title comes from the country's government and depends on the monarch's sex.
        std::string const text = support::TextOf(reign.GetString(
            pMonarch->GetName(), Serrane().GetGovernment()->GetRulerTitle(pMonarch->IsFemale()),
            pMonarch->IsFemale(), pMonarch->IsRegent(), world));
        // Every key and parameter is in the tables: none shows as its key or its placeholder.
        EXPECT_EQ(std::string::npos, text.find("bg_")) << text;
        EXPECT_EQ(std::string::npos, text.find('$')) << text;
        EXPECT_NE(std::string::npos, text.find("The Brevaine War")) << text;
        // Every paragraph ends in two spaces and a newline, twice.
        EXPECT_EQ("  \n  \n", text.substr(text.size() - 6));
    }
}
} // namespace
