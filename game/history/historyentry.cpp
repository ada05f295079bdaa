/*
 * Keeps a tree of dated history entries in date order, owns or borrows its children, and replays
 * them forwards or backwards. AddHistory stamps a child with this entry's date before
 * AddHistoryNoDateChanging inserts it after every child dated the same or earlier, and SetDate
 * later moves a block's records along with the block. Both Execute overloads walk the children in
 * list order forwards and in reverse backwards, so changes are undone in the opposite order to the
 * one they were applied in. m_Borrowed marks the children that DestroyChildren and
 * DestroyChildrenAfter must not delete.
 */
#include "game/history/historyentry.h"

#include <algorithm>

#include "engine/data/parser.h"
#include "engine/data/writer.h"

CHistoryEntry::~CHistoryEntry()
{
    // Each deleted child runs this destructor in turn, so the whole subtree below is freed, except
    // for borrowed entries and whatever hangs below them.
    DestroyChildren();
}

void CHistoryEntry::DestroyChildren()
{
    // Both lists are emptied before any delete, so this entry never holds a pointer to a freed
    // child, and a second call finds nothing to do.
    std::vector<CHistoryEntry*> children;
    children.swap(m_Children);
    std::vector<CHistoryEntry*> borrowed;
    borrowed.swap(m_Borrowed);
    for (CHistoryEntry* pChild : children)
    {
        if (std::find(borrowed.begin(), borrowed.end(), pChild) == borrowed.end())
        {
            delete pChild;
        }
    }
}

void CHistoryEntry::DestroyChildrenAfter(CRZ5Date const& date)
{
    std::vector<CHistoryEntry*> kept;
    std::vector<CHistoryEntry*> dropped;
    // Children later than the date go to dropped, while equal dates are kept; kept stays in date
    // order because it is filled in list order.
    for (CHistoryEntry* pChild : m_Children)
    {
        (pChild->GetDate() > date ? dropped : kept).push_back(pChild);
    }
    m_Children.swap(kept);
    for (CHistoryEntry* pChild : dropped)
    {
        // A dropped borrowed child only leaves m_Borrowed; it is not deleted here.
        auto const borrowed = std::find(m_Borrowed.begin(), m_Borrowed.end(), pChild);
        if (borrowed != m_Borrowed.end())
        {
            m_Borrowed.erase(borrowed);
        }
        else
        {
            delete pChild;
        }
    }
}

void CHistoryEntry::AddBorrowedHistory(CHistoryEntry* pChild)
{
    // A pointer that is already a child is refused before it is marked, so an owned child can
    // never be turned into a borrowed one.
    if (pChild == nullptr || std::find(m_Children.begin(), m_Children.end(), pChild) != m_Children.end())
    {
        return;
    }
    m_Borrowed.push_back(pChild);
    // AddHistory stamps this entry's date on the shared object itself, so the root that owns it
    // sees the new date too.
    AddHistory(pChild);
}

void CHistoryEntry::AddHistory(CHistoryEntry* pChild)
{
    if (pChild == nullptr)
    {
        return;
    }
    pChild->SetDate(m_Date);
    AddHistoryNoDateChanging(pChild);
}

void CHistoryEntry::AddHistoryNoDateChanging(CHistoryEntry* pChild)
{
    // Null, this entry itself and a child that is already present are all ignored.
    if (pChild == nullptr || pChild == this ||
        std::find(m_Children.begin(), m_Children.end(), pChild) != m_Children.end())
    {
        return;
    }
    // A childless record placed straight into a root loses its date; dated blocks and diplomatic
    // entries keep theirs.
    if (IsTopLevel() && !pChild->HasChildren() && !pChild->IsDiplomaticHistory())
    {
        pChild->SetJustOurDate(CRZ5Date());
    }
    // With dates 1500, 1600, 1600 and a new 1550, the walk stops after 1500 and inserts at index
    // 1. A new 1600 is not earlier than the last child, so it is pushed after the equal dates.
    if (!m_Children.empty() && m_Children.back()->GetDate() > pChild->GetDate())
    {
        // Walk back past every later child; insert after the first that is not later.
        auto position = m_Children.end();
        while (position != m_Children.begin() && (*(position - 1))->GetDate() > pChild->GetDate())
        {
            --position;
        }
        m_Children.insert(position, pChild);
        return;
    }
    m_Children.push_back(pChild);
}

void CHistoryEntry::Execute(bool bForwards)
{
    if (bForwards)
    {
        for (size_t i = 0; i < m_Children.size(); ++i)
        {
            m_Children[i]->Execute(true);
        }
    }
    else
    {
        // Counting i down from size and indexing with i - 1 stops the loop at 0 without the size_t
        // wrapping.
        for (size_t i = m_Children.size(); i > 0; --i)
        {
            m_Children[i - 1]->Execute(false);
        }
    }
}

void CHistoryEntry::SetDate(CRZ5Date const& date)
{
    // A root's children keep their own dates; only a block carries its records along.
    if (!IsTopLevel())
    {
        for (CHistoryEntry* pChild : m_Children)
        {
            pChild->SetDate(date);
        }
    }
    m_Date = date;
}

void CHistoryEntry::Execute(CRZ5Date const& from, CRZ5Date const& to)
{
    // Only children in the span (from, to] run. With from 1500 and to 1600, a child at 1600 runs
    // and one at 1500 does not; going back from 1600 to 1500 undoes exactly that set in reverse.
    // When from equals to, the backward branch runs and matches nothing.
    if (to > from)
    {
        for (size_t i = 0; i < m_Children.size(); ++i)
        {
            CHistoryEntry* const pChild = m_Children[i];
            if (pChild->GetDate() > from && pChild->GetDate() <= to)
            {
                pChild->Execute(true);
            }
        }
    }
    else
    {
        for (size_t i = m_Children.size(); i > 0; --i)
        {
            CHistoryEntry* const pChild = m_Children[i - 1];
            if (pChild->GetDate() > to && pChild->GetDate() <= from)
            {
                pChild->Execute(false);
            }
        }
    }
}

void CHistoryEntry::Clear()
{
    // Ownership ends here: neither a later DestroyChildren nor the destructor frees any of these
    // entries.
    m_Children.clear();
    m_Borrowed.clear();
    m_Date = CRZ5Date();
}

void CHistoryEntry::WriteChildren(CWriter& writer) const
{
    for (CHistoryEntry const* pChild : m_Children)
    {
        // A child with records is written as a block keyed by its date text; a record, or an empty
        // block, writes its own statement.
        if (pChild->HasChildren())
        {
            writer.Write(pChild->GetDate().GetRz5String(), pChild);
        }
        else
        {
            pChild->Write(writer);
        }
    }
}

bool IsHistoryDateKey(char const* text)
{
    // The text's leading integer is not 0; read without converting, so that
    // no number is too long.
    if (text == nullptr)
    {
        return false;
    }
    // For "  -0012.3.4" the spaces and the sign are skipped, the two zeros pass, and the 1 returns
    // true. "0.1.1" stops at the dot and returns false, and so does a text with no digits.
    while (*text == ' ' || *text == '\t')
    {
        ++text;
    }
    if (*text == '-' || *text == '+')
    {
        ++text;
    }
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        if (*text != '0')
        {
            return true;
        }
    }
    return false;
}

void PassOverUnknown(CReader& reader)
{
    // A strict reader reports the key and leaves the value in place; otherwise SkipToken passes
    // over it.
    if (reader.IsStrict())
    {
        reader.ReportUnexpected();
        return;
    }
    reader.SkipToken();
}
