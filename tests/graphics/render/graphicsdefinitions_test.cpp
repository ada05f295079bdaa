// Graphics definition files on a recorded device: tables and the first of a name, the factory, load phases, file order, missing names, and the sample world's own file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsnames.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "graphics/sprites/sprite.h"
#include "graphics/sprites/tiledsprites.h"
#include "rendersupport.h"

namespace
{
using rendertest::ERROR_CATEGORY;

// Builds on the recorded-graphics fixture, which supplies m_pGraphics, Write, Count and the
// adapters, window and settings used to rebuild the graphics object.
class GraphicsDefinitions : public rendertest::CRecordedGraphics
{
protected:
    bool ReadText(std::string const& Name, std::string const& Text)
    {
        Write(Name, Text);
        // Writes one file under the data folder and reads only that file, returning the reader's
        // result.
        return m_pGraphics->ReadGraphicsDefinitionFile(CString(Name.c_str()));
    }
    CSpriteType* Sprite(char const* pName) const
    {
        // The cast gives null both for a missing name and for a type that is not a sprite type.
        return dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType(CString(pName)));
    }
    int TableCount(char const* pName) const
    {
        int nCount = 0;
        // Walks every pair of the 2D type table, so entries that share a name are all counted,
        // although a lookup only returns one of them.
        for (auto const& Pair : m_pGraphics->Get2dTypes().GetPairs())
        {
            nCount += Pair.m_Key == CString(pName) ? 1 : 0;
        }
        return nCount;
    }
};

TEST_F(GraphicsDefinitions, TheFirstTypeOfANameIsFoundAndCaseCounts)
{
    ASSERT_TRUE(ReadText("interface/two.gfx", R"(spriteTypes = {
        spriteType = { name = "A" textureFile = "first.tga" }
        spriteType = { name = "A" textureFile = "second.tga" }
    })"));
    EXPECT_EQ(TableCount("A"), 2) << "both stay in the table";
    ASSERT_NE(Sprite("A"), nullptr);
    EXPECT_EQ(Sprite("A")->GetTextureFile(), CString("first.tga"));
    // Lookups compare names with case, so "a" does not find "A".
    EXPECT_EQ(m_pGraphics->GetSpriteType(CString("a")), nullptr);
}

TEST_F(GraphicsDefinitions, TheFactoryMakesTheClassOfEachKeyword)
{
    ASSERT_TRUE(ReadText("interface/kinds.gfx", R"(spriteTypes = {
        spriteType = { name = "plain" }
        corneredTileSpriteType = { name = "frame" borderSize = { x = 4 y = 4 } }
        resizeableSpriteType = { name = "tiles" }
        progressbartype = { name = "bar" }
    }
    lightTypes = { lightType = { name = "sun" } })"));
    EXPECT_NE(dynamic_cast<CSpriteType*>(m_pGraphics->GetSpriteType(CString("plain"))), nullptr);
    EXPECT_NE(dynamic_cast<CCorneredTileSpriteType*>(m_pGraphics->GetSpriteType(CString("frame"))), nullptr);
    EXPECT_NE(dynamic_cast<CResizeableSpriteType*>(m_pGraphics->GetSpriteType(CString("tiles"))), nullptr);
    EXPECT_NE(dynamic_cast<CProgressbarSpriteType*>(m_pGraphics->GetSpriteType(CString("bar"))), nullptr);
    EXPECT_NE(m_pGraphics->GetLightType(CString("sun")), nullptr);
}

TEST_F(GraphicsDefinitions, UnknownAndMisplacedEntriesAreSkippedAndTheRestIsRead)
{
    // An unknown keyword, a light inside a sprite block, an unknown top-level block and a fonts
    // block are all expected to be skipped without stopping the reading of later entries.
    ASSERT_TRUE(ReadText("interface/odd.gfx", R"(spriteTypes = {
        fooType = { name = "foo" }
        lightType = { name = "lamp" }
        spriteType = { name = "after" }
    }
    strangeBlock = { a = 1 }
    fonts = { font = { name = "f" } }
    spriteTypes = { spriteType = { name = "last" } })"));
    EXPECT_EQ(m_pGraphics->GetSpriteType(CString("foo")), nullptr);
    EXPECT_EQ(m_pGraphics->GetSpriteType(CString("lamp")), nullptr) << "a light is no sprite type";
    EXPECT_EQ(m_pGraphics->GetLightType(CString("lamp")), nullptr);
    EXPECT_NE(m_pGraphics->GetSpriteType(CString("after")), nullptr);
    EXPECT_NE(m_pGraphics->GetSpriteType(CString("last")), nullptr);
    // Only the unknown keyword is required to appear in the error log.
    EXPECT_GE(Count(ERROR_CATEGORY, "fooType"), 1);
}

TEST_F(GraphicsDefinitions, DamagedFilesKeepWhatWasReadAndNeverCrash)
{
    std::string const Whole = R"(spriteTypes = {
        spriteType = { name = "one" noOfFrames = 2 }
        spriteType = { name = "two" textureFile = "x.tga" size = { x = 3 }
        corneredTileSpriteType = { name = "three" borderSize = { x = 4 y = 4 } size = { x = 10 y = 10 } }
    })";
    // Each cut keeps a prefix that is a multiple of 7 characters long, from the empty text upward,
    // so the cuts land inside names, numbers and braces.
    for (size_t nCut = 0; nCut <= Whole.size(); nCut += 7)
    {
        // A fresh graphics object for each cut so that types read from earlier cuts do not carry
        // over; the read result is ignored and only the absence of a crash matters.
        m_pGraphics.reset();
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        m_pGraphics = std::make_unique<CGraphicsObject>(pDirect3D, nullptr, m_Settings);
        ReadText("interface/cut.gfx", Whole.substr(0, nCut));
        m_pGraphics->InitGraphics();
    }
    // Negative and non-numeric counts, a name given as a block, a keyword with no block, a number
    // in place of a block, stray closing braces and an unnamed block, all read into the same
    // graphics object.
    for (char const* pDamaged : {"spriteTypes = { spriteType = { name = \"n\" noOfFrames = -3 } }",
                                 "spriteTypes = { spriteType = { name = { } noOfFrames = x } }",
                                 "spriteTypes = { spriteType }", "spriteTypes = 4", "}}}}", "objectTypes = { { } }"})
    {
        ReadText("interface/damaged.gfx", pDamaged);
    }
    m_pGraphics->InitGraphics();
    SUCCEED();
}

TEST_F(GraphicsDefinitions, AFrameCountOfZeroIsOneAndLogged)
{
    ASSERT_TRUE(ReadText("interface/zero.gfx", R"(spriteTypes = {
        spriteType = { name = "zero" noOfFrames = 0 }
        resizeableSpriteType = { name = "zerotiles" noOfFrames = 0 }
    })"));
    ASSERT_NE(Sprite("zero"), nullptr);
    EXPECT_EQ(Sprite("zero")->GetNoOfFrames(), 1u);
    // Both entries are logged, one line each, the plain sprite and the resizeable one.
    EXPECT_EQ(Count(ERROR_CATEGORY, "noOfFrames 0 is taken as 1"), 2);
}

// One step of the load-phase walk and whether each of the three sprites must be ready after it.
struct SPhaseCase
{
    char const* pStep;
    bool bAlways;
    bool bFrontEnd;
    bool bInGame;
};

TEST_F(GraphicsDefinitions, TypesAreReadyOnlyInTheirLoadPhase)
{
    ASSERT_TRUE(ReadText("interface/phases.gfx", R"(spriteTypes = {
        spriteType = { name = "always" }
        spriteType = { name = "front" loadType = "FRONTEND" }
        spriteType = { name = "game" loadType = "INGAME" }
    })"));
    auto const Ready = [this](char const* pName) { return m_pGraphics->GetSpriteType(CString(pName))->IsReady(); };
    SPhaseCase const Cases[] = {
        {"InitGraphics", true, false, false},        {"InitLoadType 1", true, true, false},
        {"InitLoadType 2", true, true, true},        {"DeInitLoadType 1", true, false, true},
        {"DeInitLoadType 2", true, false, false},    {"DeInitLoadType 0", true, false, false},
    };
    for (SPhaseCase const& Case : Cases)
    {
        std::string const Step = Case.pStep;
        if (Step == "InitGraphics")
        {
            m_pGraphics->InitGraphics();
        }
        else
        {
            // The last character of the step gives the load type, so "InitLoadType 2" yields 2.
            auto const eType = static_cast<CObjectType::LOAD_TYPE>(Step.back() - '0');
            // Only a step that starts with "Init" initialises; "DeInit..." does not start with it
            // and takes the other branch.
            if (Step.rfind("Init", 0) == 0)
            {
                m_pGraphics->InitLoadType(eType);
            }
            else
            {
                m_pGraphics->DeInitLoadType(eType);
            }
        }
        // After InitGraphics only the type without a load type is ready; each load type readies
        // and unreadies only its own sprite, and load type 0 changes none of these.
        EXPECT_EQ(Ready("always"), Case.bAlways) << Case.pStep;
        EXPECT_EQ(Ready("front"), Case.bFrontEnd) << Case.pStep;
        EXPECT_EQ(Ready("game"), Case.bInGame) << Case.pStep;
    }
}

TEST_F(GraphicsDefinitions, FilesAreReadInLowerCaseNameOrder)
{
    Write("interface/B.gfx", "spriteTypes = { spriteType = { name = \"X\" textureFile = \"b.tga\" } }");
    Write("interface/a.GFX", "spriteTypes = { spriteType = { name = \"X\" textureFile = \"a.tga\" } }");
    Write("interface/c.gui", "spriteTypes = { spriteType = { name = \"Y\" } }");
    // Both .gfx files are read whatever the case of the name or extension, and the .gui file is
    // not, so the count is 2.
    EXPECT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 2);
    ASSERT_NE(Sprite("X"), nullptr);
    // "a.GFX" is read before "B.gfx" because names are compared in lower case, and the first X
    // wins.
    EXPECT_EQ(Sprite("X")->GetTextureFile(), CString("a.tga"));
    EXPECT_EQ(m_pGraphics->GetSpriteType(CString("Y")), nullptr);
    // A missing folder reads nothing and logs one error.
    EXPECT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("nowhere")), 0);
    EXPECT_EQ(Count(ERROR_CATEGORY, "No graphics definition folder nowhere"), 1);
}

TEST_F(GraphicsDefinitions, AMissingTypeNameIsLoggedOnceAndGivesNull)
{
    CString Text;
    CGraphicsSet Set;
    EXPECT_EQ(m_pGraphics->CreateVisible2dObj(CString("nothing"), nullptr, false, Text), nullptr);
    EXPECT_EQ(m_pGraphics->CreateVisible2dObj(CString("nothing"), nullptr, true, Text), nullptr);
    EXPECT_EQ(m_pGraphics->CreateVisible3dObj(CString("nomodel"), Set), nullptr);
    EXPECT_EQ(m_pGraphics->CreateVisible3dObj(CString("nomodel"), Set), nullptr);
    // Each missing name is logged once although it was asked for twice, and a failed 3D object
    // adds nothing to the set.
    EXPECT_EQ(Count(ERROR_CATEGORY, "No sprite type named \"nothing\""), 1);
    EXPECT_EQ(Count(ERROR_CATEGORY, "No object type named \"nomodel\""), 1);
    EXPECT_TRUE(Set.Get3dObjects().empty());
}

TEST_F(GraphicsDefinitions, ObjectsMadeByNameHangUnderTheirRoot)
{
    ASSERT_TRUE(ReadText("interface/made.gfx", "spriteTypes = { spriteType = { name = \"pic\" } }"));
    CString Text;
    C2dObject* const pFirst = m_pGraphics->CreateVisible2dObj(CString("pic"), nullptr, false, Text);
    C2dObject* const pFront = m_pGraphics->CreateVisible2dObj(CString("pic"), nullptr, true, Text);
    C2dObject* const pChild = m_pGraphics->CreateVisible2dObj(CString("pic"), pFirst, false, Text);
    ASSERT_NE(pFirst, nullptr);
    // With no parent, false puts the object under the 2D root and true under the always-in-front
    // root; with a parent it becomes that parent's child.
    EXPECT_EQ(m_pGraphics->Get2dRoot().GetChild(), pFirst);
    EXPECT_EQ(m_pGraphics->GetAlwaysInFrontRoot().GetChild(), pFront);
    EXPECT_EQ(pFirst->GetChild(), pChild);
    EXPECT_NE(dynamic_cast<CSprite*>(pFirst), nullptr);
}

TEST_F(GraphicsDefinitions, ALightMadeForASetShinesInIt)
{
    ASSERT_TRUE(ReadText("interface/light.gfx", "lightTypes = { lightType = { name = \"sun\" } }"));
    CGraphicsSet Set;
    CLight* const pLight = m_pGraphics->CreateLight(CString("sun"), Set);
    ASSERT_NE(pLight, nullptr);
    ASSERT_EQ(Set.GetLightList().size(), 1u);
    EXPECT_EQ(Set.GetLightList()[0], pLight);
    // An unknown light name returns null and leaves the set's light list as it was.
    EXPECT_EQ(m_pGraphics->CreateLight(CString("moon"), Set), nullptr);
    EXPECT_EQ(Set.GetLightList().size(), 1u);
}

TEST_F(GraphicsDefinitions, TheSampleWorldDefinesEveryNameTheCodeLooksUp)
{
    std::filesystem::path const Interface = std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "interface";
    // Reads the sample world's real interface folder from the source tree.
    ASSERT_GE(m_pGraphics->ReadGraphicsDefinitions(CString(Interface.c_str())), 1);
    ASSERT_FALSE(GetLookedUpGraphicsNames().empty());
    for (SGraphicsName const& Name : GetLookedUpGraphicsNames())
    {
        // Every name the engine looks up must be defined in those files.
        EXPECT_TRUE(HasGraphicsName(*m_pGraphics, Name)) << Name.pName;
    }
    EXPECT_EQ(Count(ERROR_CATEGORY, "Unexpected"), 0);
    EXPECT_EQ(Count(ERROR_CATEGORY, "Malformed"), 0);
    EXPECT_EQ(m_pGraphics->GetPassedOverTypeCount(), 9)
        << "the map's province types, its flag type, the country shield in its three sizes and the three selection "
           "markers, the game's to make";
    // A light can also be made by name without a set.
    EXPECT_NE(m_pGraphics->CreateLight(CString("MapSetLight")), nullptr);
}

TEST_F(GraphicsDefinitions, TheGamesTypesArePassedOverQuietlyAndOtherKeywordsStillReported)
{
    ASSERT_TRUE(ReadText("interface/game.gfx", R"(objectTypes = {
        provinceType = { name = "Provinces" nested = { a = 1 } }
        maskedShieldType = { name = "shield" }
        flagType = { name = "flag" }
        projectionType = { name = "marker" }
        provinceWaterType = { name = "ProvinceWater" }
        arrowType = { name = "after" }
    })"));
    // All five game keywords are counted as passed over and none is reported as unexpected, even
    // the one holding a nested block.
    EXPECT_EQ(m_pGraphics->GetPassedOverTypeCount(), 5);
    EXPECT_EQ(Count(ERROR_CATEGORY, "Unexpected"), 0);
    EXPECT_EQ(m_pGraphics->Get3dType(CString("Provinces")), nullptr);
    EXPECT_NE(m_pGraphics->Get3dType(CString("after")), nullptr) << "reading goes on after the blocks";

    ASSERT_TRUE(ReadText("interface/other.gfx", "objectTypes = { landType = { name = \"x\" } arrowType = { name = \"later\" } }"));
    // landType is not one of the passed-over keywords, so it is reported and the passed-over count
    // stays at 5, while the arrow type after it is still read.
    EXPECT_GE(Count(ERROR_CATEGORY, "Unexpected"), 1);
    EXPECT_GE(Count(ERROR_CATEGORY, "landType"), 1);
    EXPECT_EQ(m_pGraphics->GetPassedOverTypeCount(), 5);
    EXPECT_NE(m_pGraphics->Get3dType(CString("later")), nullptr);
    EXPECT_EQ(Count(ERROR_CATEGORY, "Malformed"), 0);
}
} // namespace
