// A new game's countries: the running values a game in progress has and the history does not give.
#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/country/startattributes.h"
#include "game/diplomacy/relation.h"
#include "game/history/historyentry.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/trade/trademanagement.h"
#include "game/war/war.h"
#include "game/war/warhistory.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/defines.h"
#include "game/world/empire.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"

namespace
{
// The base of the elapsed time: a start in January 1453 gives no inflation and no technology
// progress.
constexpr int32_t EARLIEST_START_YEAR = 1453;
// The identity type of every unit made at the start; _nStartUnitIndex supplies the number part and
// rises with each unit.
constexpr uint32_t START_UNIT_IDENTITY_TYPE = 43;
// At most three advisors join the court at the start.
constexpr int32_t MAX_START_COURT = 3;

// Checked before a type indexes m_SubunitTypePreferred: types from SUBUNIT_INFANTRY up to but not
// including NO_OF_SUBUNIT_TYPES pass.
bool IsSubUnitType(SubUnitType type)
{
    return type >= SUBUNIT_INFANTRY && type < NO_OF_SUBUNIT_TYPES;
}

// Unlike the test used for standing, two empty tags compare equal here.
bool StartSameTag(CCountryTag const& a, CCountryTag const& b)
{
    return a.GetID() == b.GetID();
}

// A linear scan of one side of a war.
bool TakesPart(CList<CCountryTag> const& side, CCountryTag const& tag)
{
    for (CCountryTag const& member : side)
    {
        if (StartSameTag(member, tag))
        {
            return true;
        }
    }
    return false;
}

// A war that has ended keeps its sides only in its history: the country joined it once.
bool JoinedInHistory(CHistoryEntry const* pEntry, CCountryTag const& tag)
{
    // Searches depth-first through every level of children. Only add-attacker and add-defender
    // entries for the tag count; other side changes are passed over.
    for (CHistoryEntry const* pChild : pEntry->GetChildren())
    {
        auto const* const pSide = dynamic_cast<CSideChange const*>(pChild);
        if (pSide != nullptr && StartSameTag(pSide->GetCountry(), tag) &&
            (pSide->GetToken() == KEYWORD_ADD_ATTACKER || pSide->GetToken() == KEYWORD_ADD_DEFENDER))
        {
            return true;
        }
        if (JoinedInHistory(pChild, tag))
        {
            return true;
        }
    }
    return false;
}

CCultureGroup const* StartGroupOf(CCulture const* pCulture)
{
    return pCulture != nullptr ? pCulture->GetGroup() : nullptr;
}

// Indexed by envoy type, so the order follows the EnvoyType values: type 0 reads the colonist
// modifier, type 4 the diplomat modifier.
ModifierType const ENVOY_START_KINDS[NO_OF_ENVOY_TYPES] = {
    MODIFIER_COLONISTS, MODIFIER_MERCHANTS, MODIFIER_MISSIONARIES, MODIFIER_SPIES, MODIFIER_DIPLOMATS,
};
} // namespace

namespace startattributes
{
// Years since 1453 with the month as a twelfth: March 1460 gives 7 + 2/12.
CFixedPoint Elapsed(CRZ5Date const& date)
{
    return CFixedPoint(date.GetYear() - EARLIEST_START_YEAR) +
           CFixedPoint(date.GetMonthOfYear() - 1) / CFixedPoint(12);
}

// At war, 0.05 a month up to 4, reached after 80 months; at peace, 3 falling by 0.05 a month,
// reaching zero after 60 months. Example: 24 months gives 1.2 at war and 1.8 at peace.
CFixedPoint WarExhaustion(bool atWar, int32_t months)
{
    CFixedPoint const monthly = CFixedPoint(0.05) * CFixedPoint(months);
    if (atWar)
    {
        return std::min(monthly, CFixedPoint(4));
    }
    return std::max(CFixedPoint(3) - monthly, CFixedPoint(0));
}

// Chooses a ship's type by its index in bands: galleys for the inland share of strength, big ships
// up to strength minus half times the sea share, light ships up to strength, and transports
// beyond. Example: strength 10, half 8 and share 0.25 give galleys for 0 and 1, big ships for 2
// and 3, light ships for 4 to 9, and transports from 10.
SubUnitType ShipType(int32_t index, CFixedPoint inlandShare, CFixedPoint strength, CFixedPoint half)
{
    if (index < (inlandShare * strength).GetTruncated())
    {
        return SUBUNIT_GALLEY;
    }
    if (index < (strength - half * (CFixedPoint(1) - inlandShare)).GetTruncated())
    {
        return SUBUNIT_BIG_SHIP;
    }
    if (index < strength.GetTruncated())
    {
        return SUBUNIT_LIGHT_SHIP;
    }
    return SUBUNIT_TRANSPORT;
}

// Decides how many merchants this country places in one centre. It starts from a wanted level by
// ownership, size, culture group and neighbourhood, caps it by the merchants the country has and
// by the monopoly limit, drops anything below one to zero, then trims it to the room left in the
// centre.
int32_t MerchantLevel(SMerchantFacts const& facts)
{
    int32_t const merchants = std::max<int32_t>(0, facts.m_nMerchants);
    int32_t level = 0;
    if (facts.m_bOwnsCentre)
    {
        // The owner places at least 3 even with fewer merchants, and more when it has more, before
        // the monopoly cap.
        level = std::max<int32_t>(merchants, 3);
    }
    else if (facts.m_nCities < 4)
    {
        // A country with under four cities places one merchant only in a centre of its own culture
        // group and only while it owns no centre.
        level = facts.m_bSameCultureGroup && !facts.m_bOwnsAnyCentre ? std::min<int32_t>(merchants, 1) : 0;
    }
    else
    {
        int32_t wanted = 0;
        if (facts.m_bSameCultureGroup)
        {
            // A larger country of the same culture group wants two when it owns some centre; of
            // another group, one when it neighbours the centre's owner.
            wanted = facts.m_bOwnsAnyCentre ? 2 : 0;
        }
        else
        {
            wanted = facts.m_bNeighbourOfOwner ? 1 : 0;
        }
        level = std::min<int32_t>(merchants, wanted);
    }
    // Without the monopoly right the cap is one below the monopoly count: a count of 5 allows 4.
    int32_t const cap = facts.m_bMayHaveMonopoly ? facts.m_nMonopolyMerchants : facts.m_nMonopolyMerchants - 1;
    level = std::min(level, cap);
    if (level < 1)
    {
        return 0;
    }
    // Example: a total of 4, a level of 3 and a maximum of 6 trim the level to 2; the trim can
    // reach 0, which the caller skips.
    if (facts.m_nTotalLevel + level >= facts.m_nMaxMerchants)
    {
        // A centre already full keeps its merchants: never a level below none.
        level = std::max<int32_t>(0, facts.m_nMaxMerchants - facts.m_nTotalLevel);
    }
    return level;
}
} // namespace startattributes

// Fills in the running values at the start, in this order: inflation, stability, court, tolerance,
// prestige, last wars, war exhaustion, treasury, technology, relations, ideas, traditions, default
// sub-units, envoys, manpower, army, navy and merchants. The order carries data: prestige counts
// the court just filled, ideas need the technology applied, the navy needs the default sub-units,
// and the manpower charge reads war exhaustion. The war, subject and revolt values are read as
// they stand.
void CCountry::GenerateNonHistoricalAttributes()
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CDefines const* const pDefines = CDefines::AccessInstance();
    CRZ5Date const today = CCurrentGameState::Today();
    CFixedPoint const elapsed = startattributes::Elapsed(today);
    CModifier const& modifier = GetGlobalModifier();

    // Inflation.
    m_Inflation = elapsed * pDefines->GetValue(CDefines::START_INFLATION_FACTOR) * CFixedPoint(0.01);

    // Stability.
    CFixedPoint stability(1);
    // Starting at 1, revolts and war each take one, so stability ends between -1 and 1.
    if (m_nNumOfRevolts > 0)
    {
        stability -= CFixedPoint(1);
    }
    if (m_bAtWar)
    {
        stability -= CFixedPoint(1);
    }
    m_Stability = stability;

    // Court: the most skilled advisors of the pool who live in the country's own provinces.
    if (CAdvisorPool* const pPool = pGame->AccessAdvisorManagement().GetAvailable(m_Tag))
    {
        // Each pass takes the most skilled advisor living in one of this country's provinces,
        // removes it from the pool and adds it to the court. Skill must exceed zero and a tie
        // keeps the first found. It stops at three members, counting any already there, or when
        // none qualifies.
        while (m_Court.GetCount() < MAX_START_COURT)
        {
            CAdvisor* pBest = nullptr;
            int32_t bestSkill = 0;
            for (CAdvisor* pAdvisor : *pPool)
            {
                CProvince const* const pLocation = ProvinceOfCurrentGame(pAdvisor->GetLocation());
                if (pAdvisor->GetSkill() > bestSkill && pLocation != nullptr && StartSameTag(pLocation->GetOwner(), m_Tag))
                {
                    bestSkill = pAdvisor->GetSkill();
                    pBest = pAdvisor;
                }
            }
            if (pBest == nullptr)
            {
                break;
            }
            pPool->Remove(pBest);
            AddAdvisor(pBest);
        }
    }

    // Tolerance of every religion the country's provinces follow, against the others.
    if (CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance())
    {
        // A country without a religion reads its group through the null religion.
        CReligion const* const pOwn = m_pReligion != nullptr ? m_pReligion : CNullReligion::GetNullReligion();
        int32_t const groups = static_cast<int32_t>(pReligions->GetGroups().size());
        int32_t const inGroup = pOwn->GetGroup() != nullptr ? pOwn->GetGroup()->GetReligions().GetCount() : 0;
        // Tolerance is left unchanged when the group count plus the religions in the own group
        // make 2, as with one group holding one religion.
        if (groups + inGroup != 2)
        {
            // Bounded by both the religion count and the tolerance array, with index 0 skipped.
            int32_t const religions = std::min<int32_t>(pReligions->GetNumberOfReligions(),
                                                        static_cast<int32_t>(m_Tolerance.size()));
            for (int32_t index = 1; index < religions; ++index)
            {
                CReligion const* const pReligion = pReligions->GetReligion(index);
                bool followed = false;
                for (int32_t id : m_OwnedProvinces)
                {
                    CProvince const* const pProvince = ProvinceOfCurrentGame(id);
                    if (pProvince != nullptr && pProvince->GetReligion() == pReligion)
                    {
                        followed = true;
                        break;
                    }
                }
                // Adds 5 for each religion followed in any owned province and takes 5 for every
                // other, on top of what the tolerance already holds.
                m_Tolerance[static_cast<size_t>(index)] += followed ? CFixedPoint(5) : CFixedPoint(-5);
            }
        }
    }

    // Prestige: the country modifier's, then the country's standing. The emperor's and the curia
    // controller's share come with their modifiers.
    CFixedPoint prestige = CFixedPoint(20) * modifier.GetValue(MODIFIER_PRESTIGE);
    // Example: a modifier of 0.5 gives 10, and two revolts then take 0.1.
    prestige -= CFixedPoint(0.05) * CFixedPoint(m_nNumOfRevolts);
    if (m_bSubject)
    {
        prestige -= CFixedPoint(0.1);
    }
    prestige += CFixedPoint(0.01) * CFixedPoint(m_Court.GetCount());
    prestige += CFixedPoint(0.01) * CFixedPoint(m_AcceptedCultures.GetCount());
    if (m_bAtWar)
    {
        prestige -= CFixedPoint(0.2);
    }
    int32_t marriages = 0;
    // Counts the royal marriages over all diplomacy statuses.
    for (CDiplomacyStatus const* pStatus : m_Diplomacy)
    {
        if (pStatus != nullptr && pStatus->HasRoyalMarriage())
        {
            ++marriages;
        }
    }
    prestige += CFixedPoint(0.02) * CFixedPoint(marriages);
    prestige += CFixedPoint(0.05) * CFixedPoint(m_nNumOfCardinals);
    m_Prestige = prestige;

    // Last wars: none after today; the enemies of the wars going on, today.
    for (CDiplomacyStatus* pStatus : m_Diplomacy)
    {
        // Last-war dates after today are reset to the default date.
        if (pStatus != nullptr && pStatus->GetLastWar() > today)
        {
            pStatus->SetLastWar(CRZ5Date());
        }
    }
    bool foundWar = false;
    CRZ5Date earliestStart;
    // For each current war this country fights in, the opposite side's countries get today as
    // their last war, and the earliest start among these wars is kept. A country listed on both
    // sides is taken as an attacker.
    for (CWar const* pWar : pGame->GetCurrentWars())
    {
        bool const attacker = TakesPart(pWar->GetAttackers(), m_Tag);
        bool const defender = TakesPart(pWar->GetDefenders(), m_Tag);
        if (!attacker && !defender)
        {
            continue;
        }
        for (CCountryTag const& enemy : attacker ? pWar->GetDefenders() : pWar->GetAttackers())
        {
            if (CountryOfCurrentGame(enemy) != nullptr)
            {
                GetRelation(enemy)->SetLastWar(today);
            }
        }
        CRZ5Date const start = pWar->GetStartDate();
        if (!foundWar || start < earliestStart)
        {
            earliestStart = start;
            foundWar = true;
        }
    }

    // War exhaustion from the oldest war going on, or from the end of the last one.
    if (m_bAtWar)
    {
        m_WarExhaustion =
            startattributes::WarExhaustion(true, today.GetTotalMonths() - earliestStart.GetTotalMonths());
    }
    else
    {
        // Ended wars are matched through their history and the latest end date among them counts.
        CRZ5Date lastEnd;
        for (CWar const* pWar : pGame->GetPreviousWars())
        {
            if (JoinedInHistory(&pWar->GetHistory(), m_Tag))
            {
                CRZ5Date const end = pWar->GetEndDate();
                if (end > lastEnd)
                {
                    lastEnd = end;
                }
            }
        }
        m_WarExhaustion = startattributes::WarExhaustion(false, today.GetTotalMonths() - lastEnd.GetTotalMonths());
    }

    // Treasury.
    ChangeTreasury(CFixedPoint(2) * GetTaxIncome());

    // Technology: as far as the country's group and costs would have come since the earliest start.
    CTechnologyDataBase const* const pTechnology = CTechnologyDataBase::AccessInstance();
    // Each table with at least two levels gets the level whose span of average years holds the
    // country's effective year, with progress proportional to how far through that span the year
    // lies.
    if (m_pTechnologyStatus != nullptr)
    {
        CTechnologyGroup const* const pGroup =
            m_pTechnologyGroup != nullptr ? m_pTechnologyGroup : CNullTechnologyGroup::GetNullTechnologyGroup();
        for (CTechnologyTable const* pTable : pTechnology->GetTables())
        {
            int32_t const levels = pTable->GetNumberOfLevels();
            if (levels < 2)
            {
                continue;
            }
            // One plus the table's and the general cost modifiers. A factor at or below zero is
            // logged and set to 1, so the division below never divides by zero or by a negative.
            CFixedPoint costFactor = CFixedPoint(1) + modifier.GetValue(pTable->GetCostModifier()) +
                                     modifier.GetValue(MODIFIER_TECHNOLOGY_COST);
            if (costFactor <= CFixedPoint(0))
            {
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << m_Tag.GetTagString() << " has no technology cost for '" << pTable->GetKey()
                    << "'; its start level counts at the plain cost" << std::endl;
                costFactor = CFixedPoint(1);
            }
            // Example: 20 years elapsed, a group modifier of 1 and a cost factor of 1.25 give
            // 1469.
            CFixedPoint const year =
                CFixedPoint(EARLIEST_START_YEAR) + elapsed * pGroup->GetModifier() / costFactor;
            auto yearOf = [pTable](int32_t level) { return CFixedPoint(pTable->GetTech(level)->GetAverageYear()); };
            // A year at or before the first level's average year leaves the table as it is.
            if (year <= yearOf(0))
            {
                continue;
            }
            // A year past the last average year keeps the second-to-last level. Otherwise the
            // level is the first whose span holds the year: averages 1450, 1470 and 1500 with year
            // 1480 give level 1 and progress of 10/30 of that level's cost.
            int32_t level = levels - 2;
            for (int32_t index = 0; index + 1 < levels; ++index)
            {
                if (yearOf(index) < year && year <= yearOf(index + 1))
                {
                    level = index;
                    break;
                }
            }
            CFixedPoint const span = yearOf(level + 1) - yearOf(level);
            CFixedPoint progress;
            // A zero span leaves the progress at zero.
            if (span > CFixedPoint(0))
            {
                progress = (year - yearOf(level)) / span * m_pTechnologyStatus->GetCost(*pTable, level);
            }
            m_pTechnologyStatus->SetProgress(*pTable, progress);
            m_pTechnologyStatus->SetLevel(*pTable, level);
        }
    }

    // Relation values from the treaties, faith, culture and government.
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    // Builds each relation value anew. Another country without provinces, without a capital, or
    // whose capital this country has not discovered starts at zero. Example: an alliance with both
    // at war, the same religion, the same culture and the same government give 100 + 100 + 50 + 50
    // + 10 = 310.
    for (int32_t index = 1; index < pCountries->GetCount(); ++index)
    {
        CCountryTag const tag = pCountries->IDToTag(index);
        CCountry const* const pOther = CountryOfCurrentGame(tag);
        if (StartSameTag(tag, m_Tag) || pOther == nullptr)
        {
            continue;
        }
        CDiplomacyStatus* const pStatus = GetRelation(tag);
        CProvince const* const pCapital = pOther != nullptr ? ProvinceOfCurrentGame(pOther->GetCapital()) : nullptr;
        if (pOther->GetOwnedProvinces().IsEmpty() || pCapital == nullptr ||
            !pCapital->IsDiscovered(m_Tag))
        {
            pStatus->SetValue(CFixedPoint());
            continue;
        }
        CFixedPoint value;
        if (pStatus->IsLeadingUnion())
        {
            value += CFixedPoint(200);
        }
        if (pStatus->IsLesserInUnion())
        {
            value += CFixedPoint(200);
        }
        if (pStatus->IsLeadingVassal())
        {
            value += CFixedPoint(100);
        }
        if (pStatus->IsLesserInVassal())
        {
            value += CFixedPoint(100);
        }
        if (pStatus->HasRoyalMarriage())
        {
            value += CFixedPoint(50);
        }
        if (pStatus->HasAlliance())
        {
            value += CFixedPoint(100);
            if (m_bAtWar && pOther->IsAtWar())
            {
                value += CFixedPoint(100);
            }
        }
        if (!pStatus->GetCasusBellis().IsEmpty())
        {
            value -= CFixedPoint(10);
        }
        if (pStatus->HasPermanentCasusBelli())
        {
            value -= CFixedPoint(50);
        }
        // A war takes 200; only without a war does a truce take 100.
        if (pStatus->HasWar())
        {
            value -= CFixedPoint(200);
        }
        else if (pStatus->HasTruce(today))
        {
            value -= CFixedPoint(100);
        }
        CReligion const* const pOtherReligion = pOther->GetReligion();
        // The same religion adds 50, another religion of the same group takes 50, and anything
        // else, including a missing religion, takes 100.
        if (m_pReligion != nullptr && pOtherReligion == m_pReligion)
        {
            value += CFixedPoint(50);
        }
        else if (m_pReligion != nullptr && pOtherReligion != nullptr && pOtherReligion->GetGroup() == m_pReligion->GetGroup())
        {
            value -= CFixedPoint(50);
        }
        else
        {
            value -= CFixedPoint(100);
        }
        CCulture const* const pOtherCulture = pOther->GetPrimaryCulture();
        // The same culture adds 50, the same group adds 25, and anything else takes 25.
        if (m_pPrimaryCulture != nullptr && pOtherCulture == m_pPrimaryCulture)
        {
            value += CFixedPoint(50);
        }
        else if (StartGroupOf(m_pPrimaryCulture) != nullptr && StartGroupOf(pOtherCulture) == StartGroupOf(m_pPrimaryCulture))
        {
            value += CFixedPoint(25);
        }
        else
        {
            value -= CFixedPoint(25);
        }
        CGovernment const* const pOtherGovernment = pOther->GetGovernment();
        bool const republican = m_pGovernment != nullptr && m_pGovernment->IsRepublicanName();
        bool const otherRepublican = pOtherGovernment != nullptr && pOtherGovernment->IsRepublicanName();
        // Adds 10 for the same government or when both or neither are republican, so two countries
        // with no government also match.
        if ((m_pGovernment != nullptr && pOtherGovernment == m_pGovernment) || republican == otherRepublican)
        {
            value += CFixedPoint(10);
        }
        pStatus->SetValue(value);
    }

    // Applied after the levels are set and before the allowed idea count is read.
    if (m_pTechnologyStatus != nullptr)
    {
        m_pTechnologyStatus->ApplyAllTechnologies();
    }

    // Ideas the technology allows, in the order of the history's.
    int32_t const allowedIdeas = m_pTechnologyStatus != nullptr ? m_pTechnologyStatus->GetAllowedIdeas() : 0;
    // Takes the historical ideas in order, up to the allowed count; a duplicate is logged but is
    // still passed to AddIdea.
    for (int32_t slot = 0; slot < allowedIdeas && static_cast<size_t>(slot) < m_HistoricalIdeas.size(); ++slot)
    {
        CIdea const* const pIdea = m_HistoricalIdeas[static_cast<size_t>(slot)];
        if (HasIdea(pIdea))
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << m_Tag.GetTagString() << " has duplicate historical idea '"
                                                        << pIdea->GetKey() << "'" << std::endl;
        }
        AddIdea(pIdea, false);
    }

    // Traditions: a war under way, the buildings and the leaders.
    CFixedPoint armyTradition = m_ArmyTradition;
    CFixedPoint navyTradition = m_NavyTradition;
    // A war replaces both traditions with 0.2 before the buildings add to them; otherwise they
    // start from their current values.
    if (m_bAtWar)
    {
        armyTradition = CFixedPoint(0.2);
        navyTradition = CFixedPoint(0.2);
    }
    for (int32_t id : m_OwnedProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        for (CBuilding const* pBuilding : pProvince->GetBuildings())
        {
            if (pBuilding == nullptr)
            {
                continue;
            }
            // Each building adds five times its tradition modifier.
            armyTradition += CFixedPoint(5) * pBuilding->GetValue(MODIFIER_ARMY_TRADITION);
            navyTradition += CFixedPoint(5) * pBuilding->GetValue(MODIFIER_NAVY_TRADITION);
        }
    }
    CLeader const* const pRulersLeader = m_pCurrentMonarch != nullptr ? m_pCurrentMonarch->GetLeader() : nullptr;
    for (CLeader const* pLeader : m_ActiveLeaders)
    {
        if (pLeader == nullptr || pLeader == pRulersLeader)
        {
            continue;
        }
        // Each active leader other than the ruler's multiplies its branch's tradition: explorers
        // by 0.49, others by 0.98, so two generals leave about 0.96 of army tradition.
        CFixedPoint const factor = pLeader->CanExplore() ? CFixedPoint(0.49) : CFixedPoint(0.98);
        if (pLeader->IsArmy())
        {
            armyTradition = armyTradition * factor;
        }
        else
        {
            navyTradition = navyTradition * factor;
        }
    }
    SetArmyTradition(armyTradition);
    SetNavyTradition(navyTradition);

    // Default sub-unit types: the history's first, then the latest the technology makes available.
    auto hasDefault = [this](SubUnitType type)
    {
        CSubUnitDefinition const* const pDefault = m_SubunitTypePreferred[static_cast<size_t>(type)];
        return pDefault != nullptr && pDefault->IsValid();
    };
    if (m_pTechnologyStatus != nullptr)
    {
        CList<CSubUnitDefinition const*> const& available = m_pTechnologyStatus->GetAvailableSubUnits();
        CArray<CSubUnitDefinition const*> historical;
        for (CSubUnitDefinition const* pDefinition : m_HistoricalSubUnits)
        {
            historical.push_back(pDefinition);
        }
        // Walked from the end, so among historical definitions of one type the last listed wins
        // and the earlier ones are blocked. Each must be valid, available by technology and of a
        // type in range.
        for (size_t index = historical.size(); index-- > 0;)
        {
            CSubUnitDefinition const* const pDefinition = historical[index];
            if (pDefinition == nullptr || !pDefinition->IsValid() || !available.Find(pDefinition).IsValid() ||
                !IsSubUnitType(pDefinition->GetType()) || hasDefault(pDefinition->GetType()))
            {
                continue;
            }
            m_SubunitTypePreferred[static_cast<size_t>(pDefinition->GetType())] = pDefinition;
        }
        CArray<CSubUnitDefinition const*> order;
        for (CSubUnitDefinition const* pDefinition : available)
        {
            order.push_back(pDefinition);
        }
        // Fills the types still open from the available definitions, again from the end, skipping
        // definitions tied to another technology group. Filling infantry or cavalry this way is
        // logged as an error.
        for (size_t index = order.size(); index-- > 0;)
        {
            CSubUnitDefinition const* const pDefinition = order[index];
            if (pDefinition == nullptr || !IsSubUnitType(pDefinition->GetType()))
            {
                continue;
            }
            CTechnologyGroup const* const pUnitGroup = pDefinition->GetTechnologyGroup();
            if (pUnitGroup->IsValid() && pUnitGroup != m_pTechnologyGroup)
            {
                continue;
            }
            SubUnitType const type = pDefinition->GetType();
            if (hasDefault(type))
            {
                continue;
            }
            m_SubunitTypePreferred[static_cast<size_t>(type)] = pDefinition;
            if (type == SUBUNIT_INFANTRY || type == SUBUNIT_CAVALRY)
            {
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << m_Tag.GetTagString() << " had no default sub-unit defined for '"
                    << CSubUnitDefinition::GetTypeKeyword(type) << "' Assigning " << pDefinition->GetKey()
                    << std::endl;
            }
        }
    }
    // Still no infantry: logs an error naming the technology group.
    if (!hasDefault(SUBUNIT_INFANTRY) && m_Tag.IsValid())
    {
        CTechnologyGroup const* const pGroup =
            m_pTechnologyGroup != nullptr ? m_pTechnologyGroup : CNullTechnologyGroup::GetNullTechnologyGroup();
        Log(__FILE__, __LINE__, GameError.GetKey()) << m_Tag.GetTagString()
                                                    << " can not find an infantry sub-unit for its '"
                                                    << pGroup->GetKey() << "' technology group." << std::endl;
    }

    // Envoys: a full year of each.
    for (int32_t type = 0; type < NO_OF_ENVOY_TYPES; ++type)
    {
        AddEnvoy(static_cast<EnvoyType>(type), modifier.GetValue(ENVOY_START_KINDS[type]));
    }

    // Manpower, of which the starting army takes its share.
    m_Manpower = m_MaxManpower;
    if (m_OwnedProvinces.IsEmpty())
    {
        return;
    }
    // The historical army returns the manpower it used. At war that use grows by 1.2 + 0.1 times
    // war exhaustion, so an exhaustion of 2 charges 1.4 times as much. The navy adds nothing to
    // the charge.
    CFixedPoint used = CreateHistoricalArmy();
    if (AllowedToBuildShips())
    {
        CreateStartingNavy();
    }
    if (m_bAtWar)
    {
        used = used * (CFixedPoint(1.2) + CFixedPoint(0.1) * m_WarExhaustion);
    }
    AddManpower(-used);
    PlaceStartingMerchants();
}

// Strength is the sum of base tax times manpower over port provinces, divided by 10. Half is taken
// before strength is scaled by the inland share. The ship count is strength plus a third of it
// plus the number of owner areas, capped by the truncated naval force limit. Example: a raw 160
// gives 16 and half 8; a share of 0.25 gives strength 10, and two areas give 15.33, so 15 ships.
void CCountry::CreateStartingNavy()
{
    CFixedPoint const inlandShare = CalcInlandSeaPortRatio();
    CFixedPoint strength;
    for (int32_t id : m_OwnedProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince != nullptr && pProvince->HasPort())
        {
            strength += pProvince->GetBaseTax() * pProvince->GetManpower();
        }
    }
    strength = strength / CFixedPoint(10);
    CFixedPoint const half = strength / CFixedPoint(2);
    strength = strength * (CFixedPoint(0.5) + CFixedPoint(0.5) * inlandShare);
    CFixedPoint ships = strength + (strength / CFixedPoint(3) + CFixedPoint(m_OwnerAreas.GetCount()));
    COwnerArea const* const pHomeArea = GetHomeArea();
    CProvince* const pHarbour = pHomeArea != nullptr && pHomeArea->GetNumberOfProvinces() > 0
                                    ? *pHomeArea->GetProvinces().begin()
                                    : nullptr;
    // Every ship is placed in the home area's first province; when that province has no port, no
    // ships are made.
    if (pHarbour == nullptr || !pHarbour->HasPort())
    {
        ships = CFixedPoint();
    }
    CFixedPoint const limit(GetNavalForceLimit().GetTruncated());
    if (ships > limit)
    {
        ships = limit;
    }
    CProvince* const pCapital = ProvinceOfCurrentGame(m_nCapital);
    CNavy* pNavy = nullptr;
    int32_t const count = ships.GetTruncated();
    // A ship without a valid preferred definition for its type is skipped. The navy is made at the
    // first ship that is built, so no empty navy is ever added, and each navy and ship takes the
    // next start unit number.
    for (int32_t index = 0; index < count; ++index)
    {
        SubUnitType const type = startattributes::ShipType(index, inlandShare, strength, half);
        CSubUnitDefinition const* const pDefinition = GetSubunitTypePreferred(type);
        if (pDefinition == nullptr || !pDefinition->IsValid())
        {
            continue;
        }
        if (pNavy == nullptr)
        {
            pNavy = new CNavy;
            pNavy->Create(CID(START_UNIT_IDENTITY_TYPE, static_cast<uint32_t>(_nStartUnitIndex)), CString());
            ++_nStartUnitIndex;
            pNavy->SetName(GenerateUnitName(true));
            AddUnit(pNavy);
            pNavy->SetLocation(pHarbour);
        }
        auto* const pShip = new CShip;
        pShip->Create(CID(START_UNIT_IDENTITY_TYPE, static_cast<uint32_t>(_nStartUnitIndex)), CString());
        ++_nStartUnitIndex;
        pShip->SetName(GenerateName(pDefinition, pCapital, false));
        pShip->SetDefinition(pDefinition);
        pShip->SetMorale(GetNavalMorale());
        pShip->SetHome(pCapital);
        pNavy->AddSubUnit(pShip);
    }
}

// First finds whether this country owns any centre. Then, for each centre it has discovered and
// has a merchant entry in, it fills the facts, sets the merchant's level and recomputes the
// centre's total level.
void CCountry::PlaceStartingMerchants()
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CDefines const* const pDefines = CDefines::AccessInstance();
    CList<CCenterOfTrade*> const& centres = pGame->AccessTrade().GetCenters();
    bool ownsAnyCentre = false;
    for (CCenterOfTrade const* pCentre : centres)
    {
        if (pCentre->GetLocation() != nullptr && StartSameTag(pCentre->GetLocation()->GetOwner(), m_Tag))
        {
            ownsAnyCentre = true;
        }
    }
    startattributes::SMerchantFacts facts;
    // The merchant count is the truncated merchant modifier.
    facts.m_nMerchants = GetGlobalModifier().GetValue(MODIFIER_MERCHANTS).GetTruncated();
    facts.m_nCities = m_nNumOfCities;
    facts.m_bOwnsAnyCentre = ownsAnyCentre;
    facts.m_bMayHaveMonopoly = m_pTechnologyStatus != nullptr && m_pTechnologyStatus->MayHaveMonopoly();
    facts.m_nMonopolyMerchants = pDefines->GetValue(CDefines::MONOPOLY_MERCHANTS).GetTruncated();
    facts.m_nMaxMerchants = pDefines->GetValue(CDefines::MAX_MERCHANTS).GetTruncated();
    for (CCenterOfTrade* pCentre : centres)
    {
        CProvince const* const pSeat = pCentre->GetLocation();
        CCoTMerchant* const pMerchant = pCentre->GetMerchant(m_Tag);
        if (pSeat == nullptr || pMerchant == nullptr || !pSeat->IsDiscovered(m_Tag))
        {
            continue;
        }
        CCountry const* const pOwner = CountryOfCurrentGame(pSeat->GetOwner());
        // The per-centre facts overwrite the shared struct on each pass, while the country-wide
        // ones set above stay.
        facts.m_bOwnsCentre = StartSameTag(pSeat->GetOwner(), m_Tag);
        facts.m_bSameCultureGroup =
            StartGroupOf(m_pPrimaryCulture) != nullptr && StartGroupOf(pSeat->GetCulture()) == StartGroupOf(m_pPrimaryCulture);
        facts.m_bNeighbourOfOwner = pOwner != nullptr && pOwner->IsNeighbour(m_Tag);
        facts.m_nTotalLevel = pCentre->GetTotalLevel();
        int32_t const level = startattributes::MerchantLevel(facts);
        if (level < 1)
        {
            continue;
        }
        pMerchant->SetLevel(level);
        pCentre->CalculateTotalLevel();
    }
}
