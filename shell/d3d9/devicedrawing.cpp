// The device's viewport, clears, state routing, streams and draws: every draw ends in one indexed draw.
#include "shell/d3d9/devicedrawing.h"

#include "shell/d3d9/buffers.h"
#include "shell/d3d9/cardsettings.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3d9/vertexhandlers.h"
#include "shell/desktop/kitlog.h"

#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace Mvask
{
namespace
{
// Only errors reach this log: the exceptions caught around conversions and draws.
Logging deviceDrawingLog("code", "devicedrawing.cpp", Logging::LEVEL_ERROR);

constexpr uint32_t kColorWriteEnable = 168;
constexpr uint32_t kZEnable = 7;
constexpr uint32_t kZWriteEnable = 14;
constexpr uint32_t kTexture0 = 16;
constexpr uint32_t kTexture7 = 23;
// 16-bit unity indices address this many vertices.
constexpr uint32_t kShortIndexLimit = 65536;

// The device whose streams the buffers' destructors clear.
dxDeviceDrawing* gBufferOwner = nullptr;

// Reads each index with memcpy, because the index data is a byte pointer at an offset into the
// buffer and need not be aligned for a 2- or 4-byte read. An empty range yields 0. Each draw scans
// every index it uses, so the cost grows with the index count.
uint32_t LargestIndex(uint8_t const* pIndices, uint32_t nCount, bool b32Bit)
{
    uint32_t largest = 0;
    for (uint32_t position = 0; position < nCount; ++position)
    {
        uint32_t index;
        if (b32Bit)
        {
            std::memcpy(&index, pIndices + position * 4u, 4);
        }
        else
        {
            uint16_t shortIndex;
            std::memcpy(&shortIndex, pIndices + position * 2u, 2);
            index = shortIndex;
        }
        largest = std::max(largest, index);
    }
    return largest;
}

// The vertices a draw of nCount primitives of a type reads; false, logged,
// for a type the emulation does not draw.
bool CountPrimitiveVertices(uint32_t nType, uint32_t nCount, uint32_t& nVertexCount)
{
    // The mode is needed only as an output argument; the callers want just the vertex count.
    GLenum mode = 0;
    try
    {
        // The conversion throws osExcept for a primitive type it cannot map. That is turned into
        // false here, so the callers can return kKitFailure without reaching the unity buffer.
        dxPrimitives::DXPrim2GLPrim(nType, mode, nCount, nVertexCount);
        return true;
    }
    catch (osExcept const& Exception)
    {
        deviceDrawingLog.error(Exception);
        return false;
    }
}
} // namespace

dxDeviceDrawing::dxDeviceDrawing(IDirect3DDevice9* pDevice)
    : m_pDevice(pDevice)
{
    // Only the first device built claims the process-wide owner slot and installs the delete
    // hooks. Buffers deleted later clear only that device's streams and indices.
    if (gBufferOwner == nullptr)
    {
        gBufferOwner = this;
        IDirect3DVertexBufferImp::gDeleteHook = &OnVertexBufferDelete;
        IDirect3DIndexBufferImp::gDeleteHook = &OnIndexBufferDelete;
    }
    m_pUserPointerBuffer = new IDirect3DVertexBufferImp(pDevice, 4, 0x208, 0, static_cast<D3DPOOL>(0));
    m_pUserPointerBuffer->SetNeverUseBufferObject();
}

dxDeviceDrawing::~dxDeviceDrawing()
{
    if (m_pUnityBuffer != nullptr)
    {
        m_pUnityBuffer->Release();
    }
    // Detaches the pointer left by the last DrawPrimitiveUP, which belongs to that caller, before
    // the buffer is released.
    m_pUserPointerBuffer->setBuffer(nullptr);
    m_pUserPointerBuffer->Release();
    // Only the owner removes the hooks. A non-owner device being destroyed leaves them pointing at
    // the owner.
    if (gBufferOwner == this)
    {
        gBufferOwner = nullptr;
        IDirect3DVertexBufferImp::gDeleteHook = nullptr;
        IDirect3DIndexBufferImp::gDeleteHook = nullptr;
    }
}

void dxDeviceDrawing::OnVertexBufferDelete(IDirect3DVertexBufferImp* pBuffer)
{
    // The hooks are static, so they reach the device through the owner slot. With no owner,
    // nothing is cleared.
    if (gBufferOwner != nullptr)
    {
        gBufferOwner->ForgetVertexBuffer(pBuffer);
    }
}

void dxDeviceDrawing::OnIndexBufferDelete(IDirect3DIndexBufferImp* pBuffer)
{
    if (gBufferOwner != nullptr)
    {
        gBufferOwner->ForgetIndexBuffer(pBuffer);
    }
}

void dxDeviceDrawing::ForgetVertexBuffer(IDirect3DVertexBuffer9* pBuffer)
{
    // One buffer may be bound to several streams. Each of them is cleared, so a later draw finds
    // null and fails instead of using the deleted buffer.
    for (SStream& stream : m_Streams)
    {
        if (stream.pBuffer == pBuffer)
        {
            stream.pBuffer = nullptr;
        }
    }
}

void dxDeviceDrawing::ForgetIndexBuffer(IDirect3DIndexBuffer9* pBuffer)
{
    // Only the current binding is cleared. Indices saved by DrawPrimitive or DrawPrimitiveUP are
    // restored from their own copies.
    if (m_pIndexBuffer == pBuffer)
    {
        m_pIndexBuffer = nullptr;
    }
}

void dxDeviceDrawing::OnRenderTargetChanged(uint32_t nWidth, uint32_t nHeight, bool bRenderTexture)
{
    // The size is stored before the parts reset, so a part asking GetRenderTargetSize during
    // ResetDevice sees the new target.
    m_nTargetWidth = nWidth;
    m_nTargetHeight = nHeight;
    m_Transforms.SetFlipForTextureTarget(bRenderTexture);
    m_TextureStages.ResetDevice(this);
    m_Lighting.ResetDevice(this);
    m_Transforms.ResetDevice(this);
    // A render texture sets its own viewport to the whole texture when it is bound for drawing.
    if (!bRenderTexture)
    {
        gGL.Viewport(0, 0, static_cast<GLsizei>(nWidth), static_cast<GLsizei>(nHeight));
    }
    // The scissor box is reset to the whole target, so a scissor left from the old target does not
    // clip the new one.
    gGL.Scissor(0, 0, static_cast<GLsizei>(nWidth), static_cast<GLsizei>(nHeight));
}

void dxDeviceDrawing::GetRenderTargetSize(uint32_t& nWidth, uint32_t& nHeight)
{
    nWidth = m_nTargetWidth;
    nHeight = m_nTargetHeight;
}

bool dxDeviceDrawing::CheckExtension(char const* pName)
{
    // Uses the context's own settings when the device has supplied them, otherwise the
    // process-wide ones.
    return (m_pCardSettings != nullptr ? *m_pCardSettings : CardSettings::me()).checkExtension(pName);
}

D3DVERTEXELEMENT9 const* dxDeviceDrawing::GetDeclarationElements()
{
    if (m_pDeclaration == nullptr)
    {
        return nullptr;
    }
    return static_cast<IDirect3DVertexDeclarationImp*>(m_pDeclaration)->GetElements().data();
}

HRESULT dxDeviceDrawing::SetDepthStencilSurface(bool bHasSurface)
{
    // Goes through SetRenderState so the parts that own these states record them, and
    // GetRenderState reports them.
    SetRenderState(kZEnable, bHasSurface ? 1 : 0);
    SetRenderState(kZWriteEnable, bHasSurface ? 1 : 0);
    return 0;
}

HRESULT dxDeviceDrawing::SetViewport(D3DVIEWPORT9 const* pViewport)
{
    if (pViewport == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    m_Viewport = *pViewport;
    // Direct3D's y runs down from the top, OpenGL's window y up from the bottom.
    int64_t const flippedY = static_cast<int64_t>(m_nTargetHeight) - pViewport->Y - pViewport->Height;
    GLint const x = static_cast<GLint>(pViewport->X);
    GLint const y = static_cast<GLint>(flippedY);
    gGL.Viewport(x, y, static_cast<GLsizei>(pViewport->Width), static_cast<GLsizei>(pViewport->Height));
    // A viewport covering the whole target turns the scissor test off. This also drops any box set
    // by SetScissorRect until a partial viewport turns the test on again.
    if (pViewport->X == 0 && pViewport->Y == 0 && pViewport->Width == m_nTargetWidth &&
        pViewport->Height == m_nTargetHeight)
    {
        gGL.Disable(GL_SCISSOR_TEST);
    }
    else
    {
        // Drawing and clearing stay inside a partial viewport.
        gGL.Scissor(x, y, static_cast<GLsizei>(pViewport->Width), static_cast<GLsizei>(pViewport->Height));
        gGL.Enable(GL_SCISSOR_TEST);
    }
    CountGLCall("glScissor");
    return 0;
}

HRESULT dxDeviceDrawing::GetViewport(D3DVIEWPORT9* pViewport) const
{
    // Returns the stored copy, not the GL viewport, so the caller gets back the values exactly as
    // it set them.
    if (pViewport != nullptr)
    {
        *pViewport = m_Viewport;
    }
    return 0;
}

HRESULT dxDeviceDrawing::SetScissorRect(RECT const* pRect)
{
    if (pRect == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // The rectangle's rows count down from the top, OpenGL's window rows up
    // from the bottom: flipped as the viewport is. An inverted rectangle is empty.
    int64_t const width = std::max<int64_t>(static_cast<int64_t>(pRect->right) - pRect->left, 0);
    int64_t const height = std::max<int64_t>(static_cast<int64_t>(pRect->bottom) - pRect->top, 0);
    // Example: target height 600, top 50, bottom 150 gives height 100 and y = 600 - 50 - 100 =
    // 450. Only the box is set here; whether the test applies is left to SetViewport.
    int64_t const flippedY = static_cast<int64_t>(m_nTargetHeight) - pRect->top - height;
    gGL.Scissor(static_cast<GLint>(pRect->left), static_cast<GLint>(flippedY), static_cast<GLsizei>(width),
                static_cast<GLsizei>(height));
    return 0;
}

HRESULT dxDeviceDrawing::GetScissorRect(RECT* pRect)
{
    GLint box[4] = {0, 0, 0, 0};
    // GL is queried even when pRect is null.
    gGL.GetIntegerv(GL_SCISSOR_BOX, box);
    if (pRect != nullptr)
    {
        // Reverses SetScissorRect's flip. Example: box y 450, height 100 on a 600-high target
        // gives top 50 and bottom 150.
        int64_t const top = static_cast<int64_t>(m_nTargetHeight) - box[1] - box[3];
        pRect->left = box[0];
        pRect->top = static_cast<LONG>(top);
        pRect->right = box[0] + box[2];
        pRect->bottom = static_cast<LONG>(top + box[3]);
    }
    return 0;
}

// The rectangle count and list are ignored: the clear covers the whole target, limited only by the
// scissor test when it is on.
HRESULT dxDeviceDrawing::Clear(DWORD, D3DRECT const*, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil)
{
    // D3DCOLOR packs alpha, red, green and blue from the high byte down. Example: 0xFF336699 gives
    // red 0.2, green 0.4, blue 0.6 and alpha 1.0.
    gGL.ClearColor(((Color >> 16) & 0xFF) / 255.0f, ((Color >> 8) & 0xFF) / 255.0f, (Color & 0xFF) / 255.0f,
                   ((Color >> 24) & 0xFF) / 255.0f);
    // Set whether or not the stencil is cleared, so the value persists for later GL clears.
    gGL.ClearStencil(static_cast<GLint>(Stencil));
    bool const clearDepth = (Flags & D3DCLEAR_ZBUFFER) != 0;
    bool const clearStencil = (Flags & D3DCLEAR_STENCIL) != 0;
    bool const clearTarget = (Flags & D3DCLEAR_TARGET) != 0;

    GLboolean depthWriteMask = GL_TRUE;
    GLfloat depthClearValue = 1.0f;
    // glClear writes depth only through an enabled depth mask. The mask and the clear value are
    // saved here, forced for the clear, and restored after it.
    if (clearDepth)
    {
        gGL.GetBooleanv(GL_DEPTH_WRITEMASK, &depthWriteMask);
        gGL.GetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClearValue);
        gGL.DepthMask(GL_TRUE);
        gGL.ClearDepth(Z);
    }
    GLint stencilWriteMask = -1;
    // Read always, but written back only when the stencil mask was changed for the clear.
    gGL.GetIntegerv(GL_STENCIL_WRITEMASK, &stencilWriteMask);
    if (clearStencil)
    {
        gGL.StencilMask(0xFFFFFFFFu);
    }
    uint32_t colourWriteEnable = 0xF;
    bool colourMaskChanged = false;
    if (clearTarget)
    {
        // The colour mask goes through the texture stages, so their record of the state matches GL
        // both during and after the clear.
        m_TextureStages.GetState(kColorWriteEnable, &colourWriteEnable);
        if (colourWriteEnable != 0xF)
        {
            m_TextureStages.SetState(kColorWriteEnable, 0xF);
            colourMaskChanged = true;
        }
    }
    GLbitfield const mask = (clearTarget ? GL_COLOR_BUFFER_BIT : 0) | (clearDepth ? GL_DEPTH_BUFFER_BIT : 0) |
                            (clearStencil ? GL_STENCIL_BUFFER_BIT : 0);
    // With no clear flag set, no GL clear is made.
    if (mask != 0)
    {
        gGL.Clear(mask);
    }
    if (clearStencil)
    {
        gGL.StencilMask(static_cast<GLuint>(stencilWriteMask));
    }
    if (clearDepth)
    {
        gGL.ClearDepth(depthClearValue);
        gGL.DepthMask(depthWriteMask);
    }
    if (colourMaskChanged)
    {
        m_TextureStages.SetState(kColorWriteEnable, colourWriteEnable);
    }
    return 0;
}

HRESULT dxDeviceDrawing::SetRenderState(uint32_t nState, uint32_t nValue)
{
    // The texture stages answer 1 for a state that is not theirs, and any other value is their
    // result. Lighting gets what the stages refuse. A state neither part takes comes back from
    // lighting as 1 and is turned into success.
    int32_t const stages = m_TextureStages.SetState(nState, nValue);
    if (stages != 1)
    {
        return stages;
    }
    int32_t const lighting = m_Lighting.SetState(nState, nValue);
    return lighting == 1 ? 0 : lighting;
}

HRESULT dxDeviceDrawing::GetRenderState(uint32_t nState, DWORD* pValue)
{
    uint32_t value = 0;
    // 0 marks the part that holds the state. For a state neither part holds, *pValue is left
    // untouched and success is still returned.
    if (m_TextureStages.GetState(nState, &value) == 0 || m_Lighting.GetState(nState, &value) == 0)
    {
        if (pValue != nullptr)
        {
            *pValue = value;
        }
    }
    return 0;
}

HRESULT dxDeviceDrawing::SetTextureStageState(uint32_t nStage, uint32_t nType, uint32_t nValue)
{
    return m_TextureStages.SetState(nStage, nType, nValue);
}

HRESULT dxDeviceDrawing::SetSamplerState(uint32_t nSampler, uint32_t nType, uint32_t nValue)
{
    // 0 means the sampler state has no stage-state counterpart.
    uint32_t const stageState = dxTextureStages::StageStateOfSamplerState(nType);
    if (stageState == 0)
    {
        return kKitFailure;
    }
    return m_TextureStages.SetState(nSampler, stageState, nValue);
}

HRESULT dxDeviceDrawing::SetTexture(uint32_t nStage, dxStageTexture* pTexture)
{
    m_TextureStages.SetTexture(nStage, pTexture);
    return 0;
}

HRESULT dxDeviceDrawing::ValidateDevice(DWORD* pPasses)
{
    bool const valid = m_TextureStages.Validate();
    // The count is always one, whatever the validation says.
    if (pPasses != nullptr)
    {
        *pPasses = 1;
    }
    return valid ? 0 : kKitFailure;
}

HRESULT dxDeviceDrawing::SetTransform(uint32_t nType, D3DMATRIX const* pMatrix)
{
    // The eight texture matrices (types 16 to 23) go to their stage by offset from kTexture0.
    // Example: type 18 goes to stage 2. A null matrix is passed on as null. GetTransform does not
    // have this routing and asks the transforms part for every type.
    if (nType >= kTexture0 && nType <= kTexture7)
    {
        m_TextureStages.SetTextureMatrixForStage(nType - kTexture0, pMatrix != nullptr ? &pMatrix->_11 : nullptr);
        return 0;
    }
    return m_Transforms.SetTransform(nType, pMatrix);
}

HRESULT dxDeviceDrawing::GetTransform(uint32_t nType, D3DMATRIX* pMatrix)
{
    return m_Transforms.GetTransform(nType, pMatrix);
}

HRESULT dxDeviceDrawing::SetMaterial(D3DMATERIAL9 const* pMaterial)
{
    return m_Lighting.SetMaterial(pMaterial);
}

HRESULT dxDeviceDrawing::SetLight(uint32_t nIndex, D3DLIGHT9 const* pLight)
{
    return m_Lighting.SetLight(nIndex, pLight);
}

HRESULT dxDeviceDrawing::LightEnable(uint32_t nIndex, BOOL bEnable)
{
    return m_Lighting.LightEnable(nIndex, bEnable != 0);
}

HRESULT dxDeviceDrawing::SetClipPlane(uint32_t, float const*)
{
    // Only the call is counted; no plane reaches GL.
    CountGLCall("SetClipPlane");
    return 0;
}

HRESULT dxDeviceDrawing::SetStreamSource(uint32_t nStream, IDirect3DVertexBuffer9* pBuffer, uint32_t nOffset,
                                         uint32_t nStride)
{
    // Clearing a stream outside the range is accepted as a no-op, while binding a buffer there is
    // refused. The draws in this file read stream 0 only.
    if (nStream >= kStreamCount)
    {
        return pBuffer != nullptr ? D3DERR_INVALIDCALL : 0;
    }
    m_Streams[nStream] = SStream{pBuffer, nStride, nOffset};
    return 0;
}

HRESULT dxDeviceDrawing::SetIndices(IDirect3DIndexBuffer9* pIndexBuffer)
{
    m_pIndexBuffer = pIndexBuffer;
    return 0;
}

HRESULT dxDeviceDrawing::SetFVF(uint32_t nFVF)
{
    // An FVF replaces the declaration, because GetCurrentVertexHandler uses the FVF only when no
    // declaration is set. Setting a declaration does not clear the FVF.
    SetVertexDeclaration(nullptr);
    m_nFVF = nFVF;
    return 0;
}

HRESULT dxDeviceDrawing::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDeclaration)
{
    m_pDeclaration = pDeclaration;
    return 0;
}

VertexHandlerEntry const* dxDeviceDrawing::GetCurrentVertexHandler(IDirect3DVertexBuffer9* pBuffer)
{
    // The order of choice is the declaration's handler, then the buffer's own FVF, then the device
    // FVF. A buffer with FVF 0 falls through to the device FVF.
    if (m_pDeclaration != nullptr)
    {
        return static_cast<IDirect3DVertexDeclarationImp*>(m_pDeclaration)->GetHandler();
    }
    if (pBuffer == nullptr)
    {
        pBuffer = m_Streams[0].pBuffer;
    }
    uint32_t fvf = pBuffer != nullptr ? static_cast<IDirect3DVertexBufferImp*>(pBuffer)->GetFVF() : 0;
    if (fvf == 0)
    {
        fvf = m_nFVF;
    }
    return dxVertexHandler::getEntryForFVF(fvf);
}

void dxDeviceDrawing::Update(bool bForce, bool bSkipTransforms)
{
    if (m_pMakeContextCurrent != nullptr)
    {
        // Makes the target's context current first, so every state change that follows goes to
        // that context.
        m_pMakeContextCurrent(m_pMakeContextCurrentUser);
    }
    if (!bSkipTransforms)
    {
        m_Transforms.PrepareRenderMatrix(bForce);
    }
    m_TextureStages.Update(bForce);
    m_Lighting.Update(bForce);
}

void dxDeviceDrawing::Push()
{
    // State is brought up to date before being saved, so Pop restores what GL actually held.
    Update(false, false);
    m_TextureStages.Push();
    m_Transforms.Push();
}

void dxDeviceDrawing::Pop()
{
    // The parts are restored in the reverse order of Push.
    m_Transforms.Pop();
    m_TextureStages.Pop();
}

HRESULT dxDeviceDrawing::DrawIndexedPrimitive(uint32_t nType, int32_t nBaseVertexIndex, uint32_t, uint32_t nNumVertices,
                                              uint32_t nStartIndex, uint32_t nPrimitiveCount)
{
    // Empty draws succeed without touching GL or validating any buffer. nNumVertices is used only
    // for this check; the checked draw takes its vertex range from the indices themselves.
    if (nPrimitiveCount == 0 || nNumVertices == 0)
    {
        return 0;
    }
    try
    {
        return DrawIndexedChecked(nType, nBaseVertexIndex, nNumVertices, nStartIndex, nPrimitiveCount);
    }
    catch (osExcept const& Exception)
    {
        deviceDrawingLog.error(Exception);
        return kKitFailure;
    }
}

HRESULT dxDeviceDrawing::DrawIndexedChecked(uint32_t nType, int32_t nBaseVertexIndex, uint32_t, uint32_t nStartIndex,
                                            uint32_t nPrimitiveCount)
{
    // State is updated before the checks, so it reaches GL even when the draw is then refused. The
    // throws below become kKitFailure in DrawIndexedPrimitive.
    Update(false, false);
    CountGLCall("pre-DrawIndexedPrimitive");
    if (m_pIndexBuffer == nullptr)
    {
        throw osExcept("NULL Index buffer!", 0, __FILE__, __LINE__);
    }
    if (m_Streams[0].pBuffer == nullptr)
    {
        throw osExcept("NULL Vertex buffer!", 0, __FILE__, __LINE__);
    }
    auto* const pIndices = static_cast<IDirect3DIndexBufferImp*>(m_pIndexBuffer);
    D3DFORMAT const format = pIndices->GetFormat();
    if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)
    {
        throw osExcept("unsupported index buffer format!", 0, __FILE__, __LINE__);
    }
    auto* const pVertices = static_cast<IDirect3DVertexBufferImp*>(m_Streams[0].pBuffer);
    // Buffers without valid contents fail quietly, without a logged exception.
    if (!pVertices->contentValid() || pIndices->GetMemory() == nullptr)
    {
        return kKitFailure;
    }
    GLenum mode = 0;
    uint32_t indexCount = 0;
    dxPrimitives::DXPrim2GLPrim(nType, mode, nPrimitiveCount, indexCount);
    VertexHandlerEntry const* const pHandler = GetCurrentVertexHandler(pVertices);
    SStream const& stream = m_Streams[0];
    bool const is32Bit = format == D3DFMT_INDEX32;
    uint32_t const indexSize = is32Bit ? 4u : 2u;

    // Refuse a draw that would read indices or vertices past their buffers.
    if (static_cast<uint64_t>(nStartIndex) + indexCount > pIndices->GetSize() / indexSize)
    {
        return kKitFailure;
    }
    uint8_t const* const pIndexMemory = pIndices->GetMemory() + static_cast<size_t>(nStartIndex) * indexSize;
    uint32_t const stride = dxVertexHandler::StrideUsed(pHandler, stream.nStride);
    int64_t const lastVertex = static_cast<int64_t>(nBaseVertexIndex) + LargestIndex(pIndexMemory, indexCount, is32Bit);
    uint32_t const bytesRead = m_pDeclaration != nullptr
                                   ? static_cast<IDirect3DVertexDeclarationImp*>(m_pDeclaration)->GetVertexBytesRead()
                                   : dxVertexHandler::VertexBytesRead(pHandler, stride);
    // The last byte read is the offset, plus the largest vertex reached times the stride, plus the
    // bytes that vertex reads. Example: offset 0, base 2, largest index 5, stride 32 and 28 bytes
    // read give 7 * 32 + 28 = 252, which must not exceed the buffer size.
    int64_t const end = static_cast<int64_t>(stream.nOffset) + lastVertex * stride + bytesRead;
    if (nBaseVertexIndex < 0 || end > static_cast<int64_t>(pVertices->GetSize()))
    {
        return kKitFailure;
    }

    // The lock is taken in two parts. The first part's answer is passed to the second once the
    // path is chosen.
    bool const lockAnswer = pVertices->IRenderLock_Part1();
    // With no colour array enabled, GL uses the current colour, so vertices without colours draw
    // white, not in whatever colour was set last.
    gGL.Color3f(1.0f, 1.0f, 1.0f);
    uint8_t const* const pData = OffsetPointer(pVertices->IGetRenderBuf(),
                                               stream.nOffset + static_cast<uintptr_t>(nBaseVertexIndex) * stream.nStride);

    // This path lets the handler set up GL arrays over the vertex data, then has GL draw straight
    // from the index buffer.
    if (pHandler->prepareLists != nullptr)
    {
        pHandler->prepareLists(pData, stream.nStride, *this);
        pVertices->IRenderLock_Part2(lockAnswer);
        pIndices->IRenderLock();
        // The index buffer may return a buffer-object offset rather than a memory address, hence
        // the integer sum in OffsetPointer.
        uint8_t const* const pIndexBase =
            OffsetPointer(pIndices->IGetIndexBuf(), static_cast<uintptr_t>(nStartIndex) * indexSize);
        // The range passed to GL covers the whole vertex buffer, not just the vertices this draw
        // reaches.
        uint32_t const vertexCount = stride != 0 ? pVertices->GetSize() / stride : 0;
        gGL.DrawRangeElements(mode, 0, vertexCount, static_cast<GLsizei>(indexCount),
                              is32Bit ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, pIndexBase);
        if (pHandler->cleanup != nullptr)
        {
            pHandler->cleanup(*this);
        }
        pIndices->IRenderUnlock();
        // Clears every array the handler may have enabled, so the next draw's handler starts with
        // none.
        DisableClientArrays();
        pVertices->IRenderUnlock();
        return 0;
    }
    if (pHandler->drawIndexed != nullptr)
    {
        // This handler reads the indices from the buffer's memory itself and issues the draw.
        pVertices->IRenderLock_Part2(false);
        pHandler->drawIndexed(mode, indexCount, pIndexMemory, is32Bit, pData, stream.nStride, *this);
        pVertices->IRenderUnlock();
        return 0;
    }
    pVertices->IRenderUnlock();
    throw osExcept("no renderer for given vertex type", 0, __FILE__, __LINE__);
}

void dxDeviceDrawing::DisableClientArrays()
{
    gGL.DisableClientState(GL_COLOR_ARRAY);
    gGL.DisableClientState(GL_EDGE_FLAG_ARRAY);
    gGL.DisableClientState(GL_INDEX_ARRAY);
    gGL.DisableClientState(GL_NORMAL_ARRAY);
    // Texture unit 0 comes last so it is left as the client-active unit.
    for (GLenum const unit : {GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE0})
    {
        gGL.ClientActiveTexture(unit);
        gGL.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    gGL.DisableClientState(GL_VERTEX_ARRAY);
    for (GLuint const attribute : {6u, 7u, 14u, 15u})
    {
        gGL.DisableVertexAttribArray(attribute);
    }
}

HRESULT dxDeviceDrawing::PrepareUnityBuffer(uint32_t nCount)
{
    // Past what 16-bit indices address, the indices are 32-bit.
    bool const need32Bit = nCount > kShortIndexLimit;
    uint32_t const indexSize = need32Bit ? 4u : 2u;
    // Refused when the byte size cannot fit in 32 bits. This also keeps the multiplications below
    // from overflowing.
    if (static_cast<uint64_t>(nCount) * indexSize > 0xFFFFFFFFu)
    {
        return D3DERR_INVALIDCALL;
    }
    uint32_t const bytes = nCount * indexSize;
    if (m_pUnityBuffer != nullptr)
    {
        bool const is32Bit = m_pUnityBuffer->GetFormat() == D3DFMT_INDEX32;
        // The buffer only grows. A 32-bit buffer serves any smaller request, and a 16-bit one
        // serves only 16-bit requests. Example: a 16-bit buffer of 200 bytes serves 80 indices,
        // but a request for 70000 replaces it with a 32-bit buffer of 280000 bytes.
        if ((is32Bit || !need32Bit) && m_pUnityBuffer->GetSize() >= nCount * (is32Bit ? 4u : 2u))
        {
            return 0;
        }
        // Cleared first, so the index binding never names the released buffer.
        ForgetIndexBuffer(m_pUnityBuffer);
        m_pUnityBuffer->Release();
        m_pUnityBuffer = nullptr;
    }
    m_pUnityBuffer = new IDirect3DIndexBufferImp(m_pDevice, bytes, 0x208, need32Bit ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                                 static_cast<D3DPOOL>(0));
    void* pData = nullptr;
    HRESULT const result = m_pUnityBuffer->Lock(0, bytes, &pData, 0);
    // On a failed lock the buffer is dropped, so the next call builds it again.
    if (result != 0)
    {
        m_pUnityBuffer->Release();
        m_pUnityBuffer = nullptr;
        return result;
    }
    // Each entry holds its own position, so index i draws vertex i and an indexed draw reads the
    // vertices in order.
    for (uint32_t index = 0; index < nCount; ++index)
    {
        if (need32Bit)
        {
            static_cast<uint32_t*>(pData)[index] = index;
        }
        else
        {
            static_cast<uint16_t*>(pData)[index] = static_cast<uint16_t>(index);
        }
    }
    m_pUnityBuffer->Unlock();
    return 0;
}

HRESULT dxDeviceDrawing::DrawPrimitive(uint32_t nType, uint32_t nStartVertex, uint32_t nPrimitiveCount)
{
    uint32_t vertexCount = 0;
    if (!CountPrimitiveVertices(nType, nPrimitiveCount, vertexCount))
    {
        return kKitFailure;
    }
    // Because index i equals i, starting at index nStartVertex reads vertex nStartVertex. The
    // buffer is sized to reach the last of these. Example: a start of 30 with 12 vertices needs 42
    // entries and reads indices 30 to 41.
    if (HRESULT const result = PrepareUnityBuffer(nStartVertex + vertexCount); result != 0)
    {
        return result;
    }
    // The application's index binding is saved and restored, so the substitution is not visible
    // after the draw.
    IDirect3DIndexBuffer9* const pRemembered = m_pIndexBuffer;
    m_pIndexBuffer = m_pUnityBuffer;
    HRESULT const result = DrawIndexedPrimitive(nType, 0, 0, vertexCount, nStartVertex, nPrimitiveCount);
    m_pIndexBuffer = pRemembered;
    return result;
}

HRESULT dxDeviceDrawing::DrawPrimitiveUP(uint32_t nType, uint32_t nPrimitiveCount, void const* pData, uint32_t nStride)
{
    uint32_t vertexCount = 0;
    if (!CountPrimitiveVertices(nType, nPrimitiveCount, vertexCount))
    {
        return kKitFailure;
    }
    if (HRESULT const result = PrepareUnityBuffer(vertexCount); result != 0)
    {
        return result;
    }
    // No copy: the buffer points at the caller's vertices for this draw.
    m_pUserPointerBuffer->setBuffer(const_cast<void*>(pData));
    // The length lets the vertex bound check in the indexed draw measure the caller's data: stride
    // times the vertices drawn.
    m_pUserPointerBuffer->setLength(nStride * vertexCount);
    IDirect3DIndexBuffer9* const pRememberedIndices = m_pIndexBuffer;
    // Stream 0 is saved along with the indices, and both are restored whatever the draw returns.
    // The user-pointer buffer keeps the caller's pointer until the next such draw.
    SStream const rememberedStream = m_Streams[0];
    m_pIndexBuffer = m_pUnityBuffer;
    m_Streams[0] = SStream{m_pUserPointerBuffer, nStride, 0};
    HRESULT const result = DrawIndexedPrimitive(nType, 0, 0, vertexCount, 0, nPrimitiveCount);
    m_pIndexBuffer = pRememberedIndices;
    m_Streams[0] = rememberedStream;
    return result;
}
} // namespace Mvask
