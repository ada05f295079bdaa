// CRZ5Dialog: the base of the game's popup dialogs that ask the player something and post the answer.
#pragma once

#include <memory>

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/world/updateable.h"
#include "graphics/gui/widgetobservers.h"

class CGraphicsSet;
class CRZ5DialogGui;
class CRZ5Gui;

// A dialog window of a game dialog type whose "AgreeButton" answers with OnAccept and "DeclineButton" with
// OnDecline. The idler keeps it among its updateables until it is answered or no longer valid. A dialog whose type
// the interface files lack has no window (the root logs the name once): it shows nothing and is answered only by
// the code that holds it (a proposal icon declines it when its time runs out).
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
    // Detaches its glues and kills its window.
    ~CRZ5Dialog() override;

    // True while the dialog is valid and unanswered.
    bool Update() override;
    // Mark the dialog answered; the kinds post their answer first.
    virtual void OnAccept();
    virtual void OnDecline();
    // Whether what the dialog asks about still exists; asked every frame.
    virtual bool IsValid() { return true; }

    bool IsAnswered() const { return m_bAnswered; }
    CRZ5DialogGui* GetWindow() const { return m_pWindow; }
    CVector2<short> GetPosition() const;
    void MoveTo(CVector2<short> position);
    void MoveToFront();
    void MoveToBack();
    void Show();
    void Hide();
    void SetTitle(CString const& title);
    void SetDescription(CString const& description);
    // The country of a shield, drawn as its flag.
    void SetLeftCountry(CCountryTag const& tag);
    void SetRightCountry(CCountryTag const& tag);
    // A button's text, keeping its font; nothing for a button the window lacks.
    void SetButtonText(char const* pButton, CString const& text);
    // Enables or disables "AgreeButton".
    void EnableAgree(bool enable);

private:
    void SetBoxText(char const* pBox, CString const& text);

    CRZ5DialogGui* m_pWindow = nullptr; // the root's, killed here
    std::unique_ptr<CButtonObserverGlue<CRZ5Dialog>> m_pAgreeGlue;
    std::unique_ptr<CButtonObserverGlue<CRZ5Dialog>> m_pDeclineGlue;
    bool m_bAnswered = false;
};
