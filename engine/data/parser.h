// The reader: statements key = value with blocks in braces, read from either lexer and converted into the program's types.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/array.h"
#include "engine/core/associativearray.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/ternary.h"
#include "engine/core/text.h"
#include "engine/data/lexer.h"
#include "engine/data/persistent.h"
#include "engine/data/token.h"

class CBlob;
class CID;
template<class T>
class CRef;

// The kinds of recorded errors, and what an unreadable string becomes.
inline constexpr char READER_ERROR_UNEXPECTED[] = "Unexpected";
inline constexpr char READER_ERROR_MALFORMED[] = "Malformed";
inline constexpr char READER_UNREADABLE_STRING[] = "Unreadable String";
// The token of the error entry that marks input ending inside a block.
inline constexpr char READER_TRUNCATED_TOKEN[] = "end of file";

// One recorded error: its kind, the lexer's line when it was recorded, and the
// text of the offending token.
class CReaderErrorEntry
{
public:
    CReaderErrorEntry(CString const& Kind, int32_t nLine, CString const& Token);

    // Kind + " token: " + token + ", near line: " + line.
    CString GetInfo() const;

    CString const& GetKind() const { return m_Kind; }
    int32_t GetLine() const { return m_nLine; }
    CString const& GetToken() const { return m_Token; }

    bool operator==(CReaderErrorEntry const& Other) const = default;

private:
    CString m_Kind;
    int32_t m_nLine;
    CString m_Token;
};

// Reads one file, one packet or one set of packets. Errors in the data are
// never raised: they are recorded, the faulty value is skipped or replaced,
// and reading goes on. Input that ends inside a block is recorded too (as an
// "Unexpected" entry with the token "end of file"), so that a loader can
// refuse a truncated file instead of taking it as complete.
class CReader
{
public:
    using CContext = CValueAssociativeArray<CString, void const*>;

    // Takes ownership of the lexer (and so of its file).
    CReader(CLexer* pLexer, CString const& SessionName);
    CReader(CLexer* pLexer, CContext Context, CString const& SessionName);
    CReader(CReader const&) = delete;
    CReader& operator=(CReader const&) = delete;
    virtual ~CReader();

    // Strict reading, for input the program wrote itself (a save game): a statement whose key is punctuation, or
    // whose key is not followed by "=", is recorded as "Malformed" instead of swallowing the token after the key;
    // and readers that pass over the unknown keys of hand-written files record them as damage (IsStrict).
    void SetStrict(bool bStrict) { m_bStrict = bStrict; }
    bool IsStrict() const { return m_bStrict; }

    // True while no error was recorded; once false it stays false.
    bool IsOk() const { return m_Errors.IsEmpty(); }
    // Every entry's info followed by a line feed.
    CString GetErrors() const;
    CList<CReaderErrorEntry> const& GetErrorList() const { return m_Errors; }
    // True once the input ended inside a block.
    bool IsTruncated() const { return m_bTruncated; }
    int32_t GetLineNumber() const;
    CString const& GetFileName() const;
    CString const& GetSessionName() const { return m_SessionName; }
    CContext const& GetContext() const { return m_Context; }
    bool IsBinary() const;

    // Walking the tokens
    // Reads key, "=" and value; a statement cut short leaves the tokens it did not reach as they were.
    void ReadSimpleStatement();
    // True when the next token is "}" or the end of input.
    bool IsAtListEnd();
    // The next token without taking it, for a reader that accepts two forms of one value.
    CToken const& PeekNext();
    bool IsAtFileEnd();
    // Fetches the next token: 1, or 0 at the end of input.
    int ReadToken();
    // The lexer's current token.
    CToken const& GetLast() const;
    CToken const& GetKey() const { return m_Key; }
    CToken const& GetOperator() const { return m_Operator; }
    CToken const& GetValue() const { return m_Value; }
    // When the value is "{", skips the whole block.
    void SkipToken();
    // Records the key as "Unexpected" and skips its value.
    void ReportUnexpected();
    // Records the lexer's current token as "Malformed"; nothing is skipped.
    void ReportMalformed();
    // As ReportMalformed, for a value that reads but cannot be taken on as it
    // is (its written form would read back as another value): the object that
    // holds it is to be refused whole, not read with a default in its place.
    void ReportRefused();
    // Values refused so far; a reader of several objects compares the counts.
    int32_t GetRefusedCount() const { return m_nRefused; }

    // Values: the value token converted; a failure records "Malformed" and leaves
    // the target as the conversion leaves it (0 for the 16- and 8-bit targets).
    void Read(int& Value);
    void Read(unsigned int& Value);
    void Read(unsigned short& Value);
    void Read(unsigned char& Value);
    void Read(float& Value);
    // "yes" or "no" in any case.
    void Read(bool& Value);
    // The raw thousandths in the binary form, the decimal text in the text form.
    void Read(CFixedPoint& Value);
    // Unless line feeds are allowed, a text holding one becomes "Unreadable String".
    void Read(CString& Value, bool bLineFeedsAllowed = false);
    // The object's own Read.
    void Read(CPersistent& Object);
    // An identity block; defined with the identity type.
    void Read(CID& Identity);
    // An identity block bound to this reader's session; defined with the reference type.
    template<class T>
    void Read(CRef<T>& Reference);

    // Small composites, from the opening brace (the lexer's current token) on.
    // { x = number y = number }
    void Read(CPoint<float>& Point);
    void Read(CPoint<int>& Point);
    // { number number number } and { number number number number }
    void Read(CVector3<float>& Vector);
    void Read(CVector4<float>& Vector);
    // { string string ... }: Base64 text in pieces, decoded and appended to the blob.
    void Read(CBlob* pBlob);

    // Collections: the statement's value must be the opening brace; each reads up
    // to the closing brace and consumes it. A value that is not a block records
    // "Malformed" and reads nothing, so the enclosing block keeps its brace.
    // A failed element records "Malformed" and takes the value of the one before (0 first).
    void Read(CArray<int>& Values);
    void Read(CArray<unsigned short>& Values);
    void Read(CArray<float>& Values);
    void Read(CArray<CString>& Values);
    // Decimal texts (raw thousandths in the binary form, where a float element
    // counts to its nearest thousandth) without recording errors; a failed element is 0.
    void ReadUniform(CArray<CFixedPoint>& Values);
    // As ReadUniform, overwriting the existing elements in order; surplus values are dropped.
    void ReadUniformIntoArray(CArray<CFixedPoint>& Values);
    void ReadUniform(CList<int>& Values);
    // One block each, read by a fresh element and appended.
    template<class T>
        requires std::derived_from<T, CPersistent> && std::default_initializable<T>
    void Read(CArray<T>& Objects);

    // One statement each: the factory makes the object of the key's id, the
    // object reads the value block and is appended. The collection owns nothing:
    // its owner deletes the objects.
    template<class T>
        requires std::derived_from<T, CPersistent>
    void Read(CArray<T*>& Objects, CFactory& Factory);
    template<class T>
        requires std::derived_from<T, CPersistent>
    void Read(CList<T*>& Objects, CFactory& Factory);
    // Filed under each object's name.
    template<class T>
        requires CNamedPersistent<T>
    void Read(CAssociativeArray<CString, T*>& Objects, CFactory& Factory);
    // Filed under each object's name, inserted in balanced order. The tree keeps
    // one object per name: a later one of the same name (or with no name) is logged and deleted.
    template<class T>
        requires CNamedPersistent<T>
    void Read(CTernary<T*>& Objects, CFactory& Factory);

    // Reads one statement and lets the factory's object of the key's id read the
    // value block; the caller owns the object stored through the first argument.
    // An id the factory knows no object for is logged and skipped: null is
    // stored and the result is false. The string argument is not used.
    template<class T>
        requires std::derived_from<T, CPersistent>
    bool ReadObject(T** ppObject, CFactory& Factory, CString Unused = CString());

private:
    // Fetches through the lexer, keeping count of the open blocks.
    int Fetch();
    void NoteEndOfInput();
    void AddError(char const* Kind, char const* Token);
    void AddMalformed(CToken const& Token);
    // The value is the opening brace of a collection; otherwise "Malformed".
    bool BeginCollection();
    // Fetches the next element into the value token; false at the end of input.
    bool FetchElement();
    // Converts the value token into the element; a failure records "Malformed"
    // and leaves the element as it was.
    template<class T>
    void ConvertElement(T& Element);
    void ConvertElement(CString& Element);
    // Fetches each element of a collection into the value token and calls the
    // function, then consumes the closing brace; false (nothing read) when the
    // value is not a block.
    template<class TFunction>
    bool ReadElements(TFunction&& OnElement);
    template<class T>
    void ReadValues(CArray<T>& Values);
    template<class T>
    void ReadPoint(CPoint<T>& Point);
    template<class T>
    bool ReadPointSlot(int nKeyword, T& Slot);
    template<class T>
    bool ReadNumberSlot(T& Slot);
    bool ExpectClosingBrace();
    // One statement of a factory collection: the object of its key, ready to read
    // its value block, or null when there is none (the value then skipped).
    std::unique_ptr<CPersistent> CreateFromStatement(CFactory& Factory);
    // The object as a T, or null: a foreign class is "Malformed" and its value skipped.
    template<class T>
    std::unique_ptr<T> CreateTyped(CFactory& Factory);
    // The statements of a factory collection, its closing brace consumed: each
    // object made reads its value block and is handed over to the store.
    template<class T, class TStore>
    void ReadFactoryObjects(CFactory& Factory, TStore&& Store);
    // The key of the statement that asked for an object, logged when none is made.
    void LogNoObject(CToken const& Key, int32_t nLine) const;
    void LogDuplicateName(CString const& Name) const;
    template<class T>
    static bool HasName(CTernary<T*> const& Objects, CString const& Name);
    // Equal as the ternary tree compares keys: only A to Z ignore case.
    static bool IsSameTreeKey(CString const& A, CString const& B);
    static void CopyToken(CToken& Target, CToken const& Source);

    CList<CReaderErrorEntry> m_Errors;
    std::unique_ptr<CLexer> m_pLexer;
    CToken m_Key;
    CToken m_Operator;
    CToken m_Value;
    CString m_SessionName;
    CContext m_Context;
    // Blocks opened by "{" and not yet closed, to tell truncated input.
    int32_t m_nOpenBlocks = 0;
    bool m_bTruncated = false;
    int32_t m_nRefused = 0;
    // Set when the current statement's value has been skipped.
    bool m_bValueSkipped = false;
    bool m_bStrict = false;
    // The key and line of the last statement that asked a factory for an
    // object; skipping its value replaces the key token.
    CToken m_ObjectKey;
    int32_t m_nObjectLine = 0;
};

// Templates

template<class T>
void CReader::ConvertElement(T& Element)
{
    T Converted = Element;
    if (m_Value.ReadValue(Converted))
    {
        Element = Converted;
    }
    else
    {
        AddMalformed(m_Value);
    }
}

template<class TFunction>
bool CReader::ReadElements(TFunction&& OnElement)
{
    if (!BeginCollection())
    {
        return false;
    }
    while (!IsAtListEnd())
    {
        if (!FetchElement())
        {
            break;
        }
        OnElement();
    }
    Fetch();
    return true;
}

template<class T>
void CReader::ReadValues(CArray<T>& Values)
{
    // A failed element keeps the value of the one before.
    T Element{};
    ReadElements(
        [&]
        {
            ConvertElement(Element);
            Values.push_back(Element);
        });
}

template<class T>
    requires std::derived_from<T, CPersistent> && std::default_initializable<T>
void CReader::Read(CArray<T>& Objects)
{
    if (!BeginCollection())
    {
        return;
    }
    while (!IsAtListEnd())
    {
        if (Fetch() == 0)
        {
            break;
        }
        if (!GetLast().Match(TOKEN_OPEN_BRACE))
        {
            ReportMalformed();
            continue;
        }
        T Element;
        Element.Read(*this);
        Objects.push_back(Element);
    }
    Fetch();
}

template<class T>
std::unique_ptr<T> CReader::CreateTyped(CFactory& Factory)
{
    std::unique_ptr<CPersistent> pObject = CreateFromStatement(Factory);
    if (pObject == nullptr)
    {
        return nullptr;
    }
    T* const pTyped = dynamic_cast<T*>(pObject.get());
    if (pTyped == nullptr)
    {
        AddError(READER_ERROR_MALFORMED, m_Key.GetText());
        SkipToken();
        return nullptr;
    }
    pObject.release();
    return std::unique_ptr<T>(pTyped);
}

template<class T, class TStore>
void CReader::ReadFactoryObjects(CFactory& Factory, TStore&& Store)
{
    while (!IsAtListEnd())
    {
        if (std::unique_ptr<T> pObject = CreateTyped<T>(Factory))
        {
            pObject->Read(*this);
            Store(std::move(pObject));
        }
    }
    Fetch();
}

template<class T>
    requires std::derived_from<T, CPersistent>
void CReader::Read(CArray<T*>& Objects, CFactory& Factory)
{
    if (!BeginCollection())
    {
        return;
    }
    ReadFactoryObjects<T>(Factory,
                          [&](std::unique_ptr<T> pObject)
                          {
                              Objects.push_back(pObject.get());
                              pObject.release();
                          });
}

template<class T>
    requires std::derived_from<T, CPersistent>
void CReader::Read(CList<T*>& Objects, CFactory& Factory)
{
    if (!BeginCollection())
    {
        return;
    }
    ReadFactoryObjects<T>(Factory,
                          [&](std::unique_ptr<T> pObject)
                          {
                              Objects.Append(pObject.get());
                              pObject.release();
                          });
}

template<class T>
    requires CNamedPersistent<T>
void CReader::Read(CAssociativeArray<CString, T*>& Objects, CFactory& Factory)
{
    if (!BeginCollection())
    {
        return;
    }
    ReadFactoryObjects<T>(Factory,
                          [&](std::unique_ptr<T> pObject)
                          {
                              Objects.Add(CString(pObject->GetName()), pObject.get());
                              pObject.release();
                          });
}

template<class T>
bool CReader::HasName(CTernary<T*> const& Objects, CString const& Name)
{
    if (Objects.Get(Name) != nullptr)
    {
        return true;
    }
    // Keys waiting behind the lock are not seen by Get.
    for (auto const* pEntry : Objects.GetPendingList())
    {
        if (IsSameTreeKey(pEntry->m_Key, Name))
        {
            return true;
        }
    }
    return false;
}

template<class T>
    requires CNamedPersistent<T>
void CReader::Read(CTernary<T*>& Objects, CFactory& Factory)
{
    if (!BeginCollection())
    {
        return;
    }
    Objects.Lock();
    ReadFactoryObjects<T>(Factory,
                          [&](std::unique_ptr<T> pObject)
                          {
                              CString const Name(pObject->GetName());
                              // The tree would replace (and so lose) an object of the same
                              // name, and stores none under an empty name.
                              if (Name.IsEmpty() || HasName(Objects, Name))
                              {
                                  LogDuplicateName(Name);
                                  return;
                              }
                              Objects.Add(Name, pObject.get());
                              pObject.release();
                          });
    Objects.Unlock();
}

template<class T>
    requires std::derived_from<T, CPersistent>
bool CReader::ReadObject(T** ppObject, CFactory& Factory, CString /*Unused*/)
{
    if (ppObject != nullptr)
    {
        *ppObject = nullptr;
    }
    std::unique_ptr<T> pObject = CreateTyped<T>(Factory);
    if (pObject == nullptr)
    {
        LogNoObject(m_ObjectKey, m_nObjectLine);
        return false;
    }
    // The object reads its block even when there is nowhere to store it, so
    // that the statements after it are read in step.
    pObject->Read(*this);
    if (ppObject == nullptr)
    {
        return false;
    }
    *ppObject = pObject.release();
    return true;
}
