// CRevoltManager: revolt checks, rebel armies, defections, countries rising from revolts, and the identity counter
// of rebel and native forces.
#include "game/world/revoltmanager.h"

#include <vector>

#include "engine/core/random.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/declarewaraction.h"
#include "game/diplomacy/relation.h"
#include "game/history/historyentry.h"
#include "game/map/provincetemplate.h"
#include "game/messages/messagehandler.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"

namespace
{
char const REVOLT_MANAGER_REBELS_TAG[] = "REB";
constexpr CRandom::EDebugRandom RANDOM_REVOLT_CHECK = 27;

// Scores of a neighbour's owner as the new home of a rebel-held province.
constexpr int32_t SCORE_ACCEPTED_CULTURE = 35;
constexpr int32_t SCORE_OTHER_CULTURE = 10;
constexpr int32_t SCORE_SAME_RELIGION = 20;
constexpr int32_t SCORE_SAME_RELIGION_GROUP = 10;
constexpr int32_t SCORE_CORE = 20;
constexpr int32_t SCORE_NEVER = -1;

CCountryTag RebelsTag()
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    return pCountries != nullptr ? pCountries->GetTag(REVOLT_MANAGER_REBELS_TAG) : CCountryTag();
}

bool IsRebels(CCountryTag const& tag)
{
    return tag.GetID() != 0 && tag.IsTag(REVOLT_MANAGER_REBELS_TAG);
}

// Whether the country holds the war with the other in its status towards it.
bool AtWar(CCountry const& country, CCountryTag const& other)
{
    CDiplomacyStatus const* const pStatus = country.FindRelation(other);
    return pStatus != nullptr && pStatus->HasWar();
}

// Every rebel unit in the province passes to the country.
void HandOverRebelUnits(CProvince& province, CCountry& receiver)
{
    CCountry* const pRebels = CountryOfCurrentGame(RebelsTag());
    if (pRebels == nullptr)
    {
        return;
    }
    std::vector<CUnit*> rebels;
    for (CUnit* pUnit : province.GetUnits())
    {
        if (IsRebels(pUnit->GetCountry()))
        {
            rebels.push_back(pUnit);
        }
    }
    for (CUnit* pUnit : rebels)
    {
        pRebels->RemoveUnit(pUnit);
        receiver.AddUnit(pUnit);
        pUnit->SetCountry(receiver.GetCountryTag());
    }
}

// A country born from a revolt declares war on its former owner at once, as
// a declaration needing no diplomat, paying its stability hit; no declaration
// where one could not be valid (the two at war or allied already).
void DeclareWar(CCountry const& attacker, CCountry const& defender)
{
    CDeclareWarAction declaration(attacker.GetCountryTag(), defender.GetCountryTag(), false,
                                  CCurrentGameState::Today());
    if (declaration.IsValid())
    {
        declaration.Execute();
    }
}
} // namespace

CRevoltManager& CRevoltManager::AccessInstance()
{
    static CRevoltManager _Instance;
    return _Instance;
}

CID CRevoltManager::GetNewRebelID()
{
    return CID(IDENTITY_TYPE, m_nRebelIDIndex++);
}

// Only real countries are processed, in a fixed order each month: the revolt check, then countries
// reborn from rebel-held provinces, and last the test for breaking the country apart.
void CRevoltManager::MonthlyUpdate(CCountry* pCountry)
{
    if (pCountry == nullptr || !pCountry->GetCountryTag().IsReal())
    {
        return;
    }
    DoRevoltCheck(pCountry, 0);
    CreateCountriesFromRevolts(pCountry, false);
    // The counts of revolts and controlled cities are the ones the country's knowledge last took.
    if (pCountry->GetNumOfRevolts() > pCountry->GetNumOfControlledCities() && pCountry->GetNumOfCities() > 0)
    {
        pCountry->BreakCountry();
        pCountry->RefreshKnowledge();
    }
}

// The bonus is added to every province's revolt risk before the comparison. MonthlyUpdate passes
// 0, so there only the province's own risk counts.
void CRevoltManager::DoRevoltCheck(CCountry* pCountry, int32_t bonus)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pCountry == nullptr || pGame == nullptr || !pCountry->Exists())
    {
        return;
    }
    // Computer-run and player-run countries use different divisors, and so different odds for the
    // same revolt risk.
    int32_t const divisor =
        pGame->IsControllerAI(pCountry->GetCountryTag()) ? COMPUTER_DIVISOR : PLAYER_DIVISOR;
    // A revolt changes no country's controlled list (the rebels only arrive), but the walk is over a copy all the
    // same: the list belongs to the country.
    std::vector<int32_t> controlled;
    for (int32_t const id : pCountry->GetControlledProvinces())
    {
        controlled.push_back(id);
    }
    for (int32_t const id : controlled)
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        int32_t const draw = CRandom::GetInteger(RANDOM_REVOLT_CHECK);
        // Example: with a divisor of 100 and a truncated revolt risk of 5, a non-negative draw
        // whose remainder is 0 to 4 starts a revolt, 5 chances in 100. A risk of 0 with no bonus
        // never starts one.
        if (draw % divisor < bonus + pProvince->GetRevoltRisk().GetTruncated())
        {
            // The rebel army's size is the province's truncated manpower, and a province with
            // under 1 manpower still raises one regiment.
            int32_t const size = pProvince->GetManpower().GetTruncated();
            CreateRevolt(pProvince, size < 1 ? 1 : size);
        }
    }
}

// The first regiments, in proportion to infantry's share of the summed costs, are infantry and the
// rest cavalry. The products are taken in 64 bits so that large costs times the count cannot
// overflow.
bool CRevoltManager::IsCavalryRegiment(int32_t index, int32_t count, int32_t infantryCost, int32_t cavalryCost)
{
    int64_t const total = static_cast<int64_t>(infantryCost) + cavalryCost;
    if (total < 1)
    {
        // Nothing to divide by: the army is all infantry.
        return false;
    }
    // Example: infantry cost 10, cavalry cost 30, count 8 gives a total of 40. index*40 < 80 holds
    // for indices 0 and 1, so those two are infantry and indices 2 to 7 are cavalry.
    return static_cast<int64_t>(index) * total < static_cast<int64_t>(infantryCost) * count;
}

CArmy* CRevoltManager::CreateRevolt(CProvince* pProvince, int32_t size)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry* const pRebels = CountryOfCurrentGame(RebelsTag());
    if (pProvince == nullptr || pGame == nullptr || pRebels == nullptr)
    {
        return nullptr;
    }
    CSubUnitDefinition const* pInfantry = nullptr;
    CSubUnitDefinition const* pCavalry = nullptr;
    // Only the first valid infantry type and the first valid cavalry type among the province's
    // buildable units are kept.
    for (CSubUnitDefinition const* pType : pProvince->GetBuildableUnits())
    {
        if (pType == nullptr || !pType->IsValid())
        {
            continue;
        }
        if (pInfantry == nullptr && pType->GetType() == SUBUNIT_INFANTRY)
        {
            pInfantry = pType;
        }
        if (pCavalry == nullptr && pType->GetType() == SUBUNIT_CAVALRY)
        {
            pCavalry = pType;
        }
    }
    // With no infantry type, cavalry stands in for it, and then every regiment is that cavalry
    // type. With neither type there is no army, and nothing has been created yet.
    if (pInfantry == nullptr)
    {
        pInfantry = pCavalry;
    }
    if (pInfantry == nullptr)
    {
        return nullptr;
    }

    // The army gets a rebel identity, is named, joins the rebels' country and is placed before any
    // regiment is added.
    auto* const pArmy = new CArmy();
    pArmy->Create(GetNewRebelID(), CString());
    pArmy->SetName(pRebels->GenerateName(pInfantry, pProvince, true));
    pRebels->AddUnit(pArmy);
    pArmy->SetLocation(pProvince);

    // Without a controlling country both costs stay 0, so IsCavalryRegiment finds a total below 1
    // and the army is all infantry.
    int32_t infantryCost = 0;
    int32_t cavalryCost = 0;
    if (CCountry const* const pController = CountryOfCurrentGame(pProvince->GetController()))
    {
        infantryCost = pController->GetBuildCost(SUBUNIT_INFANTRY, false).GetTruncated();
        cavalryCost = pController->GetBuildCost(SUBUNIT_CAVALRY, false).GetTruncated();
    }
    // The count is clamped again because callers other than DoRevoltCheck may pass a size below 1.
    int32_t const count = size < 1 ? 1 : size;
    CFixedPoint const morale = pRebels->GetLandMorale();
    for (int32_t index = 0; index < count; ++index)
    {
        CSubUnitDefinition const* const pType =
            pCavalry != nullptr && IsCavalryRegiment(index, count, infantryCost, cavalryCost) ? pCavalry : pInfantry;
        auto* const pRegiment = new CRegiment();
        pRegiment->Create(GetNewRebelID(), CString());
        pRegiment->SetDefinition(pType);
        pRegiment->SetName(pRebels->GenerateName(pType, pProvince, true));
        pRegiment->SetHome(pProvince);
        pRegiment->SetMorale(morale);
        pArmy->AddSubUnit(pRegiment);
    }
    if (CRandom::IsLogging())
    {
        Log(__FILE__, __LINE__, RandomDebug.GetKey())
            << "Revolt in " << pProvince->GetName().GetCharPtr() << ", "
            << pProvince->GetOwner().GetName().GetCharPtr() << " " << pArmy->GetID().GetID() << " "
            << pArmy->GetID().GetType() << " size: " << pArmy->GetNumSubUnits() << std::endl;
    }
    // The combat manager hears of the army only after all its regiments are in place.
    pGame->AccessCombatManager().NewUnitArrived(pArmy, pProvince);
    // 8. The controller's player alone hears of it.
    CCountryTag const controller = pProvince->GetController();
    // Nothing is shown unless a player tag is set and it is the province's controller.
    if (CMessage::IsTagSet(controller) && controller == pGame->GetPlayer())
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CCountry const* const pController = CountryOfCurrentGame(controller);
        CList<CMessageValue> values =
            pController != nullptr ? pController->GetStandardMessageList() : CList<CMessageValue>();
        values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
        values.Append(CMessageValue(CString("PROV"), pProvince->GetName()));
        CCountryTag const rebels = RebelsTag();
        handler.DoMessage(handler.MakeMessage("REVOLT", values, rebels, pProvince, rebels), &handler,
                          &CMessageHandler::ZoomToProvince);
    }
    return pArmy;
}

bool CRevoltManager::IsHeldLongEnough(CProvince const& province, bool strict)
{
    CRZ5Date held;
    // Without a history entry, the start date is whatever a default CRZ5Date holds.
    if (auto const* const pHistory = dynamic_cast<CHistoryEntry const*>(province.GetHistory()))
    {
        held = provincehistory::FindLastControllerChange(*pHistory, RebelsTag());
    }
    // The province counts as held once YEARS_HELD years have passed since it last passed to the
    // rebels. The strict form needs today to be past that date, the other allows the day itself.
    held.AddYears(YEARS_HELD);
    CRZ5Date const today = CCurrentGameState::Today();
    return strict ? today > held : today >= held;
}

// For each owned, rebel-held province other than the capital, every core country that no longer
// exists is revived from all rebel-held cities on the map that are its cores. Unless immediate,
// the revived country gets a casus belli against the owner and declares war; afterwards the
// province may defect to a neighbour.
void CRevoltManager::CreateCountriesFromRevolts(CCountry* pCountry, bool immediate)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pCountry == nullptr || pGame == nullptr)
    {
        return;
    }
    // The walk is over the owned list as it stood: provinces that change hands on the way are still visited and
    // then fail the rebel test.
    std::vector<int32_t> owned;
    for (int32_t const id : pCountry->GetOwnedProvinces())
    {
        owned.push_back(id);
    }
    for (int32_t const id : owned)
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        // The owner's capital is never used to revive a country or to defect.
        if (pProvince == nullptr || !IsRebels(pProvince->GetController()) || pCountry->GetCapital() == id)
        {
            continue;
        }
        // The strict hold test is taken once per province, before its cores are walked, and
        // applies to every core.
        bool const heldLongEnough = IsHeldLongEnough(*pProvince, true);
        // A copy: the province's cores do not change here, but the list is the province's.
        std::vector<CCountryTag> cores;
        for (CCountryTag const& core : pProvince->GetCores())
        {
            cores.push_back(core);
        }
        for (CCountryTag const& core : cores)
        {
            CCountry* const pCore = CountryOfCurrentGame(core);
            // Only a core country that does not exist and has a real, valid tag is revived.
            if (pCore == nullptr || pCore->Exists() || !core.IsReal() || !core.IsValid())
            {
                continue;
            }
            // The immediate form revives core countries at once, whatever the time held.
            if (!immediate && !heldLongEnough)
            {
                continue;
            }
            CList<CProvince*> collection;
            for (CProvince* pOther : pGame->GetProvinces())
            {
                // The collection spans the whole map, not only this owner's provinces. A province
                // with ID 0 and non-city provinces are left out.
                if (pOther != nullptr && pOther->GetID() != 0 && pOther->IsCity() &&
                    IsRebels(pOther->GetController()) && pOther->IsCore(core))
                {
                    collection.Append(pOther);
                }
            }
            if (collection.IsEmpty())
            {
                continue;
            }
            CreateCountry(core, collection);
            for (CProvince* pOther : collection)
            {
                HandOverRebelUnits(*pOther, *pCore);
            }
            collection.RemoveAll();
            if (!immediate)
            {
                // The old owner gains a casus belli on the revived country before that country
                // declares war on it.
                pCountry->AddCasusBelli(core);
                DeclareWar(*pCore, *pCountry);
            }
        }
        // DefectProvince repeats its own rebel-control test, so a province is only offered to a
        // neighbour if the rebels still control it.
        DefectProvince(pProvince);
    }
}

void CRevoltManager::CreateCountriesFromRevolts(CCountryTag const& tag, bool immediate)
{
    CreateCountriesFromRevolts(CountryOfCurrentGame(tag), immediate);
}

// Each province is conquered for the tag on today's date. The oppressor named in the message is
// the owner of the last non-null province before its conquest.
void CRevoltManager::CreateCountry(CCountryTag const& tag, CList<CProvince*>& provinces)
{
    CCountry* const pCountry = CountryOfCurrentGame(tag);
    if (pCountry == nullptr)
    {
        return;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    CCountryTag oppressor;
    for (CProvince* pProvince : provinces)
    {
        if (pProvince != nullptr)
        {
            oppressor = pProvince->GetOwner();
            pProvince->Conquer(tag, today, true);
        }
    }
    // 2. Told where the new country's capital is known.
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    // The capital is looked up after the conquests, and the message is shown only to a player who
    // has discovered it.
    CProvince* const pCapital = ProvinceOfCurrentGame(pCountry->GetCapital());
    if (pGame != nullptr && pCapital != nullptr && CMessage::IsTagSet(pGame->GetPlayer()) &&
        pCapital->IsDiscovered(pGame->GetPlayer()))
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CCountry const* const pOppressor = CountryOfCurrentGame(oppressor);
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_CHAN"))));
        values.Append(CMessageValue(CString("ACTOR"), pCountry->GetName()));
        values.Append(CMessageValue(CString("OPRESSOR"), pOppressor != nullptr ? pOppressor->GetName() : CString()));
        handler.DoMessage(handler.MakeMessage("INDEPENDANCE", values, tag, pCapital, tag), pCountry,
                          &CCountry::MessageZoomToCapital);
    }
    pCountry->CreateNewMonarch();
}

// Example: accepted culture 35, the same religion 20, which also counts its group for 10, a
// tolerance of 2.7 truncated to 2, and a core 20 give 87. Either override below replaces the whole
// sum with SCORE_NEVER.
int32_t CRevoltManager::GetDefectionScore(CCountry const& candidate, CProvince const& province,
                                          CProvince const& neighbour)
{
    CReligion const* const pReligion = province.GetReligion();
    CReligion const* const pCandidateReligion = candidate.GetReligion();
    int32_t score = candidate.IsAcceptedCulture(province.GetCulture()) ? SCORE_ACCEPTED_CULTURE : SCORE_OTHER_CULTURE;
    if (pReligion != nullptr && pCandidateReligion == pReligion)
    {
        score += SCORE_SAME_RELIGION;
    }
    if (pReligion != nullptr && pCandidateReligion != nullptr && pReligion->GetGroup() != nullptr &&
        pCandidateReligion->GetGroup() == pReligion->GetGroup())
    {
        score += SCORE_SAME_RELIGION_GROUP;
    }
    if (pReligion != nullptr)
    {
        score += candidate.GetTolerance(pReligion).GetTruncated();
    }
    if (province.IsCore(candidate.GetCountryTag()))
    {
        score += SCORE_CORE;
    }
    if (IsRebels(neighbour.GetController()))
    {
        // A neighbour the rebels control rules its owner out, whatever the owner's culture or
        // religion.
        score = SCORE_NEVER;
    }
    CCountry const* const pNeighbourController = CountryOfCurrentGame(neighbour.GetController());
    CReligion const* const pControllerReligion =
        pNeighbourController != nullptr ? pNeighbourController->GetReligion() : nullptr;
    // A province whose religion cannot be annexed never goes to a neighbour whose controller's
    // religion can.
    if (pReligion != nullptr && !pReligion->CanBeAnnexed() && pControllerReligion != nullptr &&
        pControllerReligion->CanBeAnnexed())
    {
        score = SCORE_NEVER;
    }
    return score;
}

void CRevoltManager::DefectProvince(CProvince* pProvince)
{
    // Defection needs rebel control, the non-strict hold time, and no siege, and it never takes
    // the owner's capital.
    if (pProvince == nullptr || !IsRebels(pProvince->GetController()) || !IsHeldLongEnough(*pProvince, false) ||
        pProvince->HasSiege())
    {
        return;
    }
    CCountryTag const owner = pProvince->GetOwner();
    CCountry* const pOwner = CountryOfCurrentGame(owner);
    if (pOwner != nullptr && pOwner->GetCapital() == pProvince->GetID())
    {
        return;
    }
    CProvinceTemplate const* const pTemplate = pProvince->GetTemplate();
    if (pTemplate == nullptr)
    {
        return;
    }
    CCountry* pBest = nullptr;
    // Because the best score starts at 0, a candidate needs a positive score, so SCORE_NEVER
    // always excludes it. On a tie the first neighbour visited keeps the province.
    int32_t bestScore = 0;
    for (int32_t index = 0; index < pTemplate->GetNumberOfAdjacencies(); ++index)
    {
        CProvince const* const pNeighbour = ProvinceOfCurrentGame(pTemplate->GetNeighbour(index));
        if (pNeighbour == nullptr)
        {
            continue;
        }
        CCountryTag const& candidateTag = pNeighbour->GetOwner();
        CCountry* const pCandidate = CountryOfCurrentGame(candidateTag);
        // The owner, any country at war with the owner, and a country that has not discovered the
        // province never receive it.
        if (pCandidate == nullptr || !candidateTag.IsValid() || candidateTag == owner ||
            AtWar(*pCandidate, owner) || !pProvince->IsDiscovered(candidateTag))
        {
            continue;
        }
        int32_t const score = GetDefectionScore(*pCandidate, *pProvince, *pNeighbour);
        if (score > bestScore)
        {
            bestScore = score;
            pBest = pCandidate;
        }
    }
    // A province no neighbour takes stays with the rebels: the cores' second choice could only name countries that
    // do not exist, and those receive no province by defection.
    if (pBest != nullptr)
    {
        PerformDefectionOfProvince(pBest, pProvince);
    }
}

// The old owner gains a casus belli on the receiver. Owner and controller then change on today's
// date, the modifier is recomputed, and the rebel units in the province join the receiver.
void CRevoltManager::PerformDefectionOfProvince(CCountry* pCountry, CProvince* pProvince)
{
    if (pCountry == nullptr || pProvince == nullptr || !pCountry->GetCountryTag().IsValid() || !pCountry->Exists())
    {
        return;
    }
    CCountryTag const tag = pCountry->GetCountryTag();
    CCountryTag const previous = pProvince->GetOwner();
    if (CCountry* const pPrevious = CountryOfCurrentGame(previous))
    {
        pPrevious->AddCasusBelli(tag);
    }
    CRZ5Date const today = CCurrentGameState::Today();
    pProvince->SetOwner(tag, today, true, false);
    pProvince->SetController(tag, today, true);
    pProvince->CalculateModifier();
    HandOverRebelUnits(*pProvince, *pCountry);
    // 4. The news for this machine's player.
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    CCountryTag const player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
    if (!CMessage::IsTagSet(player))
    {
        return;
    }
    // The receiver's player, the loser's player, and any other player who has discovered the
    // province each get a different message. Anyone else gets none.
    char const* const type = player == tag                      ? "THEYDEFECT"
                             : player == previous               ? "WEDEFECT"
                             : pProvince->IsDiscovered(player) ? "OTHERDEFECT"
                                                                : nullptr;
    if (type != nullptr)
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("COUNTRY"), pCountry->GetName()));
        values.Append(CMessageValue(CString("PROV"), pProvince->GetName()));
        handler.DoMessage(handler.MakeMessage(type, values, previous, pProvince, tag), &handler,
                          &CMessageHandler::ZoomToProvince);
    }
}
