// CGraphicalTableLedger: a ledger page's table of sortable, scrollable rows of texts, pictures and shields, and the
// TStatisticsLedger interface through which ledger widgets reach their book.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/ledgerdata.h"
#include "graphics/gui/widgetobservers.h"

class C2dObject;
class CGraphicsObject;
class CGraphicsSet;
class CInstantTextBox;
class CRZIcon;
class CScrollbar;

// What a ledger widget asks of the book that shows it.
class TStatisticsLedger
{
public:
    virtual ~TStatisticsLedger() = default;
    // A row was clicked: the row's reporting cell, carrying the row key.
    virtual void KeyHasBeenClicked(CTableLedgerItem Item, CMouse* pMouse) = 0;
    // Raises the book's own buttons above the widget.
    virtual void MoveKeysToFront() = 0;
};

// True when p lies strictly inside r moved by the offset; a point on an edge is outside.
bool WithIn(CPoint<int> const& p, CVector4<int> const& r, CVector2<int> const& Offset);

// The rows of the model's last sort, as many whole rows as the height holds from the slider's row on. A header click
// sorts by that column, opposite to the last sort; a row click hands the row's first shown cell to the book. The
// model and the book are not owned; the child widgets belong to the GUI and are killed with the table.
class CGraphicalTableLedger : public CGuiObject
{
public:
    static constexpr char NAME[] = "GraphicalTableLedger";
    static constexpr char SLIDER_TYPE[] = "standardlistbox_slider";
    static constexpr char HEADER_TEXT_TYPE[] = "TableHeaderText";
    static constexpr char ITEM_TEXT_TYPE[] = "TableItemText";
    static constexpr char SHIELD_TYPE[] = "MarketShield";
    // The scope every shield of a table carries: its tooltip names the country.
    static constexpr char SHIELD_SCOPE[] = "ledger_flags";
    // Where a header without a text parks its text box.
    static constexpr int PARKED = -10000;

    CGraphicalTableLedger(CTableLedgerData* pData, CGui& Gui, CGraphicsObject& Graphics,
                          std::vector<CVector4<int>> HeaderRects, std::vector<CVector4<int>> ItemRects,
                          CGraphicsSet& Set, CVector2<int> Size, CVector2<int> Position, TStatisticsLedger* pLedger);
    ~CGraphicalTableLedger() override;

    void OnCollideWithMouseLine() override;
    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override;
    bool IsMouseOver(CVector2<float> const& /*Point*/) override { return true; }
    using CGuiObject::IsMouseOver;
    void Update(CMouse* pMouse) override;
    void KillObject() override;
    void Show() override;
    void Hide() override;
    CString GetName() const override { return CString(NAME); }
    char const* GetKindName() const override { return "ledgertable"; }

    void CreatPrintText();
    void ClearText();
    void ScrollbarChange();

    std::vector<CVector4<int>> const& GetItemPosition() const { return m_ItemRects; }
    std::vector<CVector4<int>> const& GetHeaderPosition() const { return m_HeaderRects; }
    std::vector<CVector4<int>> const& GetRealHeaderPosition() const { return m_ScreenHeaderRects; }

    // The index of the first row shown for a slider value: the value rounded half up.
    static int FirstRowOf(float fSliderValue);

    int GetVisibleRows() const { return m_nVisibleRows; }
    CScrollbar* GetSlider() const { return m_pSlider; }
    std::vector<CInstantTextBox*> const& GetHeaderTexts() const { return m_HeaderTexts; }
    std::vector<CRZIcon*> const& GetHeaderPictures() const { return m_HeaderPictures; }
    std::vector<CInstantTextBox*> const& GetCellTexts() const { return m_CellTexts; }
    std::vector<CRZIcon*> const& GetCellIcons() const { return m_CellIcons; }
    std::vector<std::pair<CVector4<int>, CTableLedgerItem>> const& GetRowAreas() const { return m_RowAreas; }

private:
    void CreateSlider();
    void CreateHeader();
    // The shields of a multiple cell across its column.
    void AddShields(CTableLedgerItem const& Cell, CVector4<int> const& Column, int nRowTop);
    // The shield, picture and text of any other cell; answers the picture width that moves the text.
    int AddCellPictures(CTableLedgerItem const& Cell, CVector4<int> const& Column, int nRowTop);
    CRZIcon* CreateShield(int nCountry);
    CVector4<int> OnScreen(CVector4<int> const& r) const;

    int m_nRefresh = 0;
    CGui* m_pGui;
    CTableLedgerData* m_pData;
    std::vector<CInstantTextBox*> m_HeaderTexts;
    std::vector<CRZIcon*> m_HeaderPictures;
    std::vector<CInstantTextBox*> m_CellTexts;
    std::vector<CRZIcon*> m_CellIcons;
    CGraphicsObject* m_pGraphics;
    std::unique_ptr<C2dObject> m_pCollisionArea;
    std::vector<CVector4<int>> m_HeaderRects;
    std::vector<CVector4<int>> m_ScreenHeaderRects;
    std::vector<CVector4<int>> m_ItemRects;
    std::vector<std::pair<CVector4<int>, CTableLedgerItem>> m_RowAreas;
    CGraphicsSet* m_pSet;
    CVector2<int> m_Size;
    CVector2<int> m_Position;
    CScrollbar* m_pSlider = nullptr;
    int m_nVisibleRows = 0;
    CScrollbarObserverGlue<CGraphicalTableLedger> m_SliderGlue;
    TStatisticsLedger* m_pLedger;
};
