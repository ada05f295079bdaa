// CDiplomacy: the relations between countries that hold now (the game state's world diplomacy).
#pragma once

#include "engine/core/list.h"
#include "engine/data/persistent.h"

class CRelation;

// The countries' statuses point to the relation objects listed here; a
// relation is listed exactly while it is enabled.
class CDiplomacy : public CPersistent
{
public:
    CDiplomacy() = default;
    CDiplomacy(CDiplomacy const&) = delete;
    CDiplomacy& operator=(CDiplomacy const&) = delete;
    ~CDiplomacy() override;

    CList<CRelation*>& GetActiveRelations() { return m_ActiveRelations; }
    CList<CRelation*> const& GetActiveRelations() const { return m_ActiveRelations; }
    // Neither enables, disables nor destroys the relation.
    void AddActive(CRelation* pRelation);
    void RemActive(CRelation* pRelation);
    // Empties the list of active relations.
    void Clear();

private:
    CList<CRelation*> m_ActiveRelations;
};
