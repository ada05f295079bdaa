// COfferLoan: the loan a request makes, its acceptance by the borrower's score, and the answer that hands it over or frees it.
#include "game/diplomacy/offerloanaction.h"

#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/commandmembers.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/loan.h"
#include "game/diplomacy/relation.h"
#include "game/messages/messagehandler.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
CString OfferLoanText(char const* pKey)
{
    // The key is passed to CCreateText together with this file and line, and the resulting string
    // is returned.
    return CCreateText(__FILE__, __LINE__)(CString(pKey)).GetString();
}

bool AtWar(CCountry const* pActor, CCountryTag const& Recipient)
{
    // With no actor, the two do not count as at war. Only the actor's status towards the recipient
    // is consulted.
    CDiplomacyStatus const* const pStatus = pActor != nullptr ? pActor->FindRelation(Recipient) : nullptr;
    return pStatus != nullptr && pStatus->HasWar();
}

bool InRange(int32_t nValue, int32_t nLow, int32_t nHigh)
{
    // Both ends are inclusive: interest 0 and interest 100 both pass.
    return nValue >= nLow && nValue <= nHigh;
}

// The thousandths of a game number, widened so that products of terms cannot overflow.
int64_t Milli(CFixedPoint const& Value)
{
    // Example: 12.5 gives 12500.
    return Value.GetUnderlyingValue();
}

CFixedPoint OfferLoanThousandths(int32_t nRaw)
{
    CFixedPoint Value;
    // The reverse of Milli: raw thousandths become a game number, so -20 gives -0.020.
    Value.SetUnderlyingValue(nRaw);
    return Value;
}

// The terms the borrower weighs: the amount, the interest in percent and the
// months until the loan falls due.
struct SLoanTerms
{
    // These are 64-bit, so the products of terms and rates in GetAIAcceptance are computed in the
    // wide type.
    int64_t nAmount;
    int64_t nInterest;
    int64_t nMonths;
};

// The message of an answer for the local player, when the answer concerns it.
void LogAnswer(CCountry const& Lender, CCountry const& Borrower, bool bAccepted)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CCountryTag const& Player = pGame->GetPlayer();
    char const* pType = nullptr;
    CString Other;
    // The player is matched by ID against the borrower first and then the lender. An invalid
    // player tag matches neither, and no message is sent.
    if (Player.IsValid() && Player.GetID() == Borrower.GetCountryTag().GetID())
    {
        pType = bAccepted ? "ACCEPTLOAN" : "DECLINELOAN";
        Other = Lender.GetName();
    }
    else if (Player.IsValid() && Player.GetID() == Lender.GetCountryTag().GetID())
    {
        pType = bAccepted ? "ACCEPTLOANOTHER" : "DECLINELOANOTHER";
        Other = Borrower.GetName();
    }
    // A player who is neither lender nor borrower gets no message.
    if (pType != nullptr)
    {
        CMessageHandler& Handler = CMessageHandler::AccessInstance();
        CCountry const* const pPlayer = CountryOfCurrentGame(Player);
        CList<CMessageValue> Values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
        Values.Append(CMessageValue(CString("OTHER"), Other));
        Values.Append(CMessageValue(CString("MESSENGER"), Handler.GetLocalizedTitle(CString("MESSAGE_HEAD_CHAN"))));
        // The message names the borrower as its country and the lender as the other country, with
        // no callback.
        Handler.DoMessage(Handler.MakeMessage(pType, Values, Borrower.GetCountryTag(), nullptr, Lender.GetCountryTag()),
                          pGame->GetGraphicsOwner(), static_cast<void (CRZ5Idler::*)(CMessage const&)>(nullptr));
    }
}
} // namespace

COfferLoan::COfferLoan()
    : CDiplomaticAction(CCountryTag(), CCountryTag(), CRZ5Date(), REQUEST, true)
{
}

COfferLoan::COfferLoan(CCountryTag const& Actor, CCountryTag const& Recipient, int32_t nAmount, int32_t nInterest,
                       int32_t nDuration, CRZ5Date const& Date)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
    , m_nAmount(nAmount)
    , m_nDuration(nDuration)
    , m_nInterest(nInterest)
{
}

// The copy carries the loan identity but not m_pLoanUnderTest, which stays null in the new object.
COfferLoan::COfferLoan(COfferLoan const& Other)
    : CDiplomaticAction(Other)
    , m_nAmount(Other.m_nAmount)
    , m_nDuration(Other.m_nDuration)
    , m_nInterest(Other.m_nInterest)
    , m_LoanID(Other.m_LoanID)
{
}

COfferLoan::~COfferLoan() = default;

std::unique_ptr<CDiplomaticActionCommand> COfferLoan::CreateCommand()
{
    if (IsRequest())
    {
        // Only a request gets a fresh identity, and it gets it before the base builds the command.
        // The command therefore carries it, and ExecuteRequest on each machine makes the loan
        // under that same identity. An answer keeps the identity it was read with.
        m_LoanID = CReferenceObject::GetUniqueID();
    }
    return CDiplomaticAction::CreateCommand();
}

bool COfferLoan::HasValidTerms() const
{
    return InRange(m_nAmount, MIN_AMOUNT, MAX_AMOUNT) && InRange(m_nInterest, MIN_INTEREST, MAX_INTEREST) &&
           InRange(m_nDuration, MIN_DURATION, MAX_DURATION);
}

CLoan* COfferLoan::FindOfferedLoan() const
{
    CCountry const* const pLender = GetActorCountry();
    // An identity that is not dynamic is refused before any object lookup.
    if (pLender == nullptr || !m_LoanID.IsDynamic())
    {
        return nullptr;
    }
    // The identity comes from the wire: only a loan that this lender offered,
    // and that is the object registered under it, is the offer's loan.
    auto* const pLoan = dynamic_cast<CLoan*>(CReferenceObject::GetObjectFromID(m_LoanID, CString()));
    // The object must be a CLoan, and it must be the very pointer that the lender keeps under that
    // identity. An object registered under the same ID that the lender does not hold yields null.
    if (pLoan == nullptr || pLender->FindOfferedLoan(m_LoanID) != pLoan)
    {
        return nullptr;
    }
    return pLoan;
}

bool COfferLoan::IsValid() const
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    if (pActor == nullptr || pRecipient == nullptr || pActor == pRecipient || AtWar(pActor, GetRecipient()))
    {
        return false;
    }
    // A request must not find its identity in use. Once its loan exists under the identity, the
    // same request no longer validates.
    if (IsRequest())
    {
        // A new loan needs terms within their ranges and an identity no object holds.
        return HasValidTerms() && m_LoanID.IsDynamic() &&
               CReferenceObject::GetObjectFromID(m_LoanID, CString()) == nullptr;
    }
    // An answer is valid only while the lender still holds the loan. TakeOfferedLoan in the first
    // answer removes it, so any later answer is invalid.
    return FindOfferedLoan() != nullptr;
}

bool COfferLoan::IsSelecable() const
{
    // Only the base test and war are checked here. Terms and identity are left to IsValid.
    return CDiplomaticAction::IsSelecable() && !AtWar(GetActorCountry(), GetRecipient());
}

int COfferLoan::GetToken() const
{
    return KEYWORD_OFFERLOAN;
}

std::unique_ptr<CDiplomaticAction> COfferLoan::Clone() const
{
    return std::make_unique<COfferLoan>(*this);
}

CString COfferLoan::GetDescription() const
{
    return OfferLoanText(AtWar(GetActorCountry(), GetRecipient()) ? "OFFER_LOAN_HAS_WAR" : "OFFER_LOAN_DESCR");
}

CString COfferLoan::GetRequestDescription() const
{
    return OfferLoanText("OFFER_LOAN_REQ_DESCR");
}

int32_t COfferLoan::GetAIAcceptance() const
{
    CCountry const* const pLender = GetActorCountry();
    CCountry const* const pBorrower = GetRecipientCountry();
    if (pLender == nullptr || pBorrower == nullptr)
    {
        return 0;
    }
    // A loan set by GetTempAIAcceptance comes first, then the registered loan. The months are
    // those left until its expiry. Without either, the offer's own terms and duration are used.
    CLoan const* pLoan = m_pLoanUnderTest != nullptr ? m_pLoanUnderTest : FindOfferedLoan();
    int const nToday = CCurrentGameState::Today().GetTotalMonths();
    SLoanTerms const Terms = pLoan != nullptr
                                 ? SLoanTerms{pLoan->GetAmount(), pLoan->GetInterest(),
                                              pLoan->GetExpiryDate().GetTotalMonths() - static_cast<int64_t>(nToday)}
                                 : SLoanTerms{m_nAmount, m_nInterest, m_nDuration};

    // r = interest / 100, kept as thousandths: interest × 10.
    int64_t const nRate = Terms.nInterest * 10;
    // Interest of 0 or 1 percent is accepted outright, before any other test.
    if (nRate <= 10)
    {
        return 100;
    }
    // Interest above 25 percent refuses. The later tests can only clear the flag, never set it
    // again.
    bool bAcceptable = nRate <= 250;

    // The amount is scaled to thousandths to match the Milli values it is compared with.
    int64_t const nAmount = Terms.nAmount * 1000;
    int64_t const nIncome = Milli(pBorrower->GetEstimatedMonthlyIncome());
    int64_t const nTreasury = Milli(pBorrower->GetTreasury());
    int64_t nOwed = 0;
    // The amount of every loan the borrower already holds is added up, in thousandths.
    for (CLoan const* pHeld : pBorrower->GetLoans())
    {
        nOwed += static_cast<int64_t>(pHeld->GetAmount()) * 1000;
    }
    int64_t const nLenderIncome = Milli(pLender->GetEstimatedMonthlyIncome());
    int64_t const nLenderLoanIncome = Milli(pLender->GetLedger().GetLastMonthsIncome(INCOME_LOAN));

    // The new amount plus all amounts owed, compared with the treasury plus 250 times the monthly
    // income, all in thousandths.
    if (nAmount + nOwed > nTreasury + 250 * nIncome)
    {
        bAcceptable = false;
    }
    // The amount times the rate is A × r in thousandths. Example: amount 1000 at interest 5 gives
    // 1000 × 50 = 50000. Against a monthly income of 4.0 (4000), 12 × 4000 = 48000, so the loan is
    // refused.
    if (Terms.nAmount * nRate > 12 * nIncome)
    {
        bAcceptable = false;
    }
    // A treasury larger than 24 months of income refuses any loan.
    if (nTreasury > 24 * nIncome)
    {
        bAcceptable = false;
    }
    // r × A × M above A: in thousandths, rate × A × M above A × 1000.
    if (nRate * Terms.nAmount * Terms.nMonths > nAmount)
    {
        bAcceptable = false;
    }
    // Example: amount 10 against an income of 3.0 gives 10000 < 12000, so the loan is refused as
    // too small.
    if (nAmount < 4 * nIncome)
    {
        bAcceptable = false;
    }
    // The lender's side: loan income last month above a tenth of its estimated monthly income
    // refuses.
    if (nLenderLoanIncome > nLenderIncome / 10)
    {
        bAcceptable = false;
    }
    return bAcceptable ? 100 : 0;
}

int32_t COfferLoan::GetTempAIAcceptance(CLoan const* pLoan)
{
    // The pointer is set only for this one call and cleared straight after. It is not owned and
    // must outlive the call.
    m_pLoanUnderTest = pLoan;
    int32_t const nResult = GetAIAcceptance();
    m_pLoanUnderTest = nullptr;
    return nResult;
}

void COfferLoan::Execute()
{
    if (IsRequest())
    {
        // The request makes the loan, and the answer hands it over or frees it.
        ExecuteRequest();
    }
    else
    {
        ExecuteAnswer();
    }
}

void COfferLoan::ExecuteRequest()
{
    CCountry* const pLender = GetActorCountry();
    // These are the same tests as the request branch of IsValid, made again at execution. An
    // identity already taken makes nothing, so running the request twice makes one loan.
    if (pLender == nullptr || !HasValidTerms() || !m_LoanID.IsDynamic() ||
        CReferenceObject::GetObjectFromID(m_LoanID, CString()) != nullptr)
    {
        return;
    }
    // The lender keeps the new loan in its offered list until the answer takes it out.
    pLender->AddOfferedLoan(new CLoan(GetActor(), m_LoanID, m_nInterest, m_nAmount, m_nDuration, true));
}

void COfferLoan::ExecuteAnswer()
{
    CCountry* const pLender = GetActorCountry();
    CCountry* const pBorrower = GetRecipientCountry();
    CLoan* const pLoan = FindOfferedLoan();
    if (pLender == nullptr || pBorrower == nullptr || pLoan == nullptr)
    {
        return;
    }
    // Out of the lender's hands either way, so a second answer finds nothing.
    pLender->TakeOfferedLoan(pLoan);
    bool const bAccepted = GetType() == ACCEPTED;
    if (bAccepted)
    {
        // On acceptance, the borrower's list takes the loan. The amount is booked as loan income
        // for the borrower and as a loan expense for the lender, and the borrower loses 0.020
        // prestige.
        pBorrower->AddLoan(pLoan);
        CFixedPoint const Amount(static_cast<int>(pLoan->GetAmount()));
        pBorrower->AddIncome(INCOME_LOAN, Amount);
        pLender->AddExpense(EXPENSE_LOAN, Amount);
        pBorrower->AddPrestige(OfferLoanThousandths(-20));
    }
    // The message needs only the two countries, so it is sent for both outcomes before a refused
    // loan is deleted.
    LogAnswer(*pLender, *pBorrower, bAccepted);
    if (!bAccepted)
    {
        // A refused loan is deleted. It was already removed from the lender's list above, so no
        // list still holds it.
        delete pLoan;
    }
}

void COfferLoan::WriteMembers(CWriter& Writer) const
{
    CDiplomaticAction::WriteMembers(Writer);
    // The terms follow the base keys in a fixed order. ReadMember accepts them in any order.
    WriteMemberValue(Writer, KEYWORD_AMOUNT, m_nAmount);
    WriteMemberValue(Writer, KEYWORD_DURATION, m_nDuration);
    WriteMemberValue(Writer, KEYWORD_INTEREST, m_nInterest);
    WriteMemberValue(Writer, KEYWORD_LOAN, m_LoanID);
}

void COfferLoan::ReadMember(CReader& Reader, int nKey)
{
    // pTerm and its bounds are filled by the switch. The loan identity and unknown keys return
    // early without any range test.
    int32_t* pTerm = nullptr;
    int32_t nLow = 0;
    int32_t nHigh = 0;
    switch (nKey)
    {
    case KEYWORD_AMOUNT:
        pTerm = &m_nAmount;
        nLow = MIN_AMOUNT;
        nHigh = MAX_AMOUNT;
        break;
    case KEYWORD_DURATION:
        pTerm = &m_nDuration;
        nLow = MIN_DURATION;
        nHigh = MAX_DURATION;
        break;
    case KEYWORD_INTEREST:
        pTerm = &m_nInterest;
        nLow = MIN_INTEREST;
        nHigh = MAX_INTEREST;
        break;
    case KEYWORD_LOAN:
        ReadMemberValue(Reader, m_LoanID);
        return;
    default:
        CDiplomaticAction::ReadMember(Reader, nKey);
        return;
    }
    ReadMemberValue(Reader, *pTerm);
    // An out-of-range term only logs. HasValidTerms then fails, so IsValid and ExecuteRequest
    // refuse the offer.
    if (!InRange(*pTerm, nLow, nHigh))
    {
        // Kept as read, so that the offer is refused rather than changed.
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "A loan offer reads a term of " << *pTerm << " outside " << nLow << ".." << nHigh
            << "; the offer will be refused" << std::endl;
    }
}

// The loans a country has offered

void CCountry::AddOfferedLoan(CLoan* pLoan)
{
    // A null loan is ignored, so the list never holds null.
    if (pLoan != nullptr)
    {
        m_OfferedLoans.Append(pLoan);
    }
}

CLoan* CCountry::FindOfferedLoan(CID const& id) const
{
    // A null identity finds nothing. Otherwise the first offered loan whose ID matches is
    // returned.
    if (id.IsNull())
    {
        return nullptr;
    }
    for (CLoan* pLoan : m_OfferedLoans)
    {
        if (pLoan->GetID() == id)
        {
            return pLoan;
        }
    }
    return nullptr;
}

bool CCountry::TakeOfferedLoan(CLoan* pLoan)
{
    // Returns false for null or for a loan the list does not hold. The loan is removed from the
    // list, not freed.
    return pLoan != nullptr && m_OfferedLoans.Remove(pLoan);
}
