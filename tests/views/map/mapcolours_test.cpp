// Map-mode colouring: tables of provinces in every mode, the mode settings, and the political and diplomacy modes on the sample world.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/data/id.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/terrain.h"
#include "game/province/province.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "port/platform/files.h"
#include "support/samplegame.h"
#include "views/map/mapcolours.h"
#include "views/map/provinceframe.h"
#include "views/map/provinceinterface.h"
#include "views/map/provincemanager.h"
#include "views/map/rz5camera.h"
#include "views/map/viewstexturemanager.h"

namespace
{
// Distinct opaque colours, each with alpha byte 0xff, so every expected fill or stripe in the
// table can be traced back to the one field of the facts it came from.
constexpr uint32_t OWNER_ARGB = 0xff102030u;
constexpr uint32_t OCCUPIER_ARGB = 0xff405060u;
constexpr uint32_t RELIGION_ARGB = 0xff708090u;
constexpr uint32_t STATE_RELIGION_ARGB = 0xffa0b0c0u;
constexpr uint32_t TRADE_ARGB = 0xffd0e0f0u;
// The fixed colours as the device form of their components.
constexpr uint32_t GREY_ARGB = 0xff7f7f7fu;
constexpr uint32_t DARK_GREY_ARGB = 0xff333333u;
// The diplomacy mode gives this to the reference country's own provinces and cores; the
// sample-world tests check the same value against the real game.
constexpr uint32_t OWN_GREEN_ARGB = 0xff00e500u;
// The diplomacy fill for a province whose standing toward the reference country is war.
constexpr uint32_t WAR_RED_ARGB = 0xffb20000u;

// Base facts for a discovered province whose owner exists and also controls it, so owner and
// controller share one colour. Its religion and the controller's state religion differ. Every
// table case starts from here and changes only what it tests.
SProvinceColourFacts OwnedProvince()
{
    SProvinceColourFacts F;
    F.bDiscovered = true;
    F.bHasOwner = true;
    F.bOwnerExists = true;
    F.nOwnerColour = OWNER_ARGB;
    F.nControllerColour = OWNER_ARGB;
    F.nReligionColour = RELIGION_ARGB;
    F.bControllerHasReligion = true;
    F.nControllerReligionColour = STATE_RELIGION_ARGB;
    return F;
}

// One row of the mode table: a mode, the facts of one province, and the fill and stripe colours
// expected for them. The name is printed when either comparison fails.
struct SColourCase
{
    char const* pName;
    EMapColouring eMode;
    SProvinceColourFacts Facts;
    uint32_t nFill;
    uint32_t nStripes;
};

// Copies the base owned province and lets the lambda change a few fields, so each case states only
// how it differs. For example, a lambda clearing bDiscovered gives a province that is undiscovered
// but otherwise owned.
template <typename Change>
SProvinceColourFacts With(Change const& Edit)
{
    SProvinceColourFacts F = OwnedProvince();
    Edit(F);
    return F;
}
} // namespace

TEST(MapColours, EveryModeColoursItsTableOfProvinces)
{
    // The controller's colour differs from the owner's, so the political and front-end rows can
    // expect the owner as fill and the occupier as stripes.
    auto const Occupied = With([](SProvinceColourFacts& F) {
        F.bOccupied = true;
        F.nControllerColour = OCCUPIER_ARGB;
    });
    auto const Undiscovered = With([](SProvinceColourFacts& F) { F.bDiscovered = false; });
    // Both bHasOwner and bOwnerExists are cleared here, unlike the later religion row that clears
    // only bOwnerExists.
    auto const Unowned = With([](SProvinceColourFacts& F) {
        F.bHasOwner = false;
        F.bOwnerExists = false;
    });
    // Each row is one mode and one province. The trade embargo row keeps the trade colour as fill
    // but expects DARK_GREY_ARGB stripes. The enemy-held core row expects WAR_RED_ARGB fill with
    // OWN_GREEN_ARGB stripes, so a core of the reference country still shows at war.
    SColourCase const Cases[] = {
        {"political, owned", EMapColouring::COUNTRY, OwnedProvince(), OWNER_ARGB, OWNER_ARGB},
        {"political, occupied: occupier stripes", EMapColouring::COUNTRY, Occupied, OWNER_ARGB, OCCUPIER_ARGB},
        {"political, no owner", EMapColouring::COUNTRY, Unowned, 0x99999999u, 0x99999999u},
        {"political, undiscovered", EMapColouring::COUNTRY, Undiscovered, 0x66666666u, 0x66666666u},
        {"front end, undiscovered still shows the owner", EMapColouring::FRONTEND, Undiscovered, OWNER_ARGB, OWNER_ARGB},
        {"front end, occupied", EMapColouring::FRONTEND, Occupied, OWNER_ARGB, OCCUPIER_ARGB},
        {"front end, no owner", EMapColouring::FRONTEND, Unowned, 0x99999999u, 0x99999999u},
        {"religion: the controller's state religion as stripes", EMapColouring::RELIGION, OwnedProvince(),
         RELIGION_ARGB, STATE_RELIGION_ARGB},
        {"religion, no owner", EMapColouring::RELIGION, Unowned, RELIGION_ARGB, RELIGION_ARGB},
        {"religion, the owner no longer exists", EMapColouring::RELIGION,
         With([](SProvinceColourFacts& F) { F.bOwnerExists = false; }), RELIGION_ARGB, RELIGION_ARGB},
        {"religion, undiscovered", EMapColouring::RELIGION, Undiscovered, 0x66666666u, 0x66666666u},
        {"trade, no centre", EMapColouring::TRADE, OwnedProvince(), GREY_ARGB, GREY_ARGB},
        {"trade, a centre", EMapColouring::TRADE, With([](SProvinceColourFacts& F) {
             F.bHasTradeCentre = true;
             F.nTradeColour = TRADE_ARGB;
         }),
         TRADE_ARGB, TRADE_ARGB},
        {"trade, an embargo", EMapColouring::TRADE, With([](SProvinceColourFacts& F) {
             F.bHasTradeCentre = true;
             F.nTradeColour = TRADE_ARGB;
             // The embargo changes only the stripes; the fill stays the trade centre's colour.
             F.bOwnerEmbargoesPlayer = true;
         }),
         TRADE_ARGB, DARK_GREY_ARGB},
        {"trade, undiscovered", EMapColouring::TRADE, Undiscovered, 0x66666666u, 0x66666666u},
        {"empire, emperor", EMapColouring::EMPIRE,
         With([](SProvinceColourFacts& F) {
             // The emperor row also sets the elector flag, yet expects a colour different from the
             // elector-only row, so being emperor wins over being an elector.
             F.bOwnerIsEmperor = true;
             F.bOwnerIsElector = true;
             F.bInEmpire = true;
         }),
         0xff00cc00u, 0xff00cc00u},
        {"empire, elector", EMapColouring::EMPIRE,
         With([](SProvinceColourFacts& F) {
             F.bOwnerIsElector = true;
             F.bInEmpire = true;
         }),
         0xff009900u, 0xff009900u},
        {"empire, member", EMapColouring::EMPIRE, With([](SProvinceColourFacts& F) { F.bInEmpire = true; }),
         0xff004c00u, 0xff004c00u},
        {"empire, outside", EMapColouring::EMPIRE, OwnedProvince(), GREY_ARGB, GREY_ARGB},
        {"empire, undiscovered", EMapColouring::EMPIRE, Undiscovered, 0x66666666u, 0x66666666u},
        {"diplomacy, own core", EMapColouring::ALLY, With([](SProvinceColourFacts& F) {
             F.eStanding = EMapStanding::SELF;
             F.bCoreOfReference = true;
         }),
         OWN_GREEN_ARGB, OWN_GREEN_ARGB},
        {"diplomacy, a core held by an enemy", EMapColouring::ALLY, With([](SProvinceColourFacts& F) {
             // A war standing on a core of the reference country.
             F.eStanding = EMapStanding::WAR;
             F.bCoreOfReference = true;
         }),
         WAR_RED_ARGB, OWN_GREEN_ARGB},
        {"diplomacy, war together", EMapColouring::ALLY,
         With([](SProvinceColourFacts& F) { F.eStanding = EMapStanding::WAR_TOGETHER; }), 0xff00cce5u, 0xff00cce5u},
        {"diplomacy, dependency", EMapColouring::ALLY,
         With([](SProvinceColourFacts& F) { F.eStanding = EMapStanding::DEPENDENCY; }), 0xff00b200u, 0xff00b200u},
        {"diplomacy, alliance", EMapColouring::ALLY,
         With([](SProvinceColourFacts& F) { F.eStanding = EMapStanding::ALLIANCE; }), 0xff00b2b2u, 0xff00b2b2u},
        {"diplomacy, royal marriage", EMapColouring::ALLY,
         With([](SProvinceColourFacts& F) { F.eStanding = EMapStanding::ROYAL_MARRIAGE; }), 0xff007f7fu, 0xff007f7fu},
        {"diplomacy, nothing", EMapColouring::ALLY, OwnedProvince(), GREY_ARGB, GREY_ARGB},
        {"diplomacy, undiscovered", EMapColouring::ALLY, Undiscovered, 0x66666666u, 0x66666666u},
    };
    // MapModeColours returns a pair, unpacked here as fill and stripes. Both are compared in every
    // row, so a failure names the row.
    for (SColourCase const& Case : Cases)
    {
        auto const [nFill, nStripes] = MapModeColours(Case.eMode, Case.Facts);
        EXPECT_EQ(nFill, Case.nFill) << Case.pName;
        EXPECT_EQ(nStripes, Case.nStripes) << Case.pName;
    }
}

TEST(MapColours, ModesSetTheirColouringRenderModeAndOptions)
{
    // nMode is the number passed to MapModeSettings; the other fields are the settings expected
    // for it.
    struct SModeCase
    {
        int32_t nMode;
        EMapColouring eColouring;
        int32_t nRender;
        uint32_t nMask;
    };
    // Mode numbers 0 to 5 each select one colouring. 6 and -1 fall outside that range and get the
    // same settings as 0: no colouring, render mode 0 and mask 0xffff.
    SModeCase const Cases[] = {
        {0, EMapColouring::NONE, 0, 0xffffu},     {1, EMapColouring::COUNTRY, 2, 0xffbeu},
        {2, EMapColouring::RELIGION, 3, 0xffbau}, {3, EMapColouring::EMPIRE, 5, 0xffbau},
        {4, EMapColouring::TRADE, 4, 0xffbau},    {5, EMapColouring::ALLY, 6, 0xffbau},
        {6, EMapColouring::NONE, 0, 0xffffu},     {-1, EMapColouring::NONE, 0, 0xffffu},
    };
    for (SModeCase const& Case : Cases)
    {
        SMapModeSettings const S = MapModeSettings(Case.nMode);
        EXPECT_EQ(S.eColouring, Case.eColouring) << Case.nMode;
        EXPECT_EQ(S.nRenderMode, Case.nRender) << Case.nMode;
        EXPECT_EQ(S.nOptionMask, Case.nMask) << Case.nMode;
        // Trees and map objects are off in every coloured mode; shadows only in the political one.
        if (Case.eColouring != EMapColouring::NONE)
        {
            // The bits with values 1 and 64 must both be clear. For example, 0xffbe has low byte
            // 1011 1110, so both bits are off.
            EXPECT_EQ(S.nOptionMask & (1u | 64u), 0u) << Case.nMode;
            // Only the political mask 0xffbe has the value 4 set. The other coloured modes use
            // 0xffba, which differs from it in that bit alone.
            EXPECT_EQ((S.nOptionMask & 4u) != 0, Case.eColouring == EMapColouring::COUNTRY) << Case.nMode;
        }
    }
    // The front end takes no mode number. It uses render mode 2, like the political mode, but mask
    // 0xff9a, which also clears the values 4 and 32.
    SMapModeSettings const Frontend = FrontendMapModeSettings();
    EXPECT_EQ(Frontend.eColouring, EMapColouring::FRONTEND);
    EXPECT_EQ(Frontend.nRenderMode, 2);
    EXPECT_EQ(Frontend.nOptionMask, 0xff9au);
    EXPECT_EQ(Frontend.nOptionMask & 32u, 0u) << "no near avatars and shields in the front end";
}

TEST(MapColours, RecordsAreColouredInIdOrderAndTheTerrainModeLeavesThem)
{
    // Owned keeps the records alive. Records is indexed by province ID, so slots 0 and 3 stay null
    // and stand for IDs without a record.
    std::vector<std::unique_ptr<CProvinceInterface>> Owned;
    std::vector<CProvinceInterface*> Records(5, nullptr);
    for (int32_t i : {1, 2, 4})
    {
        Owned.push_back(std::make_unique<CProvinceInterface>(i, true, nullptr));
        // Every record starts at 7 in both colours, so a mode that writes nothing can be told
        // apart from one that does.
        Owned.back()->SetColors(7u, 7u);
        Records[static_cast<size_t>(i)] = Owned.back().get();
    }
    std::vector<int32_t> Asked;
    // Logs each ID it is asked for and makes province 2 undiscovered. The owner colour carries the
    // ID, so ID 4 gets 0xff000004.
    auto const Facts = [&Asked](int32_t nID) {
        Asked.push_back(nID);
        SProvinceColourFacts F = OwnedProvince();
        F.bDiscovered = nID != 2;
        F.nOwnerColour = 0xff000000u + static_cast<uint32_t>(nID);
        return F;
    };
    // The terrain mode must neither ask for facts nor touch the colours already on the records.
    ColourProvinces(EMapColouring::NONE, Records, Facts);
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(Records[1]->GetColor(), 7u);
    // Records are coloured in index order and null slots are skipped, so IDs 1, 2 and 4 are asked
    // in that order. ID 2 is undiscovered, so it gets MAP_COLOUR_UNDISCOVERED in both colours
    // instead of its owner's colour.
    ColourProvinces(EMapColouring::COUNTRY, Records, Facts);
    EXPECT_EQ(Asked, (std::vector<int32_t>{1, 2, 4})) << "empty entries are skipped";
    EXPECT_EQ(Records[1]->GetColor(), 0xff000001u);
    EXPECT_EQ(Records[2]->GetColor(), MAP_COLOUR_UNDISCOVERED);
    EXPECT_EQ(Records[2]->GetColor2(), MAP_COLOUR_UNDISCOVERED);
    EXPECT_EQ(Records[4]->GetColor2(), 0xff000004u);
}

namespace
{
// A new game on the sample world, its map loaded; one record per province.
class SampleWorldColours : public testing::Test
{
protected:
    // Runs once for all tests of the fixture. It loads the sample world and map, and starts a
    // headless game only if loading succeeded. s_bReady records the outcome for SetUp to assert.
    static void SetUpTestSuite()
    {
        s_bReady = samplegame::LoadWorldAndMap();
        if (s_bReady)
        {
            s_pGame = new CHeadlessGame(CRZ5Date(1453, 4, 29));
        }
    }
    // The game is deleted before the world and map it was made on are unloaded.
    static void TearDownTestSuite()
    {
        delete s_pGame;
        s_pGame = nullptr;
        samplegame::UnloadWorldAndMap();
    }
    // Each test gets fresh records, one per province ID from 1 up to GetMaxNumberOfProvinces minus
    // 1, each placed at its own index. Index 0 stays null, which the colouring code skips.
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        int32_t const n = CMap::AccessInstance()->GetMaxNumberOfProvinces();
        m_Records.assign(static_cast<size_t>(n), nullptr);
        for (int32_t i = 1; i < n; ++i)
        {
            m_Owned.push_back(std::make_unique<CProvinceInterface>(i, true, nullptr));
            m_Records[static_cast<size_t>(i)] = m_Owned.back().get();
        }
    }
    // The first province whose owner is a country other than the tag (0 for none).
    static int32_t FirstOwnedProvince(CCountryTag const& NotOf = CCountryTag())
    {
        CMap const* const pMap = CMap::AccessInstance();
        for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces(); ++i)
        {
            CCountryTag const& Owner = pMap->GetProvince(i)->GetOwner();
            // A province counts only if its owner tag is valid and its ID differs from NotOf's ID.
            if (Owner.IsValid() && Owner.GetID() != NotOf.GetID())
            {
                return i;
            }
        }
        return 0;
    }
    // Looks up a tag's country in the country database, from which the tests read the map colour
    // in device form.
    static CCountry* Country(CCountryTag const& Tag) { return CCountryDataBase::GetInstance()->GetCountry(Tag); }

    // Shared by every test of the fixture and set once in SetUpTestSuite.
    static bool s_bReady;
    static CHeadlessGame* s_pGame;
    std::vector<std::unique_ptr<CProvinceInterface>> m_Owned;
    std::vector<CProvinceInterface*> m_Records;
};
bool SampleWorldColours::s_bReady = false;
CHeadlessGame* SampleWorldColours::s_pGame = nullptr;
} // namespace

TEST_F(SampleWorldColours, AnOccupiedProvinceShowsItsOwnerWithTheOccupiersStripes)
{
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    CMap* const pMap = CMap::AccessInstance();
    // Two provinces with different owners are needed: the first owned province, and the first one
    // owned by anyone else, whose owner becomes the occupier.
    int32_t const nProvince = FirstOwnedProvince();
    ASSERT_GT(nProvince, 0);
    CProvince* const pProvince = pMap->GetProvince(nProvince);
    CCountryTag const Owner = pProvince->GetOwner();
    int32_t const nOther = FirstOwnedProvince(Owner);
    ASSERT_GT(nOther, 0);
    CCountryTag const Occupier = pMap->GetProvince(nOther)->GetOwner();
    // The player and the controller are saved here and restored at the end, because the game state
    // is shared by every test of the fixture.
    CCountryTag const OldPlayer = pState->GetPlayer();
    CCountryTag const OldController = pProvince->GetController();
    // The owner becomes the player, so the later diplomacy check looks from the owner's side.
    pState->SetPlayer(Owner);
    // A controller other than the owner makes the province occupied. The political mode then shows
    // the owner as fill and the occupier as stripes.
    pProvince->SetController(Occupier);
    ColourProvincesFromGame(EMapColouring::COUNTRY, m_Records);
    uint32_t const nOwnerColour = Country(Owner)->GetMapColor().GetD3dColor();
    uint32_t const nOccupierColour = Country(Occupier)->GetMapColor().GetD3dColor();
    // Without distinct colours, the fill and stripe checks could not tell the owner from the
    // occupier.
    ASSERT_NE(nOwnerColour, nOccupierColour) << "the sample countries have colours of their own";
    EXPECT_EQ(m_Records[static_cast<size_t>(nProvince)]->GetColor(), nOwnerColour);
    EXPECT_EQ(m_Records[static_cast<size_t>(nProvince)]->GetColor2(), nOccupierColour);
    // Restoring the controller and colouring again must reset the stripes, so nothing carries over
    // from the previous pass.
    pProvince->SetController(OldController);
    ColourProvincesFromGame(EMapColouring::COUNTRY, m_Records);
    EXPECT_EQ(m_Records[static_cast<size_t>(nProvince)]->GetColor2(), nOwnerColour) << "no stripes once it is back";
    // Diplomacy from the owner's point of view: its own province, a core, is green in both colours.
    if (pProvince->IsCore(Owner))
    {
        // Checked only when the province is a core of its owner, since the table gives
        // OWN_GREEN_ARGB in both colours only for the reference country's own core.
        ColourProvincesFromGame(EMapColouring::ALLY, m_Records);
        EXPECT_EQ(m_Records[static_cast<size_t>(nProvince)]->GetColor(), OWN_GREEN_ARGB);
        EXPECT_EQ(m_Records[static_cast<size_t>(nProvince)]->GetColor2(), OWN_GREEN_ARGB);
    }
    pState->SetPlayer(OldPlayer);
}

TEST_F(SampleWorldColours, UndiscoveredProvincesAreGreyExceptInTheFrontEnd)
{
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    CMap* const pMap = CMap::AccessInstance();
    CCountryTag const OldPlayer = pState->GetPlayer();
    int32_t const nProvince = FirstOwnedProvince();
    ASSERT_GT(nProvince, 0);
    // The player becomes the owner of the first owned province, so discovery is judged for a
    // country that exists on the map.
    pState->SetPlayer(pMap->GetProvince(nProvince)->GetOwner());
    CCountryTag const Player = pState->GetPlayer();
    // Counts undiscovered provinces across all six modes. The final check needs at least one, or
    // the loop would prove nothing.
    int32_t nUndiscovered = 0;
    for (EMapColouring eMode : {EMapColouring::COUNTRY, EMapColouring::RELIGION, EMapColouring::TRADE,
                                EMapColouring::EMPIRE, EMapColouring::ALLY, EMapColouring::FRONTEND})
    {
        ColourProvincesFromGame(eMode, m_Records);
        for (int32_t i = 1; i < pMap->GetMaxNumberOfProvinces(); ++i)
        {
            CProvince const* const p = pMap->GetProvince(i);
            if (p->IsDiscovered(Player))
            {
                continue;
            }
            ++nUndiscovered;
            bool const bGrey = m_Records[static_cast<size_t>(i)]->GetColor() == MAP_COLOUR_UNDISCOVERED &&
                               m_Records[static_cast<size_t>(i)]->GetColor2() == MAP_COLOUR_UNDISCOVERED;
            // In every mode except the front end, both colours must be MAP_COLOUR_UNDISCOVERED.
            // The front end shows the owner whatever the player has discovered.
            EXPECT_EQ(bGrey, eMode != EMapColouring::FRONTEND) << "province " << i << ", mode " << static_cast<int>(eMode);
        }
    }
    EXPECT_GT(nUndiscovered, 0) << "the player does not know the whole sample world";
    pState->SetPlayer(OldPlayer);
}

TEST_F(SampleWorldColours, TheLookupTexelsTakeTheColoursOfTheMode)
{
    CMap* const pMap = CMap::AccessInstance();
    // A manager built on the loaded map. It holds its own records and the two lookup textures they
    // are written to.
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.Load(*pMap));
    CViewsTextureManager const* const pTextures = Manager.GetViewsTextureManager();
    ASSERT_NE(pTextures, nullptr);
    // A copy of the texels, used to show that the terrain mode writes none of them.
    CViewsTextureManager::STexels const Before = pTextures->GetTexels();
    ColourMap(Manager, EMapColouring::NONE, [](int32_t) { return OwnedProvince(); });
    EXPECT_EQ(pTextures->GetTexels(), Before) << "the terrain mode redraws nothing";
    // Province i's fill and stripes land in texel i of the two textures.
    ColourMap(Manager, EMapColouring::COUNTRY, [](int32_t nID) {
        SProvinceColourFacts F = OwnedProvince();
        F.nOwnerColour = 0xff000000u | static_cast<uint32_t>(nID);
        F.bOccupied = nID % 2 == 0;
        F.nControllerColour = 0xff00ff00u;
        return F;
    });
    int32_t nChecked = 0;
    for (auto const& pRecord : Manager.GetProvinces())
    {
        if (pRecord == nullptr)
        {
            continue;
        }
        auto const nID = static_cast<size_t>(pRecord->GetProvinceID());
        EXPECT_EQ(pTextures->GetTexels()[nID], 0xff000000u | static_cast<uint32_t>(nID)) << nID;
        EXPECT_EQ(pTextures->GetTexels2()[nID], nID % 2 == 0 ? 0xff00ff00u : 0xff000000u | static_cast<uint32_t>(nID));
        ++nChecked;
    }
    // Keeps an empty record list from passing the loop without checking anything.
    EXPECT_GT(nChecked, 50);
    EXPECT_EQ(pTextures->GetTexels()[0], 0u) << "index 0 is never drawn";
}

TEST_F(SampleWorldColours, TheDiplomacyModeSeesTheMapFromTheReferenceCountry)
{
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    CMap* const pMap = CMap::AccessInstance();
    CCountryTag const OldPlayer = pState->GetPlayer();
    int32_t const nPlayers = FirstOwnedProvince();
    ASSERT_GT(nPlayers, 0);
    CCountryTag const Player = pMap->GetProvince(nPlayers)->GetOwner();
    int32_t const nForeign = FirstOwnedProvince(Player);
    ASSERT_GT(nForeign, 0);
    CCountryTag const Foreign = pMap->GetProvince(nForeign)->GetOwner();
    pState->SetPlayer(Player);
    // Discovering the foreign province for the player keeps it from being undiscovered grey, so
    // its colour comes from the diplomacy standing.
    pMap->GetProvince(nForeign)->Discover(Player);
    // Without a reference country the player is used: the player's province turns green and the
    // foreign one does not.
    ColourProvincesFromGame(EMapColouring::ALLY, m_Records);
    EXPECT_EQ(m_Records[static_cast<size_t>(nPlayers)]->GetColor(), OWN_GREEN_ARGB);
    EXPECT_NE(m_Records[static_cast<size_t>(nForeign)]->GetColor(), OWN_GREEN_ARGB);
    // The province view shows the foreign province: its owner is the reference.
    ColourProvincesFromGame(EMapColouring::ALLY, m_Records, Foreign);
    // Passing Foreign as the reference swaps the roles of the two provinces.
    EXPECT_EQ(m_Records[static_cast<size_t>(nForeign)]->GetColor(), OWN_GREEN_ARGB);
    EXPECT_NE(m_Records[static_cast<size_t>(nPlayers)]->GetColor(), OWN_GREEN_ARGB);
    pState->SetPlayer(OldPlayer);
}

TEST_F(SampleWorldColours, PickingOnTheSampleWorldFindsTheProvinceUnderThePointerAndAPixelWithoutTerrainIsOffTheMap)
{
    CMap* const pMap = CMap::AccessInstance();
    CProvinceManager Manager(nullptr);
    ASSERT_TRUE(Manager.Load(*pMap));
    CProvinceFrame Frame(Manager);
    // A 1280 x 720 camera, so the screen centre used for picking is (640, 360).
    CRZ5Camera Camera(1280, 720);
    Camera.SetHeight(110.0f);
    // How far north of the camera position the screen centre looks at height 110: 30 * 110 / 118,
    // about 27.97.
    float const fAhead = 30.0f * 110.0f / 118.0f;
    auto const Pick = [&](CPixel const& P, bool& bOffMap) {
        // The pixel's centre in world z counts up from the south edge; the screen centre looks fAhead north.
        float const z = static_cast<float>(pMap->GetHeight() - P.y) - 0.5f;
        // The camera's x is the pixel's centre, and its z is set fAhead south of the pixel. On a
        // map 1000 high, row 20 gives z 979.5 and a camera z of about 951.53.
        Camera.Set2dPosition(CVector2<float>(static_cast<float>(P.x) + 0.5f, z - fAhead));
        // Reset before every pick, so a true value left by an earlier call cannot pass the check.
        bOffMap = false;
        return Frame.GetProvince(CVector2<float>(640.0f, 360.0f), &Camera, nullptr, bOffMap);
    };
    // Every fortieth pixel of the map that has a province and a terrain of its own.
    int32_t nPicked = 0;
    for (int32_t y = 20; y < pMap->GetHeight(); y += 40)
    {
        for (int32_t x = 20; x < pMap->GetWidth(); x += 40)
        {
            // A pixel is skipped unless it has a terrain whose first palette index is not 255, a
            // province ID above 0 and a record in the manager. Every pixel that remains should
            // pick its own province.
            CTerrain const* const pTerrain = pMap->GetTerrain(CPixel(x, y));
            int32_t const nID = pMap->GetProvinceID(x, y);
            if (pTerrain == nullptr || pTerrain->GetColourIndices().empty() ||
                pTerrain->GetColourIndices().front() == 255 || nID <= 0 || Manager.GetProvince(nID) == nullptr)
            {
                continue;
            }
            // Starts true, so the check that picking clears it means something.
            bool bOffMap = true;
            CProvinceInterface const* const pRecord = Pick(CPixel(x, y), bOffMap);
            ASSERT_NE(pRecord, nullptr) << x << ", " << y;
            EXPECT_EQ(pRecord->GetProvinceID(), nID) << x << ", " << y;
            EXPECT_FALSE(bOffMap);
            ++nPicked;
        }
    }
    // More than 20 picks are required, so the sampling grid really covered the map.
    EXPECT_GT(nPicked, 20);
    // The sample world paints no pixel with palette index 255; a point more
    // than a map width to the left has no terrain after its one wrap.
    bool bOffMap = false;
    // x is minus the width minus 10. One wrap brings it to -10, still left of the map, so no
    // province is found and bOffMap is set.
    EXPECT_EQ(Pick(CPixel(-pMap->GetWidth() - 10, pMap->GetHeight() / 2), bOffMap), nullptr);
    EXPECT_TRUE(bOffMap);
}
