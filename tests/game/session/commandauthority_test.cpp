// Which machine may give a game command: the one that controls the country the command acts for, checked by a game
// alone before it runs a post and by a host before it numbers what a joined machine sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/session/command.h"
#include "engine/session/networkserver.h"
#include "engine/session/networksettings.h"
#include "engine/session/proxyserver.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/countrycommands.h"
#include "game/commands/setupcommands.h"
#include "game/commands/timecommands.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/giftaction.h"
#include "game/session/commandauthority.h"
#include "game/world/human.h"
#include "support/logrecorder.h"
#include "support/text.h"

#include "../world/sampleworldgame.h"

namespace
{
int const MESSAGING = 769;

// What the acting orders executed: the session, the value and the identity.
struct SActed
{
    std::string m_Session;
    int32_t m_nValue;
    uint32_t m_nIdentity;
};

std::vector<SActed>& Acted()
{
    static std::vector<SActed> s_Acted;
    return s_Acted;
}

// A game command that acts for a country and notes where it ran.
class CActingOrder : public CGameCommand<CActingOrder, KEYWORD_ORDERTYPE, false>
{
public:
    static constexpr char CLASS_NAME[] = "CActingOrder";

    CActingOrder() = default;
    CActingOrder(CCountryTag const& Country, int32_t nValue)
        : m_Country(Country)
        , m_nValue(nValue)
    {
    }

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_VALUE, Self.m_nValue);
    }

    bool IsValid() const override { return true; }
    void Execute() override { Acted().push_back({ support::TextOf(GetSessionName()), m_nValue, GetIdentity() }); }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }

private:
    CCountryTag m_Country;
    int32_t m_nValue = 0;
};

// The sample world with three human players: Anna at machine 1 (the master) leads Serrane, Bo at machine 2 and Cy
// at machine 3 both lead Corvalle; every other country is run by the computer.
class command_authority : public worldgame::game_with_map
{
protected:
    void SetUp() override
    {
        game_with_map::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        CCommandFactory::AddPrototype(std::make_unique<CActingOrder>());
        Acted().clear();
        Lead("Anna", 1, "SRN", CONTROLLER_LOCAL_PLAYER);
        Lead("Bo", 2, "CRV", CONTROLLER_REMOTE_PLAYER);
        Lead("Cy", 3, "CRV", CONTROLLER_REMOTE_PLAYER);
    }
    void TearDown() override
    {
        Acted().clear();
        game_with_map::TearDown();
    }

    void Lead(char const* pName, int32_t nMachine, char const* pTag, ControllerType eType)
    {
        CHuman Human(CString(pName), nMachine);
        Human.SetCountryTag(Tag(pTag));
        m_pGame->AddHuman(Human);
        m_pGame->SetController(Tag(pTag), eType);
    }

    static std::vector<int32_t> ValuesOf(std::string const& Session)
    {
        std::vector<int32_t> Values;
        for (SActed const& Entry : Acted())
        {
            if (Entry.m_Session == Session)
            {
                Values.push_back(Entry.m_nValue);
            }
        }
        return Values;
    }
};

struct SAuthorityCase
{
    char const* m_Name;
    std::function<std::unique_ptr<CCommand>()> m_Make;
    uint32_t m_nMachine;
    bool m_bMay;
};

TEST_F(command_authority, OnlyTheMachineThatControlsTheCountryMayActForIt)
{
    auto const Acting = [](char const* pTag) {
        return [pTag]() -> std::unique_ptr<CCommand> { return std::make_unique<CActingOrder>(Tag(pTag), 0); };
    };
    auto const Controller = [](int32_t nMachine) {
        return [nMachine]() -> std::unique_ptr<CCommand> {
            return std::make_unique<CSetCountryControllerCommand>(Tag("VLS"), CCountryTag(), nMachine);
        };
    };
    auto const Player = [](int32_t nMachine, bool bAdd) {
        return [nMachine, bAdd]() -> std::unique_ptr<CCommand> {
            return std::make_unique<CAddPlayer>(CString("Di"), nMachine, bAdd);
        };
    };
    // A diplomatic step from Serrane to Corvalle: the request is Serrane's to give, the answer Corvalle's.
    auto const Diplomacy = [](CDiplomaticAction::EType eType) {
        return [eType]() -> std::unique_ptr<CCommand> {
            auto pAction = std::make_unique<CNullDiplomaticAction>();
            pAction->Prepare(Tag("SRN"), Tag("CRV"), CRZ5Date(1453, 5, 1), true);
            pAction->SetType(eType);
            return std::make_unique<CDiplomaticActionCommand>(std::move(pAction));
        };
    };
    std::vector<SAuthorityCase> const CASES = {
        { "a request from the actor's machine", Diplomacy(CDiplomaticAction::REQUEST), 1, true },
        { "a request from the recipient's machine", Diplomacy(CDiplomaticAction::REQUEST), 2, false },
        { "an acceptance from the recipient's machine", Diplomacy(CDiplomaticAction::ACCEPTED), 3, true },
        { "a refusal from the recipient's machine", Diplomacy(CDiplomaticAction::DECLINED), 2, true },
        { "an acceptance from the actor's machine", Diplomacy(CDiplomaticAction::ACCEPTED), 1, false },
        { "own country", Acting("SRN"), 1, true },
        { "another machine's country", Acting("SRN"), 2, false },
        { "a country two machines lead, first", Acting("CRV"), 2, true },
        { "a country two machines lead, second", Acting("CRV"), 3, true },
        { "the master for a human's country", Acting("CRV"), 1, false },
        { "the master for a computer's country", Acting("VLS"), 1, true },
        { "a player for a computer's country", Acting("VLS"), 2, false },
        { "an order naming no country, from a player", Acting("---"), 3, false },
        { "an order naming no country, from the master", Acting("---"), 1, false },
        { "a machine of no human for a computer's country", Acting("HRN"), 7, false },
        { "a machine for itself", Controller(2), 2, true },
        { "a machine for another", Controller(2), 3, false },
        { "the master for another machine", Controller(2), 1, true },
        { "a machine for a machine id no machine has", Controller(-4), 3, false },
        { "a player joining on his machine", Player(3, true), 3, true },
        { "a player added by another machine", Player(3, true), 2, false },
        { "a player removed by the master", Player(3, false), 1, true },
        { "a player of no machine removed", Player(-1, false), 2, true },
        { "a command of the session", [] { return std::make_unique<CIncreaseGameSpeedCommand>(); }, 3, true },
    };
    for (SAuthorityCase const& Case : CASES)
    {
        std::unique_ptr<CCommand> const pCommand = Case.m_Make();
        EXPECT_EQ(Case.m_bMay, commandauthority::MayMachineCommand(*m_pGame, *pCommand, Case.m_nMachine, 1)) << Case.m_Name;
    }
}

TEST_F(command_authority, ControlFollowsTheControllerAndTheHumansWhoLead)
{
    struct SControlCase
    {
        char const* m_Tag;
        uint32_t m_nMachine;
        bool m_bControls;
    };
    // A tag that names no country of the game is nobody's, not even the master's.
    CCountryTag const Stranger("ZZZ", 999);
    EXPECT_FALSE(commandauthority::DoesMachineControl(*m_pGame, Stranger, 1, 1));
    EXPECT_FALSE(commandauthority::DoesMachineControl(*m_pGame, CCountryTag(), 1, 1));
    // A country whose players left goes back to the computer, and so to the master.
    m_pGame->StartAIAfterDrop(Tag("CRV"));
    for (SControlCase const& Case : { SControlCase{ "CRV", 1, true }, SControlCase{ "CRV", 2, false },
                                      SControlCase{ "SRN", 1, true }, SControlCase{ "SRN", 5, false } })
    {
        EXPECT_EQ(Case.m_bControls, commandauthority::DoesMachineControl(*m_pGame, Tag(Case.m_Tag), Case.m_nMachine, 1))
            << Case.m_Tag << " " << Case.m_nMachine;
    }
    // A country said to be led by a human whom no human leads any more is nobody's until the controllers are set
    // again: no machine may act for it in the meantime.
    m_pGame->SetController(Tag("VLS"), CONTROLLER_REMOTE_PLAYER);
    EXPECT_FALSE(commandauthority::DoesMachineControl(*m_pGame, Tag("VLS"), 1, 1));
    EXPECT_FALSE(commandauthority::DoesMachineControl(*m_pGame, Tag("VLS"), 2, 1));
}

TEST_F(command_authority, AGameAloneRefusesACommandActingForAnotherMachinesCountry)
{
    support::CLogRecorder Log;
    CSession& Session = m_pHeadless->AccessSession();
    ASSERT_EQ(1u, Session.GetInternalSessionID());
    Session.Post(new CActingOrder(Tag("SRN"), 1));
    Session.Post(new CActingOrder(Tag("CRV"), 2));
    Session.Post(new CActingOrder(Tag("VLS"), 3));
    Session.Update();

    EXPECT_EQ(ValuesOf(CHeadlessGame::SESSION_NAME), (std::vector<int32_t>{ 1, 3 }));
    EXPECT_EQ(1, Log.Count(MESSAGING, "Command with token 197 from machine 1 refused: that machine may not give it"));
    // The refused post used up no identity: nothing was reported out of order.
    EXPECT_EQ(0, Log.Count(MESSAGING, "Out of order message"));
}

TEST_F(command_authority, AGiftIsSentOnlyByTheMachineOfTheCountryThatPaysIt)
{
    // Sent as a view sends it: the action's own command.
    auto const Gift = [this](char const* pActor, char const* pRecipient) {
        std::unique_ptr<CDiplomaticAction> const pGift =
            Country(pActor)->CreateDiplomaticAction(KEYWORD_GIFTACTION, Tag(pRecipient), true);
        return pGift != nullptr ? pGift->CreateCommand() : nullptr;
    };
    // A computer-run country that both givers may send a gift to (at peace with them).
    char const* pRecipient = nullptr;
    for (char const* pCandidate : { "VLS", "HRN", "EBH", "KLV", "SKV", "HLV", "VRK", "QSH", "VSR", "YSK" })
    {
        auto const pFromSerrane = Gift("SRN", pCandidate);
        auto const pFromCorvalle = Gift("CRV", pCandidate);
        if (pRecipient == nullptr && pFromSerrane != nullptr && pFromSerrane->IsValid() && pFromCorvalle != nullptr &&
            pFromCorvalle->IsValid())
        {
            pRecipient = pCandidate;
        }
    }
    ASSERT_NE(nullptr, pRecipient);
    support::CLogRecorder Log;
    CSession& Session = m_pHeadless->AccessSession();
    CFixedPoint const serraneBefore = Country("SRN")->GetTreasury();
    CFixedPoint const corvalleBefore = Country("CRV")->GetTreasury();
    CFixedPoint const recipientBefore = Country(pRecipient)->GetTreasury();
    // Corvalle is led from machine 2: this machine may not spend its money.
    Session.Post(Gift("CRV", pRecipient).release());
    Session.Update();
    EXPECT_EQ(1, Log.Count(MESSAGING, "Command with token " + std::to_string(KEYWORD_DIPLOMATICACTIONCOMMAND) +
                                          " from machine 1 refused: that machine may not give it"));
    EXPECT_EQ(corvalleBefore, Country("CRV")->GetTreasury());
    EXPECT_EQ(recipientBefore, Country(pRecipient)->GetTreasury());

    // Serrane is this machine's: its gift is paid.
    Session.Post(Gift("SRN", pRecipient).release());
    Session.Update();
    EXPECT_EQ(1, Log.Count(MESSAGING, "refused: that machine may not give it"));
    EXPECT_LT(Country("SRN")->GetTreasury(), serraneBefore);
    EXPECT_GT(Country(pRecipient)->GetTreasury(), recipientBefore);
}

TEST_F(command_authority, AHostDropsAJoinersCommandForTheHostsCountryBeforeNumberingIt)
{
    SNetworkSettings const Saved = AccessNetworkSettings();
    SNetworkSettings& Settings = AccessNetworkSettings();
    Settings.m_nHostServiceTimeout = 1;
    Settings.m_nClientServiceTimeout = 1;
    Settings.m_nDisconnectWait = 200;
    {
        CSession Host(CString("host"), CString("127.0.0.1"), SESSION_BASIC_HOST, 0, 4, 0, 0, CVersion(CString("v")), false);
        commandauthority::Install(Host);
        auto const* const pHostTransport = dynamic_cast<CNetworkServer const*>(Host.GetServer());
        ASSERT_NE(nullptr, pHostTransport);
        ASSERT_TRUE(pHostTransport->IsListening());
        // The joining machine checks nothing of its own: the host must.
        CSession Client(CString("client"), CString("127.0.0.1"), SESSION_BASIC_CLIENT, pHostTransport->GetBoundPort(), 4,
                        0, 0, CVersion(CString("v")), false);
        auto const PumpUntil = [&Host, &Client](std::function<bool()> const& Done) {
            for (int i = 0; i < 2000 && !Done(); ++i)
            {
                Host.Update();
                Client.Update();
            }
            return Done();
        };
        dynamic_cast<CProxyServer&>(*Client.GetServer()).StartJoining();
        ASSERT_TRUE(PumpUntil([&Client] { return Client.GetState() == SESSION_STATE_GAME_STATE_RECEIVED; }));
        Client.RequestSynch();
        ASSERT_EQ(SESSION_STATE_RUNNING, Client.GetState());
        ASSERT_EQ(2u, Client.GetInternalSessionID());

        support::CLogRecorder Log;
        Client.Post(new CActingOrder(Tag("SRN"), 1));
        Client.Post(new CActingOrder(Tag("CRV"), 2));
        // Speaking for the host's machine is the host's own business.
        Client.Post(new CSetCountryControllerCommand(Tag("VLS"), CCountryTag(), 1));
        Host.Post(new CActingOrder(Tag("SRN"), 3));
        Host.Post(new CActingOrder(Tag("CRV"), 4));
        ASSERT_TRUE(PumpUntil([] { return ValuesOf("host").size() == 2 && ValuesOf("client").size() == 2; }));
        for (int i = 0; i < 20; ++i)
        {
            Host.Update();
            Client.Update();
        }

        std::vector<int32_t> HostValues = ValuesOf("host");
        std::sort(HostValues.begin(), HostValues.end());
        EXPECT_EQ(HostValues, (std::vector<int32_t>{ 2, 3 }));
        EXPECT_EQ(2, Log.Count(MESSAGING, "from machine 2 refused: that machine may not give it"));
        EXPECT_EQ(1, Log.Count(MESSAGING, "Command with token 197 from machine 1 refused: that machine may not give it"));
        // Both machines ran the same commands under the same identities, with no gap where the refused ones were.
        std::vector<std::pair<int32_t, uint32_t>> HostStream;
        std::vector<std::pair<int32_t, uint32_t>> ClientStream;
        for (SActed const& Entry : Acted())
        {
            (Entry.m_Session == "host" ? HostStream : ClientStream).emplace_back(Entry.m_nValue, Entry.m_nIdentity);
        }
        EXPECT_EQ(HostStream, ClientStream);
        ASSERT_EQ(2u, HostStream.size());
        EXPECT_EQ(HostStream[0].second + 1, HostStream[1].second);
        EXPECT_EQ(0, Log.Count(MESSAGING, "Out of order message"));
        // Nobody's controller changed.
        EXPECT_EQ(CONTROLLER_COMPUTER, m_pGame->GetControllerType(Tag("VLS")));
        Client.Disconnect(200);
    }
    AccessNetworkSettings() = Saved;
}
} // namespace
