// The combat manager: arrivals that start, join or end combats, the daily round and the save form.
#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/military/combatsupport.h"
#include "game/province/province.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

using namespace combatsupport;

CCombatList::~CCombatList()
{
    // Only a list built to end its combats does so; each combat is taken off the head before
    // OnEnd, and a local shared_ptr keeps it alive through the call.
    if (!m_bEndOnDestruction)
    {
        return;
    }
    while (!IsEmpty())
    {
        std::shared_ptr<CCombat> const pCombat = *GetHead();
        RemoveHead();
        pCombat->OnEnd();
    }
}

CCombatManager::~CCombatManager()
{
    // Every managed combat is ended through Clear when the manager goes.
    Clear();
}

std::shared_ptr<CCombat> CCombatManager::GetCombatPointer(CCombat const* pCombat) const
{
    // A linear search by address; an empty pointer means the combat is no longer managed, which
    // DailyUpdate uses as its test for an ended combat.
    for (std::shared_ptr<CCombat> const& pListed : m_Combats)
    {
        if (pListed.get() == pCombat)
        {
            return pListed;
        }
    }
    return {};
}

void CCombatManager::Clear()
{
    // Swapping first empties m_Combats before any OnEnd runs, so a lookup through the manager
    // during those calls finds nothing.
    CList<std::shared_ptr<CCombat>> combats;
    combats.Swap(m_Combats);
    for (std::shared_ptr<CCombat>& pCombat : combats)
    {
        // Units and provinces let go of it even while someone else still holds it.
        pCombat->OnEnd();
        pCombat.reset();
    }
}

void CCombatManager::DailyUpdate(CRZ5Idler* pIdler)
{
    // Iterates a copy, because ending a combat reruns arrivals that can end or create others and
    // so change m_Combats.
    CList<std::shared_ptr<CCombat>> const today(m_Combats);
    for (std::shared_ptr<CCombat> const& pCombat : today)
    {
        if (!GetCombatPointer(pCombat.get()))
        {
            continue; // ended by an earlier combat's arrivals today
        }
        // A true result ends the combat and sends every unit in its province through the arrivals
        // again.
        if (pCombat->DailyUpdate(pIdler))
        {
            EndCombat(pCombat);
        }
    }
}

void CCombatManager::NewUnitArrived(CUnit* pUnit, CProvince* pProvince)
{
    // A province with ID 0 takes no arrivals.
    if (pUnit == nullptr || pProvince == nullptr || pProvince->GetID() == 0)
    {
        return;
    }
    // A unit still in another combat leaves it first, with notify false, so it is never in two
    // battles at once.
    if (std::shared_ptr<CCombat> const pCombat = pUnit->GetCombat())
    {
        RemoveUnit(pCombat, pUnit);
    }
    // Joining an existing battle or siege is tried before starting a new fight.
    TryToJoinCombat(pProvince, pUnit);
    if (!pUnit->InCombat())
    {
        TryToPickAFight(pProvince, pUnit);
    }
    // Occupation needs a land army out of combat, not exiled, retreating or a navy, in a province
    // with a template and no fort.
    if (pUnit->InCombat() || pUnit->IsExiled() || pUnit->IsRetreating() || IsSea(*pProvince) ||
        pProvince->GetFortLevel() != 0 ||
        pUnit->IsNavy() || pProvince->GetTemplate() == nullptr)
    {
        return;
    }
    // The controller must be an enemy and not the unit's own country.
    if (pProvince->GetController().GetID() == pUnit->GetCountry().GetID() ||
        !IsEnemy(pProvince->GetController(), pUnit->GetCountry()))
    {
        return;
    }
    pProvince->SetBestOccupier(pUnit->GetCountry());
    // SetBestOccupier tells the owner's player of the loss ("PROVINCELOST").
}

ECombatType CCombatManager::TryToJoinCombat(CProvince* pProvince, CUnit* pUnit)
{
    // The open battle is tried before the siege, so a unit able to join both fights in the battle.
    if (std::shared_ptr<CCombat> const pBattle = pProvince->GetCombat())
    {
        if (pBattle->TryToJoin(pUnit))
        {
            return pBattle->GetCombatType();
        }
    }
    if (std::shared_ptr<CCombat> const pSiege = pProvince->GetSiege())
    {
        if (pSiege->TryToJoin(pUnit))
        {
            return COMBAT_SIEGE;
        }
    }
    return COMBAT_NONE;
}

ECombatType CCombatManager::TryToPickAFight(CProvince* pProvince, CUnit* pUnit)
{
    if (pUnit->InCombat())
    {
        return COMBAT_NONE;
    }
    // The first valid opponent in the province's unit order becomes the defender; a sea province
    // gives a naval fight, any other a land battle.
    CUnit* pDefender = nullptr;
    ECombatType kind = COMBAT_NONE;
    for (CUnit* pOther : pProvince->GetUnits())
    {
        if (pOther != nullptr && IsValidOpponent(*pUnit, *pOther))
        {
            pDefender = pOther;
            kind = IsSea(*pProvince) ? COMBAT_NAVAL : COMBAT_LAND;
            break;
        }
    }
    // With no opponent the unit may start a siege unless it already besieges; when the province
    // already has a siege, the kind is returned without a second siege being made.
    if (pDefender == nullptr)
    {
        if (pUnit->InSiege())
        {
            return COMBAT_NONE;
        }
        kind = TryToSiege(pProvince, pUnit);
        if (kind == COMBAT_NONE)
        {
            return COMBAT_NONE;
        }
        if (pProvince->HasSiege())
        {
            return kind;
        }
    }
    // A battle already under way blocks a new combat, but the kind is still returned.
    if (pProvince->HasCombat())
    {
        return kind;
    }
    // For a siege pDefender is null here.
    CreateCombat(pProvince, kind, pUnit, pDefender);
    return kind;
}

ECombatType CCombatManager::TryToSiege(CProvince* pProvince, CUnit* pUnit) const
{
    // A siege needs an army that is not exiled or moving and can siege, a province with a fort,
    // and an enemy controller other than the unit's own country; any battle in the province blocks
    // it.
    if (pProvince->HasCombat() || !pUnit->IsArmy() || pUnit->IsExiled() || pUnit->IsMoving() || !CanSiege(*pUnit) ||
        pProvince->GetFortLevel() <= 0 || pUnit->GetCountry().GetID() == pProvince->GetController().GetID() ||
        !IsEnemy(pProvince->GetController(), pUnit->GetCountry()))
    {
        return COMBAT_NONE;
    }
    return COMBAT_SIEGE;
}

std::shared_ptr<CCombat> CCombatManager::CreateCombat(CProvince* pProvince, ECombatType type, CUnit* pAttacker,
                                                      CUnit* pDefender)
{
    std::shared_ptr<CCombat> pCombat;
    // An unknown type returns an empty pointer before anything is listed.
    switch (type)
    {
    case COMBAT_LAND: pCombat = std::make_shared<CLandCombat>(); break;
    case COMBAT_NAVAL: pCombat = std::make_shared<CNavalCombat>(); break;
    case COMBAT_SIEGE: pCombat = std::make_shared<CSiegeCombat>(); break;
    default: return {};
    }
    // The combat is listed and given its combatants before location and sides are set, and OnStart
    // runs only after every other unit in the province has had its chance to join.
    m_Combats.Append(pCombat);
    pCombat->CreateCombatants();
    pCombat->SetLocation(pProvince);
    pCombat->AddAttacker(pAttacker);
    pCombat->AddDefender(pDefender);
    // Walks a copy of the province's units, so changes to that list during the joins don't affect
    // the loop.
    CUnitList const others(pProvince->GetUnits());
    for (CUnit* pOther : others)
    {
        if (pOther != pAttacker && pOther != pDefender)
        {
            pCombat->TryToJoin(pOther);
        }
    }
    pCombat->OnStart();
    return pCombat;
}

void CCombatManager::EndCombat(std::shared_ptr<CCombat> const& pCombat)
{
    if (pCombat == nullptr)
    {
        return;
    }
    // The local copy keeps the combat alive after it leaves m_Combats, since the caller's
    // reference may be the list's own.
    std::shared_ptr<CCombat> const pKeep(pCombat);
    CProvince* const pProvince = pKeep->GetLocation();
    RemoveCombat(pKeep);
    if (pProvince == nullptr)
    {
        return;
    }
    // Every unit in the province then passes through NewUnitArrived once, so survivors can start
    // the next fight, join another or occupy. The scan restarts each round because arrivals can
    // change the province's units; handled prevents repeats and guard caps the loop at 100000
    // rounds.
    CList<CUnit*> handled;
    int32_t guard = 0;
    while (handled.GetCount() < pProvince->GetUnits().GetCount() && guard++ < 100000)
    {
        CUnit* pNext = nullptr;
        for (CUnit* pUnit : pProvince->GetUnits())
        {
            if (!handled.Find(pUnit).IsValid())
            {
                pNext = pUnit;
                break;
            }
        }
        if (pNext == nullptr)
        {
            break;
        }
        handled.Append(pNext);
        NewUnitArrived(pNext, pProvince);
    }
}

void CCombatManager::RemoveCombat(std::shared_ptr<CCombat> const& pCombat)
{
    if (pCombat == nullptr)
    {
        return;
    }
    std::shared_ptr<CCombat> const pKeep(pCombat);
    // OnEnd runs while the combat is still listed; the local copy keeps it alive through the
    // removal.
    pKeep->OnEnd();
    m_Combats.Remove(pKeep);
}

void CCombatManager::RemoveUnit(std::shared_ptr<CCombat> const& pCombat, CUnit* pUnit)
{
    if (pCombat != nullptr)
    {
        pCombat->Remove(pUnit, false);
    }
}

void CCombatManager::CollectInvalidCombats(CCombatList& list, CCountry* pCountry) const
{
    if (pCountry == nullptr)
    {
        return;
    }
    // Only combats that are no longer valid are added, each once.
    auto add = [&list](std::shared_ptr<CCombat> const& pCombat) {
        if (pCombat != nullptr && !pCombat->IsValid() && !list.Find(pCombat).IsValid())
        {
            list.Append(pCombat);
        }
    };
    // Covers the battles and sieges of the country's units, and the sieges in provinces it
    // controls or owns.
    for (CUnit* pUnit : pCountry->GetUnits())
    {
        add(pUnit->GetCombat());
        add(pUnit->GetSiege());
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CCountryTag const tag = pCountry->GetCountryTag();
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetController().GetID() == tag.GetID())
        {
            add(pProvince->GetSiege());
        }
    }
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        if (pProvince != nullptr && pProvince->GetOwner().GetID() == tag.GetID())
        {
            add(pProvince->GetSiege());
        }
    }
}

void CCombatManager::DiplomaticRelationChanged(CCountry* pCountry)
{
    if (pCountry == nullptr)
    {
        return;
    }
    {
        CCombatList invalid;
        CollectInvalidCombats(invalid, pCountry);
        for (std::shared_ptr<CCombat> const& pCombat : invalid)
        {
            // Checked again, since each EndCombat reruns arrivals before the next combat in the
            // list is reached.
            if (!pCombat->IsValid())
            {
                EndCombat(pCombat);
            }
        }
    }
    // Then every unit not in combat and not retreating arrives again where it stands, so new
    // enemies are engaged; the copy and the Find check skip units the country lost during earlier
    // arrivals.
    CList<CUnit*> const units(pCountry->GetUnits());
    for (CUnit* pUnit : units)
    {
        if (pCountry->GetUnits().Find(pUnit).IsValid() && !pUnit->InCombat() && !pUnit->IsRetreating())
        {
            NewUnitArrived(pUnit, pUnit->GetLocation());
        }
    }
}

void CCombatManager::WriteMembers(CWriter& writer) const
{
    for (std::shared_ptr<CCombat> const& pCombat : m_Combats)
    {
        // Each combat is saved under its own type token, which ReadMember maps back to a class.
        writer.Write(pCombat->GetToken(), *pCombat);
    }
}

void CCombatManager::ReadMember(CReader& reader, int key)
{
    std::shared_ptr<CCombat> pCombat;
    switch (key)
    {
    case KEYWORD_LAND_COMBAT: pCombat = std::make_shared<CLandCombat>(); break;
    case KEYWORD_NAVAL_COMBAT: pCombat = std::make_shared<CNavalCombat>(); break;
    case KEYWORD_SIEGE_COMBAT: pCombat = std::make_shared<CSiegeCombat>(); break;
    // Unknown keys are skipped.
    default: reader.SkipToken(); return;
    }
    // A value without a brace is reported, and the new combat is discarded before it is listed.
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }
    // Listed and given combatants before its body is read, in the same order as CreateCombat.
    m_Combats.Append(pCombat);
    pCombat->CreateCombatants();
    reader.Read(*pCombat);
    if (!reader.IsOk())
    {
        // An error elsewhere in the file skips the links made after reading: make them all the same.
        pCombat->InitPostRead();
    }
    // A combat that read no location is ended and dropped again.
    if (pCombat->GetLocation() == nullptr)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "A saved combat without a location is dropped" << std::endl;
        pCombat->OnEnd();
        m_Combats.Remove(pCombat);
    }
}
