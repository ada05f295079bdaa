// What the recruitment pages share: their rows' layout from position types, the cost and build time texts, the banner
// under the mouse, the disabled-banner reasons and the recruitment command; and their base, the back button and the
// recruitment of the row clicked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/gui/tooltip.h"
#include "graphics/gui/widgetobservers.h"
#include "views/province/subprovinceview.h"

class CCountry;
class CFixedWindow;
class CGui;
class CGuiObject;
class CButtonObserver;
class CGraphicsSet;
class CProviceView;
class CProvince;
class CSubUnitDefinition;
class TButton;
class TWindow;

namespace recruitrows
{
constexpr char BANNER[] = "build_unit_banner";
constexpr char NAME_TEXT[] = "unit_name";
constexpr char COST_TEXT[] = "unit_cost";
constexpr char TIME_TEXT[] = "unit_buildtime";
constexpr char TYPE_ICON[] = "icon_type";
constexpr char BACK_BUTTON[] = "back_button";
constexpr char START_POSITION[] = "build_unit";
constexpr char STEP_POSITION[] = "build_unit_offset";
constexpr char NO_TIME[] = "---";
constexpr int32_t NUMBER_OF_ROWS = 4;

// The cost with one decimal and the currency sign right after it: 12.5 gives "12.5\xA4".
CString CostText(CFixedPoint cost);
// The days as a whole number, a blank and the text of "DAYS".
CString BuildTimeText(int32_t days);
// A localised text whose "VALUE" is the number; its "COST" the cost cut to whole units (12.9 gives 12).
CString ValueText(char const* pKey, int32_t value);
CString CostReason(char const* pKey, CFixedPoint cost);

// A position type's point; false (the point untouched, the name logged once) when the interface lacks it.
bool ReadPosition(CGui& gui, char const* pName, CVector2<int>& at);

// One row window of a type, attached to the page under its type name and the number, moved, hidden, its banner
// bound to the observer. Null (the root logs the type once) when the interface lacks the type.
CFixedWindow* MakeRow(CGui& gui, CGraphicsSet& set, TWindow& page, char const* pType, int32_t number,
                      CVector2<int> const& at, CButtonObserver& banner);

// Widgets of a row looked up by name; a missing one is skipped.
void SetText(CFixedWindow* pRow, char const* pName, CString const& text);
void SetFrame(CFixedWindow* pRow, char const* pName, int32_t frame);
TButton* Banner(CFixedWindow* pRow);
bool IsBannerDisabled(CFixedWindow* pRow);
// True when the object is the very widget of the row (or page) that the name finds.
bool IsRowWidget(TWindow* pWindow, CGuiObject const* pObject, char const* pName);

// The first row whose banner is under the mouse; -1 for none.
int32_t HoveredRow(std::vector<CFixedWindow*> const& rows);

// The disabled banner's reason of the army page: a construction under way ("INPROG_SHIP" when bShipCheck and the
// first military construction is a ship), the province held by another, too little manpower (when bManpower), or
// the price.
CString ArmyReason(CProvince const& province, CCountry const* pPlayer, CFixedPoint cost, bool bShipCheck,
                   bool bManpower);

// Posts the recruitment of a type in the province for the player through the panel's idler, with fresh identities
// for the unit and its first regiment and the mercenary source (0 for none). Answers the unit's identity; none
// (0, 0) when nothing was posted.
CID PostRecruitment(CProviceView& panel, CSubUnitDefinition const* pType, CProvince const* pProvince,
                        int32_t mercenarySource);

// The player's country of the panel's idler; null without one.
CCountry* PlayerOf(CProviceView& panel);
} // namespace recruitrows

// The base of the army and navy recruitment pages: the back button, the rows of the types on offer and the recruitment
// of the row whose banner is clicked.
class CRecruitPage : public CSubProvinceView
{
public:
    ~CRecruitPage() override;

    // Back to the panel's first page.
    void Back();
    // The banner under the mouse recruits its row's type.
    void Recruit();
    // The recruitment of a row's type; rows past the offered types stand for the last one; nothing without an offer.
    void RecruitRow(size_t row);

    std::vector<CSubUnitDefinition const*> const& GetOfferedTypes() const { return m_OfferedTypes; }

protected:
    // Binds the page's back button (when the window has one).
    CRecruitPage(CProviceView& panel, TWindow* pWindow);

    // The text of the page's label under the mouse (labels: widget name, text key), else the tooltip the row tip
    // gives for the row under it (rows past the offered types stand for the last one); empty for neither.
    using CRowTip = std::function<CToolTip(CFixedWindow* pRow, CSubUnitDefinition const* pType)>;
    CToolTip LabelOrRowTip(CGuiObject const* pObject, char const* const (*pLabels)[2], size_t nLabels,
                           CRowTip const& rowTip) const;

    CButtonObserverGlue<CRecruitPage> m_BackGlue;
    // Bound to every row's banner.
    CButtonObserverGlue<CRecruitPage> m_RecruitGlue;
    std::vector<CFixedWindow*> m_Rows; // the page window's
    std::vector<CSubUnitDefinition const*> m_OfferedTypes;
};
