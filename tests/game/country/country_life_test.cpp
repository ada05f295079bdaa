// A country's life as a whole: one month's ledger against the sums worked out by hand, each end of a ruler's
// death (regency, inheritance, personal union, war of succession) and the unions a dying ruler leads, and the
// temporary modifiers in the save block.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "countrylifefixture.h"
#include "economyfixture.h"
#include "engine/core/random.h"
#include "engine/system/system.h"
#include "game/country/loan.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/rules/government.h"
#include "game/rules/modifier.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technologystatus.h"
#include "game/rules/tradegoods.h"
#include "game/world/human.h"
#include "support/memoryio.h"

namespace
{
// ---------------------------------------------------------------------------
// The month's ledger

class country_month : public economytest::economy_world
{
};

// Fixed point keeps thousandths: a product or quotient is cut, not rounded.
double Cut(double value)
{
    return static_cast<double>(static_cast<int64_t>(value * 1000.0)) / 1000.0;
}

double Value(CFixedPoint const& value)
{
    return static_cast<double>(value.GetUnderlyingValue()) / 1000.0;
}

constexpr double TOLERANCE = 0.001;
} // namespace

TEST_F(country_month, TheLedgerOfAMonthIsTheSumOfItsRules)
{
    using economytest::Thousandths;
    CCountry& serrane = Country("SRN");
    CCountry& corvalle = Country("CRV");
    // Two country provinces with base tax 5 and 3, one a core; a gold town
    // of 3000 people.
    Own(serrane, 1);
    Own(serrane, 2);
    Own(serrane, 3);
    Province(1).SetBaseTax(CFixedPoint(5), false);
    Province(1).AddAsCore(serrane.GetCountryTag(), false);
    Province(2).SetBaseTax(CFixedPoint(3), false);
    CTradeGoods const* const pGold = CTradeGoodsDataBase::GetInstance()->GetTradeGoods(CString("gold"));
    ASSERT_NE(pGold, nullptr);
    Province(3).SetTradeGoods(pGold, false);
    Province(3).SetCitySize(CFixedPoint(3000), false);
    Province(3).SetBaseTax(CFixedPoint(2), false);
    // A loan of 200 from Corvalle at 10 %, a treasury of 500, and six tenths
    // of the month's income to the treasury, four to stability.
    auto* const pLoan =
        new CLoan(corvalle.GetCountryTag(), CReferenceObject::GetUniqueID(), 10, 200, 0, true);
    pLoan->SetExpiryDate(CRZ5Date(1460, 0, 0));
    serrane.AddLoan(pLoan);
    serrane.ChangeTreasury(CFixedPoint(500));
    CArray<CFixedPoint> shares(static_cast<unsigned int>(serrane.GetDistribution().size()));
    ASSERT_GE(shares.size(), 2U);
    shares[0] = Thousandths(600);
    shares[1] = Thousandths(400);
    serrane.SetDistribution(shares);
    for (int32_t id = 1; id <= 3; ++id)
    {
        Province(id).CalculateModifier();
    }
    serrane.CalculateModifier();
    SetToday(CRZ5Date(1453, 5, 0));

    // The inputs of the rules, read before the month.
    CModifier const& country = serrane.GetGlobalModifier();
    double const globalTax = Value(country.GetValue(MODIFIER_GLOBAL_TAX_MODIFIER));
    // The sample world's base values give every country a global tax modifier of 1, and a country
    // without a ruler has the null ruler, whose administrative skill of 3 adds 3 x 0.02.
    EXPECT_DOUBLE_EQ(1.06, globalTax);
    double yearlyTax[4] = {};
    for (int32_t id = 1; id <= 3; ++id)
    {
        CModifier const& local = Province(id).GetModifier();
        double const base = Value(Province(id).GetBaseTax()) + Value(local.GetValue(MODIFIER_TAX_INCOME));
        double const factor = Value(local.GetValue(MODIFIER_LOCAL_TAX_MODIFIER)) + globalTax;
        yearlyTax[id] = Cut(base * (factor < 0.0 ? 0.0 : factor));
    }
    // The core's tenth more tax.
    EXPECT_DOUBLE_EQ(Value(Province(2).GetModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER)) + 0.1,
                     Value(Province(1).GetModifier().GetValue(MODIFIER_LOCAL_TAX_MODIFIER)));
    double tax = 0.0;
    for (int32_t id = 1; id <= 3; ++id)
    {
        tax += yearlyTax[id];
    }
    double const monthlyTax = Cut(tax / 12.0);
    // A town of 3000 is one and a hundredth production size; gold is 40 a size a year.
    double const productionSize = 1.0 + Cut(2000.0 / 200000.0);
    double const gold = Cut(Cut(productionSize * 40.0) / 12.0);
    // Export duties: 10 and the production size for a town, the colony level
    // (at least 1, for land without settlers too) elsewhere, times the trade efficiency.
    double const tradeEfficiency = std::max(0.01, Value(serrane.GetTechnologyStatus()->GetTradeEfficiency()) +
                                                      Value(country.GetValue(MODIFIER_TRADE_EFFICIENCY)));
    double const yearlyDuties =
        Cut(1.0 * tradeEfficiency) + Cut(1.0 * tradeEfficiency) + Cut((10.0 + productionSize) * tradeEfficiency);
    double const duties = Cut(yearlyDuties / 12.0);
    // 10 / 1200 is cut to 0.008 first.
    double const interest = 0.008 * 200.0;
    double const income = monthlyTax + gold + duties;

    serrane.MonthlyUpdate();

    CLedger const& ledger = serrane.GetLedger();
    EXPECT_NEAR(monthlyTax, Value(ledger.GetLastMonthsIncome(INCOME_TAX)), TOLERANCE);
    EXPECT_NEAR(gold, Value(ledger.GetLastMonthsIncome(INCOME_GOLD)), TOLERANCE);
    EXPECT_NEAR(duties, Value(ledger.GetLastMonthsIncome(INCOME_EXPORT_DUTIES)), TOLERANCE);
    EXPECT_NEAR(interest, Value(ledger.GetLastMonthsExpense(EXPENSE_INTEREST)), TOLERANCE);
    // Nothing else came in or went out: no production of other goods, no
    // manufactory, port, vassal, court, army or fleet.
    for (int32_t type = 0; type < NO_OF_INCOME_TYPES; ++type)
    {
        if (type != INCOME_TAX && type != INCOME_GOLD && type != INCOME_EXPORT_DUTIES)
        {
            EXPECT_EQ(CFixedPoint(), ledger.GetLastMonthsIncome(static_cast<IncomeType>(type))) << "income " << type;
        }
    }
    for (int32_t type = 0; type < NO_OF_EXPENSE_TYPES; ++type)
    {
        if (type != EXPENSE_INTEREST)
        {
            EXPECT_EQ(CFixedPoint(), ledger.GetLastMonthsExpense(static_cast<ExpenseType>(type))) << "expense " << type;
        }
    }
    EXPECT_NEAR(income, Value(ledger.GetLastMonthsTotalIncome()), TOLERANCE * 3);
    EXPECT_NEAR(interest, Value(ledger.GetLastMonthsTotalExpense()), TOLERANCE);
    // The treasury: what it held, less the interest, and six tenths of the month's income.
    EXPECT_NEAR(500.0 - interest + Cut(income * 0.6), Value(serrane.GetTreasury()), TOLERANCE * 3);
    EXPECT_NEAR(income, Value(serrane.GetEstimatedMonthlyIncome()), TOLERANCE * 3);
    EXPECT_EQ(CFixedPoint(), serrane.GetCurrentIncome());
    // The lender received the interest straight into its treasury.
    EXPECT_NEAR(interest, Value(corvalle.GetLedger().GetThisMonthsIncome(INCOME_LOAN)), TOLERANCE);
    EXPECT_NEAR(interest, Value(corvalle.GetTreasury()), TOLERANCE);
}

namespace
{
// ---------------------------------------------------------------------------
// The ends of a ruler's death

using countrylife::country_life;

// The draws the synchronised generator gives after seeding with the seed.
std::vector<int32_t> Draws(uint32_t seed, int32_t count)
{
    CSimpleRandom generator;
    generator.Seed(seed);
    std::vector<int32_t> draws;
    for (int32_t index = 0; index < count; ++index)
    {
        draws.push_back(generator.GetInteger());
    }
    return draws;
}

// The first seed whose draws satisfy the test.
template <typename TTest>
uint32_t SeedWhere(int32_t count, TTest const& test)
{
    for (uint32_t seed = 1; seed < 1000000; ++seed)
    {
        if (test(Draws(seed, count)))
        {
            return seed;
        }
    }
    ADD_FAILURE() << "no seed found";
    return 0;
}

void Seed(uint32_t seed)
{
    CSystem::_nSeed = static_cast<int32_t>(seed);
    CSystem::_nRandomCount = 0;
    CRandom::SynchronisedSeed();
}

// The second draw of a death, after the death roll, decides its end.
uint32_t SeedForSuccessionDraw(int32_t low, int32_t high)
{
    return SeedWhere(2, [low, high](std::vector<int32_t> const& draws)
                     { return draws[1] % 1000 >= low && draws[1] % 1000 <= high; });
}

enum ERelative : int32_t
{
    NONE = 0,
    MARRIED = 1,   // a royal marriage with Serrane
    TWO_MARRIED = 2,
};

struct SDeathCase
{
    char const* m_pName;
    int32_t m_nLow;  // the succession draw mod 1000
    int32_t m_nHigh;
    bool m_bLucky;
    bool m_bHuman;
    ERelative m_Relatives;
    // What the death test answers, and what becomes of Serrane.
    bool m_bOrdinary;
    bool m_bRegent;
    bool m_bInherited;
    bool m_bUnion;
};

class monarch_death : public country_life
{
protected:
    void SetUp() override
    {
        country_life::SetUp();
        // A death base above every draw: the ruler dies whenever the test runs.
        support::CMemoryReader reader("country = { 20 30 0.1 0.2 40000 30 0.1 50 25 100 0.125 100 0.03 }");
        CDefines::AccessInstance()->Read(*reader);
        CCurrentGameState::AccessInstance()->SetDate(CRZ5Date(1460, 4, 1));
        Crown(Country("SRN"), 1, 2);
        Crown(Country("CRV"), 3, 5);
        Crown(Country("VLS"), 6, 8);
    }

    // A crowned country of the provinces first to last, at peace.
    static CMonarch* Crown(CCountry& country, int32_t first, int32_t last)
    {
        for (int32_t id = first; id <= last; ++id)
        {
            Give(id, country.GetCountryTag().GetTagString().GetCharPtr(), "serranese", "catholic", 3);
        }
        country.SetGovernment(CGovernmentDataBase::AccessInstance()->GetGovernment(CString("crown_monarchy")), false);
        country.SetPrimaryCulture(Culture("serranese"), false);
        CMonarch* const pRuler = CMonarch::CreateMonarch();
        pRuler->SetHistoricalID();
        pRuler->GenerateStats(CString("Ruler"), 0);
        country.SetCurrentMonarch(pRuler, false);
        country.SetMonarchDate(CRZ5Date(1440, 0, 0));
        return pRuler;
    }

    template <typename TRelation>
    static void Bind(char const* first, char const* second)
    {
        auto pRelation = std::make_unique<TRelation>();
        pRelation->Init(Country(first).GetCountryTag(), Country(second).GetCountryTag(), CRZ5Date(1450, 0, 0));
        CCurrentGameState::AccessInstance()->AccessDiplomacy().AddOwnedActive(std::move(pRelation));
    }

    static void SetController(char const* tag, ControllerType type)
    {
        CCurrentGameState::AccessInstance()->SetController(Country(tag).GetCountryTag(), type);
    }
};
} // namespace

TEST_F(monarch_death, EachEndOfADeathByTheSuccessionDraw)
{
    SDeathCase const cases[] = {
        {"ordinary", 0, 809, false, false, MARRIED, true, false, false, false},
        {"regency", 810, 949, false, false, MARRIED, false, true, false, false},
        {"lucky regency", 950, 999, true, false, TWO_MARRIED, false, true, false, false},
        {"inheritance", 950, 952, false, false, MARRIED, false, false, true, false},
        {"inheritance without relatives", 950, 952, false, false, NONE, true, false, false, false},
        {"human throne falls to a union", 950, 952, false, true, MARRIED, false, false, false, true},
        {"personal union", 953, 969, false, false, MARRIED, false, false, false, true},
        {"union without relatives", 953, 999, false, false, NONE, true, false, false, false},
        {"one marriage is a union", 970, 999, false, false, MARRIED, false, false, false, true},
        {"war of succession", 970, 999, false, false, TWO_MARRIED, false, true, false, false},
    };
    for (SDeathCase const& entry : cases)
    {
        SCOPED_TRACE(entry.m_pName);
        // Each case on a fresh world.
        TearDown();
        SetUp();
        CCountry& serrane = Country("SRN");
        CMonarch* const pOld = serrane.GetCurrentMonarch();
        serrane.SetLucky(entry.m_bLucky);
        SetController("SRN", entry.m_bHuman ? CONTROLLER_LOCAL_PLAYER : CONTROLLER_COMPUTER);
        if (entry.m_Relatives != NONE)
        {
            Bind<CRoyalMarriage>("CRV", "SRN");
        }
        if (entry.m_Relatives == TWO_MARRIED)
        {
            Bind<CRoyalMarriage>("SRN", "VLS");
        }
        Seed(SeedForSuccessionDraw(entry.m_nLow, entry.m_nHigh));

        EXPECT_EQ(entry.m_bOrdinary, serrane.CheckMonarchDeath());

        CMonarch const* const pNow = serrane.GetCurrentMonarch();
        ASSERT_NE(pNow, nullptr);
        EXPECT_EQ(entry.m_bRegent, pNow->IsRegent());
        if (entry.m_bOrdinary)
        {
            // The caller crowns the heir: nothing has changed yet.
            EXPECT_EQ(pOld, pNow);
        }
        EXPECT_EQ(entry.m_bInherited, serrane.GetOwnedProvinces().IsEmpty());
        if (entry.m_bInherited)
        {
            EXPECT_EQ(Country("CRV").GetCountryTag(), Province(1).GetOwner());
            EXPECT_EQ(5, Country("CRV").GetOwnedProvinces().GetCount());
            EXPECT_TRUE(Province(2).IsCore(Country("CRV").GetCountryTag()));
            // The marriage ended with the country.
            EXPECT_FALSE(Country("CRV").GetRelation(serrane.GetCountryTag())->HasRoyalMarriage());
        }
        CDiplomacyStatus const* const pToCorvalle = serrane.GetRelation(Country("CRV").GetCountryTag());
        EXPECT_EQ(entry.m_bUnion, pToCorvalle->IsLesserInUnion());
        if (entry.m_bUnion)
        {
            // One ruler for both, Corvalle's; the union is an alliance too,
            // and the old ruler retired.
            EXPECT_EQ(Country("CRV").GetCurrentMonarch(), pNow);
            EXPECT_TRUE(pToCorvalle->HasAlliance());
            EXPECT_TRUE(Country("CRV").GetRelation(serrane.GetCountryTag())->IsLeadingUnion());
            ASSERT_FALSE(serrane.GetPreviousMonarchs().IsEmpty());
            EXPECT_EQ(pOld, *serrane.GetPreviousMonarchs().GetTail());
            // The history holds the day the shared ruler took this throne.
            EXPECT_EQ(CCurrentGameState::Today(),
                      CCountry::FindInauguration(pNow, dynamic_cast<CHistoryEntry const*>(serrane.GetHistory())));
        }
        if (entry.m_Relatives == TWO_MARRIED && !entry.m_bLucky)
        {
            // The claimants wait for the war; the regency holds the throne.
            EXPECT_FALSE(pToCorvalle->IsLesserInUnion());
            EXPECT_EQ(serrane.GetCountryTag(), Province(1).GetOwner());
        }
    }
}

TEST_F(monarch_death, ARulerWhoSharesHisThroneDiesOnlyInHisSeniorCountry)
{
    Bind<CUnion>("CRV", "SRN");
    Country("SRN").SetCurrentMonarch(Country("CRV").GetCurrentMonarch(), false);
    Seed(1);
    // The junior partner's death roll kills nobody there.
    EXPECT_FALSE(Country("SRN").CheckMonarchDeath());
    EXPECT_EQ(Country("CRV").GetCurrentMonarch(), Country("SRN").GetCurrentMonarch());
}

TEST_F(monarch_death, TheUnionsOfADeadRulerPassOrEnd)
{
    // Corvalle leads Serrane; Corvalle is bigger, lucky and at stability 3 of
    // Serrane's culture group: 30 + 25 + 10 = 65 in 100 to inherit.
    struct SCase
    {
        char const* m_pName;
        bool m_bComputer;
        bool m_bBelowChance;
        bool m_bInherited;
    };
    SCase const cases[] = {
        {"draw below 65", true, true, true},
        {"draw of 65 or more", true, false, false},
        {"a human junior is never inherited", false, true, false},
    };
    for (SCase const& entry : cases)
    {
        SCOPED_TRACE(entry.m_pName);
        TearDown();
        SetUp();
        CCountry& corvalle = Country("CRV");
        CCountry& serrane = Country("SRN");
        corvalle.SetLucky(true);
        corvalle.SetStability(CFixedPoint(3));
        Bind<CUnion>("CRV", "SRN");
        CMonarch* const pShared = corvalle.GetCurrentMonarch();
        serrane.SetCurrentMonarch(pShared, false);
        SetController("SRN", entry.m_bComputer ? CONTROLLER_COMPUTER : CONTROLLER_LOCAL_PLAYER);
        bool const below = entry.m_bBelowChance;
        uint32_t const seed =
            SeedWhere(1, [below](std::vector<int32_t> const& draws) { return (draws[0] % 100 < 65) == below; });
        Seed(seed);

        corvalle.CreateNewMonarch();

        EXPECT_NE(pShared, corvalle.GetCurrentMonarch());
        EXPECT_EQ(entry.m_bInherited, serrane.GetOwnedProvinces().IsEmpty());
        CDiplomacyStatus const* const pStatus = corvalle.GetRelation(serrane.GetCountryTag());
        EXPECT_FALSE(pStatus->HasDependency());
        EXPECT_FALSE(serrane.GetRelation(corvalle.GetCountryTag())->HasDependency());
        if (!entry.m_bInherited)
        {
            // Serrane crowns its own ruler and remembers the shared one.
            ASSERT_TRUE(serrane.GetCurrentMonarch()->IsValid());
            EXPECT_NE(pShared, serrane.GetCurrentMonarch());
            EXPECT_NE(corvalle.GetCurrentMonarch(), serrane.GetCurrentMonarch());
            EXPECT_TRUE(serrane.GetPreviousMonarchs().Find(pShared).IsValid());
        }
    }
}

namespace
{
// ---------------------------------------------------------------------------
// Temporary modifiers in the save block

// The modifier kind of the interest rate.
constexpr ModifierType MODIFIER_INTEREST = 14;

using support::SavedMembers;

struct STimed
{
    std::string m_Name;
    CRZ5Date m_End;
};

std::vector<STimed> Temporary(CCountry const& country)
{
    std::vector<STimed> list;
    for (CTimedModifier const* pTimed : country.GetTemporaryModifiers())
    {
        list.push_back({pTimed->GetModifier() != nullptr ? pTimed->GetModifier()->GetKey().GetCharPtr() : "",
                        pTimed->GetEndDate()});
    }
    return list;
}
} // namespace

TEST_F(country_month, TemporaryModifiersGoThroughTheSaveBlockUnchanged)
{
    using economytest::Thousandths;
    CCountry& country = Country("SRN");
    SetToday(CRZ5Date(1453, 4, 29));
    country.AddTemporaryModifier(CString("dear_money"), 40);
    country.AddTemporaryModifier(CString("overseas_ten"), 0);
    country.AddTemporaryModifier(CString("dear_money"), 400);
    std::vector<STimed> const before = Temporary(country);
    ASSERT_EQ(3U, before.size());
    CFixedPoint const interest = country.GetGlobalModifier().GetValue(MODIFIER_INTEREST);
    for (bool const binary : {false, true})
    {
        std::string const bytes = SavedMembers(country, binary);
        CCountry& copy = Country("VLS");
        copy.Clear();
        support::CMemoryReader reader(bytes, binary);
        copy.Read(*reader);
        EXPECT_TRUE(reader->IsOk());
        std::vector<STimed> const after = Temporary(copy);
        ASSERT_EQ(before.size(), after.size()) << binary;
        for (size_t index = 0; index < before.size(); ++index)
        {
            EXPECT_EQ(before[index].m_Name, after[index].m_Name);
            EXPECT_EQ(before[index].m_End, after[index].m_End);
        }
        EXPECT_EQ(bytes, SavedMembers(copy, binary)) << binary;
        // The read modifiers count as the written ones did.
        copy.CalculateModifier();
        EXPECT_EQ(interest, copy.GetGlobalModifier().GetValue(MODIFIER_INTEREST));
    }
    // The text form names each modifier and its last day.
    std::string const text = SavedMembers(country, false);
    EXPECT_NE(std::string::npos, text.find("\"overseas_ten\"")) << text;
    EXPECT_NE(std::string::npos, text.find("\"1453.7.9\"")) << text;
    // Past its end, a modifier is gone at the next recalculation, and from the save.
    SetToday(CRZ5Date(1453, 7, 0));
    country.CalculateModifier();
    ASSERT_EQ(1U, Temporary(country).size());
    EXPECT_EQ(std::string::npos, SavedMembers(country, false).find("overseas_ten"));
    EXPECT_EQ(Thousandths(125), country.GetGlobalModifier().GetValue(MODIFIER_INTEREST) -
                                    Country("CRV").GetGlobalModifier().GetValue(MODIFIER_INTEREST));
}

TEST_F(country_month, HostileTemporaryModifierBlocksAreReadWithoutHarm)
{
    CCountry& country = Country("SRN");
    country.AddTemporaryModifier(CString("dear_money"), 40);
    std::string const valid = SavedMembers(country, false);
    struct SCase
    {
        char const* m_pInput;
        size_t m_nKept;
    };
    SCase const cases[] = {
        {"modifier = 5", 0},
        {"modifier = \"dear_money\"", 0},
        {"modifier = { modifier = \"no_such_modifier\" date = \"1460.1.1\" }", 0},
        {"modifier = { date = \"1460.1.1\" }", 0},
        {"modifier = { modifier = { modifier = \"dear_money\" } date = \"1460.1.1\" }", 0},
        {"modifier = { modifier = \"dear_money\" date = { year = 2147483647 month = 99 day = -5 } }", 1},
        {"modifier = { modifier = \"dear_money\" date = \"x.y.z\" } modifier = { modifier = \"cheap_money\" }", 2},
        {"modifier = { { { { } } } }", 0},
    };
    for (SCase const& entry : cases)
    {
        for (bool const binary : {false, true})
        {
            CCountry& target = Country("VLS");
            target.Clear();
            std::string input = entry.m_pInput;
            if (binary)
            {
                // The same statements in the binary form.
                support::CMemoryReader text(input);
                target.Read(*text);
                input = SavedMembers(target, true);
                target.Clear();
            }
            support::CMemoryReader reader(input, binary);
            target.Read(*reader);
            EXPECT_EQ(entry.m_nKept, target.GetTemporaryModifiers().GetCount()) << entry.m_pInput << binary;
            for (CTimedModifier const* pTimed : target.GetTemporaryModifiers())
            {
                EXPECT_NE(pTimed->GetModifier(), nullptr) << entry.m_pInput;
            }
            target.CalculateModifier();
            SavedMembers(target, false);
            SavedMembers(target, true);
        }
    }
    // Every cut of a valid block.
    for (size_t length = 0; length < valid.size(); length += 5)
    {
        CCountry& target = Country("VLS");
        target.Clear();
        support::CMemoryReader reader(valid.substr(0, length));
        target.Read(*reader);
        EXPECT_LE(target.GetTemporaryModifiers().GetCount(), 1);
        target.CalculateModifier();
    }
}
