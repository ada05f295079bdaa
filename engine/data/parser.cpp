// The reader: statements key = value with blocks in braces, read from either lexer and converted into the program's types.
#include "engine/data/parser.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <ostream>
#include <utility>

#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/system/log.h"

namespace
{
// A float token's value to the nearest thousandth; false for a value no
// fixed-point number holds (beyond its range, not a number). The float times
// 1000 is exact in a double, so every machine rounds the same value.
bool NearestThousandths(CToken const& Value, int32_t& nRaw)
{
    float fValue = 0.0f;
    if (!Value.ReadValue(fValue))
    {
        return false;
    }
    double const fThousandths = static_cast<double>(fValue) * 1000.0;
    if (!(fThousandths > static_cast<double>(INT32_MIN) - 0.5 && fThousandths < static_cast<double>(INT32_MAX) + 0.5))
    {
        return false;
    }
    nRaw = static_cast<int32_t>(std::llround(fThousandths));
    return true;
}

// A list element as a fixed-point value, or 0 when it is none; no error is
// recorded. The text form holds decimals. The binary form holds the raw
// thousandths as numbers, as single values travel; a float element (the form
// of older builds) is taken to its nearest thousandth.
CFixedPoint ToleratedFixedPoint(CToken const& Value, bool bBinary)
{
    CFixedPoint Element;
    if (!bBinary)
    {
        if (!Value.ReadValue(Element))
        {
            Element = CFixedPoint();
        }
        return Element;
    }
    int32_t nRaw = 0;
    bool const bRead = Value.Match(TOKEN_FLOAT) ? NearestThousandths(Value, nRaw) : Value.ReadValue(nRaw);
    Element.SetUnderlyingValue(bRead ? nRaw : 0);
    return Element;
}

// A token that can never be a statement's key.
bool IsPunctuation(CToken const& Token)
{
    for (int const nType : {TOKEN_EQUALS, TOKEN_QUOTE, TOKEN_OPEN_BRACE, TOKEN_OPEN_PARENTHESIS,
                            TOKEN_CLOSE_PARENTHESIS, TOKEN_COMMA})
    {
        if (Token.Match(nType))
        {
            return true;
        }
    }
    return false;
}
} // namespace

// CReaderErrorEntry

CReaderErrorEntry::CReaderErrorEntry(CString const& Kind, int32_t nLine, CString const& Token)
    : m_Kind(Kind)
    , m_nLine(nLine)
    , m_Token(Token)
{
}

CString CReaderErrorEntry::GetInfo() const
{
    return m_Kind + " token: " + m_Token + ", near line: " + CString(static_cast<int>(m_nLine));
}

// Construction and state

CReader::CReader(CLexer* pLexer, CString const& SessionName)
    : m_pLexer(pLexer)
    , m_SessionName(SessionName)
{
}

CReader::CReader(CLexer* pLexer, CContext Context, CString const& SessionName)
    : m_pLexer(pLexer)
    , m_SessionName(SessionName)
    , m_Context(std::move(Context))
{
}

CReader::~CReader() = default;

CString CReader::GetErrors() const
{
    CString Errors;
    for (CReaderErrorEntry const& Entry : m_Errors)
    {
        Errors += Entry.GetInfo() + "\n";
    }
    return Errors;
}

int32_t CReader::GetLineNumber() const
{
    return m_pLexer != nullptr ? m_pLexer->LineNumber() : 0;
}

CString const& CReader::GetFileName() const
{
    return m_pLexer != nullptr ? m_pLexer->GetFileName() : EmptyString;
}

bool CReader::IsBinary() const
{
    return m_pLexer != nullptr && m_pLexer->IsBinary();
}

void CReader::AddError(char const* Kind, char const* Token)
{
    m_Errors.Append(CReaderErrorEntry(Kind, GetLineNumber(), Token));
}

void CReader::AddMalformed(CToken const& Token)
{
    AddError(READER_ERROR_MALFORMED, Token.GetText());
}

// Walking the tokens

void CReader::CopyToken(CToken& Target, CToken const& Source)
{
    // A token is a fixed block without pointers: one block copy is cheaper than
    // measuring its text first.
    Target = Source;
}

void CReader::NoteEndOfInput()
{
    if (m_nOpenBlocks > 0 && !m_bTruncated)
    {
        m_bTruncated = true;
        AddError(READER_ERROR_UNEXPECTED, READER_TRUNCATED_TOKEN);
    }
}

int CReader::Fetch()
{
    if (m_pLexer == nullptr)
    {
        return 0;
    }
    int const nResult = m_pLexer->GetTok();
    if (nResult == 0)
    {
        NoteEndOfInput();
        return 0;
    }
    int const nType = m_pLexer->Tok()->GetType();
    if (nType == TOKEN_OPEN_BRACE)
    {
        ++m_nOpenBlocks;
    }
    else if (nType == TOKEN_CLOSE_BRACE && m_nOpenBlocks > 0)
    {
        --m_nOpenBlocks;
    }
    return nResult;
}

CToken const& CReader::PeekNext()
{
    static CToken const s_EndOfInput(TOKEN_END_OF_INPUT, "");
    if (m_pLexer == nullptr)
    {
        return s_EndOfInput;
    }
    CToken const& Next = *m_pLexer->Peek();
    if (Next.Match(TOKEN_END_OF_INPUT))
    {
        NoteEndOfInput();
    }
    return Next;
}

CToken const& CReader::GetLast() const
{
    static CToken const s_None;
    return m_pLexer != nullptr ? *m_pLexer->Tok() : s_None;
}

void CReader::ReadSimpleStatement()
{
    m_bValueSkipped = false;
    // The peek takes over a pending look-ahead.
    PeekNext();
    if (Fetch() == 0)
    {
        return;
    }
    CopyToken(m_Key, GetLast());
    if (m_bStrict && IsPunctuation(m_Key))
    {
        AddMalformed(m_Key);
    }
    if (Fetch() == 0)
    {
        return;
    }
    if (GetLast().Match(TOKEN_EQUALS))
    {
        // Every "=" token reads "=", so once the operator holds one it needs no new copy.
        if (!m_Operator.Match(TOKEN_EQUALS))
        {
            CopyToken(m_Operator, GetLast());
        }
        Fetch();
        CopyToken(m_Value, GetLast());
    }
    // Otherwise the token is dropped, and operator and value stay those of the
    // statement before.
    else if (m_bStrict)
    {
        AddMalformed(GetLast());
    }
}

bool CReader::IsAtListEnd()
{
    CToken const& Next = PeekNext();
    return Next.Match(TOKEN_CLOSE_BRACE) || Next.Match(TOKEN_END_OF_INPUT);
}

bool CReader::IsAtFileEnd()
{
    return PeekNext().Match(TOKEN_END_OF_INPUT);
}

int CReader::ReadToken()
{
    return Fetch();
}

void CReader::SkipToken()
{
    if (!m_Value.Match(TOKEN_OPEN_BRACE))
    {
        return;
    }
    // Token by token, counting braces, so that a block of bare values
    // ("{ a b c }") is passed over as surely as a block of statements, and
    // with a counter instead of recursion, so that no nesting depth can
    // exhaust the stack. The end of input ends the skip.
    int64_t nDepth = 1;
    while (nDepth > 0 && Fetch() != 0)
    {
        CToken const& Token = GetLast();
        if (Token.Match(TOKEN_OPEN_BRACE))
        {
            ++nDepth;
        }
        else if (Token.Match(TOKEN_CLOSE_BRACE))
        {
            --nDepth;
        }
    }
    // The value is passed over: a second skip of the same statement does nothing.
    m_Value = CToken();
    m_bValueSkipped = true;
}

void CReader::ReportUnexpected()
{
    AddError(READER_ERROR_UNEXPECTED, m_Key.GetText());
    SkipToken();
}

void CReader::ReportMalformed()
{
    AddMalformed(GetLast());
}

void CReader::ReportRefused()
{
    AddMalformed(GetLast());
    ++m_nRefused;
}

// Values

void CReader::Read(int& Value)
{
    if (!m_Value.ReadValue(Value))
    {
        AddMalformed(m_Value);
    }
}

void CReader::Read(unsigned int& Value)
{
    if (!m_Value.ReadValue(Value))
    {
        AddMalformed(m_Value);
    }
}

void CReader::Read(unsigned short& Value)
{
    if (!m_Value.ReadValue(Value))
    {
        AddMalformed(m_Value);
    }
}

void CReader::Read(unsigned char& Value)
{
    if (!m_Value.ReadValue(Value))
    {
        AddMalformed(m_Value);
    }
}

void CReader::Read(float& Value)
{
    if (!m_Value.ReadValue(Value))
    {
        AddMalformed(m_Value);
    }
}

void CReader::Read(bool& Value)
{
    if (!m_Value.ReadValue(Value))
    {
        AddMalformed(m_Value);
    }
}

void CReader::Read(CFixedPoint& Value)
{
    if (IsBinary())
    {
        // The binary form carries the raw count of thousandths.
        int nRaw = Value.GetUnderlyingValue();
        if (m_Value.ReadValue(nRaw))
        {
            Value.SetUnderlyingValue(nRaw);
        }
        else
        {
            AddMalformed(m_Value);
        }
        return;
    }
    if (!m_Value.ReadValue(Value))
    {
        AddMalformed(m_Value);
    }
}

void CReader::Read(CString& Value, bool bLineFeedsAllowed)
{
    CString Text(m_Value.GetText());
    if (!bLineFeedsAllowed && Text.Find('\n') >= 0)
    {
        AddMalformed(m_Value);
        Value = READER_UNREADABLE_STRING;
        return;
    }
    Value = std::move(Text);
}

void CReader::Read(CPersistent& Object)
{
    Object.Read(*this);
}

// Small composites

bool CReader::ExpectClosingBrace()
{
    if (Fetch() == 0)
    {
        return false;
    }
    if (GetLast().Match(TOKEN_CLOSE_BRACE))
    {
        return true;
    }
    ReportMalformed();
    // Surplus values are passed over up to the composite's own brace, so that
    // the enclosing object keeps the statements that follow it.
    int32_t nDepth = 0;
    for (;;)
    {
        if (GetLast().Match(TOKEN_OPEN_BRACE))
        {
            ++nDepth;
        }
        else if (GetLast().Match(TOKEN_CLOSE_BRACE))
        {
            if (nDepth == 0)
            {
                return true;
            }
            --nDepth;
        }
        if (Fetch() == 0)
        {
            return false;
        }
    }
}

template<class T>
bool CReader::ReadNumberSlot(T& Slot)
{
    if (Fetch() == 0)
    {
        return false;
    }
    // Whatever stands in a number's place is converted; only one entry is
    // recorded for it. The binary form carries a float as a float token (13),
    // which the writer's own float members produce.
    T Converted = Slot;
    bool const bConverted = GetLast().ReadValue(Converted);
    if (bConverted)
    {
        Slot = Converted;
    }
    bool const bNumber = GetLast().Match(TOKEN_NUMBER) || GetLast().Match(TOKEN_FLOAT);
    if (!bNumber || !bConverted)
    {
        ReportMalformed();
    }
    return true;
}

template<class T>
bool CReader::ReadPointSlot(int nKeyword, T& Slot)
{
    if (Fetch() == 0)
    {
        return false;
    }
    if (!GetLast().Match(nKeyword))
    {
        ReportMalformed();
    }
    if (Fetch() == 0)
    {
        return false;
    }
    if (!GetLast().Match(TOKEN_EQUALS))
    {
        ReportMalformed();
    }
    return ReadNumberSlot(Slot);
}

template<class T>
void CReader::ReadPoint(CPoint<T>& Point)
{
    if (!GetLast().Match(TOKEN_OPEN_BRACE))
    {
        ReportMalformed();
    }
    if (ReadPointSlot(KEYWORD_X, Point.x) && ReadPointSlot(KEYWORD_Y, Point.y))
    {
        ExpectClosingBrace();
    }
}

void CReader::Read(CPoint<float>& Point)
{
    ReadPoint(Point);
}

void CReader::Read(CPoint<int>& Point)
{
    ReadPoint(Point);
}

void CReader::Read(CVector3<float>& Vector)
{
    if (!GetLast().Match(TOKEN_OPEN_BRACE))
    {
        ReportMalformed();
    }
    if (ReadNumberSlot(Vector.x) && ReadNumberSlot(Vector.y) && ReadNumberSlot(Vector.z))
    {
        ExpectClosingBrace();
    }
}

void CReader::Read(CVector4<float>& Vector)
{
    if (!GetLast().Match(TOKEN_OPEN_BRACE))
    {
        ReportMalformed();
    }
    if (ReadNumberSlot(Vector.x) && ReadNumberSlot(Vector.y) && ReadNumberSlot(Vector.z) &&
        ReadNumberSlot(Vector.w))
    {
        ExpectClosingBrace();
    }
}

void CReader::Read(CBlob* pBlob)
{
    CString Text;
    bool const bBlock = ReadElements(
        [&]
        {
            CString Piece;
            Read(Piece, false);
            Text += Piece;
        });
    if (!bBlock || pBlob == nullptr)
    {
        return;
    }
    // Text that is no Base64 (a length that is not a multiple of 4) is a fault
    // of the data, not of the program: it is recorded and nothing is appended.
    try
    {
        pBlob->AppendBase64(Text);
    }
    catch (std::exception const&)
    {
        AddMalformed(CToken(Text));
    }
}

// Collections

bool CReader::BeginCollection()
{
    if (m_Value.Match(TOKEN_OPEN_BRACE))
    {
        return true;
    }
    AddMalformed(m_Value);
    return false;
}

bool CReader::FetchElement()
{
    if (Fetch() == 0)
    {
        return false;
    }
    CopyToken(m_Value, GetLast());
    return true;
}

void CReader::ConvertElement(CString& Element)
{
    Read(Element, false);
}

void CReader::Read(CArray<int>& Values)
{
    ReadValues(Values);
}

void CReader::Read(CArray<unsigned short>& Values)
{
    ReadValues(Values);
}

void CReader::Read(CArray<float>& Values)
{
    ReadValues(Values);
}

void CReader::Read(CArray<CString>& Values)
{
    ReadValues(Values);
}

void CReader::ReadUniform(CArray<CFixedPoint>& Values)
{
    bool const bBinary = IsBinary();
    ReadElements([&] { Values.push_back(ToleratedFixedPoint(m_Value, bBinary)); });
}

void CReader::ReadUniformIntoArray(CArray<CFixedPoint>& Values)
{
    std::size_t nIndex = 0;
    bool const bBinary = IsBinary();
    ReadElements(
        [&]
        {
            CFixedPoint const Element = ToleratedFixedPoint(m_Value, bBinary);
            if (nIndex < Values.size())
            {
                Values[nIndex] = Element;
            }
            ++nIndex;
        });
}

void CReader::ReadUniform(CList<int>& Values)
{
    int nElement = 0;
    ReadElements(
        [&]
        {
            ConvertElement(nElement);
            Values.Append(nElement);
        });
}

// Objects made by a factory

std::unique_ptr<CPersistent> CReader::CreateFromStatement(CFactory& Factory)
{
    ReadSimpleStatement();
    CopyToken(m_ObjectKey, m_Key);
    m_nObjectLine = GetLineNumber();
    std::unique_ptr<CPersistent> pObject = Factory.Create(*this, m_Key.GetType());
    if (pObject == nullptr)
    {
        // The default factory has recorded the key and skipped its value; a
        // factory that made nothing without skipping is made up for here.
        if (!m_bValueSkipped)
        {
            SkipToken();
        }
        return nullptr;
    }
    if (!m_Value.Match(TOKEN_OPEN_BRACE))
    {
        // An object reads a block; left to read a bare value it would take the
        // statements after it, and the enclosing block's closing brace, as its own.
        AddMalformed(m_Value);
        return nullptr;
    }
    return pObject;
}

void CReader::LogNoObject(CToken const& Key, int32_t nLine) const
{
    Log("parser", __LINE__, KorvenhaldError.GetKey())
        << "No object for token: " << Key.GetText() << ", near line: " << nLine << " in file: \""
        << GetFileName() << "\"." << std::endl;
}

void CReader::LogDuplicateName(CString const& Name) const
{
    Log("parser", __LINE__, KorvenhaldError.GetKey())
        << "Dropped object without a name of its own: \"" << Name << "\", near line: " << GetLineNumber()
        << " in file: \"" << GetFileName() << "\"." << std::endl;
}

bool CReader::IsSameTreeKey(CString const& A, CString const& B)
{
    if (A.GetSize() != B.GetSize())
    {
        return false;
    }
    for (int i = 0; i < A.GetSize(); ++i)
    {
        if (CTernary<int>::CompareCharacters(A[static_cast<unsigned>(i)], B[static_cast<unsigned>(i)]) != 0)
        {
            return false;
        }
    }
    return true;
}
