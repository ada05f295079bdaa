// CProvince: the rebuild of the province modifier, the timed modifiers and the city size operations.
#include <algorithm>

#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// The working copies of the scaled sources.
enum EScaledSlot : int32_t
{
    // Each slot owns one reusable copy in m_pScaled, so a source scaled in one rebuild overwrites
    // its own copy in the next.
    SCALED_TOLERANCE = 0,
    SCALED_REVOLT_RISK = 1,
    SCALED_TAX = 2,
    SCALED_MANPOWER = 3,
    SCALED_SIZE = 4,
    SCALED_NATIVES = 5,
    SCALED_NATIONALISM = 6,
};

// Natives joining a city count a hundred people each.
constexpr int32_t PEOPLE_PER_NATIVE = 100;

CStaticModifier const* Fixed(EFixedStaticModifier which)
{
    return CStaticModifierDataBase::AccessInstance()->GetFixed(which);
}

bool IsTropical(CProvince const* pProvince)
{
    // A null province or template counts as not tropical.
    return pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsTropical();
}
} // namespace

void CProvince::AddScaled(int32_t slot, CStaticModifier const* pModifier, CFixedPoint factor)
{
    if (pModifier == nullptr)
    {
        return;
    }
    // The copy is allocated once per slot and rewritten from the source each time, so factors
    // never compound across rebuilds. E.g. a factor of 2 doubles every entry of the source before
    // it is added.
    std::shared_ptr<CStaticModifier>& pCopy = m_pScaled[slot];
    if (pCopy == nullptr)
    {
        pCopy = std::make_shared<CStaticModifier>(*pModifier);
    }
    else
    {
        *pCopy = *pModifier;
    }
    *pCopy *= factor;
    m_Modifier += *pCopy;
}

void CProvince::CalculateModifier()
{
    // The map shows the fort and the buildings: a change of either is queued for it.
    bool const hadEntries = m_Modifier.GetEntryCount() == CModifier::GetNumberOfEntries();
    // The old fort level is read only from a complete modifier; otherwise -1 is compared, so any
    // non-negative new level asks for a redraw.
    int32_t const oldFortLevel = hadEntries ? GetFortLevel() : -1;
    bool removed = false;
    if (m_Modifier.GetEntryCount() != CModifier::GetNumberOfEntries())
    {
        // Made before the kind list was complete: take one entry per kind now.
        m_Modifier = CProvinceModifier(this);
    }
    m_Modifier.Clear();
    // The null religion contributes nothing, and its modifier outlives the kind lists of a run.
    if (m_pReligion->IsValid())
    {
        m_Modifier += m_pReligion->GetLocalModifier();
    }
    // Iterates over a copy because entries of m_Buildings are replaced inside the loop.
    for (CBuilding const* pBuilding : CArray<CBuilding const*>(m_Buildings))
    {
        if (!pBuilding->IsValid())
        {
            continue;
        }
        if (pBuilding->IsOnlyInCapital() && !IsOwnersCapital())
        {
            // Removed and recorded here without RemoveBuilding, whose rebuild would restart this one.
            Record(pBuilding->GetKeywordId(), CString("no"), CCurrentGameState::Today());
            // The slot is chosen by the building's own index, so m_Buildings is indexed by
            // building index.
            m_Buildings[static_cast<size_t>(pBuilding->GetIndex())] = CNullBuilding::GetNullBuilding();
            removed = true;
            continue;
        }
        m_Modifier += *pBuilding;
    }
    AddModifierSources();
    if (removed || GetFortLevel() != oldFortLevel)
    {
        RequestRedraw(CRZ5Idler::REDRAW_PROVINCE);
    }
}

void CProvince::AddModifierSources()
{
    // A fixed static modifier that resolves to null is skipped.
    auto const add = [this](EFixedStaticModifier which) {
        if (CStaticModifier const* const pModifier = Fixed(which))
        {
            m_Modifier += *pModifier;
        }
    };
    CCountry const* const pController = CountryOfCurrentGame(m_Controller);
    // The culture penalty applies only when the controller has a primary culture and the
    // province's culture is neither it nor an accepted one. A culture from the same group gets the
    // same-group modifier instead.
    if (pController != nullptr && m_pCulture->IsValid() && pController->GetPrimaryCulture() != nullptr &&
        m_pCulture != pController->GetPrimaryCulture() &&
        !pController->GetAcceptedCultures().Find(m_pCulture).IsValid())
    {
        add(m_pCulture->GetGroup() == pController->GetPrimaryCulture()->GetGroup() ? STATIC_SAME_CULTURE_GROUP
                                                                                    : STATIC_NON_ACCEPTED_CULTURE);
    }
    // The same test for religion: the same religion group gets the same-group modifier, any other
    // religion the different-religion one.
    if (pController != nullptr && m_pReligion->IsValid() && pController->GetReligion() != nullptr &&
        m_pReligion != pController->GetReligion())
    {
        add(m_pReligion->GetGroup() == pController->GetReligion()->GetGroup() ? STATIC_SAME_RELIGION_GROUP
                                                                              : STATIC_DIFFERENT_RELIGION);
    }
    if (IsOverseas())
    {
        add(STATIC_OVERSEAS);
    }
    if (IsTropical(this))
    {
        CCountry const* const pOwner = CountryOfCurrentGame(m_Owner);
        // The tropical penalty applies unless the owner's capital is itself tropical; unowned
        // tropical provinces always get it.
        if (!m_Owner.IsValid() || pOwner == nullptr || !IsTropical(ProvinceOfCurrentGame(pOwner->GetCapital())))
        {
            add(STATIC_TROPICAL);
        }
    }
    if (IsCore(m_Owner))
    {
        add(STATIC_CORE);
    }
    // A province without a template counts as land.
    bool const land = m_pTemplate == nullptr || m_pTemplate->IsLand();
    bool const coastal = m_pTemplate != nullptr && m_pTemplate->IsCoastal();
    if (land)
    {
        add(coastal ? STATIC_COASTAL : STATIC_NON_COASTAL);
    }
    else if (coastal)
    {
        add(STATIC_COASTAL_SEA);
    }
    bool adjacentControlled = false;
    // The isolation modifier is added when no neighbour shares the controller, and always when the
    // controller is invalid.
    if (m_Controller.IsValid() && m_pTemplate != nullptr)
    {
        for (SAdjacency const& adjacency : m_pTemplate->GetAdjacencies())
        {
            CProvince const* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
            if (pNeighbour != nullptr && pNeighbour->GetController().IsValid() &&
                pNeighbour->GetController().GetID() == m_Controller.GetID())
            {
                adjacentControlled = true;
                break;
            }
        }
    }
    if (!adjacentControlled)
    {
        add(STATIC_NO_ADJACENT_CONTROLLED);
    }
    if (m_bLooted)
    {
        add(STATIC_LOOTED);
    }
    if (IsCenterOfTradeSeat())
    {
        add(STATIC_HAS_CENTER_OF_TRADE);
        if (!IsCore(m_Owner))
        {
            add(STATIC_NON_CULTURE_COT);
        }
    }
    if (GetSiege() != nullptr)
    {
        add(STATIC_UNDER_SIEGE);
    }
    if (m_Owner.GetID() != m_Controller.GetID())
    {
        add(STATIC_OCCUPIED);
    }
    m_pCurrentWinter = nullptr;
    // Winter levels 1 to 3 pick mild, normal or severe. Any other level clears m_pCurrentWinter
    // and adds nothing.
    if (m_nWinterLevel >= 1 && m_nWinterLevel <= 3)
    {
        EFixedStaticModifier const winters[] = { STATIC_MILD_WINTER, STATIC_NORMAL_WINTER, STATIC_SEVERE_WINTER };
        m_pCurrentWinter = Fixed(winters[m_nWinterLevel - 1]);
        if (m_pCurrentWinter != nullptr)
        {
            m_Modifier += *m_pCurrentWinter;
        }
    }
    if (m_bBlockaded)
    {
        add(STATIC_BLOCKADED);
    }
    add(land ? STATIC_LAND_PROVINCE : STATIC_SEA_ZONE);

    // Tolerance is the controller's global tolerance plus its tolerance toward the province's
    // religion, when that index is in range.
    CFixedPoint tolerance = provincecountry::GlobalValue(m_Controller, MODIFIER_TOLERANCE);
    if (pController != nullptr)
    {
        int32_t const religion = m_pReligion->GetIndex();
        CArray<CFixedPoint> const& tolerances = pController->GetTolerance();
        if (religion >= 0 && static_cast<size_t>(religion) < tolerances.size())
        {
            tolerance += tolerances[static_cast<size_t>(religion)];
        }
    }
    AddScaled(SCALED_TOLERANCE, Fixed(STATIC_TOLERANCE), tolerance);
    // The revolt risk as summed so far scales its own source; later sources do not enter it.
    CFixedPoint const revoltRisk = GetRevoltRisk();
    if (revoltRisk > CFixedPoint())
    {
        AddScaled(SCALED_REVOLT_RISK, Fixed(STATIC_REVOLT_RISK), revoltRisk);
    }
    if (m_BaseTax > CFixedPoint())
    {
        AddScaled(SCALED_TAX, Fixed(STATIC_PROVINCIAL_TAX_INCOME), m_BaseTax);
    }
    if (m_Manpower > CFixedPoint())
    {
        AddScaled(SCALED_MANPOWER, Fixed(STATIC_MANPOWER), m_Manpower);
    }
    if (IsColony())
    {
        AddScaled(SCALED_SIZE, Fixed(STATIC_COLONY_LEVEL), CFixedPoint(GetColonyLevel()));
    }
    else if (IsCity())
    {
        add(STATIC_CITY);
        // City population scales by thousands of people, at least 1; e.g. 3500 gives 3.5.
        CFixedPoint const thousands = m_CitySize / CFixedPoint(1000);
        AddScaled(SCALED_SIZE, Fixed(STATIC_CITY_POPULATION), std::max(CFixedPoint(1), thousands));
    }
    if (m_NativeSize > CFixedPoint())
    {
        // Scaled by native hostileness, and only while natives remain.
        AddScaled(SCALED_NATIVES, Fixed(STATIC_NATIVE_AGGRESSIVENESS), CFixedPoint(m_nNativeHostileness));
    }
    int32_t const nationalism = GetNationalism();
    if (nationalism != 0)
    {
        AddScaled(SCALED_NATIONALISM, Fixed(STATIC_NATIONALISM), CFixedPoint(nationalism));
    }
    CRZ5Date const today = CCurrentGameState::Today();
    // Timed modifiers that ended before today, or have no modifier, are dropped during the
    // rebuild, so expiry takes effect only at the next rebuild. One ending today still counts.
    for (auto it = m_TimedModifiers.begin(); it != m_TimedModifiers.end();)
    {
        if ((*it)->GetEndDate() < today || (*it)->GetModifier() == nullptr)
        {
            it = m_TimedModifiers.erase(it);
            continue;
        }
        m_Modifier += *(*it)->GetModifier();
        ++it;
    }
}

void CProvince::AddTimedModifier(CStaticModifier const* pModifier, CRZ5Date const& endDate)
{
    if (pModifier == nullptr)
    {
        return;
    }
    m_TimedModifiers.push_back(std::make_shared<CTimedModifier>(pModifier, endDate));
    // Rebuilds at once so the new modifier applies immediately.
    CalculateModifier();
}

void CProvince::AddCitySize(CFixedPoint delta)
{
    // Passes both of SetCitySize's flags as false.
    SetCitySize(m_CitySize + delta, false, false);
}

void CProvince::AtCityGrowth()
{
    // A city that still has natives gains 100 people per native, and the natives are cleared. E.g.
    // 2.5 natives add 250.
    if (IsCity() && m_NativeSize > CFixedPoint())
    {
        AddCitySize(m_NativeSize * CFixedPoint(PEOPLE_PER_NATIVE));
        SetNativeSize(CFixedPoint(), true);
    }
}
