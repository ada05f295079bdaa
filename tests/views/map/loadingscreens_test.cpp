// The loading screens: which picture each loading line shows, and the text left out without its font.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "graphics/render/rendersupport.h"
#include "mapfixtures.h"
#include "engine/system/log.h"
#include "graphics/render/primitives.h"
#include "views/map/provincemanager.h"
#include "views/map/provincetypes.h"
#include "views/map/rivermanager.h"
#include "views/map/rz5graphics.h"

namespace
{
// The game graphics object over a scripted card, made after the test wrote its loading screens.
class LoadingScreens : public rendertest::CRecordedGraphics
{
protected:
    std::unique_ptr<CRZ5Graphics> MakeGraphics(int32_t nScreens)
    {
        for (int32_t i = 0; i < nScreens; ++i)
        {
            // Adding i to the colour makes each picture's bytes differ.
            Write("gfx/loadingscreens/screen" + std::to_string(i) + ".dds", rendertest::DdsBytes(4, 4, 0xFF102030u + i));
        }
        // A file that is not .dds is left out: three screens give a count of three.
        Write("gfx/loadingscreens/notes.txt", "not a picture");
        m_pGraphics.reset();
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        return std::make_unique<CRZ5Graphics>(pDirect3D, nullptr, m_Settings);
    }
};

TEST_F(LoadingScreens, NextScreenStopsAtTheLastAndDeletingWrapsToTheFirst)
{
    std::unique_ptr<CRZ5Graphics> pGraphics = MakeGraphics(3);
    ASSERT_TRUE(pGraphics->HasDevice());
    EXPECT_EQ(CRZ5Graphics::_pRZ5Graphics, pGraphics.get());
    ASSERT_EQ(pGraphics->GetLoadingScreenCount(), 3);
    EXPECT_EQ(pGraphics->GetLoadingScreenNames()[0], CString("screen0.dds"));
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(pGraphics->HasLoadingScreen(i)) << i;
    }
    std::vector<int32_t> Shown;
    for (int32_t i = 0; i < 3; ++i)
    {
        pGraphics->ShowLoadText("Loading", true, true);
        Shown.push_back(pGraphics->GetShownLoadingScreen());
    }
    // Showing starts at screen 0; each call with the last flag true moves on one, 1 then 2, and at
    // the last screen it stays at 2.
    EXPECT_EQ(Shown, (std::vector<int32_t>{1, 2, 2}));
    pGraphics->DeleteLoadingScreens();
    // After deletion screen 0 is still loaded and screen 2 is not.
    EXPECT_TRUE(pGraphics->HasLoadingScreen(0));
    EXPECT_FALSE(pGraphics->HasLoadingScreen(2));
    m_Recording.Clear();
    pGraphics->ShowLoadText("Loading", true, false);
    // The index stays at 2, but since that picture is gone the shown screen falls back to 0.
    EXPECT_EQ(pGraphics->GetLoadingScreenIndex(), 2);
    EXPECT_EQ(pGraphics->GetShownLoadingScreen(), 0);
    // A whole frame is presented even without the loading font.
    EXPECT_GT(m_Recording.Lines().size(), 0u);
    pGraphics.reset();
    // Destroying the graphics object clears the static instance pointer.
    EXPECT_EQ(CRZ5Graphics::_pRZ5Graphics, nullptr);
}

TEST_F(LoadingScreens, WithoutPicturesOnlyTheClearedFrameShowsAndTextAloneDrawsNothing)
{
    std::unique_ptr<CRZ5Graphics> pGraphics = MakeGraphics(0);
    EXPECT_EQ(pGraphics->GetLoadingScreenCount(), 0);
    pGraphics->ShowLoadText("Loading", true, true);
    // With no pictures there is nothing to show, which is reported as -1.
    EXPECT_EQ(pGraphics->GetShownLoadingScreen(), -1);
    m_Recording.Clear();
    // With both flags false and no pictures, not a single line is recorded.
    pGraphics->ShowLoadText("Loading", false, false);
    EXPECT_EQ(m_Recording.Lines().size(), 0u) << m_Recording.Text();
}
} // namespace

namespace
{
// The game's definition types, read by the game graphics object from a definition file.
class ProvinceTypesRead : public rendertest::CRecordedGraphics
{
};

TEST_F(ProvinceTypesRead, TheGameGraphicsMakesBothProvinceTypesAndTheManagerUsesThem)
{
    // One definition file naming both types; the read below reports one file.
    Write("interface/map.gfx", "objectTypes = {\n\tprovinceType = { name = \"Provinces\" }\n"
                               "\tprovinceWaterType = { name = \"ProvinceWater\" }\n}\n");
    m_pGraphics.reset();
    auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
    pDirect3D->SetDeviceWindow(&m_Window);
    CRZ5Graphics Graphics(pDirect3D, nullptr, m_Settings);
    ASSERT_EQ(Graphics.ReadGraphicsDefinitions(CString("interface")), 1);
    // The types are asked for only after InitGraphics.
    Graphics.InitGraphics();
    auto* const pLand = dynamic_cast<CProvinceType*>(Graphics.Get3dType("Provinces"));
    auto* const pWater = dynamic_cast<CProvinceWaterType*>(Graphics.Get3dType("ProvinceWater"));
    ASSERT_NE(pLand, nullptr);
    ASSERT_NE(pWater, nullptr);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "provinceType"), 0);

    CMapGrid Grid = maptest::OpenSea(60, 30);
    maptest::PaintLand(Grid, 1, 2, 2, 6, 6);
    Grid.DeriveProvinces();
    CProvinceManager Manager(&Graphics);
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    // The land province's collision object uses the land type and the sea zone's uses the water
    // type.
    EXPECT_EQ(Manager.GetProvince(1)->GetCollisionObject()->GetType(), pLand);
    EXPECT_EQ(Manager.GetProvince(maptest::SEA_ZONE)->GetCollisionObject()->GetType(), pWater);
    // On a device the terrain went to its buffers.
    EXPECT_TRUE(Manager.GetQuad(0).TerrainVertices.empty());
    // The vertex list was emptied into the device buffers, but its count is still kept.
    EXPECT_EQ(Manager.GetQuad(0).nTerrainVertices, 16 * 4);
}

TEST_F(ProvinceTypesRead, TheSampleWorldsMapFileGivesTheGameItsTypesAndLight)
{
    m_pGraphics.reset();
    auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
    pDirect3D->SetDeviceWindow(&m_Window);
    CRZ5Graphics Graphics(pDirect3D, nullptr, m_Settings);
    std::filesystem::path const Interface = std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "interface";
    // Four definition files are read from the sample world's interface folder.
    ASSERT_EQ(Graphics.ReadGraphicsDefinitions(CString(Interface.c_str())), 4) << "core, effects, fonts and map";
    EXPECT_NE(dynamic_cast<CProvinceType*>(Graphics.Get3dType("Provinces")), nullptr);
    EXPECT_NE(dynamic_cast<CProvinceWaterType*>(Graphics.Get3dType("ProvinceWater")), nullptr);
    EXPECT_NE(Graphics.CreateLight(CString("MapSetLight")), nullptr);
    EXPECT_EQ(Graphics.GetPassedOverTypeCount(), 0) << "the game's object makes its own types";
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "Unexpected"), 0);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "Malformed"), 0);
}
} // namespace

namespace
{
TEST_F(LoadingScreens, ADamagedPictureLeavesItsEntryEmptyAndTheNextIsShown)
{
    // One picture is cut short after 90 bytes and one is 300 bytes of filler.
    Write("gfx/loadingscreens/a_cut.dds", rendertest::DdsBytes(4, 4, 0xFF000000u).substr(0, 90));
    Write("gfx/loadingscreens/b_junk.dds", std::string(300, '\x7f'));
    std::unique_ptr<CRZ5Graphics> pGraphics = MakeGraphics(1);
    // Broken pictures still hold entries: the names order a_cut, b_junk, screen0, so the one good
    // picture is entry 2.
    ASSERT_EQ(pGraphics->GetLoadingScreenCount(), 3);
    EXPECT_FALSE(pGraphics->HasLoadingScreen(0));
    EXPECT_FALSE(pGraphics->HasLoadingScreen(1));
    EXPECT_TRUE(pGraphics->HasLoadingScreen(2));
    pGraphics->ShowLoadText("Loading", true, false);
    // Showing skips the two empty entries and lands on entry 2.
    EXPECT_EQ(pGraphics->GetShownLoadingScreen(), 2);
}

// Map objects whose models are cut, damaged or missing are left out, each said once.
class MapObjectModels : public rendertest::CRecordedGraphics
{
};

TEST_F(MapObjectModels, DamagedOrMissingModelsAreLeftOut)
{
    Write("map/terrain/mapobjects/cut.vqxa", "model = {\n\tversion = 1.0\n\tframes = 1\n\tframe = {\n\t\tnoOfTri");
    Write("map/terrain/mapobjects/junk.vqxa", std::string(200, '}'));
    Write("map/terrain/mapobjects/good.vqxa",
          "model = {\n\tversion = 1.0\n\tframes = 1\n\tframe = {\n\t\tnoOfTriangles = 1\n\t\tnoOfVertices = 3\n"
          "\t\tindices = { 0 1 2 }\n\t\tvertices = { 0 0 0 0 0 1 0 0 0  1 0 0 0 0 1 0 1 0  0 1 0 0 0 1 0 0 1 }\n\t}\n}\n");
    CMapGrid Grid = maptest::OpenSea(20, 20);
    // Four objects on the land terrain, in this order; the mesh list below follows it index by
    // index.
    Grid.AccessTerrains()[maptest::LAND].Objects = {{"cut", 0.5f}, {"junk", 0.5f}, {"good", 0.5f}, {"missing", 0.5f}};
    maptest::PaintLand(Grid, 1, 2, 2, 10, 10);
    Grid.DeriveProvinces();
    CProvinceManager Manager(m_pGraphics.get());
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    ASSERT_EQ(Manager.GetMapObjectMeshes().size(), 4u);
    EXPECT_NE(Manager.GetMapObjectMeshes()[2], nullptr);
    // The single good triangle keeps its three vertices.
    EXPECT_EQ(Manager.GetMapObjectMeshes()[2]->GetVertexCount(), 3);
    EXPECT_EQ(Manager.GetMapObjectMeshes()[3], nullptr);
    // The missing model is logged exactly once even though the land covers many pixels.
    EXPECT_EQ(Count(LOG_KEY_ERROR, "The map object missing has no model"), 1);
}
} // namespace

namespace
{
// The province terrain items on a device: welded and put into the quad's item buffers.
class TerrainItemsOnDevice : public rendertest::CRecordedGraphics
{
};

TEST_F(TerrainItemsOnDevice, TwoSlopedSquaresAreWeldedIntoTheItemBuffers)
{
    CMapGrid Grid = maptest::OpenSea(60, 20);
    maptest::PaintLand(Grid, 1, 2, 2, 10, 10);
    Grid.SetPTI(4, 4, true);
    Grid.SetPTI(5, 4, true);
    // Both squares slope towards the south-east, so neither merges; they meet along x = 4.5.
    Grid.SetHeight(4, 4, 0.5f);
    Grid.SetHeight(5, 4, 0.5f);
    Grid.DeriveProvinces();
    CProvinceManager Manager(m_pGraphics.get());
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    SProvincesQuad const& Quad = Manager.GetQuad(0);
    ASSERT_EQ(Quad.ItemIndices.size(), 12u);
    // The weld snaps corners within 0.1 of each other together; the two squares' shared corners agree.
    ASSERT_EQ(Quad.ItemVertices.size(), 8u);
    EXPECT_EQ(Quad.ItemVertices[3], Quad.ItemVertices[4]);
    EXPECT_FLOAT_EQ(Quad.ItemVertices[2][1], 0.5f);
    EXPECT_FLOAT_EQ(Quad.ItemVertices[0][1], 1.0f);
    EXPECT_EQ(Quad.Items->GetVertexCount(), 8);
    // Four triangles, twelve indices.
    EXPECT_EQ(Quad.Items->GetFaceCount(), 4);
    // A quad without item pixels has an empty container.
    EXPECT_TRUE(Manager.GetQuad(1).Items->IsEmpty());
}
} // namespace

namespace
{
// Rivers on a device: one managed strip each, and only the strips meeting the view are drawn.
class RiversOnDevice : public rendertest::CRecordedGraphics
{
};

TEST_F(RiversOnDevice, OnlyStripsMeetingTheViewAreDrawn)
{
    CMapGrid Grid = maptest::OpenSea(200, 20);
    maptest::PaintLand(Grid, 1, 0, 0, 200, 20);
    for (int32_t const x0 : {10, 150})
    {
        // Two rivers along row 5, one from x 10 to 19 and one from x 150 to 159, each starting
        // from its own source.
        Grid.AccessRiverSources().push_back(CPixel(x0, 5));
        Grid.SetRiver(x0, 5, 0);
        for (int32_t x = x0 + 1; x < x0 + 10; ++x)
        {
            Grid.SetRiver(x, 5, 4);
        }
    }
    CRiverManager Rivers(Grid, m_pGraphics.get());
    // Each source gives one strip.
    ASSERT_EQ(Rivers.GetStrips().size(), 2u);
    D3DXMATRIX Identity;
    D3DXMatrixIdentity(&Identity);
    // The view is taken as a centre and a width: centre 15, width 40 spans -5 to 35 and meets only
    // the first river; centre 100, width 200 spans 0 to 200 and meets both; centre 100, width 20
    // spans 90 to 110 and meets neither.
    EXPECT_EQ(Rivers.Render(15.0f, 5.0f, 40.0f, 20.0f, Identity, Identity, nullptr, 0.0f), 1);
    EXPECT_EQ(Rivers.Render(100.0f, 5.0f, 200.0f, 20.0f, Identity, Identity, nullptr, 0.0f), 2);
    EXPECT_EQ(Rivers.Render(100.0f, 5.0f, 20.0f, 20.0f, Identity, Identity, nullptr, 0.0f), 0);
}
} // namespace

namespace
{
// The map's effects and textures come from the data folder when there is a device.
class MapResourcesOnDevice : public rendertest::CRecordedGraphics
{
};

TEST_F(MapResourcesOnDevice, BorderTexturesAndTheFullBorderTechnique)
{
    Write("map/terrain/province_border.tga", rendertest::TgaBytes(4, 4, 0xFF000000u));
    CMapGrid Grid = maptest::OpenSea(20, 20);
    maptest::PaintLand(Grid, 1, 2, 2, 6, 6);
    Grid.DeriveProvinces();
    CProvinceManager Manager(m_pGraphics.get());
    ASSERT_TRUE(Manager.LoadGrid(std::move(Grid)));
    EXPECT_EQ(Manager.GetBorderTechnique(), CString("TerrainShader_Border"));
    // The border texture list has six entries, and the first is a valid index after the .tga was
    // written.
    ASSERT_EQ(Manager.GetBorderTextures().size(), 6u);
    EXPECT_GE(Manager.GetBorderTextures()[0], 0);
}
} // namespace
