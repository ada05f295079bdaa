// Diplomatic actions: the base of every kind, its written form, and the null action.
#include "game/diplomacy/diplomaticaction.h"

#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/commandmembers.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/commands/gamecommand.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/script/eventmanager.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

// Both m_Date and m_LastCommandDate start at the given date; only CreateCommand and
// SetLastCommandDate move the second one later.
CDiplomaticAction::CDiplomaticAction(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date,
                                     EType eType, bool bValue)
    : m_Actor(Actor)
    , m_Recipient(Recipient)
    , m_eType(eType)
    , m_Date(Date)
    , m_LastCommandDate(Date)
    , m_bValue(bValue)
{
}

// The last command date is taken from Other's date, not from Other's last command date, so a copy
// made here loses that stamp; CreateCommand and the command's copy constructor set it again after
// cloning.
CDiplomaticAction::CDiplomaticAction(CDiplomaticAction const& Other)
    : CPersistent(Other)
    , m_Actor(Other.m_Actor)
    , m_Recipient(Other.m_Recipient)
    , m_eType(Other.m_eType)
    , m_Date(Other.m_Date)
    , m_LastCommandDate(Other.m_Date)
    , m_bValue(Other.m_bValue)
{
}

CDiplomaticAction::~CDiplomaticAction() = default;

std::unique_ptr<CDiplomaticActionCommand> CDiplomaticAction::CreateCommand()
{
    // The stamp is set on this action before cloning, so the caller's action and the command's
    // copy both carry today; the copy gets it again explicitly because copying takes the date
    // instead.
    m_LastCommandDate = CCurrentGameState::Today();
    std::unique_ptr<CDiplomaticAction> pCopy = Clone();
    pCopy->SetLastCommandDate(m_LastCommandDate);
    return std::make_unique<CDiplomaticActionCommand>(std::move(pCopy));
}

CString CDiplomaticAction::GetName() const
{
    // The lookup key is the tag with "TITLE" appended, so the tag "ALLIANCE" is looked up as
    // "ALLIANCETITLE".
    CString Key = GetTag();
    Key += "TITLE";
    return CCreateText(__FILE__, __LINE__)(Key).GetString();
}

bool CDiplomaticAction::IsSelecable() const
{
    CCountry const* const pActor = GetActorCountry();
    // The threshold is one whole diplomat, so an actor holding 0.5 diplomats cannot select the
    // action; an actor that names no country of the game cannot select it either.
    return pActor != nullptr && pActor->GetAmountOfEnvoys(ENVOY_DIPLOMATS) >= CFixedPoint(1);
}

void CDiplomaticAction::WriteMembers(CWriter& Writer) const
{
    CPersistent::WriteMembers(Writer);
    // The type is written as a 32-bit integer, the same width ReadMember reads back and
    // range-checks.
    WriteMemberValue(Writer, KEYWORD_TYPE, static_cast<int32_t>(m_eType));
    WriteMemberValue(Writer, KEYWORD_ACTOR, m_Actor);
    WriteMemberValue(Writer, KEYWORD_RECIPIENT, m_Recipient);
    WriteDateText(Writer, KEYWORD_DATE, m_Date);
    WriteMemberValue(Writer, KEYWORD_VALUE, m_bValue);
    WriteDateText(Writer, KEYWORD_LAST_COMMAND_DATE, m_LastCommandDate);
}

void CDiplomaticAction::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_TYPE:
    {
        int32_t nType = REQUEST;
        ReadMemberValue(Reader, nType);
        // Only 0 to 2 are known types; a damaged value such as 7 is logged and becomes a request.
        if (nType < REQUEST || nType > ACCEPTED)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "A diplomatic action of type " << nType << " is read as a request" << std::endl;
            nType = REQUEST;
        }
        m_eType = static_cast<EType>(nType);
        break;
    }
    case KEYWORD_ACTOR:
        ReadMemberValue(Reader, m_Actor);
        break;
    case KEYWORD_RECIPIENT:
        ReadMemberValue(Reader, m_Recipient);
        break;
    case KEYWORD_DATE:
        ReadDateText(Reader, m_Date);
        break;
    case KEYWORD_VALUE:
        ReadMemberValue(Reader, m_bValue);
        break;
    case KEYWORD_LAST_COMMAND_DATE:
        ReadDateText(Reader, m_LastCommandDate);
        break;
    default:
        CPersistent::ReadMember(Reader, nKey);
        break;
    }
}

// The type always returns to REQUEST here, so an action that earlier held an answer starts over as
// a request.
void CDiplomaticAction::Prepare(CCountryTag const& Actor, CCountryTag const& Recipient, CRZ5Date const& Date,
                                bool bValue)
{
    m_Actor = Actor;
    m_Recipient = Recipient;
    m_Date = Date;
    m_LastCommandDate = Date;
    m_eType = REQUEST;
    m_bValue = bValue;
}

CCountry* CDiplomaticAction::GetActorCountry() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Without a running game state there is no country to find, so the result is null.
    return pGame != nullptr ? eventworld::CountryOfGame(*pGame, m_Actor) : nullptr;
}

CCountry* CDiplomaticAction::GetRecipientCountry() const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? eventworld::CountryOfGame(*pGame, m_Recipient) : nullptr;
}

CDiplomacyStatus* CDiplomaticAction::GetActorsStatus() const
{
    CCountry const* const pActor = GetActorCountry();
    // The recipient must also be a country of the game, even though only the actor's status is
    // looked up; an action towards itself yields null.
    return pActor != nullptr && GetRecipientCountry() != nullptr && m_Actor != m_Recipient
               ? pActor->GetRelation(m_Recipient)
               : nullptr;
}

void CDiplomaticAction::BindOneSided(CRelation* pReplaced, std::unique_ptr<CRelation> pRelation) const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CDiplomacy& diplomacy = pGame->AccessDiplomacy();
    if (pReplaced != nullptr)
    {
        // Ownership is read before DestroyRelation, because an owned relation is destroyed there
        // and can no longer be asked about; a relation owned elsewhere is only unlisted there, so
        // it is disabled here instead.
        bool const bOwned = diplomacy.IsOwned(pReplaced);
        diplomacy.DestroyRelation(pReplaced);
        if (!bOwned)
        {
            pReplaced->OnDisable();
        }
    }
    // Init comes before AddOwnedActive, which enables the relation, so the relation is enabled
    // with its countries and date already set.
    pRelation->Init(m_Actor, m_Recipient, m_Date);
    diplomacy.AddOwnedActive(std::move(pRelation));
}

// CNullDiplomaticAction

CNullDiplomaticAction::CNullDiplomaticAction()
    : CDiplomaticAction(CCountryTag(), CCountryTag(), CRZ5Date(), REQUEST, true)
{
}

CNullDiplomaticAction& CNullDiplomaticAction::Shared()
{
    // The function-local static is built on the first call and lives until the program ends;
    // commands recognise it by its address.
    static CNullDiplomaticAction s_Null;
    return s_Null;
}

std::unique_ptr<CDiplomaticAction> CNullDiplomaticAction::Clone() const
{
    // A clone is a new object owned by the caller, never the shared instance, so deleting it
    // leaves Shared intact.
    return std::make_unique<CNullDiplomaticAction>();
}
