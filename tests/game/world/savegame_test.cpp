// Save games: the top level written and read back byte for byte in both forms, the file replaced only whole, and damaged saves refused with the game left as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "game/war/war.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "gamefixture.h"
#include "savefolder.h"
#include "support/scratchfolder.h"

using testgame::game_on_sample_world;

namespace
{
namespace fs = std::filesystem;

using support::ReadWholeFile;
using support::WriteWholeFile;

class save_game : public game_on_sample_world
{
protected:
    void SetUp() override
    {
        game_on_sample_world::SetUp();
        // Something beyond a bare new game: a war with both sides and a
        // succession target, an emperor, a moved date and generator.
        auto* const pWar = new CWar();
        pWar->SetName(CString("The War of the Test"));
        pWar->AddAttacker(Tag("SRN"), false, false);
        pWar->AddDefender(Tag("CRV"), false, false);
        pWar->SetSuccessionTarget(Tag("VLS"));
        pWar->SetLastAction(CRZ5Date(1453, 2, 3));
        m_pGame->GetCurrentWars().Append(pWar);
        m_pGame->AccessEmpire().SetEmperor(Tag("HRN"), false);
        m_pGame->SetDate(CRZ5Date(1460, 6, 11));
        CSystem::_nSeed = 12345;
        CSystem::_nRandomCount = 77;
        CRandom::SynchronisedSeed();
    }

    // The save written to a file of the test's folder, as bytes.
    std::string Saved(bool binary, char const* name = "game.sav") const { return m_Saves.Save(*m_pGame, name, binary); }

    // Every refused load names the file, leaves the game's save form, digest
    // and generator as they were, and is not a loaded game.
    void ExpectRefusedAndUnchanged(std::string const& bytes, std::string const& what)
    {
        std::string const before = Saved(true, "before.sav");
        uint64_t const digest = ComputeDigest(*m_pGame);
        int32_t const seed = CSystem::_nSeed;
        int32_t const count = CSystem::_nRandomCount;
        int32_t const state = CRandom::GetState();
        CString problem;
        EXPECT_FALSE(m_pGame->LoadFromBytes(bytes, CString("damaged.sav"), problem)) << what;
        EXPECT_EQ(0U, std::string(problem.GetCharPtr()).find("Failed to load save file damaged.sav: ")) << what << ": "
                                                                                                      << problem.GetCharPtr();
        EXPECT_FALSE(m_pGame->IsSaveGame()) << what;
        EXPECT_EQ(digest, ComputeDigest(*m_pGame)) << what;
        EXPECT_TRUE(before == Saved(true, "after.sav")) << what;
        EXPECT_EQ(seed, CSystem::_nSeed) << what;
        EXPECT_EQ(count, CSystem::_nRandomCount) << what;
        EXPECT_EQ(state, CRandom::GetState()) << what;
    }

    worldgame::CSaveFolder const m_Saves;
};
} // namespace

TEST_F(save_game, SaveLoadSaveIsByteIdenticalInBothForms)
{
    for (bool const binary : {false, true})
    {
        std::string const first = Saved(binary);
        ASSERT_FALSE(first.empty());
        CString problem;
        ASSERT_TRUE(m_pGame->Load(CString(m_Saves.Path("game.sav").c_str()), problem)) << problem.GetCharPtr();
        EXPECT_TRUE(m_pGame->IsSaveGame());
        EXPECT_TRUE(first == Saved(binary)) << (binary ? "binary" : "text");
        // The other form of the loaded game reads back to the same game as well.
        std::string const other = Saved(!binary);
        ASSERT_TRUE(m_pGame->Load(CString(m_Saves.Path("game.sav").c_str()), problem)) << problem.GetCharPtr();
        EXPECT_TRUE(first == Saved(binary));
        EXPECT_TRUE(other == Saved(!binary));
    }
}

TEST_F(save_game, ALoadedGameHoldsWhatWasSaved)
{
    std::string const text = Saved(false);
    EXPECT_EQ(0U, text.find("date=\"1460.7.12\"\nplayer=\"---\"\n")) << text.substr(0, 80);
    // A different game in between, then the load brings the saved one back.
    m_pGame->Clear();
    m_pGame->SetDate(CRZ5Date(1500, 0, 0));
    CSystem::_nSeed = 1;
    CSystem::_nRandomCount = 2;
    CString problem;
    ASSERT_TRUE(m_pGame->LoadFromBytes(text, CString("game.sav"), problem)) << problem.GetCharPtr();
    EXPECT_EQ(CRZ5Date(1460, 6, 11), m_pGame->GetDate());
    EXPECT_EQ(12345, CSystem::_nSeed);
    EXPECT_EQ(77, CSystem::_nRandomCount);
    EXPECT_TRUE(m_pGame->AccessEmpire().GetEmperor().IsTag("HRN"));
    ASSERT_EQ(1, m_pGame->GetCurrentWars().GetCount());
    CWar const* const pWar = *m_pGame->GetCurrentWars().begin();
    EXPECT_STREQ("The War of the Test", pWar->GetName().GetCharPtr());
    ASSERT_EQ(1, pWar->GetAttackers().GetCount());
    EXPECT_TRUE(pWar->GetAttackers().begin()->IsTag("SRN"));
    ASSERT_EQ(1, pWar->GetDefenders().GetCount());
    EXPECT_TRUE(pWar->GetDefenders().begin()->IsTag("CRV"));
    EXPECT_TRUE(pWar->GetSuccessionTarget().IsTag("VLS"));
    EXPECT_EQ(CRZ5Date(1453, 2, 3), pWar->GetLastAction());
}

TEST_F(save_game, AWriteReplacesTheFileWholeAndAFailureLeavesTheOldOne)
{
    fs::path const path = m_Saves.Path("game.sav");
    WriteWholeFile(path, "the previous save");
    std::string const written = Saved(false);
    EXPECT_NE("the previous save", written);
    EXPECT_FALSE(fs::exists(m_Saves.Path("game.sav.tmp")));

    CString problem;
    // A folder that cannot exist (a file stands in its place): nothing is written anywhere.
    WriteWholeFile(m_Saves.Path("a_file"), "not a folder");
    fs::path const impossible = m_Saves.Path("a_file") / "game.sav";
    EXPECT_FALSE(m_pGame->Save(CString(impossible.c_str()), false, problem));
    EXPECT_EQ(0U, std::string(problem.GetCharPtr()).find("Failed to write save file "));
    EXPECT_EQ("not a folder", ReadWholeFile(m_Saves.Path("a_file")));

    // A target that cannot be replaced (a folder with something in it): the
    // temporary file goes again and the folder stays.
    fs::path const blocked = m_Saves.Path("blocked.sav");
    fs::create_directories(blocked);
    WriteWholeFile(blocked / "keep", "kept");
    problem = CString();
    EXPECT_FALSE(m_pGame->Save(CString(blocked.c_str()), true, problem));
    EXPECT_FALSE(problem.IsEmpty());
    EXPECT_FALSE(fs::exists(m_Saves.Path("blocked.sav.tmp")));
    EXPECT_EQ("kept", ReadWholeFile(blocked / "keep"));
    // The earlier save is untouched by the failures.
    EXPECT_TRUE(written == ReadWholeFile(path));
}

TEST_F(save_game, AMissingFileOrAFolderIsRefused)
{
    fs::create_directories(m_Saves.Path("a_folder.sav"));
    for (char const* name : {"missing.sav", "a_folder.sav"})
    {
        CString problem;
        fs::path const path = m_Saves.Path(name);
        EXPECT_FALSE(m_pGame->Load(CString(path.c_str()), problem)) << name;
        EXPECT_EQ(0U, std::string(problem.GetCharPtr()).find("Failed to load save file " + path.string() +
                                                             ": the file cannot be read ("))
            << problem.GetCharPtr();
        EXPECT_EQ(CRZ5Date(1460, 6, 11), m_pGame->GetDate());
    }
}

// A save cut anywhere is refused: never taken as a shorter game.
TEST_F(save_game, CutSavesAreRefusedAndTheGameStays)
{
    for (bool const binary : {false, true})
    {
        std::string const whole = Saved(binary);
        ASSERT_GT(whole.size(), 40U);
        std::vector<size_t> cuts = {0, 1, 3, 5, whole.size() / 2, whole.size() - 2};
        // Cuts between two statements too: a save is whole only with its last statement.
        for (size_t cut = 7; cut + 2 < whole.size(); cut += whole.size() / 23 + 1)
        {
            cuts.push_back(cut);
        }
        for (size_t const cut : cuts)
        {
            ExpectRefusedAndUnchanged(whole.substr(0, cut), std::string(binary ? "binary" : "text") + " cut at " +
                                                                std::to_string(cut));
        }
        // Cut inside the war block, which comes late: refused.
        size_t const war = binary ? whole.size() - 60 : whole.find("active_war={") + 20;
        ExpectRefusedAndUnchanged(whole.substr(0, war), std::string(binary ? "binary" : "text") + " cut in the war");
    }
}

TEST_F(save_game, DamagedTextSavesAreRefusedAndTheGameStays)
{
    struct SCase
    {
        char const* m_pName;
        std::string m_Bytes;
    };
    std::string const whole = Saved(false);
    std::string deep = "date=\"1470.1.1\"\nactive_war={\n";
    for (int i = 0; i < 5000; ++i)
    {
        deep += "name={";
    }
    SCase const cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02\xff garbage {{{ ="},
        {"no date", "player=\"---\"\nrebel=1\n"},
        {"bad date", "date=\"yesterday\"\n"},
        {"province number out of range", "date=\"1470.1.1\"\n999999={\n}\n"},
        {"province number negative", "date=\"1470.1.1\"\n-4={\n}\n"},
        {"huge province number", "date=\"1470.1.1\"\n99999999999999999999={\n}\n"},
        {"unknown tag", "date=\"1470.1.1\"\nQQQ={\n}\n"},
        {"unknown emperor", "date=\"1470.1.1\"\nemperor=\"QQQ\"\n"},
        {"war with an unknown side", "date=\"1470.1.1\"\nactive_war={\nname=\"x\"\nattacker=\"QQQ\"\n}\n"},
        {"war that is no block", "date=\"1470.1.1\"\nactive_war=3\n"},
        {"negative draw count", "date=\"1470.1.1\"\ncount=-5\n"},
        {"huge number", "date=\"1470.1.1\"\nseed=123456789012345678901234567890\n"},
        {"deep nesting", deep},
        {"unclosed block", whole + "active_war={\nname=\"x\"\n"},
        {"statements after a stray closing brace", whole + "}\nrebel=5\n"},
    };
    for (SCase const& c : cases)
    {
        ExpectRefusedAndUnchanged(c.m_Bytes, c.m_pName);
    }
}

// Bytes changed anywhere in either form: the load either succeeds or is
// refused with the game as it was; it never crashes or half-loads.
TEST_F(save_game, MutatedSavesNeverHalfLoad)
{
    CSimpleRandom random;
    random.Seed(20261213u);
    for (bool const binary : {false, true})
    {
        std::string const whole = Saved(binary);
        for (int round = 0; round < 60; ++round)
        {
            std::string mutated = whole;
            int const changes = 1 + random.GetInteger() % 4;
            for (int change = 0; change < changes; ++change)
            {
                size_t const at = static_cast<size_t>(random.GetInteger()) % mutated.size();
                mutated[at] = static_cast<char>(random.GetInteger() & 0xFF);
            }
            std::string const before = Saved(true, "before.sav");
            CString problem;
            if (m_pGame->LoadFromBytes(mutated, CString("mutated.sav"), problem))
            {
                // Whatever was loaded writes and reads back as itself.
                std::string const loaded = Saved(binary, "loaded.sav");
                ASSERT_TRUE(m_pGame->LoadFromBytes(loaded, CString("loaded.sav"), problem)) << problem.GetCharPtr();
                EXPECT_TRUE(loaded == Saved(binary, "again.sav"));
                ASSERT_TRUE(m_pGame->LoadFromBytes(whole, CString("game.sav"), problem)) << problem.GetCharPtr();
                m_pGame->RemoveSaveGameStatus();
            }
            else
            {
                EXPECT_TRUE(before == Saved(true, "after.sav")) << (binary ? "binary" : "text") << " round " << round;
            }
        }
    }
}
