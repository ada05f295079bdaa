// CEventWindow: the popup of an event that happened to the player's country, one button per option; the choice goes
// out as the event option command.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/text.h"
#include "game/script/eventscope.h"
#include "game/world/date.h"
#include "game/world/updateable.h"
#include "graphics/gui/widgetobservers.h"

class CButtonStandard;
class CEvent;
class CFixedWindow;
class CGraphicsSet;
class CRZ5Gui;
class CRZ5Idler;

// Made when an event happens to the player's country and kept among the idler's updateables. A click on an option
// posts that option; two months after opening the window posts the first option itself. One window posts at most
// one choice, whichever comes first. The event stays recorded with the idler as shown in a window until the window
// goes.
class CEventWindow : public CUpdateable
{
public:
    static constexpr char WINDOW_TYPE[] = "EventWindow";
    static constexpr char OPTION_BUTTON_TYPE[] = "EventOptionButton";
    static constexpr char OPTION_START[] = "event_option_start";
    static constexpr char OPTION_OFFSET[] = "event_option_offset";
    static constexpr char OPTION_NAME[] = "event_option";
    static constexpr char OPEN_SOUND[] = "events_general";

    // The root, set and idler are not owned and outlive the window; the event is the event database's. A missing
    // window type is logged once by the root: the window then shows nothing and only chooses by itself.
    CEventWindow(CRZ5Gui& gui, CGraphicsSet& set, CRZ5Idler& idler, CEvent const& event, CEventScope const& scope);
    ~CEventWindow() override;
    CEventWindow(CEventWindow const&) = delete;
    CEventWindow& operator=(CEventWindow const&) = delete;

    // False once a choice is posted: the idler deletes the window in the same pass.
    bool Update() override;
    // The click of every option button: the option under the mouse is chosen.
    void Select();

    // The text of the key with the event's placeholders filled from the scope (see the source for the list).
    static CString GetString(CEventScope const& scope, CString const& key);
    // The scope text of an option button: event id, option index, the scope's seed and province, joined by "_".
    static CString OptionScope(CEvent const& event, int32_t option, CEventScope const& scope);

    CFixedWindow* GetWindow() const { return m_pWindow; }
    std::vector<CButtonStandard*> const& GetOptionButtons() const { return m_OptionButtons; }
    CRZ5Date const& GetAutoChoiceDate() const { return m_AutoChoiceDate; }
    bool IsOpen() const { return m_bOpen; }

private:
    void MakeOptionButtons();
    void GrowBackground();
    void Post(int32_t option);

    CRZ5Gui* m_pGui;
    CRZ5Idler* m_pIdler;
    CEvent const* m_pEvent;
    CEventScope m_Scope;
    CFixedWindow* m_pWindow = nullptr; // the root's, killed here
    CButtonObserverGlue<CEventWindow> m_OptionGlue;
    std::vector<CButtonStandard*> m_OptionButtons; // attached to the window, killed with it
    CRZ5Date m_AutoChoiceDate;
    bool m_bOpen = true;
    bool m_bPosted = false;
};
