// The saved games of the game setup screen: headers read bounded and without changing the file, a checksum that
// tells saves of equal byte sums apart, and received saves that never overwrite a different local one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "views/frontend/setupsaves.h"

namespace
{
TEST(setup_saves, a_header_gives_the_date_and_the_player_country_and_survives_damage)
{
    struct SCase
    {
        char const* pName;
        std::string bytes;
        bool bDated;
        char const* pDate;
        char const* pCountry;
    };
    SCase const cases[] = {
        {"a save", "date = 1453.5.30\nplayer = SRN\nprovince = { }", true, "1453.5.30", "SRN"},
        {"quoted values", "date = \"1501.3.14\"\nplayer = \"CRV\"", true, "1501.3.14", "CRV"},
        {"the second statement is not the player", "date = 1453.5.30\nseed = 12\nplayer = SRN", true, "1453.5.30", ""},
        {"a player naming no three-letter tag", "date = 1453.5.30\nplayer = SERRANE", true, "1453.5.30", ""},
        {"cut in the date", "date = 14", false, "", ""},
        {"cut before the player's value", "date = 1453.5.30\nplayer =", true, "1453.5.30", ""},
        {"a mutated date", "date = 1453..30\nplayer = SRN", false, "", "SRN"},
        {"an open quote", "date = \"1453.5.30", false, "", ""},
        {"nothing", "", false, "", ""},
        {"binary bytes", std::string("\x00\x01\xff=\x02\x80", 6), false, "", ""},
        {"statements past the bytes read", std::string(8192, ' ') + "date = 1453.5.30", false, "", ""},
        {"a huge word", std::string(10 * 1024 * 1024, 'a'), false, "", ""},
    };
    for (SCase const& c : cases)
    {
        setupsaves::SSaveHeader const header = setupsaves::ParseSaveHeader(c.bytes);
        EXPECT_EQ(header.m_bDated, c.bDated) << c.pName;
        if (c.bDated)
        {
            EXPECT_STREQ(header.m_Date.GetRz5String().GetCharPtr(), c.pDate) << c.pName;
        }
        EXPECT_EQ(header.m_Country, c.pCountry) << c.pName;
    }
}

// Listing reads a save and leaves it as it was, read-only files too.
TEST(setup_saves, reading_a_header_only_reads_the_file)
{
    std::filesystem::path const folder =
        std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("setup-saves-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::path const path = folder / "locked.rz5";
    std::ofstream(path) << "date = 1600.2.3\nplayer = HRN\n";
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    setupsaves::SSaveHeader const header = setupsaves::ReadSaveHeader(path.string());
    EXPECT_TRUE(header.m_bDated);
    EXPECT_EQ(header.m_Country, "HRN");
    struct stat status{};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
    EXPECT_FALSE(setupsaves::ReadSaveHeader((folder / "missing.rz5").string()).m_bDated);
    EXPECT_EQ(setupsaves::FileChecksum((folder / "missing.rz5").string()), 0);
    EXPECT_EQ(setupsaves::FileChecksum(path.string()), setupsaves::SaveChecksum("date = 1600.2.3\nplayer = HRN\n"));
    chmod(path.c_str(), 0644);
    std::filesystem::remove_all(folder);
}

// Two saves whose bytes sum alike are told apart: a byte sum would take one for the other and desynchronise the game.
TEST(setup_saves, the_checksum_tells_apart_saves_that_a_byte_sum_confuses)
{
    EXPECT_EQ(static_cast<uint32_t>(setupsaves::SaveChecksum("123456789")), 0xCBF43926u);
    EXPECT_EQ(setupsaves::SaveChecksum(""), 0);
    EXPECT_NE(setupsaves::SaveChecksum("date = 1453.5.30\nplayer = SRN"),
              setupsaves::SaveChecksum("date = 1453.5.30\nplayer = RSN"));
    EXPECT_NE(setupsaves::SaveChecksum(std::string("\x01\x02", 2)), setupsaves::SaveChecksum(std::string("\x02\x01", 2)));
}

// A received save takes a free name beside a different local save of the announced name, never its place; a hostile
// name is reduced to a plain file name of the save folder.
TEST(setup_saves, a_received_save_never_overwrites_a_different_local_one)
{
    struct SCase
    {
        char const* pName;
        std::string announced;
        std::set<std::string> taken;
        std::string stored;
    };
    std::set<std::string> all;
    for (int32_t n = 1; n <= setupsaves::MAX_NAME_TRIES; ++n)
    {
        all.insert(n == 1 ? "game.rz5" : "game (" + std::to_string(n) + ").rz5");
    }
    SCase const cases[] = {
        {"a free name", "game.rz5", {}, "game.rz5"},
        {"a name without its extension", "game", {}, "game.rz5"},
        {"a different save of the name", "game.rz5", {"game.rz5"}, "game (2).rz5"},
        {"two taken", "game.rz5", {"game.rz5", "game (2).rz5"}, "game (3).rz5"},
        {"folders in the name", "../../etc/passwd", {}, "passwd.rz5"},
        {"a Windows path", "C:\\saves\\war.rz5", {}, "war.rz5"},
        {"dots only", "..", {}, ""},
        {"nothing", "", {}, ""},
        {"every numbered name taken", "game.rz5", all, ""},
    };
    for (SCase const& c : cases)
    {
        auto taken = [&](std::string const& name) { return c.taken.count(name) > 0; };
        EXPECT_EQ(setupsaves::ReceivedSaveName(c.announced, taken), c.stored) << c.pName;
    }
    std::string const longName = setupsaves::ReceivedSaveName(std::string(5000, 'x'), nullptr);
    EXPECT_LE(longName.size(), setupsaves::MAX_NAME_LENGTH + 4);
    EXPECT_EQ(longName.substr(longName.size() - 4), ".rz5");
}

TEST(setup_saves, the_save_folder_moves_under_a_mod)
{
    EXPECT_EQ(setupsaves::SaveFolder(""), "save games");
    EXPECT_EQ(setupsaves::SaveFolder("valour"), "mod/valour/save games");
}
} // namespace
