// Sieges: the fort's side, the 30-day roll, assaults and the fall of the province.
#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/messages/combatnews.h"
#include "game/military/combat.h"
#include "game/military/combatsupport.h"
#include "game/military/subunit.h"
#include "game/province/province.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

using namespace combatsupport;

namespace
{
// Returns the head of the side's participating countries, or an empty tag when the list is empty.
// The siege treats that head as the besieging country for shock, the enemy test and the occupier.
CCountryTag SiegeFirstCountry(CCombatant const& side)
{
    return side.GetParticipatingCountries().IsEmpty() ? CCountryTag() : *side.GetParticipatingCountries().GetHead();
}

// Falls back to 1 when the country or its technology status cannot be found, so the factor leaves
// the products it enters unchanged.
CFixedPoint InfantryShock(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    CTechnologyStatus const* const pTechnology = pCountry != nullptr ? pCountry->GetTechnologyStatus() : nullptr;
    return pTechnology != nullptr ? pTechnology->GetInfantryShock() : CFixedPoint(1);
}

// Gives a default-constructed value when the tag names no country of the current game.
CFixedPoint LandMorale(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr ? pCountry->GetLandMorale() : CFixedPoint();
}

// 0 when the side has no commander.
int32_t SiegeSkill(CCombatant const& side)
{
    CLeader const* const pLeader = side.GetHighestCommander();
    return pLeader != nullptr ? pLeader->GetSiege() : 0;
}

// One band of the monthly roll: the text key, the progress added to m_nResult, the breaches added
// to m_nBreach, the share of the garrison lost and whether the fort gives up.
struct SRollResult
{
    char const* m_pKey;
    int32_t m_nProgress;
    int32_t m_nBreach;
    float m_fGarrisonLoss;
    bool m_bSurrender;
};

// Bands by result: up to 4 nothing, 5 to 7 food, 8 to 10 water, 11 and 12 a breach, 13 desertion,
// 14 and above surrender. Example: roll 6 plus modifier 3 plus 1 gives 10, so water shortage:
// progress +3 and 3% of the garrison lost. The forced result 99 for a small garrison always lands
// on surrender.
SRollResult ResultOfRoll(int32_t result)
{
    if (result <= 4)
    {
        return {"STATUS_QUO", 0, 0, 0.0f, false};
    }
    if (result <= 7)
    {
        return {"FOOD_SHORTAGE", 1, 0, 0.01f, false};
    }
    if (result <= 10)
    {
        return {"WATER_SHORTAGE", 3, 0, 0.03f, false};
    }
    if (result <= 12)
    {
        return {"BREACH", 2, 1, 0.0f, false};
    }
    if (result == 13)
    {
        return {"DEF_DESERT", 0, 0, 0.1f, false};
    }
    return {"SURRENDER", 0, 0, 0.0f, true};
}
} // namespace

// A unit qualifies only when it exists, the combat has a location, and the unit's country is an
// enemy of the province's current controller.
bool CFortressCombatant::IsValidOpponent(CUnit* pUnit) const
{
    CProvince const* const pLocation = GetCombat() != nullptr ? GetCombat()->GetLocation() : nullptr;
    return pUnit != nullptr && pLocation != nullptr && IsEnemy(pLocation->GetController(), pUnit->GetCountry());
}

CSiegeCombat::CSiegeCombat()
    : CCombat(COMBAT_SIEGE)
{
}

int CSiegeCombat::GetToken() const
{
    return KEYWORD_SIEGE_COMBAT;
}

void CSiegeCombat::CreateCombatants()
{
    // The attacker side is a land combatant and the defender side the fort itself.
    SetSides(std::make_unique<CLandCombatant>(true, this), std::make_unique<CFortressCombatant>(this));
}

void CSiegeCombat::SetLocation(CProvince* pProvince)
{
    CCombat::SetLocation(pProvince);
    // The fort's morale starts at the controller's land morale when the location is set. Without a
    // province it is reset to the default value.
    m_DefenderMorale = pProvince != nullptr ? LandMorale(pProvince->GetController()) : CFixedPoint();
}

void CSiegeCombat::OnStart()
{
    CCombat::OnStart();
    if (GetLocation() != nullptr)
    {
        // Records who held the province when the siege began.
        m_DefenderCountry = GetLocation()->GetController();
    }
}

bool CSiegeCombat::TryToJoin(CUnit* pUnit)
{
    // The null check inside IsValidOpponent comes first, so InSiege and IsMoving are only called
    // on a real unit.
    if (!GetDefender().IsValidOpponent(pUnit) || pUnit->InSiege() || pUnit->IsMoving())
    {
        return false;
    }
    AddAttacker(pUnit);
    return true;
}

int32_t CSiegeCombat::GetGarrison() const
{
    // Truncated to whole men; 0 without a location.
    return GetLocation() != nullptr ? GetLocation()->GetGarrison().GetTruncated() : 0;
}

void CSiegeCombat::SetAssault(bool assault)
{
    m_bAssault = assault;
    // Day -1 makes the next AssaultDay roll fresh dice for both sides.
    SetDay(-1);
    // The besiegers' figures turn to the assault with the unit's map presence.
}

void CSiegeCombat::ChangeResults(int32_t delta)
{
    // Summed wide: a change near the integer range must not overflow.
    int64_t const sum = static_cast<int64_t>(m_nResult) + delta;
    // Clamped to 0 to MAX_PROGRESS. Example: a result of 5 with a delta of -8 becomes 0.
    m_nResult = sum < 0 ? 0 : (sum > MAX_PROGRESS ? MAX_PROGRESS : static_cast<int32_t>(sum));
}

// Attack over defence. Attack is infantry times the attacker factor, the first country's shock and
// the besiegers' average morale. Defence is the garrison in whole thousands times the controller's
// shock, the defender factor and the fort's morale.
CFixedPoint CSiegeCombat::GetAssaultOdds() const
{
    CCombatant const& besiegers = GetAttacker();
    CCountryTag const first = SiegeFirstCountry(besiegers);
    CFixedPoint a = besiegers.GetUnits().GetTotal(SUBUNIT_INFANTRY) * MilitaryDefine(CDefines::SIEGE_ATTACKER_FACTOR) *
                    InfantryShock(first);
    CFixedPoint morale = besiegers.GetAverageMorale();
    // Average morale under 0.2 counts as none, which makes the attack and the odds 0.
    if (morale < CFixedPoint(0.2f))
    {
        morale = CFixedPoint();
    }
    a = a * morale;
    CCountryTag const controller = GetLocation() != nullptr ? GetLocation()->GetController() : CCountryTag();
    // Integer division: 2,500 men count as 2.
    CFixedPoint const d = CFixedPoint(GetGarrison() / 1000) * InfantryShock(controller) *
                          MilitaryDefine(CDefines::SIEGE_DEFENDER_FACTOR) * m_DefenderMorale;
    return a / d;
}

// Returns true when the siege has nothing left to do or the fort fell, false to go on. The war
// update and the day count run even on days that are skipped.
bool CSiegeCombat::DailyUpdate(CRZ5Idler* /*pIdler*/)
{
    UpdateWar();
    ++m_nTotal;
    CProvince* const pLocation = GetLocation();
    if (pLocation == nullptr)
    {
        return true;
    }
    // While a battle is fought in the province, the siege makes no progress that day.
    if (pLocation->HasCombat())
    {
        return false;
    }
    // The list is a copy because RemoveUnit changes the attacker's units during the loop.
    CUnitList const besiegers(GetAttacker().GetUnits());
    for (CUnit* pUnit : besiegers)
    {
        if (!CanSiege(*pUnit))
        {
            GetAttacker().RemoveUnit(pUnit, false);
            pUnit->SetSiege(nullptr);
        }
    }
    CCountryTag const first = SiegeFirstCountry(GetAttacker());
    // After the removals the besiegers may have no country left, or may no longer be at war with
    // the controller; either case ends the siege.
    if (GetAttacker().GetParticipatingCountries().IsEmpty() || !IsEnemy(first, pLocation->GetController()))
    {
        return true;
    }
    CString status;
    // Captured before the day runs, because AssaultDay turns the assault off before returning
    // true. Fall then reports the mode that actually took the fort.
    bool const assault = m_bAssault;
    bool const won = assault ? AssaultDay() : SiegeDay(status);
    // Only the 30th day of a siege produces a status; on other days m_Status keeps its last text.
    if (!status.IsEmpty())
    {
        // The text rises over the province with the map's animated texts.
        m_Status = status;
    }
    if (won)
    {
        Fall(assault);
        return true;
    }
    return false;
}

bool CSiegeCombat::AssaultDay()
{
    CProvince* const pLocation = GetLocation();
    CCombatant& besiegers = GetAttacker();
    CCombatant& fort = GetDefender();
    // Dice last five days. After SetAssault the day is -1, so the dice are rolled and the day
    // becomes 1. Days 2 to 5 follow, and when the day reads 5 the dice are rolled again.
    if (GetDay() == -1 || GetDay() > 4)
    {
        besiegers.SetDice(CRandom::GetInteger(RANDOM_DICE) % 10);
        fort.SetDice(CRandom::GetInteger(RANDOM_DICE) % 10);
        SetDay(0);
    }
    SetDay(GetDay() + 1);
    // Until a breach exists, the fort's die gets the SIEGE_PHASE bonus; any breach removes it.
    int32_t const bonus = m_nBreach > 0 ? 0 : MilitaryDefine(CDefines::SIEGE_PHASE).GetTruncated();
    CFixedPoint const infantry = besiegers.GetUnits().GetTotal(SUBUNIT_INFANTRY);
    int32_t const garrison = GetGarrison();
    CFixedPoint a = CCombatant::GetDamage(besiegers.GetDice());
    // Infantry is a sum of strengths, each at most 1 per regiment, so multiplying by 1000 gives
    // men. Example: five full regiments are 5,000 men, more than a garrison of 3,000, so the
    // fort's morale drops by the raw damage.
    if (infantry * CFixedPoint(1000) > CFixedPoint(garrison))
    {
        m_DefenderMorale -= a;
    }
    a = a * MilitaryDefine(CDefines::SIEGE_ATTACKER_FACTOR) * InfantryShock(SiegeFirstCountry(besiegers));
    // The garrison loses besieging men times the scaled damage.
    CFixedPoint const garrisonLoss = infantry * CFixedPoint(1000) * a;
    CFixedPoint d = CCombatant::GetDamage(fort.GetDice() + bonus);
    CFixedPoint const moraleHit = d;
    d = d * InfantryShock(pLocation->GetController()) * MilitaryDefine(CDefines::SIEGE_DEFENDER_FACTOR);
    // The besiegers' loss scales with the garrison in men. It is spread evenly over the infantry
    // sub-units as p each, and each sub-unit loses p over its size modifier.
    CFixedPoint const besiegerLoss = CFixedPoint(garrison) * d;
    // Also prevents dividing by zero infantry.
    if (infantry > CFixedPoint())
    {
        CFixedPoint const p = besiegerLoss / infantry;
        for (CUnit* pUnit : besiegers.GetUnits())
        {
            for (CSubUnit* pSubUnit : *pUnit)
            {
                if (pSubUnit->GetDefinition() == nullptr || pSubUnit->GetDefinition()->GetType() != SUBUNIT_INFANTRY)
                {
                    continue;
                }
                pSubUnit->SetStrength(pSubUnit->GetStrength() - p / pSubUnit->GetSizeModifier());
                pSubUnit->SetMorale(pSubUnit->GetMorale() - moraleHit);
                besiegers.AddLosses(p);
            }
        }
    }
    pLocation->SetGarrison(pLocation->GetGarrison() - garrisonLoss);
    // The fort falls when its morale is spent or fewer than one man is left. The assault mode ends
    // with it.
    if (m_DefenderMorale <= CFixedPoint() || pLocation->GetGarrison() < CFixedPoint(1))
    {
        SetAssault(false);
        return true;
    }
    // The assault is called off, and the siege goes back to its monthly rolls, when the besiegers
    // will lose or their infantry is nearly gone.
    if (besiegers.WillLose() || besiegers.GetUnits().GetTotal(SUBUNIT_INFANTRY) < CFixedPoint(0.001f))
    {
        SetAssault(false);
    }
    return false;
}

bool CSiegeCombat::SiegeDay(CString& status)
{
    CProvince* const pLocation = GetLocation();
    CCombatant& besiegers = GetAttacker();
    int32_t const garrison = GetGarrison();
    // No progress while the besiegers' total strength is below the garrison in thousands; the day
    // does not advance either.
    if (besiegers.GetTotalStrength() < CFixedPoint(garrison) / CFixedPoint(1000))
    {
        return false;
    }
    SetDay(GetDay() + 1);
    // The roll comes on the 30th day: at day 29 the counter reaches 30, the roll happens and the
    // counter resets to 0.
    if (GetDay() <= 29)
    {
        return false;
    }
    SetDay(0);
    CFixedPoint const landMorale = LandMorale(pLocation->GetController());
    // Rises 0.1 a month while below the country's land morale; one step may carry it slightly
    // past.
    if (m_DefenderMorale < landMorale)
    {
        m_DefenderMorale += CFixedPoint(0.1f);
    }
    // The besieger's siege skill, less the defending commander's skill when there is one.
    int32_t leader = SiegeSkill(besiegers);
    if (GetDefender().GetHighestCommander() != nullptr)
    {
        leader -= SiegeSkill(GetDefender());
    }
    int32_t const fort = pLocation->GetFortLevel();
    CFixedPoint const artillery = besiegers.GetUnits().GetTotal(SUBUNIT_ARTILLERY) / CFixedPoint(fort);
    // Artillery per fort level in bands. Example: 6 artillery against fort level 2 gives 3, so a
    // bonus of 2.
    int32_t const artilleryBonus = artillery > CFixedPoint(4) ? 3
                                   : artillery > CFixedPoint(2) ? 2
                                   : artillery > CFixedPoint() ? 1
                                                               : 0;
    // Example: leader 2, fort 3, artillery bonus 2, a blockade and progress 4 give a modifier of
    // 6. A roll of 0 to 9 then yields results 7 to 16.
    int32_t const modifier = leader - fort + artilleryBonus + (pLocation->IsBlockaded() ? 1 : 0) + m_nResult;
    int32_t const roll = CRandom::GetInteger(RANDOM_SIEGE) % 10;
    // A garrison of 99 men or fewer always yields to surrender.
    int32_t const result = garrison <= 99 ? 99 : roll + modifier + 1;
    SRollResult const outcome = ResultOfRoll(result);
    m_nResult += outcome.m_nProgress;
    m_nBreach += outcome.m_nBreach;
    CFixedPoint const loss = CFixedPoint(garrison) * CFixedPoint(outcome.m_fGarrisonLoss);
    status = Localise(outcome.m_pKey);
    // Without a localisation the raw key is shown.
    if (status.IsEmpty())
    {
        status = CString(outcome.m_pKey);
    }
    // On surrender the garrison loss is not applied; the fort's side retreats and the fort falls.
    if (outcome.m_bSurrender)
    {
        GetDefender().Retreat();
        return true;
    }
    pLocation->SetGarrison(pLocation->GetGarrison() - loss);
    // Progress from rolls is capped at MAX_ROLLED_PROGRESS, which is separate from the
    // MAX_PROGRESS cap in ChangeResults.
    if (m_nResult > MAX_ROLLED_PROGRESS)
    {
        m_nResult = MAX_ROLLED_PROGRESS;
    }
    return false;
}

// Marks the siege won and makes the first besieging country the occupier. The controller is read
// after that call. If it differs from the owner, it gains army tradition of 0.005 per fort level,
// e.g. 0.02 at level 4. The garrison is then reset to 100.
void CSiegeCombat::Fall(bool byAssault)
{
    m_bWon = true;
    CProvince* const pLocation = GetLocation();
    CCountryTag const first = SiegeFirstCountry(GetAttacker());
    pLocation->SetBestOccupier(first);
    CCountryTag const& controller = pLocation->GetController();
    if (controller.GetID() != pLocation->GetOwner().GetID())
    {
        if (CCountry* const pController = CountryOfCurrentGame(controller))
        {
            pController->AddArmyTradition(CFixedPoint(0.005f) * CFixedPoint(pLocation->GetFortLevel()));
        }
    }
    pLocation->SetGarrison(CFixedPoint(100));
    combatnews::ReportFallenFort(*this, byAssault);
}

void CSiegeCombat::WriteMembers(CWriter& writer) const
{
    CCombat::WriteMembers(writer);
    writer.Write(KEYWORD_MORALE, m_DefenderMorale);
    writer.Write(KEYWORD_BREACH, static_cast<int>(m_nBreach));
    writer.Write(KEYWORD_TOTAL, static_cast<int>(m_nTotal));
    writer.Write(KEYWORD_RESULT, static_cast<int>(m_nResult));
    // Written only when set; a save without the key leaves the assault off.
    if (m_bAssault)
    {
        writer.WriteTokenValue(KEYWORD_ASSAULT, KEYWORD_YES);
    }
}

// A braced block under any key goes to the base class. The counts are clamped to their ranges with
// a logged error. Example: a progress of -3 is read as 0.
void CSiegeCombat::ReadMember(CReader& reader, int key)
{
    bool const block = reader.GetValue().Match(TOKEN_OPEN_BRACE);
    auto readCount = [&reader](char const* name, int32_t low, int32_t high) {
        int value = 0;
        reader.Read(value);
        if (value < low || value > high)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Siege " << name << " " << value << " outside " << low << " to " << high << std::endl;
            value = value < low ? low : high;
        }
        return static_cast<int32_t>(value);
    };
    if (block)
    {
        CCombat::ReadMember(reader, key);
        return;
    }
    switch (key)
    {
    case KEYWORD_MORALE: reader.Read(m_DefenderMorale); return;
    case KEYWORD_RESULT: m_nResult = readCount("progress", 0, MAX_PROGRESS); return;
    case KEYWORD_BREACH: m_nBreach = readCount("breaches", 0, 1000000); return;
    case KEYWORD_TOTAL: m_nTotal = readCount("days", 0, 100000000); return;
    case KEYWORD_ASSAULT:
    {
        // The value token is matched and then skipped. Only "yes" turns the assault on; any other
        // value leaves the current mode.
        bool const assault = reader.GetValue().Match(KEYWORD_YES);
        reader.SkipToken();
        if (assault)
        {
            int32_t const day = GetDay();
            // SetAssault resets the day to -1, so the day read earlier is put back.
            SetAssault(true);
            // The saved day counter stands, whichever key came first.
            SetDay(day);
        }
        return;
    }
    default: CCombat::ReadMember(reader, key); return;
    }
}
