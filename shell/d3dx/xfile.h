// The DirectX .x file reader: the published file interfaces over text and binary files, templates and data objects.
#pragma once

#include "shell/d3d9/iunknownimp.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct IDirectXFileEnumObject;
struct IDirectXFileSaveObject;
struct IDirectXFileData;

using DXFILELOADOPTIONS = DWORD;
using DXFILEFORMAT = DWORD;

constexpr DXFILELOADOPTIONS DXFILELOAD_FROMFILE = 0;
constexpr DXFILELOADOPTIONS DXFILELOAD_FROMRESOURCE = 1;
constexpr DXFILELOADOPTIONS DXFILELOAD_FROMMEMORY = 2;

struct DXFILELOADMEMORY
{
    void* lpMemory;
    DWORD dSize;
};

constexpr HRESULT DXFILEERR_BADVALUE = static_cast<HRESULT>(0x88760353u);
constexpr HRESULT DXFILEERR_NOTFOUND = static_cast<HRESULT>(0x88760357u);
constexpr HRESULT DXFILEERR_FILENOTFOUND = static_cast<HRESULT>(0x88760359u);
constexpr HRESULT DXFILEERR_BADFILETYPE = static_cast<HRESULT>(0x8876035Du);
constexpr HRESULT DXFILEERR_BADFILEVERSION = static_cast<HRESULT>(0x8876035Eu);
constexpr HRESULT DXFILEERR_BADFILEFLOATSIZE = static_cast<HRESULT>(0x8876035Fu);
constexpr HRESULT DXFILEERR_NOMOREOBJECTS = static_cast<HRESULT>(0x88760367u);
// A template that does not follow the grammar while templates are registered.
constexpr HRESULT kXFileTemplateFailure = static_cast<HRESULT>(0x88760385u);

extern GUID const IID_IDirectXFileData;

struct IDirectXFile : public IUnknown
{
    virtual HRESULT CreateEnumObject(void* pvSource, DXFILELOADOPTIONS dwLoadOptions,
                                     IDirectXFileEnumObject** ppEnumObj) = 0;
    virtual HRESULT CreateSaveObject(char const* szFileName, DXFILEFORMAT dwFileFormat,
                                     IDirectXFileSaveObject** ppSaveObj) = 0;
    virtual HRESULT RegisterTemplates(void* pvData, DWORD cbSize) = 0;

protected:
    ~IDirectXFile() = default;
};

struct IDirectXFileEnumObject : public IUnknown
{
    virtual HRESULT GetNextDataObject(IDirectXFileData** ppDataObj) = 0;
    virtual HRESULT GetDataObjectById(REFGUID rguid, IDirectXFileData** ppDataObj) = 0;
    virtual HRESULT GetDataObjectByName(char const* szName, IDirectXFileData** ppDataObj) = 0;

protected:
    ~IDirectXFileEnumObject() = default;
};

struct IDirectXFileObject : public IUnknown
{
    virtual HRESULT GetName(char* pstrNameBuf, DWORD* pdwBufLen) = 0;
    virtual HRESULT GetId(GUID* pGuid) = 0;

protected:
    ~IDirectXFileObject() = default;
};

struct IDirectXFileData : public IDirectXFileObject
{
    virtual HRESULT GetData(char const* szMember, DWORD* pcbSize, void** ppvData) = 0;
    virtual HRESULT GetType(GUID const** ppguid) = 0;
    virtual HRESULT GetNextObject(IDirectXFileObject** ppChildObj) = 0;
    virtual HRESULT AddDataObject(IDirectXFileData* pDataObj) = 0;
    virtual HRESULT AddDataReference(char const* szRef, GUID const* pguidRef) = 0;
    virtual HRESULT AddBinaryObject(char const* szName, GUID const* pguid, char const* szMimeType, void* pvData,
                                    DWORD cbSize) = 0;

protected:
    ~IDirectXFileData() = default;
};

// A new file object with one reference and no templates; 0.
HRESULT DirectXFileCreate(IDirectXFile** ppDirectXFile);

namespace Mvask
{
class IDirectXFileImp;
class IDirectXFileEnumObjectImp;

// Token codes of the format (binary codes; the text form names its tokens the same way).
enum XFileTokenCode : uint16_t
{
    TOKEN_NONE = 0,
    TOKEN_NAME = 1,
    TOKEN_STRING = 2,
    TOKEN_INTEGER = 3,
    TOKEN_GUID = 5,
    TOKEN_INTEGER_LIST = 6,
    TOKEN_FLOAT_LIST = 7,
    TOKEN_OBRACE = 10,
    TOKEN_CBRACE = 11,
    TOKEN_OPAREN = 12,
    TOKEN_CPAREN = 13,
    TOKEN_OBRACKET = 14,
    TOKEN_CBRACKET = 15,
    TOKEN_OANGLE = 16,
    TOKEN_CANGLE = 17,
    TOKEN_DOT = 18,
    TOKEN_COMMA = 19,
    TOKEN_SEMICOLON = 20,
    TOKEN_TEMPLATE = 31,
    TOKEN_WORD = 40,
    TOKEN_DWORD = 41,
    TOKEN_FLOAT = 42,
    TOKEN_DOUBLE = 43,
    TOKEN_CHAR = 44,
    TOKEN_UCHAR = 45,
    TOKEN_SWORD = 46,
    TOKEN_SDWORD = 47,
    TOKEN_VOID = 48,
    TOKEN_LPSTR = 49,
    TOKEN_UNICODE = 50,
    TOKEN_CSTRING = 51,
    TOKEN_ARRAY = 52,
};
constexpr uint32_t kXFileTokenCount = 53;
// Names, template names and member names hold at most this many characters.
constexpr size_t kXFileMaxName = 127;
// How deep data objects may nest, and template-typed members within each other.
constexpr int32_t kXFileMaxObjectDepth = 64;
constexpr int32_t kXFileMaxTemplateDepth = 32;

// The name of a token code: "TOKEN_NAME", or "4(unknown)" for codes without one.
std::string XTokenName(uint32_t nCode);

// One token: its code (TOKEN_NONE for none) and its payload. A name or string
// payload is its text with a NUL; an integer 4 bytes; a GUID 16; a list its
// 32-bit values (floats of 64-bit files are narrowed as they are read).
struct XFileToken
{
    uint16_t m_nCode = TOKEN_NONE;
    std::vector<uint8_t> m_Payload;

    char const* Text() const { return m_Payload.empty() ? "" : reinterpret_cast<char const*>(m_Payload.data()); }
    uint32_t ListCount() const { return static_cast<uint32_t>(m_Payload.size() / 4); }
};

class QORNXFileTemplateArrayDimension
{
public:
    bool Equals(QORNXFileTemplateArrayDimension const& Other) const
    {
        return m_nCount == Other.m_nCount && m_MemberName == Other.m_MemberName;
    }
    // A count of 0 means the named member holds it.
    uint32_t m_nCount = 0;
    std::string m_MemberName;
};

class QORNXFileOptionalMemberName
{
public:
    bool Equals(QORNXFileOptionalMemberName const& Other) const;
    std::string m_Name;
    bool m_bHasGuid = false;
    GUID m_Guid{};
};

class QORNXFileTemplateMember
{
public:
    enum Type : int32_t
    {
        TYPE_WORD = 0,
        TYPE_DWORD,
        TYPE_FLOAT,
        TYPE_DOUBLE,
        TYPE_CHAR,
        TYPE_UCHAR,
        TYPE_SWORD,
        TYPE_SDWORD,
        TYPE_STRING,
        TYPE_UNICODE,
        TYPE_CSTRING,
        TYPE_TEMPLATE,
    };

    bool LoadFromXFile(IDirectXFileEnumObjectImp& Enum);
    bool Equals(QORNXFileTemplateMember const& Other) const;
    bool IsInteger() const;
    bool IsFloat() const { return m_eType == TYPE_FLOAT || m_eType == TYPE_DOUBLE; }
    bool IsString() const { return m_eType == TYPE_STRING || m_eType == TYPE_UNICODE || m_eType == TYPE_CSTRING; }

    Type m_eType = TYPE_CHAR;
    bool m_bHasName = false;
    std::string m_Name;
    std::vector<QORNXFileTemplateArrayDimension> m_Dimensions;
    std::string m_TemplateName;
};

class QORNXFileTemplate
{
public:
    enum Restriction : int32_t
    {
        RESTRICTION_CLOSED = 0,
        RESTRICTION_OPEN = 1,
        RESTRICTION_RESTRICTED = 2,
    };

    explicit QORNXFileTemplate(IDirectXFileImp* pFile) : m_pFile(pFile) {}

    bool LoadFromXFile(IDirectXFileEnumObjectImp& Enum);
    // Reads one instance's text values, appending them to Data.
    bool ReadInMembers(IDirectXFileEnumObjectImp& Enum, std::vector<uint8_t>& Data, int32_t nDepth) const;
    enum Measure
    {
        MEASURE_COMPLETE,
        // The members reach past the data: those measured are given, the rest are not.
        MEASURE_PAST_DATA,
        // A size needs data that is not there, or the template cannot be measured.
        MEASURE_FAILED,
    };
    // The offset and size of each member within the nSize bytes at pData.
    Measure MeasureMembers(uint8_t const* pData, size_t nSize, std::vector<size_t>& Offsets,
                           std::vector<size_t>& Sizes, int32_t nDepth) const;
    int32_t GetIndexOfMember(char const* pName) const;
    bool AllowedContainedObject(std::string const& TemplateName) const;
    bool EqualsContents(QORNXFileTemplate const& Other) const;

    std::string m_Name;
    GUID m_Guid{};
    std::vector<QORNXFileTemplateMember> m_Members;
    Restriction m_eRestriction = RESTRICTION_CLOSED;
    std::vector<QORNXFileOptionalMemberName> m_Allowed;
    IDirectXFileImp* m_pFile;
};

class IDirectXFileDataImp final : public IDirectXFileData, public IUnknownImp
{
public:
    explicit IDirectXFileDataImp(IDirectXFileImp* pFile) : m_pFile(pFile) {}

    HRESULT QueryInterface(REFIID Id, void** ppObject) override;
    ULONG AddRef() override { return IUnknownImp::AddRef(); }
    ULONG Release() override { return IUnknownImp::Release(); }
    HRESULT GetName(char* pstrNameBuf, DWORD* pdwBufLen) override;
    HRESULT GetId(GUID*) override { return 0; }
    HRESULT GetData(char const* szMember, DWORD* pcbSize, void** ppvData) override;
    HRESULT GetType(GUID const** ppguid) override;
    HRESULT GetNextObject(IDirectXFileObject** ppChildObj) override;
    HRESULT AddDataObject(IDirectXFileData*) override { return 0; }
    HRESULT AddDataReference(char const*, GUID const*) override { return 0; }
    HRESULT AddBinaryObject(char const*, GUID const*, char const*, void*, DWORD) override { return 0; }

    // Reads one object from its template name to its closing brace; -2020 on failure.
    HRESULT ReadFromFile(IDirectXFileEnumObjectImp& Enum, int32_t nDepth = 0);
    // Depth-first through the children, this object first; null when none matches.
    IDirectXFileDataImp* FindByName(char const* pName);
    IDirectXFileDataImp* FindById(GUID const& Id);

    std::string const& GetObjectName() const { return m_Name; }
    std::string const& GetTemplateName() const { return m_TemplateName; }
    std::vector<uint8_t> const& GetDataBlock() const { return m_Data; }
    size_t GetChildCount() const { return m_Children.size(); }
    // Whether the child that GetNextObject handed out last stands in this
    // object as a reference ("{ name }") to an object elsewhere in the file.
    bool LastChildIsReference() const
    {
        return m_nNextChild > 0 && m_nNextChild <= m_ChildIsReference.size() && m_ChildIsReference[m_nNextChild - 1];
    }

private:
    ~IDirectXFileDataImp() override;

    IDirectXFileImp* m_pFile;
    std::string m_Name;
    std::string m_TemplateName;
    std::unique_ptr<GUID> m_pGuid;
    std::vector<uint8_t> m_Data;
    std::vector<IDirectXFileDataImp*> m_Children;
    std::vector<bool> m_ChildIsReference; // one entry per child
    size_t m_nNextChild = 0;
};

class IDirectXFileEnumObjectImp final : public IDirectXFileEnumObject, public IUnknownImp
{
public:
    explicit IDirectXFileEnumObjectImp(IDirectXFileImp* pFile) : m_pFile(pFile) {}

    MVASK_IUNKNOWN_METHODS
    HRESULT GetNextDataObject(IDirectXFileData** ppDataObj) override;
    HRESULT GetDataObjectById(REFGUID rguid, IDirectXFileData** ppDataObj) override;
    HRESULT GetDataObjectByName(char const* szName, IDirectXFileData** ppDataObj) override;

    HRESULT LoadFile(char const* pPath);
    HRESULT LoadMemoryFile(void const* pData, size_t nSize);
    HRESULT AnalyzeHeader();
    size_t ReadBytes(void* pBuffer, size_t nCount);
    bool ReadToken(XFileToken& Token);
    bool PeekToken(XFileToken& Token);
    // The values of one member in the text form; the next token in the binary form.
    bool ReadListToken(uint16_t nKind, uint32_t nCount, XFileToken& Token);
    bool EatMessedUpSeparators();
    // Text form: passes the rest of a string whose opening quote was read as a token.
    bool PassRestOfString();

    // The expected-token set, cleared and filled before each text read.
    void ClearExpected();
    void Expect(uint16_t nCode) { m_Expected[nCode] = true; }

    bool AtEnd() const;
    // Whether the last read found no more bytes before a token began.
    bool RanOutOfData() const { return m_bRanOut; }
    bool IsText() const { return m_bText; }
    bool HasBigFloats() const { return m_b64BitFloats; }
    // Bytes not yet read: no list can hold more values than this.
    size_t BytesLeft() const { return m_nPosition < m_Source.size() ? m_Source.size() - m_nPosition : 0; }
    IDirectXFileImp* GetFile() const { return m_pFile; }

private:
    ~IDirectXFileEnumObjectImp() override;

    bool ReadBinaryToken(XFileToken& Token);
    bool ReadTextToken(XFileToken& Token);
    bool ReadTextGuid(XFileToken& Token);
    bool ReadTextValue(std::string& Value);
    // Skips white space and comments; false at the end or on a lone '/'.
    bool SkipSpaceAndComments();
    void Fail() { m_bEndOrError = true; }

    IDirectXFileImp* m_pFile;
    std::vector<uint8_t> m_Source;
    size_t m_nPosition = 0;
    bool m_bEndOrError = true;
    bool m_bRanOut = false;
    bool m_Expected[kXFileTokenCount] = {};
    bool m_b64BitFloats = false;
    bool m_bCompressed = false;
    bool m_bText = false;
    std::vector<IDirectXFileDataImp*> m_Objects;
};

class IDirectXFileImp final : public IDirectXFile, public IUnknownImp
{
public:
    IDirectXFileImp() = default;

    MVASK_IUNKNOWN_METHODS
    HRESULT CreateEnumObject(void* pvSource, DXFILELOADOPTIONS dwLoadOptions,
                             IDirectXFileEnumObject** ppEnumObj) override;
    HRESULT CreateSaveObject(char const*, DXFILEFORMAT, IDirectXFileSaveObject**) override { return 0; }
    HRESULT RegisterTemplates(void* pvData, DWORD cbSize) override;
    virtual HRESULT RegisterEnumTemplates(IDirectXFileEnumObject* pEnum);

    // The standard templates of the format.
    HRESULT RegisterDefaultTemplates();
    QORNXFileTemplate const* FindTemplateByName(std::string const& Name) const;
    HRESULT ReadSingleTemplate(IDirectXFileEnumObjectImp& Enum);
    size_t GetTemplateCount() const { return m_Templates.size(); }

private:
    ~IDirectXFileImp() override = default;

    std::vector<std::unique_ptr<QORNXFileTemplate>> m_Templates;
};

// The standard templates as a text .x file.
extern char const kStandardTemplatesText[];
} // namespace Mvask
