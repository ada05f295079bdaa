// The frame-animated model format: the text keys, the binary cache written and read back byte for byte, caches cut or damaged at every length, the cache's 16-bit limits and models that cannot be drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "graphics/models/vqxareader.h"
#include "modelsupport.h"
#include "support/scratchfolder.h"

namespace
{
// Each test gets a fresh scratch data folder, and relative names such as "unit.vqxa" resolve
// inside it. CacheOf writes a model's binary cache to scratch.vqxab and returns the file's bytes,
// failing the test with the writer's reason if writing fails.
class VqxaFormat : public testing::Test
{
protected:
    void SetUp() override { m_Folder = support::MakeScratchDataFolder(); }
    void Write(std::string const& Name, std::string const& Bytes) { support::WriteWholeFile(m_Folder / Name, Bytes); }
    std::string Read(std::string const& Name) { return support::ReadWholeFile(m_Folder / Name); }
    std::string CacheOf(CVqxaReader const& Model)
    {
        CString Reason;
        EXPECT_TRUE(Model.WriteBinFile(CString("scratch.vqxab"), Reason)) << Reason;
        return Read("scratch.vqxab");
    }

    std::filesystem::path m_Folder;
};

// Reads a little-endian 16-bit word, low byte first; for example, bytes 0x42 0x00 give 66. Each
// byte goes through unsigned char so values of 0x80 or more do not sign-extend. The caller must
// ensure nAt + 1 is inside the string.
uint16_t WordAt(std::string const& Bytes, size_t nAt)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(Bytes[nAt]) |
                                 (static_cast<unsigned char>(Bytes[nAt + 1]) << 8));
}

// A repeated indices or vertices list appends: {0 1} then {2} gives 0 1 2, and 9 + 20 vertex
// floats give 29. At 9 floats a vertex that makes 3 whole vertices, while the declared count 9 is
// kept apart. Locator names are case-sensitive, and a locatormatrix fills rows in order, so its
// 13th number is row 3, column 0.
TEST_F(VqxaFormat, TheTextKeysFillTheModelAndItsFrames)
{
    Write("unit.vqxa", "model = { version = 1.5 versionName = \"first\" frames = 7 textureFile = \"units/foot.tga\" "
                       "speed = 12.5 stance = \"ready\" EffectStartFrame = 3\n"
                       "frame = { noOfTriangles = 1 noOfVertices = 9 stance = 4 indices = { 0 1 } indices = { 2 }\n"
                       " vertices = { 1 2 3 9 0 1 0 0.5 0.25 } vertices = { 4 5 6 9 0 1 0 1 1 7 8 9 9 0 1 0 1 1 10 11 }\n"
                       " locatorname = \"gun\" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 5 5 5 1 }\n"
                       " locatormatrix = { 2 0 0 0 0 2 0 0 0 0 2 0 7 8 9 1 17 }\n"
                       " vqxa = { locatorname = \"Gun\" locatormatrix = { 1 0 0 0 0 1 0 0 0 0 1 0 1 2 3 1 } }\n"
                       "}\n}\n");
    CVqxaReader Model;
    ASSERT_TRUE(Model.ReadTextFile(CString("unit.vqxa")));
    EXPECT_FLOAT_EQ(Model.GetVersion(), 1.5f);
    EXPECT_EQ(Model.GetVersionName(), CString("first"));
    EXPECT_EQ(Model.GetDeclaredFrameCount(), 7);
    EXPECT_EQ(Model.GetTextureName(), CString("units/foot.tga"));
    EXPECT_FLOAT_EQ(Model.GetTimePerFrame(), 12.5f);
    EXPECT_EQ(Model.GetEffectStartTime(), 3);
    ASSERT_EQ(Model.GetFrames().size(), 1u);
    CVqxaFrame& Frame = *Model.GetFrames()[0];
    EXPECT_EQ(Frame.GetIndices(), (CArray<unsigned short>{0, 1, 2})) << "a repeated list appends";
    EXPECT_EQ(Frame.GetVertices().size(), 29u);
    EXPECT_EQ(Frame.GetNoOfVertices(), 3) << "the two trailing floats make no vertex";
    EXPECT_EQ(Frame.GetDeclaredVertexCount(), 9);
    EXPECT_EQ(Frame.GetStance(), 4);
    ASSERT_TRUE(Frame.HasLocator(CString("gun")));
    ASSERT_TRUE(Frame.HasLocator(CString("Gun"))) << "a nested block's keys belong to the frame";
    EXPECT_FALSE(Frame.HasLocator(CString("GUN")));
    CMatrix4<float> const Gun = Frame.GetLocator(CString("gun"));
    EXPECT_FLOAT_EQ(Gun(0, 0), 2.0f) << "the second matrix replaces the first";
    EXPECT_FLOAT_EQ(Gun(3, 0), 7.0f) << "the numbers are rows in order";
    EXPECT_FLOAT_EQ(Gun(3, 2), 9.0f);
    EXPECT_FALSE(Frame.HasLocator(CString("muzzle")));
    // GetLocator on an absent name inserts an identity matrix, so the name exists afterwards.
    EXPECT_EQ(Frame.GetLocator(CString("muzzle")), CMatrix4<float>()) << "an absent name gets the identity";
    EXPECT_TRUE(Frame.HasLocator(CString("muzzle")));
    CString Reason;
    EXPECT_TRUE(Model.IsDrawable(Reason)) << Reason;
    // Clear drops the frames and the effect start only.
    Model.Clear();
    EXPECT_TRUE(Model.GetFrames().empty());
    EXPECT_EQ(Model.GetEffectStartTime(), 0);
    EXPECT_EQ(Model.GetTextureName(), CString("units/foot.tga")) << "Clear keeps the other fields";
}

// The fifth argument gives 5 vertices per frame, and the extra "vertices" list adds 2 floats, so 5
// × 9 + 2 = 47. The replace swaps the leading "model = {", which is 9 characters, for one that
// also sets EffectStartFrame.
TEST_F(VqxaFormat, ACacheReadsBackAsTheTextModelAndWritesTheSameBytes)
{
    std::string Source = modeltest::ModelText(3, 10.0f, "units/foot.tga",
                                            modeltest::LocatorText("gun", 1.0f) + " " +
                                                modeltest::LocatorText("Gun", 2.0f) + " vertices = { 0.5 0.25 }",
                                            5);
    Source.replace(0, 9, "model = { EffectStartFrame = 5");
    Write("unit.vqxa", Source);
    CVqxaReader Text;
    ASSERT_TRUE(Text.ReadTextFile(CString("unit.vqxa")));
    std::string const Cache = CacheOf(Text);
    ASSERT_GE(Cache.size(), 24u);
    // Header words sit at even offsets from 4. The frame, index and triangle counts are 3, 9 and
    // 3, and the texture name is 14 characters long ("units/foot.tga").
    EXPECT_EQ(Cache.substr(0, 4), "VQXA");
    EXPECT_EQ(WordAt(Cache, 4), 66);
    EXPECT_EQ(WordAt(Cache, 6), 1);
    EXPECT_EQ(WordAt(Cache, 8), 4);
    EXPECT_EQ(WordAt(Cache, 10), 3) << "frames";
    EXPECT_EQ(WordAt(Cache, 12), 9) << "indices";
    EXPECT_EQ(WordAt(Cache, 14), 3) << "triangles";
    EXPECT_EQ(WordAt(Cache, 20), 5) << "effect start frame";
    EXPECT_EQ(WordAt(Cache, 22), 14) << "texture name length";
    // The index list starts after the 24-byte header and the 14-character name plus its zero byte,
    // and holds nine 16-bit indices. The locator names follow, each as a length word, its bytes
    // and a zero. They are in byte order, so 'G' (0x47) comes before 'g' (0x67).
    size_t const nNames = 24 + 15 + 2 * 9;
    EXPECT_EQ(WordAt(Cache, nNames), 2) << "locator names";
    EXPECT_EQ(Cache.substr(nNames + 2, 6), std::string("\x03\x00Gun\x00", 6)) << "Gun sorts before gun";

    Write("unit.vqxab", Cache);
    CVqxaReader Back;
    ASSERT_TRUE(Back.ReadBinFile(CString("unit.vqxab")));
    ASSERT_EQ(Back.GetFrames().size(), Text.GetFrames().size());
    EXPECT_FLOAT_EQ(Back.GetTimePerFrame(), 10.0f);
    EXPECT_EQ(Back.GetTextureName(), Text.GetTextureName());
    EXPECT_EQ(Back.GetEffectStartTime(), 5);
    for (size_t f = 0; f < Back.GetFrames().size(); ++f)
    {
        CVqxaFrame const& A = *Text.GetFrames()[f];
        CVqxaFrame const& B = *Back.GetFrames()[f];
        // The header holds a single index count, so every read-back frame is compared with the
        // first text frame's indices and triangle count.
        EXPECT_EQ(B.GetIndices(), Text.GetFrames()[0]->GetIndices());
        EXPECT_EQ(B.GetNoOfTriangles(), Text.GetFrames()[0]->GetNoOfTriangles());
        EXPECT_EQ(B.GetVertices(), A.GetVertices()) << "extra floats included";
        EXPECT_EQ(B.GetVertices().size(), 5u * 9u + 2u);
        EXPECT_EQ(B.GetLocators(), A.GetLocators()) << "text and cache give the same matrices";
        // The declared vertex count, stance, version name and declared frame count are not in the
        // cache and read back as zero or empty.
        EXPECT_EQ(B.GetDeclaredVertexCount(), 0);
        EXPECT_EQ(B.GetStance(), 0);
    }
    EXPECT_EQ(Back.GetVersionName(), CString());
    EXPECT_EQ(Back.GetDeclaredFrameCount(), 0);
    EXPECT_EQ(CacheOf(Back), Cache) << "byte for byte";
}

// Without a texture the name is only its zero byte, so the index list starts at 25 and six indices
// end at 37. There, L is the locator-name count, and K and V are the first frame's leading words.
TEST_F(VqxaFormat, AModelWithoutLocatorsOrTextureWritesZeroCounts)
{
    Write("plain.vqxa", modeltest::ModelText(2, 1.0f, ""));
    CVqxaReader Model;
    ASSERT_TRUE(Model.ReadTextFile(CString("plain.vqxa")));
    std::string const Cache = CacheOf(Model);
    EXPECT_EQ(WordAt(Cache, 22), 0);
    EXPECT_EQ(Cache[24], '\0') << "an empty name is its zero byte alone";
    size_t const nLocators = 25 + 2 * 6;
    EXPECT_EQ(WordAt(Cache, nLocators), 0) << "L";
    EXPECT_EQ(WordAt(Cache, nLocators + 2), 0) << "K of the first frame";
    EXPECT_EQ(WordAt(Cache, nLocators + 4), 36) << "V of the first frame";
}

TEST_F(VqxaFormat, ACacheCutAtAnyLengthOrWithADamagedHeaderIsRefusedAndChangesNothing)
{
    Write("unit.vqxa", modeltest::ModelText(2, 10.0f, "a.tga", modeltest::LocatorText("gun", 1.0f)));
    CVqxaReader Text;
    ASSERT_TRUE(Text.ReadTextFile(CString("unit.vqxa")));
    std::string const Cache = CacheOf(Text);
    // Every proper prefix, including the empty file, must fail. A failed read must leave the frame
    // list and time per frame at their defaults.
    for (size_t nLength = 0; nLength < Cache.size(); ++nLength)
    {
        Write("cut.vqxab", Cache.substr(0, nLength));
        CVqxaReader Model;
        EXPECT_FALSE(Model.ReadBinFile(CString("cut.vqxab"))) << nLength;
        EXPECT_TRUE(Model.GetFrames().empty()) << nLength;
        EXPECT_FLOAT_EQ(Model.GetTimePerFrame(), 0.0f) << nLength;
    }
    // Flipping bit 0x40 in any of the first 10 bytes damages the magic or one of the header words
    // at 4, 6 and 8.
    for (size_t nByte = 0; nByte < 10; ++nByte)
    {
        std::string Damaged = Cache;
        Damaged[nByte] = static_cast<char>(Damaged[nByte] ^ 0x40);
        Write("damaged.vqxab", Damaged);
        CVqxaReader Model;
        EXPECT_FALSE(Model.ReadBinFile(CString("damaged.vqxab"))) << nByte;
    }
    struct SCountCase
    {
        size_t nAt;
        char const* pWhat;
    } const Counts[] = {{10, "frames"}, {12, "indices"}, {22, "texture name"}};
    for (SCountCase const& Case : Counts)
    {
        std::string Inflated = Cache;
        // Setting a count's high byte to 0x7F makes it at least 0x7F00 (32512), which runs past
        // the file's end.
        Inflated[Case.nAt + 1] = '\x7F';
        Write("inflated.vqxab", Inflated);
        CVqxaReader Model;
        EXPECT_FALSE(Model.ReadBinFile(CString("inflated.vqxab"))) << Case.pWhat;
    }
    CVqxaReader Missing;
    EXPECT_FALSE(Missing.ReadBinFile(CString("nowhere.vqxab")));
}

// At 9 floats a vertex, 7281 vertices are 65529 floats, within 65535, while 7282 are 65538. Any
// old cache is removed first so the existence check reflects only this write, and a refused write
// must leave no file.
TEST_F(VqxaFormat, CountsPastTheCachesSixteenBitsWriteNoCache)
{
    struct SLimitCase
    {
        int nVertices;
        bool bFits;
    } const Cases[] = {{7281, true}, {7282, false}};
    for (SLimitCase const& Case : Cases)
    {
        Write("big.vqxa", modeltest::ModelText(1, 1.0f, "a.tga", "", Case.nVertices));
        CVqxaReader Model;
        ASSERT_TRUE(Model.ReadTextFile(CString("big.vqxa")));
        std::filesystem::remove(m_Folder / "big.vqxab");
        CString Reason;
        EXPECT_EQ(Model.WriteBinFile(CString("big.vqxab"), Reason), Case.bFits) << Case.nVertices;
        EXPECT_EQ(std::filesystem::exists(m_Folder / "big.vqxab"), Case.bFits) << "nothing half written";
    }
}

TEST_F(VqxaFormat, ModelsThatCannotBeDrawnAreRefused)
{
    std::string const Good = modeltest::FrameText(4, 0.0f);
    struct SRefusalCase
    {
        std::string Text;
        char const* pWhy;
    } const Cases[] = {
        {"model = { speed = 1 }", "no frames"},
        {"model = { " + Good + modeltest::FrameText(3, 0.0f) + " }", "a short frame"},
        {"model = { frame = { noOfTriangles = 1 indices = { 0 1 4 } vertices = { 0 0 0 0 0 0 0 0 0 1 1 1 1 1 1 1 1 "
         "1 2 2 2 2 2 2 2 2 2 } } }",
         "an index past the vertices"},
        {"model = { frame = { noOfTriangles = 1 indices = { 0 1 65538 } vertices = { 0 0 0 0 0 0 0 0 0 } } }",
         "an index beyond 16 bits"},
        {"model = { " + modeltest::FrameText(4, 0.0f, "locatorname = \"gun\" locatormatrix = { 1 2 3 }") + " }",
         "a locator of 3 numbers"},
        {"model = { frame = { noOfTriangles = 5 indices = { 0 1 2 } vertices = { 0 0 0 0 0 0 0 0 0 1 1 1 1 1 1 1 1 "
         "1 2 2 2 2 2 2 2 2 2 } } }",
         "more triangles than indices"},
    };
    for (SRefusalCase const& Case : Cases)
    {
        Write("bad.vqxa", Case.Text);
        CVqxaReader Model;
        // Every case parses. Only IsDrawable refuses it, and it must give a reason.
        ASSERT_TRUE(Model.ReadTextFile(CString("bad.vqxa")));
        CString Reason;
        EXPECT_FALSE(Model.IsDrawable(Reason)) << Case.pWhy;
        EXPECT_FALSE(Reason.IsEmpty()) << Case.pWhy;
    }
}

TEST_F(VqxaFormat, CachesLiveInTheUsersCacheFolderNeverBesideTheData)
{
    // RZ5_CACHE_DIR sets the cache root, and it is overwritten if already set. It is unset right
    // after the three paths are computed, before any check, so it cannot reach other tests.
    setenv("RZ5_CACHE_DIR", (m_Folder / "cache").c_str(), 1);
    CString const First = VqxaCachePath(CString("gfx/anims/unit.vqxa"));
    CString const Second = VqxaCachePath(CString("gfx\\anims\\unit.vqxa"));
    CString const Other = VqxaCachePath(CString("gfx/other/unit.vqxa"));
    unsetenv("RZ5_CACHE_DIR");
    std::string const Path = First.GetCharPtr();
    EXPECT_EQ(Path.rfind((m_Folder / "cache" / "models").string(), 0), 0u) << Path;
    EXPECT_EQ(Path.substr(Path.size() - 10), "unit.vqxab");
    // Either separator yields the same cache path, while the same file name in two folders gets
    // two paths.
    EXPECT_EQ(First, Second) << "the same file by either separator";
    EXPECT_NE(First, Other) << "two folders' files of one name keep apart";
}
} // namespace
