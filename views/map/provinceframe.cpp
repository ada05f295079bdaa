/*
 * Runs the per-frame map pass for the province manager. When the camera's position or height
 * changes, CullQuads picks the blocks in view plus their linked neighbours, and Update turns each
 * block's wrapped centre offset into its world and world-view-projection matrices. Every call also
 * updates borders and textures, and runs the scenery and beach updates when the camera is low.
 * After that, PlaceObjects puts every province object and its attached children around the camera,
 * wrapped east-west, into the graphics sets' visible lists, masked and greyed by the per-province
 * visibility table. That same table, filled from discovery and fog tests, feeds tree filling and
 * record updates.
 */
#include "views/map/provinceframe.h"

#include <algorithm>
#include <cmath>

#include "engine/core/colour.h"
#include "game/map/map.h"
#include "game/map/terrain.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "views/map/mapaxes.h"
#include "views/map/provincemanager.h"
#include "views/map/provincenames.h"
#include "views/map/rz5camera.h"
#include "views/map/screentomap.h"

// Undiscovered hides everything (mask 0), fogged keeps only bit 1, and any other value, including
// out-of-range ones, shows every bit.
uint32_t ProvinceRenderMask(int32_t nVisibility)
{
    if (nVisibility == PROVINCE_UNDISCOVERED)
    {
        return 0u;
    }
    return nVisibility == PROVINCE_FOGGED ? 1u : 0xffffffffu;
}

// Each block's centre in pixels is taken relative to the camera in x, and converted from a
// north-counted row into world z. A block is in view when z lies inside the depth window and x
// lies inside the half-width, or lies past one map width less the half-width on either side, in
// which case it is shifted by a width. Example: map width 5000, half-width 400, a block at x =
// 4800 is past 4600, so it becomes -200 and counts as in view.
SQuadCulling CullQuads(SQuadCullingInput const& In, std::vector<std::vector<int32_t>> const& Neighbours,
                       std::vector<uint8_t> const& OldFlags)
{
    SQuadCulling Out;
    // Negative grid sizes count as zero blocks, so the loops do nothing and nQuadsX is never used
    // as a divisor while it is zero.
    int32_t const nQuads = std::max(0, In.nQuadsX) * std::max(0, In.nQuadsY);
    Out.Flags.assign(static_cast<size_t>(nQuads), 0);
    // Old flags seed the pass so each block can tell whether it was visible; a shorter OldFlags
    // leaves the rest at 0, a longer one is cut off.
    for (size_t i = 0; i < OldFlags.size() && i < Out.Flags.size(); ++i)
    {
        Out.Flags[i] = OldFlags[i];
    }
    Out.Offsets.assign(static_cast<size_t>(nQuads), CVector2<float>(0.0f, 0.0f));
    int32_t const nHalfW = In.nCullingWidth / 2;
    int32_t const nHalfH = In.nCullingHeight / 2;
    auto const fMapWidth = static_cast<float>(In.nMapWidth);
    std::vector<int32_t> Linked;
    std::vector<int32_t> Seen;
    for (int32_t i = 0; i < nQuads; ++i)
    {
        auto const Index = static_cast<size_t>(i);
        // The flag is read at this block's turn, so it may be an old flag or one an earlier
        // block's neighbour link just set; after clearing, only this block or later links can set
        // it again.
        bool const bWasVisible = Out.Flags[Index] != 0;
        Out.Flags[Index] = 0;
        int32_t const nColumn = i % In.nQuadsX;
        int32_t const nRow = i / In.nQuadsX;
        float x = static_cast<float>(In.nQuadWidth * nColumn + In.nQuadWidth / 2) - In.Position.x;
        float const z =
            mapaxes::WorldZOfRow(static_cast<float>(In.nQuadHeight * nRow + In.nQuadHeight / 2), In.nMapHeight) -
            In.Position.y;
        bool bInView = false;
        // The depth window is shifted by QUAD_CULLING_Z_OFFSET: with culling height 200 it accepts
        // z strictly between -70 and 130.
        if (static_cast<float>(QUAD_CULLING_Z_OFFSET - nHalfH) < z && z < static_cast<float>(nHalfH + QUAD_CULLING_Z_OFFSET))
        {
            if (static_cast<float>(-nHalfW) < x && x < static_cast<float>(nHalfW))
            {
                bInView = true;
            }
            else if (x > fMapWidth - static_cast<float>(nHalfW))
            {
                x -= fMapWidth;
                bInView = true;
            }
            else if (x < -(fMapWidth - static_cast<float>(nHalfW)))
            {
                x += fMapWidth;
                bInView = true;
            }
        }
        if (bInView)
        {
            Out.Flags[Index] = 1;
            Seen.push_back(i);
            // Neighbour lists are optional per block; ids outside 0 .. nQuads - 1 are dropped, and
            // a linked block is flagged without its own x being wrapped.
            if (Index < Neighbours.size())
            {
                for (int32_t k : Neighbours[Index])
                {
                    if (k >= 0 && k < nQuads)
                    {
                        Linked.push_back(k);
                        Out.Flags[static_cast<size_t>(k)] = 1;
                    }
                }
            }
        }
        // Offsets are written for every block; only blocks in view get the wrapped x.
        Out.Offsets[Index] = CVector2<float>(x, z);
        if (bWasVisible && Out.Flags[Index] == 0)
        {
            Out.LeftView.push_back(i);
        }
    }
    // Seen and linked blocks are merged, then sorted and made unique: seen {3, 4} with linked {2,
    // 4, 5} gives {2, 3, 4, 5}.
    Seen.insert(Seen.end(), Linked.begin(), Linked.end());
    std::sort(Seen.begin(), Seen.end());
    Seen.erase(std::unique(Seen.begin(), Seen.end()), Seen.end());
    Out.Visible.assign(Seen.begin(), Seen.end());
    return Out;
}

float WrapObjectX(float x, int32_t nMapWidth)
{
    auto const fWidth = static_cast<float>(nMapWidth);
    // A non-positive width, a non-finite x, or an x already inside the band is returned unchanged.
    if (nMapWidth <= 0 || !std::isfinite(x) || (x >= -CProvinceFrame::WRAP_MARGIN && x <= fWidth - CProvinceFrame::WRAP_MARGIN))
    {
        return x;
    }
    // Whole widths at once, as many as the loops of single widths would take.
    double const dWidth = nMapWidth;
    double const dHigh = dWidth - CProvinceFrame::WRAP_MARGIN;
    double const dLow = -CProvinceFrame::WRAP_MARGIN;
    // Working in double keeps more precision than float in the whole-width subtraction.
    double d = x;
    if (d > dHigh)
    {
        // Example: width 5000 and x = 12000 give dHigh 4600 and ceil(7400 / 5000) = 2 widths, so d
        // = 2000.
        d -= std::ceil((d - dHigh) / dWidth) * dWidth;
    }
    else
    {
        // Example: width 5000 and x = -6000 give ceil(5600 / 5000) = 2 widths added, so d = 4000.
        d += std::ceil((dLow - d) / dWidth) * dWidth;
    }
    if (d < dLow || d > dHigh)
    {
        // Too far off for the width to count: any place in the band will do.
        d = std::fmod(std::fmod(d - dLow, dWidth) + dWidth, dWidth) + dLow;
    }
    return static_cast<float>(d);
}

// Copies the camera state one update reads into a plain SFrameView, which the camera overload of
// Update then passes on.
CProvinceFrame::SFrameView CProvinceFrame::ViewOf(CRZ5Camera const& Camera)
{
    SFrameView View;
    View.Position = Camera.Get2dPosition();
    View.fHeight = Camera.GetHeight();
    View.nCullingWidth = Camera.GetCullingWidth();
    View.nCullingHeight = Camera.GetCullingHeight();
    View.nMaxHeight = Camera.GetMaxHeight();
    View.View = Camera.GetCamera().GetViewMatrix();
    View.Projection = Camera.GetCamera().GetProjectionMatrix();
    View.nViewportWidth = Camera.GetScreenWidth();
    View.nViewportHeight = Camera.GetScreenHeight();
    return View;
}

CProvinceFrame::CProvinceFrame(CProvinceManager& Manager)
    : m_Manager(Manager)
{
}

// Indices outside the matrices computed so far get one shared default-constructed set rather than
// an error.
CProvinceFrame::SQuadMatrices const& CProvinceFrame::GetQuadMatrices(int32_t nQuad) const
{
    static SQuadMatrices const None;
    if (nQuad < 0 || static_cast<size_t>(nQuad) >= m_Matrices.size())
    {
        return None;
    }
    return m_Matrices[static_cast<size_t>(nQuad)];
}

// Replaces both the quad-left and near-frame handlers; a null pTexts clears the quad-left handler.
// The near-frame closure captures this, pTexts and pTrees, so all three must stay valid while it
// is set. It fills trees first, with a test for undiscovered provinces, and then updates names, at
// time 0 when no clock is given.
void CProvinceFrame::SetScenery(CProvinceTexts* pTexts, CTreeSlots* pTrees, std::function<float()> Clock,
                                std::function<bool(int32_t)> Winter)
{
    if (pTexts != nullptr)
    {
        m_QuadLeft = [pTexts](int32_t nQuad) { pTexts->OnQuadLeftView(nQuad); };
    }
    else
    {
        m_QuadLeft = {};
    }
    m_NearFrame = [this, pTexts, pTrees, Clock = std::move(Clock), Winter = std::move(Winter)](
                      std::deque<int32_t> const& Visible) {
        if (pTrees != nullptr)
        {
            pTrees->Fill(
                m_Manager, Visible, [this](int32_t nID) { return GetVisibility(nID) == PROVINCE_UNDISCOVERED; },
                Winter);
        }
        if (pTexts != nullptr)
        {
            pTexts->Update(Clock ? Clock() : 0.0f, Visible);
        }
    };
}

// Records are indexed by province id, and index 0 is never marked. Example: queue {3, -1} marks
// every non-null record from 1 up, while queue {3, 0, 999} with 10 records marks only record 3 if
// it exists. A repeated id is marked and counted once per occurrence.
int32_t MarkStaleRecords(std::vector<std::unique_ptr<CProvinceInterface>> const& Records, uint32_t nFlags,
                         std::deque<int> const& Provinces)
{
    // Without a record bit nothing is marked, whatever the queue holds.
    if ((nFlags & MAP_UPDATE_RECORD_BITS) == 0)
    {
        return 0;
    }
    // The idler's queue stops taking ids when full; a request past it, like
    // one for the whole map, reaches every record.
    bool bAll = Provinces.empty() || static_cast<int32_t>(Provinces.size()) > MAX_REFRESHED_PROVINCES;
    for (int const nID : Provinces)
    {
        bAll = bAll || nID == -1;
    }
    int32_t nMarked = 0;
    auto const nRecords = static_cast<int64_t>(Records.size());
    if (bAll)
    {
        for (int64_t i = 1; i < nRecords; ++i)
        {
            if (Records[static_cast<size_t>(i)] != nullptr)
            {
                Records[static_cast<size_t>(i)]->MarkStale();
                ++nMarked;
            }
        }
        return nMarked;
    }
    for (int const nID : Provinces)
    {
        if (nID > 0 && nID < nRecords && Records[static_cast<size_t>(nID)] != nullptr)
        {
            Records[static_cast<size_t>(nID)]->MarkStale();
            ++nMarked;
        }
    }
    return nMarked;
}

bool CProvinceFrame::Update(CRZ5Camera const& Camera, CDisplayWindow* pWindow, bool bForced)
{
    return Update(ViewOf(Camera), pWindow, bForced);
}

// Only a change of position or height reruns the block step. Borders, textures, near scenery and
// record updates run on every call, and objects are placed again when the blocks moved or bForced
// is set.
bool CProvinceFrame::Update(SFrameView const& View, CDisplayWindow* pWindow, bool bForced)
{
    std::vector<SProvincesQuad>& Quads = m_Manager.AccessQuads();
    bool bMoved = false;
    // This is an exact float comparison, so any change recomputes. OnResetDevice zeroes
    // m_fLastHeight, so the next call takes this branch unless the height is exactly 0.
    if (View.Position.x != m_OldPosition.x || View.Position.y != m_OldPosition.y || View.fHeight != m_fLastHeight)
    {
        ++m_nQuadSteps;
        m_nQuadsRendered = 0;
        SQuadCullingInput In;
        In.nQuadsX = m_Manager.GetQuadsX();
        In.nQuadsY = m_Manager.GetQuadsY();
        In.nQuadWidth = CProvinceManager::QUAD_SIZE;
        In.nQuadHeight = CProvinceManager::QUAD_SIZE;
        In.nMapWidth = m_Manager.GetGrid().GetWidth();
        In.nMapHeight = m_Manager.GetGrid().GetHeight();
        In.nCullingWidth = View.nCullingWidth;
        In.nCullingHeight = View.nCullingHeight;
        In.Position = View.Position;
        // The links never change after loading: copied once.
        if (m_Neighbours.size() != Quads.size())
        {
            m_Neighbours.resize(Quads.size());
            for (size_t q = 0; q < Quads.size(); ++q)
            {
                m_Neighbours[q] = Quads[q].NeighbourQuads;
            }
        }
        // The blocks' current bVisible flags go in as the old state so that CullQuads can report
        // blocks that left the view.
        std::vector<uint8_t> OldFlags(Quads.size(), 0);
        for (size_t q = 0; q < Quads.size(); ++q)
        {
            OldFlags[q] = Quads[q].bVisible ? 1 : 0;
        }
        SQuadCulling const Culled = CullQuads(In, m_Neighbours, OldFlags);
        // World and Inverse are rewritten for each culled block below; WorldViewProjection is
        // rewritten only for visible blocks further down.
        m_Matrices.resize(Quads.size());
        for (size_t q = 0; q < Quads.size() && q < Culled.Flags.size(); ++q)
        {
            SProvincesQuad& Quad = Quads[q];
            Quad.bVisible = Culled.Flags[q] != 0;
            for (CProvinceInterface* pRecord : Quad.Provinces)
            {
                // Each province's collision object takes its block's flag; PlaceObjects reads it
                // as the first half of its in-view test.
                if (pRecord != nullptr && pRecord->GetCollisionObject() != nullptr)
                {
                    pRecord->GetCollisionObject()->SetInFrustum(Quad.bVisible);
                }
            }
            SQuadMatrices& Matrices = m_Matrices[q];
            // A block's meshes lie in map rows around its centre: reflected into world z.
            Matrices.World = CMatrix4<float>();
            Matrices.World(2, 2) = -1.0f;
            // The translation is the block's camera-relative centre from CullQuads, at height 0.
            Matrices.World.SetTranslation(CVector3<float>(Culled.Offsets[q].x, 0.0f, Culled.Offsets[q].y));
            Matrices.Inverse = mapaxes::InverseReflectedPlacement(Matrices.World);
            // The 16 elements of World are also mirrored into the block's AbsoluteMatrix.
            std::copy(Matrices.World.GetElements(), Matrices.World.GetElements() + 16, Quad.AbsoluteMatrix.begin());
        }
        // With the default maximum height of 200, blocks leaving the view are reported only below
        // height 170.
        if (m_QuadLeft && View.fHeight < static_cast<float>(View.nMaxHeight - 30))
        {
            for (int32_t q : Culled.LeftView)
            {
                m_QuadLeft(q);
            }
        }
        m_VisibleQuads = Culled.Visible;
        // View * Projection is formed once, and each visible block's World is multiplied on its
        // left.
        CMatrix4<float> const ViewProjection = View.View * View.Projection;
        for (int32_t q : m_VisibleQuads)
        {
            ++m_nQuadsRendered;
            SQuadMatrices& Matrices = m_Matrices[static_cast<size_t>(q)];
            Matrices.WorldViewProjection = Matrices.World * ViewProjection;
        }
        bMoved = true;
    }
    if (CBorderManager* pBorders = m_Manager.GetBorderManager(); pBorders != nullptr)
    {
        pBorders->Update();
    }
    if (CViewsTextureManager* pTextures = m_Manager.GetViewsTextureManager(); pTextures != nullptr)
    {
        pTextures->Update();
    }
    // Near scenery and beaches use the visible list from the last block step, which is kept even
    // when the camera did not move.
    if (View.fHeight < NEAR_HEIGHT)
    {
        if (m_NearFrame)
        {
            m_NearFrame(m_VisibleQuads);
        }
        if (CBeachManager* pBeaches = m_Manager.GetBeachManager(); pBeaches != nullptr)
        {
            pBeaches->Update(m_VisibleQuads);
        }
    }
    // The position and height are stored after the near work so that the next call compares
    // against this frame; m_bFar is the opposite of the near test above.
    m_OldPosition = View.Position;
    m_fLastHeight = View.fHeight;
    m_bFar = View.fHeight >= NEAR_HEIGHT;
    if (m_RecordUpdate)
    {
        UpdateRecords();
    }
    if (bMoved || bForced)
    {
        PlaceObjects(View, pWindow);
        return true;
    }
    return false;
}

// Index 0 is skipped, and records of undiscovered provinces get no call; ids beyond the visibility
// table read as visible through GetVisibility.
void CProvinceFrame::UpdateRecords()
{
    auto const& Records = m_Manager.GetProvinces();
    for (size_t i = 1; i < Records.size(); ++i)
    {
        CProvinceInterface* const pRecord = Records[i].get();
        int32_t const nVisibility = GetVisibility(static_cast<int32_t>(i));
        if (pRecord != nullptr && nVisibility != PROVINCE_UNDISCOVERED)
        {
            m_RecordUpdate(*pRecord, m_bFar, nVisibility);
        }
    }
}

// Every set's visible list is cleared first, then rebuilt from all province records, not only
// those in visible blocks. The province object itself is listed whatever its visibility; only its
// children are masked and greyed.
void CProvinceFrame::PlaceObjects(SFrameView const& View, CDisplayWindow* pWindow)
{
    for (CGraphicsSet* pSet : m_Sets)
    {
        if (pSet != nullptr)
        {
            pSet->ClearVisibleList();
        }
    }
    int32_t const nMapWidth = m_Manager.GetGrid().GetWidth();
    int32_t const nMapHeight = m_Manager.GetGrid().GetHeight();
    auto const& Records = m_Manager.GetProvinces();
    for (size_t i = 1; i < Records.size(); ++i)
    {
        CProvinceInterface* const pRecord = Records[i].get();
        if (pRecord == nullptr || pRecord->GetCollisionObject() == nullptr)
        {
            continue;
        }
        uint32_t const nMask = ProvinceRenderMask(GetVisibility(static_cast<int32_t>(i)));
        CGraphicalObject* const pObject = pRecord->GetCollisionObject();
        // The province's mesh lies in map rows around its reference pixel: reflected into world z.
        CMatrix4<float> Absolute = pObject->GetWorld();
        // Negating column 2 of the rotation rows flips the mesh's z axis, matching the blocks'
        // World(2, 2) = -1.
        for (int32_t r = 0; r < 3; ++r)
        {
            Absolute(r, 2) = -Absolute(r, 2);
        }
        // x is made camera-relative and wrapped; z is read from the untouched world translation,
        // turned from a map row into world z, then made camera-relative.
        Absolute(3, 0) = WrapObjectX(Absolute(3, 0) - View.Position.x, nMapWidth);
        Absolute(3, 2) = mapaxes::WorldZOfRow(pObject->GetWorld()(3, 2), nMapHeight) - View.Position.y;
        pObject->SetAbsolute(Absolute);
        // After a forced call without movement the stored flag is the previous pass's result, not
        // a fresh block flag, so an object out last time stays out until the next block step.
        bool const bInView = pObject->GetInFrustum() && pObject->IsInFrustum(pWindow);
        pObject->SetInFrustum(bInView);
        if (bInView && pObject->GetGraphicsSet() != nullptr)
        {
            pObject->GetGraphicsSet()->AddToVisibleList(pObject);
        }
        if (pObject->GetChild() != nullptr)
        {
            // Children start with bOnProvince true, so the first level is placed against the
            // reflected parent through AttachedAbsolute; deeper levels multiply plainly.
            WalkChildren(Absolute, pObject->GetChild(), bInView, nMask, true);
        }
    }
}

// Siblings are walked in a loop and children recursively, so recursion depth follows the
// attachment depth. Every object gets its absolute matrix and the parent's in-view flag whether or
// not it is drawn. It is listed only if it shares a bit with the mask: with mask 1 (fogged) only
// bit-1 objects appear, tinted FOG_GREY, and with mask 0 nothing does.
void CProvinceFrame::WalkChildren(CMatrix4<float> const& Parent, CGraphicalObject* pObject, bool bInView,
                                  uint32_t nMask, bool bOnProvince)
{
    for (; pObject != nullptr; pObject = pObject->GetSiblings())
    {
        CMatrix4<float> const Absolute =
            bOnProvince ? mapaxes::AttachedAbsolute(pObject->GetWorld(), Parent) : pObject->GetWorld() * Parent;
        pObject->SetAbsolute(Absolute);
        pObject->SetInFrustum(bInView);
        if (bInView && (nMask & pObject->GetRenderMask()) != 0)
        {
            // The colour is set on each drawn object, white for visible provinces, so an earlier
            // grey is replaced.
            float const f = nMask == 1u ? FOG_GREY : 1.0f;
            pObject->SetModulateColor(CColor(f, f, f, 1.0f), true);
            if (pObject->GetGraphicsSet() != nullptr)
            {
                pObject->GetGraphicsSet()->AddToVisibleList(pObject);
            }
        }
        if (pObject->GetChild() != nullptr)
        {
            WalkChildren(Absolute, pObject->GetChild(), bInView, nMask, false);
        }
    }
}

// Out-of-range ids, including negatives and every id before the table is first filled, read as
// visible.
int32_t CProvinceFrame::GetVisibility(int32_t nID) const
{
    if (nID < 0 || static_cast<size_t>(nID) >= m_Visibility.size())
    {
        return PROVINCE_VISIBLE;
    }
    return m_Visibility[static_cast<size_t>(nID)];
}

// Id 0 and ids beyond the manager's records are ignored. The table grows on demand with new
// entries visible, and values are clamped to 0 .. 2, so 7 stores undiscovered.
void CProvinceFrame::SetVisibility(int32_t nID, int32_t nVisibility)
{
    if (nID <= 0 || nID >= static_cast<int32_t>(m_Manager.GetProvinces().size()))
    {
        return;
    }
    if (m_Visibility.size() < m_Manager.GetProvinces().size())
    {
        m_Visibility.resize(m_Manager.GetProvinces().size(), PROVINCE_VISIBLE);
    }
    m_Visibility[static_cast<size_t>(nID)] = static_cast<int8_t>(std::clamp(nVisibility, 0, 2));
}

// The whole table is rebuilt; null records and index 0 stay visible. Discovery is tested first, so
// an undiscovered province is never stored as fogged.
void CProvinceFrame::RefreshVisibility(ProvinceTestFn const& Discovered, ProvinceTestFn const& Fogged)
{
    auto const& Records = m_Manager.GetProvinces();
    m_Visibility.assign(Records.size(), PROVINCE_VISIBLE);
    for (size_t i = 1; i < Records.size(); ++i)
    {
        if (Records[i] == nullptr)
        {
            continue;
        }
        auto const nID = static_cast<int32_t>(i);
        m_Visibility[i] = static_cast<int8_t>(!Discovered(nID) ? PROVINCE_UNDISCOVERED
                                              : Fogged(nID)    ? PROVINCE_FOGGED
                                                               : PROVINCE_VISIBLE);
    }
}

// Refuses when there is no game state or the player's id is 0. Otherwise it runs the fog path of
// the map update with no names or trees, which refreshes only the visibility table.
bool CProvinceFrame::RefreshVisibilityFromGame()
{
    CCurrentGameState const* const pState = CCurrentGameState::GetInstance();
    if (pState == nullptr || pState->GetPlayer().GetID() == 0)
    {
        return false;
    }
    ApplyMapUpdateFromGame(MAP_UPDATE_FOG, SMapRefresh{}, nullptr, nullptr);
    return true;
}

// Visibility is refreshed before the tree refill because the refill's undiscovered test reads the
// table. Without a player, only the tree step can run.
void CProvinceFrame::ApplyMapUpdate(uint32_t nFlags, SMapRefresh const& Refresh, bool bHasPlayer,
                                    ProvinceTestFn const& Discovered, ProvinceTestFn const& Fogged,
                                    CProvinceTexts* pTexts, CTreeSlots* pTrees, ProvinceTestFn const& Winter)
{
    if ((nFlags & (MAP_UPDATE_FOG | MAP_UPDATE_DISCOVERY)) != 0 && bHasPlayer)
    {
        RefreshVisibility(Discovered, Fogged);
    }
    if ((nFlags & MAP_UPDATE_DISCOVERY) != 0 && bHasPlayer && pTexts != nullptr)
    {
        pTexts->RefreshDiscovered(Discovered);
    }
    if ((nFlags & (MAP_UPDATE_DISCOVERY | MAP_UPDATE_TREES)) != 0 && pTrees != nullptr)
    {
        if (Refresh.bFull)
        {
            pTrees->FreeAll();
        }
        else
        {
            // A partial refresh frees only the tree slots the refreshed rectangles touch, given
            // the block grid's column count.
            pTrees->FreeQuadsIn(Refresh.Rects, m_Manager.GetQuadsX());
        }
        pTrees->Fill(
            m_Manager, m_VisibleQuads,
            [this](int32_t nID) { return GetVisibility(nID) == PROVINCE_UNDISCOVERED; }, Winter);
    }
}

// The tests read the global map; ids outside 1 .. max provinces - 1, or ids without a province,
// answer false for all three. The lambdas capture Player and Province by reference and are used
// only during this call.
void CProvinceFrame::ApplyMapUpdateFromGame(uint32_t nFlags, SMapRefresh const& Refresh, CProvinceTexts* pTexts,
                                            CTreeSlots* pTrees)
{
    CCurrentGameState const* const pState = CCurrentGameState::GetInstance();
    CMap const* const pMap = CMap::AccessInstance();
    CCountryTag const Player = pState != nullptr ? pState->GetPlayer() : CCountryTag();
    int32_t const nProvinces = pMap->GetMaxNumberOfProvinces();
    auto const Province = [pMap, nProvinces](int32_t nID) -> CProvince const* {
        return nID > 0 && nID < nProvinces ? pMap->GetProvince(nID) : nullptr;
    };
    ApplyMapUpdate(
        nFlags, Refresh, Player.GetID() != 0,
        [&](int32_t nID) {
            CProvince const* const p = Province(nID);
            return p != nullptr && p->IsDiscovered(Player);
        },
        [&](int32_t nID) {
            CProvince const* const p = Province(nID);
            return p != nullptr && p->HasFOW();
        },
        pTexts, pTrees,
        [&](int32_t nID) {
            CProvince const* const p = Province(nID);
            return p != nullptr && p->IsWinter();
        });
}

// Object hits are tried first, visible blocks in ascending order and provinces in block order, and
// the first positive distance wins, not the nearest. Only then is the ground point under the
// screen point looked up in the grid.
CProvinceInterface* CProvinceFrame::GetProvince(CVector2<float> const& Screen, CRZ5Camera const* pCamera,
                                                HitTestFn const& Hit, OffMapFn const& OffMap, bool& bOffMap) const
{
    if (pCamera == nullptr)
    {
        return nullptr;
    }
    auto const& Quads = m_Manager.GetQuads();
    if (Hit)
    {
        for (int32_t q : m_VisibleQuads)
        {
            if (q < 0 || static_cast<size_t>(q) >= Quads.size())
            {
                continue;
            }
            for (CProvinceInterface* pRecord : Quads[static_cast<size_t>(q)].Provinces)
            {
                if (pRecord != nullptr && pRecord->GetCollisionObject() != nullptr &&
                    Hit(pRecord->GetCollisionObject()) > 0.0f)
                {
                    return pRecord;
                }
            }
        }
    }
    float x = 0.0f;
    float z = 0.0f;
    // A failed ground projection returns null without touching bOffMap; this method only ever sets
    // it to true, so callers reset it themselves.
    if (!GroundFromScreen(*pCamera, pCamera->GetScreenWidth(), pCamera->GetScreenHeight(), Screen, x, z))
    {
        return nullptr;
    }
    CMapGrid const& Grid = m_Manager.GetGrid();
    int32_t const nWidth = Grid.GetWidth();
    // Far off the view the float may not fit an int: such a point is off the map.
    if (!(x > -1.0e9f && x < 1.0e9f && z > -1.0e9f && z < 1.0e9f))
    {
        bOffMap = true;
        return nullptr;
    }
    // Truncation rounds toward zero, so x = -0.5 gives column 0, while x = -120 with width 5000
    // gives column 4880.
    auto nX = static_cast<int32_t>(x);
    if (nX < 0)
    {
        nX += nWidth;
    }
    else if (nX >= nWidth)
    {
        nX -= nWidth;
    }
    // Rows above or below the map give null without setting bOffMap; the south-counted row is
    // turned into a grid row before the terrain test.
    auto const nSouthRow = static_cast<int32_t>(z);
    if (nSouthRow < 0 || nSouthRow >= Grid.GetHeight())
    {
        return nullptr;
    }
    int32_t const nY = mapaxes::RowOfSouthRow(nSouthRow, Grid.GetHeight());
    // Without an OffMap test, a negative grid terrain counts as off the map.
    if (OffMap ? OffMap(nX, nY) : Grid.GetTerrain(nX, nY) < 0)
    {
        bOffMap = true;
        return nullptr;
    }
    return m_Manager.GetProvince(Grid.GetProvince(nX, nY));
}

CProvinceInterface* CProvinceFrame::GetProvince(CVector2<float> const& Screen, CRZ5Camera const* pCamera,
                                                CDisplayWindow* pWindow, bool& bOffMap) const
{
    // Hit testing needs both the graphics object and a window; otherwise only the ground lookup
    // runs.
    CGraphicsObject* const pGraphics = m_Manager.GetGraphics();
    HitTestFn Hit;
    if (pGraphics != nullptr && pWindow != nullptr)
    {
        Hit = [pGraphics, pWindow, Screen](CGraphicalObject* pObject) {
            return pGraphics->IntersectDistanceOfObject(pObject, Screen, pWindow);
        };
    }
    CMap const* const pMap = CMap::AccessInstance();
    OffMapFn OffMap;
    // The map's terrain test is used only when the map is loaded and matches the grid's size, so
    // that pixel coordinates agree; otherwise the grid's own terrain values decide.
    if (pMap->IsLoaded() && pMap->GetWidth() == m_Manager.GetGrid().GetWidth() &&
        pMap->GetHeight() == m_Manager.GetGrid().GetHeight())
    {
        OffMap = [pMap](int32_t x, int32_t y) {
            CTerrain const* const pTerrain = pMap->GetTerrain(CPixel(x, y));
            return pTerrain == nullptr || pTerrain->GetColourIndices().empty() ||
                   pTerrain->GetColourIndices().front() == 255;
        };
    }
    return GetProvince(Screen, pCamera, Hit, OffMap, bOffMap);
}
