// CCityView: the province panel's small 3D town of the owner's culture, read from a scene file of named locators and
// one mesh per object kind; its objects, camera flights, picking and the town's activity, forts and water.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsset.h"

class CDisplayWindow;
class CGraphicsObject;
class CInputEvent;
class CLight;
class CMouse;

// A placed object of the scene: drawn with one technique normally and another while the mouse is over it.
class CCityViewObject : public C3dVisibleObject
{
public:
    static constexpr char DEFAULT_TECHNIQUE[] = "NoGlow";
    static constexpr char DEFAULT_HIGHLIGHT_TECHNIQUE[] = "TGlowAndTexture";

    // Empty names take the defaults.
    CCityViewObject(C3dObjectType* pType, CString const& technique, CString const& highlightTechnique);

    void ConfigureShader() override {}
    CString const& GetTec() override { return m_bHighlighted ? m_HighlightTechnique : m_Technique; }
    bool HasTec() override { return true; }
    void SetHighlighted(bool bHighlighted) { m_bHighlighted = bHighlighted; }
    bool IsHighlighted() const { return m_bHighlighted; }

private:
    bool m_bHighlighted = false;
    CString m_Technique;
    CString m_HighlightTechnique;
};

// A scene object and its locator name in lower case.
struct SObjectContainer
{
    CGraphicalObject* m_pObject = nullptr; // not owned
    CString m_Name;
};

// What the scene asks of the panel that shows it.
class CCityViewHost
{
public:
    // Whether the name is a building's, so that its house may be pointed at and clicked.
    virtual bool IsClickable(CString const& name) const = 0;
    virtual void SetMouseOver(CString const& name) = 0;
    virtual void ResetMouseOver() = 0;
    virtual void BuildingClicked(CString const& name) = 0;
    // The camera went back to the overview after a close-up.
    virtual void ResetCityView() = 0;

protected:
    virtual ~CCityViewHost() = default;
};

namespace cityscene
{
// Locator name (lower case) to its matrix as the file holds it.
using CLocatorTable = std::map<std::string, CMatrix4<float>>;

// A scene file's locators: the table, the names to place in file order, and what was refused on the way (a line
// each: names too long for the name buffer, transforms of another size than 16 floats, repeated names).
struct SLocators
{
    CLocatorTable m_Table;
    std::vector<CString> m_Placement;
    std::vector<std::string> m_Refused;
};

// Reads the scene file; false when it cannot be opened or holds no data object.
bool ReadLocators(CString const& path, SLocators& locators);
// Whether a locator names an object to place: none of the tool's views and helpers, and "water_0" only as part of
// "antiwater_0".
bool IsPlaced(CString const& name);
// The file's matrix in the game's space: the x-z coupling and the z of the translation negated.
CMatrix4<float> ConvertLocator(CMatrix4<float> const& fileMatrix);
// The kind of a locator name (up to its last underscore); empty without an underscore.
CString KindOf(CString const& name);
// How many of the houses a town of the activity level lights: 5 at level 0, all at 1, never more than there are.
int32_t LitHouseCount(int32_t houses, float level);
// The upward stretch of the fort walls of a fort level (level 1: 0.667, level 6: 1.5).
float FortScale(int32_t level);
// The building whose locators a close-up of the building uses.
CString CloseUpBase(CString const& building);
// The sound a close-up of the building plays in a culture's town.
CString CloseUpSound(CString const& building, CString const& culture);
// The fog's start and end for the overview or a close-up at the flight's progress t (0 to 1).
void FogRange(bool bMainCamera, float t, float& start, float& end);
// The water planes' offsets from their locator at a time of the frame clock.
CVector3<float> WaterDrift(int32_t plane, float time);
} // namespace cityscene

// The town. One exists per running game, made when the in-game device objects are restored, for the player's
// culture only; the province panel drives it.
class CCityView
{
public:
    static constexpr char SCENE_FOLDER[] = "gfx\\cityview\\";
    static constexpr char EFFECT_FILE[] = "FX/highlight.fx";
    static constexpr char AMBIENCE_SOUND[] = "cityambience";
    static constexpr char MAIN_CAMERA[] = "main";
    static constexpr char CITY_LIGHT[] = "CityLight";
    static constexpr int32_t WINDOW_X = 10;
    static constexpr int32_t WINDOW_Y = 10;
    static constexpr int32_t WINDOW_WIDTH = 480;
    static constexpr int32_t WINDOW_HEIGHT = 320;
    static constexpr float FIELD_OF_VIEW = 0.61f;
    static constexpr float ASPECT = 1.5f;
    static constexpr float NEAR_PLANE = 100.0f;
    static constexpr float FAR_PLANE = 5000.0f;
    // A camera flight lasts this many seconds of system time.
    static constexpr double FLIGHT_SECONDS = 1.0;

    // The graphics object draws, owns the types and the light; the culture names are the graphical cultures' in
    // index order.
    CCityView(CGraphicsObject& graphics, std::vector<CString> cultureNames);
    ~CCityView();
    CCityView(CCityView const&) = delete;
    CCityView& operator=(CCityView const&) = delete;

    // Builds the scene of one culture (the player's), by index; an index of no culture builds nothing.
    void LoadViews(int32_t playerCulture);
    // Reads the culture's scene below the folder and places its objects; a culture whose scene fails has no scene.
    void CreateScene(CString const& folder, CString const& culture, int32_t index);
    // The converted matrix of a locator of the culture; false, the matrix untouched, when it has none.
    bool GetLocator(CString const& name, CMatrix4<float>& matrix, int32_t culture) const;

    void SetCurrentCulture(int32_t index) { m_nCurrentCulture = index; }
    int32_t GetCurrentCulture() const { return m_nCurrentCulture; }
    bool HasCulture(int32_t index) const;
    // The scene's light from now on (owned by the graphics object).
    void SetLight(CLight* pLight);
    // Lights a share of the generic houses, the same houses for the same seed.
    void SetActivityLevel(float level, int32_t seed);
    // Shows the fort walls stretched for the level; level 0 or less hides them.
    void SetFortSize(int32_t level);
    void ActivateBuilding(CString const& building);
    void DeacivateBuilding(CString const& building);
    // Covers the harbour's water.
    void ActivateOcean();
    // Uncovers it and lays the water planes on the "water_0" locator.
    void DeactivateOcean();

    void Show();
    void Hide();
    bool IsShow() const { return m_bShown; }
    void SetProvinceView(CCityViewHost* pHost) { m_pHost = pHost; }
    // The window's top-left corner on the screen.
    void MoveTo(CPoint<int> const& position);
    void Render();
    // Once a frame with the clock's time: the camera's flight, the pointer leaving, the water.
    void Update(float time);
    void ProcessInput(CInputEvent const& event, CMouse* pMouse);
    // Flies to a building's close-up, or "main"; nothing while a flight runs.
    void ChangeToCamera(CString const& name);
    // The overview camera at once.
    void ResetCamera();

    // The seconds of the flights (the system's time unless a test gives its own).
    void SetTimeSource(std::function<double()> now) { m_Now = std::move(now); }
    CDisplayWindow* GetWindow() const { return m_pWindow; }
    CGraphicsObject& GetGraphics() const { return m_Graphics; }
    CString const& GetCameraName() const { return m_CameraName; }
    bool IsFlying() const { return m_bFlying; }
    CVector3<float> const& GetCameraEnd() const { return m_Path[2]; }
    CVector3<float> const& GetTargetEnd() const { return m_Path[3]; }
    CString const& GetClickedBuilding() const { return m_ClickedBuilding; }
    CCityViewObject* GetHighlighted() const { return m_pHighlighted; }
    std::vector<SObjectContainer> const& GetObjects(int32_t culture) const;
    // The first object of the current culture of the locator name (lower case); null when none.
    CGraphicalObject* FindObject(CString const& name) const;
    std::vector<CGraphicalObject*> const& GetGenericHouses() const { return m_Houses; }
    std::vector<CGraphicalObject*> const& GetForts() const { return m_Forts; }
    CGraphicalObject* GetWaterPlane(int32_t index) const { return m_pWater[index]; }
    std::vector<CString> const& GetLoadedTypes() const { return m_LoadedTypes; }
    // The sound names the camera flights asked for, in order.
    std::vector<CString> const& GetPlayedSounds() const { return m_PlayedSounds; }
    // How many objects the last Render handed to the 3D pass.
    int32_t GetLastDrawnObjects() const { return m_nLastDrawn; }

private:
    struct SCulture
    {
        std::unique_ptr<CGraphicsSet> m_pSet;
        cityscene::CLocatorTable m_Locators;
        std::vector<SObjectContainer> m_Objects;
    };

    SCulture* Current();
    SCulture const* Current() const;
    CString EffectPath() const;
    void Forget(int32_t index);
    void PlaceObjects(CString const& folder, CString const& culture, int32_t index);
    CVector3<float> LocatorPosition(char const* pName) const;
    void PlaySound(CString const& name);
    double Now() const;

    CGraphicsObject& m_Graphics;
    std::vector<CString> m_CultureNames;
    std::vector<SCulture> m_Cultures;
    std::vector<CString> m_Placement;
    std::vector<CString> m_SharedTypes;
    CLight* m_pCityLight = nullptr; // owned by the graphics object
    int32_t m_nCurrentCulture = 0;
    CString m_ClickedBuilding;
    CCityViewHost* m_pHost = nullptr;
    CCityViewObject* m_pHighlighted = nullptr;
    bool m_bClickLatch = false;
    bool m_bMouseInside = false;
    CMouse* m_pMouse = nullptr;
    CString m_CameraName;
    CGraphicalObject* m_pWater[2] = {nullptr, nullptr};
    CMatrix4<float> m_WaterBase[2];
    CGraphicsSet m_Shared;
    bool m_bFlying = false;
    double m_fFlightStart = 0.0;
    // Start position, start target, end position, end target.
    CVector3<float> m_Path[4];
    bool m_bShown = false;
    std::vector<CGraphicalObject*> m_Houses;
    std::vector<CGraphicalObject*> m_Forts;
    std::vector<CString> m_FortNames;
    std::vector<CString> m_LoadedTypes;
    CDisplayWindow* m_pWindow = nullptr; // owned through the graphics object's window list
    std::function<double()> m_Now;
    std::vector<CString> m_PlayedSounds;
    int32_t m_nLastDrawn = 0;
};
