// The writer: persistent objects as statements key = value, in the text script format or the binary token format.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "engine/data/token.h"

class CBlob;
class CFile;
class CID;
template<class T>
class CRef;

// Every operation builds tokens and Write(CToken const&) alone decides how a
// token reaches the file. The text layout: a statement is the indentation
// (four blanks a level), the key, "=", the value and a line feed; a block opens
// on its key's line and closes with "}" on a line of its own.
//
// What the text form cannot carry is left out, so that everything written
// reads back as the token it was written as: a double quote inside a string,
// and the characters that end a bare word inside a name (a name that would
// need them is written in quotes instead).
class CWriter
{
public:
    // Takes ownership of an open file; binary when the file is.
    explicit CWriter(CFile* pFile);
    // Opens a disc file for writing: binary when the binary flag is set, else
    // wide text when the wide flag is, else text. Raises CFileException when it
    // cannot be opened.
    CWriter(CString const& FileName, bool bWide, bool bBinary, int nLevel);
    CWriter(CWriter const&) = delete;
    CWriter& operator=(CWriter const&) = delete;
    virtual ~CWriter();

    bool IsBinary() const { return m_bBinary; }
    // Flushes what was written to the file. Raises CFileException "Could not
    // write file: <name>" when not all of it reached the file (a full disc), so
    // a writer that renames a finished file into place never reports a cut one
    // as saved.
    void Finish();
    int32_t GetLevel() const { return m_nLevel; }

    // Token output
    // Text form: the token's text as it is; binary form: its code and payload.
    void Write(CToken const& Token);
    // The token of a type: its text (keyword, structural character or layout) or its bare code.
    void WriteTokenType(int nType);
    void WriteMany(int nType, int nCount);
    // Text form: level - 1 indents of four blanks.
    void WriteIndent();
    // The indentation, the key and "=".
    void WriteLabel(int nKey);
    // "{" and a line end, or nothing for the top-level list; one level deeper.
    void WriteStartList();
    // One level back, the indentation and "}" with a line end; nothing for the top-level list.
    void WriteEndList();

    // Objects
    void Write(CPersistent const& Object);
    // A null object writes nothing.
    void Write(CPersistent const* pObject);
    // The object's members at the top of the file, without braces and indentation.
    void WriteTopLevelList(CPersistent const& Object);
    void Write(int nKey, CPersistent const& Object);
    // A null object writes nothing, not even its key.
    void Write(int nKey, CPersistent const* pObject);
    // Under a name or a date rather than a keyword; a null object writes nothing.
    void Write(CString const& Name, CPersistent const* pObject);

    // Simple values: the label, the value and a line end.
    void Write(int nKey, int nValue);
    void Write(int nKey, unsigned int nValue);
    // Six decimals in the text form.
    void Write(int nKey, float fValue);
    void Write(int nKey, bool bValue);
    // Three decimals in the text form, the raw thousandths in the binary form.
    void Write(int nKey, CFixedPoint Value);
    void Write(int nKey, CString const& Value);
    // Taken as a string (not as the bool a pointer would convert to).
    void Write(int nKey, char const* Value);
    // The value's keyword.
    void WriteTokenValue(int nKey, int nValueType);
    // The string in double quotes (at most 252 characters, double quotes left
    // out) in the text form; at most 254 characters in the binary form. Then a line end.
    void WriteString(CString const& Text);
    // A flag filed under a name, with a keyword as its value.
    void Write(CString const& Name, int nValueType);

    // Composite values
    // A block of x and y, then an empty line.
    void Write(int nKey, CPoint<float> const& Point);
    void Write(int nKey, CPoint<int> const& Point);
    // Identity blocks; defined with the identity type.
    void Write(CID& Identity);
    void Write(int nKey, CID& Identity);
    // Identity blocks of references, then an empty line; defined with the reference type.
    template<class T>
    void Write(int nKey, CRef<T> const& Reference);
    template<class T>
    void WriteRemoteReference(int nKey, CRef<T> const& Reference);
    // The blob's Base64 text in pieces. A null blob writes nothing.
    void Write(int nKey, CBlob const* pBlob);
    // Uniform lists: nothing when empty; else the elements on one line, each
    // followed by a blank. Strings stand in double quotes in the text form.
    void WriteUniform(int nKey, CArray<CString> const& Values);
    void WriteUniformWithSpace(int nKey, CArray<int> const& Values);
    void WriteUniformWithSpace(int nKey, CArray<unsigned short> const& Values);
    void WriteUniformWithSpace(int nKey, CArray<float> const& Values);
    // Fixed-point elements are decimals in the text form and raw thousandths in
    // the binary form, as single fixed-point values are.
    void WriteUniformWithSpace(int nKey, CArray<CFixedPoint> const& Values);
    void WriteUniformWithSpace(int nKey, CList<CFixedPoint> const& Values);
    // The element line starts one level deeper than the key.
    void WriteUniformWithSpace(int nKey, CList<int> const& Values);
    // Nothing when empty; else each object under the element key (null pointers left out).
    template<class T>
    void Write(int nKey, CArray<T> const& Objects, int nElementKey);
    // Nothing when empty; else each command under its own keyword id.
    template<class T>
        requires CTokenTypedPersistent<T>
    void Write(int nKey, CList<T*> const& Commands);

private:
    void WriteBinary(CToken const& Token);
    void WriteLineEnd();
    // A string token of the text as it can stand bare (or, when it cannot, quoted).
    void WriteName(CString const& Name);
    void WriteQuoted(CString const& Text, int32_t nMaxLength);
    // One string of a list: a token of its own in the binary form, quoted and
    // followed by a blank in the text form.
    void WriteListString(CString const& Text);
    template<class TValues>
    void WriteUniformTokens(int nKey, TValues const& Values, bool bIndentFirst);
    // The token of a float value: "%f" in the text form, every bit in the binary form.
    CToken FloatToken(float fValue) const;
    // { x = number y = number }
    template<class T>
    void WritePoint(int nKey, CPoint<T> const& Point);

    int32_t m_nLevel = 0;
    std::unique_ptr<CFile> m_pFile;
    bool m_bBinary = false;
    // The list opened at level -1 is the top-level list: it gets no braces.
    bool m_bTopLevelOpen = false;
};

// Templates

template<class TValues>
void CWriter::WriteUniformTokens(int nKey, TValues const& Values, bool bIndentFirst)
{
    if (Values.begin() == Values.end())
    {
        return;
    }
    WriteLabel(nKey);
    WriteStartList();
    if (bIndentFirst)
    {
        WriteIndent();
    }
    for (auto const& Value : Values)
    {
        using TElement = std::remove_cvref_t<decltype(Value)>;
        if constexpr (std::is_same_v<TElement, unsigned short>)
        {
            Write(CToken(static_cast<int>(Value)));
        }
        else if constexpr (std::is_same_v<TElement, float>)
        {
            Write(FloatToken(Value));
        }
        else if constexpr (std::is_same_v<TElement, CFixedPoint>)
        {
            // As single values: the raw thousandths in the binary form, which a
            // float could not carry exactly (1234.567 would turn into 1234.5670166).
            Write(m_bBinary ? CToken(static_cast<int>(Value.GetUnderlyingValue())) : CToken(Value));
        }
        else
        {
            Write(CToken(Value));
        }
        WriteTokenType(TOKEN_BLANK);
    }
    WriteEndList();
}

template<class T>
void CWriter::Write(int nKey, CArray<T> const& Objects, int nElementKey)
{
    if (Objects.empty())
    {
        return;
    }
    WriteLabel(nKey);
    WriteStartList();
    for (T const& Object : Objects)
    {
        if constexpr (std::is_pointer_v<T>)
        {
            Write(nElementKey, static_cast<CPersistent const*>(Object));
        }
        else
        {
            Write(nElementKey, static_cast<CPersistent const&>(Object));
        }
    }
    WriteEndList();
}

template<class T>
    requires CTokenTypedPersistent<T>
void CWriter::Write(int nKey, CList<T*> const& Commands)
{
    if (Commands.IsEmpty())
    {
        return;
    }
    WriteLabel(nKey);
    WriteStartList();
    for (T const* pCommand : Commands)
    {
        if (pCommand != nullptr)
        {
            Write(static_cast<int>(pCommand->GetTokenType()), static_cast<CPersistent const&>(*pCommand));
        }
    }
    WriteEndList();
}
