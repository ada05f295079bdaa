// CRowLedgerGraphics: laying the blocks out line by line and column by column.
#include "graphics/gui/ledgerrow.h"

#include <cstdint>
#include <utility>

#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"

// Only the GUI, the records, the size and the position are kept; the graphics object, the
// rectangles and the set are ignored.
CRowLedgerGraphics::CRowLedgerGraphics(std::vector<SRowLedgerData> Records, CGui& Gui,
                                       CGraphicsObject& /*Graphics*/,
                                       std::vector<CVector4<int>> const& /*HeaderRects*/,
                                       std::vector<CVector4<int>> const& /*ItemRects*/, CGraphicsSet& /*Set*/,
                                       CVector2<int> Size, CVector2<int> Position)
    : CGuiObject(nullptr, &Gui),
      m_pGui(&Gui),
      m_Records(std::move(Records)),
      m_Size(Size),
      m_Position(Position)
{
    CreateText();
    Show();
    Gui.AppendGuiObject(this);
}

CInstantTextBox* CRowLedgerGraphics::AddText(CString const& Type, CString const& Text, int x, int y)
{
    // A type the GUI does not know gives null, and then nothing is kept or drawn for that text.
    CInstantTextBox* const pText = m_pGui->CreateInstantTextBox(Type);
    if (pText != nullptr)
    {
        pText->ChangeString(Text);
        pText->MoveTo(CVector2<int>(x, y));
        m_Texts.push_back(pText);
    }
    return pText;
}

void CRowLedgerGraphics::CreateText()
{
    // With no blocks there is nothing to measure the columns by, and nothing to draw.
    if (m_Records.empty())
    {
        return;
    }
    CInstantTextBox* const pProbe = m_pGui->CreateInstantTextBox(m_Records.front().m_HeadingType);
    if (pProbe == nullptr)
    {
        return;
    }
    int const nColumnWidth = pProbe->GetMaxWidth() + COLUMN_EXTRA;
    int const nLineHeight = pProbe->GetMaxHeight();
    pProbe->KillObject();
    int const x0 = static_cast<int16_t>(m_Position.x);
    int const y0 = static_cast<int16_t>(m_Position.y);
    int nLine = 0;
    int nColumnOffset = 0;
    int nHeadingX = x0;
    for (SRowLedgerData const& Record : m_Records)
    {
        // A heading never starts a new column by itself: it takes the current line, even one past
        // the height.
        AddText(Record.m_HeadingType, Record.m_Heading, nHeadingX, y0 + nLine * nLineHeight);
        ++nLine;
        int nEntryX = x0 + nColumnOffset;
        for (size_t i = 0; i < Record.m_Entries.size(); i += 2)
        {
            int const y = y0 + nLine * nLineHeight;
            AddText(Record.m_EntryType, Record.m_Entries[i], nEntryX, y);
            CInstantTextBox* const pValue = m_pGui->CreateInstantTextBox(Record.m_EntryType);
            if (pValue != nullptr)
            {
                pValue->ChangeString(i + 1 < Record.m_Entries.size() ? Record.m_Entries[i + 1] : CString());
                // The value box stands on its label's line, at the label's x plus the value box's
                // own maximum width minus 30.
                pValue->MoveTo(CVector2<int>(nEntryX + pValue->GetMaxWidth() - VALUE_BACK, y));
            }
            ++nLine;
            // Only an entry line that passes the height starts the next column, after it has been placed.
            if (nLineHeight > 0 && nLine * nLineHeight > m_Size.y)
            {
                nColumnOffset += nColumnWidth;
                nHeadingX += nColumnWidth;
                nEntryX += nColumnWidth;
                nLine = 0;
            }
            if (pValue != nullptr)
            {
                m_Texts.push_back(pValue);
            }
        }
    }
}

void CRowLedgerGraphics::Show()
{
    m_bShown = true;
    for (CInstantTextBox* const pText : m_Texts)
    {
        pText->Show();
    }
}

void CRowLedgerGraphics::Hide()
{
    m_bShown = false;
    for (CInstantTextBox* const pText : m_Texts)
    {
        pText->Hide();
    }
}

void CRowLedgerGraphics::KillObject()
{
    // The base is killed first; then the boxes are killed and the list is emptied, so a later Show
    // or Hide touches none of them.
    CGuiObject::KillObject();
    for (CInstantTextBox* const pText : m_Texts)
    {
        pText->KillObject();
    }
    m_Texts.clear();
}
