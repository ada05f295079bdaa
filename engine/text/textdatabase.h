// CTextDatabase: the one localisation database, holding a conditional format per text key.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/hashtable.h"
#include "engine/core/text.h"
#include "engine/text/internationalizedtext.h"
#include "engine/text/textformat.h"

class CBlob;
class CTable;

class CTextDatabase
{
public:
    struct SKeyFormatPair
    {
        SKeyFormatPair(CString const& key, CConditionalTextFormat const& format);

        CString const& GetKey() const;

        CString const m_Key;
        CConditionalTextFormat m_Format;
    };

    using CFormatTable = CHashTable<CString, SKeyFormatPair, ClassicHashKeyTraits<CString, SKeyFormatPair>>;

    // The longest text of a table cell after its line breaks are converted, in bytes; longer texts are cut.
    static constexpr int32_t MAX_TEXT_LENGTH = 2047;

    // An empty database.
    CTextDatabase();
    // Builds the database from a table cut for the language: the first row of a key wins.
    CTextDatabase(CTable const& table, int language);
    ~CTextDatabase();

    CTextDatabase(CTextDatabase const&) = delete;
    CTextDatabase& operator=(CTextDatabase const&) = delete;

    // Builds a database from the joined tables (text up to the blob's first zero byte) and makes it the instance.
    static void InitFromBlob(CBlob& blob, int language);
    // Joins every table of the folder (files whose name contains ".csv", in byte order of their names) into
    // the blob, each table ending with a line end and the whole with a zero byte. Returns the number of tables;
    // raises CFileException for a table that cannot be read.
    static int JoinTables(CString const& folder, CBlob& blob);
    // The names of the folder's tables (regular files whose name contains ".csv"), in byte order; none for a
    // folder that cannot be opened.
    static CArray<CString> ListTableNames(CString const& folder);
    // Joins the tables at the paths, in their order, as JoinTables does.
    static int JoinTableFiles(CArray<CString> const& paths, CBlob& blob);
    // Joins the folder's tables and builds the instance from them for the language; false (and the instance
    // unchanged) when the folder holds no table.
    static bool InitFromFolder(CString const& folder, int language);

    // The instance; an empty database is created first when there is none.
    static CTextDatabase* AccessInstance();
    // Replaces the instance (null allowed), deleting the previous one.
    static void SetInstance(CTextDatabase* pDatabase);

    // True when the key is not empty and is in the database.
    bool GetFormat(CString const& key) const;
    // The key's format; a key not yet known is entered first, without alternatives.
    CConditionalTextFormat& AccessFormat(CString const& key);
    // Enters a copy of the format under the key; a later pair of a key is found first.
    void AddFormat(CString const& key, CConditionalTextFormat const& format);
    // A text of the key's format, without parameters.
    CText CreateText(CString const& key);

    // The format that prints nothing, chosen by conditional formats without alternatives.
    CTextFormat const& GetEmptyFormat() const;

private:
    static constexpr uint32_t NO_OF_BUCKETS = 511;

    void AddRow(CString const& key, CString const& text, int language);

    CTextFormat const m_EmptyFormat;
    CConditionalTextFormat m_EmptyKeyFormat;
    CFormatTable m_Formats; // owns every pair

    static std::unique_ptr<CTextDatabase> _pInstance;
};
