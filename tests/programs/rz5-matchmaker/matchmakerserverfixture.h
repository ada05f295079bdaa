// The fixture of the matchmaking server's scenarios: a server in one process on an ephemeral port with the accounts
// "Ada" and "Brann", scripted clients over the loopback interface, a scripted clock, and the steps that pump them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/id.h"
#include "engine/matchmaking/metaservercommands.h"
#include "engine/matchmaking/metaserverwire.h"
#include "engine/session/command.h"
#include "matchmakertestkit.h"
#include "programs/matchmaker/matchmakerserver.h"
#include "programs/matchmaker/metaserverapplication.h"
#include "programs/matchmaker/metaserverdatabase.h"
#include "support/text.h"

namespace matchmakertestkit
{
// The log category of the server's request bodies.
constexpr int METASERVER_LOG = 4;
} // namespace matchmakertestkit

class matchmaker_server : public ::testing::Test
{
protected:
    void SetUp() override
    {
        matchmakertestkit::UseImmediateNetworkWaits();
        AccessNetworkSettings().m_nDisconnectWait = 0;
        CReferenceObject::TotalInit(0, 1);
        CCommandFactory::DeleteAllPrototypes();
        RegisterMetaserverMessages();
        m_Folder = matchmakertestkit::FreshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        matchmakertestkit::DropPostgresTables(MakeSettings());
        Open(MakeSettings());
    }
    void TearDown() override
    {
        m_Clients.clear();
        m_pServer.reset();
        CCommandFactory::DeleteAllPrototypes();
        CReferenceObject::TotalCleanup();
    }

    // The settings each test starts with.
    virtual CMatchmakerSettings MakeSettings() const { return matchmakertestkit::TestSettings(m_Folder); }

    void Open(CMatchmakerSettings const& Settings)
    {
        m_Clients.clear();
        m_pServer.reset();
        m_pServer = std::make_unique<CMatchmakerServer>(Settings, [this] { return m_nNow; });
        ASSERT_TRUE(m_pServer->Open(true));
        m_pServer->SetServiceTimeout(0);
        AddMatchmakerUser(Database(), Settings, "Ada", "pw-ada");
        AddMatchmakerUser(Database(), Settings, "Brann", "pw-brann");
    }

    CMetaserverDatabase& Database() { return m_pServer->AccessDatabase(); }
    CMetaServerApplication& Server() { return m_pServer->AccessApplication(); }

    matchmakertestkit::CScriptedClient& Connect()
    {
        m_Clients.push_back(std::make_unique<matchmakertestkit::CScriptedClient>("CLIENT_" + std::to_string(m_Clients.size()),
                                                              m_pServer->GetPort()));
        matchmakertestkit::CScriptedClient& Client = *m_Clients.back();
        EXPECT_TRUE(Until([&] { return Client.IsJoined(); }));
        return Client;
    }
    void Step()
    {
        m_pServer->RunOnce();
        for (auto& pClient : m_Clients)
        {
            pClient->Poll();
        }
    }
    bool Until(std::function<bool()> const& Done)
    {
        return matchmakertestkit::PumpUntil([this] { Step(); }, Done);
    }
    // Lets everything in flight arrive: a round trip of a keep-alive that is answered by nobody.
    void Settle()
    {
        for (int i = 0; i < 50; ++i)
        {
            Step();
        }
    }

    // Logs the client in and returns the answer (null when none came).
    CLoginResult const* Login(matchmakertestkit::CScriptedClient& Client, char const* Name, char const* Password)
    {
        size_t const nBefore = Client.Received<CLoginResult>().size();
        Client.Send(new CRequestLogin(Name, Password, CRef<TLoginInterface>(LOGIN_HANDLER, CString())));
        if (!Until([&] { return Client.Received<CLoginResult>().size() > nBefore; }))
        {
            return nullptr;
        }
        return Client.Received<CLoginResult>().back();
    }

    std::string Value(char const* Statement)
    {
        return support::TextOf(Database().Query(Statement).GetValue(0, 0));
    }

    int64_t m_nNow = 1000;
    std::filesystem::path m_Folder;
    std::unique_ptr<CMatchmakerServer> m_pServer;
    std::vector<std::unique_ptr<matchmakertestkit::CScriptedClient>> m_Clients;
};
