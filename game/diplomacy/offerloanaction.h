// COfferLoan: one country lends money to another, which accepts or declines the loan.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/data/id.h"
#include "game/diplomacy/diplomaticaction.h"

class CLoan;

// The request makes the loan on every machine, registered under the offer's
// loan identity and held by the lender until the answer comes; an acceptance
// hands it to the recipient with the money, a refusal frees it.
class COfferLoan final : public CDiplomaticAction
{
public:
    // The terms a loan offer may carry; others are refused.
    static constexpr int32_t MIN_AMOUNT = 1;
    static constexpr int32_t MAX_AMOUNT = 99999;
    static constexpr int32_t MIN_INTEREST = 0;
    static constexpr int32_t MAX_INTEREST = 100;
    static constexpr int32_t MIN_DURATION = 1;
    static constexpr int32_t MAX_DURATION = 600;

    // A request of value true from "---" to "---", with no terms.
    COfferLoan();
    COfferLoan(CCountryTag const& Actor, CCountryTag const& Recipient, int32_t nAmount, int32_t nInterest,
               int32_t nDuration, CRZ5Date const& Date);
    COfferLoan(COfferLoan const& Other);
    COfferLoan& operator=(COfferLoan const&) = delete;
    ~COfferLoan() override;

    // A request gets a new loan identity first.
    std::unique_ptr<CDiplomaticActionCommand> CreateCommand() override;
    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    bool IsValid() const override;
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    // All or nothing: 100 or 0.
    int32_t GetAIAcceptance() const override;
    bool RequireAcceptance() const override { return IsRequest(); }
    CString GetTag() const override { return CString("OFFERLOAN"); }

    // The acceptance against a loan that is not registered (planning).
    int32_t GetTempAIAcceptance(CLoan const* pLoan);

    int32_t GetAmount() const { return m_nAmount; }
    int32_t GetInterest() const { return m_nInterest; }
    int32_t GetDuration() const { return m_nDuration; }
    CID const& GetLoanID() const { return m_LoanID; }
    void SetAmount(int32_t nAmount) { m_nAmount = nAmount; }
    void SetIntrest(int32_t nInterest) { m_nInterest = nInterest; }
    void SetDuration(int32_t nDuration) { m_nDuration = nDuration; }
    void SetLoanID(CID const& id) { m_LoanID = id; }
    // Amount, interest and duration are within their ranges.
    bool HasValidTerms() const;
    // The loan this offer made and that waits for the answer: the lender
    // holds it under the loan identity. Null when there is none.
    CLoan* FindOfferedLoan() const;

    // The base keys, then amount, duration, interest, loan.
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

private:
    void ExecuteRequest();
    void ExecuteAnswer();

    int32_t m_nAmount = 0;
    int32_t m_nDuration = 0;
    int32_t m_nInterest = 0;
    CID m_LoanID;
    CLoan const* m_pLoanUnderTest = nullptr; // not owned; set only inside GetTempAIAcceptance
};
