// D3DX effects over GLSL: creation, parameters, techniques and passes.
#include "shell/d3dx/effect.h"
#include "shell/d3dx/effectsupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "port/platform/files.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/texturestages.h"

namespace Mvask
{
// Indexed by QORNShaderParameterType: integer 4, float 4, float3 12, float4 16, matrix 64. The
// no-value and raw kinds give 0, and Set uses the caller's byte count for raw.
uint32_t const QORNShaderParameterTypeSizes[7] = {4, 4, 12, 16, 64, 0, 0};
ID3DXEffectPoolImp* ID3DXEffectImp::mZeroPool = nullptr;
char const* gDebugEffectName = nullptr;

namespace
{
// Components of one element of a GLSL type and whether they are integers.
struct SUniformShape
{
    int32_t m_nComponents = 0;
    bool m_bInteger = false;
    bool m_bMatrix = false;
};

// Matching is exact and case-sensitive, and a matrix's component count is rows times columns, so
// mat3 is 9. Any name not in the table, such as a sampler type, gives zero components, which
// callers treat as unknown.
SUniformShape ShapeOf(std::string const& Type)
{
    static struct
    {
        char const* pType;
        SUniformShape Shape;
    } const kShapes[] = {
        {"float", {1, false, false}}, {"vec2", {2, false, false}},  {"vec3", {3, false, false}},
        {"vec4", {4, false, false}},  {"int", {1, true, false}},    {"ivec2", {2, true, false}},
        {"ivec3", {3, true, false}},  {"ivec4", {4, true, false}},  {"bool", {1, true, false}},
        {"bvec2", {2, true, false}},  {"bvec3", {3, true, false}},  {"bvec4", {4, true, false}},
        {"mat2", {4, false, true}},   {"mat3", {9, false, true}},   {"mat4", {16, false, true}},
    };
    for (auto const& Entry : kShapes)
    {
        if (Type == Entry.pType)
        {
            return Entry.Shape;
        }
    }
    return {};
}

// Render states a pass may set, with the names of their values.
struct SPassStateName
{
    char const* m_pName;
    uint32_t m_nState;
    int32_t m_nValues; // 0 boolean, 1 comparison, 2 blend, 3 cull, 4 fill, 5 number, 6 colour mask
};

// EffectStateValue matches these names after lowercasing; the third field selects the case in
// StateValue.
SPassStateName const kPassStates[] = {
    {"zenable", D3DRS_ZENABLE, 0},           {"zwriteenable", D3DRS_ZWRITEENABLE, 0},
    {"zfunc", D3DRS_ZFUNC, 1},               {"alphablendenable", D3DRS_ALPHABLENDENABLE, 0},
    {"srcblend", D3DRS_SRCBLEND, 2},         {"destblend", D3DRS_DESTBLEND, 2},
    {"alphatestenable", D3DRS_ALPHATESTENABLE, 0}, {"alphafunc", D3DRS_ALPHAFUNC, 1},
    {"alpharef", D3DRS_ALPHAREF, 5},         {"cullmode", D3DRS_CULLMODE, 3},
    {"fillmode", D3DRS_FILLMODE, 4},         {"colorwriteenable", D3DRS_COLORWRITEENABLE, 6},
};

struct SValueName
{
    char const* m_pName;
    uint32_t m_nValue;
};

SValueName const kBooleans[] = {{"true", 1}, {"false", 0}};
SValueName const kComparisons[] = {{"never", 1},   {"less", 2},     {"equal", 3},        {"lessequal", 4},
                                   {"greater", 5}, {"notequal", 6}, {"greaterequal", 7}, {"always", 8}};
SValueName const kBlends[] = {{"zero", 1},         {"one", 2},          {"srccolor", 3},     {"invsrccolor", 4},
                              {"srcalpha", 5},     {"invsrcalpha", 6},  {"destalpha", 7},    {"invdestalpha", 8},
                              {"destcolor", 9},    {"invdestcolor", 10}, {"srcalphasat", 11}};
SValueName const kCulls[] = {{"none", 1}, {"cw", 2}, {"ccw", 3}};
SValueName const kFills[] = {{"point", 1}, {"wireframe", 2}, {"solid", 3}};
// These are bits, ORed by StateValue's colour-mask case: "red|blue" gives 1 | 4 = 5.
SValueName const kColourBits[] = {{"red", 1}, {"green", 2}, {"blue", 4}, {"alpha", 8}};

std::string LowerText(std::string Text)
{
    for (char& c : Text)
    {
        // The cast to unsigned char keeps std::tolower defined for bytes above 127.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return Text;
}

// The word must already be lowercase. On no match, nValue is left untouched.
template <size_t N> bool FindValue(SValueName const (&Names)[N], std::string const& Word, uint32_t& nValue)
{
    for (SValueName const& Name : Names)
    {
        if (Word == Name.m_pName)
        {
            nValue = Name.m_nValue;
            return true;
        }
    }
    return false;
}

bool ParseNumber(std::string const& Word, uint32_t& nValue)
{
    // Ten characters is enough for "0xFFFFFFFF" or "4294967295".
    if (Word.empty() || Word.size() > 10)
    {
        return false;
    }
    char* pEnd = nullptr;
    // Base 0 accepts decimal, 0x hex and leading-zero octal, so "15" and "0x0F" both give 15.
    unsigned long long const n = std::strtoull(Word.c_str(), &pEnd, 0);
    // Trailing text such as "12a" fails the end check. "-1" wraps to a value above the limit and
    // is rejected.
    if (*pEnd != '\0' || n > 0xFFFFFFFFull)
    {
        return false;
    }
    nValue = static_cast<uint32_t>(n);
    return true;
}

// The Direct3D value of a pass state's text, false when it has none.
bool StateValue(int32_t nKind, std::string const& Text, uint32_t& nValue)
{
    // Lowercasing lets "TRUE" and "LessEqual" match the tables.
    std::string const Word = LowerText(Text);
    switch (nKind)
    {
    case 0:
        // A number is accepted as well as a name, so "1" works like "true".
        return FindValue(kBooleans, Word, nValue) || ParseNumber(Word, nValue);
    case 1:
        return FindValue(kComparisons, Word, nValue) || ParseNumber(Word, nValue);
    case 2:
        return FindValue(kBlends, Word, nValue) || ParseNumber(Word, nValue);
    case 3:
        return FindValue(kCulls, Word, nValue) || ParseNumber(Word, nValue);
    case 4:
        return FindValue(kFills, Word, nValue) || ParseNumber(Word, nValue);
    case 5:
        return ParseNumber(Word, nValue);
    default:
    {
        // "red | green" or a number.
        nValue = 0;
        size_t nAt = 0;
        // The <= bound also handles the piece after the last bar, or the whole word when there is
        // none. Stepping past the end then stops the loop. For example, "red | alpha" splits into
        // "red " and " alpha", whose spaces are removed, giving 1 | 8 = 9.
        while (nAt <= Word.size())
        {
            size_t const nBar = std::min(Word.find('|', nAt), Word.size());
            std::string Part = Word.substr(nAt, nBar - nAt);
            Part.erase(std::remove(Part.begin(), Part.end(), ' '), Part.end());
            uint32_t nPart = 0;
            // An empty piece matches no name and fails ParseNumber, so empty text or a trailing
            // bar such as "red|" returns false.
            if (!FindValue(kColourBits, Part, nPart) && !ParseNumber(Part, nPart))
            {
                return false;
            }
            nValue |= nPart;
            nAt = nBar + 1;
        }
        return true;
    }
    }
}

} // namespace

std::string ReadLog(GLuint nObject, bool bProgram)
{
    GLint nLength = 0;
    (bProgram ? gGL.GetProgramiv : gGL.GetShaderiv)(nObject, GL_INFO_LOG_LENGTH, &nLength);
    // The reported length counts the terminating null, so 1 or less means an empty log.
    if (nLength <= 1)
    {
        return std::string();
    }
    // The log is capped at 65536 bytes.
    std::string Log(static_cast<size_t>(std::min<GLint>(nLength, 65536)), '\0');
    GLsizei nWritten = 0;
    (bProgram ? gGL.GetProgramInfoLog : gGL.GetShaderInfoLog)(nObject, static_cast<GLsizei>(Log.size()), &nWritten,
                                                              Log.data());
    // Resizing to the written count drops the terminator, and the clamp keeps the size inside the
    // buffer.
    Log.resize(static_cast<size_t>(std::clamp<GLsizei>(nWritten, 0, static_cast<GLsizei>(Log.size()))));
    return Log;
}

SUniformShapeDesc DescribeUniformType(std::string const& Type)
{
    SUniformShape const Shape = ShapeOf(Type);
    SUniformShapeDesc Desc;
    if (Shape.m_nComponents == 0)
    {
        return Desc;
    }
    Desc.m_bKnown = true;
    // Names starting with "b" (bool, bvec) are checked before the integer flag, because ShapeOf
    // also marks them integer.
    Desc.m_eType = Type.starts_with("b") ? D3DXPT_BOOL : Shape.m_bInteger ? D3DXPT_INT : D3DXPT_FLOAT;
    if (Shape.m_bMatrix)
    {
        Desc.m_eClass = D3DXPC_MATRIX_ROWS;
        // Matrices are square: 4 components give 2x2, 9 give 3x3 and 16 give 4x4.
        Desc.m_nRows = Desc.m_nColumns = Shape.m_nComponents == 4 ? 2 : Shape.m_nComponents == 9 ? 3 : 4;
    }
    else
    {
        Desc.m_eClass = Shape.m_nComponents == 1 ? D3DXPC_SCALAR : D3DXPC_VECTOR;
        Desc.m_nRows = 1;
        Desc.m_nColumns = static_cast<UINT>(Shape.m_nComponents);
    }
    return Desc;
}

bool EffectStateValue(std::string const& Name, std::string const& Text, uint32_t& nState, uint32_t& nValue)
{
    std::string const Lower = LowerText(Name);
    for (SPassStateName const& State : kPassStates)
    {
        if (Lower == State.m_pName)
        {
            // nState is set as soon as the name matches, even when the value text then fails to
            // parse. An unknown name leaves both outputs untouched.
            nState = State.m_nState;
            return StateValue(State.m_nValues, Text, nValue);
        }
    }
    return false;
}

// ---------------------------------------------------------------- the value cache

QORN_CachedShaderParameter::~QORN_CachedShaderParameter()
{
    ConnectToSharedParam(nullptr);
    for (QORN_CachedShaderParameter* pChild : m_Children)
    {
        pChild->m_pParent = nullptr;
    }
}

// Children are set first with the same bytes, so a value given to a pool's shared parent reaches
// each effect's child. For example, two SetFloat(1.0f) calls: the first grows the buffer from 0 to
// 4 bytes and moves the version to 1, and the second matches the cached bytes and leaves it at 1.
void QORN_CachedShaderParameter::Set(void const* pData, QORNShaderParameterType eType, uint32_t nBytes)
{
    for (QORN_CachedShaderParameter* pChild : m_Children)
    {
        pChild->Set(pData, eType, nBytes);
    }
    // The kind picks the length from QORNShaderParameterTypeSizes; kShaderNoValue gives 0, so only
    // the type is recorded.
    uint32_t const nSize = eType == kShaderRaw ? nBytes : QORNShaderParameterTypeSizes[eType];
    m_eType = eType;
    // A value longer than the buffer replaces it whole, and the version always moves on.
    if (nSize > m_Buffer.size())
    {
        m_Buffer.assign(static_cast<uint8_t const*>(pData), static_cast<uint8_t const*>(pData) + nSize);
        if (nSize % 4 != 0)
        {
            std::fputs("Warning: size of buffer in SetValue in shader is not a multiply of sizeof(float)\n", stderr);
        }
        ++m_nVersion;
        return;
    }
    // Equal bytes leave the version where it was, so anything comparing versions sees no change.
    if (nSize == 0 || std::memcmp(m_Buffer.data(), pData, nSize) == 0)
    {
        return;
    }
    std::memcpy(m_Buffer.data(), pData, nSize);
    ++m_nVersion;
}

void QORN_CachedShaderParameter::Upload(GLint nLocation) const
{
    // Nothing is sent without a declaration, for a negative location, or before any value is set.
    if (m_pDeclared == nullptr || nLocation < 0 || m_Buffer.empty())
    {
        return;
    }
    SUniformShape const Shape = ShapeOf(m_pDeclared->m_Type);
    // A declared type that ShapeOf does not know has zero components and sends nothing.
    if (Shape.m_nComponents == 0)
    {
        return;
    }
    // The bytes hold floats, or integers for the integer kind.
    size_t const nValues = m_Buffer.size() / 4;
    size_t const nCapacity = static_cast<size_t>(std::max(m_pDeclared->m_nElements, 1));
    // The element count is the number of whole elements in the buffer, capped at the declared
    // element count or 1. A float4 (16 bytes) sent to a vec3 gives 4 / 3 = 1 element from the
    // first 3 floats. A 64-byte matrix sent to a mat3 gives 16 / 9 = 1 element from the first 9
    // floats.
    GLsizei const nCount = static_cast<GLsizei>(std::min(nValues / static_cast<size_t>(Shape.m_nComponents), nCapacity));
    // A buffer shorter than one element sends nothing.
    if (nCount == 0)
    {
        return;
    }
    size_t const nUsed = static_cast<size_t>(nCount) * static_cast<size_t>(Shape.m_nComponents);
    if (Shape.m_bInteger)
    {
        std::vector<GLint> Values(nUsed);
        for (size_t i = 0; i < nUsed; ++i)
        {
            // Integer-kind bytes are copied as they are; any other kind is read as a float and
            // truncated toward zero, so 2.7 becomes 2. bool and bvec uniforms also take this path,
            // since ShapeOf marks them integer.
            if (m_eType == kShaderInteger)
            {
                std::memcpy(&Values[i], &m_Buffer[i * 4], 4);
            }
            else
            {
                float f = 0.0f;
                std::memcpy(&f, &m_Buffer[i * 4], 4);
                Values[i] = static_cast<GLint>(f);
            }
        }
        auto* const pSend = Shape.m_nComponents == 1   ? gGL.Uniform1iv
                            : Shape.m_nComponents == 2 ? gGL.Uniform2iv
                            : Shape.m_nComponents == 3 ? gGL.Uniform3iv
                                                       : gGL.Uniform4iv;
        pSend(nLocation, nCount, Values.data());
        return;
    }
    std::vector<GLfloat> Values(nUsed);
    for (size_t i = 0; i < nUsed; ++i)
    {
        // This is the reverse conversion for float uniforms: integer-kind bytes are converted, for
        // example 3 becomes 3.0f.
        if (m_eType == kShaderInteger)
        {
            int32_t n = 0;
            std::memcpy(&n, &m_Buffer[i * 4], 4);
            Values[i] = static_cast<GLfloat>(n);
        }
        else
        {
            std::memcpy(&Values[i], &m_Buffer[i * 4], 4);
        }
    }
    if (Shape.m_bMatrix)
    {
        // Direct3D's rows become GLSL's rows: v * M multiplies as Direct3D does.
        auto* const pSend = Shape.m_nComponents == 4   ? gGL.UniformMatrix2fv
                            : Shape.m_nComponents == 9 ? gGL.UniformMatrix3fv
                                                       : gGL.UniformMatrix4fv;
        pSend(nLocation, nCount, GL_TRUE, Values.data());
        return;
    }
    // The vector calls are chosen by component count, and four components use Uniform4fv.
    auto* const pSend = Shape.m_nComponents == 1   ? gGL.Uniform1fv
                        : Shape.m_nComponents == 2 ? gGL.Uniform2fv
                        : Shape.m_nComponents == 3 ? gGL.Uniform3fv
                                                   : gGL.Uniform4fv;
    pSend(nLocation, nCount, Values.data());
}

// The parameter is detached from its old parent first, so it sits in at most one child list;
// passing null only detaches it, which is how the destructor uses it.
void QORN_CachedShaderParameter::ConnectToSharedParam(QORN_CachedShaderParameter* pParent)
{
    if (m_pParent != nullptr)
    {
        auto& Siblings = m_pParent->m_Children;
        auto const Found = std::find(Siblings.begin(), Siblings.end(), this);
        if (Found != Siblings.end())
        {
            Siblings.erase(Found);
        }
    }
    m_pParent = pParent;
    if (pParent != nullptr)
    {
        pParent->m_Children.push_back(this);
    }
}

// The child is returned as a raw new allocation for the caller to own. It copies the parent's type
// but not its buffer or version, so it holds no value until the parent is next Set.
QORN_CachedShaderParameter* QORN_CachedShaderParameter::MakeChildConnectedToParam(SEffectParameter const* pDeclared)
{
    auto* const pChild = new QORN_CachedShaderParameter(pDeclared);
    pChild->m_eType = m_eType;
    pChild->ConnectToSharedParam(this);
    return pChild;
}

// ---------------------------------------------------------------- the pool

ID3DXEffectPoolImp::~ID3DXEffectPoolImp() = default;

QORN_CachedShaderParameter* ID3DXEffectPoolImp::GetSharedVariable(std::string const& Name) const
{
    auto const Found = m_SharedVariables.find(Name);
    // Returns null for a name no effect has connected.
    return Found == m_SharedVariables.end() ? nullptr : Found->second.get();
}

void ID3DXEffectPoolImp::ConnectSharedVariable(ID3DXEffectImp* pEffect, std::string const& Name)
{
    // The first connection of a name creates one parent with no declaration, and every later
    // effect connecting that name shares it.
    auto& pParent = m_SharedVariables[Name];
    if (pParent == nullptr)
    {
        pParent = std::make_unique<QORN_CachedShaderParameter>(nullptr);
    }
    // FindDeclared is null when this effect declares no such name; the child then caches values,
    // but Upload sends nothing.
    pEffect->StoreParameter(Name, pParent->MakeChildConnectedToParam(pEffect->FindDeclared(Name)));
}
} // namespace Mvask
