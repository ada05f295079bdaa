// The .x reader: headers, templates, text and binary data objects, children, references and member data.
#include "xfilesupport.h"

#include <gtest/gtest.h>

namespace Mvask
{
namespace
{
using xtest::CBinaryX;

// Each test gets a file object that already holds the templates set up by NewFileWithTemplates.
// TearDown releases the enumerator only if one was opened, then the file.
class XFile : public testing::Test
{
protected:
    void SetUp() override { m_pFile = xtest::NewFileWithTemplates(); }
    void TearDown() override
    {
        if (m_pEnum != nullptr)
        {
            m_pEnum->Release();
        }
        m_pFile->Release();
    }
    HRESULT Open(std::string const& Bytes) { return xtest::OpenMemory(m_pFile, Bytes, &m_pEnum); }
    // Opens the text and answers the result of the first GetNextDataObject with the captured error lines.
    HRESULT FirstObject(std::string const& Bytes, std::string* pErrors = nullptr)
    {
        // An open failure answers -1, which differs from the parse failure code -2020 these tests
        // expect, so a bad header cannot pass for a bad object.
        if (Open(Bytes) != 0)
        {
            return -1;
        }
        // Only the GetNextDataObject call is captured, so the caller gets just that parse's
        // messages. The capture is ended even when the caller wants no errors, so stderr is never
        // left captured.
        testing::internal::CaptureStderr();
        HRESULT const nResult = m_pEnum->GetNextDataObject(&m_pData);
        std::string const Errors = testing::internal::GetCapturedStderr();
        if (pErrors != nullptr)
        {
            *pErrors = Errors;
        }
        return nResult;
    }
    // Downcasts to reach the template table queries that the interface does not offer.
    IDirectXFileImp* Imp() { return static_cast<IDirectXFileImp*>(m_pFile); }

    IDirectXFile* m_pFile = nullptr;
    IDirectXFileEnumObject* m_pEnum = nullptr;
    IDirectXFileData* m_pData = nullptr;
};

// A text header with version 0303 and 32-bit floats, put in front of every text case.
std::string const kText = "xof 0303txt 0032\n";
} // namespace

// Codes with a name give it. Gaps between names, such as 4 and 30, and codes outside the range,
// such as 0 and 53, give the number followed by "(unknown)".
TEST(XFileTokens, NamesOfCodes)
{
    EXPECT_EQ(XTokenName(1), "TOKEN_NAME");
    EXPECT_EQ(XTokenName(7), "TOKEN_FLOAT_LIST");
    EXPECT_EQ(XTokenName(31), "TOKEN_TEMPLATE");
    EXPECT_EQ(XTokenName(52), "TOKEN_ARRAY");
    EXPECT_EQ(XTokenName(0), "0(unknown)");
    EXPECT_EQ(XTokenName(4), "4(unknown)");
    EXPECT_EQ(XTokenName(30), "30(unknown)");
    EXPECT_EQ(XTokenName(53), "53(unknown)");
}

// A header is "xof ", a four-digit version, a three-letter type and a four-digit float size.
// Versions 0302 and 0303 open, while 0202 and 0304 are bad versions. Float size 0128 is refused. A
// bad magic, a non-digit version, an unknown type, a short size or empty input count as a bad
// type. An enumerator comes back only on success.
TEST_F(XFile, HeadersAreChecked)
{
    struct SCase
    {
        std::string header;
        HRESULT result;
    };
    SCase const cases[] = {
        {"xof 0303txt 0032", 0},
        {"xof 0302bin 0064", 0},
        {"xof 0202txt 0032", DXFILEERR_BADFILEVERSION},
        {"xof 0304txt 0032", DXFILEERR_BADFILEVERSION},
        {"xof 0303txt 0128", DXFILEERR_BADFILEFLOATSIZE},
        {"xof 0303zip 0032", DXFILEERR_BADFILETYPE},
        {"xof 03x3txt 0032", DXFILEERR_BADFILETYPE},
        {"fox 0303txt 0032", DXFILEERR_BADFILETYPE},
        {"xof 0303txt 003", DXFILEERR_BADFILETYPE},
        {"", DXFILEERR_BADFILETYPE},
    };
    for (SCase const& c : cases)
    {
        IDirectXFileEnumObject* pEnum = nullptr;
        EXPECT_EQ(xtest::OpenMemory(m_pFile, c.header, &pEnum), c.result) << c.header;
        EXPECT_EQ(pEnum != nullptr, c.result == 0);
        if (pEnum != nullptr)
        {
            pEnum->Release();
        }
    }
    testing::internal::CaptureStderr();
    IDirectXFileEnumObject* pEnum = nullptr;
    // Compressed files are refused as a bad type and write a message to stderr.
    EXPECT_EQ(xtest::OpenMemory(m_pFile, "xof 0303cmp 0032", &pEnum), DXFILEERR_BADFILETYPE);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Add handling of compressed X files"), std::string::npos);
    // A null source is refused as a bad value, and a missing path as not found.
    EXPECT_EQ(m_pFile->CreateEnumObject(nullptr, 1, &pEnum), DXFILEERR_BADVALUE);
    EXPECT_EQ(m_pFile->CreateEnumObject(const_cast<char*>("/no/such/model.x"), DXFILELOAD_FROMFILE, &pEnum),
              DXFILEERR_FILENOTFOUND);
}

TEST_F(XFile, FilesOpenFromDiskWithBackslashes)
{
    std::string const Path = xtest::WriteTestFile("one_vector.x", kText + "Vector v { 1; 2; 3; }\n");
    std::string Windows = Path;
    // Turns every slash into a backslash, so opening the file shows backslash paths are mapped on
    // load.
    for (char& c : Windows)
    {
        c = c == '/' ? '\\' : c;
    }
    ASSERT_EQ(m_pFile->CreateEnumObject(Windows.data(), DXFILELOAD_FROMFILE, &m_pEnum), 0);
    ASSERT_EQ(m_pEnum->GetNextDataObject(&m_pData), 0);
    DWORD nSize = 0;
    void* pValue = nullptr;
    ASSERT_EQ(m_pData->GetData("z", &nSize, &pValue), 0);
    EXPECT_EQ(xtest::ReadF32(pValue), 3.0f);
    // The file holds one object, so the second call finds no more.
    EXPECT_EQ(m_pEnum->GetNextDataObject(&m_pData), DXFILEERR_NOMOREOBJECTS);
}

TEST_F(XFile, StandardTemplatesRegisterOnce)
{
    // The standard set holds 35 templates. Registering it again adds none, so the count must match
    // the one taken first.
    size_t const nCount = Imp()->GetTemplateCount();
    EXPECT_EQ(nCount, 35u);
    EXPECT_EQ(Imp()->RegisterDefaultTemplates(), 0);
    EXPECT_EQ(Imp()->GetTemplateCount(), nCount);
    // Mesh is open to any child, has four members, and its second member is an array of Vector
    // sized by the member nVertices.
    QORNXFileTemplate const* pMesh = Imp()->FindTemplateByName("Mesh");
    ASSERT_NE(pMesh, nullptr);
    EXPECT_EQ(pMesh->m_eRestriction, QORNXFileTemplate::RESTRICTION_OPEN);
    ASSERT_EQ(pMesh->m_Members.size(), 4u);
    EXPECT_EQ(pMesh->m_Members[1].m_TemplateName, "Vector");
    EXPECT_EQ(pMesh->m_Members[1].m_Dimensions[0].m_MemberName, "nVertices");
    EXPECT_EQ(pMesh->m_Guid.Data1, 0x3D82AB44u);
    // A restricted template lists the children it allows: MeshMaterialList takes Material but not
    // Mesh.
    QORNXFileTemplate const* pList = Imp()->FindTemplateByName("MeshMaterialList");
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->m_eRestriction, QORNXFileTemplate::RESTRICTION_RESTRICTED);
    EXPECT_TRUE(pList->AllowedContainedObject("Material"));
    EXPECT_FALSE(pList->AllowedContainedObject("Mesh"));
    // A fixed array keeps its size as a count (16 for Matrix4x4) rather than a member name.
    EXPECT_EQ(Imp()->FindTemplateByName("Matrix4x4")->m_Members[0].m_Dimensions[0].m_nCount, 16u);
    EXPECT_EQ(Imp()->FindTemplateByName("Header")->m_eRestriction, QORNXFileTemplate::RESTRICTION_CLOSED);
    EXPECT_EQ(Imp()->FindTemplateByName("mesh"), nullptr) << "names are case-sensitive";
}

TEST_F(XFile, TemplatesReplaceOrJoinByContents)
{
    // Same name, other members: replaced in place.
    std::string const Changed = kText + "template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; FLOAT y; }\n";
    // The count is taken first to show a replacement does not grow the table.
    size_t const nCount = Imp()->GetTemplateCount();
    ASSERT_EQ(m_pFile->RegisterTemplates(const_cast<char*>(Changed.data()), static_cast<DWORD>(Changed.size())), 0);
    EXPECT_EQ(Imp()->GetTemplateCount(), nCount);
    EXPECT_EQ(Imp()->FindTemplateByName("Vector")->m_Members.size(), 2u);
    // Same contents, another GUID: appended, and lookups still find the first.
    std::string const OtherId = kText + "template Vector { <00000001-0000-0000-0000-000000000000> FLOAT x; FLOAT y; }\n";
    ASSERT_EQ(m_pFile->RegisterTemplates(const_cast<char*>(OtherId.data()), static_cast<DWORD>(OtherId.size())), 0);
    EXPECT_EQ(Imp()->GetTemplateCount(), nCount + 1);
    // Lookups return the earliest template of that name, so the first GUID is found.
    EXPECT_EQ(Imp()->FindTemplateByName("Vector")->m_Guid.Data1, 0x3D82AB5Eu);
    // A data object in a template file is passed over, strings and all.
    std::string const Mixed =
        kText + "TextureFilename { \"a}b.png\"; }\ntemplate Pair { <00000002-0000-0000-0000-000000000000> "
                "DWORD a; array WORD b[2]; [Pair <00000002-0000-0000-0000-000000000000>, Vector] }\n";
    // A closing brace inside the quoted string must not end the skipped object early, or the Pair
    // template would be misread.
    ASSERT_EQ(m_pFile->RegisterTemplates(const_cast<char*>(Mixed.data()), static_cast<DWORD>(Mixed.size())), 0);
    QORNXFileTemplate const* pPair = Imp()->FindTemplateByName("Pair");
    ASSERT_NE(pPair, nullptr);
    // An allowed entry records a GUID only where one is written: the Pair entry has one and the
    // Vector entry does not.
    EXPECT_EQ(pPair->m_Allowed.size(), 2u);
    EXPECT_TRUE(pPair->m_Allowed[0].m_bHasGuid);
    EXPECT_FALSE(pPair->m_Allowed[1].m_bHasGuid);
}

TEST_F(XFile, TemplatesOutsideTheGrammarAreRefused)
{
    // In order, the cases lack a GUID, use a number as a type, give an array no dimension, give an
    // array no name, miss a semicolon, put the restriction before a member, split the dots,
    // shorten the GUID, give a zero dimension, omit the name, and hold only a number.
    char const* const cases[] = {
        "template NoGuid { DWORD a; }",
        "template T { <00000003-0000-0000-0000-000000000000> 12 a; }",
        "template T { <00000003-0000-0000-0000-000000000000> array DWORD a; }",
        "template T { <00000003-0000-0000-0000-000000000000> array DWORD [2]; }",
        "template T { <00000003-0000-0000-0000-000000000000> DWORD a }",
        "template T { <00000003-0000-0000-0000-000000000000> [...] DWORD a; }",
        "template T { <00000003-0000-0000-0000-000000000000> [. .] }",
        "template T { <00000003-0000-0000-0000-0000000000> }",
        "template T { <00000003-0000-0000-0000-000000000000> array DWORD a[0]; }",
        "template { <00000003-0000-0000-0000-000000000000> }",
        "17",
    };
    for (char const* pCase : cases)
    {
        std::string const Text = kText + pCase + "\n";
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_pFile->RegisterTemplates(const_cast<char*>(Text.data()), static_cast<DWORD>(Text.size())),
                  kXFileTemplateFailure)
            << pCase;
        // The captured messages are thrown away, so expected failures stay out of the test output.
        testing::internal::GetCapturedStderr();
    }
    // Names are limited: 128 characters are refused and 127 accepted.
    std::string const LongName = kText + "template " + std::string(128, 'T') +
                                 " { <00000003-0000-0000-0000-000000000000> }\n";
    EXPECT_EQ(m_pFile->RegisterTemplates(const_cast<char*>(LongName.data()), static_cast<DWORD>(LongName.size())),
              kXFileTemplateFailure);
    std::string const Fine = kText + "template " + std::string(127, 'T') +
                             " { <00000003-0000-0000-0000-000000000000> }\n";
    EXPECT_EQ(m_pFile->RegisterTemplates(const_cast<char*>(Fine.data()), static_cast<DWORD>(Fine.size())), 0);
}

TEST_F(XFile, MoreValuesThanTheTemplateFailTheObject)
{
    std::string Errors;
    // Vector has three members, so a fourth value fails the object with the parse code -2020.
    EXPECT_EQ(FirstObject(kText + "Vector { 1.0; 2.0; 3.0; 4.0; }\n", &Errors), -2020);
    EXPECT_NE(Errors.find("Wrong number of expected tokens while reading the text file!!!"), std::string::npos);
}

TEST_F(XFile, SpaceInsideATextValueDoesNotEndIt)
{
    // "0x" with no digits fails the object.
    ASSERT_EQ(FirstObject(kText + "Header { 1 2, 7 ; 0x; }\n"), -2020) << "0x is not a number";
    m_pEnum->Release();
    m_pEnum = nullptr;
    // The digits "1 2" read as one value, 12, and a comment line inside a value is passed over as
    // well.
    ASSERT_EQ(FirstObject(kText + "Header { 1 2, # comment\n 7 ; -3; }\n"), 0);
    DWORD nSize = 0;
    void* pValue = nullptr;
    ASSERT_EQ(m_pData->GetData("major", &nSize, &pValue), 0);
    EXPECT_EQ(nSize, 4u);
    EXPECT_EQ(xtest::ReadU32(pValue), 12u);
    ASSERT_EQ(m_pData->GetData("flags", &nSize, &pValue), 0);
    // The -3 is kept as its 32-bit two's complement.
    EXPECT_EQ(xtest::ReadU32(pValue), static_cast<uint32_t>(-3));
}

TEST_F(XFile, MemberDataOfNestedTemplates)
{
    std::string const Text = kText +
                             "Mesh tri { <01020304-0506-0708-090A-0B0C0D0E0F10>\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n"
                             " 1; 3;0,1,2;;\n}\nTextureFilename { \"tex\\\\stone.png\"; }\n";
    ASSERT_EQ(FirstObject(Text), 0);
    DWORD nSize = 0;
    void* pValue = nullptr;
    ASSERT_EQ(m_pData->GetData(nullptr, &nSize, &pValue), 0);
    // Three vertices of 12 bytes make 36. One face holds its count of 3 and three indices, so 16
    // bytes. With the two 4-byte counts the whole object is 4+36+4+16=60 bytes.
    EXPECT_EQ(nSize, 4u + 36u + 4u + 16u);
    ASSERT_EQ(m_pData->GetData("vertices", &nSize, &pValue), 0);
    EXPECT_EQ(nSize, 36u);
    // Offset 12 is the x of the second vertex, which is 1.
    EXPECT_EQ(xtest::ReadF32(static_cast<uint8_t*>(pValue) + 12), 1.0f);
    ASSERT_EQ(m_pData->GetData("faces", &nSize, &pValue), 0);
    EXPECT_EQ(nSize, 16u);
    // Offset 12 in faces is the third index, 2, after the face count and indices 0 and 1.
    EXPECT_EQ(xtest::ReadU32(static_cast<uint8_t*>(pValue) + 12), 2u);
    EXPECT_EQ(m_pData->GetData("nothing", &nSize, &pValue), DXFILEERR_BADVALUE);
    EXPECT_EQ(m_pData->GetData("faces", nullptr, &pValue), DXFILEERR_BADVALUE);
    GUID const* pType = nullptr;
    ASSERT_EQ(m_pData->GetType(&pType), 0);
    EXPECT_EQ(pType->Data1, 0x3D82AB44u);

    // Names: the buffer must hold the name and its terminator.
    char Name[8] = {};
    DWORD nLength = 3;
    // "tri" needs 4 bytes with its terminator, so a length of 3 is refused. On success the length
    // is written back as 4.
    EXPECT_EQ(m_pData->GetName(Name, &nLength), DXFILEERR_BADVALUE);
    nLength = 8;
    ASSERT_EQ(m_pData->GetName(Name, &nLength), 0);
    EXPECT_EQ(nLength, 4u);
    EXPECT_STREQ(Name, "tri");

    // The string ends at its second quote; backslashes are kept.
    IDirectXFileData* pTexture = nullptr;
    ASSERT_EQ(m_pEnum->GetNextDataObject(&pTexture), 0);
    ASSERT_EQ(pTexture->GetData("filename", &nSize, &pValue), 0);
    // The C++ literal holds two backslashes, which is the text the file contains, and both are
    // kept.
    EXPECT_STREQ(static_cast<char const*>(pValue), "tex\\\\stone.png");
    nLength = 8;
    ASSERT_EQ(pTexture->GetName(Name, &nLength), 0);
    EXPECT_EQ(nLength, 1u) << "unnamed objects have the empty name";

    // Searches by name and identifier.
    IDirectXFileData* pFound = nullptr;
    // Search by name returns the same object the enumerator handed out first.
    EXPECT_EQ(m_pEnum->GetDataObjectByName("tri", &pFound), 0);
    EXPECT_EQ(pFound, m_pData);
    GUID const Id = {0x01020304, 0x0506, 0x0708, {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10}};
    // The identifier is the GUID written inside the Mesh object.
    EXPECT_EQ(m_pEnum->GetDataObjectById(Id, &pFound), 0);
    EXPECT_EQ(m_pEnum->GetDataObjectByName("none", &pFound), DXFILEERR_NOTFOUND);
    EXPECT_EQ(m_pEnum->GetDataObjectByName("tri", nullptr), DXFILEERR_BADVALUE);
    void* pSame = nullptr;
    m_pData->QueryInterface(IID_IDirectXFileData, &pSame);
    EXPECT_EQ(pSame, static_cast<void*>(m_pData));
}

TEST_F(XFile, ChildrenWalkAndStartAgain)
{
    std::string const Text = kText + "Frame a { Frame b { } Frame c { } }\n";
    ASSERT_EQ(FirstObject(Text), 0);
    IDirectXFileObject* pChild = nullptr;
    char Name[8];
    DWORD nLength = 8;
    // Children come back in file order, b then c.
    ASSERT_EQ(m_pData->GetNextObject(&pChild), 0);
    pChild->GetName(Name, &nLength);
    EXPECT_STREQ(Name, "b");
    ASSERT_EQ(m_pData->GetNextObject(&pChild), 0);
    EXPECT_EQ(m_pData->GetNextObject(&pChild), DXFILEERR_NOMOREOBJECTS);
    // After the end is reported, the next call starts again at the first child.
    ASSERT_EQ(m_pData->GetNextObject(&pChild), 0);
    // GetName writes the length back, so the buffer size must be set again before each call.
    nLength = 8;
    pChild->GetName(Name, &nLength);
    EXPECT_STREQ(Name, "b") << "the walk starts again";
    EXPECT_EQ(m_pData->GetNextObject(nullptr), DXFILEERR_BADVALUE);
}

TEST_F(XFile, ReferencesFindOnlyEarlierObjects)
{
    std::string Errors;
    // A reference to an object declared later in the file fails the object and writes a message.
    std::string const Later = kText + "Frame a { { b } }\nFrame b { }\n";
    EXPECT_EQ(FirstObject(Later, &Errors), -2020);
    EXPECT_NE(Errors.find("Referenced object not found while reading .x file!!!"), std::string::npos);
    // The enumerator is released and nulled so the next FirstObject does not leak it, and TearDown
    // cannot release a stale pointer if the next open fails.
    m_pEnum->Release();
    m_pEnum = nullptr;

    // Frame a refers to b three ways, by name, by GUID and by both, and each way must resolve to
    // the same b object.
    std::string const Earlier = kText +
                                "Frame b { <0A000000-0000-0000-0000-000000000000> }\n"
                                "Frame a { { b } { <0A000000-0000-0000-0000-000000000000> } { b <0A000000-0000-0000-0000-000000000000> } }\n";
    ASSERT_EQ(FirstObject(Earlier), 0);
    IDirectXFileData* pA = nullptr;
    ASSERT_EQ(m_pEnum->GetNextDataObject(&pA), 0);
    for (int32_t i = 0; i < 3; ++i)
    {
        IDirectXFileObject* pChild = nullptr;
        ASSERT_EQ(pA->GetNextObject(&pChild), 0);
        EXPECT_EQ(pChild, static_cast<IDirectXFileObject*>(m_pData));
    }
    // The referenced object lives while the object that refers to it does.
    EXPECT_EQ(static_cast<IDirectXFileDataImp*>(m_pData)->GetRefCount(), 4);
}

TEST_F(XFile, TemplateRulesOnChildrenWarnButKeep)
{
    std::string Errors;
    // Vector is closed, so its Frame child causes both warnings, yet the child is still kept.
    ASSERT_EQ(FirstObject(kText + "Vector { 1; 2; 3; Frame f { } }\n", &Errors), 0);
    EXPECT_NE(Errors.find("Warning: data objects contained in data object described by template as closed"),
              std::string::npos);
    EXPECT_NE(Errors.find("Warning: contained data object is forbidden by template definition"), std::string::npos);
    EXPECT_EQ(static_cast<IDirectXFileDataImp*>(m_pData)->GetChildCount(), 1u);
    m_pEnum->Release();
    m_pEnum = nullptr;
    // An object of an unregistered template fails with the parse code and names the template in
    // the message.
    EXPECT_EQ(FirstObject(kText + "Unknown { 1; }\n", &Errors), -2020);
    EXPECT_NE(Errors.find("Template 'Unknown' not found while reading .x file"), std::string::npos);
}

TEST_F(XFile, BinaryObjectsTakeTheirListsInOrder)
{
    // The "0064" header makes float lists 64-bit in the file.
    CBinaryX Bin("0064");
    Bin.Name("Mesh").Name("m").Open();
    // The integer list gives the vertex count 1 and then the face count 1, a face of 3 indices,
    // and those indices. The float list holds the one vertex.
    Bin.Integers({1}).Floats({0.5, 1.5, 2.5}).Integers({1, 3, 0, 0, 0}).Close();
    Bin.Name("TextureFilename").Open().String("a.png").Close();
    ASSERT_EQ(Open(Bin.Bytes()), 0);
    ASSERT_EQ(m_pEnum->GetNextDataObject(&m_pData), 0);
    DWORD nSize = 0;
    void* pValue = nullptr;
    ASSERT_EQ(m_pData->GetData("vertices", &nSize, &pValue), 0);
    EXPECT_EQ(nSize, 12u) << "64-bit floats are narrowed as they are read";
    // Three doubles become three 4-byte floats, so the third, 2.5, sits at offset 8.
    EXPECT_EQ(xtest::ReadF32(static_cast<uint8_t*>(pValue) + 8), 2.5f);
    ASSERT_EQ(m_pData->GetData("faces", &nSize, &pValue), 0);
    // One face of count 3 with three indices takes 4+12=16 bytes.
    EXPECT_EQ(nSize, 16u);
    IDirectXFileData* pTexture = nullptr;
    ASSERT_EQ(m_pEnum->GetNextDataObject(&pTexture), 0);
    ASSERT_EQ(pTexture->GetData("filename", &nSize, &pValue), 0);
    EXPECT_STREQ(static_cast<char const*>(pValue), "a.png");
}

TEST_F(XFile, BinaryTemplatesAndOddTokens)
{
    GUID const Id = {7, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
    CBinaryX Bin;
    // A Pair template declared in binary: a DWORD n, a WORD array v sized by n, and an open child
    // list.
    Bin.Code(TOKEN_TEMPLATE).Name("Pair").Open().Guid(Id);
    Bin.Code(TOKEN_DWORD).Name("n").Code(TOKEN_SEMICOLON);
    Bin.Code(TOKEN_ARRAY).Code(TOKEN_WORD).Name("v").Code(TOKEN_OBRACKET).Name("n").Code(TOKEN_CBRACKET)
        .Code(TOKEN_SEMICOLON);
    Bin.Code(TOKEN_OBRACKET).Code(TOKEN_DOT).Code(TOKEN_DOT).Code(TOKEN_DOT).Code(TOKEN_CBRACKET).Close();
    // The data gives n 2 and then v 5 and 6.
    Bin.Name("Pair").Open().Integers({2, 5, 6}).Close();
    // A string with a wrong terminator is still delivered.
    Bin.Name("TextureFilename").Open().String("t", TOKEN_DOT).Close();
    // A single integer token ends the data and then fails the object.
    Bin.Name("Pair").Open().Integers({0}).Integer(3).Close();
    ASSERT_EQ(Open(Bin.Bytes()), 0);
    ASSERT_EQ(m_pEnum->GetNextDataObject(&m_pData), 0);
    // A template declared inside a binary data file is registered with the file object.
    ASSERT_NE(Imp()->FindTemplateByName("Pair"), nullptr);
    DWORD nSize = 0;
    void* pValue = nullptr;
    ASSERT_EQ(m_pData->GetData("v", &nSize, &pValue), 0);
    // The two entries of v take 8 bytes, so each entry is 4 bytes wide here and 6 sits at offset
    // 4.
    EXPECT_EQ(nSize, 8u);
    EXPECT_EQ(xtest::ReadU32(static_cast<uint8_t*>(pValue) + 4), 6u);
    testing::internal::CaptureStderr();
    IDirectXFileData* pNext = nullptr;
    ASSERT_EQ(m_pEnum->GetNextDataObject(&pNext), 0);
    // The string with the wrong terminator still loads and only writes a message.
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unexpected token as terminator in TOKEN_STRING: 'TOKEN_DOT'"),
              std::string::npos);
    EXPECT_EQ(m_pEnum->GetNextDataObject(&pNext), -2020);
}

TEST_F(XFile, MembersPastTheDataAreRefusedNotFatal)
{
    // A binary object whose lists hold fewer values than its template needs.
    CBinaryX Bin;
    // Each object holds less data than its template needs: a Mesh that claims 5 vertices but gives
    // 3 floats, an empty Mesh, a face claiming 2 indices with one given, and a filename given as
    // an integer.
    Bin.Name("Mesh").Open().Integers({5}).Floats({1, 2, 3}).Close();
    Bin.Name("Mesh").Open().Close();
    Bin.Name("MeshFace").Open().Integers({2, 1}).Close();
    Bin.Name("TextureFilename").Open().Integers({0x41414141}).Close();
    ASSERT_EQ(Open(Bin.Bytes()), 0);
    DWORD nSize = 0;
    void* pValue = nullptr;
    std::string const Expected[] = {"Internal inconsistency!! object has less data than is needed for members!!!",
                                    "Crash: No data provided in GenericXFileReader:1240",
                                    "Internal inconsistency!!",
                                    "Crash: No data provided in GenericXFileReader:1291"};
    char const* const Members[] = {"vertices", "faces", "faceVertexIndices", "filename"};
    // Every object still loads. Only reading the short member fails with a bad value, and each
    // read writes the message listed at the same place in Expected.
    for (int32_t i = 0; i < 4; ++i)
    {
        ASSERT_EQ(m_pEnum->GetNextDataObject(&m_pData), 0);
        testing::internal::CaptureStderr();
        EXPECT_EQ(m_pData->GetData(Members[i], &nSize, &pValue), DXFILEERR_BADVALUE) << Members[i];
        EXPECT_NE(testing::internal::GetCapturedStderr().find(Expected[i]), std::string::npos) << Members[i];
    }
}

TEST_F(XFile, TemplatesThatContainThemselvesFail)
{
    // Loop contains itself, and Bad sizes its array by a member declared after it. The first text
    // object fails to load.
    std::string const Text = kText +
                             "template Loop { <00000009-0000-0000-0000-000000000000> DWORD n; Loop inner; }\n"
                             "template Bad { <0000000A-0000-0000-0000-000000000000> array DWORD v[later]; DWORD later; }\n"
                             "Loop { 1; 2; 3; }\nBad { 1; 2; }\n";
    ASSERT_EQ(Open(Text), 0);
    EXPECT_EQ(m_pEnum->GetNextDataObject(&m_pData), -2020);
    // The text after the failed object is not read as further top-level objects.
    EXPECT_EQ(m_pEnum->GetNextDataObject(&m_pData), DXFILEERR_NOMOREOBJECTS)
        << "the rest of the failed object is not a top-level object";

    // Binary data is not read by template, so the size walk meets the loop.
    CBinaryX Bin;
    Bin.Code(TOKEN_TEMPLATE).Name("Loop").Open().Guid(GUID{9, 0, 0, {}}).Code(TOKEN_DWORD).Name("n")
        .Code(TOKEN_SEMICOLON).Name("Loop").Name("inner").Code(TOKEN_SEMICOLON).Close();
    // The data object loads, but reading inner fails with a bad value instead of walking the loop
    // without end.
    Bin.Name("Loop").Open().Integers(std::vector<uint32_t>(200, 1)).Close();
    IDirectXFileEnumObject* pEnum = nullptr;
    ASSERT_EQ(xtest::OpenMemory(m_pFile, Bin.Bytes(), &pEnum), 0);
    IDirectXFileData* pLoop = nullptr;
    ASSERT_EQ(pEnum->GetNextDataObject(&pLoop), 0);
    DWORD nSize = 0;
    void* pValue = nullptr;
    EXPECT_EQ(pLoop->GetData("inner", &nSize, &pValue), DXFILEERR_BADVALUE);
    pEnum->Release();
}

TEST_F(XFile, DeepNestingIsBounded)
{
    auto Nested = [](int32_t nDepth) {
        std::string Text = kText;
        for (int32_t i = 0; i < nDepth; ++i)
        {
            Text += "Frame {\n";
        }
        for (int32_t i = 0; i < nDepth; ++i)
        {
            Text += "}\n";
        }
        return Text;
    };
    // Forty levels of nesting load. A hundred thousand fail with the parse code, so a bound lies
    // between the two.
    EXPECT_EQ(FirstObject(Nested(40)), 0);
    m_pEnum->Release();
    m_pEnum = nullptr;
    EXPECT_EQ(FirstObject(Nested(100000)), -2020);
}
} // namespace Mvask
