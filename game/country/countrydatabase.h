// CCountryDataBase: the countries of countries.txt, indexed by tag id, their tags in a 64-bucket table,
// and every tag's localised name and adjective.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"

class CCountry;
class CGraphics;
class CReader;

class CCountryDataBase
{
public:
    static constexpr int32_t NO_OF_BUCKETS = 64;

    CCountryDataBase();
    ~CCountryDataBase();
    CCountryDataBase(CCountryDataBase const&) = delete;
    CCountryDataBase& operator=(CCountryDataBase const&) = delete;

    // The singleton, created empty on first use; GetInstance is null before.
    static CCountryDataBase* AccessInstance();
    static CCountryDataBase* GetInstance();
    // Clears the names and adjectives and destroys the singleton.
    static void UninitialiseInstance();


    // Reads countries.txt from the reader: one country per three-letter key,
    // defined inline in a block or in the file the value names. The graphics
    // are not used.
    void InitFromFile(CReader* pReader, CGraphics* pGraphics);
    // Reads country_colors.txt: the three unit colours of each tag.
    void ReadColors(CReader* pReader);

    // The stored tag of the text's first three letters (compared without
    // regard to case within the text's bucket); "---" with id 0 when none.
    CCountryTag GetTag(char const* text) const;
    int32_t TagToID(CCountryTag const& tag) const;
    // The tag of the country at the index; "---" with id 0 outside 0..count-1.
    CCountryTag IDToTag(int32_t index) const;

    // The country at the tag's id. An id outside the database gives the
    // placeholder country, or null while there is none.
    CCountry* GetCountry(CCountryTag const& tag) const;
    CCountry* GetDefaultCountry(CCountryTag const& tag) const;
    CArray<CCountry*> const& GetCountries() const { return m_Countries; }
    // The number of countries, the placeholder included.
    int32_t GetCount() const { return m_nCount; }

    // The localised name and adjective of the tag's letters; empty for a tag
    // that has none (the empty entry is then kept).
    static CString GetName(CCountryTag const& tag);
    static CString GetAdjective(CCountryTag const& tag);

    // Exchanges the countries standing at the two tags' ids.
    void SwapCountry(CCountryTag const& first, CCountryTag const& second);

    // The stored tags of a bucket, in the order they were added.
    CList<CCountryTag> const& GetBucket(int32_t bucket) const;
    // The bucket of a text: the sum of its first three characters, as signed
    // values, modulo 64 and never negative.
    static int32_t GetBucketIndex(char const* text);

    // Empties the array and the buckets and destroys the countries.
    void Clear();

private:
    void AddTag(CCountryTag const& tag);
    CCountry* AddCountry(CCountryTag const& tag);
    void ReadCountryStatement(CReader& reader);
    // The file the statement of the naming reader names; a file that cannot be read is logged with that statement's line.
    void ReadCountryFile(CCountry& country, CString const& fileName, CReader const& naming) const;
    // The paths a country file is looked for at, in order.
    CArray<CString> GetCountryFileCandidates(CString const& fileName) const;
    void CheckCountries() const;

    int32_t m_nCount;
    CArray<CCountry*> m_Countries; // index = tag id; the owners are below
    CList<CCountryTag> m_Buckets[NO_OF_BUCKETS];
    std::vector<std::unique_ptr<CCountry>> m_OwnedCountries;

    static std::unique_ptr<CCountryDataBase> _pInstance;
    static std::map<CString, CString> _I14E_Names;
    static std::map<CString, CString> _I14E_Adjectives;
};
