// The diplomatic history and the history wars: what a new game at the start date holds, executing between dates,
// the save blocks of relations, statuses and wars, and hostile input to their readers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/war/war.h"
#include "game/war/warhistory.h"
#include "game/world/papacy.h"
#include "historyfixture.h"
#include "support/memoryio.h"
#include "tests/game/world/savefolder.h"

namespace
{
using historytest::Date;
using historytest::START;

// Fixture on the sample world with the history database loaded. Its helpers reach the game
// singleton, its diplomacy and the status one country holds toward another.
class diplomacy_and_wars : public historytest::sample_world
{
protected:
    void SetUp() override
    {
        sample_world::SetUp();
        // The history database is loaded only after the base fixture has set up the world.
        CHistoryDataBase::AccessInstance()->LoadDatabase();
    }

    static CCurrentGameState& Game() { return *CCurrentGameState::AccessInstance(); }
    static CDiplomacy& Diplomacy() { return Game().AccessDiplomacy(); }
    static CCountryTag Tag(char const* tag) { return Country(tag).GetCountryTag(); }
    static CDiplomacyStatus* Status(char const* owner, char const* target)
    {
        return Country(owner).GetRelation(Tag(target));
    }

    // A new game at the date as its history gives it; prepared the way the game prepares one when asked (what a
    // save holds is then what a load reads back).
    static void NewGame(CRZ5Date const& date, bool prepared = false)
    {
        // The game's date is set first, then the history runs up to that date and its entries are
        // moved into the game state. The first test shows the game keeps the relations even after
        // the database is destroyed.
        Game().SetDate(date);
        CHistoryDataBase::AccessInstance()->ExecuteToStart(date);
        CHistoryDataBase::AccessInstance()->MoveIntoGameState(date);
        if (prepared)
        {
            Game().PrepareNewGame();
        }
    }

    // Every active relation as "kind first second", in list order.
    static std::vector<std::string> Relations()
    {
        // Builds one line per active relation, as in "alliance CRV HRN". A token outside the five
        // listed kinds shows as "?".
        std::vector<std::string> relations;
        for (CRelation const* pRelation : Diplomacy().GetActiveRelations())
        {
            char const* kind = "?";
            switch (pRelation->GetToken())
            {
            case KEYWORD_ALLIANCE: kind = "alliance"; break;
            case KEYWORD_ROYAL_MARRIAGE: kind = "royal_marriage"; break;
            case KEYWORD_UNION: kind = "union"; break;
            case KEYWORD_VASSAL: kind = "vassal"; break;
            case KEYWORD_CASUS_BELLI: kind = "casus_belli"; break;
            default: break;
            }
            relations.push_back(std::string(kind) + " " + pRelation->GetFirst().GetTag() + " " +
                                pRelation->GetSecond().GetTag());
        }
        return relations;
    }

    static std::string Side(CList<CCountryTag> const& side)
    {
        // Joins the side's tags with commas in list order: SRN then SKV gives "SRN,SKV". An empty
        // side gives an empty string.
        std::string text;
        for (CCountryTag const& tag : side)
        {
            text += (text.empty() ? "" : ",") + std::string(tag.GetTag());
        }
        return text;
    }

    // Writes the whole game through the save folder under the given name and returns its bytes;
    // the name lets one test keep several saves side by side.
    std::string Saved(bool binary, char const* name = "game.sav") const { return m_Saves.Save(Game(), name, binary); }

    // The folder whose Path names the files that Load reads back.
    worldgame::CSaveFolder const m_Saves;
};
} // namespace

TEST_F(diplomacy_and_wars, a_new_game_holds_the_relations_the_history_gives)
{
    NewGame(START);
    std::vector<std::string> relations = Relations();
    // Compared as a multiset, so the list's order does not matter here, but each relation must
    // appear exactly as often as expected.
    std::multiset<std::string> const held(relations.begin(), relations.end());
    std::multiset<std::string> const expected = {
        "union SKV HLV",           "vassal CRV VLS",          "alliance CRV HRN",        "alliance SRN SKV",
        "alliance HRN EBH",        "alliance KLV VSR",        "royal_marriage SRN SKV",  "royal_marriage CRV HRN",
        "royal_marriage HRN VLS",  "royal_marriage VRK SKV",  "casus_belli SRN CRV",     "casus_belli QSH KLV",
    };
    EXPECT_EQ(held, expected);
    // The game owns its relations: emptying the database leaves them.
    CHistoryDataBase::AccessInstance()->DestroyDatabase();
    // Compared as a vector this time: after the database is destroyed, the list keeps both its
    // entries and their order.
    EXPECT_EQ(Relations(), relations);

    // Both statuses of each pair point to one object; the ended alliance binds nobody.
    EXPECT_TRUE(Status("SKV", "HLV")->IsLeadingUnion());
    EXPECT_TRUE(Status("HLV", "SKV")->IsLesserInUnion());
    EXPECT_FALSE(Status("HLV", "SKV")->IsLeadingUnion());
    EXPECT_TRUE(Status("CRV", "VLS")->IsLeadingVassal());
    EXPECT_TRUE(Status("VLS", "CRV")->IsLesserInVassal());
    EXPECT_FALSE(Status("VLS", "CRV")->HasUnion());
    // Pointer equality shows one alliance object shared by the two statuses, not two copies.
    EXPECT_EQ(Status("CRV", "HRN")->GetAlliance(), Status("HRN", "CRV")->GetAlliance());
    EXPECT_NE(Status("CRV", "HRN")->GetAlliance(), nullptr);
    EXPECT_TRUE(Status("SRN", "SKV")->HasRoyalMarriage());
    EXPECT_TRUE(Status("SKV", "VRK")->HasRoyalMarriage());
    // SRN and VLS, allied in 1435 according to a later test, hold no alliance from either side at
    // the start.
    EXPECT_FALSE(Status("SRN", "VLS")->HasAlliance());
    EXPECT_FALSE(Status("VLS", "SRN")->HasAlliance());
    // A casus belli is its holder's only.
    EXPECT_TRUE(Status("SRN", "CRV")->HasCasusBelli());
    EXPECT_FALSE(Status("CRV", "SRN")->HasCasusBelli());
    // QSH holds exactly one casus belli on KLV.
    EXPECT_EQ(Status("QSH", "KLV")->GetCasusBellis().GetCount(), 1);
    // The casus belli counts as a hostile agreement and the alliance as a friendly one.
    EXPECT_TRUE(Status("SRN", "CRV")->HasHostileAgreement());
    EXPECT_TRUE(Status("CRV", "HRN")->HasFriendlyAgreement());
}

TEST_F(diplomacy_and_wars, a_new_game_holds_the_war_under_way_and_the_war_that_ended)
{
    NewGame(START);
    // Exactly one war is under way, and the head of the list is that war.
    ASSERT_EQ(Game().GetCurrentWars().GetCount(), 1);
    CWar const& war = **Game().GetCurrentWars().GetHead();
    EXPECT_STREQ(war.GetName().GetCharPtr(), "The Brevaine War");
    EXPECT_EQ(Side(war.GetAttackers()), "SRN,SKV");
    EXPECT_EQ(Side(war.GetDefenders()), "CRV,VLS");
    // The last action is the start date itself, while the war's own start date lies in 1451.
    EXPECT_EQ(war.GetLastAction(), START);
    EXPECT_EQ(war.GetStartDate(), Date("1451.9.12"));
    // The peace of 1455 is not yet history.
    EXPECT_EQ(war.GetEndDate(), Date("1452.7.3"));
    ASSERT_EQ(war.GetBattles().size(), 2U);
    // The first battle was fought in province 27; the damaged-save test edits that location.
    CBattleResult const& fields = *war.GetBattles()[0];
    EXPECT_STREQ(fields.GetName().GetCharPtr(), "Brevaux Fields");
    EXPECT_EQ(fields.GetLocation()->GetID(), 27);
    // The first battle is recorded as no win and the second as a win.
    EXPECT_FALSE(fields.WasWin());
    // Losses in a history file are percentages of the side's strength.
    EXPECT_EQ(fields.GetAttacker().GetLosses(), 1500);
    EXPECT_EQ(fields.GetDefender().GetLosses(), 1300);
    EXPECT_TRUE(war.GetBattles()[1]->WasWin());

    // Enemies point to the war, allies fight together, others are at peace.
    for (char const* attacker : {"SRN", "SKV"})
    {
        for (char const* defender : {"CRV", "VLS"})
        {
            EXPECT_EQ(Status(attacker, defender)->GetWar(), &war) << attacker << defender;
            EXPECT_EQ(Status(defender, attacker)->GetWar(), &war) << defender << attacker;
            EXPECT_FALSE(Status(attacker, defender)->HasTruce(START));
        }
    }
    // Allies on one side fight the war together but are not at war with each other; countries
    // outside the war are at peace.
    EXPECT_TRUE(Status("SRN", "SKV")->IsFightingWarTogether());
    EXPECT_TRUE(Status("VLS", "CRV")->IsFightingWarTogether());
    EXPECT_FALSE(Status("SRN", "SKV")->HasWar());
    EXPECT_FALSE(Status("QSH", "VSR")->HasWar());

    // The ended war sits among the previous wars, inactive, with its one battle.
    ASSERT_EQ(Game().GetPreviousWars().GetCount(), 1);
    CWar const& salt = **Game().GetPreviousWars().GetHead();
    EXPECT_STREQ(salt.GetName().GetCharPtr(), "The Salt Quarrel");
    EXPECT_FALSE(salt.IsActive());
    EXPECT_EQ(salt.GetBattles().size(), 1U);
    // The war of 1498 is still to come: it stays with the history.
    ASSERT_EQ(CHistoryDataBase::AccessInstance()->GetWars().size(), 1U);
    EXPECT_EQ(CHistoryDataBase::AccessInstance()->GetWars()[0]->GetStartDate(), Date("1498.5.1"));
}

TEST_F(diplomacy_and_wars, the_history_moves_forwards_and_backwards_between_dates)
{
    // Only ExecuteToStart runs, not MoveIntoGameState, so the wars stay in the database's list,
    // where named finds them by name.
    CHistoryDataBase& database = *CHistoryDataBase::AccessInstance();
    Game().SetDate(START);
    database.ExecuteToStart(START);
    // Returns the database's war with that name, or null when none matches.
    auto const named = [&database](char const* name) -> CWar const*
    {
        for (auto const& pWar : database.GetWars())
        {
            if (pWar->GetName() == CString(name))
            {
                return pWar.get();
            }
        }
        return nullptr;
    };
    CWar const* const pBrevaine = named("The Brevaine War");
    CWar const* const pEmber = named("The Ember Feud");
    ASSERT_NE(pBrevaine, nullptr);
    ASSERT_NE(pEmber, nullptr);
    // The relations at the start date, kept for comparison after moving forward and back.
    std::vector<std::string> const at1453 = Relations();
    EXPECT_EQ(Side(pBrevaine->GetAttackers()), "SRN,SKV");

    // Running forward past 1455 ends the Brevaine war: it is inactive, and SRN and CRV are no
    // longer at war.
    database.Execute(START, Date("1456.1.1"));
    EXPECT_FALSE(pBrevaine->IsActive());
    EXPECT_FALSE(Status("SRN", "CRV")->HasWar());
    // Further on, the Ember Feud has VRK attacking EBH and HRN, and HRN's status toward VRK points
    // to it.
    database.Execute(Date("1456.1.1"), Date("1500.1.1"));
    EXPECT_EQ(Side(pEmber->GetAttackers()), "VRK");
    EXPECT_EQ(Side(pEmber->GetDefenders()), "EBH,HRN");
    EXPECT_EQ(Status("HRN", "VRK")->GetWar(), pEmber);

    // Back again: the same relations in the same order and the same sides.
    database.Execute(Date("1500.1.1"), START);
    EXPECT_EQ(Relations(), at1453);
    EXPECT_EQ(Side(pBrevaine->GetAttackers()), "SRN,SKV");
    EXPECT_EQ(Side(pBrevaine->GetDefenders()), "CRV,VLS");
    EXPECT_EQ(Status("SRN", "CRV")->GetWar(), pBrevaine);
    // The later war is undone as well, so HRN and VRK are at peace again.
    EXPECT_FALSE(Status("HRN", "VRK")->HasWar());

    // Before the alliance of 1430 ended, SRN and VLS were allies.
    database.Execute(START, Date("1435.1.1"));
    EXPECT_TRUE(Status("SRN", "VLS")->HasAlliance());
    // The union of SKV over HLV is not yet in force in 1435.
    EXPECT_FALSE(Status("SKV", "HLV")->HasUnion());
}

TEST_F(diplomacy_and_wars, an_ending_applies_only_once_its_date_is_reached)
{
    // Each case runs a one-alliance history to a date and counts the entries dated on or before
    // it.
    struct SCase
    {
        char const* m_Start;
        bool m_bActive;
        int32_t m_nMoved;
    };
    // The alliance runs from 1450 to 1460, and the file makes two entries: its start and its end.
    // At 1449 neither is reached (inactive, 0). At 1455 only the start is reached (active, 1). At
    // 1470 both are (inactive again, 2).
    SCase const cases[] = {{"1449.1.1", false, 0}, {"1455.1.1", true, 1}, {"1470.1.1", false, 2}};
    for (SCase const& item : cases)
    {
        // A fresh history for each case, so no entry carries over from the case before.
        CDiplomaticHistory history;
        support::CMemoryReader reader(
            "alliance = { first = \"HRN\" second = \"SKV\" start_date = \"1450.1.1\" end_date = \"1460.1.1\" }");
        history.InitFromFile(*reader);
        ASSERT_EQ(history.GetNumberOfChildren(), 2);
        history.Execute(InitTime, Date(item.m_Start));
        EXPECT_EQ(Status("HRN", "SKV")->HasAlliance(), item.m_bActive) << item.m_Start;
        EXPECT_EQ(Status("SKV", "HRN")->HasAlliance(), item.m_bActive) << item.m_Start;
        int32_t moved = 0;
        for (CHistoryEntry const* pChild : history.GetChildren())
        {
            moved += pChild->GetDate() <= Date(item.m_Start) ? 1 : 0;
        }
        EXPECT_EQ(moved, item.m_nMoved) << item.m_Start;
        // Running back to InitTime undoes every entry, leaving the pair without an alliance and
        // the diplomacy with no active relation.
        history.Execute(Date(item.m_Start), InitTime);
        EXPECT_FALSE(Status("HRN", "SKV")->HasAlliance());
        EXPECT_TRUE(Diplomacy().GetActiveRelations().IsEmpty());
    }
}

TEST_F(diplomacy_and_wars, relation_values_and_expiries)
{
    CDiplomacyStatus& status = *Status("SRN", "CRV");
    // The value is kept within -200 to 200. 180 plus 50 gives 230, stored as 200; -190 minus 30
    // gives -220, stored as -200.
    status.SetValue(CFixedPoint(180));
    status.SetValue(status.GetValue() + CFixedPoint(50));
    EXPECT_EQ(status.GetValue(), CFixedPoint(200));
    status.SetValue(CFixedPoint(-190) - CFixedPoint(30));
    EXPECT_EQ(status.GetValue(), CFixedPoint(-200));

    CGuarantee guarantee;
    // A guarantee from 1450.1.1 cannot expire on 1470.1.1 but can from 1470.1.2. A casus belli
    // from 1500.3.1 cannot expire on 1501.3.1 but can from 1501.3.2.
    guarantee.Init(Tag("SRN"), Tag("VLS"), Date("1450.1.1"));
    EXPECT_FALSE(guarantee.CanExpire(Date("1470.1.1")));
    EXPECT_TRUE(guarantee.CanExpire(Date("1470.1.2")));
    CCasusBelli claim;
    claim.Init(Tag("SRN"), Tag("VLS"), Date("1500.3.1"));
    EXPECT_FALSE(claim.CanExpire(Date("1501.3.1")));
    EXPECT_TRUE(claim.CanExpire(Date("1501.3.2")));

    // A last war on 1500.1.1 gives a truce from that day up to 1504.12.31. There is none the day
    // before and none from 1505.1.1.
    status.SetLastWar(Date("1500.1.1"));
    EXPECT_FALSE(status.HasTruce(Date("1499.12.31")));
    EXPECT_TRUE(status.HasTruce(Date("1500.1.1")));
    EXPECT_TRUE(status.HasTruce(Date("1504.12.31")));
    EXPECT_FALSE(status.HasTruce(Date("1505.1.1")));

    // A guarantee is the guaranteed country's and the guarantor's to see.
    CRelation* const pGuarantee = Diplomacy().AddOwnedActive(guarantee.Clone());
    EXPECT_TRUE(Status("VLS", "SRN")->IsGuaranteed());
    EXPECT_TRUE(Status("SRN", "VLS")->IsGuaranting());
    EXPECT_EQ(Status("VLS", "SRN")->GetGuarantee(), Status("SRN", "VLS")->GetGuarantee());
    Diplomacy().DestroyRelation(pGuarantee);
    EXPECT_EQ(Status("VLS", "SRN")->GetGuarantee(), nullptr);
    EXPECT_TRUE(Diplomacy().GetActiveRelations().IsEmpty());
}

TEST_F(diplomacy_and_wars, the_status_block_keeps_its_value_in_both_forms)
{
    CDiplomacyStatus& status = *Status("SRN", "CRV");
    status.SetValue(CFixedPoint(12.7));
    status.SetEmbargoing(true);
    status.SetLastWar(Date("1452.3.4"));
    status.SendDiplomat(Date("1453.6.1"));
    for (bool const binary : {false, true})
    {
        support::COutput output(binary);
        // The status is written as a value block. The reader first takes the key with
        // ReadSimpleStatement, then Read fills a status aimed at CRV.
        output->Write(KEYWORD_VALUE, status);
        support::CMemoryReader reader(output.Bytes(), binary);
        reader->ReadSimpleStatement();
        CDiplomacyStatus copy(Tag("CRV"));
        copy.Read(*reader);
        EXPECT_TRUE(reader->IsOk());
        // A save keeps the drift's thousandths.
        EXPECT_EQ(copy.GetValue(), CFixedPoint(12.7)) << binary;
        EXPECT_TRUE(copy.IsEmbargoing());
        // Military access was never set, so it reads back false.
        EXPECT_FALSE(copy.HasMilitaryAccess());
        EXPECT_EQ(copy.GetLastWar(), Date("1452.3.4"));
        // The date given to SendDiplomat comes back from GetGetlastEnroute.
        EXPECT_EQ(copy.GetGetlastEnroute(), Date("1453.6.1"));
    }
}

TEST_F(diplomacy_and_wars, a_new_game_saves_and_loads_back_byte_for_byte)
{
    NewGame(START, true);
    // Something the history does not give: a value, an embargo, subsidies, a recorded battle.
    Status("SRN", "CRV")->SetValue(CFixedPoint(-75));
    Status("CRV", "SRN")->SetEmbargoing(true);
    // Subsidies from SKV to SRN, amount 30 over duration 12, added as an owned active relation.
    auto pSubsidies = std::make_unique<CSubsidies>();
    pSubsidies->Init(Tag("SKV"), Tag("SRN"), START);
    pSubsidies->SetAmount(30);
    pSubsidies->SetDuration(12);
    Diplomacy().AddOwnedActive(std::move(pSubsidies));
    CWar& war = **Game().GetCurrentWars().GetHead();
    // A third battle at province 19, with 4000 attacking infantry and 321 losses, is added to the
    // war under way.
    auto* const pBattle = new CBattleResult();
    pBattle->SetName(CString("Saffa Ford"));
    pBattle->SetLocation(&Province(19));
    pBattle->GetAttacker().SetCount(CBattleSide::INFANTRY, 4000);
    pBattle->GetAttacker().SetLosses(321);
    pBattle->SetWin(true);
    war.AddBattleResult(pBattle, true);
    // A cardinal with province 12 as home and SRN as new controller joins the college.
    auto* const pCardinal = new CCardinal();
    pCardinal->SetName(CString("Aurel Vannec"));
    pCardinal->SetHome(&Province(12));
    pCardinal->SetNewController(Tag("SRN"));
    pCardinal->SetHistoricalID();
    Game().AccessPapacy().AddCardinal(pCardinal);

    std::vector<std::string> const relations = Relations();
    for (bool const binary : {false, true})
    {
        // Save, load, save again: the two saves in one form must match.
        std::string const first = Saved(binary);
        CString problem;
        ASSERT_TRUE(Game().Load(CString(m_Saves.Path("game.sav").c_str()), problem)) << problem.GetCharPtr();
        EXPECT_TRUE(first == Saved(binary)) << (binary ? "binary" : "text");
        // The game is then saved in the other form and loaded from it. Saving in the first form
        // must still give the first bytes, so crossing between forms loses nothing.
        std::string const other = Saved(!binary, "other.sav");
        ASSERT_TRUE(Game().Load(CString(m_Saves.Path("other.sav").c_str()), problem)) << problem.GetCharPtr();
        EXPECT_TRUE(first == Saved(binary)) << (binary ? "binary" : "text");
    }
    // What was loaded is the game, not only its bytes.
    EXPECT_EQ(Relations(), relations);
    EXPECT_EQ(Status("SRN", "CRV")->GetValue(), CFixedPoint(-75));
    EXPECT_TRUE(Status("CRV", "SRN")->IsEmbargoing());
    EXPECT_TRUE(Status("SRN", "SKV")->RecievesSubsidies());
    EXPECT_TRUE(Status("SKV", "SRN")->PaySubsidies());
    EXPECT_TRUE(Status("SKV", "HLV")->IsLeadingUnion());
    ASSERT_EQ(Game().GetCurrentWars().GetCount(), 1);
    CWar const& loaded = **Game().GetCurrentWars().GetHead();
    // Two battles come from the history and one was added, in that order: index 0 keeps 1500 and
    // index 2 keeps 321.
    EXPECT_EQ(loaded.GetBattles().size(), 3U);
    // Losses read from a save are the plain number.
    EXPECT_EQ(loaded.GetBattles()[0]->GetAttacker().GetLosses(), 1500);
    EXPECT_EQ(loaded.GetBattles()[2]->GetAttacker().GetLosses(), 321);
    EXPECT_EQ(Status("VLS", "SKV")->GetWar(), &loaded);
    EXPECT_EQ(Game().GetPreviousWars().GetCount(), 1);
    // The college the new game seated, and the cardinal added to it.
    CCardinal const* pAdded = nullptr;
    // Keeps the last cardinal with that name; stays null if none was loaded.
    for (CCardinal const* pCardinal : Game().AccessPapacy().GetCardinals())
    {
        pAdded = std::string(pCardinal->GetName().GetCharPtr()) == "Aurel Vannec" ? pCardinal : pAdded;
    }
    ASSERT_NE(pAdded, nullptr);
    EXPECT_EQ(pAdded->GetHome(), &Province(12));
}

TEST_F(diplomacy_and_wars, damaged_relation_and_war_blocks_are_refused)
{
    NewGame(START, true);
    // A text save to edit, and a binary save of the untouched game to compare against.
    std::string const text = Saved(false);
    std::string const before = Saved(true, "before.sav");
    struct SCase
    {
        char const* m_Find;
        char const* m_Replace;
    };
    // Each names no country of the game, the same country twice, a province
    // outside the map, or a counter below its start.
    SCase const cases[] = {
        {"first=\"SKV\"", "first=\"ZZZ\""},
        {"second=\"HLV\"", "second=\"SKV\""},
        {"second=\"HLV\"", "second=\"XXX\""},
        {"\n    attacker=\"SRN\"", "\n    attacker=\"---\""},
        {"\n    defender=\"VLS\"", "\n    defender=\"SRN\""},
        {"location=27", "location=4000"},
        {"location=27", "location=-3"},
        {"add_attacker=\"SKV\"", "add_attacker=\"QQQ\""},
        {"monarch=", "monarch=-4\nmonarch="},
        {"cardinal=", "cardinal=0\ncardinal="},
    };
    for (SCase const& item : cases)
    {
        std::string damaged = text;
        // Only the first match is replaced. The assertion stops a case whose text is missing from
        // the save, so no case passes without damage.
        size_t const at = damaged.find(item.m_Find);
        ASSERT_NE(at, std::string::npos) << item.m_Find;
        damaged.replace(at, std::string(item.m_Find).size(), item.m_Replace);
        CString problem;
        // Each damaged save must be refused and must leave the game byte for byte as before.
        EXPECT_FALSE(Game().LoadFromBytes(damaged, CString("damaged.sav"), problem)) << item.m_Replace;
        EXPECT_TRUE(before == Saved(true, "after.sav")) << item.m_Replace;
    }
}

TEST_F(diplomacy_and_wars, mutated_and_cut_saves_with_relations_and_wars_never_half_load)
{
    NewGame(START, true);
    CSimpleRandom random;
    // A fixed seed makes the damage the same on every run.
    random.Seed(1453530u);
    for (bool const binary : {false, true})
    {
        std::string const whole = Saved(binary);
        std::string const before = Saved(true, "before.sav");
        for (int round = 0; round < 50; ++round)
        {
            std::string damaged = whole;
            // Every fifth round, ten of the fifty, cuts the save instead of overwriting bytes.
            if (round % 5 == 0)
            {
                // Cut somewhere in the diplomacy block or the wars after it.
                size_t const from = whole.size() / 2;
                // The new length lies between half the save and one byte short of it: for a
                // 1000-byte save, from 500 to 999.
                damaged.resize(from + static_cast<size_t>(random.GetInteger()) % (whole.size() - from));
            }
            else
            {
                // One to four bytes are overwritten, each at a random position with a random
                // value.
                int const changes = 1 + random.GetInteger() % 4;
                for (int change = 0; change < changes; ++change)
                {
                    size_t const at = static_cast<size_t>(random.GetInteger()) % damaged.size();
                    damaged[at] = static_cast<char>(random.GetInteger() & 0xFF);
                }
            }
            CString problem;
            // A damaged save that loads must itself save, load and save back to the same bytes.
            // The intact save is then loaded again for the next round.
            if (Game().LoadFromBytes(damaged, CString("mutated.sav"), problem))
            {
                std::string const loaded = Saved(binary, "loaded.sav");
                ASSERT_TRUE(Game().LoadFromBytes(loaded, CString("loaded.sav"), problem)) << problem.GetCharPtr();
                EXPECT_TRUE(loaded == Saved(binary, "again.sav")) << round;
                ASSERT_TRUE(Game().LoadFromBytes(whole, CString("game.sav"), problem)) << problem.GetCharPtr();
                Game().RemoveSaveGameStatus();
            }
            else
            {
                // A refused save leaves the game exactly as before.
                EXPECT_TRUE(before == Saved(true, "after.sav")) << (binary ? "binary" : "text") << " round " << round;
            }
        }
    }
}

TEST_F(diplomacy_and_wars, hostile_history_files_never_break_the_readers)
{
    // Five thousand dated groups, each left open, give deep nesting.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
    {
        deep += "1460.1.1 = { ";
    }
    // The inputs cover an empty file, cut blocks, wrong value types, unknown and repeated
    // countries, an end before its start, out-of-range numbers, stray closing braces and deep
    // nesting. The last one is built with length 9 so its zero byte is kept.
    std::vector<std::string> const inputs = {
        "",
        "alliance = { first = \"SRN\"",
        "alliance",
        "alliance = 5 union = { first = SRN second = SRN } vassal = { first = ZZZ second = CRV }",
        "guarantee = { first = SRN second = CRV } royal_marriage = { first = \"SKV\" second = \"SRN\" }",
        "casus_belli = { first = SRN second = CRV start_date = \"99999999999.1.1\" end_date = { } cancel = { } }",
        "} } } alliance = { first = HRN second = EBH start_date = 1440.1.1 end_date = 1430.1.1 }",
        "name = { } add_attacker = ZZZ add_defender = \"\" rem_attacker = SRN battle = 5",
        "1451.1.1 = { battle = { location = 99999999999 attacker = { infantry = 2147483647 cavalry = 2147483647 "
        "losses = 99999 } defender = 7 result = win } }",
        "1451.1.1 = { battle = { name = x location = 3 attacker = { losses = -1e300 big_ship = -5 } oops = 1 } }",
        "1452.1.1 = { add_attacker = SRN add_defender = SRN add_attacker = CRV rem_defender = VLS }",
        deep,
        std::string("\xff\xfe\x00\x01{}{}{{", 9),
    };
    for (std::string const& input : inputs)
    {
        CDiplomaticHistory history;
        support::CMemoryReader diplomacyReader(input);
        history.InitFromFile(*diplomacyReader);
        // Each history runs to EndOfTime and back to InitTime, so whatever it kept is both applied
        // and undone.
        history.Execute(InitTime, EndOfTime);
        history.Execute(EndOfTime, InitTime);
        // Whatever was kept names two different countries of the database.
        for (CHistoryEntry const* pChild : history.GetChildren())
        {
            // Every kept child must be a CDiplomaticChange.
            auto const* pChange = dynamic_cast<CDiplomaticChange const*>(pChild);
            ASSERT_NE(pChange, nullptr);
            EXPECT_TRUE(pChange->GetRelation()->HasValidCountries()) << input.substr(0, 40);
        }

        CWar war;
        support::CMemoryReader warReader(input);
        // The same input goes to the war's history reader, whose history runs forward, back, and
        // then to 1453.
        war.ReadHistoryFile(*warReader);
        war.GetHistory().Execute(InitTime, EndOfTime);
        war.GetHistory().Execute(EndOfTime, InitTime);
        war.GetHistory().Execute(InitTime, Date("1453.1.1"));
        Game().SetDate(Date("1453.1.1"));
        war.PurgeFuture();
        // A war's history writes a block that reads back cleanly in both forms.
        for (bool binary : {false, true})
        {
            support::COutput output(binary);
            output->Write(KEYWORD_ACTIVE_WAR, war);
            support::CMemoryReader reader(output.Bytes(), binary);
            reader->ReadSimpleStatement();
            CWar copy;
            copy.Read(*reader);
            EXPECT_TRUE(reader->IsOk()) << input.substr(0, 40) << (binary ? " binary" : " text");
            support::COutput again(binary);
            again->Write(KEYWORD_ACTIVE_WAR, copy);
            // Rewriting the copy must give the same bytes as the first write.
            EXPECT_EQ(again.Bytes(), output.Bytes()) << input.substr(0, 40);
        }
        // Running the history back leaves no relation active.
        EXPECT_TRUE(Diplomacy().GetActiveRelations().IsEmpty()) << input.substr(0, 40);
    }
}

TEST_F(diplomacy_and_wars, a_saved_diplomatic_history_reads_back_every_kind)
{
    // Dated groups and undated changes of all five kinds, with an ending.
    std::string const text = "history = {\n"
                             "1440.9.9 = { vassal = { first = \"CRV\" second = \"VLS\" start_date = \"1440.9.9\" } "
                             "alliance = { first = \"SRN\" second = \"VLS\" cancel = yes } }\n"
                             "royal_marriage = { first = \"SRN\" second = \"SKV\" start_date = \"1449.2.2\" }\n"
                             "1450.1.1 = { union = { first = \"SKV\" second = \"HLV\" start_date = \"1450.1.1\" } "
                             "casus_belli = { first = \"QSH\" second = \"KLV\" start_date = \"1450.1.1\" } }\n"
                             "guarantee = { first = \"SRN\" second = \"VLS\" }\n"
                             "}\n";
    support::CMemoryReader reader(text);
    CDiplomacy diplomacy;
    // Statements are read until the file ends, and each is handed to ReadMember with its key's
    // type.
    while (!reader->IsAtFileEnd())
    {
        reader->ReadSimpleStatement();
        diplomacy.ReadMember(*reader, reader->GetKey().GetType());
    }
    EXPECT_TRUE(reader->IsOk());
    CDiplomaticHistory const& history = diplomacy.GetHistory();
    // Three children sit at the top: the 1440.9.9 group, the undated marriage and the 1450.1.1
    // group.
    ASSERT_EQ(history.GetNumberOfChildren(), 3);
    // The undated marriage takes the date read last and stands after its group.
    EXPECT_EQ(history.GetChildren()[0]->GetNumberOfChildren(), 2);
    EXPECT_EQ(history.GetChildren()[1]->GetToken(), KEYWORD_ROYAL_MARRIAGE);
    // The second change of the first group is the alliance marked cancel = yes.
    auto const* pEnding = dynamic_cast<CDiplomaticChange const*>(history.GetChildren()[0]->GetChildren()[1]);
    ASSERT_NE(pEnding, nullptr);
    EXPECT_TRUE(pEnding->IsCancel());
    EXPECT_EQ(pEnding->GetToken(), KEYWORD_ALLIANCE);
    EXPECT_EQ(history.GetChildren()[2]->GetChildren()[1]->GetToken(), KEYWORD_CASUS_BELLI);
    // The history writes itself back the same way in both forms.
    for (bool const binary : {false, true})
    {
        support::COutput output(binary);
        output->Write(KEYWORD_HISTORY, history);
        support::CMemoryReader again(output.Bytes(), binary);
        // Each form is read into a fresh diplomacy and written again, and the bytes must match.
        CDiplomacy copy;
        again->ReadSimpleStatement();
        copy.ReadMember(*again, again->GetKey().GetType());
        EXPECT_TRUE(again->IsOk());
        support::COutput rewritten(binary);
        rewritten->Write(KEYWORD_HISTORY, copy.GetHistory());
        EXPECT_EQ(rewritten.Bytes(), output.Bytes());
    }
    // Reading the history activates no relation.
    EXPECT_TRUE(diplomacy.GetActiveRelations().IsEmpty());
}
