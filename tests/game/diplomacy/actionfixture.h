// Test support for the diplomatic actions: a new sample-world game run by a local session, a way to send an action
// through its command and to answer it, this machine's player and the messages it is told, and the checks of an
// action's written form (byte-for-byte round trips in both forms, cut and damaged forms that never harm).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/fixedpoint.h"
#include "engine/data/blob.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"
#include "engine/session/session.h"
#include "game/ai/rz5ai.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/countrytypes.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/relation.h"
#include "game/world/gamelog.h"
#include "game/world/human.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "tests/game/commands/commandgame.h"
#include "tests/game/diplomacy/delivered.h"
#include "tests/game/world/sampleworldgame.h"

namespace actiontest
{
using commandtest::ReadBack;
using commandtest::Written;

// The command that carries a copy of the action, as CreateCommand makes it
// (the action's last command date becomes today).
inline std::unique_ptr<CDiplomaticActionCommand> CommandOf(CDiplomaticAction& action)
{
    return action.CreateCommand();
}

// The action's command written in the form, read back and written again: the
// same bytes, a diplomatic action command holding an action of the same kind
// whose text form is the original's. Call it inside a test (or with ASSERT_NO_FATAL_FAILURE).
inline void ExpectRoundTrip(CDiplomaticAction& action)
{
    std::unique_ptr<CDiplomaticActionCommand> const pCommand = CommandOf(action);
    for (bool const binary : { true, false })
    {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        std::string const bytes = Written(*pCommand, binary);
        std::unique_ptr<CCommand> const pRead = ReadBack(bytes, binary);
        ASSERT_NE(pRead, nullptr) << bytes;
        auto const* const pReadCommand = dynamic_cast<CDiplomaticActionCommand const*>(pRead.get());
        ASSERT_NE(pReadCommand, nullptr);
        CDiplomaticAction const& readAction = pReadCommand->GetAction();
        EXPECT_EQ(readAction.GetToken(), action.GetToken());
        EXPECT_EQ(typeid(readAction), typeid(action));
        EXPECT_EQ(Written(*pRead, binary), bytes);
        EXPECT_EQ(Written(*pRead, false), Written(*pCommand, false));
        // A copy of the command read carries the same action.
        std::unique_ptr<CCommand> const pCopy = pRead->Clone(CString("game"));
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(Written(*pCopy, false), Written(*pCommand, false));
    }
}

// The shared null action, which stands for "no action" in every command,
// is as it was made: forms read never change it.
inline void ExpectTheNullActionUntouched()
{
    CNullDiplomaticAction const& shared = CNullDiplomaticAction::Shared();
    CNullDiplomaticAction const fresh;
    EXPECT_EQ(shared.GetActor().GetID(), fresh.GetActor().GetID());
    EXPECT_EQ(shared.GetRecipient().GetID(), fresh.GetRecipient().GetID());
    EXPECT_EQ(shared.GetType(), fresh.GetType());
    EXPECT_EQ(shared.GetValue(), fresh.GetValue());
    EXPECT_EQ(shared.GetDate(), fresh.GetDate());
    EXPECT_EQ(shared.GetLastCommandDate(), fresh.GetLastCommandDate());
}

// Every cut of the action's command in the binary form is refused or reads
// as a command that validates and executes harmlessly; so do forms with
// bytes overwritten (deterministic pseudo-random damage) and text forms cut
// anywhere; the shared null action stays untouched. Needs a game (the
// fixture's) for the validation and execution.
inline void ExpectDamagedFormsAreHarmless(CDiplomaticAction& action)
{
    commandtest::ExpectDamagedFormsAreHarmless(*CommandOf(action));
    ExpectTheNullActionUntouched();
}

// A new game of the sample world with its map (game_with_map: 1453.4.29 and
// its first monthly update), run by a local session of which this machine is
// the master; every country is run by the computer until PlayAs says
// otherwise. The log is recorded from the start of each test.
class action_game : public commandtest::command_game
{
protected:
    // An action of the kind from the actor to the recipient (the factory's,
    // dated today), with the value.
    std::unique_ptr<CDiplomaticAction> Make(int keyword, char const* actor, char const* recipient, bool value = true)
    {
        std::unique_ptr<CDiplomaticAction> pAction = Country(actor)->CreateDiplomaticAction(keyword, Tag(recipient), value);
        EXPECT_NE(pAction, nullptr) << "no kind of keyword " << keyword;
        return pAction;
    }

    // Whether the session would execute the action's command now.
    static bool WouldExecute(CDiplomaticAction& action) { return CommandOf(action)->IsValid(); }

    // Sends the action as a view does: its command (CreateCommand) is posted
    // and executed through the session in the binary form. The action stays
    // with the test.
    void Send(CDiplomaticAction& action) { Post(CommandOf(action).release()); }

    // Answers a request: a copy of it with the type (accepted or declined),
    // sent through the session.
    void Answer(CDiplomaticAction const& request, CDiplomaticAction::EType type)
    {
        Deliver(request);
        std::unique_ptr<CDiplomaticAction> const pAnswer = request.Clone();
        pAnswer->SetType(type);
        Send(*pAnswer);
    }

    void SetDiplomats(char const* tag, int32_t amount)
    {
        CCountry* const pCountry = Country(tag);
        pCountry->AddEnvoy(ENVOY_DIPLOMATS, -CFixedPoint(10));
        pCountry->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(amount));
    }
    // The whole game saved in the form.
    std::string Saved(bool binary) const
    {
        CBlob bytes;
        {
            CWriter writer(new CMemoryFile(&bytes, true, binary ? FILETYPE_BINARY : FILETYPE_TEXT));
            writer.WriteTopLevelList(*m_pGame);
        }
        return std::string(bytes.GetData(), bytes.GetSize());
    }

    // The first country's status towards the second (made on first use).
    CDiplomacyStatus& Status(char const* from, char const* to) const { return *Country(from)->GetRelation(Tag(to)); }
    CFixedPoint RelationValue(char const* from, char const* to) const { return Status(from, to).GetValue(); }
};
} // namespace actiontest
