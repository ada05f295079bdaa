// Tests of the vertex handler table: lookup, immediate drawers, array set-ups and the wireframe fallback.
#include "drawsupport.h"

#include "shell/d3d9/vertexhandlers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Mvask
{
namespace
{
using namespace dxVertexHandler;

// The tests read back m_Colours from this card, one float entry per colour sent.
struct SHandlerFixture : public ::testing::Test
{
    CFloatKeepingCard card;
    CTestDeviceLink device{640, 480};

    void SetUp() override
    {
        device.m_Transforms.ResetDevice(&device);
        // Restarts the wireframe level, so every test's first strip is drawn at green 0.5.
        ResetWireframePhase();
    }
};

// Offsets into a bound buffer object: the set-ups are handed a null base.
uint8_t const* const kBufferBase = nullptr;
} // namespace

TEST(VertexHandlerTable, LookupIsExactAndFallsBackToTheWireframe)
{
    // Lookup is exact: 0x112 and 0x1c4 find their rows, while 0x132 and 0 fall back to gWireframe.
    EXPECT_EQ(getEntryForFVF(0x112), &gHandlers[0]);
    EXPECT_EQ(getEntryForFVF(0x1c4), &gHandlers[17]);
    EXPECT_EQ(getEntryForFVF(0x132), &gWireframe); // 0x112 with the point size
    EXPECT_EQ(getEntryForFVF(0), &gWireframe);
    // Row 18, with signature[0] at 0, ends the table after the 18 rows checked below.
    EXPECT_EQ(gHandlers[18].signature[0], 0u);
    for (int row = 0; row < 18; ++row)
    {
        EXPECT_EQ(gHandlers[row].signature[0], 0xFFFFFFFEu);
        EXPECT_EQ(gHandlers[row].signature[1], 0xFFFFFFFFu);
        // Every row has at least one of the two drawers.
        EXPECT_TRUE(gHandlers[row].drawIndexed != nullptr || gHandlers[row].prepareLists != nullptr);
    }
}

TEST_F(SHandlerFixture, XyzTexArraysAlwaysUseStrideTwenty)
{
    CGLRecording recording(&card);
    // A stride of 36 is passed, yet 20 is expected: three position floats plus two texture floats,
    // 12 + 8 bytes. With a null base the pointers are the offsets 0 and 12.
    getEntryForFVF(0x102)->prepareLists(kBufferBase, 36, device);
    std::vector<std::string> const expected = {
        "glEnableClientState(GL_VERTEX_ARRAY)",
        "glVertexPointer(3, GL_FLOAT, 20, 0)",
        "glClientActiveTexture(GL_TEXTURE0)",
        "glEnableClientState(GL_TEXTURE_COORD_ARRAY)",
        "glTexCoordPointer(2, GL_FLOAT, 20, 12)",
    };
    EXPECT_EQ(recording.Lines(), expected);
}

TEST_F(SHandlerFixture, ColouredArraysTakeTheColourAsBgraBytes)
{
    CGLRecording recording(&card);
    getEntryForFVF(0x1c2)->prepareLists(kBufferBase, 0, device);
    // GL_BGRA as the size takes the bytes in red, green, blue, alpha order.
    std::string const colours = "glColorPointer(" + std::to_string(GL_BGRA) + ", GL_UNSIGNED_BYTE, 28, 12)";
    EXPECT_TRUE(recording.Contains(colours)) << recording.Text();
    EXPECT_TRUE(recording.Contains("glTexCoordPointer(2, GL_FLOAT, 28, 20)")) << recording.Text();
}

TEST_F(SHandlerFixture, SecondTextureSetIsSkippedWhileGenerationIsOnAndUnitZeroIsSelectedAfter)
{
    CGLRecording recording(&card);
    // Two texture-coordinate pointers are expected. The last call reselects client unit 0, so
    // later client calls go to unit 0.
    getEntryForFVF(0x212)->prepareLists(kBufferBase, 0, device);
    EXPECT_EQ(recording.Count("glTexCoordPointer"), 2);
    EXPECT_EQ(recording.Lines().back(), "glClientActiveTexture(GL_TEXTURE0)");

    // With S generation enabled, no texture-coordinate pointer is expected at all.
    card.Enable(GL_TEXTURE_GEN_S);
    recording.Clear();
    getEntryForFVF(0x212)->prepareLists(kBufferBase, 0, device);
    EXPECT_EQ(recording.Count("glTexCoordPointer"), 0) << recording.Text();
}

TEST_F(SHandlerFixture, ImmediateDrawerSendsTheComponentsOfEachIndexedVertex)
{
    // Two vertices of FVF 0x1c2: position, diffuse, specular, one texture set.
    uint8_t vertices[2][28] = {};
    float const position[3] = {1.0f, 2.0f, 3.0f};
    float const texture[2] = {0.25f, 0.75f};
    std::memcpy(vertices[1], position, sizeof position);
    uint32_t const colour = 0x80FF4000u; // alpha 0x80, red 0xFF, green 0x40, blue 0
    std::memcpy(vertices[1] + 12, &colour, sizeof colour);
    std::memcpy(vertices[1] + 20, texture, sizeof texture);
    uint16_t const indices[] = {1};
    CGLRecording recording(&card);
    // Texture coordinates and colour come before glVertex3f, because in immediate mode glVertex
    // completes the vertex with the current attributes.
    getEntryForFVF(0x1c2)->drawIndexed(GL_TRIANGLES, 1, indices, false, &vertices[0][0], 0, device);
    std::vector<std::string> const expected = {"glBegin(GL_TRIANGLES)", "glTexCoord2f(0.25, 0.75)",
                                               "glColor4f(1, 0.25098, 0, 0.501961)", "glVertex3f(1, 2, 3)",
                                               "glEnd()"};
    EXPECT_EQ(recording.Lines(), expected);
    ASSERT_EQ(card.m_Colours.size(), 1u);
    // The colour's little-endian bytes are 12 = 0x00 blue, 13 = 0x40 green, 14 = 0xFF red and 15 =
    // 0x80 alpha. That gives 0x40 / 255 ≈ 0.25098 and 0x80 / 255 ≈ 0.501961.
    EXPECT_EQ(card.m_Colours[0][0], 1.0f);            // byte 14 of the vertex
    EXPECT_EQ(card.m_Colours[0][1], 0x40 / 255.0f);   // byte 13
    EXPECT_EQ(card.m_Colours[0][2], 0.0f);            // byte 12
    EXPECT_EQ(card.m_Colours[0][3], 0x80 / 255.0f);   // byte 15
}

TEST_F(SHandlerFixture, PreTransformedVerticesAreDrawnFlatInPixelCoordinatesWithoutLighting)
{
    float vertex[5] = {10.0f, 20.0f, 0.7f, 0.5f, 0.0f}; // XYZRHW, then the colour
    uint32_t const white = 0xFFFFFFFFu;
    std::memcpy(&vertex[4], &white, sizeof white);
    uint32_t const indices[] = {0};
    // Lighting is set on, so the test can show the drawer turning it off and on again.
    device.m_Lighting.SetState(137, 1);
    CGLRecording recording(&card);
    getEntryForFVF(0x44)->drawIndexed(GL_POINTS, 1, indices, true, reinterpret_cast<uint8_t const*>(vertex), 0, device);
    // The z of 0.7 goes out as 0 while x and y pass as given, under an ortho of the 640 x 480
    // device.
    EXPECT_TRUE(recording.Contains("glVertex3f(10, 20, 0)")) << recording.Text();
    EXPECT_TRUE(recording.Contains("glOrtho(0, 640, 0, 480, -10, 10)"));
    auto const begin = recording.From("glBegin");
    auto const lightingOff = recording.From("glDisable(GL_LIGHTING)");
    // From returns the tail starting at the first match, so a longer tail means the line came
    // earlier.
    EXPECT_GT(lightingOff.size(), begin.size()) << "lighting goes off before glBegin";
    // The tail of five is glEnable itself and four lines after it, two of them glPopMatrix.
    EXPECT_EQ(recording.From("glEnable(GL_LIGHTING)").size(), 5u) << "then on again, before the two pops";
    EXPECT_EQ(recording.Count("glPopMatrix"), 2);
    EXPECT_FALSE(device.m_Transforms.IsPushed());
}

TEST_F(SHandlerFixture, UnknownFormatsDrawGreenLineStripsWhoseLevelCycles)
{
    float const vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    uint16_t const indices[] = {0, 1, 2, 2, 1, 0};
    CGLRecording recording(&card);
    // Six GL_TRIANGLES indices are drawn as one line strip through all six vertices.
    gWireframe.drawIndexed(GL_TRIANGLES, 6, indices, false, reinterpret_cast<uint8_t const*>(vertices), 0, device);
    EXPECT_EQ(recording.Count("glBegin"), 1) << recording.Text();
    EXPECT_TRUE(recording.Contains("glBegin(GL_LINE_STRIP)"));
    EXPECT_EQ(recording.Count("glVertex3f"), 6);
    ASSERT_EQ(card.m_Colours.size(), 2u);
    // The first colour is the strip's green level, 0.5, and the second puts white back.
    EXPECT_EQ(card.m_Colours[0][1], 0.5f);
    EXPECT_EQ(card.m_Colours[1][1], 1.0f) << "white again after the strip";

    recording.SetKeepLines(false);
    for (int call = 2; call <= 502; ++call)
    {
        gWireframe.drawIndexed(GL_TRIANGLES, 0, indices, false, reinterpret_cast<uint8_t const*>(vertices), 0, device);
    }
    // Each call sends two colours, its level and then white, so call n's level sits at index 2(n -
    // 1): call 2 at 2, call 501 at 1000, call 502 at 1002.
    float const second = card.m_Colours[2][1];
    float const level501 = card.m_Colours[1000][1];
    float const level502 = card.m_Colours[1002][1];
    // The level rises by 0.001 per call, from 0.5 to 0.501. By call 501 it is just under 1, and
    // call 502 is back at 0.5.
    EXPECT_FLOAT_EQ(second, 0.501f);
    EXPECT_LT(level501, 1.0f);
    EXPECT_GT(level501, 0.999f);
    EXPECT_EQ(level502, 0.5f);
}
} // namespace Mvask
