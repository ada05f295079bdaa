// The window of a unit or battle view: made from its window type on the GUI root, killed with the view.
#pragma once

#include "engine/core/text.h"

class CFixedWindow;
class CGraphicsSet;
class CGui;

// The GUI root and graphics set the in-game windows are made on. Without a
// root (a game without a screen, tests of the bookkeeping) the views keep
// their state and make no window.
struct SViewWindows
{
    CGui* m_pGui = nullptr;
    CGraphicsSet* m_pSet = nullptr;
};

// One hidden window of a type; null when there is no root or the interface
// lacks the type (the root logs the missing name once). The window is killed
// with its owner unless the root has killed it already (KillAll at the end of
// a game) or is gone.
class CViewWindow
{
public:
    CViewWindow(SViewWindows const& Windows, char const* pType);
    ~CViewWindow();
    CViewWindow(CViewWindow const&) = delete;
    CViewWindow& operator=(CViewWindow const&) = delete;

    CFixedWindow* Get() const { return m_pWindow; }
    bool IsShown() const;
    void Show();
    void Hide();
    void MoveToFront();

private:
    CGui* m_pGui;                  // not owned
    CFixedWindow* m_pWindow = nullptr; // owned by the root; killed here
};
