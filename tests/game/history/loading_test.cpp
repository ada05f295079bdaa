// Which history files are read, in which order, and what loading reports about files that name nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/system/directorysettings.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "game/rules/ruledatabases.h"
#include "historyfixture.h"
#include "support/scratchfolder.h"

namespace
{
// Reduces each path to its file name for comparison; with no '/', find_last_of gives npos and npos
// + 1 wraps to 0, so the whole text is kept.
std::vector<std::string> Names(std::vector<CString> const& paths)
{
    std::vector<std::string> names;
    for (CString const& path : paths)
    {
        std::string const text(path.GetCharPtr());
        names.push_back(text.substr(text.find_last_of('/') + 1));
    }
    return names;
}

class history_loading : public historytest::sample_world
{
protected:
    // The tests call CDirectorySettings::Init, so the settings are torn down again after the base
    // teardown; sample_world::SetUp does the same at the start.
    void TearDown() override
    {
        historytest::sample_world::TearDown();
        CDirectorySettings::Deinit();
    }
    // A history folder of the test's own, with the files given.
    std::string MakeFolder(char const* name, std::vector<std::pair<std::string, std::string>> const& files)
    {
        std::filesystem::path const folder = support::TestFolder() / name;
        // The folder is wiped first so files left by an earlier run cannot show up in the listing.
        std::filesystem::remove_all(folder);
        for (auto const& [file, text] : files)
        {
            support::WriteWholeFile(folder / file, text);
        }
        return folder.string();
    }
};
} // namespace

TEST_F(history_loading, mod_files_replace_base_files_of_the_same_name_and_come_after_them)
{
    CString const game = CString(MakeFolder("base", {{"Provinces/12 - orlenne.txt", ""},
                                                 {"Provinces/7_Skervold.txt", ""},
                                                 {"Provinces/5_a.txt.bak", ""},
                                                 {"Provinces/6_b.TXT", ""},
                                                 {"Provinces/0_zero.txt", ""}})
                                 .c_str());
    CString const mod = CString(MakeFolder("mod", {{"Provinces/7_skervold.txt", ""}, {"Provinces/3_extra.txt", ""}}).c_str());
    CDirectorySettings::Init();
    CDirectorySettings& folders = *CDirectorySettings::AccessInstance();
    struct SCase
    {
        int32_t action;
        std::vector<std::string> expected;
    };
    // The expected lists show action 0 listing the base folder alone, action 1 the mod folder
    // alone, and action 2 both. Names come back in plain text order, so "12 - orlenne.txt" sorts
    // before "5_a.txt.bak", "6_b.TXT" is never listed, and with action 2 the mod's
    // "7_skervold.txt" takes the place of the base's "7_Skervold.txt" even though the case
    // differs, and is listed after the base files.
    std::vector<SCase> const cases = {
        {0, {"0_zero.txt", "12 - orlenne.txt", "5_a.txt.bak", "7_Skervold.txt"}},
        {1, {"3_extra.txt", "7_skervold.txt"}},
        {2, {"0_zero.txt", "12 - orlenne.txt", "5_a.txt.bak", "3_extra.txt", "7_skervold.txt"}},
    };
    for (SCase const& item : cases)
    {
        folders.SetDirectory(CDirectorySettings::HISTORY, game, mod, item.action);
        EXPECT_EQ(Names(CHistoryDataBase::ListFiles(CString("/Provinces/"))), item.expected) << item.action;
    }
    folders.SetDirectory(CDirectorySettings::HISTORY, game, mod, CDirectorySettings::MOD_NONE);
    // A subfolder found in neither folder gives an empty list, not an error.
    EXPECT_TRUE(CHistoryDataBase::ListFiles(CString("/Wars/")).empty());
}

TEST_F(history_loading, files_that_name_no_province_or_country_are_passed_over)
{
    // Province files numbered 0, 88 (one past the last province), a number too large for any
    // integer and a negative number are all passed over; both files for province 12 are read.
    CString const game = CString(MakeFolder(
        "base", {{"Provinces/0_nothing.txt", "owner = SRN"},
                 {"Provinces/88_beyond.txt", "owner = SRN"},
                 {"Provinces/99999999999999999999_huge.txt", "owner = SRN"},
                 {"Provinces/-3_negative.txt", "owner = SRN"},
                 {"Provinces/12 orlenne.txt", "owner = CRV\n1450.1.1 = { base_tax = 4 }"},
                 {"Provinces/12_more.txt", "1440.1.1 = { base_tax = 3 }"},
                 {"Countries/zzz_nobody.txt", "capital = 1"},
                 {"Countries/xxx_placeholder.txt", "capital = 1"},
                 {"Countries/srn_serrane.txt", "capital = 26"},
                 {"Countries/Crv_corvalle.txt", "capital = 20"},
                 {"Advisors/advisors.txt", "advisor = { name = \"A\" } bogus = 1 advisor = { }"}})
                                 .c_str());
    CDirectorySettings::Init();
    CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::HISTORY, game, CString(),
                                                       CDirectorySettings::MOD_NONE);
    // The recorder is created before loading so it captures every line the load logs.
    support::CLogRecorder log;
    CHistoryDataBase::AccessInstance()->LoadDatabase();
    CHistoryDataBase const& database = *CHistoryDataBase::GetInstance();
    for (int32_t id = 0; id < historytest::NO_OF_PROVINCES; ++id)
    {
        // Province 12 ends up with three children: the undated owner record and one dated block
        // from each of its two files.
        EXPECT_EQ(database.GetProvinceHistory(id)->GetNumberOfChildren(), id == 12 ? 3 : 0) << id;
    }
    // Both files of province 12 add to its one time line, in date order.
    EXPECT_EQ(database.GetProvinceHistory(12)->GetChildren()[1]->GetDate(), CRZ5Date(CString("1440.1.1")));
    EXPECT_EQ(database.GetCountryHistory(Country("CRV").GetCountryTag().GetID())->GetNumberOfChildren(), 1);
    // Lookups outside the valid ranges return null instead of failing.
    EXPECT_EQ(database.GetProvinceHistory(historytest::NO_OF_PROVINCES), nullptr);
    EXPECT_EQ(database.GetCountryHistory(-1), nullptr);
    std::vector<std::string> const problems = Problems(log);
    // The two country files whose tags match no country are each reported once; "Crv_corvalle.txt"
    // is matched to CRV despite its mixed case.
    EXPECT_EQ(support::CountLines(log.Lines(), GameError.GetKey(), "Unknown history file in country database - "), 2);
    EXPECT_EQ(support::CountLines(log.Lines(), GameError.GetKey(), " is missing a history file."),
              CCountryDataBase::AccessInstance()->GetCount() - 3);
    // The unknown "bogus" key between the two advisors is reported once, and both advisors are
    // still loaded, the empty one included.
    EXPECT_EQ(support::CountLines(log.Lines(), GameError.GetKey(), "Corrupt Advisor Table Entry - bogus in "), 1);
    EXPECT_EQ(support::CountLines(log.Lines(), GameSetup.GetKey(), "History loaded 2 advisors from '"), 1);
    // One line for each of the two files read for province 12.
    EXPECT_EQ(support::CountLines(log.Lines(), GameSetup.GetKey(), "History loaded for #12 filename = "), 2);
}

TEST_F(history_loading, the_rule_loading_reads_the_history_last_once_the_map_is_there)
{
    support::CLogRecorder log;
    // The game state, the history and the rules are dropped in this order before the rules are
    // loaded again and the game state is reinitialised.
    CCurrentGameState::AccessInstance()->Clear();
    CCurrentGameState::UninitialiseInstance();
    CHistoryDataBase::UninitialiseInstance();
    rules::UnloadDatabases();
    rules::LoadDatabases();
    CCurrentGameState::AccessInstance()->Initialise();
    ASSERT_NE(CHistoryDataBase::GetInstance(), nullptr);
    // Even with no history folder set, every province gets a history root.
    EXPECT_EQ(CHistoryDataBase::GetInstance()->GetProvinceHistories().size(),
              static_cast<size_t>(historytest::NO_OF_PROVINCES));
    std::vector<std::string> initialized;
    for (support::SLoggedLine const& line : log.Lines())
    {
        if (line.m_nCategory == GameSetup.GetKey() && line.m_Text.find("Initialized") != std::string::npos)
        {
            initialized.push_back(line.m_Text);
        }
    }
    ASSERT_FALSE(initialized.empty());
    // rfind(text, 0) == 0 is a starts-with test: the last "Initialized" line must be the
    // history's.
    EXPECT_EQ(initialized.back().rfind("History Initialized", 0), 0u);
    EXPECT_EQ(Problems(log), std::vector<std::string>());
}
