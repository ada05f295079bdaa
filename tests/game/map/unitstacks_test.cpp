// The unit stacks of a province on the sample world: which unit stands in which stack and slot as units arrive,
// change state and leave, and where their shields go.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/country/country.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"
#include "tests/game/world/sampleworldgame.h"

namespace
{
using CTemplate = CProvinceTemplate;

// In the adjacency plan, province 26 borders 18 and sea zone 73.
constexpr int32_t SERRANCE = 26;
constexpr int32_t VAUMARRE = 18;
// Serrance's port opens on it.
constexpr int32_t SEA = 73;

// Heights that tell where they were asked: x + 1000 × map y.
class CHeightsByPoint : public CProvinceTemplate::CStackHeights
{
public:
    // Any height read reveals the point it was asked for. For example, (12, 3) returns 3012.
    float GetExactTopology(float x, float y) const override { return x + 1000.0f * y; }
};

class unit_stacks : public worldgame::game_with_map
{
protected:
    CProvince* Province(int32_t id) const { return m_pGame->GetProvince(id); }
    CTemplate& Template(int32_t id) const { return *Province(id)->GetTemplate(); }

    // A unit of the country placed in the province (owned by the country, with one regiment or ship).
    template<class TUnit>
    TUnit* Place(char const* tag, int32_t province)
    {
        // The country takes the unit through AddUnit. The location is set last, once the country
        // is known, and entering the province is what puts the unit into a stack, as the tests
        // read straight after Place.
        auto* const pUnit = new TUnit();
        pUnit->Create(CID(), CString());
        pUnit->SetCountry(Tag(tag));
        Country(tag)->AddUnit(pUnit);
        pUnit->SetLocation(Province(province));
        return pUnit;
    }
    CArmy* Army(int32_t province, char const* tag = "SRN") { return Place<CArmy>(tag, province); }
    // Gives the army a full regiment of the country's foot.
    void Arm(CArmy* pArmy)
    {
        // Gives the army a regiment of the country's preferred infantry at strength 1 with default
        // morale. The battle test needs this so both sides can fight.
        auto* const pRegiment = new CRegiment();
        pRegiment->Create(CID(), CString());
        pRegiment->SetDefinition(Country(pArmy->GetCountry().GetTagString().GetCharPtr())->GetSubunitTypePreferred(SUBUNIT_INFANTRY));
        pRegiment->SetStrength(CFixedPoint(1));
        pArmy->AddSubUnit(pRegiment);
        pRegiment->SetMorale(pRegiment->GetDefaultMorale());
    }

    // The units of the stack's slots, null for a free slot.
    std::vector<CUnit*> Slots(int32_t id, CTemplate::UNIT_STACK stack) const
    {
        std::vector<CUnit*> units;
        // Always returns STACK_SLOTS entries, free slots included, so expected vectors compare
        // slot by slot.
        for (int32_t slot = 0; slot < CTemplate::STACK_SLOTS; ++slot)
        {
            units.push_back(Template(id).GetSlotUnit(stack, slot));
        }
        return units;
    }

    static void Move(CUnit* pUnit, int32_t to)
    {
        // A one-step path to the target. Starting movement is what moves a unit into the moving
        // stack.
        CPath path;
        path.Append(to);
        pUnit->AddMovement(path, true);
    }
};

TEST_F(unit_stacks, the_stacks_stand_around_the_unit_point_at_the_map_height_on_land_and_at_sea_level_at_sea)
{
    for (int32_t const id : { SERRANCE, SEA })
    {
        SCOPED_TRACE(id);
        CTemplate& province = Template(id);
        // Moves the unit point 10 right and 20 down from the anchor. The stack x and z are checked
        // relative to the anchor, while heights are read at the absolute point.
        province.SetUnitPoint(CPixel(province.GetAnchor().x + 10, province.GetAnchor().y + 20));
        CHeightsByPoint const heights;
        province.CalculateUnitPositions(&heights);
        float const ux = static_cast<float>(province.GetUnitPoint().x);
        float const uy = static_cast<float>(province.GetUnitPoint().y);
        struct SCase
        {
            CTemplate::UNIT_STACK m_eStack;
            float m_fX;
            float m_fY;
        };
        for (SCase const entry : { SCase{ CTemplate::STACK_MOVING, 0.0f, 0.0f },
                                   SCase{ CTemplate::STACK_STANDING, 1.2f, -1.2f },
                                   SCase{ CTemplate::STACK_ATTACKING, -0.8f, -0.8f },
                                   SCase{ CTemplate::STACK_DEFENDING, 0.8f, 0.8f } })
        {
            CTemplate::SStackPoint const& position = province.GetUnitPosition(entry.m_eStack);
            EXPECT_FLOAT_EQ(position.x, 10.0f + entry.m_fX) << entry.m_eStack;
            EXPECT_FLOAT_EQ(position.z, 20.0f + entry.m_fY) << entry.m_eStack;
            // Worked example for the defending stack on land: (ux + 0.8) + 1000 × (uy + 0.8). A
            // sea province always stands at height 0.
            float const height = province.IsLand() ? (ux + entry.m_fX) + 1000.0f * (uy + entry.m_fY) : 0.0f;
            EXPECT_FLOAT_EQ(position.y, height) << entry.m_eStack;
        }
    }
}

TEST_F(unit_stacks, an_eighth_standing_unit_has_a_stack_but_no_shield_until_it_changes_state_with_room)
{
    CTemplate& province = Template(SERRANCE);
    province.ClearStacks();
    std::vector<CArmy*> armies;
    // Eight armies are placed for seven slots, so the last one cannot get a slot.
    for (int i = 0; i < 8; ++i)
    {
        armies.push_back(Army(SERRANCE));
    }
    // The first seven armies fill slots 0 to 6 in the order they arrived.
    EXPECT_EQ(Slots(SERRANCE, CTemplate::STACK_STANDING), std::vector<CUnit*>(armies.begin(), armies.begin() + 7));
    CArmy* const pEighth = armies[7];
    // The eighth army belongs to the standing stack but has no slot, and so no shield.
    EXPECT_EQ(province.GetUnitStack(pEighth), CTemplate::STACK_STANDING);
    EXPECT_EQ(province.GetShield(pEighth), nullptr);
    EXPECT_EQ(province.GetSlotOf(pEighth), -1);
    // One of the seven leaves: a gap, and still no shield for the eighth.
    armies[2]->SetLocation(Province(VAUMARRE));
    EXPECT_EQ(province.GetUnitStack(armies[2]), -1);
    EXPECT_EQ(Template(VAUMARRE).GetUnitStack(armies[2]), CTemplate::STACK_STANDING);
    EXPECT_EQ(province.GetSlotUnit(CTemplate::STACK_STANDING, 2), nullptr);
    EXPECT_EQ(province.GetShield(pEighth), nullptr);
    // It starts moving: the moving stack has room.
    Move(pEighth, VAUMARRE);
    EXPECT_EQ(province.GetUnitStack(pEighth), CTemplate::STACK_MOVING);
    ASSERT_NE(province.GetShield(pEighth), nullptr);
    EXPECT_EQ(province.GetSlotUnit(CTemplate::STACK_MOVING, 0), pEighth);
}

TEST_F(unit_stacks, a_unit_that_starts_moving_takes_its_shield_to_the_moving_stack_and_the_standing_stack_closes_up)
{
    CTemplate& province = Template(SERRANCE);
    province.ClearStacks();
    // Called without a heights object, unlike the first test.
    province.CalculateUnitPositions();
    CArmy* const pFirst = Army(SERRANCE);
    CArmy* const pSecond = Army(SERRANCE);
    CArmy* const pThird = Army(SERRANCE);
    // The first army leaves the standing stack, and the others shift up: pSecond to slot 0, pThird
    // to slot 1.
    Move(pFirst, VAUMARRE);
    EXPECT_EQ(Slots(SERRANCE, CTemplate::STACK_STANDING),
              std::vector<CUnit*>({ pSecond, pThird, nullptr, nullptr, nullptr, nullptr, nullptr }));
    EXPECT_EQ(province.GetSlotOf(pFirst), 0);
    EXPECT_EQ(province.GetUnitStack(pFirst), CTemplate::STACK_MOVING);
    // Shields: stack position + the slot's offset + the army's height.
    CTemplate::SStackPoint const& standing = province.GetUnitPosition(CTemplate::STACK_STANDING);
    CTemplate::SUnitShield const* const pShield = province.GetShield(pThird);
    ASSERT_NE(pShield, nullptr);
    // Worked example for pThird in slot 1: x + 0.3, then y - 0.1 for the slot plus 4.5 for an
    // army, then z + 1.0.
    EXPECT_FLOAT_EQ(pShield->m_Translation.x, standing.x + 0.3f);
    EXPECT_FLOAT_EQ(pShield->m_Translation.y, standing.y - 0.1f + 4.5f);
    EXPECT_FLOAT_EQ(pShield->m_Translation.z, standing.z + 1.0f);
    // Stopped again, it goes back to the standing stack's end.
    pFirst->CancelMovement();
    EXPECT_EQ(Slots(SERRANCE, CTemplate::STACK_STANDING),
              std::vector<CUnit*>({ pSecond, pThird, pFirst, nullptr, nullptr, nullptr, nullptr }));
    EXPECT_EQ(Slots(SERRANCE, CTemplate::STACK_MOVING), std::vector<CUnit*>(7, nullptr));
}

TEST_F(unit_stacks, a_removed_unit_leaves_a_gap_until_the_next_shield_comes_into_its_stack)
{
    CTemplate& province = Template(SERRANCE);
    province.ClearStacks();
    CArmy* const pFirst = Army(SERRANCE);
    CArmy* const pSecond = Army(SERRANCE);
    CArmy* const pThird = Army(SERRANCE);
    // Deleting the middle army leaves slot 1 empty, and pThird stays in slot 2.
    m_pGame->DeleteUnit(pSecond);
    EXPECT_EQ(Slots(SERRANCE, CTemplate::STACK_STANDING),
              std::vector<CUnit*>({ pFirst, nullptr, pThird, nullptr, nullptr, nullptr, nullptr }));
    // A newcomer fills the first free slot, here 1, rather than the end of the stack.
    CArmy* const pFourth = Army(SERRANCE);
    EXPECT_EQ(Slots(SERRANCE, CTemplate::STACK_STANDING),
              std::vector<CUnit*>({ pFirst, pFourth, pThird, nullptr, nullptr, nullptr, nullptr }));
}

TEST_F(unit_stacks, a_fleet_in_port_shows_no_shield_and_the_same_fleet_at_sea_does)
{
    ASSERT_TRUE(Province(SERRANCE)->HasPort());
    CNavy* const pFleet = Place<CNavy>("SRN", SERRANCE);
    // A fleet in its port is in no stack of the land province.
    EXPECT_EQ(Template(SERRANCE).GetUnitStack(pFleet), -1);
    EXPECT_EQ(Template(SERRANCE).GetShield(pFleet), nullptr);
    pFleet->SetLocation(Province(SEA));
    EXPECT_EQ(Template(SEA).GetUnitStack(pFleet), CTemplate::STACK_STANDING);
    CTemplate::SUnitShield const* const pShield = Template(SEA).GetShield(pFleet);
    ASSERT_NE(pShield, nullptr);
    int32_t const slot = Template(SEA).GetSlotOf(pFleet);
    ASSERT_GE(slot, 0);
    // A fleet's shield stands lower than an army's.
    CTemplate::SStackPoint const& standing = Template(SEA).GetUnitPosition(CTemplate::STACK_STANDING);
    // These are the y offsets per slot, and slots 5 and 6 share -0.5. A fleet adds 2.5, where an
    // army adds 4.5.
    float const offsets[] = { 0.0f, -0.1f, -0.2f, -0.3f, -0.4f, -0.5f, -0.5f };
    EXPECT_FLOAT_EQ(pShield->m_Translation.y, standing.y + offsets[slot] + 2.5f);
    // Going back into port takes the fleet out of the sea stack, and it joins no stack in the port
    // province.
    pFleet->SetLocation(Province(SERRANCE));
    EXPECT_EQ(Template(SEA).GetUnitStack(pFleet), -1);
    EXPECT_EQ(Template(SERRANCE).GetUnitStack(pFleet), -1);
}

TEST_F(unit_stacks, in_a_battle_the_attackers_and_the_defenders_stand_apart_and_a_retreat_shows)
{
    // Corvalle's army in Ansarne; a Serranese army arrives and attacks (the two are at war).
    constexpr int32_t ANSARNE = 28;
    CArmy* const pDefender = Army(ANSARNE, "CRV");
    Arm(pDefender);
    CArmy* const pAttacker = Army(ANSARNE);
    Arm(pAttacker);
    // Reporting the arrival starts the battle, so both armies are in combat before their stacks
    // are read.
    m_pGame->AccessCombatManager().NewUnitArrived(pAttacker, Province(ANSARNE));
    ASSERT_TRUE(pAttacker->InCombat());
    ASSERT_TRUE(pDefender->InCombat());
    EXPECT_EQ(Template(ANSARNE).GetUnitStack(pAttacker), CTemplate::STACK_ATTACKING);
    EXPECT_EQ(Template(ANSARNE).GetUnitStack(pDefender), CTemplate::STACK_DEFENDING);
    EXPECT_EQ(Template(ANSARNE).GetSlotUnit(CTemplate::STACK_ATTACKING, 0), pAttacker);
    // Ordered away, the attacker retreats: moving, its shield marked.
    Move(pAttacker, 27);
    EXPECT_TRUE(pAttacker->IsRetreating());
    EXPECT_EQ(Template(ANSARNE).GetUnitStack(pAttacker), CTemplate::STACK_MOVING);
    ASSERT_NE(Template(ANSARNE).GetShield(pAttacker), nullptr);
    EXPECT_EQ(Template(ANSARNE).GetShield(pAttacker)->m_nSuperState, 2);
}

TEST_F(unit_stacks, a_cleared_province_forgets_its_stacks)
{
    CArmy* const pArmy = Army(SERRANCE);
    // Placing an army alone gives it a shield straight away.
    ASSERT_NE(Template(SERRANCE).GetShield(pArmy), nullptr);
    Template(SERRANCE).ClearStacks();
    EXPECT_EQ(Template(SERRANCE).GetUnitStack(pArmy), -1);
    EXPECT_EQ(Template(SERRANCE).GetShield(pArmy), nullptr);
    for (int32_t stack = 0; stack < CTemplate::NUM_UNIT_STACKS; ++stack)
    {
        for (int32_t slot = 0; slot < CTemplate::STACK_SLOTS; ++slot)
        {
            EXPECT_EQ(Template(SERRANCE).GetSlotUnit(stack, slot), nullptr);
        }
    }
    // A stack or slot out of range returns null instead of reading outside the stacks.
    EXPECT_EQ(Template(SERRANCE).GetSlotUnit(-1, 0), nullptr);
    EXPECT_EQ(Template(SERRANCE).GetSlotUnit(0, CTemplate::STACK_SLOTS), nullptr);
    // Leaving a province whose stacks were cleared is harmless.
    pArmy->SetLocation(Province(VAUMARRE));
    // The army enters Vaumarre's standing stack as usual.
    EXPECT_EQ(Template(VAUMARRE).GetUnitStack(pArmy), CTemplate::STACK_STANDING);
}
} // namespace
