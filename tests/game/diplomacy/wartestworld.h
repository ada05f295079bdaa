// Test support of the declaration and call tests: the sample world's countries at hand, actions sent down the command road, and actions written and read back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/parser.h"
#include "engine/session/command.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/relation.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"
#include "tests/game/diplomacy/delivered.h"
#include "tests/game/world/sampleworldgame.h"

namespace wartest
{
inline CFixedPoint Raw(int32_t thousandths)
{
    CFixedPoint value;
    value.SetUnderlyingValue(thousandths);
    return value;
}

// The text of the key in the game's language.
inline std::string Localised(char const* key)
{
    return support::TextOf(CCreateText(__FILE__, __LINE__)(CString(key)).GetString());
}

// The sample world on 1453.4.29: the Brevaine war under way (SRN, SKV against
// CRV, VLS), alliances CRV-HRN, SRN-SKV, HRN-EBH and KLV-VSR, VLS a vassal of
// CRV, SKV in union over HLV.
class war_world : public worldgame::game_with_map
{
protected:
    CDiplomacyStatus* Status(char const* owner, char const* target) const
    {
        return Country(owner)->GetRelation(Tag(target));
    }

    bool AtWar(char const* first, char const* second) const { return Status(first, second)->HasWar(); }

    CWar* WarBetween(char const* first, char const* second) const { return Status(first, second)->GetWar(); }

    // The action goes down the command road as a player's or computer's would.
    static void Send(CDiplomaticAction& action) { action.CreateCommand()->Execute(); }

    // The answer of the recipient to a request it holds.
    static void Answer(CDiplomaticAction const& request, bool accept)
    {
        actiontest::Deliver(request);
        std::unique_ptr<CDiplomaticAction> pAnswer = request.Clone();
        pAnswer->SetType(accept ? CDiplomaticAction::ACCEPTED : CDiplomaticAction::DECLINED);
        CDiplomaticActionCommand(std::move(pAnswer)).Execute();
    }

    // The requests of the kind the country holds.
    template<class TAction>
    std::vector<TAction const*> Incoming(char const* tag) const
    {
        std::vector<TAction const*> found;
        for (CDiplomaticAction const* pAction : Country(tag)->GetIncommingActions())
        {
            if (auto const* pKind = dynamic_cast<TAction const*>(pAction))
            {
                found.push_back(pKind);
            }
        }
        return found;
    }

    void MakeHuman(char const* tag) const { m_pGame->SetController(Tag(tag), CONTROLLER_LOCAL_PLAYER); }

    CRelation* AddRelation(std::unique_ptr<CRelation> pRelation, char const* first, char const* second) const
    {
        pRelation->Init(Tag(first), Tag(second), CCurrentGameState::Today());
        return m_pGame->AccessDiplomacy().AddOwnedActive(std::move(pRelation));
    }

    size_t CurrentWars() const { return static_cast<size_t>(m_pGame->GetCurrentWars().GetCount()); }
};

// The command carrying the action, written in one form.
inline std::string WrittenCommand(CDiplomaticAction const& action, bool binary)
{
    CDiplomaticActionCommand const command(action.Clone());
    support::COutput output(binary);
    command.WriteCommand(*output);
    return output.Bytes();
}

inline std::unique_ptr<CCommand> ReadCommand(std::string const& bytes, bool binary)
{
    support::CInput const input(bytes);
    CReader reader(input.MakeLexer(binary).release(), CString("game"));
    return CCommandFactory::ReadCommand(reader);
}

inline std::string WrittenCommand(CCommand const& command, bool binary)
{
    support::COutput output(binary);
    command.WriteCommand(*output);
    return output.Bytes();
}
} // namespace wartest
