// The country's state religion: whether and why not it may convert, the defender of the faith's price and claim,
// and the rules of the conversion and claim commands.
#include <cstdint>

#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/treatyparties.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"

namespace
{
// The kind of the country modifier that prices missionaries and the defender's title alike.
constexpr ModifierType MISSIONARY_COST_KIND = 28;

// Builds a localised text from a key, handing the text creator this call's file and line along
// with the key.
CText ReligionText(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key));
}

// Whether pTo appears in pFrom's conversion list, compared by pointer, so both must be the
// religion database's own objects. A missing faith on either side answers no. Because
// CanConvertToReligion needs this to be true, a country with no religion object can never convert.
bool InConversionList(CReligion const* pFrom, CReligion const* pTo)
{
    if (pFrom == nullptr || pTo == nullptr)
    {
        return false;
    }
    for (CReligion const* pReligion : pFrom->GetConversionList())
    {
        if (pReligion == pTo)
        {
            return true;
        }
    }
    return false;
}

// Looks up a religion by name. It gives null when there is no database or the name is empty.
// CanConvertToReligion rejects null, so such a CConvert command is invalid.
CReligion* ReligionNamed(CString const& name)
{
    CReligionDataBase* const pDatabase = CReligionDataBase::GetInstance();
    return pDatabase != nullptr && !name.IsEmpty() ? pDatabase->GetReligion(name) : nullptr;
}

// The relation a conversion wins with the new faith's countries and loses with the old one's.
constexpr int32_t CONVERSION_RELATION = 200;
// The stability a conversion costs.
constexpr int32_t CONVERSION_STABILITY = 5;
// The See, to which a country leaving the papacy's faiths gives its cardinals.
char const PAPAL_TAG[] = "PAP";

// Whether this machine's player leads the country.
bool IsPlayer(CCountryTag const& tag)
{
    // With no game the player tag is default-constructed. The tag must be valid and have a
    // positive ID, so an ID of 0 never matches, whatever the country's tag.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
    return player.IsValid() && player.GetID() > 0 && player.GetID() == tag.GetID();
}

// Whether this machine's player has discovered the country's capital.
bool PlayerKnowsCapitalOf(CCountry const& country)
{
    // Gates the messages about other countries. If the player has not discovered a country's
    // capital, that country's conversion or claim to the title sends the player no message.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return false;
    }
    CCountryTag const player = pGame->GetPlayer();
    CProvince const* const pCapital = ProvinceOfCurrentGame(country.GetCapital());
    return player.IsValid() && player.GetID() > 0 && pCapital != nullptr && pCapital->IsDiscovered(player);
}

// The player's faith, or null when there is no game or the player's tag names no country.
CReligion const* PlayersReligion()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pPlayer = pGame != nullptr ? CountryOfCurrentGame(pGame->GetPlayer()) : nullptr;
    return pPlayer != nullptr ? pPlayer->GetReligion() : nullptr;
}

// The player's own conversion gets WECONVERT and returns at once. For any other country the
// message carries a REACTION value judged against the player's faith, and it is sent only if the
// player knows that country's capital.
void TellOfConversion(CCountry const& country, CReligion const* pOld, CReligion const* pNew)
{
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CString const religion = pNew != nullptr ? pNew->GetName() : CString();
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("COUNTRY"), country.GetName()));
    values.Append(CMessageValue(CString("RELIGION"), religion));
    if (IsPlayer(country.GetCountryTag()))
    {
        handler.DoMessage(handler.MakeMessage("WECONVERT", values, country.GetCountryTag(), nullptr, CCountryTag()));
        return;
    }
    CReligion const* const pPlayers = PlayersReligion();
    // The old faith is tested first. Leaving the player's faith reads as bad, joining it reads as
    // good, and any other change reads as neutral.
    char const* const reaction = pOld == pPlayers   ? "CONVERTBAD"
                                 : pNew == pPlayers ? "CONVERTGOOD"
                                                    : "CONVERTNEUTRAL";
    if (PlayerKnowsCapitalOf(country))
    {
        values.Append(CMessageValue(CString("REACTION"), ReligionText(reaction).GetString()));
        handler.DoMessage(handler.MakeMessage("OTHERCONVERT", values, country.GetCountryTag(), nullptr, CCountryTag()));
    }
}
} // namespace

// Refuses a null or invalid target, a force-converted country, the current faith, a country at
// war, or negative stability. It then needs the target in the current faith's conversion list, and
// this country must not be the current faith's defender.
bool CCountry::CanConvertToReligion(CReligion const* pReligion) const
{
    if (pReligion == nullptr || !pReligion->IsValid() || m_bForceConverted || pReligion == m_pReligion || m_bAtWar ||
        m_Stability < CFixedPoint())
    {
        return false;
    }
    // The defender is compared by tag ID, not by tag object.
    bool const isDefender = m_pReligion != nullptr && m_pReligion->HasDefender() &&
                            m_pReligion->GetDefender().GetID() == m_Tag.GetID();
    return InConversionList(m_pReligion, pReligion) && !isDefender;
}

// An empty string means the conversion is allowed. Otherwise it returns the text of the first
// failing reason, in this order: forced conversion, same faith, war, stability, defender. A null,
// invalid or unlisted target gets CONVREL_NONLEGAL with NEW and OLD filled in, and a missing faith
// gives an empty name.
CString CCountry::CanConvertToReligionDescription(CReligion const* pReligion) const
{
    if (m_bForceConverted)
    {
        return ReligionText("CONVREL_KINGFORCED").GetString();
    }
    if (pReligion == m_pReligion)
    {
        return ReligionText("CONVREL_SAME").GetString();
    }
    if (m_bAtWar)
    {
        return ReligionText("CONVREL_WAR").GetString();
    }
    if (m_Stability < CFixedPoint())
    {
        return ReligionText("CONVREL_STAB").GetString();
    }
    if (pReligion != nullptr && pReligion->IsValid() && InConversionList(m_pReligion, pReligion))
    {
        // InConversionList is false for a null current faith, so m_pReligion is non-null here.
        if (m_pReligion->HasDefender() && m_pReligion->GetDefender().GetID() == m_Tag.GetID())
        {
            return ReligionText("CONVREL_DEF").GetString();
        }
        return CString();
    }
    CText text = ReligionText("CONVREL_NONLEGAL");
    text.Set(CString("NEW"), pReligion != nullptr ? pReligion->GetName() : CString());
    text.Set(CString("OLD"), m_pReligion != nullptr ? m_pReligion->GetName() : CString());
    return text.GetString();
}

CFixedPoint CCountry::GetDefenderOfFaithCost() const
{
    // The base cost from the defines, scaled by one plus the missionary-cost modifier. For
    // example, a base of 100 and a modifier of 0.2 give 120, and a modifier of -1 gives 0.
    return CDefines::AccessInstance()->GetValue(CDefines::DEFENDER_OF_FAITH_COST) *
           (CFixedPoint(1) + GetGlobalModifier().GetValue(MISSIONARY_COST_KIND));
}

bool CCountry::CanClaimDefenderOfFaith() const
{
    // The null religion is shared by every country without a faith: it has no title to claim.
    return m_pReligion != nullptr && m_pReligion->IsValid() && !m_pReligion->HasDefender() &&
           m_Treasury >= GetDefenderOfFaithCost();
}

void CCountry::ExecuteClaimDefenderOfFaith()
{
    // The price is the one the claim was checked against, before the title's own modifier applies.
    CFixedPoint const cost = GetDefenderOfFaithCost();
    // The title is set before CalculateModifier and CalcMaxManpower run, so both recompute with
    // the country already defender.
    m_pReligion->SetDefender(m_Tag);
    CalculateModifier();
    CalcMaxManpower();
    // Only a country not run by the computer books the expense; a computer-run country takes the
    // title without paying here.
    if (!IsComputerRun())
    {
        AddExpense(EXPENSE_MISSIONARIES, cost);
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    if (IsPlayer(m_Tag))
    {
        // The player hears of its own claim. Other countries' claims reach the player only when
        // their capital is known. Both messages come with the zoom-to-province handler.
        handler.DoMessage(handler.MakeMessage("CLAIM_DEFENDER", CList<CMessageValue>(), m_Tag, nullptr, CCountryTag()),
                          &handler, &CMessageHandler::ZoomToProvince);
    }
    else if (PlayerKnowsCapitalOf(*this))
    {
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("COUNTRY"), GetName()));
        handler.DoMessage(handler.MakeMessage("CLAIM_DEFENDER_OTHER", values, m_Tag, nullptr, CCountryTag()), &handler,
                          &CMessageHandler::ZoomToProvince);
    }
}

void CCountry::ExecuteConvert(CReligion* pReligion)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CReligion* const pOld = m_pReligion;
    // The stability cost comes first, before relations change.
    DecreaseStability(CFixedPoint(CONVERSION_STABILITY));
    // The faithful of both sides judge the change; every alliance ends, whatever the ally's faith.
    for (CCountry* pOther : pGame->GetCountries())
    {
        if (pOther == nullptr)
        {
            continue;
        }
        if (pOther->GetReligion() == pReligion)
        {
            pOther->ChangeRelation(m_Tag, CFixedPoint(CONVERSION_RELATION));
        }
        if (pOther->GetReligion() == pOld)
        {
            pOther->ChangeRelation(m_Tag, CFixedPoint(-CONVERSION_RELATION));
        }
        // FindRelation only reads existing statuses, so no status is created for countries that
        // never had one.
        CDiplomacyStatus const* const pStatus = pOther->FindRelation(m_Tag);
        if (pOther != this && pStatus != nullptr && pStatus->HasAlliance())
        {
            treatyparties::EndRelation(pStatus->GetAlliance());
        }
    }
    TellOfConversion(*this, pOld, pReligion);
    // Leaving the papacy's faiths gives the country's cardinals back to the See.
    bool const wasPapal = pOld != nullptr && pOld->CanPlayWithPapacy();
    // Relies on pReligion being non-null, like the loop above.
    if (wasPapal && !pReligion->CanPlayWithPapacy())
    {
        CPapacy& papacy = pGame->AccessPapacy();
        // The See's tag is looked up from the database by its letters each time a country leaves.
        CCountryTag const see = CCountryDataBase::AccessInstance()->GetTag(PAPAL_TAG);
        for (CCardinal* pCardinal : papacy.GetCardinals())
        {
            // Only cardinals controlled by this country change hands; the others keep theirs.
            if (pCardinal->GetController().GetID() == m_Tag.GetID())
            {
                pCardinal->SetNewController(see);
            }
        }
        if (papacy.GetCuriaController().GetID() == m_Tag.GetID())
        {
            // The curia's controller is chosen again only when this country held it.
            papacy.DetermineController();
        }
    }
    // The new faith's modifier applies from the country's next recompute.
    SetReligion(pReligion, true);
}

// The commands

bool CClaimDefender::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    return pCountry != nullptr && pCountry->CanClaimDefenderOfFaith();
}

void CClaimDefender::Execute()
{
    // Assumes the country still exists; IsValid is where its absence is caught.
    CountryOfCurrentGame(GetCountry())->ExecuteClaimDefenderOfFaith();
}

bool CConvert::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    // The religion is looked up by name on each call, so a name the database lacks makes the
    // command invalid.
    return pCountry != nullptr && pCountry->CanConvertToReligion(ReligionNamed(GetReligion()));
}

void CConvert::Execute()
{
    CountryOfCurrentGame(GetCountry())->ExecuteConvert(ReligionNamed(GetReligion()));
}
