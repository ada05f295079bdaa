// Missionaries under way on the sample world: the figure of the sender's faith, the tooltip, and the missionary's
// block in a province's save form (byte-for-byte round trips, a missionary for no country refused, mutated blocks
// harmless).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/province/missionaryconstruction.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/world/gamelog.h"
#include "tests/game/commands/commandgame.h"
#include "tests/game/province/constructionblocks.h"

namespace
{
// Builds missionaries on the command game's world and counts the log lines of refused blocks.
class missionaries : public commandtest::command_game
{
protected:
    // The construction is created on the heap and handed to the province. Each test removes its
    // missionaries again with DeleteConstructions.
    CMissionaryConstruction* Missionary(CProvince& province, char const* tag, int32_t days)
    {
        auto* const pMissionary = new CMissionaryConstruction();
        pMissionary->SetCountry(Tag(tag));
        // Runs from today to days later, so the start date is never after the end date.
        pMissionary->SetDates(CCurrentGameState::Today(), Later(days));
        province.AddConstruction(pMissionary);
        return pMissionary;
    }
    // Counts game error lines whose text names "construction", the ones a refused block is
    // expected to write.
    int RefusedBlocks() const { return m_pLog->Count(GameError.GetKey(), "construction"); }
};
} // namespace

TEST_F(missionaries, AMissionaryShowsTheFigureOfHisCountrysFaithAndHisChance)
{
    CMissionaryConstruction* const pMissionary = Missionary(Capital("SRN"), "SRN", 100);
    EXPECT_STREQ("christian_missionary", pMissionary->GetAnimation().GetCharPtr());
    EXPECT_EQ(KEYWORD_MISSIONARY_CONSTRUCTION, pMissionary->GetToken());
    EXPECT_FALSE(pMissionary->IsMilitary());
    EXPECT_FALSE(pMissionary->IsBuilding());
    // The chance for a country's own capital must lie strictly between 0 and 100.
    int32_t const percent = CMissionaryConstruction::GetChancePercent(Tag("SRN"), &Capital("SRN"));
    EXPECT_GT(percent, 0);
    EXPECT_LT(percent, 100);
    // A country of another faith group sends another figure.
    CMissionaryConstruction* const pOther = Missionary(Capital("QSH"), "QSH", 100);
    EXPECT_STREQ("sunward_missionary", pOther->GetAnimation().GetCharPtr());
    // Nobody's missionary has no chance.
    EXPECT_EQ(0, CMissionaryConstruction::GetChancePercent(CCountryTag(), &Capital("SRN")));
    // Both capitals drop their missionaries so later tests start without them.
    Capital("SRN").DeleteConstructions();
    Capital("QSH").DeleteConstructions();
}

TEST_F(missionaries, AMissionarySavedWithHisProvinceReadsBackByteForByteAndKeepsHisCountry)
{
    CProvince& province = Capital("SRN");
    Missionary(province, "SRN", 90);
    // Thirty of the ninety days have passed; after Update the read copy is expected to show
    // progress 33.
    m_pGame->SetDate(Later(30));
    for (CConstruction* pConstruction : province.GetConstructions())
    {
        pConstruction->Update(CCurrentGameState::Today());
    }
    // The province is written and read back into SKV's capital with one construction expected; the
    // lambda checks the construction read back.
    constructionblocks::ExpectRoundTrip(province, Capital("SKV"), 1, [](CProvince& copy) {
        CConstruction const* const pRead = *copy.GetConstructions().begin();
        EXPECT_EQ(KEYWORD_MISSIONARY_CONSTRUCTION, pRead->GetToken());
        EXPECT_EQ(Tag("SRN").GetID(), pRead->GetCountry().GetID());
        EXPECT_TRUE(pRead->IsLoaded());
        EXPECT_EQ(33, pRead->GetProgress());
    });
    province.DeleteConstructions();
}

TEST_F(missionaries, AMissionaryBlockForNoCountryIsRefusedWithALogLine)
{
    // A start date a month before the end date, shared by every case that is meant to differ only
    // in its country.
    std::string const dates = "start_date = \"1453.5.1\" date = \"1453.6.1\"";
    struct SCase
    {
        char const* m_pName;
        std::string m_Block;
        bool m_bKept;
    };
    // Only the first case is kept. The fourth swaps the two dates of a sound block, and the last
    // stops after "country = ".
    std::vector<SCase> const cases = {
        { "a sound missionary", "missionary_construction = { " + dates + " country = \"SRN\" }", true },
        { "no country", "missionary_construction = { " + dates + " }", false },
        { "a country nobody knows", "missionary_construction = { " + dates + " country = \"QQQ\" }", false },
        { "finished before he set out",
          "missionary_construction = { start_date = \"1453.6.1\" date = \"1453.5.1\" country = \"SRN\" }", false },
        { "a cut block", "missionary_construction = { " + dates + " country = ", false },
    };
    // The counter is passed as a lambda so the log can be read after each block is fed in.
    constructionblocks::ExpectDamagedBlocks(Capital("SRN"), cases, [this] { return RefusedBlocks(); });
}

TEST_F(missionaries, MutatedMissionaryBlocksNeverHarm)
{
    CProvince& province = Capital("SRN");
    // Two missionaries of different countries give the mutations two blocks to work on.
    Missionary(province, "SRN", 40);
    Missionary(province, "HRN", 60);
    // A fixed seed keeps the mutated blocks the same on every run.
    constructionblocks::ExpectMutatedBlocksHarmless(province, Capital("SKV"), 0x4D15510Aull);
}
