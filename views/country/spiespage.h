// CSpyView: the province panel's espionage page, every spy action with its cost and chance against the province;
// CSpyActionItem: one action's row; CStandadSpyDialogue: the confirmation that sends the spy.
#pragma once

#include <set>
#include <string>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "game/country/countrytag.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/gameui/rz5dialog.h"

class CCountry;
class CGuiObject;
class CProviceView;
class CProvince;
class CRZ5Idler;
class CSpyAction;
class CStandardlistbox;
class TButton;
class TWindow;

class CSpyView;

// A row from "actionentry": the action's name on "button_diploaction" (enabled while the player can send it against
// the province), its cost for the player with one decimal and the currency sign in "Cost", its chance of success in
// whole percent in "Chance". A click on the button chooses the action.
class CSpyActionItem : public CStandardlistboxItem
{
public:
    static constexpr char WINDOW_TYPE[] = "actionentry";
    static constexpr char ACTION_BUTTON[] = "button_diploaction";
    static constexpr char COST_TEXT[] = "Cost";
    static constexpr char CHANCE_TEXT[] = "Chance";
    static constexpr char BANNER[] = "banner";

    // The page outlives its rows; the action is the database's.
    CSpyActionItem(CGui& gui, CGraphicsSet& set, CSpyAction const& action, CSpyView& page);

    // The row's button was clicked (a disabled button sends no click). The list's own selection of the row is left
    // alone: only the button chooses.
    void Choose();
    // The row's button, banner, cost or chance.
    bool HasObject(CGuiObject const* pObject) const;
    // Why the action cannot be sent, or what sending it costs; then what it does.
    CToolTip GetToolTip() const;
    CSpyAction const& GetAction() const { return m_Action; }
    TButton* GetButton() const;

    // The figures as the row writes them: a cost of 50 as "50.0" and the currency sign, a chance of 37 as "37%".
    static CString CostText(int32_t cost);
    static CString ChanceText(int32_t chance);

private:
    CButtonObserverGlue<CSpyActionItem> m_Glue;
    CSpyAction const& m_Action;
    CSpyView& m_Page;
};

// The page in the panel's sub-window "spies": "back_button" (back to the panel's first page), "label_sendspyto",
// "countryshield" and the list "spies_action_list". The province is always the panel's current one and the player the
// idler's. A widget the interface lacks is logged once and its part left out.
class CSpyView
{
public:
    static constexpr char SCOPE[] = "spy_view";
    static constexpr char BACK_BUTTON[] = "back_button";
    static constexpr char TITLE_TEXT[] = "label_sendspyto";
    static constexpr char SHIELD[] = "countryshield";
    static constexpr char LIST[] = "spies_action_list";

    // The window is the panel's (null without one: the page keeps its state and shows nothing).
    CSpyView(CProviceView& panel, TWindow* pWindow);
    ~CSpyView();
    CSpyView(CSpyView const&) = delete;
    CSpyView& operator=(CSpyView const&) = delete;

    // The country spied on: the rows made anew, the title and the shield.
    void SetCountry(CCountryTag const& tag);
    // One row per spy action of the database, in its order.
    void RefreshActionList(CCountryTag const& tag);
    // A row chosen: its confirmation dialog over the panel, handed to the idler.
    void ActionSelected(CSpyAction const& action);
    void Show();
    void Hide();
    bool IsShown() const { return m_bShown; }
    // "back_button": the panel's first page.
    void Cancel();
    // The tooltip of a row's action button; empty for anything else.
    CToolTip GetToolTip(CGuiObject const* pObject) const;

    CCountryTag const& GetTarget() const { return m_Target; }
    CProviceView& GetPanel() const { return m_Panel; }
    TWindow* GetWindow() const { return m_pWindow; }
    CStandardlistbox* GetList() const;
    // The panel's current province and the player's country; null without them.
    CProvince* GetProvince() const;
    CCountry* GetPlayerCountry() const;
    // The names the interface lacked ("spies/widget"), as they were logged.
    std::set<std::string> const& GetMissingNames() const { return m_MissingNames; }
    void NoteMissing(std::string const& name) const;

private:
    CButtonObserverGlue<CSpyView> m_BackGlue;
    CCountryTag m_Target;
    TWindow* m_pWindow; // the panel's
    bool m_bShown = false;
    CProviceView& m_Panel;
    TButton* m_pBackButton = nullptr; // the window's, with the back glue on it
    mutable std::set<std::string> m_MissingNames;
};

// The confirmation "DefaultSpyDialog": the player's shield and the target's, the action's name and its full
// description against the province. It holds no page or province: it finds them through the idler's panel when it is
// answered, so that it stays sound when the panel goes first. Agreeing posts the spy and hides the page; declining
// refreshes the rows. It ends unanswered once the action can no longer be sent.
class CStandadSpyDialogue : public CRZ5Dialog
{
public:
    static constexpr char DIALOG_TYPE[] = "DefaultSpyDialog";

    CStandadSpyDialogue(CRZ5Idler& idler, CSpyAction const& action, CSpyView& page);

    void OnAccept() override;
    void OnDecline() override;
    bool IsValid() override;

    CSpyAction const& GetAction() const { return m_Action; }

private:
    CSpyView* Page() const;

    CRZ5Idler& m_Idler;
    CSpyAction const& m_Action;
};
