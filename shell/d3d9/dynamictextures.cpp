// The textures CreateTexture makes: the double-buffered dynamic texture and the render-target texture over a framebuffer object.
#include "shell/d3d9/dynamictextures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "shell/d3d9/device.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/surface.h"
#include "shell/desktop/kitlog.h"

namespace Mvask
{
ID3DXUpdatedTextureImp::ID3DXUpdatedTextureImp()
{
    // ShiftToNext alternates buffers only while this flag is set and both buffers exist.
    doubleBuffered = true;
}

ID3DXUpdatedTextureImp::~ID3DXUpdatedTextureImp()
{
    // A surface held elsewhere must not name this texture once it is gone.
    for (ID3DXStandardTextureImp* pBuffer : buffers)
    {
        // The cached surface of each buffer is checked, because GetSurfaceLevel points that
        // surface at this texture.
        IDirect3DSurfaceImp* const pSurface = pBuffer != nullptr ? pBuffer->GetCachedSurface() : nullptr;
        if (pSurface != nullptr && pSurface->GetTexture() == this)
        {
            pSurface->SetTexture(pBuffer);
        }
    }
    // The surface belongs to a buffer: the buffer releases it.
    if (surface != nullptr)
    {
        surface->Release();
        surface = nullptr;
    }
    // The GL name is the render buffer's: it deletes it.
    name = 0;
    // The buffers are released last, after their surfaces have been pointed back at them.
    for (ID3DXStandardTextureImp*& pBuffer : buffers)
    {
        if (pBuffer != nullptr)
        {
            pBuffer->Release();
            pBuffer = nullptr;
        }
    }
}

void ID3DXUpdatedTextureImp::SetupNewEmpty(IDirect3DDeviceImp* pDevice, SetupData const& Data, bool bDeferUpload)
{
    Setup(pDevice, Data);
    for (ID3DXStandardTextureImp*& pBuffer : buffers)
    {
        // Both buffers are built from the same setup data, so their level 0 sizes and pitches
        // match and ShiftToNext can copy one into the other.
        pBuffer = new ID3DXStandardTextureImp();
        pBuffer->SetupNewEmpty(pDevice, Data, bDeferUpload);
    }
    // The texture reports the first buffer's description as its own.
    levelDesc = buffers[0]->GetDesc();
    if (!bDeferUpload && pDevice != nullptr)
    {
        // The buffers are in GL now; so is this texture, through the render buffer.
        contexts.Put(pDevice->GetContext(), -1);
        SetupRender(pDevice->GetContext());
    }
}

HRESULT ID3DXUpdatedTextureImp::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel)
{
    // Only level 0 is offered.
    if (Level != 0 || ppSurfaceLevel == nullptr || WriteBuffer() == nullptr)
    {
        return kKitFailure;
    }
    if (surface == nullptr)
    {
        // One surface for the texture's life: the write buffer's, moved to
        // whichever buffer receives the writes.
        HRESULT const nResult = WriteBuffer()->GetSurfaceLevel(0, ppSurfaceLevel);
        if (nResult != 0)
        {
            return nResult;
        }
        surface = static_cast<IDirect3DSurfaceImp*>(*ppSurfaceLevel);
        // The texture keeps its own reference to the surface alongside the one handed to the
        // caller. SetTexture sends surface writes to this texture, which marks whichever buffer is
        // current.
        surface->AddRef();
        surface->SetTexture(this);
        return 0;
    }
    // Writes may have moved to the other buffer since the last call, so the surface is pointed at
    // the current write buffer's memory before it is handed out.
    surface->SetMemory(WriteBuffer()->Level(0, 0).data, WriteBuffer()->Level(0, 0).pitch);
    surface->AddRef();
    *ppSurfaceLevel = surface;
    return 0;
}

HRESULT ID3DXUpdatedTextureImp::LockRect(UINT Level, D3DLOCKED_RECT* pLockedRect, RECT const* pRect, DWORD Flags)
{
    if (Level != 0)
    {
        return kKitFailure;
    }
    // Only the first lock since the last PrepareForUse moves to the next buffer; further locks
    // before a draw keep writing the same one. Without D3DLOCK_DISCARD the drawn image is copied
    // into the new write buffer first.
    if (!lockPending)
    {
        lockPending = true;
        ShiftToNext((Flags & D3DLOCK_DISCARD) == 0);
    }
    return ID3DXTextureImp::LockRect(Level, pLockedRect, pRect, Flags);
}

HRESULT ID3DXUpdatedTextureImp::UnlockRect(UINT Level)
{
    if (Level != 0)
    {
        return kKitFailure;
    }
    return ID3DXTextureImp::UnlockRect(Level);
}

void ID3DXUpdatedTextureImp::flagWillModify(bool bDiscard)
{
    // Does the same shift as LockRect for writes that do not come through a lock.
    if (!lockPending)
    {
        lockPending = true;
        ShiftToNext(!bDiscard);
    }
}

void ID3DXUpdatedTextureImp::SurfaceWritten()
{
    if (WriteBuffer() != nullptr)
    {
        WriteBuffer()->flagModified();
    }
}

void ID3DXUpdatedTextureImp::ShiftToNext(bool bKeep)
{
    if (!doubleBuffered || buffers[0] == nullptr || buffers[1] == nullptr)
    {
        return;
    }
    // The write slot alternates 0, 1, 0, and so on.
    writeSlot = (writeSlot + 1) % 2;
    ID3DXStandardTextureImp* const pWrite = WriteBuffer();
    // The copy is made only when the new write buffer is not the one being drawn. It copies pitch
    // times height bytes of level 0.
    if (bKeep && writeSlot != renderSlot)
    {
        ID3DXStandardTextureImp::MipRecord const& From = RenderBuffer()->Level(0, 0);
        ID3DXStandardTextureImp::MipRecord& To = pWrite->Level(0, 0);
        std::memcpy(To.data, From.data, static_cast<size_t>(To.pitch) * To.height);
    }
    if (surface != nullptr)
    {
        surface->SetMemory(pWrite->Level(0, 0).data, pWrite->Level(0, 0).pitch);
    }
}

void ID3DXUpdatedTextureImp::PrepareForUse(CKitGLContext* pContext)
{
    // Clears the pending lock so the next lock moves to a fresh buffer.
    lockPending = false;
    // A modified write buffer becomes the drawn one. If nothing was written, the previous image
    // keeps being drawn.
    if (WriteBuffer() != nullptr && WriteBuffer()->IsModified())
    {
        renderSlot = writeSlot;
        SetupRender(pContext);
    }
}

void ID3DXUpdatedTextureImp::SetupRender(CKitGLContext* pContext)
{
    ID3DXStandardTextureImp* const pRender = RenderBuffer();
    pRender->PrepareForUse(pContext);
    // Binding this texture then binds the render buffer's GL texture, with its target and scales.
    name = pRender->name;
    target = pRender->target;
    sScale = pRender->sScale;
    tScale = pRender->tScale;
}

void ID3DXUpdatedTextureImp::Upload(CKitGLContext* pContext)
{
    if (doubleBuffered)
    {
        // Both buffers are made ready in the context, so either can become the drawn buffer
        // without a later upload.
        buffers[0]->CheckContext(pContext, true);
        buffers[1]->CheckContext(pContext, true);
    }
    else
    {
        WriteBuffer()->CheckContext(pContext, true);
    }
    lockPending = false;
    renderSlot = writeSlot;
    SetupRender(pContext);
}

void ID3DXUpdatedTextureImp::Update(DXGLTextureState const& State, uint32_t nStage, bool bForce)
{
    // Sampler state goes to the render buffer, whose GL name is the one bound.
    RenderBuffer()->Update(State, nStage, bForce);
}

HRESULT ID3DXUpdatedTextureImp::GetSourceImageInfo(D3DXIMAGE_INFO* pInfo)
{
    // The queries read the write buffer, which holds the latest data written by the CPU.
    return WriteBuffer()->GetSourceImageInfo(pInfo);
}

bool ID3DXUpdatedTextureImp::GetTextureDataARGB(void* pDestination, bool& bOk)
{
    return WriteBuffer()->GetTextureDataARGB(pDestination, bOk);
}

bool ID3DXUpdatedTextureImp::GetTextureDataDXT(void* pDestination, bool& bOk)
{
    return WriteBuffer()->GetTextureDataDXT(pDestination, bOk);
}

ID3DXRenderTextureImp::ID3DXRenderTextureImp()
{
    SetupSystemChecks();
}

ID3DXRenderTextureImp::~ID3DXRenderTextureImp()
{
    // The framebuffer can be deleted only through a current context. If it is bound, the default
    // framebuffer is bound first.
    if (fbo != 0 && GetCurrentContext() != nullptr)
    {
        GLint nBound = 0;
        gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &nBound);
        if (static_cast<GLuint>(nBound) == fbo)
        {
            gGL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        }
        gGL.DeleteFramebuffersEXT(1, &fbo);
    }
    fbo = 0;
    std::free(zeroImage);
    zeroImage = nullptr;
}

void ID3DXRenderTextureImp::SetupNewRenderTo(IDirect3DDeviceImp* pDevice, SetupData const& Data)
{
    Setup(pDevice, Data);
    CreateRenderTexture(Data);
}

void ID3DXRenderTextureImp::CreateRenderTexture(SetupData const& Data)
{
    if (gFramebufferObjectsSupported == 0)
    {
        // Drawing into textures is offered through framebuffer objects only.
        throw osExcept("render textures need framebuffer objects", 0, __FILE__, __LINE__);
    }
    // Each side is at least 64: a size result of 32 becomes 64.
    levelDesc.Width = static_cast<UINT>(std::max(64, CalcPowerTwoSize(static_cast<int32_t>(Data.Width))));
    levelDesc.Height = static_cast<UINT>(std::max(64, CalcPowerTwoSize(static_cast<int32_t>(Data.Height))));
    levelDesc.Format = Data.Format;
    levelDesc.Usage = Data.Usage;
    levelDesc.Pool = Data.Pool;
    levelDesc.Type = D3DRTYPE_TEXTURE;
    gGL.GenFramebuffersEXT(1, &fbo);
    renderContext = GetSharedContext();
    CKitGLContext* const pPrevious = GetCurrentContext();
    // The image is made in the shared context, and the previous context is made current again
    // afterwards, even when making the image failed.
    if (renderContext != nullptr && renderContext != pPrevious)
    {
        SetCurrentContext(renderContext);
    }
    GLint nBound = 0;
    // The bound 2D texture is saved and restored around CheckContext, so making the image does not
    // change the caller's binding.
    gGL.GetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    bool const bMade = CheckContext(renderContext, true);
    gGL.BindTexture(target, static_cast<GLuint>(nBound));
    if (renderContext != pPrevious)
    {
        SetCurrentContext(pPrevious);
    }
    if (!bMade)
    {
        throw osExcept("render texture image not made", 0, __FILE__, __LINE__);
    }
    IDirect3DSurface9* pSurface = nullptr;
    // Called only to create the level's surface, with its kind and context set. The reference it
    // hands out is dropped at once.
    if (GetSurfaceLevel(0, &pSurface) == 0)
    {
        pSurface->Release();
    }
    MVASK_GL_ERRORS("CreateRenderTexture");
}

HRESULT ID3DXRenderTextureImp::GetSurfaceLevel(UINT Level, IDirect3DSurface9** ppSurfaceLevel)
{
    if (Level != 0 || ppSurfaceLevel == nullptr)
    {
        return kKitFailure;
    }
    // One surface serves the texture's whole life after the first call.
    if (surface != nullptr)
    {
        surface->AddRef();
        *ppSurfaceLevel = surface;
        return 0;
    }
    HRESULT const nResult = ID3DXTextureImp::GetSurfaceLevel(Level, ppSurfaceLevel);
    if (nResult == 0)
    {
        // The base call stores the new surface in the member, which is then marked as a
        // render-texture level tied to the render context.
        surface->SetKind(IDirect3DSurfaceImp::kRenderTextureLevel);
        surface->SetContext(renderContext);
    }
    return nResult;
}

void ID3DXRenderTextureImp::Upload(CKitGLContext*)
{
    MakeName();
    gGL.BindTexture(target, name);
    gGL.TexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gGL.TexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The texture has a single level, with no mipmaps.
    gGL.TexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
    size_t const nBytes = static_cast<size_t>(levelDesc.Width) * levelDesc.Height * 4;
    // The zeroed image is allocated once at width times height times 4 bytes and kept for later
    // uploads. Every format here uses 4 bytes per texel.
    if (zeroImage == nullptr)
    {
        zeroImage = static_cast<uint8_t*>(std::calloc(nBytes, 1));
        if (zeroImage == nullptr)
        {
            throw osExcept("No mem for raw data!", 0, __FILE__, __LINE__);
        }
    }
    if (levelDesc.Format == D3DFMT_R32F)
    {
        // One float channel: the zeroed image holds exactly one float a texel.
        gGL.TexImage2D(target, 0, GL_R32F, static_cast<GLsizei>(levelDesc.Width),
                       static_cast<GLsizei>(levelDesc.Height), 0, GL_RED, GL_FLOAT, zeroImage);
        return;
    }
    // BGRA with 8_8_8_8_REV is the byte order of packed 32-bit ARGB texels. The zeroed image
    // starts the texture black, with alpha 0.
    gGL.TexImage2D(target, 0, GL_RGBA, static_cast<GLsizei>(levelDesc.Width), static_cast<GLsizei>(levelDesc.Height),
                   0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zeroImage);
}

void ID3DXRenderTextureImp::PrepareForRenderTo()
{
    gGL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    // The texture is unbound from the active unit before it is attached, so it is not sampled
    // while it is drawn into.
    gGL.BindTexture(target, 0);
    gGL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, target, name, 0);
    // The viewport covers the whole texture, which is why OnRenderTargetChanged leaves the
    // viewport alone for render textures.
    gGL.Viewport(0, 0, static_cast<GLsizei>(levelDesc.Width), static_cast<GLsizei>(levelDesc.Height));
    renderingTo = true;
}

void ID3DXRenderTextureImp::PrepareForUse(CKitGLContext*)
{
    GLint nBound = 0;
    gGL.GetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &nBound);
    // Acts only when this texture's framebuffer is the bound one; otherwise only the flag is
    // cleared.
    if (fbo != 0 && static_cast<GLuint>(nBound) == fbo)
    {
        // A texture cannot be drawn from while it is drawn into.
        gGL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        gGL.BindTexture(target, name);
    }
    renderingTo = false;
}

bool ID3DXRenderTextureImp::GetTextureDataARGB(void* pDestination, bool& bOk)
{
    bOk = false;
    if (pDestination == nullptr || name == 0)
    {
        return false;
    }
    GLint nBound = 0;
    gGL.GetIntegerv(GL_TEXTURE_BINDING_2D, &nBound);
    gGL.BindTexture(target, name);
    // Level 0 is read as 4 bytes per texel, so pDestination must hold width times height times 4
    // bytes. The previous 2D binding is restored afterwards.
    gGL.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gGL.GetTexImage(target, 0, GL_BGRA, GL_UNSIGNED_BYTE, pDestination);
    gGL.BindTexture(target, static_cast<GLuint>(nBound));
    bOk = true;
    return true;
}
} // namespace Mvask
