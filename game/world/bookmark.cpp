// Bookmarks: reading bookmarks.txt and writing a bookmark back.
#include "game/world/bookmark.h"

#include <strings.h>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/countrydatabase.h"
#include "game/rules/ruledatabase.h"
#include "game/world/gamelog.h"

CRZ5Date GetEarliestStartDate()
{
    return CRZ5Date(1453, 4, 29);
}

CRZ5Date GetLatestStartDate()
{
    return CRZ5Date(1789, 6, 13);
}

bool IsStartDate(CRZ5Date const& date)
{
    return date >= GetEarliestStartDate() && date <= GetLatestStartDate();
}

std::unique_ptr<CBookmarkDatabase> CBookmarkDatabase::_pInstance;

CBookmark::CBookmark() = default;
CBookmark::CBookmark(CBookmark const& other) = default;
CBookmark& CBookmark::operator=(CBookmark const& other) = default;
CBookmark::~CBookmark() = default;

// Writes the keys rather than the localised texts, and writes the date in the dotted form that
// SetFromString parses back. Each country tag goes under its own keyword, so the countries read
// back in the same order.
void CBookmark::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_NAME, m_NameKey);
    writer.Write(KEYWORD_DESC, m_DescriptionKey);
    writer.Write(KEYWORD_DATE, m_Date.GetRz5String());
    for (CCountryTag const& tag : m_Countries)
    {
        writer.Write(KEYWORD_COUNTRY, tag.GetTagString());
    }
}

void CBookmark::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_NAME:
        reader.Read(m_NameKey);
        // The name falls back to the raw key when the key is empty or its localised text is empty.
        m_Name = m_NameKey;
        if (!m_NameKey.IsEmpty())
        {
            CString const text = rules::LocalisedText(m_NameKey);
            m_Name = text.IsEmpty() ? m_NameKey : text;
        }
        return;
    case KEYWORD_DESC:
        reader.Read(m_DescriptionKey);
        // Unlike the name, the description stays empty when localisation finds no text.
        m_Description = m_DescriptionKey.IsEmpty() ? CString() : rules::LocalisedText(m_DescriptionKey);
        return;
    case KEYWORD_DATE:
    {
        CString text;
        reader.Read(text);
        // A date text that is not in year.month.day form leaves the previous date.
        m_Date.SetFromString(text);
        return;
    }
    case KEYWORD_COUNTRY:
    {
        CString text;
        reader.Read(text);
        CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(text.GetCharPtr());
        // A tag is kept only if the database knows it and the text has exactly TAG_LENGTH
        // characters. Anything else is logged under the bookmark's name as read so far and
        // dropped.
        if (tag.IsValid() && text.GetSize() == CCountryTag::TAG_LENGTH)
        {
            m_Countries.Append(tag);
        }
        else
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Bad tag " << text << " in bookmark " << m_Name;
        }
        return;
    }
    default:
        CPersistent::ReadMember(reader, key);
        return;
    }
}

CBookmarkDatabase* CBookmarkDatabase::AccessInstance()
{
    if (!_pInstance)
    {
        _pInstance = std::make_unique<CBookmarkDatabase>();
    }
    return _pInstance.get();
}

void CBookmarkDatabase::UninitialiseInstance()
{
    _pInstance.reset();
}

void CBookmarkDatabase::InitFromFile(CReader* pReader)
{
    // Earlier bookmarks are discarded first; a null reader leaves the list empty.
    m_Bookmarks.RemoveAll();
    while (pReader != nullptr && !pReader->IsAtFileEnd())
    {
        CReader& reader = *pReader;
        // A statement that is not a bookmark block stops the whole reading.
        if (!rules::ReadBlockStatement(reader, "bookmark") || !reader.IsOk())
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Failed to read bookmarkfile.";
            return;
        }
        // Each bookmark is read into a local and copied into the list only after a clean read.
        CBookmark bookmark;
        bookmark.Read(reader);
        if (!reader.IsOk())
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Failed to read bookmarkfile.";
            return;
        }
        m_Bookmarks.Append(bookmark);
    }
}

CBookmark const* CBookmarkDatabase::Find(CString const& nameKey) const
{
    for (CBookmark const& bookmark : m_Bookmarks)
    {
        // Bookmarks with an empty name key never match. The first match in file order wins, and
        // the pointer refers into the database's own list.
        if (!bookmark.GetNameKey().IsEmpty() && strcasecmp(bookmark.GetNameKey().GetCharPtr(), nameKey.GetCharPtr()) == 0)
        {
            return &bookmark;
        }
    }
    return nullptr;
}
