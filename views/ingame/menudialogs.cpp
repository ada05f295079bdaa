// The in-game menu's dialogs: window, texts and answers.
#include "views/ingame/menudialogs.h"

#include <filesystem>

#include "engine/text/internationalizedtext.h"
#include "game/settings/settings.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace
{
CText MenuText(char const* pKey)
{
    // The key becomes a text object tagged with this source location.
    return CCreateText(__FILE__, __LINE__)(CString(pKey));
}

CString Formatted(CText const& text)
{
    // The text is resolved with the settings' current text condition.
    return text.GetString(CSettings::AccessInstance().GetTextCondition());
}
} // namespace

CMenuDialog::CMenuDialog(CInGameIdler& idler, char const* pType)
    : CRZ5Dialog(idler.GetGui(), idler.GetSet(), CString(pType)), m_Idler(idler), m_Type(pType)
{
    // The dialog registers with the idler before the window check, so the destructor's
    // unregistering always has a matching registration.
    m_Idler.NoteMenuDialog(this, true);
    CRZ5DialogGui* const pWindow = GetWindow();
    if (pWindow == nullptr)
    {
        if (idler.GetGui() != nullptr)
        {
            // A missing window type is reported only when a GUI exists.
            m_Idler.ReportMissingName(pType);
        }
        return;
    }
    CVector2<int> const screen = idler.GetScreenSize();
    CVector2<int> const size = pWindow->GetSize();
    // For example, a 1024×768 screen and a 400×200 window place the dialog at (312,284).
    MoveTo(CVector2<short>(static_cast<short>(screen.x / 2 - size.x / 2), static_cast<short>(screen.y / 2 - size.y / 2)));
    MoveToFront();
}

CMenuDialog::~CMenuDialog()
{
    m_Idler.NoteMenuDialog(this, false);
}

void CMenuDialog::Close()
{
    // The base class's OnDecline is called by name, because this class's OnDecline override calls
    // Close and would recurse.
    CRZ5Dialog::OnDecline();
    Hide();
}

void CMenuDialog::SetBoxText(char const* pBox, CString const& text)
{
    CRZ5DialogGui* const pWindow = GetWindow();
    // A missing window or text box is silently skipped.
    if (CTextBox* const pText = pWindow != nullptr ? pWindow->GetTextBox(CString(pBox)) : nullptr)
    {
        pText->ChangeString(text);
    }
}

CString CMenuDialog::GetBoxText(char const* pBox) const
{
    CRZ5DialogGui* const pWindow = GetWindow();
    CTextBox* const pText = pWindow != nullptr ? pWindow->GetTextBox(CString(pBox)) : nullptr;
    return pText != nullptr ? pText->GetText() : CString();
}

CConfirmSave::CConfirmSave(CInGameIdler& idler, std::string const& fileName)
    : CMenuDialog(idler, WINDOW_TYPE), m_FileName(fileName)
{
    SetBoxText("Title", Formatted(MenuText("CONFIRMSAVETITLE")));
    CText description = MenuText("CONFIRMSAVETEXT");
    // The file name fills the NAME placeholder of the description text.
    description.Set(CString("NAME"), CString(fileName));
    SetBoxText("Description", Formatted(description));
}

void CConfirmSave::OnAccept()
{
    // The folder is asked again: it is the one the game saves to now.
    m_Idler.DoSave((std::filesystem::path(m_Idler.GetSaveFolder()) / m_FileName).string());
    Close();
}

CQuitDialog::CQuitDialog(CInGameIdler& idler, char const* pKey) : CMenuDialog(idler, WINDOW_TYPE), m_Key(pKey)
{
    // For example, the key "QUIT" reads the texts "QUIT_TITLE" and "QUIT_DESC".
    SetBoxText("Title", Formatted(MenuText((m_Key + "_TITLE").c_str())));
    SetBoxText("Description", Formatted(MenuText((m_Key + "_DESC").c_str())));
}

void CQuitDialog::OnAccept()
{
    // Any key other than "RESIGN" quits the game.
    if (m_Key == "RESIGN")
    {
        m_Idler.DoResign();
    }
    else
    {
        m_Idler.DoQuit();
    }
    Close();
}

CSaveFailedDialog::CSaveFailedDialog(CInGameIdler& idler, std::string const& fileName, std::string const& reason)
    : CMenuDialog(idler, CConfirmSave::WINDOW_TYPE)
{
    SetBoxText("Title", Formatted(MenuText("SAVEFAILEDTITLE")));
    CText description = MenuText("SAVEFAILEDTEXT");
    description.Set(CString("NAME"), CString(fileName));
    description.Set(CString("REASON"), CString(reason));
    SetBoxText("Description", Formatted(description));
    // One answer only: both buttons close it.
}
