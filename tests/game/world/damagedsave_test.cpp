// Damaged text saves of a whole new game, map and history included: what the program never writes (an unknown
// history record, a stray parenthesis before a statement, goods or a culture the rules lack) is refused with a line
// naming it, and the running game stays as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "sampleworldgame.h"
#include "support/scratchfolder.h"

namespace
{
namespace fs = std::filesystem;

class damaged_save : public worldgame::game_with_map
{
protected:
    // The game's save in the form asked for, as bytes.
    std::string SaveBytes(bool binary, char const* name)
    {
        fs::path const path = support::TestFolder() / name;
        CString problem;
        EXPECT_TRUE(m_pGame->Save(CString(path.c_str()), binary, problem)) << problem.GetCharPtr();
        return support::ReadWholeFile(path);
    }

    // The top-level block of the key ("SRN={" to its closing brace at the start of a line): where it starts and ends.
    static std::pair<size_t, size_t> TopLevelBlock(std::string const& save, std::string const& key)
    {
        size_t const start = save.find("\n" + key + "={\n");
        size_t const end = start == std::string::npos ? start : save.find("\n}\n", start + 1);
        return {start, end};
    }

    // The save with the text put in before (or after) the first occurrence of the anchor inside the top-level block.
    static std::string InsertedInBlock(std::string const& save, std::string const& block, std::string const& anchor,
                                       std::string const& text, bool after = false)
    {
        auto const [start, end] = TopLevelBlock(save, block);
        size_t const at = start == std::string::npos ? start : save.find(anchor, start);
        if (at == std::string::npos || at > end)
        {
            ADD_FAILURE() << "no " << anchor << " in " << block;
            return save;
        }
        size_t const cut = after ? at + anchor.size() : at;
        return save.substr(0, cut) + text + save.substr(cut);
    }

    // The save with the value of the first statement keyed so inside the block replaced.
    static std::string ReplacedInBlock(std::string const& save, std::string const& block, std::string const& key,
                                       std::string const& value)
    {
        auto const [start, end] = TopLevelBlock(save, block);
        size_t at = start == std::string::npos ? start : save.find(key + "=", start);
        // The key itself, not the end of a longer one.
        while (at != std::string::npos && save[at - 1] != '\t' && save[at - 1] != ' ' && save[at - 1] != '\n')
        {
            at = save.find(key + "=", at + 1);
        }
        if (at == std::string::npos || at > end)
        {
            ADD_FAILURE() << "no " << key << " in " << block;
            return save;
        }
        size_t const valueAt = at + key.size() + 1;
        return save.substr(0, valueAt) + value + save.substr(save.find('\n', valueAt));
    }

    // The load is refused with the line that names the damage, and the game, its save form and the generator stay.
    void ExpectRefused(std::string const& bytes, std::string const& named, std::string const& what)
    {
        std::string const before = SaveBytes(true, "before.sav");
        uint64_t const digest = ComputeDigest(*m_pGame);
        int32_t const seed = CSystem::_nSeed;
        int32_t const count = CSystem::_nRandomCount;
        CString problem;
        EXPECT_FALSE(m_pGame->LoadFromBytes(bytes, CString("damaged.sav"), problem)) << what;
        std::string const line = problem.GetCharPtr();
        EXPECT_EQ(0U, line.find("Failed to load save file damaged.sav: " + named)) << what << ": " << line;
        EXPECT_FALSE(m_pGame->IsSaveGame()) << what;
        EXPECT_EQ(digest, ComputeDigest(*m_pGame)) << what;
        EXPECT_TRUE(before == SaveBytes(true, "after.sav")) << what;
        EXPECT_EQ(seed, CSystem::_nSeed) << what;
        EXPECT_EQ(count, CSystem::_nRandomCount) << what;
    }
};
} // namespace

TEST_F(damaged_save, WhatTheProgramNeverWritesIsRefusedAndTheGameStays)
{
    std::string const whole = SaveBytes(false, "whole.txt");
    // The damage alone makes the difference: the save itself loads, and the game is back as it was.
    CString problem;
    ASSERT_TRUE(m_pGame->LoadFromBytes(whole, CString("whole.txt"), problem)) << problem.GetCharPtr();
    m_pGame->RemoveSaveGameStatus();
    ASSERT_TRUE(whole == SaveBytes(false, "again.txt"));

    struct SCase
    {
        char const* m_pWhat;
        std::string m_Bytes;
        char const* m_pNamed;
    };
    SCase const cases[] = {
        {"an unknown record in a country's history",
         InsertedInBlock(whole, "SRN", "history={\n", "no_such_record=yes\n", true),
         "Unexpected token: no_such_record"},
        {"an unknown record in a dated block of a country's history",
         InsertedInBlock(whole, "SRN", "history={\n", "1400.1.1={\nno_such_record=5\n}\n", true),
         "Unexpected token: no_such_record"},
        {"an unknown record in a province's history",
         InsertedInBlock(whole, "19", "history={\n", "1400.1.1={\nno_such_record=yes\n}\n", true),
         "Unexpected token: no_such_record"},
        {"a stray parenthesis before a country's statement", InsertedInBlock(whole, "SRN", "treasury=", ")"),
         "Malformed token: )"},
        {"a stray parenthesis before a province's statement", InsertedInBlock(whole, "19", "culture=", ") "),
         "Malformed token: )"},
        {"goods the rules lack", ReplacedInBlock(whole, "19", "trade_goods", "\"no_such_goods\""),
         "Malformed token: no_such_goods"},
        {"a culture the rules lack", ReplacedInBlock(whole, "19", "culture", "no_such_culture"),
         "Malformed token: no_such_culture"},
        {"a religion the rules lack", ReplacedInBlock(whole, "19", "religion", "no_such_religion"),
         "Malformed token: no_such_religion"},
        {"an unknown key in a province", InsertedInBlock(whole, "19", "culture=", "no_such_key=yes\n"),
         "Unexpected token: no_such_key"},
        {"an unknown key in a country", InsertedInBlock(whole, "SRN", "treasury=", "no_such_key=yes\n"),
         "Unexpected token: no_such_key"},
    };
    for (SCase const& c : cases)
    {
        ASSERT_NE(c.m_Bytes, whole) << c.m_pWhat;
        ExpectRefused(c.m_Bytes, c.m_pNamed, c.m_pWhat);
    }
}
