// Colours: the white flag, packing for the device, and the text form read and written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/colour.h"
#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"

namespace
{
// What one read of a colour left behind: the colour itself, the count of malformed reports and the
// key of the statement that followed.
struct SReadResult
{
    CColor colour;
    int errors; // the malformed reports (the reader adds its own entry for a file that ends inside a block)
    std::string nextKey; // the key of the statement after the colour, empty at the end
};

// Reads "color = <text>" followed by whatever the text holds, then the next statement.
SReadResult ReadColour(std::string const& text, CColor start = CColor())
{
    // The key is fixed here, so callers pass only the value, and written texts are cut after their
    // '=' before being handed in.
    std::string const file = "color = " + text;
    CBlob blob;
    blob.Append(file.data(), static_cast<uint32_t>(file.size()));
    CReader reader(new CTextLexer(new CMemoryFile(&blob, false, FILETYPE_TEXT)), "test");
    // The statement is read first so that the colour's Read starts at its value.
    reader.ReadSimpleStatement();
    // The colour starts as the caller's value, so a case can tell which components a bad block
    // left unassigned.
    SReadResult result{start, 0, ""};
    result.colour.Read(reader);
    for (CReaderErrorEntry const& entry : reader.GetErrorList())
    {
        result.errors += entry.GetKind() == READER_ERROR_MALFORMED ? 1 : 0;
    }
    // One more statement is read to show that the colour stopped at its own end; at the file's end
    // nextKey stays empty.
    if (!reader.IsAtFileEnd())
    {
        reader.ReadSimpleStatement();
        result.nextKey = reader.GetKey().GetText();
    }
    return result;
}

std::string WriteColour(CColor const& colour)
{
    CBlob blob;
    {
        // The writer lives in an inner scope, so the bytes are copied out only after it is gone.
        CWriter writer(new CMemoryFile(&blob, true, FILETYPE_TEXT));
        writer.Write(KEYWORD_COLOR, colour);
    }
    return std::string(blob.GetData(), blob.GetSize());
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so values such as 128 / 255 computed here
// and in the reader compare equal.
void ExpectComponents(CColor const& colour, float red, float green, float blue, float alpha)
{
    EXPECT_FLOAT_EQ(red, colour.GetRed());
    EXPECT_FLOAT_EQ(green, colour.GetGreen());
    EXPECT_FLOAT_EQ(blue, colour.GetBlue());
    EXPECT_FLOAT_EQ(alpha, colour.GetAlpha());
}
} // namespace

// The threshold lies between 0.999 and 0.9995: 0.9995 in all four passes, 0.999 in red alone
// fails, and alpha counts like the colour channels.
TEST(Colour, WhiteMeansAllFourAboveTheThreshold)
{
    EXPECT_TRUE(CColor().IsWhite());
    EXPECT_TRUE(CColor(0.9995f, 0.9995f, 0.9995f, 0.9995f).IsWhite());
    EXPECT_FALSE(CColor(0.999f, 1.0f, 1.0f, 1.0f).IsWhite());
    CColor colour(1.0f, 1.0f, 1.0f, 0.5f);
    EXPECT_FALSE(colour.IsWhite());
    // SetAlpha returns the colour itself, so the check runs on the changed object, and the copy
    // below sees alpha 1.
    EXPECT_TRUE(colour.SetAlpha(1.0f).IsWhite());
    CColor const copy = colour;
    EXPECT_TRUE(copy.IsWhite());
    EXPECT_EQ(CVector4<float>(1.0f, 1.0f, 1.0f, 1.0f), copy.Get());
    EXPECT_EQ(CVector4<float>(0.25f, 0.5f, 0.75f, 1.0f), CColor(0.25f, 0.5f, 0.75f, 1.0f).Get());
}

TEST(Colour, PackingForTheDevice)
{
    struct SCase
    {
        CColor colour;
        uint32_t packed;
    };
    // Alpha takes the top byte, then red, green and blue, each scaled by 255 and cut toward zero:
    // the first case gives FF, FF, 0.5 × 255 = 127.5 → 7F, and 00. A negative red packs as 0.
    SCase const cases[] = {
        {CColor(1.0f, 0.5f, 0.0f, 1.0f), 0xFFFF7F00u},
        {CColor(), 0xFFFFFFFFu},
        {CColor(-0.2f, 0.0f, 1.0f, 1.0f), 0xFF0000FFu},
        {CColor(1.5f, 0.0f, 0.0f, 1.0f), 0xFF7E0000u}, // only the low eight bits of 382
        {CColor(NAN, 1e30f, 0.0f, 1.0f), 0xFF00FF00u},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.packed, c.colour.GetD3dColor()) << std::hex << c.packed;
    }
}

TEST(Colour, ReadingBlocks)
{
    struct SCase
    {
        char const* text;
        float red, green, blue, alpha;
        bool white;
        int errors;
    };
    // Integers are divided by 255, except that 1 means full intensity, so { 1 1 1 } is white like
    // { 255 255 255 }, and three numbers set alpha to 1. Fractions are taken as they are but each
    // is reported, and a block without its closing brace gives one report.
    SCase const cases[] = {
        {"{ 255 0 0 }", 1.0f, 0.0f, 0.0f, 1.0f, false, 0},
        {"{ 1 1 1 }", 1.0f, 1.0f, 1.0f, 1.0f, true, 0},
        {"{ 255 255 255 }", 1.0f, 1.0f, 1.0f, 1.0f, true, 0},
        {"{ 255 255 255 128 }", 1.0f, 1.0f, 1.0f, 128.0f / 255.0f, false, 0},
        {"{ 2 0 0 }", 2.0f / 255.0f, 0.0f, 0.0f, 1.0f, false, 0},
        {"{ 0.5 0.5 0.5 }", 0.5f, 0.5f, 0.5f, 1.0f, false, 3},
        {"{ 255 0 0", 1.0f, 0.0f, 0.0f, 1.0f, false, 1},
        {"{ 255 0 0 255", 1.0f, 0.0f, 0.0f, 1.0f, false, 1},
        // Below 0 is off the scale: reported, and read as 0.
        {"{ 0 0 -1 }", 0.0f, 0.0f, 0.0f, 1.0f, false, 1},
        {"{ -255 128 0 -3 }", 0.0f, 128.0f / 255.0f, 0.0f, 0.0f, false, 2},
        {"{ 255 -0.5 255 }", 1.0f, 0.0f, 1.0f, 1.0f, false, 1},
        {"{ -0 255 255 }", 0.0f, 1.0f, 1.0f, 1.0f, false, 0},
    };
    for (SCase const& c : cases)
    {
        // Starting from 0.1 everywhere shows that each case assigns all four components, alpha
        // included when only three numbers are given.
        SReadResult const result = ReadColour(c.text, CColor(0.1f, 0.1f, 0.1f, 0.1f));
        SCOPED_TRACE(c.text);
        ExpectComponents(result.colour, c.red, c.green, c.blue, c.alpha);
        EXPECT_EQ(c.white, result.colour.IsWhite());
        EXPECT_EQ(c.errors, result.errors);
    }
}

TEST(Colour, MalformedValuesDoNotSwallowTheNextStatement)
{
    // Not a block: the one token is the whole value, and the colour stays.
    SReadResult result = ReadColour("red next = 1", CColor(0.2f, 0.3f, 0.4f, 1.0f));
    // All four start components stay because the bare word is not a block.
    ExpectComponents(result.colour, 0.2f, 0.3f, 0.4f, 1.0f);
    EXPECT_EQ(1, result.errors);
    EXPECT_EQ("next", result.nextKey);

    // A block that ends early ends at its own brace.
    result = ReadColour("{ 255 0 } next = 1", CColor(0.2f, 0.3f, 0.4f, 0.5f));
    // Red and green come from the two numbers, 255 → 1.0 and 0 → 0.0, while blue 0.4 and alpha 0.5
    // stay from the start colour.
    ExpectComponents(result.colour, 1.0f, 0.0f, 0.4f, 0.5f);
    EXPECT_EQ(1, result.errors);
    EXPECT_EQ("next", result.nextKey);

    // A complete block leaves the next statement alone too.
    result = ReadColour("{ 0 0 255 } next = 1");
    EXPECT_EQ(0, result.errors);
    EXPECT_EQ("next", result.nextKey);
}

TEST(Colour, WritingPieces)
{
    // Each component is written as value × 255 cut toward zero, so 0.5 becomes 127; an alpha of 1
    // is left out, and the block ends with two spaces before the brace.
    EXPECT_EQ("color= { 255 0 0  }\n", WriteColour(CColor(1.0f, 0.0f, 0.0f, 1.0f)));
    EXPECT_EQ("color= { 255 0 0 127  }\n", WriteColour(CColor(1.0f, 0.0f, 0.0f, 0.5f)));
    // Below 0 and not-a-number are written as 0: a negative integer would read back unscaled.
    EXPECT_EQ("color= { 0 2147483647 0 0  }\n", WriteColour(CColor(NAN, 1e30f, -1e30f, 0.0f)));
    // Red -0.2, blue -0.0 and alpha -1 all give 0; an alpha of 0 is written because only full
    // alpha is left out.
    EXPECT_EQ("color= { 0 127 0 0  }\n", WriteColour(CColor(-0.2f, 0.5f, -0.0f, -1.0f)));
}

TEST(Colour, ANegativeComponentDoesNotGrowWithEverySave)
{
    // The -1 is reported on reading and read as 0, so the first save writes only zeros.
    SReadResult result = ReadColour("{ 0 0 -1 }");
    EXPECT_EQ(1, result.errors);
    std::string const written = WriteColour(result.colour);
    EXPECT_EQ("color= { 0 0 0  }\n", written);
    for (int save = 0; save < 3; ++save)
    {
        // Only the text after '=' is handed back, since ReadColour adds its own "color = ".
        result = ReadColour(written.substr(written.find('=') + 1));
        EXPECT_EQ(0, result.errors);
        EXPECT_EQ(written, WriteColour(result.colour));
    }
}

TEST(Colour, WrittenColoursReadBackWithinOneStep)
{
    // The cases cover a component that writes as 1 (0.005), one near the top (0.999), a partial
    // alpha (0.3) and default white.
    CColor const colours[] = {CColor(0.005f, 0.25f, 0.5f, 1.0f), CColor(0.0f, 0.999f, 0.7f, 0.3f), CColor()};
    for (CColor const& colour : colours)
    {
        std::string const written = WriteColour(colour);
        SReadResult const result = ReadColour(written.substr(written.find('=') + 1));
        SCOPED_TRACE(written);
        EXPECT_EQ(0, result.errors);
        float const original[4] = {colour.GetRed(), colour.GetGreen(), colour.GetBlue(), colour.GetAlpha()};
        float const read[4] = {result.colour.GetRed(), result.colour.GetGreen(), result.colour.GetBlue(),
                               result.colour.GetAlpha()};
        for (int i = 0; i < 4; ++i)
        {
            // 0.005 × 255 = 1.275 is written as 1, inside this band of [1/255, 2/255), and a 1
            // reads back as full intensity rather than 1/255.
            if (original[i] >= 1.0f / 255.0f && original[i] < 2.0f / 255.0f)
            {
                EXPECT_EQ(1.0f, read[i]); // written as 1, which reads as full intensity
            }
            else
            {
                // Elsewhere writing cuts toward zero and reading divides by 255, so the loss stays
                // under one step of 1/255.
                EXPECT_NEAR(original[i], read[i], 1.0f / 255.0f);
            }
        }
    }
}
