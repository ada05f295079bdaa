// CTextBuffer: the editable, word-wrapped text behind edit boxes, with its rows, cursor, format and observers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/notificationinterface.h"
#include "engine/core/text.h"

class CClipboard;
class CFont;
class CKeyEvent;
class CTextBufferClassObservable;

// A place in the wrapped layout. Written (row, column) in the constructor, as
// people read positions; kept column first.
class CCursorPosition
{
public:
    CCursorPosition() = default;
    CCursorPosition(uint16_t nRow, uint16_t nColumn) : m_nColumn(nColumn), m_nRow(nRow)
    {
    }

    uint16_t GetRow() const { return m_nRow; }
    uint16_t GetColumn() const { return m_nColumn; }
    void SetRow(uint16_t nRow) { m_nRow = nRow; }
    void SetColumn(uint16_t nColumn) { m_nColumn = nColumn; }

    bool operator==(CCursorPosition const& Other) const
    {
        return m_nColumn == Other.m_nColumn && m_nRow == Other.m_nRow;
    }
    bool operator!=(CCursorPosition const& Other) const { return !(*this == Other); }

private:
    uint16_t m_nColumn = 0;
    uint16_t m_nRow = 0;
};

// One row of wrapped text with the line end that closes it (all rows but the
// last have one). A row broken inside a word got its line end from the
// wrapping: that line end is not part of the buffer's text.
class CRow
{
public:
    CRow() = default;
    CRow(CString Text, bool bWrappedWithoutSpace) : m_Text(std::move(Text)), m_bWrappedWithoutSpace(bWrappedWithoutSpace)
    {
    }

    // A break inside a word: all of the text stays on the row.
    static CRow WrappedWithoutSpace(CString const& Text);
    // A break at a space: the space (the text's last character) becomes the line end.
    static CRow WrappedWithSpace(CString const& Text);

    CString const& GetTextWithLinefeed() const { return m_Text; }
    bool IsWrappedWithoutSpace() const { return m_bWrappedWithoutSpace; }

private:
    CString m_Text;
    bool m_bWrappedWithoutSpace = false;
};

// The measures of an interface text format. Formats are never deleted through
// this interface.
class TFormat
{
public:
    virtual CString GetName() const = 0;
    virtual uint16_t GetLineHeight() const = 0;
    virtual uint16_t GetWidthOf(CString const& Text) const = 0;

protected:
    ~TFormat() = default;
};

// The fixed format every buffer carries: 16 pixels a character and a line.
class CFormat final : public TFormat
{
public:
    CString GetName() const override;
    uint16_t GetLineHeight() const override;
    uint16_t GetWidthOf(CString const& Text) const override;
};

class CTextBufferObserver
{
public:
    virtual ~CTextBufferObserver() = default;

    virtual void OnValueChange() = 0;
    virtual void OnStringChange() = 0;
    virtual void OnEnterPressed() = 0;
};

// Forwards each notification to a member function of its owner; a handler
// without a member function does nothing. The glue does not detach itself when
// destroyed: its owner detaches it first.
template<class T>
class CTextBufferObserverGlue : public CTextBufferObserver
{
public:
    using Handler = void (T::*)();

    CTextBufferObserverGlue(T& Owner, Handler pOnValueChange, Handler pOnStringChange, Handler pOnEnterPressed)
        : m_Owner(Owner), m_pOnValueChange(pOnValueChange), m_pOnStringChange(pOnStringChange),
          m_pOnEnterPressed(pOnEnterPressed)
    {
    }

    void OnValueChange() override { Call(m_pOnValueChange); }
    void OnStringChange() override { Call(m_pOnStringChange); }
    void OnEnterPressed() override { Call(m_pOnEnterPressed); }

private:
    void Call(Handler pHandler)
    {
        if (pHandler != nullptr)
        {
            (m_Owner.*pHandler)();
        }
    }

    T& m_Owner;
    Handler m_pOnValueChange;
    Handler m_pOnStringChange;
    Handler m_pOnEnterPressed;
};

class CTextBufferObservable : public CObservable<CTextBufferObserver, CTextBufferClassObservable>
{
public:
    CTextBufferObservable();

    void NotifyStringChange();
    void NotifyEnterPressed();
};

// The interface of an editable text buffer, as the edit boxes use it.
class TTextBuffer : public CTextBufferObservable
{
public:
    ~TTextBuffer() override = default;

    virtual uint16_t GetNoOfRows() const = 0;
    virtual int32_t GetNoOfColumns() const = 0;
    virtual bool GetInsertMode() const = 0;
    virtual bool GetMultiLineMode() const = 0;
    virtual bool GetAllowVerticalScroll() const = 0;
    virtual bool GetAllowHorizontalScroll() const = 0;
    virtual CCursorPosition GetCursorPosition() const = 0;
    virtual CVector2<uint16_t> GetCursorPositionInPixels() const = 0;
    virtual CVector2<uint16_t> GetSize() const = 0;
    virtual void SetSize(CVector2<uint16_t> const& Size) = 0;
    virtual CVector2<uint16_t> GetCanvasSize() const = 0;
    virtual CVector2<uint16_t> GetCanvasOffset() const = 0;
    virtual void SetString(CString const& Text) = 0;
    virtual char GetCharacterAt(CCursorPosition const& Position) const = 0;
    virtual void MoveCursor(CCursorPosition const& Position) = 0;
    virtual CString GetString() const = 0;
    virtual void Write(CString const& Text) = 0;
    virtual void Write(CKeyEvent const& Event) = 0;
    virtual TFormat const& GetFormat() const = 0;
    virtual CString GetWrappedString() const = 0;
    virtual CString GetWrappedString(CString const& Text) const = 0;
    virtual CString GetLastNRows(int32_t nRows) const = 0;
    virtual CString GetRows(int32_t nFirst, int32_t nEnd) const = 0;
    virtual void MoveLeft() = 0;
    virtual void MoveLeft(bool bSelect) = 0;
    virtual void MoveRight() = 0;
    virtual void MoveRight(bool bSelect) = 0;
    virtual void MoveUp() = 0;
    virtual void MoveDown() = 0;
    virtual void MoveToEndOfLine() = 0;
    virtual void MoveToStartOfLine() = 0;
    virtual void MoveToEndOfBuffer() = 0;
    virtual void MoveToStartOfBuffer() = 0;
    virtual void MoveToStartOfBuffer(bool bSelect) = 0;
    virtual void MoveWordLeft() = 0;
    virtual void MoveWordRight() = 0;
    virtual void EnterBackspace() = 0;
    virtual void EnterDelete() = 0;
    virtual void SetInsertMode(bool bInsertMode) = 0;
    virtual void SetMultiLineMode(bool bMultiLineMode) = 0;
    virtual void SetAllowVerticalScroll(bool bAllow) = 0;
    virtual void SetAllowHorizontalScroll(bool bAllow) = 0;
    virtual bool GetSelectionMode() const = 0;
    virtual CString GetSelection() const = 0;
    virtual void Cut() = 0;
    virtual void Paste() = 0;
    virtual void Delete() = 0;
    virtual void Copy() = 0;
    virtual CArray<CRow> GetWrappedTextAsRows(CString Text) const = 0;
    virtual void SetPixelSize(int nWidth, int nHeight) = 0;
    virtual void PrintEnter(bool bPrintEnter) = 0;
};

// The text of an edit box, and the engine's word-wrapping tool: make a buffer
// with a font, set its pixel size and its string, and read the rows back.
//
// The wrapped rows of the buffer's own text are kept until the text, the pixel
// width or the sideways-scrolling setting changes; the font is fixed for the
// buffer's life. Wrapping takes time in step with the length of the text.
// The font must measure a text with line ends as its widest line, and a text
// never narrower than any start of it.
//
// Layout positions are (row, column) of the wrapped rows; indexes count bytes
// of the text. A row broken inside a word adds a line end that is not in the
// text, so positions and indexes convert through the rows. A resize keeps the
// cursor and the selection anchor at their indexes of the text.
class CTextBuffer : public TTextBuffer
{
public:
    static constexpr int32_t NO_ROW_LIMIT = -1;
    static constexpr int32_t DEFAULT_MAX_CHARS = 1000000;
    // How far right of its character the cursor is drawn.
    static constexpr int32_t CURSOR_OFFSET = 3;

    // The clipboard and the font are not owned and must outlive the buffer.
    // Without a font every text measures 0 pixels and nothing wraps.
    CTextBuffer(CClipboard& Clipboard, CFont* pFont);
    CTextBuffer(CTextBuffer const&) = delete;
    CTextBuffer& operator=(CTextBuffer const&) = delete;
    ~CTextBuffer() override;

    // Settings.
    void SetInsertMode(bool bInsertMode) override;
    void SetMultiLineMode(bool bMultiLineMode) override;
    void SetAllowVerticalScroll(bool bAllow) override;
    void SetAllowHorizontalScroll(bool bAllow) override;
    void PrintEnter(bool bPrintEnter) override;
    // -1 is no limit; a buffer always has a row, so 0 counts as 1, and other
    // negative values count as no limit.
    void SetMaxRows(int nMaxRows);
    void SetMaxChars(int nMaxChars);
    // Refused when written alone, as a single character.
    void AddForbiddenChars(char Character);
    // Stored as 16-bit values: the width wraps, the height trims. A new width
    // moves the cursor and the anchor to where their characters went.
    void SetPixelSize(int nWidth, int nHeight) override;
    void SetSize(CVector2<uint16_t> const& Size) override;

    bool GetInsertMode() const override { return m_bInsertMode; }
    bool GetMultiLineMode() const override { return m_bMultiLineMode; }
    bool GetAllowVerticalScroll() const override { return m_bAllowVerticalScroll; }
    bool GetAllowHorizontalScroll() const override { return m_bAllowHorizontalScroll; }
    bool GetSelectionMode() const override { return m_bSelectionMode; }
    bool GetPrintEnter() const { return m_bPrintEnter; }
    int32_t GetMaxRows() const { return m_nMaxRows; }
    int32_t GetMaxChars() const { return m_nMaxChars; }
    CVector2<uint16_t> GetSize() const override { return m_PixelSize; }
    // The row count after the last write.
    uint16_t GetNoOfRows() const override { return m_nRows; }
    // The length of the cursor's row, as the last edit that records it left it.
    int32_t GetNoOfColumns() const override { return m_nColumns; }
    CCursorPosition GetCursorPosition() const override { return m_Cursor; }
    CCursorPosition GetSelectionAnchor() const { return m_SelectionAnchor; }
    int32_t GetRememberedColumn() const { return m_nRememberedColumn; }
    CString GetString() const override { return m_Text; }
    CString GetSelection() const override { return m_Selection; }
    TFormat const& GetFormat() const override { return m_Format; }

    // Layout.
    CArray<CRow> GetWrappedTextAsRows(CString Text) const override;
    CString GetWrappedString(CString const& Text) const override;
    CString GetWrappedString() const override;
    // The rows from nFirst up to, not including, nEnd, clipped to the rows there are.
    CString GetRows(int32_t nFirst, int32_t nEnd) const override;
    // All rows when there are fewer; nothing for a count of 0 or less.
    CString GetLastNRows(int32_t nRows) const override;
    // The index of the last row.
    int32_t GetNoOfRowsInWrappedString() const;
    static int32_t GetNoOfRowsInString(CString const& Text);
    // Row nRow without its line end; the last row when there are fewer.
    CString GetRowNo(int32_t nRow) const;
    int32_t GetSizeOfRowNo(int32_t nRow) const;
    // The length of the cursor's row.
    int32_t GetEndOfLine() const;
    // The end of the cursor's row on the last row: the cursor when it stands at the end of the text.
    CCursorPosition GetEndOfWrappedBuffer() const;
    int32_t GetCursorPositionInString(int32_t nRow, int32_t nColumn) const;
    int32_t GetCursorPositionInString() const;
    // Places the cursor where the first nIndex characters alone would end.
    void CalculateCursorPosition(int32_t nIndex);
    char GetCharacterAt(CCursorPosition const& Position) const override;

    // The smallest position at or after nStart holding a space or "!"; -1 when none.
    static int32_t FindSeparator(CString const& Text, int32_t nStart);
    // The last space before nLimit, stepping from the first space; -1 when the text has
    // no space or its first line ends before its first space.
    static int32_t FindLastSpaceInLine(CString const& Text, int32_t nLimit);
    // The fewest characters, at least one, whose width reaches the pixel width.
    int32_t GetLineCharSize(CString const& Text) const;

    // Pixel geometry for the edit box that draws the buffer.
    CVector2<uint16_t> GetCanvasSize() const override;
    CVector2<uint16_t> GetCanvasOffset() const override;
    CVector2<uint16_t> GetCursorPositionInPixels() const override;

    // Editing.
    void SetString(CString const& Text) override;
    void Write(CString const& Text) override;
    void Write(CKeyEvent const& Event) override;
    void EnterBackspace() override;
    void EnterDelete() override;
    void Delete() override;
    void DeletePosition(int32_t nIndex);
    void Cut() override;
    void Copy() override;
    void Paste() override;

    // Cursor movement; all of them clear the selection text.
    void MoveCursor(CCursorPosition const& Position) override;
    void MoveLeft() override;
    void MoveRight() override;
    void MoveUp() override;
    void MoveDown() override;
    void MoveToStartOfLine() override;
    void MoveToEndOfLine() override;
    void MoveToStartOfBuffer() override;
    void MoveToEndOfBuffer() override;
    void MoveWordLeft() override;
    void MoveWordRight() override;
    int32_t GetPrevSpace() const;
    int32_t GetNextSpace() const;

    // Selecting moves: they extend the selection from its anchor.
    void MoveLeft(bool bSelect) override;
    void MoveRight(bool bSelect) override;
    void MoveToStartOfBuffer(bool bSelect) override;
    void SetSelection();

private:
    // Where one wrapped row lies in the text: its first index and its length
    // without the line end.
    struct SRowSpan
    {
        int32_t m_nStart = 0;
        int32_t m_nLength = 0;
    };

    // The font's width of the text; 0 without a font.
    int32_t Measure(CString const& Text) const;
    int32_t GetFontHeight() const;

    // Wrapping of any text, and the kept wrapping of the buffer's own.
    CArray<CRow> Wrap(std::string const& Text) const;
    // Emits the rows that the too-wide start of one line gives, the line being
    // the text from nPosition up to nLineEnd; answers where the rest, which fits,
    // begins.
    std::size_t BreakLine(std::string const& Text, std::size_t nPosition, std::size_t nLineEnd,
                          CArray<CRow>& Rows) const;
    CArray<CRow> const& GetLayoutRows() const;
    CArray<SRowSpan> const& GetLayoutSpans() const;
    void BuildLayout() const;
    void LayoutChanged();
    // The span of row nRow, the last row standing in for rows beyond it.
    SRowSpan GetSpanOfRow(int32_t nRow) const;
    // The position of an index (clipped to the text) in the current layout; an
    // index where a word is broken across rows is the end of the upper row.
    CCursorPosition GetPositionOfIndex(int32_t nIndex) const;
    // The last separator of the row before column - 1 and after its first character; 0 when none.
    int32_t GetPrevSpaceOfRow(int32_t nRow, int32_t nColumn) const;

    // The text changes only through these two, which drop the kept rows and the pixel cursor.
    // Inserts at the index (clipped to the text) unless the text is full; answers how
    // many characters were added.
    int32_t InsertText(int32_t nIndex, CString const& Text);
    // Removes the characters between the two indexes, in whichever order they come.
    void RemoveText(int32_t nFrom, int32_t nTo);

    // The plain move made a selecting one: a selection starts at the cursor
    // unless one is under way, and the selection text follows the move.
    void MoveSelecting(void (CTextBuffer::*pMove)());
    bool AnchorPrecedesCursor() const;
    void ClearSelectionText();
    void RememberColumn();
    void CountRows();
    void TrimToVisibleRows();
    bool IsTooTall() const;
    void SetCursor(int32_t nRow, int32_t nColumn);

    bool m_bPrintEnter = false;
    bool m_bMultiLineMode = true;
    bool m_bAllowVerticalScroll = true;
    bool m_bAllowHorizontalScroll = false;
    int32_t m_nMaxRows = NO_ROW_LIMIT;
    int32_t m_nMaxChars = DEFAULT_MAX_CHARS;
    CString m_Text;
    // -1 after a move to the end of a line: moving down then keeps to line ends.
    int32_t m_nRememberedColumn = 0;
    CCursorPosition m_Cursor;
    CFormat m_Format;
    uint16_t m_nRows = 1;
    int32_t m_nColumns = 0;
    CVector2<uint16_t> m_PixelSize{256, 64};
    bool m_bInsertMode = true;
    CString m_Selection;
    bool m_bSelectionMode = false;
    CCursorPosition m_SelectionAnchor;
    CClipboard& m_Clipboard;
    CFont* m_pFont;
    // The last pixel cursor and what it was computed for; any change of the text or
    // the size makes it stale.
    mutable CVector2<uint16_t> m_CachedPixelCursor;
    mutable CCursorPosition m_CachedCursor;
    mutable bool m_bPixelCursorValid = false;
    CList<char> m_ForbiddenChars;
    // The wrapped rows of the text and where they lie in it; built on the first
    // query after a change.
    mutable CArray<CRow> m_LayoutRows;
    mutable CArray<SRowSpan> m_LayoutSpans;
    mutable bool m_bLayoutValid = false;
};
