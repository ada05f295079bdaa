// The game program run in a window by the program's tests: its own user folder and map caches, its standard output
// and exit code, and the screenshots it writes read back as pictures.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "shell/d3dx/goldensupport.h"
#include "support/scratchfolder.h"

namespace windowedrun
{
struct SWindowedRun
{
    int m_nExit = -1;
    std::string m_Output;
};

inline std::string QuotedPath(std::filesystem::path const& Path)
{
    return "'" + Path.string() + "'";
}

// The game program with its own user folder (its preferences keep the launch dialog away, its screenshots land there)
// and map caches; standard output and the exit code. Standard error goes to a file of the user folder.
inline SWindowedRun RunWindowed(std::filesystem::path const& UserFolder, std::filesystem::path const& Cache,
                                std::string const& Arguments)
{
    std::filesystem::create_directories(UserFolder);
    support::WriteWholeFile(UserFolder / "preferences.txt", "userDefaults = { QORNShowSettingsDialogAgain = \"0\" }\n");
    std::string const Command = "RZ5_USER_DIR=" + QuotedPath(UserFolder) + " RZ5_CACHE_DIR=" + QuotedPath(Cache) + " " +
                                RZ5_GAME + " " + Arguments + " 2>" + QuotedPath(UserFolder / "stderr.txt");
    SWindowedRun Run;
    FILE* const pPipe = popen(Command.c_str(), "r");
    if (pPipe == nullptr)
    {
        return Run;
    }
    char Buffer[512];
    while (std::fgets(Buffer, sizeof(Buffer), pPipe) != nullptr)
    {
        Run.m_Output += Buffer;
    }
    int const nStatus = pclose(pPipe);
    Run.m_nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    return Run;
}

// The word after the first occurrence of the label in the output; empty when it is missing.
inline std::string WordAfter(std::string const& Output, std::string const& Label)
{
    size_t const nAt = Output.find(Label);
    if (nAt == std::string::npos)
    {
        return std::string();
    }
    size_t const nStart = nAt + Label.size();
    return Output.substr(nStart, Output.find_first_of(" \n", nStart) - nStart);
}

inline uint32_t LittleAt(std::string const& Bytes, size_t nAt, int32_t nCount)
{
    uint32_t nValue = 0;
    for (int32_t i = nCount - 1; i >= 0; --i)
    {
        nValue = (nValue << 8) | static_cast<uint8_t>(Bytes[nAt + static_cast<size_t>(i)]);
    }
    return nValue;
}

// An uncompressed true-colour TGA of 24 or 32 bits, as the screenshots are written, with rows from the bottom; false
// for anything else.
inline bool ReadTga(std::filesystem::path const& Path, Mvask::SPicture& Picture)
{
    std::string const Bytes = support::ReadWholeFile(Path);
    if (Bytes.size() < 18 || Bytes[1] != 0 || Bytes[2] != 2)
    {
        return false;
    }
    int32_t const nBytesPerPixel = static_cast<uint8_t>(Bytes[16]) / 8;
    Picture.m_nWidth = static_cast<int32_t>(LittleAt(Bytes, 12, 2));
    Picture.m_nHeight = static_cast<int32_t>(LittleAt(Bytes, 14, 2));
    bool const bTopFirst = (static_cast<uint8_t>(Bytes[17]) & 0x20) != 0;
    size_t const nData = 18 + static_cast<uint8_t>(Bytes[0]);
    size_t const nPixels = static_cast<size_t>(Picture.m_nWidth) * static_cast<size_t>(Picture.m_nHeight);
    if ((nBytesPerPixel != 3 && nBytesPerPixel != 4) || nPixels == 0 ||
        Bytes.size() < nData + nPixels * static_cast<size_t>(nBytesPerPixel))
    {
        return false;
    }
    Picture.m_Rgb.resize(nPixels * 3);
    for (int32_t y = 0; y < Picture.m_nHeight; ++y)
    {
        int32_t const nRow = bTopFirst ? Picture.m_nHeight - 1 - y : y;
        for (int32_t x = 0; x < Picture.m_nWidth; ++x)
        {
            size_t const nFrom = nData + static_cast<size_t>((nRow * Picture.m_nWidth + x) * nBytesPerPixel);
            size_t const nTo = static_cast<size_t>((y * Picture.m_nWidth + x) * 3);
            Picture.m_Rgb[nTo] = static_cast<uint8_t>(Bytes[nFrom + 2]);
            Picture.m_Rgb[nTo + 1] = static_cast<uint8_t>(Bytes[nFrom + 1]);
            Picture.m_Rgb[nTo + 2] = static_cast<uint8_t>(Bytes[nFrom]);
        }
    }
    return true;
}
} // namespace windowedrun
