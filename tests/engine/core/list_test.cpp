// Tests of CList: order of the adding operations, the deferred removal of the lock, copies and DeleteAll.
#include "engine/core/list.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// Collects every value from head to tail by stepping forward until the iterator turns invalid;
// nodes marked as removed under a lock are walked too, and the locked tests rely on that.
template<class T>
std::vector<T> ValuesOf(CList<T> const& list)
{
    std::vector<T> values;
    for (auto it = list.GetHead(); it.IsValid(); ++it)
    {
        values.push_back(*it);
    }
    return values;
}

// Walks from the tail through the backward links, so a test sees whether each operation kept both
// directions linked.
template<class T>
std::vector<T> ValuesBackwards(CList<T> const& list)
{
    std::vector<T> values;
    for (auto it = list.GetTail(); it.IsValid(); --it)
    {
        values.push_back(*it);
    }
    return values;
}

// Returns one entry per node, in the same order as ValuesOf, telling whether that node is marked
// as removed.
template<class T>
std::vector<bool> MarksOf(CList<T> const& list)
{
    std::vector<bool> marks;
    for (auto it = list.GetHead(); it.IsValid(); ++it)
    {
        marks.push_back(it.IsRemoved());
    }
    return marks;
}

// Builds a list by appending each value in turn, so the list's order is the order of the vector.
CList<int> ListOf(std::vector<int> const& values)
{
    CList<int> list;
    for (int const value : values)
    {
        list.Append(value);
    }
    return list;
}

// Counts its live instances, so a test sees whether the list destroyed its copies.
struct SListTracked
{
    // Shared by every test that uses this type; each such test expects it to start at zero, so
    // every instance it makes must be destroyed before it ends.
    static inline int s_Live = 0;

    explicit SListTracked(int value) : m_Value(value)
    {
        ++s_Live;
    }
    SListTracked(SListTracked const& other) : m_Value(other.m_Value)
    {
        ++s_Live;
    }
    // The defaulted assignment leaves the count alone, because both objects stay alive.
    SListTracked& operator=(SListTracked const&) = default;
    ~SListTracked()
    {
        --s_Live;
    }
    bool operator==(SListTracked const& other) const
    {
        return m_Value == other.m_Value;
    }

    int m_Value;
};

// Its copy fails on demand, to show that a failed add leaves the list as it was.
struct SFragile
{
    // Static and shared, so a test that sets it must set it back to false before any later copy.
    static inline bool s_FailCopy = false;

    explicit SFragile(int value) : m_Value(value)
    {
    }
    // Only copying throws, so values can still be built with the int constructor while the flag is
    // set.
    SFragile(SFragile const& other) : m_Value(other.m_Value)
    {
        if (s_FailCopy)
        {
            throw std::runtime_error("copy failed");
        }
    }

    int m_Value;
};

// The virtual destructor lets a delete through a base pointer run the derived destructor as well;
// the counter goes up for every shape, derived ones included.
struct CListedShape
{
    static inline int s_Destroyed = 0;

    virtual ~CListedShape()
    {
        ++s_Destroyed;
    }
};

struct CListedCircle : CListedShape
{
    static inline int s_CirclesDestroyed = 0;

    // The base destructor runs after this one, so destroying one circle adds one to each counter.
    ~CListedCircle() override
    {
        ++s_CirclesDestroyed;
    }
};

} // namespace

// A default list has no nodes, no count and no lock.
TEST(List, EmptyListHasNoHeadTailOrCount)
{
    CList<int> const list;
    EXPECT_FALSE(list.GetHead().IsValid());
    EXPECT_FALSE(list.GetTail().IsValid());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.IsLocked());
}

// With one node, head and tail are the same iterator, and removing it leaves both invalid.
TEST(List, SingleNodeIsHeadAndTailUntilRemoved)
{
    CList<int> list;
    list.Append(7);
    EXPECT_EQ(list.GetHead(), list.GetTail());
    EXPECT_EQ(*list.GetHead(), 7);
    EXPECT_EQ(list.GetCount(), 1);

    EXPECT_TRUE(list.Remove(list.GetHead()));
    EXPECT_FALSE(list.GetHead().IsValid());
    EXPECT_FALSE(list.GetTail().IsValid());
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(List, AddingOperationsPlaceValuesAndKeepBothDirectionsLinked)
{
    struct SCase
    {
        char const* name;
        void (*build)(CList<int>&);
        std::vector<int> expected;
    };
    // The build functions are lambdas without captures, so they turn into plain function pointers;
    // a default Iterator is the end position, before which InsertBefore appends and after which
    // InsertAfter puts the value at the head.
    SCase const cases[] = {
        {"append keeps order", [](CList<int>& l) { l.Append(1); l.Append(2); l.Append(3); }, {1, 2, 3}},
        {"insert reverses", [](CList<int>& l) { l.Insert(1); l.Insert(2); l.Insert(3); }, {3, 2, 1}},
        {"insert before middle", [](CList<int>& l) { l.Append(1); l.Append(3); l.InsertBefore(2, l.GetTail()); }, {1, 2, 3}},
        {"insert before head", [](CList<int>& l) { l.Append(2); l.InsertBefore(1, l.GetHead()); }, {1, 2}},
        {"insert before end of empty", [](CList<int>& l) { l.InsertBefore(1, l.GetHead()); }, {1}},
        {"insert before end appends", [](CList<int>& l) { l.Append(1); l.InsertBefore(2, CList<int>::Iterator()); }, {1, 2}},
        {"insert after middle", [](CList<int>& l) { l.Append(1); l.Append(3); l.InsertAfter(2, l.GetHead()); }, {1, 2, 3}},
        {"insert after tail", [](CList<int>& l) { l.Append(1); l.InsertAfter(2, l.GetTail()); }, {1, 2}},
        {"insert after end of empty", [](CList<int>& l) { l.InsertAfter(1, l.GetTail()); }, {1}},
        {"insert after end inserts at head", [](CList<int>& l) { l.Append(2); l.InsertAfter(1, CList<int>::Iterator()); }, {1, 2}},
        {"insert before value", [](CList<int>& l) { l.Append(1); l.Append(3); l.Append(3); l.InsertBefore(2, 3); }, {1, 2, 3, 3}},
        {"insert after value", [](CList<int>& l) { l.Append(1); l.Append(1); l.Append(3); l.InsertAfter(2, 1); }, {1, 2, 1, 3}},
        {"merge appends copies", [](CList<int>& l) { l.Append(1); l.Merge(ListOf({2, 3})); }, {1, 2, 3}},
        {"merge into itself doubles once", [](CList<int>& l) { l.Append(1); l.Append(2); l.Merge(l); }, {1, 2, 1, 2}},
    };
    // Each case builds its own empty list, so no case sees another's nodes.
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        CList<int> list;
        c.build(list);
        EXPECT_EQ(ValuesOf(list), c.expected);
        // The expected values reversed, to check the backward links after each build.
        std::vector<int> const backwards(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(ValuesBackwards(list), backwards);
        // The cast matches the int32_t type the count is compared as.
        EXPECT_EQ(list.GetCount(), static_cast<int32_t>(c.expected.size()));
    }
}

TEST(List, RemovalUnlinksHeadMiddleAndTail)
{
    struct SCase
    {
        char const* name;
        bool (*remove)(CList<int>&);
        std::vector<int> expected;
    };
    // In the last case the list is {1, 2, 3, 2} before removal, and only the first 2 goes.
    SCase const cases[] = {
        {"head", [](CList<int>& l) { return l.RemoveHead(); }, {2, 3}},
        {"tail", [](CList<int>& l) { return l.RemoveTail(); }, {1, 2}},
        {"middle by iterator", [](CList<int>& l) { return l.Remove(l.Find(2)); }, {1, 3}},
        {"first equal value", [](CList<int>& l) { l.Append(2); return l.Remove(2); }, {1, 3, 2}},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh {1, 2, 3} for each case.
        CList<int> list = ListOf({1, 2, 3});
        EXPECT_TRUE(c.remove(list));
        EXPECT_EQ(ValuesOf(list), c.expected);
        std::vector<int> const backwards(c.expected.rbegin(), c.expected.rend());
        EXPECT_EQ(ValuesBackwards(list), backwards);
        EXPECT_EQ(list.GetCount(), static_cast<int32_t>(c.expected.size()));
    }
}

// Every removal that finds nothing answers false, including one by value while the list is locked,
// and the list keeps its values.
TEST(List, RemovingNothingAnswersFalseAndChangesNothing)
{
    CList<int> empty;
    EXPECT_FALSE(empty.RemoveHead());
    EXPECT_FALSE(empty.RemoveTail());
    EXPECT_FALSE(empty.Remove(empty.GetHead()));

    CList<int> list = ListOf({1, 2});
    EXPECT_FALSE(list.Remove(9));
    EXPECT_FALSE(list.Remove(CList<int>::Iterator()));
    list.Lock();
    EXPECT_FALSE(list.Remove(9));
    list.Unlock();
    EXPECT_EQ(ValuesOf(list), (std::vector<int>{1, 2}));
}

// The post steps return a copy of the old position; stepping back from the head gives an invalid
// iterator.
TEST(List, IteratorPostStepsReturnTheOldPosition)
{
    CList<int> list = ListOf({1, 2});
    auto it = list.GetHead();
    auto const old = it++;
    EXPECT_EQ(*old, 1);
    EXPECT_EQ(*it, 2);
    auto const before = it--;
    EXPECT_EQ(*before, 2);
    EXPECT_EQ(*it, 1);
    it--;
    EXPECT_FALSE(it.IsValid());
}

// FindNext tests its start node first, so calling it on a match returns that same match; to reach
// the next one, step past it first.
TEST(List, FindNextComparesItsStartNode)
{
    CList<int> list = ListOf({5, 1, 5});
    auto const first = list.Find(5);
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(list.FindNext(first, 5), first);

    auto next = first;
    ++next;
    auto const second = list.FindNext(next, 5);
    EXPECT_EQ(second, list.GetTail());
    auto past = second;
    ++past;
    // Starting past the tail, FindNext finds nothing.
    EXPECT_FALSE(list.FindNext(past, 5).IsValid());
    EXPECT_FALSE(list.Find(4).IsValid());
}

// The pattern of the interface root and the graphics object: remove while walking a locked list.
TEST(List, LockedRemovalMarksAndUnlockSweeps)
{
    // While locked, Remove only marks a node, so the walk can go on through it.
    CList<int> list = ListOf({1, 2, 3, 4});
    list.Lock();

    std::vector<int> visited;
    for (auto it = list.GetHead(); it.IsValid(); ++it)
    {
        // Marked nodes are still walked, so the loop skips them itself; this is how node 3, marked
        // from node 1, is never visited.
        if (it.IsRemoved())
        {
            continue;
        }
        visited.push_back(*it);
        if (*it == 1)
        {
            // Removing a later node mid-walk marks it; the walk meets it marked and skips it.
            EXPECT_TRUE(list.Remove(list.Find(3)));  // a later node, through a callback
        }
        if (*it % 2 == 0)
        {
            // The node in hand stays linked, so ++it still reaches the next node.
            EXPECT_TRUE(list.Remove(it));  // the node in hand
        }
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 4}));

    // Marked nodes stay linked, counted, found and walked until the lock ends.
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(ValuesOf(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(MarksOf(list), (std::vector<bool>{false, true, true, true}));
    EXPECT_TRUE(list.Find(3).IsValid());

    // Unlock unlinks and frees every marked node and ends the lock: of {1, 2, 3, 4} with 2, 3 and
    // 4 marked, only 1 remains, linked both ways.
    list.Unlock();
    EXPECT_FALSE(list.IsLocked());
    EXPECT_EQ(ValuesOf(list), (std::vector<int>{1}));
    EXPECT_EQ(ValuesBackwards(list), (std::vector<int>{1}));
    EXPECT_EQ(list.GetCount(), 1);
}

// The head stays node 1 after it is marked, so a second RemoveHead marks it again and still
// answers true; the same holds at the tail, so only node 2 survives Unlock.
TEST(List, LockedRemoveHeadAndTailMarkTheSameNodeAgain)
{
    CList<int> list = ListOf({1, 2, 3});
    list.Lock();
    EXPECT_TRUE(list.RemoveHead());
    EXPECT_TRUE(list.RemoveHead());
    EXPECT_TRUE(list.RemoveTail());
    EXPECT_TRUE(list.RemoveTail());
    EXPECT_EQ(MarksOf(list), (std::vector<bool>{true, false, true}));
    list.Unlock();
    EXPECT_EQ(ValuesOf(list), (std::vector<int>{2}));
}

// Remove by value finds the first equal node even when it is already marked, so both calls mark
// the same node.
TEST(List, LockedRemoveByValueFindsTheMarkedNodeFirst)
{
    CList<int> list = ListOf({7, 7});
    list.Lock();
    EXPECT_TRUE(list.Remove(7));
    EXPECT_TRUE(list.Remove(7));
    EXPECT_EQ(MarksOf(list), (std::vector<bool>{true, false}));
    list.Unlock();
    EXPECT_EQ(ValuesOf(list), (std::vector<int>{7}));
}

// A value appended during a locked walk is linked at once, unmarked, and the walk reaches it.
TEST(List, ValueAppendedDuringLockedWalkIsMetUnmarked)
{
    CList<int> list = ListOf({1, 2});
    list.Lock();
    std::vector<int> visited;
    for (auto it = list.GetHead(); it.IsValid(); ++it)
    {
        EXPECT_FALSE(it.IsRemoved());
        visited.push_back(*it);
        if (*it == 2)
        {
            list.Append(3);
        }
    }
    list.Unlock();
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.GetCount(), 3);
}

// Two Locks are ended by one Unlock, which also sweeps the marked head; once unlocked, RemoveHead
// removes at once.
TEST(List, LocksAreNotCounted)
{
    CList<int> list = ListOf({1, 2});
    list.Lock();
    list.Lock();
    list.RemoveHead();
    list.Unlock();
    EXPECT_FALSE(list.IsLocked());
    EXPECT_EQ(ValuesOf(list), (std::vector<int>{2}));
    EXPECT_TRUE(list.RemoveHead());
    EXPECT_EQ(list.GetCount(), 0);

    // An Unlock with no marked nodes leaves the values as they were.
    CList<int> unmarked = ListOf({1, 2});
    unmarked.Lock();
    unmarked.Unlock();
    EXPECT_FALSE(unmarked.IsLocked());
    EXPECT_EQ(ValuesOf(unmarked), (std::vector<int>{1, 2}));
}

// A copy of a locked list takes every value, the marked one too, with no marks and no lock.
TEST(List, CopyOfLockedListIsUnlockedAndKeepsMarkedValues)
{
    CList<int> source = ListOf({1, 2, 3});
    source.Lock();
    source.Remove(source.Find(2));

    CList<int> const copy(source);
    EXPECT_FALSE(copy.IsLocked());
    EXPECT_EQ(ValuesOf(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MarksOf(copy), (std::vector<bool>{false, false, false}));

    // Assigning onto a locked list leaves it unlocked and holding copies of all three values.
    CList<int> assigned = ListOf({9});
    assigned.Lock();
    assigned = source;
    EXPECT_FALSE(assigned.IsLocked());
    EXPECT_EQ(ValuesOf(assigned), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MarksOf(assigned), (std::vector<bool>{false, false, false}));

    // The source keeps its own lock and marks.
    EXPECT_TRUE(source.IsLocked());
    EXPECT_EQ(MarksOf(source), (std::vector<bool>{false, true, false}));
}

// Each temporary is destroyed at the end of its statement, so the count of 3 is the three copies
// held by the two lists.
TEST(List, AssignmentAndDestructionFreeTheOldCopies)
{
    {
        CList<SListTracked> target;
        target.Append(SListTracked(1));
        target.Append(SListTracked(2));
        CList<SListTracked> source;
        source.Append(SListTracked(3));
        EXPECT_EQ(SListTracked::s_Live, 3);

        // Assignment destroys the target's two old values and copies in the source's one: 3 - 2 +
        // 1 = 2 live.
        target = source;
        EXPECT_EQ(SListTracked::s_Live, 2);
        ASSERT_EQ(target.GetCount(), 1);
        EXPECT_EQ(target.GetHead()->m_Value, 3);

        CList<SListTracked>& same = target;
        target = same;  // harmless on itself
        EXPECT_EQ(target.GetCount(), 1);
        EXPECT_EQ(target.GetHead()->m_Value, 3);
    }
    // Leaving the scope destroys both lists and all their values.
    EXPECT_EQ(SListTracked::s_Live, 0);
}

// The argument to Remove is a temporary gone by the next line, so the 1 still alive is the node's
// own value, freed only by Unlock.
TEST(List, LockedRemovalKeepsTheValueUntilUnlock)
{
    CList<SListTracked> list;
    list.Append(SListTracked(1));
    list.Lock();
    list.Remove(SListTracked(1));
    EXPECT_EQ(SListTracked::s_Live, 1);
    list.Unlock();
    EXPECT_EQ(SListTracked::s_Live, 0);
}

// RemoveAll frees marked and unmarked nodes alike but leaves the lock on, and the list still takes
// new values.
TEST(List, RemoveAllOnLockedListFreesEveryNodeAndStaysLocked)
{
    CList<SListTracked> list;
    list.Append(SListTracked(1));
    list.Append(SListTracked(2));
    list.Lock();
    list.RemoveHead();
    list.RemoveAll();
    EXPECT_EQ(SListTracked::s_Live, 0);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.GetHead().IsValid());
    EXPECT_TRUE(list.IsLocked());
    list.Append(SListTracked(3));  // still usable
    EXPECT_EQ(list.GetCount(), 1);
}

// The move takes the nodes and the lock; the source is left empty.
TEST(List, MovedListTakesTheNodesAndLeavesAnEmptyOne)
{
    CList<int> source = ListOf({1, 2});
    source.Lock();
    CList<int> moved(std::move(source));
    EXPECT_EQ(ValuesOf(moved), (std::vector<int>{1, 2}));
    EXPECT_TRUE(moved.IsLocked());
    EXPECT_EQ(source.GetCount(), 0);  // NOLINT: the moved-from state is defined
    EXPECT_FALSE(source.GetHead().IsValid());
}

// The first two values are copied in before copying starts to fail.
TEST(List, FailedCopyLeavesTheListUnchanged)
{
    CList<SFragile> list;
    list.Append(SFragile(1));
    list.Append(SFragile(2));

    SFragile::s_FailCopy = true;
    // Each failing call must throw and leave the list with its two values: an append, an insert
    // after the head and a whole-list copy.
    EXPECT_THROW(list.Append(SFragile(3)), std::runtime_error);
    EXPECT_THROW(list.InsertAfter(SFragile(3), list.GetHead()), std::runtime_error);
    EXPECT_THROW(CList<SFragile> copy(list), std::runtime_error);
    SFragile::s_FailCopy = false;

    // ASSERT stops the test before the head and tail are read if the count is wrong.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHead()->m_Value, 1);
    EXPECT_EQ(list.GetTail()->m_Value, 2);
}

// The comparator gets the existing value and then the added one; the new value goes before the
// first node for which it answers true, or at the tail if there is none, so always puts it at the
// head and never at the tail.
TEST(List, InsertSortedStopsWhereTheComparatorTurnsFalse)
{
    auto const always = [](int, int) { return true; };
    auto const never = [](int, int) { return false; };

    CList<int> empty;
    empty.InsertSorted(1, always);
    EXPECT_EQ(ValuesOf(empty), (std::vector<int>{1}));

    CList<int> toHead = ListOf({1, 2});
    toHead.InsertSorted(3, always);
    EXPECT_EQ(ValuesOf(toHead), (std::vector<int>{3, 1, 2}));

    CList<int> toTail = ListOf({1, 2});
    toTail.InsertSorted(3, never);
    EXPECT_EQ(ValuesOf(toTail), (std::vector<int>{1, 2, 3}));

    // "Existing is strictly later" keeps equal values in the order of adding.
    struct SDated
    {
        int m_Date;
        char m_Tag;
    };
    CList<SDated> history;
    auto const later = [](SDated const& existing, SDated const& added) { return existing.m_Date > added.m_Date; };
    // Traced: 5a; 1b goes before 5a; 5c passes 1b and 5a, since 5 > 5 is false, and goes last; 3d
    // goes before 5a; 1e passes 1b and goes before 3d, giving b e d a c.
    for (SDated const entry : {SDated{5, 'a'}, SDated{1, 'b'}, SDated{5, 'c'}, SDated{3, 'd'}, SDated{1, 'e'}})
    {
        history.InsertSorted(entry, later);
    }
    std::string order;
    // The list can also be walked with a range-for.
    for (SDated const& entry : history)
    {
        order += entry.m_Tag;
    }
    EXPECT_EQ(order, "bedac");
}

TEST(List, CaseBlindComparatorPutsNewStringBeforeItsEquals)
{
    // Takes its text by value and lowers a copy; the cast to unsigned char is needed because
    // std::tolower is undefined for negative char values.
    auto const lowered = [](std::string text)
    {
        for (char& c : text)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    // True unless the existing string sorts before the new one, both lowered.
    auto const notBefore = [&](std::string const& existing, std::string const& added)
    { return !(lowered(existing) < lowered(added)); };

    CList<std::string> names;
    // Traced: "Alpha" goes before "delta"; "charlie" passes "Alpha" and goes before "delta";
    // "ALPHA" lowers equal to "Alpha", so notBefore is true and it goes first; "bravo" goes before
    // "charlie".
    for (char const* name : {"delta", "Alpha", "charlie", "ALPHA", "bravo"})
    {
        names.InsertSorted(name, notBefore);
    }
    EXPECT_EQ(ValuesOf(names), (std::vector<std::string>{"ALPHA", "Alpha", "bravo", "charlie", "delta"}));
}

TEST(List, ListOfPointersNeverDeletesThroughRemoval)
{
    // Reset, since other tests also destroy shapes.
    CListedShape::s_Destroyed = 0;
    CListedShape first;
    CListedShape second;
    {
        CList<CListedShape*> list;
        list.Append(&first);
        list.Append(&second);
        list.Remove(&first);
        // Copying, assigning, removing and RemoveAll all handle only the pointers; the stack
        // objects are destroyed at the end of the test, after the check.
        CList<CListedShape*> copy(list);
        copy = list;
        list.RemoveAll();
    }
    EXPECT_EQ(CListedShape::s_Destroyed, 0);
}

TEST(List, DeleteAllDeletesThroughVirtualDestructorsAndSkipsNulls)
{
    CListedShape::s_Destroyed = 0;
    CListedCircle::s_CirclesDestroyed = 0;

    CList<CListedShape*> list;
    // Three heap objects and a null; the last object is then only marked, under the lock.
    list.Append(new CListedCircle);
    list.Append(nullptr);
    list.Append(new CListedShape);
    list.Append(new CListedCircle);
    list.Lock();
    list.RemoveTail();  // marked nodes go too

    // DeleteAll deletes through each pointer, marked node included, and passes over the null: two
    // circles and one shape make 3 shape destructions, 2 of them circles; the list ends empty but
    // still locked.
    DeleteAll(list);
    EXPECT_EQ(CListedShape::s_Destroyed, 3);
    EXPECT_EQ(CListedCircle::s_CirclesDestroyed, 2);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.GetHead().IsValid());
    EXPECT_FALSE(list.GetTail().IsValid());
    EXPECT_TRUE(list.IsLocked());
}

// The outer list holds its own copy of the inner one, so appending 3 to the inner list later does
// not show in it.
TEST(List, NestedListsAreCopiedByValue)
{
    CList<CList<int>> outer;
    CList<int> inner = ListOf({1, 2});
    outer.Append(inner);
    inner.Append(3);
    ASSERT_EQ(outer.GetCount(), 1);
    EXPECT_EQ(ValuesOf(*outer.GetHead()), (std::vector<int>{1, 2}));
}
