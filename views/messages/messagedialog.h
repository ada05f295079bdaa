// CMessageDialog: the popup of a message: header, up to six lines, one or two buttons and the countries' shields,
// sized to its text and stepped across the screen popup by popup.
#pragma once

#include <memory>

#include "graphics/gui/interfacenames.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/gameui/rz5dialog.h"

class CInGameIdler;
class CMessage;

// A "DefaultPopup" dialog over its own copy of the message. A type without the option shows "CenterOK" alone, which
// only closes; with the option "AgreeButton" closes and "DeclineButton" runs the message's click action (when it
// has one) and closes. A right click on the background or a button opens the type's settings window at the mouse.
class CMessageDialog : public CRZ5Dialog
{
public:
    static constexpr char const* WINDOW_TYPE = gameinterfacenames::DEFAULT_POPUP;
    static constexpr char CENTER_BUTTON[] = "CenterOK";
    static constexpr char const* LINE_GAP = interfacenames::POPUP_LINE_GAP;
    static constexpr char const* SECOND_LINE_GAP = interfacenames::POPUP_SECOND_LINE_GAP;
    static constexpr char const* BUTTON_POSITION = interfacenames::POPUP_BUTTON_POSITION;
    // Kept from the screen's right and bottom edges.
    static constexpr int32_t SCREEN_MARGIN = 10;

    // Builds, fills, lays out, places and shows the dialog; the caller hands it to the idler's updateables.
    CMessageDialog(CInGameIdler& Idler, std::unique_ptr<CMessage> pMessage);
    ~CMessageDialog() override;

    // Runs the message's click action with the dialog's copy, then answers as a decline does.
    void OnMessageAction();
    // A new settings window of the message's type at the mouse, among the idler's updateables.
    void OnSettingChange(CGuiObject* pObject);

    CMessage const& GetMessage() const { return *m_pMessage; }
    // The nudge the dialog was placed with.
    int32_t GetNudge() const { return m_nNudge; }

    // Where a popup goes: from its window's position as made, stepped by ten times the nudge and moved up and left
    // by 200 and 50, then kept inside the screen 10 pixels from the right and bottom edges and never above or left
    // of it.
    static CPoint<int> Place(CPoint<int> const& Made, int32_t nNudge, CPoint<int> const& Size,
                             CPoint<int> const& Screen);
    // The names whose popups come in front of the other windows; every other popup goes behind them.
    static bool ComesToFront(CString const& TypeName);

private:
    void FillTexts();
    void LayOut();
    void ChooseButtons();
    void SetShields();

    CInGameIdler* m_pIdler;
    std::unique_ptr<CMessage> m_pMessage;
    CButtonObserverGlue<CMessageDialog> m_ActionGlue;
    CButtonObserverGlue<CMessageDialog> m_SettingsGlue;
    int32_t m_nNudge = 0;
};
