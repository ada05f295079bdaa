// CAssociativeArray and CValueAssociativeArray: small maps kept as pairs in insertion order.
#pragma once

#include <cstddef>

#include "engine/core/array.h"

// Both maps search their pairs front to back and never hash, sort or check for
// duplicates: a key added twice has two pairs, lookups find the first and
// removal takes the last.

// Maps keys to pointers to objects owned elsewhere; an owner deletes them with
// ForEach(Delete<...>()) before the map goes.
template <typename TKey, typename TValue>
class CAssociativeArray
{
public:
    class CPair
    {
    public:
        CPair(TKey const& key, TValue const& value);

        TKey m_Key;
        TValue m_Value;
    };

    // Appends a pair; a pair with the same key stays.
    void Add(TKey const& key, TValue const& value);

    // The value of the first pair with the key; null when there is none.
    TValue Get(TKey const& key) const;
    bool Contains(TKey const& key) const;

    // Removes the last pair with the key, keeping the order of the others.
    void Remove(TKey const& key);

    // Calls the function with every value, front to back; the pairs stay.
    template <typename TFunction>
    void ForEach(TFunction&& function);
    template <typename TFunction>
    void ForEachConst(TFunction&& function) const;

    std::size_t GetSize() const;
    CArray<CPair> const& GetPairs() const;

private:
    CArray<CPair> m_Pairs;
};

// Maps keys to values held by copy. A lookup of an absent key appends a pair of
// the key and a default value (null, zero, empty) and answers that value, also
// through the const Get. A returned reference stays valid until the next pair is
// added or removed.
template <typename TKey, typename TValue>
class CValueAssociativeArray
{
public:
    class CPair
    {
    public:
        CPair(TKey const& key, TValue const& value);

        TKey m_Key;
        TValue m_Value;
    };

    // Appends a pair; a pair with the same key stays.
    void Add(TKey const& key, TValue const& value);

    TValue const& Get(TKey const& key) const;
    TValue& Access(TKey const& key);

    // Whether any pair has the key, without adding one.
    bool Contains(TKey const& key) const;

    // Removes the last pair with the key, keeping the order of the others.
    void Remove(TKey const& key);

    std::size_t GetSize() const;
    CArray<CPair> const& GetPairs() const;

private:
    // The index of the first pair with the key, appending a default pair when
    // there is none.
    std::size_t FindOrAppend(TKey const& key) const;

    // Lookups grow the map even through the const Get.
    mutable CArray<CPair> m_Pairs;
};

namespace associativearray_detail
{
// The index of the first pair with the key, or the size when there is none.
template <typename TPairs, typename TKey>
std::size_t FindFirst(TPairs const& pairs, TKey const& key)
{
    std::size_t index = 0;
    while (index < pairs.size() && !(pairs[index].m_Key == key))
    {
        ++index;
    }
    return index;
}

// Removes the last pair with the key; the later pairs move up in order.
template <typename TPairs, typename TKey>
void RemoveLast(TPairs& pairs, TKey const& key)
{
    std::size_t found = pairs.size();
    for (std::size_t index = 0; index < pairs.size(); ++index)
    {
        if (pairs[index].m_Key == key)
        {
            found = index;
        }
    }
    if (found < pairs.size())
    {
        pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(found));
    }
}

// Calls the function with every value, front to back.
template <typename TPairs, typename TFunction>
void ForEachValue(TPairs& pairs, TFunction& function)
{
    for (std::size_t index = 0; index < pairs.size(); ++index)
    {
        function(pairs[index].m_Value);
    }
}
} // namespace associativearray_detail

// CAssociativeArray

template <typename TKey, typename TValue>
CAssociativeArray<TKey, TValue>::CPair::CPair(TKey const& key, TValue const& value)
    : m_Key(key)
    , m_Value(value)
{
}

template <typename TKey, typename TValue>
void CAssociativeArray<TKey, TValue>::Add(TKey const& key, TValue const& value)
{
    m_Pairs.push_back(CPair(key, value));
}

template <typename TKey, typename TValue>
TValue CAssociativeArray<TKey, TValue>::Get(TKey const& key) const
{
    std::size_t const index = associativearray_detail::FindFirst(m_Pairs, key);
    return index < m_Pairs.size() ? m_Pairs[index].m_Value : TValue();
}

template <typename TKey, typename TValue>
bool CAssociativeArray<TKey, TValue>::Contains(TKey const& key) const
{
    return associativearray_detail::FindFirst(m_Pairs, key) < m_Pairs.size();
}

template <typename TKey, typename TValue>
void CAssociativeArray<TKey, TValue>::Remove(TKey const& key)
{
    associativearray_detail::RemoveLast(m_Pairs, key);
}

template <typename TKey, typename TValue>
template <typename TFunction>
void CAssociativeArray<TKey, TValue>::ForEach(TFunction&& function)
{
    associativearray_detail::ForEachValue(m_Pairs, function);
}

template <typename TKey, typename TValue>
template <typename TFunction>
void CAssociativeArray<TKey, TValue>::ForEachConst(TFunction&& function) const
{
    associativearray_detail::ForEachValue(m_Pairs, function);
}

template <typename TKey, typename TValue>
std::size_t CAssociativeArray<TKey, TValue>::GetSize() const
{
    return m_Pairs.size();
}

template <typename TKey, typename TValue>
CArray<typename CAssociativeArray<TKey, TValue>::CPair> const& CAssociativeArray<TKey, TValue>::GetPairs() const
{
    return m_Pairs;
}

// CValueAssociativeArray

template <typename TKey, typename TValue>
CValueAssociativeArray<TKey, TValue>::CPair::CPair(TKey const& key, TValue const& value)
    : m_Key(key)
    , m_Value(value)
{
}

template <typename TKey, typename TValue>
void CValueAssociativeArray<TKey, TValue>::Add(TKey const& key, TValue const& value)
{
    m_Pairs.push_back(CPair(key, value));
}

template <typename TKey, typename TValue>
std::size_t CValueAssociativeArray<TKey, TValue>::FindOrAppend(TKey const& key) const
{
    std::size_t const index = associativearray_detail::FindFirst(m_Pairs, key);
    if (index == m_Pairs.size())
    {
        m_Pairs.push_back(CPair(key, TValue()));
    }
    return index;
}

template <typename TKey, typename TValue>
TValue const& CValueAssociativeArray<TKey, TValue>::Get(TKey const& key) const
{
    return m_Pairs[FindOrAppend(key)].m_Value;
}

template <typename TKey, typename TValue>
TValue& CValueAssociativeArray<TKey, TValue>::Access(TKey const& key)
{
    return m_Pairs[FindOrAppend(key)].m_Value;
}

template <typename TKey, typename TValue>
bool CValueAssociativeArray<TKey, TValue>::Contains(TKey const& key) const
{
    return associativearray_detail::FindFirst(m_Pairs, key) < m_Pairs.size();
}

template <typename TKey, typename TValue>
void CValueAssociativeArray<TKey, TValue>::Remove(TKey const& key)
{
    associativearray_detail::RemoveLast(m_Pairs, key);
}

template <typename TKey, typename TValue>
std::size_t CValueAssociativeArray<TKey, TValue>::GetSize() const
{
    return m_Pairs.size();
}

template <typename TKey, typename TValue>
CArray<typename CValueAssociativeArray<TKey, TValue>::CPair> const& CValueAssociativeArray<TKey, TValue>::GetPairs()
    const
{
    return m_Pairs;
}
