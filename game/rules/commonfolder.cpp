// Finding a rule file in the game's or the mod's common folder.
#include "game/rules/commonfolder.h"

#include <string>

#include "engine/data/parser.h"
#include "engine/system/exception.h"
#include "game/rules/datafilereader.h"

namespace
{
SCommonFolders& AccessFolders()
{
    static SCommonFolders folders;
    return folders;
}
} // namespace

void SetCommonFolders(SCommonFolders const& folders)
{
    AccessFolders() = folders;
}

SCommonFolders const& GetCommonFolders()
{
    return AccessFolders();
}

bool IsNameInsideCommonFolder(CString const& name)
{
    std::string const text = name.GetString();
    if (text.empty() || text[0] == '/' || text[0] == '\\' || text.find(':') != std::string::npos)
    {
        return false;
    }
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        if (text.compare(start, end - start, "..") == 0)
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

CArray<CString> GetCommonFileCandidates(CString const& name)
{
    SCommonFolders const& folders = GetCommonFolders();
    CArray<CString> paths;
    bool const hasMod = !folders.m_ModCommon.IsEmpty();
    if (hasMod && folders.m_eModAction == SCommonFolders::MOD_REPLACE)
    {
        paths.push_back(folders.m_ModCommon + "\\" + name);
        return paths;
    }
    if (hasMod && folders.m_eModAction == SCommonFolders::MOD_EXTEND)
    {
        paths.push_back(folders.m_ModCommon + "\\" + name);
    }
    paths.push_back(folders.m_GameCommon + "\\" + name);
    return paths;
}

std::unique_ptr<CReader> OpenCommonFile(CString const& name)
{
    if (!IsNameInsideCommonFolder(name))
    {
        throw CFileException(__LINE__, CString(__FILE__), CString("file name outside the common folder refused: ") + name);
    }
    CArray<CString> const paths = GetCommonFileCandidates(name);
    for (size_t i = 0; i < paths.size(); ++i)
    {
        try
        {
            return std::make_unique<CDataFileReader>(paths[i]);
        }
        catch (CFileException const&)
        {
            // A mod that extends the game's data leaves the files it lacks to the game.
            if (i + 1 == paths.size())
            {
                throw;
            }
        }
    }
    throw CFileException(__LINE__, CString(__FILE__), CString("no common folder to read ") + name);
}
