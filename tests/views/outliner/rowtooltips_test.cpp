// The outliner rows' tooltips on the sample world played as Serrane: province summaries, recruitments, buildings,
// colonists and missionaries under way, the march on Corvay with its battle and siege, armies, fleets and a centre of
// trade, and hostile texts. Asking for a tooltip never changes the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/session/session.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformat.h"
#include "game/ai/aibuilder.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/countrycommands.h"
#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/leader.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/trade/trademanagement.h"
#include "game/world/digest.h"
#include "support/samplegame.h"
#include "support/text.h"
#include "tests/game/world/sampleprovinces.h"
#include "views/outliner/rowtooltips.h"

namespace
{
using sampleprovinces::CASTRELLE;
using sampleprovinces::CORVAY;
using sampleprovinces::NATIVE_LAND;
using sampleprovinces::SERRANCE;
using sampleprovinces::VAUMARRE;
using support::TextOf;

std::string const YELLOW = "\xA7Y";
std::string const WHITE = "\xA7W";

// Returns a key's text from the same text database the tooltips read, so the expected strings
// follow whatever format is loaded; the hostile-text test swaps formats and so also changes what
// this returns.
std::string Key(char const* pKey)
{
    return TextOf(KeyString(pKey));
}

// Splits on '\n' only. The result starts with one empty line, so an empty text gives one empty
// element and a trailing newline gives a trailing empty element: "a\nb" gives {"a", "b"}, "a\n"
// gives {"a", ""}.
std::vector<std::string> Lines(std::string const& Text)
{
    std::vector<std::string> Result(1);
    for (char const c : Text)
    {
        if (c == '\n')
        {
            Result.emplace_back();
        }
        else
        {
            Result.back() += c;
        }
    }
    return Result;
}

// Serrane's game, made once: a recruitment in Serrance and a building posted, a colonist bound for native land and a
// missionary sent to Serrance, all under way after the first day.
class outliner_row_tooltips : public ::testing::Test
{
protected:
    // Runs once for the whole suite, so every test shares one game and sees what earlier tests did
    // to it (the march on Corvay, the moved army). If loading fails the rest is skipped, and each
    // test then stops at SetUp's check of s_bReady.
    static void SetUpTestSuite()
    {
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 5, 30));
        if (!s_bReady)
        {
            return;
        }
        CCountry* const pSerrane = Player();
        CProvince* const pSerrance = Province(SERRANCE);
        // Only the first buildable unit is recruited; if Serrance can build nothing, no
        // recruitment is posted and the recruitment test's assertion fails.
        CList<CSubUnitDefinition const*> const Buildable = pSerrance->GetBuildableUnits();
        if (!Buildable.IsEmpty())
        {
            s_pGame->AccessSession().Post(new CConstructUnitCommand(pSerrane->GetCountryTag(), *Buildable.GetHead(),
                                                                    CReferenceObject::GetUniqueID(),
                                                                    CReferenceObject::GetUniqueID(), SERRANCE, -1),
                                          false);
        }
        // The building and its province come from the AI's own choice, so the province may be any
        // of Serrane's; it is kept for the building test, which asserts it was set.
        SBuildingChoice const Choice = aibuilding::ChooseBuilding(*pSerrane);
        if (Choice.m_pBuilding != nullptr)
        {
            s_pBuildingProvince = Choice.m_pProvince;
            s_pGame->AccessSession().Post(
                new CConstructBuildingCommand(Choice.m_pBuilding, Choice.m_pProvince->GetID()), false);
        }
        // One day runs so that the posted commands are executed and their constructions exist; the
        // colonist and missionary are executed only after it.
        s_pGame->RunDays(1);
        // The colonist and the missionary go out as their commands do when the session executes them.
        CSendColonistCommand Colonist;
        Colonist.Set(pSerrane->GetCountryTag(), NATIVE_LAND);
        Colonist.Execute();
        CSendMissionaryCommand Missionary;
        Missionary.Set(pSerrane->GetCountryTag(), SERRANCE);
        Missionary.Execute();
    }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }
    void SetUp() override
    {
        // An assertion in SetUp ends the test before its body, so no test runs on a game that
        // failed to load.
        ASSERT_TRUE(s_bReady);
        // The digest taken here is what TearDown compares against, unless the test reads it again
        // through GameChangedByTest.
        m_nDigest = ComputeDigest(*Game());
    }
    void TearDown() override
    {
        // The formatted digests are compared as text so that a failure prints both values; any
        // change to the game since the last reading fails the test with this message.
        EXPECT_EQ(TextOf(FormatDigest(ComputeDigest(*Game()))), TextOf(FormatDigest(m_nDigest)))
            << "a tooltip changed the game";
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountry* Player() { return Game()->GetPlayer().GetCountry(); }
    static CCountry* Country(char const* pTag) { return CCountryDataBase::AccessInstance()->GetTag(pTag).GetCountry(); }
    static CProvince* Province(int32_t nId) { return Game()->GetProvince(nId); }
    // Days run until the test holds, at most the given number; the game moves on for every later test.
    static bool RunUntil(std::function<bool()> const& Holds, int32_t nDays)
    {
        for (int32_t n = 0; n < nDays && !Holds(); ++n)
        {
            s_pGame->RunDays(1);
        }
        return Holds();
    }
    // The test's own changes to the game come after the tooltips are read: the digest is read again.
    void GameChangedByTest() { m_nDigest = ComputeDigest(*Game()); }

    // The expected province summary: culture, religion, manpower and income, each value between
    // YELLOW and WHITE. The income is the sum of tax, manufactory and production income. The last
    // line has no newline after it and ends with a space and one more byte.
    static std::string Summary(CProvince const& Province)
    {
        CFixedPoint const Income =
            Province.GetCurrentTaxIncome() + Province.GetManufactoryIncome() + Province.GetProductionIncome();
        return Key("CULTURE") + ": " + YELLOW + TextOf(Province.GetCulture()->GetName()) + WHITE + "\n" +
               Key("RELIGION") + ": " + YELLOW + TextOf(Province.GetReligion()->GetName()) + WHITE + "\n" +
               Key("OL_MANPOWER") + ": " + YELLOW + TextOf(CString(Province.GetManpower(), 0)) + WHITE + "\n" +
               Key("TAX_INCOME") + ": " + YELLOW + TextOf(CString(Income, 0)) + WHITE + " \xA4";
    }

    // Set only by SetUpTestSuite; false when the sample game failed to load.
    static bool s_bReady;
    static CHeadlessGame* s_pGame;
    // Null when the AI chose no building.
    static CProvince* s_pBuildingProvince;
    uint64_t m_nDigest = 0;
};
bool outliner_row_tooltips::s_bReady = false;
CHeadlessGame* outliner_row_tooltips::s_pGame = nullptr;
CProvince* outliner_row_tooltips::s_pBuildingProvince = nullptr;

TEST_F(outliner_row_tooltips, ProvinceAndColonyRowsAnswerByTheHoveredWidget)
{
    CProvince* const pSerrance = Province(SERRANCE);
    CProvince* const pCastrelle = Province(CASTRELLE);
    // The occupation text with NATION set to the controller's name; the test checks afterwards
    // that the name really appears in it.
    std::string const Occupied = [&]
    {
        CText Text = KeyText("OCCUPIEDBY");
        Text.Set(CString("NATION"), pCastrelle->GetController().GetName());
        return TextOf(TextString(Text));
    }();
    struct SCase
    {
        bool m_bColony;
        CProvince* m_pProvince;
        char const* m_pWidget;
        std::string m_Expected;
    };
    // Widget names are matched exactly: "Siege" and "Occupied" differ only by case and fall back
    // to the summary, as does "siege" on a colony row. Serrance is not besieged here, so its
    // province row's siege widget gives UNDER_SIEGE alone.
    SCase const Cases[] = {
        {false, pSerrance, "entry_text", Summary(*pSerrance)},
        {false, pSerrance, "outliner_standard", Summary(*pSerrance)},
        {false, pSerrance, "siege", Key("UNDER_SIEGE")},
        {false, pCastrelle, "occupied", Occupied},
        {true, pCastrelle, "occupied", Occupied},
        {true, pSerrance, "siege", Summary(*pSerrance)},
        {true, pSerrance, "Siege", Summary(*pSerrance)},
        {false, pSerrance, "Occupied", Summary(*pSerrance)},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.m_pWidget) + (Case.m_bColony ? " colony" : " province"));
        CToolTip const Tip = Case.m_bColony ? rowtooltips::ColonyRow(Case.m_pProvince, CString(Case.m_pWidget))
                                            : rowtooltips::ProvinceRow(Case.m_pProvince, CString(Case.m_pWidget));
        EXPECT_EQ(TextOf(Tip.m_MainText), Case.m_Expected);
        EXPECT_TRUE(Tip.m_SecondText.IsEmpty());
        // Every case answers with no second text and with m_bBelow set.
        EXPECT_TRUE(Tip.m_bBelow);
    }
    EXPECT_NE(Occupied.find(TextOf(pCastrelle->GetController().GetName())), std::string::npos);
    // Guards the helper itself: the summary has exactly four lines.
    EXPECT_EQ(Lines(Summary(*pSerrance)).size(), 4u);
    // A null province gives an empty tooltip on either kind of row.
    EXPECT_TRUE(rowtooltips::ProvinceRow(nullptr, CString("siege")).IsEmpty());
    EXPECT_TRUE(rowtooltips::ColonyRow(nullptr, CString("occupied")).IsEmpty());
}

TEST_F(outliner_row_tooltips, RecruitmentRowsDescribeTheProvincesOneRecruitmentWhateverItRecruits)
{
    CProvince* const pSerrance = Province(SERRANCE);
    CMilitaryConstruction const* pRecruitment = nullptr;
    // The first military construction in Serrance, which is the recruitment posted in the suite's
    // setup.
    for (CConstruction const* pConstruction : pSerrance->GetConstructions())
    {
        if (pRecruitment == nullptr && pConstruction->IsMilitary())
        {
            pRecruitment = dynamic_cast<CMilitaryConstruction const*>(pConstruction);
        }
    }
    ASSERT_NE(pRecruitment, nullptr);
    CSubUnitDefinition const& Type = *pRecruitment->GetSubUnit();

    // With the "unit_type" widget the army row has eight lines: the title with type and province,
    // then the unit's figures. Only some are checked. The combat figures follow their key after a
    // space, while the manoeuvre figure follows ": ".
    std::vector<std::string> const Army =
        Lines(TextOf(rowtooltips::ArmyConstructionRow(pSerrance, CString("unit_type")).m_MainText));
    ASSERT_EQ(Army.size(), 8u);
    CText Title = KeyText("OL_BUILD_ARMY");
    Title.Set(CString("TYPE"), Type.GetName());
    Title.Set(CString("PROV"), pSerrance->GetName());
    EXPECT_EQ(Army[0], TextOf(TextString(Title)));
    EXPECT_EQ(Army[1], Key("OFFENSIVE_FIRE") + " " + std::to_string(Type.GetOffensiveFire()));
    EXPECT_EQ(Army[4], Key("DEFENSIVE_SHOCK") + " " + std::to_string(Type.GetDefensiveShock()));
    EXPECT_EQ(Army[6], Key("DEFENSIVE_MORALE") + " " + std::to_string(Type.GetDefensiveMorale()));
    EXPECT_EQ(Army[7], Key("MANEUVER") + ": " + std::to_string(Type.GetManeuver()));

    // The navy row reads the same recruitment even though it is of a land type: a title naming the
    // type, then cannons, hull size and sail speed.
    std::vector<std::string> const Navy =
        Lines(TextOf(rowtooltips::NavyConstructionRow(pSerrance, CString()).m_MainText));
    ASSERT_EQ(Navy.size(), 4u);
    EXPECT_NE(Navy[0].find(TextOf(Type.GetName())), std::string::npos);
    EXPECT_EQ(Navy[1], Key("CANNONS") + ": " + std::to_string(Type.GetBaseCannons()));
    EXPECT_EQ(Navy[2], Key("HULLSIZE") + ": " + std::to_string(Type.GetHullSize()));
    EXPECT_EQ(Navy[3], Key("SAILSPEED") + ": " + std::to_string(Type.GetSailSpeed()));

    CProvince* const pCorvay = Province(CORVAY);
    // Corvay has no recruitment, and a null province gives nothing either.
    EXPECT_TRUE(rowtooltips::ArmyConstructionRow(pCorvay, CString()).IsEmpty());
    EXPECT_TRUE(rowtooltips::NavyConstructionRow(nullptr, CString()).IsEmpty());
}

TEST_F(outliner_row_tooltips, BuildingColonistAndMissionaryRowsReadTheirConstruction)
{
    ASSERT_NE(s_pBuildingProvince, nullptr);
    CConstruction const* pBuilding = nullptr;
    for (CConstruction const* pConstruction : s_pBuildingProvince->GetConstructions())
    {
        if (pBuilding == nullptr && pConstruction->GetToken() == KEYWORD_BUILDING_CONSTRUCTION)
        {
            pBuilding = pConstruction;
        }
    }
    ASSERT_NE(pBuilding, nullptr);
    // Days left until the building is finished; the expected text is the province name, a newline,
    // then the finish date directly followed by "(" with no space between them.
    int const nDays = pBuilding->GetFinishedDate().GetTotalDays() - Game()->GetDate().GetTotalDays();
    EXPECT_GT(nDays, 0);
    EXPECT_EQ(TextOf(rowtooltips::BuildingConstructionRow(s_pBuildingProvince, CString()).m_MainText),
              TextOf(s_pBuildingProvince->GetName()) + "\n" + TextOf(pBuilding->GetFinishedDate().GetRz5String()) +
                  "(" + std::to_string(nDays) + " " + Key("DAYS") + ")");

    // Natives and no settlement: NUM is the none text, NATIVES the natives' size in hundreds.
    CProvince* const pNative = Province(NATIVE_LAND);
    // The sample world must give natives and no settlement here, or the NUM and NATIVES choices
    // below would not be the ones under test.
    ASSERT_FALSE(pNative->HasSettlement());
    ASSERT_GT(pNative->GetNativeSize(), CFixedPoint());
    CText Colonist = KeyText("OL_COLONISTS_DESC");
    // The chance is formatted as a percentage with two decimals: a chance of 0.1234 shows as
    // "12.34".
    Colonist.Set(CString("CHANCE"),
                 NumberText("%.2f", static_cast<double>(Player()->GetColonistChance(pNative).Get()) * 100.0));
    Colonist.Set(CString("NUM"), KeyString("OL_NONE"));
    // The native size is multiplied by 100, so a size of 2.5 gives 250.
    Colonist.Set(CString("NATIVES"), CString(pNative->GetNativeSize() * 100.0, 0));
    EXPECT_EQ(TextOf(rowtooltips::ColonyConstructionRow(pNative, Player(), CString()).m_MainText),
              TextOf(TextString(Colonist)));
    // Without a country the colonist row has nothing to say.
    EXPECT_TRUE(rowtooltips::ColonyConstructionRow(pNative, nullptr, CString()).IsEmpty());

    // A settlement without natives: NUM is the city's size, NATIVES the none text.
    CProvince* const pSettled = Province(VAUMARRE);
    ASSERT_TRUE(pSettled->HasSettlement());
    ASSERT_EQ(pSettled->GetNativeSize(), CFixedPoint());
    // A second colonist, sent directly to the settled province; the test removes its construction
    // afterwards.
    CSendColonistCommand Settler;
    Settler.Set(Player()->GetCountryTag(), VAUMARRE);
    Settler.Execute();
    CText Settled = KeyText("OL_COLONISTS_DESC");
    Settled.Set(CString("CHANCE"),
                NumberText("%.2f", static_cast<double>(Player()->GetColonistChance(pSettled).Get()) * 100.0));
    Settled.Set(CString("NUM"), CString(pSettled->GetCitySize(), 0));
    Settled.Set(CString("NATIVES"), KeyString("OL_NONE"));
    EXPECT_EQ(TextOf(rowtooltips::ColonyConstructionRow(pSettled, Player(), CString()).m_MainText),
              TextOf(TextString(Settled)));
    // Exactly one colony construction must be in Vaumarre, the one just sent. The test takes it
    // out of the province and frees it itself.
    std::vector<CConstruction*> Settlers;
    for (CConstruction* pConstruction : pSettled->GetConstructions())
    {
        if (pConstruction->GetToken() == KEYWORD_COLONY_CONSTRUCTION)
        {
            Settlers.push_back(pConstruction);
        }
    }
    ASSERT_EQ(Settlers.size(), 1u);
    pSettled->RemoveConstruction(Settlers.front());
    delete Settlers.front();
    // Removing the settler need not bring back the earlier digest, so the game as the test left it
    // is read again.
    GameChangedByTest();

    CProvince* const pSerrance = Province(SERRANCE);
    // The missionary text takes only the CHANCE parameter, formatted as for the colonist.
    CText Missionary = KeyText("OL_MISSION_DESC");
    Missionary.Set(CString("CHANCE"),
                   NumberText("%.2f", static_cast<double>(Player()->GetMissionaryChance(pSerrance).Get()) * 100.0));
    EXPECT_EQ(TextOf(rowtooltips::MissionaryConstructionRow(pSerrance, Player(), CString()).m_MainText),
              TextOf(TextString(Missionary)));

    // A province without the construction of the row's kind gives nothing.
    CProvince* const pCorvay = Province(CORVAY);
    EXPECT_TRUE(rowtooltips::BuildingConstructionRow(pCorvay, CString()).IsEmpty());
    // Serrance has a missionary under way but no colonist, so its colony row is empty; Corvay has
    // neither a building nor a missionary.
    EXPECT_TRUE(rowtooltips::ColonyConstructionRow(pSerrance, Player(), CString()).IsEmpty());
    EXPECT_TRUE(rowtooltips::MissionaryConstructionRow(pCorvay, Player(), CString()).IsEmpty());
    EXPECT_TRUE(rowtooltips::BuildingConstructionRow(nullptr, CString()).IsEmpty());
}

TEST_F(outliner_row_tooltips, TheMarchOnCorvayGivesABattleAndThenASiege)
{
    // Serrane's second army marches on Corvay, where Corvalle's armies stand: a battle, then the siege of the fort.
    CProvince* const pCorvay = Province(CORVAY);
    {
        // Every army with more than four regiments joins the march.
        CUnitList March;
        for (CUnit* pUnit : Player()->GetUnits())
        {
            if (pUnit->IsArmy() && pUnit->GetNumSubUnits() > 4)
            {
                March.Append(pUnit);
            }
        }
        ASSERT_FALSE(March.IsEmpty());
        March.AddMovementTo(pCorvay, true);
    }
    // Up to 200 days run until a battle starts in Corvay; the game stays moved on for every later
    // test.
    ASSERT_TRUE(RunUntil([pCorvay] { return pCorvay->HasCombat(); }, 200));
    GameChangedByTest();
    {
        // The flag only swaps the two colour codes between the blocks. The attacker's block comes
        // first either way, and in this battle it names the player's country.
        for (bool const bPlayerAttacks : {true, false})
        {
            SCOPED_TRACE(bPlayerAttacks ? "the player attacks" : "the player defends");
            std::vector<std::string> const Battle =
                Lines(TextOf(rowtooltips::CombatRow(pCorvay, bPlayerAttacks, CString("info_text")).m_MainText));
            // At least ten lines: ATTACKER, the attacker's lines, DEFENDER, the defender's lines.
            ASSERT_GE(Battle.size(), 10u);
            EXPECT_EQ(Battle[0], Key("ATTACKER"));
            EXPECT_NE(Battle[1].find(TextOf(Player()->GetCountryTag().GetName())), std::string::npos);
            std::string const Own = bPlayerAttacks ? " \xA7G" : " \xA7R";
            std::string const Other = bPlayerAttacks ? " \xA7R" : " \xA7G";
            // The index of the DEFENDER line splits the text. The attacker's infantry stands three
            // lines before it and its artillery just before it. The defender's block mirrors this
            // at the end, and both blocks have the same length: with 12 lines DEFENDER is at index
            // 6.
            size_t const nDefender = std::find(Battle.begin(), Battle.end(), Key("DEFENDER")) - Battle.begin();
            ASSERT_LT(nDefender, Battle.size());
            CCombat const& Combat = *pCorvay->GetCombat();
            // The attacker's artillery line shows the visual strength of the attacker's total
            // artillery between the side's colour code and WHITE.
            EXPECT_EQ(Battle[nDefender - 1], Key("ARTILLERY") + Own +
                                                 TextOf(CRegiment::GetVisualStrength(
                                                     Combat.GetAttacker().GetUnits().GetTotal(SUBUNIT_ARTILLERY))) +
                                                 WHITE);
            EXPECT_EQ(Battle[nDefender - 3].rfind(Key("INFANTRY") + Own, 0), 0u);
            EXPECT_EQ(Battle.back().rfind(Key("ARTILLERY") + Other, 0), 0u);
            EXPECT_EQ(Battle[Battle.size() - 3].rfind(Key("INFANTRY") + Other, 0), 0u);
            EXPECT_EQ(Battle.size() - nDefender, nDefender);
        }
        // A naval row's text on the same battle: the name, each side's count kept by the row, and a lone hyphen.
        std::vector<std::string> const Naval =
            Lines(TextOf(rowtooltips::NavalCombatRow(pCorvay, true, 3.0f, 12.0f, CString()).m_MainText));
        ASSERT_GE(Naval.size(), 4u);
        EXPECT_EQ(Naval[0], TextOf(pCorvay->GetCombat()->GetName()));
        EXPECT_NE(std::find(Naval.begin(), Naval.end(), " \xA7G3" + WHITE + " " + Key("OL_SHIPS")), Naval.end());
        EXPECT_NE(std::find(Naval.begin(), Naval.end(), "-"), Naval.end());
        EXPECT_EQ(Naval.back(), " \xA7R12" + WHITE + " " + Key("OL_SHIPS"));
        // No siege while the battle lasts, so the siege row is empty and the province's siege
        // widget shows UNDER_SIEGE alone.
        EXPECT_TRUE(rowtooltips::SiegeRow(pCorvay, CString()).IsEmpty());
        EXPECT_EQ(TextOf(rowtooltips::ProvinceRow(pCorvay, CString("siege")).m_MainText), Key("UNDER_SIEGE"));
    }
    // Up to 120 more days until the siege begins; once it has, the combat rows below are empty.
    ASSERT_TRUE(RunUntil([pCorvay] { return pCorvay->HasSiege(); }, 120));
    GameChangedByTest();
    EXPECT_TRUE(rowtooltips::CombatRow(pCorvay, true, CString()).IsEmpty());
    EXPECT_TRUE(rowtooltips::NavalCombatRow(pCorvay, true, 1.0f, 1.0f, CString()).IsEmpty());
    // The concrete siege type is needed to read and change its counter.
    auto* const pSiege = dynamic_cast<CSiegeCombat*>(pCorvay->GetSiege().get());
    ASSERT_NE(pSiege, nullptr);
    std::string const Summary = TextOf(rowtooltips::SiegeRow(pCorvay, CString("siege_status")).m_MainText);
    std::vector<std::string> const SummaryLines = Lines(Summary);
    EXPECT_EQ(SummaryLines.front(), TextOf(pSiege->GetName()));
    // The name and one further line always appear; a status line is added only when the status is
    // not empty, and a breach line only when there is a breach.
    EXPECT_EQ(SummaryLines.size(),
              2u + (pSiege->GetSiegeStatus().IsEmpty() ? 0u : 1u) + (pSiege->HasBreach() ? 1u : 0u));
    // The province's siege widget gives UNDER_SIEGE, a newline, then the same summary SiegeSummary
    // gives.
    EXPECT_EQ(TextOf(rowtooltips::ProvinceRow(pCorvay, CString("siege")).m_MainText),
              Key("UNDER_SIEGE") + "\n" + Summary);
    EXPECT_EQ(TextOf(rowtooltips::SiegeSummary(*pCorvay)), Summary);

    // The progress line by the siege's counter.
    struct SCase
    {
        int32_t m_nResult;
        char const* m_pKey;
    };
    // The counter picks the last line: 0 gives the first key, 1 and 2 both give the second, 3 to 6
    // give the third to sixth, and 14 still gives the sixth.
    SCase const Cases[] = {{0, "CRBSIEGE1"}, {1, "CRBSIEGE2"}, {2, "CRBSIEGE2"}, {3, "CRBSIEGE3"},
                           {4, "CRBSIEGE4"}, {5, "CRBSIEGE5"}, {6, "CRBSIEGE6"}, {14, "CRBSIEGE6"}};
    int32_t const nBefore = pSiege->GetSiegeResult();
    for (SCase const& Case : Cases)
    {
        // ChangeResults takes a difference, so the current counter is subtracted to land on the
        // case's value.
        pSiege->ChangeResults(Case.m_nResult - pSiege->GetSiegeResult());
        ASSERT_EQ(pSiege->GetSiegeResult(), Case.m_nResult);
        EXPECT_EQ(Lines(TextOf(rowtooltips::SiegeRow(pCorvay, CString()).m_MainText)).back(), Key(Case.m_pKey))
            << Case.m_nResult;
    }
    // The counter goes back to its value from before the cases, so the game matches the digest
    // read after the siege began.
    pSiege->ChangeResults(nBefore - pSiege->GetSiegeResult());
}

TEST_F(outliner_row_tooltips, ArmyAndFleetRowsNameCommanderProvinceAndDestination)
{
    CUnit* pFleet = nullptr;
    CUnit* pArmy = nullptr;
    for (CUnit* pUnit : Player()->GetUnits())
    {
        // The first fleet found, and the last army found that is standing still, outside a siege
        // and outside a battle.
        if (pUnit->IsNavy() && pFleet == nullptr)
        {
            pFleet = pUnit;
        }
        if (pUnit->IsArmy() && !pUnit->IsMoving() && !pUnit->InSiege() && pUnit->GetCombat() == nullptr)
        {
            pArmy = pUnit;
        }
    }
    ASSERT_NE(pFleet, nullptr);
    ASSERT_NE(pArmy, nullptr);
    // The expected unit text: COMMANDER is the leader's name inside OL_COMMANDER or else the
    // OL_NOCOMMANDER text, and PROV the unit's location.
    auto const UnitText = [](CUnit const& Unit, char const* pKey)
    {
        CText Commander = KeyText("OL_NOCOMMANDER");
        if (Unit.HasLeader())
        {
            Commander = KeyText("OL_COMMANDER");
            Commander.Set(CString("COMMANDER"), Unit.GetLeader()->GetName());
        }
        CText Text = KeyText(pKey);
        Text.Set(CString("COMMANDER"), Commander);
        Text.Set(CString("PROV"), Unit.GetLocation()->GetName());
        return TextOf(TextString(Text));
    };
    // A fleet's row gives the same text on all three widgets, the movement icon included.
    for (char const* pWidget : {"entry_text", "info_text", "movment"})
    {
        EXPECT_EQ(TextOf(rowtooltips::NavyRow(pFleet, CString(pWidget)).m_MainText), UnitText(*pFleet, "OL_NAVY"));
    }
    EXPECT_EQ(TextOf(rowtooltips::ArmyRow(pArmy, CString("entry_text")).m_MainText), UnitText(*pArmy, "OL_ARMY"));
    // Standing still, the army has no path: its movement icon explains nothing.
    EXPECT_TRUE(rowtooltips::ArmyRow(pArmy, CString("movment")).IsEmpty());
    EXPECT_TRUE(rowtooltips::ArmyRow(nullptr, CString("entry_text")).IsEmpty());
    EXPECT_TRUE(rowtooltips::NavyRow(nullptr, CString("entry_text")).IsEmpty());

    // Sent to Castrelle, the army shows its destination, and its movement icon the next province of its path.
    CUnitList March;
    March.Append(pArmy);
    // Moving the army changes the game for the later tests; up to three days run until it is on
    // its way.
    March.AddMovementTo(Province(CASTRELLE), true);
    ASSERT_TRUE(RunUntil([pArmy] { return pArmy->IsMoving(); }, 3));
    GameChangedByTest();
    // While moving, the info text gets a second line naming the final destination.
    std::vector<std::string> const Moving = Lines(TextOf(rowtooltips::ArmyRow(pArmy, CString("info_text")).m_MainText));
    ASSERT_EQ(Moving.size(), 2u);
    EXPECT_EQ(Moving[0], UnitText(*pArmy, "OL_ARMY"));
    CText Move = KeyText("OL_ARMY_MOVE");
    Move.Set(CString("DEST"), pArmy->GetFinalDestination()->GetName());
    EXPECT_EQ(Moving[1], TextOf(TextString(Move)));
    CText Next = KeyText("OL_UNIT_MOVING");
    Next.Set(CString("TARGET"), pArmy->GetNextTarget()->GetName());
    // The movement icon names the next province of the path, not the final destination.
    EXPECT_EQ(TextOf(rowtooltips::ArmyRow(pArmy, CString("movment")).m_MainText), TextOf(TextString(Next)));
}

TEST_F(outliner_row_tooltips, CentreOfTradeRowCountsMerchantsAndTheirEarliestArrival)
{
    CProvince* pSeat = nullptr;
    // Scans province ids from 1 for the first province that is the seat of its centre of trade,
    // since a province's centre may have its seat elsewhere.
    for (int32_t nId = 1; nId < Game()->GetMaxNumberOfProvinces() && pSeat == nullptr; ++nId)
    {
        CProvince* const pProvince = Province(nId);
        if (pProvince != nullptr && pProvince->GetCenterOfTrade() != nullptr &&
            pProvince->GetCenterOfTrade()->GetLocation() == pProvince)
        {
            pSeat = pProvince;
        }
    }
    ASSERT_NE(pSeat, nullptr);
    CCenterOfTrade const& Centre = *pSeat->GetCenterOfTrade();
    CCoTMerchant* const pMerchant = Centre.GetMerchant(Player()->GetCountryTag());
    ASSERT_NE(pMerchant, nullptr);
    // No merchant of the player's is on its way yet, so the text is the main description alone.
    ASSERT_EQ(pMerchant->GetNumberEnroute(), 0);
    CText Main = KeyText("OL_COT_DESC");
    Main.Set(CString("TOTAL"), CString(Centre.GetTotalValue(), 2));
    Main.Set(CString("NUM"), pMerchant->GetLevel());
    Main.Set(CString("VALUE"), CString(pMerchant->GetValue(), 2));
    std::string const Alone = TextOf(TextString(Main));
    EXPECT_EQ(TextOf(rowtooltips::CenterOfTradeRow(pSeat, Player(), CString("info_text")).m_MainText), Alone);
    CProvince* const pSea = Province(sampleprovinces::WESTERING_SEA);
    ASSERT_EQ(pSea->GetCenterOfTrade(), nullptr);
    EXPECT_TRUE(rowtooltips::CenterOfTradeRow(pSea, Player(), CString()).IsEmpty());
    EXPECT_TRUE(rowtooltips::CenterOfTradeRow(nullptr, Player(), CString()).IsEmpty());

    // Three merchants on their way; of the two that arrive first, the first listed stands.
    pMerchant->AddEnroute(CRZ5Date(1455, 3, 1));
    pMerchant->AddEnroute(CRZ5Date(1455, 2, 1));
    pMerchant->AddEnroute(CRZ5Date(1455, 2, 1));
    GameChangedByTest();
    CText Enroute = KeyText("OL_ENROUTE_COT_DESC");
    Enroute.Set(CString("NUM"), 3);
    Enroute.Set(CString("DATE"), CRZ5Date(1455, 2, 1).GetLongRZ5String());
    EXPECT_EQ(TextOf(rowtooltips::CenterOfTradeRow(pSeat, Player(), CString()).m_MainText),
              Alone + "\n" + TextOf(TextString(Enroute)));
    // The merchants are taken off their way again, and the game as the test leaves it is read
    // again.
    pMerchant->DeleteEnroute();
    GameChangedByTest();
}

TEST_F(outliner_row_tooltips, HostileTextsAreFormattedWithoutReadingPastTheirEnd)
{
    // Texts that end in a lone colour byte, lack their parameters or hold parameters never given, and a 64 KB text.
    CTextDatabase& Database = *CTextDatabase::AccessInstance();
    // 64 KiB of text for the siege line, with a lone colour byte at its end.
    std::string const Huge(64 * 1024, 'x');
    struct SCase
    {
        char const* m_pKey;
        std::string m_Text;
    };
    // Each key is given a hostile English text: a trailing colour byte, missing parameters,
    // unknown or repeated parameters, a parameter with no closing sign.
    std::vector<SCase> const Cases = {
        {"CULTURE", "Culture \xA7"},
        {"OCCUPIEDBY", "Held\xA7"},
        {"OL_COT_DESC", "$TOTAL$ $UNKNOWN$ $NUM"},
        {"OL_MISSION_DESC", "no chance at all"},
        {"UNDER_SIEGE", Huge + "\xA7"},
        {"OL_ARMY", "$COMMANDER$$COMMANDER$$PROV$ $"},
    };
    std::vector<CConditionalTextFormat> Originals;
    for (SCase const& Case : Cases)
    {
        // The loaded formats are kept so that they can be put back once the hostile texts have
        // been tried.
        Originals.emplace_back(Database.AccessFormat(CString(Case.m_pKey)));
        CConditionalTextFormat Format(Database);
        // The replacement holds only an English alternative, with the hostile text.
        Format.AddLanguageAlternative(CString(Case.m_Text.c_str()), STextFormatCondition::ENGLISH);
        Database.AddFormat(CString(Case.m_pKey), Format);
    }
    CProvince* const pSerrance = Province(SERRANCE);
    CToolTip const Hostile = rowtooltips::ProvinceRow(pSerrance, CString("entry_text"));
    // The culture line still begins with the text before the trailing colour byte.
    EXPECT_EQ(TextOf(Hostile.m_MainText).rfind("Culture ", 0), 0u);
    EXPECT_FALSE(rowtooltips::ColonyRow(pSerrance, CString("occupied")).IsEmpty());
    // The 64 KiB siege text comes through at its full length.
    EXPECT_GE(rowtooltips::ProvinceRow(pSerrance, CString("siege")).m_MainText.GetSize(), 64 * 1024);
    EXPECT_FALSE(rowtooltips::MissionaryConstructionRow(pSerrance, Player(), CString()).IsEmpty());
    // Every unit of the player's still gets a non-empty army row, even with OL_ARMY's repeated and
    // dangling parameters.
    for (CUnit* pUnit : Player()->GetUnits())
    {
        EXPECT_FALSE(rowtooltips::ArmyRow(pUnit, CString("entry_text")).IsEmpty());
    }
    // The original formats go back under the same keys; the final summary check shows they really
    // were restored.
    for (size_t n = 0; n < Cases.size(); ++n)
    {
        Database.AddFormat(CString(Cases[n].m_pKey), Originals[n]);
    }
    EXPECT_EQ(TextOf(rowtooltips::ProvinceRow(pSerrance, CString("entry_text")).m_MainText), Summary(*pSerrance));
}
} // namespace
