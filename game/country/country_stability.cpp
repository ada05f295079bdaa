// Accepted cultures, cores, stability and prestige of a country.
#include "engine/data/keywordids.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/history/historyentry.h"
#include "game/history/provincehistory.h"
#include "game/messages/messagehandler.h"
#include "game/messages/worldnews.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// IncreaseStability keeps stability within -3..3.
constexpr int32_t MIN_STABILITY = -3;
constexpr int32_t MAX_STABILITY = 3;
// Added as prestige when a core is lost outside check mode.
CFixedPoint const CORE_LOSS_PRESTIGE(-0.25);

CFixedPoint StabilityCountryDefine(CDefines::CountryDefines index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    // Without defines, every threshold reads as zero.
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint();
}

// The date of the last change of the given kind naming the tag below the
// entry; the empty date when there is none.
CRZ5Date FindLastTagChange(CHistoryEntry const* pEntry, int token, CCountryTag const& tag)
{
    // Each child whose token matches and whose tag change names the tag can raise found. Every
    // child's subtree is searched as well, so the latest matching date at any depth wins whatever
    // the order of children.
    CRZ5Date found;
    if (pEntry == nullptr)
    {
        return found;
    }
    for (CHistoryEntry const* pChild : pEntry->GetChildren())
    {
        if (pChild->GetToken() == token)
        {
            // A child with a matching token that is not a tag change is skipped, but its children
            // are still searched.
            auto const* const pChange = dynamic_cast<CProvinceTagChange const*>(pChild);
            if (pChange != nullptr && pChange->GetCountry().GetID() == tag.GetID() && pChild->GetDate() >= found)
            {
                found = pChild->GetDate();
            }
        }
        CRZ5Date const below = FindLastTagChange(pChild, token, tag);
        if (below > found)
        {
            found = below;
        }
    }
    return found;
}

CHistoryEntry const* ProvinceHistory(CProvince const& province)
{
    // Null when the province's history is not a history entry. FindLastTagChange then returns the
    // empty date.
    return dynamic_cast<CHistoryEntry const*>(province.GetHistory());
}

bool StabilitySameCultureGroup(CCulture const* pA, CCulture const* pB)
{
    // Both cultures need a group, and it must be the same one. Two cultures without a group never
    // match.
    return pA != nullptr && pB != nullptr && pA->GetGroup() != nullptr && pA->GetGroup() == pB->GetGroup();
}

bool SameReligionGroup(CReligion const* pA, CReligion const* pB)
{
    // Unlike the culture test, this does not require a group. Religions match whenever their
    // GetGroup results are equal.
    return pA != nullptr && pB != nullptr && pA->GetGroup() == pB->GetGroup();
}
} // namespace

void CCountry::UpdateCultures(bool check)
{
    // With check set, mismatches are only logged. Otherwise cultures are removed or added and
    // world news is told.
    CRZ5Date const today = CCurrentGameState::Today();
    // 1. Losing: the list is walked over a copy, so a removal is safe.
    CList<CCulture const*> const accepted(m_AcceptedCultures);
    for (CCulture const* pCulture : accepted)
    {
        // A culture stays accepted while its share of core tax reaches the loss threshold.
        if (GetCultureFraction(pCulture) >= StabilityCountryDefine(CDefines::CULTURE_LOSS_SHARE))
        {
            continue;
        }
        if (check)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << today.GetRz5String() << " : Accepted culture given, even if not enough cores to support it : "
                << pCulture->GetName() << " for " << GetName();
        }
        else
        {
            m_AcceptedCultures.Remove(pCulture);
            worldnews::TellAcceptedCulture(*this, *pCulture, false);
        }
    }
    // 2. The cultures of owned cores, in order of first appearance.
    CList<CCulture const*> candidates;
    // Only cores the country owns that have a culture contribute. The Find test keeps each culture
    // to one entry.
    for (int32_t id : m_CoreProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr || pProvince->GetOwner().GetID() != m_Tag.GetID() ||
            pProvince->GetCulture() == nullptr || candidates.Find(pProvince->GetCulture()).IsValid())
        {
            continue;
        }
        candidates.Append(pProvince->GetCulture());
    }
    // 3. Gaining.
    for (CCulture const* pCulture : candidates)
    {
        // The primary culture, the null culture and cultures already accepted are skipped. With a
        // gain share of 0.2, a culture holding 0.15 stays unaccepted.
        if (pCulture == m_pPrimaryCulture || pCulture == CNullCulture::GetNullCulture() ||
            m_AcceptedCultures.Find(pCulture).IsValid() ||
            GetCultureFraction(pCulture) < StabilityCountryDefine(CDefines::CULTURE_GAIN_SHARE))
        {
            continue;
        }
        if (check)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << today.GetRz5String() << " : " << GetName() << "has not been given " << pCulture->GetName()
                << " as accepted culture, even though they should ";
        }
        else
        {
            m_AcceptedCultures.Append(pCulture);
            worldnews::TellAcceptedCulture(*this, *pCulture, true);
        }
    }
}

CFixedPoint CCountry::GetCultureFraction(CCulture const* pCulture) const
{
    // For the primary culture, only cores held by other countries and sharing the country's
    // religion group are counted. Every other culture counts all cores.
    bool const primary = pCulture == m_pPrimaryCulture;
    CFixedPoint total;
    CFixedPoint part;
    for (int32_t id : m_CoreProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        if (primary && (pProvince->GetOwner().GetID() == m_Tag.GetID() ||
                        !SameReligionGroup(pProvince->GetReligion(), m_pReligion)))
        {
            continue;
        }
        total += pProvince->GetBaseTax();
        if (pProvince->GetCulture() == pCulture)
        {
            part += pProvince->GetBaseTax();
        }
    }
    // Cores taxed 6, 3 and 1, where the 3 and the 1 have the culture, give 4/10 = 0.4. With no
    // counted tax, the result is zero.
    return total > CFixedPoint() ? part / total : CFixedPoint();
}

CFixedPoint CCountry::GetNationCultureFraction(CCulture const* pCulture) const
{
    CFixedPoint total;
    CFixedPoint part;
    // Unlike GetCultureFraction, this weighs owned provinces, whether they are cores or not.
    for (int32_t id : m_OwnedProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        total += pProvince->GetBaseTax();
        if (pProvince->GetCulture() == pCulture)
        {
            part += pProvince->GetBaseTax();
        }
    }
    return part / total;
}

bool CCountry::IsAcceptedCulture(CCulture const* pCulture) const
{
    // A membership test only. UpdateCultures never appends the primary culture, so that path never
    // marks it as accepted.
    return m_AcceptedCultures.Find(pCulture).IsValid();
}

bool CCountry::UpdateCores(bool check)
{
    if (m_OwnedProvinces.IsEmpty())
    {
        // A country with no provinces gains no cores, and the loss pass is skipped too.
        return true;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    // Both year counts are truncated from the defines.
    int32_t const gainYears = StabilityCountryDefine(CDefines::CORE_GAIN_YEARS).GetTruncated();
    int32_t const lossYears = StabilityCountryDefine(CDefines::CORE_LOSS_YEARS).GetTruncated();

    // 1. Gaining.
    CList<int32_t> const owned(m_OwnedProvinces);
    for (int32_t id : owned)
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr || pProvince->IsCore(m_Tag) || !pProvince->IsCity())
        {
            continue;
        }
        // The latest date on which this country became owner. A year of 1 or less is taken as no
        // recorded change, so such provinces gain no core here.
        CRZ5Date owner = FindLastTagChange(ProvinceHistory(*pProvince), KEYWORD_OWNER, m_Tag);
        if (owner.GetYear() <= 1)
        {
            continue;
        }
        owner.AddYears(gainYears);
        // Strictly more than gainYears must have passed. A province owned from year Y with 25 gain
        // years becomes a core only after the same day of year Y+25.
        if (!(owner < today))
        {
            continue;
        }
        if (check)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << m_Tag.GetTag() << " has #" << id
                << " specified as non-core but it has been owned for enough years already.";
        }
        else
        {
            worldnews::TellCore(*this, *pProvince, true);
        }
        // The core is added in check mode too. Only the news is replaced by the log.
        pProvince->AddAsCore(m_Tag, true);
    }

    // 2. Losing.
    CList<int32_t> const cores(m_CoreProvinces);
    for (int32_t id : cores)
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        // Cores the country owns itself, or whose culture shares the primary culture's group, are
        // never lost here.
        if (pProvince == nullptr || pProvince->GetOwner().GetID() == m_Tag.GetID() ||
            StabilitySameCultureGroup(pProvince->GetCulture(), m_pPrimaryCulture))
        {
            continue;
        }
        CCountryTag const& owner = pProvince->GetOwner();
        // A dependency on the owner or a war with it keeps the core.
        if (m_CurrentAtWarWith.Find(owner).IsValid() || m_Vassals.Find(owner).IsValid() ||
            (m_Overlord.GetID() != 0 && m_Overlord.GetID() == owner.GetID()))
        {
            continue;
        }
        CHistoryEntry const* const pHistory = ProvinceHistory(*pProvince);
        CRZ5Date lastOwned = FindLastTagChange(pHistory, KEYWORD_OWNER, m_Tag);
        CRZ5Date added = FindLastTagChange(pHistory, KEYWORD_ADD_CORE, m_Tag);
        // Both the last ownership and the last core addition must lie more than lossYears before
        // today.
        lastOwned.AddYears(lossYears);
        added.AddYears(lossYears);
        // The last war with the owner counts once relations keep it.
        if (!(today > lastOwned && today > added))
        {
            continue;
        }
        if (check)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << m_Tag.GetTag() << " has #" << id
                << " specified as core but has not been in a war nor owned it the last 25 years.";
        }
        else
        {
            // The prestige penalty and the news happen only outside check mode, but the removal
            // runs in both modes.
            AddPrestige(CORE_LOSS_PRESTIGE);
            worldnews::TellCore(*this, *pProvince, false);
        }
        pProvince->RemoveAsCore(m_Tag, true);
    }
    // Both passes run to the end, and the result is true on every path.
    return true;
}

void CCountry::IncreaseStability(CFixedPoint amount)
{
    CFixedPoint const before = m_Stability;
    m_Stability += amount;
    // Only a change that stays within the bounds is news, and only to the country's own player.
    bool const within = m_Stability >= CFixedPoint(MIN_STABILITY) && m_Stability <= CFixedPoint(MAX_STABILITY);
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    // A zero amount or no net change sends nothing. For example, at 3, adding 1 gives 4, which is
    // out of bounds, so no message is sent and stability is clamped back to 3.
    if (amount != CFixedPoint() && within && m_Stability != before && pGame != nullptr &&
        CMessage::IsTagSet(m_Tag) && m_Tag == pGame->GetPlayer())
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        handler.DoMessage(handler.MakeMessage(amount < CFixedPoint() ? "STABDROP" : "STABINCREASE",
                                              GetStandardMessageList(), m_Tag, nullptr, CCountryTag()));
    }
    if (m_Stability < CFixedPoint(MIN_STABILITY))
    {
        m_Stability = CFixedPoint(MIN_STABILITY);
    }
    if (m_Stability > CFixedPoint(MAX_STABILITY))
    {
        m_Stability = CFixedPoint(MAX_STABILITY);
    }
    // The modifier is recomputed after clamping, so it uses the bounded stability.
    CalculateModifier();
}

void CCountry::DecreaseStability(CFixedPoint amount)
{
    // Negating the amount reuses the clamping and messaging, so a positive amount here sends
    // STABDROP.
    IncreaseStability(-amount);
}

void CCountry::InvestInStability(CFixedPoint amount)
{
    // Investment accumulates, and at most one point is gained per call, with the leftover kept.
    // With a cost of 300 and 250 held, investing 100 gives 350, one point of stability and 50
    // carried over. The cost is read before the rise.
    m_StabilityInvestment += amount;
    CFixedPoint const cost = GetStabilityCost();
    if (m_StabilityInvestment >= cost)
    {
        m_StabilityInvestment -= cost;
        IncreaseStability(CFixedPoint(1));
    }
}

CFixedPoint CCountry::GetStabilityCost() const
{
    CModifier const& modifier = GetGlobalModifier();
    // A base of 100 with a cost modifier of 0.5 gives 150. That doubles to 300 at stability 1 and
    // triples to 450 at 2 or 3. Below 1 it stays 150.
    CFixedPoint cost = modifier.GetValue(MODIFIER_STABILITY_COST) *
                       (CFixedPoint(1) + modifier.GetValue(MODIFIER_STABILITY_COST_MODIFIER));
    if (m_Stability >= CFixedPoint(2))
    {
        cost *= CFixedPoint(3);
    }
    else if (m_Stability >= CFixedPoint(1))
    {
        cost *= CFixedPoint(2);
    }
    return cost;
}

void CCountry::AddPrestige(CFixedPoint amount)
{
    m_Prestige += amount;
    // Prestige is clamped to -1..1, so 0.9 plus 0.25 gives 1.
    if (m_Prestige < CFixedPoint(-1))
    {
        m_Prestige = CFixedPoint(-1);
    }
    if (m_Prestige > CFixedPoint(1))
    {
        m_Prestige = CFixedPoint(1);
    }
}

CFixedPoint CCountry::GetTolerance(CReligion const* pReligion) const
{
    // A null religion, or an index outside the table, gives zero tolerance.
    if (pReligion == nullptr || pReligion->GetIndex() < 0 ||
        static_cast<size_t>(pReligion->GetIndex()) >= m_Tolerance.size())
    {
        return CFixedPoint();
    }
    return m_Tolerance[static_cast<size_t>(pReligion->GetIndex())];
}
