// A side of a naval battle: the fleet's positioning, the choice of targets and the ships' fire.
#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/country/leader.h"
#include "game/map/terrain.h"
#include "game/military/combat.h"
#include "game/military/combatsupport.h"
#include "game/military/subunit.h"

using namespace combatsupport;

namespace
{
int32_t HullSize(CSubUnit const* pShip)
{
    // A ship without a definition has a hull and cannons of 0.
    return pShip->GetDefinition() != nullptr ? pShip->GetDefinition()->GetHullSize() : 0;
}

int32_t Cannons(CSubUnit const* pShip)
{
    return pShip->GetDefinition() != nullptr ? pShip->GetDefinition()->GetBaseCannons() : 0;
}

// Cannons over hull, 0 for a hull of no size.
CFixedPoint Ratio(CSubUnit const* pShip, CSubUnit const* pTarget)
{
    int32_t const hull = HullSize(pTarget);
    // Example: 40 cannons against a hull of 20 give a ratio of 2.
    return hull > 0 ? CFixedPoint(Cannons(pShip)) / CFixedPoint(hull) : CFixedPoint();
}

CSubUnit* CombatNavalFindSubUnit(CID const& identity)
{
    return dynamic_cast<CSubUnit*>(CReferenceObject::GetObjectFromID(identity, CString()));
}
} // namespace

CNavalCombatant::CNavalCombatant(bool attacker, CCombat* pCombat)
    : CCombatant(attacker, pCombat)
{
}

void CNavalCombatant::DetermineInitialPositioning()
{
    // The positioning base is 0.1, plus 0.1 per point of the highest commander's maneuver, plus
    // 0.02 times the fleet's average sail speed. Example: no commander and an average speed of 10
    // give 0.3; the result is p/3 plus p times the random draw u.
    CFixedPoint p(0.1f);
    if (CLeader const* const pCommander = GetHighestCommander())
    {
        p += CFixedPoint(0.1f) * CFixedPoint(pCommander->GetManuever());
    }
    int32_t ships = 0;
    int32_t speed = 0;
    for (CUnit const* pUnit : GetUnits())
    {
        for (CSubUnit const* pShip : *pUnit)
        {
            speed += pShip->GetDefinition() != nullptr ? pShip->GetDefinition()->GetSailSpeed() : 0;
            ++ships;
        }
    }
    // An empty fleet averages 0 rather than dividing by zero.
    CFixedPoint const average = ships > 0 ? CFixedPoint(speed) / CFixedPoint(ships) : CFixedPoint();
    p += CFixedPoint(0.02f) * average;
    CFixedPoint const u(CRandom::GetNumber(RANDOM_POSITIONING));
    m_Positioning = p / CFixedPoint(3) + p * u;
}

void CNavalCombatant::DailyUpdate(CCombatant& enemy, ECombatPhase phase)
{
    int32_t const modifiers = GetTotalModifiers();
    CLeader const* const pCommander = GetHighestCommander();
    // Positioning climbs 0.02 a day while under 0.4 plus 0.1 per commander maneuver point, so it
    // can end less than 0.02 above that limit.
    CFixedPoint limit(0.4f);
    if (pCommander != nullptr)
    {
        limit += CFixedPoint(0.1f) * CFixedPoint(pCommander->GetManuever());
    }
    if (m_Positioning < limit)
    {
        m_Positioning += CFixedPoint(0.02f);
    }
    int32_t targets = 0;
    // Only the first MAX_TARGETS enemy ships, in unit order, can be picked as fresh targets.
    for (CUnit* pUnit : enemy.GetUnits())
    {
        for (CSubUnit* pShip : *pUnit)
        {
            if (targets < MAX_TARGETS)
            {
                m_Targets[static_cast<size_t>(targets++)] = pShip;
            }
        }
    }
    // With no enemy ships nobody fires.
    if (targets == 0)
    {
        return;
    }
    // Positioning becomes a percentage that sets the odds below. Example: 0.25 gives placed 25
    // and, for a fresh pick, 5 tries.
    int32_t const placed = (CFixedPoint(100) * m_Positioning).GetTruncated();
    int32_t const ownShips = NumberOfShips(GetUnits());
    CTerrain const* const pTerrain = GetCombat() != nullptr ? GetCombat()->GetTerrain() : nullptr;
    bool const shock = phase == COMBAT_PHASE_SHOCK;
    for (CUnit* pUnit : GetUnits())
    {
        for (CSubUnit* pShip : *pUnit)
        {
            CSubUnit* pTarget = nullptr;
            bool kept = false;
            // A previous target may be kept. Below placed 20, a roll modulo 20 above placed drops
            // it; otherwise a target of another country is kept while its unit is still on the
            // enemy side, and one of the ship's own country is kept on a roll above 49 of 100.
            if (CSubUnit* const pLast = CombatNavalFindSubUnit(pShip->GetLastTarget()))
            {
                if (placed < 20 && CRandom::GetInteger(RANDOM_NAVAL) % 20 > placed)
                {
                    kept = false;
                }
                else if (pLast->GetCountry().GetID() != pShip->GetCountry().GetID())
                {
                    kept = pLast->GetUnit() != nullptr && enemy.GetUnits().Find(pLast->GetUnit()).IsValid();
                }
                else
                {
                    kept = CRandom::GetInteger(RANDOM_NAVAL) % 100 > 49;
                }
                pTarget = kept ? pLast : nullptr;
            }
            if (!kept)
            {
                // For a fresh pick, a roll above placed means poor positioning: the ship then hits
                // one of its own fleet with a percent chance of 10 minus the commander's maneuver,
                // and otherwise has no target.
                int32_t const r = CRandom::GetInteger(RANDOM_NAVAL) % 100;
                if (r > placed)
                {
                    int32_t const b = 10 - (pCommander != nullptr ? pCommander->GetManuever() : 0);
                    if (CRandom::GetInteger(RANDOM_NAVAL) % 100 < b && ownShips > 0)
                    {
                        // Counts down through the own ships other than this one; a count running
                        // past the last of them leaves no target.
                        int32_t count = CRandom::GetInteger(RANDOM_NAVAL) % ownShips;
                        for (CUnit* pOwn : GetUnits())
                        {
                            for (CSubUnit* pOther : *pOwn)
                            {
                                if (pOther == pShip || pTarget != nullptr)
                                {
                                    continue;
                                }
                                if (count == 0)
                                {
                                    pTarget = pOther;
                                }
                                --count;
                            }
                        }
                    }
                }
                else
                {
                    // Good positioning samples the enemy ships 20 times positioning times and
                    // keeps the best cannons-to-hull ratio; best starts at 0, so only a positive
                    // ratio is picked, and zero tries pick nothing.
                    int32_t const tries = (CFixedPoint(20) * m_Positioning).GetTruncated();
                    CFixedPoint best;
                    for (int32_t attempt = 0; attempt < tries; ++attempt)
                    {
                        CSubUnit* const pCandidate =
                            m_Targets[static_cast<size_t>(CRandom::GetInteger(RANDOM_NAVAL) % targets)];
                        CFixedPoint const ratio = Ratio(pShip, pCandidate);
                        if (ratio > best)
                        {
                            best = ratio;
                            pTarget = pCandidate;
                        }
                    }
                }
            }
            if (pTarget == nullptr)
            {
                // A ship without a target forgets its last one.
                pShip->SetLastTarget(CID());
                continue;
            }
            pShip->SetLastTarget(pTarget->GetID());
            int32_t g = 0;
            if (pShip->GetDefinition() != nullptr && pShip->GetDefinition()->GetType() == SUBUNIT_GALLEY)
            {
                // Galleys get +1 on an inland sea and -2 elsewhere.
                g = pTerrain != nullptr && pTerrain->IsInlandSea() ? 1 : -2;
            }
            int32_t const hull = HullSize(pTarget);
            // Damage grows with cannons over the target's hull, and a target with no hull takes
            // none. The strength hit is a tenth of it times the firing ship's strength; the morale
            // hit is the full value.
            CFixedPoint const damage = hull > 0 ? GetDamage(g + modifiers + GetDice()) * CFixedPoint(Cannons(pShip)) /
                                                      CFixedPoint(hull) * WeaponEffect(*pShip, shock) * CFixedPoint(4)
                                                : CFixedPoint();
            pTarget->TakeDamage(damage * CFixedPoint(0.1f) * pShip->GetStrength(), damage);
        }
    }
    // The ship list is emptied so no ship pointer is kept between days.
    m_Targets.fill(nullptr);
}

CFixedPoint CNavalCombatant::ApplyDamage()
{
    // Ships are counted as sunk from WillDieFromDamage before ApplyDamage runs on any of them.
    CFixedPoint sunk;
    for (CUnit* pUnit : GetUnits())
    {
        for (CSubUnit* pShip : *pUnit)
        {
            if (pShip->WillDieFromDamage())
            {
                sunk += CFixedPoint(1);
            }
        }
    }
    AddLosses(sunk);
    for (CUnit* pUnit : GetUnits())
    {
        for (CSubUnit* pShip : *pUnit)
        {
            pShip->ApplyDamage();
        }
    }
    // Always returns zero; the losses go through AddLosses instead.
    return CFixedPoint();
}

void CNavalCombatant::WriteMembers(CWriter& writer) const
{
    CCombatant::WriteMembers(writer);
    writer.Write(KEYWORD_POSITIONING, m_Positioning);
}

void CNavalCombatant::ReadMember(CReader& reader, int key)
{
    // Only a plain value is read as the positioning; a braced value under the same key goes to the
    // base class.
    if (key == KEYWORD_POSITIONING && !reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.Read(m_Positioning);
        return;
    }
    CCombatant::ReadMember(reader, key);
}
