// CDiplomessageHandler and CDiploIcon: the row of icons of the proposals that wait for the player's answer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/list.h"
#include "engine/gui/tooltip.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/widgetobservers.h"

class CFixedWindow;
class CGraphicsSet;
class CGuiObject;
class CRZ5Dialog;
class CRZ5Gui;
class CRZ5Idler;
class TWindow;

// The kind of a parked proposal: the icon's picture frame and its tooltip's type text.
enum EDiplomacyDialogIndex : int32_t
{
    ROYAL_MARRIAGE_DIALOG = 1,
    PEACE_OFFER_DIALOG = 2,
    ALLIANCE_DIALOG = 3,
    TRADE_AGREEMENT_DIALOG = 4,
    ANNEXATION_DIALOG = 5,
    VASSAL_DIALOG = 6,
    ASK_MILITARY_ACCESS_DIALOG = 7,
    OFFER_MILITARY_ACCESS_DIALOG = 8,
    CALL_ALLY_DIALOG = 9,
    OFFER_LOAN_DIALOG = 10,
    PROVINCE_SALE_DIALOG = 11,
    REPAY_LOAN_DIALOG = 12,
};

class CDiplomessageHandler;

// One parked proposal: its icon window, the hidden dialog it holds until a left click hands it to the idler, and
// its dates. It blinks in the last days and declines the proposal when nobody answered in time.
class CDiploIcon
{
public:
    static constexpr char const* WINDOW_TYPE = interfacenames::DIPLO_ICON_WINDOW;
    static constexpr char BUTTON[] = "diplomessageicon_button";
    static constexpr char FLAG_BOX[] = "flag";
    static constexpr char SCOPE[] = "diplo_message";
    static constexpr int32_t BLINK_AFTER_DAYS = 24;
    static constexpr int32_t EXPIRE_AFTER_DAYS = 31;

    // Without the window type the icon has no window (logged once by the handler) but its dialog still expires.
    CDiploIcon(std::unique_ptr<CRZ5Dialog> pDialog, EDiplomacyDialogIndex kind, CDiplomessageHandler& owner,
               CCountryTag const& country);
    CDiploIcon(CDiploIcon const&) = delete;
    CDiploIcon& operator=(CDiploIcon const&) = delete;
    // Kills its window; a dialog still held goes with it, unanswered.
    ~CDiploIcon();

    // False when the icon is to be dropped: clicked, or expired (the dialog declined first).
    bool Update(double seconds);
    // Left click: the dialog shows and goes to the idler's updateables. Right click: declined.
    void IconClicked();
    void IconRightClicked(CGuiObject* pObject);

    CFixedWindow* GetWindow() const { return m_pWindow; }
    CRZ5Dialog* GetDialog() const { return m_pDialog.get(); }
    EDiplomacyDialogIndex GetKind() const { return m_eKind; }
    CCountryTag const& GetCountry() const { return m_Country; }
    CRZ5Date const& GetArrivalDate() const { return m_ArrivalDate; }
    CRZ5Date const& GetBlinkDate() const { return m_BlinkDate; }
    CRZ5Date const& GetExpiryDate() const { return m_ExpiryDate; }
    // Placed, and strictly between the blink and the expiry date: days 25 to 30 after arrival.
    bool IsBlinking(CRZ5Date const& today) const { return m_bPlaced && m_BlinkDate < today && today < m_ExpiryDate; }
    bool IsPlaced() const { return m_bPlaced; }
    void SetPlaced() { m_bPlaced = true; }
    bool IsDone() const { return m_bDone; }
    // Whether the object is the icon's button or flag box.
    bool Owns(CGuiObject const* pObject) const;

private:
    CDiplomessageHandler& m_Owner;
    CFixedWindow* m_pWindow = nullptr; // the root's, killed here
    std::unique_ptr<CRZ5Dialog> m_pDialog;
    EDiplomacyDialogIndex m_eKind;
    CCountryTag m_Country;
    CRZ5Date m_ArrivalDate;
    CRZ5Date m_BlinkDate;
    CRZ5Date m_ExpiryDate;
    CButtonObserverGlue<CDiploIcon> m_ClickGlue;
    CButtonObserverGlue<CDiploIcon> m_RightClickGlue;
    bool m_bDone = false;
    bool m_bPlaced = false;
};

// The row of parked proposals above the message log, oldest on the left. It owns its icons: icons still pending
// when it is deleted go with it, their dialogs unanswered.
class CDiplomessageHandler
{
public:
    static constexpr char const* OFFSET_POSITION = interfacenames::DIPLO_ICON_OFFSET;
    static constexpr char OFFER_SOUND[] = "diplomaticoffer";

    // The root, set and idler are not owned and outlive the handler; the container may be null (no row shows).
    CDiplomessageHandler(CRZ5Gui* pGui, CGraphicsSet& set, CRZ5Idler& idler, TWindow* pContainer, double now);
    CDiplomessageHandler(CDiplomessageHandler const&) = delete;
    CDiplomessageHandler& operator=(CDiplomessageHandler const&) = delete;
    ~CDiplomessageHandler();

    // Parks the dialog behind a new icon and plays the offer sound unless it is playing already.
    void AddMessage(std::unique_ptr<CRZ5Dialog> pDialog, EDiplomacyDialogIndex kind, CCountryTag const& country);
    // Ticks every icon with the seconds since the handler was made and drops the finished ones.
    void Update(double now);
    // Lays the row out again: icons are placed while the row up to their left edge fits in the container.
    void RearrangIcons();
    // The tooltip of an icon's button or flag box; empty for anything else.
    CToolTip GetTooltip(CGuiObject const* pObject) const;
    // The tooltip's type key of a kind; null outside 1 to 12.
    static char const* TypeKey(int32_t kind);

    std::vector<CDiploIcon*> GetIcons() const;
    CRZ5Gui* GetGui() const { return m_pGui; }
    CGraphicsSet& GetSet() const { return m_Set; }
    CRZ5Idler& GetIdler() const { return m_Idler; }
    // Logs the missing interface name once.
    void ReportMissing(char const* pName);

private:
    CRZ5Gui* m_pGui;
    CGraphicsSet& m_Set;
    CRZ5Idler& m_Idler;
    TWindow* m_pContainer;
    double m_fStartTime;
    CList<CDiploIcon*> m_Icons; // owned
    std::vector<char const*> m_Reported;
};
