// Frame-animated meshes: loading the model and its frames into video memory, choosing the frame from the clock, drawing through the specular effect or fixed function, and the instances' textures, locators and play-once.
#include "graphics/models/vqxatype.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "graphics/models/particles.h"
#include "graphics/render/camera.h"
#include "graphics/render/effecthandler.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "graphics/render/texturehandler.h"
#include "port/d3d/d3dxmath.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"

// Counts the live CVqxaObject instances of every type together: each constructor adds one and each
// destructor takes one away.
int32_t CVqxaObject::_nRefCount = 0;

namespace
{
// The specular effect is added under this name only in InitForDevice, and only for types that name
// a model file; when it is absent, drawing falls back to fixed function.
char const* const SPECULAR_EFFECT_FILE = "gfx\\FX\\specular.fx";
char const* const SPECULAR_EFFECT_NAME = "spec";
char const* const SPECULAR_TECHNIQUE = "spec";
// RenderColor draws with this technique, using a mask texture and three colours; Render uses
// SPECULAR_TECHNIQUE with the one texture.
char const* const COLOUR_TECHNIQUE = "spec_color";
// The constructor asks the graphics object for a light of this type and deactivates it at once;
// SetEffectParameters only reads its direction and colours.
char const* const MODEL_LIGHT_TYPE = "MapSetLight";
constexpr uint32_t MODEL_LOCK_DISCARD = 0x2000;
constexpr uint32_t USAGE_DYNAMIC_WRITEONLY = 0x200 | 0x8;

// Each call opens one log entry tagged with this file, line and the error key; callers stream the
// message into the returned stream.
CLogStream ModelErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

// Modification time in nanoseconds; -1 when the file is missing.
int64_t ModifiedAt(CString const& Path)
{
    // A path that PrepareFixedPath turns into an empty string counts as a missing file, just as a
    // failed stat does.
    std::string const Prepared = PrepareFixedPath(Path.GetCharPtr());
    struct stat Status{};
    if (Prepared.empty() || stat(Prepared.c_str(), &Status) != 0)
    {
        return -1;
    }
    // Seconds and nanoseconds go into one count so two files compare on a single scale; 2 s and 5
    // ns give 2000000005.
    return static_cast<int64_t>(Status.st_mtim.tv_sec) * 1000000000LL + Status.st_mtim.tv_nsec;
}

// The matrix is built straight from the element array, so D3DX sees the elements in the same order
// CMatrix4 stores them.
D3DXMATRIX AsD3dx(CMatrix4<float> const& Matrix)
{
    return D3DXMATRIX(Matrix.GetElements());
}

// The parameter is looked up by name on every call; an effect without that parameter is left
// untouched and no error is raised, so an effect may omit any of the names used here.
void SetEffectMatrix(ID3DXEffect* pEffect, char const* pName, CMatrix4<float> const& Matrix)
{
    if (D3DXHANDLE const hParameter = pEffect->GetParameterByName(nullptr, pName))
    {
        D3DXMATRIX const Value = AsD3dx(Matrix);
        pEffect->SetMatrix(hParameter, &Value);
    }
}

void SetEffectVector(ID3DXEffect* pEffect, char const* pName, D3DXVECTOR4 const& Value)
{
    if (D3DXHANDLE const hParameter = pEffect->GetParameterByName(nullptr, pName))
    {
        pEffect->SetVector(hParameter, &Value);
    }
}

void SetEffectTexture(ID3DXEffect* pEffect, char const* pName, IDirect3DTexture9* pTexture)
{
    if (D3DXHANDLE const hParameter = pEffect->GetParameterByName(nullptr, pName))
    {
        pEffect->SetTexture(hParameter, pTexture);
    }
}

// The particles an avatar effect starts with: effect type and sprite count, or (0, 0) for none.
std::pair<int32_t, int32_t> ParticlesOfEffect(EExtraAvatarEffect eEffect)
{
    // Any effect not listed returns (0, 0), and AddExtraObject then creates no particles for it.
    switch (eEffect)
    {
    case AVATAR_EFFECT_GUN_SMOKE:
        return {1, 72};
    case AVATAR_EFFECT_CANNON_SMOKE:
        return {2, 72};
    case AVATAR_EFFECT_NAVAL_SMOKE:
        return {5, 48};
    case AVATAR_EFFECT_SHORT_NAVAL_SMOKE:
        return {6, 3};
    }
    return {0, 0};
}
} // namespace

// Replaces the first ".tga" with "_col" and then appends "or.tga", so "ship.tga" gives
// "ship_color.tga"; a name without ".tga", such as "ship.dds", becomes "ship.ddsor.tga".
CString ColourMaskName(CString const& TextureName)
{
    std::string Name = TextureName.GetCharPtr();
    size_t const nAt = Name.find(".tga");
    if (nAt != std::string::npos)
    {
        Name.replace(nAt, 4, "_col");
    }
    return CString((Name + "or.tga").c_str());
}

CVqxaType::CVqxaType(CGraphicsObject& Graphics, ID3DXEffectPool* pPool, CEffectHandler* pEffects)
    : m_pGraphics(&Graphics), m_pPool(pPool), m_pEffects(pEffects)
{
    // The fixed seed makes m_Random yield the same sequence in every run.
    m_Random.Seed(42);
    m_pLight = Graphics.CreateLight(CString(MODEL_LIGHT_TYPE));
    if (m_pLight != nullptr)
    {
        // The light is only read for its values and never switched on here.
        m_pLight->Deactivate();
    }
}

CVqxaType::~CVqxaType()
{
    DeleteFromVideoMemory();
}

void CVqxaType::ReadMember(CReader& Reader, int nKey)
{
    // Only the model file keyword is handled here; every other key goes to CObjectType.
    if (nKey == KEYWORD_X_FILE)
    {
        Reader.Read(m_XFile);
        return;
    }
    CObjectType::ReadMember(Reader, nKey);
}

// Frame state is reset before the model is reloaded, so SetTime and the locator lookups never
// index a frame list that has just been replaced.
void CVqxaType::InitForDevice(CGraphicsObject& Graphics)
{
    m_nCurrentFrame = 0;
    m_nFrameCount = 0;
    m_pDevice = Graphics.GetDevice();
    m_pTextureHandler = &Graphics.GetTextureHandler();
    // Only the frames in m_Model are loaded here; the video buffers are built when the first
    // instance activates, through IncreaseReferenceCounter.
    LoadModel();
    if (!m_XFile.IsEmpty() && m_pEffects != nullptr)
    {
        m_pSpecular = m_pEffects->GetEffect(
            m_pEffects->AddEffect(CString(SPECULAR_EFFECT_FILE), CString(SPECULAR_EFFECT_NAME), m_pDevice));
    }
}

// Only the frames are dropped here; the video buffers are left for the reference count or a lost
// device to release.
void CVqxaType::DeInitForDevice(CGraphicsObject&)
{
    m_nCurrentFrame = 0;
    m_nFrameCount = 0;
    m_Model.Clear();
}

void CVqxaType::LoadModel()
{
    if (m_XFile.IsEmpty())
    {
        return;
    }
    // Both times come from ModifiedAt, so a missing cache gives -1 and fails the first test below.
    CString const CachePath = VqxaCachePath(m_XFile);
    int64_t const nTextTime = ModifiedAt(m_XFile);
    int64_t const nCacheTime = ModifiedAt(CachePath);
    CString Reason;
    // A cache older than its text is stale: the text was edited after it was written.
    if (nCacheTime >= 0 && nCacheTime >= nTextTime && m_Model.ReadBinFile(CachePath))
    {
        if (m_Model.IsDrawable(Reason))
        {
            return;
        }
        // A cache that reads but cannot be drawn is dropped without a log line, and the text is
        // tried next.
        m_Model.Clear();
    }
    if (!m_Model.ReadTextFile(m_XFile))
    {
        ModelErrorLog() << "The model " << m_XFile << " cannot be opened.";
        return;
    }
    if (!m_Model.IsDrawable(Reason))
    {
        ModelErrorLog() << "The model " << m_XFile << " is refused: " << Reason << ".";
        // A refused model is cleared, so nothing half-valid reaches LoadToVideoMemory.
        m_Model.Clear();
        return;
    }
    // Only a text that has passed IsDrawable is cached. A failed write is logged in WriteBin, and
    // the model loaded from the text stays in use.
    WriteBin();
}

bool CVqxaType::WriteBin() const
{
    CString Reason;
    if (!m_Model.WriteBinFile(VqxaCachePath(m_XFile), Reason))
    {
        ModelErrorLog() << "No cache for the model " << m_XFile << ": " << Reason << ".";
        return false;
    }
    return true;
}

void CVqxaType::IncreaseReferenceCounter()
{
    // Only the first reference builds the buffers. If that build fails, the count still rises, so
    // later activations do not retry until the count has fallen back to zero.
    if (m_nReferenceCount++ == 0)
    {
        LoadToVideoMemory();
    }
}

void CVqxaType::DecreaseReferenceCounter()
{
    // Extra decrements are ignored, so the count never goes below zero; the last reference frees
    // the buffers.
    if (m_nReferenceCount <= 0)
    {
        return;
    }
    if (--m_nReferenceCount == 0)
    {
        DeleteFromVideoMemory();
    }
}

// The buffers live in D3DPOOL_DEFAULT, which D3D9 requires to be released before a device reset
// and recreated after it. This happens only while instances hold references, so the buffers match
// the count.
void CVqxaType::OnLostDevice()
{
    if (m_nReferenceCount > 0)
    {
        DeleteFromVideoMemory();
    }
}

void CVqxaType::OnResetDevice()
{
    if (m_nReferenceCount > 0)
    {
        LoadToVideoMemory();
    }
}

// Builds one vertex buffer holding every frame back to back and one index buffer from the first
// frame; the first frame's counts stand for all frames.
bool CVqxaType::LoadToVideoMemory()
{
    auto const& Frames = m_Model.GetFrames();
    if (Frames.empty() || m_pDevice == nullptr)
    {
        return false;
    }
    CVqxaFrame const& First = *Frames[0];
    m_nFrameCount = static_cast<int32_t>(Frames.size());
    m_nTriangles = First.GetNoOfTriangles();
    m_nVerticesPerFrame = First.GetNoOfVertices();
    // With 100 vertices and 10 frames, this is 1000 times VERTEX_BYTES; the loop below writes 8
    // floats for each vertex.
    auto const nVertexBytes = static_cast<UINT>(m_nVerticesPerFrame) * static_cast<UINT>(m_nFrameCount) * VERTEX_BYTES;
    if (m_pDevice->CreateVertexBuffer(nVertexBytes, USAGE_DYNAMIC_WRITEONLY, VERTEX_FORMAT, D3DPOOL_DEFAULT,
                                      &m_pVertexBuffer, nullptr) != 0 ||
        m_pVertexBuffer == nullptr)
    {
        // Nulled so that IsInVideoMemory and DeleteFromVideoMemory see no buffer after a failed
        // create.
        m_pVertexBuffer = nullptr;
        ModelErrorLog() << "Failed to create vertex buffer for the model " << m_XFile << "; it is not drawn.";
        return false;
    }
    void* pData = nullptr;
    // A lock with offset and size 0 covers the whole buffer in D3D9; on failure the vertex buffer
    // is released again.
    if (m_pVertexBuffer->Lock(0, 0, &pData, MODEL_LOCK_DISCARD) != 0 || pData == nullptr)
    {
        DeleteFromVideoMemory();
        ModelErrorLog() << "Failed to fill the vertex buffer of the model " << m_XFile << "; it is not drawn.";
        return false;
    }
    auto* pOut = static_cast<float*>(pData);
    for (auto const& pFrame : Frames)
    {
        float const* pIn = pFrame->GetVertices().data();
        // The input keeps FLOATS_PER_VERTEX floats per vertex and the output 8, so both pointers
        // advance at their own stride.
        for (int32_t v = 0; v < m_nVerticesPerFrame; ++v, pIn += CVqxaFrame::FLOATS_PER_VERTEX, pOut += 8)
        {
            // The model's x axis is mirrored and its v coordinate counts from the other edge.
            float const Vertex[8] = {-pIn[0], pIn[1], pIn[2], -pIn[4], pIn[5], pIn[6], pIn[7], 1.0f - pIn[8]};
            std::memcpy(pOut, Vertex, sizeof Vertex);
            // The box is only widened here and never reset, so it spans the mirrored vertices of
            // every frame from every load.
            m_BoxMax = CVector3<float>(std::max(m_BoxMax.x, Vertex[0]), std::max(m_BoxMax.y, Vertex[1]),
                                       std::max(m_BoxMax.z, Vertex[2]));
            m_BoxMin = CVector3<float>(std::min(m_BoxMin.x, Vertex[0]), std::min(m_BoxMin.y, Vertex[1]),
                                       std::min(m_BoxMin.z, Vertex[2]));
        }
    }
    m_pVertexBuffer->Unlock();
    auto const& Indices = First.GetIndices();
    // Two bytes per 16-bit index, so 300 indices take 600 bytes.
    auto const nIndexBytes = static_cast<UINT>(Indices.size() * 2);
    if (m_pDevice->CreateIndexBuffer(nIndexBytes, USAGE_DYNAMIC_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                     &m_pIndexBuffer, nullptr) != 0 ||
        m_pIndexBuffer == nullptr)
    {
        m_pIndexBuffer = nullptr;
        // Releases the vertex buffer as well, so after a failure neither buffer is left behind.
        DeleteFromVideoMemory();
        ModelErrorLog() << "Failed to create index buffer for the model " << m_XFile << "; it is not drawn.";
        return false;
    }
    if (m_pIndexBuffer->Lock(0, 0, &pData, MODEL_LOCK_DISCARD) != 0 || pData == nullptr)
    {
        DeleteFromVideoMemory();
        ModelErrorLog() << "Failed to fill the index buffer of the model " << m_XFile << "; it is not drawn.";
        return false;
    }
    std::memcpy(pData, Indices.data(), nIndexBytes);
    // True only when both buffers were created, filled and unlocked.
    return m_pIndexBuffer->Unlock() == 0;
}

void CVqxaType::DeleteFromVideoMemory()
{
    // Each pointer is nulled after its release, so a second call, as from the destructor after the
    // last reference, releases nothing twice.
    if (m_pVertexBuffer != nullptr)
    {
        m_pVertexBuffer->Release();
        m_pVertexBuffer = nullptr;
    }
    if (m_pIndexBuffer != nullptr)
    {
        m_pIndexBuffer->Release();
        m_pIndexBuffer = nullptr;
    }
}

C3dVisibleObject* CVqxaType::Instantiate()
{
    // The caller owns the new instance, which shares this type and its texture handler.
    return new CVqxaObject(*m_pGraphics, this, m_pTextureHandler);
}

float CVqxaType::LineIntersect(CVector3<float> Origin, CVector3<float> Direction, CVector3<float>&, bool)
{
    D3DXVECTOR3 const Min(m_BoxMin.x, m_BoxMin.y, m_BoxMin.z);
    D3DXVECTOR3 const Max(m_BoxMax.x, m_BoxMax.y, m_BoxMax.z);
    D3DXVECTOR3 const From(Origin.x, Origin.y, Origin.z);
    D3DXVECTOR3 const Along(Direction.x, Direction.y, Direction.z);
    // Only the bounding box is tested. The result is 1 for a hit and -1 for a miss, not a
    // distance, and the hit point argument is left unchanged.
    return D3DXBoxBoundProbe(&Min, &Max, &From, &Along) ? 1.0f : -1.0f;
}

void CVqxaType::SetTime(float fTime)
{
    // Time times GetTimePerFrame gives the frame position. With time 2.5, a value of 10 and 4
    // frames, the position is 25 and the frame 25 % 4 = 1.
    m_fFramePosition = std::max(0.0f, fTime * m_Model.GetTimePerFrame());
    if (m_fFramePosition >= 1.0f && m_nFrameCount > 0)
    {
        m_nCurrentFrame = static_cast<int32_t>(static_cast<int64_t>(m_fFramePosition) % m_nFrameCount);
    }
    else
    {
        // Positions below 1, and models with no frames loaded, show frame 0.
        m_nCurrentFrame = 0;
    }
}

bool CVqxaType::HasLocatorForLastFrame(CString const& Name) const
{
    auto const& Frames = m_Model.GetFrames();
    // Looks at the frame picked by the last SetTime, with bounds checked; since the type is
    // shared, that is whichever instance set the time last.
    return m_nCurrentFrame >= 0 && static_cast<size_t>(m_nCurrentFrame) < Frames.size() &&
           Frames[static_cast<size_t>(m_nCurrentFrame)]->HasLocator(Name);
}

CMatrix4<float> const& CVqxaType::GetLocatorForLastFarme(CString const& Name) const
{
    if (!HasLocatorForLastFrame(Name))
    {
        // A missing locator yields the fallback matrix instead of inserting an entry, unlike
        // CVqxaFrame::GetLocator.
        return m_LocatorFallback;
    }
    return m_Model.GetFrames()[static_cast<size_t>(m_nCurrentFrame)]->GetLocators().at(Name.GetCharPtr());
}

void CVqxaType::BindFrame(IDirect3DDevice9* pDevice) const
{
    // The stream offset picks the current frame's slice. Frame 3 of a 100-vertex model starts at
    // 300 vertices; the shared indices then address that slice from 0.
    pDevice->SetStreamSource(0, m_pVertexBuffer,
                             static_cast<UINT>(m_nCurrentFrame) * VERTEX_BYTES * static_cast<UINT>(m_nVerticesPerFrame),
                             VERTEX_BYTES);
    pDevice->SetFVF(VERTEX_FORMAT);
    pDevice->SetIndices(m_pIndexBuffer);
}

void CVqxaType::DrawFrame(IDirect3DDevice9* pDevice) const
{
    // Draws m_nTriangles triangles from index 0 over the m_nVerticesPerFrame vertices of the bound
    // slice.
    pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(m_nVerticesPerFrame), 0,
                                  static_cast<UINT>(m_nTriangles));
}

void CVqxaType::SetEffectParameters(ID3DXEffect* pEffect) const
{
    CMatrix4<float> View;
    CMatrix4<float> Projection;
    CVector3<float> Eye;
    // Without a display window, the view and projection come from the device transforms and Eye
    // stays at its default value.
    if (CDisplayWindow* const pWindow = m_pGraphics->GetCurrentDisplayWindow())
    {
        View = pWindow->GetCamera().GetViewMatrix();
        Projection = pWindow->GetCamera().GetProjectionMatrix();
        Eye = pWindow->GetCamera().GetEye();
    }
    else
    {
        m_pDevice->GetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX*>(View.GetElements()));
        m_pDevice->GetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX*>(Projection.GetElements()));
    }
    // m_EffectWorld is set by the instance in ConfigureType just before drawing. The product order
    // is world, view, projection.
    SetEffectMatrix(pEffect, "WorldViewProjectionMatrix", m_EffectWorld * View * Projection);
    SetEffectMatrix(pEffect, "WorldViewMatrix", m_EffectWorld * View);
    SetEffectMatrix(pEffect, "WorldMatrix", m_EffectWorld);
    D3DLIGHT9 Light{};
    // When there is no light, a white light pointing straight down is used; its ambient stays
    // zero.
    Light.Direction = {0.0f, -1.0f, 0.0f};
    Light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    if (m_pLight != nullptr)
    {
        Light = m_pLight->GetLight();
    }
    D3DXVECTOR3 const Direction(Light.Direction.x, Light.Direction.y, Light.Direction.z);
    D3DXVECTOR3 Normalised;
    // The shader gets a unit direction, and a w of 0 marks it as a direction rather than a point.
    D3DXVec3Normalize(&Normalised, &Direction);
    SetEffectVector(pEffect, "LightDirection", D3DXVECTOR4(Normalised.x, Normalised.y, Normalised.z, 0.0f));
    SetEffectVector(pEffect, "LightColor",
                    D3DXVECTOR4(Light.Diffuse.r, Light.Diffuse.g, Light.Diffuse.b, Light.Diffuse.a));
    SetEffectVector(pEffect, "LightAmbient",
                    D3DXVECTOR4(Light.Ambient.r, Light.Ambient.g, Light.Ambient.b, Light.Ambient.a));
    SetEffectVector(pEffect, "CameraPosition", D3DXVECTOR4(Eye.x, Eye.y, Eye.z, 1.0f));
}

void CVqxaType::DrawThroughEffect(IDirect3DDevice9* pDevice, ID3DXEffect* pEffect, char const* pTechnique) const
{
    // Blending is off while the passes run and is set on afterwards, whatever its state was
    // before.
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    pEffect->SetTechnique(pTechnique);
    SetEffectParameters(pEffect);
    UINT nPasses = 0;
    pEffect->Begin(&nPasses, 0);
    for (UINT i = 0; i < nPasses; ++i)
    {
        pEffect->BeginPass(i);
        // Commits the parameters set before Begin so that each pass draws with them.
        pEffect->CommitChanges();
        DrawFrame(pDevice);
        pEffect->EndPass();
    }
    pEffect->End();
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
}

void CVqxaType::Render(CGraphicsObject* pGraphics, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                       IDirect3DTexture9* pTexture)
{
    if (!IsInVideoMemory())
    {
        return;
    }
    // The passed device, matrix, time and state are not used; the device comes from pGraphics or
    // the one stored at InitForDevice.
    IDirect3DDevice9* const pDevice = pGraphics != nullptr ? pGraphics->GetDevice() : m_pDevice;
    BindFrame(pDevice);
    if (m_pSpecular != nullptr)
    {
        SetEffectTexture(m_pSpecular, "tex0", pTexture);
        DrawThroughEffect(pDevice, m_pSpecular, SPECULAR_TECHNIQUE);
        return;
    }
    // Stage 0 colour is the texture times the current colour, and stage 1 is off.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    // The texture's alpha is ignored: the model is drawn opaque.
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    pDevice->SetTexture(0, pTexture);
    DrawFrame(pDevice);
    // Restores modulated alpha after the draw, so later fixed-function draws see textured alpha
    // again.
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void CVqxaType::RenderColor(D3DXVECTOR4 const (&Colours)[3], IDirect3DTexture9* pBase, IDirect3DTexture9* pMask)
{
    if (!IsInVideoMemory())
    {
        return;
    }
    // Without the effect, the model falls back to a plain draw with the base texture, and the
    // colours and mask are not used.
    if (m_pSpecular == nullptr)
    {
        Render(m_pGraphics, m_pDevice, m_EffectWorld, 0.0f, 0, pBase);
        return;
    }
    IDirect3DDevice9* const pDevice = m_pGraphics->GetDevice();
    BindFrame(pDevice);
    SetEffectTexture(m_pSpecular, "tex0", pBase);
    // The mask may be null when no colour mask was found; tex1 is then set to null.
    SetEffectTexture(m_pSpecular, "tex1", pMask);
    SetEffectVector(m_pSpecular, "Color1", Colours[0]);
    SetEffectVector(m_pSpecular, "Color2", Colours[1]);
    SetEffectVector(m_pSpecular, "Color3", Colours[2]);
    DrawThroughEffect(pDevice, m_pSpecular, COLOUR_TECHNIQUE);
}

void CVqxaType::RenderShadowPass(CGraphicsObject* pGraphics, bool)
{
    if (!IsInVideoMemory() || pGraphics == nullptr)
    {
        return;
    }
    // No texture or effect is set; the caller's shadow state decides how the frame is drawn.
    BindFrame(pGraphics->GetDevice());
    DrawFrame(pGraphics->GetDevice());
}

CVqxaObject::CVqxaObject(CGraphicsObject& Graphics, CVqxaType* pType, CTextureHandler* pTextures)
    : C3dVisibleObject(pType),
      m_pVqxaType(pType),
      m_pGraphics(&Graphics),
      m_fTimeOffset(pType->GetRandom() * 5.0f),
      m_pTextures(pTextures)
{
    m_pType = pType;
    // The name is copied, so SetTexture changes only this instance.
    m_TextureName = pType->GetTextureName();
    for (auto& Colour : m_Colours)
    {
        // Only alpha is set here; the RGB values keep their defaults until SetColors.
        Colour[3] = 1.0f;
    }
    ++_nRefCount;
}

CVqxaObject::~CVqxaObject()
{
    // Deactivating first releases the type reference and textures while the type is still valid.
    Deactivate();
    --_nRefCount;
    for (auto& [Locator, pObject] : m_ExtraObjects)
    {
        // This object owns its extras. Each is detached, then deleted through its graphics set
        // when it has one, or else deleted directly.
        pObject->Detach();
        if (CGraphicsSet* const pSet = pObject->GetGraphicsSet())
        {
            m_pGraphics->Delete3dObject(pObject, *pSet);
        }
        else
        {
            delete pObject;
        }
    }
    m_ExtraObjects.clear();
}

void CVqxaObject::Activate()
{
    if (!m_bActive)
    {
        // The reference and textures are taken once per active period, and the extras are
        // activated on every call.
        m_pVqxaType->IncreaseReferenceCounter();
        AddTextures();
    }
    m_bActive = true;
    for (auto& Extra : m_ExtraObjects)
    {
        Extra.second->Activate();
    }
}

void CVqxaObject::Deactivate()
{
    if (m_bActive)
    {
        m_pVqxaType->DecreaseReferenceCounter();
        RemoveTextures();
    }
    for (auto& Extra : m_ExtraObjects)
    {
        Extra.second->Deactivate();
    }
    m_bActive = false;
}

void CVqxaObject::AddTextures()
{
    if (m_TextureName.IsEmpty() || m_pTextures == nullptr)
    {
        return;
    }
    // The mode used is recorded, so RemoveTextures later frees the slots from the same handler
    // even if m_bColourMode has changed since.
    m_bTexturesInColourMode = m_bColourMode;
    if (!m_bColourMode)
    {
        // Plain mode uses the handler given at construction; colour mode below uses the graphics
        // object's handler.
        m_nBaseSlot = m_pTextures->AddTexture(m_TextureName, true);
        m_pTexture = m_pTextures->GetTexture(m_nBaseSlot);
        return;
    }
    CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
    m_nBaseSlot = Textures.AddTexture(m_TextureName, true);
    // A missing colour mask is normal and not worth a log line; a missing base texture is.
    m_nMaskSlot = Textures.AddTexture(ColourMaskName(m_TextureName), false);
    m_pBaseTexture = Textures.GetTexture(m_nBaseSlot);
    // A negative slot means no mask was added.
    m_pMaskTexture = m_nMaskSlot >= 0 ? Textures.GetTexture(m_nMaskSlot) : nullptr;
}

void CVqxaObject::RemoveTextures()
{
    // Picks the handler that AddTextures used; -1 slots mean nothing is held.
    CTextureHandler* const pTextures = m_bTexturesInColourMode ? &m_pGraphics->GetTextureHandler() : m_pTextures;
    if (pTextures != nullptr && m_nBaseSlot >= 0)
    {
        pTextures->RemoveTexture(m_nBaseSlot);
    }
    if (pTextures != nullptr && m_nMaskSlot >= 0)
    {
        pTextures->RemoveTexture(m_nMaskSlot);
    }
    m_nBaseSlot = -1;
    m_nMaskSlot = -1;
    m_pTexture = nullptr;
    m_pBaseTexture = nullptr;
    m_pMaskTexture = nullptr;
}

bool CVqxaObject::SetTexture(CString const& Name)
{
    if (Name.IsEmpty())
    {
        // An empty name is refused and the current texture kept. While the instance is inactive,
        // the name is only stored and is used at the next Activate.
        return false;
    }
    m_TextureName = Name;
    if (m_bActive)
    {
        RetakeTextures();
    }
    return true;
}

void CVqxaObject::RetakeTextures()
{
    // The new references are taken before the old ones go, so that a texture
    // both hold is not unloaded and loaded again in between.
    int32_t const nOldBase = m_nBaseSlot;
    int32_t const nOldMask = m_nMaskSlot;
    CTextureHandler* const pOld = m_bTexturesInColourMode ? &m_pGraphics->GetTextureHandler() : m_pTextures;
    m_nBaseSlot = -1;
    m_nMaskSlot = -1;
    m_pTexture = nullptr;
    m_pBaseTexture = nullptr;
    m_pMaskTexture = nullptr;
    // Setting the same name again takes the slot's count from 1 to 2 and back to 1, never down to
    // 0.
    AddTextures();
    if (pOld != nullptr && nOldBase >= 0)
    {
        pOld->RemoveTexture(nOldBase);
    }
    if (pOld != nullptr && nOldMask >= 0)
    {
        pOld->RemoveTexture(nOldMask);
    }
}

void CVqxaObject::SetColors(CColor const& First, CColor const& Second, CColor const& Third)
{
    CColor const* const Sources[3] = {&First, &Second, &Third};
    for (int32_t i = 0; i < 3; ++i)
    {
        m_Colours[i][0] = Sources[i]->GetRed();
        m_Colours[i][1] = Sources[i]->GetGreen();
        m_Colours[i][2] = Sources[i]->GetBlue();
        // Alpha is forced to 1 for every colour.
        m_Colours[i][3] = 1.0f;
    }
    bool const bWasColour = m_bColourMode;
    m_bColourMode = true;
    // Only the switch into colour mode retakes textures, to load the mask; later calls change just
    // the colours.
    if (m_bActive && !bWasColour)
    {
        RetakeTextures();
    }
}

void CVqxaObject::ConfigureType()
{
    int32_t const nFrame = m_pGraphics->GetFrameNumber();
    // Time is sampled once per graphics frame, so the render and shadow passes of one frame show
    // the same pose.
    if (nFrame != m_nLastFrameNumber)
    {
        m_nLastFrameNumber = nFrame;
        m_fTime = m_fTimeOffset + static_cast<float>(CSystem::AccessInstance()->GetTime());
    }
    // The type is shared by every instance, so its time and world must be set again before each
    // draw by this instance.
    m_pVqxaType->SetTime(m_fTime);
    m_pVqxaType->SetWorldForEffect(m_Absolute);
    if (m_bPlayOnce && m_pVqxaType->AtLastFrame())
    {
        // At the last frame a play-once instance removes itself and is marked finished, so Render
        // draws nothing from then on.
        Deactivate();
        Detach();
        if (m_pGraphicsSet != nullptr)
        {
            m_pGraphicsSet->DeleteObject(this);
        }
        m_bFinished = true;
    }
    // True while the type's frame number equals the model's effect start frame, so the extras'
    // effects are restarted on each call made during that frame.
    bool const bRestart = m_pVqxaType->GetEffectStartTime() == m_pVqxaType->GetLastFrameNumber();
    for (auto& [Locator, pObject] : m_ExtraObjects)
    {
        pObject->SetInFrustum(true);
        // The locator matrix, in model space, times the instance's absolute matrix places the
        // extra in the world.
        pObject->SetAbsolute(m_pVqxaType->GetLocatorForLastFarme(Locator) * m_Absolute);
        if (bRestart)
        {
            pObject->RestartEffect();
        }
    }
}

void CVqxaObject::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const& World,
                         float fTime, unsigned short nState, IDirect3DTexture9*)
{
    ConfigureType();
    if (m_bFinished)
    {
        return;
    }
    // The colour path needs textures that were taken in colour mode; otherwise the plain path
    // draws with m_pTexture.
    if (m_bColourMode && m_bTexturesInColourMode)
    {
        D3DXVECTOR4 const Colours[3] = {
            D3DXVECTOR4(m_Colours[0][0], m_Colours[0][1], m_Colours[0][2], m_Colours[0][3]),
            D3DXVECTOR4(m_Colours[1][0], m_Colours[1][1], m_Colours[1][2], m_Colours[1][3]),
            D3DXVECTOR4(m_Colours[2][0], m_Colours[2][1], m_Colours[2][2], m_Colours[2][3])};
        m_pVqxaType->RenderColor(Colours, m_pBaseTexture, m_pMaskTexture);
        return;
    }
    m_pVqxaType->Render(pGraphics, pDevice, World, fTime, nState, m_pTexture);
}

void CVqxaObject::RenderShadowPass(CGraphicsObject* pGraphics, bool bAnimated)
{
    ConfigureType();
    m_pVqxaType->RenderShadowPass(pGraphics, bAnimated);
}

void CVqxaObject::AddExtraObject(CString const& Locator, C3dVisibleObject* pObject, EExtraAvatarEffect eEffect)
{
    // Null objects and locators absent from the current frame are ignored without notice.
    if (pObject == nullptr || !m_pVqxaType->HasLocatorForLastFrame(Locator))
    {
        return;
    }
    pObject->Detach();
    pObject->AttachTo(this);
    pObject->SetTransparent(true);
    CMatrix4<float> const& LocatorMatrix = m_pVqxaType->GetLocatorForLastFarme(Locator);
    pObject->SetWorldMatrix(LocatorMatrix * m_Absolute);
    pObject->SetRenderMask(2);
    auto const [nEffectType, nCount] = ParticlesOfEffect(eEffect);
    if (nCount > 0)
    {
        // Particles are created only for particle objects and for effects with a nonzero count.
        if (auto* const pParticles = dynamic_cast<CParticleObject*>(pObject))
        {
            pParticles->CreateParticles(static_cast<EEffectType>(nEffectType), nCount, LocatorMatrix);
        }
    }
    // Ownership passes to this object, and the destructor deletes the extra. The same locator may
    // be added twice; GetExtraObject returns the first one.
    m_ExtraObjects.emplace_back(Locator, pObject);
}

C3dVisibleObject* CVqxaObject::GetExtraObject(CString const& Locator) const
{
    for (auto const& [Name, pObject] : m_ExtraObjects)
    {
        if (Name == Locator)
        {
            return pObject;
        }
    }
    return nullptr;
}
