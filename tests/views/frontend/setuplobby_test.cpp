// The multiplayer lobby of the setup screen over the loopback network, host and joining machine in one process: the
// players' rows, the save the host sends and every machine loads (the joiner's own identical copy, or the received
// bytes stored beside a different local save), received transfers that are damaged or name files outside the save
// folder, kick and ban, and the chat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/blob.h"
#include "engine/session/largefile.h"
#include "game/country/country.h"
#include "game/world/digest.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/render/graphicsobject.h"
#include "views/frontend/multiplayerloopback.h"
#include "views/gameui/rz5dialog.h"
#include "views/ingame/ingameidler.h"
#include "views/frontend/setuprows.h"
#include "views/frontend/setupsaves.h"

namespace setuplobbytest
{
using multiplayerloopback::multiplayer_menu_on_loopback;

// Frames a test waits for a save to cross: one chunk travels per acknowledgement.
constexpr int32_t TRANSFER_PATIENCE = 3000;

std::string Text(CString const& text)
{
    return text.GetCharPtr();
}

std::string Bytes(std::filesystem::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The front end's interface with the dialogs' types.
std::string WithDialogs()
{
    std::ifstream file(RZ5_SOURCE_DIR "/data/interface/dialogs.gui", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    std::string gui = std::regex_replace(text.str(), std::regex("font = \"[A-Za-z_]+\""), "font = \"test\"");
    gui = std::regex_replace(gui, std::regex("buttonFont = \"[A-Za-z_]+\""), "buttonFont = \"test\"");
    gui = std::regex_replace(gui, std::regex("quadTextureSprite = \"[A-Za-z_]+\""), "quadTextureSprite = \"big\"");
    return frontendscreen::TestInterface() + gui;
}

std::vector<std::string> FilesOf(std::filesystem::path const& folder)
{
    std::vector<std::string> names;
    for (auto const& entry : std::filesystem::directory_iterator(folder))
    {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool Contains(std::vector<CString> const& notices, char const* pKey)
{
    return std::find(notices.begin(), notices.end(), KeyString(pKey)) != notices.end();
}

class setup_lobby_on_loopback : public multiplayer_menu_on_loopback
{
protected:
    void SetUp() override
    {
        multiplayer_menu_on_loopback::SetUp();
        m_Folder = std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("setup-lobby-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "host");
        std::filesystem::create_directories(m_Folder / "joined");
    }
    void TearDown() override
    {
        multiplayer_menu_on_loopback::TearDown();
        std::filesystem::remove_all(m_Folder);
    }

    // Alice hosts, Bob joins; both screens list both players. The interface is the front end's, with the dialogs'
    // when asked.
    void MeetInTheLobby(bool dialogs = false)
    {
        HostThroughTheMenu("Alice", "Brevaine", dialogs ? WithDialogs() : frontendscreen::TestInterface());
        m_pFrontEnd->SetSaveFolder((m_Folder / "host").string());
        // The host's screen adds its own player as it opens.
        ASSERT_TRUE(PumpBoth([this] { return Host().GetPlayerRows().size() == 1; }));
        BuildClient();
        m_pClient->SetSaveFolder((m_Folder / "joined").string());
        JoinByAddress("Bob", "127.0.0.1", m_pFrontEnd->GetSession());
        ASSERT_TRUE(PumpBoth([this] {
            return Host().GetPlayerRows().size() == 2 && Joined().GetPlayerRows().size() == 2;
        }));
    }
    CGameSetup& Host() const { return SetupOf(*m_pFrontEnd); }
    CGameSetup& Joined() const { return SetupOf(*m_pClient); }
    static CGameSetup& SetupOf(CFrontEnd& frontEnd)
    {
        return *dynamic_cast<CGameSetup*>(frontEnd.GetView(CFrontEndView::VIEW_GAME_SETUP));
    }
    // Both machines' frames until the condition holds, with the patience a transfer needs.
    bool PumpLong(std::function<bool()> const& done)
    {
        for (int32_t i = 0; i < TRANSFER_PATIENCE && !done(); ++i)
        {
            m_pFrontEnd->Idle();
            m_pClient->Idle();
        }
        return done();
    }
    // The sample game saved by the host under the name.
    void HostSaves(char const* pName)
    {
        CString problem;
        ASSERT_TRUE(CCurrentGameState::AccessInstance()->Save(CString((m_Folder / "host" / pName).string().c_str()),
                                                              false, problem))
            << Text(problem);
    }
    // The host ticks its save of the name on the saved-game tab.
    void HostTicks(char const* pName)
    {
        m_pFrontEnd->Idle(); // the host's own frame: its lobby state and receivers
        Host().ViewSave();
        for (CSavegameItem* pRow : Host().GetSaveRows())
        {
            if (pRow->GetFileName() == pName)
            {
                pRow->GetBox()->SetUpWithoutNotify();
                pRow->GetBox()->SetDown();
                return;
            }
        }
        FAIL() << "no saved game " << pName;
    }
    static uint64_t Digest() { return ComputeDigest(*CCurrentGameState::AccessInstance()); }
    // The digest of the game loaded from the file.
    static uint64_t DigestOfFile(std::filesystem::path const& path)
    {
        CString problem;
        EXPECT_TRUE(CCurrentGameState::AccessInstance()->Load(CString(path.string().c_str()), problem)) << Text(problem);
        return Digest();
    }
    CHumanItem* HostRowOf(char const* pName) const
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
    static std::string ProgressOf(CHumanItem const& row)
    {
        CInstantTextBox* const pBox = row.GetWindow()->GetInstantTextBox(CString(CHumanItem::PROGRESS));
        return pBox != nullptr ? Text(pBox->GetText()) : std::string();
    }

    std::filesystem::path m_Folder;
};

// Each player's row: the host's row of Bob kicks and bans, every other row does not; the count reads "2 players".
TEST_F(setup_lobby_on_loopback, both_machines_list_both_players_and_only_the_host_may_drop_the_other)
{
    MeetInTheLobby();
    struct SCase
    {
        CGameSetup* pSetup;
        char const* pPlayer;
        bool bButtons;
    };
    for (SCase const& c : {SCase{&Host(), "Alice", false}, SCase{&Host(), "Bob", true},
                           SCase{&Joined(), "Alice", false}, SCase{&Joined(), "Bob", false}})
    {
        CHumanItem const* pFound = nullptr;
        for (CHumanItem* pRow : c.pSetup->GetPlayerRows())
        {
            pFound = pRow->GetHuman().GetName() == CString(c.pPlayer) ? pRow : pFound;
        }
        ASSERT_NE(pFound, nullptr) << c.pPlayer;
        EXPECT_EQ(pFound->GetButton(CHumanItem::KICK) != nullptr, c.bButtons) << c.pPlayer;
        EXPECT_EQ(pFound->GetButton(CHumanItem::BAN) != nullptr, c.bButtons) << c.pPlayer;
    }
    CText joined = KeyText("PLR_CONNECT");
    joined.Set("NAME", CString("Bob"));
    EXPECT_NE(std::find(Host().GetNotices().begin(), Host().GetNotices().end(), TextString(joined)),
              Host().GetNotices().end());
    TWindow* const pPlayers = m_pFrontEnd->GetSubWindow(CFrontEnd::SETUP_WINDOW)
                                  ->GetSubWindow(CString(CGameSetup::MULTIPLAYER_WINDOW));
    ASSERT_NE(pPlayers, nullptr);
    EXPECT_EQ(Text(pPlayers->GetInstantTextBox(CString(CGameSetup::PLAYER_AMOUNT))->GetText()), "2 players");
}

// The host sends its save; what reaches the joined machine depends on what it has under that name already: nothing
// (the save is stored and loaded), the same save (its own copy is loaded, nothing stored), or a different save (the
// received one is stored beside it). Both machines end loading the host's save, and the joiner's copy is the host's
// to the byte.
TEST_F(setup_lobby_on_loopback, a_sent_save_is_loaded_on_both_machines_and_kept_beside_a_different_local_one)
{
    MeetInTheLobby();
    HostSaves("war.rz5");
    std::filesystem::path const hosted = m_Folder / "host" / "war.rz5";
    std::string const hostBytes = Bytes(hosted);
    CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(CString("1460.2.3")));
    std::string const different = "date = 1500.1.1\nplayer = CRV\n";
    struct SCase
    {
        char const* pName;
        std::string joinersFile; // what the joiner holds as "war.rz5" beforehand; empty: nothing
        char const* pNotice;
        std::vector<std::string> files;
        char const* pStored;
    };
    SCase const cases[] = {
        {"nothing of the name", "", "SAVE_TRANSFER_DONE", {"war.rz5"}, "war.rz5"},
        {"the same save", hostBytes, "LOADING_LOCAL_SAVE", {"war.rz5"}, "war.rz5"},
        {"a different save", different, "SAVE_TRANSFER_DONE", {"war (2).rz5", "war.rz5"}, "war (2).rz5"},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.pName);
        std::filesystem::path const joined = m_Folder / "joined";
        std::filesystem::remove_all(joined);
        std::filesystem::create_directories(joined);
        if (!c.joinersFile.empty())
        {
            std::ofstream(joined / "war.rz5", std::ios::binary) << c.joinersFile;
        }
        size_t const notices = Joined().GetNotices().size();
        HostTicks("war.rz5");
        ASSERT_TRUE(Host().IsBusy());
        ASSERT_TRUE(PumpLong([this] { return !Host().IsBusy() && !Joined().IsBusy(); }));
        std::vector<CString> const seen(Joined().GetNotices().begin() + static_cast<std::ptrdiff_t>(notices),
                                        Joined().GetNotices().end());
        EXPECT_TRUE(Contains(seen, c.pNotice));
        EXPECT_FALSE(Contains(seen, "LOAD_GAME_FAILED"));
        EXPECT_TRUE(Contains(Host().GetNotices(), "SAVE_LOADED"));
        // The host loaded last: the game is the save's, as the host's file and the joiner's copy give it.
        uint64_t const loaded = Digest();
        EXPECT_EQ(FilesOf(joined), c.files);
        EXPECT_EQ(Bytes(joined / c.pStored), hostBytes);
        if (!c.joinersFile.empty())
        {
            EXPECT_EQ(Bytes(joined / "war.rz5"), c.joinersFile);
        }
        EXPECT_EQ(Joined().GetChosenSave(), c.pStored);
        EXPECT_EQ(DigestOfFile(hosted), loaded);
        EXPECT_EQ(DigestOfFile(joined / c.pStored), loaded);
        CHumanItem* const pBob = HostRowOf("Bob");
        ASSERT_NE(pBob, nullptr);
        EXPECT_EQ(ProgressOf(*pBob), Text(CHumanItem::ProgressText(1.0f, true)));
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(CString("1460.2.3")));
    }
}

// The master of a game hands out the identities of new units from the running number its save restored, and every
// other machine checks that such an identity is still free. A sent save therefore leaves nothing registered above that
// number once every machine has loaded it, and no transfer registered at all (both machines of this process share one
// registry, so what either leaves behind shows).
TEST_F(setup_lobby_on_loopback, a_sent_save_leaves_every_identity_its_game_hands_out_free_on_every_machine)
{
    MeetInTheLobby();
    HostSaves("war.rz5");
    uint32_t const savedRunningNumber = CReferenceObject::GetCurrentID();
    HostTicks("war.rz5");
    ASSERT_TRUE(PumpLong([this] { return !Host().IsBusy() && !Joined().IsBusy(); }));
    ASSERT_TRUE(Contains(Joined().GetNotices(), "SAVE_TRANSFER_DONE"));
    ASSERT_TRUE(CCurrentGameState::AccessInstance()->IsSaveGame());
    uint32_t const machine = CReferenceObject::GetLocalMachineID();
    std::vector<CID> highest(machine + 1);
    CReferenceObject::GetMaxID(highest.data(), static_cast<int>(highest.size()));
    EXPECT_LE(highest[machine].GetID(), CReferenceObject::GetCurrentID());
    EXPECT_LE(CReferenceObject::GetCurrentID(), savedRunningNumber);
    for (uint32_t next = 1; next <= 4; ++next)
    {
        CID const handedOut(CID::LAST_STATIC_TYPE + machine, CReferenceObject::GetCurrentID() + next);
        EXPECT_EQ(CReferenceObject::GetObjectFromID(handedOut, CString()), nullptr) << handedOut.GetID();
    }
    for (CHumanItem* pRow : Host().GetPlayerRows())
    {
        if (CLargefileHandler const* const pSent = pRow->GetSave())
        {
            EXPECT_EQ(CReferenceObject::GetObjectFromID(pSent->GetID(), CString()), nullptr);
        }
    }
}

// Starting a save's transfer lets the host's session execute what is pending. When that drops the player the save is
// for and adds him again, his new row carries the one transfer he finishes; when it only drops him, the host neither
// touches his row nor sends him anything more, and loads the save alone.
TEST_F(setup_lobby_on_loopback, a_player_dropped_or_replaced_while_his_save_starts_leaves_no_transfer_behind)
{
    MeetInTheLobby();
    HostSaves("war.rz5");
    for (bool const back : {true, false})
    {
        SCOPED_TRACE(back ? "dropped and back" : "dropped");
        m_pFrontEnd->Idle(); // the host's own frame: its lobby state and receivers
        Host().ViewSave();
        CSavegameItem* pSave = nullptr;
        for (CSavegameItem* pRow : Host().GetSaveRows())
        {
            pSave = pRow->GetFileName() == "war.rz5" ? pRow : pSave;
        }
        ASSERT_NE(pSave, nullptr);
        CHumanItem const* const pBob = HostRowOf("Bob");
        ASSERT_NE(pBob, nullptr);
        CHuman const bob = pBob->GetHuman();
        size_t const loads = static_cast<size_t>(
            std::count(Host().GetNotices().begin(), Host().GetNotices().end(), KeyString("SAVE_LOADED")));
        // Waiting in the host's session as the save is ticked: what a kick or a lost machine posts.
        m_pFrontEnd->GetSession()->Post(new CAddPlayer(bob.GetName(), bob.GetSessionID(), false));
        if (back)
        {
            m_pFrontEnd->GetSession()->Post(new CAddPlayer(bob.GetName(), bob.GetSessionID(), true));
        }
        pSave->GetBox()->SetUpWithoutNotify();
        pSave->GetBox()->SetDown();
        ASSERT_TRUE(Host().IsBusy());
        CHumanItem* const pNewBob = HostRowOf("Bob");
        ASSERT_EQ(pNewBob != nullptr, back);
        if (back)
        {
            ASSERT_NE(pNewBob->GetSave(), nullptr);
            ASSERT_TRUE(PumpLong([this] { return !Host().IsBusy() && !Joined().IsBusy(); }));
            EXPECT_TRUE(Contains(Joined().GetNotices(), "SAVE_TRANSFER_DONE"));
            EXPECT_EQ(Bytes(m_Folder / "joined" / "war.rz5"), Bytes(m_Folder / "host" / "war.rz5"));
            EXPECT_EQ(ProgressOf(*HostRowOf("Bob")), Text(CHumanItem::ProgressText(1.0f, true)));
        }
        else
        {
            // Nobody is waited for: the host's next update loads the save.
            ASSERT_TRUE(PumpBoth([this] { return !Host().IsBusy(); }));
            EXPECT_EQ(Host().GetPlayerRows().size(), 1u);
        }
        EXPECT_EQ(static_cast<size_t>(
                      std::count(Host().GetNotices().begin(), Host().GetNotices().end(), KeyString("SAVE_LOADED"))),
                  loads + 1);
    }
}

// Transfers that reach the joined machine damaged, swollen, cut, empty or naming folders: nothing is loaded or stored
// but a whole save, and that only inside the save folder under its plain name.
TEST_F(setup_lobby_on_loopback, a_received_save_is_loaded_and_stored_only_whole_and_inside_the_save_folder)
{
    MeetInTheLobby();
    HostSaves("war.rz5");
    std::string const save = Bytes(m_Folder / "host" / "war.rz5");
    CBlob plain;
    plain.Append(save.data(), static_cast<uint32_t>(save.size()));
    CBlob packed;
    ASSERT_TRUE(CZip::Compress(&plain, &packed));
    std::string const packedBytes(packed.GetData(), packed.GetSize());
    std::string mutated = packedBytes;
    mutated[mutated.size() / 2] = static_cast<char>(mutated[mutated.size() / 2] ^ 0x21);
    std::string const notASave = "this is not a save";
    CBlob notASavePlain;
    notASavePlain.Append(notASave.data(), static_cast<uint32_t>(notASave.size()));
    CBlob notASavePacked;
    ASSERT_TRUE(CZip::Compress(&notASavePlain, &notASavePacked));
    int32_t const checksum = setupsaves::SaveChecksum(save);
    struct SCase
    {
        char const* pName;
        char const* pAnnounced;
        std::string payload;
        int32_t nChecksum;
        std::vector<std::string> files;
    };
    SCase const cases[] = {
        {"cut", "war.rz5", packedBytes.substr(0, packedBytes.size() / 2), checksum, {}},
        {"mutated", "war.rz5", mutated, checksum, {}},
        {"announced under another checksum", "war.rz5", packedBytes, checksum ^ 1, {}},
        {"not compressed", "war.rz5", save.substr(0, 4096), setupsaves::SaveChecksum(save.substr(0, 4096)), {}},
        {"no save inside", "war.rz5", std::string(notASavePacked.GetData(), notASavePacked.GetSize()),
         setupsaves::SaveChecksum(notASave), {}},
        {"empty", "war.rz5", "", 0, {}},
        {"a name climbing out of the folder", "../../escape.rz5", packedBytes, checksum, {"escape.rz5"}},
        {"a Windows path", "C:\\games\\war.rz5", packedBytes, checksum, {"war.rz5"}},
    };
    std::filesystem::path const joined = m_Folder / "joined";
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.pName);
        std::filesystem::remove_all(joined);
        std::filesystem::create_directories(joined);
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(CString("1460.2.3")));
        m_pClient->Idle();
        Joined().ClaimReceivers();
        // Taken before the transfer is made: the game's digest counts the identities registered, and the finished
        // transfer is gone again.
        uint64_t const before = Digest();
        // As a start command makes it: kept by the receiver registered on the joined machine, its screen's.
        CLargefileHandlerInterface* const pReceiver = CLargefileHandlerInterface::Find();
        ASSERT_NE(pReceiver, nullptr);
        CLargefileHandler& transfer = pReceiver->KeepReceived(std::make_unique<CLargefileHandler>(CID(), 0));
        transfer.SetFileSession(m_pClient->GetSession());
        transfer.SetFileInfo(CString(c.pAnnounced), c.nChecksum);
        int32_t const chunks = static_cast<int32_t>((c.payload.size() + CLargefileHandler::CHUNK_SIZE - 1) /
                                                    CLargefileHandler::CHUNK_SIZE);
        transfer.StartAccept(chunks);
        ASSERT_TRUE(Joined().IsBusy());
        for (size_t at = 0; at < c.payload.size(); at += CLargefileHandler::CHUNK_SIZE)
        {
            std::string const piece = c.payload.substr(at, CLargefileHandler::CHUNK_SIZE);
            CBlob chunk;
            chunk.Append(piece.data(), static_cast<uint32_t>(piece.size()));
            transfer.AcceptIncomingChunk(chunk);
        }
        ASSERT_TRUE(PumpBoth([this] { return !Joined().IsBusy(); }));
        EXPECT_EQ(FilesOf(joined), c.files);
        EXPECT_FALSE(std::filesystem::exists(m_Folder / "escape.rz5"));
        EXPECT_FALSE(std::filesystem::exists(m_Folder.parent_path() / "escape.rz5"));
        bool const whole = !c.files.empty();
        EXPECT_EQ(Joined().GetNotices().back(), KeyString(whole ? "SAVE_TRANSFER_DONE" : "LOAD_GAME_FAILED"));
        if (!whole)
        {
            EXPECT_EQ(Digest(), before);
        }
        else
        {
            EXPECT_EQ(Bytes(joined / c.files.front()), save);
        }
    }
}

// Bob leaves while the host's save is half way to him: his screen lets the half-received save go, so that nothing
// sent for it later finds it. Back in the host's lobby, the save sent again reaches him whole, once.
TEST_F(setup_lobby_on_loopback, a_player_who_leaves_during_a_transfer_keeps_nothing_of_the_half_received_save)
{
    MeetInTheLobby();
    HostSaves("war.rz5");
    HostTicks("war.rz5");
    ASSERT_TRUE(Host().IsBusy());
    auto const halfWay = [this] {
        CLargefileHandler const* const pIncoming = Joined().GetIncoming();
        return pIncoming != nullptr && pIncoming->GetProgress() > 0.0f && !pIncoming->IsDone();
    };
    ASSERT_TRUE(PumpBoth(halfWay));
    ASSERT_GT(Joined().GetIncoming()->GetChunkCount(), 1);
    CID const identity = Joined().GetIncoming()->GetID();
    ASSERT_EQ(CReferenceObject::GetObjectFromID(identity, CString()), Joined().GetIncoming());
    // Both machines share this process's world: the host's players, each once, are put back after Bob's machine
    // clears them, and the host then lets Bob go.
    CList<CHuman> const players = multiplayerloopback::OneHumanPerMachine();
    m_pClient->Idle();
    ClickOn(*m_pClient, CFrontEnd::SETUP_WINDOW, CGameSetup::BACK_BUTTON);
    CCurrentGameState::AccessInstance()->AccessHumans() = players;
    EXPECT_EQ(m_pClient->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_EQ(Joined().GetIncoming(), nullptr);
    EXPECT_EQ(CReferenceObject::GetObjectFromID(identity, CString()), nullptr);
    EXPECT_FALSE(Joined().IsBusy());
    // The host, waiting for nobody now, loads its save alone.
    ASSERT_TRUE(PumpBoth([this] { return !Host().IsBusy() && Host().GetPlayerRows().size() == 1; }));

    JoinByAddress("Bob", "127.0.0.1", m_pFrontEnd->GetSession());
    ASSERT_TRUE(PumpBoth([this] { return Host().GetPlayerRows().size() == 2 && Joined().IsConnected(); }))
        << (LogOf(*m_pClient).empty() ? std::string() : LogOf(*m_pClient).back());
    EXPECT_FALSE(Joined().IsBusy());
    size_t const notices = Joined().GetNotices().size();
    HostTicks("war.rz5");
    ASSERT_TRUE(PumpLong([this] { return !Host().IsBusy() && !Joined().IsBusy(); }));
    std::vector<CString> const seen(Joined().GetNotices().begin() + static_cast<std::ptrdiff_t>(notices),
                                    Joined().GetNotices().end());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), KeyString("SAVE_TRANSFER_DONE")), 1);
    EXPECT_EQ(Bytes(m_Folder / "joined" / "war.rz5"), Bytes(m_Folder / "host" / "war.rz5"));
    EXPECT_EQ(Joined().GetIncoming(), nullptr);
}

// The host kicks Bob by his row's button: the host's session lets him go, his row goes on the host and every chat
// tells why; banned, his machine cannot come back.
TEST_F(setup_lobby_on_loopback, the_host_kicks_a_player_by_his_row_and_a_banned_one_cannot_come_back)
{
    MeetInTheLobby();
    CSession* const pHost = m_pFrontEnd->GetSession();
    CHumanItem* const pBob = HostRowOf("Bob");
    ASSERT_NE(pBob, nullptr);
    TButton* const pKick = pBob->GetButton(CHumanItem::KICK);
    ASSERT_NE(pKick, nullptr);
    m_pFrontEnd->Idle();
    pKick->NotifyClicked(pKick);
    ASSERT_TRUE(PumpBoth([this, pHost] {
        return pHost->GetConnectionList().GetCount() == 1 && Host().GetPlayerRows().size() == 1;
    }));
    CText kicked = KeyText("PLAYER_KICKED");
    kicked.Set("NAME", CString("Bob"));
    std::vector<std::string> const lines = Host().GetChatLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), Text(TextString(kicked))), lines.end());
    EXPECT_EQ(Host().GetPlayerRows().front()->GetHuman().GetName(), CString("Alice"));

    // Bob comes back and is banned.
    m_pClient->FreeDeviceObjects();
    BuildClient();
    JoinByAddress("Bob", "127.0.0.1", pHost);
    ASSERT_TRUE(PumpBoth([this] { return Host().GetPlayerRows().size() == 2; }));
    TButton* const pBan = HostRowOf("Bob")->GetButton(CHumanItem::BAN);
    ASSERT_NE(pBan, nullptr);
    m_pFrontEnd->Idle();
    pBan->NotifyClicked(pBan);
    ASSERT_TRUE(PumpBoth([this, pHost] {
        return pHost->GetConnectionList().GetCount() == 1 && Host().GetPlayerRows().size() == 1;
    }));
    CText banned = KeyText("PLAYER_BANNED");
    banned.Set("NAME", CString("Bob"));
    std::vector<std::string> const after = Host().GetChatLines();
    EXPECT_NE(std::find(after.begin(), after.end(), Text(TextString(banned))), after.end());
    m_pClient->FreeDeviceObjects();
    BuildClient();
    JoinByAddress("Bob", "127.0.0.1", pHost);
    EXPECT_EQ(LogOf(*m_pClient), (std::vector<std::string>{Key("CONNECTING"), Key("BANNED")}));
}

// Bob's line reaches both chats with his name; a line of blanks is not sent and stays in his box.
TEST_F(setup_lobby_on_loopback, a_typed_line_reaches_every_chat_and_a_blank_one_stays_in_the_box)
{
    MeetInTheLobby();
    auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pClient->GetSubWindow(CFrontEnd::SETUP_WINDOW));
    ASSERT_NE(pWindow, nullptr);
    CEditBox* const pEdit = pWindow->GetEditBox(CString(CGameSetup::CHAT_EDIT));
    ASSERT_NE(pEdit, nullptr);
    m_pClient->Idle();
    pEdit->SetString(CString(" \t "));
    pEdit->NotifyEnterPressed();
    EXPECT_EQ(Text(pEdit->GetString()), " \t ");
    pEdit->SetString(CString("Good morning"));
    pEdit->NotifyEnterPressed();
    EXPECT_TRUE(pEdit->GetString().IsEmpty());
    std::string const line = "\xA7YBob\xA7W: Good morning";
    auto said = [&line](CGameSetup const& setup) {
        std::vector<std::string> const lines = setup.GetChatLines();
        return std::count(lines.begin(), lines.end(), line);
    };
    ASSERT_TRUE(PumpBoth([&] { return said(Host()) == 1 && said(Joined()) == 1; }));
    PumpFrames(5);
    EXPECT_EQ(said(Host()), 1);
    EXPECT_EQ(said(Joined()), 1);
}
// Back from each side of a multiplayer lobby: the joined player leaves the host's list and goes back to the main menu
// on the idle session; a host that leaves is lost to the players still there, who are told once.
TEST_F(setup_lobby_on_loopback, back_leaves_the_lobby_from_either_side_and_a_lost_host_is_told_once)
{
    MeetInTheLobby();
    ASSERT_TRUE(Joined().IsConnected());
    // Both machines share this process's world: the host's players are put back after Bob's machine clears them.
    CList<CHuman> const players = CCurrentGameState::AccessInstance()->GetHumans();
    m_pClient->Idle();
    ClickOn(*m_pClient, CFrontEnd::SETUP_WINDOW, CGameSetup::BACK_BUTTON);
    EXPECT_TRUE(CCurrentGameState::AccessInstance()->GetHumans().IsEmpty());
    CCurrentGameState::AccessInstance()->AccessHumans() = players;
    EXPECT_EQ(m_pClient->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_FALSE(m_pClient->OwnsSession());
    EXPECT_FALSE(Joined().IsConnected());
    ASSERT_TRUE(PumpBoth([this] { return Host().GetPlayerRows().size() == 1; }));
    EXPECT_EQ(Host().GetPlayerRows().front()->GetHuman().GetName(), CString("Alice"));

    // Bob comes back; then the host leaves.
    m_pClient->FreeDeviceObjects();
    BuildClient();
    JoinByAddress("Bob", "127.0.0.1", m_pFrontEnd->GetSession());
    ASSERT_TRUE(PumpBoth([this] { return Host().GetPlayerRows().size() == 2 && Joined().IsConnected(); }));
    m_pFrontEnd->Idle();
    ClickOn(*m_pFrontEnd, CFrontEnd::SETUP_WINDOW, CGameSetup::BACK_BUTTON);
    EXPECT_EQ(m_pFrontEnd->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU);
    EXPECT_FALSE(m_pFrontEnd->OwnsSession());
    ASSERT_TRUE(PumpBoth([this] { return !Joined().IsConnected(); }));
    PumpFrames(5);
    EXPECT_EQ(std::count(Joined().GetNotices().begin(), Joined().GetNotices().end(), KeyString("SERVER_LOST")), 1);
    // A later report of the same loss says nothing more.
    Joined().OnSessionChange(SESSION_INFO_HOST_LOST);
    EXPECT_EQ(std::count(Joined().GetNotices().begin(), Joined().GetNotices().end(), KeyString("SERVER_LOST")), 1);
}

// A player whose machine drops out without leaving is taken out of the game on the host, and every chat says so.
TEST_F(setup_lobby_on_loopback, a_player_lost_without_leaving_is_removed_and_the_chat_tells)
{
    MeetInTheLobby();
    int32_t const bob = Joined().GetLocalHuman().GetSessionID();
    ASSERT_GT(bob, 1);
    // Bob's machine goes without a word: its session ends under the screen.
    m_pClient->GetSession()->Disconnect(AccessNetworkSettings().m_nDisconnectWait);
    m_pClient->FreeDeviceObjects();
    m_pClient.reset();
    auto humanOf = [](int32_t machine) {
        for (CHuman const& human : CCurrentGameState::AccessInstance()->GetHumans())
        {
            if (human.GetSessionID() == machine)
            {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(humanOf(bob));
    ASSERT_TRUE(PumpBoth([&] { return Host().GetPlayerRows().size() == 1; }));
    std::string const lost = Text(KeyString("LOST_PLR")) + " Bob";
    ASSERT_TRUE(PumpBoth([&] {
        std::vector<std::string> const lines = Host().GetChatLines();
        return std::find(lines.begin(), lines.end(), lost) != lines.end();
    }));
    EXPECT_EQ(Host().GetPlayerRows().front()->GetHuman().GetName(), CString("Alice"));
}

// A kicked or banned player is told so, by a notice and a dialog whose answer takes him out of the lobby (his session
// reports the kick either way: a ban shows once he tries to come back). The host lost after a kick is not reported.
TEST_F(setup_lobby_on_loopback, a_kicked_or_banned_player_answers_a_dialog_that_leaves_the_lobby)
{
    struct SCase
    {
        char const* m_pButton;
        char const* m_pDescription;
    };
    for (SCase const& c : {SCase{CHumanItem::KICK, "YOUKICKED"}, SCase{CHumanItem::BAN, "YOUKICKED"}})
    {
        if (m_pFrontEnd == nullptr)
        {
            MeetInTheLobby(true);
        }
        else
        {
            m_pClient->FreeDeviceObjects();
            BuildClient();
            m_pClient->SetSaveFolder((m_Folder / "joined").string());
            JoinByAddress("Bob", "127.0.0.1", m_pFrontEnd->GetSession());
            ASSERT_TRUE(PumpBoth([this] { return Host().GetPlayerRows().size() == 2 && Joined().IsConnected(); }));
        }
        TButton* const pButton = HostRowOf("Bob")->GetButton(c.m_pButton);
        ASSERT_NE(pButton, nullptr);
        m_pFrontEnd->Idle();
        pButton->NotifyClicked(pButton);
        ASSERT_TRUE(PumpBoth([this] { return !Joined().IsConnected(); })) << c.m_pButton;
        EXPECT_EQ(Joined().GetNotices().back(), KeyString("YOUKICKED")) << c.m_pButton;
        ASSERT_EQ(m_pClient->GetNumberOfUpdateables(), 1) << c.m_pButton;
        ASSERT_NE(Joined().GetKickedDialog(), nullptr) << c.m_pButton;
        auto* const pDialog = dynamic_cast<CFixedWindow*>(Joined().GetKickedDialog()->GetWindow());
        ASSERT_NE(pDialog, nullptr) << c.m_pButton;
        CTextBox* const pDescription = pDialog->GetTextBox(CString(CRZ5Dialog::DESCRIPTION_BOX));
        ASSERT_NE(pDescription, nullptr);
        EXPECT_EQ(Text(pDescription->GetText()), Text(KeyString(c.m_pDescription))) << c.m_pButton;
        Joined().OnSessionChange(SESSION_INFO_HOST_LOST);
        EXPECT_EQ(std::count(Joined().GetNotices().begin(), Joined().GetNotices().end(), KeyString("SERVER_LOST")), 0);
        TButton* const pAgree = pDialog->GetButton(CString("AgreeButton"));
        ASSERT_NE(pAgree, nullptr);
        m_pClient->Idle();
        pAgree->NotifyClicked();
        EXPECT_EQ(m_pClient->GetCurrentState(), CFrontEndView::VIEW_MAIN_MENU) << c.m_pButton;
        EXPECT_FALSE(m_pClient->OwnsSession()) << c.m_pButton;
        m_pClient->Idle();
        EXPECT_EQ(m_pClient->GetNumberOfUpdateables(), 0) << c.m_pButton;
        EXPECT_EQ(Joined().GetKickedDialog(), nullptr) << c.m_pButton;
    }
}
// Both players pick a country, the host starts, and every machine launches its own country in a multiplayer game:
// the launched game's idler is told it plays a multiplayer game (and takes the lobby's configuration).
TEST_F(setup_lobby_on_loopback, a_started_lobby_launches_every_machine_with_its_own_country_and_configuration)
{
    MeetInTheLobby();
    // Both machines' set-up commands run on this process's one world: each player once.
    CList<CHuman> const players = multiplayerloopback::OneHumanPerMachine();
    ASSERT_EQ(players.GetCount(), 2);
    CCurrentGameState::AccessInstance()->AccessHumans() = players;
    using frontendscreen::CapitalOf;
    ASSERT_NE(CapitalOf("SRN"), nullptr);
    ASSERT_NE(CapitalOf("CRV"), nullptr);
    m_pFrontEnd->Idle();
    Host().OnProvinceClicked(CapitalOf("SRN"));
    m_pClient->Idle();
    Joined().OnProvinceClicked(CapitalOf("CRV"));
    ASSERT_TRUE(PumpBoth([this] {
        return Host().GetChosenCountry().IsTag("SRN") && Joined().GetChosenCountry().IsTag("CRV") && Host().CanStart();
    }));
    // Only the host may start.
    Joined().Start();
    PumpFrames(5);
    EXPECT_FALSE(m_pFrontEnd->ReadyForGameStart());
    m_pFrontEnd->Idle();
    Host().Start();
    ASSERT_TRUE(PumpBoth([this] { return m_pFrontEnd->IsHandOverDue() && m_pClient->IsHandOverDue(); }));
    struct SMachine
    {
        CFrontEnd* m_pMachine;
        char const* m_pCountry;
        bool m_bOwner;
    };
    for (SMachine const& machine : {SMachine{m_pFrontEnd.get(), "SRN", true}, SMachine{m_pClient.get(), "CRV", false}})
    {
        EXPECT_TRUE(machine.m_pMachine->IsMultiplayer()) << machine.m_pCountry;
        EXPECT_TRUE(machine.m_pMachine->GetLaunchCountry().IsTag(machine.m_pCountry));
        EXPECT_EQ(machine.m_pMachine->GetMultiplayerConfiguration().IsGameOwner(), machine.m_bOwner);
        CInGameIdler idler(nullptr, false, SInGameScreen());
        machine.m_pMachine->HandOver(idler);
        EXPECT_TRUE(idler.IsMultiplayer()) << machine.m_pCountry;
    }
}
// A peer whose program sends what no lobby of this one would: a player removed or given a country for another
// machine, the start, the seed or the difficulty, a name past every bound (the wire cuts it to the bound), a country
// of no game. The host admits none of it (each is logged as refused): its own player and the game stay as they were.
TEST_F(setup_lobby_on_loopback, a_peers_commands_for_other_machines_or_past_their_bounds_change_nothing)
{
    MeetInTheLobby();
    int32_t const alice = Host().GetLocalHuman().GetSessionID();
    int32_t const bob = Joined().GetLocalHuman().GetSessionID();
    int32_t const difficulty = CSetDifficulty::GetCurrent();
    CSession* const pPeer = m_pClient->GetSession();
    // The hostile program checks nothing of its own.
    pPeer->SetCommandCheck(nullptr);
    CCountryTag const nowhere("ZZQ", 60000);
    std::vector<CCommand*> const hostile = {
        new CAddPlayer(CString("Alice"), alice, false),
        new CSetCountryControllerCommand(frontendscreen::Tag("SRN"), CCountryTag(), alice),
        new CStartGame(),
        new CSetRandomSeed(12345, 0),
        new CSetDifficulty(CSetDifficulty::HIGHEST == difficulty ? CSetDifficulty::LOWEST : CSetDifficulty::HIGHEST),
        new CAddPlayer(CString(std::string(1000, 'B').c_str()), bob, true),
        new CSetCountryControllerCommand(nowhere, CCountryTag(), bob),
    };
    for (CCommand* pCommand : hostile)
    {
        m_pClient->Idle();
        pPeer->Post(pCommand);
    }
    PumpFrames(30);
    std::vector<std::string> names;
    for (CHumanItem* pRow : Host().GetPlayerRows())
    {
        names.push_back(Text(pRow->GetHuman().GetName()));
        EXPECT_FALSE(CGameSetup::IsCountrySet(pRow->GetHuman().GetCountryTag())) << names.back().substr(0, 8);
        EXPECT_LE(names.back().size(), static_cast<size_t>(CMultiplayerMenuView::MAXIMUM_NAME_BYTES));
    }
    // The peer itself may be let go for what it sent; the host's own player stays.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Alice");
    EXPECT_FALSE(m_pFrontEnd->ReadyForGameStart());
    EXPECT_FALSE(m_pClient->ReadyForGameStart());
    EXPECT_EQ(CSetDifficulty::GetCurrent(), difficulty);
    EXPECT_FALSE(Host().GetChosenCountry().IsValid() && CGameSetup::IsCountrySet(Host().GetChosenCountry()));
    // The lobby's rule on its own, for the commands a host gives: the host may speak for any machine.
    EXPECT_TRUE(CGameSetup::MayLobbyCommand(CAddPlayer(CString("Bob"), bob, false), 1, 1));
    EXPECT_TRUE(CGameSetup::MayLobbyCommand(CStartGame(), 1, 1));
    EXPECT_FALSE(CGameSetup::MayLobbyCommand(CStartGame(), 2, 1));
    EXPECT_TRUE(CGameSetup::MayLobbyCommand(CAddPlayer(CString(std::string(254, 'B').c_str()), 2, true), 2, 1));
    EXPECT_FALSE(CGameSetup::MayLobbyCommand(CAddPlayer(CString(std::string(255, 'B').c_str()), 2, true), 2, 1));
}
// The graphics device goes and comes back while the lobby is open: the lobby goes on as it was, its players' rows in
// place and its chat heard on both machines, and the front end takes the reset in.
TEST_F(setup_lobby_on_loopback, the_lobby_goes_on_through_a_device_reset)
{
    MeetInTheLobby();
    CGraphicsObject& graphics = m_pRZ5Gui->GetGraphics();
    graphics.OnLostDevice();
    PumpFrames(3);
    auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pClient->GetSubWindow(CFrontEnd::SETUP_WINDOW));
    ASSERT_NE(pWindow, nullptr);
    CEditBox* const pEdit = pWindow->GetEditBox(CString(CGameSetup::CHAT_EDIT));
    ASSERT_NE(pEdit, nullptr);
    m_pClient->Idle();
    pEdit->SetString(CString("Still here"));
    pEdit->NotifyEnterPressed();
    graphics.OnResetDevice();
    graphics.SetResetOccured(true);
    std::string const line = "\xA7YBob\xA7W: Still here";
    auto heard = [&line](CGameSetup const& setup) {
        std::vector<std::string> const lines = setup.GetChatLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    ASSERT_TRUE(PumpBoth([&] { return heard(Host()) && heard(Joined()); }));
    EXPECT_FALSE(graphics.HasResetOccured());
    for (CGameSetup const* pSetup : {&Host(), &Joined()})
    {
        ASSERT_EQ(pSetup->GetPlayerRows().size(), 2u);
        EXPECT_EQ(pSetup->GetPlayerRows()[0]->GetHuman().GetName(), CString("Alice"));
        EXPECT_EQ(pSetup->GetPlayerRows()[1]->GetHuman().GetName(), CString("Bob"));
        EXPECT_TRUE(pSetup->IsConnected());
    }
    EXPECT_TRUE(Shows(*m_pFrontEnd, CFrontEnd::SETUP_WINDOW));
}
} // namespace setuplobbytest
