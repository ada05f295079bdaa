// CProvinceFrame: the province manager's per-frame side: which map blocks are in view, where blocks and province objects stand around the camera (the map wraps east-west), what each province shows, and the province under the pointer.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/maths.h"
#include "views/map/maprefresh.h"

class CDisplayWindow;
class CGraphicalObject;
class CGraphicsSet;
class CProvinceInterface;
class CProvinceManager;
class CRZ5Camera;
class CProvinceTexts;
class CTreeSlots;

// What a province shows on the map for the player.
enum EProvinceVisibility : int32_t
{
    PROVINCE_VISIBLE = 0,
    PROVINCE_FOGGED = 1,
    PROVINCE_UNDISCOVERED = 2,
};

// The render mask of the objects attached to a province of the visibility:
// nothing, only objects with bit 1 (greyed), or everything.
uint32_t ProvinceRenderMask(int32_t nVisibility);

// The block grid and the camera's culling window of one frame.
struct SQuadCullingInput
{
    int32_t nQuadsX = 0;
    int32_t nQuadsY = 0;
    int32_t nQuadWidth = 50;
    int32_t nQuadHeight = 50;
    int32_t nMapWidth = 0;
    // Block rows count from the north edge; the window stands in world z, from the south edge.
    int32_t nMapHeight = 0;
    int32_t nCullingWidth = 0;
    int32_t nCullingHeight = 0;
    CVector2<float> Position;
};

struct SQuadCulling
{
    // Blocks to draw: in view or linked from one, ascending, each once.
    std::deque<int32_t> Visible;
    // Each block's flag after the pass; a flag set through a neighbour link
    // survives only on blocks before the block that set it.
    std::vector<uint8_t> Flags;
    // Each block's centre relative to the camera in world x and z, wrapped for blocks in view.
    std::vector<CVector2<float>> Offsets;
    // Blocks whose flag was set before their turn and is now clear.
    std::vector<int32_t> LeftView;
};

// The depth offset of the culling window.
constexpr int32_t QUAD_CULLING_Z_OFFSET = 30;

// The block step: blocks row by row, flags as they stood before the pass.
SQuadCulling CullQuads(SQuadCullingInput const& In, std::vector<std::vector<int32_t>> const& Neighbours,
                       std::vector<uint8_t> const& OldFlags);

// x of an object's translation relative to the camera, brought within
// -400 .. mapWidth - 400.
float WrapObjectX(float x, int32_t nMapWidth);

// Marks stale the records that a map update's flags and province queue name
// (flags with a record bit): each queued province's, or every record when the
// queue is empty, holds -1 or more ids than are refreshed one by one. Ids out
// of range are passed over. Answers how many records were marked.
int32_t MarkStaleRecords(std::vector<std::unique_ptr<CProvinceInterface>> const& Records, uint32_t nFlags,
                         std::deque<int> const& Provinces);

class CProvinceFrame
{
public:
    // Below this camera height the map is near: names, trees, beaches.
    static constexpr float NEAR_HEIGHT = 100.0f;
    static constexpr float WRAP_MARGIN = 400.0f;
    static constexpr float FOG_GREY = 0.6f;

    // What one frame reads of the camera.
    struct SFrameView
    {
        CVector2<float> Position;
        float fHeight = 0.0f;
        int32_t nCullingWidth = 0;
        int32_t nCullingHeight = 0;
        int32_t nMaxHeight = 200;
        CMatrix4<float> View;
        CMatrix4<float> Projection;
        int32_t nViewportWidth = 0;
        int32_t nViewportHeight = 0;
    };
    static SFrameView ViewOf(CRZ5Camera const& Camera);

    struct SQuadMatrices
    {
        CMatrix4<float> World;
        CMatrix4<float> Inverse;
        CMatrix4<float> WorldViewProjection;
    };

    explicit CProvinceFrame(CProvinceManager& Manager);

    // The sets whose visible lists the object step rebuilds (the map's sets).
    void SetGraphicsSets(std::vector<CGraphicsSet*> Sets) { m_Sets = std::move(Sets); }
    // Called for the blocks that left the view while the camera is below its
    // highest zoom less 30: their names give back their fade slots.
    void SetQuadLeftViewHandler(std::function<void(int32_t nQuad)> Handler) { m_QuadLeft = std::move(Handler); }
    // Called each frame for every record whose province the player has
    // discovered, from id 1 up, with the frame's far flag and the province's
    // visibility (before the objects are placed).
    using RecordUpdateFn = std::function<void(CProvinceInterface& Record, bool bFar, int32_t nVisibility)>;
    void SetRecordUpdateHandler(RecordUpdateFn Handler) { m_RecordUpdate = std::move(Handler); }
    // Called each near frame after the block step (names, trees, beaches).
    void SetNearFrameHandler(std::function<void(std::deque<int32_t> const&)> Handler) { m_NearFrame = std::move(Handler); }

    // The names and trees this frame keeps: a block leaving the view gives
    // back its names' slots, and each near frame fills tree slots, then fades
    // and lays out names at the clock's time (seconds). Winter: the
    // provinces whose trees show their winter half.
    void SetScenery(CProvinceTexts* pTexts, CTreeSlots* pTrees, std::function<float()> Clock,
                    std::function<bool(int32_t nID)> Winter = {});
    // After a device reset the next update recomputes every block.
    void OnResetDevice() { m_fLastHeight = 0.0f; }

    // The frame update; forced: an object was attached since the last frame.
    // Answers whether the objects were placed again.
    bool Update(SFrameView const& View, CDisplayWindow* pWindow, bool bForced);
    bool Update(CRZ5Camera const& Camera, CDisplayWindow* pWindow, bool bForced);

    std::deque<int32_t> const& GetVisibleQuads() const { return m_VisibleQuads; }
    SQuadMatrices const& GetQuadMatrices(int32_t nQuad) const;
    // Blocks whose matrices the last moving update computed.
    int32_t GetQuadsRendered() const { return m_nQuadsRendered; }
    // Block steps run so far (an unchanged camera runs none).
    int32_t GetQuadSteps() const { return m_nQuadSteps; }
    bool IsFar() const { return m_bFar; }

    // Province visibility, entry per id (0 for ids without a province).
    int32_t GetVisibility(int32_t nID) const;
    void SetVisibility(int32_t nID, int32_t nVisibility);
    using ProvinceTestFn = std::function<bool(int32_t nID)>;
    // Every province: undiscovered, else fogged, else visible.
    void RefreshVisibility(ProvinceTestFn const& Discovered, ProvinceTestFn const& Fogged);
    // The same for the current game's player; nothing without a player country.
    bool RefreshVisibilityFromGame();

    // What a map update does after the borders (flags, the areas the
    // manager's UpdateMap refreshed): with a player, fog or discovery set
    // every province's visibility, discovery every name's flag; then
    // discovery or trees free the tree slots of the refreshed areas (all of
    // them when refreshed in full) and refill them for the visible blocks,
    // so that newly discovered provinces show their trees at once.
    void ApplyMapUpdate(uint32_t nFlags, SMapRefresh const& Refresh, bool bHasPlayer, ProvinceTestFn const& Discovered,
                        ProvinceTestFn const& Fogged, CProvinceTexts* pTexts, CTreeSlots* pTrees,
                        ProvinceTestFn const& Winter);
    // The same for the current game's player.
    void ApplyMapUpdateFromGame(uint32_t nFlags, SMapRefresh const& Refresh, CProvinceTexts* pTexts, CTreeSlots* pTrees);

    // The province under a screen point: first a hit province object of the
    // visible blocks in order, then the ground under the point. Null, with
    // off-map set, over a pixel without a terrain or whose terrain's first
    // palette index is 255; null above and below the map.
    using HitTestFn = std::function<float(CGraphicalObject* pObject)>;
    using OffMapFn = std::function<bool(int32_t x, int32_t y)>;
    CProvinceInterface* GetProvince(CVector2<float> const& Screen, CRZ5Camera const* pCamera, HitTestFn const& Hit,
                                    OffMapFn const& OffMap, bool& bOffMap) const;
    // With the map's graphics and window, and the one map's terrains.
    CProvinceInterface* GetProvince(CVector2<float> const& Screen, CRZ5Camera const* pCamera, CDisplayWindow* pWindow,
                                    bool& bOffMap) const;

private:
    void PlaceObjects(SFrameView const& View, CDisplayWindow* pWindow);
    void UpdateRecords();
    // Objects straight on a province object (bOnProvince) sit at map-row offsets of its reflected mesh.
    void WalkChildren(CMatrix4<float> const& Parent, CGraphicalObject* pObject, bool bInView, uint32_t nMask,
                      bool bOnProvince);

    CProvinceManager& m_Manager;
    std::vector<CGraphicsSet*> m_Sets;
    std::function<void(int32_t)> m_QuadLeft;
    std::function<void(std::deque<int32_t> const&)> m_NearFrame;
    RecordUpdateFn m_RecordUpdate;
    std::deque<int32_t> m_VisibleQuads;
    std::vector<SQuadMatrices> m_Matrices;
    std::vector<std::vector<int32_t>> m_Neighbours;
    std::vector<int8_t> m_Visibility;
    CVector2<float> m_OldPosition{0.0f, 0.0f};
    float m_fLastHeight = 0.0f;
    bool m_bFar = false;
    int32_t m_nQuadsRendered = 0;
    int32_t m_nQuadSteps = 0;
};
