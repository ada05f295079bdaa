// CArray: front insertion, order-keeping removal, searching and the array-aware iterators.
#include "engine/core/array.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// Copies the elements through begin and end into a std::vector, so gtest can compare and print
// them.
std::vector<int> Elements(const CArray<int>& array)
{
    return std::vector<int>(array.begin(), array.end());
}

// An array 1, 2, 3 to remove from and walk over.
class ArrayOfOneTwoThree : public testing::Test
{
protected:
    // Rebuilt for each test, so every removal starts again from 1, 2, 3.
    CArray<int> m_Array{1, 2, 3};
};

// Insert adds at the front, so inserting 1, 2, 3 yields 3, 2, 1. The head is the last inserted
// element; the tail and GetTailData are the first.
TEST(Array, InsertPutsEachElementBeforeTheHead)
{
    CArray<int> array;
    array.Insert(1);
    array.Insert(2);
    array.Insert(3);
    EXPECT_EQ(Elements(array), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(*array.GetHead(), 3);
    EXPECT_EQ(*array.GetTail(), 1);
    EXPECT_EQ(array.GetTailData(), 1);
}

// On an empty array, head and tail are invalid both on their own and when checked against the
// array. A default-constructed iterator is invalid too.
TEST(Array, HeadAndTailOfAnEmptyArrayAreNotValid)
{
    CArray<int> array;
    EXPECT_FALSE(array.GetHead().IsValid());
    EXPECT_FALSE(array.GetTail().IsValid());
    EXPECT_FALSE(array.GetHead().IsValid(array));
    const CArray<int>& constant = array;
    EXPECT_FALSE(constant.GetHead().IsValid());
    EXPECT_FALSE(CArray<int>::Iterator().IsValid());
}

TEST(Array, CountConstructorSetsTheSizeWithDefaultElements)
{
    // Parentheses pick the count constructor rather than a list. The elements are
    // value-initialised, so the pointers are null and the floats 0.
    const CArray<int*> pointers(3u);
    ASSERT_EQ(pointers.size(), 3u);
    for (int* const pointer : pointers)
    {
        EXPECT_EQ(pointer, nullptr);
    }
    const CArray<float> numbers(2u);
    EXPECT_EQ(numbers[1], 0.0f);
}

TEST_F(ArrayOfOneTwoThree, RemovingTheHeadKeepsTheIteratorOnTheFollowingElement)
{
    CArray<int>::Iterator position = m_Array.GetHead();
    // Removal through an iterator keeps its index. That index now holds the following element, 2.
    EXPECT_TRUE(m_Array.Remove(position));
    EXPECT_EQ(Elements(m_Array), (std::vector<int>{2, 3}));
    EXPECT_TRUE(position.IsValid());
    EXPECT_EQ(*position, 2);
}

TEST_F(ArrayOfOneTwoThree, RemovingTheTailLeavesAnIteratorThatIsNotValid)
{
    // After the tail is removed, the iterator's index equals the new size, so it is invalid by
    // both checks.
    CArray<int>::Iterator position = m_Array.GetTail();
    EXPECT_TRUE(m_Array.Remove(position));
    EXPECT_EQ(Elements(m_Array), (std::vector<int>{1, 2}));
    EXPECT_FALSE(position.IsValid());
    EXPECT_FALSE(position.IsValid(m_Array));
}

TEST_F(ArrayOfOneTwoThree, RemovalKeepsTheCapacity)
{
    // Neither removal shrinks the storage; capacity stays as it was with three elements.
    const std::size_t capacity = m_Array.capacity();
    EXPECT_TRUE(m_Array.Remove(2));
    EXPECT_TRUE(m_Array.RemoveTail());
    EXPECT_EQ(Elements(m_Array), (std::vector<int>{1}));
    EXPECT_EQ(m_Array.capacity(), capacity);
}

TEST_F(ArrayOfOneTwoThree, WalkThatRemovesSomeElementsAdvancesOnlyWhenKeeping)
{
    m_Array.push_back(4);
    m_Array.push_back(6);
    // The iterator advances only when an element is kept, because Remove leaves it on the element
    // that moved into its place. Take 1, 2, 3, 4, 6: removing 2 brings 3 to that index, which is
    // kept. Removing 4 brings 6, which is then removed too, and the walk ends when the index
    // reaches the size.
    for (CArray<int>::Iterator it = m_Array.GetHead(); it.IsValid();)
    {
        if (*it % 2 == 0)
        {
            m_Array.Remove(it);
        }
        else
        {
            it.Next();
        }
    }
    EXPECT_EQ(Elements(m_Array), (std::vector<int>{1, 3}));
}

TEST(Array, RemovalByValueTakesOnlyTheFirstOccurrence)
{
    CArray<std::string> array{"a", "b", "a", "c"};
    // Only the first "a" goes and the later one stays. A value that is absent answers false and
    // leaves the array unchanged.
    EXPECT_TRUE(array.Remove(std::string("a")));
    EXPECT_EQ(array, (CArray<std::string>{"b", "a", "c"}));
    EXPECT_FALSE(array.Remove(std::string("x")));
    EXPECT_EQ(array, (CArray<std::string>{"b", "a", "c"}));
}

TEST(Array, RemovalFromAnEmptyArrayAnswersFalse)
{
    CArray<int> array;
    CArray<int>::Iterator head = array.GetHead();
    // Every removal form answers false on an empty array and leaves it empty.
    EXPECT_FALSE(array.Remove(head));
    EXPECT_FALSE(array.Remove(5));
    EXPECT_FALSE(array.RemoveTail());
    EXPECT_TRUE(array.empty());
}

TEST_F(ArrayOfOneTwoThree, RemovalThroughAnIteratorOfAnotherArrayChangesNothing)
{
    CArray<int> other{7, 8, 9};
    CArray<int>::Iterator foreign = other.GetHead();
    // An iterator from another array is rejected, and so is one past the end (head + 3 on three
    // elements). Both arrays keep all their elements.
    EXPECT_FALSE(m_Array.Remove(foreign));
    EXPECT_FALSE(foreign.IsValid(m_Array));
    CArray<int>::Iterator beyond = m_Array.GetHead() + 3;
    EXPECT_FALSE(m_Array.Remove(beyond));
    EXPECT_EQ(Elements(m_Array), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Elements(other), (std::vector<int>{7, 8, 9}));
}

TEST(Array, FindNextIncludesTheStartingPosition)
{
    CArray<int> array{5, 1, 5, 2};
    CArray<int>::Iterator first = array.Find(5);
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.GetIndex(), 0);
    // FindNext searches from the given position inclusively, so passing first again finds index 0.
    // To reach the next match, start from first + 1.
    EXPECT_EQ(array.FindNext(first, 5).GetIndex(), 0);
    CArray<int>::Iterator second = array.FindNext(first + 1, 5);
    EXPECT_EQ(second.GetIndex(), 2);
    EXPECT_FALSE(array.FindNext(second + 1, 5).IsValid());
    EXPECT_FALSE(array.Find(9).IsValid());
    EXPECT_TRUE(array.Contains(2));
    EXPECT_FALSE(array.Contains(9));
    const CArray<int>& constant = array;
    EXPECT_EQ(*constant.Find(2), 2);
}

TEST(Array, PointersCompareByAddress)
{
    int a = 1;
    int b = 1;
    CArray<int*> array{&a};
    // Contains and Remove compare pointer values. &b is therefore not found even though b holds
    // the same number as a.
    EXPECT_TRUE(array.Contains(&a));
    EXPECT_FALSE(array.Contains(&b));
    EXPECT_FALSE(array.Remove(&b));
}

TEST(Array, Append)
{
    const CArray<int> tail{3, 4};
    CArray<int> array{1, 2};
    array.Append(tail);
    EXPECT_EQ(Elements(array), (std::vector<int>{1, 2, 3, 4}));

    // Appending an empty array changes nothing. Appending to an empty array makes it equal to the
    // source.
    array.Append(CArray<int>());
    EXPECT_EQ(Elements(array), (std::vector<int>{1, 2, 3, 4}));

    CArray<int> empty;
    empty.Append(tail);
    EXPECT_EQ(empty, tail);

    // Appending an array to itself doubles it.
    array.Append(array);
    EXPECT_EQ(Elements(array), (std::vector<int>{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST_F(ArrayOfOneTwoThree, IteratorSteps)
{
    CArray<int>::Iterator it = m_Array.GetHead();
    // Post-increment returns the old position. Next moves the iterator and returns the new one.
    // Adding an offset makes a new iterator and leaves head where it was; head + 3 and head + -1
    // fall outside and are invalid.
    const CArray<int>::Iterator old = it++;
    EXPECT_EQ(*old, 1);
    EXPECT_EQ(*it, 2);
    const CArray<int>::Iterator moved = it.Next();
    EXPECT_EQ(*moved, 3);
    EXPECT_EQ(*it, 3);
    const CArray<int>::Iterator head = m_Array.GetHead();
    EXPECT_EQ(*(head + 2), 3);
    EXPECT_EQ(*head, 1);
    EXPECT_FALSE((head + 3).IsValid());
    EXPECT_FALSE((head + -1).IsValid());

    *head = 10;
    // Writing through the const iterator changes the stored element, because the iterator's
    // constness does not reach the element.
    EXPECT_EQ(m_Array[0], 10);

    std::vector<int> walked;
    const CArray<int>& constant = m_Array;
    // A ConstIterator walks the const view, and IsValid(constant) bounds it by that array's size.
    for (CArray<int>::ConstIterator c = constant.GetHead(); c.IsValid(constant); c++)
    {
        walked.push_back(*c);
    }
    EXPECT_EQ(walked, (std::vector<int>{10, 2, 3}));
}

TEST_F(ArrayOfOneTwoThree, CopiesAreIndependent)
{
    // Copy construction and assignment each hold their own elements, so changing either copy
    // leaves m_Array at 1, 2, 3.
    CArray<int> copy(m_Array);
    copy.Insert(0);
    CArray<int> assigned;
    assigned = m_Array;
    assigned.RemoveTail();
    EXPECT_EQ(Elements(m_Array), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Elements(copy), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Elements(assigned), (std::vector<int>{1, 2}));
    // An iterator belongs to the array it came from, not to an equal copy.
    EXPECT_FALSE(m_Array.GetHead().IsValid(copy));
}

TEST_F(ArrayOfOneTwoThree, ForEachVisitsHeadToTail)
{
    std::vector<int> seen;
    m_Array.ForEach([&seen](const int x) { seen.push_back(x); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // With an int& parameter, ForEach hands over the stored elements themselves, so this call
    // doubles them in place.
    m_Array.ForEach([](int& x) { x *= 2; });
    EXPECT_EQ(Elements(m_Array), (std::vector<int>{2, 4, 6}));
}

TEST_F(ArrayOfOneTwoThree, AccessOutsideTheArrayThrowsInsteadOfReadingForeignMemory)
{
    // Indexing out of range, dereferencing an out-of-range or default iterator, and reading the
    // tail of an empty array all throw std::out_of_range.
    EXPECT_THROW(m_Array[3], std::out_of_range);
    EXPECT_THROW(static_cast<const CArray<int>&>(m_Array)[100], std::out_of_range);
    EXPECT_THROW(*(m_Array.GetHead() + 3), std::out_of_range);
    EXPECT_THROW(*CArray<int>::Iterator(), std::out_of_range);

    CArray<int>::Iterator tail = m_Array.GetTail();
    m_Array.Remove(tail);
    // The iterator left one past the end by removing the tail throws as well.
    EXPECT_THROW(*tail, std::out_of_range);

    CArray<int> empty;
    EXPECT_THROW(empty.GetTailData(), std::out_of_range);
    EXPECT_THROW(*empty.GetTail(), std::out_of_range);
}

TEST(Array, EmptyListIsEmpty)
{
    // EmptyList is used without being constructed here; it must be empty and have no valid head.
    EXPECT_TRUE(EmptyList.empty());
    EXPECT_FALSE(EmptyList.GetHead().IsValid());
}
} // namespace
