// The commands that organise forces, posted through the session of a headless game: disbanding units, regiments and
// ships, merging, reinforcing, moving a sub-unit into another unit and renaming; who may give them, which are refused,
// their written forms, damaged forms, and a merged army that keeps its shape through save and load.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/random.h"
#include "game/commands/unitcommands.h"
#include "game/session/commandauthority.h"
#include "game/world/digest.h"

#include "forcesgame.h"

namespace
{
using forcestest::BREVAUX;
using forcestest::CORVAY;
using forcestest::VELLISE;
using forcestest::SERRANCE;
using forcestest::VAUMARRE;
using forcestest::WESTERING_SEA;

// Fixture for the organisation commands; its helpers turn units into the lists the merge and
// reinforce commands take, read back a unit's sub-units by identity, and ask whether this
// session's own machine may give a command.
class unit_organisation : public forcestest::forces_game
{
protected:
    // Builds the list in the order given; order matters, since a merge keeps the first listed unit
    // and gathers the others into it.
    static CList<CUnit*> Units(std::initializer_list<CUnit*> units)
    {
        CList<CUnit*> list;
        for (CUnit* pUnit : units)
        {
            list.Append(pUnit);
        }
        return list;
    }
    // Records identities in list order, so a comparison checks order as well as membership;
    // identities rather than pointers still match after a load, when the objects are new.
    std::vector<CID> SubUnitsOf(CUnit const* pUnit) const
    {
        std::vector<CID> identities;
        for (CSubUnit const* pSubUnit : pUnit->GetSubUnits())
        {
            identities.push_back(pSubUnit->GetID());
        }
        return identities;
    }
    // Passes the session's own internal ID in both positions of MayMachineCommand, so the answer
    // is whether this one machine may give the command.
    bool MayMaster(CCommand const& command)
    {
        uint32_t const master = Session().GetInternalSessionID();
        return commandauthority::MayMachineCommand(*m_pGame, command, master, master);
    }
};

TEST_F(unit_organisation, EveryCommandActsForTheOwnerOfItsUnitAndOneWithoutAUnitIsNobodys)
{
    // Serrane gets two armies in one province, so that merge, reinforce and transfer have a second
    // unit to name.
    CArmy* const pArmy = Army("SRN", SERRANCE, 2);
    CArmy* const pOther = Army("SRN", SERRANCE, 1);
    CSubUnit* const pRegiment = *pArmy->GetSubUnits().GetHead();
    // Corvay's army and the three commands that name it are built while it still exists; deleting
    // it afterwards leaves commands holding references to a unit that is gone.
    CArmy* const pGone = Army("CRV", CORVAY, 1);
    CSubUnit* const pGoneRegiment = *pGone->GetSubUnits().GetHead();
    std::unique_ptr<CCommand> const pGoneDisband = std::make_unique<CDisbandCommand>(pGone);
    std::unique_ptr<CCommand> const pGoneRename = std::make_unique<CRenameSubUnitCommand>(pGoneRegiment, CString("x"));
    // The regiment is Serrane's, yet the test expects no acting country, because the receiving
    // unit is the one that is gone.
    std::unique_ptr<CCommand> const pGoneTransfer =
        std::make_unique<CTransferSubUnitCommand>(pGone->GetID(), pRegiment, false);
    m_pGame->DeleteUnit(pGone);

    struct SCase
    {
        char const* m_Name;
        CGameCommandBase const* m_pCommand;
        char const* m_Acting;
    };
    CDisbandCommand const disband(pArmy);
    CDisbandRegimentCommand const disbandRegiment(pRegiment);
    CMergeCommand const merge(Units({ pArmy, pOther }));
    CReinforceCommand const reinforce(Units({ pArmy, pOther }));
    CTransferSubUnitCommand const transfer(pOther->GetID(), pRegiment, false);
    CRenameUnitCommand const rename(pArmy, CString("Host of the Dawn"));
    CRenameSubUnitCommand const renameSubUnit(pRegiment, CString("Old Guard"));
    // A default-built merge names no units at all.
    CMergeCommand const emptyMerge;
    for (SCase const& one : {
             SCase{ "disband", &disband, "SRN" },
             SCase{ "disband a regiment", &disbandRegiment, "SRN" },
             SCase{ "merge", &merge, "SRN" },
             SCase{ "reinforce", &reinforce, "SRN" },
             SCase{ "transfer", &transfer, "SRN" },
             SCase{ "rename", &rename, "SRN" },
             SCase{ "rename a regiment", &renameSubUnit, "SRN" },
             SCase{ "disband a unit that is gone", static_cast<CGameCommandBase const*>(pGoneDisband.get()), nullptr },
             SCase{ "rename a regiment that is gone", static_cast<CGameCommandBase const*>(pGoneRename.get()), nullptr },
             SCase{ "transfer into a unit that is gone", static_cast<CGameCommandBase const*>(pGoneTransfer.get()), nullptr },
             SCase{ "merge nothing", &emptyMerge, nullptr },
         })
    {
        SCOPED_TRACE(one.m_Name);
        // Every case, even those with no acting country, still counts as a country's command;
        // acting for a country and having a valid acting country are checked apart.
        EXPECT_TRUE(one.m_pCommand->ActsForACountry());
        if (one.m_Acting != nullptr)
        {
            EXPECT_EQ(Tag(one.m_Acting).GetID(), one.m_pCommand->GetActingCountry().GetID());
            EXPECT_TRUE(MayMaster(*one.m_pCommand));
        }
        else
        {
            EXPECT_FALSE(one.m_pCommand->GetActingCountry().IsValid());
            // With no valid acting country, not even the session's own machine may give the
            // command.
            EXPECT_FALSE(MayMaster(*one.m_pCommand)) << "a command of no country is nobody's to give";
        }
    }
}

TEST_F(unit_organisation, DisbandWantsAUnitOutOfBattle)
{
    CArmy* const pArmy = Army("SRN", VAUMARRE, 2);
    // The fixture's fighting army is the case refused below.
    CArmy* const pFighting = ArmyInBattle();
    CSubUnit* const pRegiment = *pArmy->GetSubUnits().GetHead();
    struct SCase
    {
        char const* m_Name;
        std::function<std::unique_ptr<CCommand>()> m_Make;
        bool m_bValid;
    };
    for (SCase const& one : {
             // Each case builds a fresh command through its factory, so the one whose reference is
             // overwritten cannot leak into the others.
             SCase{ "a unit of the country", [&] { return std::make_unique<CDisbandCommand>(pArmy); }, true },
             SCase{ "a unit in battle", [&] { return std::make_unique<CDisbandCommand>(pFighting); }, false },
             SCase{ "no unit", [] { return std::make_unique<CDisbandCommand>(); }, false },
             // A regiment's identity does not name a unit.
             SCase{ "a regiment's identity",
                    [&] {
                        auto pCommand = std::make_unique<CDisbandCommand>(pArmy);
                        // The constructor only takes a unit, so the stored reference is
                        // overwritten in place to point at a sub-unit's identity instead.
                        const_cast<CRef<CUnit>&>(pCommand->GetUnit()) = CRef<CUnit>(pRegiment->GetID(), CString());
                        return pCommand;
                    },
                    false },
         })
    {
        SCOPED_TRACE(one.m_Name);
        EXPECT_EQ(one.m_bValid, one.m_Make()->IsValid());
    }
}

TEST_F(unit_organisation, ADisbandedFleetTakesItsAdmiralAlongAtSeaButAnArmyLeavesItsGeneralBehind)
{
    // The fleet lies at sea and the army in a land province, so the two disbands take different
    // paths for their leaders.
    CNavy* const pFleet = Fleet("SRN", WESTERING_SEA, 2);
    CLeader* const pAdmiral = Leader("SRN", LEADER_ADMIRAL, 1, 1, 3, 0);
    Lead(pFleet, pAdmiral);
    CArmy* const pArmy = Army("SRN", SERRANCE, 2);
    CLeader* const pGeneral = Leader("SRN", LEADER_GENERAL, 2, 2, 2, 2);
    Lead(pArmy, pGeneral);
    CID const fleet = pFleet->GetID();
    CID const army = pArmy->GetID();
    // The ship's identity is taken before the disband, since afterwards it can no longer be read
    // from the fleet.
    CID const ship = (*pFleet->GetSubUnits().GetHead())->GetID();
    CCountry const* const pSerrane = Country("SRN");

    // Both commands are posted while no PlayAs call has given Serrane a player, which is why no
    // message is expected at the end.
    Post(new CDisbandCommand(pFleet));
    Post(new CDisbandCommand(pArmy));

    EXPECT_FALSE(Exists(fleet));
    EXPECT_FALSE(Exists(ship)) << "the ships go with their fleet";
    EXPECT_FALSE(Exists(army));
    EXPECT_FALSE(pSerrane->GetActiveLeaders().Find(pAdmiral).IsValid()) << "the admiral is lost with his fleet";
    EXPECT_TRUE(pSerrane->GetActiveLeaders().Find(pGeneral).IsValid());
    EXPECT_EQ(nullptr, pGeneral->GetUnit()) << "the general stays with the country without a unit";
    EXPECT_EQ(0, Messages("DISBAND")) << "no player leads Serrane: nobody hears of it";
}

TEST_F(unit_organisation, OnlyThePlayerWhoseUnitIsDisbandedHearsOfIt)
{
    // Unlike the test above, a player now leads Serrane, so messages about its units are counted.
    PlayAs("SRN");
    CArmy* const pOwn = Army("SRN", SERRANCE, 1);
    CArmy* const pForeign = Army("HRN", 21, 1);
    CNavy* const pFleet = Fleet("SRN", WESTERING_SEA, 1);
    // Disbanding another country's army sends Serrane's player no message.
    Post(new CDisbandCommand(pForeign));
    EXPECT_EQ(0, Messages("DISBAND"));
    Post(new CDisbandCommand(pOwn));
    Post(new CDisbandCommand(pFleet));
    // One message each for the player's own army and fleet; each is logged once under a different
    // messenger, checked below.
    EXPECT_EQ(2, Messages("DISBAND"));
    EXPECT_EQ(1, Logged("MESSENGER=The Admiralty"));
    EXPECT_EQ(1, Logged("MESSENGER=The Marshal's Tent"));
}

TEST_F(unit_organisation, ARegimentIsDisbandedOnlyFromAUnitThatNeitherFightsNorBesieges)
{
    CArmy* const pArmy = Army("SRN", VAUMARRE, 2);
    CArmy* const pFighting = ArmyInBattle();
    // Vellise's capital emptied of its garrison army: Serrane's army besieges its fort.
    CUnitList const garrison(Province(VELLISE)->GetUnits());
    for (CUnit* pUnit : garrison)
    {
        m_pGame->DeleteUnit(pUnit);
    }
    // The last argument is the one that leaves this army besieging, as the assertion below
    // requires.
    CArmy* const pBesieging = Army("SRN", VELLISE, 3, true);
    // On failure the message shows whether the army ended up fighting instead of besieging.
    ASSERT_TRUE(pBesieging->InSiege()) << "in battle: " << pBesieging->InCombat();
    // A regiment built outside any unit, so no unit will free it; the test deletes it itself once
    // the cases are done.
    CSubUnit* const pLoose = SubUnit("SRN", SUBUNIT_INFANTRY);
    struct SCase
    {
        char const* m_Name;
        CSubUnit* m_pSubUnit;
        bool m_bValid;
    };
    for (SCase const& one : {
             SCase{ "a regiment of a resting army", *pArmy->GetSubUnits().GetHead(), true },
             SCase{ "a regiment in battle", *pFighting->GetSubUnits().GetHead(), false },
             SCase{ "a regiment of a besieging army", *pBesieging->GetSubUnits().GetHead(), false },
             SCase{ "a regiment in no unit", pLoose, false },
             SCase{ "no regiment", nullptr, false },
         })
    {
        SCOPED_TRACE(one.m_Name);
        EXPECT_EQ(one.m_bValid, CDisbandRegimentCommand(one.m_pSubUnit).IsValid());
    }
    // A unit's identity does not name a regiment.
    CDisbandRegimentCommand byUnit;
    // The same overwrite as in the disband test, the other way round: a unit's identity stored
    // where a regiment's belongs.
    const_cast<CRef<CSubUnit>&>(byUnit.GetSubUnit()) = CRef<CSubUnit>(pArmy->GetID(), CString());
    EXPECT_FALSE(byUnit.IsValid());
    delete pLoose;

    CSubUnit* const pFirst = *pArmy->GetSubUnits().GetHead();
    CSubUnit* const pSecond = *pArmy->GetSubUnits().GetTail();
    CID const first = pFirst->GetID();
    // The army is at rest, so this disband is carried out; only the second regiment is expected to
    // remain.
    Post(new CDisbandRegimentCommand(pFirst));
    EXPECT_FALSE(Exists(first));
    EXPECT_EQ(std::vector<CID>{ pSecond->GetID() }, SubUnitsOf(pArmy));
    // Disbanding the last regiment leaves the army with no sub-units at all.
    Post(new CDisbandRegimentCommand(pSecond));
    EXPECT_TRUE(Exists(pArmy->GetID())) << "an empty army stays on the map";
    EXPECT_EQ(0, pArmy->GetNumSubUnits());
}

TEST_F(unit_organisation, AMergeWantsEveryListedUnitOfOneCountryAndKindTogetherOutOfBattle)
{
    CArmy* const pFirst = Army("SRN", SERRANCE, 2);
    CArmy* const pSecond = Army("SRN", SERRANCE, 1);
    CArmy* const pThird = Army("SRN", SERRANCE, 1);
    CArmy* const pElsewhere = Army("SRN", VAUMARRE, 1);
    CArmy* const pForeign = Army("SKV", SERRANCE, 1);
    CNavy* const pFleet = Fleet("SRN", WESTERING_SEA, 1);
    CNavy* const pFleetInPort = Fleet("SRN", SERRANCE, 1);
    CArmy* const pGone = Army("SRN", SERRANCE, 1);
    // Built while the army still exists; its deletion just after leaves one entry in the list
    // pointing at nothing.
    CMergeCommand const withTheGone(Units({ pFirst, pSecond, pGone }));
    m_pGame->DeleteUnit(pGone);
    CArmy* const pFighting = ArmyInBattle();
    // Made besieging, and listed first beside the fighting army, so that refusal comes from the
    // fighting army in second place.
    CArmy* const pBesideTheFight = Army("SRN", BREVAUX, 1, true);
    CArmy* const pRetreating = Army("SRN", SERRANCE, 1);
    // A retreating army in the same province as the first, so only its retreat sets it apart from
    // a valid pair.
    pRetreating->SetRetreat(true);

    struct SCase
    {
        char const* m_Name;
        CList<CUnit*> m_Units;
        bool m_bValid;
    };
    for (SCase const& one : {
             // The listed units must be distinct, so repeating one in any position is refused just
             // as a single army is.
             SCase{ "two armies together", Units({ pFirst, pSecond }), true },
             SCase{ "three armies together", Units({ pFirst, pSecond, pThird }), true },
             SCase{ "one army", Units({ pFirst }), false },
             SCase{ "nothing", Units({}), false },
             SCase{ "an army listed twice", Units({ pFirst, pSecond, pFirst }), false },
             SCase{ "the same army twice", Units({ pFirst, pFirst }), false },
             SCase{ "an army elsewhere", Units({ pFirst, pElsewhere }), false },
             SCase{ "another country's army", Units({ pFirst, pForeign }), false },
             SCase{ "another country's army last", Units({ pForeign, pFirst }), false },
             SCase{ "a fleet in port with an army", Units({ pFirst, pFleetInPort }), false },
             SCase{ "a fleet and an army", Units({ pFleet, pFirst }), false },
             SCase{ "an army in battle", Units({ pBesideTheFight, pFighting }), false },
             SCase{ "a retreating army", Units({ pFirst, pRetreating }), false },
         })
    {
        SCOPED_TRACE(one.m_Name);
        EXPECT_EQ(one.m_bValid, CMergeCommand(one.m_Units).IsValid());
    }
    EXPECT_FALSE(withTheGone.IsValid()) << "a unit that is gone makes the whole list invalid";
}

TEST_F(unit_organisation, AMergeGathersTheSubUnitsInTheFirstUnitUnderTheBetterLeader)
{
    CArmy* const pTarget = Army("SRN", SERRANCE, 2);
    CArmy* const pSecond = Army("SRN", SERRANCE, 1);
    CArmy* const pThird = Army("SRN", SERRANCE, 2);
    // Scores 2 fire + 4 siege + 2 shock + manoeuvre: 11 for the target's, 11 for the second's, 13 for the third's.
    CLeader* const pTargetLeader = Leader("SRN", LEADER_GENERAL, 1, 1, 3, 1);
    CLeader* const pEqual = Leader("SRN", LEADER_GENERAL, 2, 2, 3, 0);
    CLeader* const pBetter = Leader("SRN", LEADER_GENERAL, 0, 0, 1, 3);
    Lead(pTarget, pTargetLeader);
    Lead(pSecond, pEqual);
    Lead(pThird, pBetter);
    // The expected order is the target's sub-units followed by the second's and then the third's,
    // as listed in the command.
    std::vector<CID> expected = SubUnitsOf(pTarget);
    for (CUnit const* pUnit : { static_cast<CUnit const*>(pSecond), static_cast<CUnit const*>(pThird) })
    {
        for (CID const& identity : SubUnitsOf(pUnit))
        {
            expected.push_back(identity);
        }
    }
    CID const second = pSecond->GetID();
    CID const third = pThird->GetID();

    // The target is listed first, so it is the unit that survives and takes the others' sub-units.
    Post(new CMergeCommand(Units({ pTarget, pSecond, pThird })));

    EXPECT_EQ(expected, SubUnitsOf(pTarget));
    EXPECT_FALSE(Exists(second));
    EXPECT_FALSE(Exists(third));
    EXPECT_EQ(pBetter, pTarget->GetLeader()) << "only a strictly better leader takes over";
    EXPECT_EQ(pTarget, pBetter->GetUnit());
    EXPECT_EQ(nullptr, pEqual->GetUnit()) << "an equal leader stays with the country without a unit";
    // The target's own leader is released once the better one takes over; no leader is lost, as
    // the loop below checks.
    EXPECT_EQ(nullptr, pTargetLeader->GetUnit());
    CCountry const* const pSerrane = Country("SRN");
    for (CLeader* pLeader : { pTargetLeader, pEqual, pBetter })
    {
        EXPECT_TRUE(pSerrane->GetActiveLeaders().Find(pLeader).IsValid());
    }
    // Every gathered sub-unit must point back at the target, not at the unit it came from.
    for (CSubUnit const* pSubUnit : pTarget->GetSubUnits())
    {
        EXPECT_EQ(pTarget, pSubUnit->GetUnit());
    }
}

TEST_F(unit_organisation, AMergedFleetCarriesTheArmiesOfBoth)
{
    // Two transports in the target and four in the source, so the merged fleet should hold 2 + 4 =
    // 6.
    CNavy* const pTarget = Fleet("SRN", WESTERING_SEA, 2, SUBUNIT_TRANSPORT);
    CNavy* const pSource = Fleet("SRN", WESTERING_SEA, 4, SUBUNIT_TRANSPORT);
    CArmy* const pFirst = Army("SRN", SERRANCE, 1);
    CArmy* const pSecond = Army("SRN", SERRANCE, 1);
    pSource->Load(pFirst);
    pSource->Load(pSecond);
    // Both armies must be on board the source before the merge, or the checks on their carrier
    // would prove nothing.
    ASSERT_EQ(2, pSource->GetUnitsOnBoard().GetCount());

    Post(new CMergeCommand(Units({ pTarget, pSource })));

    EXPECT_EQ(6, pTarget->GetNumSubUnits());
    EXPECT_EQ(2, pTarget->GetUnitsOnBoard().GetCount());
    EXPECT_EQ(pTarget, pFirst->GetLoadedOn());
    EXPECT_EQ(pTarget, pSecond->GetLoadedOn());
    EXPECT_TRUE(Exists(pFirst->GetID())) << "the carried armies outlive the fleet that brought them";
    // Two days are run so the check covers the days after the merge, not only the moment of it.
    RunDays(2);
    EXPECT_TRUE(Exists(pSecond->GetID()));
}

TEST_F(unit_organisation, ReinforceIsRefusedWhileAUnitFightsAndOtherwiseChangesNothing)
{
    CArmy* const pArmy = Army("SRN", SERRANCE, 2);
    CArmy* const pOther = Army("SRN", VAUMARRE, 1);
    (*pArmy->GetSubUnits().GetHead())->SetStrength(CFixedPoint(0.5));
    CArmy* const pFighting = ArmyInBattle();
    CArmy* const pForeign = Army("SKV", VAUMARRE, 1);
    struct SCase
    {
        char const* m_Name;
        CList<CUnit*> m_Units;
        bool m_bValid;
    };
    for (SCase const& one : {
             SCase{ "one army", Units({ pArmy }), true },
             SCase{ "armies apart", Units({ pArmy, pOther }), true },
             SCase{ "with an army in battle", Units({ pArmy, pFighting }), false },
             SCase{ "nothing", Units({}), false },
             SCase{ "another country's army", Units({ pArmy, pForeign }), false },
         })
    {
        SCOPED_TRACE(one.m_Name);
        EXPECT_EQ(one.m_bValid, CReinforceCommand(one.m_Units).IsValid());
    }
    // The digest of the whole game is taken before posting, so any change at all anywhere in the
    // state would show.
    uint64_t const before = ComputeDigest(*m_pGame);
    Post(new CReinforceCommand(Units({ pArmy, pOther })));
    EXPECT_EQ(0, Logged("CReinforceCommand")) << "valid, so not refused";
    EXPECT_EQ(CFixedPoint(0.5), (*pArmy->GetSubUnits().GetHead())->GetStrength());
    EXPECT_EQ(before, ComputeDigest(*m_pGame));
}

TEST_F(unit_organisation, ATransferMovesASubUnitOfTheKindBetweenUnitsOfOneCountryInOneProvince)
{
    CArmy* const pFrom = Army("SRN", SERRANCE, 2);
    CArmy* const pTo = Army("SRN", SERRANCE, 1);
    CArmy* const pElsewhere = Army("SRN", VAUMARRE, 1);
    CNavy* const pFleet = Fleet("SRN", SERRANCE, 1);
    CArmy* const pForeign = Army("SKV", SERRANCE, 1);
    CSubUnit* const pMoved = *pFrom->GetSubUnits().GetHead();
    CSubUnit* const pShip = *pFleet->GetSubUnits().GetHead();

    struct SCase
    {
        char const* m_Name;
        CID m_Receiver;
        CSubUnit* m_pSubUnit;
        bool m_bClientOnly;
        bool m_bValid;
    };
    for (SCase const& one : {
             SCase{ "a regiment into an army", pTo->GetID(), pMoved, false, true },
             SCase{ "a ship into an army", pTo->GetID(), pShip, false, true },
             SCase{ "into another country's army", pForeign->GetID(), pMoved, false, false },
             SCase{ "another country's regiment", pTo->GetID(), *pForeign->GetSubUnits().GetHead(), false, false },
             SCase{ "into a regiment's identity", pMoved->GetID(), *pTo->GetSubUnits().GetHead(), false, false },
             SCase{ "into no unit", CID(), pMoved, false, false },
             SCase{ "no regiment", pTo->GetID(), nullptr, false, false },
             SCase{ "for some machines only", pTo->GetID(), pMoved, true, false },
         })
    {
        SCOPED_TRACE(one.m_Name);
        EXPECT_EQ(one.m_bValid, CTransferSubUnitCommand(one.m_Receiver, one.m_pSubUnit, one.m_bClientOnly).IsValid());
    }

    // The owner's rules are asked when the move is made: what they forbid does not happen.
    Post(new CTransferSubUnitCommand(pTo->GetID(), pShip, false));
    EXPECT_EQ(pFleet, pShip->GetUnit()) << "a ship never joins an army";
    // The receiving army stands in Vaumarre, not Serrance, so the posted transfer leaves the
    // regiment where it was.
    Post(new CTransferSubUnitCommand(pElsewhere->GetID(), pMoved, false));
    EXPECT_EQ(pFrom, pMoved->GetUnit()) << "the army stands elsewhere";
    // The generator is closed while the regiment changes units, and open again afterwards.
    ASSERT_FALSE(CRandom::IsForbidden());
    // This is the first transfer that is carried out, so the generator's state around a real move
    // is checked here.
    Post(new CTransferSubUnitCommand(pTo->GetID(), pMoved, false));
    EXPECT_FALSE(CRandom::IsForbidden());
    EXPECT_EQ(pTo, pMoved->GetUnit());
    EXPECT_EQ(2, pTo->GetNumSubUnits());
    EXPECT_EQ(1, pFrom->GetNumSubUnits());
    // Moving the last regiment empties the source, which is still expected to exist.
    Post(new CTransferSubUnitCommand(pTo->GetID(), *pFrom->GetSubUnits().GetHead(), false));
    EXPECT_EQ(0, pFrom->GetNumSubUnits());
    EXPECT_TRUE(Exists(pFrom->GetID())) << "the emptied unit is left as it is";
}

TEST_F(unit_organisation, AnEmptyArmyThatTakesARegimentArrivesAndMeetsTheEnemyThere)
{
    CArmy* const pFrom = Army("SRN", SERRANCE, 2);
    // An army built with no regiments, standing beside Corvay's army in Serrance.
    CArmy* const pEmpty = Army("SRN", SERRANCE, 0);
    CArmy* const pEnemy = Army("CRV", SERRANCE, 1);
    ASSERT_FALSE(pEmpty->InCombat());
    ASSERT_FALSE(pEnemy->InCombat());
    // The transfer gives the empty army its first regiment, after which both it and Corvay's army
    // are expected to be in combat.
    Post(new CTransferSubUnitCommand(pEmpty->GetID(), *pFrom->GetSubUnits().GetHead(), false));
    EXPECT_EQ(1, pEmpty->GetNumSubUnits());
    EXPECT_TRUE(pEmpty->InCombat()) << "a unit that was empty counts as newly arrived";
    EXPECT_TRUE(pEnemy->InCombat());
}

TEST_F(unit_organisation, AnArmyThatHadRegimentsDoesNotArriveAgainWhenItTakesOneMore)
{
    CArmy* const pFrom = Army("SRN", SERRANCE, 2);
    CArmy* const pTo = Army("SRN", SERRANCE, 1);
    CArmy* const pEnemy = Army("CRV", SERRANCE, 1);
    // The same move into an army that already has a regiment: neither side is expected to enter
    // combat, unlike the test above.
    Post(new CTransferSubUnitCommand(pTo->GetID(), *pFrom->GetSubUnits().GetHead(), false));
    EXPECT_EQ(2, pTo->GetNumSubUnits());
    EXPECT_FALSE(pTo->InCombat());
    EXPECT_FALSE(pEnemy->InCombat());
}

TEST_F(unit_organisation, ANameIsAcceptedOnlyWhenASaveKeepsItAsItIs)
{
    struct SCase
    {
        char const* m_Name;
        std::string m_Text;
        bool m_bValid;
    };
    for (SCase const& one : {
             SCase{ "a plain name", "Host of the Dawn", true },
             SCase{ "the empty name", "", true },
             SCase{ "Latin-1 letters", "Lun\xE8sse Guard of Ysterh\xF8ld", true },
             SCase{ "as long as allowed", std::string(MAX_NAME_LENGTH, 'a'), true },
             SCase{ "one byte too long", std::string(MAX_NAME_LENGTH + 1, 'a'), false },
             SCase{ "very long", std::string(5000, 'b'), false },
             SCase{ "a double quote", "The \"Iron\" Host", false },
             SCase{ "a line break", "Host\nof the Dawn", false },
             SCase{ "a tab", "Host\tof the Dawn", false },
             SCase{ "a delete byte", "Host\x7F", false },
             SCase{ "a colour code", "\xA7RRed Host", false },
             SCase{ "a currency sign", "Host \xA4", false },
             SCase{ "a pound sign", "Host \xA3", false },
             SCase{ "a zero byte", std::string("Host\0Dawn", 9), false },
         })
    {
        SCOPED_TRACE(one.m_Name);
        // The CString is built with an explicit length too, so the zero byte reaches
        // IsAcceptableName instead of ending the name early.
        CString const name(one.m_Text.data(), static_cast<int>(one.m_Text.size()));
        EXPECT_EQ(one.m_bValid, IsAcceptableName(name));
    }
}

TEST_F(unit_organisation, RenamingNamesTheUnitOrRegimentAsGiven)
{
    CArmy* const pArmy = Army("SRN", SERRANCE, 1);
    CSubUnit* const pRegiment = *pArmy->GetSubUnits().GetHead();
    // A rename with no unit or regiment is refused before its name is even considered.
    EXPECT_FALSE(CRenameUnitCommand(nullptr, CString("Host")).IsValid());
    EXPECT_FALSE(CRenameSubUnitCommand(nullptr, CString("Guard")).IsValid());
    // The unit and regiment exist here, so these two are refused for their names alone.
    EXPECT_FALSE(CRenameUnitCommand(pArmy, CString("\xA7RHost")).IsValid());
    EXPECT_FALSE(CRenameSubUnitCommand(pRegiment, CString("Gua\"rd")).IsValid());

    Post(new CRenameUnitCommand(pArmy, CString("Host of the Dawn")));
    Post(new CRenameSubUnitCommand(pRegiment, CString("Old Guard")));
    EXPECT_STREQ("Host of the Dawn", pArmy->GetName().GetCharPtr());
    EXPECT_STREQ("Old Guard", pRegiment->GetName().GetCharPtr());
    // The empty name is accepted, so the army's name becomes empty.
    Post(new CRenameUnitCommand(pArmy, CString()));
    EXPECT_STREQ("", pArmy->GetName().GetCharPtr()) << "an empty name is a name";
    // A 200-byte name is refused when posted, so the name stays the empty one set just before.
    Post(new CRenameUnitCommand(pArmy, CString(std::string(200, 'x').c_str())));
    EXPECT_STREQ("", pArmy->GetName().GetCharPtr()) << "a name the save would cut is refused";
}

TEST_F(unit_organisation, TheWrittenFormsReadBackByteForByteAndDamagedOnesAreHarmless)
{
    CArmy* const pArmy = Army("SRN", SERRANCE, 2);
    CArmy* const pOther = Army("SRN", SERRANCE, 1);
    CArmy* const pThird = Army("SRN", SERRANCE, 1);
    CSubUnit* const pRegiment = *pArmy->GetSubUnits().GetHead();
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CDisbandCommand>(pArmy));
    commands.push_back(std::make_unique<CDisbandRegimentCommand>(pRegiment));
    // Three units are merged so the written form must carry a list longer than two.
    commands.push_back(std::make_unique<CMergeCommand>(Units({ pArmy, pOther, pThird })));
    // The units are listed in the reverse of their creation order, so the round trip has to keep
    // list order.
    commands.push_back(std::make_unique<CReinforceCommand>(Units({ pOther, pArmy })));
    commands.push_back(std::make_unique<CTransferSubUnitCommand>(pOther->GetID(), pRegiment, false));
    // Both values of the client-only flag are written, although only the false one is valid, so
    // the flag's own bytes are covered.
    commands.push_back(std::make_unique<CTransferSubUnitCommand>(pOther->GetID(), pRegiment, true));
    // A name with a Latin-1 letter checks that bytes above 127 survive the written form.
    commands.push_back(std::make_unique<CRenameUnitCommand>(pArmy, CString("Lun\xE8sse Host")));
    commands.push_back(std::make_unique<CRenameSubUnitCommand>(pRegiment, CString("Old Guard")));
    for (std::unique_ptr<CCommand> const& pCommand : commands)
    {
        // The written form is the trace, so a failing case shows the text that failed.
        SCOPED_TRACE(commandtest::Written(*pCommand, false));
        commandtest::ExpectRoundTrip(*pCommand);
    }
    // The damaged forms are tried only after every command has passed its round trip.
    for (std::unique_ptr<CCommand> const& pCommand : commands)
    {
        SCOPED_TRACE(commandtest::Written(*pCommand, false));
        commandtest::ExpectDamagedFormsAreHarmless(*pCommand, 100);
    }
}

TEST_F(unit_organisation, AMergedArmyKeepsItsShapeThroughSaveAndLoadAndTheGameRunsOnAsTheUninterruptedOne)
{
    CArmy* const pTarget = Army("SRN", SERRANCE, 2);
    CArmy* const pSource = Army("SRN", SERRANCE, 2);
    CLeader* const pBetter = Leader("SRN", LEADER_GENERAL, 3, 3, 3, 3);
    // The source's leader is the better one and is expected to take over the target in the merge.
    Lead(pSource, pBetter);
    Post(new CMergeCommand(Units({ pTarget, pSource })));
    Post(new CRenameUnitCommand(pTarget, CString("Host of the Dawn")));
    // The target now has 2 + 2 = 4 regiments; disbanding its last leaves the 3 the assertion
    // expects.
    Post(new CDisbandRegimentCommand(*pTarget->GetSubUnits().GetTail()));
    CID const target = pTarget->GetID();
    CID const leader = pBetter->GetID();
    std::vector<CID> const shape = SubUnitsOf(pTarget);
    ASSERT_EQ(3u, shape.size());
    // A text and a binary save are taken at the same moment, then the game runs on 30 days to
    // record a digest and a later save to compare against.
    std::string const text = Save("merged.sav");
    std::string const binary = Save("merged.bin", true);
    RunDays(30);
    uint64_t const digest = ComputeDigest(*m_pGame);
    std::string const later = Save("later.sav");

    for (char const* name : { "merged.sav", "merged.bin" })
    {
        SCOPED_TRACE(name);
        Load(name);
        // The army is looked up again by identity, because the load replaced the objects the
        // earlier pointers named.
        auto* const pLoaded = dynamic_cast<CArmy*>(CReferenceObject::GetObjectFromID(target, CString()));
        ASSERT_NE(nullptr, pLoaded);
        EXPECT_EQ(shape, SubUnitsOf(pLoaded));
        EXPECT_STREQ("Host of the Dawn", pLoaded->GetName().GetCharPtr());
        ASSERT_NE(nullptr, pLoaded->GetLeader());
        EXPECT_EQ(leader, pLoaded->GetLeader()->GetID());
        // The leader's link must point back at the loaded army, not only the army's link at the
        // leader.
        EXPECT_EQ(pLoaded, pLoaded->GetLeader()->GetUnit());
        // Both loads, the binary one too, must save as exactly the same text as the first text
        // save.
        EXPECT_TRUE(text == Save("again.sav")) << "the loaded game saves byte for byte as it was saved";
        // Thirty days run from each loaded game must reach the digest and the later save of the
        // game that was never interrupted.
        RunDays(30);
        EXPECT_EQ(digest, ComputeDigest(*m_pGame));
        EXPECT_TRUE(later == Save("later_again.sav"));
    }
}
} // namespace
