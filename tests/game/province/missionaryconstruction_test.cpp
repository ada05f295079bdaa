// Missionaries under way on the sample world: the figure of the sender's faith, the tooltip, and the missionary's
// block in a province's save form (byte-for-byte round trips, a missionary for no country refused, mutated blocks
// harmless).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/data/writer.h"
#include "game/country/country.h"
#include "game/province/missionaryconstruction.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/world/gamelog.h"
#include "support/memoryio.h"
#include "tests/engine/data/fuzzfixture.h"
#include "tests/game/commands/commandgame.h"

namespace
{
class missionaries : public commandtest::command_game
{
protected:
    CProvince& Capital(char const* tag) { return *m_pGame->GetProvince(Country(tag)->GetCapital()); }
    static CRZ5Date Later(int32_t days)
    {
        CRZ5Date date = CCurrentGameState::Today();
        date.AddDays(days);
        return date;
    }
    CMissionaryConstruction* Missionary(CProvince& province, char const* tag, int32_t days)
    {
        auto* const pMissionary = new CMissionaryConstruction();
        pMissionary->SetCountry(Tag(tag));
        pMissionary->SetDates(CCurrentGameState::Today(), Later(days));
        province.AddConstruction(pMissionary);
        return pMissionary;
    }
    static std::string Written(CProvince const& province, bool binary)
    {
        support::COutput output(binary);
        for (CConstruction const* pConstruction : province.GetConstructions())
        {
            output->Write(pConstruction->GetToken(), *pConstruction);
        }
        return output.Bytes();
    }
    static void ReadInto(CProvince& province, std::string const& bytes, bool binary)
    {
        support::CMemoryReader reader(bytes, binary);
        province.Read(*reader);
    }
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
    int32_t const percent = CMissionaryConstruction::GetChancePercent(Tag("SRN"), &Capital("SRN"));
    EXPECT_GT(percent, 0);
    EXPECT_LT(percent, 100);
    // A country of another faith group sends another figure.
    CMissionaryConstruction* const pOther = Missionary(Capital("QSH"), "QSH", 100);
    EXPECT_STREQ("sunward_missionary", pOther->GetAnimation().GetCharPtr());
    // Nobody's missionary has no chance.
    EXPECT_EQ(0, CMissionaryConstruction::GetChancePercent(CCountryTag(), &Capital("SRN")));
    Capital("SRN").DeleteConstructions();
    Capital("QSH").DeleteConstructions();
}

TEST_F(missionaries, AMissionarySavedWithHisProvinceReadsBackByteForByteAndKeepsHisCountry)
{
    CProvince& province = Capital("SRN");
    Missionary(province, "SRN", 90);
    m_pGame->SetDate(Later(30));
    for (CConstruction* pConstruction : province.GetConstructions())
    {
        pConstruction->Update(CCurrentGameState::Today());
    }
    for (bool const binary : { false, true })
    {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        std::string const bytes = Written(province, binary);
        CProvince& copy = Capital("SKV");
        copy.DeleteConstructions();
        ReadInto(copy, bytes, binary);
        ASSERT_EQ(1, copy.GetConstructions().GetCount());
        CConstruction const* const pRead = *copy.GetConstructions().begin();
        EXPECT_EQ(KEYWORD_MISSIONARY_CONSTRUCTION, pRead->GetToken());
        EXPECT_EQ(Tag("SRN").GetID(), pRead->GetCountry().GetID());
        EXPECT_TRUE(pRead->IsLoaded());
        EXPECT_EQ(33, pRead->GetProgress());
        EXPECT_EQ(bytes, Written(copy, binary));
        copy.DeleteConstructions();
    }
    province.DeleteConstructions();
}

TEST_F(missionaries, AMissionaryBlockForNoCountryIsRefusedWithALogLine)
{
    CProvince& province = Capital("SRN");
    std::string const dates = "start_date = \"1453.5.1\" date = \"1453.6.1\"";
    struct SCase
    {
        char const* m_pName;
        std::string m_Block;
        bool m_bKept;
    };
    std::vector<SCase> const cases = {
        { "a sound missionary", "missionary_construction = { " + dates + " country = \"SRN\" }", true },
        { "no country", "missionary_construction = { " + dates + " }", false },
        { "a country nobody knows", "missionary_construction = { " + dates + " country = \"QQQ\" }", false },
        { "finished before he set out",
          "missionary_construction = { start_date = \"1453.6.1\" date = \"1453.5.1\" country = \"SRN\" }", false },
        { "a cut block", "missionary_construction = { " + dates + " country = ", false },
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        province.DeleteConstructions();
        int const refusedBefore = RefusedBlocks();
        ReadInto(province, c.m_Block + "\n", false);
        EXPECT_EQ(c.m_bKept ? 1 : 0, province.GetConstructions().GetCount());
        if (!c.m_bKept)
        {
            EXPECT_EQ(refusedBefore + 1, RefusedBlocks());
        }
    }
    province.DeleteConstructions();
}

TEST_F(missionaries, MutatedMissionaryBlocksNeverHarm)
{
    CProvince& province = Capital("SRN");
    Missionary(province, "SRN", 40);
    Missionary(province, "HRN", 60);
    std::string const forms[2] = { Written(province, false), Written(province, true) };
    province.DeleteConstructions();
    fuzzfixture::CFuzzRandom random(0x4D15510Aull);
    CProvince& target = Capital("SKV");
    for (int round = 0; round < 300; ++round)
    {
        bool const binary = round % 2 == 1;
        std::string input = fuzzfixture::Mutate(forms[binary ? 1 : 0], random);
        if (round % 5 == 0)
        {
            input = forms[binary ? 1 : 0].substr(0, random.Below(static_cast<uint32_t>(forms[binary ? 1 : 0].size())));
        }
        target.DeleteConstructions();
        ReadInto(target, input, binary);
        for (CConstruction const* pConstruction : target.GetConstructions())
        {
            EXPECT_TRUE(pConstruction->IsSound());
        }
        Written(target, binary);
        CRZ5Date far = CCurrentGameState::Today();
        far.AddDays(4000);
        target.AdvanceConstructions(far);
    }
    target.DeleteConstructions();
}
