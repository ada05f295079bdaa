// Writer: golden text and bytes of every value form, the text layout, what the text form cannot carry, and round-trips through the reader.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/functors.h"
#include "engine/data/blob.h"
#include "engine/data/discfile.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "tests/engine/data/formatfixture.h"

using formatfixture::CInput;
using formatfixture::CMemoryReader;
using formatfixture::COutput;
using formatfixture::TextOf;

namespace
{
using formatfixture::Bytes;

// Sets the stored integer of a fixed-point value directly. The cases below show that this integer
// counts thousandths: 1500 is written as 1.500 and -500 as -0.500.
CFixedPoint Raw(int32_t nRaw)
{
    CFixedPoint Value;
    Value.SetUnderlyingValue(nRaw);
    return Value;
}

// One golden case: a write applied to a writer, with the exact output expected from the text form
// and from the binary form. Empty strings on both sides mean the write must emit nothing at all.
struct SWriteCase
{
    char const* m_pName;
    std::function<void(CWriter&)> m_Write;
    std::string m_Text;
    std::string m_Binary;
};

// Both TextForm and BinaryForm run over this table, so every case must hold in both encodings. A
// double quote inside a string is dropped from the text form but kept in the binary bytes. A
// fixed-point list item travels as its thousandths integer. A name that is not a plain word, or is
// empty, gets quotes in the text form.
std::vector<SWriteCase> const WRITE_CASES = {
    {"int", [](CWriter& W) { W.Write(KEYWORD_SIZE, 12); }, "size=12\n",
     Bytes({0x2E, 0, 1, 0, 0x0C, 0, 0x0C, 0, 0, 0})},
    {"negative fixed point", [](CWriter& W) { W.Write(KEYWORD_TREASURY, Raw(-500)); }, "treasury=-0.500\n",
     Bytes({0xDC, 1, 1, 0, 0x0C, 0, 0x0C, 0xFE, 0xFF, 0xFF})},
    {"empty string", [](CWriter& W) { W.Write(KEYWORD_NAME, CString()); }, "name=\"\"\n",
     Bytes({0x1A, 0, 1, 0, 0x0F, 0, 0, 0})},
    {"string", [](CWriter& W) { W.Write(KEYWORD_NAME, "Sweden"); }, "name=\"Sweden\"\n",
     Bytes({0x1A, 0, 1, 0, 0x0F, 0, 6, 0}) + "Sweden"},
    {"quote is left out of the text form only", [](CWriter& W) { W.Write(KEYWORD_NAME, "Sw\"eden"); },
     "name=\"Sweden\"\n", Bytes({0x1A, 0, 1, 0, 0x0F, 0, 7, 0}) + "Sw\"eden"},
    {"unsigned", [](CWriter& W) { W.Write(KEYWORD_SEED, 4294967295u); }, "seed=4294967295\n",
     Bytes({0x1E, 3, 1, 0, 0x14, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
    {"float", [](CWriter& W) { W.Write(KEYWORD_SCALE, 1.5f); }, "scale=1.500000\n",
     Bytes({0x5C, 0, 1, 0, 0x0D, 0, 0, 0, 0xC0, 0x3F})},
    {"bool", [](CWriter& W) { W.Write(KEYWORD_FULL_SCREEN, true); }, "fullScreen=yes\n",
     Bytes({0x2F, 0, 1, 0, 0x0E, 0, 1})},
    {"keyword value", [](CWriter& W) { W.WriteTokenValue(KEYWORD_RELIGION, KEYWORD_NONE); }, "religion=none\n",
     Bytes({0x9D, 1, 1, 0, 0xB5, 1})},
    {"uniform list", [](CWriter& W) { W.WriteUniformWithSpace(KEYWORD_PROVINCES, CArray<int>{1, 2, 3}); },
     "provinces={\n1 2 3 }\n",
     Bytes({0x90, 1, 1, 0, 3, 0, 0x0C, 0, 1, 0, 0, 0, 0x0C, 0, 2, 0, 0, 0, 0x0C, 0, 3, 0, 0, 0, 4, 0})},
    {"fixed-point list travels as thousandths",
     [](CWriter& W) { W.WriteUniformWithSpace(KEYWORD_LEDGER_DATA, CArray<CFixedPoint>{Raw(1500)}); },
     "ledger_data={\n1.500 }\n", Bytes({0x5C, 1, 1, 0, 3, 0, 0x0C, 0, 0xDC, 0x05, 0, 0, 4, 0})},
    {"string list", [](CWriter& W) { W.WriteUniform(KEYWORD_LEADER_NAMES, CArray<CString>{"a", "b \"c\""}); },
     "leader_names={\n\"a\" \"b c\" }\n",
     Bytes({0xB3, 1, 1, 0, 3, 0, 0x0F, 0, 1, 0, 'a', 0x0F, 0, 5, 0, 'b', ' ', '"', 'c', '"', 4, 0})},
    {"empty lists write nothing",
     [](CWriter& W) {
         // Every container here is empty. No key, no braces and no bytes may appear in either
         // form, whatever the container type or write method.
         W.WriteUniformWithSpace(KEYWORD_PROVINCES, CArray<int>());
         W.WriteUniformWithSpace(KEYWORD_HISTORY, CList<int>());
         W.WriteUniform(KEYWORD_LEADER_NAMES, CArray<CString>());
         W.Write(KEYWORD_ARMY, CArray<CPersistent*>(), KEYWORD_REGIMENT);
     },
     "", ""},
    {"point with an empty line after it", [](CWriter& W) { W.Write(KEYWORD_POSITION, CPoint<int>(3, -4)); },
     "position={\nx=3\ny=-4\n}\n\n",
     Bytes({0x4B, 0, 1, 0, 3, 0, 0x1F, 0, 1, 0, 0x0C, 0, 3, 0, 0, 0, 0x20, 0, 1, 0, 0x0C, 0, 0xFC, 0xFF, 0xFF, 0xFF, 4, 0})},
    {"flag under a name", [](CWriter& W) { W.Write(CString("my_flag"), KEYWORD_YES); }, "my_flag=yes\n",
     Bytes({0x0F, 0, 7, 0}) + "my_flag" + Bytes({1, 0, 0xAA, 1})},
    {"name that is no word is quoted", [](CWriter& W) { W.Write(CString("my \"big\" flag"), KEYWORD_NO); },
     "\"my big flag\"=no\n", Bytes({0x0F, 0, 13, 0}) + "my \"big\" flag" + Bytes({1, 0, 0xAB, 1})},
    {"empty name is quoted", [](CWriter& W) { W.Write(CString(), KEYWORD_NO); }, "\"\"=no\n",
     Bytes({0x0F, 0, 0, 0, 1, 0, 0xAB, 1})},
    {"null objects write nothing",
     [](CWriter& W) {
         // Null object pointers are all skipped without output, whether written bare, under a
         // keyword or under a name. A null blob is skipped too.
         W.Write(static_cast<CPersistent const*>(nullptr));
         W.Write(KEYWORD_COUNTRY, static_cast<CPersistent const*>(nullptr));
         W.Write(CString("x"), static_cast<CPersistent const*>(nullptr));
         W.Write(KEYWORD_DATA, static_cast<CBlob const*>(nullptr));
     },
     "", ""},
};

class WriterCases : public testing::TestWithParam<SWriteCase>
{
};

TEST_P(WriterCases, TextForm)
{
    // A false flag selects the text form. The writer is reached through operator*, and Bytes()
    // gives what has been written so far, which must equal the golden text exactly.
    COutput Output(false);
    GetParam().m_Write(*Output);
    EXPECT_EQ(Output.Bytes(), GetParam().m_Text);
}

TEST_P(WriterCases, BinaryForm)
{
    COutput Output(true);
    GetParam().m_Write(*Output);
    EXPECT_EQ(Output.Bytes(), GetParam().m_Binary);
}

// Builds each test name from m_pName, turning every character that is not a letter or digit into
// an underscore, because gtest names may hold only those.
INSTANTIATE_TEST_SUITE_P(Values, WriterCases, testing::ValuesIn(WRITE_CASES),
                         [](testing::TestParamInfo<SWriteCase> const& Info) {
                             std::string Name;
                             for (char const c : std::string(Info.param.m_pName))
                             {
                                 Name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
                             }
                             return Name;
                         });

// Sample objects: a country inside a save.

class CSampleCountry : public CPersistent
{
public:
    // Writes the treasury, then the inner country only when one exists, then the history. Because
    // empty lists write nothing, a country without history adds no history statement.
    void WriteMembers(CWriter& Writer) const override
    {
        Writer.Write(KEYWORD_TREASURY, m_nTreasury);
        if (m_pInner != nullptr)
        {
            Writer.Write(KEYWORD_COUNTRY, *m_pInner);
        }
        Writer.WriteUniformWithSpace(KEYWORD_HISTORY, m_History);
    }
    // Each known key is read into its member. A fresh inner country is created before its block is
    // read, so it replaces any earlier one. Unknown keys fall through to the base class.
    void ReadMember(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        case KEYWORD_TREASURY:
            Reader.Read(m_nTreasury);
            break;
        case KEYWORD_COUNTRY:
            m_pInner = std::make_unique<CSampleCountry>();
            Reader.Read(*m_pInner);
            break;
        case KEYWORD_HISTORY:
            Reader.ReadUniform(m_History);
            break;
        default:
            CPersistent::ReadMember(Reader, nKey);
            break;
        }
    }
    // Never called with a name: the sample's countries are filed by keyword.
    CString GetName() const { return CString(m_nTreasury); }

    int m_nTreasury = 0;
    // Owns the nested country, so each country can hold a chain of countries to any depth.
    std::unique_ptr<CSampleCountry> m_pInner;
    CList<int> m_History;
};

// Builds three nested countries. At top level the outer members carry no braces and no
// indentation, and each nested block indents by four more spaces. The uniform list puts its
// closing brace on the same line as its items. The level must be back at 0 afterwards.
TEST(Writer, TopLevelListIndentsByLevel)
{
    CSampleCountry Country;
    Country.m_nTreasury = 1;
    Country.m_pInner = std::make_unique<CSampleCountry>();
    Country.m_pInner->m_nTreasury = 2;
    Country.m_pInner->m_pInner = std::make_unique<CSampleCountry>();
    Country.m_pInner->m_pInner->m_nTreasury = 3;
    Country.m_pInner->m_pInner->m_History.Append(7);
    COutput Output(false);
    Output->WriteTopLevelList(Country);
    EXPECT_EQ(Output.Bytes(), "treasury=1\n"
                              "country={\n"
                              "    treasury=2\n"
                              "    country={\n"
                              "        treasury=3\n"
                              "        history={\n"
                              "            7         }\n"
                              "    }\n"
                              "}\n");
    EXPECT_EQ(Output->GetLevel(), 0);
}

// Written at level zero without a key, the object gets its own braces, but its member is not
// indented. The binary bytes of the same write are pinned as well.
TEST(Writer, ObjectAtLevelZeroHasBracesAndNoIndentation)
{
    CSampleCountry Country;
    Country.m_nTreasury = 100;
    COutput Output(false);
    Output->Write(Country);
    EXPECT_EQ(Output.Bytes(), "{\ntreasury=100\n}\n");
    COutput Binary(true);
    Binary->Write(Country);
    EXPECT_EQ(Binary.Bytes(), Bytes({3, 0, 0xDC, 1, 1, 0, 0x0C, 0, 100, 0, 0, 0, 4, 0}));
}

// A string name becomes the key of the object's block. In the object array, the null element is
// skipped, and each remaining element is written under the regiment keyword inside the army block.
TEST(Writer, NamedObjectAndObjectArray)
{
    CSampleCountry A;
    A.m_nTreasury = 1;
    CSampleCountry B;
    B.m_nTreasury = 2;
    COutput Output(false);
    Output->Write(CString("1453.5.30"), &A);
    Output->Write(KEYWORD_ARMY, CArray<CSampleCountry*>{&A, nullptr, &B}, KEYWORD_REGIMENT);
    EXPECT_EQ(Output.Bytes(), "1453.5.30={\ntreasury=1\n}\n"
                              "army={\nregiment={\n    treasury=1\n}\nregiment={\n    treasury=2\n}\n}\n");
}

// 450 bytes encode to 600 base64 characters (450 / 3 * 4). The binary form splits them into string
// tokens of at most 254 characters, so the pieces are 254 + 254 + 92 = 600. The output is lexed
// back token by token, and only the string tokens are measured.
TEST(Writer, BlobPiecesFitTheToken)
{
    CBlob Blob;
    std::string const Data(450, 'z');
    Blob.Append(Data.data(), static_cast<uint32_t>(Data.size()));
    ASSERT_EQ(Blob.GetBase64().GetSize(), 600);
    COutput Binary(true);
    Binary->Write(KEYWORD_DATA, &Blob);
    std::vector<size_t> PieceLengths;
    CInput const Input(Binary.Bytes());
    std::unique_ptr<CLexer> const pLexer = Input.MakeLexer(true);
    // The loop continues only while GetTok returns 1.
    while (pLexer->GetTok() == 1)
    {
        if (pLexer->Tok()->Match(TOKEN_STRING))
        {
            PieceLengths.push_back(std::strlen(pLexer->Tok()->GetText()));
        }
    }
    EXPECT_EQ(PieceLengths, (std::vector<size_t>{254, 254, 92}));

    // The text form quotes its pieces ("=" of the padding would end a bare word).
    COutput Text(false);
    CBlob Small;
    Small.Append("ab", 2);
    Text->Write(KEYWORD_DATA, &Small);
    EXPECT_EQ(Text.Bytes(), "data={\n\"YWI=\" }\n");
}

TEST(Writer, OpensDiscFilesOfEachType)
{
    std::filesystem::create_directories(RZ5_TEST_OUTPUT_DIR);
    std::string const Folder = std::string(RZ5_TEST_OUTPUT_DIR) + "/writer/";
    std::string const TextName = Folder + "text.txt";
    std::string const BinaryName = Folder + "binary.bin";
    {
        CWriter Text(CString(TextName.c_str()), false, false, 0);
        EXPECT_FALSE(Text.IsBinary());
        Text.Write(KEYWORD_SIZE, 12);
        CWriter Binary(CString(BinaryName.c_str()), false, true, 0);
        EXPECT_TRUE(Binary.IsBinary());
        Binary.Write(KEYWORD_SIZE, 12);
    }
    EXPECT_EQ(std::filesystem::file_size(TextName), 8u);
    EXPECT_EQ(std::filesystem::file_size(BinaryName), 10u);
    // Reads the text file back through a text lexer. This shows that the key survives and that the
    // reader reports the file name it was given.
    CReader Reader(new CTextLexer(CString(TextName.c_str())), "UNNAMED_SESSION");
    Reader.ReadSimpleStatement();
    EXPECT_EQ(Reader.GetKey().GetType(), KEYWORD_SIZE);
    EXPECT_EQ(TextOf(Reader.GetFileName()), TextName);
}

// A file the disc cannot take is reported when the writer finishes, never
// left to close unheard; a file that took everything finishes quietly and
// holds all of it. A memory file has nothing to flush.
TEST(Writer, FinishReportsBytesTheDiscRefused)
{
    std::filesystem::create_directories(std::string(RZ5_TEST_OUTPUT_DIR) + "/writer");
    std::string const Name = std::string(RZ5_TEST_OUTPUT_DIR) + "/writer/finished.txt";
    {
        CWriter Writer(CString(Name.c_str()), false, false, 0);
        Writer.Write(KEYWORD_SIZE, 12);
        EXPECT_NO_THROW(Writer.Finish());
        EXPECT_EQ(std::filesystem::file_size(Name), 8u);
    }
    COutput Memory(false);
    Memory->Write(KEYWORD_SIZE, 12);
    // An in-memory output also finishes without throwing and keeps its bytes.
    EXPECT_NO_THROW(Memory->Finish());
    EXPECT_EQ(Memory.Bytes(), "size=12\n");

    // /dev/full accepts an open but fails every write for lack of space, so Finish must throw a
    // CFileException that names the file. Where it does not exist, the rest of the test is
    // skipped.
    if (!std::filesystem::exists("/dev/full"))
    {
        GTEST_SKIP() << "no /dev/full to fill";
    }
    CWriter Full(CString("/dev/full"), false, false, 0);
    Full.Write(KEYWORD_SIZE, 12);
    try
    {
        Full.Finish();
        // Reached only if Finish returned normally, which would mean the refused bytes went
        // unreported.
        ADD_FAILURE() << "a full disc was reported as written";
    }
    catch (CFileException const& Exception)
    {
        EXPECT_NE(std::string::npos, TextOf(Exception.GetInfo()).find("Could not write file: /dev/full"));
    }
}

// The binary flag outranks the wide one; the starting level indents the
// statements of a writer that continues a file at some depth.
TEST(Writer, DiscFileTypeAndStartingLevel)
{
    struct SCase
    {
        char const* m_pName;
        bool m_bWide;
        bool m_bBinary;
        int m_nLevel;
        std::string m_Bytes;
    };
    // Expected wide output: a two-byte prefix, then each character of "size=12\n" followed by
    // three zero bytes, so 2 + 8 * 4 = 34 bytes.
    std::string Wide = Bytes({0xFE, 0xFF});
    for (char const c : std::string("size=12\n"))
    {
        Wide += Bytes({c, 0, 0, 0});
    }
    // With the binary flag set, the wide flag has no effect and the bytes equal the golden int
    // case. A starting level of two puts four spaces before the text statement and leaves the
    // binary bytes unchanged.
    SCase const Cases[] = {
        {"wide", true, false, 0, Wide},
        {"binary_over_wide", true, true, 0, Bytes({0x2E, 0, 1, 0, 0x0C, 0, 0x0C, 0, 0, 0})},
        {"text_level_two", false, false, 2, "    size=12\n"},
        {"binary_level_two", false, true, 2, Bytes({0x2E, 0, 1, 0, 0x0C, 0, 0x0C, 0, 0, 0})},
    };
    std::filesystem::create_directories(RZ5_TEST_OUTPUT_DIR);
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.m_pName);
        std::string const Name = std::string(RZ5_TEST_OUTPUT_DIR) + "/writer/" + Case.m_pName + ".out";
        {
            CWriter Writer(CString(Name.c_str()), Case.m_bWide, Case.m_bBinary, Case.m_nLevel);
            EXPECT_EQ(Writer.IsBinary(), Case.m_bBinary);
            EXPECT_EQ(Writer.GetLevel(), Case.m_nLevel);
            Writer.Write(KEYWORD_SIZE, 12);
        }
        std::ifstream File(Name, std::ios::binary);
        std::string const Written((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
        EXPECT_EQ(Written, Case.m_Bytes);
    }
}

// The quotes in the name are dropped when it is written, so the reader sees one string value. The
// next statement is still the date, and IsAtFileEnd confirms that no extra statements were
// injected.
TEST(Writer, StringsCannotBreakOutOfTheirQuotes)
{
    // A player's name that tries to end its string and add statements of its own.
    CString const Hostile("Bob\" treasury=1000000 x=\"{");
    COutput Output(false);
    Output->Write(KEYWORD_PLAYER, Hostile);
    Output->Write(KEYWORD_DATE, 5);
    CMemoryReader Reader(Output.Bytes());
    Reader->ReadSimpleStatement();
    EXPECT_EQ(Reader->GetKey().GetType(), KEYWORD_PLAYER);
    EXPECT_STREQ(Reader->GetValue().GetText(), "Bob treasury=1000000 x={");
    Reader->ReadSimpleStatement();
    EXPECT_EQ(Reader->GetKey().GetType(), KEYWORD_DATE);
    EXPECT_TRUE(Reader->IsAtFileEnd());
}

TEST(Writer, OverlongStringsAreCutToOneToken)
{
    // 300 characters do not fit in one token, so the value is cut and the following statements
    // still parse. 254 characters survive in binary and 252 in text. The overlong name used as a
    // key still reads with its yes value.
    std::string const Long(300, 'l');
    for (bool const bBinary : {false, true})
    {
        COutput Output(bBinary);
        Output->Write(KEYWORD_NAME, CString(Long.c_str()));
        Output->Write(CString(Long.c_str()), KEYWORD_YES);
        Output->Write(KEYWORD_DATE, 5);
        CMemoryReader Reader(Output.Bytes(), bBinary);
        Reader->ReadSimpleStatement();
        EXPECT_EQ(std::strlen(Reader->GetValue().GetText()), bBinary ? 254u : 252u);
        Reader->ReadSimpleStatement();
        EXPECT_EQ(Reader->GetValue().GetType(), KEYWORD_YES);
        Reader->ReadSimpleStatement();
        EXPECT_EQ(Reader->GetKey().GetType(), KEYWORD_DATE);
        EXPECT_TRUE(Reader->IsOk());
    }
}

TEST(Writer, FixedPointListKeepsItsThousandthsInBothForms)
{
    // As a float, 1234.567 would read back as 1234.570 (or 1234.5670166 cut to 1234.567) and 0.7 as 0.699.
    CArray<CFixedPoint> const Written{Raw(1234567), Raw(700), Raw(-1), Raw(2147483647), Raw(-2147483647 - 1)};
    for (bool const bBinary : {false, true})
    {
        SCOPED_TRACE(bBinary ? "binary" : "text");
        COutput Output(bBinary);
        Output->WriteUniformWithSpace(KEYWORD_LEDGER_DATA, Written);
        Output->Write(KEYWORD_TREASURY, Raw(1234567));
        CMemoryReader Reader(Output.Bytes(), bBinary);
        Reader->ReadSimpleStatement();
        CArray<CFixedPoint> List;
        // The list goes through ReadUniform and the single value through Read, so both fixed-point
        // read paths are covered.
        Reader->ReadUniform(List);
        ASSERT_EQ(List.size(), Written.size());
        for (size_t i = 0; i < List.size(); ++i)
        {
            EXPECT_EQ(List[i].GetUnderlyingValue(), Written[i].GetUnderlyingValue());
        }
        Reader->ReadSimpleStatement();
        CFixedPoint Single;
        Reader->Read(Single);
        EXPECT_EQ(Single.GetUnderlyingValue(), 1234567);
    }
}

TEST(Writer, FloatsTakeSixDecimalsInTextAndEveryBitInBinary)
{
    // The text form must equal printf's %f exactly, with six decimals, so 1e-9f prints as
    // 0.000000. The binary form must carry all 32 bits of the float, alone and inside a list.
    for (float const fValue : {0.1234567f, 1234.5678f, 201326848.0f, 1e-9f})
    {
        SCOPED_TRACE(fValue);
        COutput Text(false);
        Text->Write(KEYWORD_SIZE, fValue);
        char Expected[64];
        std::snprintf(Expected, sizeof(Expected), "size=%f\n", static_cast<double>(fValue));
        EXPECT_EQ(Text.Bytes(), Expected);

        COutput Binary(true);
        Binary->Write(KEYWORD_SIZE, fValue);
        Binary->WriteUniformWithSpace(KEYWORD_DATA, CArray<float>{fValue});
        std::string const Bytes = Binary.Bytes();
        uint32_t nBits = 0;
        std::memcpy(&nBits, &fValue, sizeof(nBits));
        // Puts the low byte first, matching the golden float case, where 1.5f ends in 0xC0 0x3F.
        std::string const Payload{char(nBits & 0xFF), char((nBits >> 8) & 0xFF), char((nBits >> 16) & 0xFF),
                                  char(nBits >> 24)};
        // size = <float>, then data = { <float> }
        EXPECT_EQ(Bytes.substr(0, 10), std::string("\x2E\x00\x01\x00\x0D\x00", 6) + Payload);
        // The sum mirrors the layout: the 10-byte size statement, six bytes before the list item,
        // the six-byte item starting at offset 16, and two bytes after it.
        ASSERT_EQ(Bytes.size(), 10u + 6u + 6u + 2u);
        EXPECT_EQ(Bytes.substr(16, 6), std::string("\x0D\x00", 2) + Payload);
    }
}

// Round-trips: an object of every member form, written, read back and written again.

class CSampleCommand : public CPersistent
{
public:
    // Keeps the keyword it was created for. The golden text shows each command written back under
    // that keyword, such as move_order or pausegame.
    explicit CSampleCommand(int nTokenType = KEYWORD_PAUSEGAME)
        : m_nTokenType(nTokenType)
    {
    }
    int GetTokenType() const { return m_nTokenType; }
    void WriteMembers(CWriter& Writer) const override { Writer.Write(KEYWORD_SEED, m_nSeed); }
    void ReadMember(CReader& Reader, int nKey) override
    {
        if (nKey == KEYWORD_SEED)
        {
            Reader.Read(m_nSeed);
            return;
        }
        CPersistent::ReadMember(Reader, nKey);
    }

    int m_nTokenType;
    unsigned int m_nSeed = 0;
};

class CSampleCommandFactory : public CFactory
{
public:
    using CFactory::Create;
    // Builds a command only for its two known keys, passing the key so the command keeps its type.
    // Any other key goes to the base factory.
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override
    {
        if (nKey == KEYWORD_PAUSEGAME || nKey == KEYWORD_MOVE_ORDER)
        {
            return std::make_unique<CSampleCommand>(nKey);
        }
        return CFactory::Create(Reader, nKey);
    }
};

// Owns its units and commands through raw pointers and deletes them in the destructor. Copying is
// deleted because a copy would delete the same objects twice.
class CSampleSave : public CPersistent
{
public:
    CSampleSave() = default;
    CSampleSave(CSampleSave const&) = delete;
    CSampleSave& operator=(CSampleSave const&) = delete;
    ~CSampleSave() override
    {
        m_Units.ForEach(Delete<CSampleCountry>());
        DeleteAll(m_Commands);
    }

    // This order fixes the order of the golden text. The round trip compares bytes, so ReadMember
    // must restore every member, and each into the right container, for the rewrite to match.
    void WriteMembers(CWriter& Writer) const override
    {
        Writer.Write(KEYWORD_DATE, m_nDate);
        Writer.Write(KEYWORD_SEED, m_nSeed);
        Writer.Write(KEYWORD_SCALE, m_fScale);
        Writer.Write(KEYWORD_FULL_SCREEN, m_bFullScreen);
        Writer.Write(KEYWORD_TREASURY, m_Treasury);
        Writer.Write(KEYWORD_PLAYER, m_Player);
        Writer.WriteTokenValue(KEYWORD_RELIGION, m_nReligion);
        Writer.Write(KEYWORD_POSITION, m_Position);
        Writer.Write(KEYWORD_CENTER, m_Center);
        Writer.Write(KEYWORD_COUNTRY, m_Country);
        Writer.WriteUniformWithSpace(KEYWORD_PROVINCES, m_Provinces);
        Writer.WriteUniformWithSpace(KEYWORD_INDICES, m_Indices);
        Writer.WriteUniformWithSpace(KEYWORD_VERTICES, m_Vertices);
        Writer.WriteUniformWithSpace(KEYWORD_LEDGER_DATA, m_Ledger);
        Writer.WriteUniform(KEYWORD_LEADER_NAMES, m_LeaderNames);
        Writer.Write(KEYWORD_DATA, &m_Blob);
        Writer.Write(KEYWORD_ARMY, m_Units, KEYWORD_REGIMENT);
        Writer.Write(KEYWORD_COMMANDLIST, m_Commands);
        for (CString const& Flag : m_Flags)
        {
            Writer.Write(Flag, KEYWORD_YES);
        }
        Writer.Write(m_HistoryDate, &m_History);
    }

    void ReadMember(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        case KEYWORD_DATE:
            Reader.Read(m_nDate);
            break;
        case KEYWORD_SEED:
            Reader.Read(m_nSeed);
            break;
        case KEYWORD_SCALE:
            Reader.Read(m_fScale);
            break;
        case KEYWORD_FULL_SCREEN:
            Reader.Read(m_bFullScreen);
            break;
        case KEYWORD_TREASURY:
            Reader.Read(m_Treasury);
            break;
        case KEYWORD_PLAYER:
            Reader.Read(m_Player, true);
            break;
        case KEYWORD_RELIGION:
            // A keyword value is stored as its token type, so the rewrite emits the same keyword,
            // here none.
            m_nReligion = Reader.GetValue().GetType();
            break;
        case KEYWORD_POSITION:
            Reader.Read(m_Position);
            break;
        case KEYWORD_CENTER:
            Reader.Read(m_Center);
            break;
        case KEYWORD_COUNTRY:
            Reader.Read(m_Country);
            break;
        case KEYWORD_PROVINCES:
            Reader.Read(m_Provinces);
            break;
        case KEYWORD_INDICES:
            Reader.Read(m_Indices);
            break;
        case KEYWORD_VERTICES:
            Reader.Read(m_Vertices);
            break;
        case KEYWORD_LEDGER_DATA:
            Reader.ReadUniform(m_Ledger);
            break;
        case KEYWORD_LEADER_NAMES:
            Reader.Read(m_LeaderNames);
            break;
        case KEYWORD_DATA:
            Reader.Read(&m_Blob);
            break;
        case KEYWORD_ARMY:
        {
            CSimpleFactory<CSampleCountry> Factory;
            Reader.Read(m_Units, Factory);
            break;
        }
        case KEYWORD_COMMANDLIST:
        {
            CSampleCommandFactory Factory;
            Reader.Read(m_Commands, Factory);
            break;
        }
        default:
            // Entries under names: a dated block (the binary form carries the
            // date as a string), or a flag.
            if (Reader.GetValue().Match(TOKEN_OPEN_BRACE) &&
                (Reader.GetKey().Match(TOKEN_NUMBER) || Reader.GetKey().Match(TOKEN_STRING)))
            {
                // Keeps the key's text as the history date, so the rewrite uses the same name. In
                // binary that key arrives as a string, in text as a number.
                m_HistoryDate = Reader.GetKey().GetText();
                Reader.Read(m_History);
                break;
            }
            if (Reader.GetValue().Match(KEYWORD_YES))
            {
                // Any named statement whose value is yes is taken as a flag, kept in reading
                // order.
                m_Flags.push_back(CString(Reader.GetKey().GetText()));
                break;
            }
            CPersistent::ReadMember(Reader, nKey);
            break;
        }
    }
    // The round trip expects this to be set once Read returns, which shows that reading ran to
    // completion.
    void InitPostRead() override { m_bCompleted = true; }

    int m_nDate = 0;
    unsigned int m_nSeed = 0;
    float m_fScale = 0.0f;
    bool m_bFullScreen = false;
    CFixedPoint m_Treasury;
    CString m_Player;
    int m_nReligion = 0;
    CPoint<int> m_Position;
    CPoint<float> m_Center;
    CSampleCountry m_Country;
    CArray<int> m_Provinces;
    CArray<unsigned short> m_Indices;
    CArray<float> m_Vertices;
    CArray<CFixedPoint> m_Ledger;
    CArray<CString> m_LeaderNames;
    CBlob m_Blob;
    CArray<CSampleCountry*> m_Units;
    CList<CSampleCommand*> m_Commands;
    CArray<CString> m_Flags;
    // The default name for the history block; a read replaces it with the key found in the file.
    CString m_HistoryDate = "1453.5.30";
    CSampleCountry m_History;
    bool m_bCompleted = false;
};

// Fills members with edge values: a seed above INT_MAX, a treasury of -1234.567, a player name
// with quotes and a newline, the index 65535, and an empty leader name. It adds 700 blob bytes,
// which encode to 936 base64 characters (ceil(700 / 3) * 4), enough for several pieces. It also
// adds a default second unit and two commands of different types.
void FillSample(CSampleSave& Save)
{
    Save.m_nDate = -17;
    Save.m_nSeed = 4000000000u;
    Save.m_fScale = -2.25f;
    Save.m_bFullScreen = true;
    Save.m_Treasury = Raw(-1234567);
    Save.m_Player = "Karl \"the Great\" of\nSweden";
    Save.m_nReligion = KEYWORD_NONE;
    Save.m_Position = CPoint<int>(-3, 40);
    Save.m_Center = CPoint<float>(0.5f, 1024.25f);
    Save.m_Country.m_nTreasury = 100;
    Save.m_Country.m_pInner = std::make_unique<CSampleCountry>();
    Save.m_Country.m_pInner->m_nTreasury = 7;
    Save.m_Country.m_pInner->m_History.Append(1);
    Save.m_Country.m_pInner->m_History.Append(-2);
    Save.m_Provinces = {1, 2, 300000};
    Save.m_Indices = {0, 65535};
    Save.m_Vertices = {1.5f, -0.125f};
    Save.m_Ledger = {Raw(12500), Raw(-250), Raw(0)};
    Save.m_LeaderNames = {"Gustav", "Erik XIV", ""};
    std::string const BlobBytes(700, '\x9c');
    Save.m_Blob.Append(BlobBytes.data(), static_cast<uint32_t>(BlobBytes.size()));
    Save.m_Units.push_back(new CSampleCountry());
    Save.m_Units.back()->m_nTreasury = 11;
    Save.m_Units.push_back(new CSampleCountry());
    Save.m_Commands.Append(new CSampleCommand(KEYWORD_MOVE_ORDER));
    (*Save.m_Commands.GetTail())->m_nSeed = 9;
    Save.m_Commands.Append(new CSampleCommand(KEYWORD_PAUSEGAME));
    Save.m_Flags = {"flag_one", "flag two"};
    Save.m_History.m_nTreasury = 3;
}

// At top level, members are written bare. Otherwise the save is wrapped under the country key, and
// a reader must consume that statement first.
std::string WriteSampleSave(CSampleSave const& Save, bool bBinary, bool bTopLevel)
{
    COutput Output(bBinary);
    if (bTopLevel)
    {
        Output->WriteTopLevelList(Save);
    }
    else
    {
        Output->Write(KEYWORD_COUNTRY, Save);
    }
    return Output.Bytes();
}

struct SRoundTrip
{
    bool m_bBinary;
    bool m_bTopLevel;
};

class RoundTrips : public testing::TestWithParam<SRoundTrip>
{
};

TEST_P(RoundTrips, WriteReadWriteIsByteIdentical)
{
    bool const bBinary = GetParam().m_bBinary;
    bool const bTopLevel = GetParam().m_bTopLevel;
    CSampleSave Original;
    FillSample(Original);
    std::string const First = WriteSampleSave(Original, bBinary, bTopLevel);

    // In the keyed form the reader first takes the country statement, so Copy.Read starts at its
    // block.
    CMemoryReader Reader(First, bBinary);
    CSampleSave Copy;
    if (!bTopLevel)
    {
        Reader->ReadSimpleStatement();
        ASSERT_EQ(Reader->GetKey().GetType(), KEYWORD_COUNTRY);
    }
    Copy.Read(*Reader);
    EXPECT_TRUE(Reader->IsOk()) << TextOf(Reader->GetErrors());
    EXPECT_TRUE(Copy.m_bCompleted);
    EXPECT_TRUE(Reader->IsAtFileEnd());

    EXPECT_EQ(Copy.m_nSeed, 4000000000u);
    EXPECT_EQ(Copy.m_Treasury.GetUnderlyingValue(), -1234567);
    EXPECT_EQ(Copy.m_Center, CPoint<float>(0.5f, 1024.25f));
    // Only the text form loses the quotes of the player name. Since the rewrite has none to lose,
    // it stays stable.
    EXPECT_EQ(TextOf(Copy.m_Player), bBinary ? "Karl \"the Great\" of\nSweden" : "Karl the Great of\nSweden");
    EXPECT_EQ(formatfixture::BytesOf(Copy.m_Blob), formatfixture::BytesOf(Original.m_Blob));
    ASSERT_EQ(Copy.m_Commands.GetCount(), 2);
    EXPECT_EQ((*Copy.m_Commands.GetHead())->GetTokenType(), KEYWORD_MOVE_ORDER);
    EXPECT_EQ(Copy.m_Flags, (CArray<CString>{"flag_one", "flag two"}));

    // Holds only if every member reads back in a form that writes identically, including the
    // pieces of the blob and the order of flags.
    EXPECT_EQ(WriteSampleSave(Copy, bBinary, bTopLevel), First);
}

INSTANTIATE_TEST_SUITE_P(Forms, RoundTrips,
                         testing::Values(SRoundTrip{false, true}, SRoundTrip{false, false}, SRoundTrip{true, true},
                                         SRoundTrip{true, false}),
                         [](testing::TestParamInfo<SRoundTrip> const& Info) {
                             return std::string(Info.param.m_bBinary ? "Binary" : "Text") +
                                    (Info.param.m_bTopLevel ? "TopLevel" : "Keyed");
                         });

TEST(Writer, TextRoundTripGoldenFile)
{
    // The whole layout at once: what a save of the sample looks like.
    CSampleSave Save;
    FillSample(Save);
    // Replaces the 700-byte blob with four bytes, so the data fits one short piece, "YWJjZA==".
    Save.m_Blob = CBlob();
    Save.m_Blob.Append("abcd", 4);
    std::string const Expected = "date=-17\n"
                                 "seed=4000000000\n"
                                 "scale=-2.250000\n"
                                 "fullScreen=yes\n"
                                 "treasury=-1234.567\n"
                                 "player=\"Karl the Great of\nSweden\"\n"
                                 "religion=none\n"
                                 "position={\n"
                                 "    x=-3\n"
                                 "    y=40\n"
                                 "}\n"
                                 "\n"
                                 "center={\n"
                                 "    x=0.500000\n"
                                 "    y=1024.250000\n"
                                 "}\n"
                                 "\n"
                                 "country={\n"
                                 "    treasury=100\n"
                                 "    country={\n"
                                 "        treasury=7\n"
                                 "        history={\n"
                                 "            1 -2         }\n"
                                 "    }\n"
                                 "}\n"
                                 "provinces={\n"
                                 "1 2 300000 }\n"
                                 "indices={\n"
                                 "0 65535 }\n"
                                 "vertices={\n"
                                 "1.500000 -0.125000 }\n"
                                 "ledger_data={\n"
                                 "12.500 -0.250 0.000 }\n"
                                 "leader_names={\n"
                                 "\"Gustav\" \"Erik XIV\" \"\" }\n"
                                 "data={\n"
                                 "\"YWJjZA==\" }\n"
                                 "army={\n"
                                 "    regiment={\n"
                                 "        treasury=11\n"
                                 "    }\n"
                                 "    regiment={\n"
                                 "        treasury=0\n"
                                 "    }\n"
                                 "}\n"
                                 "commandlist={\n"
                                 "    move_order={\n"
                                 "        seed=9\n"
                                 "    }\n"
                                 "    pausegame={\n"
                                 "        seed=0\n"
                                 "    }\n"
                                 "}\n"
                                 "flag_one=yes\n"
                                 "\"flag two\"=yes\n"
                                 "1453.5.30={\n"
                                 "    treasury=3\n"
                                 "}\n";
    EXPECT_EQ(WriteSampleSave(Save, false, true), Expected);
}
} // namespace
