// The world map's tooltip over a province, line by line against the sample world's English texts, in every map
// mode, in game and in the front end.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/textdatabase.h"
#include "game/history/historyfixture.h"
#include "game/rules/building.h"
#include "game/rules/religion.h"
#include "game/trade/trademanagement.h"
#include "game/world/rz5idler.h"
#include "support/sampletexts.h"

namespace
{
// Registered as the graphics owner in SetUp, so the tooltip code sees SRN as the player, the map
// mode last set by Main or Second, and the front-end flag; it has no session.
class CMapIdler : public CRZ5Idler
{
public:
    CSession* GetSession() override { return nullptr; }
    // Looks SRN up again on every call, so it only works while the country database is loaded.
    CCountryTag GetPlayer() override { return CCountryDataBase::AccessInstance()->GetTag("SRN"); }
    int32_t GetMapMode() const override { return m_nMapMode; }
    bool IsFrontend() const override { return m_bFrontend; }

    // The tests use modes 0 to 5: terrain, political, religion, empire, trade and diplomacy, in
    // the order of the test names below.
    int32_t m_nMapMode = 0;
    // Starts false, so tooltips are built as in game; a test that sets it must set it back itself.
    bool m_bFrontend = false;
};

// SRN is the local player. Land province 10 (Aubremont) belongs to CRV, and land province 11 (Velnay) to SRN
// with a fort; sea zone 75 (Grey Reach) and land province 12 (Tollmere), nobody's.
class province_tooltip : public historytest::sample_world
{
protected:
    void SetUp() override
    {
        // The country database takes its names from the texts when it loads.
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        // Both asserts must pass before the world is built, because the names in the expected
        // lines come from these English texts.
        ASSERT_TRUE(support::InitTextsFromFolder(CString("localisation"), STextFormatCondition::ENGLISH));
        sample_world::SetUp();
        // The names go into the province templates, so they replace whatever the sample world
        // named these provinces and head every tooltip below.
        Name(10, "Aubremont");
        Name(11, "Velnay");
        Name(12, "Tollmere");
        Name(75, "Grey Reach");
        Province(10).Conquer(Tag("CRV"), CRZ5Date(), false);
        Province(11).Conquer(Tag("SRN"), CRZ5Date(), false);
        // Both fort buildings go on Velnay and CalculateModifier runs after them; the tooltips
        // then show "Fort level: 2" for it.
        Province(11).AddBuilding(CBuildingDataBase::AccessInstance()->GetBuilding(CString("fort1")), false);
        Province(11).AddBuilding(CBuildingDataBase::AccessInstance()->GetBuilding(CString("fort2")), false);
        Province(11).CalculateModifier();
        // The player decides whose view the tooltip takes, as in "At war with us" and "Our
        // merchants".
        CCurrentGameState::AccessInstance()->SetPlayer(Tag("SRN"));
        // The fixture's own idler is handed out by pointer, so TearDown must clear it before the
        // fixture is destroyed.
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(&m_Idler);
        for (int32_t const id : {10, 11, 12, 75})
        {
            // Without SRN's discovery each of these would show only "Terra Incognita" in game, as
            // the first test shows for province 10.
            Province(id).Discover(Tag("SRN"));
        }
    }
    // Undoes SetUp in reverse: graphics owner and player first, then the texts, then the world.
    void TearDown() override
    {
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
        CCurrentGameState::AccessInstance()->SetPlayer(CCountryTag());
        // Drops the text database installed by InitTextsFromFolder in SetUp.
        CTextDatabase::SetInstance(nullptr);
        sample_world::TearDown();
    }

    // Indexes m_Templates directly by province id.
    void Name(int32_t id, char const* name) { m_Templates[static_cast<size_t>(id)]->SetName(CString(name)); }
    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    // Sets the mode, rebuilds the whole tooltip and keeps only its main text; the mode stays set
    // for later calls.
    std::string Main(int32_t id, int32_t mode)
    {
        m_Idler.m_nMapMode = mode;
        return Province(id).GetTooltip(nullptr).m_MainText.GetString();
    }
    // Same as Main, but keeps the second text, which some modes leave empty.
    std::string Second(int32_t id, int32_t mode)
    {
        m_Idler.m_nMapMode = mode;
        return Province(id).GetTooltip(nullptr).m_SecondText.GetString();
    }

    CMapIdler m_Idler;
};
} // namespace

TEST_F(province_tooltip, AnUndiscoveredProvinceShowsOnlyThatInGameButEverythingInTheFrontEnd)
{
    // Only SRN forgets the province; CRV still owns it.
    Province(10).UnDiscover(Tag("SRN"));
    EXPECT_EQ("Terra Incognita", Main(10, 0));
    EXPECT_EQ("This land has not been discovered yet.", Second(10, 0));
    // In the front end the undiscovered province shows its name and ownership all the same, and
    // its second text is empty.
    m_Idler.m_bFrontend = true;
    // The terrain mode shows no fort in the front end.
    EXPECT_EQ("Aubremont (Corvalle) - ( @CRV)", Main(10, 0));
    EXPECT_EQ("", Second(10, 0));
    m_Idler.m_bFrontend = false;
    CProvince::SetTerraIncognitaSwitch(false);
    // With the switch off the province shows in full in game, and the fort line is back, which the
    // front end left out.
    EXPECT_EQ("Aubremont (Corvalle) - ( @CRV)\nFort level: none", Main(10, 0));
    CProvince::SetTerraIncognitaSwitch(true);
}

TEST_F(province_tooltip, TheTerrainAndPoliticalModesShowOwnershipWinterAndFort)
{
    // Terrain and political modes give the same line for an owned province with forts and no
    // winter.
    EXPECT_EQ("Velnay (Serrane) - ( @SRN)\nFort level: 2", Main(11, 0));
    EXPECT_EQ("Velnay (Serrane) - ( @SRN)\nFort level: 2", Main(11, 1));
    // With the controller differing from the owner, the bracket shows controller then owner:
    // "@SRN/@CRV".
    Province(10).SetController(Tag("SRN"));
    EXPECT_EQ("Aubremont (Corvalle) - ( @SRN/@CRV)\nFort level: none", Main(10, 1));
    // Nobody's land: no ownership text.
    EXPECT_EQ("Tollmere\nFort level: none", Main(12, 0));
    // Winter, in the terrain mode only, and the sea shows no fort.
    struct SWinter
    {
        int32_t m_nLevel;
        char const* m_pLine;
    };
    // Levels 1, 2 and 3 each give their own line; the sea zone never gets a "Fort level" line.
    for (SWinter const& winter : {SWinter{1, "Mild winter"}, SWinter{2, "Normal winter"}, SWinter{3, "Severe winter"}})
    {
        Province(75).SetWinterLevel(winter.m_nLevel);
        EXPECT_EQ(std::string("Grey Reach\n") + winter.m_pLine, Main(75, 0));
    }
    // The political mode leaves out the winter that the last loop pass left at level 3.
    EXPECT_EQ("Grey Reach", Main(75, 1));
}

TEST_F(province_tooltip, TheReligionModeNamesTheStateReligionWhereItDiffers)
{
    // The province and its owner get different religions, so the tooltip adds a state religion
    // line.
    Province(10).SetReligion(CReligionDataBase::AccessInstance()->GetReligion(CString("catholic")), false);
    Country("CRV").SetReligion(CReligionDataBase::AccessInstance()->GetReligion(CString("embrite")), false);
    // The names come from the religion database, so the expected text follows whatever the texts
    // call them.
    std::string const catholic = CReligionDataBase::AccessInstance()->GetReligion(CString("catholic"))->GetName().GetString();
    std::string const embrite = CReligionDataBase::AccessInstance()->GetReligion(CString("embrite"))->GetName().GetString();
    // The religion mode drops the " - ( @CRV)" ownership part that the terrain mode shows.
    EXPECT_EQ("Aubremont (Corvalle)\nReligion: " + catholic + "\nState religion: " + embrite + "\nFort level: none",
              Main(10, 2));
    Country("CRV").SetReligion(CReligionDataBase::AccessInstance()->GetReligion(CString("catholic")), false);
    // Once the owner shares the province's religion, the state religion line goes.
    EXPECT_EQ("Aubremont (Corvalle)\nReligion: " + catholic + "\nFort level: none", Main(10, 2));
    // A sea zone shows only its name here, with no religion or fort line.
    EXPECT_EQ("Grey Reach", Main(75, 2));
}

TEST_F(province_tooltip, TheEmpireModeMarksMembers)
{
    EXPECT_EQ("Velnay (Serrane)\nFort level: 2", Main(11, 3));
    // Membership adds one line above the fort line and is taken away again at the end of the test.
    Province(11).AddToEmpire(false);
    EXPECT_EQ("Velnay (Serrane)\nPart of the Empire\nFort level: 2", Main(11, 3));
    Province(11).RemoveFromEmpire(false);
}

TEST_F(province_tooltip, TheTradeModeShowsTheCentreEvenOnASeaZoneAndNoFort)
{
    EXPECT_EQ("Grey Reach", Main(75, 4));
    EXPECT_EQ("", Second(75, 4));
    CCenterOfTrade centre;
    centre.SetLocation(&Province(11));
    centre.SetTotalValue(CFixedPoint(125.5));
    Province(75).SetCenterOfTrade(&centre);
    EXPECT_EQ("Grey Reach - Centre of Trade Velnay", Main(75, 4));
    // The value is printed with two decimals, 125.5 as 125.50; SRN has no merchants there, so both
    // of its figures are zero.
    EXPECT_EQ("Total value: 125.50 \xA4 - Our merchants: 0 - Our income: 0.00 \xA4", Second(75, 4));
    Province(75).SetCenterOfTrade(nullptr);
}

TEST_F(province_tooltip, TheDiplomacyModeShowsThePlayersStandingTowardTheOwner)
{
    // The standing line starts with a space, and CRV counts as neutral toward SRN while they are
    // not at war.
    EXPECT_EQ("Aubremont (Corvalle)\n Corvalle: Neutral\nFort level: none", Main(10, 5));
    // Adding CRV straight to SRN's current war list is enough to change the standing; RemoveAll
    // takes it off again.
    Country("SRN").GetCurrentAtWarWith().Append(Tag("CRV"));
    EXPECT_EQ("Aubremont (Corvalle)\n Corvalle: At war with us\nFort level: none", Main(10, 5));
    Country("SRN").GetCurrentAtWarWith().RemoveAll();
    // The player's own land, and land of nobody, which shows nothing in this mode.
    EXPECT_EQ("Velnay (Serrane)\n Serrane: Neutral\nFort level: 2", Main(11, 5));
    // Land of nobody loses the fort line in this mode as well.
    EXPECT_EQ("Tollmere", Main(12, 5));
}
