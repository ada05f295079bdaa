// The in-game menu's dialogs: the overwrite question of a save, the quit and resign questions, and the notice that a
// save failed. Each lives in the idler's updateables until it is answered.
#pragma once

#include <string>

#include "engine/core/text.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/gameui/rz5dialog.h"

class CInGameIdler;

// A game dialog of a named type, centred on the screen and in front, with "AgreeButton" and "DeclineButton" and the
// text boxes "Title" and "Description". Without the type (logged once by the idler) nothing shows and the dialog stays
// open until answered through OnAccept or OnDecline. The idler knows the menu's dialogs while they exist.
class CMenuDialog : public CRZ5Dialog
{
public:
    CMenuDialog(CInGameIdler& idler, char const* pType);
    ~CMenuDialog() override;

    void OnAccept() override { Close(); }
    void OnDecline() override { Close(); }
    // Answered and hidden.
    void Close();
    std::string const& GetTypeName() const { return m_Type; }
    // The text of one of the window's text boxes; empty without it.
    CString GetBoxText(char const* pBox) const;

protected:
    void SetBoxText(char const* pBox, CString const& text);
    CInGameIdler& m_Idler;

private:
    std::string m_Type;
};

// "Overwrite the save game?": accepting writes the game under the name in the idler's save folder.
class CConfirmSave : public CMenuDialog
{
public:
    static constexpr char const* WINDOW_TYPE = gameinterfacenames::DEFAULT_CONFIRM;
    // The file name with its extension, without folder.
    CConfirmSave(CInGameIdler& idler, std::string const& fileName);
    void OnAccept() override;
    std::string const& GetFileName() const { return m_FileName; }

private:
    std::string m_FileName;
};

// Quitting ("QUIT") or resigning ("RESIGN"): accepting asks the idler for it at the end of its frame.
class CQuitDialog : public CMenuDialog
{
public:
    static constexpr char const* WINDOW_TYPE = gameinterfacenames::DEFAULT_DIALOG;
    CQuitDialog(CInGameIdler& idler, char const* pKey);
    void OnAccept() override;
    std::string const& GetKey() const { return m_Key; }

private:
    std::string m_Key;
};

// The game was not saved: the reason shown, one button closes it.
class CSaveFailedDialog : public CMenuDialog
{
public:
    CSaveFailedDialog(CInGameIdler& idler, std::string const& fileName, std::string const& reason);
};
