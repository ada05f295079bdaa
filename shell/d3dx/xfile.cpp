// The .x reader's file object, templates and data objects.
#include "shell/d3dx/xfile.h"

#include <cstdio>
#include <cstring>

// QueryInterface compares requested interface ids against this GUID byte by byte.
GUID const IID_IDirectXFileData = {0x3d82ab44, 0x62da, 0x11cf, {0xab, 0x39, 0x00, 0x20, 0xaf, 0x71, 0xe4, 0x33}};

HRESULT DirectXFileCreate(IDirectXFile** ppDirectXFile)
{
    // A null out-pointer gets BADVALUE. Otherwise each call hands back a new, separate file object
    // with its own template list.
    if (ppDirectXFile == nullptr)
    {
        return DXFILEERR_BADVALUE;
    }
    *ppDirectXFile = new Mvask::IDirectXFileImp();
    return 0;
}

namespace Mvask
{
namespace
{
void XFileLine(char const* pText)
{
    // Every diagnostic in this reader goes to stderr, one per line, and never changes a return
    // value.
    std::fprintf(stderr, "%s\n", pText);
}

bool SameGuid(GUID const& Left, GUID const& Right)
{
    // Compares all sizeof(GUID) raw bytes, so two GUIDs are equal only if every field and every
    // byte of Data4 match.
    return std::memcmp(&Left, &Right, sizeof(GUID)) == 0;
}

GUID GuidOf(XFileToken const& Token)
{
    GUID Id{};
    // Takes the first sizeof(GUID) bytes of the payload, so it is called only on tokens already
    // checked to be TOKEN_GUID.
    std::memcpy(&Id, Token.m_Payload.data(), sizeof(GUID));
    return Id;
}

// A name token's text within the name limit.
bool TakeName(XFileToken const& Token, std::string& Name)
{
    // Fails for a non-name token or a name longer than kXFileMaxName. On failure, Name is left
    // unchanged.
    if (Token.m_nCode != TOKEN_NAME || std::strlen(Token.Text()) > kXFileMaxName)
    {
        return false;
    }
    Name = Token.Text();
    return true;
}

uint32_t Read32(uint8_t const* p)
{
    // Little-endian: the bytes 0x01 0x02 0x00 0x00 give 0x0201, which is 513.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// Element counts beyond this cannot fit any data block.
constexpr uint64_t kMaxElements = 0x7FFFFFFFu;
} // namespace

// ---- templates ----

bool QORNXFileOptionalMemberName::Equals(QORNXFileOptionalMemberName const& Other) const
{
    // The GUIDs are compared only when both sides have one, and a name with a GUID never equals
    // the same name without one.
    return m_Name == Other.m_Name && m_bHasGuid == Other.m_bHasGuid &&
           (!m_bHasGuid || SameGuid(m_Guid, Other.m_Guid));
}

bool QORNXFileTemplateMember::IsInteger() const
{
    // These are the only member types an array dimension may name. The dimension is then read as 4
    // bytes at that member's offset.
    switch (m_eType)
    {
    case TYPE_WORD:
    case TYPE_DWORD:
    case TYPE_CHAR:
    case TYPE_UCHAR:
    case TYPE_SWORD:
    case TYPE_SDWORD:
        return true;
    default:
        return false;
    }
}

bool QORNXFileTemplateMember::Equals(QORNXFileTemplateMember const& Other) const
{
    // Type, name and template name must match, and so must the dimensions, pairwise and in the
    // same order.
    if (m_eType != Other.m_eType || m_bHasName != Other.m_bHasName || m_Name != Other.m_Name ||
        m_TemplateName != Other.m_TemplateName || m_Dimensions.size() != Other.m_Dimensions.size())
    {
        return false;
    }
    for (size_t i = 0; i < m_Dimensions.size(); ++i)
    {
        if (!m_Dimensions[i].Equals(Other.m_Dimensions[i]))
        {
            return false;
        }
    }
    return true;
}

// Parses either "type [name];" or "array type name[dim]...[dim];". A dimension is a nonzero
// integer or the name of another member.
bool QORNXFileTemplateMember::LoadFromXFile(IDirectXFileEnumObjectImp& Enum)
{
    XFileToken Token;
    Enum.ClearExpected();
    if (!Enum.ReadToken(Token))
    {
        return false;
    }
    bool const bArray = Token.m_nCode == TOKEN_ARRAY;
    if (bArray && !Enum.ReadToken(Token))
    {
        return false;
    }
    uint16_t const nCode = Token.m_nCode;
    if (nCode >= TOKEN_WORD && nCode <= TOKEN_SDWORD)
    {
        // The token codes TOKEN_WORD..TOKEN_SDWORD map onto Type by offset, so TOKEN_WORD becomes
        // Type value 0. The enum must list those types in the same order.
        m_eType = static_cast<Type>(nCode - TOKEN_WORD);
    }
    else if (nCode == TOKEN_LPSTR || nCode == TOKEN_STRING)
    {
        m_eType = TYPE_STRING;
    }
    else if (nCode == TOKEN_UNICODE)
    {
        m_eType = TYPE_UNICODE;
    }
    else if (nCode == TOKEN_CSTRING)
    {
        m_eType = TYPE_CSTRING;
    }
    else if (nCode == TOKEN_NAME)
    {
        // Only the name is kept. The template is looked up through the file each time data is read
        // or measured.
        if (!TakeName(Token, m_TemplateName))
        {
            return false;
        }
        m_eType = TYPE_TEMPLATE;
    }
    else
    {
        return false;
    }
    if (!Enum.ReadToken(Token))
    {
        return false;
    }
    // A plain member has an optional name and must end in a semicolon.
    if (!bArray)
    {
        if (Token.m_nCode == TOKEN_NAME)
        {
            if (!TakeName(Token, m_Name) || !Enum.ReadToken(Token))
            {
                return false;
            }
            m_bHasName = true;
        }
        return Token.m_nCode == TOKEN_SEMICOLON;
    }
    // An array member must be named.
    if (!TakeName(Token, m_Name))
    {
        return false;
    }
    m_bHasName = true;
    if (!Enum.ReadToken(Token) || Token.m_nCode != TOKEN_OBRACKET)
    {
        return false;
    }
    // Each pass reads one "[count]" group plus the token after it, and the loop ends on the first
    // token that is not '['.
    while (Token.m_nCode == TOKEN_OBRACKET)
    {
        QORNXFileTemplateArrayDimension Dimension;
        Enum.ClearExpected();
        Enum.Expect(TOKEN_INTEGER);
        Enum.Expect(TOKEN_NAME);
        if (!Enum.ReadToken(Token))
        {
            return false;
        }
        if (Token.m_nCode == TOKEN_INTEGER)
        {
            Dimension.m_nCount = Read32(Token.m_Payload.data());
            // A zero count is refused here, so elsewhere m_nCount == 0 always means the dimension
            // is given by m_MemberName.
            if (Dimension.m_nCount == 0)
            {
                return false;
            }
        }
        else if (!TakeName(Token, Dimension.m_MemberName))
        {
            return false;
        }
        m_Dimensions.push_back(Dimension);
        Enum.ClearExpected();
        if (!Enum.ReadToken(Token) || Token.m_nCode != TOKEN_CBRACKET || !Enum.ReadToken(Token))
        {
            return false;
        }
    }
    return Token.m_nCode == TOKEN_SEMICOLON;
}

bool QORNXFileTemplate::LoadFromXFile(IDirectXFileEnumObjectImp& Enum)
{
    XFileToken Token;
    Enum.ClearExpected();
    // The required opening is "template Name { <guid>". Any of these tokens missing or of the
    // wrong kind fails the whole template.
    if (!Enum.ReadToken(Token) || Token.m_nCode != TOKEN_TEMPLATE || !Enum.ReadToken(Token) ||
        !TakeName(Token, m_Name) || !Enum.ReadToken(Token) || Token.m_nCode != TOKEN_OBRACE ||
        !Enum.ReadToken(Token) || Token.m_nCode != TOKEN_GUID)
    {
        return false;
    }
    m_Guid = GuidOf(Token);
    while (true)
    {
        Enum.ClearExpected();
        // Members are parsed until the template closes with '}', which makes it closed, or a
        // restriction begins with '['.
        if (!Enum.PeekToken(Token))
        {
            return false;
        }
        if (Token.m_nCode == TOKEN_CBRACE)
        {
            // Consumes the brace that was only peeked.
            Enum.ReadToken(Token);
            return true;
        }
        if (Token.m_nCode == TOKEN_OBRACKET)
        {
            break;
        }
        QORNXFileTemplateMember Member;
        if (!Member.LoadFromXFile(Enum))
        {
            return false;
        }
        m_Members.push_back(std::move(Member));
    }
    // The restriction, then the template's closing brace.
    Enum.ReadToken(Token);
    // The first token inside the brackets decides the restriction kind.
    if (!Enum.ReadToken(Token))
    {
        return false;
    }
    // "[...]" makes the template open to any contained object.
    if (Token.m_nCode == TOKEN_DOT)
    {
        if (!Enum.ReadToken(Token) || Token.m_nCode != TOKEN_DOT || !Enum.ReadToken(Token) ||
            Token.m_nCode != TOKEN_DOT || !Enum.ReadToken(Token) || Token.m_nCode != TOKEN_CBRACKET)
        {
            return false;
        }
        m_eRestriction = RESTRICTION_OPEN;
    }
    else if (Token.m_nCode == TOKEN_CBRACKET)
    {
        // "[]" makes it closed, and AllowedContainedObject then refuses every name.
        m_eRestriction = RESTRICTION_CLOSED;
    }
    else
    {
        // A list such as "[Mesh, Frame <guid>]" restricts children to those names. Each name may
        // carry a GUID, and commas separate the entries.
        m_eRestriction = RESTRICTION_RESTRICTED;
        while (true)
        {
            QORNXFileOptionalMemberName Allowed;
            if (!TakeName(Token, Allowed.m_Name) || !Enum.ReadToken(Token))
            {
                return false;
            }
            if (Token.m_nCode == TOKEN_GUID)
            {
                Allowed.m_bHasGuid = true;
                Allowed.m_Guid = GuidOf(Token);
                if (!Enum.ReadToken(Token))
                {
                    return false;
                }
            }
            m_Allowed.push_back(std::move(Allowed));
            if (Token.m_nCode == TOKEN_CBRACKET)
            {
                break;
            }
            if (Token.m_nCode != TOKEN_COMMA || !Enum.ReadToken(Token))
            {
                return false;
            }
        }
    }
    // The restriction must be followed by the template's closing brace.
    return Enum.ReadToken(Token) && Token.m_nCode == TOKEN_CBRACE;
}

int32_t QORNXFileTemplate::GetIndexOfMember(char const* pName) const
{
    // Linear search that returns the first named member with a matching name. Unnamed members
    // never match, and -1 means not found.
    for (size_t i = 0; i < m_Members.size(); ++i)
    {
        if (m_Members[i].m_bHasName && m_Members[i].m_Name == pName)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

bool QORNXFileTemplate::AllowedContainedObject(std::string const& TemplateName) const
{
    // Open allows everything, restricted allows names on the list (their GUIDs are not checked),
    // and closed allows nothing.
    if (m_eRestriction == RESTRICTION_OPEN)
    {
        return true;
    }
    for (QORNXFileOptionalMemberName const& Allowed : m_Allowed)
    {
        if (m_eRestriction == RESTRICTION_RESTRICTED && Allowed.m_Name == TemplateName)
        {
            return true;
        }
    }
    return false;
}

bool QORNXFileTemplate::EqualsContents(QORNXFileTemplate const& Other) const
{
    // The template GUID is not part of this comparison, and the allowed lists are compared only
    // for restricted templates, in order.
    if (m_Name != Other.m_Name || m_eRestriction != Other.m_eRestriction ||
        m_Members.size() != Other.m_Members.size())
    {
        return false;
    }
    for (size_t i = 0; i < m_Members.size(); ++i)
    {
        if (!m_Members[i].Equals(Other.m_Members[i]))
        {
            return false;
        }
    }
    if (m_eRestriction == RESTRICTION_RESTRICTED)
    {
        if (m_Allowed.size() != Other.m_Allowed.size())
        {
            return false;
        }
        for (size_t i = 0; i < m_Allowed.size(); ++i)
        {
            if (!m_Allowed[i].Equals(Other.m_Allowed[i]))
            {
                return false;
            }
        }
    }
    return true;
}

bool QORNXFileTemplate::ReadInMembers(IDirectXFileEnumObjectImp& Enum, std::vector<uint8_t>& Data,
                                      int32_t nDepth) const
{
    // The depth limit bounds recursion through members that are themselves templates.
    if (nDepth > kXFileMaxTemplateDepth)
    {
        return false;
    }
    // Offsets holds each member's start position in Data, which may already hold bytes from
    // enclosing objects. A later dimension can then read an earlier count from it.
    std::vector<size_t> Offsets;
    XFileToken Token;
    for (size_t nMember = 0; nMember < m_Members.size(); ++nMember)
    {
        QORNXFileTemplateMember const& Member = m_Members[nMember];
        Offsets.push_back(Data.size());
        // nCount is the product of all dimensions. For example, "Vector v[nVerts][2]" with an
        // earlier nVerts holding 3 gives 6.
        uint64_t nCount = 1;
        for (QORNXFileTemplateArrayDimension const& Dimension : Member.m_Dimensions)
        {
            uint64_t nDimension = Dimension.m_nCount;
            if (nDimension == 0)
            {
                int32_t const nNamed = GetIndexOfMember(Dimension.m_MemberName.c_str());
                // A named dimension must refer to an earlier integer member whose 4 bytes are
                // already in Data.
                if (nNamed < 0 || static_cast<size_t>(nNamed) >= nMember || !m_Members[nNamed].IsInteger() ||
                    Offsets[nNamed] + 4 > Data.size())
                {
                    return false;
                }
                nDimension = Read32(Data.data() + Offsets[nNamed]);
            }
            nCount *= nDimension;
            // No source holds more values than it has bytes.
            if (nCount > Enum.BytesLeft() || nCount > kMaxElements)
            {
                return false;
            }
        }
        if (Member.m_eType == QORNXFileTemplateMember::TYPE_TEMPLATE)
        {
            QORNXFileTemplate const* const pTemplate = m_pFile->FindTemplateByName(Member.m_TemplateName);
            if (pTemplate == nullptr)
            {
                return false;
            }
            // Each array element is read as a full nested template, and separators are consumed
            // between elements.
            for (uint64_t i = 0; i < nCount; ++i)
            {
                if ((i > 0 && !Enum.EatMessedUpSeparators()) || !pTemplate->ReadInMembers(Enum, Data, nDepth + 1))
                {
                    return false;
                }
            }
        }
        else
        {
            // A scalar member is read as one list token of nCount values, and its payload is
            // appended unchanged.
            uint16_t const nKind = Member.IsString() ? TOKEN_STRING
                                   : Member.IsFloat() ? TOKEN_FLOAT_LIST
                                                      : TOKEN_INTEGER_LIST;
            // The token kind must match the one requested, so a float list cannot fill an integer
            // member.
            if (!Enum.ReadListToken(nKind, static_cast<uint32_t>(nCount), Token) || Token.m_nCode != nKind)
            {
                return false;
            }
            Data.insert(Data.end(), Token.m_Payload.begin(), Token.m_Payload.end());
        }
        // Every member, including the last, must be followed by its separator.
        if (!Enum.EatMessedUpSeparators())
        {
            return false;
        }
    }
    return true;
}

// Works on raw bytes rather than tokens. Numbers take 4 bytes, strings run to their NUL, and
// template members recurse. Offsets are relative to pData. COMPLETE means every member fits,
// PAST_DATA means members run beyond nSize, and FAILED means the layout cannot be resolved.
QORNXFileTemplate::Measure QORNXFileTemplate::MeasureMembers(uint8_t const* pData, size_t nSize,
                                                             std::vector<size_t>& Offsets, std::vector<size_t>& Sizes,
                                                             int32_t nDepth) const
{
    if (nDepth > kXFileMaxTemplateDepth)
    {
        return MEASURE_FAILED;
    }
    // The caller's vectors are reused across recursive calls, so they start empty each time.
    Offsets.clear();
    Sizes.clear();
    size_t nOffset = 0;
    for (size_t nMember = 0; nMember < m_Members.size(); ++nMember)
    {
        QORNXFileTemplateMember const& Member = m_Members[nMember];
        uint64_t nCount = 1;
        for (QORNXFileTemplateArrayDimension const& Dimension : Member.m_Dimensions)
        {
            uint64_t nDimension = Dimension.m_nCount;
            if (nDimension == 0)
            {
                int32_t const nNamed = GetIndexOfMember(Dimension.m_MemberName.c_str());
                if (nNamed < 0 || static_cast<size_t>(nNamed) >= nMember || !m_Members[nNamed].IsInteger())
                {
                    XFileLine("Crash: Couldn't determine array size in .x file template");
                    return MEASURE_FAILED;
                }
                // The named count needs 4 bytes inside the data, measured from pData, not from any
                // enclosing buffer.
                if (Offsets[nNamed] + 4 > nSize)
                {
                    XFileLine("Crash: No data provided in GenericXFileReader:1240");
                    return MEASURE_FAILED;
                }
                nDimension = Read32(pData + Offsets[nNamed]);
            }
            nCount *= nDimension;
            // Saturating at kMaxElements + 1 keeps the product below 2^63, since 2^31 times any
            // 32-bit dimension still fits in 64 bits.
            if (nCount > kMaxElements)
            {
                nCount = kMaxElements + 1;
            }
        }
        size_t nMemberSize = 0;
        if (Member.m_eType == QORNXFileTemplateMember::TYPE_TEMPLATE)
        {
            QORNXFileTemplate const* const pTemplate = m_pFile->FindTemplateByName(Member.m_TemplateName);
            if (pTemplate == nullptr)
            {
                return MEASURE_FAILED;
            }
            std::vector<size_t> InnerOffsets;
            std::vector<size_t> InnerSizes;
            for (uint64_t i = 0; i < nCount; ++i)
            {
                size_t const nAt = nOffset + nMemberSize;
                // Once past the end, nRest is 0 and pData itself is passed, so no pointer beyond
                // the buffer is formed.
                size_t const nRest = nAt < nSize ? nSize - nAt : 0;
                Measure const eInner = pTemplate->MeasureMembers(nRest > 0 ? pData + nAt : pData, nRest,
                                                                 InnerOffsets, InnerSizes, nDepth + 1);
                if (eInner == MEASURE_FAILED)
                {
                    return MEASURE_FAILED;
                }
                // An instance's size is where its last member ends, or 0 if it has no members.
                size_t const nInstance = InnerOffsets.empty() ? 0 : InnerOffsets.back() + InnerSizes.back();
                if (eInner == MEASURE_PAST_DATA || nInstance > nRest)
                {
                    // This member runs past the data; nothing after it can be measured.
                    Offsets.push_back(nOffset);
                    // The size is one more than the bytes left. For example, with nSize 10 and
                    // nOffset 6 the size is 5, and 6 + 5 = 11 > 10, so GetData refuses that
                    // member.
                    Sizes.push_back(nSize - nOffset + 1);
                    return MEASURE_PAST_DATA;
                }
                nMemberSize += nInstance;
                // An instance without members takes no bytes: the count alone cannot run away.
                if (nInstance == 0)
                {
                    break;
                }
            }
        }
        else if (Member.IsString())
        {
            for (uint64_t i = 0; i < nCount; ++i)
            {
                size_t const nAt = nOffset + nMemberSize;
                // A string must find its NUL within the remaining bytes. A missing terminator
                // fails instead of running past the end.
                void const* const pEnd = nAt < nSize ? std::memchr(pData + nAt, 0, nSize - nAt) : nullptr;
                if (pEnd == nullptr)
                {
                    XFileLine("Crash: No data provided in GenericXFileReader:1291");
                    return MEASURE_FAILED;
                }
                // The length includes the terminator, so "ab" takes 3 bytes.
                nMemberSize += static_cast<size_t>(static_cast<uint8_t const*>(pEnd) - (pData + nAt)) + 1;
            }
        }
        else
        {
            // Integers and floats take 4 bytes each, so three floats take 12.
            nMemberSize = static_cast<size_t>(nCount) * 4;
        }
        Offsets.push_back(nOffset);
        Sizes.push_back(nMemberSize);
        nOffset += nMemberSize;
    }
    // PAST_DATA when the members together need more than nSize bytes.
    return nOffset > nSize ? MEASURE_PAST_DATA : MEASURE_COMPLETE;
}

// ---- the file object ----

HRESULT IDirectXFileImp::CreateEnumObject(void* pvSource, DXFILELOADOPTIONS dwLoadOptions,
                                          IDirectXFileEnumObject** ppEnumObj)
{
    // Only the file and memory load options are accepted.
    if (ppEnumObj == nullptr || (dwLoadOptions != DXFILELOAD_FROMFILE && dwLoadOptions != DXFILELOAD_FROMMEMORY))
    {
        return DXFILEERR_BADVALUE;
    }
    auto* const pEnum = new IDirectXFileEnumObjectImp(this);
    HRESULT nResult = 0;
    if (dwLoadOptions == DXFILELOAD_FROMFILE)
    {
        nResult = pEnum->LoadFile(static_cast<char const*>(pvSource));
    }
    else
    {
        DXFILELOADMEMORY const* const pMemory = static_cast<DXFILELOADMEMORY const*>(pvSource);
        // A null memory descriptor loads an empty buffer, and LoadMemoryFile decides the result.
        nResult = pMemory != nullptr ? pEnum->LoadMemoryFile(pMemory->lpMemory, pMemory->dSize)
                                     : pEnum->LoadMemoryFile(nullptr, 0);
    }
    if (nResult != 0)
    {
        // On failure the new enum object is released and *ppEnumObj is not written.
        pEnum->Release();
        return nResult;
    }
    *ppEnumObj = pEnum;
    return 0;
}

HRESULT IDirectXFileImp::RegisterTemplates(void* pvData, DWORD cbSize)
{
    // The buffer is treated as an in-memory .x source, and the temporary enum object is released
    // whatever the result.
    DXFILELOADMEMORY Memory{pvData, cbSize};
    IDirectXFileEnumObject* pEnum = nullptr;
    HRESULT const nOpen = CreateEnumObject(&Memory, DXFILELOAD_FROMMEMORY, &pEnum);
    if (nOpen != 0)
    {
        return nOpen;
    }
    HRESULT const nResult = RegisterEnumTemplates(pEnum);
    pEnum->Release();
    return nResult;
}

HRESULT IDirectXFileImp::RegisterDefaultTemplates()
{
    // The length comes from strlen, so the terminator is not part of the parsed data.
    return RegisterTemplates(const_cast<char*>(kStandardTemplatesText),
                             static_cast<DWORD>(std::strlen(kStandardTemplatesText)));
}

QORNXFileTemplate const* IDirectXFileImp::FindTemplateByName(std::string const& Name) const
{
    // Linear search that returns the first registered template with this name.
    for (auto const& pTemplate : m_Templates)
    {
        if (pTemplate->m_Name == Name)
        {
            return pTemplate.get();
        }
    }
    return nullptr;
}

HRESULT IDirectXFileImp::ReadSingleTemplate(IDirectXFileEnumObjectImp& Enum)
{
    // A template that fails to parse leaves the list unchanged.
    auto pNew = std::make_unique<QORNXFileTemplate>(this);
    if (!pNew->LoadFromXFile(Enum))
    {
        return kXFileTemplateFailure;
    }
    for (auto& pOld : m_Templates)
    {
        if (pOld->m_Name != pNew->m_Name)
        {
            continue;
        }
        // A same-named template with different contents is replaced in place. Pointers returned
        // earlier for the old one, such as from GetType, stop being valid.
        if (!pOld->EqualsContents(*pNew))
        {
            pOld = std::move(pNew);
            return 0;
        }
        // Identical contents with the same GUID is a duplicate and is dropped. Identical contents
        // with a different GUID falls through and is appended, but name lookups still find the
        // earlier entry.
        if (SameGuid(pOld->m_Guid, pNew->m_Guid))
        {
            return 0;
        }
        break;
    }
    m_Templates.push_back(std::move(pNew));
    return 0;
}

HRESULT IDirectXFileImp::RegisterEnumTemplates(IDirectXFileEnumObject* pEnumObject)
{
    if (pEnumObject == nullptr)
    {
        return kXFileTemplateFailure;
    }
    // The enum object must be this program's own implementation, as created by CreateEnumObject.
    IDirectXFileEnumObjectImp& Enum = *static_cast<IDirectXFileEnumObjectImp*>(pEnumObject);
    XFileToken Token;
    while (!Enum.AtEnd())
    {
        Enum.ClearExpected();
        Enum.Expect(TOKEN_TEMPLATE);
        Enum.Expect(TOKEN_NAME);
        if (!Enum.PeekToken(Token))
        {
            // Running out of data between top-level items ends registration successfully. Any
            // other failed read is an error.
            return Enum.RanOutOfData() ? 0 : kXFileTemplateFailure;
        }
        if (Token.m_nCode == TOKEN_TEMPLATE)
        {
            if (ReadSingleTemplate(Enum) != 0)
            {
                return kXFileTemplateFailure;
            }
            continue;
        }
        if (Token.m_nCode != TOKEN_NAME)
        {
            return kXFileTemplateFailure;
        }
        // A data object: passed over up to its matching brace.
        Enum.ReadToken(Token);
        Enum.ClearExpected();
        Enum.Expect(TOKEN_INTEGER);
        // A data object header is "Type [Name] {".
        if (!Enum.ReadToken(Token))
        {
            return kXFileTemplateFailure;
        }
        if (Token.m_nCode == TOKEN_NAME && !Enum.ReadToken(Token))
        {
            return kXFileTemplateFailure;
        }
        if (Token.m_nCode != TOKEN_OBRACE)
        {
            return kXFileTemplateFailure;
        }
        // Brace depth counts nested objects: "{ { } }" goes 1, 2, 1, 0, which ends the skip.
        int64_t nDepth = 1;
        while (nDepth > 0)
        {
            if (!Enum.ReadToken(Token))
            {
                return kXFileTemplateFailure;
            }
            if (Token.m_nCode == TOKEN_OBRACE)
            {
                ++nDepth;
            }
            else if (Token.m_nCode == TOKEN_CBRACE)
            {
                --nDepth;
            }
            else if (Token.m_nCode == TOKEN_STRING && Enum.IsText())
            {
                // The quote alone was taken: pass the rest of the string.
                if (!Enum.PassRestOfString())
                {
                    return kXFileTemplateFailure;
                }
            }
        }
    }
    return 0;
}

// ---- the enumeration object ----

HRESULT IDirectXFileEnumObjectImp::GetNextDataObject(IDirectXFileData** ppDataObj)
{
    XFileToken Token;
    while (true)
    {
        // Template definitions met before the next data object are registered on the way. Any
        // token that is neither a template nor a name ends the enumeration.
        if (AtEnd())
        {
            return DXFILEERR_NOMOREOBJECTS;
        }
        ClearExpected();
        Expect(TOKEN_TEMPLATE);
        Expect(TOKEN_NAME);
        if (!PeekToken(Token) || (Token.m_nCode != TOKEN_TEMPLATE && Token.m_nCode != TOKEN_NAME))
        {
            return DXFILEERR_NOMOREOBJECTS;
        }
        if (Token.m_nCode != TOKEN_TEMPLATE)
        {
            break;
        }
        if (m_pFile->ReadSingleTemplate(*this) != 0)
        {
            return DXFILEERR_BADVALUE;
        }
    }
    // The out-pointer is checked only after any leading templates have been consumed.
    if (ppDataObj == nullptr)
    {
        return DXFILEERR_BADVALUE;
    }
    auto* const pObject = new IDirectXFileDataImp(m_pFile);
    HRESULT const nResult = pObject->ReadFromFile(*this);
    if (nResult != 0)
    {
        pObject->Release();
        return nResult;
    }
    // Keeping each top-level object lets later references find it by name or GUID.
    m_Objects.push_back(pObject);
    *ppDataObj = pObject;
    return 0;
}

HRESULT IDirectXFileEnumObjectImp::GetDataObjectById(REFGUID rguid, IDirectXFileData** ppDataObj)
{
    if (ppDataObj == nullptr)
    {
        return DXFILEERR_BADVALUE;
    }
    // Searches each top-level object and then its descendants, depth first, and returns the first
    // match.
    for (IDirectXFileDataImp* pObject : m_Objects)
    {
        if (IDirectXFileDataImp* const pFound = pObject->FindById(rguid))
        {
            *ppDataObj = pFound;
            return 0;
        }
    }
    return DXFILEERR_NOTFOUND;
}

HRESULT IDirectXFileEnumObjectImp::GetDataObjectByName(char const* szName, IDirectXFileData** ppDataObj)
{
    if (ppDataObj == nullptr)
    {
        return DXFILEERR_BADVALUE;
    }
    for (IDirectXFileDataImp* pObject : m_Objects)
    {
        // A null name matches nothing.
        if (IDirectXFileDataImp* const pFound = szName != nullptr ? pObject->FindByName(szName) : nullptr)
        {
            *ppDataObj = pFound;
            return 0;
        }
    }
    return DXFILEERR_NOTFOUND;
}

// ---- data objects ----

IDirectXFileDataImp::~IDirectXFileDataImp()
{
    for (IDirectXFileDataImp* pChild : m_Children)
    {
        // Every entry, including referenced objects, got a reference when it was added, so each is
        // released once here.
        pChild->Release();
    }
}

HRESULT IDirectXFileDataImp::QueryInterface(REFIID Id, void** ppObject)
{
    // The pointer is written only when the requested id is IID_IDirectXFileData.
    if (ppObject != nullptr && SameGuid(Id, IID_IDirectXFileData))
    {
        *ppObject = static_cast<IDirectXFileData*>(this);
    }
    return 0;
}

HRESULT IDirectXFileDataImp::GetName(char* pstrNameBuf, DWORD* pdwBufLen)
{
    // The buffer length must fit the name plus its terminator. For example, "Box" needs 4. On
    // success it is set to that size, and a null buffer just skips the copy.
    if (pdwBufLen == nullptr || *pdwBufLen < m_Name.size() + 1)
    {
        return DXFILEERR_BADVALUE;
    }
    *pdwBufLen = static_cast<DWORD>(m_Name.size() + 1);
    if (pstrNameBuf != nullptr)
    {
        std::memcpy(pstrNameBuf, m_Name.c_str(), m_Name.size() + 1);
    }
    return 0;
}

HRESULT IDirectXFileDataImp::GetData(char const* szMember, DWORD* pcbSize, void** ppvData)
{
    if (pcbSize == nullptr || ppvData == nullptr)
    {
        return DXFILEERR_BADVALUE;
    }
    // A null member name returns the object's whole data blob. An empty blob is given as a null
    // pointer with size 0.
    if (szMember == nullptr)
    {
        *pcbSize = static_cast<DWORD>(m_Data.size());
        *ppvData = m_Data.empty() ? nullptr : m_Data.data();
        return 0;
    }
    QORNXFileTemplate const* const pTemplate = m_pFile->FindTemplateByName(m_TemplateName);
    int32_t const nIndex = pTemplate != nullptr ? pTemplate->GetIndexOfMember(szMember) : -1;
    if (nIndex < 0)
    {
        return DXFILEERR_BADVALUE;
    }
    std::vector<size_t> Offsets;
    std::vector<size_t> Sizes;
    // Members that the data cannot hold are refused rather than read past its end.
    if (pTemplate->MeasureMembers(m_Data.data(), m_Data.size(), Offsets, Sizes, 0) == QORNXFileTemplate::MEASURE_FAILED)
    {
        return DXFILEERR_BADVALUE;
    }
    // Sizes is shorter when measuring stopped at a member that runs past the data, so such members
    // and any after them are refused.
    if (static_cast<size_t>(nIndex) >= Sizes.size() || Offsets[nIndex] + Sizes[nIndex] > m_Data.size())
    {
        XFileLine("Internal inconsistency!! object has less data than is needed for members!!!");
        return DXFILEERR_BADVALUE;
    }
    *pcbSize = static_cast<DWORD>(Sizes[nIndex]);
    *ppvData = Sizes[nIndex] == 0 ? nullptr : m_Data.data() + Offsets[nIndex];
    return 0;
}

HRESULT IDirectXFileDataImp::GetType(GUID const** ppguid)
{
    QORNXFileTemplate const* const pTemplate = m_pFile->FindTemplateByName(m_TemplateName);
    if (ppguid == nullptr || pTemplate == nullptr)
    {
        return DXFILEERR_BADVALUE;
    }
    *ppguid = &pTemplate->m_Guid;
    return 0;
}

HRESULT IDirectXFileDataImp::GetNextObject(IDirectXFileObject** ppChildObj)
{
    if (ppChildObj == nullptr)
    {
        return DXFILEERR_BADVALUE;
    }
    // After the last child the cursor resets to 0, so the next call starts the children over.
    if (m_nNextChild >= m_Children.size())
    {
        m_nNextChild = 0;
        return DXFILEERR_NOMOREOBJECTS;
    }
    *ppChildObj = m_Children[m_nNextChild++];
    return 0;
}

IDirectXFileDataImp* IDirectXFileDataImp::FindByName(char const* pName)
{
    // Checks this object first, then each child depth first.
    if (m_Name == pName)
    {
        return this;
    }
    for (IDirectXFileDataImp* pChild : m_Children)
    {
        if (IDirectXFileDataImp* const pFound = pChild->FindByName(pName))
        {
            return pFound;
        }
    }
    return nullptr;
}

IDirectXFileDataImp* IDirectXFileDataImp::FindById(GUID const& Id)
{
    // Only objects that carry a GUID can match.
    if (m_pGuid != nullptr && SameGuid(*m_pGuid, Id))
    {
        return this;
    }
    for (IDirectXFileDataImp* pChild : m_Children)
    {
        if (IDirectXFileDataImp* const pFound = pChild->FindById(Id))
        {
            return pFound;
        }
    }
    return nullptr;
}

HRESULT IDirectXFileDataImp::ReadFromFile(IDirectXFileEnumObjectImp& Enum, int32_t nDepth)
{
    constexpr HRESULT kFailure = -2020;
    // The depth limit bounds recursion through nested child objects.
    if (nDepth > kXFileMaxObjectDepth)
    {
        return kFailure;
    }
    XFileToken Token;
    Enum.ClearExpected();
    Enum.Expect(TOKEN_NAME);
    Enum.Expect(TOKEN_OBRACE);
    // The object grammar is "TemplateName [Name] { [<guid>] data children }".
    if (!Enum.ReadToken(Token) || !TakeName(Token, m_TemplateName) || !Enum.ReadToken(Token))
    {
        return kFailure;
    }
    if (Token.m_nCode == TOKEN_NAME)
    {
        if (!TakeName(Token, m_Name) || !Enum.ReadToken(Token))
        {
            return kFailure;
        }
    }
    if (Token.m_nCode != TOKEN_OBRACE)
    {
        return kFailure;
    }
    Enum.ClearExpected();
    Enum.Expect(TOKEN_GUID);
    Enum.Expect(TOKEN_NAME);
    Enum.Expect(TOKEN_INTEGER_LIST);
    Enum.Expect(TOKEN_FLOAT_LIST);
    // An optional GUID right after the brace identifies the object for references.
    if (Enum.PeekToken(Token) && Token.m_nCode == TOKEN_GUID)
    {
        Enum.ReadToken(Token);
        m_pGuid = std::make_unique<GUID>(GuidOf(Token));
    }
    QORNXFileTemplate const* const pTemplate = m_pFile->FindTemplateByName(m_TemplateName);
    if (pTemplate == nullptr)
    {
        std::string const Text = "Template '" + m_TemplateName +
                                 "' not found while reading .x file - don't know how to interpret data object";
        XFileLine(Text.c_str());
        return kFailure;
    }
    // Text data is parsed member by member against the template. Binary data is taken by
    // concatenating consecutive string and list tokens, and GetData later measures it against the
    // template.
    if (Enum.IsText())
    {
        if (!pTemplate->ReadInMembers(Enum, m_Data, 0))
        {
            return kFailure;
        }
    }
    else
    {
        while (Enum.PeekToken(Token) && (Token.m_nCode == TOKEN_STRING || Token.m_nCode == TOKEN_INTEGER_LIST ||
                                         Token.m_nCode == TOKEN_FLOAT_LIST))
        {
            Enum.ReadToken(Token);
            m_Data.insert(m_Data.end(), Token.m_Payload.begin(), Token.m_Payload.end());
        }
    }
    Enum.ClearExpected();
    // A closed template holding children only produces a warning, and the children are still read.
    if (pTemplate->m_eRestriction == QORNXFileTemplate::RESTRICTION_CLOSED &&
        (!Enum.PeekToken(Token) || Token.m_nCode != TOKEN_CBRACE))
    {
        XFileLine("Warning: data objects contained in data object described by template as closed");
    }
    while (true)
    {
        Enum.ClearExpected();
        Enum.Expect(TOKEN_NAME);
        Enum.Expect(TOKEN_OBRACE);
        Enum.Expect(TOKEN_CBRACE);
        if (!Enum.PeekToken(Token))
        {
            return kFailure;
        }
        IDirectXFileDataImp* pChild = nullptr;
        // '{' begins a reference of the form "{ Name }", "{ <guid> }" or "{ Name <guid> }" to an
        // object defined elsewhere.
        bool const bReference = Token.m_nCode == TOKEN_OBRACE;
        if (Token.m_nCode == TOKEN_CBRACE)
        {
            Enum.ReadToken(Token);
            return 0;
        }
        if (Token.m_nCode == TOKEN_NAME)
        {
            pChild = new IDirectXFileDataImp(m_pFile);
            if (pChild->ReadFromFile(Enum, nDepth + 1) != 0)
            {
                pChild->Release();
                return kFailure;
            }
        }
        else if (Token.m_nCode == TOKEN_OBRACE)
        {
            // Consumes the '{' that was only peeked, then reads the reference's first token.
            Enum.ReadToken(Token);
            if (!Enum.ReadToken(Token))
            {
                return kFailure;
            }
            std::string Name;
            bool bHasName = false;
            bool bHasGuid = false;
            GUID Id{};
            if (Token.m_nCode == TOKEN_NAME)
            {
                if (!TakeName(Token, Name) || !Enum.ReadToken(Token))
                {
                    return kFailure;
                }
                bHasName = true;
            }
            if (Token.m_nCode == TOKEN_GUID)
            {
                Id = GuidOf(Token);
                bHasGuid = true;
                if (!Enum.ReadToken(Token))
                {
                    return kFailure;
                }
            }
            // A reference needs a name or a GUID and must end with '}'.
            if ((!bHasName && !bHasGuid) || Token.m_nCode != TOKEN_CBRACE)
            {
                return kFailure;
            }
            IDirectXFileData* pFound = nullptr;
            // The name is tried first and the GUID second. Only top-level objects from earlier
            // completed GetNextDataObject calls are searched.
            if ((!bHasName || Enum.GetDataObjectByName(Name.c_str(), &pFound) != 0) &&
                (!bHasGuid || Enum.GetDataObjectById(Id, &pFound) != 0))
            {
                pFound = nullptr;
            }
            if (pFound == nullptr)
            {
                XFileLine("Referenced object not found while reading .x file!!!");
                return kFailure;
            }
            pChild = static_cast<IDirectXFileDataImp*>(pFound);
            // The extra reference balances the Release this object's destructor makes on every
            // child.
            pChild->AddRef();
        }
        else
        {
            return kFailure;
        }
        // A child whose template is not allowed only produces a warning and is still kept.
        if (pTemplate->m_eRestriction != QORNXFileTemplate::RESTRICTION_OPEN &&
            !pTemplate->AllowedContainedObject(pChild->m_TemplateName))
        {
            XFileLine("Warning: contained data object is forbidden by template definition");
        }
        m_Children.push_back(pChild);
        // m_ChildIsReference runs parallel to m_Children, one flag per child.
        m_ChildIsReference.push_back(bReference);
    }
}
} // namespace Mvask
