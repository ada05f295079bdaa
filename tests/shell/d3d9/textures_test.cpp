// Texture base, standard storage and upload, dynamic and render-target textures through the device.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "shell/d3d9/dynamictextures.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/surface.h"
#include "shell/d3d9/texturefilters.h"
#include "shell/desktop/kitlog.h"
#include "texturesupport.h"

namespace texturetest
{
namespace
{
TEST(StandardTextureStorage, LevelChainsHalveToOneAndReserveWholeBlocks)
{
    ID3DXStandardTextureImp Texture;
    // Four bytes a pixel, 256 x 64, with a full mip chain.
    Texture.AllocRawData(4, 256, 64, true);
    // Each level halves both sides, and a side that reaches 1 stays 1, so the longer side sets the
    // count: 256 needs 9 levels.
    ASSERT_EQ(Texture.GetLevelCountInChain(), 9);
    uint32_t const Widths[] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
    uint32_t const Heights[] = {64, 32, 16, 8, 4, 2, 1, 1, 1};
    for (int32_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(Texture.Level(0, i).width, Widths[i]) << i;
        EXPECT_EQ(Texture.Level(0, i).height, Heights[i]) << i;
        // The pitch is always the level's own width times the bytes a pixel, even where the
        // storage reserved below is wider.
        EXPECT_EQ(Texture.Level(0, i).pitch, Widths[i] * 4) << i;
    }
    // Each level is reserved in whole 4 x 4 blocks on both sides: 65536 + 16384 + 4096 + 1024 +
    // 256 for the first five levels, then 8 x 2 counts as 8 x 4 (128 bytes), and 4 x 1, 2 x 1 and
    // 1 x 1 each count as 4 x 4 (64 bytes), giving 87616.
    EXPECT_EQ(Texture.GetRawSize(), 87616u);
    // Each level starts where the one before ends.
    EXPECT_EQ(Texture.Level(0, 1).data, Texture.Level(0, 0).data + 1024 * 64);

    // Reusing the same object replaces the previous allocation and level table.
    Texture.AllocRawData(4, 4096, 4096, true);
    EXPECT_EQ(Texture.GetLevelCountInChain(), 13);
    EXPECT_EQ(Texture.Level(0, 12).width, 1u);

    Texture.AllocRawData(4, 65536, 1, true);
    // The chain stops at 15 levels, so a 65536 x 1 texture ends at width 4 rather than 1.
    ASSERT_EQ(Texture.GetLevelCountInChain(), 15);
    EXPECT_EQ(Texture.Level(0, 14).width, 4u);
    EXPECT_EQ(Texture.Level(0, 14).height, 1u);

    Texture.AllocRawData(2, 100, 50, false);
    // Without mipmaps only the base level is made.
    EXPECT_EQ(Texture.GetLevelCountInChain(), 1);
    // The height of 50 is rounded up to whole blocks (52), while the width of 100 already is a
    // multiple of 4.
    EXPECT_EQ(Texture.GetRawSize(), 2u * 100 * 52);
}

TEST(StandardTextureStorage, HugeSidesAreRefusedNotWrapped)
{
    ID3DXStandardTextureImp Texture;
    // 4 bytes x 2^31 wide does not fit a 32-bit pitch.
    EXPECT_THROW(Texture.AllocRawData(4, 0x80000000u, 1, false), osExcept);
}

TEST(StandardTextureStorage, FormatsOutsideTheTableAreRefused)
{
    ID3DXStandardTextureImp Texture;
    // Refusal comes as an osExcept that carries both the message and a numeric code.
    try
    {
        Texture.SetupFormat(D3DFMT_R5G6B5);
        // Reached only if SetupFormat returns without throwing.
        FAIL() << "R5G6B5 was taken";
    }
    catch (osExcept const& Error)
    {
        EXPECT_NE(std::string(Error.what()).find("format not supported"), std::string::npos);
        EXPECT_EQ(Error.GetCode(), 23);
    }
    // The same object can still take a supported 16-bit format after a refusal.
    Texture.SetupFormat(D3DFMT_A1R5G5B5);
    EXPECT_EQ(Texture.GetGLType(), static_cast<GLenum>(GL_UNSIGNED_SHORT_1_5_5_5_REV));
}

TEST(TextureBase, PowersOfTwo)
{
    struct
    {
        int32_t n, power;
    } const Cases[] = {{1, 1}, {3, 4}, {64, 64}, {65, 128}, {0, 0}, {-5, 0}};
    for (auto const& Case : Cases)
    {
        EXPECT_EQ(BasicTexture::CalcPowerTwoSize(Case.n), Case.power) << Case.n;
    }
}

TEST(TextureBase, UploadOfABareBaseIsRefused)
{
    BasicTexture Texture;
    // A bare BasicTexture cannot upload and throws a logic_error instead of doing nothing.
    EXPECT_THROW(Texture.Upload(nullptr), std::logic_error);
    // With no context, CheckContext fails, and the failed check leaves no null entry among the
    // known contexts.
    EXPECT_FALSE(Texture.CheckContext(nullptr, true));
    EXPECT_FALSE(Texture.contexts.IsKnown(nullptr));
}

TEST_F(TextureTest, CreateTextureMakesAZeroedUploadedDynamicTexture)
{
    IDirect3DTexture9* pTexture = nullptr;
    // A managed 64 x 32 texture with a single level.
    ASSERT_EQ(m_pDevice->CreateTexture(64, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), 0);
    ASSERT_NE(pTexture, nullptr);
    EXPECT_EQ(pTexture->GetLevelCount(), 1u);
    // Both buffers reach GL at once.
    EXPECT_EQ(CountStarting("glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 32, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV"),
              2)
        << m_Recording.Text();
    D3DSURFACE_DESC Desc{};
    ASSERT_EQ(pTexture->GetLevelDesc(0, &Desc), 0);
    EXPECT_EQ(Desc.Width, 64u);
    EXPECT_EQ(Desc.Height, 32u);
    EXPECT_EQ(Desc.Format, D3DFMT_A8R8G8B8);
    D3DSURFACE_DESC Other{};
    Other.Width = 5;
    // Asking for a level past the last fails, and the description is cleared rather than left as
    // the caller filled it: Width goes from 5 to 0.
    EXPECT_EQ(pTexture->GetLevelDesc(1, &Other), -2020);
    EXPECT_EQ(Other.Width, 0u);

    D3DLOCKED_RECT Locked{};
    ASSERT_EQ(pTexture->LockRect(0, &Locked, nullptr, 0), 0);
    // 64 pixels of four bytes give a pitch of 256.
    EXPECT_EQ(Locked.Pitch, 256);
    auto const* pBytes = static_cast<uint8_t const*>(Locked.pBits);
    // Every byte of the 256 x 32 locked area must read zero, so new textures start cleared.
    for (int32_t i = 0; i < 256 * 32; ++i)
    {
        ASSERT_EQ(pBytes[i], 0) << i;
    }
    EXPECT_EQ(pTexture->UnlockRect(0), 0);
    // Locking a level that does not exist fails with the same code as the description query.
    EXPECT_EQ(pTexture->LockRect(1, &Locked, nullptr, 0), -2020);
    pTexture->Release();
}

TEST_F(TextureTest, UnsupportedFormatsAndRenderTargetsWithoutFramebuffersFailCreation)
{
    // Seeded with a non-null value so the test can see that a failed creation writes null back.
    IDirect3DTexture9* pTexture = reinterpret_cast<IDirect3DTexture9*>(this);
    EXPECT_EQ(m_pDevice->CreateTexture(16, 16, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &pTexture, nullptr), -2020);
    EXPECT_EQ(pTexture, nullptr);

    // The device is rebuilt from a settings line that sets GL_EXT_framebuffer_object to -1.
    TearDown();
    MakeDevice("GL_EXT_framebuffer_object = -1");
    // A render target then cannot be created, and the out pointer is again set to null.
    EXPECT_EQ(m_pDevice->CreateTexture(100, 30, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &pTexture,
                                       nullptr),
              -2020);
    EXPECT_EQ(pTexture, nullptr);
}

TEST_F(TextureTest, SurfaceLevelIsCachedAndLocksGiveTheirReferenceBack)
{
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), 0);
    IDirect3DSurface9* pFirst = nullptr;
    IDirect3DSurface9* pSecond = nullptr;
    ASSERT_EQ(pTexture->GetSurfaceLevel(0, &pFirst), 0);
    ASSERT_EQ(pTexture->GetSurfaceLevel(0, &pSecond), 0);
    // Both calls return one cached surface object; since each call is released at the end, each
    // call counts as a reference.
    EXPECT_EQ(pFirst, pSecond);
    auto* const pSurface = static_cast<IDirect3DSurfaceImp*>(pFirst);
    int32_t const nCount = pSurface->GetRefCount();
    IDirect3DSurface9* pUntouched = pFirst;
    // Unlike GetLevelDesc, a failed GetSurfaceLevel leaves the caller's pointer as it was.
    EXPECT_EQ(pTexture->GetSurfaceLevel(1, &pUntouched), -2020);
    EXPECT_EQ(pUntouched, pFirst);

    // Locking and unlocking leave the surface's count as it was.
    D3DLOCKED_RECT Locked{};
    for (int32_t i = 0; i < 3; ++i)
    {
        ASSERT_EQ(pTexture->LockRect(0, &Locked, nullptr, 0), 0);
        ASSERT_EQ(pTexture->UnlockRect(0), 0);
    }
    EXPECT_EQ(pSurface->GetRefCount(), nCount);
    pFirst->Release();
    pSecond->Release();
    pTexture->Release();
}

TEST_F(TextureTest, QueryInterfaceAnswersOnlyTheBaseTexture)
{
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr), 0);
    void* pOut = nullptr;
    // An unknown interface id still returns 0 but hands back null, so callers must check the
    // pointer and not only the result.
    EXPECT_EQ(pTexture->QueryInterface(GUID{}, &pOut), 0);
    EXPECT_EQ(pOut, nullptr);
    EXPECT_EQ(pTexture->QueryInterface(IID_IDirect3DBaseTexture9, &pOut), 0);
    // The base-texture interface is the same object seen through its base class, and the query
    // adds a reference.
    EXPECT_EQ(pOut, static_cast<IDirect3DBaseTexture9*>(pTexture));
    // One reference from creation plus one from the query, hence the two Releases below.
    EXPECT_EQ(dynamic_cast<IUnknownImp*>(pTexture)->GetRefCount(), 2);
    pTexture->Release();
    pTexture->Release();
}

TEST_F(TextureTest, NamesComeInTurnAndAreNeverReused)
{
    ID3DXStandardTextureImp First;
    ID3DXStandardTextureImp Second;
    First.MakeName();
    GLuint const nFirst = First.name;
    // A second MakeName on a texture that already has a name keeps it.
    First.MakeName();
    EXPECT_EQ(First.name, nFirst);
    GLuint nGone = 0;
    {
        ID3DXStandardTextureImp Gone;
        Gone.MakeName();
        nGone = Gone.name;
        // Names are handed out in order, one past the last.
        EXPECT_EQ(nGone, nFirst + 1);
    }
    Second.MakeName();
    // Gone's name was freed when it went out of scope, yet the next name still moves past it
    // rather than taking it again.
    EXPECT_EQ(Second.name, nGone + 1);
    // Destroying Gone deleted its GL name.
    EXPECT_TRUE(m_Recording.Contains("glDeleteTextures(1, [" + std::to_string(nGone) + "])")) << m_Recording.Text();
}

// A texture with levels in GL: an empty one set up and uploaded.
class SamplerState : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        ID3DXTextureImp::SetupData Data;
        Data.Width = 64;
        Data.Height = 64;
        Data.Format = D3DFMT_A8R8G8B8;
        // The texture is set up through the device, so GL gets its levels before any sampler state
        // is set.
        m_Texture.SetupNewEmpty(m_pDevice, Data, false);
        // Cleared so each test sees only the GL calls it made itself.
        m_Recording.Clear();
    }
    void TearDown() override
    {
        // Released before the base teardown, so the texture goes while the device is still there.
        m_Texture.Release();
        TextureTest::TearDown();
    }
    // The arguments are magnification, minification and mip filters, then U and V addressing; the
    // LOD bias is kept at 0, and addressing defaults to 1, which gives GL_REPEAT below.
    static DXGLTextureState State(uint32_t nMag, uint32_t nMin, uint32_t nMip, uint32_t nU = 1, uint32_t nV = 1)
    {
        return DXGLTextureState{nMag, nMin, nMip, 0.0f, nU, nV};
    }
    // Held by its own count: Release at the end frees it.
    ID3DXStandardTextureImp& m_Texture = *new ID3DXStandardTextureImp();
};

TEST_F(SamplerState, TheFirstUpdateSendsEverythingAndAnIdenticalOneNothing)
{
    m_Texture.Update(State(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE), 2, false);
    // The update works on texture unit 2, so that unit is made active first.
    EXPECT_TRUE(m_Recording.Contains("glActiveTexture(GL_TEXTURE2)")) << m_Recording.Text();
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)"));
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)"));
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT)"));
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT)"));
    // The active unit is set back to unit 0 last, so later code that assumes unit 0 still works.
    EXPECT_EQ(m_Recording.Lines().back(), "glActiveTexture(GL_TEXTURE0)");
    m_Recording.Clear();
    m_Texture.Update(State(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE), 2, false);
    // State that matches the last one sent causes no GL calls.
    EXPECT_TRUE(m_Recording.Lines().empty()) << m_Recording.Text();
    // Forced, everything goes again.
    m_Texture.Update(State(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE), 2, true);
    // Magnification and minification filters and the two wrap modes: four parameters.
    EXPECT_EQ(m_Recording.Count("glTexParameteri"), 4);
}

TEST_F(SamplerState, MinificationFollowsTheMipFilterWhenTheTextureHasLevels)
{
    struct
    {
        uint32_t nMag, nMin, nMip;
        char const* pExpected;
    } const Cases[] = {
        {D3DTEXF_POINT, 0, D3DTEXF_LINEAR, "GL_NEAREST_MIPMAP_LINEAR"},
        {D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT, "GL_NEAREST_MIPMAP_NEAREST"},
        {D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_POINT, "GL_LINEAR_MIPMAP_NEAREST"},
        {D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR, "GL_LINEAR_MIPMAP_LINEAR"},
        {D3DTEXF_LINEAR, D3DTEXF_POINT, 7, "GL_LINEAR_MIPMAP_LINEAR"},
        {D3DTEXF_LINEAR, D3DTEXF_POINT, D3DTEXF_NONE, "GL_NEAREST"},
    };
    // The empty texture's levels come from GL's automatic mipmaps.
    ASSERT_NE(gAutoMipmaps, 0u);
    for (auto const& Case : Cases)
    {
        m_Recording.Clear();
        // Forced, so each case sends its minification filter even when the previous case already
        // set the same one.
        m_Texture.Update(State(Case.nMag, Case.nMin, Case.nMip), 0, true);
        EXPECT_TRUE(m_Recording.Contains(std::string("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, ") +
                                         Case.pExpected + ")"))
            << Case.pExpected << "\n"
            << m_Recording.Text();
    }
}

TEST_F(SamplerState, OwnFiltersReachTheTextureOnceAndLeaveTheUnitsBindingAsItWas)
{
    // Another texture bound on the active unit, as a stage left it.
    m_Card.BindTexture(GL_TEXTURE_2D, 4711);
    m_Recording.Clear();
    // SetTextureFilters binds the texture itself on the current unit, with no change of active
    // unit.
    ASSERT_TRUE(SetTextureFilters(&m_Texture, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE));
    std::string const Name = std::to_string(m_Texture.GetGLName());
    EXPECT_TRUE(m_Recording.Contains("glBindTexture(GL_TEXTURE_2D, " + Name + ")")) << m_Recording.Text();
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR)"));
    // The levels stay, unread.
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)"));
    // The earlier binding is put back as the last call.
    EXPECT_EQ(m_Recording.Lines().back(), "glBindTexture(GL_TEXTURE_2D, 4711)");
    EXPECT_EQ(CountStarting("glActiveTexture"), 0) << m_Recording.Text();
    // The same filters again send nothing; a stage's sampler state replaces them.
    m_Recording.Clear();
    SetTextureFilters(&m_Texture, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE);
    EXPECT_EQ(CountStarting("glTexParameteri"), 0) << m_Recording.Text();
    // Bound by hand because Update only sends parameters for the texture that is already bound.
    m_Card.BindTexture(GL_TEXTURE_2D, m_Texture.GetGLName());
    // The mip filter now differs from what SetTextureFilters stored, so a normal update sends the
    // mipmapped minification filter.
    m_Texture.Update(State(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR), 0, false);
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR)"))
        << m_Recording.Text();
    // No texture: nothing is sent and the call reports failure.
    EXPECT_FALSE(SetTextureFilters(nullptr, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE));
}

TEST_F(SamplerState, AddressingWithoutMirrorExtensionRepeats)
{
    // MIRROR for U and BORDER for V on a card without the mirror extension.
    m_Texture.Update(State(1, 1, 0, D3DTADDRESS_MIRROR, D3DTADDRESS_BORDER), 0, false);
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT)"))
        << m_Recording.Text();
    // Border addressing falls back to clamping at the edge.
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE)"));
    // On a rectangle texture even WRAP becomes clamp-to-edge.
    EXPECT_EQ(m_Texture.d3d2glTexAddress(D3DTADDRESS_WRAP, GL_TEXTURE_RECTANGLE_ARB), GL_CLAMP_TO_EDGE);
}

TEST_F(TextureTest, AddressingMirrorsWhenTheCardHasIt)
{
    TearDown();
    // The card reports both the mirrored-repeat and the LOD-bias extensions before the device is
    // made.
    m_Card.m_Extensions = "GL_ARB_texture_mirrored_repeat GL_EXT_texture_lod_bias";
    MakeDevice("");
    ID3DXStandardTextureImp& Texture = *new ID3DXStandardTextureImp();
    ID3DXTextureImp::SetupData Data;
    Data.Width = 4;
    Data.Height = 4;
    Data.Format = D3DFMT_A8R8G8B8;
    Texture.SetupNewEmpty(m_pDevice, Data, false);
    m_Recording.Clear();
    // A LOD bias of 0.5 together with mirrored addressing on both axes.
    Texture.Update(DXGLTextureState{1, 1, 0, 0.5f, D3DTADDRESS_MIRROR, D3DTADDRESS_MIRROR}, 0, false);
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT)"))
        << m_Recording.Text();
    // A non-zero bias goes out once as a texture-environment call.
    EXPECT_EQ(CountStarting("glTexEnvf(GL_TEXTURE_FILTER_CONTROL"), 1) << m_Recording.Text();
    Texture.Release();
}

TEST_F(TextureTest, EmptyImagesAreEnlargedForCardsWithoutOddSides)
{
    TearDown();
    // The device is rebuilt from a settings line that sets GL_ARB_texture_non_power_of_two to -1.
    MakeDevice("GL_ARB_texture_non_power_of_two = -1");
    struct
    {
        uint32_t nWidth, nHeight;
        char const* pExpected;
    } const Cases[] = {
        {100, 50, "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 64, 0"},
        {16, 8, "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0"},
        {128, 64, "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 64, 0"},
    };
    for (auto const& Case : Cases)
    {
        m_Recording.Clear();
        IDirect3DTexture9* pTexture = nullptr;
        ASSERT_EQ(m_pDevice->CreateTexture(Case.nWidth, Case.nHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                           &pTexture, nullptr),
                  0);
        EXPECT_EQ(CountStarting(Case.pExpected), 2) << m_Recording.Text();
        D3DSURFACE_DESC Desc{};
        pTexture->GetLevelDesc(0, &Desc);
        // The level description keeps the size that was asked for, not the enlarged GL size.
        EXPECT_EQ(Desc.Width, Case.nWidth);
        EXPECT_EQ(Desc.Height, Case.nHeight);
        pTexture->Release();
    }
}

TEST(StandardTextureUpload, RescalingRepeatsTheNearestPixel)
{
    // Keeps the pixels of the enlarged image.
    struct CPixelCard : CScriptedGLCard
    {
        void TexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height, GLint border,
                        GLenum format, GLenum type, void const* pixels) override
        {
            CScriptedGLCard::TexImage2D(target, level, internal, width, height, border, format, type, pixels);
            auto const* p = static_cast<uint32_t const*>(pixels);
            // Copies width x height 32-bit pixels from the last upload so the test can inspect the
            // enlarged image.
            m_Pixels.assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height));
            m_nWidth = width;
        }
        std::vector<uint32_t> m_Pixels;
        GLsizei m_nWidth = 0;
    } PixelCard;
    CGLRecording Recording(&PixelCard);
    ID3DXStandardTextureImp Texture;
    Texture.SetupFormat(D3DFMT_A8R8G8B8);
    // Three pixels in one row, with no mip chain.
    Texture.AllocRawData(4, 3, 1, false);
    auto* const pPixels = reinterpret_cast<uint32_t*>(Texture.Level(0, 0).data);
    pPixels[0] = 0xA;
    pPixels[1] = 0xB;
    pPixels[2] = 0xC;
    // The level is marked as holding data by hand, after the pixels were written straight into it.
    Texture.Level(0, 0).hasData = true;
    Texture.UploadRescaledToPowerOfTwo(Texture.Level(0, 0), true);
    // Both sides grow to 64, the 1-pixel height included.
    ASSERT_EQ(PixelCard.m_nWidth, 64);
    ASSERT_EQ(PixelCard.m_Pixels.size(), 64u * 64u);
    // Column x takes source floor((x + 0.5) * 3 / 64).
    EXPECT_EQ(PixelCard.m_Pixels[0], 0xAu);
    // Boundary example: column 20 gives 20.5 x 3 / 64, about 0.96, so source 0; column 21 gives
    // about 1.01, so source 1.
    EXPECT_EQ(PixelCard.m_Pixels[20], 0xAu);
    EXPECT_EQ(PixelCard.m_Pixels[21], 0xBu);
    EXPECT_EQ(PixelCard.m_Pixels[42], 0xBu);
    // Column 43 gives 130.5 / 64, about 2.04, which is the first column that takes source 2.
    EXPECT_EQ(PixelCard.m_Pixels[43], 0xCu);
    // A row of 1 is repeated down all 64 rows.
    EXPECT_EQ(PixelCard.m_Pixels[63 * 64 + 63], 0xCu);
}

TEST_F(TextureTest, CompressedOddLevelsAndNoLevelsFailWithoutEndingTheProcess)
{
    ID3DXStandardTextureImp& Texture = *new ID3DXStandardTextureImp();
    ID3DXTextureImp::SetupData Data;
    // Default setup data; the GL format, storage and levels are set by hand below.
    Texture.Setup(m_pDevice, Data);
    Texture.SetGLFormat(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0);
    Texture.SetCompressed(true);
    // 64 raw bytes, with the one level pointing at their start.
    Texture.AllocRawData(size_t{64});
    Texture.SetLevelCount(1);
    ID3DXStandardTextureImp::MipRecord& Level = Texture.Level(0, 0);
    Level.data = Texture.GetRaw();
    // 12 is not a power of two, which is the case under test for compressed data.
    Level.width = 12;
    Level.height = 4;
    Level.pitch = 24;
    Level.hasData = true;
    coretest::CLogLines Log;
    // The upload is refused with a logged error instead of an abort, and no compressed image
    // reaches GL.
    EXPECT_FALSE(Texture.CheckContext(&m_Window.m_Context, true));
    EXPECT_EQ(coretest::CLogLines::Count("non-power of two compressed"), 1);
    EXPECT_EQ(m_Recording.Count("glCompressedTexImage2D"), 0);

    // No level holds data: no maximum level of -1 is sent.
    Level.hasData = false;
    Texture.SetCompressed(false);
    m_Recording.Clear();
    // With no level holding data, the context check still succeeds.
    EXPECT_TRUE(Texture.CheckContext(&m_Window.m_Context, true));
    EXPECT_EQ(CountStarting("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, -1"), 0) << m_Recording.Text();
    Texture.Release();
}

TEST_F(TextureTest, EmptyRGBTexturesHandGLFourBytesAPixel)
{
    ID3DXStandardTextureImp& Texture = *new ID3DXStandardTextureImp();
    ID3DXTextureImp::SetupData Data;
    Data.Width = 4;
    Data.Height = 2;
    Data.Format = D3DFMT_R8G8B8;
    Texture.SetupNewEmpty(m_pDevice, Data, false);
    // Three-byte pixels are stored as four bytes, so 4 pixels take 16.
    EXPECT_EQ(Texture.Level(0, 0).pitch, 16u);
    // Either form of the recorded call is accepted, as long as GL gets GL_RGB as the internal
    // format with four-byte BGRA source data.
    EXPECT_TRUE(m_Recording.Contains("glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 2, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, "
                                     "ptr)") ||
                CountStarting("glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 2, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV") ==
                    1)
        << m_Recording.Text();
    // Read back for saving: four bytes a pixel, the fourth 255.
    std::memset(Texture.Level(0, 0).data, 7, 16 * 2);
    // Four pixels by two, four bytes each: 32 bytes.
    uint8_t Pixels[4 * 2 * 4] = {};
    bool bOk = false;
    EXPECT_TRUE(Texture.GetTextureDataARGB(Pixels, bOk));
    EXPECT_TRUE(bOk);
    EXPECT_EQ(Pixels[0], 7);
    // Byte 3 is the fourth byte of the first pixel and byte 31 that of the last; both are 255
    // while the colour bytes keep the 7 written.
    EXPECT_EQ(Pixels[3], 255);
    EXPECT_EQ(Pixels[31], 255);
    Texture.Release();
}
} // namespace
} // namespace texturetest
