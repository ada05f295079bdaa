// Tests of the chained hash table: bucket choice, newest-first chains, removal and ownership.
#include "engine/core/hashtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/text.h"

namespace
{
// A value that carries its key, as the localisation pairs and text parameters do.
struct SNamed
{
    CString m_Key;
    int m_Tag;

    CString const& GetKey() const
    {
        return m_Key;
    }
};

// A value known only by its name, as the rule objects are.
struct SRule
{
    CString m_Name;

    CString GetName() const
    {
        return m_Name;
    }
};

// A value with an integer key, as the log categories are.
struct SCategory
{
    int32_t m_Key;

    int32_t GetKey() const
    {
        return m_Key;
    }
};

// A two-part key that brings its own hash, type x 65536 + id.
struct STypedKey
{
    uint32_t m_Type;
    uint32_t m_Id;

    // Type 4713, id 5 hashes to 4713 x 65536 + 5 = 308871173, which is 37708 x 8191 + 4945.
    uint32_t GetHashValue() const
    {
        return (m_Type << 16) + m_Id;
    }
    bool operator==(STypedKey const&) const = default;
};

struct STyped
{
    STypedKey m_Key;

    STypedKey GetKey() const
    {
        return m_Key;
    }
};

// Counts its destructions, and is deleted through a virtual destructor.
class CCountedEntry
{
public:
    // Keeps a reference to the caller's counter, which must outlive the entry.
    CCountedEntry(char const* key, int& destroyed)
        : m_Key(key)
        , m_Destroyed(destroyed)
    {
    }
    // Virtual, so deleting through a CCountedEntry pointer also runs the CCountedLabel destructor.
    virtual ~CCountedEntry()
    {
        ++m_Destroyed;
    }
    CString const& GetKey() const
    {
        return m_Key;
    }

private:
    CString m_Key;
    int& m_Destroyed;
};

class CCountedLabel : public CCountedEntry
{
public:
    CCountedLabel(char const* key, int& destroyed, int& labelsDestroyed)
        : CCountedEntry(key, destroyed)
        , m_LabelsDestroyed(labelsDestroyed)
    {
    }
    ~CCountedLabel() override
    {
        ++m_LabelsDestroyed;
    }

private:
    int& m_LabelsDestroyed;
};

using CCategoryTable = CHashTable<int32_t, SCategory, LiteralKeyTraits<int32_t, SCategory>>;

// Gathers the keys in the order ForEach visits them.
template <typename TTable>
std::vector<int32_t> VisitKeys(TTable const& table)
{
    std::vector<int32_t> keys;
    table.ForEach([&keys](SCategory* value) { keys.push_back(value->m_Key); });
    return keys;
}
} // namespace

TEST(HashTable, AnEmptyTableFindsNothing)
{
    // The table keeps the bucket count it was given, and a lookup in it finds nothing.
    CHashTable<CString, SNamed> const table(511);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetBucketCount(), 511u);
    EXPECT_EQ(table.Find(CString("a")), nullptr);
}

TEST(HashTable, TheLastAddedOfEqualKeysIsFoundAndRemovedFirst)
{
    // Both equal keys are kept; Find and Remove by key take the newest, and removal leaves the
    // value itself untouched.
    SNamed first{"rome", 1};
    SNamed second{"rome", 2};
    CHashTable<CString, SNamed> table(511);
    table.Add(&first);
    table.Add(&second);
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.Find(CString("rome")), &second);

    EXPECT_TRUE(table.Remove(CString("rome")));
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.Find(CString("rome")), &first);
    EXPECT_EQ(second.m_Tag, 2);

    EXPECT_TRUE(table.Remove(CString("rome")));
    EXPECT_FALSE(table.Remove(CString("rome")));
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find(CString("rome")), nullptr);
}

TEST(HashTable, KeysCompareExactly)
{
    SNamed value{"Rome", 1};
    CHashTable<CString, SNamed> table(511);
    table.Add(&value);
    EXPECT_EQ(table.Find(CString("Rome")), &value);
    EXPECT_EQ(table.Find(CString("rome")), nullptr);
    EXPECT_EQ(table.Find(CString("Rome ")), nullptr);
}

TEST(HashTable, BucketIsTheHashModuloTheBucketCount)
{
    CCategoryTable const categories(511);
    // -1 hashes as its unsigned value 4294967295, which leaves 31.
    EXPECT_EQ(categories.GetBucketIndex(-1), 31u);
    // 542 is 511 + 31, so it shares bucket 31 with -1, while 511 itself lands in bucket 0.
    EXPECT_EQ(categories.GetBucketIndex(542), 31u);
    EXPECT_EQ(categories.GetBucketIndex(511), 0u);

    // "a" hashes to 97 x 61 = 5917, "ab" to 366915.
    CHashTable<CString, SNamed> const names(511);
    // Division by 511 leaves 296 for 5917 and 17 for 366915.
    EXPECT_EQ(names.GetBucketIndex(CString("a")), 5917u % 511u);
    EXPECT_EQ(names.GetBucketIndex(CString("ab")), 366915u % 511u);

    // A key with a hash of its own: type 4713, id 5 in a table of 8191 buckets.
    CHashTable<STypedKey, STyped> const typed(8191);
    EXPECT_EQ(typed.GetBucketIndex(STypedKey{4713, 5}), 4945u);
    // The shift wraps in 32 bits: type 65537 hashes like type 1.
    EXPECT_EQ(typed.GetBucketIndex(STypedKey{65537, 5}), typed.GetBucketIndex(STypedKey{1, 5}));
}

TEST(HashTable, ForEachVisitsBucketsInOrderAndEachChainNewestFirst)
{
    SCategory values[] = {{32}, {-1}, {30}, {542}, {0}, {511}};
    CCategoryTable table(511);
    // Add puts each value at the head of its chain, and ForEach walks the buckets upward from 0
    // and each chain from its head.
    for (SCategory& value : values)
    {
        table.Add(&value);
    }
    // Bucket 0: 511 then 0; bucket 30: 30; bucket 31: 542 then -1; bucket 32: 32.
    EXPECT_EQ(VisitKeys(table), (std::vector<int32_t>{511, 0, 30, 542, -1, 32}));
    EXPECT_EQ(table.Find(-1), &values[1]);
    EXPECT_EQ(table.Find(542), &values[3]);
    EXPECT_EQ(table.Find(31), nullptr);
}

TEST(HashTable, RemovingFromTheMiddleOfAChainKeepsTheRest)
{
    // 5, 516 and 1027 all leave 5 modulo 511, so they share one chain with 1027 at its head.
    SCategory values[] = {{5}, {516}, {1027}};
    CCategoryTable table(511);
    for (SCategory& value : values)
    {
        table.Add(&value);
    }
    EXPECT_TRUE(table.Remove(516));
    EXPECT_EQ(VisitKeys(table), (std::vector<int32_t>{1027, 5}));
    EXPECT_TRUE(table.Remove(5));
    EXPECT_EQ(VisitKeys(table), (std::vector<int32_t>{1027}));
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(HashTable, RemoveByPointerTakesOnlyThatEntry)
{
    SNamed older{"paris", 1};
    SNamed newer{"paris", 2};
    SNamed stranger{"paris", 3};
    CHashTable<CString, SNamed> table(511);
    table.Add(&older);
    table.Add(&newer);

    // Removal by pointer matches the address, not the key: of two equal keys it takes only the
    // older, and a value never added or null is refused.
    EXPECT_TRUE(table.Remove(&older));
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.Find(CString("paris")), &newer);
    EXPECT_FALSE(table.Remove(&older));
    // Same key, but never added.
    EXPECT_FALSE(table.Remove(&stranger));
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_FALSE(table.Remove(static_cast<SNamed const*>(nullptr)));
}

TEST(HashTable, RemoveAllForgetsTheEntriesAndKeepsTheValues)
{
    std::vector<SNamed> values{{"a", 1}, {"b", 2}, {"c", 3}};
    CHashTable<CString, SNamed> table(7);
    for (SNamed& value : values)
    {
        table.Add(&value);
    }
    // RemoveAll empties the chains without touching the values, which the caller still owns.
    table.RemoveAll();
    EXPECT_EQ(table.GetCount(), 0);
    for (SNamed const& value : values)
    {
        EXPECT_EQ(table.Find(value.m_Key), nullptr);
    }
    EXPECT_EQ(values[2].m_Tag, 3);

    // The buckets stay and take new entries.
    table.Add(&values[0]);
    EXPECT_EQ(table.Find(CString("a")), &values[0]);
}

TEST(HashTable, DeleteAllDeletesTheValuesThroughTheirDestructors)
{
    int destroyed = 0;
    int labelsDestroyed = 0;
    CHashTable<CString, CCountedEntry> table(511);
    table.Add(new CCountedEntry("one", destroyed));
    table.Add(new CCountedLabel("two", destroyed, labelsDestroyed));
    table.Add(new CCountedEntry("one", destroyed));
    // DeleteAll deletes each value, equal keys included, through the virtual destructor, so the
    // label's own destructor runs too.
    table.DeleteAll();
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(labelsDestroyed, 1);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Find(CString("one")), nullptr);
}

TEST(HashTable, DestroyingTheTableLeavesTheValues)
{
    int destroyed = 0;
    CCountedEntry value("kept", destroyed);
    {
        CHashTable<CString, CCountedEntry> table(511);
        // The table holds the stack value only by pointer, and destroying the table deletes
        // nothing.
        table.Add(&value);
    }
    EXPECT_EQ(destroyed, 0);
}

TEST(HashTable, ValuesWithoutGetKeyAreKeyedByName)
{
    SRule religion{"catholic"};
    CHashTable<CString, SRule> table(511);
    // SRule has GetName but no GetKey, and the table still finds it under that name.
    table.Add(&religion);
    EXPECT_EQ(table.Find(CString("catholic")), &religion);
    EXPECT_TRUE(table.Remove(&religion));
}

TEST(HashTable, ClassicTraitsHashIntegerKeysAsTheirValue)
{
    SCategory value{-1};
    CHashTable<int32_t, SCategory> table(511);
    // The default traits give -1 the same bucket, 31, as the literal traits of the category table.
    EXPECT_EQ(table.GetBucketIndex(-1), 31u);
    table.Add(&value);
    EXPECT_EQ(table.Find(-1), &value);
}

TEST(HashTable, ABucketCountOfZeroWorksAsOne)
{
    SCategory values[] = {{3}, {-7}};
    // A requested count of 0 becomes one bucket, so every key shares a single chain, newest first.
    CCategoryTable table(0);
    EXPECT_EQ(table.GetBucketCount(), 1u);
    table.Add(&values[0]);
    table.Add(&values[1]);
    EXPECT_EQ(VisitKeys(table), (std::vector<int32_t>{-7, 3}));
    EXPECT_EQ(table.Find(3), &values[0]);
}
