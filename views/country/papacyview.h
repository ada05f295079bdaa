// CPapacyView: the papacy window: the country that controls the curia, and one entry per cardinal with the shield of
// his controller, his name and home, the player's chance and price to bribe him, and the bribe button.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "game/country/countrytag.h"
#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CCardinal;
class CFixedWindow;
class CGuiObject;
class CInGameIdler;
class TButton;

// The window "papacy_window" ("close_button", "controller_shield", "curia_label") and, attached to it as
// "Cardinal_0", "Cardinal_1" ..., one "cardinal_window" per cardinal in the papacy's order, in a row centred on
// "cardinal_shield_position" with the step "cardinal_shield_offset". The i-th entry stands for the i-th cardinal as
// the curia lists him; Show is the one refresh of the entries, Update keeps the bribe buttons' states. A window,
// widget or position type the interface lacks is logged once and its part is left out. The view changes the game only
// by posting bribes.
class CPapacyView
{
public:
    static constexpr char WINDOW[] = "papacy_window";
    static constexpr char SCOPE[] = "papacy_window";
    static constexpr char CLOSE_BUTTON[] = "close_button";
    static constexpr char CONTROLLER_SHIELD[] = "controller_shield";
    static constexpr char CURIA_LABEL[] = "curia_label";
    static constexpr char ENTRY_WINDOW[] = "cardinal_window";
    static constexpr char ENTRY_PREFIX[] = "Cardinal_";
    static constexpr char VOTE_SHIELD[] = "cardinal_vote_shield";
    static constexpr char BRIBE_BUTTON[] = "bribe_button";
    static constexpr char TITLE_TEXT[] = "cardinal_title";
    static constexpr char NAME_TEXT[] = "cardinal_name";
    static constexpr char LOCATION_TEXT[] = "cardinal_location";
    static constexpr char CHANCE_TEXT[] = "cardinal_chance";
    static constexpr char COST_TEXT[] = "cardinal_cost";
    static constexpr char ENTRY_POSITION[] = "cardinal_shield_position";
    static constexpr char ENTRY_OFFSET[] = "cardinal_shield_offset";
    static constexpr char CURIA_MODIFIER[] = "curia_controller";

    explicit CPapacyView(CInGameIdler& idler);
    // Kills the entries and lets go of the window's attachments; the window goes with its holder.
    ~CPapacyView();
    CPapacyView(CPapacyView const&) = delete;
    CPapacyView& operator=(CPapacyView const&) = delete;

    bool IsShown() const { return m_Window.IsShown(); }
    // Rebuilds the entries from the curia and shows the window in front.
    void Show();
    void Hide() { m_Window.Hide(); }
    void Close() { Hide(); }
    // Once per frame while shown: each bribe button enabled while the player can bribe its cardinal.
    void Update();
    // The frames updated since the window was last shown.
    int32_t GetUpdates() const { return m_nUpdates; }
    // The tooltip of the controller's shield, a vote shield or a bribe button; empty for anything else.
    CToolTip GetToolTip(CGuiObject const* pObject) const;
    // A bribe button: posts the bribe of its cardinal. Anything else does nothing.
    void Bribe(CGuiObject* pObject);
    // The controller's shield or a vote shield: that country's capital selected and the map centred on it.
    void OpenDiplomacy(CGuiObject* pObject);

    // Where a row of entries starts: x0 + (count - 1) * dx * -0.5 in single precision, cut toward zero.
    static int32_t RowStart(int32_t x0, int32_t count, int32_t dx);
    // A bribe's price as the entry shows it (one decimal, then the currency sign) and as the tooltip names it.
    static CString CostText(CFixedPoint price);
    static CString CashText(CFixedPoint price);
    static CString ChanceText(int32_t chance);

    CPanelWindow const& GetWindow() const { return m_Window; }
    // The entry windows, vote shields and bribe buttons of the last Show, in cardinal order.
    std::vector<CFixedWindow*> const& GetEntries() const { return m_Entries; }
    std::vector<TButton*> const& GetVoteShields() const { return m_VoteShields; }
    std::vector<TButton*> const& GetBribeButtons() const { return m_BribeButtons; }

private:
    // The cardinal at a position of the curia's list; null past its end.
    static CCardinal* CardinalAt(size_t index);
    static CCountryTag CuriaController();
    CCountryTag Player() const;
    // The entries of the last Show hidden and killed, and forgotten by the window.
    void RemoveEntries();
    void FillEntry(CFixedWindow& entry, CCardinal const& cardinal, size_t index);
    void SetEntryText(CFixedWindow& entry, char const* pBox, CString const& text) const;
    // A position type of the interface; false, logged once, without it.
    bool ReadPosition(char const* pName, CVector2<int>& position) const;
    // Whether the GUI still holds the object.
    bool Alive(CGuiObject* pObject) const;
    void NoteMissing(std::string const& name) const;

    CInGameIdler& m_Idler;
    CPanelWindow m_Window;
    CButtonObserverGlue<CPapacyView> m_CloseGlue;
    CButtonObserverGlue<CPapacyView> m_DiplomacyGlue;
    CButtonObserverGlue<CPapacyView> m_BribeGlue;
    std::vector<CFixedWindow*> m_Entries; // the GUI's, killed here
    std::vector<TButton*> m_VoteShields;  // the entries'
    std::vector<TButton*> m_BribeButtons; // the entries'
    int32_t m_nUpdates = 0;
};
