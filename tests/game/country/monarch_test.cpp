// Rulers: the block they are read from and written to, their identities, random skills and the null ruler.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/world/gamelog.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"

namespace
{
// Every test starts and ends with empty historical lists for rulers and leaders. Both identity
// counters therefore begin at 1, and leaders read inside rulers do not carry over from one test to
// the next.
class monarchs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reference registry is set up before the lists are emptied, and it is torn down only
        // after they are emptied again in TearDown.
        CReferenceObject::TotalInit(0, 1);
        CMonarch::DeleteHistoricalMonarchs();
        CLeader::DeleteHistoricalLeaders();
    }
    void TearDown() override
    {
        CMonarch::DeleteHistoricalMonarchs();
        CLeader::DeleteHistoricalLeaders();
        CReferenceObject::TotalCleanup();
    }
    // Reads a ruler and, when the block gave no accepted identity, gives it the next historical
    // one. Rulers thus take identities in reading order, and a ruler whose identity was refused
    // still ends up with one.
    static CMonarch* Read(std::string const& block)
    {
        CMonarch* const pMonarch = CMonarch::CreateMonarch();
        support::CMemoryReader reader(block);
        pMonarch->Read(*reader);
        if (!pMonarch->IsCreated())
        {
            pMonarch->SetHistoricalID();
        }
        return pMonarch;
    }
    static std::string Written(CMonarch const& monarch)
    {
        support::COutput output(false);
        output->WriteTopLevelList(monarch);
        return output.Bytes();
    }
};
} // namespace

TEST_F(monarchs, a_block_without_skills_gives_threes_and_flags_need_yes)
{
    // Skills missing from the block read as 3 each. Female and regent are set only by yes, so no
    // and maybe both leave them false, and false flags are not written.
    CMonarch const* const pMonarch = Read("name = \"Aubrel VI\" female = no regent = maybe");
    EXPECT_STREQ(pMonarch->GetName().GetCharPtr(), "Aubrel VI");
    EXPECT_EQ(pMonarch->GetDiplomaticSkill(), 3);
    EXPECT_EQ(pMonarch->GetAdministrativeSkill(), 3);
    EXPECT_EQ(pMonarch->GetMilitarySkill(), 3);
    EXPECT_FALSE(pMonarch->IsFemale());
    EXPECT_FALSE(pMonarch->IsRegent());
    std::string const text = Written(*pMonarch);
    EXPECT_EQ(text.find("female"), std::string::npos);
    EXPECT_EQ(text.find("regent"), std::string::npos);
}

TEST_F(monarchs, identities_run_in_reading_order_and_round_trip)
{
    CMonarch const* const pFirst = Read("name = \"One\"");
    CMonarch const* const pSecond = Read("name = \"Two\" ADM = 6 DIP = 5 MIL = 4 female = yes regent = yes");
    EXPECT_EQ(pFirst->GetID(), CID(CMonarch::IDENTITY_TYPE, 1));
    EXPECT_EQ(pSecond->GetID(), CID(CMonarch::IDENTITY_TYPE, 2));
    EXPECT_EQ(CMonarch::GetHistoricalMonarchIndex(), 3);
    EXPECT_EQ(CReferenceObject::GetObjectFromID(CID(CMonarch::IDENTITY_TYPE, 2), CString()), pSecond);
    std::string const text = Written(*pSecond);
    // The copy takes the identity written in the text, 2, rather than a new one, so the index
    // stays at 3.
    CMonarch const* const pCopy = Read(text);
    EXPECT_EQ(pCopy->GetID(), pSecond->GetID());
    EXPECT_EQ(Written(*pCopy), text);
    EXPECT_TRUE(pCopy->IsFemale());
    EXPECT_TRUE(pCopy->IsRegent());
    EXPECT_EQ(CMonarch::GetHistoricalMonarchIndex(), 3);
}

TEST_F(monarchs, a_leader_block_without_an_identity_takes_the_next_historical_one)
{
    // The leader index is set to 7 so that the nested leader's identity cannot be confused with
    // the ruler's.
    CLeader::SetHistoricalLeaderIndex(7);
    CMonarch const* const pRuler =
        Read("name = \"Aubrel VI\" MIL = 6 leader = { name = \"Aubrel\" type = general fire = 2 shock = 3 }");
    ASSERT_NE(pRuler->GetLeader(), nullptr) << "the block is kept, not dropped";
    EXPECT_TRUE(pRuler->IsMilitaryLeader());
    EXPECT_EQ(pRuler->GetLeader()->GetID(), CID(CLeader::IDENTITY_TYPE, 7));
    EXPECT_EQ(CLeader::GetHistoricalLeaderIndex(), 8);
    EXPECT_EQ(pRuler->GetLeader()->GetShock(), 3);

    // The ruler's identity comes before his leader's block, and the block reads back byte for byte.
    std::string const text = Written(*pRuler);
    // The text form writes no spaces around =, so the searches look for "id=" and "leader=".
    size_t const identity = text.find("id=");
    size_t const leader = text.find("leader=");
    ASSERT_NE(identity, std::string::npos) << text;
    ASSERT_NE(leader, std::string::npos) << text;
    EXPECT_LT(identity, leader) << text;
    CMonarch const* const pCopy = Read(text);
    EXPECT_EQ(Written(*pCopy), text);
    ASSERT_NE(pCopy->GetLeader(), nullptr);
    EXPECT_EQ(pCopy->GetLeader()->GetID(), CID(CLeader::IDENTITY_TYPE, 7));
    EXPECT_EQ(CLeader::GetHistoricalLeaderIndex(), 8) << "a saved leader keeps his identity";
}

TEST_F(monarchs, an_identity_outside_the_rulers_range_is_refused)
{
    support::CLogRecorder log;
    // An idtype of all ones and an id of 0 are both refused and logged. The helper then gives
    // these two rulers identities 1 and 2.
    CMonarch const* const pMonarch = Read("name = \"X\" id = { id = 99 idtype = 4294967295 }");
    EXPECT_EQ(pMonarch->GetID(), CID(CMonarch::IDENTITY_TYPE, 1));
    CMonarch const* const pZero = Read("name = \"Y\" id = { id = 0 idtype = 37 }");
    EXPECT_EQ(pZero->GetID(), CID(CMonarch::IDENTITY_TYPE, 2));
    EXPECT_EQ(support::CountLines(log.Lines(), GameError.GetKey(), "Monarch identity out of range refused"), 2);
}

TEST_F(monarchs, random_skills_stay_in_their_range)
{
    for (int32_t bonus : {0, 2})
    {
        bool sawNine = false;
        // Each bonus gets 600 draws. Bonus 0 keeps skills within 3..8 and never gives 9, while
        // bonus 2 keeps them within 5..9 and shows a 9 over this many draws.
        for (int i = 0; i < 600; ++i)
        {
            int32_t const skill = CMonarch::GetRandomStat(bonus);
            EXPECT_GE(skill, bonus == 0 ? 3 : 5);
            EXPECT_LE(skill, bonus == 0 ? 8 : 9);
            sawNine = sawNine || skill == 9;
        }
        EXPECT_EQ(sawNine, bonus == 2);
    }
}

TEST_F(monarchs, the_null_ruler_is_not_valid)
{
    CNullMonarch const* const pNull = CNullMonarch::GetNullMonarch();
    EXPECT_FALSE(pNull->IsValid());
    EXPECT_STREQ(pNull->GetName().GetCharPtr(), "No Ruler");
    EXPECT_EQ(pNull->GetLeader(), nullptr);
    // GetNullMonarch returns the same object on every call, and its skills read as the default 3.
    EXPECT_EQ(pNull, CNullMonarch::GetNullMonarch());
    EXPECT_EQ(pNull->GetDiplomaticSkill(), 3);
}
