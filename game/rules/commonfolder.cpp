// Finding a rule file in the game's or the mod's common folder.
#include "game/rules/commonfolder.h"

#include <string>

#include "engine/data/parser.h"
#include "engine/system/directorysettings.h"
#include "engine/system/exception.h"
#include "game/rules/datafilereader.h"

bool IsNameInsideCommonFolder(CString const& name)
{
    std::string const text = name.GetString();
    // Empty names, names starting with a slash or backslash, and any name with a colon (a drive
    // letter) are refused.
    if (text.empty() || text[0] == '/' || text[0] == '\\' || text.find(':') != std::string::npos)
    {
        return false;
    }
    size_t start = 0;
    // The <= lets the segment after the last separator be checked: "a/.." yields "a", then "..",
    // and is refused; "a/" ends with an empty segment and is accepted.
    while (start <= text.size())
    {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        // Only a whole segment equal to ".." is refused; "..a" and "a..b" pass.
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
    // The name is looked up with a leading backslash.
    return CDirectorySettings::Current().GetFileCandidates(CDirectorySettings::COMMON, CString("\\") + name);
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
            // The first candidate that opens is returned, and the later ones are not tried.
            return std::make_unique<CDataFileReader>(paths[i]);
        }
        catch (CFileException const&)
        {
            // A mod that extends the game's data leaves the files it lacks to the game.
            if (i + 1 == paths.size())
            {
                // Failures of earlier candidates are swallowed; only the last candidate's
                // exception is raised again.
                throw;
            }
        }
    }
    // This is reached only when there are no candidate paths at all.
    throw CFileException(__LINE__, CString(__FILE__), CString("no common folder to read ") + name);
}
