// The economy commands one by one in a prepared game: whom each acts for, what each refuses, what each does when
// posted through the session, and their written forms (round trips, cut and damaged forms).
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/array.h"
#include "game/commands/economycommands.h"
#include "game/country/distribution.h"
#include "game/country/ledger.h"
#include "game/country/loan.h"
#include "game/diplomacy/relation.h"
#include "game/session/commandauthority.h"
#include "game/trade/trademanagement.h"
#include "game/war/war.h"
#include "game/world/human.h"
#include "tests/game/commands/commandgame.h"

namespace
{
using commandtest::ExpectDamagedFormsAreHarmless;
using commandtest::ExpectRoundTrip;

class economy_commands : public commandtest::command_game
{
protected:
    // Undoes every war AtWar set up: both relations drop the war pointer and refresh their war
    // flags before m_Wars is cleared, so no relation is left pointing at a CWar that clearing has
    // destroyed. Only then does the base fixture tear down the game.
    void TearDown() override
    {
        for (auto const& pair : m_WarPairs)
        {
            Country(pair.first)->GetRelation(Tag(pair.second))->SetWar(nullptr);
            Country(pair.second)->GetRelation(Tag(pair.first))->SetWar(nullptr);
            Country(pair.first)->RefreshWarFlags();
            Country(pair.second)->RefreshWarFlags();
        }
        m_WarPairs.clear();
        m_Wars.clear();
        commandtest::command_game::TearDown();
    }

    // A loan of the amount from the lender ("---" the bank), due on the date; the borrower holds it.
    CLoan* Lend(char const* borrower, CCountryTag const& lender, int32_t amount, CRZ5Date const& expiry)
    {
        // The loan is built with the fixture's fixed constructor arguments, and its expiry is then
        // overwritten, so callers choose the due date. The pointer goes to AddLoan and is not
        // deleted here; callers keep it to build loan commands against.
        auto* const pLoan = new CLoan(lender, CReferenceObject::GetUniqueID(), 10, amount, 0, true);
        pLoan->SetExpiryDate(expiry);
        Country(borrower)->AddLoan(pLoan);
        return pLoan;
    }

    // Builds any of the three loan commands, which all share Set(tag, CRef<CLoan>). The caller
    // gets a raw new'd command and either hands it to Post or wraps it in a unique_ptr.
    template<class TCommand>
    static TCommand* LoanCommand(char const* tag, CRef<CLoan> const& loan)
    {
        auto* const pCommand = new TCommand();
        pCommand->Set(Tag(tag), loan);
        return pCommand;
    }

    // Both countries are at war with each other (a war the test owns).
    void AtWar(char const* first, char const* second)
    {
        // The war belongs to m_Wars, and both directions of the relation point at that same
        // object. RefreshWarFlags on each side is what lets IsAtWar and the war taxes check see
        // the war. The pair is recorded so TearDown can undo it.
        m_Wars.push_back(std::make_unique<CWar>());
        Country(first)->GetRelation(Tag(second))->SetWar(m_Wars.back().get());
        Country(second)->GetRelation(Tag(first))->SetWar(m_Wars.back().get());
        Country(first)->RefreshWarFlags();
        Country(second)->RefreshWarFlags();
        m_WarPairs.emplace_back(first, second);
    }

    // A human at another machine leads the country.
    void LeadFromMachine(char const* tag, int32_t machine)
    {
        // The human carries the machine number and the country is marked as a remote player's.
        // From then on commandauthority treats that machine, not this one, as the one allowed to
        // command the country.
        CHuman human(CString("Remote"), machine);
        human.SetCountryTag(Tag(tag));
        m_pGame->AddHuman(human);
        m_pGame->SetController(Tag(tag), CONTROLLER_REMOTE_PLAYER);
    }

    // A country of the sample world and a centre of trade it may send a merchant to, with merchants and money.
    std::pair<char const*, int32_t> MerchantRoute()
    {
        // Walks the sample world's tags in order and skips any tag the world lacks. Every country
        // visited gets two merchants and 5000 in the treasury, even one that finds no centre, so
        // countries earlier in the list are changed as well. Province 0 is never tried.
        for (char const* tag : { "SRN", "CRV", "HRN", "VLS", "KLV", "EBH", "SKV", "HLV", "VRK", "QSH", "VSR", "YSK" })
        {
            CCountry* const pCountry = Country(tag);
            if (pCountry == nullptr)
            {
                continue;
            }
            pCountry->AddEnvoy(ENVOY_MERCHANTS, CFixedPoint(2));
            SetTreasury(tag, CFixedPoint(5000));
            for (size_t province = 1; province < m_pGame->GetProvinces().size(); ++province)
            {
                CCenterOfTrade const* const pCenter = m_pGame->GetProvince(static_cast<int32_t>(province))->GetCenterOfTrade();
                // The centre must lie in this very province, so sending a merchant to this
                // province number reaches this centre.
                if (pCenter != nullptr && pCenter->IsValid() &&
                    pCenter->GetLocation() == m_pGame->GetProvince(static_cast<int32_t>(province)) &&
                    pCountry->CanPlaceMerchant(pCenter))
                {
                    return { tag, static_cast<int32_t>(province) };
                }
            }
        }
        // An empty tag with province 0 means no country could place a merchant; the merchant test
        // asserts against this.
        return { nullptr, 0 };
    }

    // Owns the wars whose raw pointers the relations hold; m_WarPairs keeps the tag literals
    // TearDown needs to reach those relations again.
    std::vector<std::unique_ptr<CWar>> m_Wars;
    std::vector<std::pair<char const*, char const*>> m_WarPairs;
};

// Each integer becomes a fixed point's underlying value unchanged. The tests compare the results
// with Thousandths of the same numbers, so { 250, 750 } stands for a quarter and three quarters.
CArray<CFixedPoint> Shares(std::vector<int32_t> const& thousandths)
{
    CArray<CFixedPoint> shares;
    for (int32_t const raw : thousandths)
    {
        CFixedPoint share;
        share.SetUnderlyingValue(raw);
        shares.push_back(share);
    }
    return shares;
}

// Every economy command, its members set for the country.
std::vector<std::unique_ptr<CCommand>> EveryCommand(CCountryTag const& tag)
{
    // Ten commands in all, one of each type, which is the count the refusal check below expects.
    // Each call draws a fresh loan identity for the bank loan.
    std::vector<std::unique_ptr<CCommand>> commands;
    auto take = std::make_unique<CTakeBankLoanCommand>();
    take->Set(tag, CReferenceObject::GetUniqueID());
    commands.push_back(std::move(take));
    auto bankrupt = std::make_unique<CGoBankruptCommand>();
    bankrupt->SetCountry(tag);
    commands.push_back(std::move(bankrupt));
    auto wartaxes = std::make_unique<CTakeWartaxesCommand>();
    wartaxes->SetCountry(tag);
    commands.push_back(std::move(wartaxes));
    auto boost = std::make_unique<CBoostCommand>();
    boost->Set(tag, CString("stability"));
    commands.push_back(std::move(boost));
    // The three loan commands share an empty loan reference, so they fail validation against any
    // real game state. They still have a written form to round-trip.
    CRef<CLoan> const noLoan;
    auto cancel = std::make_unique<CCancelLoanCommand>();
    cancel->Set(tag, noLoan);
    commands.push_back(std::move(cancel));
    auto extend = std::make_unique<CExtendLoanCommand>();
    extend->Set(tag, noLoan);
    commands.push_back(std::move(extend));
    auto pay = std::make_unique<CPayLoanCommand>();
    pay->Set(tag, noLoan);
    commands.push_back(std::move(pay));
    auto maintenance = std::make_unique<CChangeMaintenanceCommand>();
    maintenance->Set(tag, CFixedPoint(0.25f), CFixedPoint(0.75f));
    commands.push_back(std::move(maintenance));
    auto investment = std::make_unique<CChangeInvestmentCommand>();
    investment->Set(tag, Shares({ 200, 300, 500 }));
    commands.push_back(std::move(investment));
    auto merchant = std::make_unique<CSendMerchantCommand>();
    merchant->Set(tag, 3);
    commands.push_back(std::move(merchant));
    return commands;
}
} // namespace

// For a country led from machine 2, only machine 2 may give its commands; this machine, 1, may
// not. The last argument to MayMachineCommand stays 1 throughout.
TEST_F(economy_commands, EachCommandActsForItsCountryAndOnlyThatCountrysMachineMayGiveIt)
{
    LeadFromMachine("CRV", 2);
    CCountryTag const stranger("ZZZ", 9999);
    for (auto const& pCommand : EveryCommand(Tag("CRV")))
    {
        // A reference dynamic_cast throws std::bad_cast if any command is not a CGameCommandBase,
        // which would fail the test loudly rather than skip a command.
        auto const& command = dynamic_cast<CGameCommandBase const&>(*pCommand);
        // The trace names the command's class in any failure inside the loop.
        SCOPED_TRACE(typeid(command).name());
        EXPECT_TRUE(command.ActsForACountry());
        EXPECT_EQ(Tag("CRV").GetID(), command.GetActingCountry().GetID());
        EXPECT_TRUE(commandauthority::MayMachineCommand(*m_pGame, command, 2, 1));
        EXPECT_FALSE(commandauthority::MayMachineCommand(*m_pGame, command, 1, 1));
    }
    // A computer's country is the master's; a country that cannot be found is nobody's.
    for (auto const& pCommand : EveryCommand(Tag("VLS")))
    {
        EXPECT_TRUE(commandauthority::MayMachineCommand(*m_pGame, *pCommand, 1, 1));
        EXPECT_FALSE(commandauthority::MayMachineCommand(*m_pGame, *pCommand, 2, 1));
    }
    // A tag with index 9999 and the default tag both name no country. They are refused for every
    // machine and are invalid in themselves.
    for (CCountryTag const& nobody : { stranger, CCountryTag() })
    {
        for (auto const& pCommand : EveryCommand(nobody))
        {
            EXPECT_FALSE(commandauthority::MayMachineCommand(*m_pGame, *pCommand, 1, 1));
            EXPECT_FALSE(pCommand->IsValid());
        }
    }
    // Posted here, the commands for the other machine's country are refused unexecuted.
    CFixedPoint const treasury = Country("CRV")->GetTreasury();
    for (auto& pCommand : EveryCommand(Tag("CRV")))
    {
        // release hands the raw pointer to Post, so the unique_ptr no longer deletes it.
        Post(pCommand.release());
    }
    // One refusal line per command EveryCommand builds. The treasury and loan checks after it show
    // that none of the ten ran.
    EXPECT_EQ(10, Log().Count(769, "refused: that machine may not give it"));
    EXPECT_EQ(treasury, Country("CRV")->GetTreasury());
    EXPECT_TRUE(Country("CRV")->GetLoans().IsEmpty());
}

TEST_F(economy_commands, WrittenFormsGoRoundAndDamagedFormsDoNoHarm)
{
    SetTreasury("SRN", CFixedPoint(1000));
    Lend("SRN", Tag("CRV"), 100, CRZ5Date(1460, 0, 0));
    for (auto const& pCommand : EveryCommand(Tag("SRN")))
    {
        CCommand const& command = *pCommand;
        SCOPED_TRACE(typeid(command).name());
        ASSERT_NO_FATAL_FAILURE(ExpectRoundTrip(*pCommand));
        ASSERT_NO_FATAL_FAILURE(ExpectDamagedFormsAreHarmless(*pCommand));
    }
    // The loan commands with a loan the country holds.
    CLoan* const pLoan = Lend("SRN", Tag("CRV"), 100, CRZ5Date(1460, 0, 0));
    // The raw CLoan pointer converts to a CRef<CLoan> for each command, and the array owns the
    // three commands until the test ends.
    std::unique_ptr<CCommand> const loanCommands[] = {
        std::unique_ptr<CCommand>(LoanCommand<CPayLoanCommand>("SRN", pLoan)),
        std::unique_ptr<CCommand>(LoanCommand<CExtendLoanCommand>("SRN", pLoan)),
        std::unique_ptr<CCommand>(LoanCommand<CCancelLoanCommand>("SRN", pLoan)),
    };
    for (auto const& pCommand : loanCommands)
    {
        ASSERT_NO_FATAL_FAILURE(ExpectRoundTrip(*pCommand));
    }
    // An empty share list must round-trip too; the investment test shows it is also a valid
    // command.
    auto empty = std::make_unique<CChangeInvestmentCommand>();
    empty->Set(Tag("SRN"), CArray<CFixedPoint>());
    ASSERT_NO_FATAL_FAILURE(ExpectRoundTrip(*empty));
    // The damaged forms are tried only after all three round trips pass, because
    // ASSERT_NO_FATAL_FAILURE ends the test at the first fatal failure inside a helper.
    for (auto const& pCommand : loanCommands)
    {
        ASSERT_NO_FATAL_FAILURE(ExpectDamagedFormsAreHarmless(*pCommand));
    }
}

TEST_F(economy_commands, ABankLoanIsTakenUnderThePostedIdentityWithinTheLimit)
{
    PlayAs("SRN");
    // A treasury of 10 makes the credit easy to check: afterwards it must be exactly 10 plus the
    // loan's amount.
    SetTreasury("SRN", CFixedPoint(10));
    CCountry* const pSerrane = Country("SRN");
    // At least one bank loan must be allowed, or the first take below could not succeed.
    int32_t const limit = pSerrane->GetMaximumBankLoans();
    ASSERT_GE(limit, 1);
    CID const identity = CReferenceObject::GetUniqueID();
    auto* const pTake = new CTakeBankLoanCommand();
    pTake->Set(Tag("SRN"), identity);
    Post(pTake);
    CLoan const* const pLoan = pSerrane->FindLoan(identity);
    ASSERT_NE(nullptr, pLoan);
    EXPECT_TRUE(pLoan->IsBankLoan());
    EXPECT_EQ(pSerrane->GetLoanSize(), pLoan->GetAmount());
    // A bank loan falls due sixty months after the day it is taken.
    CRZ5Date expiry = m_pGame->GetDate();
    expiry.AddMonths(60);
    EXPECT_EQ(expiry, pLoan->GetExpiryDate());
    EXPECT_EQ(CFixedPoint(10) + CFixedPoint(pLoan->GetAmount()), pSerrane->GetTreasury());
    EXPECT_EQ(1, Messages("BANKLOAN"));
    EXPECT_EQ(1, Logged("BANKLOAN: VALUE=" + std::to_string(pLoan->GetAmount())));

    struct SCase
    {
        char const* m_Name;
        CCountryTag m_Tag;
        CID m_Identity;
        bool m_bValid;
    };
    // One loan is already held, so a fresh identity is valid only if the limit allows a second. A
    // reused identity, the null identity, no country, an index past the countries and a negative
    // index are all refused.
    SCase const cases[] = {
        { "a fresh identity", Tag("SRN"), CReferenceObject::GetUniqueID(), limit > 1 },
        { "the identity the loan holds", Tag("SRN"), identity, false },
        { "the null identity", Tag("SRN"), CID(), false },
        { "no country", CCountryTag(), CReferenceObject::GetUniqueID(), false },
        { "a tag beyond the countries", CCountryTag("ZZZ", 9999), CReferenceObject::GetUniqueID(), false },
        { "a negative index", CCountryTag("ZZZ", -3), CReferenceObject::GetUniqueID(), false },
    };
    // These cases only call IsValid and never post, so the country's loans and treasury stay as
    // they are.
    for (SCase const& c : cases)
    {
        CTakeBankLoanCommand command;
        command.Set(c.m_Tag, c.m_Identity);
        EXPECT_EQ(c.m_bValid, command.IsValid()) << c.m_Name;
    }
    // At the limit no further loan is given.
    while (pSerrane->CanTakeBankLoan())
    {
        // The default tag makes these bank loans, which is how the loop fills the count up to the
        // limit.
        Lend("SRN", CCountryTag(), 200, CRZ5Date(1460, 0, 0));
    }
    // At the limit even a fresh identity is refused.
    CTakeBankLoanCommand over;
    over.Set(Tag("SRN"), CReferenceObject::GetUniqueID());
    EXPECT_FALSE(over.IsValid());
}

TEST_F(economy_commands, RepayingExtendingAndCancellingMoveWhatTheRulesSay)
{
    PlayAs("SRN");
    CCountry* const pSerrane = Country("SRN");
    CCountry* const pCorvalle = Country("CRV");
    // The money trail below starts at Serrane 1000 and Corvalle 50. Repaying 200 to the bank
    // leaves 800/50, and repaying Corvalle's 300 leaves 500/350. Extending and cancelling then
    // leave both sums unchanged.
    SetTreasury("SRN", CFixedPoint(1000));
    SetTreasury("CRV", CFixedPoint(50));

    // A bank loan repaid: only the debtor's money moves.
    CRef<CLoan> const pBank(Lend("SRN", CCountryTag(), 200, CRZ5Date(1458, 0, 0)));
    Post(LoanCommand<CPayLoanCommand>("SRN", pBank));
    EXPECT_EQ(CFixedPoint(800), pSerrane->GetTreasury());
    EXPECT_EQ(CFixedPoint(50), pCorvalle->GetTreasury());
    // A bank repayment is booked under the loan expense, with the sum repaid.
    EXPECT_EQ(CFixedPoint(200), pSerrane->GetLedger().GetExpense(EXPENSE_LOAN));
    EXPECT_EQ(1, Messages("REPAIDLOAN"));

    // A loan from Corvalle repaid: the lender gets the sum.
    CLoan* const pFromCorvalle = Lend("SRN", Tag("CRV"), 300, CRZ5Date(1458, 0, 0));
    Post(LoanCommand<CPayLoanCommand>("SRN", pFromCorvalle));
    EXPECT_EQ(CFixedPoint(500), pSerrane->GetTreasury());
    EXPECT_EQ(CFixedPoint(350), pCorvalle->GetTreasury());
    EXPECT_EQ(1, Logged("SUM=300"));
    EXPECT_TRUE(pSerrane->GetLoans().IsEmpty());

    // Extending: five years past the old expiry, three points more interest, no money.
    CLoan* const pExtended = Lend("SRN", CCountryTag(), 200, CRZ5Date(1458, 4, 29));
    int32_t const interest = pExtended->GetInterest();
    Post(LoanCommand<CExtendLoanCommand>("SRN", pExtended));
    // 1458-4-29 plus five years is 1463-4-29; a second extension adds five more, to 1468-4-29, and
    // never touches the treasury.
    EXPECT_EQ(CRZ5Date(1463, 4, 29), pExtended->GetExpiryDate());
    EXPECT_EQ(interest + 3, pExtended->GetInterest());
    Post(LoanCommand<CExtendLoanCommand>("SRN", pExtended));
    EXPECT_EQ(CRZ5Date(1468, 4, 29), pExtended->GetExpiryDate());
    EXPECT_EQ(CFixedPoint(500), pSerrane->GetTreasury());

    // Cancelling Corvalle's loan: the debtor keeps the money, the lender gets a casus belli.
    CRef<CLoan> const pCancelled(Lend("SRN", Tag("CRV"), 300, CRZ5Date(1458, 0, 0)));
    // The identity is read before posting, so the check can use it after the cancelled loan is
    // gone from the country.
    CID const cancelledIdentity = pCancelled.GetID();
    int32_t const claims = pCorvalle->GetRelation(Tag("SRN"))->GetCasusBellis().GetCount();
    Post(LoanCommand<CCancelLoanCommand>("SRN", pCancelled));
    EXPECT_EQ(nullptr, pSerrane->FindLoan(cancelledIdentity));
    EXPECT_EQ(1, pSerrane->GetCancelledLoans());
    EXPECT_EQ(CFixedPoint(500), pSerrane->GetTreasury());
    EXPECT_EQ(CFixedPoint(350), pCorvalle->GetTreasury());
    EXPECT_EQ(claims + 1, pCorvalle->GetRelation(Tag("SRN"))->GetCasusBellis().GetCount());
    EXPECT_EQ(1, Messages("CANCELLOAN"));

    // A loan gone, a loan of another country, another country naming it: refused, nothing changes.
    CLoan* const pCorvallesOwn = Lend("CRV", CCountryTag(), 200, CRZ5Date(1458, 0, 0));
    struct SCase
    {
        char const* m_Name;
        std::function<CCommand*()> m_Make;
    };
    // Each case builds its command only when run; the loop wraps it in a unique_ptr, asks IsValid
    // and deletes it, so nothing is posted.
    SCase const cases[] = {
        { "pay a paid loan", [&] { return LoanCommand<CPayLoanCommand>("SRN", pBank); } },
        { "extend a cancelled loan", [&] { return LoanCommand<CExtendLoanCommand>("SRN", pCancelled); } },
        { "cancel another's loan", [&] { return LoanCommand<CCancelLoanCommand>("SRN", pCorvallesOwn); } },
        { "pay for another", [&] { return LoanCommand<CPayLoanCommand>("CRV", pExtended); } },
        { "no loan", [&] { return LoanCommand<CPayLoanCommand>("SRN", CRef<CLoan>()); } },
    };
    for (SCase const& c : cases)
    {
        std::unique_ptr<CCommand> const pCommand(c.m_Make());
        EXPECT_FALSE(pCommand->IsValid()) << c.m_Name;
    }
}

TEST_F(economy_commands, BankruptcyWipesTheLoansAndTheTreasuryAndRaisesInflation)
{
    CCountry* const pSerrane = Country("SRN");
    for (int i = 0; i < 3; ++i)
    {
        // The first of the three 200 loans is Corvalle's and the other two are the bank's. This
        // lets the test check that a country lender gains no casus belli from a bankruptcy.
        Lend("SRN", i == 0 ? Tag("CRV") : CCountryTag(), 200, CRZ5Date(1458, 0, 0));
    }
    SetTreasury("SRN", CFixedPoint(-700));
    int32_t const claims = Country("CRV")->GetRelation(Tag("SRN"))->GetCasusBellis().GetCount();
    CFixedPoint const inflation = pSerrane->GetInflation();
    CFixedPoint const stability = pSerrane->GetStability();
    auto* const pBankrupt = new CGoBankruptCommand();
    pBankrupt->SetCountry(Tag("SRN"));
    Post(pBankrupt);
    // Eight is five plus one for each of the three loans, the same rule the scenario test checks
    // as five plus the loan count.
    EXPECT_EQ(inflation + CFixedPoint(8), pSerrane->GetInflation());
    EXPECT_TRUE(pSerrane->GetLoans().IsEmpty());
    // The debt of 700 is wiped: the treasury ends at zero rather than staying negative.
    EXPECT_EQ(CFixedPoint(), pSerrane->GetTreasury());
    EXPECT_EQ(stability - CFixedPoint(3), pSerrane->GetStability());
    EXPECT_EQ(m_pGame->GetDate(), pSerrane->GetLastBankruptDate());
    EXPECT_TRUE(pSerrane->IsDuringBankruptcy());
    // No casus belli for the lender of a loan wiped out by bankruptcy.
    EXPECT_EQ(claims, Country("CRV")->GetRelation(Tag("SRN"))->GetCasusBellis().GetCount());
}

TEST_F(economy_commands, WarTaxesAreRaisedOnceAtWar)
{
    // Two countries at peace with everyone.
    std::vector<char const*> peaceful;
    // Only countries the sample world has and that are at no war qualify; the first two found are
    // used.
    for (char const* tag : { "SRN", "CRV", "HRN", "VLS", "KLV", "EBH", "SKV", "HLV", "VRK", "QSH", "VSR", "YSK" })
    {
        if (Country(tag) != nullptr && !Country(tag)->IsAtWar())
        {
            peaceful.push_back(tag);
        }
    }
    ASSERT_GE(peaceful.size(), 2u);
    char const* const first = peaceful[0];
    // Each call returns a new raw command, which is either posted or held in a unique_ptr.
    auto const wartaxes = [](char const* tag) {
        auto* const pCommand = new CTakeWartaxesCommand();
        pCommand->SetCountry(Tag(tag));
        return pCommand;
    };
    std::unique_ptr<CCommand> const pAtPeace(wartaxes(first));
    EXPECT_FALSE(pAtPeace->IsValid());
    // The war lives in the fixture and is undone in TearDown, so later tests start at peace.
    AtWar(first, peaceful[1]);
    CFixedPoint const exhaustion = Country(first)->GetWarExhaustion();
    Post(wartaxes(first));
    EXPECT_TRUE(Country(first)->HasWartaxes());
    // Taking war taxes costs one point of war exhaustion.
    EXPECT_EQ(exhaustion + CFixedPoint(1), Country(first)->GetWarExhaustion());
    // Not twice while the first are in force.
    std::unique_ptr<CCommand> const pAgain(wartaxes(first));
    EXPECT_FALSE(pAgain->IsValid());
    // Posting the refused command again must not add a second point of exhaustion.
    Post(wartaxes(first));
    EXPECT_EQ(exhaustion + CFixedPoint(1), Country(first)->GetWarExhaustion());
}

TEST_F(economy_commands, ABoostCostsTwoHundredAndFeedsTheChosenSettingAtFullShare)
{
    CCountry* const pSerrane = Country("SRN");
    auto const boost = [](char const* tag, char const* setting) {
        auto* const pCommand = new CBoostCommand();
        pCommand->Set(Tag(tag), CString(setting));
        return pCommand;
    };
    struct SCase
    {
        char const* m_Name;
        char const* m_Tag;
        int32_t m_nTreasury;
        bool m_bValid;
    };
    // The boost costs 200, which is 200000 thousandths. One thousandth less is refused, and so is
    // a debt.
    SCase const cases[] = {
        { "exactly the cost", "SRN", 200000, true },
        { "a thousandth short", "SRN", 199999, false },
        { "in debt", "SRN", -5000, false },
        { "no country", "---", 500000, false },
    };
    for (SCase const& c : cases)
    {
        SetTreasury("SRN", Thousandths(c.m_nTreasury));
        std::unique_ptr<CCommand> const pCommand(boost(c.m_Tag, "stability"));
        EXPECT_EQ(c.m_bValid, pCommand->IsValid()) << c.m_Name;
    }

    // Stability, then the first technology table, then a tag of no setting.
    ASSERT_GE(pSerrane->GetDistribution().size(), 3u);
    CDistributionSetting const* const pStability = pSerrane->GetDistribution()[1];
    CDistributionSetting const* const pTechnology = pSerrane->GetDistribution()[2];
    CFixedPoint const stabilityShare = pStability->GetShare();
    CFixedPoint const technologyShare = pTechnology->GetShare();
    CFixedPoint const progress = pTechnology->GetProgress();
    SetTreasury("SRN", CFixedPoint(1000));
    // Lowering stability by one leaves room for the boost to raise it. The check accepts either a
    // higher stability or changed progress on the setting.
    pSerrane->DecreaseStability(CFixedPoint(1));
    CFixedPoint const stability = pSerrane->GetStability();
    CFixedPoint const stabilityProgress = pStability->GetProgress();
    // Treasury 1000 falls by 200 per boost: 800, then 600, then 400.
    Post(boost("SRN", "stability"));
    EXPECT_EQ(CFixedPoint(800), pSerrane->GetTreasury());
    EXPECT_EQ(CFixedPoint(200), pSerrane->GetLedger().GetExpense(EXPENSE_STABILITY));
    EXPECT_TRUE(pSerrane->GetStability() > stability || pStability->GetProgress() != stabilityProgress);
    EXPECT_EQ(stabilityShare, pStability->GetShare());

    // A technology setting is boosted under its own tag, and its cost is booked as research.
    Post(boost("SRN", pTechnology->GetTag().GetCharPtr()));
    EXPECT_EQ(CFixedPoint(600), pSerrane->GetTreasury());
    EXPECT_EQ(CFixedPoint(200), pSerrane->GetLedger().GetExpense(EXPENSE_RESEARCH));
    EXPECT_NE(progress, pTechnology->GetProgress());
    EXPECT_EQ(technologyShare, pTechnology->GetShare());

    // An unknown tag is still paid for and booked as research, so research expense doubles to 400.
    // Each boost leaves the settings' shares as they were.
    Post(boost("SRN", "no such setting"));
    EXPECT_EQ(CFixedPoint(400), pSerrane->GetTreasury());
    EXPECT_EQ(CFixedPoint(400), pSerrane->GetLedger().GetExpense(EXPENSE_RESEARCH));
}

TEST_F(economy_commands, InvestmentSharesAreCheckedAndSetInOrder)
{
    CCountry* const pSerrane = Country("SRN");
    size_t const settings = pSerrane->GetDistribution().size();
    ASSERT_GE(settings, 3u);
    std::vector<int32_t> full(settings, 0);
    full[0] = 400;
    full[1] = 600;
    std::vector<int32_t> tooMany(settings + 1, 0);
    std::vector<int32_t> rounded(settings, 0);
    for (size_t i = 0; i < settings; ++i)
    {
        // Each share is a thousandth above an even split. With three settings that is 334 each,
        // 1002 together, and the command accepts it, while { 700, 700 }, 1400 together, is
        // refused.
        rounded[i] = static_cast<int32_t>(1000 / settings) + 1;
    }
    struct SCase
    {
        char const* m_Name;
        char const* m_Tag;
        std::vector<int32_t> m_Shares;
        bool m_bValid;
    };
    SCase const cases[] = {
        { "one share per setting", "SRN", full, true },
        { "fewer shares", "SRN", { 1000 }, true },
        { "no shares", "SRN", {}, true },
        { "shares rounded up by a thousandth each", "SRN", rounded, true },
        { "more shares than settings", "SRN", tooMany, false },
        { "a negative share", "SRN", { 1200, -200 }, false },
        { "a share above the whole", "SRN", { 1001 }, false },
        { "shares above the whole together", "SRN", { 700, 700 }, false },
        { "no country", "---", { 1000 }, false },
    };
    for (SCase const& c : cases)
    {
        CChangeInvestmentCommand command;
        command.Set(Tag(c.m_Tag), Shares(c.m_Shares));
        EXPECT_EQ(c.m_bValid, command.IsValid()) << c.m_Name;
    }

    std::vector<CFixedPoint> before;
    for (CDistributionSetting const* pSetting : pSerrane->GetDistribution())
    {
        before.push_back(pSetting->GetShare());
    }
    // Fewer shares than settings set the leading ones in order. Every later setting keeps the
    // share it had before.
    auto* const pFew = new CChangeInvestmentCommand();
    pFew->Set(Tag("SRN"), Shares({ 250, 750 }));
    Post(pFew);
    EXPECT_EQ(Thousandths(250), pSerrane->GetDistribution()[0]->GetShare());
    EXPECT_EQ(Thousandths(750), pSerrane->GetDistribution()[1]->GetShare());
    for (size_t i = 2; i < settings; ++i)
    {
        EXPECT_EQ(before[i], pSerrane->GetDistribution()[i]->GetShare()) << i;
    }
}

TEST_F(economy_commands, MaintenanceSlidersAreSetWithinTheirRangeAndMoveTheManpower)
{
    CCountry* const pSerrane = Country("SRN");
    struct SCase
    {
        int32_t m_nLand;
        int32_t m_nNaval;
        bool m_bValid;
    };
    // Each slider runs from 0 to 1000 thousandths inclusive. A value of -1, 1001 or 2000000 is
    // refused.
    for (SCase const& c : { SCase{ 0, 1000, true }, SCase{ 1000, 0, true }, SCase{ -1, 500, false },
                            SCase{ 500, 1001, false }, SCase{ 2000000, 0, false } })
    {
        CChangeMaintenanceCommand command;
        command.Set(Tag("SRN"), Thousandths(c.m_nLand), Thousandths(c.m_nNaval));
        EXPECT_EQ(c.m_bValid, command.IsValid()) << c.m_nLand << " " << c.m_nNaval;
    }
    auto* const pLow = new CChangeMaintenanceCommand();
    pLow->Set(Tag("SRN"), Thousandths(100), Thousandths(900));
    Post(pLow);
    EXPECT_EQ(Thousandths(100), pSerrane->GetLandMaintenanceSlider());
    EXPECT_EQ(Thousandths(900), pSerrane->GetNavalMaintenanceSlider());
    // The manpower follows the sliders at once: what a fresh computation gives.
    CFixedPoint const manpower = pSerrane->GetMaxManpower();
    pSerrane->CalculateModifier();
    pSerrane->CalcMaxManpower();
    EXPECT_EQ(manpower, pSerrane->GetMaxManpower());
}

TEST_F(economy_commands, AComputerRunCountrySendsAMerchantOnFoundMoneyAPlayerPaysOrIsRefused)
{
    auto const [tag, province] = MerchantRoute();
    ASSERT_NE(nullptr, tag) << "no country of the sample world may send a merchant";
    CCountry* const pCountry = Country(tag);
    CCenterOfTrade* const pCenter = m_pGame->GetProvince(province)->GetCenterOfTrade();
    CFixedPoint const cost = pCountry->GetMerchantCost(pCenter);
    ASSERT_GT(cost, CFixedPoint());
    // A structured binding cannot be named in a lambda capture before C++20, hence the
    // init-capture copying the tag.
    auto const send = [tag = tag](int32_t where) {
        auto* const pCommand = new CSendMerchantCommand();
        pCommand->Set(Tag(tag), where);
        return pCommand;
    };
    // Out of range and empty places are refused.
    for (int32_t const where : { 0, -5, 2000000 })
    {
        std::unique_ptr<CCommand> const pCommand(send(where));
        EXPECT_FALSE(pCommand->IsValid()) << where;
    }

    // Computer-run and penniless: sent, the ledger shows the cost, the treasury stays empty.
    SetTreasury(tag, CFixedPoint());
    CFixedPoint const envoys = pCountry->GetAmountOfEnvoys(ENVOY_MERCHANTS);
    // The centre may already hold this country's merchant, so the count en route is read rather
    // than assumed to be zero.
    int32_t const enroute = pCenter->GetMerchant(Tag(tag)) != nullptr ? pCenter->GetMerchant(Tag(tag))->GetNumberEnroute() : 0;
    CFixedPoint const booked = pCountry->GetLedger().GetExpense(EXPENSE_MERCHANTS);
    Post(send(province));
    EXPECT_EQ(CFixedPoint(), pCountry->GetTreasury());
    EXPECT_EQ(booked + cost, pCountry->GetLedger().GetExpense(EXPENSE_MERCHANTS));
    EXPECT_EQ(envoys - CFixedPoint(1), pCountry->GetAmountOfEnvoys(ENVOY_MERCHANTS));
    ASSERT_NE(nullptr, pCenter->GetMerchant(Tag(tag)));
    EXPECT_EQ(enroute + 1, pCenter->GetMerchant(Tag(tag))->GetNumberEnroute());
    // The travel time must fall between 14 and 90 days.
    int32_t const days = pCountry->GetMerchantTime(pCenter);
    EXPECT_GE(days, 14);
    EXPECT_LE(days, 90);

    // Played by a person: refused a thousandth short of the cost, paid in full with enough.
    PlayAs(tag);
    pCountry->AddEnvoy(ENVOY_MERCHANTS, CFixedPoint(1));
    SetTreasury(tag, cost - Thousandths(1));
    std::unique_ptr<CCommand> const pShort(send(province));
    EXPECT_FALSE(pShort->IsValid());
    SetTreasury(tag, cost + CFixedPoint(10));
    std::unique_ptr<CCommand> const pEnough(send(province));
    // A fresh command is posted, not pEnough. Paying the cost from cost + 10 leaves exactly 10.
    if (pEnough->IsValid())
    {
        Post(send(province));
        EXPECT_EQ(CFixedPoint(10), pCountry->GetTreasury());
    }
}

TEST_F(economy_commands, AComputerRunDebtorPaysAFriendlyLenderOnFoundMoneyAndCancelsOnAnUnfriendlyOne)
{
    // A debtor and a lender, both the computer's, the lender holding no casus belli against the debtor.
    char const* debtor = nullptr;
    char const* lender = nullptr;
    char const* const tags[] = { "SRN", "CRV", "HRN", "VLS", "KLV", "EBH", "SKV", "HLV", "VRK", "QSH", "VSR", "YSK" };
    for (char const* first : tags)
    {
        for (char const* second : tags)
        {
            // The debtor == nullptr test keeps the first ordered pair found in which the lender
            // holds no casus belli against the debtor.
            if (debtor == nullptr && first != second && Country(first) != nullptr && Country(second) != nullptr &&
                !Country(second)->GetRelation(Tag(first))->HasCasusBelli())
            {
                debtor = first;
                lender = second;
            }
        }
    }
    ASSERT_NE(nullptr, debtor);
    CCountry* const pDebtor = Country(debtor);
    CCountry* const pLender = Country(lender);
    CRZ5Date const today = m_pGame->GetDate();

    // Friends: the debtor is given the sum and a ducat, and pays the lender.
    pDebtor->ChangeRelation(Tag(lender), CFixedPoint(100) - pDebtor->GetRelation(Tag(lender))->GetValue());
    ASSERT_GT(pDebtor->GetRelation(Tag(lender))->GetValue(), CFixedPoint());
    SetTreasury(debtor, CFixedPoint(10));
    SetTreasury(lender, CFixedPoint(50));
    // The loan falls due today, so SettleDueLoans takes it up at once. The commands it posts run
    // only in ExecutePosted.
    CRef<CLoan> const friendly(Lend(debtor, Tag(lender), 300, today));
    pDebtor->SettleDueLoans();
    ExecutePosted();
    EXPECT_EQ(nullptr, pDebtor->FindLoan(friendly.GetID()));
    // The debtor has 10, is given the 300 and one more, then pays the 300: 11 left. The lender
    // rises from 50 to 350.
    EXPECT_EQ(CFixedPoint(11), pDebtor->GetTreasury());
    EXPECT_EQ(CFixedPoint(350), pLender->GetTreasury());

    // No friends and too little money: the loan is cancelled, and the lender gains a casus belli.
    pDebtor->ChangeRelation(Tag(lender), CFixedPoint(-50) - pDebtor->GetRelation(Tag(lender))->GetValue());
    int32_t const claims = pLender->GetRelation(Tag(debtor))->GetCasusBellis().GetCount();
    int32_t const cancelled = pDebtor->GetCancelledLoans();
    CRef<CLoan> const unfriendly(Lend(debtor, Tag(lender), 300, today));
    pDebtor->SettleDueLoans();
    ExecutePosted();
    EXPECT_EQ(nullptr, pDebtor->FindLoan(unfriendly.GetID()));
    // The cancelled loan moves no money, so both treasuries keep the figures from the friendly
    // settlement.
    EXPECT_EQ(CFixedPoint(11), pDebtor->GetTreasury());
    EXPECT_EQ(CFixedPoint(350), pLender->GetTreasury());
    EXPECT_EQ(cancelled + 1, pDebtor->GetCancelledLoans());
    EXPECT_EQ(claims + 1, pLender->GetRelation(Tag(debtor))->GetCasusBellis().GetCount());
}
