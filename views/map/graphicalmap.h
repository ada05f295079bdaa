// CRZ5GraphicalMap: the one graphical world map: its province manager, its graphics sets, and the frame's update and draw.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "graphics/render/graphicsset.h"
#include "views/map/mapcolours.h"
#include "views/map/mappasses.h"
#include "views/map/provinceframe.h"
#include "views/map/provincemanager.h"
#include "views/map/provincenames.h"

class CDrawingFont;
class CGraphicalObject;
class CLight;
class CMap;
class CMapRenderingOptions;
class CRZ5Camera;
class CRZ5Graphics;

// The map registers itself as the one graphical map while it lives. A map
// beyond what the view draws is refused at construction (one logged line):
// the map then draws nothing and the game goes on without a map view.
class CRZ5GraphicalMap
{
public:
    static constexpr float NEAR_HEIGHT = CMapPasses::NEAR_HEIGHT;
    static constexpr char const* LIGHT_TYPE = "MapSetLight";
    static constexpr uint32_t OPTION_SHADOWS = 4;
    static constexpr uint32_t OPTION_NEAR_OBJECTS = 32;
    static constexpr uint32_t OPTION_PARTICLES = 1024;

    CRZ5GraphicalMap(CRZ5Graphics& Graphics, CMap const& Map);
    ~CRZ5GraphicalMap();
    CRZ5GraphicalMap(CRZ5GraphicalMap const&) = delete;
    CRZ5GraphicalMap& operator=(CRZ5GraphicalMap const&) = delete;

    // Whether the province manager holds the map (false when it was refused).
    bool IsLoaded() const { return m_ProvinceManager.IsLoaded(); }

    void SetDisplayWindow(CDisplayWindow* pWindow) { m_pDisplayWindow = pWindow; }
    CDisplayWindow* GetDisplayWindow() const { return m_pDisplayWindow; }
    CRZ5Graphics& GetGraphics() { return m_Graphics; }
    // The units' figures the records show; none until the screen sets its owner.
    void SetUnitAvatars(TUnitAvatars* pAvatars) { m_pUnitAvatars = pAvatars; }
    TUnitAvatars* GetUnitAvatars() const { return m_pUnitAvatars; }
    // The camera the frame update and picking use between frames.
    void SetRZ5Camera(CRZ5Camera* pCamera) { m_pCamera = pCamera; }
    CRZ5Camera* GetRZ5Camera() const { return m_pCamera; }
    // The options in force for the passes and sets; the settings' unless given.
    void SetOptions(CMapRenderingOptions const* pOptions);

    // Flag, city-side and port models of every province that has a controller.
    void InitialiseFlags();

    // Per frame, in this order.
    void Update(CRZ5Camera& Camera, CDisplayWindow& Window);
    void PreRender(CRZ5Camera& Camera, CDisplayWindow& Window);
    void Render(CRZ5Camera& Camera, CDisplayWindow& Window);

    // Null for an id without a record.
    CProvinceInterface* GetProvince(int32_t nProvince) const { return m_ProvinceManager.GetProvince(nProvince); }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    // The mean of the nine heights at the pixel and around it.
    float GetTopology(float x, float y) const;
    float GetTopology(CPixel const& Pixel) const;
    // The single height at (x + 0.5, y + 0.5).
    float GetExactTopology(float x, float y) const;

    // The object becomes the last child of the province's object, placed at
    // the province's reference pixel plus its own x and z (and on the ground
    // when asked); the next Update places every province object again. A
    // province without a record leaves everything as it was.
    void AttachToProvince(CProvinceInterface* pRecord, CGraphicalObject* pObject, bool bSetHeight);
    void AttachToProvince(int32_t nProvince, CGraphicalObject* pObject, bool bSetHeight);
    // 0 clears the highlight.
    void SetSelectedProvince(int32_t nProvince) { m_nSelectedProvince = nProvince; }
    int32_t GetSelectedProvince() const { return m_nSelectedProvince; }
    // The province's terrain and its neighbours' once more, without highlight.
    void RenderOneProvince(int32_t nProvince);

    // The province under a screen point with the map's camera and display
    // window (null without either); off-map is set over the map's sea border.
    CProvinceInterface* GetProvince(CVector2<float> const& Screen, bool& bOffMap) const;

    // Game-state changes and colours, forwarded to the province manager; on
    // the record bits the queued provinces' records read the game again.
    SMapRefresh UpdateMap(uint32_t nFlags, std::deque<int> const& Provinces);
    // A map mode's colouring of every province from the game (the player's
    // view; the reference country's standing in the diplomacy mode), then the
    // lookup textures redrawn. The terrain colouring changes nothing.
    void SetMapColours(EMapColouring eColouring, CCountryTag const& Reference = CCountryTag())
    {
        ColourMapFromGame(m_ProvinceManager, eColouring, Reference);
    }
    void SetCountryColors() { SetMapColours(EMapColouring::COUNTRY); }
    void SetReligionColors() { SetMapColours(EMapColouring::RELIGION); }
    void SetTradeColors() { SetMapColours(EMapColouring::TRADE); }
    void SetEmpireColors() { SetMapColours(EMapColouring::EMPIRE); }
    void SetAllyColors(CCountryTag const& Reference = CCountryTag()) { SetMapColours(EMapColouring::ALLY, Reference); }
    void SetFrontendColors() { SetMapColours(EMapColouring::FRONTEND); }
    // The same from given facts (the editor, tests).
    void SetMapColours(EMapColouring eColouring, ProvinceColourFactsFn const& Facts)
    {
        ColourMap(m_ProvinceManager, eColouring, Facts);
    }
    void UpdateColorTexture() { m_ProvinceManager.UpdateColorTexture(); }
    // Empties the visible lists of all nine sets.
    void ClearVisibleLists();

    CProvinceManager& GetProvinceManager() { return m_ProvinceManager; }
    CProvinceFrame& GetFrame() { return m_Frame; }
    CMapPasses& GetPasses() { return m_Passes; }
    // The names and trees, drawn through the passes' hooks.
    CProvinceScenery& GetScenery() { return m_Scenery; }
    // Seconds the names fade in by; the system clock unless given.
    void SetTextClock(std::function<double()> Clock) { m_TextClock = std::move(Clock); }
    // The blocks the last Update placed, in drawing order.
    std::vector<SMapBlockView> const& GetBlocks() const { return m_Blocks; }
    bool IsFullUpdatePending() const { return m_bFullUpdatePending; }
    CGraphicsSet& GetObjectSet() { return m_ObjectSet; }
    CGraphicsSet& GetFarAvatarSet() { return m_FarAvatarSet; }
    CGraphicsSet& GetArrowSet() { return m_ArrowSet; }
    CGraphicsSet& GetLitManagerSet() { return m_LitManagerSet; }
    CGraphicsSet& GetShieldSet() { return m_ShieldSet; }
    CGraphicsSet& GetEffectSet() { return m_EffectSet; }
    CGraphicsSet& GetOverlayEffectSet() { return m_OverlayEffectSet; }
    CGraphicsSet& GetProvinceMeshSet() { return m_ProvinceMeshSet; }
    // What the last Render drew of the sets, in order (for tests and the debug display).
    std::vector<CGraphicsSet const*> const& GetSetsDrawn() const { return m_SetsDrawn; }

    // The blocks the frame update left in view, in its order, with its
    // camera-relative matrices and the window camera's projection; the
    // absolute matrix stays at the block's centre in map pixels.
    static std::vector<SMapBlockView> BlocksInView(CProvinceFrame const& Frame, CProvinceManager const& Manager,
                                                   CCamera const& WindowCamera);

    // The one graphical map; null while none exists. Not owned by this pointer.
    static CRZ5GraphicalMap* _pRZ5GraphicalMap;

private:
    uint32_t Options() const;
    void DrawSet(CDisplayWindow& Window, CGraphicsSet const& Set);

    CRZ5Graphics& m_Graphics;
    CRZ5Camera* m_pCamera = nullptr;
    int32_t m_nSelectedProvince = 0;
    CGraphicsSet m_ObjectSet;
    CGraphicsSet m_FarAvatarSet;
    CGraphicsSet m_ArrowSet;
    CGraphicsSet m_SpareManagerSet;
    CGraphicsSet m_LitManagerSet;
    CGraphicsSet m_ShieldSet;
    CGraphicsSet m_EffectSet;
    CGraphicsSet m_OverlayEffectSet;
    CGraphicsSet m_ProvinceMeshSet;
    CDisplayWindow* m_pDisplayWindow = nullptr;
    CMap const& m_Map;
    CProvinceManager m_ProvinceManager;
    CProvinceFrame m_Frame;
    CMapPasses m_Passes;
    CProvinceScenery m_Scenery;
    // The frame being drawn, for the scenery's hooks.
    CRZ5Camera const* m_pFrameCamera = nullptr;
    CDisplayWindow* m_pDrawnWindow = nullptr;
    std::function<double()> m_TextClock;
    CProvinceInterface* m_pHoveredProvince = nullptr;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bFullUpdatePending = false;
    CDrawingFont* m_pFont = nullptr;
    CLight* m_pObjectLight = nullptr;
    CLight* m_pManagerLight = nullptr;
    CMapRenderingOptions const* m_pOptions = nullptr;
    TUnitAvatars* m_pUnitAvatars = nullptr; // not owned
    std::vector<SMapBlockView> m_Blocks;
    std::vector<CGraphicsSet const*> m_SetsDrawn;
};
