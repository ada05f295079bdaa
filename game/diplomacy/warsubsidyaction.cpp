// CWarSubsidy: starting and stopping the monthly subsidies of one country to another.
#include "game/diplomacy/warsubsidyaction.h"

#include <ostream>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/commandmembers.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/messages/messagehandler.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Looks up a localised text by key, tagging the lookup with this source position.
CString WarSubsidyText(char const* pKey)
{
    return CCreateText(__FILE__, __LINE__)(CString(pKey)).GetString();
}

// The country's relation with Other, or null when the country is missing or has no such relation.
CDiplomacyStatus const* WarSubsidyStatusOf(CCountry const* pCountry, CCountryTag const& Other)
{
    return pCountry != nullptr ? pCountry->FindRelation(Other) : nullptr;
}

// Inclusive at both ends.
bool WarSubsidyInRange(int32_t nValue, int32_t nLow, int32_t nHigh)
{
    return nValue >= nLow && nValue <= nHigh;
}
} // namespace

// A start (value true) with terms 0, which HasValidTerms refuses until both terms are set.
CWarSubsidy::CWarSubsidy()
    : CDiplomaticAction(CCountryTag(), CCountryTag(), CRZ5Date(), REQUEST, true)
{
}

CWarSubsidy::CWarSubsidy(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date, bool bStart,
                         int32_t nDuration, int32_t nAmount)
    : CDiplomaticAction(Actor, Recipient, Date, REQUEST, bStart)
    , m_nDuration(nDuration)
    , m_nAmount(nAmount)
{
}

CWarSubsidy::CWarSubsidy(CWarSubsidy const& Other)
    : CDiplomaticAction(Other)
    , m_nDuration(Other.m_nDuration)
    , m_nAmount(Other.m_nAmount)
{
}

CWarSubsidy::~CWarSubsidy() = default;

bool CWarSubsidy::HasValidTerms() const
{
    // nLeast scales the lower bounds: a start needs amount 1..99999 and duration 1..600, a stop
    // accepts 0 as well. Example: a stop with amount 0 and duration 0 passes; a start with amount
    // 500 and duration 0 fails.
    int32_t const nLeast = GetValue() ? 1 : 0;
    return WarSubsidyInRange(m_nAmount, nLeast * MIN_AMOUNT, MAX_AMOUNT) && WarSubsidyInRange(m_nDuration, nLeast * MIN_DURATION, MAX_DURATION);
}

bool CWarSubsidy::IsValid() const
{
    CCountry const* const pActor = GetActorCountry();
    CCountry const* const pRecipient = GetRecipientCountry();
    // Missing countries, a country subsidising itself, or bad terms rule the action out before any
    // relation is looked at.
    if (pActor == nullptr || pRecipient == nullptr || pActor == pRecipient || !HasValidTerms())
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = WarSubsidyStatusOf(pActor, GetRecipient());
    // A missing relation counts as no subsidies: a start is then valid, and a stop is not.
    bool const bHasSubsidies = pStatus != nullptr && pStatus->HasSubsidies();
    if (GetValue())
    {
        return !bHasSubsidies;
    }
    return bHasSubsidies;
}

bool CWarSubsidy::IsSelecable() const
{
    CDiplomacyStatus const* const pStatus = WarSubsidyStatusOf(GetActorCountry(), GetRecipient());
    // At war with the recipient, the action cannot be selected even when valid; a missing relation
    // counts as peace.
    return CDiplomaticAction::IsSelecable() && !(pStatus != nullptr && pStatus->HasWar());
}

int CWarSubsidy::GetToken() const
{
    return KEYWORD_WARSUBSIDY;
}

std::unique_ptr<CDiplomaticAction> CWarSubsidy::Clone() const
{
    return std::make_unique<CWarSubsidy>(*this);
}

CString CWarSubsidy::GetDescription() const
{
    return WarSubsidyText("WAR_SUBSIDIESTITLE");
}

CString CWarSubsidy::GetRequestDescription() const
{
    // A start has no request text; only a stop names the recipient, using its tag text when the
    // country is missing.
    if (GetValue())
    {
        return CString();
    }
    CCountry const* const pRecipient = GetRecipientCountry();
    CText Description = CCreateText(__FILE__, __LINE__)(CString("CANCELWARSUBDESC"));
    Description.Set(CString("COUNTRY"), pRecipient != nullptr ? pRecipient->GetName() : GetRecipient().GetTagString());
    return Description.GetString();
}

void CWarSubsidy::Execute()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pActor = GetActorCountry();
    CCountry* const pRecipient = GetRecipientCountry();
    if (pGame == nullptr || pActor == nullptr || pRecipient == nullptr)
    {
        return;
    }
    CDiplomacy& Diplomacy = pGame->AccessDiplomacy();
    if (GetValue())
    {
        // Builds the subsidies relation from the actor, the recipient, the date and both terms,
        // and gives its ownership to the diplomacy.
        auto pSubsidies = std::make_unique<CSubsidies>();
        pSubsidies->Init(GetActor(), GetRecipient(), GetDate());
        pSubsidies->SetAmount(m_nAmount);
        pSubsidies->SetDuration(m_nDuration);
        Diplomacy.AddOwnedActive(std::move(pSubsidies));
    }
    else
    {
        // The relation is looked up from the recipient's side, by the actor's tag, and destroyed
        // if present; without one nothing is removed, but the message below still goes out.
        CDiplomacyStatus const* const pStatus = pRecipient->FindRelation(GetActor());
        if (pStatus != nullptr && pStatus->GetSubsidies() != nullptr)
        {
            Diplomacy.DestroyRelation(pStatus->GetSubsidies());
        }
    }
    CCountryTag const& Player = pGame->GetPlayer();
    // Only a recipient that is the player gets a message; the tags are compared by ID.
    if (Player.IsValid() && Player.GetID() == GetRecipient().GetID())
    {
        // The stop's own terms are shown, not those of the relation it ended.
        CMessageHandler& Handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> Values = pRecipient->GetStandardMessageList();
        Values.Append(CMessageValue(CString("RECIPIENT"), pRecipient->GetName()));
        Values.Append(CMessageValue(CString("MESSENGER"), WarSubsidyText("MESSAGE_HEAD_CHAN")));
        Values.Append(CMessageValue(CString("VALUE"), CString(std::to_string(m_nAmount).c_str())));
        Values.Append(CMessageValue(CString("ACTOR"), pActor->GetName()));
        Values.Append(CMessageValue(CString("DURATION"), CString(std::to_string(m_nDuration).c_str())));
        Handler.DoMessage(Handler.MakeMessage("WARSUBSIDIES", Values, GetRecipient(), nullptr, GetActor()), this,
                          static_cast<void (CWarSubsidy::*)(CMessage const&)>(nullptr));
    }
}

void CWarSubsidy::WriteMembers(CWriter& Writer) const
{
    // Base keys first, then duration and amount, the order ReadMember accepts in any sequence.
    CDiplomaticAction::WriteMembers(Writer);
    WriteMemberValue(Writer, KEYWORD_DURATION, m_nDuration);
    WriteMemberValue(Writer, KEYWORD_AMOUNT, m_nAmount);
}

void CWarSubsidy::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_DURATION:
        ReadMemberValue(Reader, m_nDuration);
        break;
    case KEYWORD_AMOUNT:
        ReadMemberValue(Reader, m_nAmount);
        break;
    default:
        // Other keys go to the base and return, so the range check below only sees this class's
        // own terms.
        CDiplomaticAction::ReadMember(Reader, nKey);
        return;
    }
    // The term just read is checked against 0 and its maximum. A value outside is logged but kept,
    // and IsValid refuses it later; a read amount of 100000, above 99999, logs this way.
    int32_t const nRead = nKey == KEYWORD_AMOUNT ? m_nAmount : m_nDuration;
    int32_t const nHigh = nKey == KEYWORD_AMOUNT ? MAX_AMOUNT : MAX_DURATION;
    if (!WarSubsidyInRange(nRead, 0, nHigh))
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "A war subsidy reads a term of " << nRead << " outside 0.." << nHigh << "; it will be refused"
            << std::endl;
    }
}
