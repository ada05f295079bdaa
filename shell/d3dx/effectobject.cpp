// The effect object: creation from source, handles, parameter setters, and passes applied as GLSL programs, sampler units and render states.
#include "shell/d3dx/effect.h"
#include "shell/d3dx/effectsupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "port/platform/files.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/texturestages.h"

namespace Mvask
{
namespace
{
// This bound limits how far handle strings are read or compared. Fail's buffer adds 256 bytes to
// it for the message.
constexpr size_t kNameCapacity = 1024;
} // namespace

// Without a pool, a static pool is created on first use and shared by every later effect. It keeps
// its creation reference, so it lives on. Each effect adds its own reference, which the destructor
// releases.
ID3DXEffectImp::ID3DXEffectImp(IDirect3DDevice9* pDevice, char const* pSource, size_t nLength, ID3DXEffectPool* pPool)
    : m_pDevice(pDevice)
{
    if (gDebugEffectName != nullptr)
    {
        std::snprintf(m_Name, sizeof m_Name, "%s", gDebugEffectName);
    }
    if (pPool == nullptr)
    {
        if (mZeroPool == nullptr)
        {
            mZeroPool = new ID3DXEffectPoolImp();
            mZeroPool->AddRef();
        }
        pPool = mZeroPool;
    }
    m_pPool = static_cast<ID3DXEffectPoolImp*>(pPool);
    m_pPool->AddRef();

    // Per the header, the parsing copy has "##" already turned into "//". The analysis copy below
    // uses ' ' instead. Both are built from the same raw text.
    std::string const CompileCopy = ReplaceDoubleHashes(pSource, nLength, '/');
    std::string ParseError;
    // On a parse failure the constructor stops: nothing is compiled and no current technique is
    // chosen.
    if (!ParseEffectSource(CompileCopy, m_Source, ParseError))
    {
        Fail("the effect does not parse", ParseError);
        return;
    }
    std::string const AnalysisCopy = ReplaceDoubleHashes(pSource, nLength, ' ');
    AnalyzeEffectSamplers(AnalysisCopy.data(), AnalysisCopy.size(), m_Samplers);
    // Each shared name is connected to the pool. Resolve consults the pool first, so values of
    // shared parameters live there.
    FindAndConnectSharedVariables(AnalysisCopy.data(), AnalysisCopy.size(),
                                  [this](std::string const& Name) { m_pPool->ConnectSharedVariable(this, Name); });
    Compile(CompileCopy);
    if (!m_bCompiled)
    {
        return;
    }
    if (m_Source.m_Techniques.empty())
    {
        std::fprintf(stderr, "%s: Has no techniques!\n", m_Name);
    }
    else
    {
        m_pCurrentTechnique = m_Source.m_Techniques.front().get();
    }
    // Collects distinct non-empty entry names across all passes in first-seen order, for the
    // sampler analysis of the raw source.
    std::vector<std::string> Entries;
    for (auto const& pTechnique : m_Source.m_Techniques)
    {
        for (SEffectPass const& Pass : pTechnique->m_Passes)
        {
            for (std::string const* pEntry : {&Pass.m_VertexEntry, &Pass.m_FragmentEntry})
            {
                if (!pEntry->empty() && std::find(Entries.begin(), Entries.end(), *pEntry) == Entries.end())
                {
                    Entries.push_back(*pEntry);
                }
            }
        }
    }
    AnalyzeSamplersUsedInPrograms(pSource, nLength, Entries, m_Samplers, m_ProgramSamplers);
}

// Releases the texture references taken in SetTexture and deletes the owned cached parameters.
// Programs and shaders are deleted once each, since m_Shaders holds every shader once and 0 marks
// failed or absent ones. The pool reference is released last.
ID3DXEffectImp::~ID3DXEffectImp()
{
    for (auto& [Name, pTexture] : m_Textures)
    {
        if (pTexture != nullptr)
        {
            pTexture->Release();
        }
    }
    for (auto& [Name, pParameter] : m_Parameters)
    {
        delete pParameter;
    }
    for (auto& [pPass, Program] : m_Programs)
    {
        if (Program.m_nProgram != 0)
        {
            gGL.DeleteProgram(Program.m_nProgram);
        }
    }
    for (auto& [Key, nShader] : m_Shaders)
    {
        if (nShader != 0)
        {
            gGL.DeleteShader(nShader);
        }
    }
    m_pPool->Release();
}

// Writes to stderr, appends to m_Errors, and clears m_bCompiled. Compile checks that flag to stop
// early. snprintf truncates a very long name.
void ID3DXEffectImp::Fail(std::string const& What, std::string const& Log)
{
    char Head[kNameCapacity + 256];
    std::snprintf(Head, sizeof Head, "%s: --- %s\n", m_Name, What.c_str());
    std::string const Message = Head + Log + "\n";
    std::fputs(Message.c_str(), stderr);
    m_Errors += Message;
    m_bCompiled = false;
}

// Cached by entry and stage, so an entry shared by several passes compiles once per stage. A
// failure is cached as 0, so it is neither retried nor reported twice.
GLuint ID3DXEffectImp::CompileStage(std::string const& Entry, bool bVertex)
{
    auto const Key = std::make_pair(Entry, bVertex);
    auto const Found = m_Shaders.find(Key);
    if (Found != m_Shaders.end())
    {
        return Found->second;
    }
    std::string const Text = BuildStageSource(m_Source, Entry, bVertex);
    GLuint const nShader = gGL.CreateShader(bVertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    GLchar const* pText = Text.c_str();
    GLint const nLength = static_cast<GLint>(Text.size());
    gGL.ShaderSource(nShader, 1, &pText, &nLength);
    gGL.CompileShader(nShader);
    GLint nStatus = GL_FALSE;
    gGL.GetShaderiv(nShader, GL_COMPILE_STATUS, &nStatus);
    if (nStatus != GL_TRUE)
    {
        Fail(std::string(bVertex ? "vertex program " : "fragment program ") + Entry + " does not compile",
             ReadLog(nShader, false));
        gGL.DeleteShader(nShader);
        m_Shaders[Key] = 0;
        return 0;
    }
    m_Shaders[Key] = nShader;
    return nShader;
}

// The text argument is unused. Stages are built from m_Source instead.
void ID3DXEffectImp::Compile(std::string const&)
{
    m_bCompiled = true;
    for (auto const& pTechnique : m_Source.m_Techniques)
    {
        for (SEffectPass const& Pass : pTechnique->m_Passes)
        {
            for (std::string const* pEntry : {&Pass.m_VertexEntry, &Pass.m_FragmentEntry})
            {
                // An empty entry counts as found, so a pass without that stage passes the check.
                // The first missing function stops Compile before anything is compiled.
                bool bFound = pEntry->empty();
                for (SEffectItem const& Item : m_Source.m_Items)
                {
                    bFound = bFound || (Item.m_bFunction && Item.m_Name == *pEntry);
                }
                if (!bFound)
                {
                    Fail("no function " + *pEntry, "pass " + Pass.m_Name + " of technique " + pTechnique->m_Name +
                                                       " names a program that the effect does not define");
                    return;
                }
            }
        }
    }
    for (auto const& pTechnique : m_Source.m_Techniques)
    {
        bool bValid = true;
        for (SEffectPass const& Pass : pTechnique->m_Passes)
        {
            // The map key is the pass address inside its technique, which stays fixed because
            // m_Source is not changed after parsing. Passes without programs still get a default
            // entry here.
            SPassProgram& Program = m_Programs[&Pass];
            if (Pass.m_VertexEntry.empty() && Pass.m_FragmentEntry.empty())
            {
                continue;
            }
            GLuint const nVertex = Pass.m_VertexEntry.empty() ? 0 : CompileStage(Pass.m_VertexEntry, true);
            GLuint const nFragment = Pass.m_FragmentEntry.empty() ? 0 : CompileStage(Pass.m_FragmentEntry, false);
            // A compile failure in any stage ends Compile immediately, so later passes get no
            // program.
            if (!m_bCompiled)
            {
                return;
            }
            Program.m_nProgram = gGL.CreateProgram();
            for (GLuint nShader : {nVertex, nFragment})
            {
                if (nShader != 0)
                {
                    gGL.AttachShader(Program.m_nProgram, nShader);
                }
            }
            gGL.LinkProgram(Program.m_nProgram);
            GLint nStatus = GL_FALSE;
            gGL.GetProgramiv(Program.m_nProgram, GL_LINK_STATUS, &nStatus);
            Program.m_bLinked = nStatus == GL_TRUE;
            // A link failure only logs the error and marks the technique invalid. m_bCompiled
            // stays true and the remaining passes are still built.
            if (!Program.m_bLinked)
            {
                bValid = false;
                std::string const Log = ReadLog(Program.m_nProgram, true);
                std::fprintf(stderr, "%s: pass %s: %s\n", m_Name, Pass.m_Name.c_str(), Log.c_str());
            }
        }
        if (!bValid)
        {
            std::fprintf(stderr, "%s: Technique %s did not validate\n", m_Name, pTechnique->m_Name.c_str());
        }
    }
}

// Replaces the object under the name and deletes the old one. For a new slot the deleted pointer
// is null, which is harmless.
void ID3DXEffectImp::StoreParameter(std::string const& Name, QORN_CachedShaderParameter* pParameter)
{
    auto& pSlot = m_Parameters[Name];
    delete pSlot;
    pSlot = pParameter;
}

// ---------------------------------------------------------------- descriptions and handles

HRESULT ID3DXEffectImp::GetDesc(D3DXEFFECT_DESC* pDesc)
{
    // Functions is always reported as 0, and 0 is returned for success.
    if (pDesc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    pDesc->Creator = "ORNIX";
    pDesc->Parameters = static_cast<UINT>(m_Source.m_Parameters.size());
    pDesc->Techniques = static_cast<UINT>(m_Source.m_Techniques.size());
    pDesc->Functions = 0;
    return 0;
}

HRESULT ID3DXEffectImp::GetParameterDesc(D3DXHANDLE hParameter, D3DXPARAMETER_DESC* pDesc)
{
    // A parameter handle is its name as a C string.
    SEffectParameter const* const pDeclared = hParameter == nullptr ? nullptr : m_Source.FindParameter(hParameter);
    if (pDeclared == nullptr || pDesc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    pDesc->Name = hParameter;
    pDesc->Semantic = pDeclared->m_Semantic.c_str();
    std::string const& Type = pDeclared->m_Type;
    UINT nRows = 0;
    UINT nColumns = 0;
    // Textures and samplers keep 0 rows and 0 columns, as do unknown types.
    if (pDeclared->m_bTexture)
    {
        pDesc->Class = D3DXPC_OBJECT;
        pDesc->Type = D3DXPT_TEXTURE;
    }
    else if (Type.starts_with("sampler"))
    {
        pDesc->Class = D3DXPC_STRUCT;
        // Only these exact spellings map to 1D, 3D and cube. Any other sampler type reports 2D.
        pDesc->Type = Type == "sampler1D"   ? D3DXPT_SAMPLER1D
                      : Type == "sampler3D" ? D3DXPT_SAMPLER3D
                      : Type == "samplerCube" ? D3DXPT_SAMPLERCUBE
                                              : D3DXPT_SAMPLER2D;
    }
    else
    {
        SUniformShapeDesc const Shape = DescribeUniformType(Type);
        if (!Shape.m_bKnown)
        {
            std::fputs("Unknown parameter type from the declaration\n", stderr);
        }
        else
        {
            pDesc->Type = Shape.m_eType;
            // Array parameters are reported with the struct class.
            pDesc->Class = pDeclared->m_nElements > 0 ? D3DXPC_STRUCT : Shape.m_eClass;
            nRows = Shape.m_nRows;
            nColumns = Shape.m_nColumns;
        }
    }
    pDesc->Rows = nRows;
    pDesc->Columns = nColumns;
    // Elements is rows times columns, with each factor at least 1: a 4x4 matrix gives 16 and a
    // texture gives 1.
    pDesc->Elements = std::max<UINT>(nRows, 1) * std::max<UINT>(nColumns, 1);
    pDesc->Annotations = static_cast<UINT>(pDeclared->m_nAnnotations);
    pDesc->StructMembers = 0;
    // Flags are always shared and Bytes always 0.
    pDesc->Flags = D3DX_PARAMETER_SHARED;
    pDesc->Bytes = 0;
    return 0;
}

// Accepts either a technique address from GetTechnique or a name string. Addresses are compared
// first, so a real handle is never read as text.
SEffectTechnique* ID3DXEffectImp::ResolveTechnique(D3DXHANDLE hTechnique) const
{
    if (hTechnique == nullptr)
    {
        return nullptr;
    }
    for (auto const& pTechnique : m_Source.m_Techniques)
    {
        if (reinterpret_cast<D3DXHANDLE>(pTechnique.get()) == hTechnique)
        {
            return pTechnique.get();
        }
    }
    for (auto const& pTechnique : m_Source.m_Techniques)
    {
        if (std::strncmp(pTechnique->m_Name.c_str(), hTechnique, kNameCapacity) == 0)
        {
            return pTechnique.get();
        }
    }
    return nullptr;
}

HRESULT ID3DXEffectImp::GetTechniqueDesc(D3DXHANDLE hTechnique, D3DXTECHNIQUE_DESC* pDesc)
{
    SEffectTechnique const* const pTechnique = ResolveTechnique(hTechnique);
    if (pTechnique == nullptr || pDesc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    pDesc->Name = pTechnique->m_Name.c_str();
    pDesc->Passes = static_cast<UINT>(pTechnique->m_Passes.size());
    pDesc->Annotations = static_cast<UINT>(pTechnique->m_nAnnotations);
    return 0;
}

// Only addresses from GetPass are accepted, not names. Both shader function pointers are always
// null.
HRESULT ID3DXEffectImp::GetPassDesc(D3DXHANDLE hPass, D3DXPASS_DESC* pDesc)
{
    if (pDesc == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    for (auto const& pTechnique : m_Source.m_Techniques)
    {
        for (SEffectPass const& Pass : pTechnique->m_Passes)
        {
            if (reinterpret_cast<D3DXHANDLE>(&Pass) == hPass)
            {
                pDesc->Name = Pass.m_Name.c_str();
                pDesc->Annotations = static_cast<UINT>(Pass.m_nAnnotations);
                pDesc->pVertexShaderFunction = nullptr;
                pDesc->pPixelShaderFunction = nullptr;
                return 0;
            }
        }
    }
    return D3DERR_INVALIDCALL;
}

D3DXHANDLE ID3DXEffectImp::GetParameter(D3DXHANDLE hParameter, UINT Index)
{
    // Only top-level lookups (a null parent) are answered. The handle points at the name stored in
    // m_Source, so it doubles as the name for FindParameter.
    if (hParameter != nullptr || Index >= m_Source.m_Parameters.size())
    {
        return nullptr;
    }
    return m_Source.m_Parameters[Index].m_Name.c_str();
}

D3DXHANDLE ID3DXEffectImp::GetParameterByName(D3DXHANDLE, LPCSTR pName)
{
    if (pName == nullptr)
    {
        return nullptr;
    }
    // Names beginning with "tex" come back as handles even when undeclared. Other names come back
    // only when declared. Either way the handle is the caller's own pointer.
    if (std::strncmp(pName, "tex", 3) == 0)
    {
        return pName;
    }
    return m_Source.FindParameter(pName) != nullptr ? pName : nullptr;
}

D3DXHANDLE ID3DXEffectImp::GetTechnique(UINT Index)
{
    return Index < m_Source.m_Techniques.size() ? reinterpret_cast<D3DXHANDLE>(m_Source.m_Techniques[Index].get())
                                                : nullptr;
}

D3DXHANDLE ID3DXEffectImp::GetTechniqueByName(LPCSTR pName)
{
    if (pName == nullptr)
    {
        return nullptr;
    }
    for (auto const& pTechnique : m_Source.m_Techniques)
    {
        if (pTechnique->m_Name == pName)
        {
            return reinterpret_cast<D3DXHANDLE>(pTechnique.get());
        }
    }
    return nullptr;
}

D3DXHANDLE ID3DXEffectImp::GetPass(D3DXHANDLE hTechnique, UINT Index)
{
    SEffectTechnique const* const pTechnique = ResolveTechnique(hTechnique);
    if (pTechnique == nullptr || Index >= pTechnique->m_Passes.size())
    {
        return nullptr;
    }
    return reinterpret_cast<D3DXHANDLE>(&pTechnique->m_Passes[Index]);
}

// Linear search. The result is 0 for an unknown handle and for a pass whose entry holds no
// program.
GLuint ID3DXEffectImp::GetPassProgram(D3DXHANDLE hPass) const
{
    for (auto const& [pPass, Program] : m_Programs)
    {
        if (reinterpret_cast<D3DXHANDLE>(pPass) == hPass)
        {
            return Program.m_nProgram;
        }
    }
    return 0;
}

HRESULT ID3DXEffectImp::SetTechnique(D3DXHANDLE hTechnique)
{
    SEffectTechnique* const pTechnique = ResolveTechnique(hTechnique);
    if (pTechnique == nullptr)
    {
        return kKitFailure;
    }
    m_pCurrentTechnique = pTechnique;
    return 0;
}

// A null handle yields the first technique, or null when there is none. Otherwise the result is
// the technique after the given one in declaration order, or null when the given one is last or
// unknown.
HRESULT ID3DXEffectImp::FindNextValidTechnique(D3DXHANDLE hTechnique, D3DXHANDLE* pTechnique)
{
    if (pTechnique == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *pTechnique = nullptr;
    if (hTechnique == nullptr)
    {
        *pTechnique = GetTechnique(0);
        return 0;
    }
    SEffectTechnique const* const pGiven = ResolveTechnique(hTechnique);
    auto& Techniques = m_Source.m_Techniques;
    for (size_t i = 0; i + 1 < Techniques.size(); ++i)
    {
        if (Techniques[i].get() == pGiven)
        {
            *pTechnique = reinterpret_cast<D3DXHANDLE>(Techniques[i + 1].get());
        }
    }
    return 0;
}

// ---------------------------------------------------------------- values

QORN_CachedShaderParameter* ID3DXEffectImp::Resolve(D3DXHANDLE hParameter)
{
    // Lookup order is: pool shared variable, then this effect's cached object, then a new object
    // built from the declaration. Names are cut to kNameCapacity - 1 characters.
    if (hParameter == nullptr)
    {
        return nullptr;
    }
    std::string const Name(hParameter, strnlen(hParameter, kNameCapacity - 1));
    if (QORN_CachedShaderParameter* const pShared = m_pPool->GetSharedVariable(Name))
    {
        return pShared;
    }
    auto const Found = m_Parameters.find(Name);
    if (Found != m_Parameters.end())
    {
        return Found->second;
    }
    SEffectParameter const* const pDeclared = m_Source.FindParameter(Name);
    // Undeclared names and textures yield null, and the setters then return success without
    // storing anything.
    if (pDeclared == nullptr || pDeclared->m_bTexture)
    {
        return nullptr;
    }
    // The object keeps a pointer into m_Source.m_Parameters. That pointer stays valid because
    // parameters are not added after parsing.
    auto* const pParameter = new QORN_CachedShaderParameter(pDeclared);
    m_Parameters[Name] = pParameter;
    return pParameter;
}

HRESULT ID3DXEffectImp::Store(D3DXHANDLE hParameter, void const* pData, QORNShaderParameterType eType,
                              uint32_t nBytes)
{
    // Null data is the only input rejected here. An unknown parameter still returns 0.
    if (pData == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    if (QORN_CachedShaderParameter* const pParameter = Resolve(hParameter))
    {
        pParameter->Set(pData, eType, nBytes);
    }
    return 0;
}

HRESULT ID3DXEffectImp::SetValue(D3DXHANDLE hParameter, LPCVOID pData, UINT Bytes)
{
    return Store(hParameter, pData, kShaderRaw, Bytes);
}

HRESULT ID3DXEffectImp::SetBool(D3DXHANDLE hParameter, BOOL b)
{
    // Any nonzero BOOL is stored as the integer 1.
    int32_t const n = b != 0 ? 1 : 0;
    return Store(hParameter, &n, kShaderInteger, 4);
}

HRESULT ID3DXEffectImp::SetInt(D3DXHANDLE hParameter, INT n)
{
    return Store(hParameter, &n, kShaderInteger, 4);
}

HRESULT ID3DXEffectImp::SetFloat(D3DXHANDLE hParameter, FLOAT f)
{
    return Store(hParameter, &f, kShaderFloat, 4);
}

HRESULT ID3DXEffectImp::SetVector(D3DXHANDLE hParameter, D3DXVECTOR4 const* pVector)
{
    return Store(hParameter, pVector, kShaderFloat4, 16);
}

HRESULT ID3DXEffectImp::SetMatrix(D3DXHANDLE hParameter, D3DXMATRIX const* pMatrix)
{
    // The 16 floats from _11 onward are passed as 64 bytes. A null matrix becomes null data and an
    // invalid call.
    return Store(hParameter, pMatrix == nullptr ? nullptr : &pMatrix->_11, kShaderMatrix, 64);
}

HRESULT ID3DXEffectImp::SetTexture(D3DXHANDLE hParameter, IDirect3DBaseTexture9* pTexture)
{
    if (hParameter == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // The new texture is added before the old one is released. Setting the same texture again
    // therefore never drops its count to zero. Any name is accepted, and a null texture clears the
    // slot.
    if (pTexture != nullptr)
    {
        pTexture->AddRef();
    }
    IDirect3DBaseTexture9*& pSlot = m_Textures[std::string(hParameter, strnlen(hParameter, kNameCapacity - 1))];
    if (pSlot != nullptr)
    {
        pSlot->Release();
    }
    pSlot = pTexture;
    return 0;
}
} // namespace Mvask
