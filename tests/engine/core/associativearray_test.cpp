// Tests of the two linear maps: pair order, duplicate keys, defaults on lookup and ownership.
#include "engine/core/associativearray.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/functors.h"
#include "engine/core/text.h"

namespace
{
struct SSession
{
    std::string m_Name;
};

class CCounted
{
public:
    // Keeps a reference to the caller's counter, which must outlive the object because the
    // destructor increments it.
    explicit CCounted(int& destroyed)
        : m_Destroyed(destroyed)
    {
    }
    ~CCounted()
    {
        ++m_Destroyed;
    }

private:
    int& m_Destroyed;
};

// Joins each pair's key followed by ';' in stored order; for example, keys a, b, c give "a;b;c;".
// The key type must provide GetCharPtr.
template <typename TMap>
std::string Keys(TMap const& map)
{
    std::string keys;
    for (auto const& pair : map.GetPairs())
    {
        keys += pair.m_Key.GetCharPtr();
        keys += ";";
    }
    return keys;
}
} // namespace

TEST(AssociativeArray, DuplicateKeysAreFoundFirstAndRemovedLast)
{
    SSession first{"first"};
    SSession second{"second"};
    CAssociativeArray<CString, SSession*> sessions;
    sessions.Add(CString("game"), &first);
    sessions.Add(CString("game"), &second);
    EXPECT_EQ(sessions.GetSize(), 2u);
    // Both pairs with the same key are stored, and Get returns the earlier one.
    EXPECT_EQ(sessions.Get(CString("game")), &first);

    // Remove drops the later duplicate first, so Get still returns &first until the second Remove.
    sessions.Remove(CString("game"));
    EXPECT_EQ(sessions.GetSize(), 1u);
    EXPECT_EQ(sessions.Get(CString("game")), &first);

    sessions.Remove(CString("game"));
    EXPECT_FALSE(sessions.Contains(CString("game")));
    EXPECT_EQ(sessions.Get(CString("game")), nullptr);
}

TEST(AssociativeArray, AnAbsentKeyGivesNullAndChangesNothing)
{
    SSession lobby{"lobby"};
    CAssociativeArray<CString, SSession*> sessions;
    sessions.Add(CString("lobby"), &lobby);
    // Keys are compared exactly: "Lobby" does not match "lobby", and removing it changes nothing.
    EXPECT_EQ(sessions.Get(CString("Lobby")), nullptr);
    EXPECT_FALSE(sessions.Contains(CString("Lobby")));
    sessions.Remove(CString("Lobby"));
    EXPECT_EQ(sessions.GetSize(), 1u);
    EXPECT_TRUE(sessions.Contains(CString("lobby")));
}

TEST(AssociativeArray, RemoveKeepsTheOrderOfTheOtherPairs)
{
    int values[4] = {};
    CAssociativeArray<CString, int*> map;
    map.Add(CString("a"), &values[0]);
    map.Add(CString("b"), &values[1]);
    map.Add(CString("a"), &values[2]);
    map.Add(CString("c"), &values[3]);
    // With keys a, b, a, c, Remove deletes the second "a" (values[2]). values[0] stays first and
    // values[3] moves to index 2.
    map.Remove(CString("a"));
    EXPECT_EQ(Keys(map), "a;b;c;");
    EXPECT_EQ(map.GetPairs()[0].m_Value, &values[0]);
    EXPECT_EQ(map.GetPairs()[2].m_Value, &values[3]);
}

TEST(AssociativeArray, UnsignedKeys)
{
    SSession user{"user"};
    CAssociativeArray<unsigned int, SSession*> users;
    // A key above the signed int range is found again, and an absent unsigned key gives null.
    users.Add(4000000000u, &user);
    EXPECT_EQ(users.Get(4000000000u), &user);
    EXPECT_EQ(users.Get(0u), nullptr);
}

TEST(AssociativeArray, ForEachVisitsFrontToBackAndKeepsThePairs)
{
    SSession a{"a"};
    SSession b{"b"};
    CAssociativeArray<CString, SSession*> sessions;
    sessions.Add(CString("2"), &b);
    sessions.Add(CString("1"), &a);
    sessions.Add(CString("3"), &b);
    std::string visited;
    // ForEach and ForEachConst visit values in insertion order, giving b, a, b, and neither
    // removes a pair.
    sessions.ForEach([&visited](SSession* session) { visited += session->m_Name; });
    EXPECT_EQ(visited, "bab");
    std::string visitedConst;
    CAssociativeArray<CString, SSession*> const& constant = sessions;
    constant.ForEachConst([&visitedConst](SSession* session) { visitedConst += session->m_Name; });
    EXPECT_EQ(visitedConst, "bab");
    EXPECT_EQ(sessions.GetSize(), 3u);
}

TEST(AssociativeArray, ForEachWithDeleteDeletesEveryObjectAndSkipsNull)
{
    int destroyed = 0;
    CAssociativeArray<CString, CCounted*> owned;
    owned.Add(CString("x"), new CCounted(destroyed));
    owned.Add(CString("none"), nullptr);
    owned.Add(CString("y"), new CCounted(destroyed));
    // Delete<CCounted> deletes each object; the null value adds nothing to the count. The pairs
    // themselves remain, so the size stays 3.
    owned.ForEach(Delete<CCounted>());
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(owned.GetSize(), 3u);
}

TEST(ValueAssociativeArray, AnAbsentKeyAppendsADefaultPair)
{
    CValueAssociativeArray<CString, double> ratings;
    ratings.Add(CString("first"), 1.5);
    // Get on a missing key appends a pair with a value-initialised value at the end and returns a
    // reference into that pair.
    double const& created = ratings.Get(CString("new"));
    EXPECT_EQ(created, 0.0);
    EXPECT_EQ(ratings.GetSize(), 2u);
    EXPECT_EQ(Keys(ratings), "first;new;");
    // The second lookup finds the same pair instead of adding another.
    EXPECT_EQ(&ratings.Get(CString("new")), &created);
    EXPECT_EQ(ratings.GetSize(), 2u);
}

TEST(ValueAssociativeArray, GetOnAConstArrayStillAddsThePair)
{
    CValueAssociativeArray<CString, void const*> contexts;
    CValueAssociativeArray<CString, void const*> const& constant = contexts;
    // Even through a const reference, Get adds the missing key, as the size of 1 shows.
    EXPECT_EQ(constant.Get(CString("province")), nullptr);
    EXPECT_EQ(contexts.GetSize(), 1u);
    EXPECT_TRUE(contexts.Contains(CString("province")));
}

TEST(ValueAssociativeArray, DefaultsAreEmptyOfEveryKind)
{
    CValueAssociativeArray<unsigned int, CString> names;
    EXPECT_TRUE(names.Get(7u).IsEmpty());
    CValueAssociativeArray<unsigned int, int> numbers;
    EXPECT_EQ(numbers.Get(7u), 0);
    CValueAssociativeArray<unsigned int, CValueAssociativeArray<CString, CString>> nested;
    EXPECT_EQ(nested.Get(1u).GetSize(), 0u);
    // Access returns a modifiable reference and adds the key when it is missing, so the inner map
    // can be created and filled in one expression.
    nested.Access(1u).Access(CString("k")) = CString("v");
    EXPECT_EQ(nested.Get(1u).Get(CString("k")), CString("v"));
}

TEST(ValueAssociativeArray, WritingThroughAccessChangesTheStoredValue)
{
    CValueAssociativeArray<CString, int> counts;
    counts.Access(CString("spain")) = 4;
    // += through Access updates the stored value in place: 4 becomes 5 and no second pair is
    // added.
    counts.Access(CString("spain")) += 1;
    EXPECT_EQ(counts.Get(CString("spain")), 5);
    EXPECT_EQ(counts.GetSize(), 1u);
}

TEST(ValueAssociativeArray, DuplicateKeysAreFoundFirstAndRemovedLast)
{
    CValueAssociativeArray<CString, int> map;
    map.Add(CString("a"), 1);
    map.Add(CString("b"), 2);
    map.Add(CString("a"), 3);
    EXPECT_EQ(map.Get(CString("a")), 1);
    // As in the pointer map, Get finds the first "a" and Remove drops the last one, leaving "a;b;"
    // with value 1.
    map.Remove(CString("a"));
    EXPECT_EQ(Keys(map), "a;b;");
    EXPECT_EQ(map.Get(CString("a")), 1);
    // Removing an absent key changes nothing.
    map.Remove(CString("missing"));
    EXPECT_EQ(map.GetSize(), 2u);
}

TEST(ValueAssociativeArray, ACopyHoldsItsOwnPairsInTheSameOrder)
{
    CValueAssociativeArray<CString, CString> original;
    original.Add(CString("x"), CString("1"));
    original.Add(CString("y"), CString("2"));
    // The copy holds its own pairs: changing "x" and adding "z" there leaves the original's value
    // and size as they were.
    CValueAssociativeArray<CString, CString> copy(original);
    copy.Access(CString("x")) = CString("changed");
    copy.Add(CString("z"), CString("3"));
    EXPECT_EQ(Keys(copy), "x;y;z;");
    EXPECT_EQ(original.Get(CString("x")), CString("1"));
    EXPECT_EQ(original.GetSize(), 2u);
}
