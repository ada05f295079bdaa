// The loan dialogs: a loan of the player's country that falls due, and a loan another country offers.
#pragma once

#include <memory>

#include "engine/data/id.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/gameui/rz5dialog.h"

class CCountry;
class COfferLoan;
class CLoan;
class CSession;

// A loan of the player's country that fell due: repaid or, by the kind, extended or refused. The loan is looked up
// by its identity in the debtor's list each time, so the dialog ends once the loan is gone; two months after the due
// date it declines by itself. Repaying needs the whole amount in the treasury.
class CRepayLoanDialog : public CRZ5Dialog
{
public:
    static constexpr char const* DIALOG_TYPE = gameinterfacenames::DEFAULT_DIALOG;
    static constexpr int32_t MONTHS_TO_ANSWER = 2;

    CRepayLoanDialog(CRZ5Gui* pGui, CGraphicsSet& set, CLoan const& loan, CCountryTag const& debtor,
                     CRZ5Date const& due);

    // Posts the payment (CPayLoanCommand) once.
    void OnAccept() override;
    // Disables "AgreeButton" while the treasury cannot pay, declines after the refusal date; false once the loan is
    // gone.
    bool IsValid() override;

    CCountryTag const& GetDebtor() const { return m_Debtor; }
    CID const& GetLoanID() const { return m_LoanID; }
    CRZ5Date const& GetRefusalDate() const { return m_RefusalDate; }
    // The loan while the debtor still owes it; null once it is gone.
    CLoan* FindLoan() const;

protected:
    CCountry* Debtor() const;
    // The texts of the kind: title, description, the two buttons and the shields.
    void SetTexts(char const* pTitle, CString const& description, char const* pDecline, CCountryTag const& shield);

private:
    CID m_LoanID;
    CCountryTag m_Debtor;
    CRZ5Date m_RefusalDate;
};

// A bank loan: repaid or extended (CExtendLoanCommand).
class CRepayBankLoanDialog final : public CRepayLoanDialog
{
public:
    CRepayBankLoanDialog(CRZ5Gui* pGui, CGraphicsSet& set, CLoan const& loan, CCountryTag const& debtor,
                         CRZ5Date const& due);
    void OnDecline() override;
};

// A loan of another country: repaid or refused (CCancelLoanCommand).
class CRepayCountryDialog final : public CRepayLoanDialog
{
public:
    CRepayCountryDialog(CRZ5Gui* pGui, CGraphicsSet& set, CLoan const& loan, CCountryTag const& debtor,
                        CRZ5Date const& due);
    void OnDecline() override;
};

// A loan another country offers the player's country: accepted ("ACCEPTLOAN") or declined ("DECLINELOAN") with the
// offer's own command, posted once. The offer is the dialog's own copy; the dialog ends without an answer once the
// offered loan is gone (taken back, or given elsewhere).
class COfferLoanDialog final : public CRZ5Dialog
{
public:
    static constexpr char const* DIALOG_TYPE = gameinterfacenames::DEFAULT_DIALOG;
    // The expiry date as the description writes it.
    static constexpr char DURATION_PATTERN[] = "dw  d , mw y";

    // The session is not owned (null: answers are not posted).
    COfferLoanDialog(CRZ5Gui* pGui, CGraphicsSet& set, CSession* pSession, COfferLoan const& offer);
    ~COfferLoanDialog() override;

    void OnAccept() override;
    void OnDecline() override;
    // Whether the offered loan still waits.
    bool IsValid() override;

    COfferLoan const& GetOffer() const { return *m_pOffer; }

private:
    void Answer(bool bAccept);

    std::unique_ptr<COfferLoan> m_pOffer;
    CSession* m_pSession;
};
