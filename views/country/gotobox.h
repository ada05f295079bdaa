// CGotoBox: the go-to box, where the player types a province's name to look at it; until the search is filled it
// opens in front with its edit field focused, and closes.
#pragma once

#include "game/world/updateable.h"
#include "views/ingame/panelwindow.h"

class CEditBox;
class CGraphicsSet;
class CGui;

// The window "goto_box" with the edit field "goto_edit".
class CGotoBox : public CUpdateable
{
public:
    static constexpr char const* EDIT_FIELD = "goto_edit";

    CGotoBox(CGui* pGui, CGraphicsSet& set);

    bool IsShown() const { return m_Window.IsShown(); }
    // In front, the edit field takes the focus.
    void Show();
    void Hide() { m_Window.Hide(); }
    // Stays as long as its owner keeps it.
    bool Update() override { return true; }
    CEditBox* GetEditField() const;
    CPanelWindow const& GetWindow() const { return m_Window; }

private:
    CPanelWindow m_Window;
};
