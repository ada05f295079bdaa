// CRiverManager: tracing the river bitmap and building one strip per river.
#include "views/map/rivermanager.h"

#include <algorithm>
#include <cmath>

#include "graphics/render/graphicsobject.h"
#include "graphics/render/primitives.h"
#include "shell/d3d9/d3d9types.h"
#include "shell/d3dx/d3dx9.h"
#include "views/map/mapaxes.h"
#include "views/map/mapbuffers.h"
#include "views/map/mapgrid.h"
#include "views/map/mapfiles.h"

namespace
{
// The terrain height is sampled one unit back in x and z from each strip point.
constexpr float RIVER_X_OFFSET = -1.0f;
constexpr float RIVER_Z_OFFSET = -1.0f;
// The strip is lifted this far above the sampled terrain.
constexpr float RIVER_EXTRA_HEIGHT = 0.2f;
// In Spline this gives s = (1 − (−0.4)) / 2 = 0.7.
constexpr float RIVER_TENSION = -0.4f;
// Seven samples per segment, at u = 0, 1/6, …, 1.
constexpr int32_t RIVER_SAMPLES = 7;

// The first four values index the Delta table in FindOneRiver (right, left, down, up). STEP_NONE
// means no step direction, so no end pixel is added.
enum ERiverDirection : int32_t
{
    STEP_RIGHT = 0,
    STEP_LEFT = 1,
    STEP_DOWN = 2,
    STEP_UP = 3,
    STEP_NONE = 4,
};

// Values 2 to 12 are river pixels and give width classes 0 to 10 (value − 2). The value 1 marks a
// junction.
bool IsRiverValue(int32_t n)
{
    return n >= 2 && n <= 12;
}

struct SRiverPoint
{
    // y stays unused, because Spline always sets it to 0; w carries the width class through the
    // curve.
    float x, y, z, w;
};

SRiverPoint operator-(SRiverPoint const& a, SRiverPoint const& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
SRiverPoint operator+(SRiverPoint const& a, SRiverPoint const& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// Cardinal spline from C[1] to C[2]. At u = 0 the weights are 0, 1, 0, 0, and at u = 1 they are w0
// = −s + 2s − s = 0, w1 = (2 − s) + (s − 3) + 1 = 0, w2 = (s − 2) + (3 − 2s) + s = 1 and w3 = 0,
// so each segment ends exactly on the next point.
SRiverPoint Spline(SRiverPoint const C[4], float u)
{
    float const s = (1.0f - RIVER_TENSION) / 2.0f;
    float const u2 = u * u;
    float const u3 = u2 * u;
    float const w0 = -s * u3 + 2.0f * s * u2 - s * u;
    float const w1 = (2.0f - s) * u3 + (s - 3.0f) * u2 + 1.0f;
    float const w2 = (s - 2.0f) * u3 + (3.0f - 2.0f * s) * u2 + s * u;
    float const w3 = s * u3 - s * u2;
    return {w0 * C[0].x + w1 * C[1].x + w2 * C[2].x + w3 * C[3].x, 0.0f,
            w0 * C[0].z + w1 * C[1].z + w2 * C[2].z + w3 * C[3].z,
            w0 * C[0].w + w1 * C[1].w + w2 * C[2].w + w3 * C[3].w};
}
} // namespace

CRiverManager::CRiverManager(CMapGrid const& Grid, CGraphicsObject* pGraphics)
    : m_Grid(Grid)
    , m_pGraphics(pGraphics)
{
    // A fixed seed makes the width jitter the same on every load.
    m_Random.Seed(42);
    FindRivers();
    CreateRivers();
    // The traces are dropped once the strips and bounds exist.
    m_Rivers.clear();
    // Without a device, the strips and bounds are still built, but no buffers, textures or effect
    // are made. The texture ids stay −1 and Render only counts.
    if (m_pGraphics == nullptr || !m_pGraphics->HasDevice())
    {
        return;
    }
    // Buffers go in strip order, so buffer i belongs to bounds i.
    for (std::vector<SRiverVertex> const& Strip : m_Strips)
    {
        auto pBuffer = std::make_unique<CPrimitivesContainer>(true, CPrimitivesContainer::TRIANGLE_STRIP);
        FillVertices(*pBuffer, m_pGraphics->GetDevice(), Strip, D3DFVF_XYZ | D3DFVF_TEX2, false);
        m_Buffers.push_back(std::move(pBuffer));
    }
    CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
    m_nRiverBody = Textures.AddTexture(FindMapFile("terrain/river_body.tga"), true);
    m_nRiverMovement = Textures.AddTexture(FindMapFile("terrain/river_movement.tga"), true);
    m_nColormapWater = Textures.AddTexture(FindMapFile("terrain/colormap_water.dds"), true);
    int const nEffect = m_pGraphics->GetEffectHandler().AddEffect(FindGraphicsFile("FX/river.fx"), "RiverShader", m_pGraphics->GetDevice());
    m_pEffect = m_pGraphics->GetEffectHandler().GetEffect(nEffect);
}

CRiverManager::~CRiverManager()
{
    if (m_pGraphics != nullptr)
    {
        // An id of −1 was never loaded and is not removed. The buffers are freed by their
        // unique_ptrs.
        for (int32_t const nTexture : {m_nRiverBody, m_nRiverMovement, m_nColormapWater})
        {
            if (nTexture != -1)
            {
                m_pGraphics->GetTextureHandler().RemoveTexture(nTexture);
            }
        }
    }
}

int32_t CRiverManager::Render(float fCameraX, float fCameraY, float fCullingWidth, float fCullingHeight,
                              D3DXMATRIX const& View, D3DXMATRIX const& Projection, IDirect3DTexture9* pBorders, float fTime)
{
    // The rivers lie in map rows; the camera's y is world z, counted from the south edge.
    float const fCameraRow = mapaxes::RowOfWorldZ(fCameraY, m_Grid.GetHeight());
    // The view rectangle in map pixels, centred on the camera: a camera x of 500 with a culling
    // width of 200 gives a left edge of 400 and a width of 200.
    CRect<int> const Seen(static_cast<int>(fCameraX - fCullingWidth / 2.0f), static_cast<int>(fCameraRow - fCullingHeight / 2.0f),
                          static_cast<int>(fCullingWidth), static_cast<int>(fCullingHeight));
    bool const bDraw = m_pGraphics != nullptr && m_pGraphics->HasDevice() && m_pEffect != nullptr;
    IDirect3DDevice9* const pDevice = bDraw ? m_pGraphics->GetDevice() : nullptr;
    if (bDraw)
    {
        // Depth writes are off while the strips draw. The end of Render sets depth test and depth
        // writes on, whatever they were before.
        pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        D3DXMATRIX World;
        // Scaling z by −1 turns map rows into world z, and the translation makes positions
        // camera-relative: a vertex at (x, row) lands at x − fCameraX and z = WorldZOfRow(0) − row
        // − fCameraY.
        D3DXMatrixScaling(&World, 1.0f, 1.0f, -1.0f);
        World._41 = -fCameraX;
        World._43 = mapaxes::WorldZOfRow(0.0f, m_Grid.GetHeight()) - fCameraY;
        D3DXMATRIX Identity;
        D3DXMatrixIdentity(&Identity);
        CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
        m_pEffect->SetTechnique("RiverShader");
        UINT nPasses = 0;
        // Only pass 0 is drawn, whatever count Begin reports.
        m_pEffect->Begin(&nPasses, 0);
        m_pEffect->BeginPass(0);
        m_pEffect->SetMatrix("WorldMatrix", &World);
        m_pEffect->SetMatrix("ViewMatrix", &View);
        m_pEffect->SetMatrix("ProjectionMatrix", &Projection);
        m_pEffect->SetTexture("tex0", Textures.GetTexture(m_nRiverBody));
        m_pEffect->SetTexture("tex1", Textures.GetTexture(m_nRiverMovement));
        m_pEffect->SetTexture("tex2", pBorders);
        m_pEffect->SetTexture("tex3", Textures.GetTexture(m_nColormapWater));
        m_pEffect->SetMatrix("AbsoluteWorldMatrix", &Identity);
        m_pEffect->SetFloat("vTime", fTime);
        m_pEffect->CommitChanges();
    }
    int32_t nDrawn = 0;
    // Strips are counted even when nothing is drawn. The size check covers the case with no
    // device, where there are no buffers.
    for (size_t i = 0; i < m_Bounds.size(); ++i)
    {
        if (!m_Bounds[i].Intersect(Seen))
        {
            continue;
        }
        ++nDrawn;
        if (bDraw && i < m_Buffers.size())
        {
            m_Buffers[i]->Render(pDevice);
        }
    }
    if (bDraw)
    {
        m_pEffect->EndPass();
        m_pEffect->End();
        pDevice->SetRenderState(D3DRS_ZENABLE, 1);
        pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    }
    return nDrawn;
}

void CRiverManager::FindRivers()
{
    // Visited is shared by all sources, so a junction taken by one river is not taken by a later
    // one. Each trace starts at its source with width class 1.
    m_Rivers.clear();
    std::vector<CPixel> Visited;
    for (CPixel const& Source : m_Grid.GetRiverSources())
    {
        Visited.push_back(Source);
        std::deque<SRiverPixel> River;
        River.push_back({Source, 1});
        FindOneRiver(River, Visited);
        m_Rivers.push_back(std::move(River));
    }
}

void CRiverManager::FindOneRiver(std::deque<SRiverPixel>& River, std::vector<CPixel>& Visited) const
{
    CPixel Position = River.front().Pixel;
    int32_t nDirection = STEP_NONE;
    bool bHorizontal = false;
    auto const IsWater = [this](CPixel const& P) { return m_Grid.IsWater(P.x, P.y); };
    auto const InRiver = [&River](CPixel const& P) {
        return std::any_of(River.begin(), River.end(), [&P](SRiverPixel const& R) { return R.Pixel == P; });
    };
    for (;;)
    {
        struct SStep
        {
            CPixel Pixel;
            int32_t nDirection;
            int32_t nBlocked;
            bool bHorizontal;
        };
        // The four neighbours are tried in this order and the first river pixel wins. nBlocked is
        // the reverse of the last step: after a step right, the step left is skipped, so the walk
        // never turns straight back.
        SStep const Steps[4] = {{Position + CPixel(1, 0), STEP_RIGHT, STEP_LEFT, true},
                                {Position + CPixel(-1, 0), STEP_LEFT, STEP_RIGHT, true},
                                {Position + CPixel(0, 1), STEP_DOWN, STEP_UP, false},
                                {Position + CPixel(0, -1), STEP_UP, STEP_DOWN, false}};
        SStep const* pStep = nullptr;
        for (SStep const& Step : Steps)
        {
            if (nDirection != Step.nBlocked && IsRiverValue(m_Grid.GetRiver(Step.Pixel.x, Step.Pixel.y)))
            {
                pStep = &Step;
                break;
            }
        }
        if (pStep != nullptr)
        {
            if (InRiver(pStep->Pixel))
            {
                // A loop or a wide run: the river ends where it meets itself.
                return;
            }
            bool const bWater = IsWater(pStep->Pixel);
            // On land, when a vertical step follows a horizontal one, the corner pixel is removed
            // first, so the trace cuts the corner. A trace of one point keeps its source.
            if (!pStep->bHorizontal && bHorizontal && !bWater && River.size() > 1)
            {
                River.pop_back();
            }
            River.push_back({pStep->Pixel, m_Grid.GetRiver(pStep->Pixel.x, pStep->Pixel.y) - 2});
            Visited.push_back(pStep->Pixel);
            Position = pStep->Pixel;
            nDirection = pStep->nDirection;
            bHorizontal = pStep->bHorizontal;
            // Reaching water ends the walk with that water pixel included.
            if (bWater)
            {
                break;
            }
            continue;
        }
        // No river pixel goes on: step onto junctions not yet visited.
        auto const IsFreeJunction = [&](CPixel const& P) {
            return m_Grid.GetRiver(P.x, P.y) == 1 && std::find(Visited.begin(), Visited.end(), P) == Visited.end();
        };
        int32_t const nWidth = River.back().nWidth;
        CPixel const Right = Position + CPixel(1, 0);
        if (IsFreeJunction(Right))
        {
            River.push_back({Right, nWidth});
            River.push_back({Right + CPixel(1, 0), nWidth});
            Visited.push_back(Right);
            nDirection = STEP_NONE;
        }
        CPixel const Left = Position + CPixel(-1, 0);
        if (IsFreeJunction(Left))
        {
            Position = Left;
            River.push_back({Left, nWidth});
            River.push_back({Left + CPixel(-1, 0), nWidth});
            Visited.push_back(Left);
            nDirection = STEP_NONE;
        }
        CPixel const Below = Position + CPixel(0, 1);
        if (IsFreeJunction(Below))
        {
            Position = Below;
            River.push_back({Below, nWidth});
            River.push_back({Below + CPixel(0, 1), nWidth});
            Visited.push_back(Below);
            nDirection = STEP_NONE;
        }
        CPixel const Above = Position + CPixel(0, -1);
        if (IsFreeJunction(Above))
        {
            River.push_back({Above, nWidth});
            River.push_back({Above + CPixel(0, -1), nWidth});
            Visited.push_back(Above);
            return;
        }
        break;
    }
    CPixel const Delta[4] = {CPixel(1, 0), CPixel(-1, 0), CPixel(0, 1), CPixel(0, -1)};
    // If a step direction is still set, the river is lengthened by one pixel in that direction
    // with the same width. The early returns skip this.
    if (nDirection != STEP_NONE)
    {
        SRiverPixel Last = River.back();
        Last.Pixel += Delta[nDirection];
        River.push_back(Last);
    }
}

void CRiverManager::CreateRivers()
{
    // Strips and bounds are rebuilt together, one of each for every river of at least two points.
    m_Strips.clear();
    m_Bounds.clear();
    for (auto const& River : m_Rivers)
    {
        CreateOneRiver(River);
    }
}

void CRiverManager::CreateOneRiver(std::deque<SRiverPixel> const& River)
{
    size_t const n = River.size();
    if (n < 2)
    {
        return;
    }
    std::vector<SRiverPoint> P(n);
    for (size_t i = 0; i < n; ++i)
    {
        // x is the column, z the row and w the width class.
        P[i] = {static_cast<float>(River[i].Pixel.x), 0.0f, static_cast<float>(River[i].Pixel.y),
                static_cast<float>(River[i].nWidth)};
    }
    CRect<int> Bounds(River[0].Pixel.x, River[0].Pixel.y, 1, 1);
    for (size_t i = 1; i < n; ++i)
    {
        CPixel const& Q = River[i].Pixel;
        if (Q.x < Bounds.GetLeft())
        {
            Bounds.SetLeft(Q.x);
        }
        if (Q.x > Bounds.GetRight())
        {
            Bounds.SetRight(Q.x);
        }
        if (Q.y < Bounds.GetTop())
        {
            Bounds.SetTop(Q.y);
        }
        if (Q.y > Bounds.GetBottom())
        {
            Bounds.SetBottom(Q.y);
        }
    }

    std::vector<SRiverVertex> Strip;
    // Once a side meets a point that is not dry, that side stays pinned at height 0.15 for the
    // rest of the strip.
    bool bStuckA = false;
    bool bStuckB = false;
    int32_t m = 0;
    auto const IsDry = [this](float x, float z) {
        // The position is rounded to the nearest pixel. A negative terrain index counts as not
        // dry.
        int32_t const nTerrain = m_Grid.GetTerrain(static_cast<int32_t>(x + 0.5f), static_cast<int32_t>(z + 0.5f));
        return nTerrain >= 0 && !m_Grid.GetTerrains()[static_cast<size_t>(nTerrain)].bWater;
    };
    auto const Height = [this](float x, float z) {
        return m_Grid.GetTopology(x + RIVER_X_OFFSET, z + RIVER_Z_OFFSET) + RIVER_EXTRA_HEIGHT;
    };
    for (size_t k = 0; k + 1 < n; ++k)
    {
        SRiverPoint C[4];
        if (k == 0)
        {
            // The missing end points are mirrored: P0 = (10, 5) and P1 = (11, 5) give C[0] = (9,
            // 5) with width 1. C[3] is made the same way past the last point.
            C[0] = P[0] - (P[1] - P[0]);
            C[0].w = 1.0f;
        }
        else
        {
            C[0] = P[k - 1];
        }
        C[1] = P[k];
        C[2] = P[k + 1];
        C[3] = k + 2 < n ? P[k + 2] : P[k + 1] + (P[k + 1] - P[k]);
        for (int32_t j = 0; j < RIVER_SAMPLES; ++j)
        {
            float const u = static_cast<float>(j) / 6.0f;
            SRiverPoint const M = Spline(C, u);
            // The tangent points toward the curve 1/6 ahead; at u = 1 this extends the cubic to u
            // = 7/6.
            SRiverPoint const Ahead = Spline(C, u + 1.0f / 6.0f);
            float tx = Ahead.x - M.x;
            float tz = Ahead.z - M.z;
            float const fTangent = std::sqrt(tx * tx + tz * tz);
            if (fTangent > 0.0f)
            {
                tx /= fTangent;
                tz /= fTangent;
            }
            // The side vector is the tangent turned a quarter turn. A zero tangent leaves it zero,
            // and both edges then fall on the centre.
            float sx = -tz;
            float sz = tx;
            float const fSide = std::sqrt(sx * sx + sz * sz);
            if (fSide > 0.0f)
            {
                sx /= fSide;
                sz /= fSide;
            }
            // Width = 0.1 × class + 0.2 + 0.1 × GetNumber() − 0.05; class 3 with a draw of 0.5
            // gives 0.5. The random number is drawn even for skipped samples.
            float const fWidth = M.w * 0.1f + 0.2f + m_Random.GetNumber() * 0.1f - 0.05f;
            // The first sample of each later segment is the previous segment's last point, so the
            // last pair is repeated with u0 set to 1 and 0 and v0 to 0.5 instead of adding new
            // geometry; m does not advance.
            if (k > 0 && j == 0 && Strip.size() > 2)
            {
                SRiverVertex A = Strip[Strip.size() - 2];
                SRiverVertex B = Strip[Strip.size() - 1];
                A.u0 = 1.0f;
                A.v0 = 0.5f;
                B.u0 = 0.0f;
                B.v0 = 0.5f;
                Strip.push_back(A);
                Strip.push_back(B);
                continue;
            }
            float const ax = M.x + sx * fWidth / 2.0f;
            float const az = M.z + sz * fWidth / 2.0f;
            float const bx = M.x - sx * fWidth / 2.0f;
            float const bz = M.z - sz * fWidth / 2.0f;
            float hA = Height(ax, az);
            float const hM = Height(M.x, M.z);
            float hB = Height(bx, bz);
            bool const bDryA = IsDry(ax, az);
            bool const bDryB = IsDry(bx, bz);
            // An edge drops to water level 0.15 when its side is stuck, not dry, or lower than
            // 0.15.
            if (bStuckA || !bDryA || hA < 0.15f)
            {
                hA = 0.15f;
            }
            if (bStuckB || !bDryB || hB < 0.15f)
            {
                hB = 0.15f;
            }
            // Unless both sides are stuck, each edge is raised to at least the centre's height.
            if (!(bStuckA && bStuckB))
            {
                hA = std::max(hM, hA);
                hB = std::max(hM, hB);
            }
            bStuckA = bStuckA || !bDryA;
            bStuckB = bStuckB || !bDryB;
            // On the first segment v0 ramps from 0 to 6/7 × 0.5 = 0.43; on later segments it stays
            // at 0.5.
            float const v0 = k == 0 ? static_cast<float>(j) / 7.0f * 0.5f : 0.5f;
            auto const Append = [&Strip](SRiverVertex const& V, float h) {
                // If this vertex and the one on the same side in the previous pair are both at
                // water level, the earlier vertex is repeated, so the strip folds flat along
                // water.
                if (Strip.size() > 1 && Strip[Strip.size() - 2].y <= 0.151f && h <= 0.151f)
                {
                    Strip.push_back(Strip[Strip.size() - 2]);
                }
                else
                {
                    Strip.push_back(V);
                }
            };
            // u1 is 1 on one side and 0 on the other, and v1 = m/7 and (m + 1)/7 grows along the
            // strip.
            Append({ax, hA, az, 1.0f, v0, 1.0f, static_cast<float>(m) / 7.0f}, hA);
            Append({bx, hB, bz, 0.0f, v0, 0.0f, static_cast<float>(m + 1) / 7.0f}, hB);
            m += 2;
        }
    }
    // Strips and bounds are added together, keeping their indices in step for Render.
    m_Strips.push_back(std::move(Strip));
    m_Bounds.push_back(Bounds);
}
