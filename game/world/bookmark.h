// Bookmarks (bookmarks.txt): the suggested start dates of a new game, each with a name, a description and the
// countries it recommends.
#pragma once

#include <memory>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

class CReader;
class CWriter;

// The span a new game may start in, both ends included: the set-up's date control keeps to it, and a start date
// given by hand outside it is refused.
CRZ5Date GetEarliestStartDate();
CRZ5Date GetLatestStartDate();
bool IsStartDate(CRZ5Date const& date);

class CBookmark : public CPersistent
{
public:
    CBookmark();
    CBookmark(CBookmark const& other);
    CBookmark& operator=(CBookmark const& other);
    ~CBookmark() override;

    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

    // The localised name (the key itself when it has no text) and description.
    CString const& GetName() const { return m_Name; }
    CString const& GetText() const { return m_Description; }
    CString const& GetNameKey() const { return m_NameKey; }
    CString const& GetDescriptionKey() const { return m_DescriptionKey; }
    CList<CCountryTag> const& GetCountries() const { return m_Countries; }
    CRZ5Date const& GetDate() const { return m_Date; }

private:
    CString m_Name;
    CString m_Description;
    CString m_NameKey;
    CString m_DescriptionKey;
    CList<CCountryTag> m_Countries;
    CRZ5Date m_Date;
};

class CBookmarkDatabase
{
public:
    // The one database, created empty on first use; Uninitialise empties and destroys it.
    static CBookmarkDatabase* AccessInstance();
    static void UninitialiseInstance();

    // Reads the file's bookmark blocks in order; a damaged bookmark ends the reading and keeps the ones before it.
    void InitFromFile(CReader* pReader);
    CList<CBookmark> const& GetBookmarks() const { return m_Bookmarks; }
    // The bookmark whose name key is the text, compared ignoring case; null when none is.
    CBookmark const* Find(CString const& nameKey) const;

private:
    CList<CBookmark> m_Bookmarks;
    static std::unique_ptr<CBookmarkDatabase> _pInstance;
};
