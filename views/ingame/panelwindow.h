// CPanelWindow: the one window of a panel of the in-game screen, made hidden from its interface type and killed with
// the view; the views that are not filled yet are this window with their names.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CButtonObserver;
class CFixedWindow;
class CGraphicsSet;
class CGui;
class TButton;

// The window of the type through the GUI root in the graphics set, hidden. Without a root, or when the interface
// files lack the type, there is no window: the view still keeps its shown state, so that whatever opens and closes
// it behaves the same, and the caller logs the missing name.
class CPanelWindow
{
public:
    CPanelWindow(CGui* pGui, CGraphicsSet* pSet, char const* pType);
    ~CPanelWindow();
    CPanelWindow(CPanelWindow const&) = delete;
    CPanelWindow& operator=(CPanelWindow const&) = delete;

    void Show();
    void Hide();
    bool IsShown() const { return m_bShown; }
    // Shows the window in front of the others.
    void MoveToFront();
    // The window; null when it could not be made or the root killed it.
    CFixedWindow* Get() const;
    bool Exists() const { return Get() != nullptr; }
    std::string const& GetTypeName() const { return m_Type; }
    // Attaches the observer to the window's button, detached again when the view goes; false without that button.
    bool Bind(char const* pButton, CButtonObserver& observer);

private:
    CGui* m_pGui;
    CFixedWindow* m_pWindow = nullptr;
    std::string m_Type;
    bool m_bShown = false;
    std::vector<std::pair<TButton*, CButtonObserver*>> m_Bindings;
};
