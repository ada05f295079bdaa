// The GL dispatch table's recording mode and its scripted card.
#include <gtest/gtest.h>

#include "shell/d3d9/glcard.h"
#include "shell/d3d9/gldispatch.h"

namespace Mvask
{
namespace
{
// Constructing the recording points the global gGL table at the scripted card, so every call below
// reaches the card and is written as one text line. The expected list shows the formatting: known
// enums appear by name, the Clear mask appears in hex (GL_COLOR_BUFFER_BIT 0x4000 |
// GL_DEPTH_BUFFER_BIT 0x100 = 0x4100), floats appear in short form, array arguments appear in
// brackets, and a pointer argument appears as its integer value.
TEST(GLRecording, WritesOneLinePerCallWithNamedEnumsAndValues)
{
    CScriptedGLCard Card;
    CGLRecording Recording(&Card);
    gGL.Enable(GL_SCISSOR_TEST);
    gGL.Viewport(10, 410, 100, 50);
    gGL.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gGL.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
    // The last argument is a byte offset carried in a pointer, so it is made from the integer 12
    // and recorded back as 12.
    gGL.DrawRangeElements(GL_TRIANGLES, 0, 12, 6, GL_UNSIGNED_SHORT, reinterpret_cast<void const*>(12));
    // 0.501 must come back as 0.501 rather than 0.5, so float printing keeps enough digits to tell
    // close values apart.
    gGL.Color3f(1.0f, 0.5f, 0.501f);
    gGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    GLfloat const Spot[3] = {0.0f, -1.0f, 0.0f};
    gGL.Lightfv(GL_LIGHT1, GL_SPOT_DIRECTION, Spot);
    GLuint const Names[2] = {4, 7};
    gGL.DeleteTextures(2, Names);
    std::vector<std::string> const Expected = {
        "glEnable(GL_SCISSOR_TEST)",
        "glViewport(10, 410, 100, 50)",
        "glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA)",
        "glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD)",
        "glDrawRangeElements(GL_TRIANGLES, 0, 12, 6, GL_UNSIGNED_SHORT, 12)",
        "glColor3f(1, 0.5, 0.501)",
        "glClear(0x4100)",
        "glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, [0, -1, 0])",
        "glDeleteTextures(2, [4, 7])",
    };
    EXPECT_EQ(Recording.Lines(), Expected);
    EXPECT_EQ(Recording.Count("glEnable"), 1);
    // The call counter is separate from the kept lines; here both come to nine.
    EXPECT_EQ(Recording.GetCallCount(), Expected.size());
}

// Each recording remembers the recording and table that were active when it was built and puts
// them back when it is destroyed. Nested recordings therefore have to end in the reverse order of
// their creation, which the scopes below guarantee.
TEST(GLRecording, EndingRestoresThePreviousTableAndNests)
{
    SGLTable const Before = gGL;
    CScriptedGLCard Card;
    {
        CGLRecording Outer(&Card);
        {
            CGLRecording Inner(&Card);
            gGL.Flush();
            EXPECT_EQ(CGLRecording::GetActive(), &Inner);
            // Only the innermost recording sees the Flush; Outer's lines later hold just the
            // Finish.
            EXPECT_EQ(Inner.Lines().size(), 1u);
        }
        EXPECT_EQ(CGLRecording::GetActive(), &Outer);
        gGL.Finish();
        EXPECT_EQ(Outer.Lines(), std::vector<std::string>{"glFinish()"});
    }
    EXPECT_EQ(CGLRecording::GetActive(), nullptr);
    // Once both recordings are gone, gGL.Enable points where it did before the test started.
    EXPECT_EQ(gGL.Enable, Before.Enable);
}

TEST(GLRecording, CountsWithoutKeepingLines)
{
    CScriptedGLCard Card;
    CGLRecording Recording(&Card);
    // With line keeping off, calls are still counted, but no text is stored.
    Recording.SetKeepLines(false);
    for (int i = 0; i < 5; ++i)
    {
        gGL.LoadIdentity();
    }
    EXPECT_TRUE(Recording.Lines().empty());
    EXPECT_EQ(Recording.GetCallCount(), 5u);
}

// The card keeps each piece of state it is given and answers queries from that state. Set-then-get
// therefore round-trips for the scissor box, enable flags, depth mask and clear depth, and
// GetString returns a fixed version string.
TEST(ScriptedGLCard, AnswersLikeMesaAndKeepsTheStateItWasGiven)
{
    CScriptedGLCard Card;
    CGLRecording Recording(&Card);
    EXPECT_STREQ(reinterpret_cast<char const*>(gGL.GetString(GL_VERSION)), "4.5 (Compatibility Profile) Mesa 22.3.6");
    gGL.Scissor(1, 2, 3, 4);
    GLint Box[4] = {};
    gGL.GetIntegerv(GL_SCISSOR_BOX, Box);
    EXPECT_EQ((std::vector<GLint>(Box, Box + 4)), (std::vector<GLint>{1, 2, 3, 4}));
    gGL.Enable(GL_BLEND);
    EXPECT_EQ(gGL.IsEnabled(GL_BLEND), GL_TRUE);
    gGL.Disable(GL_BLEND);
    EXPECT_EQ(gGL.IsEnabled(GL_BLEND), GL_FALSE);
    gGL.DepthMask(GL_FALSE);
    GLboolean bMask = GL_TRUE;
    gGL.GetBooleanv(GL_DEPTH_WRITEMASK, &bMask);
    EXPECT_EQ(bMask, GL_FALSE);
    gGL.ClearDepth(0.25);
    GLfloat fDepth = 0.0f;
    gGL.GetFloatv(GL_DEPTH_CLEAR_VALUE, &fDepth);
    // ClearDepth takes a double, and 0.25 converts to float exactly, so exact equality is safe
    // here.
    EXPECT_EQ(fDepth, 0.25f);
}

// GetError hands back the pushed errors first in, first out, and once the queue is empty it
// answers GL_NO_ERROR.
TEST(ScriptedGLCard, HandsOutQueuedErrorsInOrder)
{
    CScriptedGLCard Card;
    CGLRecording Recording(&Card);
    Card.PushError(GL_INVALID_ENUM);
    Card.PushError(GL_INVALID_VALUE);
    EXPECT_EQ(gGL.GetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(gGL.GetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    EXPECT_EQ(gGL.GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The card holds each buffer as a byte vector. BufferData with null data gives eight zero bytes,
// the mapped pointer writes straight into them (byte 3 = 42), and BufferSubData at offset 6 fills
// bytes 6 and 7.
TEST(ScriptedGLCard, KeepsBufferObjectsInMemory)
{
    CScriptedGLCard Card;
    CGLRecording Recording(&Card);
    GLuint nBuffer = 0;
    gGL.GenBuffers(1, &nBuffer);
    EXPECT_NE(nBuffer, 0u);
    gGL.BindBuffer(GL_ARRAY_BUFFER, nBuffer);
    gGL.BufferData(GL_ARRAY_BUFFER, 8, nullptr, GL_DYNAMIC_DRAW);
    auto* pBytes = static_cast<uint8_t*>(gGL.MapBuffer(GL_ARRAY_BUFFER, GL_WRITE_ONLY));
    ASSERT_NE(pBytes, nullptr);
    pBytes[3] = 42;
    EXPECT_EQ(gGL.UnmapBuffer(GL_ARRAY_BUFFER), GL_TRUE);
    uint8_t const Two[2] = {7, 8};
    gGL.BufferSubData(GL_ARRAY_BUFFER, 6, 2, Two);
    EXPECT_EQ(Card.GetBufferBytes(nBuffer), (std::vector<uint8_t>{0, 0, 0, 42, 0, 0, 7, 8}));
    // Writing past the end is refused, as a driver does.
    gGL.BufferSubData(GL_ARRAY_BUFFER, 7, 2, Two);
    // Offset 7 plus size 2 ends at byte 9, past the 8-byte buffer, so the card raises
    // GL_INVALID_VALUE and copies nothing; byte 7 still holds the 8 written earlier.
    EXPECT_EQ(gGL.GetError(), static_cast<GLenum>(GL_INVALID_VALUE));
    EXPECT_EQ(Card.GetBufferBytes(nBuffer)[7], 8);
}

// While m_nFailProgramAt is unset, ProgramStringARB stores the program text. Once it is set to 3,
// the next load fails with GL_INVALID_OPERATION, and GL_PROGRAM_ERROR_POSITION_ARB reports 3.
TEST(ScriptedGLCard, FailsAProgramAtTheScriptedPosition)
{
    CScriptedGLCard Card;
    CGLRecording Recording(&Card);
    GLuint nProgram = 0;
    gGL.GenProgramsARB(1, &nProgram);
    gGL.BindProgramARB(GL_VERTEX_PROGRAM_ARB, nProgram);
    char const Text[] = "!!ARBvp1.0 END";
    // sizeof Text includes the terminating zero, so subtracting one passes only the characters.
    gGL.ProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, sizeof Text - 1, Text);
    EXPECT_EQ(Card.GetProgramText(nProgram), Text);
    Card.m_nFailProgramAt = 3;
    gGL.ProgramStringARB(GL_VERTEX_PROGRAM_ARB, GL_PROGRAM_FORMAT_ASCII_ARB, sizeof Text - 1, Text);
    EXPECT_EQ(gGL.GetError(), static_cast<GLenum>(GL_INVALID_OPERATION));
    GLint nPosition = 0;
    gGL.GetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &nPosition);
    EXPECT_EQ(nPosition, 3);
}

TEST(ScriptedGLCard, ReadPixelsFillsRowsWithPackAlignment)
{
    CScriptedGLCard Card;
    Card.m_nPixelByte = 0xAB;
    CGLRecording Recording(&Card);
    // The buffer has 13 bytes, which is two more than the read should write.
    std::vector<uint8_t> Pixels(3 * 3 + 4, 0);
    // 3 RGB bytes a pixel, one pixel a row: rows padded to 4, the last not.
    gGL.ReadPixels(0, 0, 1, 3, GL_RGB, GL_UNSIGNED_BYTE, Pixels.data());
    // Rows 0 and 1 each take 3 pixel bytes plus 1 padding byte, so row 2 starts at byte 8 and
    // fills bytes 8 to 10. Byte 10 is therefore the last byte written, and byte 11 staying 0 shows
    // the final row gets no padding.
    EXPECT_EQ(Pixels[10], 0xAB);
    EXPECT_EQ(Pixels[11], 0);
}

TEST(GLEnumNames, NamesCoreValuesAndLeavesUnknownOnes)
{
    EXPECT_STREQ(GLEnumName(GL_BLEND), "GL_BLEND");
    EXPECT_STREQ(GLEnumName(GL_TEXTURE_2D), "GL_TEXTURE_2D");
    // A value with no known name gives a null pointer rather than a made-up string.
    EXPECT_EQ(GLEnumName(0xFFFFF), nullptr);
}
} // namespace
} // namespace Mvask
