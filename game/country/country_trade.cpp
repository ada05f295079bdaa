// The country's merchants: what sending one costs and takes, the chances of an arriving merchant, whom it
// competes against, where and when one may be sent, and the send-merchant command.
#include <cstdint>
#include <cstdio>

#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/technologystatus.h"
#include "game/trade/trademanagement.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "engine/core/random.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"

namespace
{
// The merchant kinds of the country modifier that have no name among the built-in kinds.
constexpr ModifierType MODIFIER_MERCHANT_COST_KIND = 20;
// Added to the base placement chance in GetPlacementChance, before that sum is clamped.
constexpr ModifierType MODIFIER_MERCHANT_PLACEMENT_KIND = 21;
// Counted only for a side that does not own the center's province: added for this country and
// subtracted for the rival in GetCompeteChance.
constexpr ModifierType MODIFIER_FOREIGN_MERCHANT_COMPETE_KIND = 23;

// Debug key for the random draw that GetCompetitionTarget makes for each eligible rival.
constexpr CRandom::EDebugRandom RANDOM_COMPETITION_TARGET = 40;

// Text keys turned into messages by GetNoMerchantReason; REASON_MONOPOLY serves two obstacles.
char const REASON_NO_TECHNOLOGY[] = "COTNOTECH";
char const REASON_INVALID[] = "COTINVALID";
char const REASON_UNDISCOVERED[] = "COTDISCOVER";
char const REASON_NO_MONOPOLY[] = "COTNOMONOPOLY";
char const REASON_MONOPOLY[] = "COTMONOPOLY";
char const REASON_EN_ROUTE[] = "COTENROUTE";
char const REASON_MONEY[] = "COTMONEY";
char const REASON_NO_MERCHANT[] = "COTNOMERCHANT";
char const REASON_NO_PORT[] = "NOPORTOTHERCONTINENT";
char const REASON_EMBARGO[] = "COTEMBARGO";

CFixedPoint TradeDefine(CDefines::EconomyDefines index)
{
    return CDefines::AccessInstance()->GetValue(index);
}

// The merchant level that counts as a monopoly, truncated to a whole number; every monopoly test
// below compares levels against it.
int32_t Monopoly()
{
    return TradeDefine(CDefines::MONOPOLY_MERCHANTS).GetTruncated();
}

int32_t MaxMerchants()
{
    return TradeDefine(CDefines::MAX_MERCHANTS).GetTruncated();
}

// One-way test: true only when `from` exists, holds a relation record toward `to`, and that record
// is embargoing; a missing country or relation gives false.
bool Embargoes(CCountryTag const& from, CCountryTag const& to)
{
    CCountry const* const pFrom = CountryOfCurrentGame(from);
    CDiplomacyStatus const* const pStatus = pFrom != nullptr ? pFrom->FindRelation(to) : nullptr;
    return pStatus != nullptr && pStatus->IsEmbargoing();
}

// Callers compare the returned pointers to decide whether two provinces share a continent.
CContinent const* ContinentOf(int32_t province)
{
    return CMap::AccessInstance()->GetProvinceContinent(province);
}

// Low is tested first, so if low exceeds high the result is low.
CFixedPoint TradeClamp(CFixedPoint value, CFixedPoint low, CFixedPoint high)
{
    return value < low ? low : (value > high ? high : value);
}

CString TradeLocalise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}
} // namespace

bool CCountry::MayPlaceMerchants() const
{
    return m_pTechnologyStatus != nullptr && m_pTechnologyStatus->MayPlaceMerchants();
}

bool CCountry::MayHaveMonopoly() const
{
    return m_pTechnologyStatus != nullptr && m_pTechnologyStatus->MayHaveMonopoly();
}

// Multiplies a base cost step by step: base B, times 2 if tropical, times (1 + modifier) floored
// at 0.1, times 1.33 if the controller is an enemy, times 1.25 if foreign-owned, times 2.25 on
// another continent. Example: B=10, tropical, modifier -0.5, foreign-owned elsewhere:
// 10→20→10→12.5→28.125. A null center or location returns B untouched.
CFixedPoint CCountry::GetMerchantCost(CCenterOfTrade const* pCenter) const
{
    CProvince const* const pLocation = pCenter != nullptr ? pCenter->GetLocation() : nullptr;
    CFixedPoint cost = TradeDefine(CDefines::MERCHANT_COST);
    if (pLocation == nullptr)
    {
        return cost;
    }
    if (pLocation->GetTemplate() != nullptr && pLocation->GetTemplate()->IsTropical())
    {
        cost *= CFixedPoint(2);
    }
    CFixedPoint factor = CFixedPoint(1) + GetGlobalModifier().GetValue(MODIFIER_MERCHANT_COST_KIND);
    // Keeps a modifier of -1 or lower from making the cost zero or negative.
    if (factor < CFixedPoint(0.1))
    {
        factor = CFixedPoint(0.1);
    }
    cost *= factor;
    // The enemy test uses the controller, while the next test uses the owner, so an occupied
    // province can trigger both.
    CCountry const* const pController = CountryOfCurrentGame(pLocation->GetController());
    if (pController != nullptr && pController->IsEnemy(m_Tag))
    {
        cost *= CFixedPoint(1.33);
    }
    if (pLocation->GetOwner().GetID() != m_Tag.GetID())
    {
        cost *= CFixedPoint(1.25);
    }
    if (ContinentOf(pLocation->GetID()) != ContinentOf(m_nCapital))
    {
        cost *= CFixedPoint(2.25);
    }
    return cost;
}

// Days are the truncated distance times the per-distance define plus one, clamped to 14..90.
// Example: distance 30 at 1.5 gives 45+1=46. A null center gives distance zero, so 1 day, raised
// to 14.
int32_t CCountry::GetMerchantTime(CCenterOfTrade const* pCenter) const
{
    constexpr int32_t SHORTEST = 14;
    constexpr int32_t LONGEST = 90;
    CProvince const* const pLocation = pCenter != nullptr ? pCenter->GetLocation() : nullptr;
    CFixedPoint const distance = pLocation != nullptr ? GetEffectiveDistanceFromCapital(pLocation) : CFixedPoint();
    int32_t const days = (distance * TradeDefine(CDefines::MERCHANT_TIME_PER_DISTANCE)).GetTruncated() + 1;
    return days < SHORTEST ? SHORTEST : (days > LONGEST ? LONGEST : days);
}

CFixedPoint CCountry::GetPlacementChance(CCenterOfTrade const* pCenter) const
{
    // Zero when this country may not hold a monopoly and is already one level short of it, the
    // same test DestinationObstacle uses.
    if (pCenter == nullptr || (!MayHaveMonopoly() && pCenter->GetLevel(m_Tag) >= Monopoly() - 1))
    {
        return CFixedPoint();
    }
    CFixedPoint const chance = TradeDefine(CDefines::MERCHANT_PLACEMENT_CHANCE) +
                               GetGlobalModifier().GetValue(MODIFIER_MERCHANT_PLACEMENT_KIND);
    // Returned as a percentage: a define of 0.4 plus a modifier of 0.1 gives 50; the clamp keeps
    // it within 1..99.
    return TradeClamp(chance, CFixedPoint(0.01), CFixedPoint(0.99)) * CFixedPoint(100);
}

// Percentage chance against one rival: base plus our modifier minus theirs, each side's foreign
// bonus applying only if it does not own the province. Example: 0.5+0.1-0.05, we foreign (+0.1),
// they foreign (-0.2) gives 0.45, so 45.
CFixedPoint CCountry::GetCompeteChance(CCenterOfTrade const* pCenter, CCountry const* pOther) const
{
    if (pCenter == nullptr || pOther == nullptr)
    {
        return CFixedPoint();
    }
    CModifier const& mine = GetGlobalModifier();
    CModifier const& theirs = pOther->GetGlobalModifier();
    CFixedPoint chance = TradeDefine(CDefines::MERCHANT_COMPETE_CHANCE) + mine.GetValue(MODIFIER_MERCHANT_COMPETE_CHANCE) -
                         theirs.GetValue(MODIFIER_MERCHANT_COMPETE_CHANCE);
    // With no location the owner is a default tag, compared by ID like any other.
    CCountryTag const owner = pCenter->GetLocation() != nullptr ? pCenter->GetLocation()->GetOwner() : CCountryTag();
    if (owner.GetID() != m_Tag.GetID())
    {
        chance += mine.GetValue(MODIFIER_FOREIGN_MERCHANT_COMPETE_KIND);
    }
    if (owner.GetID() != pOther->GetCountryTag().GetID())
    {
        chance -= theirs.GetValue(MODIFIER_FOREIGN_MERCHANT_COMPETE_KIND);
    }
    return TradeClamp(chance, CFixedPoint(0.01), CFixedPoint(0.99)) * CFixedPoint(100);
}

// Scores each rival record and returns the highest; records with no level, no country, this
// country itself, or a rival holding a trade agreement with us are skipped.
CCountry* CCountry::GetCompetitionTarget(CCenterOfTrade const* pCenter) const
{
    if (pCenter == nullptr)
    {
        return nullptr;
    }
    CCountryTag const controller =
        pCenter->GetLocation() != nullptr ? pCenter->GetLocation()->GetController() : CCountryTag();
    CCountry* pBest = nullptr;
    // Starting at zero means a rival needs a positive score, so the result is null when all are
    // zero or less; ties keep the earlier record.
    int32_t top = 0;
    for (auto const& pRecord : pCenter->GetMerchants())
    {
        CCountryTag const& other = pRecord->GetCountry();
        CCountry* const pOther = CountryOfCurrentGame(other);
        if (pRecord->GetLevel() <= 0 || pOther == nullptr || other.GetID() == m_Tag.GetID())
        {
            continue;
        }
        CDiplomacyStatus const* const pTheirs = pOther->FindRelation(m_Tag);
        if (pTheirs != nullptr && pTheirs->HasTradeAgreement())
        {
            continue;
        }
        // Example: draw remainder 10 gives 15, compete chance 45 gives 60, a monopoly rival +50
        // gives 110, war +10 gives 120, prestige 2 costs 40, leaving 80. Each eligible record
        // consumes one draw, so changing the skip rules shifts later random values.
        int32_t score = CRandom::GetInteger(RANDOM_COMPETITION_TARGET) % 20 + 5 +
                        GetCompeteChance(pCenter, pOther).GetTruncated();
        if (pRecord->GetLevel() >= Monopoly())
        {
            score += 50;
        }
        // These bonuses read the rival's relation toward us, not ours toward them.
        if (pTheirs != nullptr)
        {
            score += pTheirs->HasCasusBelli() ? 5 : 0;
            score += pTheirs->HasWar() ? 10 : 0;
            score -= pTheirs->HasDependency() ? 2 : 0;
            score -= pTheirs->HasAlliance() ? 2 : 0;
            score -= pTheirs->HasRoyalMarriage() ? 2 : 0;
            score += pTheirs->IsEmbargoing() ? 50 : 0;
        }
        if (Embargoes(m_Tag, other))
        {
            score += 50;
        }
        // Prestige is truncated, so 0.9 prestige costs nothing.
        score -= 20 * pOther->GetPrestige().GetTruncated();
        // The largest single bonus: the province's controller embargoes this rival.
        if (Embargoes(controller, other))
        {
            score += 100;
        }
        if (score > top)
        {
            pBest = pOther;
            top = score;
        }
    }
    return pBest;
}

bool CCountry::CanWeCompeteIn(CCenterOfTrade const* pCenter) const
{
    // Choosing the target draws random numbers, so this check advances the random sequence even
    // when it returns false.
    if (GetCompetitionTarget(pCenter) == nullptr)
    {
        return false;
    }
    return CanWeSendMerchant(pCenter);
}

bool CCountry::CanWeSendMerchant(CCenterOfTrade const* pCenter) const
{
    if (pCenter == nullptr)
    {
        return false;
    }
    int32_t const total = pCenter->GetTotalLevel();
    // True when the total level equals MaxMerchants, or exceeds Monopoly while the center has a
    // monopoly. Example with max 5 and monopoly 3: total 5 gives true, total 4 with a monopoly
    // gives true, total 3 gives false.
    return total == MaxMerchants() || (total > Monopoly() && pCenter->HasAMonopoly());
}

namespace
{
// The tests of a merchant's destination and of sending it now, in order; the
// first that fails names the reason.
enum class EMerchantObstacle : int32_t
{
    NONE,
    NO_TECHNOLOGY,
    INVALID,
    UNDISCOVERED,
    NO_PORT,
    EMBARGO,
    NO_MONOPOLY,
    MONOPOLY_HELD,
    EN_ROUTE,
    MONEY,
    NO_MERCHANT,
    // Reported with the same text as MONOPOLY_HELD.
    MONOPOLY_OTHER,
};

// Tests the province alone, in enum order from INVALID; it never yields NO_TECHNOLOGY or the
// placement obstacles after MONOPOLY_HELD.
EMerchantObstacle DestinationObstacle(CCountry const& country, CProvince const* pProvince)
{
    CCenterOfTrade const* const pCenter = pProvince != nullptr ? pProvince->GetCenterOfTrade() : nullptr;
    if (pCenter == nullptr || !pCenter->IsValid())
    {
        return EMerchantObstacle::INVALID;
    }
    CCountryTag const tag = country.GetCountryTag();
    if (!pProvince->IsDiscovered(tag))
    {
        return EMerchantObstacle::UNDISCOVERED;
    }
    // Another continent is reachable only with at least one port.
    if (ContinentOf(pProvince->GetID()) != ContinentOf(country.GetCapital()) && country.GetNumOfPorts() <= 0)
    {
        return EMerchantObstacle::NO_PORT;
    }
    if (Embargoes(pProvince->GetController(), tag))
    {
        return EMerchantObstacle::EMBARGO;
    }
    int32_t const own = pCenter->GetLevel(tag);
    if (!country.MayHaveMonopoly() && own >= Monopoly() - 1)
    {
        return EMerchantObstacle::NO_MONOPOLY;
    }
    // Our level covers the whole center and reaches a monopoly: with monopoly 3, own 3 and total 3
    // this fires.
    if (own >= pCenter->GetTotalLevel() && own >= Monopoly())
    {
        return EMerchantObstacle::MONOPOLY_HELD;
    }
    if (!country.CanWeSendMerchant(pCenter) && own >= Monopoly())
    {
        return EMerchantObstacle::MONOPOLY_HELD;
    }
    return EMerchantObstacle::NONE;
}

// The obstacle to placing a merchant; a country whose treasury the sending
// fills (a computer-run one) is never short of money.
EMerchantObstacle PlacementObstacle(CCountry const& country, CCenterOfTrade const* pCenter, bool moneyFound = false)
{
    // Checked before the center, so a country without the technology gets NO_TECHNOLOGY even for a
    // null center.
    if (!country.MayPlaceMerchants())
    {
        return EMerchantObstacle::NO_TECHNOLOGY;
    }
    if (pCenter == nullptr || !pCenter->IsValid() || pCenter->GetLocation() == nullptr)
    {
        return EMerchantObstacle::INVALID;
    }
    EMerchantObstacle const destination = DestinationObstacle(country, pCenter->GetLocation());
    if (destination != EMerchantObstacle::NONE)
    {
        return destination;
    }
    // No record counts as zero level and zero en route.
    CCoTMerchant const* const pRecord = pCenter->GetMerchant(country.GetCountryTag());
    int32_t const own = pRecord != nullptr ? pRecord->GetLevel() : 0;
    int32_t const enroute = pRecord != nullptr ? pRecord->GetNumberEnroute() : 0;
    if (enroute >= Monopoly())
    {
        return EMerchantObstacle::EN_ROUTE;
    }
    // The money flag skips only this test.
    if (!moneyFound && country.GetMerchantCost(pCenter) > country.GetTreasury())
    {
        return EMerchantObstacle::MONEY;
    }
    // At least one whole merchant envoy is needed; fractions do not count.
    if (country.GetAmountOfEnvoys(ENVOY_MERCHANTS) < CFixedPoint(1))
    {
        return EMerchantObstacle::NO_MERCHANT;
    }
    // Example with monopoly 3: own 1 plus 1 en route reaches 2, so a center that already has a
    // monopoly and fails CanWeSendMerchant blocks us.
    if (!country.CanWeSendMerchant(pCenter) && pCenter->HasAMonopoly() && own + enroute >= Monopoly() - 1)
    {
        return EMerchantObstacle::MONOPOLY_OTHER;
    }
    return EMerchantObstacle::NONE;
}
} // namespace

bool CCountry::IsPotentialMerchantDestination(CProvince const* pProvince) const
{
    return DestinationObstacle(*this, pProvince) == EMerchantObstacle::NONE;
}

bool CCountry::CanPlaceMerchant(CCenterOfTrade const* pCenter) const
{
    return PlacementObstacle(*this, pCenter) == EMerchantObstacle::NONE;
}

// Maps the first obstacle to localised text; no obstacle gives an empty string.
CString CCountry::GetNoMerchantReason(CCenterOfTrade const* pCenter) const
{
    switch (PlacementObstacle(*this, pCenter))
    {
    case EMerchantObstacle::NONE:
        return CString();
    case EMerchantObstacle::NO_TECHNOLOGY:
        return TradeLocalise(REASON_NO_TECHNOLOGY);
    case EMerchantObstacle::INVALID:
        return TradeLocalise(REASON_INVALID);
    case EMerchantObstacle::UNDISCOVERED:
        return TradeLocalise(REASON_UNDISCOVERED);
    case EMerchantObstacle::NO_PORT:
        return TradeLocalise(REASON_NO_PORT);
    case EMerchantObstacle::EMBARGO:
        return TradeLocalise(REASON_EMBARGO);
    case EMerchantObstacle::NO_MONOPOLY:
        return TradeLocalise(REASON_NO_MONOPOLY);
    case EMerchantObstacle::MONOPOLY_HELD:
    case EMerchantObstacle::MONOPOLY_OTHER:
        return TradeLocalise(REASON_MONOPOLY);
    case EMerchantObstacle::EN_ROUTE:
        return TradeLocalise(REASON_EN_ROUTE);
    case EMerchantObstacle::MONEY:
    {
        // The money message fills its VALUE placeholder with the cost at two decimals.
        CText text = CCreateText(__FILE__, __LINE__)(CString(REASON_MONEY));
        char value[32];
        std::snprintf(value, sizeof(value), "%.2f", static_cast<double>(GetMerchantCost(pCenter).Get()));
        text.Set(CString("VALUE"), CString(value));
        return text.GetString();
    }
    case EMerchantObstacle::NO_MERCHANT:
        return TradeLocalise(REASON_NO_MERCHANT);
    }
    return CString();
}

bool CCountry::CanSendMerchantByCommand(CCenterOfTrade const* pCenter) const
{
    // A computer-run country passes the money flag, so its treasury is not tested.
    return PlacementObstacle(*this, pCenter, IsComputerRun()) == EMerchantObstacle::NONE;
}

bool CCountry::ExecuteSendMerchant(CCenterOfTrade* pCenter)
{
    if (!CanSendMerchantByCommand(pCenter))
    {
        return false;
    }
    // Unlike PlacementObstacle, sending needs an existing merchant record and fails without one.
    CCoTMerchant* const pRecord = pCenter->GetMerchant(m_Tag);
    if (pRecord == nullptr)
    {
        return false;
    }
    // The travel time is computed once so the log line and the arrival date agree.
    int32_t const days = GetMerchantTime(pCenter);
    if (CRandom::IsLogging())
    {
        // The location is non-null here, since PlacementObstacle returns INVALID otherwise.
        Log(__FILE__, __LINE__, RandomDebug.GetKey())
            << "Sending merchant from " << GetName().GetCharPtr() << " to "
            << pCenter->GetLocation()->GetName().GetCharPtr() << " on "
            << CCurrentGameState::Today().GetRz5String().GetCharPtr() << " arriving after " << days << std::endl;
    }
    CRZ5Date arrival = CCurrentGameState::Today();
    arrival.AddDays(days);
    pRecord->AddEnroute(arrival);
    UseEnvoy(ENVOY_MERCHANTS);
    // A computer-run country's merchant is paid with money found for it: the
    // ledger shows the cost, the treasury stays as it was.
    CFixedPoint const cost = GetMerchantCost(pCenter);
    if (IsComputerRun())
    {
        // Raises the treasury by the cost just before AddExpense records it.
        ChangeTreasury(cost);
    }
    AddExpense(EXPENSE_MERCHANTS, cost);
    return true;
}

// The command

namespace
{
// Returns the center only if it is valid and located in that very province, so a province
// referring to another province's center yields null.
CCenterOfTrade* CenterAt(int32_t province)
{
    CProvince const* const pProvince = ProvinceOfCurrentGame(province);
    CCenterOfTrade* const pCenter = pProvince != nullptr ? pProvince->GetCenterOfTrade() : nullptr;
    return pCenter != nullptr && pCenter->IsValid() && pCenter->GetLocation() == pProvince ? pCenter : nullptr;
}
} // namespace

bool CSendMerchantCommand::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CCenterOfTrade const* const pCenter = CenterAt(GetCenterOfTrade());
    // Uses the same test as ExecuteSendMerchant, with computer-run countries excused from the
    // money check.
    return pCountry != nullptr && pCenter != nullptr && pCountry->CanSendMerchantByCommand(pCenter);
}

void CSendMerchantCommand::Execute()
{
    // Relies on IsValid for the country existing; ExecuteSendMerchant repeats its own checks and
    // its result is not used.
    CountryOfCurrentGame(GetCountry())->ExecuteSendMerchant(CenterAt(GetCenterOfTrade()));
}
