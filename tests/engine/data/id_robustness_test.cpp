// Identity blocks under hostile input: random identities in both forms, random statements inside the block, mutated saves of identified objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/memoryfile.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "tests/engine/data/formatfixture.h"
#include "tests/engine/data/fuzzfixture.h"
#include "tests/engine/data/savedthing.h"

using formatfixture::CMemoryReader;
using formatfixture::COutput;
using formatfixture::TextOf;
using fuzzfixture::CFuzzRandom;
using fuzzfixture::Mutate;

namespace
{
using idfixture::CSavedThing;

// Machine 1 with fresh registries; cleaned up afterwards.
class identity_blocks : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override { CReferenceObject::TotalInit(0, 1); }
    void TearDown() override { CReferenceObject::TotalCleanup(); }

    bool IsBinary() const { return GetParam(); }
};

int CountMalformed(CReader const& Reader)
{
    int nCount = 0;
    for (CReaderErrorEntry const& Entry : Reader.GetErrorList())
    {
        nCount += Entry.GetKind() == CString(READER_ERROR_MALFORMED) ? 1 : 0;
    }
    return nCount;
}
} // namespace

TEST_P(identity_blocks, RandomIdentitiesComeBackInEitherForm)
{
    CFuzzRandom Random(IsBinary() ? 0x1D00'0002 : 0x1D00'0001);
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        // The type travels in 16 bits, the running number in 32.
        CID Identity(Random.Below(65536), static_cast<uint32_t>(Random.Next()));
        COutput Output(IsBinary());
        Output->Write(KEYWORD_ID, Identity);
        Output->Write(KEYWORD_SIZE, 1);
        CMemoryReader Reader(Output.Bytes(), IsBinary());
        Reader->ReadSimpleStatement();
        CID Read(7, 7);
        Reader->Read(Read);
        EXPECT_EQ(Read, Identity) << Identity.GetType() << " " << Identity.GetID();
        EXPECT_TRUE(Reader->IsOk()) << TextOf(Reader->GetErrors());
        Reader->ReadSimpleStatement();
        EXPECT_EQ(Reader->GetKey().GetType(), KEYWORD_SIZE);
    }
}

TEST_P(identity_blocks, RandomStatementsInsideTheBlockEndAtItsOwnBrace)
{
    // Every statement of the block is "key = value" or "key = { ... }": the
    // identity takes the last readable id and idtype, every other statement is
    // recorded once, and the statement after the block is read in step.
    CFuzzRandom Random(IsBinary() ? 0x1D00'0004 : 0x1D00'0003);
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        COutput Output(IsBinary());
        Output->WriteLabel(KEYWORD_ID);
        Output->WriteStartList();
        uint32_t nId = 0;
        uint32_t nType = 0;
        int nMalformed = 0;
        for (uint32_t i = Random.Below(12); i > 0; --i)
        {
            int const Keys[] = {KEYWORD_ID, KEYWORD_IDTYPE, KEYWORD_MACHINEID, KEYWORD_SIZE};
            int const nKey = Keys[Random.Below(4)];
            switch (Random.Below(4))
            {
            case 0:
            case 1:
            {
                uint32_t const nValue = static_cast<uint32_t>(Random.Next());
                Output->Write(nKey, static_cast<unsigned int>(nValue));
                nId = nKey == KEYWORD_ID ? nValue : nId;
                nType = nKey == KEYWORD_IDTYPE ? (nValue & 0xFFFF) : nType;
                nMalformed += nKey == KEYWORD_SIZE ? 1 : 0;
                break;
            }
            case 2:
                // No number: the id keeps its value, the 16-bit type becomes 0.
                Output->Write(nKey, "none");
                nType = nKey == KEYWORD_IDTYPE ? 0 : nType;
                ++nMalformed;
                break;
            default:
            {
                // A block where a number belongs is recorded and passed over whole.
                Output->WriteLabel(nKey);
                Output->WriteStartList();
                Output->Write(KEYWORD_ID, Random.Between(0, 99));
                Output->Write(KEYWORD_IDTYPE, Random.Between(0, 99));
                Output->WriteEndList();
                ++nMalformed;
                break;
            }
            }
        }
        Output->WriteEndList();
        Output->Write(KEYWORD_SIZE, 1);

        CMemoryReader Reader(Output.Bytes(), IsBinary());
        Reader->ReadSimpleStatement();
        CID Read;
        Reader->Read(Read);
        EXPECT_EQ(Read, CID(nType, nId)) << "round " << nRound << "\n" << Output.Bytes();
        EXPECT_EQ(CountMalformed(*Reader), nMalformed) << "round " << nRound << "\n" << TextOf(Reader->GetErrors());
        Reader->ReadSimpleStatement();
        EXPECT_EQ(Reader->GetKey().GetType(), KEYWORD_SIZE) << "round " << nRound;
        EXPECT_FALSE(Reader->IsTruncated());
    }
}

TEST_P(identity_blocks, MutatedSavesNeverRegisterAnObject)
{
    // Reading an identity only names the object: whatever the save holds, the
    // registered object stays the one found, and nothing read is registered.
    CFuzzRandom Random(IsBinary() ? 0x1D00'0006 : 0x1D00'0005);
    CSavedThing const Registered(CID(4713, 5));
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        CSavedThing const Saved(CID(4713 + Random.Below(3), 10 + Random.Below(10)));
        COutput Output(IsBinary());
        Output->WriteTopLevelList(Saved);
        std::string const Bytes = Mutate(Output.Bytes(), Random);
        CMemoryReader Reader(Bytes, IsBinary());
        CSavedThing Read;
        do
        {
            Read.Read(*Reader);
        } while (!Reader->IsAtFileEnd());
        EXPECT_FALSE(Read.IsCreated());
        EXPECT_EQ(CReferenceObject::GetObjectFromID(CID(4713, 5), CString()), &Registered);
        if (Read.GetID() != CID(4713, 5))
        {
            CReferenceObject const* const pFound = CReferenceObject::GetObjectFromID(Read.GetID(), CString());
            EXPECT_TRUE(pFound == nullptr || pFound == &Saved) << Read.GetID().GetType() << " " << Read.GetID().GetID();
        }
    }
}

TEST_P(identity_blocks, RandomBytesEndTheBlock)
{
    CFuzzRandom Random(IsBinary() ? 0x1D00'0008 : 0x1D00'0007);
    for (int nRound = 0; nRound < 300; ++nRound)
    {
        std::string const Prefix = IsBinary() ? std::string{'\x0B', '\0', '\x01', '\0', '\x03', '\0'} : "id = {";
        CMemoryReader Reader(Prefix + Random.Bytes(Random.Below(300)), IsBinary());
        Reader->ReadSimpleStatement();
        CID Read(9, 9);
        Reader->Read(Read);
        // The block ended at its brace or at the end of input (which a binary
        // stream may also claim with the end's own code), never beyond.
        EXPECT_TRUE(Reader->GetLast().Match(TOKEN_CLOSE_BRACE) || Reader->GetLast().Match(TOKEN_END_OF_INPUT) ||
                    Reader->IsAtFileEnd())
            << "round " << nRound;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, identity_blocks, testing::Values(false, true),
                         [](testing::TestParamInfo<bool> const& Info) { return Info.param ? "Binary" : "Text"; });
