// CTextDatabase: building the database from the localisation tables, and looking keys up.
#include "engine/text/textdatabase.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "engine/data/blob.h"
#include "engine/data/discfile.h"
#include "engine/system/log.h"
#include "engine/text/table.h"
#include "engine/text/textlog.h"
#include "port/platform/files.h"

// Owns the database that AccessInstance hands out; SetInstance replaces it and deletes the one it
// held.
std::unique_ptr<CTextDatabase> CTextDatabase::_pInstance;

namespace
{
    // A key cell starting with this character marks the whole row as a comment, which AddRow
    // skips.
    char const CommentMark = '#';
    char const Escape = '\\';
    char const EscapedLineBreak = 'n';
    char const TextDatabaseLineEnd = '\n';
    char const* const TableNameMark = ".csv";
    char const* const FolderSeparator = "/";
    // Width of the line of stars that closes each language's text-log.
    int const NoOfAsterisks = 59;

    // The table text with every backslash-n made one line break, cut to the longest text a cell may hold.
    CString ConvertLineBreaks(CString const& text, bool& bCut)
    {
        std::string converted;
        bCut = false;
        int const size = text.GetSize();
        // Reads the input byte by byte, turning each backslash followed by 'n' into one line end.
        // A backslash before anything else, or at the very end, is copied as it stands. For
        // example the six bytes a, backslash, n, b, backslash, c give the five bytes a, line end,
        // b, backslash, c.
        for (int i = 0; i < size; ++i)
        {
            char c = text[static_cast<unsigned int>(i)];
            if (c == Escape && i + 1 < size && text[static_cast<unsigned int>(i + 1)] == EscapedLineBreak)
            {
                c = TextDatabaseLineEnd;
                ++i;
            }
            // The limit is checked before each byte is appended, so the result holds at most
            // MAX_TEXT_LENGTH bytes. bCut is set only when input is left over, so a text of
            // exactly that length is not reported as cut.
            if (converted.size() >= static_cast<size_t>(CTextDatabase::MAX_TEXT_LENGTH))
            {
                bCut = true;
                break;
            }
            converted.push_back(c);
        }
        return CString(std::move(converted));
    }

    bool IsRegularFile(CString const& path)
    {
        std::string const prepared = PrepareFixedPath(path.GetCharPtr());
        struct stat status = {};
        // An empty prepared path counts as no file. stat follows symbolic links, so a link to a
        // regular file is listed as well.
        return !prepared.empty() && stat(prepared.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    }

    // The names of the folder's tables in byte order, so that the first row of a key is the same on every
    // machine whatever order the file system lists them in.
    CArray<CString> ListTables(CString const& folder)
    {
        CArray<CString> names;
        DIR* const pFolder = opendir_fixed(folder.GetCharPtr());
        // A folder that cannot be opened yields no names, which JoinTables turns into a blob
        // holding only its closing zero byte.
        if (pFolder == nullptr)
        {
            return names;
        }
        while (dirent const* pEntry = readdir(pFolder))
        {
            CString const name(pEntry->d_name);
            // The mark may stand anywhere in the name, so "a.csv" and "a.csv.old" both pass. "."
            // and ".." never contain it.
            if (name.Find(CString(TableNameMark)) >= 0 && IsRegularFile(folder + FolderSeparator + name))
            {
                names.push_back(name);
            }
        }
        closedir(pFolder);
        std::sort(names.begin(), names.end());
        return names;
    }
}

// SKeyFormatPair

CTextDatabase::SKeyFormatPair::SKeyFormatPair(CString const& key, CConditionalTextFormat const& format)
    : m_Key(key), m_Format(format)
{
}

CString const& CTextDatabase::SKeyFormatPair::GetKey() const
{
    return m_Key;
}

// CTextDatabase

CTextDatabase::CTextDatabase() : m_EmptyFormat(*this, CString()), m_EmptyKeyFormat(*this), m_Formats(NO_OF_BUCKETS)
{
}

CTextDatabase::CTextDatabase(CTable const& table, int language) : CTextDatabase()
{
    // Row by row, column 0 is taken as the key and column 1 as the text. The rows run in table
    // order, so for a repeated key AddRow keeps the first row.
    Log(__FILE__, __LINE__, TextWarnings.GetKey())
        << "Text-log for language: " << STextFormatCondition::GetLanguageString(language) << "\n\n";
    int const noOfRows = table.GetNoOfRows();
    for (int row = 0; row < noOfRows; ++row)
    {
        AddRow(table.Get(0, row), table.Get(1, row), language);
    }
    Log(__FILE__, __LINE__, TextWarnings.GetKey()) << "\n\n" << std::string(NoOfAsterisks, '*') << "\n\n\n";
}

CTextDatabase::~CTextDatabase()
{
    // Deletes every pair the table owns. m_EmptyKeyFormat is a member and needs no deleting.
    m_Formats.DeleteAll();
}

void CTextDatabase::AddRow(CString const& key, CString const& text, int language)
{
    // The empty key is exempt from the comment check because its first character does not exist.
    if (!key.IsEmpty() && key[0u] == CommentMark)
    {
        return;
    }
    CConditionalTextFormat& format = AccessFormat(key);
    // The key counts as filled once any of its alternatives has a language above zero. The later
    // row is then only logged.
    if (format.GetMaxLanguage() > 0)
    {
        Log(__FILE__, __LINE__, TextWarnings.GetKey()) << "Duplicate text-key \"" << key << "\"." << std::endl;
        return;
    }
    bool bCut = false;
    CString const converted = ConvertLineBreaks(text, bCut);
    if (bCut)
    {
        Log(__FILE__, __LINE__, TextWarnings.GetKey())
            << "Text of key \"" << key << "\" is longer than " << MAX_TEXT_LENGTH << " bytes; cut." << std::endl;
    }
    auto const eLanguage = static_cast<STextFormatCondition::ELanguage>(language);
    // A text that converts to nothing falls through to the branch below, which uses the key itself
    // as the text so that it shows where the text is missing. For the empty key that text is empty
    // too, and AddLanguageAlternative adds nothing.
    if (!converted.IsEmpty())
    {
        // A row without a key would give the empty key a text, although the empty key must show nothing.
        if (!key.IsEmpty())
        {
            format.AddLanguageAlternative(converted, eLanguage);
        }
        return;
    }
    Log(__FILE__, __LINE__, TextWarnings.GetKey()) << "Empty key \"" << key << "\" found." << std::endl;
    format.AddLanguageAlternative(key, eLanguage);
}

void CTextDatabase::InitFromBlob(CBlob& blob, int language)
{
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Create table" << std::endl;
    // The joined tables end with a zero byte; a blob without one is read to its end all the same.
    char const* const pData = blob.GetData();
    // strnlen never reads past the blob's size. A null data pointer gives length 0 and so an empty
    // table.
    size_t const length = pData == nullptr ? 0 : strnlen(pData, blob.GetSize());
    CString const text(pData, static_cast<int>(length));
    CTable const table(text, language);
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Create text database" << std::endl;
    // The new database is built completely before it replaces the previous instance.
    SetInstance(new CTextDatabase(table, language));
}

int CTextDatabase::JoinTables(CString const& folder, CBlob& blob)
{
    CArray<CString> paths;
    for (CString const& name : ListTables(folder))
    {
        paths.push_back(folder + FolderSeparator + name);
    }
    return JoinTableFiles(paths, blob);
}

CArray<CString> CTextDatabase::ListTableNames(CString const& folder)
{
    return ListTables(folder);
}

int CTextDatabase::JoinTableFiles(CArray<CString> const& paths, CBlob& blob)
{
    for (CString const& path : paths)
    {
        // Each file is appended whole, in the order of the paths. Whatever ReadData raises for an
        // unreadable file leaves the blob holding only the tables joined before it.
        CDiscFile file(path, false);
        CBlob table;
        file.ReadData(table);
        blob.Append(table);
        // A table whose last row lacks its line end must not run into the next table's first row.
        if (table.GetSize() > 0 && table.GetData()[table.GetSize() - 1] != TextDatabaseLineEnd)
        {
            blob.Append(static_cast<unsigned char>(TextDatabaseLineEnd));
        }
    }
    // The closing zero byte is appended even when there are no paths. That is why InitFromFolder
    // compares against a size of 1.
    blob.Append(static_cast<unsigned char>(0));
    return static_cast<int>(paths.size());
}

bool CTextDatabase::InitFromFolder(CString const& folder, int language)
{
    CBlob blob;
    JoinTables(folder, blob);
    // The blob holds at least its closing zero byte.
    if (blob.GetSize() <= 1)
    {
        return false;
    }
    InitFromBlob(blob, language);
    return true;
}

CTextDatabase* CTextDatabase::AccessInstance()
{
    // The instance is created lazily on first access, so callers never see a null pointer unless
    // SetInstance installed null.
    if (!_pInstance)
    {
        _pInstance = std::make_unique<CTextDatabase>();
    }
    return _pInstance.get();
}

void CTextDatabase::SetInstance(CTextDatabase* pDatabase)
{
    // Installing the instance again must not delete it.
    if (pDatabase == _pInstance.get())
    {
        return;
    }
    _pInstance.reset(pDatabase);
}

bool CTextDatabase::GetFormat(CString const& key) const
{
    // The empty key is never reported as present, although AccessFormat serves it from
    // m_EmptyKeyFormat.
    return !key.IsEmpty() && m_Formats.Find(key) != nullptr;
}

CConditionalTextFormat& CTextDatabase::AccessFormat(CString const& key)
{
    // The empty key gets the database's own format, outside the table, which AddRow never fills.
    if (key.IsEmpty())
    {
        return m_EmptyKeyFormat;
    }
    SKeyFormatPair* pPair = m_Formats.Find(key);
    if (pPair == nullptr)
    {
        // An unknown key is entered with no alternatives, so its text prints the empty format
        // until a row fills it.
        pPair = new SKeyFormatPair(key, CConditionalTextFormat(*this));
        m_Formats.Add(pPair);
    }
    return pPair->m_Format;
}

void CTextDatabase::AddFormat(CString const& key, CConditionalTextFormat const& format)
{
    // No check is made for an existing pair of the same key, so the key ends up with two pairs.
    m_Formats.Add(new SKeyFormatPair(key, format));
}

CText CTextDatabase::CreateText(CString const& key)
{
    // Goes through AccessFormat, so creating a text for an unknown key enters that key.
    return CText(AccessFormat(key));
}

CTextFormat const& CTextDatabase::GetEmptyFormat() const
{
    // Built from an empty string, it parses into no pieces and so prints an empty string.
    return m_EmptyFormat;
}
