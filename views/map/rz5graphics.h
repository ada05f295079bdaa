// The game's graphics object: the rendering engine's, which the world map extends with its loading screens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text.h"
#include "graphics/render/graphicsobject.h"
#include "views/map/flagtexturemap.h"

struct IDirect3DTexture9;
class CConstruction;
class CCountryTag;
class CCityView;
class CRZ5MovingSmallAvatar;
class CRZ5SmallAvatar;
class CDisplayWindow;
class CFlagObject;
class CGraphicsSet;

// The graphics object the game program makes once at start-up for its
// window and settings and destroys at shutdown.
class CRZ5Graphics : public CGraphicsObject
{
public:
    // Below the graphics folder, the game's or a mod's.
    static constexpr char const* LOADING_SCREEN_SUBFOLDER = "loadingscreens";
    static constexpr char const* LOADING_FONT = "Loading_Font";
    static constexpr int32_t FLAG_CELL_SIZE = 64;
    // The flag type of the provinces' flags.
    static constexpr char const* _StandardFlagType = "StandardFlag";

    // Direct3D is taken over; null leaves the object without a device.
    CRZ5Graphics(IDirect3D9* pDirect3D, HWND hWindow, CGraphicsSettings& Settings);
    ~CRZ5Graphics() override;

    // The game's own definition types ("provinceType", "provinceWaterType",
    // and every "bitmapfont" as the game's font); every other keyword is the
    // engine's.
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override;
    using CFactory::Create;

    // Every ".dds" of the loading-screen folder (the game's and a mod's, as
    // the mod says), sorted by name, each loaded into its entry (null when it
    // does not load).
    void LoadLoadingScreens();
    // Releases every entry but the first, so later loading lines show it.
    void DeleteLoadingScreens();
    // One line of loading text: alone into the frame being drawn, or as a
    // whole frame over the current loading screen (the next one on request).
    // A missing "Loading_Font" leaves the text out.
    void ShowLoadText(CString const& Text, bool bWholeFrame, bool bNextScreen);

    // A projected marker of the named "projectionType" on the province's mesh
    // object, added to the set; the caller owns it. Null (logged once per
    // name) for a name of no projection type.
    class CProjectionObject* CreateProjectionObject(CGraphicsSet& Set, CString const& TypeName,
                                                    class CProvinceCollisionObject* pSurface);

    // A flag of the country on the named flag type, added to the set (which
    // owns it; without a set the caller does); null, logged once per name,
    // when no flag type has the name.
    CFlagObject* CreateOnMapFlag(CCountryTag const& Tag, CGraphicsSet* pSet, CDisplayWindow* pWindow,
                                 CString const& TypeName);
    // Builds or loads the flag atlas from "gfx\flags" for every country of the
    // country database (rebuilt whenever the map's caches were).
    void LoadFlagTextures();
    // The flag atlas of 64 x 64 cells that map flags, shields and the font draw from.
    CFlagTexturemap& GetFlagTexturemap() { return m_FlagAtlas; }
    CFlagTexturemap const& GetFlagTexturemap() const { return m_FlagAtlas; }

    // The game's unit figures: the figure's objects in the first set, its shield in the second.
    CRZ5SmallAvatar* CreateRZ5SmallAvatar(CString const& Model, CGraphicsSet& Set, CGraphicsSet& SecondSet);
    CRZ5MovingSmallAvatar* CreateRZ5MovingSmallAvatar(CConstruction* pConstruction, CString const& Model,
                                                      CGraphicsSet& Set, CGraphicsSet& SecondSet);

    // The province panel's town, made with the in-game device objects for the player's graphical culture (by
    // index) and deleted when they are freed; null in between.
    void LoadCityView(int32_t playerCulture);
    void UnloadCityView();
    CCityView* GetCityView() const { return m_pCityView.get(); }

    int32_t GetLoadingScreenCount() const { return static_cast<int32_t>(m_LoadingScreenNames.size()); }
    std::vector<CString> const& GetLoadingScreenNames() const { return m_LoadingScreenNames; }
    bool HasLoadingScreen(int32_t n) const;
    int32_t GetLoadingScreenIndex() const { return m_nLoadingScreen; }
    // The entry the last whole frame showed, -1 for none.
    int32_t GetShownLoadingScreen() const { return m_nShownScreen; }

    // The game graphics object; null while none exists. Not owned by this pointer.
    static CRZ5Graphics* _pRZ5Graphics;

private:
    void DrawLoadingFrame(CString const& Text);

    std::vector<CString> m_ReportedProjectionTypes;

    CFlagTexturemap m_FlagAtlas{FLAG_CELL_SIZE, FLAG_CELL_SIZE};
    CDrawingFont* m_pLoadingFont = nullptr;
    bool m_bLoadingFontLooked = false;
    std::vector<CString> m_LoadingScreenNames;
    std::vector<IDirect3DTexture9*> m_LoadingScreens;
    int32_t m_nLoadingScreen = 0;
    int32_t m_nShownScreen = -1;
    std::vector<CString> m_MissingTypesLogged;
    std::unique_ptr<CCityView> m_pCityView;
};
