// The rippling map flag: the cloth's shape and weights, the gusts and their degree, and flags made by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/mathfunctions.h"
#include "engine/core/random.h"
#include "engine/system/log.h"
#include "game/country/countrydatabase.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/rendersupport.h"
#include "support/memoryio.h"
#include "views/map/flagobject.h"
#include "views/map/flagtexturemap.h"
#include "views/map/rz5graphics.h"

namespace
{
TEST(flag_cloth, TheDefaultClothHangsBetweenItsEdgesWithWeightsGrowingToTheFreeEnd)
{
    // BuildCloth(width, height) lays out 2 rows of 40 columns, stored row by row.
    std::vector<SFlagClothVertex> const Cloth = CFlagType::BuildCloth(4.0f, 3.0f);
    ASSERT_EQ(Cloth.size(), 80u);
    struct SCase
    {
        int32_t nColumn;
        float x;
        uint32_t nWeight;
        float u;
    };
    SCase const Cases[] = {
        {0, 0.0f, 0, 0.0f},
        {1, 4.0f / 39.0f, 0, 1.0f / 39.0f},
        {20, 80.0f / 39.0f, 67, 20.0f / 39.0f},
        {38, 152.0f / 39.0f, 242, 38.0f / 39.0f},
        {39, 4.0f, 255, 1.0f},
    };
    for (SCase const& Case : Cases)
    {
        for (int32_t nRow = 0; nRow < 2; ++nRow)
        {
            // A vertex's index is its row times 40 plus its column.
            SFlagClothVertex const& Vertex = Cloth[static_cast<size_t>(nRow * 40 + Case.nColumn)];
            EXPECT_FLOAT_EQ(Vertex.x, Case.x) << Case.nColumn;
            // For a 4 x 3 cloth the two rows sit 2.25 apart, at 1.625 and 3.875.
            EXPECT_FLOAT_EQ(Vertex.y, nRow == 0 ? 1.625f : 3.875f) << Case.nColumn << " row " << nRow;
            EXPECT_FLOAT_EQ(Vertex.z, 0.01f);
            // The weights fit 255 x (column / 39) squared, truncated: column 20 gives 0.263 x 255,
            // or 67; column 38 gives 242; column 1 gives 0.17, or 0. The weight sits in the low
            // byte, with every other byte of the colour zero.
            EXPECT_EQ(Vertex.nDiffuse, Case.nWeight) << Case.nColumn << ": only the blue byte";
            EXPECT_FLOAT_EQ(Vertex.u, Case.u);
            // Each column's u is its column over 39; row 0 samples v 1 and row 1 samples v 0.
            EXPECT_FLOAT_EQ(Vertex.v, nRow == 0 ? 1.0f : 0.0f);
        }
    }
    // A 2 x 1 cloth puts its rows 0.5 apart.
    std::vector<SFlagClothVertex> const Wide = CFlagType::BuildCloth(2.0f, 1.0f);
    EXPECT_FLOAT_EQ(Wide[0].y, 1.75f) << "q 0.5, b 0.75, lift 1";
    EXPECT_FLOAT_EQ(Wide[40].y, 2.25f);

    // 468 bytes hold 234 indices, which is 39 column pairs x 2 triangles x 3. Each pair c, c+1
    // gives the triangles (40+c, c, c+1) and (c+1, 41+c, 40+c), from c = 0 up to c = 38.
    std::vector<uint16_t> const Indices = CFlagType::BuildClothIndices();
    ASSERT_EQ(Indices.size() * sizeof(uint16_t), 468u);
    EXPECT_EQ(std::vector<uint16_t>(Indices.begin(), Indices.begin() + 6), (std::vector<uint16_t>{40, 0, 1, 1, 41, 40}));
    EXPECT_EQ(std::vector<uint16_t>(Indices.end() - 6, Indices.end()), (std::vector<uint16_t>{78, 38, 39, 39, 79, 78}));

    // The pole is a quad 0.1 wide and 3 high, and all four of its vertices carry one colour.
    std::array<SPoleVertex, 4> const Pole = CFlagObject::PoleVertices();
    EXPECT_FLOAT_EQ(Pole[2].x, 0.1f);
    EXPECT_FLOAT_EQ(Pole[2].y, 3.0f);
    for (SPoleVertex const& Vertex : Pole)
    {
        EXPECT_EQ(Vertex.nColour, 0xFF000000u);
    }
}

// The cases fit this rule: take seconds over period, times 360, truncated and wrapped into 0 to
// 359. For example, 0.1 / 5 gives 7.2, or 7; 0.1 / 0.0625 gives 576, or 216; 0.1 / -1 gives -36,
// or 324; 0.1 / -0.0078125 gives -4608, or 72. A period of 0 or -0, a NaN period and NaN seconds
// all give 0.
TEST(flag_gusts, TheDegreeOfAGustStaysInTheTableForEveryPeriod)
{
    float const fNaN = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        float fSeconds;
        float fPeriod;
        int32_t nDegree;
    };
    SCase const Cases[] = {
        {0.1f, 5.0f, 7},      {0.1f, 9.98f, 3},     {0.1f, 0.1f, 0},     {0.1f, 0.0625f, 216},
        {0.1f, -1.0f, 324},   {0.1f, -0.01f, 0},    {0.1f, -0.0078125f, 72}, {0.1f, 0.0f, 0},
        {0.1f, -0.0f, 0},     {0.1f, fNaN, 0},      {fNaN, 5.0f, 0},     {0.0f, 0.0f, 0},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(CFlagObject::GustDegree(Case.fSeconds, Case.fPeriod), Case.nDegree)
            << Case.fSeconds << " s over " << Case.fPeriod;
    }
    // Periods this small make the ratio huge or infinite, but the degree must still land in 0 to
    // 359.
    for (float const fPeriod : {1e-30f, -1e-30f, 1e-3f, -3e-3f, std::numeric_limits<float>::denorm_min()})
    {
        int32_t const nDegree = CFlagObject::GustDegree(0.1f, fPeriod);
        EXPECT_GE(nDegree, 0) << fPeriod;
        EXPECT_LT(nDegree, 360) << fPeriod;
    }
}

// The game graphics object over a scripted card with a flag type read from a definition file and three countries.
class MapFlag : public rendertest::CRecordedGraphics
{
protected:
    // The sine table is filled before any flag moves. The base graphics object is replaced by the
    // game's, and the grid is sized from the three countries, which gives 2 x 2 cells, as the
    // coordinates below show.
    void SetUp() override
    {
        rendertest::CRecordedGraphics::SetUp();
        CMath::Init();
        m_pGraphics.reset();
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        m_pGame = std::make_unique<CRZ5Graphics>(pDirect3D, nullptr, m_Settings);
        support::CMemoryReader Countries(std::string("SRN = { } CRV = { } PAP = { }\n"));
        CCountryDataBase::UninitialiseInstance();
        CCountryDataBase::AccessInstance()->InitFromFile(Countries.get(), nullptr);
        m_pGame->GetFlagTexturemap().SetGrid(CCountryDataBase::AccessInstance()->GetCount());
    }
    // The flags in the set are deleted before the graphics object and the country database are
    // released.
    void TearDown() override
    {
        m_Set.DeleteAndRemoveAll();
        m_pGame.reset();
        CCountryDataBase::UninitialiseInstance();
        rendertest::CRecordedGraphics::TearDown();
    }
    // The types are wrapped in an objectTypes block in a definition file, and the folder is read
    // back. The dynamic_cast answers null when the name is absent or is not a flag type.
    CFlagType* ReadFlagTypes(std::string const& Types, char const* pName = CRZ5Graphics::_StandardFlagType)
    {
        Write("interface/flags.gfx", "objectTypes = { " + Types + " }");
        EXPECT_GE(m_pGame->ReadGraphicsDefinitions(CString("interface")), 1);
        return dynamic_cast<CFlagType*>(m_pGame->Get3dType(CString(pName)));
    }
    // Going from text to tag, tag to id and id back to tag yields the tag as the database itself
    // holds it.
    CCountryTag Tag(char const* pText) const
    {
        CCountryDataBase const& Countries = *CCountryDataBase::AccessInstance();
        return Countries.IDToTag(Countries.TagToID(Countries.GetTag(pText)));
    }

    std::unique_ptr<CRZ5Graphics> m_pGame;
    CGraphicsSet m_Set;
};

TEST_F(MapFlag, TheTypeReadsItsSizeAndKeepsTheDefaultForNoneOrANonsenseOne)
{
    struct SCase
    {
        char const* pSize;
        float fWidth;
        float fHeight;
    };
    // A missing size, a zero size, a negative size and a size missing its y all keep the 4 x 3
    // default.
    SCase const Cases[] = {
        {"", 4.0f, 3.0f},
        {"size = { x = 2 y = 1 }", 2.0f, 1.0f},
        {"size = { x = 0 y = 1 }", 4.0f, 3.0f},
        {"size = { x = -2 y = 1 }", 4.0f, 3.0f},
        {"size = { x = 5 }", 4.0f, 3.0f},
    };
    int32_t nCase = 0;
    for (SCase const& Case : Cases)
    {
        // Each case gets its own name, so a type read in an earlier case cannot answer the lookup.
        std::string const Name = "Flag" + std::to_string(nCase++);
        CFlagType* const pType =
            ReadFlagTypes("flagType = { name = \"" + Name + "\" " + Case.pSize + " }", Name.c_str());
        ASSERT_NE(pType, nullptr) << Case.pSize;
        EXPECT_FLOAT_EQ(pType->GetWidth(), Case.fWidth) << Case.pSize;
        EXPECT_FLOAT_EQ(pType->GetHeight(), Case.fHeight) << Case.pSize;
        // Instantiate makes no object; flags are made through CreateOnMapFlag instead.
        EXPECT_EQ(pType->Instantiate(), nullptr);
        // The device buffers hold 80 vertices and 78 triangles, the counts from BuildCloth and
        // BuildClothIndices. Releasing them zeroes both counts.
        pType->InitForDevice(*m_pGame);
        EXPECT_EQ(pType->GetVertexCount(), 80);
        EXPECT_EQ(pType->GetTriangleCount(), 78);
        pType->DeInitForDevice(*m_pGame);
        EXPECT_EQ(pType->GetVertexCount(), 0);
        EXPECT_EQ(pType->GetTriangleCount(), 0);
    }
}

TEST_F(MapFlag, AFlagIsMadeByNameInItsCountrysCellAndAnUnknownNameIsLoggedOnce)
{
    CFlagType* const pType = ReadFlagTypes("flagType = { name = \"StandardFlag\" }");
    ASSERT_NE(pType, nullptr);
    pType->InitForDevice(*m_pGame);
    CFlagObject* const pSrn = m_pGame->CreateOnMapFlag(Tag("SRN"), &m_Set, nullptr, CRZ5Graphics::_StandardFlagType);
    ASSERT_NE(pSrn, nullptr);
    EXPECT_EQ(m_Set.Get3dObjects().count(pSrn), 1u);
    // The coordinates are columns, rows, then the u and v of the cell's corner. SRN has id 1, so
    // it draws cell 0.
    EXPECT_EQ(pSrn->GetFlagCoords(), (std::array<float, 4>{2.0f, 2.0f, 0.0f, 0.0f}));
    CFlagObject* const pPap = m_pGame->CreateOnMapFlag(Tag("PAP"), &m_Set, nullptr, CRZ5Graphics::_StandardFlagType);
    ASSERT_NE(pPap, nullptr);
    EXPECT_EQ(pPap->GetFlagCoords(), (std::array<float, 4>{2.0f, 2.0f, 0.0f, 0.5f})) << "id 3: cell 2, second row";
    m_Recording.Clear();
    // The recording is cleared so that it holds only this flag's draw.
    pPap->Render(m_pGame.get(), m_pGame->GetDevice(), CMatrix4<float>(), 0.0f, 0, nullptr);

    // Asking twice for an unknown type answers null both times but logs only once, and the set
    // still holds just the two flags.
    EXPECT_EQ(m_pGame->CreateOnMapFlag(Tag("CRV"), &m_Set, nullptr, "NoSuchFlag"), nullptr);
    EXPECT_EQ(m_pGame->CreateOnMapFlag(Tag("CRV"), &m_Set, nullptr, "NoSuchFlag"), nullptr);
    EXPECT_EQ(Count(LOG_KEY_ERROR, "No flag type named NoSuchFlag"), 1);
    EXPECT_EQ(m_Set.Get3dObjects().size(), 2u);
}

TEST_F(MapFlag, GustsComeFromTheRenderersGeneratorAndMoveTheClockBetweenNothingAndTwice)
{
    CFlagType* const pType = ReadFlagTypes("flagType = { name = \"StandardFlag\" }");
    ASSERT_NE(pType, nullptr);
    // The first rand after seed 7 is noted and the generator is reseeded. If a constructor drew
    // from rand, the rand after construction would then differ.
    std::srand(7);
    int const nExpected = std::rand();
    std::srand(7);
    // Two generators seeded alike must give the two flags equal gust periods.
    CSimpleRandom First;
    First.Seed(1234);
    CSimpleRandom Second;
    Second.Seed(1234);
    CFlagObject A(*m_pGame, &m_Set, nullptr, Tag("CRV"), pType, m_pGame->GetFlagTexturemap(), First);
    CFlagObject B(*m_pGame, &m_Set, nullptr, Tag("CRV"), pType, m_pGame->GetFlagTexturemap(), Second);
    // Without a generator, the flag draws from the renderer's own generator, whose state differs
    // from First's.
    CFlagObject Shared(*m_pGame, &m_Set, nullptr, Tag("CRV"), pType, m_pGame->GetFlagTexturemap());
    EXPECT_EQ(std::rand(), nExpected) << "the C library's generator is not drawn";
    EXPECT_EQ(A.GetGustPeriods(), B.GetGustPeriods());
    EXPECT_NE(A.GetGustPeriods(), Shared.GetGustPeriods());
    for (float const fPeriod : A.GetGustPeriods())
    {
        EXPECT_GE(fPeriod, -0.01f);
        EXPECT_LE(fPeriod, 9.98f);
    }
    // CRV has id 2, which is cell 1, column 1 of 2, so u is 0.5.
    EXPECT_EQ(A.GetFlagCoords(), (std::array<float, 4>{2.0f, 2.0f, 0.5f, 0.0f}));

    // Each AdvanceTime uses the gust at the cursor, then moves the cursor on by one.
    A.SetGustPeriod(0, 5.0f);
    A.SetGustPeriod(1, -0.005f);
    A.SetGustPeriod(2, 0.0f);
    // 0.1 s over a 5 s period is degree 7, so the step is 0.1 x (1 + sin 7).
    A.AdvanceTime(0.1f);
    EXPECT_FLOAT_EQ(A.GetAnimationClock(), 0.1f + 0.1f * CMath::Sin(7));
    EXPECT_EQ(A.GetGustCursor(), 1);
    float fBefore = A.GetAnimationClock();
    A.AdvanceTime(0.1f);
    // -0.005 gives -20 periods, which is -7200 degrees and wraps to 0.
    EXPECT_FLOAT_EQ(A.GetAnimationClock() - fBefore, 0.1f) << "a negative period counts as degree 0";
    fBefore = A.GetAnimationClock();
    A.AdvanceTime(0.1f);
    EXPECT_FLOAT_EQ(A.GetAnimationClock() - fBefore, 0.1f) << "a period of 0 counts as degree 0";
    // The remaining gusts keep their random periods. A step is 0.1 x (1 + sine), so it lies
    // between 0 and 0.2.
    for (int32_t i = 3; i < CFlagObject::GUSTS; ++i)
    {
        fBefore = A.GetAnimationClock();
        A.AdvanceTime(0.1f);
        EXPECT_GE(A.GetAnimationClock() - fBefore, 0.0f);
        EXPECT_LE(A.GetAnimationClock() - fBefore, 0.2f + 1e-6f);
    }
    // After GUSTS calls, the cursor has gone round to 0 again.
    EXPECT_EQ(A.GetGustCursor(), 0) << "the cursor wraps after 50 gusts";
}
} // namespace

// The program fills no sine table at its start: the first flag made fills it,
// so that gusts move the cloth and are not still air.
TEST_F(MapFlag, AFlagMadeBeforeTheSineTableIsFilledFillsItAndItsGustsBlow)
{
    // The table is zeroed through const_cast so that the constructor finds it empty.
    CFlagType* const pType = ReadFlagTypes("flagType = { name = \"StandardFlag\" }");
    ASSERT_NE(pType, nullptr);
    auto* const pSines = const_cast<float*>(CMath::GetSinTable());
    std::fill(pSines, pSines + CMath::NO_OF_SINES, 0.0f);
    CSimpleRandom Random;
    Random.Seed(99);
    // Building the flag refills the table, which is indexed in degrees: entry 90 is 1 and Sin(30)
    // is 0.5.
    CFlagObject Flag(*m_pGame, &m_Set, nullptr, Tag("CRV"), pType, m_pGame->GetFlagTexturemap(), Random);
    EXPECT_FLOAT_EQ(CMath::GetSinTable()[90], 1.0f);
    EXPECT_FLOAT_EQ(CMath::Sin(30), 0.5f);
    // 1 s over a 4 s period is 90 degrees, and sin 90 is 1, so the step is 1 x 2.
    Flag.SetGustPeriod(0, 4.0f);
    Flag.AdvanceTime(1.0f);
    EXPECT_FLOAT_EQ(Flag.GetAnimationClock(), 2.0f) << "a quarter period in, the gust doubles the step";
}

