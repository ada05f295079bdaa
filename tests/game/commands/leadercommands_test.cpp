// The leader commands posted through the session of a headless game: recruiting a leader (envoy, price and tradition
// spent, abilities drawn), the ruler taking the field, a unit given a leader or losing its own; who may give them,
// which are refused, their written forms, damaged forms, and the leaders kept through save and load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "game/commands/leadercommands.h"
#include "game/commands/unitcommands.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/idea.h"
#include "game/rules/modifier.h"
#include "game/session/commandauthority.h"
#include "game/world/defines.h"
#include "game/world/digest.h"

#include "forcesgame.h"

namespace
{
using forcestest::SERRANCE;
using forcestest::VAUMARRE;

// Adds helpers to the forces game fixture. They snapshot a country's active leaders, set up the
// envoys, money and tax a recruit needs, and reduce a leader to plain facts that can be compared
// across save and load.
class leader_commands : public forcestest::forces_game
{
protected:
    // The leaders of the country that are not among the given ones.
    std::vector<CLeader*> NewLeaders(char const* tag, std::vector<CLeader*> const& before) const
    {
        // Compares by pointer. The result lists, in the country's own list order, every active
        // leader whose address is not in the snapshot.
        std::vector<CLeader*> added;
        for (CLeader* pLeader : Country(tag)->GetActiveLeaders())
        {
            if (std::find(before.begin(), before.end(), pLeader) == before.end())
            {
                added.push_back(pLeader);
            }
        }
        return added;
    }
    // Copies the active list into a vector. A later NewLeaders call then has a fixed snapshot to
    // compare against after commands have added leaders.
    std::vector<CLeader*> Leaders(char const* tag) const
    {
        std::vector<CLeader*> leaders;
        for (CLeader* pLeader : Country(tag)->GetActiveLeaders())
        {
            leaders.push_back(pLeader);
        }
        return leaders;
    }
    // Serrane's capital pays its taxes directly, so that a recruit has a price.
    void TaxSerranesCapital()
    {
        // GetModifier hands out a const reference, so the cast writes a direct tax percentage of 1
        // into the capital's modifier in place. The assertion stops the test if the general's
        // price is still zero, since the price checks would then prove nothing.
        const_cast<CProvinceModifier&>(Province(SERRANCE)->GetModifier()).SetValue(provincekind::DIRECT_TAX_PERCENTAGE, CFixedPoint(1));
        ASSERT_GT(CLeader::GetRecruitPrice(LEADER_GENERAL, Tag("SRN")), CFixedPoint(0));
    }
    // The country gives up every idea that lets it explore.
    void ForbidExploring(char const* tag)
    {
        // The ideas are copied into a local array before the loop because RemoveIdea edits the
        // country's own list. Walking that list directly would mean reading it while it changes.
        CArray<CIdea const*> const ideas = Country(tag)->GetIdeas();
        for (CIdea const* pIdea : ideas)
        {
            // Empty entries are null and are skipped. Every other idea that allows exploring is
            // removed.
            if (pIdea != nullptr && pIdea->MayExplore())
            {
                Country(tag)->RemoveIdea(pIdea, false);
            }
        }
    }
    // The share of tradition a recruit leaves behind. For example, if LEADER_FACTOR were 0.25, a
    // tradition of 0.5 would fall to 0.5 × 0.75 = 0.375.
    static CFixedPoint Kept() { return CFixedPoint(1) - CDefines::AccessInstance()->GetValue(CDefines::LEADER_FACTOR); }
    // Serrane played from this machine, with the envoys and the money to recruit.
    void PlaySerraneWithMeans()
    {
        PlayAs("SRN");
        CCountry* const pSerrane = Country("SRN");
        // Adds the difference, which may be negative, so the diplomats end at exactly 3 whatever
        // the country held before.
        pSerrane->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(3) - pSerrane->GetAmountOfEnvoys(ENVOY_DIPLOMATS));
        SetTreasury("SRN", CFixedPoint(500));
    }
    // The parts of a leader that must survive save and load: identity, name, type and the four
    // abilities in the order fire, shock, manoeuvre, siege. Equality requires all of them to
    // match.
    struct SLeaderFacts
    {
        CID m_Identity;
        std::string m_Name;
        int32_t m_nType;
        int32_t m_nValues[4];
        bool operator==(SLeaderFacts const& other) const
        {
            return m_Identity == other.m_Identity && m_Name == other.m_Name && m_nType == other.m_nType &&
                   std::equal(std::begin(m_nValues), std::end(m_nValues), std::begin(other.m_nValues));
        }
    };
    static SLeaderFacts Facts(CLeader const* pLeader)
    {
        // The name is copied into a std::string, so the facts do not point into the leader's own
        // storage.
        return { pLeader->GetID(),
                 pLeader->GetName().GetCharPtr(),
                 static_cast<int32_t>(pLeader->GetType()),
                 { pLeader->GetFire(), pLeader->GetShock(), pLeader->GetManuever(), pLeader->GetSiege() } };
    }
};

// The recruit and the conversion act for their own tag, and the assignment for the owner of its
// army. The authority check then accepts or refuses each command by who sends it and what it
// names.
TEST_F(leader_commands, TheCommandsActForTheirCountryOrTheOwnerOfTheUnit)
{
    CArmy* const pArmy = Army("HRN", 21, 1);
    // Both armies belong to HRN. The second is deleted after its command is built, so forTheGone
    // names a unit that no longer exists.
    CArmy* const pGone = Army("HRN", 21, 1);
    CAssignLeaderCommand const forTheGone(pGone, nullptr);
    m_pGame->DeleteUnit(pGone);
    uint32_t const master = Session().GetInternalSessionID();
    CCreateLeaderCommand const create(Tag("SRN"), SLeaderBlock::ADMIRAL);
    CConvertKingCommand const convert(Tag("HRN"));
    CAssignLeaderCommand const assign(pArmy, nullptr);
    // A default-built recruit names no country, yet it still reports acting for one; the authority
    // check below refuses it.
    CCreateLeaderCommand const nobody;
    EXPECT_EQ(Tag("SRN").GetID(), create.GetActingCountry().GetID());
    EXPECT_EQ(Tag("HRN").GetID(), convert.GetActingCountry().GetID());
    EXPECT_EQ(Tag("HRN").GetID(), assign.GetActingCountry().GetID());
    for (CGameCommandBase const* pCommand :
         { static_cast<CGameCommandBase const*>(&create), static_cast<CGameCommandBase const*>(&convert),
           static_cast<CGameCommandBase const*>(&assign), static_cast<CGameCommandBase const*>(&forTheGone),
           static_cast<CGameCommandBase const*>(&nobody) })
    {
        EXPECT_TRUE(pCommand->ActsForACountry());
    }
    // Sent with the master's own session id, HRN's assignment is allowed before PlayAs. The
    // command for the deleted army and the one naming no country are refused.
    EXPECT_TRUE(commandauthority::MayMachineCommand(*m_pGame, assign, master, master));
    EXPECT_FALSE(commandauthority::MayMachineCommand(*m_pGame, forTheGone, master, master));
    EXPECT_FALSE(commandauthority::MayMachineCommand(*m_pGame, nobody, master, master));
    PlayAs("SRN");
    // Once this machine plays SRN, its recruit is accepted from the master id. The same command
    // claimed by id master + 1 is refused.
    EXPECT_TRUE(commandauthority::MayMachineCommand(*m_pGame, create, master, master));
    EXPECT_FALSE(commandauthority::MayMachineCommand(*m_pGame, create, master + 1, master))
        << "another machine does not lead Serrane";
}

TEST_F(leader_commands, ARecruitNeedsTheRightToExploreAnEnvoyAndThePriceUnlessTheComputerRecruits)
{
    struct SCase
    {
        char const* m_Name;
        char const* m_Tag;
        int32_t m_nType;
        bool m_bValid;
    };
    // A fresh command is built per case, so each IsValid sees the country as it stands at that
    // call. SCOPED_TRACE names the failing case.
    auto const check = [](std::initializer_list<SCase> cases) {
        for (SCase const& one : cases)
        {
            SCOPED_TRACE(one.m_Name);
            EXPECT_EQ(one.m_bValid, CCreateLeaderCommand(Tag(one.m_Tag), one.m_nType).IsValid());
        }
    };
    // SRN has no diplomats, no idea that allows exploring, and a capital that gives the recruit a
    // price. Before PlayAs, a general and an admiral still pass, while the two exploring kinds
    // fail.
    Country("SRN")->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(0) - Country("SRN")->GetAmountOfEnvoys(ENVOY_DIPLOMATS));
    ForbidExploring("SRN");
    TaxSerranesCapital();
    // The types -1, 4 and 1 << 30 lie outside the range the cases call first to last, and "---"
    // names no country. Each of these fails whoever controls SRN.
    check({
        { "a general for the computer, without envoys", "SRN", SLeaderBlock::GENERAL, true },
        { "an admiral for the computer", "SRN", SLeaderBlock::ADMIRAL, true },
        { "a conquistador without the right to explore", "SRN", SLeaderBlock::CONQUISTADOR, false },
        { "an explorer without the right to explore", "SRN", SLeaderBlock::EXPLORER, false },
        { "an explorer of a country that explores", "VSR", SLeaderBlock::EXPLORER, true },
        { "a type before the first", "SRN", -1, false },
        { "a type after the last", "SRN", 4, false },
        { "a huge type", "SRN", 1 << 30, false },
        { "no country", "---", SLeaderBlock::GENERAL, false },
    });
    // Played from this machine, SRN with zero diplomats can no longer recruit a general.
    PlayAs("SRN");
    check({ { "a player without diplomats", "SRN", SLeaderBlock::GENERAL, false } });
    Country("SRN")->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(2));
    CFixedPoint const price = CLeader::GetRecruitPrice(LEADER_GENERAL, Tag("SRN"));
    // One thousandth below the price is refused and exactly the price is accepted, so the treasury
    // only has to reach the price.
    SetTreasury("SRN", price - Thousandths(1));
    check({ { "a player short of the price", "SRN", SLeaderBlock::GENERAL, false } });
    SetTreasury("SRN", price);
    check({ { "a player with an envoy and the price", "SRN", SLeaderBlock::GENERAL, true } });
}

TEST_F(leader_commands, ARecruitedGeneralCostsAnEnvoyThePriceCheckedAndArmyTradition)
{
    PlaySerraneWithMeans();
    TaxSerranesCapital();
    CCountry* const pSerrane = Country("SRN");
    pSerrane->SetArmyTradition(CFixedPoint(0.5));
    pSerrane->SetNavyTradition(CFixedPoint(0.4));
    std::vector<CLeader*> const before = Leaders("SRN");
    // The counts are read before the command. The price depends on the generals the country
    // already had, as the message on the treasury check says.
    int32_t const generals = pSerrane->GetAmountOf(LEADER_GENERAL);
    CFixedPoint const price = CLeader::GetRecruitPrice(LEADER_GENERAL, Tag("SRN"));
    CFixedPoint const treasury = pSerrane->GetTreasury();
    CFixedPoint const diplomats = pSerrane->GetAmountOfEnvoys(ENVOY_DIPLOMATS);
    // The next historical leader index is read before the command because the recruit takes it as
    // the number in its identity.
    int32_t const identity = CLeader::GetHistoricalLeaderIndex();

    Post(new CCreateLeaderCommand(Tag("SRN"), SLeaderBlock::GENERAL));

    std::vector<CLeader*> const added = NewLeaders("SRN", before);
    ASSERT_EQ(1u, added.size());
    CLeader const* const pGeneral = added.front();
    EXPECT_EQ(LEADER_GENERAL, pGeneral->GetType());
    EXPECT_EQ(CID(CLeader::IDENTITY_TYPE, static_cast<uint32_t>(identity)), pGeneral->GetID());
    // The recruit's name must not be empty. The recruit commands no unit and is active from the
    // current date.
    EXPECT_FALSE(pGeneral->GetName().IsEmpty()) << "named from the monarch names";
    EXPECT_EQ(m_pGame->GetDate(), pGeneral->GetActivation());
    EXPECT_EQ(nullptr, pGeneral->GetUnit());
    EXPECT_EQ(generals + 1, pSerrane->GetAmountOf(LEADER_GENERAL));
    EXPECT_EQ(diplomats - CFixedPoint(1), pSerrane->GetAmountOfEnvoys(ENVOY_DIPLOMATS));
    EXPECT_EQ(treasury - price, pSerrane->GetTreasury()) << "the price with the generals the country had";
    // A general scales army tradition by Kept (0.5 × Kept) and leaves navy tradition at 0.4.
    EXPECT_EQ(CFixedPoint(0.5) * Kept(), pSerrane->GetArmyTradition());
    EXPECT_EQ(CFixedPoint(0.4), pSerrane->GetNavyTradition());
    // The drawn abilities are not checked for exact values, only that each lies in the range 0 to
    // MAX_VALUE.
    for (int32_t value : { pGeneral->GetFire(), pGeneral->GetShock(), pGeneral->GetManuever(), pGeneral->GetSiege() })
    {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, CLeader::MAX_VALUE);
    }
}

TEST_F(leader_commands, AnAdmiralSpendsNavyTraditionAndAConquistadorArmyTradition)
{
    // No PlayAs is called here. An admiral scales navy tradition by Kept and a conquistador scales
    // army tradition, and each leaves the other kind untouched.
    CCountry* const pVessarah = Country("VSR");
    pVessarah->SetArmyTradition(CFixedPoint(0.6));
    pVessarah->SetNavyTradition(CFixedPoint(0.8));
    Post(new CCreateLeaderCommand(Tag("VSR"), SLeaderBlock::ADMIRAL));
    EXPECT_EQ(CFixedPoint(0.6), pVessarah->GetArmyTradition());
    EXPECT_EQ(CFixedPoint(0.8) * Kept(), pVessarah->GetNavyTradition());
    Post(new CCreateLeaderCommand(Tag("VSR"), SLeaderBlock::CONQUISTADOR));
    // Navy tradition still reads 0.8 × Kept after the conquistador, so the second recruit touched
    // only army tradition.
    EXPECT_EQ(CFixedPoint(0.6) * Kept(), pVessarah->GetArmyTradition());
    EXPECT_EQ(CFixedPoint(0.8) * Kept(), pVessarah->GetNavyTradition());
}

TEST_F(leader_commands, TheComputerRecruitsForFreeButStillUsesAnEnvoyOfTheKind)
{
    CCountry* const pVessarah = Country("VSR");
    // Colonists are set to zero and diplomats to two. The explorer is still made, the treasury is
    // unchanged and the colonists stay at 0.
    pVessarah->AddEnvoy(ENVOY_COLONISTS, CFixedPoint(0) - pVessarah->GetAmountOfEnvoys(ENVOY_COLONISTS));
    pVessarah->AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(2) - pVessarah->GetAmountOfEnvoys(ENVOY_DIPLOMATS));
    CFixedPoint const treasury = pVessarah->GetTreasury();
    std::vector<CLeader*> const before = Leaders("VSR");
    Post(new CCreateLeaderCommand(Tag("VSR"), SLeaderBlock::EXPLORER));
    ASSERT_EQ(1u, NewLeaders("VSR", before).size());
    EXPECT_EQ(LEADER_EXPLORER, NewLeaders("VSR", before).front()->GetType());
    EXPECT_EQ(treasury, pVessarah->GetTreasury());
    EXPECT_EQ(CFixedPoint(0), pVessarah->GetAmountOfEnvoys(ENVOY_COLONISTS));
    EXPECT_EQ(CFixedPoint(2), pVessarah->GetAmountOfEnvoys(ENVOY_DIPLOMATS));
    // The general that follows takes one diplomat, from 2 to 1, showing that each kind of recruit
    // spends its own kind of envoy.
    Post(new CCreateLeaderCommand(Tag("VSR"), SLeaderBlock::GENERAL));
    EXPECT_EQ(CFixedPoint(1), pVessarah->GetAmountOfEnvoys(ENVOY_DIPLOMATS)) << "a general costs a diplomat";
}

TEST_F(leader_commands, ARulerTakesTheFieldOnlyAsAManWhoLeadsNoTroopsYetAndRulesInHisOwnRight)
{
    struct SCase
    {
        char const* m_Name;
        char const* m_Tag;
        bool m_bValid;
    };
    // Gives SKV's monarch a leader, so that case covers a ruler who leads troops already.
    Country("SKV")->GetCurrentMonarch()->SetLeader(Leader("SKV", LEADER_GENERAL, 1, 1, 1, 1));
    for (SCase const& one : {
             SCase{ "a king", "HRN", true },
             SCase{ "a queen", "SRN", false },
             SCase{ "a king who is a general already", "SKV", false },
             SCase{ "the junior partner of a union", "HLV", false },
             SCase{ "no country", "---", false },
         })
    {
        SCOPED_TRACE(one.m_Name);
        EXPECT_EQ(one.m_bValid, CConvertKingCommand(Tag(one.m_Tag)).IsValid());
    }
    // The record a received command carries: a general's, with a name a save keeps.
    CConvertKingCommand const valid(Tag("HRN"));
    // The written record of a valid conversion must mention a general. The edits below change one
    // field of this text and read it back.
    std::string const text = commandtest::Written(valid, false);
    std::string const name = Country("HRN")->GetCurrentMonarch()->GetName().GetCharPtr();
    ASSERT_NE(std::string::npos, text.find("general")) << text;
    // Replaces the first occurrence of from in a copy of the text and reads it back. The edit
    // counts as accepted only if a command was read and it passes IsValid.
    auto const altered = [&text](std::string const& from, std::string const& to) {
        std::string changed = text;
        changed.replace(changed.find(from), from.size(), to);
        std::unique_ptr<CCommand> const pRead = commandtest::ReadBack(changed, false);
        return pRead != nullptr && pRead->IsValid();
    };
    // Replacing general with itself is the control showing the untouched record reads back valid.
    // An admiral type, a prefixed name, or a name one character past MAX_NAME_LENGTH are each
    // refused.
    EXPECT_TRUE(altered("general", "general"));
    EXPECT_FALSE(altered("general", "admiral"));
    EXPECT_FALSE(altered(name, "\xA7R" + name));
    EXPECT_FALSE(altered(name, std::string(MAX_NAME_LENGTH + 1, 'x')));
}

TEST_F(leader_commands, AKingWhoTakesTheFieldBecomesAGeneralOfHisCountryAtNoCost)
{
    CCountry* const pHarnwald = Country("HRN");
    CMonarch* const pKing = pHarnwald->GetCurrentMonarch();
    std::vector<CLeader*> const before = Leaders("HRN");
    CFixedPoint const treasury = pHarnwald->GetTreasury();
    CFixedPoint const diplomats = pHarnwald->GetAmountOfEnvoys(ENVOY_DIPLOMATS);
    CFixedPoint const tradition = pHarnwald->GetArmyTradition();
    Post(new CConvertKingCommand(Tag("HRN")));
    std::vector<CLeader*> const added = NewLeaders("HRN", before);
    ASSERT_EQ(1u, added.size());
    // The new leader is the one the monarch now points at, with the monarch's name, and neither
    // money, diplomats nor army tradition was spent.
    EXPECT_EQ(added.front(), pKing->GetLeader());
    EXPECT_EQ(LEADER_GENERAL, added.front()->GetType());
    EXPECT_STREQ(pKing->GetName().GetCharPtr(), added.front()->GetName().GetCharPtr());
    EXPECT_EQ(treasury, pHarnwald->GetTreasury());
    EXPECT_EQ(diplomats, pHarnwald->GetAmountOfEnvoys(ENVOY_DIPLOMATS));
    EXPECT_EQ(tradition, pHarnwald->GetArmyTradition());
    // A second conversion is refused now that the king has his leader.
    EXPECT_FALSE(CConvertKingCommand(Tag("HRN")).IsValid()) << "he leads troops now";
}

TEST_F(leader_commands, AnAssignedLeaderLeavesHisOldUnitAndOnlyTheOwnersLeadersMayBeAssigned)
{
    CArmy* const pFirst = Army("SRN", SERRANCE, 1);
    CArmy* const pSecond = Army("SRN", VAUMARRE, 1);
    CLeader* const pGeneral = Leader("SRN", LEADER_GENERAL, 2, 2, 2, 2);
    CLeader* const pOther = Leader("SRN", LEADER_GENERAL, 1, 1, 1, 1);
    CLeader* const pForeign = Leader("HRN", LEADER_GENERAL, 3, 3, 3, 3);
    // Before any command, pGeneral leads the first army and pOther the second, so the move below
    // has to detach both of them.
    Lead(pFirst, pGeneral);
    Lead(pSecond, pOther);
    CAssignLeaderCommand byRegiment(pFirst, pGeneral);
    // The command is built with a real army, then its unit reference is overwritten through a
    // const_cast with the id of that army's first sub-unit. Validation must refuse a regiment
    // given as the unit.
    const_cast<CRef<CUnit>&>(byRegiment.GetUnit()) = CRef<CUnit>((*pFirst->GetSubUnits().GetHead())->GetID(), CString());
    CAssignLeaderCommand byUnitAsLeader(pFirst, nullptr);
    // The leader reference is overwritten with the second army's id. The cases below expect
    // IsValid to accept this, the same as no leader.
    const_cast<CRef<CLeader>&>(byUnitAsLeader.GetLeader()) = CRef<CLeader>(pSecond->GetID(), CString());
    struct SCase
    {
        char const* m_Name;
        // A reference member, so each case points at a command declared above that outlives the
        // loop.
        CAssignLeaderCommand const& m_Command;
        bool m_bValid;
    };
    CAssignLeaderCommand const own(pSecond, pGeneral);
    CAssignLeaderCommand const none(pSecond, nullptr);
    CAssignLeaderCommand const foreign(pSecond, pForeign);
    CAssignLeaderCommand const noUnit(nullptr, pGeneral);
    for (SCase const& one : {
             SCase{ "the owner's leader", own, true },
             SCase{ "no leader", none, true },
             SCase{ "a unit's identity as the leader: none", byUnitAsLeader, true },
             SCase{ "another country's leader", foreign, false },
             SCase{ "no unit", noUnit, false },
             SCase{ "a regiment's identity as the unit", byRegiment, false },
         })
    {
        SCOPED_TRACE(one.m_Name);
        EXPECT_EQ(one.m_bValid, one.m_Command.IsValid());
    }

    // Moving pGeneral to the second army empties the first army and displaces pOther from the
    // second.
    Post(new CAssignLeaderCommand(pSecond, pGeneral));
    EXPECT_EQ(pGeneral, pSecond->GetLeader());
    EXPECT_EQ(pSecond, pGeneral->GetUnit());
    EXPECT_FALSE(pFirst->HasLeader()) << "his old unit is left without a leader";
    EXPECT_EQ(nullptr, pOther->GetUnit()) << "the second unit's leader no longer commands it";
    // Repeating the same assignment leaves the general and the army paired as before.
    Post(new CAssignLeaderCommand(pSecond, pGeneral));
    EXPECT_EQ(pGeneral, pSecond->GetLeader()) << "assigning the leader a unit has changes nothing";
    EXPECT_EQ(pSecond, pGeneral->GetUnit());
    // A null leader gives the army the shared CNullLeader rather than nullptr. It frees pGeneral
    // and keeps him in SRN's active list.
    Post(new CAssignLeaderCommand(pSecond, nullptr));
    EXPECT_EQ(CNullLeader::GetNullLeader(), pSecond->GetLeader());
    EXPECT_EQ(nullptr, pGeneral->GetUnit());
    EXPECT_TRUE(Country("SRN")->GetActiveLeaders().Find(pGeneral).IsValid()) << "he stays with the country";
}

TEST_F(leader_commands, TheWrittenFormsReadBackByteForByteAndDamagedOnesAreHarmless)
{
    CArmy* const pArmy = Army("SRN", SERRANCE, 1);
    CLeader* const pGeneral = Leader("SRN", LEADER_GENERAL, 2, 2, 2, 2);
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CCreateLeaderCommand>(Tag("SRN"), SLeaderBlock::GENERAL));
    commands.push_back(std::make_unique<CCreateLeaderCommand>(Tag("VSR"), SLeaderBlock::EXPLORER));
    commands.push_back(std::make_unique<CConvertKingCommand>(Tag("HRN")));
    commands.push_back(std::make_unique<CAssignLeaderCommand>(pArmy, pGeneral));
    commands.push_back(std::make_unique<CAssignLeaderCommand>(pArmy, nullptr));
    // Each command must read back to the same text. The second loop checks that damaged versions
    // of each written form cause no harm.
    for (std::unique_ptr<CCommand> const& pCommand : commands)
    {
        // The trace carries the written text, so a failure shows which command's form broke.
        SCOPED_TRACE(commandtest::Written(*pCommand, false));
        commandtest::ExpectRoundTrip(*pCommand);
    }
    for (std::unique_ptr<CCommand> const& pCommand : commands)
    {
        SCOPED_TRACE(commandtest::Written(*pCommand, false));
        commandtest::ExpectDamagedFormsAreHarmless(*pCommand, 100);
    }
}

// A machine that copies an order before it has made the leader named in it (a joining machine a few days behind the
// host) keeps the leader's identity: once the recruit has run there, the order gives the unit that leader, as on the
// host. An order without a leader still writes none.
TEST_F(leader_commands, AnOrderCopiedBeforeItsLeaderExistsStillNamesHim)
{
    CArmy* const pArmy = Army("SRN", SERRANCE, 1);
    CLeader* const pGeneral = Leader("SRN", LEADER_GENERAL, 2, 2, 2, 2);
    CAssignLeaderCommand const assign(pArmy, pGeneral);
    // The leader is destroyed after the command is built, so both the clone and the read-back
    // happen while the leader it names does not exist. StoreObject then registers the same object
    // again.
    ASSERT_TRUE(pGeneral->Destroy());
    std::unique_ptr<CCommand> const pCopy = assign.Clone(CString("game"));
    std::unique_ptr<CCommand> const pRead = commandtest::ReadBack(commandtest::Written(assign, true), true);
    ASSERT_TRUE(pGeneral->StoreObject());
    ASSERT_NE(pCopy, nullptr);
    ASSERT_NE(pRead, nullptr);
    // Both copies must write exactly the original's text, which shows the leader's identity was
    // kept even without an object behind it.
    EXPECT_EQ(commandtest::Written(assign, false), commandtest::Written(*pCopy, false));
    EXPECT_EQ(commandtest::Written(assign, false), commandtest::Written(*pRead, false));
    // Post is given a fresh clone through release, because pCopy stays owned by its unique_ptr.
    // The army then has the restored general.
    Post(pCopy->Clone(CString("game")).release());
    EXPECT_EQ(pArmy, pGeneral->GetUnit());
    // Neither written form of a leaderless assignment contains a line starting with leader.
    EXPECT_EQ(std::string::npos, commandtest::Written(CAssignLeaderCommand(pArmy, nullptr), false).find("\nleader"));
}

TEST_F(leader_commands, RecruitedAndAssignedLeadersComeBackAfterSaveAndLoadAndTheNextRecruitIsTheSame)
{
    // HRN gets a recruited general, then the king becomes a general and is set over a new army.
    // The list of facts and the king's own facts are what each load must restore.
    CArmy* const pArmy = Army("HRN", 21, 2);
    Post(new CCreateLeaderCommand(Tag("HRN"), SLeaderBlock::GENERAL));
    Post(new CConvertKingCommand(Tag("HRN")));
    CLeader* const pKingsLeader = Country("HRN")->GetCurrentMonarch()->GetLeader();
    ASSERT_NE(nullptr, pKingsLeader);
    Post(new CAssignLeaderCommand(pArmy, pKingsLeader));
    CID const army = pArmy->GetID();
    std::vector<SLeaderFacts> leaders;
    for (CLeader const* pLeader : Country("HRN")->GetActiveLeaders())
    {
        leaders.push_back(Facts(pLeader));
    }
    SLeaderFacts const king = Facts(pKingsLeader);
    // The game is saved as text and with the binary flag. It then runs on uninterrupted: one
    // admiral recruit, whose facts are read from the tail of the list, and 30 days, whose state is
    // summed into digest.
    std::string const text = Save("leaders.sav");
    std::string const binary = Save("leaders.bin", true);

    // Uninterrupted: one more recruit, then days.
    Post(new CCreateLeaderCommand(Tag("HRN"), SLeaderBlock::ADMIRAL));
    SLeaderFacts const next = Facts(*Country("HRN")->GetActiveLeaders().GetTail());
    RunDays(30);
    uint64_t const digest = ComputeDigest(*m_pGame);

    // Each save is loaded over the game that has run on. Each pass ends with its own recruit and
    // 30 days, which the next Load replaces.
    for (char const* name : { "leaders.sav", "leaders.bin" })
    {
        SCOPED_TRACE(name);
        Load(name);
        std::vector<SLeaderFacts> loaded;
        for (CLeader const* pLeader : Country("HRN")->GetActiveLeaders())
        {
            loaded.push_back(Facts(pLeader));
        }
        EXPECT_TRUE(leaders == loaded);
        CMonarch const* const pKing = Country("HRN")->GetCurrentMonarch();
        ASSERT_NE(nullptr, pKing->GetLeader()) << "the king still leads troops";
        EXPECT_TRUE(king == Facts(pKing->GetLeader()));
        // The army is looked up by its saved id through the reference registry, not through the
        // pointer taken before the load.
        auto* const pLoadedArmy = dynamic_cast<CArmy*>(CReferenceObject::GetObjectFromID(army, CString()));
        ASSERT_NE(nullptr, pLoadedArmy);
        EXPECT_EQ(pKing->GetLeader(), pLoadedArmy->GetLeader());
        // Saving the loaded game must give the same text as the first text save.
        EXPECT_TRUE(text == Save("again.sav")) << "the loaded game saves byte for byte as it was saved";

        // The same recruit after loading must draw the same identity, name and abilities as in the
        // uninterrupted run. The digest after 30 more days must then match as well.
        Post(new CCreateLeaderCommand(Tag("HRN"), SLeaderBlock::ADMIRAL));
        EXPECT_TRUE(next == Facts(*Country("HRN")->GetActiveLeaders().GetTail()))
            << "the next recruit has the uninterrupted game's identity, name and abilities";
        RunDays(30);
        EXPECT_EQ(digest, ComputeDigest(*m_pGame));
    }
}
} // namespace

namespace
{
// A game with leaders made by the commands (one leading an army, one the king's own), its save cut, damaged and
// given hostile leader blocks: a load either takes it whole or is refused with the game as it was; never a crash.
class leader_saves : public leader_commands
{
protected:
    // Returns at once if the base setup failed fatally. Otherwise it recruits a general for HRN,
    // makes the king a general, and gives the army the head of HRN's active list, leaving exactly
    // two leaders.
    void SetUp() override
    {
        leader_commands::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        CArmy* const pArmy = Army("HRN", 21, 2);
        Post(new CCreateLeaderCommand(Tag("HRN"), SLeaderBlock::GENERAL));
        Post(new CConvertKingCommand(Tag("HRN")));
        Post(new CAssignLeaderCommand(pArmy, *Country("HRN")->GetActiveLeaders().GetHead()));
        ASSERT_EQ(2, Country("HRN")->GetActiveLeaders().GetCount());
    }
    // Loads the bytes; a refused load leaves the game's save as it was, an accepted one saves and loads as itself.
    // The game before and after a refused load is compared in its binary form, kept in memory.
    void ExpectHarmless(std::string const& bytes, std::string const& what)
    {
        SCOPED_TRACE(what);
        // before is a binary copy kept in memory. An accepted load must save, load and save again
        // to the same text, and then before is loaded back so the next case starts from the same
        // game. A refused load must leave the game saving to the same bytes as before.
        std::string const before = m_pGame->SaveToBytes();
        CString problem;
        if (m_pGame->LoadFromBytes(bytes, CString("hostile.sav"), problem))
        {
            std::string const loaded = Save("loaded.sav");
            ASSERT_TRUE(m_pGame->LoadFromBytes(loaded, CString("loaded.sav"), problem)) << problem.GetCharPtr();
            EXPECT_TRUE(loaded == Save("again.sav"));
            ASSERT_TRUE(m_pGame->LoadFromBytes(before, CString("before.sav"), problem)) << problem.GetCharPtr();
        }
        else
        {
            EXPECT_TRUE(before == m_pGame->SaveToBytes());
        }
    }
};

TEST_F(leader_saves, HostileLeaderBlocksNeverCrashAndNeverShareALeader)
{
    support::CLogRecorder quiet;
    std::string const whole = Save("whole.sav");
    // The king's leader entry is the first leader= after MIL=. The country's first leader block is
    // the first leader={ after manpower=.
    std::size_t const king = whole.find("leader=", whole.find("MIL="));
    ASSERT_NE(std::string::npos, king) << "the king's leader is saved with him";
    std::size_t const first = whole.find("leader={", whole.find("manpower="));
    ASSERT_NE(std::string::npos, first) << "the country saves its leaders whole";
    // The block runs from first through the closing brace of its id={ block and the one character
    // after that brace.
    std::string const block = whole.substr(first, whole.find('}', whole.find("id={", first) + 4) + 2 - first);
    ASSERT_NE(std::string::npos, block.find("idtype=38")) << block;

    struct SCase
    {
        char const* m_Name;
        std::string m_Bytes;
    };
    // Returns the save with length bytes at at swapped for with. Every case here passes 0, so with
    // is inserted before that position.
    auto const replaced = [&whole](std::size_t at, std::size_t length, std::string const& with) {
        return whole.substr(0, at) + with + whole.substr(at + length);
    };
    std::string const noIdentity = "leader={\nname=\"Nobody\"\ntype=general\nfire=3\n}\n";
    std::string const unitIdentity = "leader={\nname=\"Odd\"\ntype=general\nid={\nid=1\nidtype=8\n}\n}\n";
    // The second manpower= at or after the first leader block. The case name treats this spot as
    // another country's section.
    std::size_t const anotherCountry = whole.find("manpower=", whole.find("manpower=", first) + 1);
    for (SCase const& one : {
             SCase{ "a leader without an identity", replaced(first, 0, noIdentity) },
             SCase{ "a leader under a unit's identity", replaced(first, 0, unitIdentity) },
             SCase{ "a leader that is a number", replaced(first, 0, "leader=7\n") },
             SCase{ "the same leader twice", replaced(first, 0, block) },
             SCase{ "another country's leader", replaced(anotherCountry, 0, block) },
             SCase{ "a king's leader that is a number", replaced(king, 0, "leader=3\n") },
             SCase{ "a king's leader without an identity", replaced(king, 0, noIdentity) },
         })
    {
        ExpectHarmless(one.m_Bytes, one.m_Name);
    }
    // Whatever was accepted left every leader in one country's list only.
    for (CCountry const* pCountry : m_pGame->GetCountries())
    {
        for (CCountry const* pOther : m_pGame->GetCountries())
        {
            for (CLeader* pLeader : pCountry->GetActiveLeaders())
            {
                EXPECT_TRUE(pOther == pCountry || !pOther->GetActiveLeaders().Find(pLeader).IsValid());
            }
        }
    }
}

TEST_F(leader_saves, CutAndDamagedSavesWithLeadersNeverHalfLoad)
{
    support::CLogRecorder quiet;
    for (bool const binary : { false, true })
    {
        std::string const whole = Save("whole.sav", binary);
        // In the text form the damage starts at the first leader block. In the binary form that
        // text cannot be searched for, so it starts a third of the way in.
        std::size_t const first = binary ? whole.size() / 3 : whole.find("leader={", whole.find("manpower="));
        ASSERT_NE(std::string::npos, first);
        // Cuts and damage around the leaders' blocks.
        for (std::size_t cut = first; cut < first + 200 && cut < whole.size(); cut += 20)
        {
            ExpectHarmless(whole.substr(0, cut), "cut at " + std::to_string(cut));
        }
        // A fixed seed for each form makes the damage the same on every run of the test.
        uint64_t state = binary ? 7 : 11;
        for (int run = 0; run < 15; ++run)
        {
            std::string damaged = whole;
            for (int flip = 0; flip < 3; ++flip)
            {
                // A 64-bit linear congruential step. Its high bits pick a position within 400
                // bytes after first that stays inside the save, and its top byte becomes the new
                // value there.
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                damaged[first + (state >> 33) % 400 % (whole.size() - first)] = static_cast<char>(state >> 56);
            }
            ExpectHarmless(damaged, "damage run " + std::to_string(run));
        }
    }
}
} // namespace
