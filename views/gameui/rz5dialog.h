// CRZ5Dialog: the game's popup dialog base: a dialog window of a named type, an agree and a decline answer, kept among
// the idler's updateables until answered.
#pragma once

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/world/updateable.h"
#include "graphics/gui/widgetobservers.h"

class CGraphicsSet;
class CRZ5DialogGui;
class CRZ5Gui;

// Made shown from an "rz5dialogtype" type; "AgreeButton" answers with OnAccept and "DeclineButton" with OnDecline
// (each bound only when the window has it). A type the interface lacks gives a dialog without a window, logged once
// by the root, that stays until it is answered in code. The window goes with the dialog.
class CRZ5Dialog : public CUpdateable
{
public:
    static constexpr char AGREE_BUTTON[] = "AgreeButton";
    static constexpr char DECLINE_BUTTON[] = "DeclineButton";

    CRZ5Dialog(CRZ5Gui& Gui, CGraphicsSet& Set, CString const& WindowType);
    ~CRZ5Dialog() override;

    // True while valid and not answered.
    bool Update() override;
    virtual void OnAccept() { m_bAnswered = true; }
    virtual void OnDecline() { m_bAnswered = true; }
    virtual bool IsValid() const { return true; }
    virtual void MoveTo(CPoint<int> const& Position);
    virtual void MoveToFront();
    virtual void MoveToBack();
    // The window's screen position; (0, 0) without a window.
    virtual CPoint<int> GetPosition() const;
    virtual void Show();
    virtual void Hide();
    // The title and description text boxes ("Title", "Description"), when the window has them.
    virtual void SetTitle(CString const& Text);
    virtual void SetDescription(CString const& Text);

    // The countries of the left and right shields.
    void SetLeftCountry(CCountryTag const& Tag) { m_LeftCountry = Tag; }
    void SetRightCountry(CCountryTag const& Tag) { m_RightCountry = Tag; }
    CCountryTag const& GetLeftCountry() const { return m_LeftCountry; }
    CCountryTag const& GetRightCountry() const { return m_RightCountry; }

    bool IsAnswered() const { return m_bAnswered; }
    // Null when the interface lacks the window type.
    CRZ5DialogGui* GetWindow() const { return m_pWindow; }
    CRZ5Gui& AccessGui() const { return *m_pGui; }
    CGraphicsSet& AccessSet() const { return *m_pSet; }

protected:
    CButtonObserverGlue<CRZ5Dialog>& AccessDeclineGlue() { return m_DeclineGlue; }

private:
    CRZ5Gui* m_pGui;
    CGraphicsSet* m_pSet;
    CRZ5DialogGui* m_pWindow = nullptr;
    CButtonObserverGlue<CRZ5Dialog> m_AcceptGlue;
    CButtonObserverGlue<CRZ5Dialog> m_DeclineGlue;
    CCountryTag m_LeftCountry;
    CCountryTag m_RightCountry;
    bool m_bAnswered = false;
};
