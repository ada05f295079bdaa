// Tests of the linked min-heap of the best-first searches, its tie order above all.
#include "engine/core/heap.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/fixedpoint.h"

namespace
{
struct SSearchNode
{
    float m_Cost;
    std::string m_Name;

    float GetKey() const
    {
        return m_Cost;
    }
};

using CSearchHeap = CDynamicHeap<SSearchNode>;

// Nodes kept alive by the test, as a search keeps its own.
class CNodes
{
public:
    SSearchNode* Make(float cost, std::string const& name)
    {
        m_Nodes.push_back(std::make_unique<SSearchNode>(SSearchNode{cost, name}));
        return m_Nodes.back().get();
    }

private:
    std::vector<std::unique_ptr<SSearchNode>> m_Nodes;
};

std::string PopAll(CSearchHeap& heap)
{
    std::string order;
    while (SSearchNode* const node = heap.Pop())
    {
        order += node->m_Name;
    }
    return order;
}

std::string PreOrder(CSearchHeap const& heap)
{
    std::string order;
    heap.ForEach([&order](SSearchNode* node) { order += node->m_Name; });
    return order;
}

// The same rules on an array of positions 1 to n: rise past strictly greater
// parents only, sink below strictly smaller children only, the left child
// winning ties. The linked heap must reproduce it element for element.
class CReferenceHeap
{
public:
    void Push(SSearchNode* node)
    {
        m_Slots.push_back(node);
        for (std::size_t position = m_Slots.size() - 1; position > 1; position /= 2)
        {
            if (m_Slots[position]->m_Cost < m_Slots[position / 2]->m_Cost)
            {
                std::swap(m_Slots[position], m_Slots[position / 2]);
            }
        }
    }

    SSearchNode* Pop()
    {
        if (m_Slots.size() == 1)
        {
            return nullptr;
        }
        SSearchNode* const tail = m_Slots.back();
        m_Slots.pop_back();
        if (m_Slots.size() == 1)
        {
            return tail;
        }
        SSearchNode* const least = m_Slots[1];
        std::size_t position = 1;
        for (;;)
        {
            std::size_t child = 2 * position;
            if (child >= m_Slots.size())
            {
                break;
            }
            if (child + 1 < m_Slots.size() && m_Slots[child + 1]->m_Cost < m_Slots[child]->m_Cost)
            {
                ++child;
            }
            if (!(m_Slots[child]->m_Cost < tail->m_Cost))
            {
                break;
            }
            m_Slots[position] = m_Slots[child];
            position = child;
        }
        m_Slots[position] = tail;
        return least;
    }

    std::string PreOrder(std::size_t position = 1) const
    {
        if (position >= m_Slots.size())
        {
            return std::string();
        }
        return m_Slots[position]->m_Name + PreOrder(2 * position) + PreOrder(2 * position + 1);
    }

private:
    std::vector<SSearchNode*> m_Slots{nullptr};
};
} // namespace

TEST(DynamicHeap, ANewHeapIsEmpty)
{
    CSearchHeap heap;
    EXPECT_TRUE(heap.IsEmpty());
    EXPECT_EQ(heap.GetSize(), 0u);
    EXPECT_EQ(heap.GetLevelBase(), 0u);
    EXPECT_EQ(heap.GetRoot(), nullptr);
    EXPECT_EQ(heap.Peek(), nullptr);
    EXPECT_EQ(heap.Pop(), nullptr);
    EXPECT_EQ(heap.PopTail(), nullptr);
    EXPECT_EQ(heap.GetSize(), 0u);
    EXPECT_EQ(PreOrder(heap), "");
}

TEST(DynamicHeap, PopsInOrderOfCost)
{
    CNodes nodes;
    CSearchHeap heap;
    heap.Push(nodes.Make(5.0f, "5"));
    heap.Push(nodes.Make(3.0f, "3"));
    heap.Push(nodes.Make(4.0f, "4"));
    EXPECT_EQ(heap.Peek()->m_Name, "3");
    EXPECT_EQ(heap.GetSize(), 3u);
    EXPECT_EQ(PopAll(heap), "345");
    EXPECT_EQ(heap.Pop(), nullptr);
    EXPECT_TRUE(heap.IsEmpty());
}

TEST(DynamicHeap, EqualCostsKeepTheFirstOnTopAndPopInTreeOrder)
{
    CNodes nodes;
    CSearchHeap heap;
    heap.Push(nodes.Make(1.0f, "x"));
    heap.Push(nodes.Make(1.0f, "y"));
    EXPECT_EQ(heap.Peek()->m_Name, "x");
    heap.Push(nodes.Make(1.0f, "z"));
    // The tail z replaces x at the root and does not sink below its equal y.
    EXPECT_EQ(PopAll(heap), "xzy");
}

TEST(DynamicHeap, ASinkingElementStopsAboveAChildOfEqualCost)
{
    CNodes nodes;
    CSearchHeap heap;
    for (auto const& [cost, name] : std::vector<std::pair<float, std::string>>{
             {1, "a"}, {2, "b"}, {2, "c"}, {3, "d"}, {2, "e"}, {2, "f"}})
    {
        heap.Push(nodes.Make(cost, name));
    }
    // Positions: a; b c; d e f. Popping a moves the tail f to the root, where it
    // stays: its smaller child b (the left one of the tie with c) is only equal.
    EXPECT_EQ(PreOrder(heap), "abdecf");
    EXPECT_EQ(heap.Pop()->m_Name, "a");
    EXPECT_EQ(PreOrder(heap), "fbdec");
    // Each later tail (e, then d) settles the same way: the last pushed of the
    // equal costs come out first.
    EXPECT_EQ(PopAll(heap), "febcd");
}

TEST(DynamicHeap, LevelBaseFollowsTheCount)
{
    CNodes nodes;
    CSearchHeap heap;
    uint32_t const expectedAfterPush[] = {1, 2, 2, 4, 4, 4, 4, 8};
    for (uint32_t count = 1; count <= 8; ++count)
    {
        heap.Push(nodes.Make(static_cast<float>(count), std::to_string(count)));
        EXPECT_EQ(heap.GetLevelBase(), expectedAfterPush[count - 1]) << count << " elements";
        EXPECT_EQ(heap.GetSize(), count);
    }
    // Popping from 4 elements down to 3 halves the base; popping the last empties it.
    uint32_t const expectedAfterPop[] = {4, 4, 4, 4, 2, 2, 1, 0};
    for (int popped = 1; popped <= 8; ++popped)
    {
        heap.Pop();
        uint32_t const count = static_cast<uint32_t>(8 - popped);
        EXPECT_EQ(heap.GetLevelBase(), expectedAfterPop[popped - 1]) << count << " elements";
        EXPECT_EQ(heap.GetSize(), count);
    }
    EXPECT_EQ(heap.GetRoot(), nullptr);
}

TEST(DynamicHeap, PositionsFollowTheBitsOfTheirNumber)
{
    CNodes nodes;
    CSearchHeap heap;
    for (char name = 'a'; name <= 'g'; ++name)
    {
        heap.Push(nodes.Make(static_cast<float>(name), std::string(1, name)));
    }
    auto const* const root = heap.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetElement()->m_Name, "a");
    EXPECT_EQ(root->GetLeft()->GetElement()->m_Name, "b");
    EXPECT_EQ(root->GetRight()->GetElement()->m_Name, "c");
    // 4 = 100b: left, left; 5 = 101b: left, right; 7 = 111b: right, right.
    EXPECT_EQ(root->GetLeft()->GetLeft()->GetElement()->m_Name, "d");
    EXPECT_EQ(root->GetLeft()->GetRight()->GetElement()->m_Name, "e");
    EXPECT_EQ(root->GetRight()->GetLeft()->GetElement()->m_Name, "f");
    EXPECT_EQ(root->GetRight()->GetRight()->GetElement()->m_Name, "g");
    EXPECT_EQ(root->GetRight()->GetRight()->GetLeft(), nullptr);
}

TEST(DynamicHeap, ForEachWalksInPreOrder)
{
    CNodes nodes;
    CSearchHeap heap;
    for (char name = 'a'; name <= 'e'; ++name)
    {
        heap.Push(nodes.Make(static_cast<float>(name), std::string(1, name)));
    }
    EXPECT_EQ(PreOrder(heap), "abdec");
}

TEST(DynamicHeap, PopTailTakesTheLastPosition)
{
    CNodes nodes;
    CSearchHeap heap;
    heap.Push(nodes.Make(1.0f, "a"));
    heap.Push(nodes.Make(2.0f, "b"));
    heap.Push(nodes.Make(3.0f, "c"));
    heap.Push(nodes.Make(0.5f, "d"));
    // d rose to the root through b; b sits at position 4 now.
    EXPECT_EQ(PreOrder(heap), "dabc");
    EXPECT_EQ(heap.PopTail()->m_Name, "b");
    EXPECT_EQ(heap.PopTail()->m_Name, "c");
    EXPECT_EQ(heap.GetSize(), 2u);
    EXPECT_EQ(heap.GetLevelBase(), 2u);
    EXPECT_EQ(PreOrder(heap), "da");
}

TEST(DynamicHeap, EraseForgetsTheElementsWithoutDeletingThem)
{
    CNodes nodes;
    std::vector<SSearchNode*> pushed;
    CSearchHeap heap;
    for (int index = 0; index < 10; ++index)
    {
        pushed.push_back(nodes.Make(static_cast<float>(index % 3), std::to_string(index)));
        heap.Push(pushed.back());
    }
    heap.Erase();
    EXPECT_EQ(heap.GetSize(), 0u);
    EXPECT_EQ(heap.GetLevelBase(), 0u);
    EXPECT_EQ(heap.GetRoot(), nullptr);
    for (int index = 0; index < 10; ++index)
    {
        // Still owned by the test: reading them is safe under the address checker.
        EXPECT_EQ(pushed[index]->m_Name, std::to_string(index));
    }
    heap.Push(pushed[3]);
    EXPECT_EQ(heap.Peek(), pushed[3]);
}

TEST(DynamicHeap, DestroyingAFilledHeapLeavesTheElements)
{
    CNodes nodes;
    SSearchNode* const kept = nodes.Make(1.0f, "kept");
    {
        CSearchHeap heap;
        heap.Push(kept);
        heap.Push(nodes.Make(2.0f, "other"));
    }
    EXPECT_EQ(kept->m_Name, "kept");
}

TEST(DynamicHeap, MatchesTheArrayModelUnderManyTies)
{
    // A search's mix of pushes and pops with few distinct costs, so that almost
    // every comparison is a tie and every order rule is exercised.
    std::mt19937 random(20240611u);
    CNodes nodes;
    CSearchHeap heap;
    CReferenceHeap model;
    for (int step = 0; step < 3000; ++step)
    {
        if (random() % 3 != 0)
        {
            SSearchNode* const node = nodes.Make(static_cast<float>(random() % 4), std::to_string(step) + ",");
            heap.Push(node);
            model.Push(node);
        }
        else
        {
            SSearchNode* const expected = model.Pop();
            ASSERT_EQ(heap.Pop(), expected) << "step " << step;
        }
        if (step % 97 == 0)
        {
            ASSERT_EQ(PreOrder(heap), model.PreOrder()) << "step " << step;
        }
    }
    SSearchNode* expected = nullptr;
    do
    {
        expected = model.Pop();
        ASSERT_EQ(heap.Pop(), expected);
    } while (expected != nullptr);
}

TEST(DynamicHeap, FixedPointCostsOrderTheSameWay)
{
    struct SProvinceNode
    {
        CFixedPoint m_Cost;
        char m_Name;

        CFixedPoint GetKey() const
        {
            return m_Cost;
        }
    };
    SProvinceNode nodes[] = {{CFixedPoint(7), 'a'}, {CFixedPoint(2), 'b'}, {CFixedPoint(7), 'c'},
                             {CFixedPoint(2), 'd'}, {CFixedPoint(1), 'e'}};
    CDynamicHeap<SProvinceNode> heap;
    for (SProvinceNode& node : nodes)
    {
        heap.Push(&node);
    }
    std::string order;
    while (SProvinceNode* const node = heap.Pop())
    {
        order += node->m_Name;
    }
    // After e, the tail d replaces the root and stays above its equal b.
    EXPECT_EQ(order, "edbca");
}
