// CProvince: owner, controller, conquest, cores and the setters that may record history.
#include <algorithm>
#include <initializer_list>

#include "engine/data/keywordids.h"
#include "engine/system/log.h"
#include "game/ai/airouter.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/province/provincehistoryhooks.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/tradegoods.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// Every fixed-point value recorded in history passes through this one conversion with precision
// argument 3, so all recorded numbers share one format.
CString FixedText(CFixedPoint value)
{
    return CString(value, 3);
}

// The prestige the owner loses when the controller of its capital changes.
CFixedPoint const CAPITAL_LOSS_PRESTIGE = CFixedPoint(fixed().SetUnderlyingValue(-200));

// A province changing hands during play moves what the countries involved know of their cities, revolts, neighbours
// and borders: each recounts at once, as a loaded game would.
void RefreshKnowledgeOf(std::initializer_list<CCountryTag> tags)
{
    for (CCountryTag const& tag : tags)
    {
        if (CCountry* const pCountry = CountryOfCurrentGame(tag))
        {
            pCountry->RefreshKnowledge();
        }
    }
}
} // namespace

// Without installed hooks, or without a record function among them, the setters still change the
// province but nothing reaches the history.
void CProvince::Record(int key, CString const& value, CRZ5Date const& date)
{
    SProvinceHistoryHooks const* const pHooks = GetHistoryHooks();
    if (pHooks != nullptr && pHooks->m_pRecord != nullptr)
    {
        pHooks->m_pRecord(*this, key, value, date);
    }
}

// Has no effect while the province has no graphics owner, so the setters may be called before any
// map exists.
void CProvince::RequestRedraw(uint32_t mask) const
{
    if (m_pGraphicsOwner != nullptr)
    {
        m_pGraphicsOwner->SetNeedsUpdate(mask, m_nID);
    }
}

void CProvince::SetCenterOfTrade(CCenterOfTrade* pCenter)
{
    if (pCenter != m_pCenterOfTrade)
    {
        m_pCenterOfTrade = pCenter;
        RequestRedraw(CRZ5Idler::REDRAW_PROVINCE);
    }
}

// Ignores tags that are not real. The old country gives up the province before the new one takes
// it, unless keepCountryLists leaves both countries' lists as they are. m_Owner is assigned before
// the controller fill-in below, so when the tag is valid, SetController sees an owner and does not
// call back into this method.
void CProvince::SetOwner(CCountryTag const& tag, CRZ5Date const& date, bool record, bool keepCountryLists)
{
    if (!tag.IsReal())
    {
        return;
    }
    CCountryTag const old = m_Owner;
    if (record && tag != old)
    {
        Record(KEYWORD_OWNER, tag.GetTagString(), date);
    }
    if (!keepCountryLists)
    {
        if (CCountry* const pOld = CountryOfCurrentGame(old))
        {
            pOld->RemoveOwnedProvince(m_nID);
        }
    }
    m_Owner = tag;
    if (tag != old)
    {
        // Borders, colours, and the owner's culture and capital on the map.
        RequestRedraw(CRZ5Idler::REDRAW_OWNER | CRZ5Idler::REDRAW_PROVINCE | CRZ5Idler::REDRAW_COLOURS);
    }
    if (!keepCountryLists)
    {
        if (CCountry* const pNew = CountryOfCurrentGame(tag))
        {
            pNew->AddOwnedProvince(m_nID);
        }
    }
    if (!m_Controller.IsValid() && tag.IsValid())
    {
        SetController(tag, date, false);
    }
    // Knowledge is refreshed only for a recorded, real change. Each neighbour held by a third
    // country triggers its own refresh, so a country that borders the province through several
    // neighbours recounts once for each.
    if (record && tag != old)
    {
        RefreshKnowledgeOf({old, tag});
        // The owners around see a new neighbour across this province's borders.
        CProvinceTemplate const* const pTemplate = GetTemplate();
        int32_t const neighbours = pTemplate != nullptr ? pTemplate->GetNumberOfAdjacencies() : 0;
        for (int32_t index = 0; index < neighbours; ++index)
        {
            CProvince const* const pNeighbour = ProvinceOfCurrentGame(pTemplate->GetNeighbour(index));
            if (pNeighbour != nullptr && pNeighbour->GetOwner() != old && pNeighbour->GetOwner() != tag)
            {
                RefreshKnowledgeOf({pNeighbour->GetOwner()});
            }
        }
    }
}

// The area controller is captured before anything changes, because COwnerArea needs both the old
// and the new value. The blockade and the owner areas are updated on every call, even when the tag
// does not change.
void CProvince::SetController(CCountryTag const& tag, CRZ5Date const& date, bool record)
{
    CCountryTag const oldAreaController = GetAreaController();
    CCountryTag const old = m_Controller;
    if (record && tag != old)
    {
        Record(KEYWORD_CONTROLLER, tag.GetTagString(), date);
    }
    if (CCountry* const pOld = CountryOfCurrentGame(old))
    {
        pOld->RemoveControlledProvince(m_nID);
    }
    m_Controller = tag;
    if (tag != old)
    {
        RequestRedraw(CRZ5Idler::REDRAW_OWNER | CRZ5Idler::REDRAW_COLOURS);
    }
    if (CCountry* const pNew = CountryOfCurrentGame(tag))
    {
        pNew->AddControlledProvince(m_nID);
    }
    if (!m_Owner.IsValid() && tag.IsValid())
    {
        SetOwner(tag, date, false, false);
    }
    // The penalty applies only when a recorded change takes the capital away from an owner that
    // held it. Retaking the capital does not apply it, because the old controller is then not the
    // owner. The constant is negative, so AddPrestige lowers prestige.
    if (record && old == m_Owner && tag != old && old.IsValid())
    {
        CCountry* const pOwner = CountryOfCurrentGame(m_Owner);
        if (pOwner != nullptr && pOwner->GetCapital() == m_nID)
        {
            pOwner->AddPrestige(CAPITAL_LOSS_PRESTIGE);
        }
    }
    UpdateBlockade();
    COwnerArea::NotifyControllerChanged(this, GetAreaController(), oldAreaController);
    if (record && COwnerArea::IsBuilt())
    {
        CAlliedArea::RebuildAlliedAreas();
    }
    if (record && tag != old)
    {
        // The owner counts the provinces it holds that rebels control and the cities it controls.
        RefreshKnowledgeOf({old, tag, m_Owner});
    }
}

// The former owner is saved first because SetOwner overwrites it. Setting the controller first
// means SetOwner finds a valid controller and does not fill it in again.
void CProvince::Conquer(CCountryTag const& tag, CRZ5Date const& date, bool record)
{
    CCountryTag const former = m_Owner;
    SetController(tag, date, record);
    SetOwner(tag, date, record, false);
    AssignConstructions(tag);
    CalculateModifier();
    // The opponents' agents (the master's only) hear of it with the former owner.
    CAIRouter::Notify(AI_NOTIFY_PROVINCE_OWNER_CHANGED, &CAISubscriber::NotifyProvinceOwnerChanged,
                      CountryOfCurrentGame(former), *this);
}

namespace
{
// The tag with the other's id when it names one of the two, else the tag itself.
CCountryTag Exchanged(CCountryTag const& tag, CCountryTag const& first, CCountryTag const& second)
{
    // With first holding id 3 and second holding id 7, a tag with id 3 becomes second, a tag with
    // id 7 becomes first, and any other tag is returned unchanged.
    if (tag.GetID() == first.GetID())
    {
        return second;
    }
    return tag.GetID() == second.GetID() ? first : tag;
}
} // namespace

// Swaps the owner, the controller and the cores directly: nothing is recorded, no country list is
// updated and no redraw is requested.
void CProvince::ExchangeTags(CCountryTag const& first, CCountryTag const& second)
{
    m_Owner = Exchanged(m_Owner, first, second);
    m_Controller = Exchanged(m_Controller, first, second);
    for (CCountryTag& core : m_Cores)
    {
        core = Exchanged(core, first, second);
    }
    // The bits themselves: the map's unknown land is one machine's view and
    // follows the player, who follows the country.
    bool const firstKnows = IsDiscovered(first);
    bool const secondKnows = IsDiscovered(second);
    // The bits are rewritten only when the two countries disagree and neither id is negative. The
    // vector is first grown with zeros until it covers the larger id, so both indices can be
    // written.
    if (firstKnows != secondKnows && first.GetID() >= 0 && second.GetID() >= 0)
    {
        size_t const larger = static_cast<size_t>(std::max(first.GetID(), second.GetID()));
        if (larger >= m_DiscoveredBy.size())
        {
            m_DiscoveredBy.resize(larger + 1, 0);
        }
        m_DiscoveredBy[static_cast<size_t>(first.GetID())] = secondKnows ? 1 : 0;
        m_DiscoveredBy[static_cast<size_t>(second.GetID())] = firstKnows ? 1 : 0;
    }
}

// Matches on ids alone.
bool CProvince::IsCore(CCountryTag const& tag) const
{
    for (CCountryTag const& core : m_Cores)
    {
        if (core.GetID() == tag.GetID())
        {
            return true;
        }
    }
    return false;
}

// A duplicate core is logged and ignored, and nothing is recorded for it.
void CProvince::AddAsCore(CCountryTag const& tag, bool record)
{
    if (IsCore(tag))
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Failed to set prov " << static_cast<int>(m_nID)
                                                    << " as core for " << tag.GetTagString()
                                                    << ", it is allready core!";
        return;
    }
    if (record)
    {
        Record(KEYWORD_ADD_CORE, tag.GetTagString(), CCurrentGameState::Today());
    }
    m_Cores.Append(tag);
    if (CCountry* const pCountry = CountryOfCurrentGame(tag))
    {
        pCountry->AddCoreProvince(m_nID);
    }
}

void CProvince::RemoveAsCore(CCountryTag const& tag, bool record)
{
    if (!IsCore(tag))
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Failed to remove prov " << static_cast<int>(m_nID)
                                                    << " as core for " << tag.GetTagString() << ", it hasnt got it!";
        return;
    }
    if (record)
    {
        Record(KEYWORD_REMOVE_CORE, tag.GetTagString(), CCurrentGameState::Today());
    }
    m_Cores.Remove(tag);
    if (CCountry* const pCountry = CountryOfCurrentGame(tag))
    {
        pCountry->RemoveCoreProvince(m_nID);
    }
}

// A null culture becomes the null-culture object, so m_pCulture is never null afterwards. The
// value is recorded even when the culture does not change.
void CProvince::SetCulture(CCulture const* pCulture, bool record)
{
    if (pCulture == nullptr)
    {
        pCulture = CNullCulture::GetNullCulture();
    }
    if (record)
    {
        Record(KEYWORD_CULTURE, pCulture->GetTag(), CCurrentGameState::Today());
    }
    m_pCulture = pCulture;
}

// Keeps each religion's province count: a change from religion A to religion B lowers A's count by
// one and raises B's by one. The null religion is never counted, and setting the current religion
// again leaves every count untouched.
void CProvince::SetReligion(CReligion const* pReligion, bool record)
{
    CReligion* const pNull = CNullReligion::GetNullReligion();
    if (pReligion == nullptr)
    {
        pReligion = pNull;
    }
    if (record)
    {
        Record(KEYWORD_RELIGION, pReligion->GetKey(), CCurrentGameState::Today());
    }
    if (pReligion != m_pReligion)
    {
        if (pReligion != pNull)
        {
            CReligion* const pNew = const_cast<CReligion*>(pReligion);
            pNew->SetAmount(pNew->GetAmount() + 1);
        }
        if (m_pReligion != nullptr && m_pReligion != pNull)
        {
            CReligion* const pOld = const_cast<CReligion*>(m_pReligion);
            pOld->SetAmount(pOld->GetAmount() - 1);
        }
    }
    m_pReligion = pReligion;
}

void CProvince::SetTradeGoods(CTradeGoods const* pGoods, bool record)
{
    if (pGoods == nullptr)
    {
        pGoods = CNullTradeGoods::GetNullTradeGoods();
    }
    if (record)
    {
        Record(KEYWORD_TRADE_GOODS, pGoods->GetKey(), CCurrentGameState::Today());
    }
    m_pTradeGoods = pGoods;
}

// A province without its own capital name shows its province name instead.
CString CProvince::GetCapitalName() const
{
    return m_CapitalName.IsEmpty() ? GetName() : m_CapitalName;
}

void CProvince::SetCapitalName(CString const& name, bool record)
{
    if (record)
    {
        Record(KEYWORD_CAPITAL, name, CCurrentGameState::Today());
    }
    m_CapitalName = name;
}

// Slots are indexed by the building's own index. A slot holding the null-building object, or a
// building whose index lies outside the slots, counts as absent.
bool CProvince::HasBuilding(CBuilding const* pBuilding) const
{
    if (pBuilding == nullptr || pBuilding->GetIndex() < 0 ||
        static_cast<size_t>(pBuilding->GetIndex()) >= m_Buildings.size())
    {
        return false;
    }
    CBuilding const* const pSlot = m_Buildings[static_cast<size_t>(pBuilding->GetIndex())];
    return pSlot != nullptr && pSlot != CNullBuilding::GetNullBuilding();
}

// Records "yes" before the slot is compared, so re-adding a building that is already present is
// still recorded. The modifier is recomputed only for recorded changes.
void CProvince::AddBuilding(CBuilding const* pBuilding, bool record)
{
    if (pBuilding == nullptr || pBuilding == CNullBuilding::GetNullBuilding() || pBuilding->GetIndex() < 0 ||
        static_cast<size_t>(pBuilding->GetIndex()) >= m_Buildings.size())
    {
        return;
    }
    if (record)
    {
        Record(pBuilding->GetKeywordId(), CString("yes"), CCurrentGameState::Today());
    }
    CBuilding const*& slot = m_Buildings[static_cast<size_t>(pBuilding->GetIndex())];
    if (slot != pBuilding)
    {
        slot = pBuilding;
        RequestRedraw(CRZ5Idler::REDRAW_PROVINCE);
    }
    if (record)
    {
        CalculateModifier();
    }
}

// Empties the slot with the null-building object rather than null, which keeps HasBuilding's test
// valid. Removing a building that is absent is still recorded as "no".
void CProvince::RemoveBuilding(CBuilding const* pBuilding, bool record)
{
    if (pBuilding == nullptr || pBuilding->GetIndex() < 0 ||
        static_cast<size_t>(pBuilding->GetIndex()) >= m_Buildings.size())
    {
        return;
    }
    if (record)
    {
        Record(pBuilding->GetKeywordId(), CString("no"), CCurrentGameState::Today());
    }
    CBuilding const*& slot = m_Buildings[static_cast<size_t>(pBuilding->GetIndex())];
    if (slot != CNullBuilding::GetNullBuilding())
    {
        slot = CNullBuilding::GetNullBuilding();
        RequestRedraw(CRZ5Idler::REDRAW_PROVINCE);
    }
    if (record)
    {
        CalculateModifier();
    }
}

void CProvince::SetBaseTax(CFixedPoint value, bool record)
{
    // Negative values are raised to zero, and the clamped value is the one recorded.
    m_BaseTax = value < CFixedPoint() ? CFixedPoint() : value;
    if (record)
    {
        Record(KEYWORD_BASE_TAX, FixedText(m_BaseTax), CCurrentGameState::Today());
    }
}

void CProvince::SetManpower(CFixedPoint value, bool record)
{
    m_Manpower = value < CFixedPoint() ? CFixedPoint() : value;
    if (record)
    {
        Record(KEYWORD_MANPOWER, FixedText(m_Manpower), CCurrentGameState::Today());
    }
}

// A city kept with keepCity never drops below 1000: a requested size of 200 becomes 1000. Every
// size is capped at 999999.
void CProvince::SetCitySize(CFixedPoint value, bool record, bool keepCity)
{
    bool const wasCity = IsCity();
    bool const wasColony = IsColony();
    CFixedPoint const floor = keepCity && wasCity ? CFixedPoint(1000) : CFixedPoint();
    CFixedPoint const ceiling = CFixedPoint(999999);
    CFixedPoint size = value < floor ? floor : value;
    if (size > ceiling)
    {
        size = ceiling;
    }
    CFixedPoint const oldSize = m_CitySize;
    m_CitySize = size;
    // The map shows a bigger city from these sizes on.
    bool crossed = false;
    // The comparisons are strict, so a size of exactly 5000 counts as below the first step.
    // Growing from 4000 to 6000 crosses that step and triggers a redraw.
    for (int32_t const step : {5000, 20000})
    {
        crossed = crossed || ((oldSize > CFixedPoint(step)) != (size > CFixedPoint(step)));
    }
    if (crossed || wasCity != IsCity() || wasColony != IsColony())
    {
        RequestRedraw(CRZ5Idler::REDRAW_PROVINCE);
    }
    // Runs even when nothing is recorded, because the owner's counts must follow every change in
    // city or colony status.
    if (wasCity != IsCity() || wasColony != IsColony())
    {
        // A colony grown into a city, or a settlement lost: the owner counts its cities and colonies again.
        RefreshKnowledgeOf({m_Owner});
    }
    if (record)
    {
        Record(KEYWORD_CITYSIZE, FixedText(m_CitySize), CCurrentGameState::Today());
    }
}

void CProvince::SetBaseRevoltRisk(CFixedPoint value, bool record)
{
    m_BaseRevoltRisk = value < CFixedPoint() ? CFixedPoint() : value;
    if (record)
    {
        Record(KEYWORD_REVOLT_RISK, FixedText(m_BaseRevoltRisk), CCurrentGameState::Today());
    }
}

// Nothing is recorded in history, and the looted flag is only ever set here.
void CProvince::SetLooted(CRZ5Date const& date)
{
    m_LootedDate = date;
    m_bLooted = true;
}

void CProvince::SetNativeSize(CFixedPoint value, bool record)
{
    CFixedPoint const clamped = value < CFixedPoint() ? CFixedPoint() : value;
    if (record)
    {
        Record(KEYWORD_NATIVE_SIZE, FixedText(clamped), CCurrentGameState::Today());
    }
    m_NativeSize = clamped;
}

void CProvince::SetNativeFerocity(int32_t value, bool record)
{
    int32_t const clamped = value < 0 ? 0 : value;
    if (record)
    {
        Record(KEYWORD_NATIVE_FEROCITY, CString(static_cast<int>(clamped)), CCurrentGameState::Today());
    }
    m_nNativeFerocity = clamped;
}

void CProvince::SetNativeHostileness(int32_t value, bool record)
{
    int32_t const clamped = value < 0 ? 0 : value;
    if (record)
    {
        Record(KEYWORD_NATIVE_HOSTILENESS, CString(static_cast<int>(clamped)), CCurrentGameState::Today());
    }
    m_nNativeHostileness = clamped;
}
