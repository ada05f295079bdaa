// Test support: a folder of the running test's own for saved games, removed with it, and a game saved into it as bytes.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/world/gamestate.h"
#include "support/scratchfolder.h"

namespace worldgame
{
// Made empty when the test begins and removed when it ends. The process id
// keeps two runs of the same test program apart.
class CSaveFolder
{
public:
    CSaveFolder()
        : m_Folder(support::TestFolderPath().string() + "_" + std::to_string(getpid()))
    {
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        std::filesystem::create_directories(m_Folder);
    }
    ~CSaveFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }
    CSaveFolder(CSaveFolder const&) = delete;
    CSaveFolder& operator=(CSaveFolder const&) = delete;

    std::filesystem::path const& Folder() const { return m_Folder; }
    std::filesystem::path Path(char const* name) const { return m_Folder / name; }

    // The game saved to the file of the name in the form; its bytes.
    std::string Save(CCurrentGameState const& game, char const* name, bool binary = false) const
    {
        CString problem;
        std::filesystem::path const path = Path(name);
        EXPECT_TRUE(game.Save(CString(path.c_str()), binary, problem)) << problem.GetCharPtr();
        return support::ReadWholeFile(path);
    }

private:
    std::filesystem::path m_Folder;
};
} // namespace worldgame
