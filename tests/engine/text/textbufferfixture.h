// A fixed-width font and a buffer fixture for the text buffer tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/font.h"
#include "engine/text/clipboard.h"
#include "engine/text/textbuffer.h"

// Every character is the same width; a text with line ends measures its widest line.
class CFixedWidthTestFont : public CFont
{
public:
    CFixedWidthTestFont(int32_t nCharacterWidth, int32_t nHeight) : m_nCharacterWidth(nCharacterWidth), m_nHeight(nHeight)
    {
    }

    CString GetName() const override
    {
        return "TEST";
    }
    int32_t GetWidthOfString(CString const& Text) const override
    {
        std::string const text = Text.GetString();
        std::size_t widest = 0;
        std::size_t start = 0;
        for (;;)
        {
            std::size_t const end = text.find('\n', start);
            widest = std::max(widest, (end == std::string::npos ? text.size() : end) - start);
            if (end == std::string::npos)
            {
                break;
            }
            start = end + 1;
        }
        return static_cast<int32_t>(widest) * m_nCharacterWidth;
    }
    int32_t GetHeight() const override
    {
        return m_nHeight;
    }

private:
    int32_t m_nCharacterWidth;
    int32_t m_nHeight;
};

// Counts what the buffer tells its observers, in order: "S" string change, "E" enter.
class CBufferJournal : public CTextBufferObserver
{
public:
    void OnValueChange() override
    {
        m_Journal += 'V';
    }
    void OnStringChange() override
    {
        m_Journal += 'S';
    }
    void OnEnterPressed() override
    {
        m_Journal += 'E';
    }
    std::string m_Journal;
};

// A buffer 50 pixels wide with a font of 10 pixels a character and 16 a line,
// so that five characters fill a row.
class buffer_five_characters_wide : public testing::Test
{
protected:
    buffer_five_characters_wide() : m_Font(10, 16), m_Buffer(m_Clipboard, &m_Font)
    {
        m_Buffer.SetPixelSize(50, 64);
        m_Buffer.Attach(&m_Journal);
    }
    ~buffer_five_characters_wide() override
    {
        m_Buffer.Detach(&m_Journal);
    }

    // The rows as "text|flag" strings, the line ends shown as "/".
    std::vector<std::string> Rows(CString const& Text) const
    {
        std::vector<std::string> rows;
        for (CRow const& row : m_Buffer.GetWrappedTextAsRows(Text))
        {
            std::string text = row.GetTextWithLinefeed().GetString();
            std::replace(text.begin(), text.end(), '\n', '/');
            rows.push_back(text + (row.IsWrappedWithoutSpace() ? "|1" : "|0"));
        }
        return rows;
    }

    // Sets the text and puts the cursor at (row, column) without editing.
    void Given(CString const& Text, uint16_t nRow, uint16_t nColumn)
    {
        m_Buffer.SetString(Text);
        m_Buffer.MoveToStartOfBuffer();
        // Forgets a remembered line end, which would pull the cursor along when moving down.
        m_Buffer.MoveLeft();
        for (uint16_t row = 0; row < nRow; ++row)
        {
            m_Buffer.MoveDown();
        }
        m_Buffer.MoveToStartOfLine();
        for (uint16_t column = 0; column < nColumn; ++column)
        {
            m_Buffer.MoveRight();
        }
        ASSERT_EQ(m_Buffer.GetCursorPosition(), CCursorPosition(nRow, nColumn));
        m_Journal.m_Journal.clear();
    }

    CFixedWidthTestFont m_Font;
    CClipboard m_Clipboard;
    CTextBuffer m_Buffer;
    CBufferJournal m_Journal;
};

inline void PrintTo(CCursorPosition const& Position, std::ostream* pStream)
{
    *pStream << "(" << Position.GetRow() << ", " << Position.GetColumn() << ")";
}
