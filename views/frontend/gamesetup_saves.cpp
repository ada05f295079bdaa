// CGameSetup: the saved-game tab, loading a save, and sending the save of a multiplayer lobby to every player.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/input.h"
#include "engine/core/random.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/setupcommands.h"
#include "game/settings/gametext.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/frontend.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/setuprows.h"
#include "views/frontend/setupsaves.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/savegames.h"

namespace
{
CLogStream TransferLog()
{
    return Log(__FILE__, __LINE__, MessagingDebug.GetKey());
}

void SetCursor(CFrontEnd& frontEnd, int32_t cursor)
{
    if (CMouse* const pMouse = frontEnd.GetMouse())
    {
        pMouse->SetCursor(cursor);
    }
}

std::string BytesOf(CBlob const& blob)
{
    return blob.GetSize() == 0 ? std::string() : std::string(blob.GetData(), blob.GetSize());
}
} // namespace

CStandardlistbox* CGameSetup::ListOf(char const* pWindow, char const* pList) const
{
    TWindow* const pParent = pWindow != nullptr && m_pWindow != nullptr ? m_pWindow->GetSubWindow(CString(pWindow))
                                                                        : m_pWindow;
    auto* const pFixed = dynamic_cast<CFixedWindow*>(pParent);
    return pFixed != nullptr ? pFixed->GetListbox(CString(pList)) : nullptr;
}

std::string CGameSetup::SaveFolder() const
{
    return m_pFrontEnd->GetSaveFolder();
}

void CGameSetup::SetTab(bool saves)
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    if (TButton* const pSaves = m_pWindow->GetButton(CString(SAVEDGAME_TAB)))
    {
        pSaves->SetFrame(saves ? 2 : 1);
    }
    if (TButton* const pNew = m_pWindow->GetButton(CString(NEWGAME_TAB)))
    {
        pNew->SetFrame(saves ? 1 : 2);
    }
    for (char const* pName : {BOOKMARK_WINDOW, DATE_WIDGET})
    {
        if (TWindow* const pSub = m_pWindow->GetSubWindow(CString(pName)))
        {
            saves ? pSub->Hide() : pSub->Show();
        }
    }
    for (CSetupBookmarkEntry* pRow : m_BookmarkRows)
    {
        saves ? pRow->Hide() : pRow->Show();
    }
    if (TWindow* const pSaves = m_pWindow->GetSubWindow(CString(SAVE_WINDOW)))
    {
        saves ? pSaves->Show() : pSaves->Hide();
    }
}

void CGameSetup::ViewNewGame()
{
    // A save on its way holds the tab.
    if (m_bBusy)
    {
        return;
    }
    SetTab(false);
    for (CSavegameItem* pRow : GetSaveRows())
    {
        pRow->Hide();
    }
    // A game loaded from a save goes back to a new one on every machine.
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CSession* const pSession = Session();
    if (pGame != nullptr && pGame->IsSaveGame() && pSession != nullptr)
    {
        pSession->Post(new CResetGame(false));
    }
}

void CGameSetup::ViewSave()
{
    CStandardlistbox* const pList = ListOf(SAVE_WINDOW, SAVE_LIST);
    CGui* const pGui = m_pFrontEnd->GetGui();
    if (pList == nullptr || pGui == nullptr)
    {
        return;
    }
    SetTab(true);
    pList->DeleteAndRemoveAll();
    std::string const folder = SaveFolder();
    for (std::string const& name : setupsaves::ListSaveFiles(folder))
    {
        auto* const pRow = new CSavegameItem(*pGui, &m_pFrontEnd->GetSet(), name, folder + name, *this);
        pList->Add(pRow, true);
        pRow->SetScope(CString(SCOPE));
        m_pWindow->IsShown() ? pRow->Show() : pRow->Hide();
    }
}

std::vector<CSavegameItem*> CGameSetup::GetSaveRows() const
{
    return RowsOfClass<CSavegameItem>(ListOf(SAVE_WINDOW, SAVE_LIST));
}

void CGameSetup::SaveSelected(CCheckBox* pBox)
{
    CSession* const pSession = Session();
    // A joined player neither picks the save nor may change it while one is on its way.
    if (pBox == nullptr || pSession == nullptr || GetState() == LOBBY_JOINED || m_bBusy)
    {
        return;
    }
    pSession->Post(new CClearBookmark());
    m_ChosenSave.clear();
    m_nChosenChecksum = -1;
    for (CSavegameItem* pRow : GetSaveRows())
    {
        CCheckBox* const pRowBox = pRow->GetBox();
        if (pRowBox == pBox)
        {
            m_ChosenSave = pRow->GetFileName();
            pRow->SetSelected(true);
        }
        else
        {
            pRow->SetSelected(false);
            if (pRowBox != nullptr)
            {
                pRowBox->SetUpWithoutNotify();
            }
        }
    }
    Load();
}

bool CGameSetup::LoadSaveFile(std::string const& fileName)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (pGame == nullptr)
    {
        return false;
    }
    CString problem;
    bool const wasForbidden = CRandom::IsForbidden();
    CRandom::SetForBidden(false);
    // A save that cannot be read whole leaves the game as it was before the load began.
    bool const loaded = pGame->Load(CString((SaveFolder() + fileName).c_str()), problem);
    CRandom::SetForBidden(wasForbidden);
    if (!loaded)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Error loading savegame: " << problem << std::endl;
    }
    return loaded;
}

void CGameSetup::Load()
{
    if (m_ChosenSave.empty())
    {
        return;
    }
    if (GetState() == LOBBY_SINGLE_PLAYER)
    {
        SetCursor(*m_pFrontEnd, CFrontEnd::BUSY_CURSOR);
        bool const loaded = LoadSaveFile(m_ChosenSave);
        SetCursor(*m_pFrontEnd, CFrontEnd::NORMAL_CURSOR);
        m_bDateTextChanged = true;
        if (!loaded)
        {
            ShowNotice(KeyString("LOAD_GAME_FAILED"));
            return;
        }
        for (CSavegameItem* pRow : GetSaveRows())
        {
            if (pRow->GetFileName() == m_ChosenSave)
            {
                pRow->Select();
            }
        }
        ShowNotice(KeyString("SAVE_LOADED"));
        return;
    }
    if (GetState() != LOBBY_HOSTING)
    {
        return;
    }
    SetCursor(*m_pFrontEnd, CFrontEnd::BUSY_CURSOR);
    std::string const path = SaveFolder() + m_ChosenSave;
    std::ifstream file(path, std::ios::binary);
    m_ReadBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    CBlob read;
    read.Append(m_ReadBytes.data(), static_cast<uint32_t>(m_ReadBytes.size()));
    CBlob compressed;
    if (!file || m_ReadBytes.size() > setupsaves::MAX_SAVE_BYTES || !CZip::Compress(&read, &compressed))
    {
        SetCursor(*m_pFrontEnd, CFrontEnd::NORMAL_CURSOR);
        ShowNotice(KeyString("COMPRESS_ERROR"));
        return;
    }
    m_bNothingRead = false;
    m_Compressed = compressed;
    m_nChosenChecksum = setupsaves::SaveChecksum(m_ReadBytes);
    TransferLog() << "File compressed to size " << m_Compressed.GetSize() << std::endl;
    TransferLog() << "Sending " << m_ChosenSave << " with chksum " << m_nChosenChecksum << std::endl;
    ShowNotice(KeyString("TRANSERING_SAVE"));
    // Each send may drop rows (see SendSaveTo): the players are taken by machine and their rows found afresh.
    std::vector<int32_t> machines;
    for (CHumanItem const* pRow : GetPlayerRows())
    {
        // The host's own row needs nothing sent.
        if (pRow->GetHuman().GetSessionID() != MachineID())
        {
            machines.push_back(pRow->GetHuman().GetSessionID());
        }
    }
    for (int32_t machine : machines)
    {
        SendSaveTo(machine);
    }
    m_bBusy = true;
}

void CGameSetup::SendSaveTo(int32_t machine)
{
    CSession* const pSession = Session();
    if (pSession == nullptr || m_Compressed.GetSize() == 0 || PlayerRow(machine) == nullptr)
    {
        return;
    }
    auto pTransfer = std::make_unique<CLargefileHandler>(CLargefileHandler::TransferIdentity(machine), machine);
    // The sending side is never looked up by its identity on this machine: unregistered, a start or chunk command
    // naming it (a peer's, or this process's other end) cannot feed chunks into it. The commands still carry it.
    pTransfer->Destroy();
    pTransfer->SetFileSession(pSession);
    pTransfer->SetFileInfo(CString(m_ChosenSave.c_str()), m_nChosenChecksum);
    // The session executes its pending commands here: the player's row may be gone, or be a new one, once this
    // returns.
    if (!pTransfer->Startsend(m_Compressed))
    {
        ShowNotice(KeyString("COMPRESS_ERROR"));
        return;
    }
    CHumanItem* const pRow = PlayerRow(machine);
    if (pRow == nullptr)
    {
        TransferLog() << "The player at machine " << machine << " left while his save transfer started" << std::endl;
        return;
    }
    CLargefileHandler& transfer = *pTransfer;
    pRow->SetSave(std::move(pTransfer));
    transfer.SendNext();
}

void CGameSetup::IncomingFileChunkAck(int32_t machineId, float progress, bool done)
{
    for (CHumanItem* pRow : GetPlayerRows())
    {
        CLargefileHandler* const pTransfer = pRow->GetSave();
        if (pRow->GetHuman().GetSessionID() != machineId || pTransfer == nullptr)
        {
            continue;
        }
        float const shown = std::clamp(progress, 0.0f, 1.0f);
        if (done)
        {
            pTransfer->SetDone();
        }
        pRow->ShowProgress(shown, pTransfer->IsDone());
        // One chunk in flight per player; nothing more once he has the whole file.
        CSession* const pSession = Session();
        if (pSession != nullptr && pSession->IsMaster() && !pTransfer->IsDone())
        {
            pTransfer->SendNext();
        }
    }
}

void CGameSetup::NotifyTransferStarted(CLargefileHandler& handler)
{
    // Only a transfer the screen keeps is waited for; a newer one replaces any earlier.
    if (handler.GetKeeper() != &m_TransferReceiver)
    {
        TransferLog() << "A transfer of " << handler.GetFileName() << " started that the lobby does not keep"
                      << std::endl;
        return;
    }
    m_TransferReceiver.LetGoReceivedBut(&handler);
    // Only the announced name's last part names a file here, and only in the save folder.
    std::string const local = savegames::BaseName(handler.GetFileName().GetCharPtr());
    std::string const path = SaveFolder() + local;
    m_nChosenChecksum = local.empty() || !std::filesystem::is_regular_file(path) ? 0 : setupsaves::FileChecksum(path);
    m_ChosenSave = local;
    if (!local.empty() && m_nChosenChecksum == handler.GetChecksum())
    {
        handler.SetDone();
        handler.PostDone();
        ShowNotice(KeyString("LOADING_LOCAL_SAVE"));
    }
    else
    {
        ShowNotice(KeyString("TRANSERING_SAVE"));
    }
    m_bBusy = true;
}

void CGameSetup::DropIncoming()
{
    m_TransferReceiver.LetGoReceivedBut(nullptr);
}

void CGameSetup::AddSave(CBlob const& save)
{
    m_ReadBytes = BytesOf(save);
}

void CGameSetup::TestSendingDone()
{
    for (CHumanItem* pRow : GetPlayerRows())
    {
        if (pRow->GetHuman().GetSessionID() != MachineID() && pRow->GetSave() != nullptr && !pRow->GetSave()->IsDone())
        {
            return;
        }
    }
    if (m_bNothingRead)
    {
        m_bBusy = false;
        return;
    }
    if (CSession* const pSession = Session())
    {
        pSession->Update();
    }
    bool const loaded = LoadSaveFile(m_ChosenSave);
    SetCursor(*m_pFrontEnd, CFrontEnd::NORMAL_CURSOR);
    if (loaded)
    {
        ShowNotice(KeyString("SAVE_TRANSFER_DONE"));
        ShowNotice(KeyString("SAVE_LOADED"));
    }
    else
    {
        ShowNotice(KeyString("LOAD_GAME_FAILED"));
    }
    m_bNothingRead = true;
    m_bBusy = false;
    m_bDateTextChanged = true;
}

void CGameSetup::TestReceivingDone()
{
    if (GetIncoming() == nullptr || !GetIncoming()->IsDone())
    {
        return;
    }
    if (CSession* const pSession = Session())
    {
        pSession->Update();
    }
    // The session's commands may have ended the transfer (the lobby reset) or begun a new one.
    CLargefileHandler* const pIncoming = GetIncoming();
    if (pIncoming == nullptr || !pIncoming->IsDone())
    {
        return;
    }
    SetCursor(*m_pFrontEnd, CFrontEnd::BUSY_CURSOR);
    FinishReceiving(*pIncoming);
    DropIncoming();
    m_ReadBytes.clear();
    m_bBusy = false;
    m_bDateTextChanged = true;
    SetCursor(*m_pFrontEnd, CFrontEnd::NORMAL_CURSOR);
}

void CGameSetup::FinishReceiving(CLargefileHandler& incoming)
{
    // The player had the file already: his own is loaded.
    if (!m_ChosenSave.empty() && incoming.GetChecksum() == m_nChosenChecksum &&
        savegames::BaseName(incoming.GetFileName().GetCharPtr()) == m_ChosenSave)
    {
        ShowNotice(KeyString(LoadSaveFile(m_ChosenSave) ? "SAVE_LOADED" : "LOAD_GAME_FAILED"));
        return;
    }
    TransferLog() << "Received " << incoming.GetFile().GetSize() << std::endl;
    std::string bytes;
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CString problem;
    bool loaded = false;
    if (setupsaves::DecompressReceivedSave(incoming.GetFile(), bytes, setupsaves::MAX_SAVE_BYTES) &&
        setupsaves::SaveChecksum(bytes) == incoming.GetChecksum() && pGame != nullptr)
    {
        bool const wasForbidden = CRandom::IsForbidden();
        CRandom::SetForBidden(false);
        loaded = pGame->LoadFromBytes(bytes, CString("UNNAMED_SESSION"), problem);
        CRandom::SetForBidden(wasForbidden);
    }
    incoming.PostDone();
    if (!loaded)
    {
        // Damaged, oversized or not the file announced: nothing is stored, the game stays as it was.
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Error loading received savegame " << incoming.GetFileName() << ": " << problem << std::endl;
        ShowNotice(KeyString("LOAD_GAME_FAILED"));
        return;
    }
    // Stored under a name of its own: beside, never over, a different save of this player's.
    std::string const folder = SaveFolder();
    std::string const name = setupsaves::ReceivedSaveName(
        incoming.GetFileName().GetCharPtr(), [&folder, &bytes](std::string const& candidate) {
            std::error_code error;
            return std::filesystem::exists(folder + candidate, error) &&
                   setupsaves::FileChecksum(folder + candidate) != setupsaves::SaveChecksum(bytes);
        });
    std::ofstream file;
    if (!name.empty())
    {
        file.open(folder + name, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (name.empty() || !file)
    {
        TransferLog() << "failed to store game locally" << std::endl;
    }
    else
    {
        m_ChosenSave = name;
    }
    ShowNotice(KeyString("SAVE_TRANSFER_DONE"));
}
