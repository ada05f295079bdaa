// The sample world's countries: countries.txt with every country file, country_colors.txt and the names table load
// without a logged problem.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/directorysettings.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/rules/graphicalculturetype.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"
#include "support/logrecorder.h"
#include "support/sampletexts.h"

namespace
{
// Points the data folder at the source tree's data and loads the English texts. It then drops any
// country database and directory settings left from before, so LoadAll reads everything fresh.
class sample_world : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RZ5_SOURCE_DIR is a string literal joined to "/data" at compile time.
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        CCountryDataBase::UninitialiseInstance();
        CDirectorySettings::Deinit();
    }
    void TearDown() override
    {
        CCountryDataBase::UninitialiseInstance();
        CGraphicalCultureTypeDataBase::UninitialiseInstance();
        CTextDatabase::SetInstance(nullptr);
    }

    // Reads graphical cultures, countries and colours in that order, adding each reader's error
    // text to errors. It returns the country database singleton.
    static CCountryDataBase& LoadAll(std::string& errors)
    {
        // Countries look their graphical culture up while they are read.
        {
            CReader reader(new CTextLexer(CString("common\\graphicalculturetype.txt")), CString("UNNAMED_SESSION"));
            CGraphicalCultureTypeDataBase::AccessInstance()->InitFromFile(&reader);
            errors += reader.GetErrors().GetString();
        }
        CCountryDataBase* const pDatabase = CCountryDataBase::AccessInstance();
        {
            CReader reader(new CTextLexer(CString("common\\countries.txt")), CString("UNNAMED_SESSION"));
            pDatabase->InitFromFile(&reader, nullptr);
            errors += reader.GetErrors().GetString();
        }
        {
            // Colours are read only once the countries are in the database.
            CReader reader(new CTextLexer(CString("common\\country_colors.txt")), CString("UNNAMED_SESSION"));
            pDatabase->ReadColors(&reader);
            errors += reader.GetErrors().GetString();
        }
        return *pDatabase;
    }
};
} // namespace

TEST_F(sample_world, CountriesLoadWithoutAProblem)
{
    support::CLogRecorder log;
    std::string errors;
    CCountryDataBase& database = LoadAll(errors);
    // The text from all three readers must be empty.
    EXPECT_EQ("", errors);
    for (support::SLoggedLine const& line : log.Lines())
    {
        // Only lines in the GameError or KorvenhaldError category count as problems; any other
        // logged line is allowed.
        bool const problem = line.m_nCategory == GameError.GetKey() || line.m_nCategory == KorvenhaldError.GetKey();
        EXPECT_FALSE(problem) << line.m_Text;
    }
    char const* const tags[] = {"---", "REB", "SRN", "CRV", "VLS", "HRN", "EBH", "KLV", "PAP",
                                "SKV", "HLV", "VRK", "QSH", "VSR", "YSK", "BRV", "NAT", "PIR"};
    // Ids follow the table's order from 0 to 17, and the lookup must work both ways, from id to
    // tag and from tag to id.
    ASSERT_EQ(18, database.GetCount());
    for (int32_t id = 0; id < 18; ++id)
    {
        EXPECT_EQ(tags[id], std::string(database.IDToTag(id).GetTag()));
        EXPECT_EQ(id, database.GetTag(tags[id]).GetID());
    }
    // Tags that are not in the sample world come back invalid.
    EXPECT_FALSE(database.GetTag("JAP").IsValid());
    EXPECT_FALSE(database.GetTag("SWE").IsValid());
}

TEST_F(sample_world, EveryCountryHasItsLooksAndNames)
{
    std::string errors;
    CCountryDataBase& database = LoadAll(errors);
    // Starts at id 1, so "---" at id 0 is not held to these checks.
    for (int32_t id = 1; id < database.GetCount(); ++id)
    {
        CCountry const& country = *database.GetCountries()[id];
        std::string const tag = country.GetCountryTag().GetTag();
        EXPECT_TRUE(country.IsMapColorDefined()) << tag;
        ASSERT_NE(nullptr, country.GetGraphicalCulture()) << tag;
        EXPECT_TRUE(country.GetGraphicalCulture()->IsValid()) << tag;
        EXPECT_GE(country.GetLeaderNames().size(), 10u) << tag;
        EXPECT_GE(country.GetShipNames().size(), 10u) << tag;
        EXPECT_GT(country.GetMonarchNames().GetSize(), 0) << tag;
        EXPECT_GT(country.GetMonarchNames().GetRestrictedWeight(), 0) << tag;
        // The name must be localised and not the raw tag, and the adjective must not be the tag
        // with _ADJ added.
        EXPECT_NE(tag, country.GetName().GetString()) << "a localised name";
        EXPECT_FALSE(country.GetCountryTag().GetAdjective().IsEmpty()) << tag;
        EXPECT_NE(tag + "_ADJ", country.GetCountryTag().GetAdjective().GetString());
        // Unit colour slot 0 is the map colour unless the colours file says otherwise.
        EXPECT_EQ(country.GetMapColor().GetD3dColor(), country.GetUnitColor(0).GetD3dColor()) << tag;
        // Slots 1 and 2 must be set to a colour other than white.
        EXPECT_FALSE(country.GetUnitColor(1).IsWhite()) << tag;
        EXPECT_FALSE(country.GetUnitColor(2).IsWhite()) << tag;
    }
    // Spot checks of one country's localised name, adjective and map colour, and of another tag's
    // name.
    CCountry const& serrane = *database.GetCountry(database.GetTag("SRN"));
    EXPECT_EQ("Serrane", serrane.GetName().GetString());
    EXPECT_EQ("Serranese", serrane.GetCountryTag().GetAdjective().GetString());
    EXPECT_EQ(0xFF1E5AC8u, serrane.GetMapColor().GetD3dColor());
    EXPECT_EQ("The Lantern See", database.GetTag("PAP").GetName().GetString());
}
