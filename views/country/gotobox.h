// CGotoBox: the go-to box, where the player types a province's name or number to look at it; CGotoProvinceItem:
// one province of the list of names that begin with the typed text.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/text/textbuffer.h"
#include "game/world/updateable.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CCheckBox;
class CEditBox;
class CFont;
class CGraphicsSet;
class CGui;
class CProvince;
class TCheckBox;

// A row of the box's list: the check box "game" of a "save_game_entry" window labelled with the province's name, in
// the font given (null: the check box's own).
class CGotoProvinceItem : public CStandardlistboxItem
{
public:
    static constexpr char WINDOW_TYPE[] = "save_game_entry";
    static constexpr char CHECK_BOX[] = "game";

    CGotoProvinceItem(CGui& gui, CGraphicsSet& set, CProvince const& province, CFont* pLabelFont = nullptr);

    int32_t GetProvince() const { return m_nProvince; }
    // Null when the row's window or its check box is missing.
    CCheckBox* GetCheckBox() const;

private:
    int32_t m_nProvince;
};

// The window "goto_box": the edit field "goto_edit", the buttons "goto" and "cancel" and the list "provinces". Every
// change of the text lists the provinces whose names begin with it (A to Z folded, other bytes as they are), in
// province number order; "goto" is enabled while one of them is named exactly so. Enter and "goto" go to a typed
// number, else to the first name that begins with the text; a row goes to its province. Going closes the box and
// clears the text; "cancel" only closes it. A number that names no province of the map does nothing and leaves the
// box open. The widgets the interface lacks are logged once each and what they would do is skipped.
class CGotoBox : public CUpdateable
{
public:
    static constexpr char WINDOW[] = "goto_box";
    static constexpr char EDIT_FIELD[] = "goto_edit";
    static constexpr char GOTO_BUTTON[] = "goto";
    static constexpr char CANCEL_BUTTON[] = "cancel";
    static constexpr char LIST[] = "provinces";
    // The longest text the box reads from its field: what the field itself holds at most.
    static constexpr int32_t MAX_TEXT = 250;

    CGotoBox(CGui* pGui, CGraphicsSet& set);
    ~CGotoBox() override;
    CGotoBox(CGotoBox const&) = delete;
    CGotoBox& operator=(CGotoBox const&) = delete;

    bool IsShown() const { return m_Window.IsShown(); }
    // In front, the edit field takes the focus; the text and the list are those left when it was hidden.
    void Show();
    void Hide() { m_Window.Hide(); }
    // Stays as long as its owner keeps it.
    bool Update() override { return true; }

    // Centres the map and closes the box (see the class comment); exact compares whole names instead of beginnings.
    void Goto(bool exact);
    // The handlers of the field, the buttons and the rows.
    void ChangeProvinceList();
    void GotoButtonClicked() { Goto(false); }
    void Cancel() { Hide(); }
    void ProvinceSelect(TCheckBox* pBox);

    // Names compare with A to Z folded to a to z and every other byte unchanged.
    static std::string Folded(CString const& text);
    // Whether the folded name begins with the folded text (a longer text never matches).
    static bool BeginsWith(std::string const& foldedName, std::string const& foldedText);
    // The province number a text names, read as a number from its start; 0 when it names none.
    static int32_t TypedNumber(CString const& text);

    CEditBox* GetEditField() const;
    CStandardlistbox* GetList() const;
    TButton* GetGotoButton() const;
    // The province numbers the list shows, in order.
    std::vector<int32_t> GetListedProvinces() const;
    CPanelWindow const& GetWindow() const { return m_Window; }
    // The names of the box the interface lacked ("goto_box/widget"), as they were logged.
    std::set<std::string> const& GetMissingNames() const { return m_MissingNames; }

private:
    // The field's text, cut to MAX_TEXT; empty without a field.
    CString TypedText() const;
    // The province of a number of the map, null for any other number.
    static CProvince* ProvinceNumbered(int32_t number);
    static int32_t NumberOfProvinces();
    // The map centred on the province through the game's idler.
    static void CentreOn(CProvince const& province);
    void ClearList() const;
    void AddRow(CProvince const& province);
    void EnableGoto(bool enable) const;
    void NoteMissing(char const* pWidget) const;

    CButtonObserverGlue<CGotoBox> m_GotoGlue;
    CButtonObserverGlue<CGotoBox> m_CancelGlue;
    CTextBufferObserverGlue<CGotoBox> m_EditGlue;
    CCheckBoxObserverGlue<CGotoBox> m_RowGlue;
    CGui* m_pGui;         // not owned
    CGraphicsSet* m_pSet; // not owned
    CPanelWindow m_Window;
    CEditBox* m_pEditAttached = nullptr; // the field the edit glue hangs on, the window's
    int32_t m_nChosen = -1;
    mutable std::set<std::string> m_MissingNames;
};
