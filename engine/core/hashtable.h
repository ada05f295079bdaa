// CHashTable: a fixed number of buckets with chained entries, finding values by the key they carry.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>

namespace hashtable_detail
{
template <typename TValue>
concept HasGetKey = requires(TValue const& value) { value.GetKey(); };

template <typename TValue>
concept HasGetName = requires(TValue const& value) { value.GetName(); };

template <typename TKey>
concept HasGetHashValue = requires(TKey const& key) {
    {
        key.GetHashValue()
    } -> std::convertible_to<uint32_t>;
};

// The value's key: its own GetKey where it has one, else its name (the rule
// objects are looked up by the name under which they were read). A key held by
// the value is handed out by reference, so that lookups do not copy strings.
template <typename TValue>
decltype(auto) GetKeyOf(TValue const& value)
{
    if constexpr (HasGetKey<TValue>)
    {
        return value.GetKey();
    }
    else
    {
        static_assert(HasGetName<TValue>, "the value type needs GetKey() or GetName(), or traits of its own");
        return value.GetName();
    }
}
} // namespace hashtable_detail

// String keys hash through CString::GetHashValue; any key type with a
// GetHashValue() of its own hashes through it, and integral keys hash as their
// unsigned 32-bit value. A key type with another hash specialises this template
// (the object identities do).
template <typename TKey, typename TValue>
struct ClassicHashKeyTraits
{
    static decltype(auto) GetKey(TValue const& value)
    {
        return hashtable_detail::GetKeyOf(value);
    }

    static uint32_t GetHashValue(TKey const& key)
    {
        if constexpr (hashtable_detail::HasGetHashValue<TKey>)
        {
            return static_cast<uint32_t>(key.GetHashValue());
        }
        else
        {
            return static_cast<uint32_t>(key);
        }
    }

    static bool IsEqual(TKey const& a, TKey const& b)
    {
        return a == b;
    }
};

// Integer keys used as their own hash: -1 hashes as 4294967295.
template <typename TKey, typename TValue>
struct LiteralKeyTraits
{
    static decltype(auto) GetKey(TValue const& value)
    {
        return value.GetKey();
    }

    static uint32_t GetHashValue(TKey const& key)
    {
        return static_cast<uint32_t>(key);
    }

    static bool IsEqual(TKey const& a, TKey const& b)
    {
        return a == b;
    }
};

// Holds pointers to values that belong to the caller; only DeleteAll deletes
// them. The bucket of a key is hash(key) mod the bucket count, and each chain
// holds the newest entry first, so among equal keys the last added is found.
// Nothing is checked for duplicates and the table never grows: owners pick a
// bucket count that suits them (511 or 8191).
template <typename TKey, typename TValue, typename TTraits = ClassicHashKeyTraits<TKey, TValue>>
class CHashTable
{
public:
    // A bucket count of 0 is taken as 1.
    explicit CHashTable(uint32_t bucketCount);
    ~CHashTable();

    CHashTable(CHashTable const&) = delete;
    CHashTable& operator=(CHashTable const&) = delete;

    // Puts the value in front of its key's chain. The value must not be null.
    void Add(TValue* value);

    // The last added value with the key; null when there is none.
    TValue* Find(TKey const& key) const;

    // Unlinks the last added value with the key, without deleting it.
    bool Remove(TKey const& key);

    // Unlinks the entry that holds this very pointer, whatever other values share
    // its key.
    bool Remove(TValue const* value);

    // Forgets every entry; the values are untouched.
    void RemoveAll();

    // Deletes every value that is not null, then forgets the entries.
    void DeleteAll();

    // Buckets in index order, each chain newest first.
    template <typename TFunction>
    void ForEach(TFunction&& function) const;

    int32_t GetCount() const;
    uint32_t GetBucketCount() const;
    uint32_t GetBucketIndex(TKey const& key) const;

private:
    struct SEntry
    {
        TValue* m_pValue;
        SEntry* m_pNext;
    };

    void FreeEntries(bool deleteValues);
    bool Unlink(SEntry*& link);

    int32_t m_nCount;
    uint32_t m_nBucketCount;
    std::unique_ptr<SEntry*[]> m_pBuckets;
};

template <typename TKey, typename TValue, typename TTraits>
CHashTable<TKey, TValue, TTraits>::CHashTable(uint32_t bucketCount)
    : m_nCount(0)
    , m_nBucketCount(bucketCount == 0 ? 1 : bucketCount)
    , m_pBuckets(std::make_unique<SEntry*[]>(m_nBucketCount))
{
}

template <typename TKey, typename TValue, typename TTraits>
CHashTable<TKey, TValue, TTraits>::~CHashTable()
{
    RemoveAll();
}

template <typename TKey, typename TValue, typename TTraits>
uint32_t CHashTable<TKey, TValue, TTraits>::GetBucketIndex(TKey const& key) const
{
    return TTraits::GetHashValue(key) % m_nBucketCount;
}

template <typename TKey, typename TValue, typename TTraits>
void CHashTable<TKey, TValue, TTraits>::Add(TValue* value)
{
    SEntry*& first = m_pBuckets[GetBucketIndex(TTraits::GetKey(*value))];
    first = new SEntry{value, first};
    ++m_nCount;
}

template <typename TKey, typename TValue, typename TTraits>
TValue* CHashTable<TKey, TValue, TTraits>::Find(TKey const& key) const
{
    for (SEntry* entry = m_pBuckets[GetBucketIndex(key)]; entry != nullptr; entry = entry->m_pNext)
    {
        if (TTraits::IsEqual(TTraits::GetKey(*entry->m_pValue), key))
        {
            return entry->m_pValue;
        }
    }
    return nullptr;
}

template <typename TKey, typename TValue, typename TTraits>
bool CHashTable<TKey, TValue, TTraits>::Unlink(SEntry*& link)
{
    SEntry* const entry = link;
    link = entry->m_pNext;
    delete entry;
    --m_nCount;
    return true;
}

template <typename TKey, typename TValue, typename TTraits>
bool CHashTable<TKey, TValue, TTraits>::Remove(TKey const& key)
{
    for (SEntry** link = &m_pBuckets[GetBucketIndex(key)]; *link != nullptr; link = &(*link)->m_pNext)
    {
        if (TTraits::IsEqual(TTraits::GetKey(*(*link)->m_pValue), key))
        {
            return Unlink(*link);
        }
    }
    return false;
}

template <typename TKey, typename TValue, typename TTraits>
bool CHashTable<TKey, TValue, TTraits>::Remove(TValue const* value)
{
    if (value == nullptr)
    {
        return false;
    }
    for (SEntry** link = &m_pBuckets[GetBucketIndex(TTraits::GetKey(*value))]; *link != nullptr;
         link = &(*link)->m_pNext)
    {
        if ((*link)->m_pValue == value)
        {
            return Unlink(*link);
        }
    }
    return false;
}

template <typename TKey, typename TValue, typename TTraits>
void CHashTable<TKey, TValue, TTraits>::FreeEntries(bool deleteValues)
{
    for (uint32_t bucket = 0; bucket < m_nBucketCount; ++bucket)
    {
        SEntry* entry = m_pBuckets[bucket];
        while (entry != nullptr)
        {
            SEntry* const next = entry->m_pNext;
            if (deleteValues)
            {
                delete entry->m_pValue;
            }
            delete entry;
            entry = next;
        }
        m_pBuckets[bucket] = nullptr;
    }
    m_nCount = 0;
}

template <typename TKey, typename TValue, typename TTraits>
void CHashTable<TKey, TValue, TTraits>::RemoveAll()
{
    FreeEntries(false);
}

template <typename TKey, typename TValue, typename TTraits>
void CHashTable<TKey, TValue, TTraits>::DeleteAll()
{
    FreeEntries(true);
}

template <typename TKey, typename TValue, typename TTraits>
template <typename TFunction>
void CHashTable<TKey, TValue, TTraits>::ForEach(TFunction&& function) const
{
    for (uint32_t bucket = 0; bucket < m_nBucketCount; ++bucket)
    {
        for (SEntry* entry = m_pBuckets[bucket]; entry != nullptr; entry = entry->m_pNext)
        {
            function(entry->m_pValue);
        }
    }
}

template <typename TKey, typename TValue, typename TTraits>
int32_t CHashTable<TKey, TValue, TTraits>::GetCount() const
{
    return m_nCount;
}

template <typename TKey, typename TValue, typename TTraits>
uint32_t CHashTable<TKey, TValue, TTraits>::GetBucketCount() const
{
    return m_nBucketCount;
}
