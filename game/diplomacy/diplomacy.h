// CDiplomacy: the relations between countries that hold now and the diplomatic history; the history's entries.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/list.h"
#include "engine/data/persistent.h"
#include "game/history/historyentry.h"

class CReader;
class CRelation;

// One entry of the diplomatic history: a dated group, or (in a change) the
// beginning or, with cancel, the ending of a relation.
class CDiplomaticHistoryEntry : public CHistoryEntry
{
public:
    explicit CDiplomaticHistoryEntry(bool bCancel = false) : m_bCancel(bCancel) {}
    bool IsDiplomaticHistory() const override { return true; }
    int GetToken() const override;
    bool IsCancel() const { return m_bCancel; }
    // A group writes itself only when it holds changes.
    void Write(CWriter& writer) const override;
    void WriteMembers(CWriter& writer) const override;
    // The relation kinds as changes; other keys are logged and skipped.
    void ReadMember(CReader& reader, int key) override;

private:
    bool m_bCancel;
};

// Begins (or with cancel ends) one relation. A beginning and its ending share
// the relation object.
class CDiplomaticChange : public CDiplomaticHistoryEntry
{
public:
    CDiplomaticChange(std::shared_ptr<CRelation> pRelation, bool bCancel);
    ~CDiplomaticChange() override;
    int GetToken() const override;
    CRelation* GetRelation() const { return m_pRelation.get(); }
    std::shared_ptr<CRelation> const& ShareRelation() const { return m_pRelation; }
    // "kind = { first second start_date }", or "cancel = yes" for an ending.
    void Write(CWriter& writer) const override;
    // Applies when the direction differs from the cancel flag: the relation
    // joins the game's active relations and binds its countries; otherwise it
    // leaves them.
    void Execute(bool bForwards) override;

private:
    std::shared_ptr<CRelation> m_pRelation;
};

// The root of the diplomatic history: dated groups and changes in date order.
class CDiplomaticHistory : public CDiplomaticHistoryEntry
{
public:
    bool IsTopLevel() const override { return true; }
    void Write(CWriter& writer) const override;
    // A history file: every relation block becomes a beginning at its start
    // date and, with an end date, an ending then. A relation naming no
    // country of the database, or the same one twice, is logged and dropped.
    void InitFromFile(CReader& reader);
    // A saved history block: date keys open dated groups.
    void ReadMember(CReader& reader, int key) override;
};

// The game state's world diplomacy. It owns the relations it made or was
// handed (AdoptActive); a relation the history owns may stand in the list
// while the history is being applied.
class CDiplomacy : public CPersistent
{
public:
    CDiplomacy();
    CDiplomacy(CDiplomacy const&) = delete;
    CDiplomacy& operator=(CDiplomacy const&) = delete;
    ~CDiplomacy() override;

    CList<CRelation*>& GetActiveRelations() { return m_ActiveRelations; }
    CList<CRelation*> const& GetActiveRelations() const { return m_ActiveRelations; }
    // Neither enables, disables nor destroys the relation; a relation already listed is not listed twice.
    void AddActive(CRelation* pRelation);
    void RemActive(CRelation* pRelation);
    // Takes the relation over, lists it and enables it.
    CRelation* AddOwnedActive(std::unique_ptr<CRelation> pRelation);
    // Takes the relation out of the list, disables and destroys it when it is owned here.
    void DestroyRelation(CRelation* pRelation);
    // Replaces every listed relation owned elsewhere by an owned copy in the
    // same place, so that the game no longer depends on the history's objects.
    void AdoptActive();
    // Disables and unlists every relation owned elsewhere.
    void DropBorrowed();
    bool IsOwned(CRelation const* pRelation) const;

    CDiplomaticHistory& GetHistory() { return *m_pHistory; }
    CDiplomaticHistory const& GetHistory() const { return *m_pHistory; }
    void AddHistory(CHistoryEntry* pEntry);

    // Disables and empties the active relations, destroys the owned ones and the history.
    void Clear();

    // One block per active relation in list order under its keyword; endings are skipped.
    void WriteMembers(CWriter& writer) const override;
    // The nine relation keys (a relation that names no country of the game,
    // or one country twice, is refused as malformed), and "history".
    void ReadMember(CReader& reader, int key) override;

private:
    CList<CRelation*> m_ActiveRelations;
    std::vector<std::unique_ptr<CRelation>> m_Owned;
    std::unique_ptr<CDiplomaticHistory> m_pHistory;
};
