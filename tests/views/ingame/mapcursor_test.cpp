// The mouse cursor over the map: every row of the move cursor's table for selected armies and fleets, the frame's
// choice around it, and the facts read from the sample game for a selected army.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/country/country.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "support/samplegame.h"
#include "views/ingame/mapcursor.h"

namespace
{
using mapcursor::ETarget;
using mapcursor::SMoveFacts;

// A single table row: the label printed on failure, the facts passed to MoveCursor and the cursor
// expected.
struct SRow
{
    char const* pSituation;
    SMoveFacts Facts;
    int32_t nCursor;
};

// Only the target kind and the fleet flag are set here. Every other flag keeps the value
// SMoveFacts gives it, so each row states just the flags its situation names.
SMoveFacts Facts(ETarget eTarget, bool bFleet)
{
    SMoveFacts Made;
    Made.eTarget = eTarget;
    Made.bFleetSelected = bFleet;
    return Made;
}

// Takes a copy, applies the lambda to it and returns it, so a row is built in one expression.
template <typename Change>
SMoveFacts With(SMoveFacts Made, Change change)
{
    change(Made);
    return Made;
}

TEST(MapCursor, EveryRowOfTheMoveCursorTableInItsOrder)
{
    ETarget const LAND = ETarget::LAND_PROVINCE;
    ETarget const SEA = ETarget::SEA_PROVINCE;
    // The row order follows the table's precedence. The first row has every flag an attack needs
    // and still expects SELECTED, because the interface under the mouse wins. Likewise "fleet: own
    // land without a port" is owned and reachable but gives NO_MOVE, because a fleet needs a port
    // on land.
    std::vector<SRow> const Rows = {
        {"interface under the mouse, over an enemy army",
         With(Facts(ETarget::OTHER_UNIT, false), [](SMoveFacts& f) { f.bGuiUnderMouse = f.bEnemyUnit = f.bSameKind = true; }),
         mapcursor::SELECTED},
        {"no target", Facts(ETarget::NOTHING, false), mapcursor::SELECTED},
        {"the player's own unit", Facts(ETarget::PLAYERS_UNIT, true), mapcursor::SELECTED},
        {"enemy fleet for a fleet",
         With(Facts(ETarget::OTHER_UNIT, true), [](SMoveFacts& f) { f.bEnemyUnit = f.bSameKind = true; }),
         mapcursor::ATTACK_MOVE},
        {"enemy army for an army",
         With(Facts(ETarget::OTHER_UNIT, false), [](SMoveFacts& f) { f.bEnemyUnit = f.bSameKind = true; }),
         mapcursor::ATTACK_MOVE},
        {"enemy army for a fleet", With(Facts(ETarget::OTHER_UNIT, true), [](SMoveFacts& f) { f.bEnemyUnit = true; }),
         mapcursor::NO_MOVE},
        {"a neutral army", With(Facts(ETarget::OTHER_UNIT, false), [](SMoveFacts& f) { f.bSameKind = true; }),
         mapcursor::NO_MOVE},
        {"a port or centre of trade", Facts(ETarget::OTHER_SELECTABLE, false), mapcursor::SELECTED},
        {"fleet: own land with a port",
         With(Facts(LAND, true), [](SMoveFacts& f) { f.bHasPort = f.bOwnedByPlayer = true; }),
         mapcursor::FRIENDLY_MOVE},
        {"fleet: reachable foreign port",
         With(Facts(LAND, true), [](SMoveFacts& f) { f.bHasPort = f.bFleetCanMoveTo = true; }),
         mapcursor::FRIENDLY_MOVE},
        {"fleet: foreign port out of reach", With(Facts(LAND, true), [](SMoveFacts& f) { f.bHasPort = true; }),
         mapcursor::NO_MOVE},
        {"fleet: own land without a port",
         With(Facts(LAND, true), [](SMoveFacts& f) { f.bOwnedByPlayer = f.bFleetCanMoveTo = true; }),
         mapcursor::NO_MOVE},
        {"fleet: sea with an enemy fleet",
         With(Facts(SEA, true), [](SMoveFacts& f) { f.bEnemyFleetThere = f.bDiscovered = true; }),
         mapcursor::ATTACK_MOVE},
        {"fleet: discovered sea", With(Facts(SEA, true), [](SMoveFacts& f) { f.bDiscovered = true; }),
         mapcursor::FRIENDLY_MOVE},
        {"fleet: undiscovered sea", Facts(SEA, true), mapcursor::EXPLORATION},
        {"army at sea: port with access",
         With(Facts(LAND, false), [](SMoveFacts& f) { f.bArmyAtSea = f.bHasPort = f.bPlayerHasAccess = true; }),
         mapcursor::EMBARK},
        {"army at sea: own land without a port",
         With(Facts(LAND, false), [](SMoveFacts& f) { f.bArmyAtSea = f.bOwnedByPlayer = f.bPlayerHasAccess = true; }),
         mapcursor::NO_MOVE},
        {"army at sea: port without access",
         With(Facts(LAND, false), [](SMoveFacts& f) { f.bArmyAtSea = f.bHasPort = true; }), mapcursor::NO_MOVE},
        {"army: own land", With(Facts(LAND, false), [](SMoveFacts& f) { f.bOwnedByPlayer = true; }),
         mapcursor::FRIENDLY_MOVE},
        {"army: enemy land", With(Facts(LAND, false), [](SMoveFacts& f) { f.bOwnedByEnemy = f.bDiscovered = true; }),
         mapcursor::ATTACK_MOVE},
        {"army: sea with a fleet to board",
         With(Facts(SEA, false), [](SMoveFacts& f) { f.bLoadingFleetThere = f.bDiscovered = true; }),
         mapcursor::EMBARK},
        {"army: sea without one", With(Facts(SEA, false), [](SMoveFacts& f) { f.bDiscovered = true; }),
         mapcursor::NO_MOVE},
        {"army: sea with an enemy fleet only",
         With(Facts(SEA, false), [](SMoveFacts& f) { f.bEnemyFleetThere = f.bDiscovered = true; }),
         mapcursor::NO_MOVE},
        {"army: allied or open land",
         With(Facts(LAND, false), [](SMoveFacts& f) { f.bFriendlyOwner = f.bDiscovered = true; }),
         mapcursor::FRIENDLY_MOVE},
        {"army: other discovered land", With(Facts(LAND, false), [](SMoveFacts& f) { f.bDiscovered = true; }),
         mapcursor::NO_MOVE},
        {"army: undiscovered land", Facts(LAND, false), mapcursor::EXPLORATION},
    };
    for (SRow const& Row : Rows)
    {
        // Each row is checked on its own, and the label says which one failed.
        EXPECT_EQ(mapcursor::MoveCursor(Row.Facts), Row.nCursor) << Row.pSituation;
    }
}

TEST(MapCursor, TheFrameDragsSelectsOrMovesByTheSelection)
{
    // These are the same facts as the "enemy army for an army" row, so the only thing that varies
    // between cases is the selection state.
    SMoveFacts const Enemy =
        With(Facts(ETarget::OTHER_UNIT, false), [](SMoveFacts& f) { f.bEnemyUnit = f.bSameKind = true; });
    struct SCase
    {
        char const* pSituation;
        mapcursor::SSelectionState State;
        int32_t nCursor;
    };
    // A dragged box gives DRAG_SELECT whether or not anything is selected. A held left button,
    // nothing selected, or a selected province or centre of trade gives NORMAL. Only with units
    // selected does the move cursor table decide: ATTACK_MOVE for an army and NO_MOVE for a fleet.
    for (SCase const& Case : {
             SCase{"a box dragged over a selected army", {true, true, 1, 0}, mapcursor::DRAG_SELECT},
             SCase{"a box dragged with nothing selected", {true, true, 0, -1}, mapcursor::DRAG_SELECT},
             SCase{"nothing selected", {false, false, 0, -1}, mapcursor::NORMAL},
             SCase{"the left button held on the map", {false, true, 1, 0}, mapcursor::NORMAL},
             SCase{"a province selected", {false, false, 1, 2}, mapcursor::NORMAL},
             SCase{"a centre of trade selected", {false, false, 1, 4}, mapcursor::NORMAL},
             SCase{"an army selected", {false, false, 2, 0}, mapcursor::ATTACK_MOVE},
             SCase{"a fleet selected", {false, false, 1, 1}, mapcursor::NO_MOVE},
         })
    {
        // The target is an enemy army: an attack for armies, no move for fleets.
        SMoveFacts Asked = Enemy;
        // nFirstKind 1 marks a fleet. For a fleet the enemy army is of another kind, so bSameKind
        // is false and the table gives NO_MOVE, as in the "enemy army for a fleet" row.
        Asked.bFleetSelected = Case.State.nFirstKind == 1;
        Asked.bSameKind = !Asked.bFleetSelected;
        EXPECT_EQ(mapcursor::FrameCursor(Case.State, Asked), Case.nCursor) << Case.pSituation;
    }
}

// The sample game played as SRN, once for the suite.
class MapCursorInGame : public ::testing::Test
{
protected:
    // The sample game is loaded once for the whole suite, played as SRN. The result is kept in
    // s_bReady, so a failed load is reported by each test instead of breaking it.
    static void SetUpTestSuite()
    {
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 5, 30));
    }
    // Ends the game after the last test of the suite, using the pointer set in SetUpTestSuite.
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }
    // An ASSERT in SetUp stops the test body, so no test runs against a game that failed to load.
    void SetUp() override { ASSERT_TRUE(s_bReady); }

    static inline bool s_bReady = false;
    static inline CHeadlessGame* s_pGame = nullptr;
};

TEST_F(MapCursorInGame, AnArmysFactsComeFromTheGameWhichStaysAsItWas)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountryTag const Player = pGame->GetLocalHuman().GetCountryTag();
    CCountry* const pCountry = pGame->GetCountry(Player);
    CUnit* pArmy = nullptr;
    // The pArmy == nullptr check keeps the first army found that has a location.
    for (CUnit* pUnit : pCountry->GetUnits())
    {
        if (pUnit->IsArmy() && pUnit->GetLocation() != nullptr && pArmy == nullptr)
        {
            pArmy = pUnit;
        }
    }
    ASSERT_NE(pArmy, nullptr) << "the sample world's player needs an army";
    // The digest is taken before any fact is queried, so the final comparison shows that
    // MoveFactsFromGame changes nothing in the game.
    uint64_t const Before = ComputeDigest(*pGame);

    // Its own province: owned by the player.
    SMoveFacts const Home = mapcursor::MoveFactsFromGame(*pArmy, nullptr, pArmy->GetLocation(), Player, false);
    // The army's own province is land owned by the player, with no fleet selected and the army not
    // at sea. That matches the "army: own land" row and gives FRIENDLY_MOVE.
    EXPECT_EQ(Home.eTarget, ETarget::LAND_PROVINCE);
    EXPECT_TRUE(Home.bOwnedByPlayer);
    EXPECT_FALSE(Home.bFleetSelected);
    EXPECT_FALSE(Home.bArmyAtSea);
    EXPECT_EQ(mapcursor::MoveCursor(Home), mapcursor::FRIENDLY_MOVE);
    // Itself as the target: the player's own unit.
    SMoveFacts const Own = mapcursor::MoveFactsFromGame(*pArmy, pArmy, pArmy->GetLocation(), Player, false);
    // With the army itself as the target unit, the target is PLAYERS_UNIT, which MoveCursor maps
    // to SELECTED.
    EXPECT_EQ(Own.eTarget, ETarget::PLAYERS_UNIT);
    EXPECT_EQ(mapcursor::MoveCursor(Own), mapcursor::SELECTED);
    // Every neighbour: its kind and owner as the game has them; asking creates no relation.
    CProvinceTemplate const* const pTemplate = pArmy->GetLocation()->GetTemplate();
    // Each neighbour is compared with the game's own template and owner. A neighbour ID with no
    // province is skipped.
    for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
    {
        CProvince const* const pNeighbour = CMap::AccessInstance()->GetProvince(pTemplate->GetNeighbour(i));
        if (pNeighbour == nullptr)
        {
            continue;
        }
        SMoveFacts const Next = mapcursor::MoveFactsFromGame(*pArmy, nullptr, pNeighbour, Player, false);
        bool const bLand = pNeighbour->GetTemplate()->IsLand();
        // Per neighbour, only the target kind, player ownership and port are compared with the
        // game.
        EXPECT_EQ(Next.eTarget, bLand ? ETarget::LAND_PROVINCE : ETarget::SEA_PROVINCE) << pNeighbour->GetID();
        EXPECT_EQ(Next.bOwnedByPlayer, pNeighbour->GetOwner() == Player) << pNeighbour->GetID();
        EXPECT_EQ(Next.bHasPort, pNeighbour->GetTemplate()->HasPort()) << pNeighbour->GetID();
    }
    // With the interface under the mouse nothing else counts.
    EXPECT_EQ(mapcursor::MoveCursor(mapcursor::MoveFactsFromGame(*pArmy, nullptr, pArmy->GetLocation(), Player, true)),
              mapcursor::SELECTED);
    // The digests are compared as FormatDigest strings, so a failure prints both in that form.
    EXPECT_EQ(FormatDigest(ComputeDigest(*pGame)), FormatDigest(Before));
}
} // namespace
