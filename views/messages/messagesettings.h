// The message settings on screen: the settings window of one message type and the rows of the in-game menu's list
// of message types.
#pragma once

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "game/world/updateable.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"

class CFixedWindow;
class CGraphicsSet;
class CMessageType;
class TWindow;

// The four switches a player sets, by the check boxes of the window and of a row.
struct SMessageSwitchBoxes
{
    char const* m_pLog;
    char const* m_pPopup;
    char const* m_pOnMap;
    char const* m_pPause;
};

// The settings window of one type: four check boxes (down means on), OK and Cancel. OK sets the type's switches
// from the boxes and saves every type; Cancel changes nothing. Finished once either was pressed.
class CMessageSettingWindow : public CUpdateable
{
public:
    static constexpr char const* WINDOW_TYPE = interfacenames::MESSAGE_SETTING_WINDOW;
    static constexpr SMessageSwitchBoxes BOXES = {"log_button", "popup_button", "onmap_button", "pause_button"};

    // Made shown and in front, its boxes set from the type; the type is shared, not owned.
    CMessageSettingWindow(CGui& Gui, CGraphicsSet& Set, CString const& WindowType, CMessageType* pType);
    CMessageSettingWindow(CMessageSettingWindow const&) = delete;
    CMessageSettingWindow& operator=(CMessageSettingWindow const&) = delete;
    ~CMessageSettingWindow() override;

    bool Update() override { return !m_bClosed; }
    void OnOk();
    void OnCancel();
    void MoveTo(CPoint<int> const& Position);
    void Hide();
    // Null when the interface lacks the window type.
    CFixedWindow* GetWindow() const { return m_pWindow; }
    // Width and height; (0, 0) without a window.
    CPoint<int> GetSize() const;
    CMessageType* GetType() const { return m_pType; }
    bool IsClosed() const { return m_bClosed; }

    // Where a window of the size goes for a right click at the mouse on a screen of the resolution: 150 pixels
    // above the mouse, pushed back at the right and bottom edges (not at the top or left).
    static CPoint<int> PlaceAtMouse(CPoint<int> const& Mouse, CPoint<int> const& Size, CPoint<int> const& Screen);

private:
    CGui* m_pGui;
    CMessageType* m_pType;
    bool m_bClosed = false;
    CFixedWindow* m_pWindow = nullptr;
    CButtonObserverGlue<CMessageSettingWindow> m_OkGlue;
    CButtonObserverGlue<CMessageSettingWindow> m_CancelGlue;
};

// A row of the in-game menu's list of types: four check boxes that act at once, up meaning on (the other way round
// from the window), the type's setup text and the button "message".
class CMessageSettingsItem : public CStandardlistboxItem
{
public:
    static constexpr char const* WINDOW_TYPE = interfacenames::MESSAGE_SETTINGS_ROW;
    static constexpr char SCOPE[] = "message_setting_item";
    static constexpr SMessageSwitchBoxes BOXES = {"messageicon_log", "messageicon_dialog", "messageicon_map",
                                                 "messageicon_pause"};

    CMessageSettingsItem(CGui& Gui, CGraphicsSet& Set, CString const& WindowTypeName, CMessageType* pType);
    ~CMessageSettingsItem() override;

    // Any box changed: every switch read again from the boxes. Nothing is saved here.
    void OnUp();
    void OnDown();
    // The log, dialog and map boxes (not the pause box).
    bool HasGuiObject(CGuiObject const* pObject) const;
    // The tooltip text of one of the row's boxes; empty for any other object.
    CString GetTooltip(CGuiObject const* pObject) const;
    CMessageType* GetType() const { return m_pType; }

private:
    void ReadBoxes();

    CMessageType* m_pType;
    CCheckBoxObserverGlue<CMessageSettingsItem> m_BoxGlue;
};
