// Multipart arrows: reading the arrow type, building each leg's ribbon along a cardinal spline with reveal slices in the vertex colours, the head, and revealing, dropping and drawing parts.
#include "graphics/models/arrow.h"

#include <algorithm>
#include <cmath>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/render/camera.h"
#include "graphics/render/effecthandler.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/primitives.h"
#include "graphics/render/texturehandler.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"

namespace
{
// Name under which the arrow effect file is registered with the effect handler.
char const* const ARROW_EFFECT_NAME = "ArrowEffect";
// Distance the ribbon is raised above the higher of the two terrain heights sampled at its edges.
constexpr float ARROW_LIFT = 0.6f;
// Equal to 1/256. Render multiplies the shown share of the slice count by it.
constexpr float SLICE_SCALE = 0.00390625f;

// A zero vector comes back unchanged instead of being divided by its zero length.
CVector3<float> Normalised(CVector3<float> const& Vector)
{
    float const fLength = std::sqrt(Vector.x * Vector.x + Vector.y * Vector.y + Vector.z * Vector.z);
    if (fLength == 0.0f)
    {
        return Vector;
    }
    return CVector3<float>(Vector.x / fLength, Vector.y / fLength, Vector.z / fLength);
}

CVector3<float> Plus(CVector3<float> const& A, CVector3<float> const& B)
{
    return CVector3<float>(A.x + B.x, A.y + B.y, A.z + B.z);
}

CVector3<float> Minus(CVector3<float> const& A, CVector3<float> const& B)
{
    return CVector3<float>(A.x - B.x, A.y - B.y, A.z - B.z);
}

CVector3<float> Times(CVector3<float> const& A, float f)
{
    return CVector3<float>(A.x * f, A.y * f, A.z * f);
}

// A point of the cardinal spline through C1 and C2 with neighbours A0 and C3.
CVector3<float> SplinePoint(float u, float s, CVector3<float> const (&Controls)[4])
{
    // The weights give C1 at u = 0 and C2 at u = 1, so each segment starts and ends on its two
    // middle controls. s sets the tension; with the s = 0.7 used below, c0 at u = 0.5 is -0.0875.
    float const u2 = u * u;
    float const u3 = u2 * u;
    float const c0 = -s * u3 + 2.0f * s * u2 - s * u;
    float const c1 = (2.0f - s) * u3 + (s - 3.0f) * u2 + 1.0f;
    float const c2 = (s - 2.0f) * u3 + (3.0f - 2.0f * s) * u2 + s * u;
    float const c3 = s * u3 - s * u2;
    return Plus(Plus(Times(Controls[0], c0), Times(Controls[1], c1)),
                Plus(Times(Controls[2], c2), Times(Controls[3], c3)));
}

void SetColourVector(ID3DXEffect* pEffect, char const* pName, CColor const& Colour)
{
    CVector4<float> const Value = Colour.Get();
    D3DXVECTOR4 const Vector(Value.x, Value.y, Value.z, Value.w);
    pEffect->SetVector(pName, &Vector);
}
} // namespace

CArrowType::CArrowType(CGraphicsObject& Graphics) : m_pGraphics(&Graphics) {}

CArrowType::~CArrowType()
{
    ReleaseTextures();
}

void CArrowType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_SIZE:
        Reader.Read(m_fWidth);
        break;
    case KEYWORD_END_AT:
        Reader.Read(m_fEndAt);
        break;
    case KEYWORD_HEIGHT:
        Reader.Read(m_fHeight);
        break;
    case KEYWORD_HEADING:
        Reader.Read(m_fHeading);
        break;
    case KEYWORD_TYPE:
    {
        int nNumber = 0;
        Reader.Read(nNumber);
        m_nTypeNumber = nNumber;
        break;
    }
    case KEYWORD_TEXTURE_FILE:
        Reader.Read(m_TextureFile);
        break;
    case KEYWORD_BODYTEXTURE:
        Reader.Read(m_BodyTextureFile);
        break;
    case KEYWORD_EFFECT:
        Reader.Read(m_EffectFile);
        break;
    case KEYWORD_COLOR:
        m_FirstColour.Read(Reader);
        break;
    case KEYWORD_COLORTWO:
        m_SecondColour.Read(Reader);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

// The old slots are released before both files are added again, so a repeated call holds one slot
// per file, not two.
void CArrowType::InitForDevice(CGraphicsObject& Graphics)
{
    m_pGraphics = &Graphics;
    m_pDevice = Graphics.GetDevice();
    m_pTextureHandler = &Graphics.GetTextureHandler();
    ReleaseTextures();
    m_nTextureSlot = m_pTextureHandler->AddTexture(m_TextureFile, true);
    m_nBodyTextureSlot = m_pTextureHandler->AddTexture(m_BodyTextureFile, true);
    // Without an effect file the effect pointer keeps its value, which is null on a new type, and
    // CMultipartArrow::Initialise then builds nothing.
    if (!m_EffectFile.IsEmpty())
    {
        CEffectHandler& Effects = Graphics.GetEffectHandler();
        m_pArrowEffect = Effects.GetEffect(Effects.AddEffect(m_EffectFile, CString(ARROW_EFFECT_NAME), m_pDevice));
    }
}

void CArrowType::DeInitForDevice(CGraphicsObject&)
{
    ReleaseTextures();
}

// Each held slot is returned to the texture handler and marked free with -1. With no handler yet
// the slots are only reset, and a second call does nothing more.
void CArrowType::ReleaseTextures()
{
    for (int32_t* pSlot : {&m_nTextureSlot, &m_nBodyTextureSlot})
    {
        if (*pSlot >= 0 && m_pTextureHandler != nullptr)
        {
            m_pTextureHandler->RemoveTexture(*pSlot);
        }
        *pSlot = -1;
    }
}

CArrowPart::CArrowPart(CArrowType* pType, CGraphicsObject* pGraphics, CList<CVector3<float>> const& Points,
                       CGraphicsSet* pSet, bool, bool, int32_t, int32_t nLookBack, CMultipartArrow* pArrow,
                       CVector3<float> const& Origin, bool bFirst, bool bLast)
    : C3dVisibleObject(pType),
      m_pArrowType(pType),
      m_pGraphics(pGraphics),
      m_pSet(pSet),
      m_Points(Points),
      m_pArrow(pArrow),
      m_nLookBack(nLookBack),
      m_Origin(Origin)
{
    // The type is also stored in the base's m_pType, and the strip is built here, so it exists as
    // soon as the part is constructed.
    m_pType = pType;
    Initialize(bFirst, bLast);
}

CArrowPart::~CArrowPart()
{
    delete m_pStrip;
    delete m_pHead;
}

// Clears the arrays first. A leg with fewer than two points keeps them empty and creates no strip.
void CArrowPart::Initialize(bool bFirst, bool)
{
    m_Vertices.clear();
    m_Coordinates.clear();
    m_Colours.clear();
    if (m_Points.GetCount() < 2)
    {
        return;
    }
    CalculateSegmentCubicSpline(m_Points, false, false, m_Vertices, m_Coordinates, m_pArrowType->GetWidth(),
                                static_cast<float>(m_nStepsPerSegment), m_nLookBack, false, false);
    auto const nVertices = static_cast<int32_t>(m_Vertices.size());
    // Each colour packs alpha into the top byte and a slice index into the low 24 bits. The step
    // keeps the slice count near 256 or below: 40 vertices give step 2 and 20 slices, and 600
    // vertices give step 4 and 150 slices.
    int32_t const nSliceStep = 2 * ((nVertices / 2) / 256) + 2;
    int32_t nSlice = 0;
    for (int32_t i = 0; i < nVertices; ++i)
    {
        // On the first part only, the first nHowMany vertices (12) get alpha 0 and the rest 255.
        uint32_t const nAlpha = (bFirst && i < nHowMany) ? 0u : 255u;
        m_Colours.push_back(static_cast<int>((nAlpha << 24) | (static_cast<uint32_t>(nSlice) & 0xFFFFFFu)));
        // The index is written before it is raised, so with step 2 vertices 0 and 1 share slice 0,
        // vertices 2 and 3 share slice 1, and so on. The final value becomes the slice count.
        if (i >= 1 && (i - 1) % nSliceStep == 0)
        {
            ++nSlice;
        }
    }
    m_nSliceCount = nSlice;
    delete m_pStrip;
    m_pStrip = nullptr;
    // A strip needs at least three vertices. With fewer, m_pStrip stays null and Render skips it.
    if (nVertices > 2)
    {
        m_pStrip = m_pGraphics->AddTriangleStrip(m_Vertices, m_Coordinates, CMatrix4<float>(), m_Colours);
    }
}

void CArrowPart::CalculateSegmentCubicSpline(CList<CVector3<float>> const& Points, bool, bool,
                                             CArray<CVector3<float>>& Vertices,
                                             CArray<CVector2<float>>& Coordinates, float fWidth, float fSteps,
                                             int32_t nLookBack, bool, bool)
{
    // t = -0.4 gives the tension s = 0.7 passed to SplinePoint.
    static float const t = -0.4f;
    float const s = (1.0f - t) * 0.5f;
    CArray<CVector3<float>> P;
    for (CVector3<float> const& Point : Points)
    {
        P.push_back(Point);
    }
    auto const m = static_cast<int32_t>(P.size());
    auto const nSteps = static_cast<int32_t>(fSteps);
    Vertices.reserve(static_cast<size_t>(m * nSteps));
    Coordinates.reserve(static_cast<size_t>(m * nSteps));
    // Controls are taken relative to the part's origin, so the vertices are local to it. The
    // origin is added back only to sample terrain heights.
    CVector3<float> const O = m_Origin;
    // The phantom point lies one first step behind the first point, giving the first segment a
    // leading neighbour. Its y is -O.y rather than P0.y - O.y.
    CVector3<float> const Phantom =
        Minus(CVector3<float>(P[0].x - O.x, -O.y, P[0].z - O.z), Minus(P[1], P[0]));
    CVector3<float> Previous = Phantom;
    for (int32_t k = 0; k + 1 < m; ++k)
    {
        CVector3<float> Controls[4];
        // Later segments use the previous segment's start as their leading neighbour. The last
        // segment makes its trailing neighbour by extending its own direction: C2 + (C2 - C1).
        Controls[0] = k == 0 ? Phantom : Previous;
        Controls[1] = Minus(P[static_cast<size_t>(k)], O);
        Controls[2] = Minus(P[static_cast<size_t>(k + 1)], O);
        Controls[3] = k < m - 2 ? Minus(P[static_cast<size_t>(k + 2)], O)
                                : Plus(Controls[2], Minus(Controls[2], Controls[1]));
        Previous = Controls[1];
        // Each segment is sampled at nSteps + 1 values of u from 0 to 1. With 4 steps these are 0,
        // 0.25, 0.5, 0.75 and 1, and at u = 1 the direction looks ahead to u = 1.25.
        for (int32_t j = 0; j < nSteps + 1; ++j)
        {
            float const u = static_cast<float>(j) / fSteps;
            float const uNext = static_cast<float>(j + 1) / fSteps;
            CVector3<float> const A = SplinePoint(u, s, Controls);
            CVector3<float> const B = SplinePoint(uNext, s, Controls);
            CVector3<float> const d = Normalised(Minus(B, A));
            // The side vector is the direction turned a quarter in the ground plane, so the ribbon
            // lies across the path. h is half the width along that vector.
            CVector3<float> const n = Normalised(CVector3<float>(-d.z, 0.0f, d.x));
            CVector3<float> const h = Times(Times(n, fWidth), 0.5f);
            // The spline's own height is dropped: each sample is placed on the ground plane and
            // lifted to the higher edge height plus ARROW_LIFT.
            CVector3<float> const Flat(A.x, 0.0f, A.z);
            float const fLeft = m_pArrow->GetHeight(O.x + Flat.x + h.x, O.z + Flat.z + h.z);
            float const fRight = m_pArrow->GetHeight(O.x + Flat.x - h.x, O.z + Flat.z - h.z);
            float const H = std::max(fRight, fLeft);
            // Segments before the look-back index add no vertices, but the control chain has
            // already advanced, so the curve after them keeps its shape. With nLookBack 3,
            // segments 0 and 1 are skipped.
            if (k + 1 < std::max(0, nLookBack))
            {
                continue;
            }
            // The u = 0 sample of a later segment lies on the previous segment's end point, so the
            // last left and right vertices are repeated instead. Without look-back, a leg of m
            // points with 4 steps gives (m - 1) * 10 vertices.
            if (j == 0 && Vertices.size() > 2)
            {
                CVector3<float> const SecondLast = Vertices[Vertices.size() - 2];
                CVector3<float> const Last = Vertices[Vertices.size() - 1];
                Vertices.push_back(SecondLast);
                Coordinates.emplace_back(1.0f, 0.5f);
                Vertices.push_back(Last);
                Coordinates.emplace_back(0.0f, 0.5f);
                continue;
            }
            CVector3<float> const Lift(0.0f, H + ARROW_LIFT, 0.0f);
            Vertices.push_back(Plus(Plus(Flat, h), Lift));
            Coordinates.emplace_back(1.0f, 0.5f);
            Vertices.push_back(Plus(Minus(Flat, h), Lift));
            Coordinates.emplace_back(0.0f, 0.5f);
        }
    }
}

void CArrowPart::AddHead()
{
    // The head is built from the last left and right strip vertices, so a part with fewer than two
    // vertices gets no head.
    if (m_Vertices.size() < 2)
    {
        return;
    }
    // R is the right edge and E the left edge of the final sample. D points across the ribbon from
    // R to E, and F, turned from D in the ground plane, points along the path.
    CVector3<float> const R = m_Vertices[m_Vertices.size() - 1];
    CVector3<float> const E = m_Vertices[m_Vertices.size() - 2];
    CVector3<float> const D = Normalised(Minus(E, R));
    CVector3<float> const F(D.z, 0.0f, -D.x);
    // M lies half a unit from R toward E. The triangles (M, wing past E, tip) and (wing past R, M,
    // tip) form the head; with width 1, each wing reaches 1 beyond its edge and the tip lies 2
    // ahead of M.
    CVector3<float> const M = Plus(R, Times(D, 0.5f));
    float const w = m_pArrowType->GetWidth();
    m_HeadVertices = {M, Plus(E, Times(D, w)), Plus(M, Times(F, 2.0f * w)), Minus(R, Times(D, w)), M,
                      Plus(M, Times(F, 2.0f * w))};
    CArray<CVector3<float>> Normals;
    Normals.assign(6, CVector3<float>(0.0f, 1.0f, 0.0f));
    CArray<CArray<CVector2<float>>> Coordinates(2);
    Coordinates[0] = {CVector2<float>(0.5f, 0.0f), CVector2<float>(0.85f, 0.0f), CVector2<float>(0.85f, 1.0f),
                      CVector2<float>(0.15f, 0.0f), CVector2<float>(0.5f, 0.0f), CVector2<float>(0.15f, 1.0f)};
    Coordinates[1].assign(6, CVector2<float>(0.0f, 0.0f));
    // The head's colour carries the part's slice count with full alpha, so the head sits in the
    // final slice.
    int const nColour = static_cast<int>((255u << 24) | (static_cast<uint32_t>(m_nSliceCount) & 0xFFFFFFu));
    delete m_pHead;
    m_pHead = m_pGraphics->AddTriangleList(m_HeadVertices, Normals, m_World, nColour, CString(),
                                           m_pArrowType->GetTexture(), &Coordinates);
}

void CArrowPart::Render(CGraphicsObject* pGraphics, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                        IDirect3DTexture9*)
{
    // A null graphics argument falls back to the part's own graphics object. Without a current
    // display window or an effect, nothing is drawn and depth writes are left untouched.
    CGraphicsObject* const pOwner = pGraphics != nullptr ? pGraphics : m_pGraphics;
    CDisplayWindow* const pWindow = pOwner->GetCurrentDisplayWindow();
    ID3DXEffect* const pEffect = m_pArrowType->GetEffect();
    if (pWindow == nullptr || pEffect == nullptr)
    {
        return;
    }
    IDirect3DDevice9* const pDevice = pOwner->GetDevice();
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    pEffect->SetTechnique("tec0");
    // CurrentState is the shown share of the slice count times SLICE_SCALE. At 50% with 20 slices
    // it is 0.5 * 20 / 256, about 0.039.
    pEffect->SetFloat("CurrentState", (static_cast<float>(m_nShownPercentage) / 100.0f) *
                                          static_cast<float>(m_nSliceCount) * SLICE_SCALE);
    CMatrix4<float> const WorldViewProjection =
        m_Absolute * pWindow->GetCamera().GetViewMatrix() * pWindow->GetCamera().GetProjectionMatrix();
    D3DXMATRIX const Matrix(WorldViewProjection.GetElements());
    pEffect->SetMatrix("WorldViewProjectionMatrix", &Matrix);
    // The type's second colour feeds vFirstColor, and its first colour feeds vSecondColor.
    SetColourVector(pEffect, "vFirstColor", m_pArrowType->GetAlternativeColor());
    SetColourVector(pEffect, "vSecondColor", m_pArrowType->GetColor());
    CTextureHandler& Textures = pOwner->GetTextureHandler();
    UINT nPasses = 0;
    pEffect->Begin(&nPasses, 0);
    for (UINT i = 0; i < nPasses; ++i)
    {
        pEffect->BeginPass(i);
        // The body texture named by the type is bound to tex0 in every pass, when the effect has
        // that parameter.
        if (D3DXHANDLE const hTexture = pEffect->GetParameterByName(nullptr, "tex0"))
        {
            pEffect->SetTexture(hTexture, Textures.GetTexture(m_pArrowType->GetTexture()));
        }
        pEffect->CommitChanges();
        if (m_pStrip != nullptr)
        {
            m_pStrip->Render();
        }
        if (m_pHead != nullptr)
        {
            m_pHead->Render(Textures);
        }
        pEffect->CommitChanges();
        pEffect->EndPass();
    }
    pEffect->End();
    pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
}

void CArrowPart::RenderShadowPass(CGraphicsObject* pGraphics, bool)
{
    // The shadow pass draws the arrow through the same effect path as the main pass.
    Render(pGraphics, pGraphics != nullptr ? pGraphics->GetDevice() : nullptr, CMatrix4<float>(), 0.0f, 0, nullptr);
}

CMultipartArrow::CMultipartArrow(CArrowType* pType, CGraphicsObject* pGraphics, CGraphicsSet* pSet,
                                 CList<CList<CVector3<float>>> const& Points, CList<CVector3<float>> const& Origins,
                                 int32_t nLookBack, bool bNoLastPart)
    : m_Points(Points),
      m_Origins(Origins),
      m_pGraphics(pGraphics),
      m_pSet(pSet),
      m_nLookBack(nLookBack),
      m_pArrowType(pType),
      m_bNoLastPart(bNoLastPart)
{
}

CMultipartArrow::~CMultipartArrow()
{
    Deactivate();
    for (CArrowPart* pPart : m_Parts)
    {
        m_pGraphics->Delete3dObject(pPart, *m_pSet);
    }
    m_Parts.RemoveAll();
}

void CMultipartArrow::Initialise()
{
    if (m_pArrowType == nullptr || m_pArrowType->GetEffect() == nullptr)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
            << "An arrow type without an effect draws no arrow.";
        return;
    }
    bool bFirst = true;
    bool bLast = false;
    int32_t const nLists = m_Points.GetCount();
    int32_t i = 0;
    auto Origin = m_Origins.begin();
    // Legs and origins are walked together, stopping at the end of the shorter list. i counts
    // every list, empty ones too, so it is the leg's index in m_Points.
    for (auto List = m_Points.begin(); List != m_Points.end() && Origin != m_Origins.end(); ++List, ++Origin, ++i)
    {
        if (!m_bNoLastPart && i == nLists - 1)
        {
            bLast = true;
        }
        if (List->IsEmpty())
        {
            continue;
        }
        auto* const pPart = new CArrowPart(m_pArrowType, m_pGraphics, *List, m_pSet, false, false, i, m_nLookBack,
                                           this, *Origin, bFirst, bLast);
        m_pSet->Add3dObject(pPart);
        m_Parts.Append(pPart);
        bFirst = false;
    }
    // When at least one part was built, only the last built part gets the head.
    if (m_Parts.IsEmpty())
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "An arrow without a non-empty leg is not drawn.";
        return;
    }
    (*m_Parts.GetTail())->AddHead();
}

void CMultipartArrow::Advance(int32_t nDelta)
{
    // The state accumulates across calls. Part i shows state - 100 * i clamped to 0..100, so at
    // state 250 parts 0 and 1 show 100%, part 2 shows 50% and later parts show 0%.
    m_nState += nDelta;
    int32_t i = 0;
    for (CArrowPart* pPart : m_Parts)
    {
        pPart->SetShownPercentage(std::min(100, std::max(0, m_nState - 100 * i)));
        ++i;
    }
}

void CMultipartArrow::Activate()
{
    for (CArrowPart* pPart : m_Parts)
    {
        pPart->Activate();
    }
}

void CMultipartArrow::Deactivate()
{
    for (CArrowPart* pPart : m_Parts)
    {
        pPart->Deactivate();
    }
}

// Drops the front part: it is deactivated, unlinked and deleted. The reveal then restarts, with
// the state at 0 and every remaining part at 0%.
CGraphicalObject* CMultipartArrow::DeactivateNextPart()
{
    if (m_Parts.IsEmpty())
    {
        return nullptr;
    }
    CArrowPart* const pFirst = *m_Parts.GetHead();
    pFirst->Deactivate();
    m_Parts.RemoveHead();
    m_pGraphics->Delete3dObject(pFirst, *m_pSet);
    m_nState = 0;
    for (CArrowPart* pPart : m_Parts)
    {
        pPart->SetShownPercentage(0);
    }
    return nullptr;
}
