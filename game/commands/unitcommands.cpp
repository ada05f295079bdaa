// The unit commands that move armies and fleets, storm sieges, and act against natives and colonies.
#include "game/commands/unitcommands.h"

#include <memory>

#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/messages/messagehandler.h"
#include "game/military/combat.h"
#include "game/military/pathfind.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// The unit of the reference when it stands somewhere and its owner is a country of the game.
CUnit* PlacedUnit(CRef<CUnit> const& unit)
{
    CUnit* const pUnit = unit.GetPtr();
    // A reference that no longer resolves, a unit with no location, or an owner that is not a
    // country of the current game all give null, so callers may use the location and the owner's
    // country without further checks.
    if (pUnit == nullptr || pUnit->GetLocation() == nullptr || CountryOfCurrentGame(pUnit->GetCountry()) == nullptr)
    {
        return nullptr;
    }
    return pUnit;
}

CCountryTag OwnerOf(CRef<CUnit> const& unit)
{
    CUnit const* const pUnit = unit.GetPtr();
    // Unlike PlacedUnit, this needs no location or valid country, so a command still reports an
    // owner when IsValid rejects it.
    return pUnit != nullptr ? pUnit->GetCountry() : CCountryTag();
}

// The siege the unit takes part in; null when it besieges nothing.
CSiegeCombat* SiegeOf(CUnit const& unit)
{
    std::shared_ptr<CCombat> const pSiege = unit.GetSiege();
    // A combat of any other kind gives null. The returned pointer stays usable only while the unit
    // itself still holds that combat.
    return pSiege != nullptr ? dynamic_cast<CSiegeCombat*>(pSiege.get()) : nullptr;
}

// A colony's level as badboy: a tenth of it, at most one.
CFixedPoint ColonyBadboy(CProvince const& province)
{
    CFixedPoint const amount = CFixedPoint(province.GetColonyLevel()) / CFixedPoint(10);
    // For example, level 7 gives 0.7, level 15 gives 1.5 and is capped to 1, and level 0 gives
    // nothing.
    return amount > CFixedPoint(1) ? CFixedPoint(1) : amount;
}

// The message of a colony's fate for this machine's player, written to the game's log: one for the actor's player,
// one for the colony owner's, one for a player who knows the province; none for anybody else.
void LogColonyMessage(char const* us, char const* them, char const* other, CCountryTag const& actor,
                      CCountryTag const& owner, CProvince const& province)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
    // Without a game instance or a player with a positive ID, no message is made at all.
    if (!player.IsValid() || player.GetID() <= 0)
    {
        return;
    }
    char const* type = nullptr;
    // The checks run in order, so a player who is both actor and owner gets the actor's message,
    // and the owner check needs a valid owner tag.
    if (player.GetID() == actor.GetID())
    {
        type = us;
    }
    else if (owner.IsValid() && player.GetID() == owner.GetID())
    {
        type = them;
    }
    else if (province.IsDiscovered(player))
    {
        type = other;
    }
    if (type != nullptr)
    {
        // A burnt colony starts from the player's values, a seized one from the owner's; each names the owner twice.
        bool const burnt = CString(us) == CString("COLONYBURNEDUS");
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CCountry const* const pFirst = CountryOfCurrentGame(burnt ? player : owner);
        CCountry const* const pActor = CountryOfCurrentGame(actor);
        CCountry const* const pOwner = CountryOfCurrentGame(owner);
        // If the owner is not a country of the game, its tag text stands in for the name.
        CString const ownerName = pOwner != nullptr ? pOwner->GetName() : CString(owner.GetTag());
        // If the first country does not resolve, the list starts empty.
        CList<CMessageValue> values = pFirst != nullptr ? pFirst->GetStandardMessageList() : CList<CMessageValue>();
        values.Append(CMessageValue(CString("ACTOR"), pActor != nullptr ? pActor->GetName() : CString(actor.GetTag())));
        values.Append(CMessageValue(CString("RECIPIENT"), ownerName));
        values.Append(CMessageValue(CString(burnt ? "RECPIENT" : "RECIPIENTS"), ownerName));
        values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
        values.Append(CMessageValue(CString("PROVINCE"), province.GetName()));
        // The message goes to the province with the same ID in the current game, and clicking it
        // zooms there.
        handler.DoMessage(handler.MakeMessage(type, values, actor, ProvinceOfCurrentGame(province.GetID()), owner),
                          &handler, &CMessageHandler::ZoomToProvince);
    }
}
} // namespace

// Movement

CMoveOrderCommand::CMoveOrderCommand(CRef<CUnit> const& unit, int32_t target, bool clear)
    : m_Unit(unit)
    , m_nTarget(target)
    , m_nLocation(unit.GetPtr() != nullptr && unit.GetPtr()->GetLocation() != nullptr ? unit.GetPtr()->GetLocation()->GetID() : -1)
    , m_bClear(clear)
{
}

CCountryTag CMoveOrderCommand::GetActingCountry() const
{
    return OwnerOf(m_Unit);
}

bool CMoveOrderCommand::IsValid() const
{
    CUnit const* const pUnit = PlacedUnit(m_Unit);
    CProvince const* const pTarget = ProvinceOfCurrentGame(m_nTarget);
    if (pUnit == nullptr || pTarget == nullptr)
    {
        return false;
    }
    CPath path;
    // The path is planned from where the unit stands, while Execute without clear plans from the
    // final destination, so a valid order can still append nothing.
    return CPathFind().Find(pUnit, pUnit->GetLocation(), pTarget, &path);
}

void CMoveOrderCommand::Execute()
{
    CUnit* const pUnit = PlacedUnit(m_Unit);
    CProvince const* const pTarget = ProvinceOfCurrentGame(m_nTarget);
    if (pUnit == nullptr || pTarget == nullptr)
    {
        return;
    }
    // With clear the old path is replaced, so planning has to start at the current location.
    CProvince const* pFrom = pUnit->GetLocation();
    if (!m_bClear)
    {
        if (CProvince const* const pEnd = pUnit->GetFinalDestination())
        {
            pFrom = pEnd;
        }
    }
    // Appended to a path whose end has no way on, the order adds nothing but still takes the unit out of its fight.
    CPath path;
    CPathFind().Find(pUnit, pFrom, pTarget, &path);
    // The path is handed over even when Find failed.
    pUnit->AddMovement(path, m_bClear);
}

CCancelMovementCommand::CCancelMovementCommand(CRef<CUnit> const& unit)
    : m_Unit(unit)
{
}

CCountryTag CCancelMovementCommand::GetActingCountry() const
{
    return OwnerOf(m_Unit);
}

bool CCancelMovementCommand::IsValid() const
{
    return PlacedUnit(m_Unit) != nullptr;
}

void CCancelMovementCommand::Execute()
{
    if (CUnit* const pUnit = PlacedUnit(m_Unit))
    {
        pUnit->CancelMovement();
    }
}

// Sieges

CAssaultCommand::CAssaultCommand(CRef<CUnit> const& unit)
    : m_Unit(unit)
{
}

CCountryTag CAssaultCommand::GetActingCountry() const
{
    return OwnerOf(m_Unit);
}

bool CAssaultCommand::IsValid() const
{
    CUnit const* const pUnit = PlacedUnit(m_Unit);
    if (pUnit == nullptr || !pUnit->InSiege())
    {
        return false;
    }
    CSiegeCombat const* const pSiege = SiegeOf(*pUnit);
    return pSiege != nullptr && !pSiege->IsAssault();
}

void CAssaultCommand::Execute()
{
    CUnit const* const pUnit = PlacedUnit(m_Unit);
    // Resolution and the siege are looked up again, so a unit that has vanished or left its siege
    // makes this do nothing.
    if (CSiegeCombat* const pSiege = pUnit != nullptr ? SiegeOf(*pUnit) : nullptr)
    {
        pSiege->SetAssault(true);
    }
}

// Natives and colonies

CAttackNativesCommand::CAttackNativesCommand(CRef<CUnit> const& unit)
    : m_Unit(unit)
{
}

CCountryTag CAttackNativesCommand::GetActingCountry() const
{
    return OwnerOf(m_Unit);
}

bool CAttackNativesCommand::IsValid() const
{
    CUnit const* const pUnit = PlacedUnit(m_Unit);
    // The country lookup cannot be null here because PlacedUnit has already required it.
    return pUnit != nullptr && CountryOfCurrentGame(pUnit->GetCountry())->CanAttackNatives(pUnit);
}

void CAttackNativesCommand::Execute()
{
    CUnit const* const pUnit = PlacedUnit(m_Unit);
    if (pUnit != nullptr)
    {
        CCurrentGameState::GetInstance()->CreateNativeUprising(pUnit->GetLocation(), false, 1);
    }
}

CBurnColonyCommand::CBurnColonyCommand(CRef<CUnit> const& unit)
    : m_Unit(unit)
{
}

CCountryTag CBurnColonyCommand::GetActingCountry() const
{
    return OwnerOf(m_Unit);
}

bool CBurnColonyCommand::IsValid() const
{
    CUnit const* const pUnit = PlacedUnit(m_Unit);
    return pUnit != nullptr && CountryOfCurrentGame(pUnit->GetCountry())->CanBurnColony(pUnit);
}

void CBurnColonyCommand::Execute()
{
    CUnit const* const pUnit = PlacedUnit(m_Unit);
    if (pUnit == nullptr)
    {
        return;
    }
    CCountryTag const actor = pUnit->GetCountry();
    // PlacedUnit guarantees that the location is not null.
    CProvince& province = *pUnit->GetLocation();
    // The owner is captured before SetOwner clears it, so the message names the former owner.
    CCountryTag const owner = province.GetOwner();
    // The amount is the colony level divided by ten, uncapped: level 5 adds 0.5.
    CountryOfCurrentGame(actor)->AddBadboy(CFixedPoint(province.GetColonyLevel()) / CFixedPoint(10));
    // The message is logged while the province still has its owner, before any state changes.
    LogColonyMessage("COLONYBURNEDUS", "COLONYBURNED", "COLONYBURNEDOTHER", actor, owner, province);
    CRZ5Date const today = CCurrentGameState::Today();
    // City, owner and controller are all reset with the same date, leaving the province empty.
    province.SetCitySize(CFixedPoint(), true, true);
    province.SetOwner(CCountryTag(), today, true);
    province.SetController(CCountryTag(), today, true);
}

CSeizeColonyCommand::CSeizeColonyCommand(CRef<CUnit> const& unit)
    : m_Unit(unit)
{
}

CCountryTag CSeizeColonyCommand::GetActingCountry() const
{
    return OwnerOf(m_Unit);
}

bool CSeizeColonyCommand::IsValid() const
{
    CUnit const* const pUnit = PlacedUnit(m_Unit);
    return pUnit != nullptr && CountryOfCurrentGame(pUnit->GetCountry())->CanSeizeColony(pUnit);
}

void CSeizeColonyCommand::Execute()
{
    CUnit const* const pUnit = PlacedUnit(m_Unit);
    if (pUnit == nullptr)
    {
        return;
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const actor = pUnit->GetCountry();
    CProvince& province = *pUnit->GetLocation();
    CCountryTag const owner = province.GetOwner();
    // The amount is computed before the province changes hands. For example, level 7 gives 0.7 and
    // level 12 gives 1.
    CFixedPoint const badboy = ColonyBadboy(province);
    // Only countries not controlled by the AI have their badboy changed. An AI seizing from a
    // player gives the player the owner's change and leaves the AI's own badboy untouched.
    if (!pGame->IsControllerAI(actor))
    {
        CountryOfCurrentGame(actor)->AddBadboy(badboy);
    }
    // A province whose owner is not a country of the game skips the owner's change.
    if (CCountry* const pOwner = CountryOfCurrentGame(owner); pOwner != nullptr && !pGame->IsControllerAI(owner))
    {
        pOwner->AddBadboy(CFixedPoint() - badboy);
    }
    // The message is logged before ownership moves, so it still names the former owner.
    LogColonyMessage("COLONYTAKENUS", "COLONYTAKEN", "COLONYTAKENOTHER", actor, owner, province);
    CRZ5Date const today = CCurrentGameState::Today();
    // Owner and controller both become the actor on the same day.
    province.SetOwner(actor, today, true);
    province.SetController(actor, today, true);
}
