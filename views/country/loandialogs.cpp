// The two repayment dialogs and the loan offer dialog: their texts and the commands their answers post.
#include "views/country/loandialogs.h"

#include <string>

#include "engine/session/session.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/loan.h"
#include "game/diplomacy/offerloanaction.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"

namespace
{
// Creates a text from a key and passes the call site's file and line to CCreateText along with it;
// the dialogs below build every title, button and description this way.
CText AnswerText(char const* pKey)
{
    return CCreateText(__FILE__, __LINE__)(CString(pKey));
}

// Resolves a text under the settings' current text condition, so every string these dialogs show
// is localised the same way.
CString AnswerLocalised(CText const& text)
{
    return text.GetString(CSettings::AccessInstance().GetTextCondition());
}

// Plain decimal digits from std::to_string with no grouping: 1500 gives "1500" and -20 gives
// "-20".
CString AnswerNumber(int32_t value)
{
    return CString(std::to_string(value).c_str());
}
} // namespace

CRepayLoanDialog::CRepayLoanDialog(CRZ5Gui* pGui, CGraphicsSet& set, CLoan const& loan, CCountryTag const& debtor,
                                   CRZ5Date const& due)
    : CRZ5Dialog(pGui, set, CString(DIALOG_TYPE)),
      m_LoanID(loan.GetID()),
      m_Debtor(debtor),
      m_RefusalDate(due)
{
    // The refusal date is the due date plus MONTHS_TO_ANSWER. A loan due in March gets a refusal
    // date in May, and IsValid declines the dialog once the game date passes it.
    m_RefusalDate.AddMonths(MONTHS_TO_ANSWER);
}

CCountry* CRepayLoanDialog::Debtor() const
{
    // The debtor is found by tag on each call, not held as a pointer, so a country that has left
    // the current game gives null.
    return CountryOfCurrentGame(m_Debtor);
}

CLoan* CRepayLoanDialog::FindLoan() const
{
    CCountry const* const pDebtor = Debtor();
    // The loan is looked up by its ID in the debtor's own list. Null means the debtor or the loan
    // is gone, and IsValid reads that as the dialog's end.
    return pDebtor != nullptr ? pDebtor->FindLoan(m_LoanID) : nullptr;
}

void CRepayLoanDialog::SetTexts(char const* pTitle, CString const& description, char const* pDecline,
                                CCountryTag const& shield)
{
    SetTitle(AnswerLocalised(AnswerText(pTitle)));
    SetDescription(description);
    SetButtonText(AGREE_BUTTON, AnswerLocalised(AnswerText("REPAYLOAN")));
    SetButtonText(DECLINE_BUTTON, AnswerLocalised(AnswerText(pDecline)));
    SetLeftCountry(shield);
    SetRightCountry(shield);
}

void CRepayLoanDialog::OnAccept()
{
    // Guarded by IsAnswered so the payment goes out only for an unanswered dialog. The base
    // OnAccept below still runs either way.
    if (!IsAnswered())
    {
        CCountry* const pDebtor = Debtor();
        if (CLoan* const pLoan = FindLoan(); pLoan != nullptr && pDebtor != nullptr)
        {
            pDebtor->PayLoan(pLoan);
        }
    }
    CRZ5Dialog::OnAccept();
}

bool CRepayLoanDialog::IsValid()
{
    CLoan const* const pLoan = FindLoan();
    CCountry const* const pDebtor = Debtor();
    if (pLoan == nullptr || pDebtor == nullptr)
    {
        return false;
    }
    // Agree is enabled only when the amount fits the truncated treasury. With a treasury of 99.7
    // (truncated to 99) and a loan of 100, Agree stays disabled.
    EnableAgree(pLoan->GetAmount() <= pDebtor->GetTreasury().GetTruncated());
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // The comparison is strict, so the dialog stays open on the refusal date itself. OnDecline is
    // virtual, so the kind's own override (extend or cancel) runs.
    if (pGame != nullptr && pGame->GetDate() > m_RefusalDate)
    {
        OnDecline();
    }
    return true;
}

CRepayBankLoanDialog::CRepayBankLoanDialog(CRZ5Gui* pGui, CGraphicsSet& set, CLoan const& loan,
                                           CCountryTag const& debtor, CRZ5Date const& due)
    : CRepayLoanDialog(pGui, set, loan, debtor, due)
{
    CText description = AnswerText("REPAYBANKLOAN_DESC");
    // The AMOUNT placeholder gets the loan's amount as plain digits.
    description.Set(CString("AMOUNT"), AnswerNumber(loan.GetAmount()));
    SetTexts("REPAYBANKLOAN_TITLE", AnswerLocalised(description), "EXTENDLOAN", debtor);
}

void CRepayBankLoanDialog::OnDecline()
{
    if (!IsAnswered())
    {
        CCountry* const pDebtor = Debtor();
        if (CLoan* const pLoan = FindLoan(); pLoan != nullptr && pDebtor != nullptr)
        {
            // For a bank loan, declining extends the loan instead of refusing it.
            pDebtor->ExtendLoan(pLoan);
        }
    }
    CRZ5Dialog::OnDecline();
}

CRepayCountryDialog::CRepayCountryDialog(CRZ5Gui* pGui, CGraphicsSet& set, CLoan const& loan,
                                         CCountryTag const& debtor, CRZ5Date const& due)
    : CRepayLoanDialog(pGui, set, loan, debtor, due)
{
    CText description = AnswerText("REPAYCOUNTRY_DESC");
    description.Set(CString("AMOUNT"), AnswerNumber(loan.GetAmount()));
    CCountry const* const pLender = CountryOfCurrentGame(loan.GetLender());
    // Uses the lender's name, or its tag string when the lender is not in the current game.
    description.Set(CString("COUNTRY"), pLender != nullptr ? pLender->GetName() : loan.GetLender().GetTagString());
    // Both shields show the lender here, while the bank dialog shows the debtor.
    SetTexts("REPAYCOUNTRY_TITLE", AnswerLocalised(description), "REFUSEPAY", loan.GetLender());
}

void CRepayCountryDialog::OnDecline()
{
    if (!IsAnswered())
    {
        CCountry* const pDebtor = Debtor();
        if (CLoan* const pLoan = FindLoan(); pLoan != nullptr && pDebtor != nullptr)
        {
            // Refusing a country's loan cancels it.
            pDebtor->CancelLoan(pLoan);
        }
    }
    CRZ5Dialog::OnDecline();
}

COfferLoanDialog::COfferLoanDialog(CRZ5Gui* pGui, CGraphicsSet& set, CSession* pSession, COfferLoan const& offer)
    : CRZ5Dialog(pGui, set, CString(DIALOG_TYPE)),
      m_pOffer(std::make_unique<COfferLoan>(offer)),
      m_pSession(pSession)
{
    // The amount and interest come from the offered loan if it can be found, otherwise from the
    // offer itself. Without the loan the DURATION placeholder is empty.
    CLoan const* const pLoan = m_pOffer->FindOfferedLoan();
    CText description = AnswerText("OFFERLOAN_DESC");
    description.Set(CString("AMOUNT"), AnswerNumber(pLoan != nullptr ? pLoan->GetAmount() : m_pOffer->GetAmount()));
    description.Set(CString("INTEREST"),
                    AnswerNumber(pLoan != nullptr ? pLoan->GetInterest() : m_pOffer->GetInterest()));
    description.Set(CString("DURATION"), pLoan != nullptr ? pLoan->GetExpiryDate().GetString(
                                                                CString(DURATION_PATTERN),
                                                                CSettings::AccessInstance().GetTextCondition())
                                                          : CString());
    CCountryTag const& lender = m_pOffer->GetActor();
    CCountry const* const pLender = CountryOfCurrentGame(lender);
    description.Set(CString("COUNTRY"), pLender != nullptr ? pLender->GetName() : lender.GetTagString());
    SetTitle(AnswerLocalised(AnswerText("OFFERLOAN_TITLE")));
    SetDescription(AnswerLocalised(description));
    SetButtonText(AGREE_BUTTON, AnswerLocalised(AnswerText("ACCEPTLOAN")));
    SetButtonText(DECLINE_BUTTON, AnswerLocalised(AnswerText("DECLINELOAN")));
    SetLeftCountry(lender);
    SetRightCountry(lender);
}

// Defined here, where COfferLoan is a complete type, because the unique_ptr's deleter needs the
// full type while the header only forward-declares it.
COfferLoanDialog::~COfferLoanDialog() = default;

void COfferLoanDialog::Answer(bool bAccept)
{
    if (IsAnswered())
    {
        return;
    }
    // The dialog's copy is marked accepted or declined before it builds its command, so the
    // command carries the answer. release() hands the raw pointer over to Post.
    m_pOffer->SetType(bAccept ? CDiplomaticAction::ACCEPTED : CDiplomaticAction::DECLINED);
    // With a null session the copy's type is still set, but nothing is posted.
    if (m_pSession != nullptr)
    {
        m_pSession->Post(m_pOffer->CreateCommand().release(), false);
    }
}

void COfferLoanDialog::OnAccept()
{
    Answer(true);
    CRZ5Dialog::OnAccept();
}

void COfferLoanDialog::OnDecline()
{
    Answer(false);
    CRZ5Dialog::OnDecline();
}

bool COfferLoanDialog::IsValid()
{
    // The dialog lives only as long as the offered loan can still be found.
    return m_pOffer->FindOfferedLoan() != nullptr;
}
