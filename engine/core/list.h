// CList: the engine's doubly linked list, whose lock defers unlinking while a walk is under way.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

template<class T>
class CList
{
public:
    struct Node
    {
        Node(T const& value, Node* pPrev, Node* pNext)
            : m_Value(value), m_pPrev(pPrev), m_pNext(pNext), m_bRemoved(false)
        {
        }

        T m_Value;
        Node* m_pPrev;
        Node* m_pNext;
        bool m_bRemoved;
    };

    // One node pointer; null is the end, both past the tail and before the head.
    // Walks meet marked nodes too: a caller that removes while walking a locked
    // list skips the nodes whose IsRemoved is set.
    template<bool bConst>
    class BasicIterator
    {
    public:
        using NodePointer = std::conditional_t<bConst, Node const*, Node*>;
        using Reference = std::conditional_t<bConst, T const&, T&>;
        using Pointer = std::conditional_t<bConst, T const*, T*>;

        BasicIterator() = default;
        explicit BasicIterator(NodePointer pNode) : m_pNode(pNode)
        {
        }
        // A mutable iterator is usable wherever a read-only one is expected.
        template<bool bOther, class = std::enable_if_t<bConst && !bOther>>
        BasicIterator(BasicIterator<bOther> const& other) : m_pNode(other.GetNode())
        {
        }

        bool IsValid() const
        {
            return m_pNode != nullptr;
        }
        bool IsRemoved() const
        {
            return m_pNode != nullptr && m_pNode->m_bRemoved;
        }
        Reference operator*() const
        {
            return m_pNode->m_Value;
        }
        Pointer operator->() const
        {
            return &m_pNode->m_Value;
        }
        NodePointer GetNode() const
        {
            return m_pNode;
        }

        BasicIterator& operator++()
        {
            m_pNode = m_pNode->m_pNext;
            return *this;
        }
        BasicIterator operator++(int)
        {
            BasicIterator const old = *this;
            m_pNode = m_pNode->m_pNext;
            return old;
        }
        BasicIterator& operator--()
        {
            m_pNode = m_pNode->m_pPrev;
            return *this;
        }
        BasicIterator operator--(int)
        {
            BasicIterator const old = *this;
            m_pNode = m_pNode->m_pPrev;
            return old;
        }

        bool operator==(BasicIterator const& other) const
        {
            return m_pNode == other.m_pNode;
        }
        bool operator!=(BasicIterator const& other) const
        {
            return m_pNode != other.m_pNode;
        }

    private:
        NodePointer m_pNode = nullptr;
    };

    using Iterator = BasicIterator<false>;
    using ConstIterator = BasicIterator<true>;

    CList() = default;
    CList(CList const& other)
    {
        try
        {
            Merge(other);
        }
        catch (...)
        {
            RemoveAll();
            throw;
        }
    }
    CList(CList&& other) noexcept
        : m_pHead(std::exchange(other.m_pHead, nullptr)),
          m_pTail(std::exchange(other.m_pTail, nullptr)),
          m_Count(std::exchange(other.m_Count, 0)),
          m_bLocked(std::exchange(other.m_bLocked, false))
    {
    }
    // The copy is unlocked and holds the source's marked values as ordinary ones.
    // It is built aside first, so a failed copy leaves this list as it was.
    CList& operator=(CList const& other)
    {
        CList copy(other);
        Swap(copy);
        return *this;
    }
    CList& operator=(CList&& other) noexcept
    {
        if (this != &other)
        {
            RemoveAll();
            m_pHead = std::exchange(other.m_pHead, nullptr);
            m_pTail = std::exchange(other.m_pTail, nullptr);
            m_Count = std::exchange(other.m_Count, 0);
            m_bLocked = std::exchange(other.m_bLocked, false);
        }
        return *this;
    }
    ~CList()
    {
        RemoveAll();
    }

    void Swap(CList& other) noexcept
    {
        std::swap(m_pHead, other.m_pHead);
        std::swap(m_pTail, other.m_pTail);
        std::swap(m_Count, other.m_Count);
        std::swap(m_bLocked, other.m_bLocked);
    }

    // Adding links the node at once, locked or not; new nodes are never marked.
    void Append(T const& value)
    {
        LinkBetween(value, m_pTail, nullptr);
    }
    void Insert(T const& value)
    {
        LinkBetween(value, nullptr, m_pHead);
    }
    // The end position counts as past the tail here, so the value is appended.
    void InsertBefore(T const& value, Iterator position)
    {
        Node* const pPosition = position.GetNode();
        if (pPosition == nullptr)
        {
            Append(value);
        }
        else
        {
            LinkBetween(value, pPosition->m_pPrev, pPosition);
        }
    }
    void InsertBefore(T const& value, T const& positionValue)
    {
        InsertBefore(value, Find(positionValue));
    }
    // The end position counts as before the head here, so the value is inserted at the head.
    void InsertAfter(T const& value, Iterator position)
    {
        Node* const pPosition = position.GetNode();
        if (pPosition == nullptr)
        {
            Insert(value);
        }
        else
        {
            LinkBetween(value, pPosition, pPosition->m_pNext);
        }
    }
    void InsertAfter(T const& value, T const& positionValue)
    {
        InsertAfter(value, Find(positionValue));
    }
    // The comparator answers whether an existing value belongs after the new one.
    template<class Comparator>
    void InsertSorted(T const& value, Comparator comparator)
    {
        Node* pNode = m_pTail;
        while (pNode != nullptr && comparator(pNode->m_Value, value))
        {
            pNode = pNode->m_pPrev;
        }
        if (pNode != nullptr)
        {
            LinkBetween(value, pNode, pNode->m_pNext);
        }
        else
        {
            Insert(value);
        }
    }
    // Appends copies of the other list's values, marked ones included. Merging a
    // list into itself copies each of its original values once.
    void Merge(CList const& other)
    {
        Node const* const pLast = other.m_pTail;
        for (Node const* pNode = other.m_pHead; pNode != nullptr; pNode = pNode->m_pNext)
        {
            Append(pNode->m_Value);
            if (pNode == pLast)
            {
                break;
            }
        }
    }

    bool Remove(Iterator position)
    {
        Node* const pNode = position.GetNode();
        if (pNode == nullptr)
        {
            return false;
        }
        if (m_bLocked)
        {
            pNode->m_bRemoved = true;
            return true;
        }
        Unlink(pNode);
        return true;
    }
    bool Remove(T const& value)
    {
        return Remove(Find(value));
    }
    bool RemoveHead()
    {
        return Remove(Iterator(m_pHead));
    }
    bool RemoveTail()
    {
        return Remove(Iterator(m_pTail));
    }
    // Frees every node at once, marked or not; the lock flag stays as it is.
    void RemoveAll()
    {
        Node* pNode = DetachAll();
        while (pNode != nullptr)
        {
            Node* const pNext = pNode->m_pNext;
            delete pNode;
            pNode = pNext;
        }
    }

    void Lock()
    {
        m_bLocked = true;
    }
    // Locks are not counted: the first Unlock ends the lock and sweeps the marked nodes.
    void Unlock()
    {
        m_bLocked = false;
        Node* pNode = m_pHead;
        while (pNode != nullptr)
        {
            Node* const pMarked = pNode;
            pNode = pNode->m_pNext;
            if (pMarked->m_bRemoved)
            {
                Unlink(pMarked);
            }
        }
    }
    bool IsLocked() const
    {
        return m_bLocked;
    }

    // Searches compare marked nodes like any other.
    Iterator Find(T const& value)
    {
        return FindNext(GetHead(), value);
    }
    ConstIterator Find(T const& value) const
    {
        return FindNext(GetHead(), value);
    }
    Iterator FindNext(Iterator start, T const& value)
    {
        return Iterator(const_cast<Node*>(FindFrom(start.GetNode(), value)));
    }
    ConstIterator FindNext(ConstIterator start, T const& value) const
    {
        return ConstIterator(FindFrom(start.GetNode(), value));
    }
    static bool IsEqual(T const& a, T const& b)
    {
        return a == b;
    }

    Iterator GetHead()
    {
        return Iterator(m_pHead);
    }
    ConstIterator GetHead() const
    {
        return ConstIterator(m_pHead);
    }
    Iterator GetTail()
    {
        return Iterator(m_pTail);
    }
    ConstIterator GetTail() const
    {
        return ConstIterator(m_pTail);
    }
    // Counts marked nodes until Unlock sweeps them.
    int32_t GetCount() const
    {
        return m_Count;
    }
    bool IsEmpty() const
    {
        return m_Count == 0;
    }

    // For range-based for; like every walk, it meets marked nodes too.
    Iterator begin()
    {
        return GetHead();
    }
    Iterator end()
    {
        return Iterator();
    }
    ConstIterator begin() const
    {
        return GetHead();
    }
    ConstIterator end() const
    {
        return ConstIterator();
    }

private:
    template<class U>
    friend void DeleteAll(CList<U*>& list);

    // The node is made before anything is relinked, so a failed copy leaves the list unchanged.
    void LinkBetween(T const& value, Node* pPrev, Node* pNext)
    {
        Node* const pNode = new Node(value, pPrev, pNext);
        if (pPrev != nullptr)
        {
            pPrev->m_pNext = pNode;
        }
        else
        {
            m_pHead = pNode;
        }
        if (pNext != nullptr)
        {
            pNext->m_pPrev = pNode;
        }
        else
        {
            m_pTail = pNode;
        }
        ++m_Count;
    }

    void Unlink(Node* pNode)
    {
        if (pNode->m_pPrev != nullptr)
        {
            pNode->m_pPrev->m_pNext = pNode->m_pNext;
        }
        else
        {
            m_pHead = pNode->m_pNext;
        }
        if (pNode->m_pNext != nullptr)
        {
            pNode->m_pNext->m_pPrev = pNode->m_pPrev;
        }
        else
        {
            m_pTail = pNode->m_pPrev;
        }
        --m_Count;
        delete pNode;
    }

    // The list is emptied before any node is freed, so a value's destructor
    // that looks at the list finds it empty instead of half-freed.
    Node* DetachAll()
    {
        Node* const pFirst = m_pHead;
        m_pHead = nullptr;
        m_pTail = nullptr;
        m_Count = 0;
        return pFirst;
    }

    Node const* FindFrom(Node const* pStart, T const& value) const
    {
        for (Node const* pNode = pStart; pNode != nullptr; pNode = pNode->m_pNext)
        {
            if (IsEqual(pNode->m_Value, value))
            {
                return pNode;
            }
        }
        return nullptr;
    }

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    int32_t m_Count = 0;
    bool m_bLocked = false;
};

// Deletes every object the list points to (null entries are skipped), then
// empties the list. The lock flag stays; marked nodes go like the others.
template<class T>
void DeleteAll(CList<T*>& list)
{
    typename CList<T*>::Node* pNode = list.DetachAll();
    while (pNode != nullptr)
    {
        typename CList<T*>::Node* const pNext = pNode->m_pNext;
        delete pNode->m_Value;
        delete pNode;
        pNode = pNext;
    }
}
