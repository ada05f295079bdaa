// Command members: the written and read forms of the member types that commands carry.
#include "engine/session/commandmembers.h"

#include <cmath>

#include "engine/data/token.h"

namespace
{
// Reads the value into a copy and keeps it only when the reader recorded no
// error: a value that does not convert leaves the member at what it was.
template<class TRead, class TMember>
void ReadKeeping(CReader& Reader, TMember& Member)
{
    if (!ExpectSingleValue(Reader))
    {
        return;
    }
    int32_t const nErrors = Reader.GetErrorList().GetCount();
    TRead Value = static_cast<TRead>(Member);
    Reader.Read(Value);
    if (Reader.GetErrorList().GetCount() == nErrors)
    {
        Member = static_cast<TMember>(Value);
    }
}
} // namespace

bool ExpectSingleValue(CReader& Reader)
{
    if (!Reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        return true;
    }
    // Taken as the text "{", a block would leave its statements to the command;
    // it is passed over by its braces, since a bare list holds no statements.
    Reader.ReportMalformed();
    Reader.SkipToken();
    return false;
}

bool ExpectBlockValue(CReader& Reader)
{
    if (Reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        return true;
    }
    Reader.ReportMalformed();
    return false;
}

void WriteMemberValue(CWriter& Writer, int nKey, int32_t nValue)
{
    Writer.Write(nKey, static_cast<int>(nValue));
}

void ReadMemberValue(CReader& Reader, int32_t& nValue)
{
    ReadKeeping<int>(Reader, nValue);
}

void WriteMemberValue(CWriter& Writer, int nKey, uint32_t nValue)
{
    Writer.Write(nKey, static_cast<unsigned int>(nValue));
}

void ReadMemberValue(CReader& Reader, uint32_t& nValue)
{
    ReadKeeping<unsigned int>(Reader, nValue);
}

void ReadMemberValue(CReader& Reader, uint16_t& nValue)
{
    ReadKeeping<unsigned short>(Reader, nValue);
}

void WriteMemberValue(CWriter& Writer, int nKey, uint8_t nValue)
{
    Writer.Write(nKey, static_cast<int>(nValue));
}

void ReadMemberValue(CReader& Reader, uint8_t& nValue)
{
    ReadKeeping<unsigned char>(Reader, nValue);
}

void WriteMemberValue(CWriter& Writer, int nKey, bool bValue)
{
    Writer.Write(nKey, bValue);
}

void ReadMemberValue(CReader& Reader, bool& bValue)
{
    ReadKeeping<bool>(Reader, bValue);
}

void WriteMemberValue(CWriter& Writer, int nKey, float fValue)
{
    Writer.Write(nKey, fValue);
}

void ReadMemberValue(CReader& Reader, float& fValue)
{
    // A NaN would not travel on bit for bit (its payload is not in the token's
    // text), and no command means an infinite or undefined amount.
    float fRead = fValue;
    ReadKeeping<float>(Reader, fRead);
    if (!std::isfinite(fRead))
    {
        Reader.ReportMalformed();
        return;
    }
    fValue = fRead;
}

void WriteMemberValue(CWriter& Writer, int nKey, CFixedPoint Value)
{
    Writer.Write(nKey, Value);
}

void ReadMemberValue(CReader& Reader, CFixedPoint& Value)
{
    ReadKeeping<CFixedPoint>(Reader, Value);
}

void WriteMemberValue(CWriter& Writer, int nKey, CString const& Value)
{
    Writer.Write(nKey, Value);
}

void ReadMemberValue(CReader& Reader, CString& Value)
{
    if (ExpectSingleValue(Reader))
    {
        Reader.Read(Value, false);
    }
}

void WriteMemberValue(CWriter& Writer, int nKey, CID const& Value)
{
    CID Identity = Value;
    Writer.Write(nKey, Identity);
}

void ReadMemberValue(CReader& Reader, CID& Value)
{
    if (ExpectBlockValue(Reader))
    {
        Reader.Read(Value);
    }
}

void WriteMemberValue(CWriter& Writer, int nKey, CPersistent const& Value)
{
    Writer.Write(nKey, Value);
}

void ReadMemberValue(CReader& Reader, CPersistent& Value)
{
    if (ExpectBlockValue(Reader))
    {
        Value.Read(Reader);
    }
}

void WriteMemberValue(CWriter& Writer, int nKey, std::unique_ptr<CBlob> const& pValue)
{
    Writer.Write(nKey, pValue.get());
}

void ReadMemberValue(CReader& Reader, std::unique_ptr<CBlob>& pValue)
{
    if (ExpectBlockValue(Reader))
    {
        auto pRead = std::make_unique<CBlob>();
        Reader.Read(pRead.get());
        pValue = std::move(pRead);
    }
}

void WriteMemberValue(CWriter& Writer, int nKey, CArray<int> const& Values)
{
    Writer.WriteUniformWithSpace(nKey, Values);
}

void ReadMemberValue(CReader& Reader, CArray<int>& Values)
{
    Reader.Read(Values);
}

void WriteMemberValue(CWriter& Writer, int nKey, CArray<CFixedPoint> const& Values)
{
    Writer.WriteUniformWithSpace(nKey, Values);
}

void ReadMemberValue(CReader& Reader, CArray<CFixedPoint>& Values)
{
    if (ExpectBlockValue(Reader))
    {
        Reader.ReadUniform(Values);
    }
}

void WriteMemberValue(CWriter& Writer, int nKey, CArray<CString> const& Values)
{
    Writer.WriteUniform(nKey, Values);
}

void ReadMemberValue(CReader& Reader, CArray<CString>& Values)
{
    Reader.Read(Values);
}

void WriteMemberValue(CWriter& Writer, int nKey, SMultiLineText const& Value)
{
    Writer.Write(nKey, Value.m_Text);
}

void ReadMemberValue(CReader& Reader, SMultiLineText& Value)
{
    if (ExpectSingleValue(Reader))
    {
        Reader.Read(Value.m_Text, true);
    }
}

void WriteMemberValue(CWriter& Writer, int nKey, COwnedBlob const& Value)
{
    WriteMemberValue(Writer, nKey, Value.Access());
}

void ReadMemberValue(CReader& Reader, COwnedBlob& Value)
{
    ReadMemberValue(Reader, Value.Access());
}
