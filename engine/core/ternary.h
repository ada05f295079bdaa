// CTernary: a map from string keys to values in a ternary search tree whose keys ignore the case of A to Z.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/text.h"

// T is a pointer or an integer; its zero value stands for "no value", so a
// stored zero cannot be told from an absent key. The tree never owns the
// values: an owner deletes them with ForEach and Delete before emptying it.
template<class T>
class CTernary
{
public:
    struct Node
    {
        explicit Node(char character) : m_Value(), m_Char(character)
        {
        }

        T m_Value;
        // Stored as the key that created the node spelt it.
        char m_Char;
        Node* m_pLow = nullptr;
        Node* m_pHigh = nullptr;
        Node* m_pEqual = nullptr;
    };

    // A key added while the tree is locked, waiting for Unlock.
    struct LockData
    {
        LockData(T value, CString const& key) : m_Value(value), m_Key(key)
        {
        }

        T m_Value;
        CString m_Key;
        bool m_bInserted = false;
    };

    CTernary() = default;
    // Copies are deep: each tree owns its own nodes and pending entries.
    CTernary(CTernary const& other) : m_bLocked(other.m_bLocked)
    {
        try
        {
            CopyNodes(&m_pRoot, other.m_pRoot);
            CopyPending(other);
        }
        catch (...)
        {
            RemoveAll();
            throw;
        }
    }
    CTernary(CTernary&& other) noexcept
        : m_pRoot(std::exchange(other.m_pRoot, nullptr)),
          m_bLocked(other.m_bLocked),
          m_PendingList(std::move(other.m_PendingList))
    {
    }
    CTernary& operator=(CTernary const& other)
    {
        if (this != &other)
        {
            CTernary copy(other);
            Swap(copy);
        }
        return *this;
    }
    CTernary& operator=(CTernary&& other) noexcept
    {
        if (this != &other)
        {
            RemoveAll();
            m_pRoot = std::exchange(other.m_pRoot, nullptr);
            m_bLocked = other.m_bLocked;
            m_PendingList = std::move(other.m_PendingList);
        }
        return *this;
    }
    virtual ~CTernary()
    {
        RemoveAll();
    }

    void Swap(CTernary& other) noexcept
    {
        std::swap(m_pRoot, other.m_pRoot);
        std::swap(m_bLocked, other.m_bLocked);
        m_PendingList.Swap(other.m_PendingList);
    }

    // Lookups never see keys still pending behind the lock.
    virtual T Get(char const* key) const
    {
        if (m_pRoot == nullptr || key == nullptr)
        {
            return T();
        }
        return Find(&m_pRoot, key);
    }
    virtual T Get(CString const& key) const
    {
        return Get(key.GetCharPtr());
    }

    virtual void Lock()
    {
        m_bLocked = true;
    }

    // Inserts the pending keys middle first, then the middles of the halves, and
    // so on, so that a sorted bulk load does not degenerate into a chain.
    virtual void Unlock()
    {
        m_bLocked = false;
        std::vector<LockData*> entries;
        entries.reserve(static_cast<std::size_t>(m_PendingList.GetCount()));
        for (LockData* pEntry : m_PendingList)
        {
            entries.push_back(pEntry);
        }
        for (std::size_t const index : BalancedOrder(entries.size()))
        {
            LockData& entry = *entries[index];
            Insert(&m_pRoot, entry.m_Key.GetCharPtr(), entry.m_Value);
            entry.m_bInserted = true;
        }
        DeleteAll(m_PendingList);
    }

    virtual void Erase()
    {
        RemoveAll();
    }

    // Adding a key that is already stored (in any case) replaces its value. Empty keys are not stored.
    virtual void Add(CString const& key, T value)
    {
        if (key.IsEmpty())
        {
            return;
        }
        if (m_bLocked)
        {
            AddLocked(key, value);
        }
        else
        {
            Insert(&m_pRoot, key.GetCharPtr(), value);
        }
    }

    virtual void RemoveNode(Node* pNode)
    {
        if (pNode == nullptr)
        {
            return;
        }
        RemoveNode(pNode->m_pLow);
        RemoveNode(pNode->m_pHigh);
        RemoveNode(pNode->m_pEqual);
        delete pNode;
    }

    // Queues the key in ascending CString order, after any equal key already queued.
    void AddLocked(CString const& key, T value)
    {
        auto pEntry = std::make_unique<LockData>(value, key);
        auto it = m_PendingList.GetHead();
        while (it.IsValid() && !(key < (*it)->m_Key))
        {
            ++it;
        }
        m_PendingList.InsertBefore(pEntry.get(), it);
        pEntry.release();
    }

    void Insert(Node** ppLink, char const* key, T value)
    {
        if (key == nullptr || *key == '\0')
        {
            return;
        }
        for (;;)
        {
            Node*& pNode = *ppLink;
            if (pNode == nullptr)
            {
                pNode = new Node(*key);
            }
            int const difference = CompareCharacters(*key, pNode->m_Char);
            if (difference < 0)
            {
                ppLink = &pNode->m_pLow;
            }
            else if (difference > 0)
            {
                ppLink = &pNode->m_pHigh;
            }
            else if (*++key == '\0')
            {
                pNode->m_Value = value;
                return;
            }
            else
            {
                ppLink = &pNode->m_pEqual;
            }
        }
    }

    T Find(Node const* const* ppLink, char const* key) const
    {
        if (key == nullptr || *key == '\0')
        {
            return T();
        }
        Node const* pNode = *ppLink;
        while (pNode != nullptr)
        {
            int const difference = CompareCharacters(*key, pNode->m_Char);
            if (difference < 0)
            {
                pNode = pNode->m_pLow;
            }
            else if (difference > 0)
            {
                pNode = pNode->m_pHigh;
            }
            else if (*++key == '\0')
            {
                return pNode->m_Value;
            }
            else
            {
                pNode = pNode->m_pEqual;
            }
        }
        return T();
    }

    // Empties the tree and the queue; the lock stays as it is.
    void RemoveAll()
    {
        Node* const pRoot = std::exchange(m_pRoot, nullptr);
        RemoveNode(pRoot);
        DeleteAll(m_PendingList);
    }

    // Applies the functor to every non-null value of the subtree, in ascending key
    // order (a key before its extensions). One functor object serves the whole walk.
    template<class Functor>
    void ForEach(Node const* pNode, Functor functor) const
    {
        VisitInOrder(pNode, functor);
    }

    Node const* GetRoot() const
    {
        return m_pRoot;
    }
    bool IsEmpty() const
    {
        return m_pRoot == nullptr;
    }
    bool IsLocked() const
    {
        return m_bLocked;
    }
    CList<LockData*> const& GetPendingList() const
    {
        return m_PendingList;
    }

    // Only A to Z fold to lower case; other bytes, 128 to 255 included, compare as
    // signed values, so they sort before every ASCII byte. Negative: the key byte goes low.
    static int CompareCharacters(char keyByte, char nodeByte)
    {
        return Fold(keyByte) - Fold(nodeByte);
    }

    // The order in which Unlock inserts n sorted entries, as indices into them.
    static std::vector<std::size_t> BalancedOrder(std::size_t const count)
    {
        std::vector<std::size_t> order;
        order.reserve(count);
        std::vector<bool> taken(count, false);
        std::size_t step = (count + 1) / 2;
        std::size_t start = count / 2;
        while (step > 0)
        {
            for (std::size_t index = start; index < count; index += step)
            {
                if (!taken[index])
                {
                    taken[index] = true;
                    order.push_back(index);
                }
            }
            start /= 2;
            step = step <= 2 ? step / 2 : (step + 1) / 2;
        }
        for (std::size_t index = 0; index < count; ++index)
        {
            if (!taken[index])
            {
                order.push_back(index);
            }
        }
        return order;
    }

protected:
    Node* m_pRoot = nullptr;
    bool m_bLocked = false;
    // Owned entries, ascending by key.
    CList<LockData*> m_PendingList;

private:
    static int Fold(char const byte)
    {
        int const value = static_cast<signed char>(byte);
        return value >= 'A' && value <= 'Z' ? value - 'A' + 'a' : value;
    }

    template<class Functor>
    static void VisitInOrder(Node const* pNode, Functor& functor)
    {
        for (; pNode != nullptr; pNode = pNode->m_pHigh)
        {
            VisitInOrder(pNode->m_pLow, functor);
            if (pNode->m_Value != T())
            {
                functor(pNode->m_Value);
            }
            VisitInOrder(pNode->m_pEqual, functor);
        }
    }

    // Each node is linked into this tree as soon as it is made, so a failed copy
    // leaves nothing that RemoveAll cannot reach.
    static void CopyNodes(Node** ppLink, Node const* pSource)
    {
        for (; pSource != nullptr; pSource = pSource->m_pHigh)
        {
            Node* const pCopy = new Node(pSource->m_Char);
            pCopy->m_Value = pSource->m_Value;
            *ppLink = pCopy;
            CopyNodes(&pCopy->m_pLow, pSource->m_pLow);
            CopyNodes(&pCopy->m_pEqual, pSource->m_pEqual);
            ppLink = &pCopy->m_pHigh;
        }
    }

    void CopyPending(CTernary const& other)
    {
        for (LockData const* pEntry : other.m_PendingList)
        {
            auto pCopy = std::make_unique<LockData>(*pEntry);
            m_PendingList.Append(pCopy.get());
            pCopy.release();
        }
    }
};
