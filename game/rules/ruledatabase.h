// What every rule database shares: the singleton, the name table, the record array with its null entry, and the
// reading of a file's statements into records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/hashtable.h"
#include "engine/core/text.h"

class CModifier;
class CPersistent;
class CReader;

namespace rules
{
// Every name table has this many buckets.
inline constexpr uint32_t NAME_TABLE_BUCKETS = 511;

// The text of the key in the current language; the key itself when the tables lack it.
CString LocalisedText(CString const& key);

// True only when the statement's value is the word yes.
bool IsYes(CReader const& reader);

// Reads the next statement of a file or a group. True when its value opens a
// block: the reader then stands inside it and the caller reads or skips it up
// to its closing brace. Any other statement (a bare value, a stray brace) is
// logged with what the file should have held there and passed over.
bool ReadBlockStatement(CReader& reader, char const* expected);

// Lets the object read the statement's value when it is a block; any other
// value is recorded as malformed and nothing is read, so that the statements
// after it stay with their own block.
bool ReadBlockInto(CReader& reader, CPersistent& object);

// Gives a shared null record's modifier one base-valued entry per kind of the
// current kind list: the null records outlive the kind list they were made
// with, and a database that uses one again must not reach kinds since freed.
void ResetToCurrentKinds(CModifier& modifier);

// Reads the names of a block of bare words (its opening brace just read) up
// to its closing brace, which is consumed. A value that is no block is
// recorded as malformed and gives no names.
CArray<CString> ReadNameList(CReader& reader);

// Logs a name given to two records of one file: the later one is found by name from now on.
void LogDuplicateName(CReader const& reader, CString const& name);
} // namespace rules

// The name table's key of a record: the name under which it was read.
template<class TRecord>
struct CRuleKeyTraits
{
    static CString const& GetKey(TRecord const& record) { return record.GetKey(); }
    static uint32_t GetHashValue(CString const& key) { return key.GetHashValue(); }
    static bool IsEqual(CString const& a, CString const& b) { return a == b; }
};

// The singleton of a rule database: created empty on first access, destroyed
// with everything it owns by UninitialiseInstance.
template<class TDataBase>
class CRuleDataBaseSingleton
{
public:
    static TDataBase* AccessInstance()
    {
        if (_pInstance == nullptr)
        {
            _pInstance = std::make_unique<TDataBase>();
        }
        return _pInstance.get();
    }
    // Null until the first AccessInstance.
    static TDataBase* GetInstance() { return _pInstance.get(); }
    static void UninitialiseInstance() { _pInstance.reset(); }

private:
    static inline std::unique_ptr<TDataBase> _pInstance;
};

// The records of one database: a name table (case-sensitive, exact; among
// equal names the one added last is found) and the record array in file
// order. Records made from the file are owned here; null records are shared
// static objects and never deleted.
template<class TRecord>
class CRuleTable
{
public:
    CRuleTable()
        : m_Names(rules::NAME_TABLE_BUCKETS)
    {
    }
    CRuleTable(CRuleTable const&) = delete;
    CRuleTable& operator=(CRuleTable const&) = delete;
    ~CRuleTable() { m_Names.RemoveAll(); }

    // Forgets every entry and destroys the records made from a file.
    void Clear()
    {
        m_Names.RemoveAll();
        m_Records.clear();
        m_Owned.clear();
    }

    // A shared null record: into the name table, and into the array when it is one of its entries.
    void AddNull(TRecord* pNull, bool bInArray)
    {
        m_Names.Add(pNull);
        if (bInArray)
        {
            m_Records.push_back(pNull);
        }
    }

    // Takes a record made from the file: into the name table (a duplicate
    // name is logged; the new record is found from now on), and into the
    // array when the database keeps one.
    TRecord* Adopt(std::unique_ptr<TRecord> pRecord, CReader const& reader, bool bInArray = true)
    {
        TRecord* const pAdopted = pRecord.get();
        if (m_Names.Find(pAdopted->GetKey()) != nullptr)
        {
            rules::LogDuplicateName(reader, pAdopted->GetKey());
        }
        m_Owned.push_back(std::move(pRecord));
        m_Names.Add(pAdopted);
        if (bInArray)
        {
            m_Records.push_back(pAdopted);
        }
        return pAdopted;
    }

    // The record of that name, or null.
    TRecord* Find(CString const& name) const { return m_Names.Find(name); }
    // The record at the index; null outside the array.
    TRecord* Get(int32_t index) const
    {
        if (index < 0 || index >= GetCount())
        {
            return nullptr;
        }
        return m_Records[static_cast<size_t>(index)];
    }
    CArray<TRecord*> const& GetRecords() const { return m_Records; }
    int32_t GetCount() const { return static_cast<int32_t>(m_Records.size()); }
    // Records made from the file, in the order read.
    int32_t GetOwnedCount() const { return static_cast<int32_t>(m_Owned.size()); }

private:
    CHashTable<CString, TRecord, CRuleKeyTraits<TRecord>> m_Names;
    CArray<TRecord*> m_Records;
    std::vector<std::unique_ptr<TRecord>> m_Owned;
};
