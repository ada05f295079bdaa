// CRowLedgerGraphics: titled blocks of label-and-value lines flowing down a ledger page in columns.
#pragma once

#include <vector>

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/gui/guiobject.h"

class CGraphicsObject;
class CGraphicsSet;
class CInstantTextBox;

// One titled block: its heading and its (label, value) lines.
struct SRowLedgerData
{
    CString m_HeadingType;
    CString m_EntryType;
    CString m_Heading;
    // Label 1, value 1, label 2, value 2, ...; a label without a value shows alone.
    std::vector<CString> m_Entries;
};

// The blocks flow down a column of the widget's height and go on in the next column to the right. The first block's
// heading type sets the column width (its maximum width + 75) and the line height for all. The text boxes belong to
// the GUI and are killed with the widget. It takes no input.
class CRowLedgerGraphics : public CGuiObject
{
public:
    static constexpr char NAME[] = "GraphicalTableLedger";
    // A column is this much wider than the heading box.
    static constexpr int COLUMN_EXTRA = 75;
    // A value starts this far left of the end of its label box.
    static constexpr int VALUE_BACK = 30;

    CRowLedgerGraphics(std::vector<SRowLedgerData> Records, CGui& Gui, CGraphicsObject& Graphics,
                       std::vector<CVector4<int>> const& HeaderRects, std::vector<CVector4<int>> const& ItemRects,
                       CGraphicsSet& Set, CVector2<int> Size, CVector2<int> Position);

    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    bool IsMouseOver(CVector2<float> const& /*Point*/) override { return true; }
    using CGuiObject::IsMouseOver;
    void Update(CMouse* /*pMouse*/) override {}
    void KillObject() override;
    void Show() override;
    void Hide() override;
    CString GetName() const override { return CString(NAME); }
    char const* GetKindName() const override { return "ledgerrows"; }

    void CreateText();
    std::vector<CInstantTextBox*> const& GetTexts() const { return m_Texts; }

private:
    // A shown text box of the type at the point, kept in the texts; null when the type is missing.
    CInstantTextBox* AddText(CString const& Type, CString const& Text, int x, int y);

    CGui* m_pGui;
    std::vector<SRowLedgerData> m_Records;
    CVector2<int> m_Size;
    CVector2<int> m_Position;
    std::vector<CInstantTextBox*> m_Texts;
};
