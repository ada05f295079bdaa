// A country's standing towards the others: the monthly drift of relations, its table and its clamp, the
// symmetric relation value, friends, enemies and access, diplomats, claims and their expiry, subsidies, and the
// war and subject flags.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/country/countrylifefixture.h"
#include "game/diplomacy/relation.h"
#include "game/war/war.h"
#include "support/fixedpoint.h"
#include "support/memoryio.h"

namespace
{
using support::Thousandths;

// Parses dates written like "1460.3.1".
CRZ5Date Date(char const* text)
{
    return CRZ5Date(CString(text));
}

// Two western crowns of one faith and one culture group, no ties, no badboy,
// no prestige, neither a neighbour of the other (the fixture's provinces
// touch nothing).
class standing : public countrylife::country_life
{
protected:
    // All four countries get one faith and a culture of one group, and all are computer-run, so
    // each drift case starts from the fixed base of +0.01.
    void SetUp() override
    {
        country_life::SetUp();
        for (char const* tag : {"SRN", "CRV", "VLS", "HRN"})
        {
            CCountry& country = Country(tag);
            country.SetReligion(Religion("catholic"), false);
            country.SetPrimaryCulture(Culture("serranese"), false);
            Game().SetController(country.GetCountryTag(), CONTROLLER_COMPUTER);
        }
        // CRV's culture differs from SRN's but is of the same group, which is where the +0.01
        // comes from.
        Country("CRV").SetPrimaryCulture(Culture("corvallan"), false);
        // The drift reads the tolerance of the other's faith; the fixture's is none.
        ASSERT_EQ(CFixedPoint(), Country("SRN").GetTolerance(Religion("catholic")));
        ASSERT_EQ(CFixedPoint(), Country("CRV").GetTolerance(Religion("catholic")));
    }
    // The wars this fixture owns are released first, before the base class tears the game down.
    void TearDown() override
    {
        m_Wars.clear();
        country_life::TearDown();
    }

    static CCurrentGameState& Game() { return *CCurrentGameState::AccessInstance(); }
    static CDiplomacy& Diplomacy() { return Game().AccessDiplomacy(); }
    static CCountryTag Tag(char const* tag) { return Country(tag).GetCountryTag(); }
    static CDiplomacyStatus& Status(char const* owner, char const* target)
    {
        return *Country(owner).GetRelation(Tag(target));
    }
    // The relation is initialised with the two tags and the date, then ownership passes to the
    // diplomacy. The result is cast back to the concrete type, so callers get a non-owning pointer
    // that stays valid until Diplomacy().Clear() or DestroyRelation.
    template <typename TRelation>
    static TRelation* Bind(char const* first, char const* second, CRZ5Date const& date = CRZ5Date(1450, 0, 0))
    {
        auto pRelation = std::make_unique<TRelation>();
        pRelation->Init(Tag(first), Tag(second), date);
        return static_cast<TRelation*>(Diplomacy().AddOwnedActive(std::move(pRelation)));
    }
    // The fixture owns each war in m_Wars. The returned reference lasts until m_Wars is cleared or
    // the war is popped from it.
    CWar& War(char const* attacker, char const* defender)
    {
        m_Wars.push_back(std::make_unique<CWar>());
        CWar& war = *m_Wars.back();
        war.SetName(CString("War of the Test"));
        war.AddAttacker(Tag(attacker), false, true);
        war.AddDefender(Tag(defender), false, true);
        return war;
    }

    // The wars stay alive only while they are held here: clearing the vector ends them for the
    // countries, as the tests rely on.
    std::vector<std::unique_ptr<CWar>> m_Wars;
};

// A status block whose value is any text, as a damaged binary save may hold.
class CForgedStatus : public CPersistent
{
public:
    // Writes a single VALUE statement holding raw text and reads nothing back. This lets a test
    // put a non-numeric value into a binary save.
    explicit CForgedStatus(char const* text) : m_Text(text) {}
    void WriteMembers(CWriter& writer) const override { writer.Write(KEYWORD_VALUE, m_Text); }
    void ReadMember(CReader& /*reader*/, int /*key*/) override {}

private:
    CString m_Text;
};

// What stands between the two countries in one case of the drift table.
struct STies
{
    bool m_bAlliance = false;
    bool m_bRoyalMarriage = false;
    bool m_bGuarantee = false;
    bool m_bTradeAgreement = false;
    bool m_bAccess = false;
    bool m_bEmbargo = false;
    bool m_bWar = false;
    char const* m_pOtherReligion = "catholic";
    char const* m_pOtherCulture = "corvallan";
    // Badboy and the other's prestige are given in thousandths, as Thousandths takes them. The
    // starting value m_nValue is in whole relation points.
    int32_t m_nBadboy = 0;       // thousandths
    int32_t m_nOtherPrestige = 0; // thousandths
    int32_t m_nValue = 0;
};
} // namespace

// The expected drift is capped at ±0.417. For example, alliance plus marriage gives 0.01 + 0.25 +
// 0.25 = 0.51, cut to 0.417, and badboy 16 alone gives 0.01 - 1.0, cut to -0.417.
TEST_F(standing, TheMonthlyDriftFollowsItsTableAndItsClamp)
{
    struct SCase
    {
        char const* m_pName;
        STies m_Ties;
        int32_t m_nExpected; // thousandths
    };
    // Every case keeps the +0.01 of one culture group unless it says otherwise.
    STies allTies;
    allTies.m_bAlliance = allTies.m_bRoyalMarriage = allTies.m_bGuarantee = allTies.m_bTradeAgreement =
        allTies.m_bAccess = true;
    allTies.m_nOtherPrestige = 1000;
    // The ties are taken by value, changed and returned, so allTies and STies() stay as they are
    // for the following cases.
    auto with = [](STies ties, auto change)
    {
        change(ties);
        return ties;
    };
    // Each case differs from the base 10: guarantee +80 (90), trade +50 (60), access +25 (35),
    // embargo or war -100 (-90), and another faith of the group -50 (-40). Another culture group
    // drops the 10 to give 0. Prestige adds a tenth of itself: 0.5 gives 60, and -1 gives -90.
    // With every tie, badboy 15 takes 0.5 from 0.765 (265), and 16 up to 20 takes 1.0 (-235).
    SCase const cases[] = {
        {"nothing but one culture group", {}, 10},
        {"alliance", with(STies(), [](STies& t) { t.m_bAlliance = true; }), 260},
        {"royal marriage", with(STies(), [](STies& t) { t.m_bRoyalMarriage = true; }), 260},
        {"alliance and marriage, clamped", with(STies(), [](STies& t) { t.m_bAlliance = t.m_bRoyalMarriage = true; }),
         417},
        {"guarantee", with(STies(), [](STies& t) { t.m_bGuarantee = true; }), 90},
        {"trade agreement", with(STies(), [](STies& t) { t.m_bTradeAgreement = true; }), 60},
        {"military access", with(STies(), [](STies& t) { t.m_bAccess = true; }), 35},
        {"embargo", with(STies(), [](STies& t) { t.m_bEmbargo = true; }), -90},
        {"war", with(STies(), [](STies& t) { t.m_bWar = true; }), -90},
        {"another faith of the group", with(STies(), [](STies& t) { t.m_pOtherReligion = "embrite"; }), -40},
        {"a faith of another group", with(STies(), [](STies& t) { t.m_pOtherReligion = "halcyrine"; }), -90},
        {"another culture group", with(STies(), [](STies& t) { t.m_pOtherCulture = "harnic"; }), 0},
        {"other's prestige 0.5", with(STies(), [](STies& t) { t.m_nOtherPrestige = 500; }), 60},
        {"other's prestige -1", with(STies(), [](STies& t) { t.m_nOtherPrestige = -1000; }), -90},
        // Every friendly step: 0.25 + 0.25 + 0.08 + 0.05 + 0.025 + 0.1 + 0.01 = 0.765.
        {"every tie, clamped", allTies, 417},
        {"every tie, badboy 10 (strict)", with(allTies, [](STies& t) { t.m_nBadboy = 10000; }), 417},
        {"every tie, badboy 15 loses 0.5", with(allTies, [](STies& t) { t.m_nBadboy = 15000; }), 265},
        {"every tie, badboy 16 loses 1.0", with(allTies, [](STies& t) { t.m_nBadboy = 16000; }), -235},
        {"every tie, badboy 20 (strict)", with(allTies, [](STies& t) { t.m_nBadboy = 20000; }), -235},
        {"every tie, badboy 20.001 loses 1.5", with(allTies, [](STies& t) { t.m_nBadboy = 20001; }), -417},
        {"badboy 16 alone, clamped", with(STies(), [](STies& t) { t.m_nBadboy = 16000; }), -417},
        {"above 100 a rise stops", with(STies(), [](STies& t) { t.m_bAlliance = true; t.m_nValue = 150; }), 0},
        {"exactly 100 still rises", with(STies(), [](STies& t) { t.m_bAlliance = true; t.m_nValue = 100; }), 260},
        {"above 100 a fall goes on", with(STies(), [](STies& t) { t.m_bWar = true; t.m_nValue = 150; }), -90},
    };
    for (SCase const& entry : cases)
    {
        STies const& ties = entry.m_Ties;
        CCountry& self = Country("SRN");
        CCountry& other = Country("CRV");
        // Every attribute is set again for each case, so values from an earlier case cannot carry
        // over.
        other.SetReligion(Religion(ties.m_pOtherReligion), false);
        other.SetPrimaryCulture(Culture(ties.m_pOtherCulture), false);
        other.SetPrestige(Thousandths(ties.m_nOtherPrestige));
        self.SetBadboy(Thousandths(ties.m_nBadboy));
        Status("SRN", "CRV").SetValue(CFixedPoint(ties.m_nValue));
        Status("SRN", "CRV").SetEmbargoing(ties.m_bEmbargo);
        Status("SRN", "CRV").SetMilitaryAccess(ties.m_bAccess);
        if (ties.m_bAlliance)
        {
            Bind<CAlliance>("SRN", "CRV");
        }
        if (ties.m_bRoyalMarriage)
        {
            // The marriage and the guarantee are bound with CRV first, so these cases show that
            // SRN's drift counts them whichever side is named first.
            Bind<CRoyalMarriage>("CRV", "SRN");
        }
        if (ties.m_bGuarantee)
        {
            Bind<CGuarantee>("CRV", "SRN", CCurrentGameState::Today());
        }
        if (ties.m_bTradeAgreement)
        {
            Bind<CTradeAgreement>("SRN", "CRV");
        }
        if (ties.m_bWar)
        {
            War("SRN", "CRV");
        }
        EXPECT_EQ(Thousandths(entry.m_nExpected), self.GetRelationProgress(Tag("CRV")))
            << entry.m_pName << ": " << self.GetRelationProgress(Tag("CRV")).GetUnderlyingValue();
        // Wars and relations are the only state added during a case, so clearing both here resets
        // the pair for the next one.
        m_Wars.clear();
        Diplomacy().Clear();
    }
}

TEST_F(standing, ComputerRunOverlordAndVassalDriftAtLeastTwoTowardsEachOther)
{
    // A computer-run dependency pair adds 2 on top of the normal drift: 0.01 + 0.25 + 2 = 2.26,
    // the same from both sides.
    Bind<CVassal>("CRV", "VLS");
    ASSERT_EQ(Tag("CRV"), Country("VLS").GetOverlord());
    // 0.01 + 0.25 for the dependency, then 2 more.
    EXPECT_EQ(Thousandths(2260), Country("CRV").GetRelationProgress(Tag("VLS")));
    EXPECT_EQ(Thousandths(2260), Country("VLS").GetRelationProgress(Tag("CRV")));
    // Above 100 the rise is cut, and then raised to 2.
    Status("CRV", "VLS").SetValue(CFixedPoint(150));
    // At 150 the rise is cut to 0, then raised to the floor of 2.
    EXPECT_EQ(CFixedPoint(2), Country("CRV").GetRelationProgress(Tag("VLS")));
    // A war drags the drift below 2: it is raised to 2.
    Status("CRV", "VLS").SetValue(CFixedPoint(0));
    // Badboy 30 drags the drift far below zero, and it is still raised to 2.
    Country("CRV").SetBadboy(CFixedPoint(30));
    EXPECT_EQ(CFixedPoint(2), Country("CRV").GetRelationProgress(Tag("VLS")));
    // A human overlord gets no such help.
    Game().SetController(Tag("CRV"), CONTROLLER_LOCAL_PLAYER);
    Country("CRV").SetBadboy(CFixedPoint());
    // Once CRV is played locally, the drift falls back to the plain 0.01 + 0.25.
    EXPECT_EQ(Thousandths(260), Country("CRV").GetRelationProgress(Tag("VLS")));
}

TEST_F(standing, EachMonthAPairMovesByHalfOfEachSidesDrift)
{
    Bind<CAlliance>("SRN", "CRV");
    Country("CRV").SetPrestige(Thousandths(500));
    // SRN's drift 0.01 + 0.25 + 0.05 (CRV's prestige) = 0.31; CRV's 0.26.
    Country("SRN").UpdateRelations();
    EXPECT_EQ(Thousandths(155), Status("SRN", "CRV").GetValue());
    EXPECT_EQ(Thousandths(155), Status("CRV", "SRN").GetValue());
    Country("CRV").UpdateRelations();
    EXPECT_EQ(Thousandths(285), Status("SRN", "CRV").GetValue());
    EXPECT_EQ(Thousandths(285), Status("CRV", "SRN").GetValue());
    // A country has no relation with itself.
    EXPECT_EQ(CFixedPoint(), Status("SRN", "SRN").GetValue());

    // Computer-run overlord and vassal near the cap: +1 a side a month until 200.
    Bind<CVassal>("CRV", "VLS");
    Status("CRV", "VLS").SetValue(CFixedPoint(199));
    // CRV's update raises 199 by 1 to reach 200. VLS's update would raise it past 200, but the
    // clamp keeps it at 200.
    Country("CRV").UpdateRelations();
    Country("VLS").UpdateRelations();
    EXPECT_EQ(CFixedPoint(200), Status("CRV", "VLS").GetValue());
    EXPECT_EQ(CFixedPoint(200), Status("VLS", "CRV").GetValue());
}

TEST_F(standing, ChangeRelationLeavesBothSidesWithOneClampedValue)
{
    // Only CRV's side is set to 7. SRN's side still reads 0, and the change is computed from that
    // caller's side: 0 + 30 = 30 on both, and the 7 is lost.
    Status("CRV", "SRN").SetValue(CFixedPoint(7));
    Country("SRN").ChangeRelation(Tag("CRV"), CFixedPoint(30));
    EXPECT_EQ(CFixedPoint(30), Status("SRN", "CRV").GetValue()) << "computed from the caller's side";
    EXPECT_EQ(CFixedPoint(30), Status("CRV", "SRN").GetValue());
    // 30 + 190 = 220 is clamped to 200, and 200 - 1000 is clamped to -200.
    Country("CRV").ChangeRelation(Tag("SRN"), CFixedPoint(190));
    EXPECT_EQ(CFixedPoint(200), Status("SRN", "CRV").GetValue());
    EXPECT_EQ(CFixedPoint(200), Status("CRV", "SRN").GetValue());
    Country("CRV").ChangeRelation(Tag("SRN"), CFixedPoint(-1000));
    EXPECT_EQ(CFixedPoint(-200), Status("SRN", "CRV").GetValue());
    EXPECT_EQ(CFixedPoint(-200), Status("CRV", "SRN").GetValue());
    // A tag that is no country changes nothing.
    Country("CRV").ChangeRelation(CCountryTag(), CFixedPoint(5));
    EXPECT_EQ(CFixedPoint(-200), Status("CRV", "SRN").GetValue());
}

// REB, PIR and NAT are enemies of every other country even in peace, and no country is its own
// enemy. Any other pair becomes enemies only through a war.
TEST_F(standing, EnemiesAreAtWarOrOutlaws)
{
    EXPECT_FALSE(Country("SRN").IsEnemy(Tag("CRV")));
    EXPECT_TRUE(Country("SRN").IsEnemy(Tag("REB"))) << "rebels are everyone's enemies, also in peace";
    EXPECT_TRUE(Country("SRN").IsEnemy(Tag("PIR")));
    EXPECT_TRUE(Country("NAT").IsEnemy(Tag("SRN")));
    EXPECT_FALSE(Country("REB").IsEnemy(Tag("REB"))) << "never one's own enemy";
    EXPECT_FALSE(Country("SRN").IsEnemy(Tag("SRN")));
    War("SRN", "CRV");
    EXPECT_TRUE(Country("SRN").IsEnemy(Tag("CRV")));
    EXPECT_TRUE(Country("CRV").IsEnemy(Tag("SRN")));
    EXPECT_FALSE(Country("SRN").IsEnemy(Tag("VLS")));

    // A list counts as the enemy of a tag when any of its members is. An empty list and the empty
    // tag give false.
    CCountryList list;
    EXPECT_FALSE(list.IsEnemy(Tag("CRV"))) << "an empty list";
    list.Append(Tag("VLS"));
    EXPECT_FALSE(list.IsEnemy(Tag("CRV")));
    list.Append(Tag("SRN"));
    EXPECT_TRUE(list.IsEnemy(Tag("CRV")));
    EXPECT_TRUE(list.IsEnemy(Tag("REB")));
    EXPECT_FALSE(list.IsEnemy(CCountryTag())) << "no country";
}

TEST_F(standing, FriendsByUnionOverlordshipAllianceAtWarOrAccess)
{
    // A union makes friends in both directions, while a vassalage makes only the overlord count
    // the vassal as a friend.
    Bind<CUnion>("SRN", "CRV");
    EXPECT_TRUE(Country("SRN").IsFriend(Tag("CRV"))) << "the junior partner";
    EXPECT_TRUE(Country("CRV").IsFriend(Tag("SRN"))) << "the senior partner";
    Diplomacy().Clear();

    Bind<CVassal>("CRV", "VLS");
    EXPECT_TRUE(Country("CRV").IsFriend(Tag("VLS"))) << "its vassal";
    EXPECT_FALSE(Country("VLS").IsFriend(Tag("CRV"))) << "being a vassal does not make the overlord a friend";
    Diplomacy().Clear();

    Bind<CAlliance>("SRN", "CRV");
    EXPECT_FALSE(Country("SRN").IsFriend(Tag("CRV"))) << "an ally counts only in war";
    War("SRN", "HRN");
    // An alliance makes the ally a friend only after the war flags are refreshed and only for the
    // side that is at war. The flags are refreshed again once the war is gone.
    Country("SRN").UpdateWarStatus();
    EXPECT_TRUE(Country("SRN").IsFriend(Tag("CRV")));
    EXPECT_FALSE(Country("CRV").IsFriend(Tag("SRN"))) << "CRV is at peace";
    m_Wars.clear();
    Country("SRN").UpdateWarStatus();
    Diplomacy().Clear();

    EXPECT_FALSE(Country("SRN").IsFriend(Tag("CRV")));
    // Military access given by SRN's status makes CRV a friend of SRN only. Every country counts
    // as its own friend.
    Status("SRN", "CRV").SetMilitaryAccess(true);
    EXPECT_TRUE(Country("SRN").IsFriend(Tag("CRV")));
    EXPECT_FALSE(Country("CRV").IsFriend(Tag("SRN")));
    EXPECT_TRUE(Country("CRV").IsFriend(Tag("CRV")));
}

TEST_F(standing, WhereUnitsMayGo)
{
    // Province 12 is handed to CRV, while 50 stays unowned and 75 is a sea zone. A null province
    // grants no access.
    CProvince& crvLand = Give(12, "CRV", "corvallan", "catholic", 5);
    CProvince& unowned = Province(50);
    CProvince& sea = Province(75);
    EXPECT_FALSE(Country("SRN").HaveAccess(&crvLand));
    EXPECT_TRUE(Country("SRN").HaveAccess(&sea)) << "a sea zone";
    EXPECT_TRUE(Country("SRN").HaveAccess(&unowned)) << "an unowned land province";
    EXPECT_TRUE(Country("REB").HaveAccess(&crvLand));
    EXPECT_TRUE(Country("CRV").HaveAccess(&crvLand)) << "its own";
    EXPECT_FALSE(Country("SRN").HaveAccess(nullptr));

    Status("SRN", "CRV").SetMilitaryAccess(true);
    EXPECT_TRUE(Country("SRN").HaveAccess(&crvLand)) << "access given";
    Status("SRN", "CRV").SetMilitaryAccess(false);

    War("SRN", "CRV");
    EXPECT_TRUE(Country("SRN").HaveAccess(&crvLand)) << "at war with the owner";
    m_Wars.clear();
    // At war with the controller only.
    crvLand.SetController(Tag("HRN"));
    War("SRN", "HRN");
    EXPECT_TRUE(Country("SRN").HaveAccess(&crvLand));
}

TEST_F(standing, ADiplomatArrivesAMonthAfterItLeaves)
{
    Game().SetDate(Date("1460.3.1"));
    // A diplomat leaving on 1 March arrives on 1 April. It still counts as en route on the day of
    // arrival and no longer on the day after.
    Country("SRN").AddDiplomatEnroute(Tag("CRV"), CCurrentGameState::Today());
    EXPECT_EQ(Date("1460.4.1"), Country("SRN").GetDiplomatArrival(Tag("CRV")));
    EXPECT_TRUE(Country("SRN").HasDiplomatEnroute(Tag("CRV")));
    Game().SetDate(Date("1460.4.1"));
    EXPECT_TRUE(Country("SRN").HasDiplomatEnroute(Tag("CRV"))) << "still on the day of arrival";
    Game().SetDate(Date("1460.4.2"));
    EXPECT_FALSE(Country("SRN").HasDiplomatEnroute(Tag("CRV")));
    EXPECT_FALSE(Country("SRN").HasDiplomatEnroute(Tag("HRN"))) << "none sent";
    EXPECT_FALSE(Country("CRV").HasDiplomatEnroute(Tag("SRN")));
}

TEST_F(standing, AClaimLastsAYearAndEndsInTheMonthlyRound)
{
    Game().SetDate(Date("1460.3.1"));
    // A claim on oneself creates no relation, and a claim on another appears only in the holder's
    // status.
    Country("SRN").AddCasusBelli(Tag("SRN"));
    EXPECT_TRUE(Diplomacy().GetActiveRelations().IsEmpty()) << "no claim on oneself";
    Country("SRN").AddCasusBelli(Tag("CRV"));
    EXPECT_TRUE(Status("SRN", "CRV").HasCasusBelli());
    EXPECT_FALSE(Status("CRV", "SRN").HasCasusBelli()) << "only the holder's status lists it";
    ASSERT_EQ(1, Diplomacy().GetActiveRelations().GetCount());

    // The claim expires only in the holder's monthly update. It still holds exactly one year on
    // (1461.3.1) and is gone a day later, when its relation is removed.
    Game().SetDate(Date("1461.3.1"));
    Country("SRN").UpdateRelations();
    EXPECT_TRUE(Status("SRN", "CRV").HasCasusBelli()) << "a year to the day still holds";
    Game().SetDate(Date("1461.3.2"));
    Country("SRN").UpdateRelations();
    EXPECT_FALSE(Status("SRN", "CRV").HasCasusBelli());
    EXPECT_TRUE(Diplomacy().GetActiveRelations().IsEmpty());
}

TEST_F(standing, TreatiesWhoseTimeRanOutEndOnEitherSidesMonth)
{
    Game().SetDate(Date("1480.1.1"));
    Bind<CGuarantee>("SRN", "CRV", Date("1459.12.1"));
    Bind<CWarning>("HRN", "CRV", Date("1461.1.1"));
    CSubsidies* const pSubsidies = Bind<CSubsidies>("VLS", "CRV", Date("1479.6.1"));
    pSubsidies->SetDuration(7);
    Bind<CAlliance>("SRN", "HRN", Date("1300.1.1"));
    // Only CRV's update runs here, yet it ends the guarantee SRN gave. The guarantee is older than
    // twenty years, while the warning is younger.
    Country("CRV").UpdateRelations();
    EXPECT_EQ(nullptr, Status("SRN", "CRV").GetGuarantee()) << "twenty years and a month";
    EXPECT_EQ(nullptr, Status("CRV", "SRN").GetGuarantee());
    EXPECT_NE(nullptr, Status("CRV", "HRN").GetWarning()) << "nineteen years";
    // 1479.6.1 plus seven months is 1480.1.1, so the subsidies still stand today. The payer VLS's
    // update on the next day ends them.
    EXPECT_NE(nullptr, Status("CRV", "VLS").GetSubsidies()) << "seven months run to 1 January";
    EXPECT_TRUE(Status("SRN", "HRN").HasAlliance()) << "an alliance never runs out";
    Game().SetDate(Date("1480.1.2"));
    Country("VLS").UpdateRelations();
    EXPECT_EQ(nullptr, Status("CRV", "VLS").GetSubsidies());
    // The warning and the alliance are the two relations left.
    EXPECT_EQ(2, Diplomacy().GetActiveRelations().GetCount());
}

TEST_F(standing, SubsidiesAreBookedByPayerAndReceiver)
{
    CSubsidies* const pSubsidies = Bind<CSubsidies>("SRN", "CRV");
    pSubsidies->SetAmount(30);
    pSubsidies->SetDuration(12);
    Game().SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    Country("SRN").ChangeTreasury(CFixedPoint(100));
    // Both sides book their step, yet the payment is made once: SRN keeps 70 of its 100 and CRV
    // holds 30.
    Country("SRN").BookSubsidies();
    Country("CRV").BookSubsidies();
    EXPECT_EQ(CFixedPoint(70), Country("SRN").GetTreasury());
    EXPECT_EQ(CFixedPoint(30), Country("CRV").GetTreasury());
    Country("HRN").BookSubsidies();
    EXPECT_EQ(CFixedPoint(), Country("HRN").GetTreasury()) << "no subsidies of its own";
}

TEST_F(standing, AComputerRunPayerShortOfMoneyPaysWhatItHasAndTheReceiverGetsThatMuch)
{
    CSubsidies* const pSubsidies = Bind<CSubsidies>("SRN", "CRV");
    pSubsidies->SetAmount(30);
    pSubsidies->SetDuration(12);
    ASSERT_TRUE(Country("SRN").IsComputerRun());
    // The difference is added so that SRN's treasury is exactly 12, whatever it held before.
    Country("SRN").ChangeTreasury(CFixedPoint(12) - Country("SRN").GetTreasury());
    CFixedPoint const before = Country("CRV").GetTreasury();

    // The receiver's own step books nothing: the payer books both sides.
    Country("CRV").BookSubsidies();
    EXPECT_EQ(before, Country("CRV").GetTreasury());
    // Only 12 of the 30 can be paid, so the payer is emptied. The receiver gets 12 and both
    // ledgers book 12.
    Country("SRN").BookSubsidies();
    EXPECT_EQ(CFixedPoint(), Country("SRN").GetTreasury());
    EXPECT_EQ(before + CFixedPoint(12), Country("CRV").GetTreasury());
    EXPECT_EQ(CFixedPoint(12), Country("SRN").GetLedger().GetThisMonthsExpense(EXPENSE_SUBSIDIES));
    EXPECT_EQ(CFixedPoint(12), Country("CRV").GetLedger().GetThisMonthsIncome(INCOME_SUBSIDIES));
    // From an empty treasury nothing leaves and nothing arrives.
    Country("SRN").BookSubsidies();
    EXPECT_EQ(before + CFixedPoint(12), Country("CRV").GetTreasury());
    EXPECT_EQ(CFixedPoint(12), Country("CRV").GetLedger().GetThisMonthsIncome(INCOME_SUBSIDIES));
}

// Each UpdateWarStatus call while at war records the current date as the pair's last war, and a
// call after the war ends keeps the last recorded date.
TEST_F(standing, TheWarStatusFollowsTheWarsAndKeepsTheLastWarDate)
{
    Game().SetDate(Date("1460.3.1"));
    CWar& first = War("SRN", "CRV");
    War("HRN", "SRN");
    Country("SRN").UpdateWarStatus();
    EXPECT_TRUE(Country("SRN").IsAtWar());
    ASSERT_EQ(2, Country("SRN").GetCurrentAtWarWith().GetCount());
    EXPECT_EQ(Tag("CRV"), *Country("SRN").GetCurrentAtWarWith().begin()) << "in country-index order";
    EXPECT_EQ(Date("1460.3.1"), Status("SRN", "HRN").GetLastWar());

    Game().SetDate(Date("1461.7.9"));
    Country("SRN").UpdateWarStatus();
    // CRV leaves the first war, and pop_back destroys the second war (HRN against SRN), which
    // leaves SRN at peace.
    first.RemoveDefender(Tag("CRV"), false);
    m_Wars.pop_back();
    Game().SetDate(Date("1462.1.1"));
    Country("SRN").UpdateWarStatus();
    EXPECT_FALSE(Country("SRN").IsAtWar());
    EXPECT_TRUE(Country("SRN").GetCurrentAtWarWith().IsEmpty());
    EXPECT_EQ(Date("1461.7.9"), Status("SRN", "CRV").GetLastWar()) << "the last update during the war";
    EXPECT_TRUE(Status("SRN", "CRV").HasTruce(CCurrentGameState::Today()));

    // The flags alone, as after a load: no date moves.
    War("SRN", "CRV");
    Status("SRN", "CRV").SetLastWar(Date("1461.7.9"));
    // RefreshWarFlags sets the war flags without recording a date, so the set last war date stays
    // untouched.
    Country("SRN").RefreshWarFlags();
    EXPECT_TRUE(Country("SRN").IsAtWar());
    EXPECT_EQ(Date("1461.7.9"), Status("SRN", "CRV").GetLastWar());
}

TEST_F(standing, TheSubjectFlagsFollowUnionsAndVassalages)
{
    // The junior partner of a union is a subject with an overlord, but not a vassal. Destroying
    // the union clears all three.
    CUnion* const pUnion = Bind<CUnion>("SRN", "CRV");
    EXPECT_TRUE(Country("CRV").IsLesserInUnion());
    EXPECT_TRUE(Country("CRV").IsSubject());
    EXPECT_FALSE(Country("CRV").IsVassal());
    EXPECT_EQ(Tag("SRN"), Country("CRV").GetOverlord());
    EXPECT_FALSE(Country("SRN").IsSubject());
    Diplomacy().DestroyRelation(pUnion);
    EXPECT_FALSE(Country("CRV").IsLesserInUnion());
    EXPECT_FALSE(Country("CRV").IsSubject());
    EXPECT_EQ(0, Country("CRV").GetOverlord().GetID());

    Bind<CVassal>("HRN", "VLS");
    EXPECT_TRUE(Country("VLS").IsVassal());
    EXPECT_TRUE(Country("VLS").IsSubject());
    EXPECT_EQ(Tag("HRN"), Country("VLS").GetOverlord());
    // A later index overwrites an earlier overlord.
    Bind<CUnion>("CRV", "VLS");
    // Whichever of HRN and CRV has the higher ID ends up as overlord, while both the vassal flag
    // and the union flag stay set.
    CCountryTag const later = Tag("HRN").GetID() > Tag("CRV").GetID() ? Tag("HRN") : Tag("CRV");
    EXPECT_EQ(later, Country("VLS").GetOverlord());
    EXPECT_TRUE(Country("VLS").IsVassal());
    EXPECT_TRUE(Country("VLS").IsLesserInUnion());
}

TEST_F(standing, WarExhaustionNeverFallsBelowZero)
{
    CCountry& country = Country("SRN");
    // War exhaustion adds up without limit and is floored at zero: 43 - 50 gives 0.
    country.AddWarExhaustion(CFixedPoint(3));
    country.AddWarExhaustion(CFixedPoint(40));
    EXPECT_EQ(CFixedPoint(43), country.GetWarExhaustion()) << "no upper bound here";
    country.AddWarExhaustion(CFixedPoint(-50));
    EXPECT_EQ(CFixedPoint(), country.GetWarExhaustion());
}

TEST_F(standing, ARelationValueWithAFractionSurvivesTheSave)
{
    // Whole, fractional, negative and tiny values, in both forms.
    for (int32_t const raw : {12345, -75285, -1, 150000, 0})
    {
        for (bool const binary : {false, true})
        {
            Status("SRN", "CRV").SetValue(Thousandths(raw));
            support::COutput output(binary);
            output->Write(KEYWORD_VALUE, Status("SRN", "CRV"));
            support::CMemoryReader reader(output.Bytes(), binary);
            // The statement's key is consumed first, so Read starts at the status block itself.
            reader->ReadSimpleStatement();
            CDiplomacyStatus copy(Tag("CRV"));
            copy.Read(*reader);
            EXPECT_TRUE(reader->IsOk());
            EXPECT_EQ(Thousandths(raw), copy.GetValue()) << binary << " " << raw;
            support::COutput again(binary);
            again->Write(KEYWORD_VALUE, copy);
            // Writing the copy again must produce the same bytes as the first write.
            EXPECT_EQ(output.Bytes(), again.Bytes()) << binary;
        }
    }
    // A value below one is no empty status.
    Status("SRN", "HRN").SetValue(Thousandths(417));
    // A status is kept in the save when its value is non-zero, even if it is below 1.
    EXPECT_FALSE(Status("SRN", "HRN").IsSaveEmpty());
    // Damaged values are refused without harm.
    for (char const* text : {"CRV = { value = { 1 } }", "CRV = { value = 12.3.4 }", "CRV = { value = }",
                             "CRV = { value = 99999999999 }", "CRV = { value"})
    {
        support::CMemoryReader reader(text);
        reader->ReadSimpleStatement();
        CDiplomacyStatus copy(Tag("CRV"));
        copy.Read(*reader);
        // Each damaged value still leaves the copy within ±200.
        EXPECT_LE(copy.GetValue(), CFixedPoint(200)) << text;
        EXPECT_GE(copy.GetValue(), CFixedPoint(-200)) << text;
    }
}

TEST_F(standing, ABinaryValueGivenAsTextIsReadOnlyWhenItIsANumber)
{
    struct SCase
    {
        char const* m_pText;
        bool m_bOk;
        int32_t m_nExpected; // thousandths
    };
    // Only well-formed numbers leave the reader OK. 999999.5 and -99999999999.5 are read and then
    // clamped to 200 and -200.
    SCase const cases[] = {
        {"12.5", true, 12500},   {"-0.001", true, -1},    {"abc", false, 0},        {"12.5x", false, 0},
        {"--3", false, 0},       {"999999.5", true, 200000}, {"-99999999999.5", true, -200000},
    };
    for (SCase const& entry : cases)
    {
        support::COutput output(true);
        output->Write(KEYWORD_VALUE, CForgedStatus(entry.m_pText));
        support::CMemoryReader reader(output.Bytes(), true);
        reader->ReadSimpleStatement();
        CDiplomacyStatus copy(Tag("CRV"));
        copy.Read(*reader);
        // For refused texts only the bounds are checked, not the value read.
        EXPECT_EQ(entry.m_bOk, reader->IsOk()) << entry.m_pText;
        if (entry.m_bOk)
        {
            EXPECT_EQ(Thousandths(entry.m_nExpected), copy.GetValue()) << entry.m_pText;
        }
        EXPECT_LE(copy.GetValue(), CFixedPoint(200)) << entry.m_pText;
        EXPECT_GE(copy.GetValue(), CFixedPoint(-200)) << entry.m_pText;
    }
}
