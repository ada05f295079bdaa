// The economy through the session of a headless game: the month's bank loans and bankruptcies posted by the machine
// that controls each country, a player's loans, boosts, merchants, maintenance and budget taken in turn, and all of
// it kept by a save and its load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/commands/economycommands.h"
#include "game/country/distribution.h"
#include "game/country/ledger.h"
#include "game/country/loan.h"
#include "game/trade/trademanagement.h"
#include "game/world/digest.h"
#include "game/world/human.h"
#include "tests/game/commands/commandgame.h"

namespace
{
int const MESSAGING = 769;

class economy_scenario : public commandtest::saving_game
{
protected:
    // A human at another machine leads the country.
    void LeadFromMachine(char const* tag, int32_t machine)
    {
        CHuman human(CString("Remote"), machine);
        human.SetCountryTag(Tag(tag));
        m_pGame->AddHuman(human);
        m_pGame->SetController(Tag(tag), CONTROLLER_REMOTE_PLAYER);
    }

    int32_t BankLoans(char const* tag) { return Country(tag)->GetCurrentNumberOfBankLoans(); }

    // Runs up to the first day of the next month, when the countries' books close.
    void RunToNextMonth()
    {
        int32_t const month = m_pGame->GetDate().GetMonthOfYear();
        for (int day = 0; day < 40 && m_pGame->GetDate().GetMonthOfYear() == month; ++day)
        {
            RunDays(1);
        }
        // What the month's update posted executes in the next frame.
        ExecutePosted();
    }
};

struct SSnapshot
{
    std::vector<std::string> m_Loans;
    CFixedPoint m_Land;
    CFixedPoint m_Naval;
    std::vector<int32_t> m_Shares;
    CFixedPoint m_Treasury;
};

SSnapshot Snapshot(CCountry const& country)
{
    SSnapshot snapshot;
    for (CLoan const* pLoan : country.GetLoans())
    {
        snapshot.m_Loans.push_back(std::to_string(pLoan->GetID().GetID()) + " " + std::to_string(pLoan->GetAmount()) +
                                   " " + std::to_string(pLoan->GetInterest()) + " " +
                                   pLoan->GetExpiryDate().GetRz5String().GetCharPtr());
    }
    snapshot.m_Land = country.GetLandMaintenanceSlider();
    snapshot.m_Naval = country.GetNavalMaintenanceSlider();
    for (CDistributionSetting const* pSetting : country.GetDistribution())
    {
        snapshot.m_Shares.push_back(pSetting->GetShare().GetUnderlyingValue());
    }
    snapshot.m_Treasury = country.GetTreasury();
    return snapshot;
}
} // namespace

TEST_F(economy_scenario, TheMonthsBankLoansArePostedByTheMachineThatControlsEachCountry)
{
    // Serrane is this machine's player, Corvalle another machine's, Harnia the computer's; all three in debt.
    PlayAs("SRN");
    LeadFromMachine("CRV", 2);
    for (char const* tag : { "SRN", "CRV", "HRN" })
    {
        ASSERT_EQ(0, BankLoans(tag)) << tag;
        ASSERT_FALSE(Country(tag)->GetOwnedProvinces().IsEmpty()) << tag;
        SetTreasury(tag, CFixedPoint(-5000));
    }
    RunToNextMonth();
    ASSERT_NE(0, m_pGame->GetDate().GetMonthOfYear());
    EXPECT_EQ(1, BankLoans("SRN"));
    EXPECT_EQ(1, BankLoans("HRN"));
    // Corvalle's machine posts Corvalle's: this one neither posts it nor is refused.
    EXPECT_EQ(0, BankLoans("CRV"));
    EXPECT_EQ(0, Log().Count(MESSAGING, "refused: that machine may not give it"));
    EXPECT_EQ(1, Messages("BANKLOAN"));

    // At the limit of bank loans the country goes bankrupt instead.
    CCountry* const pHarnia = Country("HRN");
    while (pHarnia->CanTakeBankLoan())
    {
        auto* const pLoan = new CLoan(CCountryTag(), CReferenceObject::GetUniqueID(), 10, 200, 60, true);
        pHarnia->AddLoan(pLoan);
    }
    int32_t const loans = pHarnia->GetLoans().GetCount();
    CFixedPoint const inflation = pHarnia->GetInflation();
    SetTreasury("HRN", CFixedPoint(-5000));
    RunToNextMonth();
    EXPECT_TRUE(pHarnia->IsDuringBankruptcy());
    // Five and one per loan, and the month's own small change.
    EXPECT_GE(pHarnia->GetInflation(), inflation + CFixedPoint(5 + loans));
    EXPECT_LT(pHarnia->GetInflation(), inflation + CFixedPoint(6 + loans));
    EXPECT_TRUE(pHarnia->GetLoans().IsEmpty());
    EXPECT_EQ(0, BankLoans("CRV"));
}

TEST_F(economy_scenario, APlayersEconomicDecisionsTakeEffectAndSurviveSaveAndLoad)
{
    PlayAs("SRN");
    CCountry* pSerrane = Country("SRN");
    SetTreasury("SRN", CFixedPoint(2000));

    // Two bank loans; the first extended, the second repaid.
    CID const first = CReferenceObject::GetUniqueID();
    auto* const pTake = new CTakeBankLoanCommand();
    pTake->Set(Tag("SRN"), first);
    Post(pTake);
    ASSERT_NE(nullptr, pSerrane->FindLoan(first));
    CRZ5Date const expiry = pSerrane->FindLoan(first)->GetExpiryDate();
    auto* const pExtend = new CExtendLoanCommand();
    pExtend->Set(Tag("SRN"), CRef<CLoan>(pSerrane->FindLoan(first)));
    Post(pExtend);
    CRZ5Date extended = expiry;
    extended.AddYears(5);
    EXPECT_EQ(extended, pSerrane->FindLoan(first)->GetExpiryDate());
    if (pSerrane->CanTakeBankLoan())
    {
        CID const second = CReferenceObject::GetUniqueID();
        auto* const pSecond = new CTakeBankLoanCommand();
        pSecond->Set(Tag("SRN"), second);
        Post(pSecond);
        ASSERT_NE(nullptr, pSerrane->FindLoan(second));
        auto* const pPay = new CPayLoanCommand();
        pPay->Set(Tag("SRN"), CRef<CLoan>(pSerrane->FindLoan(second)));
        Post(pPay);
        EXPECT_EQ(nullptr, pSerrane->FindLoan(second));
    }
    EXPECT_EQ(1, pSerrane->GetLoans().GetCount());

    // A boost of stability, the sliders and the budget.
    CFixedPoint const beforeBoost = pSerrane->GetTreasury();
    auto* const pBoost = new CBoostCommand();
    pBoost->Set(Tag("SRN"), CString("stability"));
    Post(pBoost);
    EXPECT_EQ(beforeBoost - CFixedPoint(200), pSerrane->GetTreasury());
    auto* const pMaintenance = new CChangeMaintenanceCommand();
    pMaintenance->Set(Tag("SRN"), Thousandths(300), Thousandths(800));
    Post(pMaintenance);
    CArray<CFixedPoint> shares;
    for (size_t i = 0; i < pSerrane->GetDistribution().size(); ++i)
    {
        shares.push_back(i == 1 ? Thousandths(600) : (i == 0 ? Thousandths(400) : CFixedPoint()));
    }
    auto* const pInvestment = new CChangeInvestmentCommand();
    pInvestment->Set(Tag("SRN"), shares);
    Post(pInvestment);
    EXPECT_EQ(Thousandths(300), pSerrane->GetLandMaintenanceSlider());
    EXPECT_EQ(Thousandths(600), pSerrane->GetDistribution()[1]->GetShare());

    // A merchant, where Serrane may send one.
    pSerrane->AddEnvoy(ENVOY_MERCHANTS, CFixedPoint(1));
    int32_t merchantProvince = 0;
    for (size_t province = 1; province < m_pGame->GetProvinces().size() && merchantProvince == 0; ++province)
    {
        CProvince* const pProvince = m_pGame->GetProvince(static_cast<int32_t>(province));
        CCenterOfTrade const* const pCenter = pProvince->GetCenterOfTrade();
        if (pCenter != nullptr && pCenter->IsValid() && pCenter->GetLocation() == pProvince &&
            pSerrane->CanPlaceMerchant(pCenter))
        {
            merchantProvince = static_cast<int32_t>(province);
        }
    }
    if (merchantProvince != 0)
    {
        CCenterOfTrade const* const pCenter = m_pGame->GetProvince(merchantProvince)->GetCenterOfTrade();
        CFixedPoint const cost = pSerrane->GetMerchantCost(pCenter);
        CFixedPoint const beforeMerchant = pSerrane->GetTreasury();
        auto* const pMerchant = new CSendMerchantCommand();
        pMerchant->Set(Tag("SRN"), merchantProvince);
        Post(pMerchant);
        EXPECT_EQ(beforeMerchant - cost, pSerrane->GetTreasury());
        ASSERT_NE(nullptr, pCenter->GetMerchant(Tag("SRN")));
        EXPECT_EQ(1, pCenter->GetMerchant(Tag("SRN"))->GetNumberEnroute());
    }

    // Saved and loaded, the country's economy is as it was, and the loaded game saves the same bytes.
    SSnapshot const before = Snapshot(*pSerrane);
    std::string const text = Save("economy.sav");
    std::string const binary = Save("economy.bin", true);
    for (char const* name : { "economy.sav", "economy.bin" })
    {
        SCOPED_TRACE(name);
        Load(name);
        // This machine's player is the machine's, not the save's.
        PlayAs("SRN");
        pSerrane = Country("SRN");
        SSnapshot const after = Snapshot(*pSerrane);
        EXPECT_EQ(before.m_Loans, after.m_Loans);
        EXPECT_EQ(before.m_Land, after.m_Land);
        EXPECT_EQ(before.m_Naval, after.m_Naval);
        EXPECT_EQ(before.m_Shares, after.m_Shares);
        EXPECT_EQ(before.m_Treasury, after.m_Treasury);
        if (merchantProvince != 0)
        {
            CCenterOfTrade const* const pCenter = m_pGame->GetProvince(merchantProvince)->GetCenterOfTrade();
            ASSERT_NE(nullptr, pCenter->GetMerchant(Tag("SRN")));
            EXPECT_EQ(1, pCenter->GetMerchant(Tag("SRN"))->GetNumberEnroute());
        }
        EXPECT_TRUE(text == Save("again.sav"));
        EXPECT_TRUE(binary == Save("again.bin", true));
        // The loan the loaded game holds is found again by a command under its identity.
        auto* const pExtendAgain = new CExtendLoanCommand();
        pExtendAgain->Set(Tag("SRN"), CRef<CLoan>(first, CString()));
        ASSERT_TRUE(pExtendAgain->IsValid());
        delete pExtendAgain;
    }
}
