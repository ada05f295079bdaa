// Economy commands: bank loans and bankruptcy, war taxes, budget boosts, merchants, maintenance and investment.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/session/commandmembers.h"
#include "game/commands/gamecommand.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

// The objects the commands refer to by identity.
class CLoan;

// A country takes a bank loan, which every machine registers under the identity carried.
class CTakeBankLoanCommand : public CGameCommand<CTakeBankLoanCommand, KEYWORD_TAKE_BANK_LOAN, false>
{
public:
    static constexpr char CLASS_NAME[] = "CTakeBankLoanCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_ID, Self.m_LoanIdentity);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    CID const& GetLoanIdentity() const { return m_LoanIdentity; }
    void Set(CCountryTag const& country, CID const& loanIdentity)
    {
        m_Country = country;
        m_LoanIdentity = loanIdentity;
    }
    // A country of the game that may take a bank loan, under an identity no object holds yet.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    CID m_LoanIdentity;
};

// A country declares bankruptcy.
class CGoBankruptCommand : public CGameCommand<CGoBankruptCommand, KEYWORD_GO_BANKRUPT, false>
{
public:
    static constexpr char CLASS_NAME[] = "CGoBankruptCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }

    void SetCountry(CCountryTag const& country) { m_Country = country; }
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
};

// A country raises war taxes.
class CTakeWartaxesCommand : public CGameCommand<CTakeWartaxesCommand, KEYWORD_TAKE_WARTAXES, false>
{
public:
    static constexpr char CLASS_NAME[] = "CTakeWartaxesCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }

    void SetCountry(CCountryTag const& country) { m_Country = country; }
    // A country of the game that may raise war taxes now.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
};

// A country boosts one budget setting.
class CBoostCommand : public CGameCommand<CBoostCommand, KEYWORD_BOOST, false>
{
public:
    static constexpr char CLASS_NAME[] = "CBoostCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_TAG, Self.m_BudgetTag);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    CString const& GetBudgetTag() const { return m_BudgetTag; }
    void Set(CCountryTag const& country, CString const& budgetTag)
    {
        m_Country = country;
        m_BudgetTag = budgetTag;
    }
    // A country of the game with the money a boost costs.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    CString m_BudgetTag;
};

// A country defaults on a loan.
class CCancelLoanCommand : public CGameCommand<CCancelLoanCommand, KEYWORD_CANCEL_LOAN, false>
{
public:
    static constexpr char CLASS_NAME[] = "CCancelLoanCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_LOAN, Self.m_Loan);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    CRef<CLoan> const& GetLoan() const { return m_Loan; }

    void Set(CCountryTag const& country, CRef<CLoan> const& loan)
    {
        m_Country = country;
        m_Loan = loan;
    }
    // The loan must be one the country holds.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    CRef<CLoan> m_Loan;
};

// A country extends a loan.
class CExtendLoanCommand : public CGameCommand<CExtendLoanCommand, KEYWORD_EXTEND_LOAN, false>
{
public:
    static constexpr char CLASS_NAME[] = "CExtendLoanCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_LOAN, Self.m_Loan);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    CRef<CLoan> const& GetLoan() const { return m_Loan; }

    void Set(CCountryTag const& country, CRef<CLoan> const& loan)
    {
        m_Country = country;
        m_Loan = loan;
    }
    // The loan must be one the country holds.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    CRef<CLoan> m_Loan;
};

// A country pays a loan back.
class CPayLoanCommand : public CGameCommand<CPayLoanCommand, KEYWORD_PAY_LOAN, false>
{
public:
    static constexpr char CLASS_NAME[] = "CPayLoanCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_LOAN, Self.m_Loan);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    CRef<CLoan> const& GetLoan() const { return m_Loan; }

    void Set(CCountryTag const& country, CRef<CLoan> const& loan)
    {
        m_Country = country;
        m_Loan = loan;
    }
    // The loan must be one the country holds.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    CRef<CLoan> m_Loan;
};

// A country's army and navy maintenance.
class CChangeMaintenanceCommand : public CGameCommand<CChangeMaintenanceCommand, KEYWORD_CHANGE_MAINTENANCE, false>
{
public:
    static constexpr char CLASS_NAME[] = "CChangeMaintenanceCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_LAND_MAINTENANCE, Self.m_LandMaintenance);
        Visit(KEYWORD_NAVAL_MAINTENANCE, Self.m_NavalMaintenance);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    CFixedPoint const& GetLandMaintenance() const { return m_LandMaintenance; }
    CFixedPoint const& GetNavalMaintenance() const { return m_NavalMaintenance; }

    void Set(CCountryTag const& country, CFixedPoint land, CFixedPoint naval)
    {
        m_Country = country;
        m_LandMaintenance = land;
        m_NavalMaintenance = naval;
    }
    // Both sliders within 0..1.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    CFixedPoint m_LandMaintenance;
    CFixedPoint m_NavalMaintenance;
};

// A country's budget shares, one per budget setting.
class CChangeInvestmentCommand : public CGameCommand<CChangeInvestmentCommand, KEYWORD_CHANGE_INVESTMENT, false>
{
public:
    static constexpr char CLASS_NAME[] = "CChangeInvestmentCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_DATA, Self.m_Shares);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    CArray<CFixedPoint> const& GetShares() const { return m_Shares; }
    void Set(CCountryTag const& country, CArray<CFixedPoint> const& shares)
    {
        m_Country = country;
        m_Shares = shares;
    }
    // A country of the game, at most one share per budget setting, each within 0..1.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    CArray<CFixedPoint> m_Shares;
};

// A country sends a merchant to the centre of trade of a province.
class CSendMerchantCommand : public CGameCommand<CSendMerchantCommand, KEYWORD_SEND_MERCHANT, false>
{
public:
    static constexpr char CLASS_NAME[] = "CSendMerchantCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_LOCATION, Self.m_nCenterOfTrade);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    int32_t GetCenterOfTrade() const { return m_nCenterOfTrade; }
    void Set(CCountryTag const& country, int32_t centreProvince)
    {
        m_Country = country;
        m_nCenterOfTrade = centreProvince;
    }
    // A country of the game that may send a merchant to the centre seated in the province.
    bool IsValid() const override;
    void Execute() override;

private:
    CCountryTag m_Country;
    int32_t m_nCenterOfTrade = -1;
};
