// A country's spies: what an action costs it, its chances against a province, whether it may send one now
// and the texts the spy view shows.
#include "game/country/country.h"

#include "engine/core/random.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/countrycommands.h"
#include "game/country/countrydatabase.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/spyaction.h"
#include "game/script/effect.h"
#include "game/script/eventscope.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Modifier kinds of spies that have no built-in name.
constexpr ModifierType MODIFIER_GLOBAL_SPY_DEFENCE = 65;
// Read from the sending country's global modifier by GetSpyCost below, so the sender's modifier
// sets the price.
constexpr ModifierType MODIFIER_SPIES_COST = 83;

// What the chances read of the target: its owner's capital, its port, and the
// defences and spy efficiency of its controller.
SSpyTargetFacts TargetFacts(CProvince const& province)
{
    // Fields not set below keep the defaults of SSpyTargetFacts, so a province whose controller is
    // not found gets no controller defence or efficiency values.
    SSpyTargetFacts facts;
    CCountry const* const pOwner = CountryOfCurrentGame(province.GetOwner());
    // The capital test goes by the owner, while the defences come from the controller, so an
    // occupied capital still counts as its owner's capital. A province whose owner is not found is
    // never a capital.
    facts.m_bOwnersCapital = pOwner != nullptr && pOwner->GetCapital() == province.GetID();
    facts.m_bHasPort = province.HasPort();
    if (CCountry const* const pController = CountryOfCurrentGame(province.GetController()))
    {
        facts.m_ControllerSpyDefence = pController->GetGlobalModifier().GetValue(MODIFIER_GLOBAL_SPY_DEFENCE);
        facts.m_ControllerSpyEfficiency = pController->GetGlobalModifier().GetValue(MODIFIER_SPY_EFFICIENCY);
    }
    // The province's own defence is read whichever country holds it.
    facts.m_LocalSpyDefence = province.GetModifier().GetValue(MODIFIER_LOCAL_SPY_DEFENCE);
    return facts;
}

CText SpiesText(char const* key)
{
    // Builds localized text from a key and passes this source position along with it.
    return CCreateText(__FILE__, __LINE__)(CString(key));
}

CString Cost(int32_t cost, int decimals)
{
    // Formats a whole cost as a decimal number with the given count of decimals. The description
    // passes 0 and the send texts pass 1.
    return CString(static_cast<float>(cost), decimals);
}
} // namespace

int32_t CCountry::GetSpyCost(CSpyAction const& action) const
{
    // The action turns this country's spies-cost modifier into a cost. The target plays no part in
    // the price.
    return action.GetCost(GetGlobalModifier().GetValue(MODIFIER_SPIES_COST));
}

int32_t CCountry::GetSpySuccessChance(CSpyAction const& action, CProvince const& province) const
{
    return action.GetSuccessChance(TargetFacts(province));
}

int32_t CCountry::GetSpyDiscoverChance(CSpyAction const& action, CProvince const& province) const
{
    // Unlike the success chance, discovery also weighs the sending country's own spy efficiency
    // against the target facts, which carry the controller's.
    return action.GetDiscoverChance(TargetFacts(province), GetGlobalModifier().GetValue(MODIFIER_SPY_EFFICIENCY));
}

CString CCountry::GetSpyDescription(CSpyAction const& action, CProvince const& province) const
{
    CText cost = SpiesText("SPYCOST");
    cost.Set(CString("COST"), Cost(GetSpyCost(action), 0));
    CText success = SpiesText("SPYSUCCESS");
    success.Set(CString("CHANCE"), static_cast<int>(GetSpySuccessChance(action, province)));
    CText discover = SpiesText("SPYDISCOVER");
    discover.Set(CString("CHANCE"), static_cast<int>(GetSpyDiscoverChance(action, province)));
    // The effect's description comes first, then a blank line, then cost, success chance and
    // discovery chance, each on its own line. Both chances were cast to int for the text.
    return action.GetDescriptionOfEffect() + CString("\n\n") + cost.GetString() + CString("\n") +
           success.GetString() + CString("\n") + discover.GetString();
}

// The action's condition is the scripting language's; until it is read, every
// action that passes the other tests may be sent.
bool CCountry::CanSendSpy(CSpyAction const* pAction, CProvince const& province) const
{
    // Fewer than one whole spy envoy blocks the action, so a country holding 0.5 spies cannot send
    // one.
    if (pAction == nullptr || GetAmountOfEnvoys(ENVOY_SPIES) < CFixedPoint(1))
    {
        return false;
    }
    // Computer opponents keep their own purse.
    if (!IsComputerRun() && m_Treasury.GetTruncated() < GetSpyCost(*pAction))
    {
        // The treasury is truncated before the comparison, so 24.9 gold against a cost of 25
        // fails.
        return false;
    }
    CCountry const* const pOwner = CountryOfCurrentGame(province.GetOwner());
    // Capital-only actions need the province to be its owner's capital, and a province with no
    // owner found fails.
    if (pAction->IsOnlyInCapital() && (pOwner == nullptr || pOwner->GetCapital() != province.GetID()))
    {
        return false;
    }
    // Port-only actions need a port. Any action that gets this far may be sent.
    return !(pAction->IsOnlyInPort() && !province.HasPort());
}

CString CCountry::CanSendSpyDescription(CSpyAction const* pAction, CProvince const& province) const
{
    // The tests run in CanSendSpy's order and the first one that fails picks the text, so a
    // country with neither spies nor money is told only about spies.
    if (pAction == nullptr)
    {
        return SpiesText("Not Possible").GetString();
    }
    if (GetAmountOfEnvoys(ENVOY_SPIES) < CFixedPoint(1))
    {
        return SpiesText("NO_SPIES_TO_SEND").GetString();
    }
    // Computed once and reused for both the shortage text and the send text.
    int32_t const cost = GetSpyCost(*pAction);
    // The text names the cost for every country, computer-run ones too.
    if (m_Treasury.GetTruncated() < cost)
    {
        CText text = SpiesText("NOT_ENOUGH_FORSPYCOST");
        text.Set(CString("VALUE"), Cost(cost, 1));
        return text.GetString();
    }
    CCountry const* const pOwner = CountryOfCurrentGame(province.GetOwner());
    if (pAction->IsOnlyInCapital() && (pOwner == nullptr || pOwner->GetCapital() != province.GetID()))
    {
        return SpiesText("NO_SPIES_CAPITAL").GetString();
    }
    if (pAction->IsOnlyInPort() && !province.HasPort())
    {
        return SpiesText("NO_SPIES_PORT").GetString();
    }
    // Reached only when every test has passed. The text names both the cost and the action.
    CText text = SpiesText("SEND_SPY");
    text.Set(CString("COST"), Cost(cost, 1));
    text.Set(CString("NAME"), pAction->GetName());
    return text.GetString();
}

// The spy command

namespace
{
constexpr CRandom::EDebugRandom RANDOM_SPY = 50;
constexpr int32_t ROLL_MODULUS = 100;
constexpr int32_t DISCOVERED_RELATION = -25;

CSpyAction const* ActionNamed(CString const& name)
{
    CSpyActionDataBase const* const pActions = CSpyActionDataBase::GetInstance();
    // An empty name or a missing database yields null without any lookup.
    return pActions != nullptr && !name.IsEmpty() ? pActions->GetSpyAction(name) : nullptr;
}

// The victim hears of the spy (named only when discovered), the spy's master of
// the outcome when it knows where the province's controller sits. Messages are
// shown by the application; the game's log keeps the news.
void ReportToPlayer(CCountry const& actor, CProvince const& target, CSpyAction const& action, bool discovered,
                    bool succeeded)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const player = pGame->GetPlayer();
    // A player tag with id 0 means there is no player country, so nothing is reported.
    if (player.GetID() == 0)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
    values.Append(CMessageValue(CString("TRUTH"), handler.GetLocalizedTitle(CString(discovered ? "SPY_DISCOVERED" : "SPY_SECRET"))));
    values.Append(CMessageValue(CString("STATUS"), handler.GetLocalizedTitle(CString(succeeded ? "SPY_ACCOMPLISHED" : "SPY_FAILED"))));
    CProvince* const pTarget = ProvinceOfCurrentGame(target.GetID());
    // The victim branch comes first. When the player owns the target, the sender branch below is
    // never reached.
    if (target.GetOwner().IsValid() && target.GetOwner().GetID() == player.GetID())
    {
        CString const spy = discovered ? actor.GetName() : SpiesText("SPY_UNKNOWN").GetString();
        // An unknown spy is reported as the rebels' doing.
        CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
        // Without a country database, the actor's tag is used even for an undiscovered spy.
        CCountryTag const first = discovered || pCountries == nullptr ? actor.GetCountryTag() : pCountries->GetTag("REB");
        values.Append(CMessageValue(CString("COUNTRY"), spy));
        values.Append(CMessageValue(CString("DESCR"), action.GetName()));
        values.Append(CMessageValue(CString("PROV"), target.GetName()));
        handler.DoMessage(handler.MakeMessage("SPY_FOUND", values, first, pTarget, target.GetOwner()), &handler,
                          &CMessageHandler::ZoomToProvince);
        return;
    }
    // Otherwise only the spying country's player hears of it. An action between two other
    // countries produces no message.
    if (actor.GetCountryTag().GetID() != player.GetID())
    {
        return;
    }
    CCountry const* const pController = CountryOfCurrentGame(target.GetController());
    CProvince const* const pCapital = pController != nullptr ? ProvinceOfCurrentGame(pController->GetCapital()) : nullptr;
    // The report also needs the player to have discovered the controller's capital. If no
    // controller or capital is found, no message is sent.
    if (pCapital != nullptr && pCapital->IsDiscovered(player))
    {
        values.Append(CMessageValue(CString("COUNTRY"), target.GetName()));
        values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_CHAN"))));
        values.Append(CMessageValue(CString("DESCR"), action.GetName()));
        values.Append(CMessageValue(CString("PROV"), target.GetName()));
        handler.DoMessage(handler.MakeMessage("SPY_DONE", values, actor.GetCountryTag(), pTarget, target.GetOwner()),
                          &handler, &CMessageHandler::ZoomToProvince);
    }
}
} // namespace

bool CSpyCommand::IsValid() const
{
    CCountry const* const pActor = CountryOfCurrentGame(m_Country);
    CProvince const* const pTarget = ProvinceOfCurrentGame(m_nProvince);
    CSpyAction const* const pAction = ActionNamed(m_Action);
    // All three lookups must resolve before the send test runs. Execute repeats the lookups but
    // not the send test.
    return pActor != nullptr && pTarget != nullptr && pAction != nullptr && pActor->CanSendSpy(pAction, *pTarget);
}

void CSpyCommand::Execute()
{
    CCountry* const pActor = CountryOfCurrentGame(m_Country);
    CProvince const* const pTarget = ProvinceOfCurrentGame(m_nProvince);
    CSpyAction const* const pAction = ActionNamed(m_Action);
    if (pActor == nullptr || pTarget == nullptr || pAction == nullptr)
    {
        return;
    }
    // Both chances are read before any discovery penalty changes the country.
    int32_t const discoverChance = pActor->GetSpyDiscoverChance(*pAction, *pTarget);
    int32_t const successChance = pActor->GetSpySuccessChance(*pAction, *pTarget);
    // The first draw seeds the effect scope's own numbers.
    int const seed = CRandom::GetInteger(RANDOM_SPY);
    // Each roll runs from 1 to 100 and must be strictly below the chance, so a chance of 30 passes
    // on rolls 1 to 29. Discovery and success are drawn separately, so an action can succeed and
    // be discovered. The draws come in a fixed order: seed, then discovery, then success.
    // Reordering them changes which number each one takes.
    bool const discovered = CRandom::GetInteger(RANDOM_SPY) % ROLL_MODULUS + 1 < discoverChance;
    bool const succeeded = CRandom::GetInteger(RANDOM_SPY) % ROLL_MODULUS + 1 < successChance;
    if (discovered)
    {
        // The prestige cost is added as given, so its sign sets the direction, and AddPrestige
        // clamps the result to -1..1.
        pActor->AddPrestige(pAction->GetPrestigeCost());
        pActor->AddBadboy(CFixedPoint(static_cast<int>(pAction->GetBadboy())));
        if (CCountry* const pOwner = CountryOfCurrentGame(pTarget->GetOwner()))
        {
            // The owner's relation toward the spying country drops by 25. If no owner is found, no
            // relation changes.
            pOwner->ChangeRelation(m_Country, CFixedPoint(DISCOVERED_RELATION));
        }
    }
    // A success runs the action's effect in the scope of the province and its
    // owner, whose parent is the spying country's scope.
    if (succeeded)
    {
        // spying is a standalone scope holding the spying country and today's date.
        CEventScope spying;
        spying.SetCountry(m_Country);
        spying.SetDate(CCurrentGameState::Today());
        spying.MakeStandAlone();
        // The province scope starts as a copy of spying, is then given spying as its parent, and
        // is narrowed to the owner and the province. spying must therefore outlive the effect's
        // execution.
        CEventScope scope(spying);
        scope.SetParent(&spying);
        scope.SetCountry(pTarget->GetOwner());
        scope.SetProvince(pTarget->GetID());
        scope.SetSeed(static_cast<uint32_t>(seed));
        // Reset after the seed is set, so the effect's random numbers follow from the first draw
        // above.
        scope.ResetRandom();
        pAction->GetEffect().Execute(scope);
    }
    // Reporting, envoy use and the expense happen whatever the outcome.
    ReportToPlayer(*pActor, *pTarget, *pAction, discovered, succeeded);
    pActor->UseEnvoy(ENVOY_SPIES);
    if (!pActor->IsComputerRun())
    {
        // Only player-run countries pay, matching CanSendSpy, which skips the treasury test for
        // computer-run ones.
        pActor->AddExpense(EXPENSE_SPIES, CFixedPoint(static_cast<int>(pActor->GetSpyCost(*pAction))));
    }
}
