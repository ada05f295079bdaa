// A plain model of the text buffer's layout and word moves, for comparing the buffer against:
// it wraps by measuring the whole rest of the text for every row and counting characters up one
// by one, and it walks word moves over row texts, as the rules read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/font.h"
#include "engine/text/textbuffer.h"

// Builds a slow reference layout for checking the text buffer: CLayoutModel wraps its text once on
// construction into SModelRow rows, each row's text carrying the line end that closes it. GetRow,
// IndexOf, CharacterAt and PrefixEnd map between rows, columns and indices into the unwrapped
// text, and WordLeft and WordRight are built on them. PrefixEnd wraps again from scratch for every
// call, so the model trades speed for directness. MakeModelTexts supplies repeatable inputs drawn
// from the characters these rules care about.
struct SModelRow
{
    // For a row broken at a space, the closing "\n" stands in for the dropped space; for a row
    // broken inside a word, it is added and stands for no character of the text.
    std::string m_Text; // with the line end that closes it
    // True only for rows cut inside a word; IndexOf then counts one character less for the row.
    bool m_bInWord = false;

    bool operator==(SModelRow const&) const = default;
};

class CLayoutModel
{
public:
    CLayoutModel(CFont const& Font, int32_t nWidth, bool bSideways, std::string Text)
        : m_Font(Font), m_nWidth(nWidth), m_Text(Text)
    {
        // m_Text is copied from Text in the initializer list before Text is moved here, so m_Text
        // keeps the whole text.
        m_Rows = Wrap(std::move(Text), bSideways);
    }

    std::vector<SModelRow> Wrap(std::string Rest, bool bSideways) const
    {
        std::vector<SModelRow> rows;
        // Width measures the widest line of everything left, so the loop runs while any remaining
        // line is too wide; sideways text is never wrapped.
        while (!bSideways && !Rest.empty() && Width(Rest) > m_nWidth)
        {
            std::size_t const lineEnd = std::min(Rest.find('\n'), Rest.size());
            // When the first line fits, a '\n' must follow it, since otherwise the whole rest
            // would fit and the loop would have ended.
            if (Width(Rest.substr(0, lineEnd)) <= m_nWidth)
            {
                rows.push_back({Rest.substr(0, lineEnd + 1), false});
                Rest.erase(0, lineEnd + 1);
                continue;
            }
            // reaching becomes the fewest characters whose width meets the row width; at 10 pixels
            // a character and 50 wide that is 5.
            std::size_t reaching = Rest.size();
            for (std::size_t count = 1; count <= Rest.size(); ++count)
            {
                if (Width(Rest.substr(0, count)) >= m_nWidth)
                {
                    reaching = count;
                    break;
                }
            }
            std::size_t const firstSpace = Rest.find(' ');
            int32_t const lastSpace = CTextBuffer::FindLastSpaceInLine(CString(Rest), static_cast<int32_t>(reaching));
            // Breaks at a space only when one exists and the text before the first space fits; the
            // space itself is erased, not kept in the row.
            if (firstSpace != std::string::npos && lastSpace >= 0 && Width(Rest.substr(0, firstSpace)) <= m_nWidth)
            {
                auto const taken = static_cast<std::size_t>(lastSpace);
                rows.push_back({Rest.substr(0, taken) + "\n", false});
                Rest.erase(0, taken + 1);
            }
            else
            {
                // Otherwise the word is cut at reaching: "abcdefgh" at five per row gives "abcde/"
                // flagged and leaves "fgh".
                rows.push_back({Rest.substr(0, reaching) + "\n", true});
                Rest.erase(0, reaching);
            }
        }
        for (std::size_t lineEnd = Rest.find('\n'); lineEnd != std::string::npos; lineEnd = Rest.find('\n'))
        {
            rows.push_back({Rest.substr(0, lineEnd + 1), false});
            Rest.erase(0, lineEnd + 1);
        }
        // The rest always ends the list, so there is at least one row and a text ending in '\n'
        // ends with an empty row.
        rows.push_back({Rest, false});
        return rows;
    }

    std::vector<SModelRow> const& GetRows() const { return m_Rows; }

    // Rows as "text|flag", line ends shown as "/".
    static std::vector<std::string> Describe(std::vector<SModelRow> const& Rows)
    {
        // Uses the same "text|flag" form as the fixture's Rows, so model and buffer rows compare
        // as strings.
        std::vector<std::string> described;
        for (SModelRow const& row : Rows)
        {
            std::string text = row.m_Text;
            std::replace(text.begin(), text.end(), '\n', '/');
            described.push_back(text + (row.m_bInWord ? "|1" : "|0"));
        }
        return described;
    }
    int32_t GetLastRow() const { return static_cast<int32_t>(m_Rows.size()) - 1; }

    std::string GetRow(int32_t nRow) const
    {
        // Rows outside the layout are clamped to the first or last row.
        std::string row = m_Rows[static_cast<std::size_t>(std::clamp(nRow, 0, GetLastRow()))].m_Text;
        if (!row.empty() && row.back() == '\n')
        {
            row.pop_back();
        }
        return row;
    }
    int32_t GetRowLength(int32_t nRow) const { return static_cast<int32_t>(GetRow(nRow).size()); }

    int32_t IndexOf(int32_t nRow, int32_t nColumn) const
    {
        int32_t index = 0;
        for (int32_t row = 0; row < nRow && row <= GetLastRow(); ++row)
        {
            SModelRow const& modelRow = m_Rows[static_cast<std::size_t>(row)];
            // With rows "abcde/"|1 and "fgh"|0, IndexOf(1, 2) is 6 - 1 + 2 = 7, the 'h'. The
            // column is not clamped to the row length.
            index += static_cast<int32_t>(modelRow.m_Text.size()) - (modelRow.m_bInWord ? 1 : 0);
        }
        return index + std::max(nColumn, 0);
    }

    // Where the first nIndex characters alone would end.
    CCursorPosition PrefixEnd(int32_t nIndex) const
    {
        std::size_t const count = static_cast<std::size_t>(std::clamp(nIndex, 0, static_cast<int32_t>(m_Text.size())));
        // Wrapping the prefix alone can differ from the full layout: in "abcdefgh" the first 5
        // characters alone stay on one row, so PrefixEnd(5) is (0, 5), not (1, 0).
        std::string wrapped;
        for (SModelRow const& row : Wrap(m_Text.substr(0, count), false))
        {
            wrapped += row.m_Text;
        }
        std::size_t const lastLineEnd = wrapped.rfind('\n');
        std::size_t const column = lastLineEnd == std::string::npos ? wrapped.size() : wrapped.size() - lastLineEnd - 1;
        return CCursorPosition(static_cast<uint16_t>(std::count(wrapped.begin(), wrapped.end(), '\n')),
                               static_cast<uint16_t>(column));
    }

    static bool IsSeparator(char Character) { return Character == ' ' || Character == '!'; }

    // Ctrl+Left as the rules read; answers the new cursor and whether it climbed rows.
    std::pair<CCursorPosition, bool> WordLeft(CCursorPosition Cursor) const
    {
        int32_t row = Cursor.GetRow();
        int32_t column = Cursor.GetColumn();
        bool climbed = false;
        for (;;)
        {
            if (column == 0)
            {
                if (row == 0)
                {
                    break;
                }
                --row;
                // An empty row gives column 0 again, so the loop keeps climbing past it.
                column = GetRowLength(row);
                climbed = true;
                continue;
            }
            int32_t const index = IndexOf(row, column);
            if (CharacterAt(index - 1) == '!')
            {
                --column;
                break;
            }
            std::string const rowText = GetRow(row);
            int32_t previous = 0;
            // Searching starts two left of the cursor, skipping the character just before it, and
            // never checks position 0; with "ab cd" and the cursor at (0, 5) it finds the space at
            // 2 and answers (0, 3).
            for (int32_t position = std::min(column - 2, static_cast<int32_t>(rowText.size()) - 1); position > 0;
                 --position)
            {
                if (IsSeparator(rowText[static_cast<std::size_t>(position)]))
                {
                    previous = position;
                    break;
                }
            }
            if (previous != 0)
            {
                column = previous + 1;
                break;
            }
            if (row == 0)
            {
                column = 0;
                break;
            }
            int32_t const rowStart = IndexOf(row, 0);
            char const before = CharacterAt(rowStart - 1);
            // A row that starts after a separator, a line end or a tab starts a word, so the move
            // stops there; a row cut inside a word climbs on into the row above.
            if (IsSeparator(before) || before == '\n' || before == '\t')
            {
                column = 0;
                break;
            }
            --row;
            column = GetRowLength(row);
            climbed = true;
        }
        return {CCursorPosition(static_cast<uint16_t>(row), static_cast<uint16_t>(column)), climbed};
    }

    // Ctrl+Right as the rules read.
    CCursorPosition WordRight(CCursorPosition Cursor) const
    {
        int32_t const row = Cursor.GetRow();
        int32_t const column = Cursor.GetColumn();
        int32_t const rowLength = GetRowLength(row);
        bool const onLastRow = row >= GetLastRow();
        if (onLastRow && column >= rowLength)
        {
            return Cursor;
        }
        std::string const rowText = GetRow(row);
        // With "ab cd" and the cursor at (0, 0), the space at 2 gives next 3 and PrefixEnd(3)
        // answers (0, 3).
        std::size_t const separator = rowText.find_first_of(" !", static_cast<std::size_t>(column));
        int32_t const next = separator == std::string::npos ? rowLength : static_cast<int32_t>(separator) + 1;
        if (next == rowLength)
        {
            return onLastRow ? CCursorPosition(static_cast<uint16_t>(row), static_cast<uint16_t>(rowLength))
                             : CCursorPosition(static_cast<uint16_t>(row + 1), 0);
        }
        int32_t const target = IndexOf(row, column) + next - column;
        return target <= static_cast<int32_t>(m_Text.size()) ? PrefixEnd(target) : Cursor;
    }

private:
    int32_t Width(std::string const& Text) const { return m_Font.GetWidthOfString(CString(Text)); }

    char CharacterAt(int32_t nIndex) const
    {
        // Before the text reads as a line end, so index 0 counts as a line start; past the end
        // reads as '\0'.
        return nIndex >= 0 && nIndex < static_cast<int32_t>(m_Text.size()) ? m_Text[static_cast<std::size_t>(nIndex)]
                                                                            : (nIndex < 0 ? '\n' : '\0');
    }

    // Held by reference, so the font must outlive the model.
    CFont const& m_Font;
    int32_t m_nWidth;
    std::string m_Text;
    std::vector<SModelRow> m_Rows;
};

// Texts of letters, spaces, exclamation marks and line ends, the same on every run.
inline std::vector<std::string> MakeModelTexts(std::size_t nCount, std::size_t nMaxLength)
{
    // Letters and spaces appear twice, weighting them over '!', '\n' and 'd'.
    static char const alphabet[] = {'a', 'b', 'c', 'a', 'b', ' ', ' ', '!', '\n', 'd'};
    std::vector<std::string> texts;
    // A fixed seed gives the same texts on every run.
    uint32_t state = 20240611u;
    for (std::size_t i = 0; i < nCount; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // Each step is a linear congruential update, and only its high bits are used; lengths run
        // from 0 to nMaxLength.
        std::size_t const length = (state >> 16) % (nMaxLength + 1);
        std::string text;
        for (std::size_t c = 0; c < length; ++c)
        {
            state = state * 1664525u + 1013904223u;
            text += alphabet[(state >> 16) % sizeof(alphabet)];
        }
        texts.push_back(text);
    }
    return texts;
}
