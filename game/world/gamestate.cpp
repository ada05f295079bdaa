// CGameState and CCurrentGameState: construction, accessors, humans and controllers, set-up and the computer opponents' start.
#include "game/world/gamestate.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "game/ai/aiagent.h"
#include "game/ai/aidecisions.h"
#include "game/ai/airouter.h"
#include "game/ai/rz5ai.h"
#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/trade/trademanagement.h"
#include "game/war/war.h"
#include "game/world/advisor.h"
#include "game/world/gamelog.h"
#include "game/world/historicalindices.h"
#include "game/world/mercenarygenerator.h"
#include "game/world/papacy.h"
#include "game/world/revoltmanager.h"
#include "game/world/rz5idler.h"

std::unique_ptr<CCurrentGameState> CCurrentGameState::_pInstance;

float CGameState::GetSecondsPerDay(int32_t speed)
{
    static float const SECONDS_PER_DAY[MAX_GAME_SPEED + 1] = { 10.0f, 5.0f, 2.0f, 1.0f, 0.05f };
    return SECONDS_PER_DAY[std::clamp(speed, 0, MAX_GAME_SPEED)];
}

CGameState::CGameState()
    : m_bHumansChanged(false)
    , m_fTickAccumulator(0.0f)
    , m_pIdler(nullptr)
    , m_nGameSpeed(0)
    , m_nRecordedCount(0)
    , m_nRecordedSeed(0)
    , m_bOutOfSyncShown(false)
{
}

CGameState::~CGameState()
{
    // The wars and computer opponents are owned here; a war leaves the lists
    // itself when deleted, so it is taken off them first.
    ClearWorld();
}

int32_t CGameState::GetMaxNumberOfProvinces() const
{
    return static_cast<int32_t>(m_Provinces.size());
}

int32_t CGameState::GetMaxNumberOfCountries() const
{
    return static_cast<int32_t>(m_Countries.size());
}

void CGameState::SetGamespeed(int32_t speed)
{
    m_nGameSpeed = std::clamp(speed, 0, MAX_GAME_SPEED);
}

bool CGameState::DoesWarNameExist(CString const& name) const
{
    for (CWar const* pWar : m_CurrentWars)
    {
        if (pWar->GetName() == name)
        {
            return true;
        }
    }
    for (CWar const* pWar : m_PreviousWars)
    {
        if (pWar->GetName() == name)
        {
            return true;
        }
    }
    return false;
}

bool CGameState::IsControllerAI(CCountryTag const& tag) const
{
    return GetControllerType(tag) == CONTROLLER_COMPUTER;
}

ControllerType CGameState::GetControllerType(CCountryTag const& tag) const
{
    return m_ControllerTypes[static_cast<size_t>(tag.GetID())];
}

void CGameState::SetController(CCountryTag const& tag, ControllerType type)
{
    m_ControllerTypes[static_cast<size_t>(tag.GetID())] = type;
    if (type == CONTROLLER_LOCAL_PLAYER)
    {
        m_PlayerTag = tag;
    }
    m_bHumansChanged = true;
}

void CGameState::SetGraphicsOwner(CRZ5Idler* pIdler)
{
    m_pIdler = pIdler;
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->SetGraphicsOwner(pIdler);
    }
    // The provinces queue their own redraws (discovery, fog, winter, owner,
    // what they show) with the screen's map.
    for (CProvince* pProvince : m_Provinces)
    {
        if (pProvince != nullptr)
        {
            pProvince->SetGraphicsOwner(pIdler);
        }
    }
}

void CGameState::RefreshKnowledge()
{
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->RefreshKnowledge();
    }
}

void CGameState::AddHuman(CHuman const& human)
{
    m_Humans.Append(human);
    m_bHumansChanged = true;
}

void CGameState::RemoveHuman(CHuman const& human)
{
    m_Humans.Remove(human);
    m_bHumansChanged = true;
}

CHuman const& CGameState::GetHuman(int32_t sessionId) const
{
    for (CHuman const& human : m_Humans)
    {
        if (human.GetSessionID() == sessionId)
        {
            return human;
        }
    }
    return m_DefaultHuman;
}

CHuman const& CGameState::GetLocalHuman() const
{
    CSession const* const pSession = GetSession();
    if (pSession == nullptr)
    {
        return m_DefaultHuman;
    }
    return GetHuman(static_cast<int32_t>(pSession->GetInternalSessionID()));
}

void CGameState::ResetHumanId(int32_t sessionId)
{
    for (CHuman& human : m_Humans)
    {
        if (human.GetSessionID() == sessionId)
        {
            human.SetSessionID(CHuman::NO_SESSION_ID);
        }
    }
}

void CGameState::ClearHumans()
{
    m_Humans.RemoveAll();
    std::fill(m_ControllerTypes.begin(), m_ControllerTypes.end(), CONTROLLER_COMPUTER);
    m_PlayerTag = CCountryTag();
}

bool CGameState::HasHumansChanged()
{
    bool const changed = m_bHumansChanged;
    m_bHumansChanged = false;
    return changed;
}

void CGameState::ClearSynchChecks()
{
    m_nRecordedCount = CSystem::_nRandomCount;
    m_nRecordedSeed = CSystem::_nSeed;
}

void CGameState::RestartRandom(int32_t seed, int32_t count)
{
    CSystem::_nSeed = seed;
    CSystem::_nRandomCount = count;
    CRandom::SynchronisedSeed();
    ClearSynchChecks();
}

void CGameState::AssignProvincesFromMap(CArray<CProvince*> const& provinces)
{
    CProvince::NoteConstructionListsChanged();
    m_Provinces.clear();
    m_Empire.Clear();
    // Targets remembered among provinces that may be gone.
    m_RecentPirateTargets.RemoveAll();
    for (CProvince* pProvince : provinces)
    {
        m_Provinces.push_back(pProvince);
        if (pProvince != nullptr)
        {
            pProvince->SetGraphicsOwner(m_pIdler);
        }
        if (pProvince->IsInEmpire())
        {
            m_Empire.AddMemberProvince(pProvince);
        }
    }
}

void CGameState::AssignCountriesFromWorld(CArray<CCountry*> const& countries)
{
    m_ControllerTypes.assign(countries.size(), CONTROLLER_COMPUTER);
    m_Countries.assign(countries.begin(), countries.end());
}

void CGameState::SynchControllers()
{
    for (size_t index = 0; index < m_Countries.size(); ++index)
    {
        CCountryTag const tag = m_Countries[index]->GetCountryTag();
        if (!tag.IsValid() || m_ControllerTypes[index] == CONTROLLER_COMPUTER)
        {
            continue;
        }
        bool hasHuman = false;
        for (CHuman const& human : m_Humans)
        {
            hasHuman = hasHuman || human.GetCountryTag().GetID() == static_cast<int32_t>(index);
        }
        if (!hasHuman)
        {
            m_ControllerTypes[index] = CONTROLLER_COMPUTER;
            Log(__FILE__, __LINE__, GameError.GetKey()) << "Human controller set for " << m_Countries[index]->GetName()
                                                        << ", human does not exist. AI takes over" << std::endl;
        }
    }
}

void CGameState::StartAI()
{
    if (!IsSessionMaster())
    {
        return;
    }
    Log(__FILE__, __LINE__, GameAI.GetKey()) << "Starting AI" << std::endl;
    // Read, never drawn: a game loaded on this date starts its opponents alike.
    m_AIRandom.Seed(CSystem::_nSeed, m_Date.GetJulianDay());
    // Only the master runs this: a draw here would put it out of step.
    CRandom::SetForBidden(true);
    for (size_t index = 0; index < m_Countries.size(); ++index)
    {
        CCountry* const pCountry = m_Countries[index];
        if (m_ControllerTypes[index] != CONTROLLER_COMPUTER)
        {
            Log(__FILE__, __LINE__, GameAI.GetKey()) << "Human takes control or " << pCountry->GetName() << std::endl;
            continue;
        }
        auto* const pAI = new CRZ5AI(pCountry->GetCountryTag());
        pCountry->SetAI(pAI);
        m_ComputerOpponents.push_back(pAI);
        Log(__FILE__, __LINE__, GameAI.GetKey()) << "AI takes control or " << pCountry->GetName() << std::endl;
    }
    for (CWar* pWar : m_CurrentWars)
    {
        for (CCountryTag const& attacker : pWar->GetAttackers())
        {
            for (CCountryTag const& defender : pWar->GetDefenders())
            {
                CAIRouter::Notify(AI_NOTIFY_WAR, &CAISubscriber::NotifyWar, *GetCountry(attacker), *GetCountry(defender));
            }
        }
    }
    CRandom::SetForBidden(false);
}

void CGameState::StartAIAfterDrop(CCountryTag const& tag)
{
    m_ControllerTypes[static_cast<size_t>(tag.GetID())] = CONTROLLER_COMPUTER;
    if (!IsSessionMaster())
    {
        return;
    }
    bool const exists = std::any_of(m_ComputerOpponents.begin(), m_ComputerOpponents.end(),
                                    [&](CRZ5AI const* pAI) { return pAI->GetCountry().GetID() == tag.GetID(); });
    if (exists)
    {
        return;
    }
    CCountry* const pCountry = GetCountry(tag);
    auto* const pAI = new CRZ5AI(tag);
    pCountry->SetAI(pAI);
    m_ComputerOpponents.push_back(pAI);
    Log(__FILE__, __LINE__, GameAI.GetKey()) << "AI takes control or " << pCountry->GetName() << std::endl;
}

bool CGameState::IsSessionMaster() const
{
    CSession const* const pSession = GetSession();
    return pSession != nullptr && pSession->IsMaster();
}

CSession* CGameState::GetSession() const
{
    return m_pIdler != nullptr ? m_pIdler->GetSession() : nullptr;
}

void CGameState::ClearWorld()
{
    // The pirates' recent targets are sea zones of this game's map.
    m_RecentPirateTargets.RemoveAll();
    // Leaders belong to one game: the rulers who lead troops let go of them
    // here, and they go once the units they command are gone.
    for (CCountry* pCountry : m_Countries)
    {
        for (CMonarch* pMonarch : pCountry->GetAllMonarchs())
        {
            if (pMonarch != nullptr)
            {
                pMonarch->SetLeader(nullptr);
            }
        }
    }
    // Each war leaves the lists itself when it is deleted; take them off first.
    CList<CWar*> wars(m_CurrentWars);
    wars.Merge(m_PreviousWars);
    m_CurrentWars.RemoveAll();
    m_PreviousWars.RemoveAll();
    for (CWar* pWar : wars)
    {
        for (CCountryTag const& attacker : CList<CCountryTag>(pWar->GetAttackers()))
        {
            pWar->RemoveAttacker(attacker, false);
        }
        for (CCountryTag const& defender : CList<CCountryTag>(pWar->GetDefenders()))
        {
            pWar->RemoveDefender(defender, false);
        }
        delete pWar;
    }
    m_ComputerOpponentQueue.RemoveAll();
    for (CRZ5AI* pAI : m_ComputerOpponents)
    {
        delete pAI;
    }
    m_ComputerOpponents.clear();
    // What the opponents left outside the game: the router's entries (nulled
    // as their agents went), the agents' numbering and the ideas' sums.
    CAIRouter::Clear();
    CAIAgent::RestartAgentIDs();
    CAIDecisions::ForgetIdeaStatistics();
    // The defenders of the faith belong to the game, not to the religions' rules.
    if (CReligionDataBase* const pReligions = CReligionDataBase::GetInstance())
    {
        for (CReligion* pReligion : pReligions->GetReligions())
        {
            pReligion->SetDefender(CCountryTag());
        }
    }
}

CCurrentGameState* CCurrentGameState::AccessInstance()
{
    if (!_pInstance)
    {
        _pInstance = std::make_unique<CCurrentGameState>();
        // At exit the game goes first: before the static destructors of the
        // databases whose countries and provinces it holds, which were set up
        // before any game was, and so are destroyed after this runs.
        static bool const bTornDownAtExit = std::atexit(&CCurrentGameState::UninitialiseInstance) == 0;
        static_cast<void>(bTornDownAtExit);
    }
    return _pInstance.get();
}

CCurrentGameState* CCurrentGameState::GetInstance()
{
    return _pInstance.get();
}

CRZ5Date CCurrentGameState::Today()
{
    return _pInstance != nullptr ? _pInstance->GetDate() : CRZ5Date();
}

void CCurrentGameState::UninitialiseInstance()
{
    // The wars leave the countries' statuses through the installed game state
    // (CountryOfCurrentGame): they end while it is still installed and whole.
    if (_pInstance)
    {
        // The owner areas are followed for the game that is installed: the
        // next game, built on the same provinces, starts without them.
        COwnerArea::CleanupAllOwnerAreas();
        _pInstance->ClearWorld();
    }
    _pInstance.reset();
}

CCurrentGameState::CCurrentGameState()
    : m_bLoadedFromSave(false)
    , m_bTutorial(false)
    , m_nTutorialChapter(0)
    , m_bGameStarted(false)
{
}

CCurrentGameState::~CCurrentGameState()
{
    // Also when the static holder destroys the game: what the wars call on
    // their way out reaches this object, which is whole only until this
    // destructor returns, not in the base's.
    ClearWorld();
}

void CCurrentGameState::Initialise()
{
    m_pIdler = nullptr;
    m_bLoadedFromSave = false;
    m_bGameStarted = false;
    m_nTutorialChapter = 0;
    Clear();
    AssignProvincesFromMap(CMap::AccessInstance()->GetProvinces());
    AssignCountriesFromWorld(CCountryDataBase::AccessInstance()->GetCountries());
    m_Empire.Clear();
    m_Trade.ReadCoTColors();
}

void CCurrentGameState::Clear()
{
    m_bLoadedFromSave = false;
    // A cleared game has not started: what is read into it next (a save loaded in this process) reads as it would
    // into a fresh process, until play starts again.
    m_bGameStarted = false;
    m_bOutOfSyncShown = false;
    m_fTickAccumulator = 0.0f;
    m_nGameSpeed = 0;
    for (CProvince* pProvince : m_Provinces)
    {
        pProvince->Clear();
    }
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->Clear();
    }
    // Clearing a country may touch its provinces again.
    for (CProvince* pProvince : m_Provinces)
    {
        pProvince->Clear();
    }
    m_Trade.Clear();
    m_AdvisorManagement.Clear();
    // The courts and pools are empty: no one names an advisor any more.
    CAdvisor::DeleteHistoricalAdvisors();
    CLeader::DeleteHistoricalLeaders();
    CMercenaryGenerator::AccessInstance().Clear();
    m_Diplomacy.Clear();
    m_CombatManager.Clear();
    m_Papacy.Clear();
    // No defenders, no followers, and the religions of a later age closed again.
    if (CReligionDataBase* const pReligions = CReligionDataBase::GetInstance())
    {
        pReligions->ResetGameState();
    }
    // The countries outlive their opponents.
    for (CRZ5AI const* pAI : m_ComputerOpponents)
    {
        CCountry* const pCountry = GetCountry(pAI->GetCountry());
        if (pCountry->GetAI() == pAI)
        {
            pCountry->SetAI(nullptr);
        }
    }
    ClearWorld();
    // A new game numbers its cardinals, leaders, advisors, units, rebels and
    // the identities handed out while it runs (pirate ships, the opponents'
    // new armies, loans) from the start, as a loaded one takes the numbers
    // from its save: no machine's identities depend on the games it ran before.
    CCountry::_nStartUnitIndex = 1;
    CReferenceObject::RestartRunningNumber();
    CRevoltManager::AccessInstance().SetRebelIDIndex(1);
    CCardinal::SetHistoricalCardinalIndex(1);
    historicalindices::Reset();
    m_Empire.Clear();
    m_IncomeStatistics.Clear();
    m_NationSizeStatistics.Clear();
    m_InflationStatistics.Clear();
}

bool CGameState::IsCountryIndex(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Countries.size();
}

void CGameState::ChangeTags(CCountryTag const& oldTag, CCountryTag const& newTag)
{
    if (!IsCountryIndex(oldTag.GetID()) || !IsCountryIndex(newTag.GetID()) || oldTag.GetID() == newTag.GetID())
    {
        return;
    }
    size_t const oldIndex = static_cast<size_t>(oldTag.GetID());
    size_t const newIndex = static_cast<size_t>(newTag.GetID());
    // The player follows the country; the command hands it over on every machine.
    if (m_PlayerTag.GetID() == oldTag.GetID())
    {
        PostPlayerFollows(newTag);
    }
    // The country that gives up the new tag leaves its treaties and wars
    // behind: the others' view of the new tag is about to become that of the
    // old one.
    EndRelationsOf(newTag);
    // Every view of the two tags exists before the swap: a status made while
    // the database holds the swapped countries under their former tags would
    // name the wrong one.
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->GetRelation(oldTag);
        pCountry->GetRelation(newTag);
    }
    CCountryDataBase::AccessInstance()->SwapCountry(oldTag, newTag);
    std::swap(m_Countries[oldIndex], m_Countries[newIndex]);
    CCountry* const pFormerOld = m_Countries[newIndex];
    CCountry* const pFormerNew = m_Countries[oldIndex];

    MoveRelations(oldTag, newTag);
    MoveCardinals(oldTag, newTag);
    m_Trade.ExchangeMerchants(oldTag, newTag);
    if (m_Empire.IsElector(oldTag))
    {
        m_Empire.RemoveElector(oldTag, false);
        m_Empire.AddElector(newTag, false);
    }
    if (m_Empire.GetEmperor() == oldTag)
    {
        m_Empire.SetEmperor(newTag, true);
    }
    if (CReligion* const pReligion = pFormerOld->GetReligion();
        pReligion != nullptr && pReligion->GetDefender().GetID() == oldTag.GetID())
    {
        pReligion->SetDefender(newTag);
    }
    pFormerOld->SetCountryTag(newTag);
    pFormerNew->SetCountryTag(oldTag);
    // The countries took their lists of owned, controlled and core provinces
    // with them; the provinces name them by tag and must agree, or a load,
    // which rebuilds the lists from the provinces, would give the land back
    // to the old tag.
    for (CProvince* pProvince : m_Provinces)
    {
        if (pProvince != nullptr)
        {
            pProvince->ExchangeTags(oldTag, newTag);
        }
    }
    // The flags and lists that follow the statuses, as a load rebuilds them.
    for (CCountry* pCountry : m_Countries)
    {
        pCountry->RefreshWarFlags();
        pCountry->UpdateSubjectStatus();
    }
    RefreshKnowledge();

    if (m_ControllerTypes[oldIndex] == CONTROLLER_COMPUTER)
    {
        return;
    }
    if (m_PlayerTag.GetID() == oldTag.GetID())
    {
        m_PlayerTag = newTag;
    }
    if (IsSessionMaster())
    {
        RenewOpponent(oldTag, newTag, *pFormerNew);
    }
}

void CGameState::PostPlayerFollows(CCountryTag const& newTag)
{
    if (CSession* const pSession = GetSession())
    {
        pSession->Post(new CSetCountryControllerCommand(newTag, m_PlayerTag,
                                                        static_cast<int32_t>(pSession->GetInternalSessionID())),
                       false);
    }
}

void CGameState::EndRelationsOf(CCountryTag const& tag)
{
    CList<CRelation*> ending;
    for (CRelation* pRelation : m_Diplomacy.GetActiveRelations())
    {
        if (pRelation->GetFirst().GetID() == tag.GetID() || pRelation->GetSecond().GetID() == tag.GetID())
        {
            ending.Append(pRelation);
        }
    }
    for (CRelation* pRelation : ending)
    {
        m_Diplomacy.DestroyRelation(pRelation);
    }
    for (CWar* pWar : CList<CWar*>(m_CurrentWars))
    {
        if (pWar->IsAttacker(tag))
        {
            pWar->RemoveAttacker(tag, false);
        }
        if (pWar->IsDefender(tag))
        {
            pWar->RemoveDefender(tag, false);
        }
    }
}

void CGameState::MoveRelations(CCountryTag const& oldTag, CCountryTag const& newTag)
{
    for (CCountry* pCountry : m_Countries)
    {
        CDiplomacyStatus* const pOld = pCountry->GetRelation(oldTag);
        CDiplomacyStatus* const pNew = pCountry->GetRelation(newTag);
        if (pOld != nullptr && pNew != nullptr)
        {
            pNew->TakeOverFrom(*pOld);
        }
    }
    for (CRelation* pRelation : m_Diplomacy.GetActiveRelations())
    {
        if (pRelation->GetFirst().GetID() == oldTag.GetID())
        {
            pRelation->SetFirst(newTag);
        }
        if (pRelation->GetSecond().GetID() == oldTag.GetID())
        {
            pRelation->SetSecond(newTag);
        }
    }
    // The statuses now point to the wars under the new tag; the wars name
    // their sides by tag, and a save restores the statuses from them.
    for (CWar* pWar : m_CurrentWars)
    {
        for (CList<CCountryTag>* pSide : {&pWar->GetAttackers(), &pWar->GetDefenders()})
        {
            for (CCountryTag& member : *pSide)
            {
                if (member.GetID() == oldTag.GetID())
                {
                    member = newTag;
                }
            }
        }
        if (pWar->GetSuccessionTarget().GetID() == oldTag.GetID())
        {
            pWar->SetSuccessionTarget(newTag);
        }
    }
}

void CGameState::MoveCardinals(CCountryTag const& oldTag, CCountryTag const& newTag)
{
    bool const curiaWasOld = m_Papacy.GetCuriaController() == oldTag;
    for (CCardinal* pCardinal : m_Papacy.GetCardinals())
    {
        if (pCardinal->GetController() == oldTag)
        {
            pCardinal->SetController(newTag);
        }
    }
    if (curiaWasOld)
    {
        m_Papacy.DetermineController();
    }
}

void CGameState::RenewOpponent(CCountryTag const& oldTag, CCountryTag const& newTag, CCountry& formerNew)
{
    for (size_t index = m_ComputerOpponents.size(); index-- > 0;)
    {
        CRZ5AI* const pAI = m_ComputerOpponents[index];
        if (pAI->GetCountry().GetID() != newTag.GetID())
        {
            continue;
        }
        m_ComputerOpponents.erase(m_ComputerOpponents.begin() + static_cast<std::ptrdiff_t>(index));
        m_ComputerOpponentQueue.Remove(pAI);
        for (CCountry* pCountry : m_Countries)
        {
            if (pCountry->GetAI() == pAI)
            {
                pCountry->SetAI(nullptr);
            }
        }
        delete pAI;
    }
    auto* const pAI = new CRZ5AI(oldTag);
    formerNew.SetAI(pAI);
    m_ComputerOpponents.push_back(pAI);
}

void CGameState::VerifyIntegrity()
{
    CString const date = m_Date.GetRz5String();
    for (CProvince const* pProvince : m_Provinces)
    {
        CCountryTag const& owner = pProvince->GetOwner();
        CCountryTag const& controller = pProvince->GetController();
        if (controller.GetID() != owner.GetID() && IsCountryIndex(controller.GetID()) &&
            !GetCountry(controller)->IsEnemy(owner))
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << date << " : Inconsistency in owner/controller for #" << pProvince->GetID() << " ("
                << pProvince->GetName() << " )   (Owner = " << owner.GetTag() << " ) (Controller = "
                << controller.GetTag() << " ) when not at war." << std::endl;
        }
        if (owner.IsValid() && !pProvince->IsDiscovered(owner))
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << date << " : " << pProvince->GetID() << " (" << pProvince->GetName()
                << " ) is not discovered by their owner " << owner.GetTag() << std::endl;
        }
    }
    for (size_t index = 1; index < m_Countries.size(); ++index)
    {
        CCountry* const pCountry = m_Countries[index];
        CString const name = pCountry->GetName();
        if (pCountry->GetCountryTag().IsReal())
        {
            // Until their databases exist, a rule object that is not set is the null object.
            struct SRule
            {
                bool m_bMissing;
                char const* m_pText;
            };
            SRule const rules[] = {
                { pCountry->GetPrimaryCulture() == nullptr ||
                      pCountry->GetPrimaryCulture() == CNullCulture::GetNullCulture(),
                  " has no primary culture specified." },
                { pCountry->GetGovernment() == nullptr ||
                      pCountry->GetGovernment() == CNullGovernment::GetNullGovernment(),
                  " has no government type specified." },
                { pCountry->GetTechnologyGroup() == nullptr ||
                      pCountry->GetTechnologyGroup() == CNullTechnologyGroup::GetNullTechnologyGroup(),
                  " has no technology group specified." },
                { pCountry->GetReligion() == nullptr || pCountry->GetReligion() == CNullReligion::GetNullReligion(),
                  " has no religion specified." },
            };
            for (SRule const& rule : rules)
            {
                if (rule.m_bMissing)
                {
                    Log(__FILE__, __LINE__, GameError.GetKey()) << date << " " << name << rule.m_pText << std::endl;
                }
            }
        }
        if (!pCountry->Exists())
        {
            continue;
        }
        pCountry->UpdateCultures(true);
        if (!pCountry->GetCurrentMonarch()->IsValid())
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << date << " " << name << " lacks a ruler." << std::endl;
        }
        // The checks of alliances, unions and vassals against wars come with the relations.
    }
}

CCountry* CountryOfCurrentGame(CCountryTag const& tag)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    int32_t const id = tag.GetID();
    if (pGame == nullptr || !tag.IsValid() || id <= 0 || static_cast<size_t>(id) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountries()[static_cast<size_t>(id)];
}

CProvince* ProvinceOfCurrentGame(int32_t id)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || id <= 0 || static_cast<size_t>(id) >= pGame->GetProvinces().size())
    {
        return nullptr;
    }
    return pGame->GetProvinces()[static_cast<size_t>(id)];
}

int32_t DrawComputerChoice(int32_t range)
{
    if (range <= 0)
    {
        return 0;
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr && pGame->DrawsAIRandom())
    {
        return pGame->AccessAIRandom().Draw(range);
    }
    return std::rand() % range;
}
