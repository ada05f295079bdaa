// A hosted lobby fed over the loopback network by a bare peer that speaks the wire itself: set-up commands only the
// host gives, packets cut short, bytes changed, packets far past any command's size and commands with bytes after
// them. The host stays up, its lobby (its player's country, the date, the bookmark, the start) stays as it was, and
// each refusal leaves a line in the messaging log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/wellknownids.h"
#include "engine/session/commandchat.h"
#include "engine/system/log.h"
#include "game/world/bookmark.h"
#include "support/logrecorder.h"
#include "support/rawenetpeer.h"
#include "views/frontend/multiplayerloopback.h"
#include "views/frontend/setupbookmarks.h"
#include "views/frontend/setuprows.h"

namespace hostilelobbytest
{
using multiplayerloopback::multiplayer_menu_on_loopback;
using support::CRawPeer;

std::string Text(CString const& text)
{
    return text.GetCharPtr();
}

// What the host's lobby holds that a peer must not change.
struct SLobbyState
{
    std::string m_HostCountry;
    CRZ5Date m_Date;
    std::string m_Bookmark;
    bool m_bStarting = false;

    bool operator==(SLobbyState const& other) const
    {
        return m_HostCountry == other.m_HostCountry && m_Date == other.m_Date && m_Bookmark == other.m_Bookmark &&
               m_bStarting == other.m_bStarting;
    }
};

class hostile_peer_in_the_lobby : public multiplayer_menu_on_loopback
{
protected:
    // Alice hosts, picks the Brevaine War and Serrane; the bare peer joins as a machine of the game and names its
    // player Mallory.
    void HostAndLetThePeerIn()
    {
        HostThroughTheMenu("Alice", "Harbour");
        ASSERT_TRUE(PumpBoth([this] { return Host().GetPlayerRows().size() == 1; }));
        PickBookmark("BM_BREVAINE_WAR");
        PickShield("SRN");
        ASSERT_STREQ(Host().GetChosenCountry().GetTag(), "SRN");
        m_pPeer = std::make_unique<CRawPeer>(static_cast<uint16_t>(AccessMultiplayerPorts().m_nLobbyPort));
        ASSERT_TRUE(PumpWithPeer([this] { return m_pPeer->m_bConnected; }));
        m_pPeer->SendControl(CNetworkServer::CONTROL_CONNECTION_REQUEST, 0);
        ASSERT_TRUE(PumpWithPeer([this] {
            std::vector<uint32_t> const kinds = m_pPeer->Kinds();
            return std::find(kinds.begin(), kinds.end(), CNetworkServer::CONTROL_GAME_STATE_MESSAGE) != kinds.end();
        }));
        ASSERT_FALSE(m_pPeer->m_Controls.empty());
        ASSERT_EQ(m_pPeer->m_Controls.front().first, static_cast<uint32_t>(CNetworkServer::CONTROL_MACHINE_ID));
        m_nMachine = static_cast<int32_t>(m_pPeer->m_Controls.front().second);
        SendNumbered(CAddPlayer(CString("Mallory"), m_nMachine, true));
        ASSERT_TRUE(PumpWithPeer([this] { return RowOf("Mallory") != nullptr; }));
        m_Before = LobbyState();
    }

    CGameSetup& Host() const { return *dynamic_cast<CGameSetup*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_GAME_SETUP)); }
    CHumanItem* RowOf(char const* pName) const
    {
        for (CHumanItem* pRow : Host().GetPlayerRows())
        {
            if (pRow->GetHuman().GetName() == CString(pName))
            {
                return pRow;
            }
        }
        return nullptr;
    }
    SLobbyState LobbyState() const
    {
        SLobbyState state;
        CHumanItem const* const pAlice = RowOf("Alice");
        state.m_HostCountry = pAlice != nullptr ? pAlice->GetHuman().GetCountryTag().GetTag() : "(gone)";
        state.m_Date = Host().GetChosenDate();
        state.m_Bookmark = Text(Host().GetBookMarkNameSelected());
        state.m_bStarting = m_pFrontEnd->ReadyForGameStart() || m_pFrontEnd->IsLaunching();
        return state;
    }

    // The host's frames, the peer serviced between them, until the condition holds.
    bool PumpWithPeer(std::function<bool()> const& done)
    {
        for (int32_t i = 0; i < multiplayerloopback::MULTIPLAYER_PATIENCE && !done(); ++i)
        {
            m_pFrontEnd->Idle();
            if (m_pPeer != nullptr)
            {
                m_pPeer->Service();
            }
        }
        return done();
    }
    // A numbered command as the peer's session would send it: each one numbered after the last.
    std::string Numbered(CCommand& command)
    {
        command.SetIdentity(++m_nIdentity);
        command.SetTickStamp(0);
        return CRawPeer::Packet(command);
    }
    void SendNumbered(CCommand&& command) { m_pPeer->Send(enetsupport::COMMAND_CHANNEL, Numbered(command)); }
    // A chat line from the peer, numbered after the rest: once the host shows it, the host has read everything the
    // peer sent before it.
    void SendMarkerAndWait(char const* pText)
    {
        // The lobby's chat goes by its well-known identity, the same on every machine.
        auto const* const pChat =
            dynamic_cast<CChatBuffer const*>(CReferenceObject::GetObjectFromID(CHATBUFFER_ID, CString()));
        ASSERT_NE(pChat, nullptr);
        CChatBuffer::CSendChatMessage line(std::make_unique<CStandardChatMessage>(CString(pText), CString("Mallory")),
                                           pChat, CString());
        m_pPeer->Send(enetsupport::COMMAND_CHANNEL, Numbered(line));
        std::string const shown = std::string("\xA7YMallory\xA7W: ") + pText;
        ASSERT_TRUE(PumpWithPeer([this, &shown] {
            std::vector<std::string> const lines = Host().GetChatLines();
            return std::find(lines.begin(), lines.end(), shown) != lines.end();
        })) << pText;
    }
    // The players the host lists: its own first, then at most the peer's (which the peer may rename or remove), names
    // within the menu's bounds.
    void ExpectNoOtherPlayers() const
    {
        std::vector<CHumanItem*> const rows = Host().GetPlayerRows();
        ASSERT_GE(rows.size(), 1u);
        ASSERT_LE(rows.size(), 2u);
        EXPECT_EQ(Text(rows[0]->GetHuman().GetName()), "Alice");
        EXPECT_EQ(rows[0]->GetHuman().GetSessionID(), Host().GetLocalHuman().GetSessionID());
        for (size_t i = 1; i < rows.size(); ++i)
        {
            EXPECT_EQ(rows[i]->GetHuman().GetSessionID(), m_nMachine);
            EXPECT_LE(rows[i]->GetHuman().GetName().GetSize(),
                      static_cast<size_t>(CMultiplayerMenuView::MAXIMUM_NAME_BYTES));
        }
    }
    CCountryTag PeerCountry() const
    {
        for (CHumanItem* pRow : Host().GetPlayerRows())
        {
            if (pRow->GetHuman().GetSessionID() == m_nMachine)
            {
                return pRow->GetHuman().GetCountryTag();
            }
        }
        return CCountryTag();
    }
    static int32_t Logged(support::CLogRecorder const& log, char const* pText)
    {
        return log.Count(MessagingDebug.GetKey(), pText);
    }

    std::unique_ptr<CRawPeer> m_pPeer;
    int32_t m_nMachine = 0;
    uint32_t m_nIdentity = 0;
    SLobbyState m_Before;
};

// The set-up of the game is the host's: a peer's date, bookmark, reset, save start, controllers, pause, seed,
// difficulty and start are each refused and logged, and so is what it says for the host's machine; the host's lobby
// stays as it was. The peer's own country it may pick.
TEST_F(hostile_peer_in_the_lobby, set_up_commands_only_the_host_gives_are_refused_from_a_peer)
{
    HostAndLetThePeerIn();
    CBookmark const* const pOther = CBookmarkDatabase::AccessInstance()->Find(CString("BM_SAILS_OVER_THE_DEEP"));
    ASSERT_NE(pOther, nullptr);
    int32_t const difficulty = CSetDifficulty::GetCurrent();
    support::CLogRecorder log;
    std::vector<std::unique_ptr<CCommand>> hostile;
    hostile.push_back(std::make_unique<CSetHistoryDate>(CRZ5Date(1601, 3, 1)));
    hostile.push_back(std::make_unique<CClearBookmark>());
    hostile.push_back(std::make_unique<CSelectBookmark>(MakeBookmarkBlock(*pOther)));
    hostile.push_back(std::make_unique<CResetGame>(true));
    hostile.push_back(std::make_unique<CLoadGameStart>());
    hostile.push_back(std::make_unique<CClearAllControllersCommand>());
    hostile.push_back(std::make_unique<CPauseGame>(CString("Mallory"), true, false));
    hostile.push_back(std::make_unique<CSetRandomSeed>(12345, 0));
    hostile.push_back(std::make_unique<CSetDifficulty>(difficulty == CSetDifficulty::HIGHEST ? CSetDifficulty::LOWEST
                                                                                             : CSetDifficulty::HIGHEST));
    hostile.push_back(std::make_unique<CStartGame>());
    // And what speaks for the host's machine: its player removed, its country given away.
    int32_t const host = Host().GetLocalHuman().GetSessionID();
    hostile.push_back(std::make_unique<CAddPlayer>(CString("Alice"), host, false));
    hostile.push_back(std::make_unique<CSetCountryControllerCommand>(frontendscreen::Tag("CRV"), CCountryTag(), host));
    for (std::unique_ptr<CCommand> const& pCommand : hostile)
    {
        m_pPeer->Send(enetsupport::COMMAND_CHANNEL, Numbered(*pCommand));
    }
    SendNumbered(CSetCountryControllerCommand(frontendscreen::Tag("CRV"), CCountryTag(), m_nMachine));
    SendMarkerAndWait("that was all");
    EXPECT_TRUE(PumpWithPeer([this] { return PeerCountry().IsTag("CRV"); }));
    SLobbyState const after = LobbyState();
    EXPECT_EQ(after.m_HostCountry, m_Before.m_HostCountry);
    EXPECT_EQ(after.m_Date, m_Before.m_Date);
    EXPECT_EQ(after.m_Bookmark, m_Before.m_Bookmark);
    EXPECT_FALSE(after.m_bStarting);
    EXPECT_EQ(CSetDifficulty::GetCurrent(), difficulty);
    ASSERT_EQ(Host().GetPlayerRows().size(), 2u);
    ExpectNoOtherPlayers();
    EXPECT_EQ(Logged(log, "refused: that machine may not give it"), static_cast<int32_t>(hostile.size()));
}

// Every cut of a command the peer may give, its bytes changed one at a time, packets of 64 KB, a name far past its
// bound and a command with bytes after it: the host reads each as nothing or as a command it judges
// like any other, logs what it drops, and goes on hearing the peer.
TEST_F(hostile_peer_in_the_lobby, cut_changed_and_oversized_packets_leave_the_lobby_as_it_was)
{
    HostAndLetThePeerIn();
    support::CLogRecorder log;
    // Numbered far above what the changed copies below can carry, so that a copy whose number was changed to a
    // small one is still read.
    m_nIdentity = 1000;
    CSetCountryControllerCommand pick(frontendscreen::Tag("CRV"), CCountryTag(), m_nMachine);
    std::string const packet = Numbered(pick);
    ASSERT_GT(packet.size(), 8u);
    for (size_t length = 1; length < packet.size(); ++length)
    {
        m_pPeer->Send(enetsupport::COMMAND_CHANNEL, packet.substr(0, length));
    }
    SendMarkerAndWait("cut");
    EXPECT_GE(Logged(log, "Unreadable command packet"), static_cast<int32_t>(packet.size() - 1) / 2);
    EXPECT_FALSE(PeerCountry().IsTag("CRV"));
    EXPECT_TRUE(LobbyState() == m_Before);

    // Each byte changed, the last first: a copy whose number rose above the rest would hide the ones after it. The
    // marker after them is numbered above any number a changed copy can carry.
    for (size_t at = packet.size(); at-- > 0;)
    {
        for (uint8_t const flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}})
        {
            std::string changed = packet;
            changed[at] = static_cast<char>(static_cast<uint8_t>(changed[at]) ^ flip);
            m_pPeer->Send(enetsupport::COMMAND_CHANNEL, changed);
        }
    }
    m_nIdentity = 0xFF100000u;
    SendMarkerAndWait("changed");
    EXPECT_TRUE(LobbyState() == m_Before);
    ExpectNoOtherPlayers();

    // Far past any command: 64 KB of one byte, 64 KB after a whole command, a name sixteen times its bound.
    m_pPeer->Send(enetsupport::COMMAND_CHANNEL, std::string(1 << 16, '\x7F'));
    CSetCountryControllerCommand again(frontendscreen::Tag("CRV"), CCountryTag(), m_nMachine);
    m_pPeer->Send(enetsupport::COMMAND_CHANNEL, Numbered(again) + std::string(1 << 16, '\0'));
    SendNumbered(CAddPlayer(CString(std::string(16 * CMultiplayerMenuView::MAXIMUM_NAME_BYTES, 'M').c_str()), m_nMachine, true));
    SendMarkerAndWait("large");
    EXPECT_GE(Logged(log, "holds more than one command: dropped"), 1);
    EXPECT_TRUE(LobbyState() == m_Before);
    ExpectNoOtherPlayers();

    // The peer is still heard: its player again, and a country of the bookmark it does not hold yet, numbered after
    // everything before.
    CCountryTag next;
    for (CCountryTag const& tag : Host().GetShortcutCountries())
    {
        bool const taken = tag.IsTag("SRN") || tag.GetID() == PeerCountry().GetID();
        next = !next.IsValid() && !taken ? tag : next;
    }
    ASSERT_TRUE(next.IsValid());
    m_nIdentity = 0xFFFFFF00u;
    SendNumbered(CAddPlayer(CString("Mallory"), m_nMachine, true));
    SendNumbered(CSetCountryControllerCommand(next, CCountryTag(), m_nMachine));
    ASSERT_TRUE(PumpWithPeer([this, &next] { return PeerCountry().GetID() == next.GetID(); }));
    ASSERT_EQ(Host().GetPlayerRows().size(), 2u);
    EXPECT_TRUE(LobbyState() == m_Before);
    EXPECT_STREQ(Host().GetChosenCountry().GetTag(), "SRN");
}
} // namespace hostilelobbytest
