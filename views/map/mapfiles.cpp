// The map's files through the data folders of CDirectorySettings.
#include "views/map/mapfiles.h"

#include <algorithm>
#include <string>

#include "engine/system/directorysettings.h"

namespace
{
// Every lookup puts a slash before the name, so callers give names relative to the folder
// ("terrain/base.dds") and the directory settings resolve the rest.
CString InFolder(int32_t nDirectory, CString const& Name)
{
    return CDirectorySettings::Current().ResolveFile(nDirectory, CString("/") + Name);
}
} // namespace

CString FindMapFile(CString const& Name)
{
    return InFolder(CDirectorySettings::MAP, Name);
}

CString FindGraphicsFile(CString const& Name)
{
    return InFolder(CDirectorySettings::GFX, Name);
}

std::vector<CString> CollectGraphicsFiles(CString const& Subfolder, char const* pExtension)
{
    std::string const Extension = pExtension;
    std::vector<CDirectorySettings::SCollectedFile> Files =
        CDirectorySettings::Current().CollectFiles(CDirectorySettings::GFX, CString(pExtension), CString("/") + Subfolder);
    std::vector<CDirectorySettings::SCollectedFile> Kept;
    for (CDirectorySettings::SCollectedFile& File : Files)
    {
        std::string const Name = File.m_Name.GetString();
        // The collected files are filtered again by an exact, case-sensitive suffix test: "a.dds"
        // against ".dds" compares from index 1 and is kept, while a name shorter than the
        // extension, or one ending otherwise, is dropped.
        if (Name.size() >= Extension.size() && Name.compare(Name.size() - Extension.size(), Extension.size(), Extension) == 0)
        {
            Kept.push_back(std::move(File));
        }
    }
    // Names compare byte by byte. The stable sort keeps the collection's order among equal names,
    // and only the paths are returned.
    std::stable_sort(Kept.begin(), Kept.end(),
                     [](CDirectorySettings::SCollectedFile const& a, CDirectorySettings::SCollectedFile const& b)
                     { return std::string(a.m_Name.GetString()) < std::string(b.m_Name.GetString()); });
    std::vector<CString> Paths;
    for (CDirectorySettings::SCollectedFile const& File : Kept)
    {
        Paths.push_back(File.m_Path);
    }
    return Paths;
}
