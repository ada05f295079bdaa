// rz5-mapgen: paints the sample world's bitmaps and writes its map files; with --synthetic, a large world for measurements (of another size with --size), and with --world as well, a whole data folder with its countries and history.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "tools/mapgen/worldplan.h"

int main(int argc, char** argv)
{
    std::string Folder;
    std::string SampleData;
    bool bSynthetic = false;
    int32_t nWidth = 4096;
    int32_t nHeight = 2048;
    bool bSized = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--synthetic") == 0)
        {
            bSynthetic = true;
        }
        else if (std::strcmp(argv[i], "--size") == 0 && i + 2 < argc && !bSized)
        {
            nWidth = std::atoi(argv[++i]);
            nHeight = std::atoi(argv[++i]);
            bSized = true;
        }
        else if (std::strcmp(argv[i], "--world") == 0 && i + 1 < argc && SampleData.empty())
        {
            SampleData = argv[++i];
        }
        else if (Folder.empty() && argv[i][0] != '-')
        {
            Folder = argv[i];
        }
        else
        {
            Folder.clear();
            break;
        }
    }
    // The cells of the synthetic world must each hold a few pixels.
    bool const bSizeOk = !bSized || (bSynthetic && nWidth >= 300 && nHeight >= 160 && nWidth <= 8192 && nHeight <= 4096);
    if (Folder.empty() || (!SampleData.empty() && !bSynthetic) || !bSizeOk)
    {
        std::fprintf(stderr, "usage: rz5-mapgen [--synthetic [--size WIDTH HEIGHT] [--world SAMPLE_DATA]] FOLDER\n");
        return 2;
    }
    std::error_code Error;
    std::filesystem::create_directories(Folder, Error);
    Folder = std::filesystem::absolute(Folder, Error).string();
    if (Error)
    {
        std::fprintf(stderr, "rz5-mapgen: cannot make the folder %s\n", Folder.c_str());
        return 1;
    }
    // The synthetic world: 75 x 40 cells, 3,000 provinces, on 4096 x 2048 pixels unless sized.
    mapgen::SPlan const Plan = bSynthetic ? mapgen::MakeSyntheticWorld(nWidth, nHeight, 75, 40) : mapgen::MakeSampleWorld();
    if (SampleData.empty())
    {
        return mapgen::WritePlan(Plan, Folder) ? 0 : 1;
    }
    // A whole data folder: the rules beside the map folder.
    std::filesystem::create_directories(Folder + "/map", Error);
    bool const bOk = mapgen::WriteSyntheticCountries(Plan, SampleData, Folder) && mapgen::WritePlan(Plan, Folder + "/map");
    return bOk ? 0 : 1;
}
