// Advisors and their pools on a new game of the sample world: costs, availability, the death test, generation,
// the monthly supply of the pools, the court's wages and modifier, and the save form with damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/system/directorysettings.h"
#include "game/commands/countrycommands.h"
#include "game/country/ledger.h"
#include "game/history/historydatabase.h"
#include "game/rules/advisortype.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "sampleworldgame.h"
#include "savefolder.h"
#include "support/logrecorder.h"
#include "support/messagerecorder.h"
#include "support/scratchfolder.h"

namespace
{
using worldgame::CHandRandom;

class advisors : public worldgame::game_with_map
{
protected:
    // Returns the game's own advisor management by reference, so every change made through it acts
    // on the live pools that the game later updates and saves.
    CAdvisorManagement& Pools() { return m_pGame->AccessAdvisorManagement(); }

    // A province owned by the country.
    CProvince* OwnedBy(CCountryTag const& tag) const
    {
        // Walks the provinces in the game's order and returns the first one owned by the tag,
        // skipping the province with ID 0. Returns nullptr when the country owns none.
        for (CProvince* pProvince : m_pGame->GetProvinces())
        {
            if (pProvince->GetID() != 0 && pProvince->GetOwner() == tag)
            {
                return pProvince;
            }
        }
        return nullptr;
    }

    // An advisor of the type living in the country's first province since the date.
    CAdvisor* Make(char const* type, int32_t skill, CCountryTag const& home, CRZ5Date const& date)
    {
        // The home is the first owned province, or location 0 when the country owns none.
        // CalculateModifier runs after Set so the modifier is built from the type and skill just
        // assigned; the tests below expect it to be the type's values times the skill.
        CAdvisor* const pAdvisor = CAdvisor::CreateAdvisor();
        CProvince const* const pHome = OwnedBy(home);
        pAdvisor->Set(CString("Test Advisor"), CAdvisorTypeDataBase::AccessInstance()->GetAdvisorType(CString(type)),
                      skill, pHome != nullptr ? pHome->GetID() : 0, date);
        pAdvisor->SetHistoricalID();
        pAdvisor->CalculateModifier();
        return pAdvisor;
    }

    // Both saving and loading go through the same fixed file name. LoadText returns false on a
    // refused input and fills the problem text, which the tests print on failure.
    std::string SaveText() const { return m_Saves.Save(*m_pGame, "game.txt"); }

    bool LoadText(std::string const& text, CString& problem)
    {
        return m_pGame->LoadFromBytes(text, CString("game.txt"), problem);
    }

    // The price of one skill point per month. The tests multiply it by an advisor's skill to get
    // his expected wage, so skill 4 costs four times this define.
    static CFixedPoint CostPerSkill() { return CDefines::AccessInstance()->GetValue(CDefines::ADVISOR_COST); }

    worldgame::CSaveFolder const m_Saves;
};

// Checks the purchase price as a number of monthly wages. It is 30 at the advisor's own year, one
// fewer for each later year, and never fewer than 10.
TEST_F(advisors, PurchaseCostIsThirtyMonthsLessOnePerYearDownToTen)
{
    CCountry* const pCountry = Country("SRN");
    // The expected prices below are plain multiples of the monthly cost. This assertion stops the
    // test if the sample world gives this modifier entry a non-zero value.
    ASSERT_EQ(0, pCountry->GetGlobalModifier().GetValue(84).GetUnderlyingValue());
    CAdvisor* const pAdvisor = Make("coin_warden", 4, pCountry->GetCountryTag(), CRZ5Date(1440, 0, 0));
    // The monthly wage is skill times the define. With a define of 2, for example, this advisor
    // costs 8 a month.
    CFixedPoint const monthly = CFixedPoint(4) * CostPerSkill();
    EXPECT_EQ(monthly, pAdvisor->GetMonthlyCost(pCountry->GetCountryTag()));
    struct SCase
    {
        int32_t m_nYear;
        int32_t m_nMonths;
    };
    // k = year - 1440: before his year, his year, the next, the last of the sliding rule, the switch, long after.
    SCase const cases[] = {{1438, 32}, {1439, 31}, {1440, 30}, {1441, 29}, {1459, 11}, {1460, 10}, {1461, 10}, {1500, 10}};
    for (SCase const& item : cases)
    {
        EXPECT_EQ(monthly * CFixedPoint(static_cast<int>(item.m_nMonths)),
                  pAdvisor->GetPurchaseCost(pCountry->GetCountryTag(), CRZ5Date(item.m_nYear, 6, 10)))
            << item.m_nYear;
    }
}

TEST_F(advisors, AvailableToEveryoneFromAYearAfterHisDateAndBeforeOnlyToHisProvincesOwner)
{
    CCountryTag const owner = Tag("SRN");
    CCountryTag const other = Tag("HRN");
    CAdvisor* const pAdvisor = Make("factor", 2, owner, CRZ5Date(1452, 5, 10));
    // The open date is the advisor's date plus one year. dayBefore is the last day on which only
    // the owner of his home province may take him.
    CRZ5Date open(1452, 5, 10);
    open.AddYears(1);
    CRZ5Date dayBefore = open;
    dayBefore.AddDays(-1);

    // IsExclusive and Availiable are read against the game's current date, so moving the date is
    // all it takes to switch the case.
    m_pGame->SetDate(dayBefore);
    EXPECT_TRUE(pAdvisor->IsExclusive());
    EXPECT_TRUE(pAdvisor->Availiable(owner));
    EXPECT_FALSE(pAdvisor->Availiable(other));

    m_pGame->SetDate(open);
    EXPECT_FALSE(pAdvisor->IsExclusive());
    EXPECT_TRUE(pAdvisor->Availiable(owner));
    EXPECT_TRUE(pAdvisor->Availiable(other));
}

TEST_F(advisors, AHumanCountryNeedsMoreThanThePurchaseCostTheComputerNothing)
{
    CCountry* const pCountry = Country("SRN");
    CCountryTag const tag = pCountry->GetCountryTag();
    CAdvisor* const pAdvisor = Make("chronicler", 3, tag, CRZ5Date(1440, 0, 0));
    CFixedPoint const cost = pAdvisor->GetPurchaseCost(tag, CCurrentGameState::Today());
    ASSERT_GT(cost, CFixedPoint(0));

    // ChangeTreasury takes a difference, so passing cost minus the treasury leaves exactly cost in
    // the treasury.
    pCountry->ChangeTreasury(cost - pCountry->GetTreasury());
    ASSERT_TRUE(m_pGame->IsControllerAI(tag));
    EXPECT_TRUE(pAdvisor->CanHire(tag));
    // A computer-run country can hire at any treasury. The same country run by a local player
    // cannot hire when the treasury only equals the price.
    m_pGame->SetController(tag, CONTROLLER_LOCAL_PLAYER);
    ASSERT_FALSE(m_pGame->IsControllerAI(tag));
    EXPECT_FALSE(pAdvisor->CanHire(tag));
    CFixedPoint more = cost;
    // This raises the underlying value by one, the smallest fixed-point step above the price,
    // which proves a strict greater-than comparison.
    more.SetUnderlyingValue(cost.GetUnderlyingValue() + 1);
    pCountry->ChangeTreasury(more - pCountry->GetTreasury());
    EXPECT_TRUE(pAdvisor->CanHire(tag));
}

TEST_F(advisors, TheDeathTestDrawsFromItsFirstYearAndKillsWhenTheYearsBeatTheDraw)
{
    // The service years are truncated to whole years. Before the advisor has served them,
    // ShouldDie returns false without touching the random sequence.
    int32_t const serve = CDefines::AccessInstance()->GetValue(CDefines::ADVISOR_DEATH_YEARS).GetTruncated();
    CAdvisor* const pAdvisor = Make("drillmaster", 3, Tag("SRN"), CRZ5Date(1400, 0, 0));
    // Too young: no draw at all.
    int32_t const before = Draws();
    EXPECT_FALSE(pAdvisor->ShouldDie(CRZ5Date(1400 + serve - 1, 11, 0)));
    EXPECT_EQ(before, Draws());
    // k = 0 draws once and never dies; larger k dies when k > (r mod 356) × 20.
    for (int32_t k : {0, 1, 20, 21, 400, 7200})
    {
        // The hand's Next gives the value that ShouldDie is expected to draw. The expectation is
        // computed from it before the call, and Draws must rise by exactly one per call.
        CHandRandom hand = Hand();
        int32_t const r = hand.Next();
        // Worked values: k = 20 dies only when r % 356 is 0. k = 400 dies when r % 356 is below
        // 20. k = 7200 beats the largest product, 355 × 20 = 7100, so it dies on every draw.
        bool const dies = k > (r % 356) * 20;
        int32_t const count = Draws();
        EXPECT_EQ(dies, pAdvisor->ShouldDie(CRZ5Date(1400 + serve + k, 0, 0))) << k;
        EXPECT_EQ(count + 1, Draws()) << k;
        if (k == 0)
        {
            EXPECT_FALSE(dies);
        }
    }
}

TEST_F(advisors, AGeneratedAdvisorTakesTypeSkillDateAndPlaceFromTheDrawsInOrder)
{
    CAdvisorTypeDataBase const* const pTypes = CAdvisorTypeDataBase::AccessInstance();
    // Entry 0 is never chosen. With five entries, choices is 4, and a draw of 9 picks index 9 % 4
    // + 1 = 2.
    int32_t const choices = pTypes->GetNumberOfEntries() - 1;
    ASSERT_GT(choices, 0);
    CProvince* const pProvince = OwnedBy(Tag("SRN"));
    ASSERT_NE(nullptr, pProvince);
    for (int32_t round = 0; round < 40; ++round)
    {
        CHandRandom hand = Hand();
        int32_t const typeIndex = hand.Next() % choices + 1;
        int32_t skill = 1;
        // Skill starts at 1. The first draw must fall below 66 and each later one below 50 to add
        // a point, and the first failure stops the draws, so skill runs from 1 to 6. For example,
        // draws of 10, 40 and 70 give skill 3 and use three draws after the type draw.
        for (int32_t threshold : {66, 50, 50, 50, 50})
        {
            if (hand.Next() % 100 >= threshold)
            {
                break;
            }
            ++skill;
        }
        CAdvisor* const pAdvisor = CAdvisor::CreateAdvisor();
        // The generated advisor is placed in the given province and dated today. The expectations
        // below check that, and that he is given a name.
        pAdvisor->GeneratedRandom(pProvince);
        ASSERT_NE(0, pAdvisor->GetType()->GetIndex());
        EXPECT_EQ(pTypes->GetAdvisorType(typeIndex), pAdvisor->GetType()) << round;
        EXPECT_EQ(skill, pAdvisor->GetSkill()) << round;
        EXPECT_EQ(CCurrentGameState::Today(), pAdvisor->GetDate());
        EXPECT_EQ(pProvince->GetID(), pAdvisor->GetLocation());
        EXPECT_FALSE(pAdvisor->GetName().IsEmpty());
    }
}

TEST_F(advisors, TheModifierIsTheTypesValuesTimesTheSkill)
{
    CAdvisorType* const pType = CAdvisorTypeDataBase::AccessInstance()->GetAdvisorType(CString("spymaster"));
    ASSERT_NE(nullptr, pType);
    CAdvisor* const pAdvisor = Make("spymaster", 3, Tag("SRN"), CRZ5Date(1450, 0, 0));
    for (ModifierType kind : {MODIFIER_SPIES, MODIFIER_SPY_EFFICIENCY})
    {
        // Both spy modifiers must be the type's value scaled by the skill of 3.
        EXPECT_EQ(pType->GetValue(kind) * CFixedPoint(3), pAdvisor->GetModifier().GetValue(kind)) << kind;
        // This guards against a type whose values are zero, which would make the product check
        // pass trivially.
        EXPECT_NE(CFixedPoint(0), pAdvisor->GetModifier().GetValue(kind)) << kind;
    }
    EXPECT_TRUE(pAdvisor->GetModifier().GetAdded().IsEmpty());
    EXPECT_EQ(CString("Test Advisor"), pAdvisor->GetModifier().GetName());
}

TEST_F(advisors, EveryGroupIsSuppliedWithThreePerCountryAndThreeMore)
{
    // The new game ran its first monthly update: every group with land holds its target.
    CTechnologyDataBase* const pTechnology = CTechnologyDataBase::AccessInstance();
    // There is one pool per technology group, the pool of group 0 included.
    ASSERT_EQ(pTechnology->GetNumberOfGroups(), Pools().GetNumberOfPools());
    int32_t supplied = 0;
    // Group 0 is skipped here and checked on its own at the end.
    for (int32_t group = 1; group < pTechnology->GetNumberOfGroups(); ++group)
    {
        int32_t countries = 0;
        int32_t courts = 0;
        // Country index 0 is skipped, and only countries that exist count toward a group.
        for (size_t index = 1; index < m_pGame->GetCountries().size(); ++index)
        {
            CCountry const* const pCountry = m_pGame->GetCountries()[index];
            if (pCountry->Exists() && GroupOf(pCountry) == group)
            {
                ++countries;
                courts += pCountry->GetCourt().GetCount();
            }
        }
        if (countries == 0)
        {
            continue;
        }
        ++supplied;
        CAdvisorPool const* const pPool = Pools().GetAvailable(group);
        // Advisors seated at court at the start count toward the target. Two countries in a group,
        // for example, need at least 9 advisors between the pool and the courts.
        EXPECT_GE(pPool->GetCount() + courts, 3 + 3 * countries) << group;
        for (CAdvisor const* pAdvisor : *pPool)
        {
            // Every pooled advisor must live in a province whose owner is in the pool's own group.
            CProvince const* const pHome = m_pGame->GetProvince(pAdvisor->GetLocation());
            EXPECT_EQ(group, GroupOf(m_pGame->GetCountry(pHome->GetOwner())));
            EXPECT_GE(pAdvisor->GetSkill(), 1);
            EXPECT_LE(pAdvisor->GetSkill(), 6);
        }
    }
    // At least one group had countries, so the checks above ran at least once.
    EXPECT_GT(supplied, 0);
    // Pool 0 never gets new advisors.
    EXPECT_TRUE(Pools().GetAvailable(0)->IsEmpty());
}

TEST_F(advisors, AFullPoolGetsNobodyNewAndAnOverfullOneLosesNobody)
{
    int32_t const group = GroupOf(Country("SRN"));
    CAdvisorPool* const pPool = Pools().GetAvailable(group);
    // Advisors of today cannot die for years: the update must leave them all.
    std::vector<CAdvisor*> young;
    // Five more advisors push the pool past its target, so the monthly update has no room to add
    // anyone.
    for (int32_t extra = 0; extra < 5; ++extra)
    {
        young.push_back(Make("factor", 1, Tag("SRN"), CCurrentGameState::Today()));
        pPool->Append(young.back());
    }
    // A snapshot of the pointers taken before the update, used to detect any newcomer afterwards.
    std::vector<CAdvisor*> before;
    for (CAdvisor* pAdvisor : *pPool)
    {
        before.push_back(pAdvisor);
    }
    Pools().MonthlyUpdate();
    for (CAdvisor* pAdvisor : *pPool)
    {
        EXPECT_NE(before.end(), std::find(before.begin(), before.end(), pAdvisor)) << "a new advisor in a full pool";
    }
    for (CAdvisor* pAdvisor : young)
    {
        // None of the fresh advisors may be removed by the update, since they are too young for
        // the death test.
        EXPECT_NE(pPool->end(), pPool->Find(pAdvisor));
    }
}

TEST_F(advisors, ALocationIsDrawnOverProvincesWeightedByBaseTaxAndWithoutOneNothingIsDrawn)
{
    int32_t const group = GroupOf(Country("SRN"));
    CProvince* const pTaxed = OwnedBy(Tag("SRN"));
    // A base tax of 2.9 truncates to 2, so this province gets 1 + 2 = 3 entries in the weighted
    // list.
    pTaxed->SetBaseTax(CFixedPoint(2.9f), false);
    std::vector<CProvince*> entries;
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        CCountryTag const& owner = pProvince->GetOwner();
        // Unowned provinces, those of the "XXX" tag and those of other groups get no entry at all.
        if (owner.GetID() == 0 || owner.IsTag("XXX") || GroupOf(m_pGame->GetCountry(owner)) != group)
        {
            continue;
        }
        // Every eligible province gets at least one entry, so a base tax of zero still leaves a
        // chance to be drawn.
        int32_t const copies = 1 + pProvince->GetBaseTax().GetTruncated();
        entries.insert(entries.end(), static_cast<size_t>(copies), pProvince);
    }
    ASSERT_EQ(3, std::count(entries.begin(), entries.end(), pTaxed));
    for (int32_t round = 0; round < 20; ++round)
    {
        CHandRandom hand = Hand();
        // One draw modulo the list length picks the province. The expected list must therefore
        // follow the game's province order.
        CProvince* const pExpected = entries[static_cast<size_t>(hand.Next()) % entries.size()];
        EXPECT_EQ(pExpected, Pools().DetermineLocation(group)) << round;
    }
    int32_t const before = Draws();
    // A group past the last pool and group 0 both give nullptr, and the draw counter shows that no
    // random number was spent on them.
    EXPECT_EQ(nullptr, Pools().DetermineLocation(Pools().GetNumberOfPools() + 3));
    EXPECT_EQ(nullptr, Pools().DetermineLocation(0));
    EXPECT_EQ(before, Draws());
}

TEST_F(advisors, MigrationMovesOnlyPoolZeroAdvisorsWhoseOwnerHasAGroup)
{
    CAdvisor* const pSettled = Make("almoner", 2, Tag("SRN"), CCurrentGameState::Today());
    CAdvisor* const pHomeless = Make("almoner", 2, Tag("SRN"), CCurrentGameState::Today());
    // Resetting the location to 0 leaves this advisor with no owning country and so no group to
    // migrate to.
    pHomeless->Set(pHomeless->GetName(), pHomeless->GetType(), 2, 0, CCurrentGameState::Today());
    Pools().GetAvailable(0)->Append(pSettled);
    Pools().GetAvailable(0)->Append(pHomeless);
    // The settled advisor must leave pool 0 for the pool of his province owner's group. The
    // homeless one stays where he is.
    Pools().MigrateAdvisors();
    int32_t const group = GroupOf(Country("SRN"));
    EXPECT_FALSE(Pools().GetAvailable(0)->Find(pSettled) != Pools().GetAvailable(0)->end());
    EXPECT_TRUE(Pools().GetAvailable(group)->Find(pSettled) != Pools().GetAvailable(group)->end());
    EXPECT_TRUE(Pools().GetAvailable(0)->Find(pHomeless) != Pools().GetAvailable(0)->end());
}

TEST_F(advisors, OldAndPastTheirDeathDateLeaveThePools)
{
    // The maximum age is taken in whole years.
    int32_t const limit = CDefines::AccessInstance()->GetValue(CDefines::ADVISOR_MAX_AGE).GetTruncated();
    CRZ5Date const today = CCurrentGameState::Today();
    // Born exactly the limit in years before today, this advisor is cut. One born a year later
    // stays in the pools.
    CAdvisor* const pOld = Make("chronicler", 2, Tag("SRN"), CRZ5Date(today.GetYear() - limit, 0, 0));
    CAdvisor* const pJustYoungEnough = Make("chronicler", 2, Tag("SRN"), CRZ5Date(today.GetYear() - limit + 1, 0, 0));
    CAdvisor* const pExpired = Make("chronicler", 2, Tag("SRN"), today);
    CRZ5Date yesterday = today;
    yesterday.AddDays(-1);
    // A death date of yesterday is already past, so this advisor leaves even though he was born
    // today.
    pExpired->SetDeathDate(yesterday);
    for (CAdvisor* pAdvisor : {pOld, pJustYoungEnough, pExpired})
    {
        // AddAdvisor lets the manager choose the pool, unlike the Append calls elsewhere that
        // target one pool directly.
        Pools().AddAdvisor(pAdvisor);
    }
    Pools().CutOfOldAdvisors();
    EXPECT_FALSE(Pools().IsAvailable(pOld));
    EXPECT_TRUE(Pools().IsAvailable(pJustYoungEnough));
    EXPECT_FALSE(Pools().IsAvailable(pExpired));
}

TEST_F(advisors, TheCourtIsPaidMonthlyAndAddsItsModifiers)
{
    CCountry* const pCountry = Country("SRN");
    CCountryTag const tag = pCountry->GetCountryTag();
    // The start of the game seated the best of the pool: the court starts empty here.
    pCountry->ReturnCourtToPools();
    // The baseline is taken with the court empty, so the later differences come from this advisor
    // alone.
    CFixedPoint const before = pCountry->GetGlobalModifier().GetValue(MODIFIER_INFLATION_REDUCTION);
    CAdvisor* const pAdvisor = Make("coin_warden", 4, tag, CCurrentGameState::Today());
    // Seating the advisor adds his modifier to the country's global modifier: the baseline plus
    // the type's value times 4.
    pCountry->AddAdvisor(pAdvisor);
    CAdvisorType const* const pType = CAdvisorTypeDataBase::AccessInstance()->GetAdvisorType(CString("coin_warden"));
    EXPECT_EQ(before + pType->GetValue(MODIFIER_INFLATION_REDUCTION) * CFixedPoint(4),
              pCountry->GetGlobalModifier().GetValue(MODIFIER_INFLATION_REDUCTION));

    CFixedPoint const wage = pAdvisor->GetMonthlyCost(tag);
    EXPECT_EQ(CFixedPoint(4) * CostPerSkill(), wage);
    // The expense for this month may already hold a sum, so the check compares the difference
    // rather than the total.
    CFixedPoint const booked = pCountry->GetLedger().GetThisMonthsExpense(EXPENSE_COURT);
    pCountry->PayCourt();
    EXPECT_EQ(booked + wage, pCountry->GetLedger().GetThisMonthsExpense(EXPENSE_COURT));

    // Returning the court undoes the seating. The advisor goes back to a pool and the modifier
    // returns to its baseline.
    pCountry->ReturnCourtToPools();
    EXPECT_TRUE(pCountry->GetCourt().IsEmpty());
    EXPECT_TRUE(Pools().IsAvailable(pAdvisor));
    EXPECT_EQ(before, pCountry->GetGlobalModifier().GetValue(MODIFIER_INFLATION_REDUCTION));
}

TEST_F(advisors, DeathMessagesOnlyForValidCountriesWhoseCapitalThePlayerKnows)
{
    // The recorder collects the messages sent while it exists, so only the deaths reported in this
    // test are counted.
    support::CMessageRecorder told;
    CCountry* const pCountry = Country("SRN");
    CAdvisor* const pAdvisor = Make("factor", 2, pCountry->GetCountryTag(), CCurrentGameState::Today());
    // An empty country tag never produces a death message.
    EXPECT_FALSE(pAdvisor->OnDeath(CCountryTag()));
    // The null advisor fills empty seats. It is not valid and reports no death for any country.
    EXPECT_FALSE(CNullAdvisor::GetNullAdvisor()->OnDeath(pCountry->GetCountryTag()));
    EXPECT_FALSE(CNullAdvisor::GetNullAdvisor()->IsValid());
    EXPECT_EQ(CString("No Advisor"), CNullAdvisor::GetNullAdvisor()->GetName());
    // Nobody plays: no player knows the capital.
    EXPECT_FALSE(pAdvisor->OnDeath(pCountry->GetCountryTag()));
    // Once the country is the player's, the player knows its capital and the death is reported.
    m_pGame->SetPlayer(pCountry->GetCountryTag());
    EXPECT_TRUE(pAdvisor->OnDeath(pCountry->GetCountryTag()));
    EXPECT_EQ(1, told.Count("ADVISOR_DEATH: ADVISORNAME=Test Advisor COUNTRY="));
    // Exactly one message was sent in the whole test, so the failed calls above sent nothing.
    EXPECT_EQ(1u, told.Messages().size());
}

TEST_F(advisors, ASavedGameReadsBackItsPoolsAndCourtsByteForByte)
{
    CCountry* const pCountry = Country("SRN");
    // The court is emptied first so that it holds only the advisor hired below.
    pCountry->ReturnCourtToPools();
    // The pool is looked up by country tag, which gives the pool of that country's group.
    CAdvisorPool* const pPool = Pools().GetAvailable(pCountry->GetCountryTag());
    ASSERT_FALSE(pPool->IsEmpty());
    CAdvisor* const pHired = *pPool->GetHead();
    // The advisor is removed from the pool before he is seated, so he is in exactly one place when
    // the game is saved.
    Pools().RemoveAdvisor(pHired);
    pCountry->AddAdvisor(pHired);
    // The ID and the pool count are kept because loading rebuilds the objects. Pointers taken
    // before the load cannot be compared after it.
    CID const hired = pHired->GetID();
    int32_t const pooled = pPool->GetCount();

    std::string const first = SaveText();
    CString problem;
    ASSERT_TRUE(LoadText(first, problem)) << problem.GetCharPtr();
    // A second save of the loaded game must match the first text exactly.
    EXPECT_EQ(first, SaveText());
    // The country is fetched again because the load replaced the game's country objects.
    CCountry const* const pLoaded = Country("SRN");
    ASSERT_EQ(1, pLoaded->GetCourt().GetCount());
    EXPECT_EQ(hired, (*pLoaded->GetCourt().GetHead())->GetID());
    EXPECT_EQ(pooled, Pools().GetAvailable(pCountry->GetCountryTag())->GetCount());
    // The loaded wage must still be skill times the define.
    EXPECT_EQ(CFixedPoint(0) + (*pLoaded->GetCourt().GetHead())->GetMonthlyCost(pLoaded->GetCountryTag()),
              CFixedPoint(static_cast<int>((*pLoaded->GetCourt().GetHead())->GetSkill())) * CostPerSkill());
}

TEST_F(advisors, DamagedAdvisorStatementsAreRefusedOrSkippedNeverCrash)
{
    std::string const good = SaveText();
    // The start of the pools section, used as the anchor for the damaged-pool case and the cut-off
    // case.
    size_t const pools = good.find("active_advisors=");
    ASSERT_NE(std::string::npos, pools);
    // The newline in the search places the match at the start of a line, so inserting one
    // character further puts a new block on a line of its own.
    size_t const firstAdvisor = good.find("\nadvisor={");
    ASSERT_NE(std::string::npos, firstAdvisor);
    struct SCase
    {
        char const* m_pName;
        std::string m_Text;
        bool m_bLoads;
    };
    std::string unknownGroup = good;
    // The text goes in after the key, its opening brace and one more character, making the unknown
    // group the first entry of the pools section.
    unknownGroup.insert(pools + std::string("active_advisors={").size() + 1, "nosuchgroup={ advisor={ id=1 idtype=39 } }\n");
    std::string noIdentity = good;
    noIdentity.insert(firstAdvisor + 1, "advisor={ name=\"Nobody\" skill=2 }\n");
    std::string foreignIdentity = good;
    foreignIdentity.insert(firstAdvisor + 1, "advisor={ name=\"Stranger\" id={ id=5 idtype=37 } }\n");
    std::string unknownType = good;
    unknownType.insert(firstAdvisor + 1, "advisor={ name=\"Odd\" type=\"juggler\" id={ id=60000 idtype=39 } }\n");
    SCase const cases[] = {
        {"an unknown group's pool is skipped", unknownGroup, true},
        {"an advisor block without identity", noIdentity, false},
        {"an advisor block with another type's identity", foreignIdentity, false},
        {"an unknown advisor type is logged, the advisor kept", unknownType, true},
        {"cut in the middle of the pools", good.substr(0, pools + 30), false},
    };
    for (SCase const& item : cases)
    {
        // Each case gets its own log recorder, so its messages are collected apart from the other
        // cases.
        support::CLogRecorder log;
        CString problem;
        EXPECT_EQ(item.m_bLoads, LoadText(item.m_Text, problem)) << item.m_pName << ": " << problem.GetCharPtr();
        // Refused or not, the game is whole: it saves and runs a month.
        EXPECT_FALSE(SaveText().empty()) << item.m_pName;
        // After every case, refused or not, the game must survive a monthly update of the pools.
        Pools().MonthlyUpdate();
    }
    CString problem;
    // The first load runs outside any recorder. The recorder made next therefore counts only the
    // second load's message.
    ASSERT_TRUE(LoadText(unknownType, problem));
    support::CLogRecorder log;
    ASSERT_TRUE(LoadText(unknownType, problem));
    // One load of the unknown type logs exactly one game error naming it.
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "unknown advisortype 'juggler' in file"));
}
} // namespace

namespace
{
class historical_advisors : public advisors
{
protected:
    // The advisors of the pools and the courts (the start of a game seats some of them).
    std::vector<CAdvisor const*> Known()
    {
        // Pool 0 is included, and so are the courts of every country in the game's list.
        std::vector<CAdvisor const*> known;
        for (int32_t group = 0; group < Pools().GetNumberOfPools(); ++group)
        {
            for (CAdvisor const* pAdvisor : *Pools().GetAvailable(group))
            {
                known.push_back(pAdvisor);
            }
        }
        for (CCountry const* pCountry : m_pGame->GetCountries())
        {
            for (CAdvisor const* pAdvisor : pCountry->GetCourt())
            {
                known.push_back(pAdvisor);
            }
        }
        return known;
    }
};

TEST_F(historical_advisors, ANewGamesPoolsHoldTheAdvisorsWhoseDateHasCome)
{
    std::vector<CAdvisor const*> const known = Known();
    // The search matches the exact name and returns the first advisor that carries it, or nullptr.
    auto const find = [&known](char const* name) -> CAdvisor const* {
        for (CAdvisor const* pAdvisor : known)
        {
            if (pAdvisor->GetName() == CString(name))
            {
                return pAdvisor;
            }
        }
        return nullptr;
    };
    auto const has = [&find](char const* name) { return find(name) != nullptr; };
    // From the advisor file: 1440 in province 26, 1445, 1451; the later ones are not yet born.
    EXPECT_TRUE(has("Aurel Vaudesse"));
    EXPECT_TRUE(has("Berthe Lunac"));
    EXPECT_TRUE(has("Corran Veil"));
    EXPECT_FALSE(has("Amaury Selle"));
    EXPECT_FALSE(has("Nadira Quss"));
    EXPECT_FALSE(has("Edvin Rask"));
    CAdvisor const* const pAurel = find("Aurel Vaudesse");
    ASSERT_NE(nullptr, pAurel);
    EXPECT_EQ(4, pAurel->GetSkill());
    EXPECT_EQ(CString("coin_warden"), pAurel->GetType()->GetKey());
    EXPECT_EQ(CRZ5Date(1440, 0, 0), pAurel->GetDate());
    EXPECT_EQ(26, pAurel->GetLocation());
    // A historical advisor carries the advisor identity type in his ID.
    EXPECT_EQ(CAdvisor::IDENTITY_TYPE, pAurel->GetID().GetType());
}

// The advisors born after 1453 belong to the later starts: a game begun on or after an advisor's date finds him in
// its pools, one begun a day earlier does not.
TEST_F(historical_advisors, LaterStartsFindTheAdvisorsBornByThen)
{
    struct SCase
    {
        CRZ5Date m_Start;
        bool m_bAmaury;
        bool m_bNadira;
        bool m_bEdvin;
    };
    // The start dates come in pairs a day apart around each advisor's date, showing that a game
    // started on his date already finds him.
    SCase const cases[] = {
        {CRZ5Date(1490, 1, 0), false, false, false},
        {CRZ5Date(1490, 1, 1), true, false, false},
        {CRZ5Date(1501, 2, 13), true, true, false},
        {CRZ5Date(1570, 6, 5), true, true, false},
        {CRZ5Date(1570, 6, 6), true, true, true},
        {CRZ5Date(1588, 8, 0), true, true, true},
    };
    auto const pooled = [this](char const* name) {
        for (int32_t group = 0; group < Pools().GetNumberOfPools(); ++group)
        {
            for (CAdvisor const* pAdvisor : *Pools().GetAvailable(group))
            {
                if (pAdvisor->GetName() == CString(name))
                {
                    return true;
                }
            }
        }
        return false;
    };
    for (SCase const& item : cases)
    {
        SCOPED_TRACE(item.m_Start.GetRz5String().GetCharPtr());
        // The pools are cleared before each start so that the returned count covers this start
        // alone.
        Pools().Clear();
        // The thirteen of the advisor file less those still to come.
        int32_t const later = (item.m_bAmaury ? 0 : 1) + (item.m_bNadira ? 0 : 1) + (item.m_bEdvin ? 0 : 1);
        EXPECT_EQ(13 - later, Pools().AddHistoricalAdvisors(item.m_Start));
        EXPECT_EQ(item.m_bAmaury, pooled("Amaury Selle"));
        EXPECT_EQ(item.m_bNadira, pooled("Nadira Quss"));
        EXPECT_EQ(item.m_bEdvin, pooled("Edvin Rask"));
        EXPECT_TRUE(pooled("Aurel Vaudesse"));
    }
}

TEST_F(historical_advisors, DamagedAdvisorFilesAddWhatTheyCanAndNeverCrash)
{
    // A fresh folder becomes the history directory, so AddHistoricalAdvisors reads only the file
    // this test writes.
    std::filesystem::path const folder = support::FreshTestFolder();
    std::filesystem::create_directories(folder / "Advisors");
    CDirectorySettings::Init();
    CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::HISTORY, CString(folder.string().c_str()),
                                                       CString(), CDirectorySettings::MOD_NONE);
    struct SCase
    {
        char const* m_pName;
        char const* m_pText;
        int32_t m_nAdded;
    };
    SCase const cases[] = {
        {"good", "advisor = { name = \"A\" type = factor skill = 2 location = 26 date = 1440.1.1 }", 1},
        {"no location", "advisor = { name = \"B\" type = factor skill = 2 date = 1440.1.1 }", 0},
        {"province out of range", "advisor = { name = \"C\" location = 99999 date = 1440.1.1 }", 0},
        {"not yet born", "advisor = { name = \"D\" location = 26 date = 1500.1.1 }", 0},
        {"unknown type and a stray key", "bogus = 3 advisor = { name = \"E\" type = juggler location = 26 date = 1440.1.1 }", 1},
        {"a value in place of the block", "advisor = 5 advisor = { location = 26 date = 1440.1.1 }", 1},
        {"cut off", "advisor = { name = \"F\" location = 26 da", 0},
        {"a block for a value", "advisor = { name = { x = 1 } location = 26 date = 1440.1.1 }", 1},
        {"no date: there from the first day", "advisor = { name = \"G\" location = 26 }", 1},
    };
    for (SCase const& item : cases)
    {
        {
            // The inner scope closes the stream before the read, so the advisor file holds the
            // full case text.
            std::ofstream output(folder / "Advisors" / "advisors.txt", std::ios::binary | std::ios::trunc);
            output << item.m_pText;
        }
        support::CLogRecorder log;
        Pools().Clear();
        // Every case is read for a start of 1453.4.29, which is why the block dated 1500 adds
        // nobody. A block with no date counts as present from the first day.
        EXPECT_EQ(item.m_nAdded, Pools().AddHistoricalAdvisors(CRZ5Date(1453, 4, 29))) << item.m_pName;
    }
    // The directory settings are torn down so that later tests do not read from the test folder.
    CDirectorySettings::Deinit();
}
} // namespace

namespace
{
class court_changes : public advisors
{
protected:
    CChangeAdvisorCommand Command(CCountryTag const& tag, int32_t seat, CAdvisor const* pAdvisor)
    {
        CChangeAdvisorCommand command;
        // Passing no advisor sends an empty ID, which the command treats as a dismissal.
        command.Set(tag, seat, pAdvisor != nullptr ? pAdvisor->GetID() : CID());
        return command;
    }
};

TEST_F(court_changes, HiringTakesTheSeatAndSendsItsHolderBackToThePools)
{
    CCountry* const pCountry = Country("SRN");
    CCountryTag const tag = pCountry->GetCountryTag();
    pCountry->ReturnCourtToPools();
    CAdvisorPool* const pPool = Pools().GetAvailable(tag);
    // Advisors a year old: anyone of the group may hire them.
    CRZ5Date born = CCurrentGameState::Today();
    // Two years back puts the advisors past their exclusive year.
    born.AddYears(-2);
    CAdvisor* const pFirst = Make("factor", 2, tag, born);
    CAdvisor* const pSecond = Make("almoner", 3, tag, born);
    pPool->Append(pFirst);
    pPool->Append(pSecond);

    // Seat 0 of the court, which is empty at this point.
    CChangeAdvisorCommand hire = Command(tag, 0, pFirst);
    ASSERT_TRUE(hire.IsValid());
    CFixedPoint const treasury = pCountry->GetTreasury();
    hire.Execute();
    ASSERT_EQ(1, pCountry->GetCourt().GetCount());
    EXPECT_EQ(pFirst, *pCountry->GetCourt().GetHead());
    EXPECT_FALSE(Pools().IsAvailable(pFirst));
    // Run by the computer: nothing is paid.
    EXPECT_EQ(treasury, pCountry->GetTreasury());

    // A human-run country pays the purchase cost; the seat's holder goes back.
    m_pGame->SetController(tag, CONTROLLER_LOCAL_PLAYER);
    CFixedPoint const cost = pSecond->GetPurchaseCost(tag, CCurrentGameState::Today());
    // The treasury is set to the price plus 5. After the purchase it must hold exactly 5, showing
    // that the price is paid once.
    pCountry->ChangeTreasury(cost + CFixedPoint(5) - pCountry->GetTreasury());
    CFixedPoint const hireBooked = pCountry->GetLedger().GetThisMonthsExpense(EXPENSE_ADVISOR_HIRE);
    CChangeAdvisorCommand replace = Command(tag, 0, pSecond);
    ASSERT_TRUE(replace.IsValid());
    replace.Execute();
    ASSERT_EQ(1, pCountry->GetCourt().GetCount());
    EXPECT_EQ(pSecond, *pCountry->GetCourt().GetHead());
    EXPECT_TRUE(Pools().IsAvailable(pFirst));
    EXPECT_EQ(CFixedPoint(5), pCountry->GetTreasury());
    // The purchase is also booked under the hiring expense for this month.
    EXPECT_EQ(hireBooked + cost, pCountry->GetLedger().GetThisMonthsExpense(EXPENSE_ADVISOR_HIRE));

    // The dismissed advisor's seat stays, empty: the null advisor holds it.
    CChangeAdvisorCommand dismiss = Command(tag, 0, nullptr);
    ASSERT_TRUE(dismiss.IsValid());
    dismiss.Execute();
    ASSERT_EQ(1, pCountry->GetCourt().GetCount());
    EXPECT_EQ(CNullAdvisor::GetNullAdvisor(), *pCountry->GetCourt().GetHead());
    EXPECT_TRUE(Pools().IsAvailable(pSecond));
}

TEST_F(court_changes, RequestsThatCannotBeMetAreRefused)
{
    CCountry* const pCountry = Country("SRN");
    CCountryTag const tag = pCountry->GetCountryTag();
    pCountry->ReturnCourtToPools();
    CRZ5Date born = CCurrentGameState::Today();
    born.AddYears(-2);
    CAdvisor* const pPooled = Make("factor", 2, tag, born);
    Pools().GetAvailable(tag)->Append(pPooled);
    CAdvisor* const pUnpooled = Make("factor", 2, tag, born);
    // An advisor of another group's pool.
    CAdvisor* pForeign = nullptr;
    // The search takes the head of the first pool that belongs to another group and is not empty.
    for (int32_t group = 1; group < Pools().GetNumberOfPools() && pForeign == nullptr; ++group)
    {
        if (group != GroupOf(pCountry) && !Pools().GetAvailable(group)->IsEmpty())
        {
            pForeign = *Pools().GetAvailable(group)->GetHead();
        }
    }
    ASSERT_NE(nullptr, pForeign);
    CChangeAdvisorCommand unknown;
    // An ID with the advisor identity type that no advisor in the sample world carries.
    unknown.Set(tag, 0, CID(CAdvisor::IDENTITY_TYPE, 65000));
    CChangeAdvisorCommand noCountry;
    noCountry.Set(CCountryTag(), 0, pPooled->GetID());
    struct SCase
    {
        char const* m_pName;
        CChangeAdvisorCommand m_Command;
    };
    SCase const cases[] = {
        {"a seat below the court", Command(tag, -1, pPooled)},
        {"a seat past the court", Command(tag, 3, pPooled)},
        {"an advisor in no pool", Command(tag, 0, pUnpooled)},
        {"an advisor of another group's pool", Command(tag, 0, pForeign)},
        {"dismissing from a seat below the court", Command(tag, -1, nullptr)},
        {"dismissing from a seat past the court", Command(tag, 3, nullptr)},
        {"an identity of nobody", unknown},
        {"no country", noCountry},
    };
    for (SCase const& item : cases)
    {
        EXPECT_FALSE(item.m_Command.IsValid()) << item.m_pName;
    }
    // A human-run country without the money cannot hire.
    m_pGame->SetController(tag, CONTROLLER_LOCAL_PLAYER);
    // This leaves the treasury at zero, below any price.
    pCountry->ChangeTreasury(-pCountry->GetTreasury());
    EXPECT_FALSE(Command(tag, 0, pPooled).IsValid());
    // Hired once, not twice.
    m_pGame->SetController(tag, CONTROLLER_COMPUTER);
    CChangeAdvisorCommand hire = Command(tag, 0, pPooled);
    ASSERT_TRUE(hire.IsValid());
    hire.Execute();
    // The hired advisor is put back into the pool while he still sits at court. A second seat for
    // him must be refused.
    Pools().GetAvailable(tag)->Append(pPooled);
    EXPECT_FALSE(Command(tag, 1, pPooled).IsValid());
}

// Courts written as letters: A, B, C are advisors at court, D waits in the
// pool, N is an empty seat (the null advisor).
class court_seats : public court_changes
{
protected:
    void SetUp() override
    {
        // Four advisors are dated two years back so that anyone in the group may hire them. They
        // are kept in a map keyed by letter.
        court_changes::SetUp();
        m_pCountry = Country("SRN");
        m_pCountry->ReturnCourtToPools();
        CRZ5Date born = CCurrentGameState::Today();
        born.AddYears(-2);
        char const types[] = { 'A', 'B', 'C', 'D' };
        char const* const names[] = { "factor", "almoner", "factor", "almoner" };
        for (size_t index = 0; index < 4; ++index)
        {
            m_Advisors[types[index]] = Make(names[index], 2, m_pCountry->GetCountryTag(), born);
        }
    }

    // Seats the court as written; D goes to the country's pool.
    void Seat(std::string const& court)
    {
        // The court is returned and all four advisors are removed from the pools, so each letter
        // ends up in exactly one place.
        m_pCountry->ReturnCourtToPools();
        for (auto const& [letter, pAdvisor] : m_Advisors)
        {
            Pools().RemoveAdvisor(pAdvisor);
        }
        for (char const letter : court)
        {
            // N seats the null advisor. Any letter other than A to D makes at() throw.
            m_pCountry->AddAdvisor(letter == 'N' ? CNullAdvisor::GetNullAdvisor() : m_Advisors.at(letter));
        }
        Pools().GetAvailable(m_pCountry->GetCountryTag())->Append(m_Advisors.at('D'));
    }
    std::string Court() const
    {
        std::string letters;
        for (CAdvisor const* pAdvisor : m_pCountry->GetCourt())
        {
            char letter = '?';
            for (auto const& [name, pKnown] : m_Advisors)
            {
                // The scan keeps the last matching letter, and an advisor not in the map shows as
                // '?'.
                letter = pKnown == pAdvisor ? name : letter;
            }
            letters += pAdvisor == CNullAdvisor::GetNullAdvisor() ? 'N' : letter;
        }
        return letters;
    }
    // The advisors of the letters waiting in a pool.
    std::string Pooled() const
    {
        std::string letters;
        for (auto const& [letter, pAdvisor] : m_Advisors)
        {
            // The map is ordered, so the pooled letters come out alphabetically. That is why a
            // dismissal of A reads "AD".
            letters += m_pGame->AccessAdvisorManagement().IsAvailable(pAdvisor) ? std::string(1, letter) : "";
        }
        return letters;
    }

    CCountry* m_pCountry = nullptr;
    std::map<char, CAdvisor*> m_Advisors;
};

// A hired advisor joins the end of the court, the seat's holder leaving for
// the pools; a dismissed one leaves an empty seat at the end; an empty seat
// is nobody to dismiss and goes to no pool.
TEST_F(court_seats, HiringAndDismissingPutTheCourtInTheRulesOrder)
{
    struct SCase
    {
        char const* m_pName;
        char const* m_pBefore;
        int32_t m_nSeat;
        bool m_bHire; // D; otherwise a dismissal
        char const* m_pAfter;
        char const* m_pPooled;
    };
    // Worked example: hiring D into seat 0 of "ABC" removes A, which goes to a pool, and appends
    // D, giving "BCD". In "NAB" the replaced N goes to no pool, giving "ABD" with nothing pooled.
    SCase const cases[] = {
        { "hire into the first seat", "ABC", 0, true, "BCD", "A" },
        { "hire into the middle seat", "ABC", 1, true, "ACD", "B" },
        { "hire into the last seat", "ABC", 2, true, "ABD", "C" },
        { "hire past the court's end", "AB", 2, true, "ABD", "" },
        { "hire into an empty court", "", 0, true, "D", "" },
        { "hire into an empty seat", "NAB", 0, true, "ABD", "" },
        { "hire into an empty middle seat", "ANB", 1, true, "ABD", "" },
        { "dismiss the first seat", "ABC", 0, false, "BCN", "AD" },
        { "dismiss the middle seat", "ABC", 1, false, "ACN", "BD" },
        { "dismiss the only advisor", "A", 0, false, "N", "AD" },
        { "dismiss beside an empty seat", "NAB", 2, false, "NAN", "BD" },
        { "dismiss an empty seat", "ANB", 1, false, "ANB", "D" },
        { "dismiss past the court's end", "AB", 2, false, "AB", "D" },
    };
    for (SCase const& item : cases)
    {
        Seat(item.m_pBefore);
        ASSERT_EQ(item.m_pBefore, Court()) << item.m_pName;
        CChangeAdvisorCommand command =
            Command(m_pCountry->GetCountryTag(), item.m_nSeat, item.m_bHire ? m_Advisors.at('D') : nullptr);
        EXPECT_TRUE(command.IsValid()) << item.m_pName;
        command.Execute();
        EXPECT_EQ(item.m_pAfter, Court()) << item.m_pName;
        EXPECT_EQ(item.m_pPooled, Pooled()) << item.m_pName;
    }
    // A full court has no seat past its end, and no fourth seat.
    Seat("ABC");
    EXPECT_FALSE(Command(m_pCountry->GetCountryTag(), 3, m_Advisors.at('D')).IsValid());
    Seat("ANN");
    EXPECT_FALSE(Command(m_pCountry->GetCountryTag(), 3, m_Advisors.at('D')).IsValid());
}

// A save keeps the court seat by seat, empty seats included, and a loaded
// court hires into its empty seat as the saved one would.
TEST_F(court_seats, ASaveKeepsTheSeatsEmptyOnesIncluded)
{
    Seat("ANB");
    std::vector<CID> seats;
    for (CAdvisor const* pAdvisor : m_pCountry->GetCourt())
    {
        // An empty seat is recorded as an empty ID so that seat order can be compared after the
        // load.
        seats.push_back(pAdvisor->IsValid() ? pAdvisor->GetID() : CID());
    }
    std::string const first = SaveText();
    CString problem;
    ASSERT_TRUE(LoadText(first, problem)) << problem.GetCharPtr();
    EXPECT_EQ(first, SaveText());
    CCountry* const pLoaded = Country("SRN");
    std::vector<CID> loaded;
    for (CAdvisor const* pAdvisor : pLoaded->GetCourt())
    {
        loaded.push_back(pAdvisor->IsValid() ? pAdvisor->GetID() : CID());
    }
    EXPECT_EQ(seats, loaded);
    ASSERT_EQ(3u, loaded.size());
    // The second seat must be the shared null advisor itself, not a copy of it.
    EXPECT_EQ(CNullAdvisor::GetNullAdvisor(), *++pLoaded->GetCourt().begin());
    // Written too many times, the seats stop at three.
    std::string crowded = first;
    // The search finds the first advisor block after the country's tag. If none is found, the text
    // stays unchanged.
    size_t const at = crowded.find("advisor={", crowded.find("tag=\"SRN\""));
    if (at != std::string::npos)
    {
        // Three empty seats are added in front of the existing ones, taking the court past three
        // seats.
        std::string const empty = "advisor={ id=0 idtype=0 }\n";
        crowded.insert(at, empty + empty + empty);
    }
    support::CLogRecorder log;
    // The load's result is not checked. Only the cap of three seats on the loaded court is.
    LoadText(crowded, problem);
    EXPECT_LE(Country("SRN")->GetCourt().GetCount(), 3);
}
} // namespace
