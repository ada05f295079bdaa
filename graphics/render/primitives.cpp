// Primitive containers, finished primitives, the primitive type and object, 2D lines and pie charts.
#include "graphics/render/primitives.h"

#include <cmath>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/releaseinterface.h"
#include "graphics/render/texturehandler.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"

namespace
{
CLogStream PrimitiveErrorLog()
{
    // Each message is tagged with this file, the position of this helper rather than of the
    // caller, and the error key, so every failure logged here shares one origin.
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

// Position and diffuse colour: 16 bytes.
struct SPieVertex
{
    float fX;
    float fY;
    float fZ;
    uint32_t nColour;
};
// DrawPrimitiveUP reads the fan with a stride of sizeof(SPieVertex), so any padding added to the
// struct would shift every vertex after the first; the assertion stops that at compile time.
static_assert(sizeof(SPieVertex) == 16);

void DrawFan(IDirect3DDevice9* pDevice, std::vector<SPieVertex> const& Fan)
{
    // A fan needs a centre and two rim points before it has one triangle; N vertices make N - 2
    // triangles, so 33 vertices draw 31, and a shorter fan draws nothing.
    if (Fan.size() >= 3)
    {
        pDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, static_cast<UINT>(Fan.size() - 2), Fan.data(),
                                 sizeof(SPieVertex));
    }
}

void AddFanVertex(std::vector<SPieVertex>& Fan, float fX, float fY, uint32_t nColour)
{
    // Every pie vertex gets z = 1.0; only x, y and the colour vary.
    Fan.push_back({fX, fY, 1.0f, nColour});
}

// The loop steps the angle from 1 to 99 times this amount, so the last rim point lies at 99 *
// 0.0628 = 6.2172 radians before the fan is closed at angle 0.
constexpr float PIE_STEP = 0.0628f;
constexpr int32_t PIE_STEPS = 99;
constexpr DWORD PIE_VERTEX_FORMAT = 0x42;
} // namespace

// CPrimitivesContainer

CPrimitivesContainer::CPrimitivesContainer(bool bManaged, PRIMITIVE_TYPE eType) : m_bManaged(bManaged), m_eType(eType)
{
}

// Destruction gives back both buffers through Release.
CPrimitivesContainer::~CPrimitivesContainer()
{
    Release();
}

// The buffer is nCount * nStride bytes, so 100 vertices of stride 32 take 3200 bytes. The settings
// are stored first because the lock and draw calls read them later.
HRESULT CPrimitivesContainer::CreateVertices(IDirect3DDevice9* pDevice, int nCount, int nStride, unsigned int nFormat,
                                             bool bDynamic, bool bKeepContents)
{
    m_bDynamic = bDynamic;
    m_bKeepContents = bKeepContents;
    m_nStride = nStride;
    m_nVertices = nCount;
    m_nFormat = nFormat;
    DWORD const nUsage = D3DUSAGE_WRITEONLY | (bDynamic ? D3DUSAGE_DYNAMIC : 0u);
    // Buffers in the default pool do not survive a Direct3D 9 device reset, so an unmanaged
    // container's buffers have to be released before one.
    return pDevice->CreateVertexBuffer(static_cast<UINT>(nCount * nStride), nUsage, nFormat,
                                       m_bManaged ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, &m_pVertices, nullptr);
}

// Each index takes 2 or 4 bytes. The face count assumes a triangle list, and leftover indices are
// dropped: 300 or 301 indices both give 100 faces.
HRESULT CPrimitivesContainer::CreateIndices(IDirect3DDevice9* pDevice, int nCount, bool b16Bit)
{
    m_b16BitIndices = b16Bit;
    m_nFaces = nCount / 3;
    return pDevice->CreateIndexBuffer(static_cast<UINT>(nCount * (b16Bit ? 2 : 4)), D3DUSAGE_WRITEONLY,
                                      b16Bit ? D3DFMT_INDEX16 : D3DFMT_INDEX32,
                                      m_bManaged ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT, &m_pIndices, nullptr);
}

void* CPrimitivesContainer::LockVertices()
{
    void* pData = nullptr;
    // Discarding is only allowed on dynamic buffers, and it is used only when the old contents
    // need not be kept, so the caller must then rewrite the whole buffer.
    DWORD const nFlags = m_bDynamic && !m_bKeepContents ? D3DLOCK_DISCARD : 0u;
    // Offset 0 and size 0 lock the whole buffer. Any non-zero result counts as failure, and a
    // missing buffer is reported the same way.
    if (m_pVertices == nullptr || m_pVertices->Lock(0, 0, &pData, nFlags) != 0)
    {
        PrimitiveErrorLog() << "A vertex buffer could not be locked.";
        return nullptr;
    }
    return pData;
}

void CPrimitivesContainer::UnlockVertices()
{
    // Unlocking without a buffer is a no-op, so an unlock can follow a failed lock.
    if (m_pVertices != nullptr)
    {
        m_pVertices->Unlock();
    }
}

void* CPrimitivesContainer::LockIndices()
{
    void* pData = nullptr;
    if (m_pIndices == nullptr || m_pIndices->Lock(0, 0, &pData, 0) != 0)
    {
        PrimitiveErrorLog() << "An index buffer could not be locked.";
        return nullptr;
    }
    return pData;
}

void CPrimitivesContainer::UnlockIndices()
{
    if (m_pIndices != nullptr)
    {
        m_pIndices->Unlock();
    }
}

// A released or never-filled container has no vertices and draws nothing.
void CPrimitivesContainer::Render(IDirect3DDevice9* pDevice)
{
    if (m_nVertices == 0)
    {
        return;
    }
    // With a format of 0 no FVF is set, and whatever vertex layout the device already holds is
    // used.
    if (m_nFormat != 0)
    {
        pDevice->SetFVF(m_nFormat);
    }
    pDevice->SetStreamSource(0, m_pVertices, 0, static_cast<UINT>(m_nStride));
    pDevice->SetIndices(m_pIndices);
    D3DPRIMITIVETYPE const eType = m_eType == TRIANGLE_LIST ? D3DPT_TRIANGLELIST : D3DPT_TRIANGLESTRIP;
    if (m_pIndices != nullptr)
    {
        // Indexed drawing uses the face count taken from CreateIndices.
        pDevice->DrawIndexedPrimitive(eType, 0, 0, static_cast<UINT>(m_nVertices), 0, static_cast<UINT>(m_nFaces));
    }
    else if (m_eType == TRIANGLE_LIST)
    {
        // Without indices, a list takes three vertices per triangle, so 9 vertices draw 3.
        pDevice->DrawPrimitive(eType, 0, static_cast<UINT>(m_nVertices / 3));
    }
    else if (m_nVertices > 2)
    {
        // A strip makes one triangle per vertex after the first two, so 6 vertices draw 4, and a
        // strip of two or fewer draws nothing.
        pDevice->DrawPrimitive(eType, 0, static_cast<UINT>(m_nVertices - 2));
    }
}

// Each quad is four vertices and two triangles, so the triangle count is nCount / 2: 8 vertices
// from the base draw 4 triangles, two quads. The other container must hold indices laid out for
// such quads.
void CPrimitivesContainer::Render(IDirect3DDevice9* pDevice, int nBaseVertex, int nCount,
                                  CPrimitivesContainer const& Indices)
{
    if (m_nFormat != 0)
    {
        pDevice->SetFVF(m_nFormat);
    }
    pDevice->SetStreamSource(0, m_pVertices, 0, static_cast<UINT>(m_nStride));
    pDevice->SetIndices(Indices.m_pIndices);
    pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, nBaseVertex, 0, static_cast<UINT>(nCount), 0,
                                  static_cast<UINT>(nCount / 2));
}

// This container's vertex count and the other container's face count are combined.
void CPrimitivesContainer::Render(IDirect3DDevice9* pDevice, CPrimitivesContainer const& Indices)
{
    if (m_nFormat != 0)
    {
        pDevice->SetFVF(m_nFormat);
    }
    pDevice->SetStreamSource(0, m_pVertices, 0, static_cast<UINT>(m_nStride));
    pDevice->SetIndices(Indices.m_pIndices);
    pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(m_nVertices), 0,
                                  static_cast<UINT>(Indices.m_nFaces));
}

// The counts are reset too, so IsEmpty turns true and Render returns at once until the buffers are
// created again.
void CPrimitivesContainer::Release()
{
    ReleaseInterface(m_pVertices);
    ReleaseInterface(m_pIndices);
    m_nVertices = 0;
    m_nFaces = 0;
    m_nFormat = 0;
}

// CTriangleListPrimitive

CTriangleListPrimitive::CTriangleListPrimitive(IDirect3DDevice9* pDevice, CTextureHandler& Textures,
                                               IDirect3DVertexBuffer9* pBuffer, uint16_t nStride,
                                               uint16_t nVertices, uint32_t nFormat, CMatrix4<float> const& Matrix,
                                               CString const& FirstTexture, CString const& SecondTexture)
    : m_pDevice(pDevice),
      m_pBuffer(pBuffer),
      m_nStride(nStride),
      m_nVertices(nVertices),
      m_nFormat(nFormat),
      m_Matrix(Matrix)
{
    // An empty name leaves the index at -1, which Render treats as no texture.
    if (!FirstTexture.IsEmpty())
    {
        m_nTexture = Textures.GetTextureNumber(FirstTexture);
    }
    if (!SecondTexture.IsEmpty())
    {
        m_nSecondTexture = Textures.GetTextureNumber(SecondTexture);
    }
}

CTriangleListPrimitive::~CTriangleListPrimitive()
{
    if (m_pBuffer != nullptr)
    {
        m_pBuffer->Release();
    }
}

void CTriangleListPrimitive::Render(CTextureHandler& Textures)
{
    // Without a texture, stage 0 is cleared and the vertex colours alone are drawn.
    if (m_nTexture == -1)
    {
        m_pDevice->SetTexture(0, nullptr);
    }
    else
    {
        // With a texture, blending is switched on, the colour comes from the texture alone and the
        // alpha is the texture's alpha times the current alpha.
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        m_pDevice->SetTexture(0, Textures.GetTexture(m_nTexture));
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    }
    m_pDevice->SetStreamSource(0, m_pBuffer, 0, m_nStride);
    m_pDevice->SetFVF(m_nFormat);
    // The list draws one triangle per three vertices; a remainder of one or two vertices is not
    // drawn.
    m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, m_nVertices / 3u);
    // Stage 0 goes back to modulating texture and current colour, stage 1 is disabled and blending
    // is switched off, so the next draw does not inherit this primitive's texture setup.
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    m_pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pDevice->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
}

// CTriangleStripPrimitive and CLinePrimitive

CTriangleStripPrimitive::CTriangleStripPrimitive(IDirect3DDevice9* pDevice, IDirect3DVertexBuffer9* pBuffer,
                                                 uint16_t nStride, uint16_t nVertices, uint32_t nFormat,
                                                 CMatrix4<float> const& Matrix)
    : m_pDevice(pDevice), m_pBuffer(pBuffer), m_nStride(nStride), m_nVertices(nVertices), m_nFormat(nFormat),
      m_Matrix(Matrix)
{
}

CTriangleStripPrimitive::~CTriangleStripPrimitive()
{
    if (m_pBuffer != nullptr)
    {
        m_pBuffer->Release();
    }
}

void CTriangleStripPrimitive::Render()
{
    // Two or fewer strip vertices form no triangle, and returning here also keeps m_nVertices - 2u
    // from wrapping around.
    if (m_nVertices < 3)
    {
        return;
    }
    m_pDevice->SetStreamSource(0, m_pBuffer, 0, m_nStride);
    m_pDevice->SetFVF(m_nFormat);
    m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, m_nVertices - 2u);
}

void CLinePrimitive::Render()
{
    // The same guard as for the triangle strip: no triangle, no draw, no wrap-around.
    if (m_nVertices < 3)
    {
        return;
    }
    m_pDevice->SetStreamSource(0, m_pBuffer, 0, m_nStride);
    m_pDevice->SetFVF(m_nFormat);
    m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, m_nVertices - 2u);
}

// CPrimitiveType and CPrimitiveObject

void CPrimitiveType::ReadMember(CReader& Reader, int nKey)
{
    // Keys not handled here are passed to CObjectType::ReadMember, so shared members are still
    // read.
    switch (nKey)
    {
    case KEYWORD_TEXTURE_FILE:
        Reader.Read(m_TextureFile);
        break;
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

void CPrimitiveType::InitForDevice(CGraphicsObject& Graphics)
{
    // The graphics object is stored here, and Instantiate refuses to make objects until this has
    // run.
    m_pGraphics = &Graphics;
    m_pTextureHandler = &Graphics.GetTextureHandler();
    Graphics.GetTextureHandler().AddTexture(m_TextureFile, true);
}

void CPrimitiveType::DeInitForDevice(CGraphicsObject& Graphics)
{
    // This removes the texture by the same file name that InitForDevice added.
    Graphics.GetTextureHandler().RemoveTexture(m_TextureFile);
}

// A null result means the type was not yet readied for the device; the failure is logged and no
// object is made.
C3dVisibleObject* CPrimitiveType::Instantiate()
{
    if (m_pGraphics == nullptr)
    {
        PrimitiveErrorLog() << "The primitive type " << m_Name << " is made before it is ready.";
        return nullptr;
    }
    // Missing entries read as 0: a size of {4} gives width 4 and height 0, and an empty position
    // gives the origin.
    auto const Value = [](CArray<float> const& Values, size_t nIndex) {
        return nIndex < Values.size() ? Values[nIndex] : 0.0f;
    };
    return new CPrimitiveObject(this, *m_pGraphics, m_TextureFile, Value(m_Size, 0), Value(m_Size, 1),
                                Value(m_Position, 0), Value(m_Position, 1), Value(m_Position, 2));
}

CPrimitiveObject::CPrimitiveObject(CPrimitiveType* pType, CGraphicsObject& Graphics, CString const& TextureFile,
                                   float fWidth, float fHeight, float fX, float fY, float fZ)
    : C3dVisibleObject(pType),
      m_pGraphics(&Graphics),
      m_pTextures(&Graphics.GetTextureHandler()),
      m_fSize{fWidth, fHeight},
      m_fPosition{fX, fY, fZ}
{
    m_TextureName = TextureFile;
    // The triangle's corners are fixed at x = -0.625 or 0.625 and y = 0.5 or -0.5, in the plane z
    // = fZ.
    CArray<CVector3<float>> Positions{CVector3<float>(-0.625f, 0.5f, fZ), CVector3<float>(0.625f, 0.5f, fZ),
                                      CVector3<float>(-0.625f, -0.5f, fZ)};
    CArray<CVector3<float>> Normals(3);
    for (CVector3<float>& Normal : Normals)
    {
        Normal = CVector3<float>(0, 1, 0);
    }
    CArray<CArray<CVector2<float>>> Coordinates;
    // Each vertex gets two coordinate sets holding the same corner, one for each of the two
    // textures passed to AddTriangleList.
    for (CVector2<float> const& Corner : {CVector2<float>(0, 0), CVector2<float>(1, 0), CVector2<float>(0, 0.75f)})
    {
        Coordinates.push_back(CArray<CVector2<float>>{Corner, Corner});
    }
    m_pTriangles = Graphics.AddTriangleList(Positions, Normals, CMatrix4<float>(), 0, TextureFile, TextureFile,
                                            &Coordinates);
    ID3DXBuffer* pErrors = nullptr;
    // If the effect cannot be created, m_pEffect stays null, and the parameter setup and the
    // release in the destructor are skipped.
    if (D3DXCreateEffectFromFileA(Graphics.GetDevice(), "gfx//fx//water.fx", nullptr, nullptr, 0, nullptr,
                                  &m_pEffect, &pErrors) != 0)
    {
        m_pEffect = nullptr;
    }
    // The error buffer is released whether creation failed or succeeded.
    if (pErrors != nullptr)
    {
        pErrors->Release();
    }
    // The returned number is kept so the destructor can give back exactly this texture reference.
    m_nBumpTexture = m_pTextures->AddTexture(CString("c:\\oceanBump.tga"), true);
    if (m_pEffect != nullptr)
    {
        // A parameter missing from the effect is simply left unset.
        if (D3DXHANDLE const hBump = m_pEffect->GetParameterByName(nullptr, "tex1"))
        {
            m_pEffect->SetTexture(hBump, m_pTextures->GetTexture(m_nBumpTexture));
        }
        if (D3DXHANDLE const hTexture = m_pEffect->GetParameterByName(nullptr, "tex0"))
        {
            m_pEffect->SetTexture(hTexture, m_pTextures->GetTexture(TextureFile));
        }
    }
}

CPrimitiveObject::~CPrimitiveObject()
{
    // Deleting the triangle list also releases its vertex buffer.
    delete m_pTriangles;
    if (m_pEffect != nullptr)
    {
        m_pEffect->Release();
    }
    // A negative number means no bump texture reference was taken, so there is none to give back.
    if (m_nBumpTexture >= 0)
    {
        m_pTextures->RemoveTexture(m_nBumpTexture);
    }
}

// C2dLineObject

C2dLineObject::C2dLineObject(CVector2<unsigned short> ScreenSize, CGraphicsObject* pGraphics)
    : C2dVisibleObject(ScreenSize), m_pGraphics(pGraphics)
{
    // Without a graphics object nothing is registered and no line is made, so Render draws nothing
    // and the destructor has nothing to unregister.
    if (m_pGraphics == nullptr)
    {
        return;
    }
    // Registration makes the device forward its lost and reset events to this object's
    // OnLostDevice and OnResetDevice.
    m_pGraphics->AddLostDeviceInterface(this);
    if (m_pGraphics->GetDevice() != nullptr && D3DXCreateLine(m_pGraphics->GetDevice(), &m_pLine) == 0 &&
        m_pLine != nullptr)
    {
        // The drawer starts with the stored default width of 3.
        m_pLine->SetWidth(m_fWidth);
    }
    else
    {
        // On any failure the pointer is forced back to null, and every later use checks for null.
        m_pLine = nullptr;
    }
}

C2dLineObject::~C2dLineObject()
{
    if (m_pGraphics != nullptr)
    {
        m_pGraphics->RemoveLostDeviceInterface(this);
    }
    if (m_pLine != nullptr)
    {
        m_pLine->Release();
    }
}

int C2dLineObject::AddPoint(int nX, int nY)
{
    // Once 500 points are held, the count stays at 500 and is returned unchanged. The log flag is
    // never reset, even by RemovePoints, so each line object logs this at most once.
    if (m_nPoints >= MAX_POINTS)
    {
        if (!m_bFullLogged)
        {
            PrimitiveErrorLog() << "A line holds at most " << MAX_POINTS << " points; further points are dropped.";
            m_bFullLogged = true;
        }
        return m_nPoints;
    }
    // Points are stored as floats because the line drawer takes float vectors; they come from
    // ints, so GetPoint gets them back exactly.
    m_Points[m_nPoints] = D3DXVECTOR2(static_cast<float>(nX), static_cast<float>(nY));
    return ++m_nPoints;
}

CPoint<int> C2dLineObject::GetPoint(int32_t nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nPoints)
    {
        return CPoint<int>(0, 0);
    }
    // The cast truncates, which is exact here because every stored point came from an int.
    return CPoint<int>(static_cast<int>(m_Points[nIndex].x), static_cast<int>(m_Points[nIndex].y));
}

void C2dLineObject::SetWidth(float fWidth)
{
    // The width is kept even without a line drawer, so GetWidth still returns what was set.
    m_fWidth = fWidth;
    if (m_pLine != nullptr)
    {
        m_pLine->SetWidth(fWidth);
    }
}

void C2dLineObject::Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                           IDirect3DTexture9*)
{
    // Nothing is drawn with no points or no drawer. The world matrix and the other arguments are
    // ignored, because the points are already in screen pixels.
    if (m_nPoints == 0 || m_pLine == nullptr)
    {
        return;
    }
    m_pLine->Begin();
    m_pLine->Draw(m_Points, static_cast<DWORD>(m_nPoints), m_Colour.GetD3dColor());
    m_pLine->End();
}

void C2dLineObject::OnLostDevice()
{
    // The line drawer holds device resources of its own, which it must release on a lost device
    // and recreate on reset.
    if (m_pLine != nullptr)
    {
        m_pLine->OnLostDevice();
    }
}

void C2dLineObject::OnResetDevice()
{
    if (m_pLine != nullptr)
    {
        m_pLine->OnResetDevice();
    }
}

// C2dPieChart

C2dPieChart::C2dPieChart(CVector2<unsigned short> ScreenSize, CGraphicsObject* pGraphics)
    : C2dVisibleObject(ScreenSize), m_pGraphics(pGraphics)
{
}

void C2dPieChart::MoveTo(CPoint<int> const& Centre)
{
    m_fScreenX = static_cast<float>(Centre.x);
    m_fScreenY = static_cast<float>(Centre.y);
    // The fan is drawn around the object's origin, which a placement puts one size above the given point.
    m_World = PlacedAt(CPoint<int>(Centre.x, Centre.y - m_Size.y));
}

void C2dPieChart::Render(CGraphicsObject*, IDirect3DDevice9* pDevice, CMatrix4<float> const&, float, unsigned short,
                         IDirect3DTexture9*)
{
    // Without slices, or without a device, nothing is drawn and no device state is changed.
    if (m_Slices.empty() || pDevice == nullptr)
    {
        return;
    }
    // Stage 0 passes the vertex colour and alpha straight through, so any bound texture does not
    // tint the slices.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    pDevice->SetFVF(PIE_VERTEX_FORMAT);
    float const fRadiusX = m_Size.x;
    float const fRadiusY = m_Size.y;
    // A rim point at angle a lies at (rx cos a, ry sin a) around the origin, giving an ellipse
    // with the size's radii.
    auto const Point = [&](std::vector<SPieVertex>& Fan, float fAngle, uint32_t nColour) {
        AddFanVertex(Fan, fRadiusX * std::cos(fAngle), fRadiusY * std::sin(fAngle), nColour);
    };
    // The first fan starts with the centre and the rim at angles 0 and one step, in the first
    // slice's colour.
    size_t nCurrent = 0;
    int32_t nTotal = 0;
    uint32_t nColour = m_Slices[0].second.GetD3dColor();
    std::vector<SPieVertex> Fan;
    AddFanVertex(Fan, 0.0f, 0.0f, nColour);
    Point(Fan, 0.0f, nColour);
    Point(Fan, PIE_STEP, nColour);
    // Each step j closes the current slice once j passes its running total. With slices {30, red}
    // and {70, blue}, step 31 draws the red fan over angles 0 to 30 steps, and the blue fan then
    // starts at 30 steps. At most one slice changes per step.
    for (int32_t j = 1; j <= PIE_STEPS; ++j)
    {
        // Slices that do not reach the full circle leave the rest to the last one.
        if (nTotal + m_Slices[nCurrent].first < j && nCurrent + 1 < m_Slices.size())
        {
            DrawFan(pDevice, Fan);
            nTotal += m_Slices[nCurrent].first;
            ++nCurrent;
            nColour = m_Slices[nCurrent].second.GetD3dColor();
            Fan.clear();
            AddFanVertex(Fan, 0.0f, 0.0f, nColour);
            // The new fan starts at the previous rim point, so neighbouring slices share an edge
            // and leave no gap.
            Point(Fan, static_cast<float>(j - 1) * PIE_STEP, nColour);
        }
        Point(Fan, static_cast<float>(j) * PIE_STEP, nColour);
    }
    // The last rim point goes back to angle 0, which closes the circle from 6.2172 radians.
    Point(Fan, 0.0f, nColour);
    DrawFan(pDevice, Fan);
    // Stage 0 is restored to modulating texture and current colour and alpha, so later textured
    // draws are not left in pass-through mode.
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
}
