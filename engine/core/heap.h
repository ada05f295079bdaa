// CDynamicHeap: the min-heap of search nodes behind the engine's best-first searches.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// How the heap weighs two elements. By default an element's cost is its GetKey()
// (a float or a CFixedPoint), compared with operator<; an element type without
// GetKey specialises this.
template <typename T>
struct SHeapKeyTraits
{
    static bool IsLess(T const& a, T const& b)
    {
        return a.GetKey() < b.GetKey();
    }
};

// One position of the heap's complete binary tree. The heap owns the nodes, never
// the elements.
template <typename T, typename TKeyTraits = SHeapKeyTraits<T>>
class CHeapNode
{
public:
    explicit CHeapNode(T* element);

    CHeapNode(CHeapNode const&) = delete;
    CHeapNode& operator=(CHeapNode const&) = delete;

    T* GetElement() const;
    CHeapNode const* GetLeft() const;
    CHeapNode const* GetRight() const;

    // Places a new node for the element at position (below this node) and lets the
    // element rise along the path. The positions of the level being walked are
    // base to base + width - 1.
    void Push(T* element, uint32_t position, uint32_t base, uint32_t width);

    // Puts the element into this node's place and lets it sink.
    void Replace(T* element);

    // Detaches and frees the node of position (below this node) and returns its
    // element.
    T* PopTail(uint32_t position, uint32_t base, uint32_t width);

    // Pre-order: this node's element, then the left subtree, then the right one.
    void ForEach(std::function<void(T*)> const& function) const;

private:
    // The link of the child on the way to position, narrowing base to its half.
    std::unique_ptr<CHeapNode>& ChildTowards(uint32_t position, uint32_t& base, uint32_t half);

    void RiseFrom(CHeapNode& child);

    T* m_pElement;
    std::unique_ptr<CHeapNode> m_pLeft;
    std::unique_ptr<CHeapNode> m_pRight;
};

// A binary min-heap kept as a linked complete tree: position 1 is the root, the
// children of p are 2p and 2p + 1, and the node of p is found from the bits of p.
// Among equal costs the element pushed first stays above, and a sinking element
// stops above a child of equal cost; searches rely on this order.
template <typename T, typename TKeyTraits = SHeapKeyTraits<T>>
class CDynamicHeap
{
public:
    using CNode = CHeapNode<T, TKeyTraits>;

    CDynamicHeap();
    virtual ~CDynamicHeap();

    CDynamicHeap(CDynamicHeap const&) = delete;
    CDynamicHeap& operator=(CDynamicHeap const&) = delete;

    // The element of least cost without removing it; null when empty.
    virtual T* Peek() const;
    virtual uint32_t GetSize() const;
    virtual bool IsEmpty() const;

    // Removes and returns the element of least cost; null when empty.
    virtual T* Pop();

    // Forgets every element without deleting any.
    virtual void Erase();

    virtual void ForEach(std::function<void(T*)> const& function) const;

    // The element must not be null.
    void Push(T* element);

    // Removes the node of the last position and returns its element; null when
    // empty.
    T* PopTail();

    // The largest power of two not above the count; 0 when empty.
    uint32_t GetLevelBase() const;
    CNode const* GetRoot() const;

private:
    std::unique_ptr<CNode> m_pRoot;
    uint32_t m_nCount;
    uint32_t m_nLevelBase;
};

// CHeapNode

template <typename T, typename TKeyTraits>
CHeapNode<T, TKeyTraits>::CHeapNode(T* element)
    : m_pElement(element)
{
}

template <typename T, typename TKeyTraits>
T* CHeapNode<T, TKeyTraits>::GetElement() const
{
    return m_pElement;
}

template <typename T, typename TKeyTraits>
CHeapNode<T, TKeyTraits> const* CHeapNode<T, TKeyTraits>::GetLeft() const
{
    return m_pLeft.get();
}

template <typename T, typename TKeyTraits>
CHeapNode<T, TKeyTraits> const* CHeapNode<T, TKeyTraits>::GetRight() const
{
    return m_pRight.get();
}

template <typename T, typename TKeyTraits>
std::unique_ptr<CHeapNode<T, TKeyTraits>>& CHeapNode<T, TKeyTraits>::ChildTowards(uint32_t position,
                                                                                  uint32_t& base,
                                                                                  uint32_t half)
{
    if (position < base + half)
    {
        return m_pLeft;
    }
    base += half;
    return m_pRight;
}

template <typename T, typename TKeyTraits>
void CHeapNode<T, TKeyTraits>::RiseFrom(CHeapNode& child)
{
    // Equal costs are not swapped, so a newcomer stays below its equals.
    if (TKeyTraits::IsLess(*child.m_pElement, *m_pElement))
    {
        T* const element = m_pElement;
        m_pElement = child.m_pElement;
        child.m_pElement = element;
    }
}

template <typename T, typename TKeyTraits>
void CHeapNode<T, TKeyTraits>::Push(T* element, uint32_t position, uint32_t base, uint32_t width)
{
    uint32_t const half = width / 2;
    std::unique_ptr<CHeapNode>& link = ChildTowards(position, base, half);
    if (half == 1)
    {
        link = std::make_unique<CHeapNode>(element);
    }
    else
    {
        link->Push(element, position, base, half);
    }
    RiseFrom(*link);
}

template <typename T, typename TKeyTraits>
void CHeapNode<T, TKeyTraits>::Replace(T* element)
{
    CHeapNode* node = this;
    for (;;)
    {
        CHeapNode* child = node->m_pLeft.get();
        CHeapNode* const right = node->m_pRight.get();
        if (child == nullptr)
        {
            child = right;
        }
        else if (right != nullptr && TKeyTraits::IsLess(*right->m_pElement, *child->m_pElement))
        {
            child = right;
        }
        if (child == nullptr || !TKeyTraits::IsLess(*child->m_pElement, *element))
        {
            break;
        }
        node->m_pElement = child->m_pElement;
        node = child;
    }
    node->m_pElement = element;
}

template <typename T, typename TKeyTraits>
T* CHeapNode<T, TKeyTraits>::PopTail(uint32_t position, uint32_t base, uint32_t width)
{
    uint32_t const half = width / 2;
    std::unique_ptr<CHeapNode>& link = ChildTowards(position, base, half);
    if (half != 1)
    {
        return link->PopTail(position, base, half);
    }
    T* const element = link->m_pElement;
    link.reset();
    return element;
}

template <typename T, typename TKeyTraits>
void CHeapNode<T, TKeyTraits>::ForEach(std::function<void(T*)> const& function) const
{
    function(m_pElement);
    if (m_pLeft)
    {
        m_pLeft->ForEach(function);
    }
    if (m_pRight)
    {
        m_pRight->ForEach(function);
    }
}

// CDynamicHeap

template <typename T, typename TKeyTraits>
CDynamicHeap<T, TKeyTraits>::CDynamicHeap()
    : m_nCount(0)
    , m_nLevelBase(0)
{
}

template <typename T, typename TKeyTraits>
CDynamicHeap<T, TKeyTraits>::~CDynamicHeap()
{
    Erase();
}

template <typename T, typename TKeyTraits>
T* CDynamicHeap<T, TKeyTraits>::Peek() const
{
    return m_nCount == 0 ? nullptr : m_pRoot->GetElement();
}

template <typename T, typename TKeyTraits>
uint32_t CDynamicHeap<T, TKeyTraits>::GetSize() const
{
    return m_nCount;
}

template <typename T, typename TKeyTraits>
bool CDynamicHeap<T, TKeyTraits>::IsEmpty() const
{
    return m_nCount == 0;
}

template <typename T, typename TKeyTraits>
T* CDynamicHeap<T, TKeyTraits>::Pop()
{
    if (m_nCount == 0)
    {
        return nullptr;
    }
    T* const tail = PopTail();
    if (tail == nullptr || !m_pRoot)
    {
        return tail;
    }
    T* const least = m_pRoot->GetElement();
    m_pRoot->Replace(tail);
    return least;
}

template <typename T, typename TKeyTraits>
void CDynamicHeap<T, TKeyTraits>::Erase()
{
    // Walks by the root rather than by the returned element, so that nothing is
    // left behind even if a null element slipped in.
    while (m_pRoot)
    {
        PopTail();
    }
}

template <typename T, typename TKeyTraits>
void CDynamicHeap<T, TKeyTraits>::ForEach(std::function<void(T*)> const& function) const
{
    if (m_pRoot)
    {
        m_pRoot->ForEach(function);
    }
}

template <typename T, typename TKeyTraits>
void CDynamicHeap<T, TKeyTraits>::Push(T* element)
{
    if (!m_pRoot)
    {
        m_nCount = 1;
        m_nLevelBase = 1;
        m_pRoot = std::make_unique<CNode>(element);
        return;
    }
    ++m_nCount;
    if (m_nCount >= 2 * m_nLevelBase)
    {
        m_nLevelBase *= 2;
    }
    m_pRoot->Push(element, m_nCount, m_nLevelBase, m_nLevelBase);
}

template <typename T, typename TKeyTraits>
T* CDynamicHeap<T, TKeyTraits>::PopTail()
{
    if (!m_pRoot)
    {
        return nullptr;
    }
    T* element = nullptr;
    if (m_nCount == 1)
    {
        element = m_pRoot->GetElement();
        m_pRoot.reset();
    }
    else
    {
        element = m_pRoot->PopTail(m_nCount, m_nLevelBase, m_nLevelBase);
    }
    --m_nCount;
    if (m_nCount < m_nLevelBase)
    {
        m_nLevelBase /= 2;
    }
    return element;
}

template <typename T, typename TKeyTraits>
uint32_t CDynamicHeap<T, TKeyTraits>::GetLevelBase() const
{
    return m_nLevelBase;
}

template <typename T, typename TKeyTraits>
CHeapNode<T, TKeyTraits> const* CDynamicHeap<T, TKeyTraits>::GetRoot() const
{
    return m_pRoot.get();
}
