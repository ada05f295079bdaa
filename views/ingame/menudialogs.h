// The in-game menu's dialogs: the overwrite question of a save, the quit and resign questions, and the notice that a
// save failed. Each lives in the idler's updateables until it is answered.
#pragma once

#include <string>

#include "engine/core/text.h"
#include "game/world/updateable.h"
#include "graphics/gui/interfacenames.h"
#include "views/gameui/gameinterfacenames.h"
#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CInGameIdler;

// A dialog window of a named type, centred on the screen, with "AgreeButton" and "DeclineButton" and the text boxes
// "Title" and "Description". Without the type (logged once by the idler) nothing shows and the dialog stays open
// until answered through OnAccept or OnDecline.
class CMenuDialog : public CUpdateable
{
public:
    CMenuDialog(CInGameIdler& idler, char const* pType);
    ~CMenuDialog() override;

    bool Update() override { return !m_bAnswered; }
    virtual void OnAccept() { Close(); }
    virtual void OnDecline() { Close(); }
    void Close();
    bool IsAnswered() const { return m_bAnswered; }
    CPanelWindow const& GetWindow() const { return m_Window; }
    // The text of one of the window's text boxes; empty without it.
    CString GetBoxText(char const* pBox) const;

protected:
    void SetBoxText(char const* pBox, CString const& text);
    CInGameIdler& m_Idler;

private:
    CPanelWindow m_Window;
    CButtonObserverGlue<CMenuDialog> m_AgreeGlue;
    CButtonObserverGlue<CMenuDialog> m_DeclineGlue;
    bool m_bAnswered = false;
};

// "Overwrite the save game?": accepting writes the game under the name in the idler's save folder.
class CConfirmSave : public CMenuDialog
{
public:
    static constexpr char const* WINDOW_TYPE = interfacenames::DEFAULT_CONFIRM;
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
