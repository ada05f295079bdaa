// CLoan: money a country owes to another country or to the bank, with its yearly interest and the day it falls due.
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/data/id.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

class CReader;
class CWriter;

class CLoan : public CReferenceObject
{
public:
    // Lender "---", no interest, no amount, the default date; not registered.
    CLoan();
    // Falls due the given number of months after today; registers under the
    // identity when asked to.
    CLoan(CCountryTag const& lender, CID const& id, int32_t interest, int32_t amount, int32_t months, bool registered);
    CLoan(CLoan const&) = delete;
    CLoan& operator=(CLoan const&) = delete;
    ~CLoan() override;

    CCountryTag const& GetLender() const { return m_Lender; }
    int32_t GetInterest() const { return m_nInterest; }
    int32_t GetAmount() const { return m_nAmount; }
    CRZ5Date const& GetExpiryDate() const { return m_ExpiryDate; }
    void SetInterest(int32_t interest) { m_nInterest = interest; }
    void SetExpiryDate(CRZ5Date const& date) { m_ExpiryDate = date; }
    // The bank lends when the lender has index 0 or its letters are "XXX".
    bool IsBankLoan() const;
    // Due on the expiry date and on every day after it.
    bool IsDue(CRZ5Date const& today) const { return m_ExpiryDate <= today; }
    // The month's interest: (interest / 1200) times the amount, the division first.
    CFixedPoint GetMonthlyInterest() const;

    // A loan whose repayment or default has been asked for on every machine
    // already; it is not asked for again until it is gone. Not saved.
    bool IsSettling() const { return m_bSettling; }
    void SetSettling(bool settling) { m_bSettling = settling; }

    // id, lender (the three letters), interest, amount, expiry_date.
    void WriteMembers(CWriter& writer) const override;
    // A lender that names no country reads as "---" (the bank); other keys go
    // to the base. Reading registers the loan under the identity read.
    void ReadMember(CReader& reader, int key) override;
    void Read(CReader& reader) override;

private:
    CCountryTag m_Lender;
    int32_t m_nInterest;
    int32_t m_nAmount;
    CRZ5Date m_ExpiryDate;
    bool m_bSettling;
};
