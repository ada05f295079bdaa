// A country's graphical culture: read from its file or a save, the "dozavere" default, and the save block's bytes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/country/country.h"
#include "game/rules/graphicalculturetype.h"
#include "game/world/gamelog.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace
{
// Fixture that loads three graphical culture types, dozavere, skerrin and qesharic, from a text
// list and records the game log so tests can count fallbacks to the default.
class country_graphical_culture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        support::CMemoryReader reader(std::string("dozavere skerrin qesharic"));
        // Uninitialising before loading drops any types left in the singleton by an earlier test.
        CGraphicalCultureTypeDataBase::UninitialiseInstance();
        CGraphicalCultureTypeDataBase::AccessInstance()->InitFromFile(reader.get());
    }
    // The database is a singleton, so it is cleared again and later tests start without these
    // types.
    void TearDown() override { CGraphicalCultureTypeDataBase::UninitialiseInstance(); }

    static bool ReadCountry(CCountry& country, std::string const& bytes, bool bBinary = false)
    {
        support::CMemoryReader reader(bytes, bBinary);
        country.Read(*reader);
        // The reader's state, not Read, tells whether the bytes parsed; malformed input gives
        // false.
        return reader->IsOk();
    }
    static CGraphicalCultureType* Type(char const* pName)
    {
        return CGraphicalCultureTypeDataBase::AccessInstance()->GetCultureType(CString(pName));
    }
    // The recorder keeps every line logged during a test, so callers compare this count before and
    // after each read.
    int DefaultLines() const { return m_Log.Count(GameError.GetKey(), "No gfxculturetype set for SRN"); }

    support::CLogRecorder m_Log;
};
} // namespace

TEST_F(country_graphical_culture, TheFileNamesTheTypeAndAnUnnamedOneIsDozavere)
{
    struct SCase
    {
        char const* block;
        char const* expected;
        int defaultLines;
    };
    // A later key overrides an earlier one, and an unknown name after a known one silently keeps
    // the known type; an unknown name or a missing key alone falls back to dozavere and logs once.
    SCase const cases[] = {
        {"graphical_culture = skerrin", "skerrin", 0},
        {"graphical_culture = \"qesharic\"", "qesharic", 0},
        {"graphical_culture = skerrin graphical_culture = qesharic", "qesharic", 0},
        {"graphical_culture = noCultureType", "noCultureType", 0},
        {"graphical_culture = unknown", "dozavere", 1},
        {"graphical_culture = skerrin graphical_culture = unknown", "skerrin", 0},
        {"treasury = 5", "dozavere", 1},
        {"", "dozavere", 1},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.block);
        // The count is taken before each case because the log accumulates across the loop.
        int const before = DefaultLines();
        CCountry country(CCountryTag("SRN", 2));
        EXPECT_TRUE(ReadCountry(country, c.block));
        ASSERT_NE(nullptr, country.GetGraphicalCulture());
        EXPECT_EQ(CString(c.expected), country.GetGraphicalCulture()->GetKey());
        EXPECT_EQ(c.defaultLines, DefaultLines() - before);
    }
}

TEST_F(country_graphical_culture, ABlockIsMalformedAndWithoutTypesNothingIsTaken)
{
    CCountry country(CCountryTag("SRN", 2));
    EXPECT_FALSE(ReadCountry(country, "graphical_culture = { skerrin } treasury = 5"));
    EXPECT_EQ(nullptr, country.GetGraphicalCulture()) << "a block in error takes no default";
    EXPECT_EQ(0, DefaultLines());

    // With no types loaded even a known name finds nothing: no type is set, and the default
    // warning is still logged once.
    CGraphicalCultureTypeDataBase::UninitialiseInstance();
    CCountry bare(CCountryTag("SRN", 2));
    EXPECT_TRUE(ReadCountry(bare, "graphical_culture = skerrin"));
    EXPECT_EQ(nullptr, bare.GetGraphicalCulture());
    EXPECT_EQ(1, DefaultLines());
}

TEST_F(country_graphical_culture, TheSaveBlockCarriesTheTypeByteForByte)
{
    CCountry country(CCountryTag("SRN", 2));
    ASSERT_TRUE(ReadCountry(country, "graphical_culture = qesharic"));
    for (bool bBinary : {false, true})
    {
        SCOPED_TRACE(bBinary);
        std::string const bytes = support::SavedMembers(country, bBinary);
        // Only the text form is searched for the key name, since the binary form need not spell it
        // out.
        if (!bBinary)
        {
            EXPECT_NE(std::string::npos, bytes.find("graphical_culture")) << bytes;
        }
        CCountry copy(CCountryTag("SRN", 2));
        ASSERT_TRUE(ReadCountry(copy, bytes, bBinary));
        EXPECT_EQ(Type("qesharic"), copy.GetGraphicalCulture());
        // Saving the read copy must give the same bytes, so the round trip loses and reorders
        // nothing.
        EXPECT_EQ(bytes, support::SavedMembers(copy, bBinary));
    }
    EXPECT_EQ(0, DefaultLines());
}

TEST_F(country_graphical_culture, ASaveWithoutTheKeyKeepsTheCountryFilesType)
{
    CCountry country(CCountryTag("SRN", 2));
    ASSERT_TRUE(ReadCountry(country, "graphical_culture = skerrin"));
    // A second read whose block has no graphical_culture key leaves the type from the first read
    // in place.
    ASSERT_TRUE(ReadCountry(country, "treasury = 12"));
    EXPECT_EQ(Type("skerrin"), country.GetGraphicalCulture());
    EXPECT_EQ(0, DefaultLines());
}
