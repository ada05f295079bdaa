// CSellProvince: the buyer's score for a province on offer, and the sale itself.
#include "game/diplomacy/sellprovinceaction.h"

#include <ostream>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/commandmembers.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/script/eventmanager.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Looks up the key in the localisation and returns its text; the file and line go to the text
// creator with the key.
CString SellProvinceText(char const* pKey)
{
    return CCreateText(__FILE__, __LINE__)(CString(pKey)).GetString();
}

// Stores the raw number as the fixed point's underlying value rather than converting a whole
// number, so -10 here is ten units of the fixed point's resolution, not ten points.
CFixedPoint SellProvinceThousandths(int32_t nRaw)
{
    CFixedPoint Value;
    Value.SetUnderlyingValue(nRaw);
    return Value;
}

// A province's name is a localisation key.
CString NameOf(CProvince const& Province)
{
    // Only the name key goes through the localisation; the province object itself is not passed
    // on.
    return CCreateText(__FILE__, __LINE__)(Province.GetName()).GetString();
}

// An invalid first tag never matches, not even another invalid tag, so an empty player tag counts
// as nobody.
bool SameCountry(CCountryTag const& First, CCountryTag const& Second)
{
    return First.IsValid() && First.GetID() == Second.GetID();
}

// The province borders a province the buyer owns.
bool BordersBuyer(CCurrentGameState const& Game, CProvince const& Province, CCountryTag const& Buyer)
{
    // Without a template the province has no known neighbours and so never borders the buyer.
    CProvinceTemplate const* const pTemplate = Province.GetTemplate();
    if (pTemplate == nullptr)
    {
        return false;
    }
    for (int32_t nIndex = 0; nIndex < pTemplate->GetNumberOfAdjacencies(); ++nIndex)
    {
        // Neighbour ids that resolve to no province of the game are skipped rather than ending the
        // search.
        CProvince const* const pNeighbour = eventworld::ProvinceOfGame(Game, pTemplate->GetNeighbour(nIndex));
        if (pNeighbour != nullptr && SameCountry(pNeighbour->GetOwner(), Buyer))
        {
            return true;
        }
    }
    return false;
}
} // namespace

// No province is set here: m_nProvince keeps NO_PROVINCE and m_nPrice keeps 0, which lies inside
// the price range.
CSellProvince::CSellProvince()
    : CDiplomaticAction(CCountryTag(), CCountryTag(), CRZ5Date(), REQUEST, true)
{
}

CSellProvince::CSellProvince(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date,
                             int32_t nPrice, int32_t nProvince)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, true)
    , m_nProvince(nProvince)
    , m_nPrice(nPrice)
{
}

CSellProvince::CSellProvince(CSellProvince const& Other)
    : CDiplomaticAction(Other)
    , m_nProvince(Other.m_nProvince)
    , m_nPrice(Other.m_nPrice)
{
}

CSellProvince::~CSellProvince() = default;

CProvince* CSellProvince::FindProvince() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // A negative id, NO_PROVINCE included, or a missing game gives null without a lookup.
    return pGame != nullptr && m_nProvince >= 0 ? eventworld::ProvinceOfGame(*pGame, m_nProvince) : nullptr;
}

bool CSellProvince::PassesCommonTests(bool bProvinceRequired) const
{
    CCountry const* const pSeller = GetActorCountry();
    CCountry const* const pBuyer = GetRecipientCountry();
    // The price range is inclusive, 0..99999, and a country cannot sell to itself.
    if (pSeller == nullptr || pBuyer == nullptr || pSeller == pBuyer || m_nPrice < MIN_PRICE || m_nPrice > MAX_PRICE)
    {
        return false;
    }
    // A missing status counts as no war; only an existing status at war refuses the sale.
    CDiplomacyStatus const* const pStatus = pSeller->FindRelation(GetRecipient());
    if (pStatus != nullptr && pStatus->HasWar())
    {
        return false;
    }
    // With no province chosen, the outcome depends only on the caller: IsSelecable passes here and
    // IsValid fails.
    if (m_nProvince < 0)
    {
        return !bProvinceRequired;
    }
    CProvince const* const pProvince = FindProvince();
    // Both owner and controller must be the seller, so a province the seller owns but an enemy
    // occupies cannot be sold.
    return pProvince != nullptr && SameCountry(pProvince->GetOwner(), GetActor()) &&
           SameCountry(pProvince->GetController(), GetActor());
}

bool CSellProvince::IsValid() const
{
    // A sale must name the province by the time it executes: the price is
    // never paid for nothing.
    return PassesCommonTests(true);
}

bool CSellProvince::IsSelecable() const
{
    // The base class's check runs first; the sale's own tests only run if it passes.
    return CDiplomaticAction::IsSelecable() && PassesCommonTests(false);
}

int CSellProvince::GetToken() const
{
    return KEYWORD_SELLPROV;
}

std::unique_ptr<CDiplomaticAction> CSellProvince::Clone() const
{
    return std::make_unique<CSellProvince>(*this);
}

CString CSellProvince::GetDescription() const
{
    return SellProvinceText("SELLPROVTITLE");
}

CString CSellProvince::GetRequestDescription() const
{
    return SellProvinceText("SELLPROV_REQDESC");
}

int32_t CSellProvince::GetAIAcceptance() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pBuyer = GetRecipientCountry();
    CProvince const* const pProvince = FindProvince();
    // Any of these gaps gives the lowest answer, 0, rather than a score.
    if (pGame == nullptr || pBuyer == nullptr || pProvince == nullptr || m_nPrice < MIN_PRICE ||
        m_nPrice > MAX_PRICE)
    {
        return 0;
    }
    CCountryTag const& Buyer = GetRecipient();
    int64_t const nPrice = m_nPrice;

    // In thousandths, widened: (base tax × 25) / (price + 1), kept within 1..40.
    int64_t nScore = static_cast<int64_t>(pProvince->GetBaseTax().GetUnderlyingValue()) * 25 / (nPrice + 1);
    // The clamp bounds the price term to 1..40 points; the price + 1 divisor keeps a price of 0
    // from dividing by zero. Example: an underlying base tax of 5000 at price 99 gives 5000 × 25 /
    // 100 = 1250, inside the bounds; at price 0 it gives 125000, clamped to 40000.
    nScore = nScore > 40000 ? 40000 : nScore < 1000 ? 1000 : nScore;

    // A core adds 20 points and also spares the province the border penalty further down.
    bool const bCore = pProvince->IsCore(Buyer);
    if (bCore)
    {
        nScore += 20000;
    }

    CCulture const* const pCulture = pProvince->GetCulture();
    CCulture const* const pPrimary = pBuyer->GetPrimaryCulture();
    // Same culture adds 25, the same culture group adds 10, and neither adds 20 less unless the
    // buyer accepts the culture. A group must be non-null to match, so two cultures without a
    // group never count as one group.
    if (pCulture != nullptr && pCulture == pPrimary)
    {
        nScore += 25000;
    }
    else if (pCulture != nullptr && pPrimary != nullptr && pCulture->GetGroup() != nullptr &&
             pCulture->GetGroup() == pPrimary->GetGroup())
    {
        nScore += 10000;
    }
    else if (!pBuyer->IsAcceptedCulture(pCulture))
    {
        nScore -= 20000;
    }

    CReligion const* const pReligion = pProvince->GetReligion();
    CReligion const* const pStateReligion = pBuyer->GetReligion();
    // The same religion adds 10. A missing religion on either side, or a different group, takes
    // 10. The same group with a different religion leaves the score as it is.
    if (pReligion != nullptr && pReligion == pStateReligion)
    {
        nScore += 10000;
    }
    else if (pReligion == nullptr || pStateReligion == nullptr || pReligion->GetGroup() != pStateReligion->GetGroup())
    {
        nScore -= 10000;
    }

    // Bordering adds 10. A province that neither borders the buyer nor has a port nor is a core
    // loses 99, which outweighs most of the other terms.
    if (BordersBuyer(*pGame, *pProvince, Buyer))
    {
        nScore += 10000;
    }
    else if (!pProvince->HasPort() && !bCore)
    {
        nScore -= 99000;
    }

    // One point off for every core on the province, whichever country holds it, the buyer's own
    // included.
    nScore -= static_cast<int64_t>(pProvince->GetCores().GetCount()) * 1000;

    int64_t const nTreasury = pBuyer->GetTreasury().GetTruncated();
    // The shortfall penalty grows with the ratio of price to treasury. Example: price 100 and
    // treasury 49 give divisor 50 and ratio 2000, so the score loses (2000 − 1000) × 100 = 100000,
    // that is 100 points. At treasury −10 the divisor is 1 and the loss is 9900 points.
    if (nTreasury < nPrice)
    {
        // A buyer in debt divides by at least 1, never by 0 or less.
        int64_t const nDivisor = 1 + nTreasury > 0 ? 1 + nTreasury : 1;
        int64_t const nRatio = nPrice * 1000 / nDivisor;
        nScore -= (nRatio - 1000) * 100;
    }
    // Integer division truncates toward zero, so −1500 becomes −1 and 1999 becomes 1.
    int64_t const nResult = nScore / 1000;
    // The 64-bit total is clamped into int32 before it is returned.
    return nResult < INT32_MIN ? INT32_MIN : nResult > INT32_MAX ? INT32_MAX : static_cast<int32_t>(nResult);
}

void CSellProvince::Execute()
{
    CCountry* const pSeller = GetActorCountry();
    CCountry* const pBuyer = GetRecipientCountry();
    CProvince* const pProvince = FindProvince();
    // A request does nothing; only an answer acts. A province that is gone or changed hands leaves
    // the sale silent, and no message is sent.
    if (IsRequest() || pSeller == nullptr || pBuyer == nullptr || pProvince == nullptr)
    {
        return;
    }
    // Any type other than ACCEPTED is treated as a refusal: nothing changes hands, and only a
    // seller run by the player hears of it.
    if (GetType() == ACCEPTED)
    {
        ExecuteAccepted(*pSeller, *pBuyer, *pProvince);
        return;
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr && SameCountry(pGame->GetPlayer(), GetActor()))
    {
        SendSaleNews("THEYDECLINESELLPROV", *pSeller, *pBuyer, *pProvince);
    }
}

void CSellProvince::SendSaleNews(char const* pType, CCountry const& Seller, CCountry const& Buyer,
                                 CProvince const& Province) const
{
    CMessageHandler& Handler = CMessageHandler::AccessInstance();
    CString const ProvinceName = NameOf(Province);
    // Both PROVINCE and PROV carry the name, so a message text may use either key.
    CList<CMessageValue> Values = Buyer.GetStandardMessageList();
    Values.Append(CMessageValue(CString("RECIPIENT"), Buyer.GetName()));
    Values.Append(CMessageValue(CString("MESSENGER"), SellProvinceText("MESSAGE_HEAD_CHAN")));
    Values.Append(CMessageValue(CString("VALUE"), CString(std::to_string(m_nPrice).c_str())));
    Values.Append(CMessageValue(CString("PROVINCE"), ProvinceName));
    Values.Append(CMessageValue(CString("PROV"), ProvinceName));
    Values.Append(CMessageValue(CString("ACTOR"), Seller.GetName()));
    // The message goes from seller to buyer, and opening it zooms to the province.
    Handler.DoMessage(Handler.MakeMessage(pType, Values, Seller.GetCountryTag(), nullptr, Buyer.GetCountryTag()),
                      &Handler, &CMessageHandler::ZoomToProvince);
}

void CSellProvince::ExecuteAccepted(CCountry& Seller, CCountry& Buyer, CProvince& Province)
{
    // The prestige cost comes first, whatever the payment turns out to be.
    Seller.AddPrestige(SellProvinceThousandths(-10));
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // With no game the tag is empty, so no news is sent.
    CCountryTag const Player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
    if (Player.IsValid())
    {
        // The message type follows the player's role: the buyer sees SELLPROV, the seller
        // WESELLPROV, and anyone else OTHERSELLPROV. The news goes out before the transfer, while
        // the seller still holds the province.
        char const* const pType = SameCountry(Player, GetRecipient()) ? "SELLPROV"
                                  : SameCountry(Player, GetActor())   ? "WESELLPROV"
                                                                      : "OTHERSELLPROV";
        SendSaleNews(pType, Seller, Buyer, Province);
    }
    // The seller receives what left the buyer's treasury: a computer-run
    // buyer short of money pays what it has.
    CFixedPoint const Paid = Buyer.PayExpense(EXPENSE_PEACE, CFixedPoint(static_cast<int>(m_nPrice)));
    // The seller is credited with Paid, the amount actually paid out, not with m_nPrice.
    Seller.AddIncome(INCOME_PEACE, Paid);
    // The transfer comes last, after the money has moved, and takes today's date.
    Province.Conquer(GetRecipient(), CCurrentGameState::Today(), true);
}

void CSellProvince::WriteMembers(CWriter& Writer) const
{
    // The base keys are written first, so ReadMember's default branch must handle them when they
    // are read back.
    CDiplomaticAction::WriteMembers(Writer);
    WriteMemberValue(Writer, KEYWORD_PROVINCE, m_nProvince);
    WriteMemberValue(Writer, KEYWORD_AMOUNT, m_nPrice);
}

void CSellProvince::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_PROVINCE:
        ReadMemberValue(Reader, m_nProvince);
        return;
    case KEYWORD_AMOUNT:
        ReadMemberValue(Reader, m_nPrice);
        // An out-of-range price is kept as read, not clamped; PassesCommonTests then refuses the
        // sale and GetAIAcceptance returns 0.
        if (m_nPrice < MIN_PRICE || m_nPrice > MAX_PRICE)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "A province sale reads a price of " << m_nPrice << " outside " << MIN_PRICE << ".." << MAX_PRICE
                << "; the sale will be refused" << std::endl;
        }
        return;
    default:
        // Every key this class does not know goes to the base class.
        CDiplomaticAction::ReadMember(Reader, nKey);
        return;
    }
}
