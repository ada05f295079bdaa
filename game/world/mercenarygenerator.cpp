// CMercenaryGenerator: the process-wide offers of mercenaries.
#include "game/world/mercenarygenerator.h"

CMercenaryGenerator& CMercenaryGenerator::AccessInstance()
{
    static CMercenaryGenerator _Instance;
    return _Instance;
}

CMercenaryGenerator::CMercenaryGenerator() = default;

void CMercenaryGenerator::Update()
{
    // Offers are made once technology groups and mercenary regiments are built.
}

void CMercenaryGenerator::Clear()
{
    for (CList<CProvince*>& offers : m_Offers)
    {
        offers.RemoveAll();
    }
    m_Recruiters.RemoveAll();
    m_bChanged = true;
}
