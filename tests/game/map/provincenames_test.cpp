// The sample world's names in the localisation: every province and sea zone has its PROV<id> name, Latin-1
// letters included, and the terrain and continents of the map are named.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/internationalizedtext.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "port/platform/files.h"
#include "support/sampletexts.h"
#include "support/text.h"

namespace
{
// SetUp points the data folder at the source tree and loads the English localisation. TearDown
// clears the text database instance, so the loaded texts do not reach later tests.
class sample_world_names : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
    }
    void TearDown() override { CTextDatabase::SetInstance(nullptr); }

    // True when the loaded database has a format for the key.
    static bool Has(std::string const& Key) { return CTextDatabase::AccessInstance()->GetFormat(CString(Key.c_str())); }
    // Gives the key's text as formatted through CCreateText, as a std::string.
    static std::string Text(std::string const& Key)
    {
        return support::TextOf(CCreateText(__FILE__, __LINE__)(CString(Key.c_str())).GetString());
    }
};
} // namespace

TEST_F(sample_world_names, EveryProvinceAndSeaZoneIsNamed)
{
    // Ids 1..87 must all be named. PROV88 is checked absent below, so the range ends exactly at
    // 87.
    for (int32_t nId = 1; nId <= 87; ++nId)
    {
        std::string const Key = "PROV" + std::to_string(nId);
        EXPECT_TRUE(Has(Key)) << Key;
        EXPECT_NE(Text(Key), Key);
    }
    EXPECT_EQ(Text("PROV1"), "Frostvik");
    EXPECT_EQ(Text("PROV85"), "Amber Sea (West)");
    EXPECT_EQ(Text("PROV87"), "Lake Mirrow");
    // The names are Latin-1, byte for byte.
    EXPECT_EQ(Text("PROV3"), "Ysterh\xf8ld");
    EXPECT_EQ(Text("PROV25"), "T\xe5rnhavn");
    EXPECT_EQ(Text("PROV34"), "Lun\xe8sse");
    EXPECT_FALSE(Has("PROV88"));
}

TEST_F(sample_world_names, TerrainAndContinentsAreNamed)
{
    // The map's terrain tags, followed by the continents velmara and isquen.
    for (char const* pKey : { "plains", "farmland", "steppe", "hills", "mountains", "impassable_mountains", "desert",
                              "jungle", "marsh", "decidous_forest", "coniferous_forest", "ocean", "inland_ocean",
                              "lake", "velmara", "isquen" })
    {
        EXPECT_TRUE(Has(pKey)) << pKey;
    }
    EXPECT_EQ(Text("velmara"), "Velmara");
}
