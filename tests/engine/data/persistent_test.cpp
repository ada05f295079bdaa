// Persistent objects: the reading loop, InitPostRead, the error log line, and the factories' defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/persistent.h"
#include "engine/data/writer.h"
#include "tests/engine/data/formatfixture.h"

using formatfixture::CLogRecorder;
using formatfixture::CMemoryReader;
using formatfixture::COutput;

namespace
{
// Knows size and one nested province; counts its members and completion.
class CProvinceLike : public CPersistent
{
public:
    // Each known key counts as one member. Any other key goes to the base class, which the tests
    // below show logging the key, skipping its value or block and leaving the object uncompleted.
    void ReadMember(CReader& Reader, int nKey) override
    {
        switch (nKey)
        {
        case KEYWORD_SIZE:
            Reader.Read(m_nSize);
            ++m_nMembers;
            break;
        case KEYWORD_PROVINCE:
            // Each province key replaces any earlier inner object with a fresh one before the
            // nested block is read into it.
            m_pInner = std::make_unique<CProvinceLike>();
            Reader.Read(*m_pInner);
            ++m_nMembers;
            break;
        default:
            CPersistent::ReadMember(Reader, nKey);
            break;
        }
    }
    // Runs only when reading ends cleanly. The tests show it skipped after any logged error or a
    // truncated input, and that is how completion is checked.
    void InitPostRead() override { m_bCompleted = true; }

    int m_nSize = 0;
    int m_nMembers = 0;
    bool m_bCompleted = false;
    std::unique_ptr<CProvinceLike> m_pInner;
};

TEST(Persistent, EmptyBlockCompletesTheObject)
{
    CMemoryReader Reader("province = { } size = 3");
    // This consumes "province = {", so Read starts inside the block. The empty block closes at
    // once and leaves "size = 3" for the statement read afterwards.
    Reader->ReadSimpleStatement();
    CProvinceLike Province;
    Province.Read(*Reader);
    EXPECT_EQ(Province.m_nMembers, 0);
    EXPECT_TRUE(Province.m_bCompleted);
    Reader->ReadSimpleStatement();
    EXPECT_EQ(Reader->GetKey().GetType(), KEYWORD_SIZE);
}

TEST(Persistent, TopObjectEndsAtTheEndOfInputOrAStrayBrace)
{
    // No statement is read first, so the top object reads its members straight from the start of
    // the input until the input runs out.
    CMemoryReader Whole("size = 3\nprovince = { size = 4 }\n");
    CProvinceLike Top;
    Top.Read(*Whole);
    EXPECT_TRUE(Top.m_bCompleted);
    ASSERT_NE(Top.m_pInner, nullptr);
    EXPECT_EQ(Top.m_pInner->m_nSize, 4);
    EXPECT_TRUE(Top.m_pInner->m_bCompleted);

    // The stray closing brace ends the top object. "size = 9" is never read, so the size stays 3.
    CMemoryReader Stray("size = 3 } size = 9");
    CProvinceLike Cut;
    Cut.Read(*Stray);
    EXPECT_EQ(Cut.m_nSize, 3);
    EXPECT_TRUE(Cut.m_bCompleted);
}

TEST(Persistent, UnexpectedKeyIsLoggedAndSkipsCompletion)
{
    CLogRecorder Log;
    CMemoryReader Reader("size = 3\nfoo = { a = 1 }\nsize = 5\n");
    CProvinceLike Province;
    Province.Read(*Reader);
    // The whole foo block is skipped, so the later "size = 5" still overwrites 3. The member count
    // is 2, one for each size statement.
    EXPECT_EQ(Province.m_nSize, 5);
    EXPECT_EQ(Province.m_nMembers, 2);
    EXPECT_FALSE(Province.m_bCompleted);
    ASSERT_EQ(Log.Lines().size(), 1u);
    EXPECT_EQ(Log.Lines()[0].m_nCategory, 4096);
    EXPECT_EQ(Log.Lines()[0].m_File, "persistent");
    EXPECT_EQ(Log.Lines()[0].m_nLine, 54);
    EXPECT_EQ(Log.Lines()[0].m_Text, "Error: \"Unexpected token: foo, near line: 2\n\" in file: \"\".\n");
}

TEST(Persistent, ErrorInsideANestedObjectIsLoggedByEveryEnclosingObject)
{
    CLogRecorder Log;
    // "x" is malformed where an int is expected. The inner object logs it, and the outer object
    // logs the same text again, which gives two identical lines.
    CMemoryReader Reader("province = { size = x }\nsize = 2\n");
    CProvinceLike Top;
    Top.Read(*Reader);
    EXPECT_EQ(Top.m_nSize, 2);
    EXPECT_FALSE(Top.m_bCompleted);
    ASSERT_NE(Top.m_pInner, nullptr);
    EXPECT_FALSE(Top.m_pInner->m_bCompleted);
    ASSERT_EQ(Log.Lines().size(), 2u);
    EXPECT_EQ(Log.Lines()[0].m_Text, Log.Lines()[1].m_Text);
    EXPECT_EQ(Log.Lines()[0].m_Text, "Error: \"Malformed token: x, near line: 1\n\" in file: \"\".\n");
}

TEST(Persistent, TruncatedInputIsNotTakenAsComplete)
{
    CLogRecorder Log;
    CMemoryReader Reader("size = 1\nprovince = {\n    size = 2\n");
    CProvinceLike Top;
    Top.Read(*Reader);
    EXPECT_TRUE(Reader->IsTruncated());
    EXPECT_FALSE(Top.m_bCompleted);
    ASSERT_NE(Top.m_pInner, nullptr);
    EXPECT_EQ(Top.m_pInner->m_nSize, 2);
    EXPECT_FALSE(Top.m_pInner->m_bCompleted);
    ASSERT_EQ(Log.Lines().size(), 2u);
    EXPECT_EQ(Log.Lines()[1].m_Text, "Error: \"Unexpected token: end of file, near line: 4\n\" in file: \"\".\n");
}

TEST(Persistent, DefaultWriteIsABlockOfTheMembers)
{
    CPersistent Empty;
    COutput Output(false);
    // In text form, an object with no members is written as an empty brace block after its key.
    // Writing it as a top-level list adds no bytes.
    Output->Write(KEYWORD_PROVINCE, Empty);
    Output->WriteTopLevelList(Empty);
    EXPECT_EQ(Output.Bytes(), "province={\n}\n");
}

class CChannelLike : public CPersistent
{
};

TEST(Persistent, FactoriesMakeWhatTheyKnow)
{
    CLogRecorder Log;
    CMemoryReader Reader("channel = { a = 1 } after = 1");
    Reader->ReadSimpleStatement();
    CSimpleFactory<CChannelLike> Simple;
    // The two-argument Create makes its type for any key, even an unknown one like 12345, and logs
    // nothing.
    std::unique_ptr<CPersistent> const pChannel = Simple.Create(*Reader, KEYWORD_CHANNEL);
    EXPECT_NE(dynamic_cast<CChannelLike*>(pChannel.get()), nullptr);
    EXPECT_NE(Simple.Create(*Reader, 12345), nullptr);
    EXPECT_TRUE(Reader->IsOk());

    // The defaults report the key and skip its block.
    CFactory Default;
    CValueAssociativeArray<CString, void*> Context;
    // With a context, both factories return null. Each call logs one error and skips the channel
    // block, so "after" comes next and two errors are counted.
    EXPECT_EQ(Default.Create(*Reader, KEYWORD_CHANNEL, Context), nullptr);
    EXPECT_EQ(Simple.Create(*Reader, KEYWORD_CHANNEL, Context), nullptr);
    Reader->ReadSimpleStatement();
    EXPECT_STREQ(Reader->GetKey().GetText(), "after");
    EXPECT_EQ(Reader->GetErrorList().GetCount(), 2);
}
} // namespace
