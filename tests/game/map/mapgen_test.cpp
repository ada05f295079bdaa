// The map generator writes exactly the sample world's committed map files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "mapfixture.h"

// Runs the generator into a freshly emptied folder. Each regular file of the sample folder must
// then exist there with identical bytes.
TEST(MapGenerator, RewritesTheCommittedSampleWorldByteForByte)
{
    std::string const Folder = mapfixture::Scratch("generated");
    // Both the program path and the folder are quoted, so paths with spaces reach the program as
    // single arguments.
    std::string const Command = std::string("\"") + RZ5_MAPGEN + "\" \"" + Folder + "\"";
    ASSERT_EQ(std::system(Command.c_str()), 0);
    int32_t nCompared = 0;
    for (auto const& Entry : std::filesystem::directory_iterator(mapfixture::SampleFolder()))
    {
        if (!Entry.is_regular_file())
        {
            continue;
        }
        std::string const Name = Entry.path().filename().string();
        std::filesystem::path const Generated = std::filesystem::path(Folder) / Name;
        ASSERT_TRUE(std::filesystem::exists(Generated)) << Name;
        EXPECT_TRUE(mapfixture::ReadBytes(Entry.path().string()) == mapfixture::ReadBytes(Generated.string())) << Name << " differs";
        ++nCompared;
    }
    // And nothing more than the committed files.
    int32_t nGenerated = 0;
    // Counts every entry of the output folder, subfolders included. Equality with nCompared means
    // nothing was written beyond the committed files.
    for ([[maybe_unused]] auto const& Entry : std::filesystem::directory_iterator(Folder))
    {
        ++nGenerated;
    }
    EXPECT_EQ(nGenerated, nCompared);
    // Without this check, an empty sample folder would make both counts zero and the test would
    // pass.
    EXPECT_GT(nCompared, 0);
}

TEST(MapGenerator, RefusesAMissingFolderArgument)
{
    // The folder argument is left out and all output is discarded; only a nonzero exit status is
    // checked.
    std::string const Command = std::string("\"") + RZ5_MAPGEN + "\" > /dev/null 2>&1";
    EXPECT_NE(std::system(Command.c_str()), 0);
}
