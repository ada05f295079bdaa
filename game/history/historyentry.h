// CHistoryEntry: one entry of a time line of dated changes (a root, a dated block or a record).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/data/persistent.h"
#include "game/world/date.h"

class CCountryHistoryEntry;
class CReader;
class CProvinceHistoryEntry;

// Children stand in ascending date order; equal dates keep the order in which
// they were added. An entry owns its children unless it is told to drop them
// with Clear (the game state's roots hold entries the database owns).
class CHistoryEntry : public CPersistent
{
public:
    CHistoryEntry() = default;
    CHistoryEntry(CHistoryEntry const&) = delete;
    CHistoryEntry& operator=(CHistoryEntry const&) = delete;
    ~CHistoryEntry() override;

    virtual bool IsProvinceHistory() const { return false; }
    virtual CProvinceHistoryEntry* GetProvinceHistoryEntry() { return nullptr; }
    virtual bool IsCountryHistory() const { return false; }
    virtual CCountryHistoryEntry* GetCountryHistoryEntry() { return nullptr; }
    virtual bool IsDiplomaticHistory() const { return false; }
    virtual bool IsWarHistory() const { return false; }
    // The keyword id that names the entry's kind.
    virtual int GetToken() const = 0;
    // Gives the child this entry's date, then adds it in order.
    virtual void AddHistory(CHistoryEntry* pChild);
    // Adds the child in date order; a record placed directly in a root becomes undated (1.1.1).
    virtual void AddHistoryNoDateChanging(CHistoryEntry* pChild);
    // Forwards: every child first to last; backwards: last to first.
    virtual void Execute(bool bForwards);
    virtual bool IsTopLevel() const { return false; }

    // A dated block moves with its records; a root changes only its own date.
    void SetDate(CRZ5Date const& date);
    void SetJustOurDate(CRZ5Date const& date) { m_Date = date; }
    CRZ5Date const& GetDate() const { return m_Date; }
    // The span after from up to and including to, in either direction.
    void Execute(CRZ5Date const& from, CRZ5Date const& to);
    // Drops every child without destroying it and resets the date.
    void Clear();
    // Destroys every child this entry owns and drops the borrowed ones.
    void DestroyChildren();
    // Takes out every child dated after the date and destroys those it owns.
    void DestroyChildrenAfter(CRZ5Date const& date);
    // Adds an entry another root owns (the database's, handed to the game state):
    // it is placed like any child but never destroyed here.
    void AddBorrowedHistory(CHistoryEntry* pChild);

    std::vector<CHistoryEntry*> const& GetChildren() const { return m_Children; }
    int32_t GetNumberOfChildren() const { return static_cast<int32_t>(m_Children.size()); }
    bool HasChildren() const { return !m_Children.empty(); }

protected:
    // Every child's own statement or block, in time-line order.
    void WriteChildren(CWriter& writer) const;

private:
    CRZ5Date m_Date;
    std::vector<CHistoryEntry*> m_Children;
    std::vector<CHistoryEntry*> m_Borrowed;
};

// True when a date text (the key of a dated block) reads as a nonzero integer.
bool IsHistoryDateKey(char const* text);

// Passes over the value of a statement no history record knows, after it was logged: a history file goes on, while
// a save game (a strict reader) holds only what the program wrote, so there the key is recorded as damage.
void PassOverUnknown(CReader& reader);
