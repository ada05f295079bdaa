// The results of a decided battle: the war's record, traditions, prestige and the capture of ships.
#include "engine/core/random.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/diplomacy/relation.h"
#include "game/messages/combatnews.h"
#include "game/military/combat.h"
#include "game/military/combatsupport.h"
#include "game/military/subunit.h"
#include "game/province/province.h"
#include "game/war/war.h"
#include "game/war/warhistory.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

using namespace combatsupport;

namespace
{
CCountryTag FirstCountry(CCombatant const& side)
{
    return side.GetParticipatingCountries().IsEmpty() ? CCountryTag() : *side.GetParticipatingCountries().GetHead();
}

// Gives the country's base force limit, or a default CFixedPoint when the tag names no country of
// the current game.
CFixedPoint BaseForceLimit(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr ? pCountry->GetBaseForceLimit() : CFixedPoint();
}
} // namespace

// Turns a decided combat into its consequences. It builds a battle record of men and losses per
// side, lets each side gain tradition and prestige, files the record with the war when the battle
// was big enough, and then reports it. Naval battles also capture ships before their report.
void CCombat::SetupResults(bool attackerLost)
{
    if (m_bResultsDone)
    {
        return;
    }
    // The flag is set before any other work, so a second call returns at once, even when this call
    // leaves early below.
    m_bResultsDone = true;
    CCombatant const& attacker = *m_pAttacker;
    CCombatant const& defender = *m_pDefender;
    // Sieges and sides without countries get no record, tradition or prestige. A naval battle
    // still captures ships and is reported, with empty figures.
    if (m_eKind == COMBAT_SIEGE || attacker.GetParticipatingCountries().IsEmpty() ||
        defender.GetParticipatingCountries().IsEmpty())
    {
        if (m_eKind == COMBAT_NAVAL)
        {
            SetupNavalResults(attackerLost, combatnews::SBattleFigures());
        }
        return;
    }
    // Each side's first participating country stands for the whole side in the war lookup and in
    // the force limits below.
    CCountryTag const first = FirstCountry(attacker);
    CCountryTag const second = FirstCountry(defender);
    CWar* pWar = nullptr;
    // The war is the one between the two first countries, as seen from the attacker's relation. It
    // stays null when that country or relation is missing, and then nothing is filed with a war.
    if (CCountry const* const pFirst = CountryOfCurrentGame(first))
    {
        CDiplomacyStatus const* const pRelation = pFirst->FindRelation(second);
        pWar = pRelation != nullptr ? pRelation->GetWar() : nullptr;
    }
    auto pRecord = std::make_unique<CBattleResult>();
    pRecord->SetName(m_pLocation != nullptr ? m_pLocation->GetName() : CString());
    pRecord->SetLocation(m_pLocation);
    pRecord->SetWin(!attackerLost);
    combatnews::SBattleFigures figures;
    for (int32_t type = 0; type < CCombatant::NUMBER_OF_TYPES; ++type)
    {
        int32_t const attackerMen = attacker.GetTotalSize(static_cast<SubUnitType>(type)).GetTruncated();
        int32_t const defenderMen = defender.GetTotalSize(static_cast<SubUnitType>(type)).GetTruncated();
        pRecord->GetAttacker().SetCount(type, attackerMen);
        pRecord->GetDefender().SetCount(type, defenderMen);
        figures.m_nAttackerMen += attackerMen;
        figures.m_nDefenderMen += defenderMen;
    }
    int32_t attackerLoss = attacker.GetLosses().GetTruncated();
    int32_t defenderLoss = defender.GetLosses().GetTruncated();
    // A side that was overrun also loses all it has left. At sea this is its remaining ship count.
    // On land, strength is scaled to men, so a strength of 2.5 adds 2500 to the losses.
    for (CCombatant const* pSide : {&attacker, &defender})
    {
        if (!pSide->IsOverRun())
        {
            continue;
        }
        int32_t const rest = m_eKind == COMBAT_NAVAL
                                 ? NumberOfShips(pSide->GetUnits())
                                 : (CFixedPoint(1000) * pSide->GetTotalStrength()).GetTruncated();
        (pSide == &attacker ? attackerLoss : defenderLoss) += rest;
    }
    pRecord->GetAttacker().SetLosses(attackerLoss);
    pRecord->GetDefender().SetLosses(defenderLoss);
    figures.m_nAttackerLoss = attackerLoss;
    figures.m_nDefenderLoss = defenderLoss;
    // The scan compares tag ids over every war attacker. The record is inverted only when the
    // combat's attacking country is not among them.
    if (pWar != nullptr)
    {
        bool inAttackers = false;
        for (CCountryTag const& tag : pWar->GetAttackers())
        {
            inAttackers = inAttackers || tag.GetID() == first.GetID();
        }
        if (!inAttackers)
        {
            pRecord->Invert();
        }
    }
    // Each ratio is the enemy losses in the record divided by the side's own base force limit.
    // Land limits are scaled by 1000 to match men; naval ones stay as ship counts. For example,
    // 3000 losses against a limit of 20 gives a base of 20000 and a ratio of 0.15.
    CFixedPoint const factor = MilitaryDefine(CDefines::COMBAT_RESULT_FACTOR);
    CFixedPoint attackerBase = BaseForceLimit(first);
    CFixedPoint defenderBase = BaseForceLimit(second);
    if (m_eKind != COMBAT_NAVAL)
    {
        attackerBase = CFixedPoint(1000) * attackerBase;
        defenderBase = CFixedPoint(1000) * defenderBase;
    }
    // The floor of 0.01 makes even a bloodless battle give some tradition.
    CFixedPoint const least(0.01f);
    CFixedPoint attackerRatio = CFixedPoint(pRecord->GetDefender().GetLosses()) / attackerBase;
    CFixedPoint defenderRatio = CFixedPoint(pRecord->GetAttacker().GetLosses()) / defenderBase;
    attackerRatio = attackerRatio < least ? least : attackerRatio;
    defenderRatio = defenderRatio < least ? least : defenderRatio;
    // Mercenaries earn nothing. With a ratio of 0.15 and 1 mercenary in 4 sub-units, tradition is
    // factor × 0.15 × 0.75.
    CFixedPoint const attackerTradition =
        factor * attackerRatio * (CFixedPoint(1) - MercenaryFraction(attacker.GetUnits()));
    CFixedPoint const defenderTradition =
        factor * defenderRatio * (CFixedPoint(1) - MercenaryFraction(defender.GetUnits()));
    attacker.GainTradition(attackerTradition, m_eKind);
    defender.GainTradition(defenderTradition, m_eKind);
    CFixedPoint const score =
        (pRecord->GetDefender().GetLossRatio() + pRecord->GetAttacker().GetLossRatio()) * CFixedPoint(4);
    // Only battles whose summed loss ratios, times 4, exceed 0.1 are filed. release hands the
    // record to the war; otherwise the unique_ptr frees it when the method returns.
    if (score > CFixedPoint(0.1f) && pWar != nullptr)
    {
        pWar->AddBattleResult(pRecord.release(), true);
    }
    // Prestige is the mean of both traditions. It goes to the winner and is taken from the loser,
    // so the two changes cancel.
    CFixedPoint prestige = (attackerTradition + defenderTradition) / CFixedPoint(2);
    if (attackerLost)
    {
        prestige = -prestige;
    }
    attacker.GainPrestige(prestige, m_eKind);
    defender.GainPrestige(-prestige, m_eKind);
    if (m_eKind == COMBAT_NAVAL)
    {
        SetupNavalResults(attackerLost, figures);
    }
    else
    {
        combatnews::ReportLandBattle(*this, attackerLost, figures);
    }
}

// Captures ships first so that their names can go into the naval report. Both of SetupResults'
// naval paths end here.
void CCombat::SetupNavalResults(bool attackerLost, combatnews::SBattleFigures const& figures)
{
    CList<CString> captured;
    CaptureShips(attackerLost, captured);
    combatnews::ReportNavalBattle(*this, attackerLost, figures, captured);
}

void CCombat::CaptureShips(bool attackerLost, CList<CString>& captured)
{
    CCombatant& winner = attackerLost ? *m_pDefender : *m_pAttacker;
    CCombatant& loser = attackerLost ? *m_pAttacker : *m_pDefender;
    // A winner without units has no unit to take ships into.
    if (winner.GetUnits().IsEmpty())
    {
        return;
    }
    CLeader const* const pWinner = winner.GetHighestCommander();
    CLeader const* const pLoser = loser.GetHighestCommander();
    // The chance out of ten per ship is the commanders' manoeuvre difference, at least 1. The
    // budget is the winner's manoeuvre times that chance. With 4 against 1, the chance is 3 and
    // the budget is 12. Because the loops stop only once the budget is below zero, up to 13 ships
    // can be taken.
    int32_t chance = (pWinner != nullptr ? pWinner->GetManuever() : 0) - (pLoser != nullptr ? pLoser->GetManuever() : 0);
    chance = chance < 1 ? 1 : chance;
    int32_t budget = pWinner != nullptr ? pWinner->GetManuever() * chance : chance;
    // Every captured ship joins the winner's first unit.
    CUnit* const pTaker = *winner.GetUnits().GetHead();
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Both the unit list and each unit's sub-units are copied, so removing ships does not disturb
    // the iteration.
    CUnitList const losers(loser.GetUnits());
    for (CUnit* pUnit : losers)
    {
        if (budget < 0)
        {
            break;
        }
        CList<CSubUnit*> const ships(*pUnit);
        for (CSubUnit* pShip : ships)
        {
            if (budget < 0)
            {
                break;
            }
            if (CRandom::GetInteger(RANDOM_NAVAL) % 10 < chance)
            {
                captured.Append(pShip->GetName());
                // The losing side is told of the ship before it leaves its unit.
                loser.OnDelete(pShip);
                pUnit->RemoveSubUnit(pShip);
                pTaker->AddSubUnit(pShip);
                --budget;
            }
        }
        // A unit emptied by capture is queued for deletion on the game's next update, not deleted
        // here.
        if (pUnit->GetNumSubUnits() == 0 && pGame != nullptr)
        {
            pGame->DeleteUnitNextUpdate(pUnit);
        }
    }
}
