// Command members: one list of a class's keyed members serves writing and reading, so that the two can never disagree on keys, order or types.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/command.h"

// A command class lists its members once, in written order:
//
//   template<class TSelf, class TVisitor>
//   static void VisitMembers(TSelf& Self, TVisitor& Visit)
//   {
//       Visit(KEYWORD_COUNTRY, Self.m_Country);
//       Visit.Optional(KEYWORD_CLEAR, Self.m_bClear, Self.m_bClear);
//       Visit.Repeated(KEYWORD_UNIT, Self.m_Units);
//   }
//
// CMemberWriter writes each member; CMemberReader reads the one member whose
// key is the statement's. The value forms of each member type are the pairs
// WriteMemberValue / ReadMemberValue below; other layers add pairs for their
// own types next to the types.

// Value forms. A value that does not convert is recorded by the reader and
// leaves the member as it was.

void WriteMemberValue(CWriter& Writer, int nKey, int32_t nValue);
void ReadMemberValue(CReader& Reader, int32_t& nValue);
void WriteMemberValue(CWriter& Writer, int nKey, uint32_t nValue);
void ReadMemberValue(CReader& Reader, uint32_t& nValue);
// Read only; 16-bit members are written widened.
void ReadMemberValue(CReader& Reader, uint16_t& nValue);
// Written as an int, read into one byte.
void WriteMemberValue(CWriter& Writer, int nKey, uint8_t nValue);
void ReadMemberValue(CReader& Reader, uint8_t& nValue);
void WriteMemberValue(CWriter& Writer, int nKey, bool bValue);
void ReadMemberValue(CReader& Reader, bool& bValue);
// Every bit in the binary form. Only finite values read: a NaN or an infinity
// is recorded as malformed.
void WriteMemberValue(CWriter& Writer, int nKey, float fValue);
void ReadMemberValue(CReader& Reader, float& fValue);
void WriteMemberValue(CWriter& Writer, int nKey, CFixedPoint Value);
void ReadMemberValue(CReader& Reader, CFixedPoint& Value);
// Strings never hold a line feed (one read is "Unreadable String", recorded).
void WriteMemberValue(CWriter& Writer, int nKey, CString const& Value);
void ReadMemberValue(CReader& Reader, CString& Value);
// The identity block { id idtype }.
void WriteMemberValue(CWriter& Writer, int nKey, CID const& Value);
void ReadMemberValue(CReader& Reader, CID& Value);
// A nested block in the object's own member form.
void WriteMemberValue(CWriter& Writer, int nKey, CPersistent const& Value);
void ReadMemberValue(CReader& Reader, CPersistent& Value);
// A block of Base64 pieces; nothing at all without a blob. Reading makes a new blob.
void WriteMemberValue(CWriter& Writer, int nKey, std::unique_ptr<CBlob> const& pValue);
void ReadMemberValue(CReader& Reader, std::unique_ptr<CBlob>& pValue);
// Uniform lists in braces, separated by blanks; nothing at all when empty.
// Reading appends to the list.
void WriteMemberValue(CWriter& Writer, int nKey, CArray<int> const& Values);
void ReadMemberValue(CReader& Reader, CArray<int>& Values);
void WriteMemberValue(CWriter& Writer, int nKey, CArray<CFixedPoint> const& Values);
void ReadMemberValue(CReader& Reader, CArray<CFixedPoint>& Values);
void WriteMemberValue(CWriter& Writer, int nKey, CArray<CString> const& Values);
void ReadMemberValue(CReader& Reader, CArray<CString>& Values);

// The identity of the object referred to, bound to the reader's session when read.
template<class T>
void WriteMemberValue(CWriter& Writer, int nKey, CRef<T> const& Value)
{
    Writer.Write(nKey, Value);
}

template<class T>
void ReadMemberValue(CReader& Reader, CRef<T>& Value)
{
    CID Identity;
    ReadMemberValue(Reader, Identity);
    Value = CRef<T>(Identity, Reader.GetSessionName());
}

// A blob a command owns and copies with itself; written as a block of Base64
// pieces, nothing at all when absent. Reading makes a new blob.
class COwnedBlob
{
public:
    COwnedBlob() = default;
    explicit COwnedBlob(std::unique_ptr<CBlob> pBlob)
        : m_pBlob(std::move(pBlob))
    {
    }
    COwnedBlob(COwnedBlob const& Other)
        : m_pBlob(Other.m_pBlob != nullptr ? std::make_unique<CBlob>(*Other.m_pBlob) : nullptr)
    {
    }
    COwnedBlob& operator=(COwnedBlob const& Other)
    {
        if (this != &Other)
        {
            m_pBlob = Other.m_pBlob != nullptr ? std::make_unique<CBlob>(*Other.m_pBlob) : nullptr;
        }
        return *this;
    }

    CBlob const* Get() const { return m_pBlob.get(); }
    std::unique_ptr<CBlob>& Access() { return m_pBlob; }
    std::unique_ptr<CBlob> const& Access() const { return m_pBlob; }

private:
    std::unique_ptr<CBlob> m_pBlob;
};

void WriteMemberValue(CWriter& Writer, int nKey, COwnedBlob const& Value);
void ReadMemberValue(CReader& Reader, COwnedBlob& Value);

// A text that may hold line feeds.
struct SMultiLineText
{
    CString m_Text;
};

void WriteMemberValue(CWriter& Writer, int nKey, SMultiLineText const& Value);
void ReadMemberValue(CReader& Reader, SMultiLineText& Value);

// A list of records, each one statement under the element key inside the
// list's block; nothing at all when empty. Reading appends the records and
// reports every other statement in the block as unexpected.
template<class TArray>
struct SKeyedElements
{
    int m_nElementKey;
    TArray& m_Values;
};

template<class TArray>
SKeyedElements<TArray> KeyedElements(int nElementKey, TArray& Values)
{
    return SKeyedElements<TArray>{ nElementKey, Values };
}

template<class T>
void WriteMemberValue(CWriter& Writer, int nKey, SKeyedElements<CArray<T> const> const& Elements)
{
    Writer.Write(nKey, Elements.m_Values, Elements.m_nElementKey);
}

bool ExpectBlockValue(CReader& Reader);
void ReadMemberValue(CReader& Reader, CPersistent& Value);

template<class T>
void ReadMemberValue(CReader& Reader, SKeyedElements<CArray<T>> const& Elements)
{
    if (!ExpectBlockValue(Reader))
    {
        return;
    }
    while (!Reader.IsAtListEnd())
    {
        Reader.ReadSimpleStatement();
        if (Reader.GetKey().GetType() != Elements.m_nElementKey)
        {
            Reader.ReportUnexpected();
            continue;
        }
        T Element;
        ReadMemberValue(Reader, static_cast<CPersistent&>(Element));
        Elements.m_Values.push_back(Element);
    }
    Reader.ReadToken();
}

// Helpers of the value forms: a value that must be a single token and is a
// block, or must be a block and is not, is recorded as malformed and passed over.
bool ExpectSingleValue(CReader& Reader);
bool ExpectBlockValue(CReader& Reader);

// Writes every member.
class CMemberWriter
{
public:
    explicit CMemberWriter(CWriter& Writer)
        : m_Writer(Writer)
    {
    }

    template<class T>
    void operator()(int nKey, T const& Value)
    {
        WriteMemberValue(m_Writer, nKey, Value);
    }

    // Written only when the condition holds; always read.
    template<class T>
    void Optional(int nKey, bool bWrite, T const& Value)
    {
        if (bWrite)
        {
            WriteMemberValue(m_Writer, nKey, Value);
        }
    }

    // One statement per element under the same key, in list order.
    template<class T>
    void Repeated(int nKey, CList<T> const& Values)
    {
        for (auto const& Value : Values)
        {
            WriteMemberValue(m_Writer, nKey, Value);
        }
    }

private:
    CWriter& m_Writer;
};

// Reads the member of one statement's key: the first member listed under it.
class CMemberReader
{
public:
    CMemberReader(CReader& Reader, int nKey)
        : m_Reader(Reader)
        , m_nKey(nKey)
    {
    }

    template<class T>
    void operator()(int nKey, T&& Value)
    {
        if (Claim(nKey))
        {
            ReadMemberValue(m_Reader, Value);
        }
    }

    template<class T>
    void Optional(int nKey, bool /*bWrite*/, T&& Value)
    {
        (*this)(nKey, Value);
    }

    // Every statement of the key appends one element.
    template<class T>
    void Repeated(int nKey, CList<T>& Values)
    {
        if (Claim(nKey))
        {
            T Value{};
            ReadMemberValue(m_Reader, Value);
            Values.Append(Value);
        }
    }

    // True once a member took the statement.
    bool IsHandled() const { return m_bHandled; }

private:
    bool Claim(int nKey)
    {
        if (m_bHandled || nKey != m_nKey)
        {
            return false;
        }
        m_bHandled = true;
        return true;
    }

    CReader& m_Reader;
    int m_nKey;
    bool m_bHandled = false;
};

// Where a class's own members stand in its written form: after the common
// members of every command (the usual place) or before them.
enum class EMemberOrder
{
    AFTER_COMMON,
    BEFORE_COMMON,
};

// Writing and reading of a command class from its member list. TBase is the
// class's CCommandOf; TDerived supplies VisitMembers.
template<class TDerived, class TBase, EMemberOrder ORDER = EMemberOrder::AFTER_COMMON>
class CMembersOf : public TBase
{
public:
    using TBase::TBase;

    void WriteMembers(CWriter& Writer) const override
    {
        if constexpr (ORDER == EMemberOrder::AFTER_COMMON)
        {
            TBase::WriteMembers(Writer);
        }
        CMemberWriter Visit(Writer);
        TDerived::VisitMembers(static_cast<TDerived const&>(*this), Visit);
        if constexpr (ORDER == EMemberOrder::BEFORE_COMMON)
        {
            TBase::WriteMembers(Writer);
        }
    }

    void ReadMember(CReader& Reader, int nKey) override
    {
        this->TakeSessionName(Reader);
        CMemberReader Visit(Reader, nKey);
        TDerived::VisitMembers(static_cast<TDerived&>(*this), Visit);
        if (!Visit.IsHandled())
        {
            TBase::ReadMember(Reader, nKey);
        }
    }
};
