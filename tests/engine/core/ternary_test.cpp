// Tests of CTernary: case folding of A to Z only, the lock's sorted queue and balanced insertion, traversal order, copies.
#include "engine/core/ternary.h"

#include "engine/core/functors.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{

using CIntTree = CTernary<int>;

// Brackets around every node, low subtree first, high subtree last; equal subtrees after a "=".
std::string ShapeOf(CIntTree::Node const* pNode)
{
    // A missing subtree adds nothing, so a leaf prints as "(x)" and an absent low or high child
    // leaves no trace in the shape.
    if (pNode == nullptr)
    {
        return "";
    }
    // The low subtree comes before the node's own character, so the characters of one level read
    // in ascending order from left to right.
    std::string shape = "(" + ShapeOf(pNode->m_pLow) + pNode->m_Char;
    if (pNode->m_pEqual != nullptr)
    {
        // "=" marks the step to the key's next character; a node without an equal child, like "c"
        // in "(a=(b=(c)))", is where a key ends with no longer key through it.
        shape += "=" + ShapeOf(pNode->m_pEqual);
    }
    return shape + ShapeOf(pNode->m_pHigh) + ")";
}

// Collects the values in the order ForEach hands them over; the root check keeps ForEach from ever
// being called on a null node.
std::vector<int> ValuesInOrder(CIntTree const& tree)
{
    std::vector<int> values;
    if (tree.GetRoot() != nullptr)
    {
        tree.ForEach(tree.GetRoot(), [&](int value) { values.push_back(value); });
    }
    return values;
}

// Copies the keys of the lock's queue in queue order, so a test can compare the sorted order as
// plain strings.
std::vector<std::string> PendingKeys(CIntTree const& tree)
{
    std::vector<std::string> keys;
    for (CIntTree::LockData const* pEntry : tree.GetPendingList())
    {
        keys.push_back(pEntry->m_Key.GetString());
    }
    return keys;
}

// Index 0 gives "a" and 9 gives "j"; the tests stay within ten keys, so every key is one lowercase
// letter.
std::string Letter(std::size_t index)
{
    return std::string(1, static_cast<char>('a' + index));
}

// Counts live instances in a static shared by all tests; the exact counts expected below assume
// every earlier test left it at zero.
struct STracked
{
    static inline int s_Live = 0;

    STracked()
    {
        ++s_Live;
    }
    ~STracked()
    {
        --s_Live;
    }
};

} // namespace

// Both Get overloads fold case; a prefix, an extension and the empty key all miss and give the int
// null value 0.
TEST(Ternary, LettersMatchInAnyCaseButPrefixesAndExtensionsDoNot)
{
    CIntTree tree;
    tree.Add("Button", 5);
    for (char const* key : {"Button", "button", "BUTTON", "bUtToN"})
    {
        EXPECT_EQ(tree.Get(key), 5) << key;
        EXPECT_EQ(tree.Get(CString(key)), 5) << key;
    }
    for (char const* key : {"butto", "buttons", "b", "Cutton", ""})
    {
        EXPECT_EQ(tree.Get(key), 0) << key;
    }
}

TEST(Ternary, OnlyAToZFold)
{
    CIntTree tree;
    tree.Add("[x", 1);      // '[' would equal '{' if case were folded beyond the letters
    tree.Add("\xC9t\xC9", 2);  // Latin-1 capital E acute: not a letter to the tree
    // '[' and '{' differ by 0x20 just as the two cases of a letter do, yet they stay different
    // keys.
    EXPECT_EQ(tree.Get("{x"), 0);
    EXPECT_EQ(tree.Get("[X"), 1);
    // The byte 0x20 above the stored one is not folded to it, so the lookup misses.
    EXPECT_EQ(tree.Get("\xE9t\xE9"), 0);
    // The ASCII letter between the high bytes still folds, so this spelling matches.
    EXPECT_EQ(tree.Get("\xC9T\xC9"), 2);
}

TEST(Ternary, AddingAKeyAgainInAnotherCaseReplacesItsValue)
{
    CIntTree tree;
    tree.Add("abc", 1);
    tree.Add("ABC", 2);
    EXPECT_EQ(tree.Get("abc"), 2);
    // Replacing keeps a single value under the key: the traversal sees only the new one.
    EXPECT_EQ(ValuesInOrder(tree), (std::vector<int>{2}));
    EXPECT_EQ(ShapeOf(tree.GetRoot()), "(a=(b=(c)))");  // the first spelling stays in the nodes
}

TEST(Ternary, NodeKeepsTheCaseOfTheKeyThatMadeIt)
{
    CIntTree tree;
    tree.Add("Abc", 1);
    tree.Add("abd", 2);
    // "abd" reuses the "A" and "b" nodes made by "Abc"; "d" is greater than "c", so it hangs as
    // the high child of "c".
    EXPECT_EQ(ShapeOf(tree.GetRoot()), "(A=(b=(c(d))))");
    EXPECT_EQ(tree.Get("ABD"), 2);
    EXPECT_EQ(tree.Get("aBc"), 1);
}

TEST(Ternary, EmptyTreeAndEmptyKeysGiveNullValues)
{
    CIntTree tree;
    EXPECT_EQ(tree.Get("a"), 0);
    // A null key is treated like a missing one.
    EXPECT_EQ(tree.Get(static_cast<char const*>(nullptr)), 0);
    EXPECT_TRUE(tree.IsEmpty());

    // An empty key is dropped: neither stored in the tree nor, while locked, queued.
    tree.Add("", 3);
    EXPECT_TRUE(tree.IsEmpty());
    tree.Lock();
    tree.Add("", 3);
    EXPECT_TRUE(tree.GetPendingList().IsEmpty());
    tree.Unlock();
    EXPECT_TRUE(tree.IsEmpty());
}

TEST(Ternary, LockedAddsWaitInSortedQueueUntilUnlock)
{
    CIntTree tree;
    tree.Lock();
    tree.Add("b", 2);
    tree.Add("a", 1);
    tree.Add("c", 3);
    // While locked, Add only queues, so the tree stays empty and Get cannot see the queued keys.
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(PendingKeys(tree), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(tree.Get("a"), 0);

    tree.Unlock();
    EXPECT_FALSE(tree.IsLocked());
    EXPECT_EQ(tree.Get("a"), 1);
    EXPECT_EQ(tree.Get("B"), 2);
    EXPECT_EQ(tree.Get("c"), 3);
    EXPECT_TRUE(tree.GetPendingList().IsEmpty());
    // The queue a, b, c is inserted in BalancedOrder(3) = {1, 0, 2}: "b" first, then "a" below it
    // and "c" above it.
    EXPECT_EQ(ShapeOf(tree.GetRoot()), "((a)b(c))");
}

TEST(Ternary, QueueSortsCaseSensitivelyAndKeepsEqualKeysInOrderOfAdding)
{
    CIntTree tree;
    tree.Lock();
    for (char const* key : {"b", "ab", "a", "B", "a", "\xE9"})
    {
        // Every value is 0, so only the order of the keys in the queue is observed.
        tree.Add(key, 0);
    }
    // Bytes compare as unsigned values here, unlike in the tree.
    EXPECT_EQ(PendingKeys(tree), (std::vector<std::string>{"B", "a", "a", "ab", "b", "\xE9"}));
}

TEST(Ternary, BalancedOrderForSmallCounts)
{
    // Each list is a permutation of 0 to n-1 that starts with n/2, the upper middle for an even
    // count: n = 4 starts at 2, n = 10 at 5.
    std::vector<std::vector<std::size_t>> const expected = {
        {},
        {0},
        {1, 0},
        {1, 0, 2},
        {2, 1, 3, 0},
        {2, 1, 3, 0, 4},
        {3, 1, 5, 0, 2, 4},
        {3, 1, 5, 0, 2, 4, 6},
        {4, 2, 6, 1, 3, 5, 7, 0},
        {4, 2, 5, 8, 1, 3, 7, 0, 6},
        {5, 2, 8, 1, 3, 7, 9, 0, 4, 6},
    };
    for (std::size_t n = 0; n < expected.size(); ++n)
    {
        EXPECT_EQ(CIntTree::BalancedOrder(n), expected[n]) << "n = " << n;
    }
}

// The shape that Unlock builds is the shape of direct insertion in the balanced order.
TEST(Ternary, UnlockBuildsTheShapeOfTheBalancedOrder)
{
    for (std::size_t n = 1; n <= 10; ++n)
    {
        SCOPED_TRACE("n = " + std::to_string(n));
        CIntTree locked;
        locked.Lock();
        // Keys are added in descending order, so Unlock must sort the queue before it builds; "i--
        // > 0" runs i from n-1 down to 0.
        for (std::size_t i = n; i-- > 0;)
        {
            // The value i + 1 makes an ascending traversal read 1 to n.
            locked.Add(CString(Letter(i).c_str()), static_cast<int>(i) + 1);
        }
        locked.Unlock();

        CIntTree direct;
        for (std::size_t const i : CIntTree::BalancedOrder(n))
        {
            direct.Add(CString(Letter(i).c_str()), static_cast<int>(i) + 1);
        }
        // Only the shapes are compared; the values are checked by the in-order traversal below.
        EXPECT_EQ(ShapeOf(locked.GetRoot()), ShapeOf(direct.GetRoot()));

        std::vector<int> ascending;
        for (std::size_t i = 0; i < n; ++i)
        {
            ascending.push_back(static_cast<int>(i) + 1);
        }
        EXPECT_EQ(ValuesInOrder(locked), ascending);
    }
}

TEST(Ternary, UnlockShapesForSevenAndTenKeys)
{
    struct SCase
    {
        std::size_t count;
        char const* shape;
    };
    // For 9 keys the order {4, 2, 5, 8, 1, 3, 7, 0, 6} inserts e, c, f, i, b, d, h, a, g, which
    // puts "i" as the high child of "f" and "h" below "i".
    SCase const cases[] = {
        {2, "((a)b)"},
        {4, "(((a)b)c(d))"},
        {7, "(((a)b(c))d((e)f(g)))"},
        {9, "((((a)b)c(d))e(f(((g)h)i)))"},
        {10, "((((a)b)c(d(e)))f(((g)h)i(j)))"},
    };
    for (SCase const& c : cases)
    {
        CIntTree tree;
        tree.Lock();
        for (std::size_t i = 0; i < c.count; ++i)
        {
            tree.Add(CString(Letter(i).c_str()), 1);
        }
        tree.Unlock();
        EXPECT_EQ(ShapeOf(tree.GetRoot()), c.shape) << c.count << " keys";
    }
}

// Keys equal for the tree but not for the queue: the last one inserted in the balanced order wins.
TEST(Ternary, UnlockKeepsTheValueInsertedLast)
{
    CIntTree pair;
    pair.Lock();
    pair.Add("a", 1);
    pair.Add("A", 2);  // queued first: "A" < "a"; inserted last of two
    pair.Unlock();
    EXPECT_EQ(pair.Get("a"), 2);
    EXPECT_EQ(ShapeOf(pair.GetRoot()), "(a)");

    CIntTree three;
    three.Lock();
    three.Add("ab", 3);
    three.Add("AB", 1);
    three.Add("Ab", 2);
    three.Unlock();  // queue AB, Ab, ab; order 1, 0, 2
    EXPECT_EQ(three.Get("AB"), 3);
    // Order 1, 0, 2 inserts "Ab" first, so its spelling "A", "b" stays in the nodes; "ab" is
    // inserted last, so its 3 is the value.
    EXPECT_EQ(ShapeOf(three.GetRoot()), "(A=(b))");

    CIntTree repeated;
    repeated.Lock();
    repeated.Add("key", 1);
    repeated.Add("key", 2);  // queued after its equal; order 1, 0
    repeated.Unlock();
    // The queue holds key 1 then key 2; order {1, 0} inserts value 2 first and value 1 last, so 1
    // wins.
    EXPECT_EQ(repeated.Get("key"), 1);
}

TEST(Ternary, UnlockWithoutPendingKeysOnlyClearsTheLock)
{
    CIntTree tree;
    tree.Add("b", 1);
    tree.Add("a", 2);
    std::string const before = ShapeOf(tree.GetRoot());
    tree.Lock();
    tree.Unlock();
    EXPECT_FALSE(tree.IsLocked());
    // With nothing queued, Unlock leaves the existing nodes exactly as they were.
    EXPECT_EQ(ShapeOf(tree.GetRoot()), before);
}

TEST(Ternary, ForEachVisitsValuesInFoldedKeyOrder)
{
    struct SCase
    {
        char const* name;
        std::vector<char const*> keys;
        std::vector<int> expected;  // the values are the positions of the keys, from 1
    };
    // "replaced key keeps its place": "B" overwrites the value of "b" at b's position, giving a,
    // ab, b. "prefix before extension": "a", "ab", "abc", "abd" give 4, 2, 1, 3. "high bytes
    // before ASCII": bytes from 0x80 up visit before ASCII in the tree, unlike the queue's
    // unsigned order. "underscore": '_' (0x5F) visits before "A" and "b", as it would if letters
    // compared in lowercase form.
    SCase const cases[] = {
        {"replaced key keeps its place", {"b", "a", "ab", "B"}, {2, 3, 4}},
        {"prefix before extension", {"abc", "ab", "abd", "a"}, {4, 2, 1, 3}},
        {"high bytes before ASCII", {"zebra", "\xE9t\xE9", "Apple", "\x80"}, {4, 2, 3, 1}},
        {"underscore between Z and a folds below letters", {"b", "_", "A"}, {2, 3, 1}},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        CIntTree tree;
        for (std::size_t i = 0; i < c.keys.size(); ++i)
        {
            tree.Add(c.keys[i], static_cast<int>(i) + 1);
        }
        EXPECT_EQ(ValuesInOrder(tree), c.expected);
    }
}

TEST(Ternary, StoredZeroIsIndistinguishableFromAbsence)
{
    CIntTree sounds;
    sounds.Add("click", 0);
    sounds.Add("clack", 4);
    EXPECT_EQ(sounds.Get("click"), 0);
    // A stored 0 reads back like a missing key and does not appear in the traversal.
    EXPECT_EQ(ValuesInOrder(sounds), (std::vector<int>{4}));
}

TEST(Ternary, RemoveAllOnLockedTreeEmptiesTreeAndQueue)
{
    CIntTree tree;
    tree.Add("kept", 1);
    tree.Lock();
    tree.Add("queued", 2);
    // RemoveAll empties both the tree and the queue but leaves the lock set.
    tree.RemoveAll();
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_TRUE(tree.GetPendingList().IsEmpty());
    EXPECT_TRUE(tree.IsLocked());
    tree.Unlock();
    EXPECT_TRUE(tree.IsEmpty());

    tree.Add("again", 3);  // still usable
    EXPECT_EQ(tree.Get("AGAIN"), 3);
    // Erase also leaves the tree empty.
    tree.Erase();
    EXPECT_TRUE(tree.IsEmpty());
}

// The owner deletes the values; the tree only frees its nodes and queue.
TEST(Ternary, OwnerDeletesValuesWithForEachThenEmptiesTheTree)
{
    STracked* const replaced = new STracked;
    {
        CTernary<STracked*> tree;
        tree.Add("one", new STracked);
        tree.Add("onerous", new STracked);
        tree.Add("two", replaced);
        tree.Add("TWO", new STracked);  // replaces without deleting: the owner's concern
        EXPECT_EQ(STracked::s_Live, 4);

        // The functor deletes each value in the tree: "one", "onerous" and the value under "TWO",
        // three of the four live objects.
        tree.ForEach(tree.GetRoot(), Delete<STracked>());
        EXPECT_EQ(STracked::s_Live, 1);
        // Erase frees only nodes; the deleted pointers are not touched again.
        tree.Erase();
        EXPECT_TRUE(tree.IsEmpty());
    }
    EXPECT_EQ(STracked::s_Live, 1);  // the replaced value was never deleted by the tree
    delete replaced;
}

TEST(Ternary, PendingValuesAreNotTheTreesEither)
{
    STracked value;
    {
        CTernary<STracked*> tree;
        tree.Lock();
        tree.Add("pending", &value);
    }
    // Destroying a locked tree with a queued pointer runs no destructor on the pointed value: the
    // count stays 1.
    EXPECT_EQ(STracked::s_Live, 1);
}

// The keyword tree's own kind: separately allocated ints, deleted by a derived destructor.
TEST(Ternary, DerivedTreeDeletesItsIntsOnDestruction)
{
    class CIdTree : public CTernary<int*>
    {
    public:
        // Values are deleted before RemoveAll frees the nodes that hold them; the root check
        // guards an empty tree.
        ~CIdTree() override
        {
            if (GetRoot() != nullptr)
            {
                ForEach(GetRoot(), Delete<int>());
            }
            RemoveAll();
        }
    };
    CIdTree tree;
    tree.Lock();
    for (char const* word : {"yes", "no", "province", "country", "id", "type"})
    {
        // Each value is the hash of the lowercase word modulo 1000, so a lookup in another case
        // can be checked against it.
        tree.Add(word, new int(static_cast<int>(CString(word).GetHashValue() % 1000)));
    }
    tree.Unlock();
    ASSERT_NE(tree.Get("PROVINCE"), nullptr);
    EXPECT_EQ(*tree.Get("PROVINCE"), static_cast<int>(CString("province").GetHashValue() % 1000));
}

TEST(Ternary, CopiesOwnTheirNodesAndQueue)
{
    CIntTree original;
    original.Add("alpha", 1);
    original.Add("beta", 2);
    original.Lock();
    original.Add("gamma", 3);

    // The copy gets its own nodes, its own queue and the lock state.
    CIntTree copy(original);
    EXPECT_EQ(ShapeOf(copy.GetRoot()), ShapeOf(original.GetRoot()));
    EXPECT_EQ(PendingKeys(copy), (std::vector<std::string>{"gamma"}));
    EXPECT_TRUE(copy.IsLocked());

    copy.Unlock();
    // Unlocking and changing the copy leaves the original's value and its queue untouched.
    copy.Add("alpha", 10);
    EXPECT_EQ(copy.Get("gamma"), 3);
    EXPECT_EQ(original.Get("alpha"), 1);
    EXPECT_EQ(original.Get("gamma"), 0);

    CIntTree assigned;
    assigned.Add("old", 9);
    // Assignment drops the target's old keys and copies both tree and queue.
    assigned = original;
    EXPECT_EQ(assigned.Get("old"), 0);
    EXPECT_EQ(assigned.Get("beta"), 2);
    EXPECT_EQ(PendingKeys(assigned), (std::vector<std::string>{"gamma"}));

    std::vector<CIntTree> trees(1);
    trees[0].Add("x", 1);
    trees.resize(8);  // an array of trees grows without sharing nodes
    EXPECT_EQ(trees[0].Get("x"), 1);
}
