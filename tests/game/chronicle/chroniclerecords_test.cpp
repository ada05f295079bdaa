// The chronicle's records: how a war lies against a reign, the reigns of the monarchs, and the filing of wars,
// province changes and country changes into each reign's data.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "game/chronicle/chroniclerecords.h"

namespace
{
// Converts a one-based month and day into the zero-based arguments CRZ5Date takes; Day(1470, 3, 2)
// becomes CRZ5Date(1470, 2, 1), and Day(1500) is the first day of 1500.
CRZ5Date Day(int year, int month = 1, int day = 1)
{
    return CRZ5Date(year, month - 1, day - 1);
}

// PLAYER is the tag passed to FileChronicle as the player; OTHER is any other country.
CCountryTag const PLAYER("SRN", 5);
CCountryTag const OTHER("CRV", 3);

// One row of the war table: the war's first and last day, whether the player is the attacker, and
// the classification expected against the fixed reign.
struct SWarCase
{
    char const* what;
    CRZ5Date start;
    CRZ5Date end;
    bool attacks;
    EWARTYPES expected;
};

// The reign runs from 1500.1.1 up to 1520.1.1.
CRZ5Date const REIGN_START = Day(1500);
// REIGN_NEXT is the successor's inauguration day; the cases below show which side of the reign
// that day falls on for each kind of war.
CRZ5Date const REIGN_NEXT = Day(1520);

TEST(chronicle_war_types, every_way_a_war_lies_against_a_reign)
{
    // Read with the fixed reign 1500–1520: a war that starts on the inauguration day and goes on
    // spans the reign, one that ends on the first day was inherited and ended, and one that ends
    // on the successor's day still spans. A war whose start equals its end has only an opening
    // entry and is taken to last a hundred years, so 1450 runs to 1550 and spans, 1390 runs out in
    // 1490 and is no war, and 1510 is begun in the reign.
    SWarCase const cases[] = {
        {"begun in it and going on, attacking", Day(1505), Day(1530), true, WAR_BEGUN_AS_ATTACKER},
        {"begun in it and going on, defending", Day(1505), Day(1530), false, WAR_BEGUN_AS_DEFENDER},
        {"inherited, ended in it", Day(1490), Day(1510), true, WAR_INHERITED_ENDED},
        {"inherited, ended on its first day", Day(1490), Day(1500), false, WAR_INHERITED_ENDED},
        {"spans the reign", Day(1490), Day(1530), true, WAR_SPANS_REIGN},
        {"inherited, ended on the successor's day", Day(1490), Day(1520), true, WAR_SPANS_REIGN},
        {"begun on the inauguration day, going on", Day(1500), Day(1530), true, WAR_SPANS_REIGN},
        {"begun and ended in it", Day(1505), Day(1507), false, WAR_BEGUN_AND_ENDED},
        {"begun on the inauguration day, ended in it", Day(1500), Day(1502), true, WAR_BEGUN_AND_ENDED},
        {"only an opening entry, on the successor's day", Day(1520), Day(1520), true, WAR_BEGUN_AS_ATTACKER},
        {"ended before it", Day(1480), Day(1499, 12, 31), true, NO_WAR_TYPE},
        {"begun after it", Day(1520, 1, 2), Day(1530), true, NO_WAR_TYPE},
        {"only an opening entry in the reign: a hundred years", Day(1510), Day(1510), true, WAR_BEGUN_AS_ATTACKER},
        {"only an opening entry long before: still going", Day(1450), Day(1450), false, WAR_SPANS_REIGN},
        {"only an opening entry that ran out before", Day(1390), Day(1390), false, NO_WAR_TYPE},
    };
    // Streaming c.what names the failing row.
    for (SWarCase const& c : cases)
    {
        EXPECT_EQ(c.expected, ClassifyWar(c.start, c.end, REIGN_START, REIGN_NEXT, c.attacks)) << c.what;
    }
}

// Start, reign start and next are all 1500 in the first call; in the last two, the war ends a day
// later.
TEST(chronicle_war_types, a_war_of_one_day_in_an_empty_reign_counts_as_begun_in_it)
{
    // S = R = N: the opening entry's war lasts a hundred years, past the (empty) reign.
    EXPECT_EQ(WAR_BEGUN_AS_DEFENDER, ClassifyWar(Day(1500), Day(1500), Day(1500), Day(1500), false));
    // The war ends after the empty reign's end, so it is begun in it, as the attacker here.
    EXPECT_EQ(WAR_BEGUN_AS_ATTACKER, ClassifyWar(Day(1500), Day(1500, 1, 2), Day(1500), Day(1500), true));
    // Here the war ends on the next inauguration, which is the reign's own second day, and it
    // counts as begun and ended.
    EXPECT_EQ(WAR_BEGUN_AND_ENDED, ClassifyWar(Day(1500), Day(1500, 1, 2), Day(1500), Day(1500, 1, 2), true));
}

// MakeReigns takes the monarchs in list order with their accession dates, plus today; each reign
// ends at the next one's inauguration, and the last ends at today.
TEST(chronicle_reigns, each_reign_runs_to_the_next_inauguration_and_the_last_to_today)
{
    std::vector<SChronicleReign> const reigns =
        MakeReigns({{11, Day(1440)}, {12, Day(1470, 3, 2)}, {13, Day(1501)}}, Day(1520, 6, 1));
    ASSERT_EQ(3u, reigns.size());
    EXPECT_EQ(11u, reigns[0].monarchId);
    EXPECT_EQ(Day(1440), reigns[0].inauguration);
    EXPECT_EQ(Day(1470, 3, 2), reigns[0].next);
    EXPECT_EQ(Day(1470, 3, 2), reigns[1].inauguration);
    EXPECT_EQ(Day(1501), reigns[1].next);
    EXPECT_EQ(Day(1501), reigns[2].inauguration);
    EXPECT_EQ(Day(1520, 6, 1), reigns[2].next);
}

TEST(chronicle_reigns, a_monarch_without_accession_date_keeps_its_list_position)
{
    struct SCase
    {
        char const* what;
        std::vector<std::pair<uint32_t, CRZ5Date>> monarchs;
        std::vector<std::pair<CRZ5Date, CRZ5Date>> expected;
    };
    // A default-built CRZ5Date stands for a monarch with no accession date.
    CRZ5Date const none;
    // Traced: an undated monarch between two dated ones gets an empty reign on its successor's
    // start, an undated current monarch gets an empty reign today, an undated first one keeps the
    // default date as its start, and a start later than the successor's is pulled back to the
    // successor's start.
    SCase const cases[] = {
        {"between two dated reigns: an empty reign at the successor's start",
         {{1, Day(1440)}, {2, none}, {3, Day(1480)}},
         {{Day(1440), Day(1480)}, {Day(1480), Day(1480)}, {Day(1480), Day(1520)}}},
        {"the current one: an empty reign today",
         {{1, Day(1440)}, {2, none}},
         {{Day(1440), Day(1520)}, {Day(1520), Day(1520)}}},
        {"the first one: from year 1",
         {{1, none}, {2, Day(1470)}},
         {{none, Day(1470)}, {Day(1470), Day(1520)}}},
        {"a start after its successor's: held at it",
         {{1, Day(1490)}, {2, Day(1470)}},
         {{Day(1470), Day(1470)}, {Day(1470), Day(1520)}}},
    };
    for (SCase const& c : cases)
    {
        std::vector<SChronicleReign> const reigns = MakeReigns(c.monarchs, Day(1520));
        ASSERT_EQ(c.expected.size(), reigns.size()) << c.what;
        for (size_t index = 0; index < reigns.size(); ++index)
        {
            EXPECT_EQ(c.monarchs[index].first, reigns[index].monarchId) << c.what;
            EXPECT_EQ(c.expected[index].first, reigns[index].inauguration) << c.what << " reign " << index;
            EXPECT_EQ(c.expected[index].second, reigns[index].next) << c.what << " reign " << index;
            if (index > 0)
            {
                // The rule every case keeps: no reign ends after the next one begins.
                EXPECT_LE(reigns[index - 1].next, reigns[index].inauguration) << c.what;
            }
        }
    }
}

// Three reigns: monarch 1 from 1440, monarch 2 from 1470.3.2, monarch 3 from 1501 to 1520.
class three_reigns : public ::testing::Test
{
protected:
    // Rebuilt for each test, since gtest makes a new fixture object per test; the last reign runs
    // to Day(1520), which is today.
    std::vector<SChronicleReign> const m_Reigns =
        MakeReigns({{1, Day(1440)}, {2, Day(1470, 3, 2)}, {3, Day(1501)}}, Day(1520));

    // A change of owner from initial to next, with no buildings.
    static SProvinceHistory Owner(int32_t province, CCountryTag const& initial, CCountryTag const& next)
    {
        SProvinceHistory change;
        change.provinceId = province;
        change.initialOwner = initial;
        change.newOwner = next;
        return change;
    }
    // A change that only adds one building, leaving both owners at their defaults.
    static SProvinceHistory Building(int32_t province, int32_t building)
    {
        SProvinceHistory change;
        change.provinceId = province;
        change.buildings.push_back(building);
        return change;
    }
};

TEST_F(three_reigns, every_monarch_has_an_entry_even_without_records)
{
    // FileChronicle takes the reigns, the wars, the province changes, the country changes and the
    // player tag, and returns a map keyed by monarch ID.
    std::map<uint32_t, CBackEndData> const data = FileChronicle(m_Reigns, {}, {}, {}, PLAYER);
    ASSERT_EQ(3u, data.size());
    for (auto const& [id, reign] : data)
    {
        EXPECT_TRUE(reign.wars.empty() && reign.gainedProvinceList.empty() && reign.lostProvinceList.empty() &&
                    reign.buildings.empty() && reign.policies.empty())
            << id;
    }
}

TEST_F(three_reigns, province_changes_go_to_the_reign_of_their_day_and_the_inauguration_day_to_the_new_monarch)
{
    // Keyed by the date's raw value; the war test below files several changes under one date, so
    // the container keeps duplicate keys.
    CProvinceChanges changes;
    changes.emplace(Day(1430).GetValue(), Owner(7, OTHER, PLAYER));              // before every reign: dropped
    changes.emplace(Day(1450).GetValue(), Owner(8, OTHER, PLAYER));              // monarch 1 gains 8
    changes.emplace(Day(1470, 3, 1).GetValue(), Owner(9, PLAYER, OTHER));        // the day before: monarch 1 loses 9
    changes.emplace(Day(1470, 3, 2).GetValue(), Owner(10, OTHER, PLAYER));       // inauguration day: monarch 2
    changes.emplace(Day(1480).GetValue(), Building(10, 4));                      // monarch 2 builds
    // Neither side is the player, so the change is neither a gain nor a loss.
    changes.emplace(Day(1490).GetValue(), Owner(11, OTHER, OTHER));              // neither side the player's
    changes.emplace(Day(1501).GetValue(), Owner(12, PLAYER, OTHER));             // monarch 3 loses 12
    changes.emplace(Day(1520).GetValue(), Owner(13, OTHER, PLAYER));             // today: after the last reign
    std::map<uint32_t, CBackEndData> const data = FileChronicle(m_Reigns, {}, changes, {}, PLAYER);
    EXPECT_EQ(std::vector<int32_t>({8}), data.at(1).gainedProvinceList);
    EXPECT_EQ(std::vector<int32_t>({9}), data.at(1).lostProvinceList);
    EXPECT_EQ(std::vector<int32_t>({10}), data.at(2).gainedProvinceList);
    EXPECT_TRUE(data.at(2).lostProvinceList.empty());
    ASSERT_EQ(1u, data.at(2).buildings.size());
    EXPECT_EQ(4, data.at(2).buildings[0].buildingId);
    EXPECT_EQ(10, data.at(2).buildings[0].provinceId);
    EXPECT_TRUE(data.at(3).gainedProvinceList.empty());
    EXPECT_EQ(std::vector<int32_t>({12}), data.at(3).lostProvinceList);
}

TEST_F(three_reigns, a_war_over_three_reigns_gives_each_a_record_with_the_war_s_provinces)
{
    // The war runs 1460–1510 with the player defending, and the player leaves it on 1510.
    SChronicleWar war;
    war.name = "The Long War";
    war.start = Day(1460);
    war.end = Day(1510);
    war.playerAttacks = false;
    // Only province changes dated on a leave day are attached to the war record.
    war.leaveDates = {Day(1510)};
    CProvinceChanges changes;
    changes.emplace(Day(1510).GetValue(), Owner(20, OTHER, PLAYER));
    changes.emplace(Day(1510).GetValue(), Owner(21, PLAYER, OTHER));
    changes.emplace(Day(1510).GetValue(), Owner(22, PLAYER, OTHER));
    changes.emplace(Day(1510).GetValue(), Building(23, 1));
    changes.emplace(Day(1509).GetValue(), Owner(24, OTHER, PLAYER)); // not a day the player left the war
    std::map<uint32_t, CBackEndData> const data = FileChronicle(m_Reigns, {war}, changes, {}, PLAYER);
    // Reign 1 (1440–1470.3.2) sees the war begin, reign 2 (1470.3.2–1501) lies wholly inside it,
    // and reign 3 (1501–1520) sees it end in 1510.
    EWARTYPES const expected[] = {WAR_BEGUN_AS_DEFENDER, WAR_SPANS_REIGN, WAR_INHERITED_ENDED};
    for (uint32_t id = 1; id <= 3; ++id)
    {
        ASSERT_EQ(1u, data.at(id).wars.size()) << id;
        CBackEndWar const& record = data.at(id).wars[0];
        EXPECT_EQ(expected[id - 1], record.warType) << id;
        EXPECT_EQ(CString("The Long War"), record.name);
        // Every reign's record carries the same province lists, whichever reign the leave day
        // falls in.
        EXPECT_EQ(std::vector<int32_t>({20}), record.gainedProvinces) << id;
        EXPECT_EQ(std::vector<int32_t>({21, 22}), record.lostProvinces) << id;
        EXPECT_EQ(-1, record.GetScore());
    }
}

TEST_F(three_reigns, a_war_with_only_its_opening_entry_runs_a_hundred_years)
{
    // With start equal to end, the war is taken to run to 1580: reign 1 ends in 1470, before it
    // starts; reign 2 sees it begin; and reign 3 ends in 1520 while it is still going on.
    SChronicleWar war;
    war.name = "The Open War";
    war.start = Day(1480);
    war.end = Day(1480);
    war.playerAttacks = true;
    std::map<uint32_t, CBackEndData> const data = FileChronicle(m_Reigns, {war}, {}, {}, PLAYER);
    EXPECT_TRUE(data.at(1).wars.empty());
    ASSERT_EQ(1u, data.at(2).wars.size());
    EXPECT_EQ(WAR_BEGUN_AS_ATTACKER, data.at(2).wars[0].warType);
    ASSERT_EQ(1u, data.at(3).wars.size());
    EXPECT_EQ(WAR_SPANS_REIGN, data.at(3).wars[0].warType);
}

TEST_F(three_reigns, country_changes_add_their_records_to_the_reign_of_their_day)
{
    // Each history blob's flags choose its kind of record, and its key date chooses the reign: the
    // religion change on 1470.3.2 goes to monarch 2, 1450 and 1451 to monarch 1, and 1502–1505 to
    // monarch 3.
    CCountryChanges changes;
    SHistoryBlob religion;
    religion.SetReligon("Reformed", "Catholic", Day(1470, 3, 2));
    changes.emplace(Day(1470, 3, 2).GetValue(), religion);
    SHistoryBlob government;
    government.SetGovernment("Republic", "Monarchy");
    changes.emplace(Day(1502).GetValue(), government);
    SHistoryBlob capital;
    capital.capital = true;
    capital.newCapital = 26;
    capital.previousCapital = 19;
    changes.emplace(Day(1503).GetValue(), capital);
    SHistoryBlob elector;
    elector.elector = true;
    // A lost elector status is still filed, with isElector false.
    elector.status = false;
    elector.date = Day(1504);
    changes.emplace(Day(1504).GetValue(), elector);
    SHistoryBlob emperor;
    emperor.emperor = true;
    emperor.date = Day(1505);
    changes.emplace(Day(1505).GetValue(), emperor);
    SHistoryBlob culture;
    culture.cultureAdded = true;
    culture.culture = "Brevish";
    changes.emplace(Day(1450).GetValue(), culture);
    SHistoryBlob policy;
    policy.policy = true;
    policy.policyId = 2;
    policy.amount = -3;
    changes.emplace(Day(1451).GetValue(), policy);
    std::map<uint32_t, CBackEndData> const data = FileChronicle(m_Reigns, {}, {}, changes, PLAYER);
    ASSERT_EQ(1u, data.at(1).addedCultures.size());
    EXPECT_EQ(CString("Brevish"), data.at(1).addedCultures[0].culture);
    ASSERT_EQ(1u, data.at(1).policies.size());
    EXPECT_EQ(2, data.at(1).policies[0].policyId);
    EXPECT_EQ(-3, data.at(1).policies[0].amount);
    ASSERT_EQ(1u, data.at(2).religionChanges.size());
    EXPECT_EQ(CString("Reformed"), data.at(2).religionChanges[0].newReligion);
    EXPECT_EQ(CString("Catholic"), data.at(2).religionChanges[0].previousReligion);
    CBackEndData const& third = data.at(3);
    ASSERT_EQ(1u, third.governmentChanges.size());
    EXPECT_EQ(CString("Republic"), third.governmentChanges[0].newGovernment);
    ASSERT_EQ(1u, third.capitalMoves.size());
    EXPECT_EQ(26, third.capitalMoves[0].newCapital);
    EXPECT_EQ(19, third.capitalMoves[0].previousCapital);
    ASSERT_EQ(1u, third.electorChanges.size());
    EXPECT_FALSE(third.electorChanges[0].isElector);
    ASSERT_EQ(1u, third.emperorChanges.size());
    EXPECT_TRUE(third.emperorChanges[0].isEmperor);
    EXPECT_EQ(Day(1505), third.emperorChanges[0].date);
}

// Traced: 7 and 12 are both gained and lost, so they drop from both lists; repeated 4 and 3
// collapse; what is left is sorted. Policies are summed per slider and ordered by ID: 1 gives -1,
// 3 gives 2 - 2 = 0 and keeps an entry, 5 gives 2 + 3 = 5.
TEST(chronicle_merge, provinces_gained_and_lost_cancel_and_policies_are_summed_per_slider)
{
    CBackEndData data;
    data.gainedProvinceList = {9, 4, 4, 7, 12};
    data.lostProvinceList = {7, 3, 12, 3};
    data.SetPolicy(5, 2);
    data.SetPolicy(1, -1);
    data.SetPolicy(5, 3);
    data.SetPolicy(3, 2);
    data.SetPolicy(3, -2);
    data.MergeData();
    EXPECT_EQ(std::vector<int32_t>({4, 9}), data.gainedProvinceList);
    EXPECT_EQ(std::vector<int32_t>({3}), data.lostProvinceList);
    ASSERT_EQ(3u, data.policies.size());
    std::pair<int32_t, int32_t> const expected[] = {{1, -1}, {3, 0}, {5, 5}};
    for (size_t index = 0; index < 3; ++index)
    {
        EXPECT_EQ(expected[index].first, data.policies[index].policyId) << index;
        EXPECT_EQ(expected[index].second, data.policies[index].amount) << index;
    }
}

// One record of each kind, each checked against its fixed score; the policy record also keeps its
// ID and its signed amount as given.
TEST(chronicle_records, each_kind_answers_its_weight)
{
    CBackEndData data;
    data.AddWar("War", Day(1500), Day(1501), {1}, {2, 3, 4}, WAR_BEGUN_AND_ENDED);
    data.AddBuilding(1, 2);
    data.AddReligionChange("a", "b", Day(1500));
    data.AddGovernmentChange("a", "b");
    data.AddCulture("a");
    data.RemoveCulture("a");
    data.MoveCapital(1, 2);
    data.SetIsElector(true, Day(1500));
    data.SetIsEmperor(true, Day(1500));
    data.SetPolicy(4, -2);
    data.AddIdea("a");
    EXPECT_EQ(2, data.wars[0].GetScore());
    EXPECT_EQ(0, data.buildings[0].GetScore());
    EXPECT_EQ(100, data.religionChanges[0].GetScore());
    EXPECT_EQ(10, data.governmentChanges[0].GetScore());
    EXPECT_EQ(1, data.addedCultures[0].GetScore());
    EXPECT_EQ(1, data.removedCultures[0].GetScore());
    EXPECT_EQ(2, data.capitalMoves[0].GetScore());
    EXPECT_EQ(3, data.electorChanges[0].GetScore());
    EXPECT_EQ(3, data.emperorChanges[0].GetScore());
    EXPECT_EQ(2, data.policies[0].GetScore());
    EXPECT_EQ(-2, data.policies[0].amount);
    EXPECT_EQ(4, data.policies[0].policyId);
    EXPECT_EQ(10, data.ideas[0].GetScore());
}

TEST(chronicle_hostile, five_thousand_monarchs_and_wars_are_filed_in_order)
{
    std::vector<std::pair<uint32_t, CRZ5Date>> monarchs;
    std::vector<SChronicleWar> wars;
    CProvinceChanges changes;
    // Wars start every seven days and last forty; every hundredth has only its opening entry.
    for (uint32_t index = 0; index < 5000; ++index)
    {
        // Every tenth monarch has no accession date; the others one every ten days.
        CRZ5Date const accession =
            index % 10 == 5 ? CRZ5Date() : CRZ5Date(Day(1400).GetValue() + int64_t(index) * 10 * 86400000000LL);
        monarchs.emplace_back(index + 1, accession);
        SChronicleWar war;
        war.name = "War";
        war.start = CRZ5Date(Day(1400).GetValue() + int64_t(index) * 7 * 86400000000LL);
        war.end = index % 100 == 0 ? war.start : CRZ5Date(war.start.GetValue() + 40 * 86400000000LL);
        war.playerAttacks = index % 2 == 0;
        war.leaveDates = {war.end};
        wars.push_back(war);
        // Fields in order: province, initial owner, new owner, buildings. Each war's end is also
        // its leave day, so the gain is filed both in the reign and in the war's record; provinces
        // repeat every sixty wars.
        changes.emplace(war.end.GetValue(), SProvinceHistory{int32_t(index % 60), OTHER, PLAYER, {}});
    }
    std::vector<SChronicleReign> const reigns = MakeReigns(monarchs, Day(1600));
    // Reigns must not overlap even with five hundred undated monarchs among them.
    for (size_t index = 1; index < reigns.size(); ++index)
    {
        ASSERT_LE(reigns[index - 1].next, reigns[index].inauguration) << index;
    }
    std::map<uint32_t, CBackEndData> data = FileChronicle(reigns, wars, changes, {}, PLAYER);
    EXPECT_EQ(5000u, data.size());
    size_t records = 0;
    for (auto& [id, reign] : data)
    {
        reign.MergeData();
        records += reign.wars.size();
        for (size_t index = 1; index < reign.gainedProvinceList.size(); ++index)
        {
            // Strictly increasing shows that MergeData has removed the repeated provinces and
            // sorted them.
            ASSERT_LT(reign.gainedProvinceList[index - 1], reign.gainedProvinceList[index]);
        }
    }
    // Every war falls in at least one reign, so there are at least as many war records as wars.
    EXPECT_GE(records, 5000u);
}
} // namespace
