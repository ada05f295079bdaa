// A country's standing towards the others: relation values and their monthly drift, friends and enemies,
// the right to enter provinces, diplomats on their way, claims, and the war and subject flags.
#include "game/country/country.h"

#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/gamestate.h"

namespace
{
// The tag of the rebel country; HaveAccess lets a country with this tag into any land province
// that none of its other checks opens.
char const STANDING_REBELS_TAG[] = "REB";
// An owner with this tag counts as no owner in HaveAccess, so its land provinces are open to every
// country.
char const NO_OWNER_TAG[] = "XXX";

// The steps of the monthly drift, in relation points.
CFixedPoint const ALLIANCE_DRIFT(0.25);
CFixedPoint const ROYAL_MARRIAGE_DRIFT(0.25);
CFixedPoint const DEPENDENCY_DRIFT(0.25);
CFixedPoint const EMBARGO_DRIFT(-0.1);
CFixedPoint const WAR_DRIFT(-0.1);
CFixedPoint const BADBOY_DRIFT(-0.5);
CFixedPoint const PEACEFUL_NEIGHBOUR_DRIFT(0.05);
CFixedPoint const RELIGION_GROUP_DRIFT(-0.05);
CFixedPoint const RELIGION_DRIFT(-0.05);
// Multiplies this country's tolerance of the other's religion: a tolerance of 4 adds 0.1 a month.
CFixedPoint const TOLERANCE_FACTOR(0.025);
CFixedPoint const GUARANTEE_DRIFT(0.08);
CFixedPoint const CULTURE_GROUP_DRIFT(0.01);
CFixedPoint const TRADE_AGREEMENT_DRIFT(0.05);
CFixedPoint const ACCESS_DRIFT(0.025);
// Multiplies the other country's prestige: a prestige of 2 adds 0.2 a month.
CFixedPoint const PRESTIGE_FACTOR(0.1);
// Bounds the summed drift in either direction. The bound is applied before the high-relation cut
// and before the subject floor, so that floor can still lift drift past it.
CFixedPoint const DRIFT_LIMIT(0.417);
// Above this relation value positive drift is cut to zero, so a relation stops rising on its own.
CFixedPoint const HIGH_RELATION(100);
// Added for a computer-run subject and its computer-run overlord, and also kept as that pair's
// least drift after the other bounds.
CFixedPoint const DEPENDENCY_LEAST_DRIFT(2);
// A neighbour two or more levels behind in a technology table looks up to this country.
constexpr int32_t TECHNOLOGY_LEAD = 1;
// Turns the count of tables ahead into a monthly step: three tables ahead give 3/12 = 0.25.
constexpr int32_t MONTHS_PER_YEAR = 12;

// Tags match only when they share a nonzero ID, so two empty tags never count as the same country.
bool StandingSameTag(CCountryTag const& a, CCountryTag const& b)
{
    return a.GetID() != 0 && a.GetID() == b.GetID();
}

// A missing religion gives a null group. Two null groups compare equal, so two countries without a
// religion pay no group penalty in GetRelationProgress.
CReligionGroup const* GroupOf(CReligion const* pReligion)
{
    return pReligion != nullptr ? pReligion->GetGroup() : nullptr;
}

// Yields null for a missing culture; GetRelationProgress checks for null itself so that two
// countries without a group gain no bonus.
CCultureGroup const* GroupOf(CCulture const* pCulture)
{
    return pCulture != nullptr ? pCulture->GetGroup() : nullptr;
}

// The technology tables in which the first country is two or more levels ahead of the second.
int32_t TablesAhead(CCountry const& self, CCountry const& other)
{
    // A missing database or a missing status on either side counts as no lead at all.
    CTechnologyDataBase const* const pTechnologies = CTechnologyDataBase::AccessInstance();
    CTechnologyStatus const* const pOwn = self.GetTechnologyStatus();
    CTechnologyStatus const* const pTheirs = other.GetTechnologyStatus();
    if (pTechnologies == nullptr || pOwn == nullptr || pTheirs == nullptr)
    {
        return 0;
    }
    int32_t count = 0;
    for (CTechnologyTable const* pTable : pTechnologies->GetTables())
    {
        // The gap must exceed TECHNOLOGY_LEAD: level 5 against 3 counts, 5 against 4 does not.
        // Null tables are skipped.
        if (pTable != nullptr && pOwn->GetLevel(*pTable) - pTheirs->GetLevel(*pTable) > TECHNOLOGY_LEAD)
        {
            ++count;
        }
    }
    return count;
}
} // namespace

// Adds amount to this country's value towards tag, then writes the resulting value into the other
// country's status towards this one. Nothing changes when this side's status or the other country
// is missing; when only the other side's status is missing, only this side changes.
void CCountry::ChangeRelation(CCountryTag const& tag, CFixedPoint amount)
{
    CDiplomacyStatus* const pOwn = GetRelation(tag);
    CCountry* const pOther = CountryOfCurrentGame(tag);
    if (pOwn == nullptr || pOther == nullptr)
    {
        return;
    }
    CFixedPoint const value = pOwn->GetValue() + amount;
    pOwn->SetValue(value);
    // Both sides end with one value: the clamped result of the caller's side.
    if (CDiplomacyStatus* const pTheirs = pOther->GetRelation(m_Tag))
    {
        pTheirs->SetValue(value);
    }
}

// Sums the monthly drift from treaties, badboy, technology, neighbourhood, faith, culture and the
// other's prestige. The sum is bounded to plus or minus DRIFT_LIMIT, its rise is stopped above
// HIGH_RELATION, and it is then lifted for computer-run subject pairs. A missing status or country
// gives zero.
CFixedPoint CCountry::GetRelationProgress(CCountryTag const& tag) const
{
    CDiplomacyStatus const* const pStatus = GetRelation(tag);
    CCountry const* const pOther = CountryOfCurrentGame(tag);
    if (pStatus == nullptr || pOther == nullptr)
    {
        return CFixedPoint();
    }
    CFixedPoint drift;
    if (pStatus->HasAlliance())
    {
        drift += ALLIANCE_DRIFT;
    }
    if (pStatus->HasRoyalMarriage())
    {
        drift += ROYAL_MARRIAGE_DRIFT;
    }
    if (pStatus->HasDependency())
    {
        drift += DEPENDENCY_DRIFT;
    }
    if (pStatus->IsEmbargoing())
    {
        drift += EMBARGO_DRIFT;
    }
    if (pStatus->HasWar())
    {
        drift += WAR_DRIFT;
    }
    // The badboy steps are strict and add up.
    for (int32_t const threshold : {10, 15, 20})
    {
        // Badboy of exactly 15 passes only the 10 step, for -0.5; badboy 21 passes all three, for
        // -1.5.
        if (m_Badboy > CFixedPoint(threshold))
        {
            drift += BADBOY_DRIFT;
        }
    }
    if (IsNeighbour(tag))
    {
        // A lagging neighbour adds one twelfth per table in which it lags.
        drift += CFixedPoint(TablesAhead(*this, *pOther)) / CFixedPoint(MONTHS_PER_YEAR);
        // The peace bonus needs both countries out of every war, not only out of war with each
        // other.
        if (!m_bAtWar && !pOther->IsAtWar())
        {
            drift += PEACEFUL_NEIGHBOUR_DRIFT;
        }
    }
    // Faiths in different groups pay this step and the next, -0.1 in all; the same group with a
    // different religion pays only -0.05.
    if (GroupOf(m_pReligion) != GroupOf(pOther->GetReligion()))
    {
        drift += RELIGION_GROUP_DRIFT;
    }
    if (m_pReligion != pOther->GetReligion())
    {
        drift += RELIGION_DRIFT;
    }
    // Added whatever religion the other follows: a tolerance of 2 towards it adds 0.05.
    drift += GetTolerance(pOther->GetReligion()) * TOLERANCE_FACTOR;
    if (pStatus->GetGuarantee() != nullptr)
    {
        drift += GUARANTEE_DRIFT;
    }
    CCultureGroup const* const pGroup = GroupOf(m_pPrimaryCulture);
    // The null check keeps two countries without a culture group from gaining this bonus.
    if (pGroup != nullptr && pGroup == GroupOf(pOther->GetPrimaryCulture()))
    {
        drift += CULTURE_GROUP_DRIFT;
    }
    if (pStatus->HasTradeAgreement())
    {
        drift += TRADE_AGREEMENT_DRIFT;
    }
    if (pStatus->HasMilitaryAccess())
    {
        drift += ACCESS_DRIFT;
    }
    // The other country's prestige counts, not this one's: a prestige of 1 adds 0.1.
    drift += pOther->GetPrestige() * PRESTIGE_FACTOR;

    // Example: alliance, royal marriage and dependency alone give 0.75, which is cut to 0.417.
    if (drift > DRIFT_LIMIT)
    {
        drift = DRIFT_LIMIT;
    }
    if (drift < -DRIFT_LIMIT)
    {
        drift = -DRIFT_LIMIT;
    }
    // The test is strict, so a value of exactly 100 can still rise.
    if (pStatus->GetValue() > HIGH_RELATION && drift > CFixedPoint())
    {
        drift = CFixedPoint();
    }
    // The overlord test first: it is the cheap one, and rarely true.
    if ((StandingSameTag(m_Overlord, tag) || StandingSameTag(pOther->GetOverlord(), m_Tag)) && IsComputerRun() &&
        pOther->IsComputerRun())
    {
        // Adding and then flooring: a clamped -0.417 becomes 1.583 and is raised to 2, while a
        // clamped 0.417 becomes 2.417 and stays.
        drift += DEPENDENCY_LEAST_DRIFT;
        if (drift < DEPENDENCY_LEAST_DRIFT)
        {
            drift = DEPENDENCY_LEAST_DRIFT;
        }
    }
    return drift;
}

// Walks every country index from 1 upward, applies half of each drift, then lets the status check
// its own expirations. A missing database does nothing.
void CCountry::UpdateRelations()
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pCountries == nullptr)
    {
        return;
    }
    for (int32_t index = 1; index < pCountries->GetCount(); ++index)
    {
        // A country has no relation with itself.
        if (index == m_Tag.GetID())
        {
            continue;
        }
        CCountryTag const tag = pCountries->IDToTag(index);
        // Half the drift: a drift at the 0.417 ceiling moves the value by 0.2085. ChangeRelation
        // writes both sides, so if the other country runs this pass too, the shared value moves by
        // both countries' halves.
        ChangeRelation(tag, GetRelationProgress(tag) / CFixedPoint(2));
        if (CDiplomacyStatus* const pStatus = GetRelation(tag))
        {
            pStatus->CheckExpirations();
        }
    }
}

// Pays each subsidy in which this country is the first tag; subsidies in which it is only the
// second tag are left for the payer's own pass.
void CCountry::BookSubsidies()
{
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pCountries == nullptr)
    {
        return;
    }
    for (int32_t index = 1; index < pCountries->GetCount(); ++index)
    {
        CDiplomacyStatus const* const pStatus = FindRelation(pCountries->IDToTag(index));
        CSubsidies const* const pSubsidies = pStatus != nullptr ? pStatus->GetSubsidies() : nullptr;
        if (pSubsidies == nullptr)
        {
            continue;
        }
        // The payer books both sides: the receiver gets what left the
        // payer's treasury, which a computer-run payer short of money
        // limits to what it has.
        if (!StandingSameTag(pSubsidies->GetFirst(), m_Tag))
        {
            continue;
        }
        // The amount is turned into fixed point here, and the receiver is credited with the value
        // PayExpense returns, not with the nominal amount.
        CFixedPoint const paid = PayExpense(EXPENSE_SUBSIDIES, CFixedPoint(pSubsidies->GetAmount()));
        if (CCountry* const pReceiver = CountryOfCurrentGame(pSubsidies->GetSecond()))
        {
            pReceiver->AddIncome(INCOME_SUBSIDIES, paid);
        }
    }
}

// Tests whether tag may pass as a friend. A country is its own friend; a missing country never is.
// Unions and alliances are read from the other country's status towards this one, while military
// access is read from this country's own status.
bool CCountry::IsFriend(CCountryTag const& tag) const
{
    if (tag.GetID() == m_Tag.GetID())
    {
        return true;
    }
    CCountry const* const pOther = CountryOfCurrentGame(tag);
    if (pOther == nullptr)
    {
        return false;
    }
    CDiplomacyStatus const* const pTheirs = pOther->GetRelation(m_Tag);
    // Either union role in the other's status counts, so both the leader and the lesser partner
    // are friends.
    if (pTheirs != nullptr && (pTheirs->IsLeadingUnion() || pTheirs->IsLesserInUnion()))
    {
        return true;
    }
    // Only this country being the other's overlord counts here; the other being this country's
    // overlord does not.
    if (StandingSameTag(pOther->GetOverlord(), m_Tag))
    {
        return true;
    }
    // Alliance or fighting together grants friendship only while this country is at some war.
    if (m_bAtWar && pTheirs != nullptr && (pTheirs->HasAlliance() || pTheirs->IsFightingWarTogether()))
    {
        return true;
    }
    CDiplomacyStatus const* const pOwn = GetRelation(tag);
    return pOwn != nullptr && pOwn->HasMilitaryAccess();
}

// Tests whether this country's units may enter the province. The checks run in order: a war with
// its owner or controller, sea or no template, a friendly owner or controller, the imperial case,
// no owner, and finally the rebel tag. A null province gives false.
bool CCountry::HaveAccess(CProvince const* pProvince) const
{
    if (pProvince == nullptr)
    {
        return false;
    }
    CCountryTag const& owner = pProvince->GetOwner();
    CCountryTag const& controller = pProvince->GetController();
    // A war with either the owner or the controller opens the province before any friendship is
    // considered.
    for (CCountryTag const& tag : {owner, controller})
    {
        CDiplomacyStatus const* const pStatus = FindRelation(tag);
        if (pStatus != nullptr && pStatus->HasWar())
        {
            return true;
        }
    }
    if (pProvince->GetTemplate() == nullptr || !pProvince->GetTemplate()->IsLand())
    {
        return true;
    }
    if (IsFriend(controller) || IsFriend(owner))
    {
        return true;
    }
    // During any war, a province of the empire opens when there is an emperor and that emperor is
    // this country or one of its enemies.
    if (m_bAtWar && pProvince->IsInEmpire())
    {
        CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
        CCountryTag const emperor = pGame != nullptr ? pGame->AccessEmpire().GetEmperor() : CCountryTag();
        if (emperor.GetID() != 0 && (StandingSameTag(emperor, m_Tag) || IsEnemy(emperor)))
        {
            return true;
        }
    }
    if (owner.GetID() == 0 || owner.IsTag(NO_OWNER_TAG))
    {
        return true;
    }
    return m_Tag.IsTag(STANDING_REBELS_TAG);
}

// The diplomat arrives one month after date; without a status nothing is sent.
void CCountry::AddDiplomatEnroute(CCountryTag const& tag, CRZ5Date const& date)
{
    if (CDiplomacyStatus* const pStatus = GetRelation(tag))
    {
        CRZ5Date arrival = date;
        arrival.AddMonths(1);
        pStatus->SendDiplomat(arrival);
    }
}

bool CCountry::HasDiplomatEnroute(CCountryTag const& tag) const
{
    CDiplomacyStatus const* const pStatus = FindRelation(tag);
    // A diplomat whose arrival falls on today still counts as on the way.
    return pStatus != nullptr && !(pStatus->GetGetlastEnroute() < CCurrentGameState::Today());
}

CRZ5Date CCountry::GetDiplomatArrival(CCountryTag const& tag) const
{
    CDiplomacyStatus const* const pStatus = FindRelation(tag);
    // Without a status the default date is returned.
    return pStatus != nullptr ? pStatus->GetGetlastEnroute() : CRZ5Date();
}

// Claims on itself, on a country not in the game, or made without a game state are dropped. The
// claim is dated today and handed over to the game's diplomacy through the unique_ptr.
void CCountry::AddCasusBelli(CCountryTag const& tag)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (tag.GetID() == m_Tag.GetID() || pGame == nullptr || CountryOfCurrentGame(tag) == nullptr)
    {
        return;
    }
    auto pClaim = std::make_unique<CCasusBelli>();
    pClaim->Init(m_Tag, tag, CCurrentGameState::Today());
    pGame->AccessDiplomacy().AddOwnedActive(std::move(pClaim));
}

// Clears the flag and the list before the scan, so a missing database leaves the country at peace
// with nobody listed.
void CCountry::RefreshWarFlags()
{
    m_bAtWar = false;
    m_CurrentAtWarWith.RemoveAll();
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pCountries == nullptr)
    {
        return;
    }
    for (int32_t index = 1; index < pCountries->GetCount(); ++index)
    {
        CCountryTag const tag = pCountries->IDToTag(index);
        CDiplomacyStatus const* const pStatus = FindRelation(tag);
        if (pStatus != nullptr && pStatus->HasWar())
        {
            m_bAtWar = true;
            m_CurrentAtWarWith.Append(tag);
        }
    }
}

// Refreshes the war flags first, since the loop walks the list that refresh rebuilds. Once the
// game has started, an enemy that has not discovered this capital has it revealed; the last
// argument is true when that enemy is the player.
void CCountry::UpdateWarStatus()
{
    RefreshWarFlags();
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CRZ5Date const today = CCurrentGameState::Today();
    CProvince* const pCapital = ProvinceOfCurrentGame(m_nCapital);
    for (CCountryTag const& enemy : m_CurrentAtWarWith)
    {
        // The five-year truce counts from the last update during the war.
        GetRelation(enemy)->SetLastWar(today);
        if (pGame != nullptr && pGame->HasGameStarted() && pCapital != nullptr && !pCapital->IsDiscovered(enemy))
        {
            pCapital->Discover(enemy, today, true, StandingSameTag(enemy, pGame->GetPlayer()));
        }
    }
}

// Clears every subject flag and the overlord before the scan, so a missing database or a country
// with no subject relation ends free.
void CCountry::UpdateSubjectStatus()
{
    m_bVassal = false;
    m_bSubject = false;
    m_bLesserInUnion = false;
    m_Overlord = CCountryTag();
    CCountryDataBase const* const pCountries = CCountryDataBase::GetInstance();
    if (pCountries == nullptr)
    {
        return;
    }
    // A later index overwrites an earlier overlord.
    for (int32_t index = 1; index < pCountries->GetCount(); ++index)
    {
        CCountryTag const tag = pCountries->IDToTag(index);
        CDiplomacyStatus const* const pStatus = FindRelation(tag);
        if (pStatus == nullptr)
        {
            continue;
        }
        if (pStatus->IsLesserInUnion())
        {
            // Union and vassal flags are set independently, so relations of both kinds leave both
            // flags set with the overlord from the later index.
            m_bSubject = true;
            m_bLesserInUnion = true;
            m_Overlord = tag;
        }
        if (pStatus->IsLesserInVassal())
        {
            m_bSubject = true;
            m_bVassal = true;
            m_Overlord = tag;
        }
    }
}

// When the two capitals' owner areas are neighbours, the map distance between the capitals is
// used; otherwise the effective distance from this capital. A missing capital on either side gives
// zero.
CFixedPoint CCountry::GetDiplomaticDistance(CCountryTag const& tag) const
{
    CCountry const* const pOther = CountryOfCurrentGame(tag);
    CProvince const* const pOwnCapital = ProvinceOfCurrentGame(m_nCapital);
    CProvince const* const pTheirCapital = pOther != nullptr ? ProvinceOfCurrentGame(pOther->GetCapital()) : nullptr;
    if (pOwnCapital == nullptr || pTheirCapital == nullptr)
    {
        return CFixedPoint();
    }
    COwnerArea const* const pHome = pOwnCapital->GetOwnerArea();
    COwnerArea const* const pTheirHome = pTheirCapital->GetOwnerArea();
    if (pHome != nullptr && pTheirHome != nullptr && pHome->GetNeighbors().Find(pTheirHome) != nullptr)
    {
        CMap const* const pMap = CMap::AccessInstance();
        return pMap != nullptr ? pMap->GetDistance(m_nCapital, pOther->GetCapital()) : CFixedPoint();
    }
    return GetEffectiveDistanceFromCapital(pTheirCapital);
}

void CCountry::AddWarExhaustion(CFixedPoint amount)
{
    // There is a floor at zero but no upper bound here: 2 plus -3 leaves 0.
    m_WarExhaustion += amount;
    if (m_WarExhaustion < CFixedPoint())
    {
        m_WarExhaustion = CFixedPoint();
    }
}

// True when the country of tag counts any listed tag as an enemy. An unknown tag or an empty list
// gives false.
bool CCountryList::IsEnemy(CCountryTag const& tag) const
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    if (pCountry == nullptr)
    {
        return false;
    }
    for (CCountryTag const& listed : *this)
    {
        if (pCountry->IsEnemy(listed))
        {
            return true;
        }
    }
    return false;
}
