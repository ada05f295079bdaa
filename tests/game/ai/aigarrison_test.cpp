// The garrison minister: its alternating turns, the province ratings and the neighbours' threat, readiness for war,
// supplying a front, the deployment's figures, and the overland attack the king keeps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "agentworld.h"
#include "engine/session/session.h"
#include "game/ai/aifront.h"
#include "game/ai/aigarrison.h"
#include "game/ai/ailandattack.h"
#include "game/ai/aiministers.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/military/combat.h"
#include "game/province/ownerarea.h"

namespace
{
using sampleprovinces::SERRANCE;
using sampleprovinces::VAUMARRE;

// Serrane's province on the Halvish border and the Halvish province beyond it.
constexpr int32_t SERRANE_BY_HALMVIK = 18;
constexpr int32_t HALMVIK = 10;

class garrison_world : public agenttest::agent_world
{
protected:
    // Dereferences the king's minister pointer without a check, so the fixture's king must already
    // hold a garrison minister.
    CAIGarrisonMinister& Garrison(char const* tag) { return *King(tag).GetGarrisonMinister(); }

    // An army of the country held by its garrison minister, its AI view filled.
    CArmy* GarrisonArmy(char const* tag, int32_t province, int32_t regiments)
    {
        CArmy* const pArmy = Army(tag, province, regiments);
        pArmy->SetAICounts();
        // Assigned after its counts are set. A later test shows that assigning an army that is on
        // the march also posts a cancel-movement command.
        Garrison(tag).AssignArmy(*pArmy);
        return pArmy;
    }
    // The fronts the king built for the world's war end, their armies back with the king: a test of the garrison
    // alone rates provinces and gathers attacks without them.
    void EndFronts(char const* tag)
    {
        CAIKing& king = King(tag);
        // Walks a copy of the king's list, because each cancelled front leaves it, as the empty
        // list checked after the loop shows.
        for (CFront* pFront : CList<CFront*>(king.GetFrontList()))
        {
            // The armies are handed back before the front is cancelled, and a copy is passed since
            // giving units away changes the front's own list.
            pFront->GiveUnits(king, CList<CUnit*>(*pFront->GetArmyList()));
            pFront->Cancel();
        }
        ASSERT_TRUE(king.GetFrontList().IsEmpty());
        // Gaps in the game's province table are skipped. A province may still hold a front, but
        // only one of another country.
        for (CProvince* pProvince : m_pGame->GetProvinces())
        {
            ASSERT_TRUE(pProvince == nullptr || pProvince->GetAIFront() == nullptr ||
                        pProvince->GetAIFront()->GetCountry().GetID() != Tag(tag).GetID());
        }
    }
    // Every unit of the country leaves the map.
    void DisbandAll(char const* tag)
    {
        // A copy again, since removing units changes the country's list while it is walked.
        for (CUnit* pUnit : CList<CUnit*>(Country(tag)->GetUnits()))
        {
            // Any agent lets go of the unit before it is deleted, so no minister or king keeps a
            // pointer to freed memory.
            if (pUnit->GetAgent() != nullptr)
            {
                if (CArmy* const pArmy = pUnit->GetArmy())
                {
                    pUnit->GetAgent()->DetachArmy(*pArmy);
                }
                else if (CNavy* const pNavy = pUnit->GetNavy())
                {
                    pUnit->GetAgent()->DetachFleet(*pNavy);
                }
            }
            // Removed from the country first, then deleted.
            Country(tag)->RemoveUnit(pUnit);
            delete pUnit;
        }
    }
};
} // namespace

TEST_F(garrison_world, TheFirstTurnMergesAndTheSecondDeploys)
{
    // With the country's own units gone, only the two armies below count as present.
    DisbandAll("SRN");
    CAIGarrisonMinister& garrison = Garrison("SRN");
    // The day counter starts at zero and rises by one each tick, reaching two after the two ticks
    // below.
    EXPECT_EQ(0, garrison.GetDayCounter());
    EXPECT_EQ(&garrison, King("SRN").GetGarrisonFigures()) << "the king reads the area figures from the minister";
    GarrisonArmy("SRN", SERRANCE, 2);
    GarrisonArmy("SRN", SERRANCE, 1);
    COwnerArea* const pHome = Country("SRN")->GetHomeArea();
    ASSERT_NE(nullptr, pHome);
    // Wanted, present and deficit are cleared, so any wanted figure seen later can only come from
    // the second turn's deployment.
    garrisonfigures::Set(*pHome, 0, 0, 0);

    garrison.NotifyTick();
    // Both armies stand in Serrance, so the merging turn posts exactly one merge command.
    EXPECT_EQ(1U, Posted<CMergeCommand>().size());
    EXPECT_EQ(0, garrisonfigures::GetWanted(*pHome)) << "no deployment on the first turn";
    // After a merging turn the countdown is expected to lie from 1 to 5.
    EXPECT_GE(garrison.GetCountdown(), 1);
    EXPECT_LE(garrison.GetCountdown(), 5);

    // Only the second turn's commands stay to be read.
    m_Posted.clear();
    garrison.NotifyTick();
    EXPECT_TRUE(Posted<CMergeCommand>().empty()) << "the second turn deploys";
    EXPECT_GE(garrisonfigures::GetWanted(*pHome), 1) << "the home area always wants a division";
    // Two regiments plus one: present counts regiments, not armies.
    EXPECT_EQ(3, garrisonfigures::GetPresent(*pHome));
    // The deficit is wanted minus present. For example, 4 wanted gives a deficit of 1.
    EXPECT_EQ(garrisonfigures::GetWanted(*pHome) - 3, garrison.GetDivisionDeficit(pHome));
    EXPECT_EQ(2, garrison.GetDayCounter());
}

TEST_F(garrison_world, TheCapitalUnderSiegeWithABattleRatesFourHundredMore)
{
    CAIGarrisonMinister& garrison = Garrison("SRN");
    // With no neighbour records and no fronts, only the base rating and the cases' own siege and
    // battle can add to the capital.
    garrison.AccessNeighborList().RemoveAll();
    EndFronts("SRN");
    CProvince& capital = Province(SERRANCE);
    ASSERT_EQ(SERRANCE, Country("SRN")->GetCapital());
    // The base rating is 100 plus the province's war value plus five times its base revolt risk. A
    // war value of 3 and a risk of 2 give 113.
    float const base = 100.0f + static_cast<float>(capital.GetWarValue()) + 5.0f * capital.GetBaseRevoltRisk().Get();
    struct SCase
    {
        bool m_bSiege;
        bool m_bBattle;
        float m_fAdded;
    };
    // A siege adds 200 and a battle adds 200, so both together add 400.
    for (SCase const& test : { SCase{ false, false, 0.0f }, SCase{ true, false, 200.0f }, SCase{ false, true, 200.0f },
                               SCase{ true, true, 400.0f } })
    {
        SCOPED_TRACE(testing::Message() << "siege " << test.m_bSiege << " battle " << test.m_bBattle);
        // Fresh combat objects are made each case and reset at its end, so no case sees the one
        // before it.
        std::shared_ptr<CCombat> const pSiege = std::make_shared<CSiegeCombat>();
        std::shared_ptr<CCombat> const pBattle = std::make_shared<CLandCombat>();
        if (test.m_bSiege)
        {
            capital.SetSiege(pSiege);
        }
        if (test.m_bBattle)
        {
            capital.SetCombat(pBattle);
        }
        float const prio = garrison.CalcProvincePrio(&capital);
        EXPECT_FLOAT_EQ(base + test.m_fAdded, prio);
        // The rating is also kept in the province's garrison figures, in fixed point.
        EXPECT_EQ(CFixedPoint(base + test.m_fAdded), garrisonfigures::GetPriority(capital)) << "stored";
        // Siege and combat are cleared so the next case, and the front check after the loop, start
        // from the bare base.
        capital.ResetSiege();
        capital.ResetCombat();
    }
    // With the war's fronts back, a front province next to the capital adds 50.
    King("SRN").UpdateFronts();
    // The capital must not sit in a front itself, so the 50 can only come from a neighbour.
    ASSERT_EQ(nullptr, capital.GetAIFront());
    bool neighbourInFront = false;
    for (SAdjacency const& adjacency : capital.GetTemplate()->GetAdjacencies())
    {
        CFront const* const pFront = Province(adjacency.m_nTo).GetAIFront();
        // Impassable adjacencies and other countries' fronts do not count. A single passable
        // neighbour in a Serrane front is enough.
        neighbourInFront = neighbourInFront || (adjacency.m_eType != ADJACENCY_IMPASSABLE && pFront != nullptr &&
                                                pFront->GetCountry().GetID() == Tag("SRN").GetID());
    }
    ASSERT_TRUE(neighbourInFront);
    EXPECT_FLOAT_EQ(base + 50.0f, garrison.CalcProvincePrio(&capital));
}

TEST_F(garrison_world, ThreatRisesForWarsCasusBelliAndHumanLeaders)
{
    CAIGarrisonMinister& garrison = Garrison("SRN");
    CCountry* const pHalmvik = Country("HLV");
    CCountry* const pCorvalle = Country("CRV");
    ASSERT_FALSE(pHalmvik->IsAtWar());
    // A null country rates zero, as does the minister's own country.
    EXPECT_EQ(0.0f, garrison.GetThreatLevel(nullptr));
    EXPECT_EQ(0.0f, garrison.GetThreatLevel(Country("SRN"))) << "not a threat to itself";
    EXPECT_EQ(0.0f, garrison.GetThreatLevel(pHalmvik)) << "a computer at peace without a casus belli";
    // Corvalle fights us with a casus belli; Skervold fights at our side without one.
    CCountry* const pSkervold = Country("SKV");
    ASSERT_TRUE(pSkervold->IsAtWar());
    ASSERT_FALSE(pSkervold->FindRelation(Tag("SRN"))->HasCasusBelli());
    // Being at war with anyone rates 50, even without a casus belli against us.
    EXPECT_EQ(50.0f, garrison.GetThreatLevel(pSkervold)) << "at war with someone";
    pCorvalle->GetRelation(Tag("SRN"))->SetPermanentCasusBelli(true);
    // At war and holding a casus belli rates 100, not 150: the casus belli does not add on top of
    // the war.
    EXPECT_EQ(100.0f, garrison.GetThreatLevel(pCorvalle)) << "at war holding a casus belli against us";
    pHalmvik->GetRelation(Tag("SRN"))->SetPermanentCasusBelli(true);
    // A casus belli alone also rates 100.
    EXPECT_EQ(100.0f, garrison.GetThreatLevel(pHalmvik)) << "a casus belli alone";
    CRZ5AI* const pOpponent = pHalmvik->GetAI();
    // Clearing the AI pointer makes the country human-led, which rates 200. The saved pointer is
    // put back right after.
    pHalmvik->SetAI(nullptr);
    EXPECT_EQ(200.0f, garrison.GetThreatLevel(pHalmvik)) << "a human-led neighbour";
    pHalmvik->SetAI(pOpponent);

    // The records of a deployment: one per foreign owner next door, counted per bordering pair.
    garrison.FindNeighborProvs();
    bool foundHalmvik = false;
    for (CNeighborInfo const& info : garrison.GetNeighborList())
    {
        EXPECT_NE(Tag("SRN").GetID(), info.m_Tag.GetID());
        EXPECT_GE(info.m_nBorderCount, 1);
        EXPECT_EQ(0, info.m_nUseCount);
        if (info.m_Tag.GetID() == Tag("HLV").GetID())
        {
            foundHalmvik = true;
            // The AI was restored above, so Halvmik's record shows the casus-belli threat of 100
            // rather than the human 200.
            EXPECT_EQ(100.0f, info.m_fThreat);
        }
    }
    EXPECT_TRUE(foundHalmvik);
}

TEST_F(garrison_world, EveryThirdUseOfALowThreatRatesTwiceTheThreat)
{
    CAIGarrisonMinister& garrison = Garrison("SRN");
    CProvince& border = Province(SERRANE_BY_HALMVIK);
    ASSERT_EQ(Tag("HLV"), Province(HALMVIK).GetController());
    // The base is taken with no records, so it holds none of Halvmik's threat.
    garrison.AccessNeighborList().RemoveAll();
    float const base = garrison.CalcProvincePrio(&border);
    struct SCase
    {
        float m_fThreat;
        int32_t m_nBorders;
        float m_fUses[3]; // the added threat at the first, second and third use
    };
    // A threat of 45 adds 245 at the first and second use but only 90, twice 45, at the third. A
    // threat of 60 adds 260 at every use, and a threat of zero adds nothing.
    for (SCase const& test : { SCase{ 45.0f, 100, { 245.0f, 245.0f, 90.0f } },
                               SCase{ 60.0f, 100, { 260.0f, 260.0f, 260.0f } },
                               SCase{ 0.0f, 100, { 0.0f, 0.0f, 0.0f } } })
    {
        SCOPED_TRACE(testing::Message() << "threat " << test.m_fThreat);
        // Each case starts from a single fresh record with a use count of zero.
        garrison.AccessNeighborList().RemoveAll();
        CNeighborInfo info;
        info.m_Tag = Tag("HLV");
        info.m_fThreat = test.m_fThreat;
        info.m_nBorderCount = test.m_nBorders;
        garrison.AccessNeighborList().Append(info);
        for (float const added : test.m_fUses)
        {
            if (added > 0.0f)
            {
                // Guards the cases themselves: each expected addition must exceed this border's
                // base rating.
                ASSERT_GT(added, base) << "the threat counts only above the rating";
            }
            EXPECT_FLOAT_EQ(base + added, garrison.CalcProvincePrio(&border));
        }
        // Each rating that draws on a non-zero threat counts one use, so three ratings give 3. A
        // threat of zero is never counted.
        EXPECT_EQ(test.m_fThreat > 0.0f ? 3 : 0, garrison.GetNeighborList().GetHead()->m_nUseCount);
    }
}

TEST_F(garrison_world, ReadyForWarOnlyWithUnitsOnTheBorderAndEnoughDivisions)
{
    DisbandAll("SRN");
    DisbandAll("HLV");
    CAIGarrisonMinister& garrison = Garrison("SRN");
    // Without a common border the country counts as ready.
    EXPECT_TRUE(garrison.AreWeReadyForWarWith(Tag("QSH"))) << "no common border";
    EXPECT_FALSE(garrison.AreWeReadyForWarWith(Tag("HLV"))) << "a border where no unit stands";
    CArmy* const pGuard = GarrisonArmy("SRN", SERRANE_BY_HALMVIK, 1);
    // One regiment on the Halvmik border is enough while no war is being prepared.
    EXPECT_TRUE(garrison.AreWeReadyForWarWith(Tag("HLV")));

    // Preparing war on Halmvik: half its divisions next door are wanted (at least 1).
    King("SRN").PrepareWar(Tag("HLV"), 1.0f);
    Army("HLV", HALMVIK, 6)->SetAICounts();
    // Half of the 6 Halvish divisions next door is 3.
    EXPECT_EQ(3, King("SRN").CalcDoWDivNeed(Province(HALMVIK).GetOwnerArea()));
    EXPECT_FALSE(garrison.AreWeReadyForWarWith(Tag("HLV"))) << "1 present, 3 wanted";
    // One regiment plus two makes the 3 wanted.
    GarrisonArmy("SRN", SERRANE_BY_HALMVIK, 2);
    EXPECT_TRUE(garrison.AreWeReadyForWarWith(Tag("HLV"))) << "3 present";
    // An area with no army of the target still wants 1, and a null area wants 0.
    EXPECT_EQ(1, King("SRN").CalcDoWDivNeed(Province(SERRANCE).GetOwnerArea())) << "no war target's army there";
    EXPECT_EQ(0, King("SRN").CalcDoWDivNeed(nullptr));
    EXPECT_TRUE(garrison.AreWeReadyForWarWith(Tag("QSH")));

    // Bankrupt: never ready, with or without a border.
    Country("SRN")->GoBankrupt();
    ASSERT_TRUE(Country("SRN")->IsDuringBankruptcy());
    EXPECT_FALSE(garrison.AreWeReadyForWarWith(Tag("HLV")));
    EXPECT_FALSE(garrison.AreWeReadyForWarWith(Tag("QSH")));
    EXPECT_EQ(&garrison, pGuard->GetAgent());
}

TEST_F(garrison_world, RequestingThreeOfFiveSplitsTwoOffIntoANewArmy)
{
    DisbandAll("SRN");
    CAIGarrisonMinister& garrison = Garrison("SRN");
    CArmy* const pArmy = GarrisonArmy("SRN", SERRANCE, 5);
    CUnitList supplied;
    // Asking for 3 of 5 keeps 3 in the old army, which is supplied. The 2 left over go to a new
    // army, made by a posted create command in the same province.
    garrison.RequestForces(3, SERRANCE, &supplied);
    ASSERT_EQ(1, supplied.GetCount());
    EXPECT_EQ(pArmy, *supplied.GetHead());
    EXPECT_EQ(3, pArmy->GetNumAISubUnits());
    std::vector<CCreateUnitCommand const*> const made = Posted<CCreateUnitCommand>();
    ASSERT_EQ(1U, made.size());
    EXPECT_EQ(SERRANCE, made[0]->GetProvince());
    ASSERT_EQ(1, garrison.GetArmiesToAdopt().GetCount());
    // The identity of the army to be made waits in the adoption list until that army exists.
    EXPECT_EQ(made[0]->GetUnitIdentity(), *garrison.GetArmiesToAdopt().GetHead());
    // The two split-off regiments wait as transfers until the new army appears.
    EXPECT_EQ(2, King("SRN").CountWaitingTransfers()) << "two regiments wait for the new army";

    // Without a list nothing is supplied; a request for all of it takes the army whole.
    garrison.RequestForces(3, SERRANCE, nullptr);
    CUnitList whole;
    // Asking for more than the army holds hands it over whole, with no split.
    garrison.RequestForces(9, SERRANCE, &whole);
    EXPECT_EQ(1, whole.GetCount());
    EXPECT_EQ(3, pArmy->GetNumAISubUnits());
}

TEST_F(garrison_world, AnAreaKeepsOnePriorityProvincePerSevenPlusOne)
{
    struct SCase
    {
        int32_t m_nProvinces;
        int32_t m_nKept;
    };
    // The cases fit one plus the count divided by seven, rounded down, with never fewer than one.
    // For example, 13 gives 1 + 1 = 2, and 0 or −5 give 1.
    for (SCase const& test : { SCase{ 1, 1 }, SCase{ 6, 1 }, SCase{ 7, 2 }, SCase{ 13, 2 }, SCase{ 14, 3 },
                               SCase{ 0, 1 }, SCase{ -5, 1 } })
    {
        EXPECT_EQ(test.m_nKept, CAIGarrisonMinister::PriorityProvincesKept(test.m_nProvinces)) << test.m_nProvinces;
    }
}

TEST_F(garrison_world, TheHomeAreaAloneCountsShortByTenAtADeficitOfNineOrLess)
{
    struct SCase
    {
        int32_t m_nDeficit;
        bool m_bHomeOnly;
        bool m_bHome;
        int32_t m_nNeed;
    };
    // Only when home-only and home are both set is the need raised to 10, for any deficit up to
    // 10: 9, 0 and −4 all give 10, while 12 stays 12. Otherwise the deficit is returned as it is,
    // −4 included.
    for (SCase const& test :
         { SCase{ 9, true, true, 10 }, SCase{ 0, true, true, 10 }, SCase{ -4, true, true, 10 },
           SCase{ 10, true, true, 10 }, SCase{ 12, true, true, 12 }, SCase{ 5, false, true, 5 },
           SCase{ 5, true, false, 5 }, SCase{ -4, false, true, -4 } })
    {
        EXPECT_EQ(test.m_nNeed, CAIGarrisonMinister::SendingNeed(test.m_nDeficit, test.m_bHomeOnly, test.m_bHome))
            << test.m_nDeficit << " " << test.m_bHomeOnly << " " << test.m_bHome;
    }
}

TEST_F(garrison_world, AnOverlandAttackGathersTwoMoreThanTheTargetHoldsAndEndsOutnumberedOrWithoutAnEnemy)
{
    // Two more regiments than the 5 the target holds gives 7.
    EXPECT_EQ(7, CAILandAttackPlan::RegimentsNeeded(5));
    // With the other inputs the same, setting the last flag raises −280 to −130. Clearing the
    // first flag gives 150.
    EXPECT_FLOAT_EQ(-280.0f, CAILandAttackPlan::ScoreGatheredArmy(true, -3, 100.0f, 4, false));
    EXPECT_FLOAT_EQ(-130.0f, CAILandAttackPlan::ScoreGatheredArmy(true, -3, 100.0f, 4, true));
    EXPECT_FLOAT_EQ(150.0f, CAILandAttackPlan::ScoreGatheredArmy(false, -3, 100.0f, 4, true));

    CAIKing& king = King("SRN");
    ASSERT_TRUE(Country("SRN")->IsAtWar());
    DisbandAll("SRN");
    EndFronts("SRN");
    // With every unit disbanded there is nothing to gather, so no attack is made.
    king.ManageOverlandAttacks();
    EXPECT_EQ(nullptr, king.GetOverlandAttack()) << "no army to gather";

    CArmy* const pArmy = Army("SRN", SERRANCE, 12);
    pArmy->SetAICounts();
    // The army goes to the king and not to the garrison, since overland attacks draw on the king's
    // armies.
    king.AssignArmy(*pArmy);
    // The war's fronts rebuilt: one stands in the home area, and no overland attack is made.
    king.UpdateFronts();
    COwnerArea const* const pHome = Country("SRN")->GetHomeArea();
    bool homeFront = false;
    for (CFront const* pFront : king.GetFrontList())
    {
        homeFront = homeFront || pFront->GetOwnerArea() == pHome;
    }
    ASSERT_TRUE(homeFront);
    king.ManageOverlandAttacks();
    EXPECT_EQ(nullptr, king.GetOverlandAttack()) << "a front in the home area: no overland attack";

    // Ending the fronts hands the army back to the king, who then makes an attack.
    EndFronts("SRN");
    ASSERT_EQ(&king, pArmy->GetAgent());
    king.ManageOverlandAttacks();
    CAILandAttackPlan* const pAttack = king.GetOverlandAttack();
    ASSERT_NE(nullptr, pAttack);
    CProvince& target = Province(pAttack->GetTarget());
    EXPECT_TRUE(Country("SRN")->IsEnemy(target.GetController()));
    // The chosen army passes from the king to the plan.
    EXPECT_EQ(pAttack, pArmy->GetAgent());
    EXPECT_TRUE(pAttack->ShouldGoOn());
    pAttack->NotifyTick();
    EXPECT_FALSE(Posted<CMoveOrderCommand>().empty()) << "the army marches on the target";

    // Outnumbered at the target: ended the next day, the army back with the king.
    CArmy* const pDefender = Army(target.GetController().GetTag(), target.GetID(), 13);
    EXPECT_FALSE(pAttack->ShouldGoOn());
    king.ManageOverlandAttacks();
    EXPECT_EQ(nullptr, king.GetOverlandAttack());
    EXPECT_EQ(&king, pArmy->GetAgent());

    // A new attack the next day; its target no longer held by an enemy, it is ended too.
    Country(pDefender->GetCountry().GetTag())->RemoveUnit(pDefender);
    delete pDefender;
    king.ManageOverlandAttacks();
    CAILandAttackPlan* const pNext = king.GetOverlandAttack();
    ASSERT_NE(nullptr, pNext);
    ASSERT_TRUE(pNext->ShouldGoOn());
    // Once the target is controlled by Serrane it is no longer an enemy's, so the plan stops.
    Province(pNext->GetTarget()).SetController(Tag("SRN"));
    EXPECT_FALSE(pNext->ShouldGoOn());
    king.ManageOverlandAttacks();
    EXPECT_EQ(nullptr, king.GetOverlandAttack());
}

TEST_F(garrison_world, ArmiesGoBackToTheKingAndMarchingOnesAreStoppedWhenTaken)
{
    DisbandAll("SRN");
    CAIKing& king = King("SRN");
    CAIGarrisonMinister& garrison = Garrison("SRN");
    CArmy* const pAtHome = GarrisonArmy("SRN", SERRANCE, 1);
    CArmy* const pAway = GarrisonArmy("SRN", VAUMARRE, 1);
    // Assigning standing armies posts no cancel-movement command.
    EXPECT_TRUE(Posted<CCancelMovementCommand>().empty()) << "standing armies are not stopped";
    // With true, an army in the capital stays with the minister and the others go back to the
    // king.
    garrison.ReturnUnits(true);
    EXPECT_EQ(&garrison, pAtHome->GetAgent()) << "the capital's garrison stays";
    EXPECT_EQ(&king, pAway->GetAgent());
    // With false, every army goes back, leaving the minister's list empty.
    garrison.ReturnUnits(false);
    EXPECT_EQ(&king, pAtHome->GetAgent());
    EXPECT_TRUE(garrison.GetArmyList()->IsEmpty());

    CPath path;
    path.Append(SERRANCE);
    pAway->AddMovement(path, true);
    ASSERT_TRUE(pAway->IsMoving());
    // Taking over an army on the march posts one cancel-movement command for that army.
    garrison.AssignArmy(*pAway);
    ASSERT_EQ(1U, Posted<CCancelMovementCommand>().size());
    EXPECT_EQ(pAway->GetID(), Posted<CCancelMovementCommand>()[0]->GetUnit().GetID());
    EXPECT_EQ(&garrison, pAway->GetAgent());
}

TEST_F(garrison_world, AnArmyAskedForIsAdoptedOnceItExistsAndAMissingOneIsDropped)
{
    DisbandAll("SRN");
    CAIGarrisonMinister& garrison = Garrison("SRN");
    // Each call posts a create command and returns the identity of the army to come.
    CID const made = garrison.CreateNewArmy(SERRANCE, Country("SRN"));
    CID const never = garrison.CreateNewArmy(SERRANCE, Country("SRN"));
    std::vector<CCreateUnitCommand const*> const posted = Posted<CCreateUnitCommand>();
    ASSERT_EQ(2U, posted.size());
    m_pHeadless->SetPostHook({});
    // Only the first command is run through the session, so only the first identity ever names an
    // army.
    m_pHeadless->AccessSession().Post(posted[0]->Clone(CString("game")).release(), false);
    m_pHeadless->AccessSession().Update();
    auto* const pArmy = dynamic_cast<CArmy*>(CReferenceObject::GetObjectFromID(made, CString()));
    ASSERT_NE(nullptr, pArmy);
    // The king's turn would take it over; here the minister's turn comes first.
    if (pArmy->GetAgent() != nullptr)
    {
        pArmy->GetAgent()->DetachArmy(*pArmy);
        pArmy->SetAgent(nullptr);
    }
    // The tick adopts the army that now exists and drops the identity that names nothing.
    garrison.NotifyTick();
    EXPECT_EQ(&garrison, pArmy->GetAgent());
    EXPECT_TRUE(garrison.GetArmiesToAdopt().IsEmpty()) << "the identity of an army never made is dropped";
    EXPECT_EQ(nullptr, CReferenceObject::GetObjectFromID(never, CString()));
}

TEST_F(garrison_world, AnAreasArmyGoesToItsHighestRatedProvince)
{
    DisbandAll("SRN");
    CAIGarrisonMinister& garrison = Garrison("SRN");
    COwnerArea* const pHome = Country("SRN")->GetHomeArea();
    ASSERT_NE(nullptr, pHome);
    // The home area keeps a single priority province, so exactly one place is wanted.
    ASSERT_EQ(1, CAIGarrisonMinister::PriorityProvincesKept(pHome->GetNumberOfProvinces()));
    constexpr int32_t LUNESSE = sampleprovinces::LUNESSE;
    CArmy* const pArmy = GarrisonArmy("SRN", LUNESSE, 1);
    garrison.DeployArmies();

    // The province rated highest is the one place kept; the army marches there.
    CProvince const* pTop = nullptr;
    for (CProvince* pProvince : pHome->GetProvinces())
    {
        if (pTop == nullptr || garrisonfigures::GetPriority(*pProvince) > garrisonfigures::GetPriority(*pTop))
        {
            pTop = pProvince;
        }
    }
    ASSERT_NE(nullptr, pTop);
    // The top province must differ from Lunesse for a move order to be expected.
    ASSERT_NE(LUNESSE, pTop->GetID());
    int32_t destination = 0;
    // The last move order for this army gives the destination.
    for (CMoveOrderCommand const* pOrder : Posted<CMoveOrderCommand>())
    {
        if (pOrder->GetUnit().GetID() == pArmy->GetID())
        {
            destination = pOrder->GetTarget();
        }
    }
    EXPECT_EQ(pTop->GetID(), destination);
    EXPECT_EQ(1, garrisonfigures::GetPresent(*pHome));
    // The deficit may exceed wanted minus present, but it is never below it.
    EXPECT_EQ(garrisonfigures::GetWanted(*pHome) - garrisonfigures::GetPresent(*pHome) <
                  garrison.GetDivisionDeficit(pHome) + 1,
              true)
        << "the deficit is at least wanted minus present";

    // Standing where it is wanted, it stays.
    m_Posted.clear();
    // Standing on the top province, the army gets no move order.
    pArmy->SetLocation(&Province(pTop->GetID()));
    garrison.DeployArmies();
    EXPECT_TRUE(Posted<CMoveOrderCommand>().empty());
}

TEST_F(garrison_world, ANeedyAreaOutOfReachByLandAndRefusedATransportGetsNothing)
{
    // Serrane holds the Lantern See's Solenne too, across Corvalle and Vellise, whose army stands next to it.
    constexpr int32_t SOLENNE = 37;
    DisbandAll("SRN");
    // Taking Solenne gives Serrane a second owner area, apart from home.
    Province(SOLENNE).SetController(Tag("SRN"));
    CCountry* const pSerrane = Country("SRN");
    ASSERT_EQ(2, pSerrane->GetOwnerAreaList().GetCount());
    COwnerArea* const pHome = pSerrane->GetHomeArea();
    COwnerArea* const pFar = Province(SOLENNE).GetOwnerArea();
    ASSERT_NE(pHome, pFar);
    garrisonfigures::Set(*pHome, 0, 0, 5); // a garrison at home last time: the country is not weak
    CAIGarrisonMinister& garrison = Garrison("SRN");
    // Twenty regiments at home leave more than home wants, so some can be sent.
    CArmy* const pArmy = GarrisonArmy("SRN", SERRANCE, 20);
    garrison.DeployArmies();

    EXPECT_GT(garrisonfigures::GetDeficit(*pFar), 0) << "the far area is short";
    EXPECT_LT(garrisonfigures::GetDeficit(*pHome), 0) << "home has divisions to spare";
    EXPECT_LT(pArmy->GetNumAISubUnits(), 20) << "what home spares was split off";
    for (CMoveOrderCommand const* pOrder : Posted<CMoveOrderCommand>())
    {
        // No move order targets Solenne, since it cannot be reached by land.
        EXPECT_NE(SOLENNE, pOrder->GetTarget()) << "no way there by land";
    }
    EXPECT_EQ(&garrison, pArmy->GetAgent()) << "the transport minister refused it";
    // The army is not sent anywhere, and its target stays 0.
    EXPECT_EQ(0, pArmy->GetTarget());
}
