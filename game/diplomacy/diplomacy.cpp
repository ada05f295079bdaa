// CDiplomacy: the list of active relations.
#include "game/diplomacy/diplomacy.h"

CDiplomacy::~CDiplomacy() = default;

void CDiplomacy::AddActive(CRelation* pRelation)
{
    m_ActiveRelations.Append(pRelation);
}

void CDiplomacy::RemActive(CRelation* pRelation)
{
    m_ActiveRelations.Remove(pRelation);
}

void CDiplomacy::Clear()
{
    m_ActiveRelations.RemoveAll();
}
