// CWarSubsidy: one country starts or stops paying another a monthly subsidy.
#pragma once

#include <cstdint>
#include <memory>

#include "game/diplomacy/diplomaticaction.h"

// Needs no answer: the request starts (value true) or stops (value false) the
// subsidies relation at once.
class CWarSubsidy final : public CDiplomaticAction
{
public:
    // What a subsidy may carry; a start outside these is refused. A stop
    // carries its terms only for the message and takes 0 as well.
    static constexpr int32_t MIN_AMOUNT = 1;
    static constexpr int32_t MAX_AMOUNT = 99999;
    static constexpr int32_t MIN_DURATION = 1;
    static constexpr int32_t MAX_DURATION = 600;

    // A start from "---" to "---", with no terms.
    CWarSubsidy();
    CWarSubsidy(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date, bool bStart,
                int32_t nDuration, int32_t nAmount);
    CWarSubsidy(CWarSubsidy const& Other);
    CWarSubsidy& operator=(CWarSubsidy const&) = delete;
    ~CWarSubsidy() override;

    void Execute() override;
    CString GetDescription() const override;
    CString GetRequestDescription() const override;
    bool IsValid() const override;
    bool IsSelecable() const override;
    int GetToken() const override;
    std::unique_ptr<CDiplomaticAction> Clone() const override;
    int32_t GetAIAcceptance() const override { return 0; }
    bool RequireAcceptance() const override { return false; }
    CString GetTag() const override { return CString(GetValue() ? "WAR_SUBSIDIES" : "WARSUB_CANCEL"); }

    int32_t GetAmount() const { return m_nAmount; }
    int32_t GetDuration() const { return m_nDuration; }
    void SetAmount(int32_t nAmount) { m_nAmount = nAmount; }
    void SetDuration(int32_t nDuration) { m_nDuration = nDuration; }
    // A start's amount and duration within their ranges; a stop's not negative and not above the maximum.
    bool HasValidTerms() const;

    // The base keys, then duration, amount.
    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

private:
    int32_t m_nDuration = 0;
    int32_t m_nAmount = 0;
};
