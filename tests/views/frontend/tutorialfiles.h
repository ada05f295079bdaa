// Test support for the tutorial: a scripted system that lists and finds the data folder's files, so that the
// tutorial reads its chapter folder, and the sample chapters copied into a data folder.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "graphics/gui/guisupport.h"

namespace tutorialfiles
{
// The scripted system with the data folder's files listed and found, as the platform's system lists them: sorted by
// their names in lower case.
class CTutorialFilesSystem : public guitest::CScriptedSystem
{
public:
    using guitest::CScriptedSystem::CScriptedSystem;

    CList<CString> GetFileNames(CString const& Folder, CString Extension) const override
    {
        std::vector<std::string> names;
        std::error_code error;
        for (auto const& entry : std::filesystem::directory_iterator(Folder.GetCharPtr(), error))
        {
            std::string const name = entry.path().filename().string();
            std::string const ending = Extension.GetCharPtr();
            if (entry.is_regular_file() && name.size() >= ending.size() &&
                name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
            {
                names.push_back(name);
            }
        }
        auto lower = [](std::string text) {
            std::transform(text.begin(), text.end(), text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return text;
        };
        std::sort(names.begin(), names.end(),
                  [&lower](std::string const& a, std::string const& b) { return lower(a) < lower(b); });
        CList<CString> list;
        for (std::string const& name : names)
        {
            list.Append(CString(name.c_str()));
        }
        return list;
    }
    bool FileExists(CString const& Path) override
    {
        std::string path = Path.GetCharPtr();
        std::replace(path.begin(), path.end(), '\\', '/');
        return std::filesystem::is_regular_file(path);
    }
};


// The sample chapters and their saved game copied into the data folder's "tutorial" folder.
inline void CopySampleChapters(std::filesystem::path const& dataFolder)
{
    std::filesystem::create_directories(dataFolder / "tutorial");
    for (auto const& entry : std::filesystem::directory_iterator(std::filesystem::path(RZ5_SOURCE_DIR) / "data/tutorial"))
    {
        std::filesystem::copy_file(entry.path(), dataFolder / "tutorial" / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}
} // namespace tutorialfiles
