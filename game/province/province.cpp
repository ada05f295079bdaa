// CProvince: construction, clearing, owner and natives, units, discovery and the save form.
#include "game/province/province.h"

#include <cstring>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/province/ownerarea.h"
#include "game/province/provincehistoryhooks.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/tradegoods.h"
#include "game/world/gamelog.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/rules/nativetype.h"
#include "game/world/empire.h"
#include "game/world/gamestate.h"

namespace
{
// Shared by every province and set through SetHistoryHooks; the constructor reads it, so only a
// province built while hooks with a create function are set gets a history object from it, and
// Clear calls the clear hook only when both the hooks and that object exist.
SProvinceHistoryHooks const* _pHistoryHooks = nullptr;

// Shorthands for the shared null objects that fill culture, religion, trade goods and building
// slots in place of null pointers.
CCulture const* NullCulture()
{
    return CNullCulture::GetNullCulture();
}
CReligion const* NullReligion()
{
    return CNullReligion::GetNullReligion();
}
CTradeGoods const* NullTradeGoods()
{
    return CNullTradeGoods::GetNullTradeGoods();
}
CBuilding const* NullBuilding()
{
    return CNullBuilding::GetNullBuilding();
}
} // namespace

CProvince::CProvince(int32_t id, CProvinceTemplate* pTemplate)
    : m_nID(id)
    , m_pTemplate(pTemplate)
{
    if (_pHistoryHooks != nullptr && _pHistoryHooks->m_pCreate != nullptr)
    {
        // The history object is made before Clear so that Clear's clear hook already runs on it.
        m_pHistory = _pHistoryHooks->m_pCreate(*this);
    }
    // The tables get their sizes before Clear, whose loops only reset the entries that already
    // exist.
    SizeTables();
    Clear();
}

void CProvince::SetHistoryHooks(SProvinceHistoryHooks const* pHooks)
{
    _pHistoryHooks = pHooks;
}

SProvinceHistoryHooks const* CProvince::GetHistoryHooks()
{
    return _pHistoryHooks;
}

void CProvince::SizeTables()
{
    // Each table gets one entry per building, technology group or religion the databases hold now;
    // a database that is absent gives an empty table.
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    m_Buildings.assign(static_cast<size_t>(pBuildings != nullptr ? pBuildings->GetNumberOfBuildings() : 0),
                       NullBuilding());
    CTechnologyDataBase* const pTechnology = CTechnologyDataBase::AccessInstance();
    m_DiscoveryDatesByGroup.assign(static_cast<size_t>(pTechnology != nullptr ? pTechnology->GetNumberOfGroups() : 0),
                                   EndOfTime);
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    m_DiscoveryDatesByReligion.assign(
        static_cast<size_t>(pReligions != nullptr ? pReligions->GetNumberOfReligions() : 0), EndOfTime);
}

CProvince::~CProvince()
{
    DeleteConstructions();
}

CString CProvince::GetName() const
{
    // Without a template the name is built from "PROV" and the id.
    if (m_pTemplate != nullptr)
    {
        return m_pTemplate->GetName();
    }
    return CString("PROV") + CString(static_cast<int>(m_nID));
}

void CProvince::Clear()
{
    m_nWinterLevel = 0;
    m_pAssignedAgent = nullptr;
    m_ReserveValue = CFixedPoint();
    m_nDeploymentCounters[0] = 0;
    m_nDeploymentCounters[1] = 0;
    m_pFront = nullptr;
    m_Flags.Clear();
    // A reset world takes the owner areas down with it; none may keep a province that forgot it.
    if (m_pOwnerArea != nullptr && COwnerArea::IsBuilt())
    {
        COwnerArea::CleanupAllOwnerAreas();
    }
    m_pOwnerArea = nullptr;
    if (m_pHistory != nullptr && _pHistoryHooks != nullptr && _pHistoryHooks->m_pClear != nullptr)
    {
        _pHistoryHooks->m_pClear(*m_pHistory);
    }
    m_Battle.reset();
    m_Siege.reset();
    if (m_pTemplate != nullptr)
    {
        m_pTemplate->ClearStacks();
    }
    m_BaseTax = CFixedPoint();
    m_Manpower = CFixedPoint();
    m_CitySize = CFixedPoint();
    m_Garrison = CFixedPoint();
    m_Owner = CCountryTag();
    m_Controller = CCountryTag();
    // A province cleared for the first time gets the null culture and religion directly, so the
    // setters below are never handed a null as the current value.
    if (m_pCulture == nullptr)
    {
        m_pCulture = NullCulture();
    }
    if (m_pReligion == nullptr)
    {
        m_pReligion = NullReligion();
    }
    SetCulture(NullCulture(), false);
    SetReligion(NullReligion(), false);
    SetTradeGoods(NullTradeGoods(), false);
    m_CapitalName = CString();
    m_bEmpireMember = false;
    m_pCenterOfTrade = nullptr;
    m_BaseRevoltRisk = CFixedPoint();
    m_bBlockaded = false;
    m_NativeSize = CFixedPoint();
    m_nNativeFerocity = 0;
    m_nNativeHostileness = 0;
    m_TimedModifiers.clear();
    // The table keeps its size; only each slot goes back to the null building.
    for (CBuilding const*& pBuilding : m_Buildings)
    {
        pBuilding = NullBuilding();
    }
    // A second game in one program must not inherit the first one's modifier.
    // The kinds of modifier may have been read again since it was made, so
    // its entries are made anew from the kinds there are now.
    m_Modifier.Renew();
    m_Cores.RemoveAll();
    DeleteConstructions();
    m_Units.RemoveAll();
    m_VisibleUnits.RemoveAll();
    m_MovingAvatars.RemoveAll();
    // The port object stays, and only the fleets listed in it are dropped.
    if (m_pPort != nullptr)
    {
        m_pPort->RemoveAll();
    }
    m_LootedDate = CRZ5Date();
    m_bLooted = false;
    // Every discovery date returns to EndOfTime, and the list of discoverers is emptied below.
    for (CRZ5Date& date : m_DiscoveryDatesByGroup)
    {
        date = EndOfTime;
    }
    for (CRZ5Date& date : m_DiscoveryDatesByReligion)
    {
        date = EndOfTime;
    }
    m_DiscoveredBy.clear();
    m_bFogged = false;
    // The template's terra incognita and fog flags are reset along with the province's own fog
    // flag.
    if (m_pTemplate != nullptr)
    {
        m_pTemplate->SetTerraIncognita(false);
        m_pTemplate->SetFogged(false);
    }
}

void CProvince::AddToEmpire(bool record)
{
    // With record set, "yes" goes into the history under today's date before the membership
    // changes; the flag and the empire's member list are always updated together.
    if (record)
    {
        Record(KEYWORD_HRE, CString("yes"), CCurrentGameState::Today());
    }
    m_bEmpireMember = true;
    CCurrentGameState::AccessInstance()->AccessEmpire().AddMemberProvince(this);
}

void CProvince::RemoveFromEmpire(bool record)
{
    // Mirrors AddToEmpire: records "no" when asked, then clears the flag and leaves the empire's
    // member list.
    if (record)
    {
        Record(KEYWORD_HRE, CString("no"), CCurrentGameState::Today());
    }
    m_bEmpireMember = false;
    CCurrentGameState::AccessInstance()->AccessEmpire().RemoveMemberProvince(this);
}

CSubUnitDefinition const* CProvince::GetNativeUnit() const
{
    // Without a template there is no native type to ask, so the null sub-unit definition stands
    // in.
    if (m_pTemplate == nullptr)
    {
        return CNullSubUnitDefinition::GetNullSubUnitDefinition();
    }
    return m_pTemplate->GetNativeType()->GetUnit();
}
