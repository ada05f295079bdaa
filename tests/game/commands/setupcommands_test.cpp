// The set-up commands that seat human players and give them countries: who joins, who leads what, who is primary,
// and what goes back to the computer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/commands/setupcommands.h"
#include "game/world/gamelog.h"
#include "game/world/human.h"
#include "support/logrecorder.h"

#include "../world/sampleworldgame.h"

namespace
{
class setup_commands : public worldgame::game_with_map
{
protected:
    // Runs the command on this machine as a session would: only when it is valid.
    static bool Run(CCommand& command)
    {
        if (!command.IsValid())
        {
            return false;
        }
        command.Execute();
        return true;
    }
    void Seat(char const* pName, int32_t nMachine)
    {
        CAddPlayer add{ CString(pName), nMachine, true };
        ASSERT_TRUE(Run(add));
    }
    bool Assign(char const* pCountry, char const* pOther, int32_t nMachine)
    {
        CSetCountryControllerCommand command(Tag(pCountry), Tag(pOther), nMachine);
        return Run(command);
    }
    CHuman const& Human(int32_t nMachine) const { return m_pGame->GetHuman(nMachine); }
    ControllerType ControllerOf(char const* pTag) const { return m_pGame->GetControllerType(Tag(pTag)); }

    support::CLogRecorder m_Log;
};

TEST_F(setup_commands, APlayerNeedsANameAndAMachineToJoin)
{
    struct SCase
    {
        char const* m_Name;
        int32_t m_nMachine;
        bool m_bAdd;
        bool m_bValid;
    };
    for (SCase const& Case : { SCase{ "Anna", 2, true, true }, SCase{ "", 2, true, false },
                               SCase{ "Anna", -1, true, false }, SCase{ "Anna", 0, true, false },
                               SCase{ "Anna", -7, true, false }, SCase{ "Anna", -1, false, true },
                               SCase{ "", -1, false, false } })
    {
        CAddPlayer const command(CString(Case.m_Name), Case.m_nMachine, Case.m_bAdd);
        EXPECT_EQ(Case.m_bValid, command.IsValid()) << Case.m_Name << " " << Case.m_nMachine << " " << Case.m_bAdd;
    }
}

TEST_F(setup_commands, AJoiningPlayerLeadsNothingUntilGivenACountryAndLeavingRemovesHim)
{
    Seat("Anna", 1);
    Seat("Bo", 2);
    ASSERT_EQ(2, m_pGame->GetHumans().GetCount());
    CHuman const& bo = Human(2);
    EXPECT_EQ(std::string("Bo"), bo.GetName().GetCharPtr());
    EXPECT_FALSE(bo.GetCountryTag().IsValid());
    EXPECT_FALSE(bo.IsPrimary());
    EXPECT_TRUE(bo.IsActiveInchat());

    CAddPlayer leave(CString("Bo"), 2, false);
    ASSERT_TRUE(Run(leave));
    ASSERT_EQ(1, m_pGame->GetHumans().GetCount());
    EXPECT_EQ(CHuman::NO_SESSION_ID, Human(2).GetSessionID());
    EXPECT_EQ(1, Human(1).GetSessionID());
}

TEST_F(setup_commands, TheLocalMachinesPlayerLeadsHisCountryHereAndOthersLeadTheirsFromAfar)
{
    ASSERT_EQ(1u, m_pHeadless->AccessSession().GetInternalSessionID());
    Seat("Anna", 1);
    Seat("Bo", 2);
    ASSERT_TRUE(Assign("SRN", "---", 1));
    ASSERT_TRUE(Assign("CRV", "---", 2));

    EXPECT_EQ(Tag("SRN").GetID(), Human(1).GetCountryTag().GetID());
    EXPECT_EQ(Tag("CRV").GetID(), Human(2).GetCountryTag().GetID());
    EXPECT_TRUE(Human(1).IsPrimary());
    EXPECT_TRUE(Human(2).IsPrimary());
    EXPECT_EQ(CONTROLLER_LOCAL_PLAYER, ControllerOf("SRN"));
    EXPECT_EQ(CONTROLLER_REMOTE_PLAYER, ControllerOf("CRV"));
    EXPECT_EQ(CONTROLLER_COMPUTER, ControllerOf("VLS"));
    EXPECT_EQ(Tag("SRN").GetID(), m_pGame->GetPlayer().GetID());
    EXPECT_EQ(1, m_Log.Count(GameRelease.GetKey(), "Human Anna set as primary local"));
    EXPECT_EQ(1, m_Log.Count(GameAI.GetKey(), "Local player will control Anna"));
    EXPECT_EQ(1, m_Log.Count(GameAI.GetKey(), "Remote player will control Bo"));
}

TEST_F(setup_commands, OfTwoPlayersOfOneCountryOnlyTheFirstAssignedIsPrimary)
{
    Seat("Bo", 2);
    Seat("Cy", 3);
    ASSERT_TRUE(Assign("CRV", "---", 2));
    ASSERT_TRUE(Assign("CRV", "---", 3));
    EXPECT_TRUE(Human(2).IsPrimary());
    EXPECT_FALSE(Human(3).IsPrimary());
    EXPECT_EQ(Tag("CRV").GetID(), Human(3).GetCountryTag().GetID());
    // Assigned again, the primary player loses the mark for a moment and takes it back: nobody else had it.
    ASSERT_TRUE(Assign("CRV", "---", 2));
    EXPECT_TRUE(Human(2).IsPrimary());
    EXPECT_FALSE(Human(3).IsPrimary());
    EXPECT_EQ(1, m_Log.Count(GameRelease.GetKey(), "Human Bo unset as primary local"));
}

TEST_F(setup_commands, ACountryGivenUpGoesToTheComputerOnlyWhenNoOtherMachineLeadsIt)
{
    Seat("Anna", 1);
    Seat("Bo", 2);
    Seat("Cy", 3);
    ASSERT_TRUE(Assign("SRN", "---", 1));
    ASSERT_TRUE(Assign("CRV", "---", 2));
    ASSERT_TRUE(Assign("CRV", "---", 3));

    // Cy still leads Corvalle from machine 3: it keeps its human controller when Bo moves on.
    ASSERT_TRUE(Assign("VLS", "CRV", 2));
    EXPECT_EQ(CONTROLLER_REMOTE_PLAYER, ControllerOf("CRV"));
    EXPECT_EQ(CONTROLLER_REMOTE_PLAYER, ControllerOf("VLS"));
    EXPECT_EQ(0, m_Log.Count(GameAI.GetKey(), "AI will control "));

    // Only Anna's own machine led Serrane: the computer takes it.
    ASSERT_TRUE(Assign("HRN", "SRN", 1));
    EXPECT_EQ(CONTROLLER_COMPUTER, ControllerOf("SRN"));
    EXPECT_EQ(CONTROLLER_LOCAL_PLAYER, ControllerOf("HRN"));
    EXPECT_EQ(1, m_Log.Count(GameAI.GetKey(), "AI will control " + std::string(Country("SRN")->GetName().GetCharPtr())));
}

TEST_F(setup_commands, AMachineWithoutAPlayerGetsNoCountryButStillGivesUpTheOther)
{
    Seat("Bo", 2);
    ASSERT_TRUE(Assign("CRV", "---", 2));
    ASSERT_TRUE(Assign("EBH", "CRV", 9));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Attempted to assign EBH to nonextistant human 9"));
    EXPECT_EQ(CONTROLLER_COMPUTER, ControllerOf("EBH"));
    // Bo's machine is another one: Corvalle stays his.
    EXPECT_EQ(CONTROLLER_REMOTE_PLAYER, ControllerOf("CRV"));
    EXPECT_EQ(1, m_pGame->GetHumans().GetCount());
}

TEST_F(setup_commands, OnlyCountriesOfTheGameCanBeTakenOrGivenUp)
{
    CCountryTag const stranger("ZZZ", 999);
    struct SCase
    {
        CCountryTag m_Country;
        CCountryTag m_Other;
        bool m_bValid;
    };
    for (SCase const& Case : { SCase{ Tag("SRN"), CCountryTag(), true }, SCase{ CCountryTag(), CCountryTag(), false },
                               SCase{ Tag("XXX"), Tag("SRN"), false }, SCase{ stranger, CCountryTag(), false },
                               SCase{ Tag("SRN"), stranger, false }, SCase{ Tag("SRN"), Tag("CRV"), true } })
    {
        CSetCountryControllerCommand const command(Case.m_Country, Case.m_Other, 1);
        EXPECT_EQ(Case.m_bValid, command.IsValid())
            << Case.m_Country.GetTagString().GetCharPtr() << " " << Case.m_Other.GetTagString().GetCharPtr();
    }
}

TEST_F(setup_commands, ClearingAllControllersHandsEveryCountryToTheComputer)
{
    Seat("Anna", 1);
    Seat("Bo", 2);
    ASSERT_TRUE(Assign("SRN", "---", 1));
    ASSERT_TRUE(Assign("CRV", "---", 2));
    CClearAllControllersCommand clear;
    ASSERT_TRUE(Run(clear));
    for (CCountry const* pCountry : m_pGame->GetCountries())
    {
        if (pCountry != nullptr)
        {
            EXPECT_EQ(CONTROLLER_COMPUTER, m_pGame->GetControllerType(pCountry->GetCountryTag()))
                << pCountry->GetCountryTag().GetTagString().GetCharPtr();
        }
    }
    EXPECT_EQ(2, m_pGame->GetHumans().GetCount());
    for (CHuman const& human : m_pGame->GetHumans())
    {
        EXPECT_FALSE(human.GetCountryTag().IsValid()) << human.GetName().GetCharPtr();
    }
}

TEST_F(setup_commands, PostedThroughTheSessionTheyRunInOrderAndAreKeptForJoiningMachines)
{
    CSession& session = m_pHeadless->AccessSession();
    int32_t const keptBefore = session.GetKeptCommands().GetCount();
    session.Post(new CAddPlayer(CString("Anna"), 1, true));
    session.Post(new CSetCountryControllerCommand(Tag("SRN"), CCountryTag(), 1));
    session.Post(new CAddPlayer(CString(""), 1, true));
    session.Update();

    EXPECT_EQ(CONTROLLER_LOCAL_PLAYER, ControllerOf("SRN"));
    EXPECT_EQ(Tag("SRN").GetID(), Human(1).GetCountryTag().GetID());
    // The invalid one is neither run nor kept.
    std::vector<CCommand const*> kept;
    for (CCommand const* pCommand : session.GetKeptCommands())
    {
        kept.push_back(pCommand);
    }
    ASSERT_EQ(static_cast<size_t>(keptBefore) + 2, kept.size());
    EXPECT_NE(nullptr, dynamic_cast<CAddPlayer const*>(kept[static_cast<size_t>(keptBefore)]));
    EXPECT_NE(nullptr, dynamic_cast<CSetCountryControllerCommand const*>(kept[static_cast<size_t>(keptBefore) + 1]));
}
} // namespace
