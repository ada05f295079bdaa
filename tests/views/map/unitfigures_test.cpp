// The units' figures over a running sample-world game: a standing army's standing figure, a moved army walking after the next day, one figure for two standing armies, and a game whose units the map reads hashing as one it never drew.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "game/commands/unitcommands.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/world/digest.h"
#include "graphics/render/graphicsset.h"
#include "views/map/graphicalmap.h"
#include "views/map/provinceinterface.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"
#include "views/map/shieldobject.h"
#include "views/map/unitfigures.h"

#include "tests/game/commands/forcesgame.h"

namespace
{
using namespace forcestest;

// Each test plays the sample world through forces_game and adds three things: a graphics set with
// the culture animations, a graphical map over the game's map, and the unit figures that this map
// reads as its unit avatars.
class figures_on_the_map : public forces_game
{
protected:
    void SetUp() override
    {
        forces_game::SetUp();
        m_pGraphics = std::make_unique<CRZ5Graphics>(nullptr, nullptr, m_Settings);
        // Setup stops here unless reading the interface definitions returns 4.
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4);
        CRZ5SmallAvatarRepository Repository;
        Repository.ReadFromFolder(CString("gfx\\anims\\"), *m_pGraphics);
        // Without this culture's walk animation, the tests that expect dozavere figures to walk
        // could not pass.
        ASSERT_NE(m_pGraphics->GetType(CString("dozavere_1_walk")), nullptr);
        m_pMap = std::make_unique<CRZ5GraphicalMap>(*m_pGraphics, *CMap::AccessInstance());
        m_pFigures = std::make_unique<CUnitFigures>(*m_pMap);
        // The map keeps this raw pointer, which is why TearDown resets the figures before the map.
        m_pMap->SetUnitAvatars(m_pFigures.get());
    }
    void TearDown() override
    {
        // The figures go before the map they stand on.
        m_pFigures.reset();
        m_pMap.reset();
        // The map was built on a reference to the graphics set, so the set is released last.
        m_pGraphics.reset();
        forces_game::TearDown();
        // The played country went with its game.
        m_pPlayed = nullptr;
        m_pPlayedAI = nullptr;
    }
    // The frame's update of one province's record, in view, near.
    void Frame(int32_t province)
    {
        CProvinceInterface* const pRecord = m_pMap->GetProvince(province);
        ASSERT_NE(pRecord, nullptr);
        // Marking the record's collision object as in the frustum lets the update treat the
        // province as in view. The figures passed in are then built or refreshed for the units
        // there.
        pRecord->GetCollisionObject()->SetInFrustum(true);
        pRecord->Update(*m_pGraphics, m_pMap->GetObjectSet(), *m_pMap, false, 0, m_pFigures.get());
    }
    // A land province of Serrane's where no unit stands, with a neighbour it may walk to.
    int32_t QuietProvince() const
    {
        // Ids are scanned upward from 1 and the lowest matching id is returned.
        for (int32_t id = 1; id < CMap::AccessInstance()->GetMaxNumberOfProvinces(); ++id)
        {
            CProvince* const pProvince = Province(id);
            if (pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand() &&
                pProvince->GetOwner() == Tag("SRN") && pProvince->GetUnits().IsEmpty() &&
                m_pMap->GetProvince(id) != nullptr && NeighbourOf(id) != 0)
            {
                return id;
            }
        }
        // ADD_FAILURE marks the test as failed but lets it go on, with SERRANCE as the province.
        ADD_FAILURE() << "every province of Serrane's has units";
        return SERRANCE;
    }
    // A land neighbour of the province owned by Serrane.
    int32_t NeighbourOf(int32_t id) const
    {
        CProvinceTemplate const* const pTemplate = Province(id)->GetTemplate();
        // Neighbours are tried in adjacency order. A result of 0 means none qualifies, which is
        // how QuietProvince rejects a province.
        for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
        {
            CProvince* const pNext = Province(pTemplate->GetNeighbour(i));
            if (pNext != nullptr && pNext->GetTemplate()->IsLand() && pNext->GetOwner() == Tag("SRN"))
            {
                return pNext->GetID();
            }
        }
        return 0;
    }
    CRZ5SmallAvatar* FigureOf(CUnit const& unit) const
    {
        CUnitFigures::SFigure const* const pFigure = m_pFigures->Find(unit);
        // Null when the figures hold no entry for the unit, or when the entry has no avatar.
        return pFigure != nullptr ? pFigure->pAvatar : nullptr;
    }

    CGraphicsSettings m_Settings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5GraphicalMap> m_pMap;
    std::unique_ptr<CUnitFigures> m_pFigures;
};

TEST_F(figures_on_the_map, a_standing_army_shows_one_standing_figure_of_its_culture_facing_as_it_rests)
{
    int32_t const here = QuietProvince();
    CArmy* const pArmy = Army("SRN", here, 3);
    Frame(here);
    CRZ5SmallAvatar* const pFigure = FigureOf(*pArmy);
    ASSERT_NE(pFigure, nullptr);
    EXPECT_EQ(m_pFigures->GetCount(), 1);
    EXPECT_EQ(m_pFigures->Find(*pArmy)->Type, CString("dozavere_1"));
    EXPECT_EQ(CUnitFigures::CountryTexture(*pArmy), CString("SRN_1"));
    EXPECT_TRUE(pFigure->IsActive());
    EXPECT_EQ(pFigure->GetAnimationName(), CString("idle"));
    // A standing figure plays its idle animation, and the idle object is the current one.
    EXPECT_EQ(pFigure->GetCurrent(), pFigure->GetIdle());
    ASSERT_NE(pFigure->GetIdle(), nullptr);
    EXPECT_TRUE(pFigure->GetIdle()->IsActive());
    EXPECT_FALSE(pFigure->IsZoomedOut());
    EXPECT_EQ(pFigure->GetShield()->GetCountryTag().GetID(), Tag("SRN").GetID());
    // Turned to the rest facing, at the army's scale.
    EXPECT_FLOAT_EQ(m_pFigures->Find(*pArmy)->fFacing, CUnitFigures::ARMY_REST);
    // The world matrix's (0, 0) element is the cosine of the facing times the army scale, as a
    // rotation about the vertical axis with uniform scale gives.
    EXPECT_NEAR(pFigure->GetWorld()(0, 0), std::cos(CUnitFigures::ARMY_REST) * CUnitFigures::ARMY_SCALE, 1e-5);
    EXPECT_EQ(m_pFigures->Find(*pArmy)->nProvince, here);
    EXPECT_EQ(m_pFigures->Find(*pArmy)->nStack, CProvinceTemplate::STACK_STANDING);
    // Zoomed out only the shield shows.
    m_pFigures->UpdateAvatar(*pArmy, 0.1f, true);
    EXPECT_TRUE(pFigure->IsZoomedOut());
    EXPECT_EQ(pFigure->GetShownObject(), pFigure->GetShield());
}

TEST_F(figures_on_the_map, an_army_ordered_to_move_walks_towards_its_next_province_after_the_next_day)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE, 3);
    Frame(SERRANCE);
    // The order is posted through the game, so the army only starts moving; a day later it is
    // still in SERRANCE.
    Post(new CMoveOrderCommand(pArmy, BREVAUX, true));
    ASSERT_TRUE(pArmy->IsMoving());
    RunDays(1);
    ASSERT_EQ(pArmy->GetLocation()->GetID(), SERRANCE);
    Frame(SERRANCE);
    CRZ5SmallAvatar* const pFigure = FigureOf(*pArmy);
    ASSERT_NE(pFigure, nullptr);
    EXPECT_TRUE(pFigure->IsActive());
    EXPECT_EQ(pFigure->GetAnimationName(), CString("walk"));
    EXPECT_EQ(pFigure->GetCurrent(), pFigure->GetWalk());
    // Facing the next province, from the two provinces' unit points.
    CMapPoint const a(Province(SERRANCE)->GetTemplate()->GetUnitPoint());
    CMapPoint const b(Province(pArmy->GetNextTarget()->GetID())->GetTemplate()->GetUnitPoint());
    // The expected facing is the angle from the army's unit point a to the next province's point
    // b, with the y difference reversed and turned a quarter turn (1.5707964 is pi/2 as a float).
    // It must differ from the rest facing, or this check could not tell walking from resting.
    float const facing = std::atan2(a.y - b.y, b.x - a.x) + 1.5707964f;
    EXPECT_FLOAT_EQ(m_pFigures->Find(*pArmy)->fFacing, facing);
    EXPECT_NE(facing, CUnitFigures::ARMY_REST);
    EXPECT_EQ(m_pFigures->Find(*pArmy)->nStack, CProvinceTemplate::STACK_MOVING);
    // Standing again once it arrives.
    for (int32_t day = 0; day < 120 && pArmy->IsMoving(); ++day)
    {
        RunDays(1);
    }
    ASSERT_FALSE(pArmy->IsMoving());
    // The frame is taken where the army now stands, since the figure entry follows the unit's
    // current province.
    Frame(pArmy->GetLocation()->GetID());
    EXPECT_EQ(pFigure->GetAnimationName(), CString("idle"));
    EXPECT_FLOAT_EQ(m_pFigures->Find(*pArmy)->fFacing, CUnitFigures::ARMY_REST);
    EXPECT_EQ(m_pFigures->Find(*pArmy)->nProvince, pArmy->GetLocation()->GetID());
    EXPECT_EQ(m_pFigures->Find(*pArmy)->nStack, CProvinceTemplate::STACK_STANDING);
}

TEST_F(figures_on_the_map, two_standing_armies_show_one_figure_and_a_moving_one_shows_its_own)
{
    PlayAs("SRN");
    int32_t const here = QuietProvince();
    CArmy* const pFirst = Army("SRN", here, 2);
    CArmy* const pSecond = Army("SRN", here, 2);
    Frame(here);
    // Both armies get an entry, but the sum of their IsActive flags shows that exactly one figure
    // is drawn for the pair.
    EXPECT_EQ(m_pFigures->GetCount(), 2);
    ASSERT_NE(FigureOf(*pFirst), nullptr);
    ASSERT_NE(FigureOf(*pSecond), nullptr);
    EXPECT_EQ(static_cast<int>(FigureOf(*pFirst)->IsActive()) + static_cast<int>(FigureOf(*pSecond)->IsActive()), 1);
    // Once the second army moves it leaves the standing stack, so both figures show and the mover
    // walks.
    Post(new CMoveOrderCommand(pSecond, NeighbourOf(here), true));
    ASSERT_TRUE(pSecond->IsMoving());
    RunDays(1);
    ASSERT_EQ(pSecond->GetLocation()->GetID(), here);
    Frame(here);
    EXPECT_TRUE(FigureOf(*pFirst)->IsActive());
    EXPECT_TRUE(FigureOf(*pSecond)->IsActive());
    EXPECT_EQ(FigureOf(*pSecond)->GetAnimationName(), CString("walk"));
}

TEST_F(figures_on_the_map, a_rebel_armys_new_look_waits_until_it_stands_still)
{
    // Rebels take the look of the province's owner: a new owner of another
    // culture gives them a new figure, but not while they march.
    int32_t const here = QuietProvince();
    CArmy* const pRebels = Army("REB", here, 2);
    Frame(here);
    CUnitFigures::SFigure const* const pFigure = m_pFigures->Find(*pRebels);
    ASSERT_NE(pFigure, nullptr);
    CString const before = pFigure->Type;
    // rfind with position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(std::string(before.GetCharPtr()).rfind("dozavere_", 0), 0u) << before.GetCharPtr();
    CPath path;
    path.Append(NeighbourOf(here));
    // The movement is added straight to the unit rather than posted as a command.
    pRebels->AddMovement(path, true);
    ASSERT_TRUE(pRebels->IsMoving());
    // The new owner changes what FigureType reports for the rebels, but the stored entry keeps its
    // old type while they march.
    Province(here)->SetOwner(Tag("QSH"));
    CString const after = CUnitFigures::FigureType(*pRebels);
    ASSERT_EQ(std::string(after.GetCharPtr()).rfind("qesharic_", 0), 0u) << after.GetCharPtr();
    Frame(here);
    EXPECT_EQ(pFigure->Type, before);
    EXPECT_EQ(pFigure->Animation, CString("walk"));
    // Cancelling the movement lets the next frame apply the new type together with the idle
    // animation.
    pRebels->CancelMovement();
    Frame(here);
    EXPECT_EQ(pFigure->Type, after);
    EXPECT_EQ(pFigure->Animation, CString("idle"));
    ASSERT_NE(pFigure->pAvatar, nullptr);
    EXPECT_EQ(pFigure->pAvatar->GetAnimationName(), CString("idle"));
    // Rebels and natives have no country texture.
    EXPECT_TRUE(CUnitFigures::CountryTexture(*pRebels).IsEmpty());
}

TEST_F(figures_on_the_map, a_fleet_shows_its_biggest_gun_ship_at_its_rest_facing)
{
    CNavy* const pFleet = Fleet("SRN", WESTERING_SEA, 2);
    // The fleet's expected figure is the key of the country's preferred big ship type, which must
    // carry cannons.
    CString const ship = Country("SRN")->GetSubunitTypePreferred(SUBUNIT_BIG_SHIP)->GetKey();
    ASSERT_GT(Country("SRN")->GetSubunitTypePreferred(SUBUNIT_BIG_SHIP)->GetBaseCannons(), 0);
    EXPECT_EQ(CUnitFigures::FigureType(*pFleet), ship);
    // The fleet is updated directly rather than through a province record. Its entry then holds
    // the sea province and the fleet's rest facing.
    m_pFigures->UpdateAvatar(*pFleet, 0.1f, false);
    CUnitFigures::SFigure const* const pFigure = m_pFigures->Find(*pFleet);
    ASSERT_NE(pFigure, nullptr);
    EXPECT_EQ(pFigure->Type, ship);
    EXPECT_FLOAT_EQ(pFigure->fFacing, CUnitFigures::FLEET_REST);
    EXPECT_EQ(pFigure->nProvince, WESTERING_SEA);
}

TEST_F(figures_on_the_map, a_disbanded_armys_figure_goes_when_the_figures_are_pruned_and_a_unit_nowhere_has_none)
{
    int32_t const here = QuietProvince();
    CArmy* const pArmy = Army("SRN", here, 1);
    CArmy* const pKept = Army("SRN", here, 1);
    Frame(here);
    ASSERT_EQ(m_pFigures->GetCount(), 2);
    Country("SRN")->RemoveUnit(pArmy);
    // The army is removed from its country and deleted, which leaves its figure entry stale until
    // Prune drops it.
    delete pArmy;
    m_pFigures->Prune();
    EXPECT_EQ(m_pFigures->GetCount(), 1);
    EXPECT_NE(m_pFigures->Find(*pKept), nullptr);
    // A unit that stands nowhere has no figure.
    CArmy const loose;
    EXPECT_EQ(m_pFigures->GetAvatar(loose), nullptr);
    EXPECT_EQ(m_pFigures->GetCount(), 1);
}

TEST_F(figures_on_the_map, a_game_whose_units_the_map_reads_every_day_hashes_as_one_never_drawn)
{
    // The same days twice from the same start: once with every province with
    // units updated on the map each day, once without a map reading them.
    auto const play = [this](bool drawn) {
        // The counter is reset so that both runs start from the same value.
        m_nRaised = 0;
        PlayAs("SRN");
        CArmy* const pArmy = Army("SRN", SERRANCE, 3);
        Army("SRN", SERRANCE, 2);
        Post(new CMoveOrderCommand(pArmy, BREVAUX, true));
        for (int32_t day = 0; day < 40; ++day)
        {
            RunDays(1);
            // drawn sits in the loop condition, so the plain run updates no province record at
            // all.
            for (int32_t id = 1; drawn && id < CMap::AccessInstance()->GetMaxNumberOfProvinces(); ++id)
            {
                CProvince const* const pProvince = Province(id);
                if (pProvince != nullptr && !pProvince->GetVisibleUnits().IsEmpty() && m_pMap->GetProvince(id) != nullptr)
                {
                    Frame(id);
                }
            }
        }
        if (drawn)
        {
            // Only the drawn run must have made figures, at least one for each of the two armies.
            EXPECT_GE(m_pFigures->GetCount(), 2);
        }
        return ComputeDigest(*m_pGame);
    };
    uint64_t const drawn = play(true);
    // The fixture's teardown and setup run again, so the second run starts from a fresh fixture.
    TearDown();
    SetUp();
    uint64_t const plain = play(false);
    // No frame ran in the second run, so it has no figures, yet its digest must still match the
    // drawn run's.
    EXPECT_EQ(m_pFigures->GetCount(), 0);
    EXPECT_EQ(FormatDigest(drawn), FormatDigest(plain));
}
} // namespace
