// Colours under hostile input: blocks of any number of components, random tokens and bytes, and the written form read back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/colour.h"
#include "engine/data/blob.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/persistent.h"
#include "engine/data/writer.h"
#include "tests/engine/data/fuzzfixture.h"

using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;

namespace
{
// An object holding a colour and a number after it, as a data file's entries do.
class CPainted : public CPersistent
{
public:
    void ReadMember(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        case KEYWORD_COLOR:
            m_Colour.Read(Reader);
            break;
        case KEYWORD_SIZE:
            Reader.Read(m_nSize);
            break;
        default:
            CPersistent::ReadMember(Reader, nKey);
            break;
        }
    }

    CColor m_Colour;
    int m_nSize = 0;
};

struct SPaintedRead
{
    CPainted m_Object;
    int m_nMalformed = 0;
    int m_nTopSize = 0;
};

// Reads "painted = { <text> } size = 9" and what stands after the object.
SPaintedRead ReadPainted(std::string const& Body)
{
    std::string const Text = "painted = { " + Body + " } size = 9";
    CBlob Blob;
    Blob.Append(Text.data(), static_cast<uint32_t>(Text.size()));
    CReader Reader(new CTextLexer(new CMemoryFile(&Blob, false, FILETYPE_TEXT)), "test");
    SPaintedRead Result;
    Reader.ReadSimpleStatement();
    Result.m_Object.Read(Reader);
    while (!Reader.IsAtFileEnd())
    {
        Reader.ReadSimpleStatement();
        if (Reader.GetKey().Match(KEYWORD_SIZE))
        {
            Reader.Read(Result.m_nTopSize);
        }
    }
    for (CReaderErrorEntry const& Entry : Reader.GetErrorList())
    {
        Result.m_nMalformed += Entry.GetKind() == CString(READER_ERROR_MALFORMED) ? 1 : 0;
    }
    return Result;
}

std::string WrittenColour(CColor const& Colour)
{
    CBlob Blob;
    {
        CWriter Writer(new CMemoryFile(&Blob, true, FILETYPE_TEXT));
        Writer.Write(KEYWORD_COLOR, Colour);
    }
    return std::string(Blob.GetData(), Blob.GetSize());
}
} // namespace

TEST(ColourRobustness, BlocksOfAnyNumberOfComponentsEndAtTheirOwnBrace)
{
    // Too few or too many numbers are one malformed report, and neither the
    // statement after the colour nor the enclosing object's end is lost.
    CFuzzRandom Random(0xC010'0001);
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        int const nCount = Random.Between(0, 9);
        std::string Block = "{";
        for (int i = 0; i < nCount; ++i)
        {
            Block += " " + std::to_string(Random.Between(0, 255));
        }
        Block += " }";
        SPaintedRead const Read = ReadPainted("color = " + Block + " size = 3");
        EXPECT_EQ(Read.m_Object.m_nSize, 3) << Block;
        EXPECT_EQ(Read.m_nTopSize, 9) << Block;
        EXPECT_EQ(Read.m_nMalformed, nCount == 3 || nCount == 4 ? 0 : 1) << Block;
    }
}

TEST(ColourRobustness, IntegerComponentsSurviveReadingAndWriting)
{
    // Components 0 and 2 to 255 are read as n / 255 and written back as n; a 1
    // is full intensity and comes back as 255, and a full alpha is not written.
    CFuzzRandom Random(0xC010'0002);
    auto const Component = [&Random]() {
        int const nValue = Random.Between(0, 255);
        return nValue == 1 && Random.OneIn(2) ? 0 : nValue;
    };
    for (int nRound = 0; nRound < 500; ++nRound)
    {
        int const Values[4] = {Component(), Component(), Component(), Component()};
        bool const bAlpha = Random.OneIn(2);
        std::string Block = "{ " + std::to_string(Values[0]) + " " + std::to_string(Values[1]) + " " +
                            std::to_string(Values[2]) + (bAlpha ? " " + std::to_string(Values[3]) : "") + " }";
        SPaintedRead const Read = ReadPainted("color = " + Block);
        ASSERT_EQ(Read.m_nMalformed, 0) << Block;
        std::string Expected = "color= { ";
        for (int i = 0; i < 3; ++i)
        {
            Expected += std::to_string(Values[i] == 1 ? 255 : Values[i]) + " ";
        }
        if (bAlpha && Values[3] != 1 && Values[3] != 255)
        {
            Expected += std::to_string(Values[3]) + " ";
        }
        Expected += " }\n";
        EXPECT_EQ(WrittenColour(Read.m_Object.m_Colour), Expected) << Block;
    }
}

TEST(ColourRobustness, RandomTokensInTheBlockLeaveTheColourFinite)
{
    // Words, fractions, huge numbers and signs in any order: whatever was
    // read, each component is a number and the reader went on to the end.
    CFuzzRandom Random(0xC010'0003);
    char const* const Pieces[] = {"12", "-7", "0.5", "1e39", "nan", "x", "\"s\"", "=", "4294967296", "-", "}", "{"};
    for (int nRound = 0; nRound < 500; ++nRound)
    {
        std::string Block = "{";
        for (uint32_t i = Random.Below(8); i > 0; --i)
        {
            Block += std::string(" ") + Pieces[Random.Below(12)];
        }
        SPaintedRead const Read = ReadPainted("color = " + Block + " }");
        CColor const& Colour = Read.m_Object.m_Colour;
        float const Components[4] = {Colour.GetRed(), Colour.GetGreen(), Colour.GetBlue(), Colour.GetAlpha()};
        for (float const fComponent : Components)
        {
            // Only a text the file spells as not-a-number or as too large may give one.
            if (Block.find("nan") == std::string::npos && Block.find("1e39") == std::string::npos)
            {
                EXPECT_TRUE(std::isfinite(fComponent)) << Block;
            }
        }
        // Packing any of them is defined.
        (void)Colour.GetD3dColor();
        (void)WrittenColour(Colour);
    }
}

TEST(ColourRobustness, EveryWrittenColourReadsBackAsItself)
{
    // Components anywhere, on the scale or off it: what a saved colour reads
    // back as is saved and read back unchanged, however often, and no
    // component is written below 0.
    CFuzzRandom Random(0xC010'0005);
    float const Specials[] = {-1.0f, -0.001f, -1e30f, -0.0f, 0.0f, 1.0f / 255.0f, 1.5f / 255.0f, 1.0f,
                              1.5f, 300.0f, 1e30f, NAN, INFINITY, -INFINITY};
    auto const Component = [&]() {
        if (Random.OneIn(2))
        {
            return Specials[Random.Below(sizeof Specials / sizeof Specials[0])];
        }
        return static_cast<float>(Random.Between(-2000, 2000)) / 1000.0f;
    };
    auto const Components = [](CColor const& Colour) {
        return CVector4<float>(Colour.GetRed(), Colour.GetGreen(), Colour.GetBlue(), Colour.GetAlpha());
    };
    for (int nRound = 0; nRound < 500; ++nRound)
    {
        CColor const Colour(Component(), Component(), Component(), Component());
        std::string const Written = WrittenColour(Colour);
        EXPECT_EQ(Written.find('-'), std::string::npos) << Written;
        SPaintedRead const Saved = ReadPainted(Written);
        EXPECT_EQ(Saved.m_nMalformed, 0) << Written;
        CColor Again = Saved.m_Object.m_Colour;
        for (int nSave = 0; nSave < 3; ++nSave)
        {
            std::string const WrittenAgain = WrittenColour(Again);
            SPaintedRead const Read = ReadPainted(WrittenAgain);
            EXPECT_EQ(Read.m_nMalformed, 0) << WrittenAgain;
            EXPECT_EQ(Components(Read.m_Object.m_Colour), Components(Saved.m_Object.m_Colour))
                << Written << " then " << WrittenAgain;
            Again = Read.m_Object.m_Colour;
        }
    }
}

TEST(ColourRobustness, MutatedFilesAreReadToTheirEnd)
{
    CFuzzRandom Random(0xC010'0004);
    for (int nRound = 0; nRound < 500; ++nRound)
    {
        std::string const Body = "color = { " + std::to_string(Random.Between(0, 255)) + " 7 200 128 } size = 3";
        SPaintedRead const Read = ReadPainted(Mutate(Body, Random));
        // Whatever colour came out of the damaged text is written in a form that
        // reads back as itself, without errors.
        CColor const& Colour = Read.m_Object.m_Colour;
        std::string const Written = WrittenColour(Colour);
        SPaintedRead const Again = ReadPainted(Written);
        EXPECT_EQ(Again.m_nMalformed, 0) << Written;
        EXPECT_EQ(WrittenColour(Again.m_Object.m_Colour), Written);
    }
}
