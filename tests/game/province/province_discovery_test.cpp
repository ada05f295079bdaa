// Discovery: the earliest dates by technology group and religion, knowledge spreading over the years, the owner's
// capital revealed with a province, terra incognita and fog of war as this machine's view only.
#include <gtest/gtest.h>

#include "game/history/historyfixture.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/world/rz5idler.h"
#include "support/memoryio.h"

namespace
{
class CWatchingIdler : public CRZ5Idler
{
public:
    explicit CWatchingIdler(CCountryTag const& player) : m_Player(player) {}
    CSession* GetSession() override { return nullptr; }
    CCountryTag GetPlayer() override { return m_Player; }

private:
    CCountryTag m_Player;
};

// The sample world's rules and countries; SRN and CRV share a technology group, HRN has another, and
// VRK keeps a religion that cannot be annexed.
class discovery : public historytest::sample_world
{
protected:
    void SetUp() override
    {
        sample_world::SetUp();
        Setup("SRN", "heartland", "catholic", 1);
        Setup("CRV", "heartland", "embrite", 2);
        Setup("HRN", "northmarch", "catholic", 3);
        Setup("VRK", "wildland", "halcyrine", 4);
        Setup("YSK", "wildland", "rootsong", 5);
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1500, 0, 0));
    }
    void TearDown() override
    {
        CProvince::SetTerraIncognitaSwitch(true);
        CProvince::SetFogOfWarSwitch(true);
        CCurrentGameState::AccessInstance()->SetPlayer(CCountryTag());
        CCurrentGameState::AccessInstance()->SetGraphicsOwner(nullptr);
        sample_world::TearDown();
    }

    static CCountryTag Tag(char const* text) { return CCountryDataBase::AccessInstance()->GetTag(text); }
    static CTechnologyGroup const* Group(char const* name)
    {
        return CTechnologyDataBase::AccessInstance()->GetGroup(CString(name));
    }
    static CReligion* Religion(char const* name)
    {
        return CReligionDataBase::AccessInstance()->GetReligion(CString(name));
    }
    // The country exists (it owns a province) and has the group and religion.
    static void Setup(char const* tag, char const* group, char const* religion, int32_t province)
    {
        CCountry& country = Country(tag);
        ASSERT_NE(nullptr, Group(group)) << group;
        ASSERT_NE(nullptr, Religion(religion)) << religion;
        country.SetTechnologyGroup(Group(group));
        country.SetReligion(Religion(religion), false);
        Province(province).Conquer(Tag(tag), CRZ5Date(), false);
    }
    static void Today(CRZ5Date const& date) { CCurrentGameState::AccessInstance()->SetDate(date); }
};
} // namespace

TEST_F(discovery, TheEarliestDateOfEachGroupAndReligionIsKept)
{
    CProvince& province = Province(20);
    province.Discover(Tag("SRN"), CRZ5Date(1480, 0, 0), false, false);
    province.Discover(Tag("HRN"), CRZ5Date(1470, 0, 0), false, false);
    province.Discover(Tag("SRN"), CRZ5Date(1490, 0, 0), false, false);
    EXPECT_TRUE(province.IsDiscovered(Tag("SRN")));
    EXPECT_FALSE(province.IsDiscovered(Tag("CRV")));
    EXPECT_EQ(CRZ5Date(1480, 0, 0), province.GetDiscoverDate(Group("heartland")));
    EXPECT_EQ(CRZ5Date(1470, 0, 0), province.GetDiscoverDate(Group("northmarch")));
    EXPECT_EQ(CRZ5Date(1470, 0, 0), province.GetDiscoveryDateByReligion(Religion("catholic")->GetIndex()));
    EXPECT_EQ(EndOfTime, province.GetDiscoverDate(Group("dunewind")));
    province.ChangeDiscoverDate(Group("heartland"), CRZ5Date(1495, 0, 0), false);
    EXPECT_EQ(CRZ5Date(1480, 0, 0), province.GetDiscoverDate(Group("heartland")));
    province.ChangeDiscoverDate(Group("heartland"), CRZ5Date(1495, 0, 0), true);
    EXPECT_EQ(CRZ5Date(1495, 0, 0), province.GetDiscoverDate(Group("heartland")));
    province.UnDiscover(Tag("SRN"));
    EXPECT_FALSE(province.IsDiscovered(Tag("SRN")));
}

TEST_F(discovery, DiscoveringAProvinceRevealsItsOwnersCapitalWithTheSameRecord)
{
    ASSERT_TRUE(Country("CRV").SetCapital(2, false));
    Province(21).Conquer(Tag("CRV"), CRZ5Date(), false);
    Province(21).Discover(Tag("HRN"), CRZ5Date(1499, 0, 0), true, false);
    EXPECT_TRUE(Province(2).IsDiscovered(Tag("HRN")));
    EXPECT_EQ(CRZ5Date(1499, 0, 0), Province(2).GetDiscoverDate(Group("northmarch")));
    // Both carry the discovery in their history.
    for (int32_t const id : {21, 2})
    {
        CString text;
        CPersistent const* const pHistory = Province(id).GetHistory();
        ASSERT_NE(nullptr, pHistory);
        support::COutput output(false);
        pHistory->WriteMembers(*output);
        EXPECT_NE(std::string::npos, output.Bytes().find("HRN")) << id << ": " << output.Bytes();
    }
}

TEST_F(discovery, KnowledgeSpreadsAfterFiftyYearsInAGroupAndAHundredInAReligion)
{
    CProvince& province = Province(30);
    province.Discover(Tag("SRN"), CRZ5Date(1440, 0, 0), false, false);
    province.Discover(Tag("YSK"), CRZ5Date(1395, 0, 0), false, false);
    // VRK's religion nobody has discovered it by; YSK's religion (annexable) is wildland's too.
    Today(CRZ5Date(1489, 11, 30));
    province.SpreadDiscoveries(false);
    EXPECT_FALSE(province.IsDiscovered(Tag("CRV")));
    EXPECT_FALSE(province.IsDiscovered(Tag("HRN")));
    Today(CRZ5Date(1490, 0, 0));
    province.SpreadDiscoveries(false);
    // CRV shares SRN's group: it learns, and its religion takes the spread date.
    EXPECT_TRUE(province.IsDiscovered(Tag("CRV")));
    EXPECT_EQ(CRZ5Date(1490, 0, 0), province.GetDiscoveryDateByReligion(Religion("embrite")->GetIndex()));
    // HRN shares SRN's religion, but catholics learn by religion only after a hundred years.
    EXPECT_FALSE(province.IsDiscovered(Tag("HRN")));
    // VRK shares YSK's group since 1395: it learnt after 1445.
    EXPECT_TRUE(province.IsDiscovered(Tag("VRK")));
    Today(CRZ5Date(1540, 0, 0));
    province.SpreadDiscoveries(false);
    EXPECT_TRUE(province.IsDiscovered(Tag("HRN")));
    EXPECT_EQ(CRZ5Date(1540, 0, 0), province.GetDiscoverDate(Group("northmarch")));
}

TEST_F(discovery, AnAnnexableReligionNeverSpreadsKnowledge)
{
    // YSK (rootsong, annexable) knew the province for centuries; a rootsong country of another group never learns.
    Setup("SKV", "dunewind", "rootsong", 6);
    CProvince& province = Province(31);
    province.Discover(Tag("YSK"), CRZ5Date(1100, 0, 0), false, false);
    province.ChangeDiscoverDate(Group("wildland"), EndOfTime, true);
    Today(CRZ5Date(1500, 0, 0));
    province.SpreadDiscoveries(true);
    EXPECT_FALSE(province.IsDiscovered(Tag("SKV")));
}

TEST_F(discovery, AProvinceKnownSinceTheStartSpreadsToTheReligionIn1503)
{
    CProvince& province = Province(32);
    province.Discover(Tag("SRN"), CRZ5Date(), false, false);
    Today(CRZ5Date(1510, 0, 0));
    province.SpreadDiscoveries(true);
    EXPECT_TRUE(province.IsDiscovered(Tag("CRV")));
    EXPECT_EQ(1503, province.GetDiscoveryDateByReligion(Religion("embrite")->GetIndex()).GetYear());
}

TEST_F(discovery, ASpreadToTheLocalPlayerIsReportedUnlessSilent)
{
    CWatchingIdler idler(Tag("CRV"));
    CCurrentGameState::AccessInstance()->SetGraphicsOwner(&idler);
    CCurrentGameState::AccessInstance()->SetPlayer(Tag("CRV"));
    Province(33).Discover(Tag("SRN"), CRZ5Date(1400, 0, 0), false, false);
    Province(34).Discover(Tag("SRN"), CRZ5Date(1400, 0, 0), false, false);
    Province(33).SpreadDiscoveries(true);
    Province(34).SpreadDiscoveries(false);
    ASSERT_EQ(1, idler.GetSpreadDiscoveries().GetCount());
    EXPECT_EQ(&Province(34), *idler.GetSpreadDiscoveries().GetHead());
}

TEST_F(discovery, TheMapSwitchesChangeOnlyWhatThisMachineShows)
{
    CWatchingIdler idler(Tag("CRV"));
    CCurrentGameState::AccessInstance()->SetGraphicsOwner(&idler);
    CCurrentGameState::AccessInstance()->SetPlayer(Tag("CRV"));
    CProvince& province = Province(35);
    province.SetGraphicsOwner(&idler);
    province.UpdateTerraIncognita();
    EXPECT_TRUE(m_Templates[35]->IsTerraIncognita());
    province.Discover(Tag("CRV"), CRZ5Date(1500, 0, 0), false, false);
    EXPECT_FALSE(m_Templates[35]->IsTerraIncognita());
    EXPECT_NE(0u, idler.NeedsUpdate() & 4u);
    province.UnDiscover(Tag("CRV"));
    EXPECT_TRUE(m_Templates[35]->IsTerraIncognita());

    // With terra incognita off the map shows every province, but the rules still see who knows what:
    // a spread comes out the same as on a machine that has the switch on.
    CProvince& elsewhere = Province(36);
    for (bool const bSwitch : {true, false})
    {
        CProvince::SetTerraIncognitaSwitch(bSwitch);
        CProvince& spreading = bSwitch ? elsewhere : province;
        spreading.Discover(Tag("SRN"), CRZ5Date(1400, 0, 0), false, false);
        spreading.SpreadDiscoveries(true);
    }
    EXPECT_TRUE(province.IsDiscoveredOnMap(Tag("KLV")));
    EXPECT_FALSE(province.IsDiscovered(Tag("KLV")));
    province.UpdateTerraIncognita();
    EXPECT_FALSE(m_Templates[35]->IsTerraIncognita());
    for (char const* tag : {"SRN", "CRV", "HRN", "VRK", "YSK"})
    {
        EXPECT_EQ(elsewhere.IsDiscovered(Tag(tag)), province.IsDiscovered(Tag(tag))) << tag;
    }
    EXPECT_TRUE(province.IsDiscovered(Tag("CRV")));
    for (char const* religion : {"catholic", "embrite", "halcyrine"})
    {
        int32_t const index = Religion(religion)->GetIndex();
        EXPECT_EQ(elsewhere.GetDiscoveryDateByReligion(index), province.GetDiscoveryDateByReligion(index)) << religion;
    }

    idler.ResetNeedsUpdate();
    province.FOW(true);
    EXPECT_TRUE(province.HasFOW());
    EXPECT_TRUE(m_Templates[35]->IsFogged());
    EXPECT_NE(0u, idler.NeedsUpdate() & 2u);
    idler.ResetNeedsUpdate();
    province.FOW(true);
    EXPECT_EQ(0u, idler.NeedsUpdate() & 2u) << "no redraw without a change";
    CProvince::SetFogOfWarSwitch(false);
    EXPECT_FALSE(province.HasFOW());
    province.SetGraphicsOwner(nullptr);
}
