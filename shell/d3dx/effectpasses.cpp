// The effect's passes: begin and end, the values sent to each program, the textures bound to its samplers, the render states it sets; and the creation functions.
#include "shell/d3dx/effect.h"
#include "shell/d3dx/effectsupport.h"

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
// Returns null when pDevice is null or is not the device implementation; every caller then skips
// the device step.
IDirect3DDeviceImp* DeviceImp(IDirect3DDevice9* pDevice)
{
    return dynamic_cast<IDirect3DDeviceImp*>(pDevice);
}
} // namespace

// Fails when no technique is selected. Otherwise it reports the technique's pass count and makes
// this effect the one in control on the device. The flags are ignored.
HRESULT ID3DXEffectImp::Begin(UINT* pPasses, DWORD)
{
    if (m_pCurrentTechnique == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    if (pPasses != nullptr)
    {
        *pPasses = static_cast<UINT>(m_pCurrentTechnique->m_Passes.size());
    }
    if (IDirect3DDeviceImp* const pDevice = DeviceImp(m_pDevice))
    {
        pDevice->SetEffectInControl(this);
    }
    return 0;
}

HRESULT ID3DXEffectImp::BeginPass(UINT Pass)
{
    // An index equal to the pass count is out of range: with two passes, only 0 and 1 are
    // accepted.
    if (m_pCurrentTechnique == nullptr || Pass >= m_pCurrentTechnique->m_Passes.size())
    {
        return D3DERR_INVALIDCALL;
    }
    // The active pass's program and render states are undone before the new pass is set up.
    if (m_pCurrentPass != nullptr)
    {
        ResetPass();
    }
    m_nCurrentPassIndex = static_cast<int32_t>(Pass);
    BeginCurrentPass();
    return 0;
}

// Sets up the current pass again. Because each uniform remembers the parameter version it last
// received, only changed parameters are uploaded. Render states are applied again.
HRESULT ID3DXEffectImp::CommitChanges()
{
    if (m_pCurrentPass == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    BeginCurrentPass();
    return 0;
}

HRESULT ID3DXEffectImp::EndPass()
{
    if (m_pCurrentPass == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // Clearing the index and the pointer makes later CommitChanges and EndPass calls fail until
    // BeginPass runs again.
    ResetPass();
    m_nCurrentPassIndex = -1;
    m_pCurrentPass = nullptr;
    return 0;
}

// Only releases device control. A pass still active is not undone here; EndPass does that.
HRESULT ID3DXEffectImp::End()
{
    if (IDirect3DDeviceImp* const pDevice = DeviceImp(m_pDevice))
    {
        pDevice->SetEffectInControl(nullptr);
    }
    return 0;
}

// Undoes the pass's program and render states but keeps m_pCurrentPass, so Resume can set up the
// same pass again.
void ID3DXEffectImp::Pause()
{
    if (m_pCurrentPass != nullptr)
    {
        ResetPass();
    }
    if (IDirect3DDeviceImp* const pDevice = DeviceImp(m_pDevice))
    {
        pDevice->SetEffectInControl(nullptr);
    }
}

// The effect takes control of the device before the pass is set up again.
void ID3DXEffectImp::Resume()
{
    if (IDirect3DDeviceImp* const pDevice = DeviceImp(m_pDevice))
    {
        pDevice->SetEffectInControl(this);
    }
    if (m_pCurrentPass != nullptr)
    {
        BeginCurrentPass();
    }
}

// Caches each uniform's location per program. The first lookup of a name asks GL; later lookups
// reuse the stored entry. A name the program lacks is stored with the location GL returned and is
// not queried again.
ID3DXEffectImp::SUniform& ID3DXEffectImp::UniformOf(SPassProgram& Program, std::string const& Name)
{
    auto const Found = Program.m_Uniforms.find(Name);
    if (Found != Program.m_Uniforms.end())
    {
        return Found->second;
    }
    SUniform& Uniform = Program.m_Uniforms[Name];
    Uniform.m_nLocation = gGL.GetUniformLocation(Program.m_nProgram, Name.c_str());
    return Uniform;
}

// Requires a selected technique and a valid m_nCurrentPassIndex. Each pass gets a program entry
// keyed by its address, created on first use.
void ID3DXEffectImp::BeginCurrentPass()
{
    SEffectPass& Pass = m_pCurrentTechnique->m_Passes[static_cast<size_t>(m_nCurrentPassIndex)];
    SPassProgram& Program = m_Programs[&Pass];
    bool const bUsable = Program.m_nProgram != 0 && Program.m_bLinked;
    if (bUsable)
    {
        gGL.UseProgram(Program.m_nProgram);
        for (auto const& [Name, pParameter] : m_Parameters)
        {
            // Parameters with no declaration, or whose version is still 0, are never uploaded.
            if (pParameter->GetDeclared() == nullptr || pParameter->GetVersion() == 0)
            {
                continue;
            }
            SUniform& Uniform = UniformOf(Program, Name);
            // The sent version is kept per program, so a parameter changed once is uploaded again
            // to each program that uses it.
            if (Uniform.m_nLocation >= 0 && Uniform.m_nSentVersion != pParameter->GetVersion())
            {
                pParameter->Upload(Uniform.m_nLocation);
                Uniform.m_nSentVersion = pParameter->GetVersion();
            }
        }
    }
    // A pass without a linked program draws with the fixed functions.
    m_bPassHasPrograms = bUsable && BindSamplers(Pass, Program);
    // States are applied whether or not the pass has a usable program.
    ApplyStates(Pass);
    // Clears the GL error flag, so errors raised during setup are not reported by a later check.
    gGL.GetError();
    m_pCurrentPass = &Pass;
}

// Returns false when the pass names neither a vertex nor a fragment entry. Otherwise the samplers
// of both entries are gathered without duplicates, vertex entry first, and get units 0, 1, ... in
// that order. For example, vertex samplers {A} and fragment samplers {A, B} give A unit 0 and B
// unit 1.
bool ID3DXEffectImp::BindSamplers(SEffectPass const& Pass, SPassProgram& Program)
{
    if (Pass.m_VertexEntry.empty() && Pass.m_FragmentEntry.empty())
    {
        return false;
    }
    std::vector<std::string> Samplers;
    for (std::string const* pEntry : {&Pass.m_VertexEntry, &Pass.m_FragmentEntry})
    {
        auto const Range = m_ProgramSamplers.equal_range(*pEntry);
        for (auto it = Range.first; it != Range.second; ++it)
        {
            if (std::find(Samplers.begin(), Samplers.end(), it->second) == Samplers.end())
            {
                Samplers.push_back(it->second);
            }
        }
    }
    GLint nUnit = 0;
    for (std::string const& Sampler : Samplers)
    {
        auto const Texture = m_Samplers.find(Sampler);
        // A sampler missing from the map is reported and skipped; it uses no unit.
        if (Texture == m_Samplers.end())
        {
            std::fprintf(stderr, "Effect: %s, VP: %s, FP: %s\n", m_Name,
                         Pass.m_VertexEntry.empty() ? "none" : Pass.m_VertexEntry.c_str(),
                         Pass.m_FragmentEntry.empty() ? "none" : Pass.m_FragmentEntry.c_str());
            std::fprintf(stderr, "   no sampler %s found in sampler map!!!\n", Sampler.c_str());
            continue;
        }
        gGL.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(nUnit));
        // When no texture is bound under that name, 2D texture 0 is bound, so the unit does not
        // keep a texture from an earlier pass.
        auto const Bound = m_Textures.find(Texture->second);
        dxStageTexture* const pTexture =
            Bound == m_Textures.end() ? nullptr : dynamic_cast<dxStageTexture*>(Bound->second);
        if (pTexture != nullptr)
        {
            pTexture->CheckContext();
            gGL.BindTexture(pTexture->GetGLTarget(), pTexture->GetGLName());
        }
        else
        {
            gGL.BindTexture(GL_TEXTURE_2D, 0);
        }
        SUniform& Uniform = UniformOf(Program, Sampler);
        // The stored value is the unit plus one, so 0 means nothing sent yet. Unit 0 is stored as
        // 1.
        if (Uniform.m_nLocation >= 0 && Uniform.m_nSentVersion != static_cast<uint32_t>(nUnit) + 1)
        {
            gGL.Uniform1iv(Uniform.m_nLocation, 1, &nUnit);
            Uniform.m_nSentVersion = static_cast<uint32_t>(nUnit) + 1;
        }
        gGL.GetError();
        ++nUnit;
    }
    // Leaves unit 0 active for the code that runs after the pass.
    gGL.ActiveTexture(GL_TEXTURE0);
    return true;
}

void ID3DXEffectImp::ApplyStates(SEffectPass const& Pass)
{
    for (SEffectPassState const& State : Pass.m_States)
    {
        uint32_t nState = 0;
        uint32_t nValue = 0;
        // Each name/value pair is translated to a device state. Pairs that cannot be translated
        // are logged and skipped.
        if (!EffectStateValue(State.m_Name, State.m_Value, nState, nValue))
        {
            std::fprintf(stderr, "%s: pass %s: state %s = %s is not applied\n", m_Name, Pass.m_Name.c_str(),
                         State.m_Name.c_str(), State.m_Value.c_str());
            continue;
        }
        if (m_pDevice == nullptr)
        {
            continue;
        }
        // A state's original value is saved only the first time it is set since the last restore.
        // Later sets, in the same pass or through CommitChanges, therefore keep the value from
        // before the effect.
        bool bSaved = false;
        for (auto const& Saved : m_SavedStates)
        {
            bSaved = bSaved || Saved.first == nState;
        }
        if (!bSaved)
        {
            DWORD nOld = 0;
            m_pDevice->GetRenderState(static_cast<D3DRENDERSTATETYPE>(nState), &nOld);
            m_SavedStates.emplace_back(nState, nOld);
        }
        m_pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(nState), nValue);
    }
}

void ID3DXEffectImp::RestoreStates()
{
    // Restoring in reverse order of saving leaves each state with the value it had before the
    // pass.
    for (auto it = m_SavedStates.rbegin(); it != m_SavedStates.rend(); ++it)
    {
        m_pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(it->first), it->second);
    }
    m_SavedStates.clear();
}

void ID3DXEffectImp::ResetPass()
{
    // The program is cleared only when this pass bound one; fixed-function passes leave GL's
    // program alone.
    if (m_bPassHasPrograms)
    {
        gGL.UseProgram(0);
    }
    RestoreStates();
}
} // namespace Mvask

using Mvask::ID3DXEffectImp;

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** ppPool)
{
    if (ppPool == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    *ppPool = new Mvask::ID3DXEffectPoolImp();
    return 0;
}

// Macros, include handler and flags are not used. A null source is accepted only with length 0.
HRESULT D3DXCreateEffect(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataLen, D3DXMACRO const*,
                         ID3DXInclude*, DWORD, ID3DXEffectPool* pPool, ID3DXEffect** ppEffect,
                         ID3DXBuffer** ppCompilationErrors)
{
    if (ppCompilationErrors != nullptr)
    {
        *ppCompilationErrors = nullptr;
    }
    if (ppEffect == nullptr || (pSrcData == nullptr && SrcDataLen != 0))
    {
        return D3DERR_INVALIDCALL;
    }
    *ppEffect = nullptr;
    auto* const pEffect = new ID3DXEffectImp(pDevice, static_cast<char const*>(pSrcData), SrcDataLen, pPool);
    if (!pEffect->Succeeded())
    {
        if (ppCompilationErrors != nullptr)
        {
            std::string const& Errors = pEffect->GetErrors();
            // The error buffer holds the log plus its terminating NUL, so it can be read as a C
            // string.
            if (D3DXCreateBuffer(static_cast<DWORD>(Errors.size() + 1), ppCompilationErrors) == 0)
            {
                std::memcpy((*ppCompilationErrors)->GetBufferPointer(), Errors.c_str(), Errors.size() + 1);
            }
        }
        // On failure the effect is released and *ppEffect stays null.
        pEffect->Release();
        return Mvask::kKitFailure;
    }
    *ppEffect = pEffect;
    return 0;
}

HRESULT D3DXCreateEffectFromFileA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, D3DXMACRO const* pDefines,
                                  ID3DXInclude* pInclude, DWORD Flags, ID3DXEffectPool* pPool,
                                  ID3DXEffect** ppEffect, ID3DXBuffer** ppCompilationErrors)
{
    if (ppCompilationErrors != nullptr)
    {
        *ppCompilationErrors = nullptr;
    }
    if (ppEffect != nullptr)
    {
        *ppEffect = nullptr;
    }
    // Names of 1024 characters or more are rejected, since the copy must fit with its NUL.
    char Path[1024];
    if (pSrcFile == nullptr || std::strlen(pSrcFile) >= sizeof Path)
    {
        return Mvask::kKitFailure;
    }
    std::strcpy(Path, pSrcFile);
    ConvertBackslashToSlash(Path);
    FILE* const pFile = fopen_fixed(Path, "rb");
    if (pFile == nullptr)
    {
        return Mvask::kKitFailure;
    }
    // The size is found by seeking to the end. Files larger than 64 MiB, or whose size cannot be
    // read, are rejected.
    std::fseek(pFile, 0, SEEK_END);
    long const nLength = std::ftell(pFile);
    std::fseek(pFile, 0, SEEK_SET);
    if (nLength < 0 || nLength > 64L * 1024 * 1024)
    {
        std::fclose(pFile);
        return Mvask::kKitFailure;
    }
    std::string Source(static_cast<size_t>(nLength), '\0');
    size_t const nRead = std::fread(Source.data(), 1, Source.size(), pFile);
    std::fclose(pFile);
    if (nRead != Source.size())
    {
        return Mvask::kKitFailure;
    }
    // The debug name points at the local Path, so it is set only for the duration of the create
    // call and cleared before Path goes out of scope.
    Mvask::gDebugEffectName = Path;
    HRESULT const nResult = D3DXCreateEffect(pDevice, Source.data(), static_cast<UINT>(Source.size()), pDefines,
                                             pInclude, Flags, pPool, ppEffect, ppCompilationErrors);
    Mvask::gDebugEffectName = nullptr;
    return nResult;
}
