// The rules of the religious commands a country gives about others: bribing a cardinal, sending a missionary
// and setting its tolerance of every religion.
#include "game/commands/religioncommands.h"

#include <cstddef>
#include <cstdint>

#include "engine/core/random.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/messages/messagehandler.h"
#include "game/province/missionaryconstruction.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"
#include "game/world/rz5idler.h"

namespace
{
// The cardinal the reference names, when he still sits in the curia.
CCardinal* SeatedCardinal(CRef<CCardinal> const& reference)
{
    // A reference can still resolve to a cardinal who has left the curia. The search accepts only
    // a cardinal still in the papacy's list, comparing by pointer, and returns null when there is
    // no game.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCardinal* const pCardinal = reference.GetPtr();
    if (pGame == nullptr || pCardinal == nullptr)
    {
        return nullptr;
    }
    for (CCardinal const* pSeated : pGame->AccessPapacy().GetCardinals())
    {
        if (pSeated == pCardinal)
        {
            return pCardinal;
        }
    }
    return nullptr;
}

bool Plays(CCountryTag const& player, CCountryTag const& tag)
{
    // An ID of 0 or lower never counts as a player, so an unset player tag matches no country.
    return player.IsValid() && player.GetID() > 0 && player.GetID() == tag.GetID();
}

bool KnowsCapitalOf(CCountryTag const& player, CCountry const& country)
{
    CProvince const* const pCapital = ProvinceOfCurrentGame(country.GetCapital());
    // A missing capital counts as unknown.
    return player.IsValid() && player.GetID() > 0 && pCapital != nullptr && pCapital->IsDiscovered(player);
}

// The news of a bribe for the local player, chosen by the outcome and by the
// side the player is on; the game's log keeps it.
void TellOfBribe(CCountry const& briber, CCardinal const& cardinal, CCountryTag const& controller, bool success)
{
    CCountryTag const& player = CCurrentGameState::GetInstance()->GetPlayer();
    char const* key = nullptr;
    CString other;
    // The controller's side is checked first, so a player who is both controller and briber gets
    // the controller's message.
    if (Plays(player, controller))
    {
        key = success ? "CARDINALBRIBE" : "FCARDINABRIBE";
        other = briber.GetName();
    }
    else if (Plays(player, briber.GetCountryTag()))
    {
        key = success ? "WECARDINALBRIBE" : "WEFCARDINABRIBE";
        other = controller.GetName();
    }
    else if (success && KnowsCapitalOf(player, briber))
    {
        key = "OHTERCARDINALBRIBE";
        other = controller.GetName();
    }
    if (key == nullptr)
    {
        return;
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CCountry const* const pPlayer = CountryOfCurrentGame(player);
    // With no player country, the value list starts empty instead of from the standard list.
    CList<CMessageValue> values = pPlayer != nullptr ? pPlayer->GetStandardMessageList() : CList<CMessageValue>();
    values.Append(CMessageValue(CString("ACTOR"), briber.GetName()));
    values.Append(CMessageValue(CString("CARDINAL"), cardinal.GetName()));
    values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_BISH"))));
    values.Append(CMessageValue(CString("OTHER"), other));
    values.Append(CMessageValue(CString("BRIBER"), other));
    // The message goes to the graphics owner, with the idler's handler for acting on it.
    handler.DoMessage(handler.MakeMessage(key, values, briber.GetCountryTag(), nullptr, controller),
                      pGame->GetGraphicsOwner(), &CRZ5Idler::OnMessageAction);
}

// Without a defines instance the prestige change is 0.
CFixedPoint DiplomacyDefine(CDefines::DiplomacyDefines index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint();
}
} // namespace

// Bribing a cardinal

bool CBribeCardinalCommand::IsValid() const
{
    CCountry const* const pBriber = CountryOfCurrentGame(GetCountry());
    CCardinal const* const pCardinal = SeatedCardinal(GetCardinal());
    // Only a faith of the papacy buys a say in the curia.
    CReligion const* const pReligion = pBriber != nullptr ? pBriber->GetReligion() : nullptr;
    // The cardinal must still sit in the curia, the briber's religion must take part in the
    // papacy, and the cardinal must accept this country.
    return pCardinal != nullptr && pReligion != nullptr && pReligion->CanPlayWithPapacy() &&
           pCardinal->CanBeBribedBy(GetCountry());
}

void CBribeCardinalCommand::Execute()
{
    CCardinal* const pCardinal = SeatedCardinal(GetCardinal());
    CCountry* const pBriber = CountryOfCurrentGame(GetCountry());
    if (pCardinal == nullptr || pBriber == nullptr)
    {
        return;
    }
    // The chance and the price are the ones of the cardinal's present controller.
    CCountryTag const controller = pCardinal->GetController();
    // The roll, taken modulo 100, is compared with the chance. A chance of 30 succeeds when the
    // remainder is below 30.
    bool const success = CRandom::GetInteger(RANDOM_BRIBE) % 100 < pCardinal->GetBribeChance(GetCountry());
    // The price is read before a success hands the cardinal to the briber.
    CFixedPoint const price = pCardinal->GetBribePrice(GetCountry());
    // The controller captured before the change is named in the message, so the losing side is
    // reported.
    TellOfBribe(*pBriber, *pCardinal, controller, success);
    // The briber pays whether the bribe succeeds or fails.
    pBriber->AddExpense(EXPENSE_BRIBES, price);
    if (success)
    {
        pCardinal->SetNewController(GetCountry());
        pBriber->AddPrestige(DiplomacyDefine(CDefines::BRIBE_SUCCESS_PRESTIGE));
        // The papacy's controller is recomputed only after a success, the only case where a
        // cardinal changed hands.
        CCurrentGameState::GetInstance()->AccessPapacy().DetermineController();
    }
    else
    {
        pBriber->AddPrestige(DiplomacyDefine(CDefines::BRIBE_FAIL_PRESTIGE));
    }
    // The local player's window onto the curia shows the outcome.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // The curia window is told only of the local player's own bribes, and only when a graphics
    // owner exists.
    if (Plays(pGame->GetPlayer(), GetCountry()) && pGame->GetGraphicsOwner() != nullptr)
    {
        pGame->GetGraphicsOwner()->OnPlayersBribeExecuted();
    }
}

// Sending a missionary

bool CSendMissionaryCommand::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CProvince const* const pProvince = ProvinceOfCurrentGame(GetProvince());
    if (pCountry == nullptr || pProvince == nullptr || pCountry->GetReligion() == nullptr ||
        !pCountry->GetReligion()->IsValid())
    {
        return false;
    }
    // A missionary works in the country's own provinces: sent elsewhere he
    // would change the faith of another country's province.
    if (pProvince->GetOwner().GetID() != GetCountry().GetID())
    {
        return false;
    }
    // Three more checks follow. The province must have no non-military construction. At least one
    // whole missionary envoy must be free (0.9 truncates to 0 and fails). The treasury must cover
    // the cost, and an exactly equal treasury passes.
    return !pProvince->HasNonMilitaryConstruction() &&
           pCountry->GetAmountOfEnvoys(ENVOY_MISSIONARIES).GetTruncated() > 0 &&
           !(pCountry->GetTreasury() < pCountry->GetMissionaryCost(pProvince));
}

void CSendMissionaryCommand::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(GetCountry());
    CProvince* const pProvince = ProvinceOfCurrentGame(GetProvince());
    CRZ5Date const today = CCurrentGameState::GetInstance()->GetDate();
    CRZ5Date finish = today;
    // The missionary finishes GetMissionaryTime days after today.
    finish.AddDays(pCountry->GetMissionaryTime(pProvince));
    // The cost is taken for the province as it stands before the missionary is listed there.
    CFixedPoint const cost = pCountry->GetMissionaryCost(pProvince);
    // The construction is dated from today to the finish and listed in the province. The envoy and
    // the cost are spent after that.
    auto* const pMissionary = new CMissionaryConstruction();
    pMissionary->SetCountry(GetCountry());
    pMissionary->SetDates(today, finish);
    pProvince->AddConstruction(pMissionary);
    pCountry->UseEnvoy(ENVOY_MISSIONARIES);
    pCountry->AddExpense(EXPENSE_MISSIONARIES, cost);
}

// Tolerance

bool CChangeTolerance::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    if (pCountry == nullptr || pReligions == nullptr)
    {
        return false;
    }
    // The country's current list, the command's list and the number of religions in the database
    // must all be equal.
    size_t const religions = static_cast<size_t>(pReligions->GetNumberOfReligions());
    return pCountry->GetTolerance().size() == GetTolerance().size() && GetTolerance().size() == religions;
}

void CChangeTolerance::Execute()
{
    CCountry* const pCountry = CountryOfCurrentGame(GetCountry());
    pCountry->SetTolerance(GetTolerance());
    // Once the new tolerances are set, each controlled province that resolves recomputes its
    // modifier. IDs that no longer resolve are skipped.
    for (int32_t const id : pCountry->GetControlledProvinces())
    {
        if (CProvince* const pProvince = ProvinceOfCurrentGame(id))
        {
            pProvince->CalculateModifier();
        }
    }
}
