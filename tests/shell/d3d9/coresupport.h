// Test support for the Direct3D object and device: captured kit log lines and preferences of a fresh folder.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/desktop/kitlog.h"
#include "shell/desktop/preferences.h"
#include "support/scratchfolder.h"

namespace coretest
{
// The kit's log lines while it lives.
class CLogLines
{
public:
    CLogLines()
    {
        Lines().clear();
        Mvask::SetKitLogSink(&Record);
    }
    ~CLogLines() { Mvask::SetKitLogSink(nullptr); }
    CLogLines(CLogLines const&) = delete;
    CLogLines& operator=(CLogLines const&) = delete;

    static std::vector<std::string>& Lines()
    {
        static std::vector<std::string> _Lines;
        return _Lines;
    }
    // Lines that hold the text.
    static int32_t Count(std::string const& Text)
    {
        int32_t n = 0;
        for (std::string const& Line : Lines())
        {
            n += Line.find(Text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

private:
    static void Record(char const* pLine) { Lines().emplace_back(pLine); }
};

// Preferences read from a fresh folder's "preferences.txt" with the given text.
inline void UsePreferences(std::string const& Text)
{
    std::filesystem::path const Folder = support::FreshTestFolder();
    std::ofstream(Folder / "preferences.txt") << Text;
    Mvask::Prefs::Reset();
    Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
    Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
}
} // namespace coretest
