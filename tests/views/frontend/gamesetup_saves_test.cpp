// The setup screen's saved games: the save folder listed as rows with their title, date and country; a ticked save
// loaded in single player, a damaged one refused with the game left as it was; the pieces a transfer relies on (the
// compressed bytes taken back within a limit, the progress and player count texts).
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "game/country/country.h"
#include "game/settings/gametext.h"
#include "game/world/digest.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "views/frontend/frontendscreen.h"
#include "views/frontend/setuprows.h"
#include "views/frontend/setupsaves.h"

namespace setupsavestest
{
using frontendscreen::front_end_on_sample_world;

std::string Text(CString const& text)
{
    return text.GetCharPtr();
}

std::string Key(char const* pKey)
{
    return Text(KeyString(pKey));
}

std::string ReadFile(std::filesystem::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

void WriteFile(std::filesystem::path const& path, std::string const& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

CBlob Compressed(std::string const& bytes)
{
    CBlob plain;
    plain.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    CBlob packed;
    EXPECT_TRUE(CZip::Compress(&plain, &packed));
    return packed;
}

TEST(setup_save_rows, a_title_is_the_name_before_its_first_extension)
{
    struct SCase
    {
        char const* pName;
        char const* pTitle;
    };
    for (SCase const& c : {SCase{"Brevaine.rz5", "Brevaine"}, SCase{"old.rz5.rz5", "old"}, SCase{"oldrz5", "oldrz5"},
                           SCase{".rz5", ""}, SCase{"war 1453.rz5", "war 1453"}})
    {
        EXPECT_EQ(CSavegameItem::Title(c.pName), c.pTitle) << c.pName;
    }
}

TEST(setup_save_rows, the_progress_of_a_transfer_reads_as_a_truncated_percentage)
{
    struct SCase
    {
        float fProgress;
        bool bDone;
        char const* pColour;
        int32_t nPercent;
    };
    for (SCase const& c : {SCase{0.4567f, false, "\xA7Y", 45}, SCase{0.0f, false, "\xA7Y", 0},
                           SCase{0.999f, false, "\xA7Y", 99}, SCase{1.0f, true, "\xA7G", 100}})
    {
        CText value = KeyText("SAVE_PROG");
        value.Set("VALUE", CString(c.nPercent));
        EXPECT_EQ(Text(CHumanItem::ProgressText(c.fProgress, c.bDone)),
                  std::string(c.pColour) + Text(TextString(value)) + "\xA7W")
            << c.fProgress;
    }
}

TEST(setup_players, the_player_count_names_one_player_alone)
{
    struct SCase
    {
        int32_t nPlayers;
        char const* pText;
    };
    for (SCase const& c : {SCase{0, "0 players"}, SCase{1, "1 player"}, SCase{2, "2 players"}, SCase{32, "32 players"}})
    {
        EXPECT_EQ(Text(CGameSetup::PlayerAmount(c.nPlayers)), c.pText);
    }
}

// What arrives compressed is taken back only whole and within the limit: cut, mutated, foreign or swelling streams
// give nothing.
TEST(setup_saves, a_received_save_is_taken_back_only_whole_and_within_the_limit)
{
    std::string const save = "date = 1453.5.30\nplayer = SRN\n" + std::string(50000, 'x');
    CBlob const packed = Compressed(save);
    std::string const packedBytes(packed.GetData(), packed.GetSize());
    CBlob cut;
    cut.Append(packed.GetData(), packed.GetSize() / 2);
    std::string mutatedBytes = packedBytes;
    mutatedBytes[mutatedBytes.size() / 2] = static_cast<char>(mutatedBytes[mutatedBytes.size() / 2] ^ 0x5A);
    CBlob mutated;
    mutated.Append(mutatedBytes.data(), static_cast<uint32_t>(mutatedBytes.size()));
    CBlob foreign;
    foreign.Append(save.data(), static_cast<uint32_t>(save.size()));
    // A few hundred bytes that swell to 8 MB.
    CBlob const bomb = Compressed(std::string(8u * 1024u * 1024u, '\0'));
    ASSERT_LT(bomb.GetSize(), 1024u);
    struct SCase
    {
        char const* pName;
        CBlob const* pReceived;
        uint32_t nLimit;
        bool bTaken;
    };
    CBlob const empty;
    SCase const cases[] = {
        {"whole", &packed, setupsaves::MAX_SAVE_BYTES, true},
        {"cut", &cut, setupsaves::MAX_SAVE_BYTES, false},
        {"mutated", &mutated, setupsaves::MAX_SAVE_BYTES, false},
        {"not compressed", &foreign, setupsaves::MAX_SAVE_BYTES, false},
        {"nothing", &empty, setupsaves::MAX_SAVE_BYTES, false},
        {"swelling past the limit", &bomb, 1024u * 1024u, false},
        {"swelling within the limit", &bomb, 16u * 1024u * 1024u, true},
    };
    for (SCase const& c : cases)
    {
        std::string bytes = "left over";
        EXPECT_EQ(setupsaves::DecompressReceivedSave(*c.pReceived, bytes, c.nLimit), c.bTaken) << c.pName;
        if (!c.bTaken)
        {
            EXPECT_TRUE(bytes.empty()) << c.pName;
        }
    }
    std::string bytes;
    ASSERT_TRUE(setupsaves::DecompressReceivedSave(packed, bytes, setupsaves::MAX_SAVE_BYTES));
    EXPECT_EQ(bytes, save);
}

// The folder's saves are its plain files whose names end in "rz5", sorted; a folder that is not there lists nothing.
TEST(setup_saves, the_save_folder_lists_its_save_files_sorted)
{
    std::filesystem::path const folder =
        std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("list-saves-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "folder.rz5");
    for (char const* pName : {"b.rz5", "a.rz5", "notes.txt", "oldrz5", "c.rz5.bak"})
    {
        WriteFile(folder / pName, "date = 1453.5.30\n");
    }
    EXPECT_EQ(setupsaves::ListSaveFiles(folder.string() + "/"),
              (std::vector<std::string>{"a.rz5", "b.rz5", "oldrz5"}));
    EXPECT_TRUE(setupsaves::ListSaveFiles((folder / "missing").string()).empty());
    std::filesystem::remove_all(folder);
}

// The single-player setup screen over a save folder of its own.
class saved_games_of_the_setup_screen : public front_end_on_sample_world
{
protected:
    void SetUp() override
    {
        front_end_on_sample_world::SetUp();
        m_Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("setup-saves-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override
    {
        front_end_on_sample_world::TearDown();
        std::filesystem::remove_all(m_Folder);
    }

    // The sample game, played as SRN, saved in the folder under the name; its bytes.
    std::string SaveGame(char const* pName)
    {
        CString problem;
        CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
        pGame->SetPlayer(frontendscreen::Tag("SRN"));
        EXPECT_TRUE(pGame->Save(CString((m_Folder / pName).string().c_str()), false, problem)) << Text(problem);
        return ReadFile(m_Folder / pName);
    }
    // The single-player setup screen showing its saved games.
    CGameSetup& OpenSavedGames()
    {
        Build();
        m_pFrontEnd->SetSaveFolder(m_Folder.string());
        Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
        CGameSetup& setup = *SetupScreen();
        m_pFrontEnd->Idle(); // the local player joins
        Click(CFrontEnd::SETUP_WINDOW, CGameSetup::SAVEDGAME_TAB);
        return setup;
    }
    static CSavegameItem* RowOf(CGameSetup const& setup, char const* pFile)
    {
        for (CSavegameItem* pRow : setup.GetSaveRows())
        {
            if (pRow->GetFileName() == pFile)
            {
                return pRow;
            }
        }
        return nullptr;
    }
    static std::string RowText(CSavegameItem const& row, char const* pName)
    {
        CInstantTextBox* const pBox = row.GetWindow()->GetInstantTextBox(CString(pName));
        return pBox != nullptr ? Text(pBox->GetText()) : std::string("<none>");
    }
    static uint64_t Digest() { return ComputeDigest(*CCurrentGameState::AccessInstance()); }

    std::filesystem::path m_Folder;
};

// The tab lists the folder's saves with their title, date and country; a save naming no country of the game, or whose
// header is cut, shows no shield; the bookmarks make way.
TEST_F(saved_games_of_the_setup_screen, the_tab_lists_each_save_with_its_title_date_and_country)
{
    SaveGame("Brevaine War.rz5");
    CRZ5Date const savedDate = CCurrentGameState::AccessInstance()->GetDate();
    WriteFile(m_Folder / "ghost.rz5", "date = 1500.1.2\nplayer = ZZQ\n");
    WriteFile(m_Folder / "cut.rz5", "date = 16");
    WriteFile(m_Folder / "huge.rz5", "date = 1520.3.4\nplayer = " + std::string(3u * 1024u * 1024u, 'S'));
    WriteFile(m_Folder / "notes.txt", "date = 1500.1.2\n");
    CGameSetup& setup = OpenSavedGames();
    EXPECT_FALSE(Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::BOOKMARK_WINDOW))->IsShown());
    EXPECT_TRUE(Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::SAVE_WINDOW))->IsShown());
    std::vector<std::string> files;
    for (CSavegameItem* pRow : setup.GetSaveRows())
    {
        files.push_back(pRow->GetFileName());
    }
    EXPECT_EQ(files, (std::vector<std::string>{"Brevaine War.rz5", "cut.rz5", "ghost.rz5", "huge.rz5"}));
    struct SCase
    {
        char const* pFile;
        char const* pTitle;
        std::string date;
        char const* pCountry;
    };
    SCase const cases[] = {
        {"Brevaine War.rz5", "Brevaine War", Text(savedDate.GetLongRZ5String()), "SRN"},
        {"ghost.rz5", "ghost", Text(CRZ5Date(CString("1500.1.2")).GetLongRZ5String()), nullptr},
        {"cut.rz5", "cut", "", nullptr},
        {"huge.rz5", "huge", Text(CRZ5Date(CString("1520.3.4")).GetLongRZ5String()), nullptr},
    };
    for (SCase const& c : cases)
    {
        CSavegameItem const* const pRow = RowOf(setup, c.pFile);
        ASSERT_NE(pRow, nullptr) << c.pFile;
        EXPECT_EQ(RowText(*pRow, CSavegameItem::TITLE), c.pTitle) << c.pFile;
        EXPECT_EQ(RowText(*pRow, CSavegameItem::DATE), c.date) << c.pFile;
        EXPECT_EQ(CGameSetup::IsCountrySet(pRow->GetCountry()), c.pCountry != nullptr) << c.pFile;
        if (c.pCountry != nullptr)
        {
            EXPECT_TRUE(pRow->GetCountry().IsTag(c.pCountry)) << c.pFile;
        }
    }
    // The new-game tab brings the bookmarks back.
    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::NEWGAME_TAB);
    EXPECT_TRUE(Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::BOOKMARK_WINDOW))->IsShown());
    EXPECT_FALSE(Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::SAVE_WINDOW))->IsShown());
}

// A ticked save that cannot be read whole is refused and the game stays as it was; the whole one is loaded, its
// country given to the player, the bookmark cleared, and the other rows' boxes go up.
TEST_F(saved_games_of_the_setup_screen, a_ticked_save_is_loaded_and_a_damaged_one_leaves_the_game_as_it_was)
{
    std::string const bytes = SaveGame("Brevaine War.rz5");
    WriteFile(m_Folder / "cut.rz5", bytes.substr(0, bytes.size() / 2));
    std::string mutated = bytes;
    mutated.replace(mutated.size() / 3, 12, "}}}} = {{ x");
    WriteFile(m_Folder / "mutated.rz5", mutated);
    CGameSetup& setup = OpenSavedGames();
    // The save as the game reads it, then the game moved on a few days, so that a load is seen.
    CString problem;
    ASSERT_TRUE(CCurrentGameState::AccessInstance()->Load(CString((m_Folder / "Brevaine War.rz5").string().c_str()),
                                                          problem));
    uint64_t const saved = Digest();
    CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(CString("1453.6.9")));
    uint64_t const moved = Digest();
    ASSERT_NE(moved, saved);
    for (char const* pDamaged : {"cut.rz5", "mutated.rz5"})
    {
        CSavegameItem* const pRow = RowOf(setup, pDamaged);
        ASSERT_NE(pRow, nullptr);
        pRow->GetBox()->SetDown();
        EXPECT_EQ(setup.GetNotices().back(), KeyString("LOAD_GAME_FAILED")) << pDamaged;
        EXPECT_EQ(Digest(), moved) << pDamaged;
        EXPECT_EQ(setup.GetChosenSave(), pDamaged);
    }
    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::NEWGAME_TAB);
    PickBookmark("BM_BREVAINE_WAR");
    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::SAVEDGAME_TAB);
    CSavegameItem* const pWhole = RowOf(setup, "Brevaine War.rz5");
    ASSERT_NE(pWhole, nullptr);
    RowOf(setup, "cut.rz5")->GetBox()->SetDownWithoutNotify();
    pWhole->GetBox()->SetDown();
    EXPECT_EQ(setup.GetNotices().back(), KeyString("SAVE_LOADED"));
    EXPECT_EQ(Digest(), saved);
    EXPECT_TRUE(pWhole->IsSelected());
    EXPECT_FALSE(RowOf(setup, "cut.rz5")->GetBox()->IsDown());
    m_pFrontEnd->Idle();
    EXPECT_TRUE(setup.GetChosenCountry().IsTag("SRN"));
    EXPECT_TRUE(setup.GetBookMarkNameSelected().IsEmpty());
    EXPECT_FALSE(setup.IsBusy());
    // Started, the game continues the save: the launch names its file.
    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::START_BUTTON);
    m_pFrontEnd->Idle();
    ASSERT_TRUE(m_pFrontEnd->IsLaunching());
    EXPECT_EQ(std::filesystem::path(m_pFrontEnd->GetLaunchSave()), m_Folder / "Brevaine War.rz5");
}
// The new-game tab after a save was loaded takes every machine back to a new game: the world is reset (the players
// kept), the chosen save forgotten and the player told; once the game is a new one again the tab reverts nothing more.
TEST_F(saved_games_of_the_setup_screen, the_new_game_tab_reverts_a_loaded_save_to_a_new_game_once)
{
    SaveGame("Brevaine War.rz5");
    CGameSetup& setup = OpenSavedGames();
    std::vector<bool> resets;
    setup.SetWorldReset([&resets](bool clear) {
        resets.push_back(clear);
        CCurrentGameState::AccessInstance()->RemoveSaveGameStatus();
    });
    CSavegameItem* const pRow = RowOf(setup, "Brevaine War.rz5");
    ASSERT_NE(pRow, nullptr);
    pRow->GetBox()->SetDown();
    ASSERT_EQ(setup.GetNotices().back(), KeyString("SAVE_LOADED"));
    ASSERT_TRUE(CCurrentGameState::AccessInstance()->IsSaveGame());
    ASSERT_EQ(setup.GetChosenSave(), "Brevaine War.rz5");
    auto reverts = [&setup] {
        return std::count(setup.GetNotices().begin(), setup.GetNotices().end(), KeyString("REVERT_SAVE_CAL"));
    };
    for (int32_t click = 0; click < 2; ++click)
    {
        Click(CFrontEnd::SETUP_WINDOW, CGameSetup::NEWGAME_TAB);
        m_pFrontEnd->Idle();
        m_pFrontEnd->Idle();
        EXPECT_EQ(reverts(), 1) << click;
        EXPECT_EQ(resets, std::vector<bool>{false}) << click;
        EXPECT_TRUE(setup.GetChosenSave().empty()) << click;
        EXPECT_EQ(setup.GetChosenChecksum(), -1) << click;
        EXPECT_FALSE(setup.IsBusy()) << click;
        EXPECT_FALSE(CCurrentGameState::AccessInstance()->IsSaveGame()) << click;
    }
}
} // namespace setupsavestest
