// The .x reader against hostile input: cut files, garbage, counts past the data, long names.
#include "xfilesupport.h"

#include <gtest/gtest.h>


namespace Mvask
{
namespace
{
using xtest::CBinaryX;

std::string const kTextHeader = "xof 0303txt 0032\n";

std::string const kTextModel = kTextHeader +
                               "template Extra { <0000000B-0000-0000-0000-000000000000> DWORD n; array STRING s[1]; [...] }\n"
                               "Material red { 1.0;0.0;0.0;1.0;; 5.0; 0;0;0;; 0;0;0;; TextureFilename { \"r.png\"; } }\n"
                               "Frame root {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n"
                               " Mesh m { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                               "  MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }\n"
                               "  MeshMaterialList { 1; 1; 0;; { red } }\n"
                               " }\n}\n";

CBinaryX BinaryModel()
{
    CBinaryX Bin;
    // The eleven floats are a four-part colour, the power, three specular values and three
    // emissive values, in the same order as the text material.
    Bin.Name("Material").Name("red").Open().Floats({1, 0, 0, 1, 5, 0, 0, 0, 0, 0, 0});
    Bin.Name("TextureFilename").Open().String("r.png").Close().Close();
    Bin.Name("Frame").Name("root").Open();
    Bin.Name("FrameTransformMatrix").Open().Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).Close();
    // The first count (3) is followed by nine floats for three vertices. Then the face list gives
    // one face with three indices: 0, 1 and 2.
    Bin.Name("Mesh").Name("m").Open().Integers({3}).Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}).Integers({1, 3, 0, 1, 2});
    Bin.Name("MeshNormals").Open().Integers({1}).Floats({0, 0, 1}).Integers({1, 3, 0, 0, 0}).Close();
    // The list holds 1 material, 1 face and that face's material index 0. It is followed by an
    // inner brace pair that refers to the material by its name.
    Bin.Name("MeshMaterialList").Open().Integers({1, 1, 0}).Open().Name("red").Close().Close();
    Bin.Close().Close();
    return Bin;
}

// Reads every object and every member of every object, as a loader would;
// answers how many objects were read.
int32_t ReadEverything(IDirectXFile* pFile, std::string const& Bytes)
{
    // An open that fails answers -1. The tests that use EXPECT_LE therefore also pass when input
    // is refused, while EXPECT_EQ(..., 0) needs the open to succeed and then yield no object.
    IDirectXFileEnumObject* pEnum = nullptr;
    if (xtest::OpenMemory(pFile, Bytes, &pEnum) != 0)
    {
        return -1;
    }
    int32_t nObjects = 0;
    IDirectXFileData* pData = nullptr;
    // The same member names are asked of every object whatever its type. A lookup that fails on an
    // object is simply skipped.
    char const* const Members[] = {"nVertices", "vertices", "faces", "normals", "faceNormals", "faceIndexes",
                                   "filename", "frameMatrix", "s", "faceColor", "emissiveColor"};
    // The limit of 1000 objects ends the loop even if the reader keeps producing objects. The
    // garbage tests compare against that same limit.
    while (pEnum->GetNextDataObject(&pData) == 0 && nObjects < 1000)
    {
        ++nObjects;
        // The children are walked depth first with an explicit stack rather than recursion, so
        // deeply nested input does not grow the call stack.
        std::vector<IDirectXFileData*> Pending{pData};
        while (!Pending.empty())
        {
            IDirectXFileData* const pObject = Pending.back();
            Pending.pop_back();
            DWORD nSize = 0;
            void* pValue = nullptr;
            for (char const* pMember : Members)
            {
                // The check nSize > 0 keeps nSize - 1 from wrapping around to a huge index.
                if (pObject->GetData(pMember, &nSize, &pValue) == 0 && nSize > 0)
                {
                    // Touch the first and last byte: the sanitizers see reads past the block.
                    volatile uint8_t nFirst = static_cast<uint8_t*>(pValue)[0];
                    volatile uint8_t nLast = static_cast<uint8_t*>(pValue)[nSize - 1];
                    (void)nFirst;
                    (void)nLast;
                }
            }
            IDirectXFileObject* pChild = nullptr;
            // Pending is capped at 100 entries, and a child that is the object itself is not
            // queued. Either one would otherwise keep the walk going without end.
            while (pObject->GetNextObject(&pChild) == 0 && Pending.size() < 100)
            {
                if (pChild != pObject)
                {
                    Pending.push_back(static_cast<IDirectXFileData*>(pChild));
                }
            }
        }
    }
    pEnum->Release();
    return nObjects;
}

class XFileHostile : public testing::Test
{
protected:
    // Each test gets a fresh file object with templates. The reader's messages on stderr are
    // captured so that hostile input does not flood the output, and TearDown throws them away.
    void SetUp() override
    {
        m_pFile = xtest::NewFileWithTemplates();
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        m_pFile->Release();
    }
    IDirectXFile* m_pFile = nullptr;
};

// A small generator, the same on every machine.
uint32_t Next(uint32_t& nState)
{
    // This is a linear congruential step modulo 2^32, and dropping the low 8 bits discards its
    // shortest-period bits. With seed 12345 the first call sets the state to 87628868 and returns
    // 342300, so round 0 of the garbage test adds 342300 % 300 = 0 bytes and tries a bare binary
    // header.
    nState = nState * 1664525u + 1013904223u;
    return nState >> 8;
}
} // namespace

TEST_F(XFileHostile, WholeModelsReadInBothForms)
{
    // Both forms yield two top-level objects, Material and Frame. The template does not count.
    EXPECT_EQ(ReadEverything(m_pFile, kTextModel), 2);
    EXPECT_EQ(ReadEverything(m_pFile, BinaryModel().Bytes()), 2);
}

TEST_F(XFileHostile, EveryCutOfATextFile)
{
    // Every prefix length from 0 to size - 1 is tried, so the header itself is also cut. A refused
    // open (-1) still satisfies the bound.
    for (size_t n = 0; n < kTextModel.size(); ++n)
    {
        EXPECT_LE(ReadEverything(m_pFile, kTextModel.substr(0, n)), 2);
    }
}

TEST_F(XFileHostile, EveryCutOfABinaryFile)
{
    std::string const Bytes = BinaryModel().Bytes();
    for (size_t n = 0; n < Bytes.size(); ++n)
    {
        EXPECT_LE(ReadEverything(m_pFile, Bytes.substr(0, n)), 2);
    }
}

TEST_F(XFileHostile, GarbageAfterValidHeaders)
{
    uint32_t nState = 12345;
    for (int32_t nRound = 0; nRound < 400; ++nRound)
    {
        // Odd rounds build text files and even rounds build binary ones.
        bool const bText = (nRound & 1) != 0;
        std::string Bytes = bText ? kTextHeader : CBinaryX().Bytes();
        size_t const nLength = Next(nState) % 300;
        for (size_t i = 0; i < nLength; ++i)
        {
            uint32_t const nRoll = Next(nState);
            // Text garbage leans on the format's own characters; binary on small codes.
            Bytes.push_back(bText ? "{}[];,.<>\"-0123456789abc Frame\n#/"[nRoll % 34] : static_cast<char>(nRoll % 60));
        }
        EXPECT_LE(ReadEverything(m_pFile, Bytes), 1000);
    }
}

TEST_F(XFileHostile, ByteFlipsOfAValidBinaryFile)
{
    std::string const Bytes = BinaryModel().Bytes();
    uint32_t nState = 99;
    for (int32_t nRound = 0; nRound < 400; ++nRound)
    {
        std::string Changed = Bytes;
        for (int32_t i = 0; i < 3; ++i)
        {
            // The first 16 bytes are the header "xof 0303bin 0032", so the three random bytes
            // always land in the token stream and never in the header.
            Changed[16 + Next(nState) % (Changed.size() - 16)] = static_cast<char>(Next(nState));
        }
        EXPECT_LE(ReadEverything(m_pFile, Changed), 1000);
    }
}

TEST_F(XFileHostile, CountsPastTheDataEndTheFile)
{
    struct SCase
    {
        char const* what;
        std::string bytes;
    };
    // Each case's data ends before the declared size is met. The float list asks for 0x40000000
    // four-byte floats, which is 2^32 bytes and wraps to 0 in 32-bit arithmetic. The 64-bit case
    // declares 3 eight-byte floats but gives only 4 bytes. The GUID case gives 5 of 16 bytes, and
    // the last case gives 1 byte of a 4-byte count.
    std::vector<SCase> const cases = {
        {"integer list", CBinaryX().Name("Mesh").Open().Put16(TOKEN_INTEGER_LIST).Put32(0x7FFFFFFF).Put32(1).Bytes()},
        {"float list", CBinaryX().Name("Mesh").Open().Put16(TOKEN_FLOAT_LIST).Put32(0x40000000).Put32(1).Bytes()},
        {"64-bit floats", CBinaryX("0064").Name("Mesh").Open().Put16(TOKEN_FLOAT_LIST).Put32(3).Put32(0).Bytes()},
        {"name", CBinaryX().Put16(TOKEN_NAME).Put32(0xFFFFFFFF).Raw("Mesh").Bytes()},
        {"string", CBinaryX().Name("TextureFilename").Open().Put16(TOKEN_STRING).Put32(0x10000000).Bytes()},
        {"guid", CBinaryX().Name("Mesh").Open().Put16(TOKEN_GUID).Raw("12345").Bytes()},
        {"count cut", CBinaryX().Name("Mesh").Open().Put16(TOKEN_INTEGER_LIST).Raw("\x01").Bytes()},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(ReadEverything(m_pFile, c.bytes), 0) << c.what;
    }
    // A text count far beyond the values given.
    EXPECT_EQ(ReadEverything(m_pFile, kTextHeader + "Mesh { 4000000000; 1;2;3;; 0;; }\n"), 0);
    // 99999999999 does not fit in 32 bits at all.
    EXPECT_EQ(ReadEverything(m_pFile, kTextHeader + "Mesh { 2; 1;2;3;, 4;5;6;; 99999999999; }\n"), 0);
    // Binary sizes that the template multiplies beyond the data.
    CBinaryX Big;
    // Texture coordinates take two floats each, so a count of 0xFFFFFFFF with one value is far
    // past the data. The object is still enumerated, so the member reads in ReadEverything are
    // what must stay within the bytes.
    Big.Name("MeshTextureCoords").Open().Integers({0xFFFFFFFF, 1}).Close();
    EXPECT_EQ(ReadEverything(m_pFile, Big.Bytes()), 1);
}

TEST_F(XFileHostile, LongWordsNamesAndValues)
{
    // Text names are accepted up to 127 characters. One more (128) makes the object fail.
    EXPECT_EQ(ReadEverything(m_pFile, kTextHeader + "Frame " + std::string(128, 'n') + " { }\n"), 0);
    EXPECT_EQ(ReadEverything(m_pFile, kTextHeader + "Frame " + std::string(127, 'n') + " { }\n"), 1);
    // A 5000-digit number is refused rather than read as a value.
    EXPECT_EQ(ReadEverything(m_pFile, kTextHeader + "Header { " + std::string(5000, '1') + "; 1; 1; }\n"), 0);
    EXPECT_EQ(ReadEverything(m_pFile, CBinaryX().Name("Frame").Name(std::string(500, 'n')).Open().Close().Bytes()),
              0);
    // A stray '/' after a complete object does not discard that object.
    EXPECT_EQ(ReadEverything(m_pFile, kTextHeader + "Header { 1; 1; 1; } / \n"), 1);
}
} // namespace Mvask
