// Test support: a new game of the sample world (map included) in which wars are made, fought and ended by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../support/logrecorder.h"
#include "../world/sampleworldgame.h"

#include "engine/data/id.h"
#include "game/diplomacy/relation.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/war/war.h"
#include "game/war/warhistory.h"
#include "game/world/gamelog.h"

namespace wartest
{
// A new current war of the game between the two, recorded as a declaration
// records it: each leads its side, the war is named and dated today.
inline CWar* StartWar(CCurrentGameState& game, CCountryTag const& attacker, CCountryTag const& defender)
{
    auto* const pWar = new CWar();
    game.GetCurrentWars().Append(pWar);
    EXPECT_TRUE(pWar->AddAttacker(attacker, true, false));
    EXPECT_TRUE(pWar->AddDefender(defender, true, false));
    pWar->SetLastAction(game.GetDate());
    pWar->GenerateName(false, true);
    return pWar;
}

// The sample world on its first day: the Brevaine War is fought (SRN and SKV
// against CRV and VLS); HRN, EBH and KLV are at peace. Built on a game of the
// sample world with its map (game_with_map or one derived from it, such as a
// game that saves and loads).
template<class TGame>
class war_game_on : public TGame
{
protected:
    using TGame::Country;
    using TGame::m_pGame;
    using TGame::Tag;

    // The game starts from the same generator whatever ran before it.
    void SetUp() override
    {
        CSystem::_nSeed = 0;
        CSystem::_nRandomCount = 0;
        TGame::SetUp();
    }
    void TearDown() override
    {
        m_pGame->AccessCombatManager().Clear();
        TGame::TearDown();
    }

    static CWar* WarOf(char const* first, char const* second)
    {
        CDiplomacyStatus const* const pStatus =
            CCurrentGameState::AccessInstance()->GetCountry(Tag(first))->FindRelation(Tag(second));
        return pStatus != nullptr ? pStatus->GetWar() : nullptr;
    }

    // A new current war of the two, recorded as a declaration records it.
    CWar* NewWar(char const* attacker, char const* defender)
    {
        return StartWar(*m_pGame, Tag(attacker), Tag(defender));
    }

    static std::vector<std::string> Names(CList<CCountryTag> const& side)
    {
        std::vector<std::string> names;
        for (CCountryTag const& tag : side)
        {
            names.emplace_back(tag.GetTag());
        }
        return names;
    }

    // The tokens of the war's history in order, one dated entry after the other.
    static std::vector<int> HistoryTokens(CWar const& war)
    {
        std::vector<int> tokens;
        for (CHistoryEntry const* pDated : war.GetHistory().GetChildren())
        {
            for (CHistoryEntry const* pChange : pDated->GetChildren())
            {
                tokens.push_back(pChange->GetToken());
            }
        }
        return tokens;
    }

    // A province owned and controlled by the country, moved to the controller.
    void Occupy(int32_t province, char const* controller)
    {
        m_pGame->GetProvince(province)->SetController(Tag(controller), m_pGame->GetDate(), false);
    }

    // A battle result with the given men on each side, the losses and the winner.
    static CBattleResult* Battle(char const* name, int32_t attackers, int32_t attackerLosses, int32_t defenders,
                                 int32_t defenderLosses, bool attackersWon)
    {
        auto* const pResult = new CBattleResult();
        pResult->SetName(CString(name));
        pResult->GetAttacker().SetCount(CBattleSide::INFANTRY, attackers);
        pResult->GetAttacker().SetLosses(attackerLosses);
        pResult->GetDefender().SetCount(CBattleSide::INFANTRY, defenders);
        pResult->GetDefender().SetLosses(defenderLosses);
        pResult->SetWin(attackersWon);
        return pResult;
    }

    CSubUnit* Regiment(CSubUnitDefinition const& type)
    {
        auto* const pRegiment = new CRegiment();
        pRegiment->Create(CID(), CString());
        pRegiment->SetDefinition(&type);
        pRegiment->SetStrength(CFixedPoint(1));
        pRegiment->SetMorale(CFixedPoint(1));
        return pRegiment;
    }

    // An army of full infantry regiments of the country, arrived in the province.
    CArmy* Army(char const* tag, int32_t province, int32_t regiments)
    {
        auto* const pArmy = new CArmy();
        pArmy->Create(CID(), CString());
        pArmy->SetCountry(Tag(tag));
        // The country's own foot, as its armies have them.
        CSubUnitDefinition const* pType = Country(tag)->GetSubunitTypePreferred(SUBUNIT_INFANTRY);
        if (pType == nullptr || !pType->IsValid())
        {
            pType = &m_Infantry;
        }
        for (int32_t i = 0; i < regiments; ++i)
        {
            CSubUnit* const pRegiment = Regiment(*pType);
            pArmy->AddSubUnit(pRegiment);
            pRegiment->SetMorale(pRegiment->GetDefaultMorale());
        }
        Country(tag)->AddUnit(pArmy);
        pArmy->SetLocation(m_pGame->GetProvince(province));
        m_pGame->AccessCombatManager().NewUnitArrived(pArmy, pArmy->GetLocation());
        return pArmy;
    }

    CSubUnitDefinition m_Infantry{CString("pikes"), 0};
};

using war_game = war_game_on<worldgame::game_with_map>;
} // namespace wartest
