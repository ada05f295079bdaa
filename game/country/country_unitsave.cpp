// The country's units and sub-unit types in its save block, and the historical ideas and units of its country file.
#include <memory>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/military/subunitdatabase.h"
#include "game/rules/idea.h"
#include "game/world/gamelog.h"

namespace
{
// The category a preferred-type key names; -1 for any other key.
int32_t PreferredTypeOfKey(int key)
{
    switch (key)
    {
    case KEYWORD_INFANTRY: return SUBUNIT_INFANTRY;
    case KEYWORD_CAVALRY: return SUBUNIT_CAVALRY;
    case KEYWORD_ARTILLERY: return SUBUNIT_ARTILLERY;
    case KEYWORD_BIG_SHIP: return SUBUNIT_BIG_SHIP;
    case KEYWORD_LIGHT_SHIP: return SUBUNIT_LIGHT_SHIP;
    case KEYWORD_GALLEY: return SUBUNIT_GALLEY;
    case KEYWORD_TRANSPORT: return SUBUNIT_TRANSPORT;
    default: return -1;
    }
}

int const PREFERRED_TYPE_KEYS[NO_OF_SUBUNIT_TYPES] = {
    KEYWORD_INFANTRY, KEYWORD_CAVALRY, KEYWORD_ARTILLERY, KEYWORD_BIG_SHIP,
    KEYWORD_LIGHT_SHIP, KEYWORD_GALLEY, KEYWORD_TRANSPORT,
};

// The names of a brace list; false, with the value recorded as malformed, for anything else.
bool ReadNameList(CReader& reader, CArray<CString>& names)
{
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return false;
    }
    reader.Read(names);
    return true;
}
} // namespace

void CCountry::WriteUnits(CWriter& writer) const
{
    for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
    {
        CSubUnitDefinition const* const pPreferred = m_SubunitTypePreferred[static_cast<size_t>(type)];
        if (pPreferred != nullptr && pPreferred->IsValid())
        {
            writer.Write(PREFERRED_TYPE_KEYS[type], pPreferred->GetKey());
        }
    }
    for (CUnit* pUnit : m_Units)
    {
        if (CNavy* const pNavy = pUnit->GetNavy())
        {
            writer.Write(KEYWORD_NAVY, *static_cast<CPersistent const*>(pNavy));
        }
        else if (CArmy* const pArmy = pUnit->GetArmy(); pArmy != nullptr && !pArmy->IsLoaded())
        {
            // An army on board is written by its fleet.
            writer.Write(KEYWORD_ARMY, *static_cast<CPersistent const*>(pArmy));
        }
    }
}

void CCountry::ReadUnit(CReader& reader, int key)
{
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    std::unique_ptr<CUnit> pUnit;
    if (key == KEYWORD_NAVY)
    {
        pUnit = std::make_unique<CNavy>();
    }
    else
    {
        pUnit = std::make_unique<CArmy>();
    }
    pUnit->SetGraphicsOwner(m_pGraphicsOwner);
    pUnit->SetCountry(m_Tag);
    pUnit->Read(reader);
    if (pUnit->GetLocation() == nullptr)
    {
        // A unit stands somewhere: one without a province of the map is not kept.
        Log(__FILE__, __LINE__, GameError.GetKey())
            << m_Tag.GetTagString() << " unit without a location dropped" << std::endl;
        if (CNavy* const pNavy = pUnit->GetNavy())
        {
            // Its armies on board go with it.
            while (!pNavy->GetUnitsOnBoard().IsEmpty())
            {
                CUnit* const pOnBoard = *pNavy->GetUnitsOnBoard().GetHead();
                pNavy->Unload(static_cast<CArmy*>(pOnBoard));
                RemoveUnit(pOnBoard);
                delete pOnBoard;
            }
        }
        return;
    }
    AddUnit(pUnit.release());
}

void CCountry::ReadPreferredSubUnit(CReader& reader, int key)
{
    int32_t const type = PreferredTypeOfKey(key);
    if (type < 0 || reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportUnexpected();
        return;
    }
    CString name;
    reader.Read(name);
    CSubUnitDataBase const* const pTypes = CSubUnitDataBase::AccessInstance();
    CSubUnitDefinition const* const pDefinition = pTypes != nullptr ? pTypes->GetSubUnit(name) : nullptr;
    // The preferred types never hold a null pointer.
    m_SubunitTypePreferred[static_cast<size_t>(type)] =
        pDefinition != nullptr ? pDefinition : CNullSubUnitDefinition::GetNullSubUnitDefinition();
}

void CCountry::ReadHistoricalIdeas(CReader& reader)
{
    CArray<CString> names;
    if (!ReadNameList(reader, names))
    {
        return;
    }
    CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance();
    if (pIdeas == nullptr || pIdeas->GetNumberOfIdeas() == 0)
    {
        // Countries read without the rules (tools, tests) have no ideas to name.
        return;
    }
    for (CString const& name : names)
    {
        CIdea const* const pIdea = pIdeas->GetIdea(name);
        if (pIdea == nullptr || !pIdea->IsValid())
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Unknown idea-type ==>'" << name << "'<== for historical ideas in country file "
                << reader.GetFileName() << std::endl;
            continue;
        }
        m_HistoricalIdeas.push_back(pIdea);
    }
}

void CCountry::ReadHistoricalUnits(CReader& reader)
{
    CArray<CString> names;
    if (!ReadNameList(reader, names))
    {
        return;
    }
    CSubUnitDataBase const* const pTypes = CSubUnitDataBase::AccessInstance();
    if (pTypes == nullptr || pTypes->GetCount() == 0)
    {
        // Countries read without the technology have no unit types to name.
        return;
    }
    for (CString const& name : names)
    {
        CSubUnitDefinition const* const pDefinition = pTypes->GetSubUnit(name);
        if (pDefinition == nullptr || !pDefinition->IsValid())
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Unknown unit-type ==>'" << name << "'<== for historical units in country file "
                << reader.GetFileName() << std::endl;
            continue;
        }
        m_HistoricalSubUnits.Append(pDefinition);
    }
}
