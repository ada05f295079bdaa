// The map's files through a mod's folders: textures, models, effects and loading screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "graphics/render/rendersupport.h"
#include "graphics/render/texturehandler.h"
#include "mapfixtures.h"
#include "views/map/mapfiles.h"
#include "views/map/provincemanager.h"
#include "views/map/rz5graphics.h"

namespace
{
// Model text with one frame, one triangle and three vertices; the extending-mod test checks that
// its loaded mesh reports these 3 vertices.
char const VQXA_TRIANGLE[] =
    "model = {\n\tversion = 1.0\n\tframes = 1\n\tframe = {\n\t\tnoOfTriangles = 1\n\t\tnoOfVertices = 3\n"
    "\t\tindices = { 0 1 2 }\n\t\tvertices = { 0 0 0 0 0 1 0 0 0  1 0 0 0 0 1 0 1 0  0 1 0 0 0 1 0 0 1 }\n\t}\n}\n";

// A mod "m" beside the game's folders, its map and graphics folders acting as the test says.
class MapFilesOfAMod : public rendertest::CRecordedGraphics
{
protected:
    // Drops the folder settings that UseMod set, so the next test starts without mod folders, and
    // only then runs the base class teardown.
    void TearDown() override
    {
        CDirectorySettings::Deinit();
        rendertest::CRecordedGraphics::TearDown();
    }
    // Restarts the folder settings so no earlier case's mapping lingers, then points both the map
    // and the graphics folders at mod "m" with the same action, which decides whether a lookup
    // reads the game's folder, the mod's, or the mod's before the game's.
    static void UseMod(int32_t nAction)
    {
        CDirectorySettings::Deinit();
        CDirectorySettings::Init();
        CDirectorySettings& Folders = *CDirectorySettings::AccessInstance();
        Folders.SetDirectory(CDirectorySettings::MAP, CString("map"), CString("mod/m/map"), nAction);
        Folders.SetDirectory(CDirectorySettings::GFX, CString("gfx"), CString("mod/m/gfx"), nAction);
    }
    // Releases the fixture's own graphics object and builds a fresh one over the fixture's
    // adapters, window and settings, so anything it reads at construction, such as the loading
    // screens, is found under the folders set just before the call.
    std::unique_ptr<CRZ5Graphics> MakeGameGraphics()
    {
        m_pGraphics.reset();
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        return std::make_unique<CRZ5Graphics>(pDirect3D, nullptr, m_Settings);
    }
};

// Each case names a file and the folder action and gives the path the lookup must return: with no
// mod or MOD_NONE the game's path; with MOD_EXTEND the mod's copy when it exists, else the game's;
// with MOD_REPLACE the mod's path even though the mod lacks the file.
TEST_F(MapFilesOfAMod, EachFileIsTheModsOrTheGamesAsTheFolderSays)
{
    Write("map/terrain/both.dds", "game");
    Write("map/terrain/game_only.dds", "game");
    Write("mod/m/map/terrain/both.dds", "mod");
    Write("gfx/FX/both.fx", "game");
    Write("mod/m/gfx/FX/both.fx", "mod");
    struct SCase
    {
        int32_t nAction;
        char const* pName;
        bool bMap;
        char const* pExpected;
    };
    SCase const Cases[] = {
        {-1, "terrain/both.dds", true, "map/terrain/both.dds"},
        {CDirectorySettings::MOD_NONE, "terrain/both.dds", true, "map/terrain/both.dds"},
        {CDirectorySettings::MOD_EXTEND, "terrain/both.dds", true, "mod/m/map/terrain/both.dds"},
        {CDirectorySettings::MOD_EXTEND, "terrain/game_only.dds", true, "map/terrain/game_only.dds"},
        {CDirectorySettings::MOD_REPLACE, "terrain/game_only.dds", true, "mod/m/map/terrain/game_only.dds"},
        {CDirectorySettings::MOD_EXTEND, "FX/both.fx", false, "mod/m/gfx/FX/both.fx"},
        {CDirectorySettings::MOD_NONE, "FX/both.fx", false, "gfx/FX/both.fx"},
    };
    for (SCase const& Case : Cases)
    {
        // Resets every case, so the -1 case really runs with no folder settings at all, not with
        // the previous case's mod.
        CDirectorySettings::Deinit();
        // A negative action marks the case that never calls UseMod.
        if (Case.nAction >= 0)
        {
            UseMod(Case.nAction);
        }
        CString const Found = Case.bMap ? FindMapFile(CString(Case.pName)) : FindGraphicsFile(CString(Case.pName));
        // The failure message carries the action and file name, as the loop shares one assertion.
        EXPECT_EQ(std::string(Found.GetCharPtr()), Case.pExpected) << Case.nAction << " " << Case.pName;
    }
}

// The mod has an 8-wide province border and the model, while the game alone has a 4-wide province
// border and the country border; under MOD_EXTEND the mod's copy must win and the game's must fill
// the gaps.
TEST_F(MapFilesOfAMod, TheMapsTexturesAndModelsComeFromAnExtendingMod)
{
    Write("map/terrain/province_border.tga", rendertest::TgaBytes(4, 4, 0xFF000000u));
    Write("mod/m/map/terrain/province_border.tga", rendertest::TgaBytes(8, 8, 0xFF000000u));
    Write("map/terrain/country_border.tga", rendertest::TgaBytes(4, 4, 0xFF000000u));
    Write("mod/m/map/terrain/mapobjects/modded.vqxa", VQXA_TRIANGLE);
    UseMod(CDirectorySettings::MOD_EXTEND);
    CMapGrid Grid = maptest::OpenSea(20, 20);
    // The land terrain asks for the model "modded", which exists only in the mod's mapobjects
    // folder, so finding its mesh proves that model lookups also pass through the mod.
    Grid.AccessTerrains()[maptest::LAND].Objects = {{"modded", 0.5f}};
    maptest::PaintLand(Grid, 1, 2, 2, 10, 10);
    Grid.DeriveProvinces();
    CProvinceManager Manager(m_pGraphics.get());
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    CTextureHandler const& Textures = m_pGraphics->GetTextureHandler();
    ASSERT_EQ(Manager.GetBorderTextures().size(), 6u);
    // Width 8 can only come from the mod's copy, as the game's is 4 wide.
    EXPECT_EQ(Textures.GetSize(Manager.GetBorderTextures()[0]).x, 8) << "the mod's border";
    // Width 4 shows that a border the mod lacks falls back to the game's file.
    EXPECT_EQ(Textures.GetSize(Manager.GetBorderTextures()[2]).x, 4) << "the game's, which the mod lacks";
    ASSERT_EQ(Manager.GetMapObjectMeshes().size(), 1u);
    ASSERT_NE(Manager.GetMapObjectMeshes()[0], nullptr);
    EXPECT_EQ(Manager.GetMapObjectMeshes()[0]->GetVertexCount(), 3);
    EXPECT_EQ(Count(LOG_KEY_ERROR, "has no model"), 0);
}

// Here the border and the model exist only in the game's folders, so under MOD_REPLACE neither is
// found.
TEST_F(MapFilesOfAMod, AReplacingModsMapFolderIsTheOnlyOneRead)
{
    Write("map/terrain/province_border.tga", rendertest::TgaBytes(4, 4, 0xFF000000u));
    Write("map/terrain/mapobjects/game.vqxa", VQXA_TRIANGLE);
    UseMod(CDirectorySettings::MOD_REPLACE);
    CMapGrid Grid = maptest::OpenSea(20, 20);
    Grid.AccessTerrains()[maptest::LAND].Objects = {{"game", 0.5f}};
    maptest::PaintLand(Grid, 1, 2, 2, 10, 10);
    Grid.DeriveProvinces();
    CProvinceManager Manager(m_pGraphics.get());
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    // The border's handle exists but holds no texture.
    EXPECT_EQ(m_pGraphics->GetTextureHandler().GetTexture(Manager.GetBorderTextures()[0]), nullptr);
    ASSERT_EQ(Manager.GetMapObjectMeshes().size(), 1u);
    // The object keeps its slot with a null mesh, and the error names the path inside the mod that
    // was tried.
    EXPECT_EQ(Manager.GetMapObjectMeshes()[0], nullptr);
    EXPECT_EQ(Count(LOG_KEY_ERROR, "The map object game has no model in mod/m/map/terrain/mapobjects/game.vqxa"), 1);
}

// Game screens a and b, mod screens b (damaged) and c plus a text file: extending joins them by
// name into a, b, c, skipping the text file, and the mod's b replaces the game's even though it
// cannot load.
TEST_F(MapFilesOfAMod, LoadingScreensJoinTheModsAndTheGamesByName)
{
    Write("gfx/loadingscreens/a.dds", rendertest::DdsBytes(4, 4, 0xFF102030u));
    Write("gfx/loadingscreens/b.dds", rendertest::DdsBytes(4, 4, 0xFF102030u));
    Write("mod/m/gfx/loadingscreens/b.dds", std::string(100, '\x7f'));
    Write("mod/m/gfx/loadingscreens/c.dds", rendertest::DdsBytes(4, 4, 0xFF102030u));
    Write("mod/m/gfx/loadingscreens/readme.txt", "not a picture");
    UseMod(CDirectorySettings::MOD_EXTEND);
    {
        // The inner scope destroys the first graphics object before the folders change and a
        // second one is built.
        std::unique_ptr<CRZ5Graphics> pGraphics = MakeGameGraphics();
        ASSERT_EQ(pGraphics->GetLoadingScreenCount(), 3);
        EXPECT_EQ(pGraphics->GetLoadingScreenNames()[0], CString("a.dds"));
        EXPECT_EQ(pGraphics->GetLoadingScreenNames()[1], CString("b.dds"));
        EXPECT_EQ(pGraphics->GetLoadingScreenNames()[2], CString("c.dds"));
        EXPECT_TRUE(pGraphics->HasLoadingScreen(0));
        EXPECT_FALSE(pGraphics->HasLoadingScreen(1)) << "the mod's damaged b.dds takes the game's place";
        EXPECT_TRUE(pGraphics->HasLoadingScreen(2));
    }
    // Replacing reads only the mod's folder: b and c, with c loaded at index 1.
    UseMod(CDirectorySettings::MOD_REPLACE);
    std::unique_ptr<CRZ5Graphics> pGraphics = MakeGameGraphics();
    ASSERT_EQ(pGraphics->GetLoadingScreenCount(), 2);
    EXPECT_EQ(pGraphics->GetLoadingScreenNames()[0], CString("b.dds"));
    EXPECT_TRUE(pGraphics->HasLoadingScreen(1));
}
} // namespace
