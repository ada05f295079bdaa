// CWar: the war score between two participants (complete victory, battles, occupation and blockades) and its tooltip lines.
#include <algorithm>

#include "engine/core/fixedpoint.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/war/war.h"
#include "game/war/warhistory.h"
#include "game/war/warsides.h"
#include "game/world/gamestate.h"

namespace
{
// Either participant's complete victory returns this, signed. Every other score is clamped to
// ±HIGHEST_SCORE, so only a complete victory reaches ±100.
constexpr int32_t COMPLETE_VICTORY = 100;
constexpr int32_t HIGHEST_SCORE = 99;
// The summed battle score is clamped to ±25 before it joins the war score or its tooltip.
constexpr int32_t BATTLE_SCORE_LIMIT = 25;
// GetBattleScoreDesc writes one line per battle only while there are fewer than this many battles;
// from 16 on it writes a single line with the clamped total.
constexpr int32_t BATTLES_LISTED = 16;

// Becomes the total argument of GetOccupationValue. A tag with no country in the current game adds
// nothing.
int32_t TotalWarWorth(CList<CCountryTag> const& countries)
{
    int32_t total = 0;
    for (CCountryTag const& tag : countries)
    {
        if (CCountry const* const pCountry = CountryOfCurrentGame(tag))
        {
            total += pCountry->GetTotalWarWorth();
        }
    }
    return total;
}

// An unknown tag yields an empty list, so that occupier adds no occupation score.
CList<int32_t> ControlledBy(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr ? pCountry->GetControlledProvinces() : CList<int32_t>();
}

// Battles are worth at most one point each, from the attackers' side.
CFixedPoint BattleValue(CBattleResult const& result)
{
    // The two loss ratios are summed and then multiplied by 4. For example, ratios 0.1 and 0.05
    // give 0.6, while 0.2 and 0.1 give 1.2, capped at 1. The sign follows the attackers' win or
    // loss.
    CFixedPoint value = (result.GetAttacker().GetLossRatio() + result.GetDefender().GetLossRatio()) * 4;
    value = std::min(value, CFixedPoint(1));
    return result.WasWin() ? value : -value;
}

// The owner of the province belongs to the side of key: to the side when key
// leads it, else the owner is key itself.
bool OwnedBySide(CProvince const& province, CCountryTag const& key, CList<CCountryTag> const& keySide)
{
    // When key is not the head of keySide, only key itself counts, even if it sits further down
    // the side.
    return warsides::Leads(keySide, key) ? keySide.Find(province.GetOwner()).IsValid() : province.GetOwner() == key;
}

// A blockaded city with a ship of the side of key off its port.
bool BlockadedBySide(CProvince& province, CCountryTag const& key, CList<CCountryTag> const& keySide)
{
    // Only a blockaded city whose template is present can score a blockade, because the port's sea
    // zone comes from that template.
    if (!province.IsBlockaded() || !province.IsCity() || province.GetTemplate() == nullptr)
    {
        return false;
    }
    CProvince* const pSea = ProvinceOfCurrentGame(province.GetTemplate()->GetSeaZoneForPort());
    // A sea zone that resolves to the province itself is refused, so a province cannot be its own
    // blockading sea.
    if (pSea == nullptr || pSea == &province)
    {
        return false;
    }
    bool const leads = warsides::Leads(keySide, key);
    for (CUnit const* pUnit : pSea->GetUnits())
    {
        // Null units are skipped. A single matching ship in the sea zone is enough.
        if (pUnit != nullptr && (leads ? keySide.Find(pUnit->GetCountry()).IsValid() : pUnit->GetCountry() == key))
        {
            return true;
        }
    }
    return false;
}

// A value with one decimal, "+" in front of a value above 0.
CString Signed(CFixedPoint value)
{
    CString text = value > CFixedPoint(0) ? CString("+") : CString();
    return text + CString(value, 1);
}

CString WarScoreLocalised(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}
} // namespace

// The loser must meet two conditions. Every city it owns must be controlled by the winner's party,
// which is the whole side when the winner leads it. The loser must also control no city at all. A
// missing province is skipped, and an unknown loser never counts as beaten.
bool CWar::HasACompleteVictory(CCountryTag const& winner, CList<CCountryTag> const& winnerSide,
                               CCountryTag const& loser) const
{
    CCountry const* const pLoser = CountryOfCurrentGame(loser);
    if (pLoser == nullptr)
    {
        return false;
    }
    CList<CCountryTag> const occupiers = warsides::PartyOf(winnerSide, winner);
    for (int32_t id : pLoser->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince != nullptr && pProvince->IsCity() && !occupiers.Find(pProvince->GetController()).IsValid())
        {
            return false;
        }
    }
    // This second pass also catches cities the loser controls without owning them, which the first
    // loop never looks at.
    for (int32_t id : pLoser->GetControlledProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince != nullptr && pProvince->IsCity())
        {
            return false;
        }
    }
    return true;
}

// Values are summed as fixed point and truncated once at the end, so fractions add up across
// battles. Three battles at 0.5 give 1.5, which truncates to 1.
int32_t CWar::GetBattleScore() const
{
    CFixedPoint total;
    for (CBattleResult const* pResult : m_Battles)
    {
        total += BattleValue(*pResult);
    }
    return total.GetTruncated();
}

// sign turns attacker-side values into the first participant's view. The per-battle lines show the
// unclamped values, while the summary line shows the same clamped total as GetWarScore.
CString CWar::GetBattleScoreDesc(int32_t sign) const
{
    CString text;
    if (static_cast<int32_t>(m_Battles.size()) < BATTLES_LISTED)
    {
        for (CBattleResult const* pResult : m_Battles)
        {
            text += Signed(BattleValue(*pResult) * sign) + CString("%: ") + WarScoreLocalised("BATTLE_OF") + CString(" ") +
                    pResult->GetName() + CString("\n");
        }
        return text;
    }
    int32_t const value = std::clamp(GetBattleScore(), -BATTLE_SCORE_LIMIT, BATTLE_SCORE_LIMIT) * sign;
    // Zero gets no "+" here. Negative values carry their own sign from the conversion.
    return CString("Battles: ") + (value >= 1 ? CString("+") : CString()) + CString(value) + CString("\n");
}

// Each province controlled by the occupier adds its occupation value when its owner belongs to
// key's side. It loses 1 when key's side blockades it, and both can apply to one province. The
// result is truncated once, after all provinces.
int32_t CWar::GetOccupiedScore(CList<int32_t> const& provinces, CCountryTag const& key,
                               CList<CCountryTag> const& keySide, int32_t total) const
{
    CFixedPoint points;
    for (int32_t id : provinces)
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        if (OwnedBySide(*pProvince, key, keySide))
        {
            points += pProvince->GetOccupationValue(total);
        }
        if (BlockadedBySide(*pProvince, key, keySide))
        {
            points -= CFixedPoint(1);
        }
    }
    return points.GetTruncated();
}

// This mirrors GetOccupiedScore province by province. Here the caller's sign is applied to each
// line's value, not to the total.
CString CWar::GetOccupiedScoreDesc(CList<int32_t> const& provinces, CCountryTag const& key,
                                   CList<CCountryTag> const& keySide, int32_t sign, int32_t total) const
{
    CString text;
    for (int32_t id : provinces)
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        if (OwnedBySide(*pProvince, key, keySide))
        {
            text += Signed(pProvince->GetOccupationValue(total) * sign) + CString("%: ") + pProvince->GetName() +
                    CString("\n");
        }
        if (BlockadedBySide(*pProvince, key, keySide))
        {
            text += Signed(CFixedPoint(-sign)) + CString("%: ") + WarScoreLocalised("BLOCKADED_PEACE") + CString(" ") +
                    pProvince->GetName() + CString("\n");
        }
    }
    return text;
}

namespace
{
// The two participants seen from the attacking side: a first country that is
// no attacker is taken as a defender.
struct SScoreSides
{
    // This is +1 when the first participant attacks and -1 otherwise. It flips attacker-view
    // scores into the first participant's view.
    int32_t m_nSign;
    CCountryTag m_Attacker;
    CCountryTag m_Defender;
    // The two lead flags decide whether battle scores count, since battles are scored only between
    // the two side leaders.
    bool m_bAttackerLeads;
    bool m_bDefenderLeads;
};

SScoreSides ScoreSides(CList<CCountryTag> const& attackers, CList<CCountryTag> const& defenders,
                       CCountryTag const& first, CCountryTag const& second)
{
    bool const firstAttacks = attackers.Find(first).IsValid();
    // For example, when first is a defender, the sign is -1, m_Attacker is second and m_Defender
    // is first.
    SScoreSides sides{firstAttacks ? 1 : -1, firstAttacks ? first : second, firstAttacks ? second : first, false,
                      false};
    sides.m_bAttackerLeads = warsides::Leads(attackers, sides.m_Attacker);
    sides.m_bDefenderLeads = warsides::Leads(defenders, sides.m_Defender);
    return sides;
}
} // namespace

int32_t CWar::GetWarScore(CCountryTag const& first, CCountryTag const& second) const
{
    SScoreSides const sides = ScoreSides(m_Attackers, m_Defenders, first, second);
    int32_t const sign = sides.m_nSign;
    // The defender's complete victory is tested first, so it decides the result when both tests
    // would hold.
    if (HasACompleteVictory(sides.m_Defender, m_Defenders, sides.m_Attacker))
    {
        return -COMPLETE_VICTORY * sign;
    }
    if (HasACompleteVictory(sides.m_Attacker, m_Attackers, sides.m_Defender))
    {
        return COMPLETE_VICTORY * sign;
    }
    int32_t score = 0;
    // Battles count only when both participants lead their sides. A war between minor members
    // scores occupation alone.
    if (sides.m_bAttackerLeads && sides.m_bDefenderLeads)
    {
        score = std::clamp(GetBattleScore(), -BATTLE_SCORE_LIMIT, BATTLE_SCORE_LIMIT) * sign;
    }
    // A leader brings its whole side, and any other member brings only itself. The worth totals
    // are taken over these parties.
    CList<CCountryTag> const attacking = warsides::PartyOf(m_Attackers, sides.m_Attacker);
    CList<CCountryTag> const defending = warsides::PartyOf(m_Defenders, sides.m_Defender);
    int32_t const attackersWorth = TotalWarWorth(attacking);
    int32_t const defendersWorth = TotalWarWorth(defending);
    for (CCountryTag const& occupier : defending)
    {
        // Attacker-side land held by the defending party lowers the attacker-view score, and the
        // attacker side's blockades of it raise the score.
        score -= GetOccupiedScore(ControlledBy(occupier), sides.m_Attacker, m_Attackers, attackersWorth) * sign;
    }
    for (CCountryTag const& occupier : attacking)
    {
        score += GetOccupiedScore(ControlledBy(occupier), sides.m_Defender, m_Defenders, defendersWorth) * sign;
    }
    // For example, 120 becomes 99 and -130 becomes -99, keeping ±100 for complete victory.
    return std::clamp(score, -HIGHEST_SCORE, HIGHEST_SCORE);
}

CString CWar::GetWarScoreDesc(CCountryTag const& first, CCountryTag const& second) const
{
    SScoreSides const sides = ScoreSides(m_Attackers, m_Defenders, first, second);
    int32_t const sign = sides.m_nSign;
    // A complete victory has no breakdown, so the tooltip is then empty.
    if (HasACompleteVictory(sides.m_Defender, m_Defenders, sides.m_Attacker) ||
        HasACompleteVictory(sides.m_Attacker, m_Attackers, sides.m_Defender))
    {
        return CString();
    }
    CString text;
    if (sides.m_bAttackerLeads && sides.m_bDefenderLeads)
    {
        text += GetBattleScoreDesc(sign);
    }
    CList<CCountryTag> const attacking = warsides::PartyOf(m_Attackers, sides.m_Attacker);
    CList<CCountryTag> const defending = warsides::PartyOf(m_Defenders, sides.m_Defender);
    int32_t const attackersWorth = TotalWarWorth(attacking);
    int32_t const defendersWorth = TotalWarWorth(defending);
    for (CCountryTag const& occupier : defending)
    {
        // -sign here matches the subtraction that GetWarScore applies to the defending party's
        // provinces.
        text += GetOccupiedScoreDesc(ControlledBy(occupier), sides.m_Attacker, m_Attackers, -sign, attackersWorth);
    }
    for (CCountryTag const& occupier : attacking)
    {
        text += GetOccupiedScoreDesc(ControlledBy(occupier), sides.m_Defender, m_Defenders, sign, defendersWorth);
    }
    return text;
}
