// CRZ5Dialog: the base of the game's popup dialogs: a dialog window of a named type, an agree and a decline answer,
// kept among the idler's updateables until answered.
#pragma once

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/world/updateable.h"
#include "graphics/gui/widgetobservers.h"

class CGraphicsSet;
class CRZ5DialogGui;
class CRZ5Gui;

// A dialog window of a game dialog type whose "AgreeButton" answers with OnAccept and "DeclineButton" with
// OnDecline (each bound only when the window has it). The idler keeps it among its updateables until it is answered
// or no longer valid. A dialog that cannot be shown as its kind asks is broken: its type is missing from the
// interface files or of another class, its window has neither answer button, or it lacks a widget the kind fills
// ("Title", "Description", a shield). The root logs each fault once per type; a broken dialog shows nothing and, at
// its first update, declines as a dialog left unanswered would (a parked one when its icon's time runs out).
// The window goes with the dialog.
class CRZ5Dialog : public CUpdateable
{
public:
    static constexpr char AGREE_BUTTON[] = "AgreeButton";
    static constexpr char DECLINE_BUTTON[] = "DeclineButton";
    static constexpr char TITLE_BOX[] = "Title";
    static constexpr char DESCRIPTION_BOX[] = "Description";
    static constexpr char LEFT_SHIELD[] = "LeftShield";
    static constexpr char RIGHT_SHIELD[] = "RightShield";

    // Made from the type and shown; the root and the set are not owned and outlive the dialog. A null root: no window.
    CRZ5Dialog(CRZ5Gui* pGui, CGraphicsSet& set, CString const& type);
    // Kills its window (unless the root already deleted it); the glues leave their buttons as they go.
    ~CRZ5Dialog() override;

    // True while the dialog is valid and unanswered; a broken dialog declines once and ends.
    bool Update() override;
    // Mark the dialog answered; the kinds post their answer first.
    virtual void OnAccept();
    virtual void OnDecline();
    // Whether what the dialog asks about still exists; asked every frame.
    virtual bool IsValid() { return true; }

    bool IsAnswered() const { return m_bAnswered; }
    // Whether the dialog cannot be shown (see the class comment).
    bool IsBroken() const { return m_bBroken; }
    // Null for a broken dialog.
    CRZ5DialogGui* GetWindow() const { return m_pWindow; }
    // The root the dialog was made in (null for a dialog without a root) and the set it draws with.
    CRZ5Gui* GetGui() const { return m_pGui; }
    CGraphicsSet& AccessSet() const { return *m_pSet; }

    // The window's screen position; (0, 0) without a window.
    virtual CVector2<short> GetPosition() const;
    virtual void MoveTo(CVector2<short> position);
    virtual void MoveToFront();
    virtual void MoveToBack();
    virtual void Show();
    virtual void Hide();
    // The title and description boxes ("Title", "Description"), when the window has them.
    virtual void SetTitle(CString const& title);
    virtual void SetDescription(CString const& description);
    // The country of a shield: a "shieldtype" shield of the name draws its flag, a text box of the name shows it as
    // "@" and the tag; a window with neither is broken.
    void SetLeftCountry(CCountryTag const& tag);
    void SetRightCountry(CCountryTag const& tag);
    CCountryTag const& GetLeftCountry() const { return m_LeftCountry; }
    CCountryTag const& GetRightCountry() const { return m_RightCountry; }
    // A button's text, keeping its font; nothing for a button the window lacks.
    void SetButtonText(char const* pButton, CString const& text);
    // Enables or disables "AgreeButton".
    void EnableAgree(bool enable);

protected:
    // The glue that answers with OnDecline, for kinds that bind it to other buttons or take it off "DeclineButton".
    CButtonObserverGlue<CRZ5Dialog>& AccessDeclineGlue() { return m_DeclineGlue; }

private:
    // A window without the box breaks the dialog.
    void SetBoxText(char const* pBox, CString const& text);
    void SetShieldCountry(char const* pShield, CCountryTag const& tag);
    // Logs the missing widget once per type, takes the window away and marks the dialog broken.
    void Break(char const* pWidget);

    CRZ5Gui* m_pGui;
    CGraphicsSet* m_pSet;
    CString m_Type;
    CRZ5DialogGui* m_pWindow = nullptr; // the root's, killed here
    CButtonObserverGlue<CRZ5Dialog> m_AgreeGlue;
    CButtonObserverGlue<CRZ5Dialog> m_DeclineGlue;
    CCountryTag m_LeftCountry;
    CCountryTag m_RightCountry;
    bool m_bAnswered = false;
    bool m_bBroken = false;
};
