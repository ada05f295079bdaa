// Flat objects of the 3D scene: building and drawing the 3D progress bar's quads, and the panel's billboard, backing and pick test.
#include "graphics/models/scenequads.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/render/effecthandler.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "graphics/render/texturehandler.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"

// Each panel object loads this texture into its own slot in the constructor and releases it in the
// destructor; the backing strip is drawn with it.
char const* const CPanelObject::BACKING_TEXTURE = "gfx/white.tga";

namespace
{
// Position plus one texture-coordinate pair, matching the five floats (x, y, z, u, v) that each
// bar and frame vertex is built from.
constexpr uint32_t QUAD_FORMAT = D3DFVF_XYZ | D3DFVF_TEX1;
// While a panel's modulate colour equals this value, Render skips the texture-factor tint and its
// reset.
constexpr uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;

// Effect parameters take a four-float vector, so the colour's components are copied over in x, y,
// z, w order.
D3DXVECTOR4 AsVector(CColor const& Colour)
{
    CVector4<float> const Value = Colour.Get();
    return D3DXVECTOR4(Value.x, Value.y, Value.z, Value.w);
}

// The panel's corners: two triangles of a unit square at z = 0.
CVector3<float> const PANEL_CORNERS[6] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
// Coordinate i belongs to corner i. v is flipped, so corner (0,0) samples texture (0,1) and the
// texture's top row lands at y = 1.
CVector2<float> const PANEL_COORDINATES[6] = {{0, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {1, 0}};
} // namespace

CProgressbar3DType::CProgressbar3DType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}

void CProgressbar3DType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_COLOR:
        m_FirstColour.Read(Reader);
        break;
    case KEYWORD_COLORTWO:
        m_SecondColour.Read(Reader);
        break;
    case KEYWORD_EFFECT_FILE:
        Reader.Read(m_EffectFile);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

// The effect is looked up only when a file name was read. Without one, m_pBarEffect stays null and
// Render draws nothing. The quads depend only on m_Size, so they are rebuilt on every call.
void CProgressbar3DType::InitForDevice(CGraphicsObject& Graphics)
{
    m_pGraphics = &Graphics;
    m_pBarEffect = nullptr;
    if (!m_EffectFile.IsEmpty())
    {
        CEffectHandler& Effects = Graphics.GetEffectHandler();
        m_pBarEffect = Effects.GetEffect(Effects.AddEffect(m_EffectFile, m_EffectFile, Graphics.GetDevice()));
    }
    // The bar spans ±W/100 by ±H/100, so it is W/50 wide; a size of 100 by 20 gives x from -1 to 1
    // and y from -0.2 to 0.2. The vertex order (-,-), (-,+), (+,-), (+,+) makes the two-triangle
    // strip.
    float const W = m_Size.x;
    float const H = m_Size.y;
    m_Bar[0] = {-W / 100.0f, -H / 100.0f, 0.0f, 0.0f, 0.0f};
    m_Bar[1] = {-W / 100.0f, H / 100.0f, 0.0f, 0.0f, 1.0f};
    m_Bar[2] = {W / 100.0f, -H / 100.0f, 0.0f, 1.0f, 0.0f};
    m_Bar[3] = {W / 100.0f, H / 100.0f, 0.0f, 1.0f, 1.0f};
    // The frame adds 3 size units on each side before scaling by 1/50. With W = 100, fLeft = (-50
    // - 3) / 50 = -1.06, so the frame shows 0.06 past each edge of the bar, offset 0.01 along z.
    float const fLeft = (-W / 2.0f - 3.0f) / 50.0f;
    float const fRight = (W / 2.0f + 3.0f) / 50.0f;
    float const fBottom = (-H / 2.0f - 3.0f) / 50.0f;
    float const fTop = (H / 2.0f + 3.0f) / 50.0f;
    // The frame's coordinates match the bar's, so an effect reading them sees the same layout.
    m_Frame[0] = {fLeft, fBottom, 0.01f, 0.0f, 0.0f};
    m_Frame[1] = {fLeft, fTop, 0.01f, 0.0f, 1.0f};
    m_Frame[2] = {fRight, fBottom, 0.01f, 1.0f, 0.0f};
    m_Frame[3] = {fRight, fTop, 0.01f, 1.0f, 1.0f};
}

// Uses the graphics object from the constructor or from the latest InitForDevice.
C3dVisibleObject* CProgressbar3DType::Instantiate()
{
    return new CProgressbar3D(*m_pGraphics, this);
}

// View and projection are read back from the device's transforms, so the caller must set them
// before this call. Only pass 0 is drawn, whatever count Begin reports.
void CProgressbar3DType::Render(CGraphicsObject* pGraphics, CMatrix4<float> const& World, int32_t nValue)
{
    if (m_pBarEffect == nullptr || pGraphics == nullptr || pGraphics->GetDevice() == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = pGraphics->GetDevice();
    CMatrix4<float> View;
    CMatrix4<float> Projection;
    pDevice->GetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX*>(View.GetElements()));
    pDevice->GetTransform(D3DTS_PROJECTION, reinterpret_cast<D3DMATRIX*>(Projection.GetElements()));
    m_pBarEffect->SetTechnique("tec0");
    D3DXVECTOR4 const First = AsVector(m_FirstColour);
    D3DXVECTOR4 const Second = AsVector(m_SecondColour);
    m_pBarEffect->SetVector("vFirstColor", &First);
    m_pBarEffect->SetVector("vSecondColor", &Second);
    // Direct3D's row-vector order, so the world transform is applied first.
    CMatrix4<float> const WorldViewProjection = World * View * Projection;
    D3DXMATRIX const Matrix(WorldViewProjection.GetElements());
    m_pBarEffect->SetMatrix("WorldViewProjectionMatrix", &Matrix);
    // The effect receives the value as a fraction: 45 becomes 0.45.
    m_pBarEffect->SetFloat("CurrentState", static_cast<float>(nValue) / 100.0f);
    UINT nPasses = 0;
    m_pBarEffect->Begin(&nPasses, 0);
    m_pBarEffect->BeginPass(0);
    m_pBarEffect->CommitChanges();
    pDevice->SetFVF(QUAD_FORMAT);
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_Bar, sizeof(SProgress3dVertex));
    // The frame reuses the same pass with both colours black. CommitChanges is needed so the
    // colour change made inside the active pass reaches the second draw.
    D3DXVECTOR4 const Black(0.0f, 0.0f, 0.0f, 1.0f);
    m_pBarEffect->SetVector("vFirstColor", &Black);
    m_pBarEffect->SetVector("vSecondColor", &Black);
    m_pBarEffect->CommitChanges();
    pDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_Frame, sizeof(SProgress3dVertex));
    m_pBarEffect->CommitChanges();
    m_pBarEffect->EndPass();
    m_pBarEffect->End();
}

CProgressbar3D::CProgressbar3D(CGraphicsObject& Graphics, CProgressbar3DType* pType)
    : C3dVisibleObject(pType), m_pGraphics(&Graphics), m_pBarType(pType)
{
    // The type is also stored in m_pType, alongside the copy given to the base constructor.
    m_pType = pType;
}

void CProgressbar3D::SetState(unsigned short nState)
{
    // Values above 100 are clamped, so 250 becomes 100. The unsigned argument cannot be negative.
    m_nValue = std::min<int32_t>(nState, 100);
}

// Every argument except World is ignored; the bar uses its own graphics object and the value last
// given to SetState.
void CProgressbar3D::Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const& World, float, unsigned short,
                            IDirect3DTexture9*)
{
    m_pBarType->Render(m_pGraphics, World, m_nValue);
}

CPanelType::CPanelType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}

void CPanelType::ReadMember(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_TEXTURE_FILE)
    {
        Reader.Read(m_TextureFile);
        return;
    }
    CObjectType::ReadMember(Reader, nKey);
}

// The texture is added only while the slot is negative, so a second call without DeInitForDevice
// in between keeps the first slot.
void CPanelType::InitForDevice(CGraphicsObject& Graphics)
{
    m_pGraphics = &Graphics;
    m_pTextureHandler = &Graphics.GetTextureHandler();
    if (m_nTextureSlot < 0)
    {
        m_nTextureSlot = m_pTextureHandler->AddTexture(m_TextureFile, true);
    }
}

void CPanelType::DeInitForDevice(CGraphicsObject&)
{
    if (m_nTextureSlot >= 0 && m_pTextureHandler != nullptr)
    {
        m_pTextureHandler->RemoveTexture(m_nTextureSlot);
    }
    // The reset lets the next InitForDevice add the texture again.
    m_nTextureSlot = -1;
}

C3dVisibleObject* CPanelType::Instantiate()
{
    // Needs m_pGraphics to be set; each panel object gets the type's texture file and that
    // graphics object's texture handler.
    return new CPanelObject(this, *m_pGraphics, m_TextureFile, &m_pGraphics->GetTextureHandler());
}

CPanelObject::CPanelObject(CPanelType* pType, CGraphicsObject& Graphics, CString const& TextureFile,
                           CTextureHandler* pTextures)
    : C3dVisibleObject(pType), m_pGraphics(&Graphics), m_pTextures(pTextures)
{
    m_pType = pType;
    // Six vertices with normals along -z and one coordinate set form the textured triangle list.
    CArray<CVector3<float>> Normals;
    CArray<CArray<CVector2<float>>> Coordinates(1);
    for (int32_t i = 0; i < 6; ++i)
    {
        m_Corners.push_back(PANEL_CORNERS[i]);
        Normals.emplace_back(0.0f, 0.0f, -1.0f);
        Coordinates[0].push_back(PANEL_COORDINATES[i]);
    }
    m_pQuad = Graphics.AddTriangleList(m_Corners, Normals, CMatrix4<float>(), 0, TextureFile, CString(), &Coordinates);
    // Corners 0, 1, 2 and 5, that is (0,0), (0,1), (1,0) and (1,1), make a strip covering the same
    // square for the backing.
    CArray<CVector3<float>> Strip = {m_Corners[0], m_Corners[1], m_Corners[2], m_Corners[5]};
    CArray<CVector2<float>> StripCoordinates = {PANEL_COORDINATES[0], PANEL_COORDINATES[1], PANEL_COORDINATES[2],
                                                PANEL_COORDINATES[5]};
    m_pBacking = Graphics.AddTriangleStrip(Strip, StripCoordinates, CMatrix4<float>(), CArray<int>());
    m_nBackingSlot = m_pTextures->AddTexture(CString(BACKING_TEXTURE), true);
}

CPanelObject::~CPanelObject()
{
    delete m_pQuad;
    delete m_pBacking;
    if (m_nBackingSlot >= 0)
    {
        m_pTextures->RemoveTexture(m_nBackingSlot);
    }
}

void CPanelObject::SetAbsoluteWorldMatrix(CMatrix4<float> const& Matrix)
{
    // m_Billboard is rebuilt in Render from the current view, so this uses the billboard from the
    // most recent Render.
    m_Absolute = m_Billboard * Matrix;
}

void CPanelObject::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const&, float,
                          unsigned short, IDirect3DTexture9*)
{
    // Null arguments fall back to the panel's own graphics object and that object's device.
    CGraphicsObject* const pOwner = pGraphics != nullptr ? pGraphics : m_pGraphics;
    IDirect3DDevice9* const pDraw = pDevice != nullptr ? pDevice : pOwner->GetDevice();
    bool const bTinted = m_ModulateColor.GetD3dColor() != OPAQUE_WHITE;
    if (bTinted)
    {
        pOwner->SetTFactor(m_ModulateColor.GetD3dColor(), true, false, false);
    }
    CMatrix4<float> View;
    pDraw->GetTransform(D3DTS_VIEW, reinterpret_cast<D3DMATRIX*>(View.GetElements()));
    // Transposing the view matrix makes its rotation part the inverse rotation, which turns the
    // panel to face the camera. Zeroing the last column drops the view's translation that the
    // transpose moved there.
    for (int32_t r = 0; r < 4; ++r)
    {
        for (int32_t c = 0; c < 4; ++c)
        {
            m_Billboard(r, c) = View(c, r);
        }
    }
    m_Billboard(0, 3) = 0.0f;
    m_Billboard(1, 3) = 0.0f;
    m_Billboard(2, 3) = 0.0f;
    // The backing shows the plain white texture, tinted by the modulate colour.
    pDraw->SetTexture(0, m_pTextures->GetTexture(m_nBackingSlot));
    if (m_pBacking != nullptr)
    {
        m_pBacking->Render();
    }
    // The tint is reset before the textured quad, so only the backing is tinted, and the quad is
    // drawn over it.
    if (bTinted)
    {
        pOwner->ResetTFactor();
    }
    if (m_pQuad != nullptr)
    {
        m_pQuad->Render(*m_pTextures);
    }
}

float CPanelObject::IntersectDistance(CVector2<float>, CMatrix4<float> const& View, CVector3<float> Ray,
                                      CVector3<float>&, bool)
{
    // Inverting the panel's world-view matrix moves the ray into the unit square's local space.
    // Its translation row gives the eye position there, and its upper 3×3 turns the ray direction.
    CMatrix4<float> Inverse = m_Absolute * View;
    Inverse.Invert();
    D3DXVECTOR3 const Origin(Inverse(3, 0), Inverse(3, 1), Inverse(3, 2));
    D3DXVECTOR3 const Direction(Ray.x * Inverse(0, 0) + Ray.y * Inverse(1, 0) + Ray.z * Inverse(2, 0),
                                Ray.x * Inverse(0, 1) + Ray.y * Inverse(1, 1) + Ray.z * Inverse(2, 1),
                                Ray.x * Inverse(0, 2) + Ray.y * Inverse(1, 2) + Ray.z * Inverse(2, 2));
    auto Corner = [this](int32_t i) {
        return D3DXVECTOR3(m_Corners[static_cast<size_t>(i)].x, m_Corners[static_cast<size_t>(i)].y,
                           m_Corners[static_cast<size_t>(i)].z);
    };
    float u = 0.0f;
    float v = 0.0f;
    float fDistance = 0.0f;
    D3DXVECTOR3 const P0 = Corner(0);
    D3DXVECTOR3 const P1 = Corner(1);
    D3DXVECTOR3 const P2 = Corner(2);
    D3DXVECTOR3 const P3 = Corner(3);
    D3DXVECTOR3 const P5 = Corner(5);
    // Triangle (0,1,2) covers the lower-left half of the square. Corner 3 equals corner 2, so
    // (1,5,3) covers the other half. The distance is the ray parameter along the transformed,
    // unnormalised direction.
    if (D3DXIntersectTri(&P0, &P1, &P2, &Origin, &Direction, &u, &v, &fDistance))
    {
        m_nLastHitTriangle = 0;
        return fDistance;
    }
    if (D3DXIntersectTri(&P1, &P5, &P3, &Origin, &Direction, &u, &v, &fDistance))
    {
        m_nLastHitTriangle = 1;
        return fDistance;
    }
    // A miss returns -1 and records -1 as the last hit triangle.
    m_nLastHitTriangle = -1;
    return -1.0f;
}
