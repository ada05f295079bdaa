// The commands that move units, stop them, storm sieges, and act against natives and colonies: what each accepts,
// what it changes, and its written forms.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reference.h"
#include "game/commands/unitcommands.h"
#include "game/military/combat.h"
#include "game/military/pathfind.h"
#include "game/rules/religion.h"

#include "unitfixture.h"

namespace
{
using CMake = std::function<std::unique_ptr<CCommand>()>;

// One case of a command's validation: what it is, how to make the command, and the answer.
struct SValidity
{
    // Printed with a failing expectation, so the case that disagreed can be found in the output.
    char const* m_What;
    // A factory, not a command: a braced list of cases is copied into the vector, and a struct
    // holding a std::unique_ptr could not be copied, so each command is built only when it is
    // checked.
    CMake m_Make;
    // What IsValid must answer for this case.
    bool m_bValid;
};

// Builds and checks the cases in order with non-fatal expectations, so every wrong answer is
// reported, not just the first.
void ExpectValidity(std::vector<SValidity> const& cases)
{
    for (SValidity const& entry : cases)
    {
        // Only IsValid is called and the command is never executed; it is destroyed at the end of
        // each pass.
        std::unique_ptr<CCommand> const pCommand = entry.m_Make();
        EXPECT_EQ(pCommand->IsValid(), entry.m_bValid) << entry.m_What;
    }
}

// The lambda captures copies of the arguments, so a case list can outlive the temporaries it was
// written with, and each call constructs a new TCommand from those copies.
template<class TCommand, class... TArgs>
CMake Make(TArgs... args)
{
    return [=]() { return std::make_unique<TCommand>(args...); };
}

// Identities that name no unit: nothing, an identity nobody holds, and a regiment's (another class).
CRef<CUnit> Nobody()
{
    // A default-constructed reference: it names no object at all.
    return CRef<CUnit>();
}
CRef<CUnit> Unheld()
{
    // A well-formed identity that, as the cases rely on, no object of the game holds, so lookup
    // fails even though the reference is not empty.
    return CRef<CUnit>(CID(CID::LAST_STATIC_TYPE + 3, 987654u), CString());
}
CRef<CUnit> RegimentOf(CUnit const* pUnit)
{
    // The identity of the unit's first regiment, wrapped as a unit reference: lookup finds a live
    // object, but of the wrong class. The unit must have at least one regiment.
    return CRef<CUnit>((*pUnit->GetSubUnits().GetHead())->GetID(), CString());
}

// Copied into a vector so that EXPECT_EQ can compare whole paths and print them when they differ.
std::vector<int32_t> PathOf(CUnit const& unit)
{
    std::vector<int32_t> path;
    for (int32_t const id : unit.GetPath())
    {
        path.push_back(id);
    }
    return path;
}

class unit_commands : public unittest::unit_game
{
protected:
    // The first id past the map; the move cases treat it as out of range.
    int32_t ProvinceCount() const { return static_cast<int32_t>(m_pGame->GetProvinces().size()); }

    // Lake Mirrow: no army or fleet can get there.
    static constexpr int32_t LAKE = 87;
    // Province ids of the test map as the cases use them: Vaumarre is a neighbour of Serrance,
    // Ossamar is unowned with natives, Ormaluk and Yaskanda belong to Yaskuri, and Yaskanda is its
    // capital.
    static constexpr int32_t SERRANCE = 26;
    static constexpr int32_t VAUMARRE = 18;
    static constexpr int32_t BREVAUX = 27;
    static constexpr int32_t OSSAMAR = 54;
    static constexpr int32_t ORMALUK = 51;
    static constexpr int32_t YASKANDA = 55;
};

// Movement

TEST_F(unit_commands, a_move_order_needs_a_placed_unit_a_province_of_the_game_and_a_path_from_where_it_stands)
{
    CArmy* const pArmy = Army("SRN", SERRANCE, 2);
    // Owned by Serrane and listed among its units but never given a location, so its case differs
    // from the valid ones only in having nowhere to stand.
    auto* const pNowhere = new CArmy();
    pNowhere->Create(CID(), CString());
    pNowhere->SetCountry(Tag("SRN"));
    Country("SRN")->AddUnit(pNowhere);
    // Together the cases set the target's range: 0, negatives and anything from ProvinceCount() up
    // are refused, the extremes included, while ordering a unit to the province it already stands
    // in is accepted.
    ExpectValidity({
        { "a neighbour", Make<CMoveOrderCommand>(CRef<CUnit>(pArmy), VAUMARRE, true), true },
        { "appended", Make<CMoveOrderCommand>(CRef<CUnit>(pArmy), BREVAUX, false), true },
        { "where it stands", Make<CMoveOrderCommand>(CRef<CUnit>(pArmy), SERRANCE, true), true },
        { "no target", Make<CMoveOrderCommand>(CRef<CUnit>(pArmy), 0, true), false },
        { "a negative target", Make<CMoveOrderCommand>(CRef<CUnit>(pArmy), -3, true), false },
        { "one past the map", Make<CMoveOrderCommand>(CRef<CUnit>(pArmy), ProvinceCount(), true), false },
        { "far past the map", Make<CMoveOrderCommand>(CRef<CUnit>(pArmy), INT32_MAX, false), false },
        { "far below the map", Make<CMoveOrderCommand>(CRef<CUnit>(pArmy), INT32_MIN, false), false },
        { "no path", Make<CMoveOrderCommand>(CRef<CUnit>(pArmy), LAKE, true), false },
        { "no unit", Make<CMoveOrderCommand>(Nobody(), VAUMARRE, true), false },
        { "an identity nobody holds", Make<CMoveOrderCommand>(Unheld(), VAUMARRE, true), false },
        { "a regiment's identity", Make<CMoveOrderCommand>(RegimentOf(pArmy), VAUMARRE, true), false },
        { "a unit that stands nowhere", Make<CMoveOrderCommand>(CRef<CUnit>(pNowhere), VAUMARRE, true), false },
    });
    // The order takes its acting country from the unit's owner and its location from where the
    // unit stands when the order is made.
    CMoveOrderCommand const order(pArmy, VAUMARRE, true);
    EXPECT_EQ(order.GetActingCountry(), Tag("SRN"));
    EXPECT_TRUE(order.ActsForACountry());
    EXPECT_EQ(order.GetLocation(), SERRANCE);
    // A reference nobody holds has no owner, so the acting country stays invalid; this holds even
    // though the order is never checked.
    EXPECT_FALSE(CMoveOrderCommand(Unheld(), VAUMARRE, true).GetActingCountry().IsValid());
}

TEST_F(unit_commands, a_move_order_with_clear_replaces_the_path_and_without_appends_from_its_end)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE, 2);
    Post(new CMoveOrderCommand(pArmy, VAUMARRE, true));
    // A neighbour is one step away, so the cleared path holds only the target.
    EXPECT_EQ(PathOf(*pArmy), std::vector<int32_t>({ VAUMARRE }));
    // Without clear from a moving unit: planned from the path's end, progress kept.
    RunDays(1);
    // After one day the army has made progress but is still in Serrance: it is moving but has not
    // yet arrived.
    CFixedPoint const progress = pArmy->GetMovementProgress();
    ASSERT_GT(progress, CFixedPoint());
    ASSERT_EQ(pArmy->GetLocation(), Province(SERRANCE));
    // Planned from Vaumarre, the end of the path, and not from Serrance, so the step back is added
    // after it.
    Post(new CMoveOrderCommand(pArmy, SERRANCE, false));
    EXPECT_EQ(PathOf(*pArmy), std::vector<int32_t>({ VAUMARRE, SERRANCE }));
    // An appended order leaves the progress already made toward the first step alone.
    EXPECT_EQ(pArmy->GetMovementProgress(), progress);
    // With clear: the new path alone, progress back to nothing.
    Post(new CMoveOrderCommand(pArmy, BREVAUX, true));
    EXPECT_EQ(PathOf(*pArmy), std::vector<int32_t>({ BREVAUX }));
    EXPECT_EQ(pArmy->GetMovementProgress(), CFixedPoint());
}

TEST_F(unit_commands, a_move_order_without_clear_for_a_standing_unit_plans_from_where_it_stands)
{
    PlayAs("SRN");
    CArmy* const pAppended = Army("SRN", SERRANCE, 2);
    CArmy* const pCleared = Army("SRN", SERRANCE, 2);
    Post(new CMoveOrderCommand(pAppended, VAUMARRE, false));
    Post(new CMoveOrderCommand(pCleared, VAUMARRE, true));
    // A standing unit has no path end to plan from, so appending falls back to where it stands and
    // gives the same path as clearing.
    EXPECT_EQ(PathOf(*pAppended), PathOf(*pCleared));
    EXPECT_EQ(PathOf(*pAppended), std::vector<int32_t>({ VAUMARRE }));
}

TEST_F(unit_commands, an_appended_order_with_no_way_on_from_the_path_end_keeps_the_path)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE, 2);
    // A path that ends overseas, as if the army were carried there: no land path leads on from its end.
    CPath overseas;
    // The path is set directly, bypassing the pathfinder, so it can end where no land path leads
    // on.
    overseas.Append(OSSAMAR);
    pArmy->AddMovement(overseas, true);
    CPath viaEnd;
    // The premise of the case: from the path's end the pathfinder finds nothing, although from
    // Serrance it would.
    ASSERT_FALSE(CPathFind().Find(pArmy, Province(OSSAMAR), Province(BREVAUX), &viaEnd));
    // From where the army stands a path exists: the order is valid, and adds nothing.
    Post(new CMoveOrderCommand(pArmy, BREVAUX, false));
    EXPECT_EQ(PathOf(*pArmy), std::vector<int32_t>({ OSSAMAR }));
    // The empty plan is expected to leave nothing logged under the command's name.
    EXPECT_EQ(Logged("CMoveOrderCommand"), 0);
}

TEST_F(unit_commands, the_location_a_move_order_carries_changes_nothing)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE, 2);
    CMoveOrderCommand const order(pArmy, VAUMARRE, true);
    // Written without the binary flag, so the text can be searched and edited.
    std::string text = commandtest::Written(order, false);
    std::string const location = "location=" + std::to_string(SERRANCE);
    // Spaces and tabs are stripped so that the search for "location=26" does not depend on how the
    // writer spaces a key and its value.
    std::string compact;
    for (char const c : text)
    {
        if (c != ' ' && c != '\t')
        {
            compact += c;
        }
    }
    ASSERT_NE(compact.find(location), std::string::npos) << text;
    // Values from before the map, zero, a real province elsewhere and far past the map: each must
    // read back as written, stay valid and still produce the path to Vaumarre.
    for (int32_t const carried : { -1, 0, 54, 99999 })
    {
        std::string const changed =
            compact.replace(compact.find("location="), location.size(), "location=" + std::to_string(carried));
        // The compacted text must still parse as a command.
        std::unique_ptr<CCommand> const pRead = commandtest::ReadBack(changed, false);
        ASSERT_NE(pRead, nullptr) << changed;
        EXPECT_EQ(static_cast<CMoveOrderCommand const&>(*pRead).GetLocation(), carried);
        EXPECT_TRUE(pRead->IsValid()) << carried;
        // Each read-back order clears the path, so after any number of passes the path is again
        // just Vaumarre.
        pRead->Execute();
        EXPECT_EQ(PathOf(*pArmy), std::vector<int32_t>({ VAUMARRE })) << carried;
        compact = changed;
    }
}

TEST_F(unit_commands, a_cancel_stops_a_moving_unit_where_it_stands)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE, 2);
    ExpectValidity({
        { "a unit", Make<CCancelMovementCommand>(CRef<CUnit>(pArmy)), true },
        { "no unit", Make<CCancelMovementCommand>(Nobody()), false },
        { "an identity nobody holds", Make<CCancelMovementCommand>(Unheld()), false },
        { "a regiment's identity", Make<CCancelMovementCommand>(RegimentOf(pArmy)), false },
    });
    Post(new CMoveOrderCommand(pArmy, VAUMARRE, true));
    RunDays(1);
    // The premise: after a day of movement the army is actually on its way.
    ASSERT_TRUE(pArmy->IsMoving());
    Post(new CCancelMovementCommand(pArmy));
    EXPECT_FALSE(pArmy->IsMoving());
    // Cancelling resets the progress to nothing and leaves the army in Serrance instead of moving
    // it on to Vaumarre.
    EXPECT_EQ(pArmy->GetMovementProgress(), CFixedPoint());
    EXPECT_EQ(pArmy->GetLocation(), Province(SERRANCE));
    EXPECT_EQ(CCancelMovementCommand(pArmy).GetActingCountry(), Tag("SRN"));
}

// Sieges

TEST_F(unit_commands, an_assault_needs_a_besieging_unit_whose_siege_is_no_assault_yet)
{
    PlayAs("SRN");
    // Corvay, Corvalle's fortified capital region, besieged by a Serranese army.
    constexpr int32_t CORVAY = 20;
    // Any units already in Corvay are sent to province 28. The loop walks a copy of the list,
    // because moving a unit changes the province's own list.
    for (CUnit* pUnit : CUnitList(Province(CORVAY)->GetUnits()))
    {
        pUnit->SetLocation(Province(28));
    }
    Province(CORVAY)->InitGarrison();
    CArmy* const pBesieger = Army("SRN", CORVAY, 6, true);
    CArmy* const pIdle = Army("SRN", SERRANCE, 2);
    ASSERT_TRUE(pBesieger->InSiege());
    ExpectValidity({
        { "a besieger", Make<CAssaultCommand>(CRef<CUnit>(pBesieger)), true },
        { "a unit that besieges nothing", Make<CAssaultCommand>(CRef<CUnit>(pIdle)), false },
        { "no unit", Make<CAssaultCommand>(Nobody()), false },
        { "an identity nobody holds", Make<CAssaultCommand>(Unheld()), false },
        { "a regiment's identity", Make<CAssaultCommand>(RegimentOf(pBesieger)), false },
    });
    Post(new CAssaultCommand(pBesieger));
    // A null result would mean the unit's siege is not a siege combat, and the checks that follow
    // would mean nothing.
    auto const* const pSiege = dynamic_cast<CSiegeCombat const*>(pBesieger->GetSiege().get());
    ASSERT_NE(pSiege, nullptr);
    EXPECT_TRUE(pSiege->IsAssault());
    // Once the siege is an assault, a second assault is refused.
    EXPECT_FALSE(CAssaultCommand(pBesieger).IsValid());
    // Leaving the siege: the unit no longer besieges.
    Post(new CMoveOrderCommand(pBesieger, 28, true));
    EXPECT_FALSE(pBesieger->InSiege());
    EXPECT_FALSE(CAssaultCommand(pBesieger).IsValid());
}

// Natives and colonies

TEST_F(unit_commands, natives_may_be_attacked_in_an_unowned_or_own_province_by_a_unit_at_rest)
{
    CArmy* const pArmy = Army("SRN", OSSAMAR, 3);
    CArmy* const pMoving = Army("SRN", OSSAMAR, 1);
    // After the clear and the one-step path to province 56 the army counts as moving, though it
    // stays in Ossamar.
    pMoving->AddMovement(CPath(), true);
    CPath step;
    step.Append(56);
    pMoving->AddMovement(step, true);
    CArmy* const pRetreating = Army("SRN", OSSAMAR, 1);
    pRetreating->SetRetreat(true);
    CArmy* const pAtHome = Army("SRN", BREVAUX, 1);
    CArmy* const pAbroad = Army("SRN", 28, 1);
    CArmy* const pNoNatives = Army("SRN", 56, 1);
    // Brevaux, Serrane's own, and province 28, another country's, both get natives, while province
    // 56 gets none, so each case differs from the valid ones in one respect.
    Province(BREVAUX)->SetNativeSize(CFixedPoint(5), false);
    Province(28)->SetNativeSize(CFixedPoint(5), false);
    Province(56)->SetNativeSize(CFixedPoint(), false);
    ExpectValidity({
        { "unowned with natives", Make<CAttackNativesCommand>(CRef<CUnit>(pArmy)), true },
        { "own with natives", Make<CAttackNativesCommand>(CRef<CUnit>(pAtHome)), true },
        { "another country's", Make<CAttackNativesCommand>(CRef<CUnit>(pAbroad)), false },
        { "no natives", Make<CAttackNativesCommand>(CRef<CUnit>(pNoNatives)), false },
        { "a moving unit", Make<CAttackNativesCommand>(CRef<CUnit>(pMoving)), false },
        { "a retreating unit", Make<CAttackNativesCommand>(CRef<CUnit>(pRetreating)), false },
        { "no unit", Make<CAttackNativesCommand>(Nobody()), false },
        { "an identity nobody holds", Make<CAttackNativesCommand>(Unheld()), false },
        { "a regiment's identity", Make<CAttackNativesCommand>(RegimentOf(pArmy)), false },
    });
}

TEST_F(unit_commands, attacked_natives_rise_as_an_army_of_their_size_and_fight_the_attacker)
{
    CArmy* const pArmy = Army("SRN", OSSAMAR, 3);
    CFixedPoint const natives = Province(OSSAMAR)->GetNativeSize();
    // The premise for the strengths below: Ossamar holds 25 natives.
    ASSERT_EQ(natives, CFixedPoint(25));
    ASSERT_TRUE(Province(OSSAMAR)->GetNativeUnit()->IsValid());
    Post(new CAttackNativesCommand(pArmy));
    // The natives are used up in the rising.
    EXPECT_EQ(Province(OSSAMAR)->GetNativeSize(), CFixedPoint());
    CUnit const* pRising = nullptr;
    // The rising is found as the unit in Ossamar owned by the NAT tag.
    for (CUnit const* pUnit : Province(OSSAMAR)->GetUnits())
    {
        if (pUnit->GetCountry() == Tag("NAT"))
        {
            pRising = pUnit;
        }
    }
    ASSERT_NE(pRising, nullptr);
    // 25 × 100 / 1000 = 2.5: two whole regiments and a half one.
    std::vector<int32_t> strengths;
    for (CSubUnit const* pRegiment : pRising->GetSubUnits())
    {
        // In underlying values 1000 is one full regiment, so a half regiment reads 500.
        strengths.push_back(pRegiment->GetStrength().GetUnderlyingValue());
    }
    EXPECT_EQ(strengths, std::vector<int32_t>({ 1000, 1000, 500 }));
    // The rising fights the attacker at once.
    EXPECT_TRUE(pArmy->InCombat());
    // Nothing left to attack.
    EXPECT_FALSE(CAttackNativesCommand(pArmy).IsValid());
}

TEST_F(unit_commands, a_colony_may_be_burnt_by_an_enemy_that_controls_it_and_not_in_a_battle)
{
    CArmy* const pArmy = OccupiedSaffa("SRN", 600);
    // A Kalvany army in Saffa; as its case says, it is allied to the colony's owner.
    CArmy* const pFriend = Army("KLV", SAFFA, 1);
    ExpectValidity({
        { "an occupied enemy colony", Make<CBurnColonyCommand>(CRef<CUnit>(pArmy)), true },
        { "an ally of the colony's owner", Make<CBurnColonyCommand>(CRef<CUnit>(pFriend)), false },
        { "no unit", Make<CBurnColonyCommand>(Nobody()), false },
        { "an identity nobody holds", Make<CBurnColonyCommand>(Unheld()), false },
        { "a regiment's identity", Make<CBurnColonyCommand>(RegimentOf(pArmy)), false },
    });
    // Each change after the cases breaks one condition the valid burning needs, and is checked on
    // its own.
    Province(SAFFA)->SetController(Tag("VSR"));
    EXPECT_FALSE(CBurnColonyCommand(pArmy).IsValid()) << "not controlled by the burner";
    Province(SAFFA)->SetController(Tag("SRN"));
    Province(SAFFA)->SetCitySize(CFixedPoint(1000), false);
    EXPECT_FALSE(CBurnColonyCommand(pArmy).IsValid()) << "a city";
    EXPECT_FALSE(CSeizeColonyCommand(pArmy).IsValid()) << "a city of a faith that may not be annexed";
    Province(SAFFA)->SetCitySize(CFixedPoint(), false);
    EXPECT_FALSE(CBurnColonyCommand(pArmy).IsValid()) << "no settlement";
}

TEST_F(unit_commands, a_burnt_colony_gives_the_burner_a_tenth_of_its_level_in_badboy_and_is_left_empty)
{
    struct SCase
    {
        int32_t m_nCitySize;
        int32_t m_nBadboy;
    };
    // City size paired with the underlying badboy the burner is expected to gain, from a large
    // colony down to a very small one.
    for (SCase const entry : { SCase{ 950, 900 }, SCase{ 600, 600 }, SCase{ 40, 100 } })
    {
        SCOPED_TRACE(entry.m_nCitySize);
        CArmy* const pArmy = OccupiedSaffa("SRN", entry.m_nCitySize);
        CFixedPoint const before = Country("SRN")->GetBadboy();
        CFixedPoint const owners = Country("VSR")->GetBadboy();
        Post(new CBurnColonyCommand(pArmy));
        EXPECT_EQ((Country("SRN")->GetBadboy() - before).GetUnderlyingValue(), entry.m_nBadboy);
        // Only the burner's badboy changes; the owner's stays as it was.
        EXPECT_EQ(Country("VSR")->GetBadboy(), owners);
        CProvince const* const pSaffa = Province(SAFFA);
        // The province is left with no owner, no controller and no settlement, and it leaves the
        // owner's list of provinces.
        EXPECT_FALSE(pSaffa->GetOwner().IsValid());
        EXPECT_FALSE(pSaffa->GetController().IsValid());
        EXPECT_EQ(pSaffa->GetCitySize(), CFixedPoint());
        EXPECT_FALSE(Country("VSR")->GetOwnedProvinces().Find(SAFFA).IsValid());
        // Given back for the next case.
        Province(SAFFA)->SetOwner(Tag("VSR"));
        Province(SAFFA)->SetController(Tag("VSR"));
        m_pGame->DeleteUnit(pArmy);
    }
}

TEST_F(unit_commands, the_history_keeps_a_burning_under_today)
{
    CArmy* const pArmy = OccupiedSaffa("SRN", 600);
    CPersistent const* const pHistory = Province(SAFFA)->GetHistory();
    ASSERT_NE(pHistory, nullptr);
    auto written = [pHistory]() {
        support::COutput output(false);
        pHistory->Write(*output);
        return output.Bytes();
    };
    std::string const before = written();
    Post(new CBurnColonyCommand(pArmy));
    std::string const after = written();
    ASSERT_NE(after, before);
    // The tail from the first occurrence of today's date in the written history: the burning must
    // be recorded under today.
    std::string const added = after.substr(after.find(CCurrentGameState::Today().GetRz5String().GetCharPtr()));
    for (char const* key : { "citysize", "owner", "controller" })
    {
        EXPECT_NE(added.find(key), std::string::npos) << key << " in " << added;
    }
}

TEST_F(unit_commands, a_province_may_be_seized_from_an_enemy_unless_it_is_the_capital_or_a_city_of_a_faith_that_forbids)
{
    CArmy* const pColony = OccupiedSaffa("SRN", 600);
    // Yaskuri (rootsong, a faith that may be annexed): a city and the capital.
    War("SRN", "YSK");
    // Serrane controls both Yaskuri provinces, so control is not what separates the city from the
    // capital.
    for (int32_t const id : { ORMALUK, YASKANDA })
    {
        Province(id)->SetController(Tag("SRN"));
    }
    CArmy* const pCity = Army("SRN", ORMALUK, 2);
    CArmy* const pCapital = Army("SRN", YASKANDA, 2);
    // The premises: Yaskanda is the capital, and the Yaskuri faith allows annexation.
    ASSERT_EQ(Country("YSK")->GetCapital(), YASKANDA);
    ASSERT_TRUE(Country("YSK")->GetReligion()->CanBeAnnexed());
    ExpectValidity({
        { "an occupied enemy colony", Make<CSeizeColonyCommand>(CRef<CUnit>(pColony)), true },
        { "an occupied city of a faith that may be annexed", Make<CSeizeColonyCommand>(CRef<CUnit>(pCity)), true },
        { "the owner's capital", Make<CSeizeColonyCommand>(CRef<CUnit>(pCapital)), false },
        { "no unit", Make<CSeizeColonyCommand>(Nobody()), false },
        { "an identity nobody holds", Make<CSeizeColonyCommand>(Unheld()), false },
        { "a regiment's identity", Make<CSeizeColonyCommand>(RegimentOf(pColony)), false },
    });
    // With control handed back to Yaskuri, the same army may no longer seize Ormaluk.
    Province(ORMALUK)->SetController(Tag("YSK"));
    EXPECT_FALSE(CSeizeColonyCommand(pCity).IsValid()) << "not controlled by the seizer";
}

TEST_F(unit_commands, a_seizure_moves_badboy_between_players_only_and_hands_the_province_over)
{
    War("SRN", "YSK");
    Province(ORMALUK)->SetController(Tag("SRN"));
    // A large city, so the level the seizer would gain is above the cap of one.
    Province(ORMALUK)->SetCitySize(CFixedPoint(20000), false);
    CArmy* const pArmy = Army("SRN", ORMALUK, 2);
    Country("YSK")->SetBadboy(CFixedPoint(5));
    // Both run by the computer: no badboy changes.
    CSeizeColonyCommand const seizure(pArmy);
    CFixedPoint const seizer = Country("SRN")->GetBadboy();
    {
        // The clone is checked and executed directly, and destroyed before the expectations, with
        // both countries still run by the computer.
        std::unique_ptr<CCommand> const pCopy = seizure.Clone(CString("game"));
        ASSERT_TRUE(pCopy->IsValid());
        pCopy->Execute();
    }
    EXPECT_EQ(Country("SRN")->GetBadboy(), seizer);
    EXPECT_EQ(Country("YSK")->GetBadboy(), CFixedPoint(5));
    EXPECT_EQ(Province(ORMALUK)->GetOwner(), Tag("SRN"));
    EXPECT_EQ(Province(ORMALUK)->GetController(), Tag("SRN"));
    // Run by players: the seizer gains the level, capped at one; the owner loses as much.
    Province(ORMALUK)->SetOwner(Tag("YSK"));
    Province(ORMALUK)->SetController(Tag("SRN"));
    PlayAs("SRN");
    m_pGame->SetController(Tag("YSK"), CONTROLLER_REMOTE_PLAYER);
    Post(new CSeizeColonyCommand(pArmy));
    EXPECT_EQ(Country("SRN")->GetBadboy() - seizer, CFixedPoint(1));
    // The owner loses the same one point the seizer gains: 5 becomes 4.
    EXPECT_EQ(Country("YSK")->GetBadboy(), CFixedPoint(4));
    EXPECT_EQ(Province(ORMALUK)->GetOwner(), Tag("SRN"));
    EXPECT_EQ(Province(ORMALUK)->GetController(), Tag("SRN"));
    EXPECT_TRUE(Country("SRN")->GetOwnedProvinces().Find(ORMALUK).IsValid());
    EXPECT_FALSE(Country("YSK")->GetOwnedProvinces().Find(ORMALUK).IsValid());
}

TEST_F(unit_commands, the_news_of_a_colony_goes_to_the_actor_the_victim_and_those_who_know_the_province)
{
    struct SCase
    {
        char const* m_Player;
        char const* m_Burnt;
        char const* m_Taken;
    };
    // Qeshar knows Saffa; Corvalle does not.
    for (SCase const entry : { SCase{ "SRN", "COLONYBURNEDUS", "COLONYTAKENUS" },
                               SCase{ "VSR", "COLONYBURNED", "COLONYTAKEN" },
                               SCase{ "QSH", "COLONYBURNEDOTHER", "COLONYTAKENOTHER" }, SCase{ "CRV", "", "" } })
    {
        SCOPED_TRACE(entry.m_Player);
        PlayAs(entry.m_Player);
        if (std::string(entry.m_Player) != "SRN")
        {
            // The premise of each case: Valsera and Qeshar have discovered Saffa and Corvalle has
            // not. Serrane is the actor, so it is skipped.
            ASSERT_EQ(Province(SAFFA)->IsDiscovered(Tag(entry.m_Player)), std::string(entry.m_Player) != "CRV");
        }
        for (bool const burn : { true, false })
        {
            // The log and messages are fresh for each command, so the counts below see only its
            // news.
            m_pLog.reset();
            m_pLog = std::make_unique<support::CLogRecorder>();
            m_pMessages->Clear();
            CArmy* const pArmy = OccupiedSaffa("SRN", 600);
            std::unique_ptr<CCommand> const pCommand = burn ? std::unique_ptr<CCommand>(new CBurnColonyCommand(pArmy))
                                                            : std::unique_ptr<CCommand>(new CSeizeColonyCommand(pArmy));
            ASSERT_TRUE(pCommand->IsValid());
            pCommand->Execute();
            int total = 0;
            for (char const* key : { "COLONYBURNEDUS", "COLONYBURNED", "COLONYBURNEDOTHER", "COLONYTAKENUS",
                                     "COLONYTAKEN", "COLONYTAKENOTHER" })
            {
                total += Messages(key);
            }
            char const* const expected = burn ? entry.m_Burnt : entry.m_Taken;
            // Exactly one of the six colony messages reaches the player when one is expected, and
            // none reaches Corvalle.
            EXPECT_EQ(total, *expected != '\0' ? 1 : 0);
            if (*expected != '\0')
            {
                EXPECT_EQ(Messages(expected), 1) << expected;
            }
            // Saffa is given back and the army deleted, so every pass starts from the same
            // occupied colony.
            Province(SAFFA)->SetOwner(Tag("VSR"));
            Province(SAFFA)->SetController(Tag("VSR"));
            m_pGame->DeleteUnit(pArmy);
        }
    }
}

// Written forms

TEST_F(unit_commands, every_unit_command_travels_byte_for_byte_and_damaged_forms_do_no_harm)
{
    // All seven command kinds are built on one army; both move forms are included, one clearing
    // and one appending.
    CArmy* const pArmy = OccupiedSaffa("SRN", 600);
    std::vector<std::unique_ptr<CCommand>> commands;
    commands.push_back(std::make_unique<CMoveOrderCommand>(pArmy, 63, true));
    commands.push_back(std::make_unique<CMoveOrderCommand>(pArmy, 65, false));
    commands.push_back(std::make_unique<CCancelMovementCommand>(pArmy));
    commands.push_back(std::make_unique<CAssaultCommand>(pArmy));
    commands.push_back(std::make_unique<CAttackNativesCommand>(pArmy));
    commands.push_back(std::make_unique<CBurnColonyCommand>(pArmy));
    commands.push_back(std::make_unique<CSeizeColonyCommand>(pArmy));
    for (std::unique_ptr<CCommand> const& pCommand : commands)
    {
        // The written form is shown with any failure, so a round trip that differs can be read.
        SCOPED_TRACE(commandtest::Written(*pCommand, false));
        commandtest::ExpectRoundTrip(*pCommand);
        commandtest::ExpectDamagedFormsAreHarmless(*pCommand);
    }
}
} // namespace
