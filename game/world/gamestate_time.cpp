// CGameState's time driver: posting the daily tick, running a day, the daily, monthly and yearly updates and unit deletion.
#include <algorithm>
#include <ostream>

#include "engine/core/random.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "engine/text/internationalizedtext.h"
#include "game/ai/airouter.h"
#include "game/ai/rz5ai.h"
#include "game/commands/timecommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/incomingactions.h"
#include "game/messages/messagehandler.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/tradegoods.h"
#include "game/script/eventmanager.h"
#include "game/war/war.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/mercenarygenerator.h"
#include "game/world/revoltmanager.h"
#include "game/world/rz5idler.h"

namespace
{
// Keys for the dialog that ReportOutOfSync shows; Localise turns the title and description keys
// into text before they are passed on.
char const OUT_OF_SYNC_DIALOG[] = "DefaultInfoDialog";
char const OUT_OF_SYNC_TITLE[] = "OOS_TITLE";
char const OUT_OF_SYNC_DESCRIPTION[] = "OOS_DESC";
// Text keys for the army that CreateNativeUprising raises and for its regiments, which get the
// province's name in front of the regiment key's text.
char const NATIVE_UPRISING_NAME[] = "NATIVE_UPRISING";
char const NATIVE_REGIMENT_NAME[] = "NATIVE_REG_NAME";
// CreateNativeUprising looks this tag up in the country database to own the new army, and
// DeleteUnit checks a unit's country against it before giving men back to the province.
char const NATIVES_TAG[] = "NAT";

// Years a war may rest before it ends in a white peace.
constexpr int32_t YEARS_TO_WHITE_PEACE = 3;
// A computer-run country's natives rise more rarely than a player's.
constexpr int32_t NATIVE_MODULUS_COMPUTER = 10000;
// MaintainNatives compares its chance with the draw taken modulo one of these, so the same chance
// makes a rising five times likelier in a player's province than in a computer's: a chance of 25
// is about 25 in 2000 against 25 in 10000.
constexpr int32_t NATIVE_MODULUS_PLAYER = 2000;
// Passed to every native draw in MaintainNatives.
constexpr CRandom::EDebugRandom RANDOM_NATIVES = 19;

// Each call creates the text for the key, tagged with this file and line, and returns its string.
CString Localise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// Only a CCurrentGameState can be in a tutorial; any other game state counts as outside one.
// DailyUpdate and RunMonthlyComputerOpponents use this to skip events, rebels and computer
// opponents.
bool InTutorial(CGameState const& gameState)
{
    auto const* const pCurrent = dynamic_cast<CCurrentGameState const*>(&gameState);
    return pCurrent != nullptr && pCurrent->IsTutorial();
}
} // namespace

// Gathers real seconds until a day's worth is reached; only the session master posts the day, and
// only once every queued computer opponent has run. Example: with 0.5 seconds a day, 0.3 held and
// 0.4 added gives 0.7, one tick is posted and 0.2 is carried.
void CGameState::Tick(float seconds)
{
    m_fTickAccumulator += seconds;
    float const threshold = GetSecondsPerDay(m_nGameSpeed);
    if (m_fTickAccumulator >= threshold && IsSessionMaster() && m_ComputerOpponentQueue.IsEmpty())
    {
        // Subtracting rather than zeroing carries the fraction past the threshold into the next
        // day.
        m_fTickAccumulator -= threshold;
        // The recorded seed and count travel with the tick so that each receiver can compare them
        // in HandleDailyTick.
        GetSession()->Post(new CDailyTickCommand(m_nRecordedSeed, m_nRecordedCount), false);
    }
    // At most one day is ever owed.
    if (m_fTickAccumulator > threshold)
    {
        // While no tick can be posted (not the master, or opponents still queued) the seconds pile
        // up; the cap keeps them from releasing a burst of days once posting resumes.
        m_fTickAccumulator = threshold;
    }
}

// Works through the queue filled by QueueComputerOpponents. Tick posts no new day until the queue
// is empty, so every queued opponent runs its daily update before the date moves on, even when
// that takes several calls.
void CGameState::ProcessAI()
{
    if (m_ComputerOpponentQueue.IsEmpty())
    {
        return;
    }
    CForbiddenZone const zone;
    CSystem const* const pSystem = CSystem::AccessInstance();
    double const start = pSystem->GetTime();
    while (!m_ComputerOpponentQueue.IsEmpty())
    {
        CRZ5AI* const pAI = *m_ComputerOpponentQueue.GetHead();
        // Taken off before its update runs, so a break below leaves only those not yet updated.
        m_ComputerOpponentQueue.RemoveHead();
        pAI->DailyUpdate();
        // The clock is read after each update, so at least one opponent runs per call; at the
        // maximum speed the whole queue runs in one call.
        if (m_nGameSpeed != MAX_GAME_SPEED && pSystem->GetTime() - start > AI_SLICE_SECONDS)
        {
            break;
        }
    }
}

// Month and year are read before the date advances and compared after, so crossing a boundary
// triggers the longer updates: a step from the last day of December to the first of January runs
// DailyUpdate, MonthlyUpdate and YearlyUpdate in that order.
void CGameState::HandleDailyTick(int32_t seed, int32_t count)
{
    int const month = m_Date.GetMonthOfYear();
    int const year = m_Date.GetYear();
    m_Date.AddDays(1);
    Log(__FILE__, __LINE__, RandomDebug.GetKey()) << "Daily tick on " << m_Date.GetRz5String() << std::endl;
    // The seed and count come from the master that posted the tick; a mismatch means this
    // machine's random draws have gone their own way.
    if (count != m_nRecordedCount || seed != m_nRecordedSeed)
    {
        ReportOutOfSync(seed, count);
    }
    // What the next tick carries: the state before this day's draws.
    ClearSynchChecks();
    // Runs after the checks are cleared, so this day's draws are what the next tick will carry.
    DailyUpdate();
    if (m_Date.GetMonthOfYear() != month)
    {
        MonthlyUpdate();
        if (m_pIdler != nullptr)
        {
            m_pIdler->OnMonthlyUpdate();
        }
    }
    if (m_Date.GetYear() != year)
    {
        YearlyUpdate();
        if (m_pIdler != nullptr)
        {
            m_pIdler->OnYearlyUpdate();
        }
    }
    // Units queued by DeleteUnitNextUpdate during the day's updates are freed only here, after
    // every update of the day has run.
    DeleteQueuedUnits();
}

// Logs the mismatch to both categories, then takes over the master's seed and count.
void CGameState::ReportOutOfSync(int32_t seed, int32_t count)
{
    CString const date = m_Date.GetRz5String();
    for (int const category : { GameError.GetKey(), RandomDebug.GetKey() })
    {
        Log(__FILE__, __LINE__, category) << "Games out of synch: Seed is " << m_nRecordedSeed << ", should be "
                                          << seed << " Count is " << m_nRecordedCount << ", should be " << count
                                          << " on " << date << std::endl;
    }
    // The master's values are adopted. The generator jumps to the count in
    // logarithmic time, so an absurd count from the wire costs nothing.
    CSystem::_nSeed = seed;
    CSystem::_nRandomCount = count;
    // Reseeds from the two values just set, so both must be in place first.
    CRandom::SynchronisedSeed();
    // Later mismatches are still logged and corrected, but the dialog appears only once for this
    // game state.
    if (!m_bOutOfSyncShown)
    {
        if (m_pIdler != nullptr)
        {
            m_pIdler->ShowInfoDialog(OUT_OF_SYNC_DIALOG, Localise(OUT_OF_SYNC_TITLE), Localise(OUT_OF_SYNC_DESCRIPTION));
        }
        m_bOutOfSyncShown = true;
    }
}

// The queue holds identities, not pointers, so each unit is looked up again at deletion.
void CGameState::DeleteQueuedUnits()
{
    while (!m_UnitsToDelete.IsEmpty())
    {
        CID const identity = *m_UnitsToDelete.GetHead();
        m_UnitsToDelete.RemoveHead();
        // A unit may have gone another way since it was queued.
        auto* const pUnit = dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(identity, CString()));
        // An identity that no longer resolves to a CUnit is dropped without effect.
        if (pUnit != nullptr)
        {
            DeleteUnit(pUnit);
        }
    }
}

// The order is fixed: diplomacy, wars, piracy, mercenaries, trade and papacy first, then every
// country and every province, then combat, then events and rebels, fog of war, and last the
// tutorial or the computer opponents.
void CGameState::DailyUpdate()
{
    incoming::ForgetUnread(*this);
    AutomaticWhitePeaces();
    MaintainPiracy();
    CMercenaryGenerator::AccessInstance().Update();
    m_Trade.DailyUpdate();
    m_Papacy.DailyUpdate();
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->DailyUpdate();
    }
    for (CProvince* pProvince : m_Provinces)
    {
        pProvince->DailyUpdate();
    }
    m_CombatManager.DailyUpdate(m_pIdler);
    // A tutorial skips events, rebels and computer opponents and accepts proposals instead;
    // returning early leaves the opponent queue empty, so Tick is never held back waiting for
    // ProcessAI.
    bool const tutorial = InTutorial(*this);
    if (!tutorial)
    {
        CEventManager::AccessInstance().ProcessDaily();
        MoveRebels();
    }
    if (m_pIdler != nullptr)
    {
        m_pIdler->DetermineFogOfWar();
    }
    if (tutorial)
    {
        AcceptTutorialProposals();
        return;
    }
    // ProcessAI empties this queue, and Tick posts no new day until it has.
    QueueComputerOpponents();
}

// Only opponents whose country still exists are queued.
void CGameState::QueueComputerOpponents()
{
    CForbiddenZone const zone;
    for (CRZ5AI* pAI : m_ComputerOpponents)
    {
        if (GetCountry(pAI->GetCountry())->Exists())
        {
            m_ComputerOpponentQueue.Append(pAI);
        }
    }
}

void CGameState::AcceptTutorialProposals()
{
    incoming::AcceptForTutorial(*this);
}

namespace
{
// The names of the countries: "A", "A AND B", "A , B AND C".
CString WhitePeaceList(CList<CCountryTag> const& tags)
{
    // Names are joined by the localised AND text. With three names: after the first, index 1 is
    // below 2 and a comma is added; after the second, index 2 equals 2 and the AND text goes
    // between spaces; after the last, nothing. A single name stands alone.
    CString const andText = CCreateText(__FILE__, __LINE__)(CString("AND")).GetString();
    CString list;
    int32_t index = 0;
    int32_t const count = tags.GetCount();
    for (CCountryTag const& tag : tags)
    {
        CCountry const* const pCountry = CountryOfCurrentGame(tag);
        // A tag with no country in the current game is shown as its tag.
        list += pCountry != nullptr ? pCountry->GetName() : CString(tag.GetTag());
        ++index;
        if (index < count - 1)
        {
            list += " ,";
        }
        else if (index == count - 1)
        {
            list += " " + andText + " ";
        }
    }
    return list;
}
} // namespace

// Reports only when the player took part or knows the capital of some participant. playerSide is 1
// if the player attacked, 2 if the player defended and 0 otherwise.
void CGameState::SendWhitePeace(CList<CCountryTag> const& attackers, CList<CCountryTag> const& defenders) const
{
    if (attackers.IsEmpty() || defenders.IsEmpty())
    {
        return;
    }
    // 1 the player attacked, 2 the player defended, 0 a bystander who knows a participant's capital.
    int32_t playerSide = 0;
    bool due = false;
    for (int32_t side = 1; side <= 2; ++side)
    {
        for (CCountryTag const& tag : side == 1 ? attackers : defenders)
        {
            if (tag == m_PlayerTag)
            {
                playerSide = side;
                due = true;
            }
            else if (!due)
            {
                CCountry const* const pCountry = CountryOfCurrentGame(tag);
                CProvince const* const pCapital =
                    pCountry != nullptr ? ProvinceOfCurrentGame(pCountry->GetCapital()) : nullptr;
                // Once a reason is found the capital checks stop, but the player's own side is
                // still searched on both lists. A zero player id never counts as knowing a
                // capital.
                due = pCapital != nullptr && m_PlayerTag.GetID() != 0 && pCapital->IsDiscovered(m_PlayerTag);
            }
        }
    }
    // The message goes through the first defender's MessageZoomToCapital; without that country
    // nothing is sent.
    CCountry* const pFirstDefender = CountryOfCurrentGame(*defenders.GetHead());
    if (!due || pFirstDefender == nullptr)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
    // The defaults suit a player who defended: the first attacker and the player. An attacking
    // player gets the defenders' list and the first defender instead; a bystander gets both lists,
    // the first attacker's name and the first defender as second tag.
    CCountryTag tagOne = *attackers.GetHead();
    CCountryTag tagTwo = m_PlayerTag;
    char const* type = "WHITEPEACEWE";
    if (playerSide == 1)
    {
        values.Append(CMessageValue(CString("COUNTRYSIDE"), WhitePeaceList(defenders)));
        tagOne = *defenders.GetHead();
    }
    else if (playerSide == 2)
    {
        values.Append(CMessageValue(CString("COUNTRYSIDE"), WhitePeaceList(attackers)));
    }
    else
    {
        type = "WHITEPEACEOTHER";
        values.Append(CMessageValue(CString("COUNTRYSIDE"), WhitePeaceList(attackers)));
        values.Append(CMessageValue(CString("OTHER"), WhitePeaceList(defenders)));
        CCountry const* const pFirstAttacker = CountryOfCurrentGame(tagOne);
        values.Append(CMessageValue(CString("COUNTRY"), pFirstAttacker != nullptr ? pFirstAttacker->GetName() : CString()));
        tagTwo = *defenders.GetHead();
    }
    handler.DoMessage(handler.MakeMessage(type, values, tagOne, nullptr, tagTwo), pFirstDefender,
                      &CCountry::MessageZoomToCapital);
}

// A war ends in a white peace once its last action is at least three years old, or one side is
// empty, and no province of either side is controlled by the other. Example: a war last active
// three years and a day ago, with no occupation, ends today.
void CGameState::AutomaticWhitePeaces()
{
    CRZ5Date restLimit = m_Date;
    restLimit.AddYears(-YEARS_TO_WHITE_PEACE);
    // A war that ends moves to the previous wars; walk a copy.
    CList<CWar*> const wars(m_CurrentWars);
    for (CWar* pWar : wars)
    {
        bool const rested = pWar->GetLastAction() <= restLimit || pWar->GetAttackers().IsEmpty() ||
                            pWar->GetDefenders().IsEmpty();
        // Any occupation, in either direction, keeps the war going however long it has rested.
        if (!rested || OccupiedBy(pWar->GetAttackers(), pWar->GetDefenders()) ||
            OccupiedBy(pWar->GetDefenders(), pWar->GetAttackers()))
        {
            continue;
        }
        CList<CCountryTag> participants;
        // Copied because removing a participant changes the war's own lists; the copies also
        // supply the names for the message.
        CList<CCountryTag> const attackers(pWar->GetAttackers());
        CList<CCountryTag> const defenders(pWar->GetDefenders());
        for (CCountryTag const& attacker : attackers)
        {
            pWar->RemoveAttacker(attacker, true);
            participants.Append(attacker);
        }
        for (CCountryTag const& defender : defenders)
        {
            pWar->RemoveDefender(defender, true);
            participants.Append(defender);
        }
        // The flags are refreshed only after every participant has left, so none of them still
        // sees a member of the war.
        for (CCountryTag const& participant : participants)
        {
            GetCountry(participant)->RefreshWarFlags();
            GetCountry(participant)->AtWarStatusChange();
        }
        SendWhitePeace(attackers, defenders);
        // Moved to the previous wars; this is possible inside the loop because the loop walks the
        // copy.
        m_CurrentWars.Remove(pWar);
        m_PreviousWars.Append(pWar);
    }
}

// True when some province owned by a country in owners is controlled by a different country in
// occupiers; the walk stops at the first such province.
bool CGameState::OccupiedBy(CList<CCountryTag> const& owners, CList<CCountryTag> const& occupiers) const
{
    for (CProvince const* pProvince : m_Provinces)
    {
        CCountryTag const& owner = pProvince->GetOwner();
        CCountryTag const& controller = pProvince->GetController();
        if (owner.GetID() != controller.GetID() && owners.Find(owner).IsValid() && occupiers.Find(controller).IsValid())
        {
            return true;
        }
    }
    return false;
}

// Production is counted before trade and prices are updated. These walks begin at index 1, leaving
// the entry at index 0 out.
void CGameState::MonthlyUpdate()
{
    CountWorldProduction();
    m_Trade.MonthlyUpdate();
    // The provinces read their controllers' modifiers (revolt risk, taxes) as
    // the countries' values give them today, as a loaded game has them: a
    // modifier left from before a change of badboy, prestige or war
    // exhaustion would make the month of the uninterrupted game differ from
    // the month of the same game saved and loaded.
    for (size_t index = 1; index < m_Countries.size(); ++index)
    {
        m_Countries[index]->CalculateModifier();
    }
    for (size_t index = 1; index < m_Provinces.size(); ++index)
    {
        // The provinces read the modifiers just recalculated above.
        m_Provinces[index]->MonthlyUpdate();
    }
    // Natives rise after the provinces' monthly update and before the countries'.
    MaintainNatives();
    for (size_t index = 1; index < m_Countries.size(); ++index)
    {
        m_Countries[index]->MonthlyUpdate();
    }
    m_AdvisorManagement.MonthlyUpdate();
    CMercenaryGenerator::AccessInstance().Update();
    RunMonthlyComputerOpponents();
}

void CGameState::CountWorldProduction()
{
    // Totals are reset, tallied over every province and only then fed into the prices; either
    // database may be absent, and its part is then skipped.
    CTradeGoodsDataBase* const pGoods = CTradeGoodsDataBase::GetInstance();
    CBuildingDataBase* const pBuildings = CBuildingDataBase::GetInstance();
    if (pGoods != nullptr)
    {
        for (CTradeGoods* pTradeGoods : pGoods->GetAllTradeGoods())
        {
            pTradeGoods->ClearTotalProduced();
        }
    }
    if (pBuildings != nullptr)
    {
        for (CBuilding* pBuilding : pBuildings->GetBuildings())
        {
            pBuilding->ClearTotalCountInWorld();
        }
    }
    for (CProvince* pProvince : m_Provinces)
    {
        // The goods are the database's own; the province holds them read-only.
        if (CTradeGoods* const pTradeGoods = pGoods != nullptr && pProvince->GetTradeGoods() != nullptr
                                                 ? pGoods->GetTradeGoods(pProvince->GetTradeGoods()->GetIndex())
                                                 : nullptr)
        {
            pTradeGoods->AddTotalProduced(pProvince->GetProductionSize());
        }
        if (pBuildings != nullptr)
        {
            // Every building is tested in every province, so the cost grows with provinces times
            // buildings.
            for (CBuilding* pBuilding : pBuildings->GetBuildings())
            {
                if (pProvince->HasBuilding(pBuilding))
                {
                    pBuilding->IncreaseTotalCountInWorld();
                }
            }
        }
    }
    // The prices follow the world's production, buildings and wars.
    if (pGoods != nullptr)
    {
        for (CTradeGoods* pTradeGoods : pGoods->GetAllTradeGoods())
        {
            pTradeGoods->MonthlyUpdate();
        }
    }
}

void CGameState::MaintainNatives()
{
    for (CProvince* pProvince : m_Provinces)
    {
        // Provinces without natives or without a valid owner are skipped.
        if (pProvince->GetNativeSize() <= CFixedPoint() || !pProvince->GetOwner().IsValid())
        {
            continue;
        }
        // Hostileness above 4 is halved and ferocity added, and a positive result is squared.
        // Example: hostileness 8 and ferocity 3 give 4, halved to 2, plus 3 makes 5 and a chance
        // of 25. Hostileness 3 and ferocity 0 give -1, which is kept unsquared.
        int32_t x = pProvince->GetNativeHostileness() - 4;
        if (x >= 1)
        {
            x >>= 1;
        }
        x += pProvince->GetNativeFerocity();
        int32_t const chance = x > 0 ? x * x : x;
        int32_t const draw = CRandom::GetInteger(RANDOM_NATIVES);
        int32_t const modulus =
            IsControllerAI(pProvince->GetOwner()) ? NATIVE_MODULUS_COMPUTER : NATIVE_MODULUS_PLAYER;
        // A player's province with chance 25 rises when the draw modulo 2000 falls below 25.
        if (chance > draw % modulus)
        {
            CreateNativeUprising(pProvince, true, 1);
        }
    }
}

// Runs on the session master outside tutorials only, and calls every existing opponent at once
// rather than through the queue.
void CGameState::RunMonthlyComputerOpponents()
{
    CForbiddenZone const zone;
    if (InTutorial(*this) || !IsSessionMaster())
    {
        return;
    }
    for (CRZ5AI* pAI : m_ComputerOpponents)
    {
        if (GetCountry(pAI->GetCountry())->Exists())
        {
            pAI->MonthlyUpdate();
        }
    }
}

void CGameState::YearlyUpdate()
{
    // Countries update from index 1; the statistics below walk all of them, index 0 included.
    for (size_t index = 1; index < m_Countries.size(); ++index)
    {
        m_Countries[index]->YearlyUpdate();
    }
    AddYearlyStatistics();
}

void CGameState::AddYearlyStatistics()
{
    int const year = m_Date.GetYear();
    for (CCountry* pCountry : m_Countries)
    {
        CString const key = pCountry->GetCountryTag().GetTagString();
        m_NationSizeStatistics.AddDataByKey(key, pCountry->GetOwnedProvinces().GetCount(), year);
        m_InflationStatistics.AddDataByKey(key, pCountry->GetInflation().GetTruncated(), year);
        // Income is the estimated monthly income, truncated and then multiplied by 12: an estimate
        // of 41.7 gives 41 times 12, which is 492.
        m_IncomeStatistics.AddDataByKey(key, pCountry->GetEstimatedMonthlyIncome().GetTruncated() * 12, year);
    }
}

// Strength is native size times 100 times the multiplier over 1000, with at least 0.1. Example:
// size 25 and multiplier 1 give 2.5, raised as regiments of 1.0, 1.0 and 0.5; size 0 gives one
// regiment of 0.1. An invalid natives tag or unit definition creates nothing.
void CGameState::CreateNativeUprising(CProvince* pProvince, bool notify, int32_t multiplier)
{
    CCountryTag const natives = CCountryDataBase::AccessInstance()->GetTag(NATIVES_TAG);
    if (!natives.IsValid() || pProvince == nullptr)
    {
        return;
    }
    CFixedPoint strength = pProvince->GetNativeSize() * CFixedPoint(100) * CFixedPoint(multiplier) / CFixedPoint(1000);
    CFixedPoint const smallest(0.1f);
    if (strength < smallest)
    {
        strength = smallest;
    }
    CSubUnitDefinition const* const pDefinition = pProvince->GetNativeUnit();
    if (!pDefinition->IsValid())
    {
        return;
    }
    CRevoltManager& revolts = CRevoltManager::AccessInstance();
    auto* const pArmy = new CArmy();
    // Both the army and its regiments take their identities from the revolt manager.
    pArmy->Create(revolts.GetNewRebelID(), CString());
    pArmy->SetName(Localise(NATIVE_UPRISING_NAME));
    pArmy->SetCountry(natives);
    GetCountry(natives)->AddUnit(pArmy);
    pArmy->SetLocation(pProvince);
    CString const regimentName = pProvince->GetName() + CString(" ") + Localise(NATIVE_REGIMENT_NAME);
    CFixedPoint const full(1);
    while (strength > CFixedPoint())
    {
        auto* const pRegiment = new CRegiment();
        pRegiment->Create(revolts.GetNewRebelID(), CString());
        pRegiment->SetStrength(strength < full ? strength : full);
        pRegiment->SetName(regimentName);
        pRegiment->SetDefinition(pDefinition);
        pRegiment->SetHome(pProvince);
        pArmy->AddSubUnit(pRegiment);
        strength -= full;
    }
    // The natives now stand in the army, so the province's size is cleared; DeleteUnit gives it
    // back when the army is deleted.
    pProvince->SetNativeSize(CFixedPoint(), false);
    // Announced to the combat manager so that the army can fight where it stands.
    m_CombatManager.NewUnitArrived(pArmy, pProvince);
    // The message goes out only when a player tag is set and the player controls the province.
    if (notify && CMessage::IsTagSet(m_PlayerTag) && pProvince->GetController() == m_PlayerTag)
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CCountry const* const pOwner = CountryOfCurrentGame(pProvince->GetOwner());
        CList<CMessageValue> values = pOwner != nullptr ? pOwner->GetStandardMessageList() : CList<CMessageValue>();
        values.Append(CMessageValue(CString("PROVINCE"), pProvince->GetName()));
        values.Append(CMessageValue(CString("MESSENGER"), handler.GetLocalizedTitle(CString("MESSAGE_HEAD_MARS"))));
        handler.DoMessage(handler.MakeMessage("NATIVERISING", values, pProvince->GetOwner(), pProvince, CCountryTag()),
                          &handler, &CMessageHandler::ZoomToProvince);
    }
}

// The unit stays alive until DeleteQueuedUnits runs at the end of the day's tick; only its
// identity is queued.
void CGameState::DeleteUnitNextUpdate(CUnit* pUnit)
{
    if (CRandom::IsLogging())
    {
        Log(__FILE__, __LINE__, RandomDebug.GetKey())
            << "Delete unit next " << pUnit->GetID().GetID() << " " << pUnit->GetID().GetType() << std::endl;
    }
    m_UnitsToDelete.Append(pUnit->GetID());
}

// Detaches the unit everywhere before freeing it: the natives' size, combat and siege, its owner,
// its location, any ship carrying it, the units it carries, every province's combat and the AI
// router. The pointer must not be used after this call.
void CGameState::DeleteUnit(CUnit* pUnit)
{
    if (CRandom::IsLogging())
    {
        Log(__FILE__, __LINE__, RandomDebug.GetKey())
            << "Deleting unit " << pUnit->GetID().GetID() << " " << pUnit->GetID().GetType() << std::endl;
    }
    CProvince* const pLocation = pUnit->GetLocation();
    CCountry* const pOwner = GetCountry(pUnit->GetCountry());
    if (pUnit->GetCountry().IsTag(NATIVES_TAG) && pLocation != nullptr)
    {
        // Strength 1.0 gives back 10 of native size.
        CFixedPoint const men = pUnit->GetTotalStrength() / CFixedPoint(100) * CFixedPoint(1000);
        pLocation->SetNativeSize(pLocation->GetNativeSize() + men, false);
    }
    if (std::shared_ptr<CCombat> const pCombat = pUnit->GetCombat())
    {
        pCombat->Remove(pUnit, false);
    }
    if (std::shared_ptr<CCombat> const pSiege = pUnit->GetSiege())
    {
        pSiege->Remove(pUnit, false);
    }
    CArmy* const pArmy = pUnit->GetArmy();
    // A loaded army may be missing from its owner's units without the error being logged.
    bool const loaded = pArmy != nullptr && pArmy->IsLoaded();
    if (!loaded && !pOwner->GetUnits().Find(pUnit).IsValid())
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
            << "pUnit->GetCountry().GetCountry().GetUnits().Contains(pUnit) != true" << std::endl;
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
            << "pUnit->GetCountry(): " << pOwner->GetName() << " (" << pUnit->GetCountry().GetID() << ") " << std::endl;
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
            << "pUnit->IsArmy(): " << (pUnit->IsArmy() ? 1 : 0)
            << "   pUnit->GetLocation(): " << (pLocation != nullptr ? pLocation->GetName() : CString()) << std::endl;
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "pUnit->GetNumSubUnits(): " << pUnit->GetNumSubUnits() << std::endl;
    }
    pOwner->RemoveUnit(pUnit);
    if (pLocation != nullptr)
    {
        pLocation->RemoveUnit(pUnit);
    }
    if (loaded)
    {
        pArmy->GetLoadedOn()->Unload(pArmy);
    }
    if (CNavy* const pNavy = pUnit->GetNavy())
    {
        // A carried army unloads itself from this navy while it is being deleted, which changes
        // the list, so a copy is walked.
        CList<CUnit*> const onBoard(pNavy->GetUnitsOnBoard());
        for (CUnit* pCarried : onBoard)
        {
            DeleteUnit(pCarried);
        }
    }
    // Every province's combat is cleared of the unit, so no side keeps the pointer once it is
    // freed.
    for (CProvince* pProvince : m_Provinces)
    {
        if (std::shared_ptr<CCombat> const pCombat = pProvince->GetCombat())
        {
            pCombat->GetAttacker().GetUnits().Remove(pUnit);
            pCombat->GetDefender().GetUnits().Remove(pUnit);
        }
    }
    if (pArmy != nullptr)
    {
        // The router is told while the army or fleet still exists.
        CAIRouter::NotifyArmyDeleted(*pArmy);
    }
    else if (CNavy* const pNavy = pUnit->GetNavy())
    {
        CAIRouter::NotifyFleetDeleted(*pNavy);
    }
    delete pUnit;
}
