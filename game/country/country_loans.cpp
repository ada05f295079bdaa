// Inflation, loans, bankruptcy and war taxes of a country, and the rules of the commands that take, pay, extend and cancel loans, go bankrupt and raise war taxes.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/text/internationalizedtext.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/country/distribution.h"
#include "game/country/loan.h"
#include "game/diplomacy/relation.h"
#include "game/messages/messagehandler.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "game/world/revoltmanager.h"
#include "game/world/rz5idler.h"

namespace
{
// The country modifier kind that moves the bank's interest rate.
constexpr ModifierType INTEREST = 14;
// The term of a bank loan in months.
constexpr int32_t BANK_LOAN_MONTHS = 60;
// The bank's interest before the modifier, in percent.
constexpr int32_t BANK_LOAN_BASE_INTEREST = 10;
// What extending a loan adds to its term (years) and to its interest (percent).
constexpr int32_t EXTENSION_YEARS = 5;
constexpr int32_t EXTENSION_INTEREST = 3;

CFixedPoint Define(CDefines::EconomyDefines index)
{
    return CDefines::AccessInstance()->GetValue(index);
}

// The lender country of a loan from another country; null for a bank loan.
// The loans due today or earlier that nobody has been asked to settle yet, in the list's order.
CList<CLoan*> DueLoans(CList<CLoan*> const& loans, CRZ5Date const& today)
{
    CList<CLoan*> due;
    for (CLoan* pLoan : loans)
    {
        // A loan already marked as settling has a pay or cancel command under way, so it is left
        // out; that keeps a loan from being offered or posted twice on later days. The result is a
        // separate list, so callers may remove loans from the country's own list while they walk
        // it.
        if (pLoan->IsDue(today) && !pLoan->IsSettling())
        {
            due.Append(pLoan);
        }
    }
    return due;
}

// Payments and messages go through this, so money paid on a bank loan is credited to no one.
CCountry* LenderOf(CLoan const& loan)
{
    return loan.IsBankLoan() ? nullptr : CountryOfCurrentGame(loan.GetLender());
}

// The session takes the released raw command. Without an idler or a session, nothing is posted and
// the unique_ptr frees the command when it goes out of scope.
void Post(CRZ5Idler* pIdler, std::unique_ptr<CCommand> pCommand)
{
    CSession* const pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr;
    if (pSession != nullptr)
    {
        pSession->Post(pCommand.release(), false);
    }
}

// Without an idler or a session this machine counts as not the master, so nothing is posted from
// it.
bool IsSessionMaster(CRZ5Idler* pIdler)
{
    CSession* const pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr;
    return pSession != nullptr && pSession->IsMaster();
}

// Whether the tag is the country this machine's player leads.
bool IsLocalPlayer(CCountryTag const& tag)
{
    // A tag ID of 0 or below never matches, so an empty tag such as a bank lender's is never taken
    // for the local player.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr && pGame->GetPlayer().IsValid() && tag.GetID() > 0 &&
           pGame->GetPlayer().GetID() == tag.GetID();
}

CString LoansLocalised(char const* key)
{
    // The key is looked up as a text entry and returned in the current language.
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

// The name of a loan's lender: the country's, or the bank's tag.
CString LenderName(CLoan const& loan)
{
    CCountry const* const pLender = LenderOf(loan);
    return pLender != nullptr ? pLender->GetName() : loan.GetLender().GetTagString();
}

// The message of a repaid or cancelled loan: on the debtor's machine, else on
// the lender's.
void LogLoanMessage(CCountry const& debtor, CLoan const& loan, char const* debtorKey, char const* lenderKey, bool sum)
{
    // The debtor's key wins when this machine leads the debtor. The lender's key is used only for
    // a country lender led here. On every other machine no message is made.
    char const* key = nullptr;
    if (IsLocalPlayer(debtor.GetCountryTag()))
    {
        key = debtorKey;
    }
    else if (!loan.IsBankLoan() && IsLocalPlayer(loan.GetLender()))
    {
        key = lenderKey;
    }
    if (key == nullptr)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pPlayer = pGame != nullptr ? CountryOfCurrentGame(pGame->GetPlayer()) : nullptr;
    // Placeholders start from the local player's standard message values, or from an empty list
    // when there is no player country.
    CList<CMessageValue> values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
    values.Append(CMessageValue(CString("DEBTOR"), debtor.GetName()));
    values.Append(CMessageValue(CString("CREDITOR"), LenderName(loan)));
    values.Append(CMessageValue(CString("MESSENGER"), LoansLocalised("MESSAGE_HEAD_CHAN")));
    // Only the repayment message names the sum; a cancellation passes false.
    if (sum)
    {
        values.Append(CMessageValue(CString("SUM"), CString(std::to_string(loan.GetAmount()).c_str())));
    }
    handler.DoMessage(handler.MakeMessage(key, values, debtor.GetCountryTag(), nullptr, loan.GetLender()));
}

// A message about the country: on its player's machine, or the other key on
// the machines whose player has discovered its capital.
void LogCountryMessage(CCountry const& country, char const* ownKey, char const* otherKey)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // A machine with no valid player shows neither message.
    if (pGame == nullptr || !pGame->GetPlayer().IsValid())
    {
        return;
    }
    char const* key = nullptr;
    if (IsLocalPlayer(country.GetCountryTag()))
    {
        key = ownKey;
    }
    else
    {
        CProvince const* const pCapital = ProvinceOfCurrentGame(country.GetCapital());
        // A capital province that cannot be found counts as undiscovered, so no message is shown.
        key = pCapital != nullptr && pCapital->IsDiscovered(pGame->GetPlayer()) ? otherKey : nullptr;
    }
    if (key != nullptr)
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        handler.DoMessage(handler.MakeMessage(key, country.GetStandardMessageList(), country.GetCountryTag(), nullptr,
                                              CCountryTag()));
    }
}

// Builds any of the loan commands whose Set takes a country and a loan reference. The command
// names the loan through the reference, and HeldLoan finds it again by that reference's ID when
// the command runs.
template<class TCommand>
std::unique_ptr<TCommand> LoanCommand(CCountryTag const& tag, CLoan* pLoan)
{
    auto pCommand = std::make_unique<TCommand>();
    pCommand->Set(tag, CRef<CLoan>(pLoan));
    return pCommand;
}
} // namespace

// Inflation

void CCountry::AddInflation(CFixedPoint amount)
{
    // Inflation never goes below zero; a reduction larger than the current value stops at 0.
    m_Inflation += amount;
    if (m_Inflation < CFixedPoint())
    {
        m_Inflation = CFixedPoint();
    }
}

CFixedPoint CCountry::GetInflationFromBudget() const
{
    // The inflation from the budget is the share of the distribution that goes to the treasury.
    return GetDistributionForTreasury();
}

CFixedPoint CCountry::GetInflationFromGold() const
{
    CFixedPoint const gold = m_Ledger.GetIncome(INCOME_GOLD);
    // Only gold, tax, production and trade income form the base; loan income does not.
    CFixedPoint const total = gold + m_Ledger.GetIncome(INCOME_TAX) + m_Ledger.GetIncome(INCOME_PRODUCTION) +
                              m_Ledger.GetIncome(INCOME_TRADE);
    // With no such income there is no share to measure, and this also keeps the division from
    // running on zero.
    if (total <= CFixedPoint())
    {
        return CFixedPoint();
    }
    // For example, gold 30 out of a total of 100 gives a share of 0.3. If the threshold define
    // were 0.2, the 0.1 above it would be multiplied by the gold inflation factor; any share at or
    // below the threshold gives 0.
    CFixedPoint const share = gold / total - Define(CDefines::GOLD_SHARE_THRESHOLD);
    return share > CFixedPoint() ? Define(CDefines::GOLD_INFLATION_FACTOR) * share : CFixedPoint();
}

CFixedPoint CCountry::GetInflationReduction() const
{
    CModifier const& modifier = GetGlobalModifier();
    CFixedPoint reduction = modifier.GetValue(MODIFIER_INFLATION_REDUCTION);
    int32_t const provinces = m_ControlledProvinces.GetCount();
    if (provinces > 0)
    {
        // The local reduction is spread over the controlled provinces, so 0.1 with 20 provinces
        // adds 0.005. With no provinces it adds nothing, which also avoids dividing by zero.
        reduction += modifier.GetValue(MODIFIER_INFLATION_REDUCTION_LOCAL) / CFixedPoint(static_cast<int>(provinces));
    }
    return reduction;
}

// Loans

void CCountry::AddLoan(CLoan* pLoan)
{
    // A null loan is ignored. Once added, the list holds the loan, and ClearLoans, GoBankrupt and
    // the Execute methods delete what it holds.
    if (pLoan != nullptr)
    {
        m_Loans.Append(pLoan);
    }
}

CLoan* CCountry::FindLoan(CID const& id) const
{
    // A null ID matches no loan, even if a loan in the list has a null ID.
    if (id.IsNull())
    {
        return nullptr;
    }
    for (CLoan* pLoan : m_Loans)
    {
        if (pLoan->GetID() == id)
        {
            return pLoan;
        }
    }
    return nullptr;
}

int32_t CCountry::GetCurrentNumberOfBankLoans() const
{
    int32_t count = 0;
    for (CLoan const* pLoan : m_Loans)
    {
        if (pLoan->IsBankLoan())
        {
            ++count;
        }
    }
    return count;
}

// The monthly cost of one loan is a tenth of its size spread over twelve months, plus its size
// over 60 by integer division. For a size of 200 that is 1.67 + 3 = 4.67; an estimated income of
// 20 then gives a quotient of 4 and a maximum of 5. Both operands share the fixed-point scale, so
// the quotient of the raw values is the whole part of income / cost.
int32_t CCountry::GetMaximumBankLoans() const
{
    CFixedPoint const size(static_cast<int>(m_nLoanSize));
    CFixedPoint const cost = size * CFixedPoint(0.1f) / CFixedPoint(12) + CFixedPoint(static_cast<int>(m_nLoanSize / 60));
    // The fixed-point quotient, in 64 bits: a small loan size and a large
    // income would overflow the fixed-point range.
    int64_t quotient = static_cast<int64_t>(m_EstimatedMonthlyIncome.GetUnderlyingValue()) /
                       static_cast<int64_t>(cost.GetUnderlyingValue());
    // A negative income allows no loans beyond the one that is always granted.
    if (quotient < 0)
    {
        quotient = 0;
    }
    // The quotient is capped one below the int32 limit, so adding 1 cannot overflow.
    int64_t const most = std::numeric_limits<int32_t>::max() - 1;
    return static_cast<int32_t>(quotient < most ? quotient : most) + 1;
}

bool CCountry::CanTakeBankLoan() const
{
    return GetCurrentNumberOfBankLoans() < GetMaximumBankLoans();
}

int32_t CCountry::GetBankLoanInterest() const
{
    // The modifier is a fraction, so 0.02 adds 2 points: 10 + 2 = 12 percent.
    CFixedPoint rate = CFixedPoint(BANK_LOAN_BASE_INTEREST) + CFixedPoint(100) * GetGlobalModifier().GetValue(INTEREST);
    CFixedPoint const minimum = Define(CDefines::BANK_LOAN_MIN_INTEREST);
    if (rate < minimum)
    {
        rate = minimum;
    }
    // The floor from the defines applies before the fraction is cut off, so 12.9 percent becomes
    // 12.
    return rate.GetTruncated();
}

void CCountry::CancelAllLoansFrom(CCountryTag const& tag)
{
    // The list is rebuilt so that matching loans can be deleted during the walk. Matching is by
    // lender ID alone.
    CList<CLoan*> kept;
    for (CLoan* pLoan : m_Loans)
    {
        if (pLoan->GetLender().GetID() == tag.GetID())
        {
            delete pLoan;
        }
        else
        {
            kept.Append(pLoan);
        }
    }
    m_Loans = kept;
}

void CCountry::TakeBankLoan()
{
    // The new loan's ID is made here, on the posting machine, and travels in the command, so every
    // machine that runs it creates the loan under the same ID.
    auto pCommand = std::make_unique<CTakeBankLoanCommand>();
    pCommand->Set(m_Tag, CReferenceObject::GetUniqueID());
    Post(m_pGraphicsOwner, std::move(pCommand));
}

void CCountry::PayLoan(CLoan* pLoan)
{
    // These three only request the change; the loan stays as it is until the posted command
    // executes.
    Post(m_pGraphicsOwner, LoanCommand<CPayLoanCommand>(m_Tag, pLoan));
}

void CCountry::ExtendLoan(CLoan* pLoan)
{
    Post(m_pGraphicsOwner, LoanCommand<CExtendLoanCommand>(m_Tag, pLoan));
}

void CCountry::CancelLoan(CLoan* pLoan)
{
    Post(m_pGraphicsOwner, LoanCommand<CCancelLoanCommand>(m_Tag, pLoan));
}

void CCountry::TakeWartaxes()
{
    auto pCommand = std::make_unique<CTakeWartaxesCommand>();
    pCommand->SetCountry(m_Tag);
    Post(m_pGraphicsOwner, std::move(pCommand));
}

CLoan* CCountry::ExecuteTakeBankLoan(CID const& id)
{
    // A bank loan has an empty lender tag and always runs BANK_LOAN_MONTHS at the current bank
    // interest and the country's loan size.
    auto* const pLoan = new CLoan(CCountryTag(), id, GetBankLoanInterest(), m_nLoanSize, BANK_LOAN_MONTHS, true);
    m_Loans.Append(pLoan);
    // The amount arrives at once as loan income.
    AddIncome(INCOME_LOAN, CFixedPoint(static_cast<int>(pLoan->GetAmount())));
    if (IsLocalPlayer(m_Tag))
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("VALUE"), CString(std::to_string(pLoan->GetAmount()).c_str())));
        handler.DoMessage(handler.MakeMessage("BANKLOAN", values, m_Tag, nullptr, CCountryTag()));
    }
    return pLoan;
}

bool CCountry::ExecutePayLoan(CLoan* pLoan)
{
    // Remove fails for a loan this country does not hold, and then nothing is paid.
    if (pLoan == nullptr || !m_Loans.Remove(pLoan))
    {
        return false;
    }
    // The lender receives what was paid, not what was owed.
    CFixedPoint const paid = PayExpense(EXPENSE_LOAN, CFixedPoint(static_cast<int>(pLoan->GetAmount())));
    if (CCountry* const pLender = LenderOf(*pLoan))
    {
        pLender->AddIncome(INCOME_LOAN, paid);
    }
    // The message is made before the delete, because it reads the loan's lender and amount.
    LogLoanMessage(*this, *pLoan, "REPAIDLOAN", "REPAIDLOANOTHER", true);
    delete pLoan;
    return true;
}

bool CCountry::ExecuteExtendLoan(CLoan* pLoan)
{
    // The loan must still be in this country's list; it is changed in place.
    if (pLoan == nullptr || !m_Loans.Find(pLoan).IsValid())
    {
        return false;
    }
    // The loan runs five years past its old expiry, at a higher interest.
    CRZ5Date expiry = pLoan->GetExpiryDate();
    expiry.AddYears(EXTENSION_YEARS);
    pLoan->SetExpiryDate(expiry);
    pLoan->SetInterest(pLoan->GetInterest() + EXTENSION_INTEREST);
    // Clearing the settling mark lets DueLoans return the loan again when the new expiry date
    // comes.
    pLoan->SetSettling(false);
    return true;
}

bool CCountry::ExecuteCancelLoan(CLoan* pLoan)
{
    if (pLoan == nullptr || !m_Loans.Find(pLoan).IsValid())
    {
        return false;
    }
    // The message is made first, while the loan is still held and alive.
    LogLoanMessage(*this, *pLoan, "CANCELLOAN", "CANCELLOANOTHER", false);
    // The lender may go to war over the money it lost.
    if (CCountry* const pLender = LenderOf(*pLoan))
    {
        pLender->AddCasusBelli(m_Tag);
    }
    m_Loans.Remove(pLoan);
    // The cancellation is counted before the loan is deleted; a bank loan gives no lender a casus
    // belli.
    AddCancelledLoans();
    delete pLoan;
    return true;
}

void CCountry::BookLoanInterest()
{
    for (CLoan const* pLoan : m_Loans)
    {
        // Each loan is charged its monthly interest separately, and a country lender is credited
        // with what PayExpense reports as paid.
        CFixedPoint const paid = PayExpense(EXPENSE_INTEREST, pLoan->GetMonthlyInterest());
        if (CCountry* const pLender = LenderOf(*pLoan))
        {
            pLender->AddIncome(INCOME_LOAN, paid);
        }
    }
}

void CCountry::SettleDueLoans()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Without a game or without loans there is nothing to settle.
    if (pGame == nullptr || m_Loans.IsEmpty())
    {
        return;
    }
    CRZ5Date const today = pGame->GetDate();
    // The local player here is the one whose idler owns this country's graphics.
    bool const localPlayer = m_pGraphicsOwner != nullptr && m_pGraphicsOwner->GetPlayer() == m_Tag;
    if (localPlayer)
    {
        // The local player answers through the repayment dialog of the screen, which the idler opens once per loan;
        // the loan stays as it is until the answer's command executes.
        CList<CLoan*> const due = DueLoans(m_Loans, today);
        for (CLoan* pLoan : due)
        {
            m_pGraphicsOwner->OnLoanDue(*this, *pLoan);
        }
        return;
    }
    if (!IsComputerRun())
    {
        // Another human's country is settled on that human's machine.
        return;
    }
    bool const master = IsSessionMaster(m_pGraphicsOwner);
    CList<CLoan*> const due = DueLoans(m_Loans, today);
    for (CLoan* pLoan : due)
    {
        // A due bank loan of a computer-run country is dropped from the list with no payment and
        // no message.
        if (pLoan->IsBankLoan())
        {
            m_Loans.Remove(pLoan);
            delete pLoan;
            continue;
        }
        // A friendly lender with no quarrel is paid with money found for
        // the purpose (the debtor keeps one ducat more than it had); any
        // lender is paid from a treasury that holds twice the sum.
        CFixedPoint const amount(static_cast<int>(pLoan->GetAmount()));
        CCountry const* const pLender = LenderOf(*pLoan);
        CDiplomacyStatus const* const pLenderView = pLender != nullptr ? pLender->FindRelation(m_Tag) : nullptr;
        CDiplomacyStatus const* const pDebtorView = FindRelation(pLoan->GetLender());
        bool const friendly = pLender != nullptr && (pLenderView == nullptr || !pLenderView->HasCasusBelli()) &&
                              pDebtorView != nullptr && pDebtorView->GetValue() > CFixedPoint();
        bool const pay = friendly || m_Treasury >= amount * 2;
        // Every machine marks the loan, so it is not taken up again while the master's command
        // travels.
        pLoan->SetSettling(true);
        if (friendly)
        {
            // On every machine alike, before the payment arrives.
            ChangeTreasury(amount + CFixedPoint(1));
        }
        // Only the master posts the pay or cancel command; the other machines only mark the loan
        // and, when the lender is friendly, add to the treasury.
        if (master)
        {
            if (pay)
            {
                PayLoan(pLoan);
            }
            else
            {
                CancelLoan(pLoan);
            }
        }
    }
}

bool CCountry::IsPostedFromThisMachine() const
{
    // Without a game or a session no command is posted from here.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CSession const* const pSession = m_pGraphicsOwner != nullptr ? m_pGraphicsOwner->GetSession() : nullptr;
    if (pGame == nullptr || pSession == nullptr)
    {
        return false;
    }
    if (IsComputerRun())
    {
        // Computer-run countries post from the master machine.
        return pSession->IsMaster();
    }
    for (CHuman const& human : pGame->GetHumans())
    {
        if (human.GetCountryTag().GetID() == m_Tag.GetID())
        {
            // A human country posts from the machine whose session ID matches that human's. A
            // human with no session ID posts from none, and so does a country that no human leads.
            return human.GetSessionID() != CHuman::NO_SESSION_ID &&
                   static_cast<uint32_t>(human.GetSessionID()) == pSession->GetInternalSessionID();
        }
    }
    return false;
}

// Bankruptcy and war taxes

bool CCountry::IsDuringBankruptcy() const
{
    CRZ5Date end = m_LastBankruptDate;
    // The period includes the end day itself.
    end.AddYears(Define(CDefines::BANKRUPTCY_YEARS).GetTruncated());
    return CCurrentGameState::Today() <= end;
}

void CCountry::GoBankrupt()
{
    m_LastBankruptDate = CCurrentGameState::Today();
    // The penalties are applied first; the loans are counted into inflation before they are freed.
    DecreaseStability(CFixedPoint(3));
    if (m_pTechnologyStatus != nullptr)
    {
        m_pTechnologyStatus->ResetResearch(CFixedPoint(0.5f));
    }
    AddPrestige(CFixedPoint(-1.5f));
    m_Inflation += CFixedPoint(5);
    // Five points plus one per held loan, so three loans add 8.
    m_Inflation += CFixedPoint(static_cast<int>(m_Loans.GetCount()));
    for (CLoan* pLoan : m_Loans)
    {
        delete pLoan;
    }
    m_Loans.RemoveAll();
    // The modifier is recalculated after the loans and the court are gone.
    CalculateModifier();
    // The court is dismissed: its advisors wait in the pools for another master.
    ReturnCourtToPools();
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    for (CUnit* pUnit : m_Units)
    {
        // Units in combat keep their mercenaries.
        if (pUnit->InCombat())
        {
            continue;
        }
        bool lostMercenary = false;
        // The mercenaries are collected first, because removing sub-units while walking the unit's
        // own list would disturb the walk.
        CList<CSubUnit*> mercenaries;
        for (CSubUnit* pSubUnit : pUnit->GetSubUnits())
        {
            if (pSubUnit->IsMercenary())
            {
                mercenaries.Append(pSubUnit);
            }
        }
        for (CSubUnit* pSubUnit : mercenaries)
        {
            pUnit->RemoveSubUnit(pSubUnit);
            delete pSubUnit;
            lostMercenary = true;
        }
        // A unit emptied by this is only queued for deletion, since m_Units is still being walked.
        // A unit that had no sub-units before is left alone.
        if (lostMercenary && pUnit->GetSubUnits().IsEmpty() && pGame != nullptr)
        {
            pGame->DeleteUnitNextUpdate(pUnit);
        }
    }
    for (CUnit* pUnit : m_Units)
    {
        // Every unit's morale is adjusted, in combat or not.
        pUnit->AdjustMorale();
    }
    m_Treasury = CFixedPoint();
    // The revolt check runs after the treasury has been emptied.
    CRevoltManager::AccessInstance().DoRevoltCheck(this, 0);
    LogCountryMessage(*this, "BANKRUPT", "BANKRUPT_OTHER");
    // Manpower is recalculated last, from the new modifier.
    CalcMaxManpower();
}

bool CCountry::HasWartaxes() const
{
    CRZ5Date end = m_WarTaxDate;
    // War taxes hold for WAR_TAX_MONTHS from the day they are raised, the end day included.
    end.AddMonths(Define(CDefines::WAR_TAX_MONTHS).GetTruncated());
    return CCurrentGameState::Today() <= end;
}

bool CCountry::CanTakeWartaxes() const
{
    // War taxes can only be raised during a war, and not again while they still hold.
    return m_bAtWar && !HasWartaxes();
}

void CCountry::EnableWartaxes()
{
    // Raising war taxes costs one point of war exhaustion.
    m_WarTaxDate = CCurrentGameState::Today();
    m_WarExhaustion += CFixedPoint(1);
    LogCountryMessage(*this, "WARTAX", "WARTAX_OTHER");
}

// The commands

bool CTakeBankLoanCommand::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    // The loan ID must be set and not yet registered, so a repeated command cannot create a second
    // loan under the same ID.
    return pCountry != nullptr && !GetLoanIdentity().IsNull() && !IsRegistered(GetLoanIdentity()) &&
           pCountry->CanTakeBankLoan();
}

void CTakeBankLoanCommand::Execute()
{
    // This relies on IsValid having found the country.
    CountryOfCurrentGame(GetCountry())->ExecuteTakeBankLoan(GetLoanIdentity());
}

bool CGoBankruptCommand::IsValid() const
{
    // Going bankrupt needs only an existing country; there are no other conditions.
    return CountryOfCurrentGame(GetCountry()) != nullptr;
}

void CGoBankruptCommand::Execute()
{
    // This relies on IsValid having found the country.
    CountryOfCurrentGame(GetCountry())->GoBankrupt();
}

bool CTakeWartaxesCommand::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    return pCountry != nullptr && pCountry->CanTakeWartaxes();
}

void CTakeWartaxesCommand::Execute()
{
    // This relies on IsValid having found the country.
    CountryOfCurrentGame(GetCountry())->EnableWartaxes();
}

namespace
{
// The loan is found by ID among the country's current loans, so a command for a loan already paid,
// cancelled or cleared by bankruptcy finds nothing.
CLoan* HeldLoan(CCountryTag const& tag, CRef<CLoan> const& loan)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr ? pCountry->FindLoan(loan.GetID()) : nullptr;
}
} // namespace

bool CPayLoanCommand::IsValid() const
{
    // This check is run again inside each Execute through HeldLoan, and the Execute methods also
    // refuse a null loan.
    return HeldLoan(GetCountry(), GetLoan()) != nullptr;
}

void CPayLoanCommand::Execute()
{
    CountryOfCurrentGame(GetCountry())->ExecutePayLoan(HeldLoan(GetCountry(), GetLoan()));
}

bool CExtendLoanCommand::IsValid() const
{
    return HeldLoan(GetCountry(), GetLoan()) != nullptr;
}

void CExtendLoanCommand::Execute()
{
    CountryOfCurrentGame(GetCountry())->ExecuteExtendLoan(HeldLoan(GetCountry(), GetLoan()));
}

bool CCancelLoanCommand::IsValid() const
{
    return HeldLoan(GetCountry(), GetLoan()) != nullptr;
}

void CCancelLoanCommand::Execute()
{
    CountryOfCurrentGame(GetCountry())->ExecuteCancelLoan(HeldLoan(GetCountry(), GetLoan()));
}

void CCountry::ClearLoans()
{
    // Offered loans are held and freed here as well as the taken ones.
    for (CLoan* pLoan : m_Loans)
    {
        delete pLoan;
    }
    m_Loans.RemoveAll();
    for (CLoan* pLoan : m_OfferedLoans)
    {
        delete pLoan;
    }
    m_OfferedLoans.RemoveAll();
}

void CCountry::DeleteEconomy()
{
    // Loans are freed first, then the distribution settings; the vector is cleared so no freed
    // pointer stays in it.
    ClearLoans();
    for (CDistributionSetting* pSetting : m_Distribution)
    {
        delete pSetting;
    }
    m_Distribution.clear();
}
