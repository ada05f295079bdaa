// Country shields: the mask's place in the frame, where clicks pass through, the shield's country, and the 3D plate's cell and retreat cut-out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/country/countrydatabase.h"
#include "graphics/render/rendersupport.h"
#include "shell/d3d9/d3d9.h"
#include "support/memoryio.h"
#include "views/map/flagobject.h"
#include "views/map/flagtexturemap.h"
#include "views/map/rz5graphics.h"
#include "views/map/shieldobject.h"

namespace
{
// A picture of one colour with an opaque rectangle [x0, x1) x [y0, y1) on transparency.
std::string ShieldRectangleTga(int32_t nWidth, int32_t nHeight, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // The picture starts fully transparent. Bytes holds an 18-byte TGA header followed by four
    // bytes per pixel, so the writes below change only alpha bytes.
    std::string Bytes = rendertest::TgaBytes(nWidth, nHeight, 0x00FFFFFFu);
    for (int32_t y = y0; y < y1; ++y)
    {
        for (int32_t x = x0; x < x1; ++x)
        {
            // The alpha byte of pixel (x, y) is the fourth byte of its four, after the header. For
            // x = 2, y = 1 in a 64-wide picture that is 18 + 4 × (64 + 2) + 3 = 285.
            Bytes[18 + 4 * (static_cast<size_t>(y) * nWidth + x) + 3] = static_cast<char>(0xFF);
        }
    }
    return Bytes;
}

// The game graphics object over a scripted card, three countries, and a
// shield of a 64 x 64 frame (opaque only in its top four rows) and a 48 x 56
// mask (opaque only in its left half).
class CountryShield : public rendertest::CRecordedGraphics
{
protected:
    // The pictures and the definition file must be written before ReadGraphicsDefinitions reads
    // the folder. The country database must be filled before the flag texture map's grid is sized
    // from its count. InitForDevice runs last, on the type that was read.
    void SetUp() override
    {
        rendertest::CRecordedGraphics::SetUp();
        // The frame is 64 × 64 and opaque only in rows 0 to 3. The mask is 48 × 56 and opaque only
        // in columns 0 to 23. The retreat picture is 8 × 8 and opaque in its left four columns.
        Write("gfx/interface/frame.tga", ShieldRectangleTga(64, 64, 0, 0, 64, 4));
        Write("gfx/interface/mask.tga", ShieldRectangleTga(48, 56, 0, 0, 24, 56));
        Write("gfx/interface/flag_retreat.tga", ShieldRectangleTga(8, 8, 0, 0, 4, 8));
        // One masked shield type named "shield", with the frame as its first texture and the mask
        // as its second.
        Write("interface/shields.gfx", "spriteTypes = { maskedShieldType = { name = \"shield\""
                                       " textureFile1 = \"gfx/interface/frame.tga\""
                                       " textureFile2 = \"gfx/interface/mask.tga\" effectFile = \"gfx/fx/none.fx\" } }");
        // The base fixture's graphics object is dropped. The game graphics object under test is
        // then built over a Direct3D object on the fixture's adapters and window.
        m_pGraphics.reset();
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        m_pGame = std::make_unique<CRZ5Graphics>(pDirect3D, nullptr, m_Settings);
        support::CMemoryReader Countries(std::string("SRN = { } CRV = { } PAP = { }\n"));
        // Uninitialising first leaves exactly the three countries below in the singleton, whatever
        // an earlier test put there.
        CCountryDataBase::UninitialiseInstance();
        CCountryDataBase::AccessInstance()->InitFromFile(Countries.get(), nullptr);
        // The atlas grid is sized from three countries. The plate test below reads it as a 2 × 2
        // grid.
        m_pGame->GetFlagTexturemap().SetGrid(CCountryDataBase::AccessInstance()->GetCount());
        ASSERT_EQ(m_pGame->ReadGraphicsDefinitions(CString("interface")), 1);
        // The dynamic_cast gives null if "shield" was read as some other 2D type, and the
        // assertion stops the test there.
        m_pType = dynamic_cast<CMaskedSpriteType*>(m_pGame->Get2dType(CString("shield")));
        ASSERT_NE(m_pType, nullptr);
        m_pType->InitForDevice(*m_pGame);
    }
    // The game object is released before the base fixture's TearDown. The country singleton is
    // cleared so later tests start without these countries.
    void TearDown() override
    {
        m_pGame.reset();
        CCountryDataBase::UninitialiseInstance();
        rendertest::CRecordedGraphics::TearDown();
    }

    std::unique_ptr<CRZ5Graphics> m_pGame;
    CMaskedSpriteType* m_pType = nullptr;
};

// The mask is centred as half the size difference, kept whole: (64 − 48) / 2 = 8 and (64 − 56) / 2
// = 4. The cases also show (65 − 48) / 2 → 8 and (64 − 57) / 2 → 3. A mask larger than its frame
// gets negative offsets: (32 − 48) / 2 = −8 and (32 − 56) / 2 = −12.
TEST_F(CountryShield, TheMaskLiesCentredInTheFrameFromLoadOn)
{
    EXPECT_EQ(m_pType->GetMaskX(), 8) << "set at load, before any drawing";
    EXPECT_EQ(m_pType->GetMaskY(), 4);
    EXPECT_EQ(m_pType->GetTextureSize().x, 64);
    EXPECT_EQ(m_pType->GetTextureSize().y, 64);
    struct SCase
    {
        int32_t nFrameWidth, nFrameHeight, nMaskWidth, nMaskHeight, ox, oy;
    };
    SCase const Cases[] = {{64, 64, 48, 56, 8, 4}, {64, 64, 64, 64, 0, 0}, {65, 64, 48, 57, 8, 3}, {32, 32, 48, 56, -8, -12}};
    for (SCase const& Case : Cases)
    {
        m_pType->SetSizes(Case.nFrameWidth, Case.nFrameHeight, Case.nMaskWidth, Case.nMaskHeight);
        EXPECT_EQ(m_pType->GetMaskX(), Case.ox) << Case.nFrameWidth << " " << Case.nMaskWidth;
        EXPECT_EQ(m_pType->GetMaskY(), Case.oy) << Case.nFrameHeight << " " << Case.nMaskHeight;
    }

    // At scale 1 the corners run from (8, 4) to (8 + 48, 4 + 56) = (56, 60). The used part of the
    // mask's padded 64 × 64 texture ends at 48 / 64 = 0.75 across and 56 / 64 = 0.875 down.
    std::array<SShieldSpriteVertex, 4> const Quad = CMaskedSpriteType::MaskQuad(8, 4, 48, 56, 1.0f);
    EXPECT_FLOAT_EQ(Quad[0].x, 8.0f);
    EXPECT_FLOAT_EQ(Quad[0].y, 4.0f);
    EXPECT_FLOAT_EQ(Quad[0].v0, 1.0f);
    EXPECT_FLOAT_EQ(Quad[0].v1, 0.875f) << "56 of 64 rows of the padded mask";
    EXPECT_FLOAT_EQ(Quad[2].x, 56.0f);
    EXPECT_FLOAT_EQ(Quad[2].y, 60.0f);
    EXPECT_FLOAT_EQ(Quad[2].u1, 0.75f) << "48 of 64 columns";
    EXPECT_FLOAT_EQ(Quad[3].u0, 1.0f);
    // States 0 and 1 share one technique. States 2, 3 and 4 each have their own.
    EXPECT_STREQ(CMaskedSpriteType::TechniqueOfState(0), "tec0");
    EXPECT_STREQ(CMaskedSpriteType::TechniqueOfState(1), "tec0");
    EXPECT_STREQ(CMaskedSpriteType::TechniqueOfState(2), "down");
    EXPECT_STREQ(CMaskedSpriteType::TechniqueOfState(3), "over");
    EXPECT_STREQ(CMaskedSpriteType::TechniqueOfState(4), "disable");
}

// A shield at a smaller scale is the whole shield made smaller: mask and frame shrink together from the corner, over
// the same parts of their textures, and it is hit only over its smaller frame.
TEST_F(CountryShield, AScaledShieldShrinksMaskAndFrameTogether)
{
    // Every corner is multiplied by the scale. At 0.5 the mask runs from (4, 2) to (56 × 0.5, 60 ×
    // 0.5) = (28, 30), and the frame ends at 32. At 0.125 the mask runs from (1, 0.5) to (7, 7.5),
    // and the frame ends at 8.
    struct SCase
    {
        float fScale;
        float fMaskLeft, fMaskTop, fMaskRight, fMaskBottom, fFrameRight, fFrameBottom;
    };
    for (SCase const& Case : {SCase{1.0f, 8.0f, 4.0f, 56.0f, 60.0f, 64.0f, 64.0f},
                              SCase{0.5f, 4.0f, 2.0f, 28.0f, 30.0f, 32.0f, 32.0f},
                              SCase{0.125f, 1.0f, 0.5f, 7.0f, 7.5f, 8.0f, 8.0f}})
    {
        std::array<SShieldSpriteVertex, 4> const Mask = CMaskedSpriteType::MaskQuad(8, 4, 48, 56, Case.fScale);
        std::array<SSpriteVertex, 4> const Frame = CMaskedSpriteType::FrameQuad(64, 64, Case.fScale);
        EXPECT_FLOAT_EQ(Mask[0].x, Case.fMaskLeft) << Case.fScale;
        EXPECT_FLOAT_EQ(Mask[0].y, Case.fMaskTop) << Case.fScale;
        EXPECT_FLOAT_EQ(Mask[2].x, Case.fMaskRight) << Case.fScale;
        EXPECT_FLOAT_EQ(Mask[2].y, Case.fMaskBottom) << Case.fScale;
        EXPECT_FLOAT_EQ(Mask[2].u1, 0.75f) << "the mask's used part whatever the scale";
        EXPECT_FLOAT_EQ(Frame[0].x, 0.0f);
        EXPECT_FLOAT_EQ(Frame[0].y, 0.0f);
        EXPECT_FLOAT_EQ(Frame[2].x, Case.fFrameRight) << Case.fScale;
        EXPECT_FLOAT_EQ(Frame[2].y, Case.fFrameBottom) << Case.fScale;
        EXPECT_FLOAT_EQ(Frame[2].u, 1.0f);
        EXPECT_FLOAT_EQ(Frame[0].v, 1.0f);
    }
    // The frame's used part of a texture padded to powers of two.
    EXPECT_FLOAT_EQ(CMaskedSpriteType::FrameQuad(40, 20, 1.0f)[2].u, 40.0f / 64.0f);
    EXPECT_FLOAT_EQ(CMaskedSpriteType::FrameQuad(40, 20, 1.0f)[0].v, 20.0f / 32.0f);

    struct SHit
    {
        unsigned short x;
        unsigned short y;
        float fScale;
        bool bHit;
    };
    // With the shield at (10, 20), a point hits only strictly inside the scaled frame: its offset
    // must be above 0 and below 64 × scale on each axis. At 0.5, offset 31 hits and 32 misses. At
    // 0.125, offset 7 hits and 8 misses. Opacity plays no part in IntersectAt.
    for (SHit const& Hit : {SHit{41, 51, 0.5f, true}, SHit{41, 51, 1.0f, true}, SHit{42, 30, 0.5f, false},
                            SHit{42, 30, 1.0f, true}, SHit{30, 52, 0.5f, false}, SHit{17, 27, 0.125f, true},
                            SHit{18, 27, 0.125f, false}})
    {
        EXPECT_EQ(m_pType->IntersectAt(CVector2<unsigned short>(Hit.x, Hit.y), CVector2<short>(10, 20), Hit.fScale),
                  Hit.bHit)
            << Hit.x << ", " << Hit.y << " at " << Hit.fScale;
    }
}

// The mouse over a shield at half scale finds the point of the shield's pictures it covers: twice as far into them as
// it is into the drawn shield from its corner.
TEST_F(CountryShield, AHalfScaleShieldIsHitWhereItsPicturesAreOpaque)
{
    // The shield is instantiated for a 1024 × 768 screen, then halved. Each offset from its screen
    // position is doubled into picture coordinates before opacity is read. A hit returns distance
    // 1 and a miss returns 0.
    std::unique_ptr<C2dObject> pObject(m_pType->Instantiate(CVector2<unsigned short>(1024, 768)));
    auto* const pShield = dynamic_cast<CShieldObject*>(pObject.get());
    ASSERT_NE(pShield, nullptr);
    pShield->SetScale(0.5f);
    CVector2<float> const At = pShield->GetScreenPosition();
    struct SCase
    {
        float x;
        float y;
        float fDistance;
        char const* pWhat;
    };
    SCase const Cases[] = {
        {6.0f, 15.0f, 1.0f, "(12, 30) of the pictures: the mask's opaque half"},
        {20.0f, 15.0f, 0.0f, "(40, 30): the mask's clear half under a clear frame"},
        {20.0f, 1.0f, 1.0f, "(40, 2): the frame's opaque top"},
        {40.0f, 15.0f, 0.0f, "past the half-size frame"},
    };
    CVector3<float> Hit;
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(pShield->IntersectDistance(CVector2<float>(At.x + Case.x, At.y + Case.y), CMatrix4<float>(),
                                             CVector3<float>(), Hit, false),
                  Case.fDistance)
            << Case.pWhat;
    }
}

// Each point is taken into the mask as x' = x − 8 and y' = y − 4. Points left of or above the mask
// are clamped onto its first column or row. Points at or past its width or height are transparent
// even over an opaque frame. Inside the mask, a point is transparent only where the mask and the
// frame are both clear.
TEST_F(CountryShield, ClicksPassWhereNeitherMaskNorFrameIsOpaque)
{
    struct SCase
    {
        short x;
        short y;
        bool bTransparent;
        char const* pWhat;
    };
    SCase const Cases[] = {
        {10, 10, false, "inside the mask's opaque half"},
        {20, 50, false, "mask's opaque half, low"},
        {40, 30, true, "mask's transparent half, frame clear"},
        {40, 2, false, "outside the mask, on the opaque frame"},
        {60, 2, true, "right of the mask (x' past w2) though the frame is opaque there"},
        {56, 30, true, "x' = w2: past the mask's last column, never read"},
        {20, 60, true, "y' = h2: past the mask's last row"},
        {2, 30, false, "left of the mask: x' = 0, the mask's first column is opaque"},
        {-5, -5, false, "above and left: clamped into the mask's opaque corner"},
        {63, 63, true, "the frame's last pixel, past the mask"},
    };
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(m_pType->TransparenteAt(CVector2<short>(Case.x, Case.y), 0), Case.bTransparent) << Case.pWhat;
    }

    struct SIntersection
    {
        unsigned short x;
        unsigned short y;
        bool bHit;
    };
    // With the shield at (10, 20), offsets 1 to 63 hit on each axis. Offset 0 (the shield's own
    // corner) and offset 64 both miss.
    SIntersection const Hits[] = {{10, 30, false}, {11, 21, true}, {73, 83, true}, {74, 30, false}, {30, 84, false},
                                  {30, 20, false}};
    for (SIntersection const& Hit : Hits)
    {
        EXPECT_EQ(m_pType->IntersectAt(CVector2<unsigned short>(Hit.x, Hit.y), CVector2<short>(10, 20), 1.0f), Hit.bHit)
            << Hit.x << ", " << Hit.y;
    }
    // After this call even the mask's opaque corner reads as transparent.
    m_pType->SetAllwaysTransparent();
    EXPECT_TRUE(m_pType->TransparenteAt(CVector2<short>(10, 10), 0));
}

// The custom value is read as a country id. Ids 2 and 3 name the second and third countries. Zero,
// negative and too-large ids all show "---".
TEST_F(CountryShield, AShieldShowsTheCountryOfItsCustomValue)
{
    std::unique_ptr<C2dObject> pObject(m_pType->Instantiate(CVector2<unsigned short>(1024, 768)));
    auto* const pShield = dynamic_cast<CShieldObject*>(pObject.get());
    ASSERT_NE(pShield, nullptr);
    EXPECT_EQ(pShield->GetType(), m_pType);
    EXPECT_STREQ(pShield->GetCountryTag().GetTag(), "---") << "no SWE among the countries";
    struct SCase
    {
        int nId;
        char const* pTag;
    };
    SCase const Cases[] = {{2, "CRV"}, {3, "PAP"}, {0, "---"}, {4, "---"}, {-1, "---"}, {1000000, "---"}};
    for (SCase const& Case : Cases)
    {
        pShield->SetCustomValue(Case.nId);
        EXPECT_EQ(pShield->GetCustomValue(), Case.nId);
        EXPECT_STREQ(pShield->GetCountryTag().GetTag(), Case.pTag) << Case.nId;
    }
    // Render runs while the last case, id 1000000, is still set, so it draws with no country.
    pShield->Render(m_pGame.get(), m_pGame->GetDevice(), CMatrix4<float>(), 0.0f, 3, nullptr);
}

// A plate without a retreat image spans 5 × 3 around its centre, raised 0.5 above it.
TEST_F(CountryShield, APlateLiesInsideItsCellAndTheRetreatCutOutLeavesTheAlphaTestAsItFoundIt)
{
    CCountryDataBase const& Countries = *CCountryDataBase::AccessInstance();
    CShield3dObject Flat(*m_pGame, m_pGame->GetFlagTexturemap(), nullptr, false);
    EXPECT_FALSE(Flat.HasRetreatImage());
    Flat.SetCountryTag(Countries.IDToTag(3));
    std::array<SShieldSpriteVertex, 4> const& Plate = Flat.GetPlate();
    EXPECT_FLOAT_EQ(Plate[0].x, -2.5f);
    EXPECT_FLOAT_EQ(Plate[0].z, -1.5f);
    EXPECT_FLOAT_EQ(Plate[2].x, 2.5f);
    EXPECT_FLOAT_EQ(Plate[2].z, 1.5f);
    EXPECT_FLOAT_EQ(Plate[0].y, 0.5f);
    // Id 3 of a 2 x 2 atlas: the cell at (0, 0.5), inset 0.001 on every side.
    EXPECT_FLOAT_EQ(Plate[1].u0, 0.001f);
    EXPECT_FLOAT_EQ(Plate[1].v0, 0.501f);
    EXPECT_FLOAT_EQ(Plate[3].u0, 0.499f);
    EXPECT_FLOAT_EQ(Plate[3].v0, 0.999f);
    EXPECT_FLOAT_EQ(Plate[0].v0, Plate[3].v0) << "the near edge shows the cell's bottom";

    // With a retreat image the plate is 1 × 0.7. Its border is 1.12 times as large (0.5 × 1.12 =
    // 0.56 and 0.35 × 1.12 = 0.392) and sits slightly lower, at 0.45.
    CShield3dObject Stack(*m_pGame, m_pGame->GetFlagTexturemap(), nullptr, true);
    ASSERT_TRUE(Stack.HasRetreatImage());
    Stack.SetCountryTag(Countries.IDToTag(1));
    EXPECT_FLOAT_EQ(Stack.GetPlate()[2].x, 0.5f);
    EXPECT_FLOAT_EQ(Stack.GetPlate()[2].z, 0.35f);
    EXPECT_FLOAT_EQ(Stack.GetBorder()[2].x, 0.56f);
    EXPECT_FLOAT_EQ(Stack.GetBorder()[2].z, 0.392f);
    EXPECT_FLOAT_EQ(Stack.GetBorder()[2].y, 0.45f);
    EXPECT_FLOAT_EQ(Stack.GetBorder()[2].u0, 0.001f);
    EXPECT_FLOAT_EQ(Stack.GetBorder()[2].v0, 0.005f);
    EXPECT_FLOAT_EQ(Stack.GetBorder()[2].u1, Stack.GetPlate()[2].u1) << "the cut-out runs over the border too";

    IDirect3DDevice9* const pDevice = m_pGame->GetDevice();
    // Every pairing of the alpha-test state found on entry with a plain or raised super state must
    // leave that state unchanged after Render. The frame flag is set again before each render, and
    // each render must clear it.
    for (DWORD const nBefore : {DWORD{0}, DWORD{1}})
    {
        for (short const nSuperState : {short{0}, short{2}})
        {
            pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, nBefore);
            Stack.SetSuperState(nSuperState);
            gNoShieldsYetInThisFrame = true;
            Stack.Render(m_pGame.get(), pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
            EXPECT_FALSE(gNoShieldsYetInThisFrame);
            // nAfter is seeded with a value neither case expects, so a read that wrote nothing
            // would fail the comparison.
            DWORD nAfter = 7;
            pDevice->GetRenderState(D3DRS_ALPHATESTENABLE, &nAfter);
            EXPECT_EQ(nAfter, nBefore) << "super state " << nSuperState;
        }
    }
}
// The sample world's map definitions and the pictures and effect they name are copied into the
// test's files. The copied folder is then read, and the count it returns must be 1.
TEST_F(CountryShield, TheSampleWorldDefinesTheStandardFlagAndACountryShield)
{
    std::filesystem::path const Data = std::filesystem::path(RZ5_SOURCE_DIR) / "data";
    Write("sample/interface/map.gfx", support::ReadWholeFile(Data / "interface" / "map.gfx"));
    for (char const* pFile : {"gfx/interface/shield_frame.tga", "gfx/interface/shield_mask.tga",
                              "gfx/interface/flag_retreat.tga", "gfx/fx/shield.fx"})
    {
        Write(pFile, support::ReadWholeFile(Data / pFile));
    }
    ASSERT_EQ(m_pGame->ReadGraphicsDefinitions(CString("sample/interface")), 1);
    auto* const pShield = dynamic_cast<CMaskedSpriteType*>(m_pGame->Get2dType(CString("country_shield")));
    ASSERT_NE(pShield, nullptr);
    pShield->InitForDevice(*m_pGame);
    EXPECT_EQ(pShield->GetFrameWidth(), 64);
    EXPECT_EQ(pShield->GetFrameHeight(), 64);
    EXPECT_EQ(pShield->GetMaskX(), 8);
    EXPECT_EQ(pShield->GetMaskY(), 4);
    EXPECT_FALSE(pShield->TransparenteAt(CVector2<short>(32, 20), 0)) << "the shield's middle";
    EXPECT_TRUE(pShield->TransparenteAt(CVector2<short>(1, 62), 0)) << "the lower left corner, past the point";
    // The standard flag type must be a CFlagType, read from the same definitions, 4 wide and 3
    // high.
    auto* const pFlag = dynamic_cast<CFlagType*>(m_pGame->Get3dType(CString(CRZ5Graphics::_StandardFlagType)));
    ASSERT_NE(pFlag, nullptr);
    EXPECT_FLOAT_EQ(pFlag->GetWidth(), 4.0f);
    EXPECT_FLOAT_EQ(pFlag->GetHeight(), 3.0f);
    CShield3dObject Stack(*m_pGame, m_pGame->GetFlagTexturemap(), nullptr, true);
    EXPECT_TRUE(Stack.HasRetreatImage());
}
} // namespace
