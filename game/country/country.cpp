// The country object: construction, clearing, its operations and accessors.
#include "game/country/country.h"

#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryhistoryhooks.h"
#include "game/country/envoy.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/messages/message.h"
#include "game/military/unit.h"
#include "game/province/colonyconstruction.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
char const REBELS_TAG[] = "REB";
char const PIRATES_TAG[] = "PIR";
char const NATIVES_TAG[] = "NAT";

bool IsOutlaw(CCountryTag const& tag)
{
    // IsEnemy uses this to make these three countries enemies of every other country without any
    // war status.
    return tag.IsTag(REBELS_TAG) || tag.IsTag(PIRATES_TAG) || tag.IsTag(NATIVES_TAG);
}

void AppendOnce(CList<int32_t>& list, int32_t id)
{
    // The linear Find keeps the province lists free of duplicates, so each Add costs time in
    // proportion to the list length.
    if (!list.Find(id).IsValid())
    {
        list.Append(id);
    }
}

// Assigns to every existing entry without resizing, so an empty array stays empty.
template<class T>
void SetAll(CArray<T>& values, T const& value)
{
    for (T& entry : values)
    {
        entry = value;
    }
}
} // namespace

// m_NumOfLeaders{} zeroes every leader count. The rule pointers start as nullptr and Clear
// replaces them with the null objects.
CCountry::CCountry(CCountryTag const& tag)
    : m_pAI(nullptr)
    , m_nLoanSize(DEFAULT_LOAN_SIZE)
    , m_bLucky(false)
    , m_bForceConverted(false)
    , m_bAtWar(false)
    , m_nCancelledLoans(0)
    , m_LandMaintenanceSlider(1)
    , m_NavalMaintenanceSlider(1)
    , m_bMapColorDefined(false)
    , m_Tag(tag)
    , m_pPrimaryCulture(nullptr)
    , m_pReligion(nullptr)
    , m_pCurrentMonarch(CNullMonarch::GetNullMonarch())
    , m_pTechnologyStatus(nullptr)
    , m_pTechnologyGroup(nullptr)
    , m_pGovernment(nullptr)
    , m_nCapital(0)
    , m_pGraphicsOwner(nullptr)
    , m_pGraphicalCulture(nullptr)
    , m_bVassal(false)
    , m_bSubject(false)
    , m_bLesserInUnion(false)
    , m_nNumOfRevolts(0)
    , m_nNumOfControlledCities(0)
    , m_nNumOfPorts(0)
    , m_nNumOfMonopolies(0)
    , m_nTotalMerchantLevel(0)
    , m_nNumOfMercenarySubUnits(0)
    , m_nNumOfCots(0)
    , m_NumOfLeaders{}
    , m_nNumOfCities(0)
    , m_nNumOfTradeAgreements(0)
    , m_nNumOfTradeEmbargoes(0)
    , m_nNumOfAllies(0)
    , m_nNumOfRoyalMarriages(0)
    , m_nNumOfVassals(0)
    , m_nNumOfUnions(0)
    , m_nNumOfCardinals(0)
    , m_nAllCitiesNonColonial(0)
    , m_nAllCitiesOnCapitalContinent(0)
    , m_nTotalWarWorth(0)
{
    // The table is sized to one entry per sub-unit type before ResetPreferredSubUnits fills it,
    // since SetAll does not resize.
    m_SubunitTypePreferred.resize(NO_OF_SUBUNIT_TYPES);
    ResetPreferredSubUnits();
    // One envoy per type, in type order, so m_Envoys is indexed by EnvoyType. The destructor
    // deletes them.
    for (int32_t type = 0; type < NO_OF_ENVOY_TYPES; ++type)
    {
        EnvoyType const kind = static_cast<EnvoyType>(type);
        m_Envoys.push_back(new CEnvoy(kind, CEnvoy::GetTokenOf(kind)));
    }
    // These run after the envoys exist, since Clear sets every envoy amount to zero.
    InitRuleTables();
    Clear();
}

CCountry::~CCountry()
{
    // The colony constructions are released rather than deleted. The policies, technology status,
    // statuses, temporary modifiers and envoys are deleted.
    CColonyConstruction::ReleaseAll(m_CurrentColonists);
    ClearIncomingActions();
    ClearAwaitedRequests();
    DeleteEconomy();
    for (CPolicy* pPolicy : m_Policies)
    {
        delete pPolicy;
    }
    delete m_pTechnologyStatus;
    // Slots for statuses never made are null, and deleting null does nothing.
    for (CDiplomacyStatus* pStatus : m_Diplomacy)
    {
        delete pStatus;
    }
    DeleteTemporaryModifiers();
    for (CEnvoy* pEnvoy : m_Envoys)
    {
        delete pEnvoy;
    }
}

void CCountry::ResetPreferredSubUnits()
{
    // Every type gets the null definition, so a lookup never returns a null pointer.
    SetAll(m_SubunitTypePreferred, CNullSubUnitDefinition::GetNullSubUnitDefinition());
}

void CCountry::Clear()
{
    // 1. The units go to the game state, which takes each out of this list.
    while (!m_Units.IsEmpty())
    {
        CUnit* const pUnit = *m_Units.GetHead();
        CCurrentGameState::AccessInstance()->DeleteUnit(pUnit);
        // A unit whose owner tag names another country is not taken out of
        // this list by the deletion: without this the loop would not end.
        if (!m_Units.IsEmpty() && *m_Units.GetHead() == pUnit)
        {
            m_Units.RemoveHead();
        }
    }
    m_Units.RemoveAll();

    // 2.
    m_pAI = nullptr;
    m_Flags.Clear();
    m_nLoanSize = DEFAULT_LOAN_SIZE;
    // Loans go and the budget shares reset, after the loan size has returned to DEFAULT_LOAN_SIZE.
    ClearLoans();
    ResetDistribution();
    m_bForceConverted = false;

    // 3.
    m_Treasury = CFixedPoint();
    m_CurrentIncome = CFixedPoint();
    m_EstimatedMonthlyIncome = CFixedPoint();
    m_BlockadedPercent = CFixedPoint();
    m_MonarchDate = CRZ5Date();
    m_Badboy = CFixedPoint();
    m_Prestige = CFixedPoint();
    m_bVassal = false;
    m_bSubject = false;
    m_bLesserInUnion = false;
    m_Overlord = CCountryTag();
    m_nTotalWarWorth = 0;
    // Incoming actions and awaited requests are deleted here as well as in the destructor.
    ClearIncomingActions();
    ClearAwaitedRequests();
    m_NavyTradition = CFixedPoint();
    m_ArmyTradition = CFixedPoint();
    m_bLucky = false;
    DeleteTemporaryModifiers();
    // The triggered modifiers are taken out of the list without being deleted.
    m_TriggeredModifiers.RemoveAll();

    // 4.
    ResetKnowledge();
    m_CurrentAtWarWith.RemoveAll();
    m_InlandSeaPortRatio = CFixedPoint();

    // 5.
    m_WarExhaustion = CFixedPoint();
    // The maintenance sliders return to 1, the constructor's value, while the other figures here
    // go to zero.
    m_LandMaintenanceSlider = CFixedPoint(1);
    m_NavalMaintenanceSlider = CFixedPoint(1);
    m_Stability = CFixedPoint();
    m_StabilityInvestment = CFixedPoint();
    m_Inflation = CFixedPoint();
    m_nCapital = 0;
    m_Manpower = CFixedPoint();
    m_MaxManpower = CFixedPoint();
    m_nCancelledLoans = 0;
    m_pGraphicsOwner = nullptr;
    m_bAtWar = false;

    // 6.
    m_OwnerAreas.RemoveAll();
    m_ActiveLeaders.RemoveAll();
    // The envoys stay allocated, one per type; only their amounts return to zero.
    for (CEnvoy* pEnvoy : m_Envoys)
    {
        pEnvoy->SetAmount(CFixedPoint());
    }
    m_Court.RemoveAll();
    m_Ledger.Clear();
    // Statuses made so far are cleared and kept. Null slots stay null until first use.
    for (CDiplomacyStatus* pStatus : m_Diplomacy)
    {
        if (pStatus != nullptr)
        {
            pStatus->Clear();
        }
    }
    // The history is cleared only through an installed hook. With no hooks, or no clear function,
    // it is left as it is.
    if (m_pHistory != nullptr && GetHistoryHooks() != nullptr && GetHistoryHooks()->m_pClear != nullptr)
    {
        GetHistoryHooks()->m_pClear(*m_pHistory);
    }

    // 7.
    m_LastBankruptDate = CRZ5Date();
    m_WarTaxDate = CRZ5Date();
    m_LastPolicyChange = CRZ5Date();

    // 9.
    ResetPreferredSubUnits();

    // 9. (continued)
    if (m_pTechnologyStatus != nullptr)
    {
        // Levels and effects are reset on the status object, which stays allocated.
        m_pTechnologyStatus->ResetLevels();
        m_pTechnologyStatus->ClearEffects();
    }
    for (CPolicy* pPolicy : m_Policies)
    {
        // Each policy keeps its definition and its slider returns to position 0.
        pPolicy->SetPosition(0);
    }

    // 10. and 11.
    m_pPrimaryCulture = CNullCulture::GetNullCulture();
    m_pReligion = CNullReligion::GetNullReligion();
    m_pCurrentMonarch = CNullMonarch::GetNullMonarch();
    m_pGovernment = CNullGovernment::GetNullGovernment();
    m_pTechnologyGroup = CNullTechnologyGroup::GetNullTechnologyGroup();
    m_AcceptedCultures.RemoveAll();
    m_OwnedProvinces.RemoveAll();
    m_ControlledProvinces.RemoveAll();
    m_CoreProvinces.RemoveAll();
    m_PreviousMonarchs.RemoveAll();
    // The idea slots stay, each holding the null idea, and every tolerance entry goes to zero.
    SetAll(m_Ideas, static_cast<CIdea const*>(CNullIdea::GetNullIdea()));
    SetAll(m_Tolerance, CFixedPoint());
    CColonyConstruction::ReleaseAll(m_CurrentColonists);
}

void CCountry::SetTableSizes()
{
    CCountryDataBase const* const pDatabase = CCountryDataBase::AccessInstance();
    for (int32_t index = 0; index < pDatabase->GetCount(); ++index)
    {
        // Each call appends one entry per database country, so a second call would double the
        // tables. A tag's id indexes these entries.
        m_NeighbourFlags.push_back(0);
        m_PerCountryValues.push_back(CFixedPoint());
    }
}

void CCountry::SetCountryTag(CCountryTag const& tag)
{
    // The units are retagged along with the country, so they follow it to the new tag.
    for (CUnit* pUnit : m_Units)
    {
        pUnit->SetCountry(tag);
    }
    m_Tag = tag;
}

bool CCountry::Exists() const
{
    // A country with units but no owned province does not exist by this test.
    return !m_OwnedProvinces.IsEmpty();
}

CString CCountry::GetName() const
{
    return m_Tag.GetName();
}

void CCountry::AtWarStatusChange()
{
    // The blockades read who is at war with whom; combats and exiled units
    // follow once units move.
    CProvince::UpdateAllBlockade(m_Tag);
    // Sieges and battles no longer valid end; the country's idle units look for a fight anew.
    if (CCurrentGameState* const pGame = CCurrentGameState::GetInstance())
    {
        pGame->AccessCombatManager().DiplomaticRelationChanged(this);
    }
}

bool CCountry::IsEnemy(CCountryTag const& other) const
{
    // This test comes before the outlaw rule, so an outlaw country is not its own enemy.
    if (other.GetID() == m_Tag.GetID())
    {
        return false;
    }
    if (IsOutlaw(m_Tag) || IsOutlaw(other))
    {
        return true;
    }
    // The status itself, not the at-war list: a war binds both statuses at once.
    CDiplomacyStatus const* const pStatus = FindRelation(other);
    // A status never made counts as no war.
    return pStatus != nullptr && pStatus->HasWar();
}

void CCountry::MessageZoomToCapital(CMessage const& message)
{
    CCountryTag const tag = message.GetTagOne();
    // Nothing happens without a tag set in the message, or without an idler to move the map.
    if (!CMessage::IsTagSet(tag) || m_pGraphicsOwner == nullptr)
    {
        return;
    }
    if (CProvince const* const pCapital = CMessage::CapitalOf(tag))
    {
        m_pGraphicsOwner->CenterToProvince(pCapital);
    }
}

void CCountry::SelectUnitFromMessage(CMessage const& message)
{
    CProvince const* const pProvince = message.GetProvince();
    CRZ5Idler* const pIdler = m_pGraphicsOwner;
    if (pProvince == nullptr || pIdler == nullptr)
    {
        return;
    }
    // The first unit in list order at the province is chosen. If none is there, the selection is
    // left unchanged.
    for (CUnit* pUnit : m_Units)
    {
        if (pUnit != nullptr && pUnit->GetLocation() == pProvince)
        {
            pIdler->DeselectAll();
            pIdler->SelectUnit(pUnit);
            pIdler->CenterToProvince(pUnit->GetLocation());
            return;
        }
    }
}

CList<CMessageValue> CCountry::GetStandardMessageList() const
{
    CCreateText const createText(__FILE__, __LINE__);
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("MONARCHNAME"),
                                m_pCurrentMonarch != nullptr ? m_pCurrentMonarch->GetName() : CString()));
    values.Append(CMessageValue(CString("COUNTRY"), GetName()));
    // Without a government the title ends in the blank. Otherwise the ruler title is chosen by the
    // monarch's sex.
    CString title = createText(CString("MY")).GetString(CSettings::AccessInstance().GetTextCondition());
    title += " ";
    if (m_pGovernment != nullptr)
    {
        title += m_pGovernment->GetRulerTitle(m_pCurrentMonarch != nullptr && m_pCurrentMonarch->IsFemale());
    }
    values.Append(CMessageValue(CString("MONARCHTITLE"), title));
    return values;
}

void CCountry::AddUnit(CUnit* pUnit)
{
    if (pUnit == nullptr)
    {
        return;
    }
    // The unit is listed, takes the idler only when one is set, and is then retagged to this
    // country.
    m_Units.Append(pUnit);
    if (m_pGraphicsOwner != nullptr)
    {
        pUnit->SetGraphicsOwner(m_pGraphicsOwner);
    }
    pUnit->SetCountry(m_Tag);
}

void CCountry::RemoveUnit(CUnit* pUnit)
{
    // The unit is neither deleted nor retagged.
    m_Units.Remove(pUnit);
}

CFixedPoint CCountry::GetTotal(SubUnitType type) const
{
    return m_Units.GetTotal(type);
}

CSubUnitDefinition const* CCountry::GetSubunitTypePreferred(SubUnitType type) const
{
    // A type outside the table gives the null definition instead of reading past it.
    if (type < 0 || type >= static_cast<int32_t>(m_SubunitTypePreferred.size()))
    {
        return CNullSubUnitDefinition::GetNullSubUnitDefinition();
    }
    return m_SubunitTypePreferred[type];
}

void CCountry::SetGraphicsOwner(CRZ5Idler* pIdler)
{
    m_pGraphicsOwner = pIdler;
    // The idler goes to every unit now held; AddUnit passes it to units added later.
    for (CUnit* pUnit : m_Units)
    {
        pUnit->SetGraphicsOwner(pIdler);
    }
}

CColor CCountry::GetUnitColor(int32_t slot) const
{
    // An out-of-range slot reads as a default CColor, and a write to one is ignored.
    if (slot < 0 || slot >= NO_OF_UNIT_COLORS)
    {
        return CColor();
    }
    return m_UnitColors[slot];
}

void CCountry::SetUnitColor(int32_t slot, CColor const& color)
{
    if (slot < 0 || slot >= NO_OF_UNIT_COLORS)
    {
        return;
    }
    m_UnitColors[slot] = color;
}

void CCountry::AddOwnedProvince(int32_t province)
{
    AppendOnce(m_OwnedProvinces, province);
}

void CCountry::RemoveOwnedProvince(int32_t province)
{
    m_OwnedProvinces.Remove(province);
}

void CCountry::AddControlledProvince(int32_t province)
{
    AppendOnce(m_ControlledProvinces, province);
}

void CCountry::RemoveControlledProvince(int32_t province)
{
    m_ControlledProvinces.Remove(province);
}

void CCountry::AddCoreProvince(int32_t province)
{
    AppendOnce(m_CoreProvinces, province);
}

void CCountry::RemoveCoreProvince(int32_t province)
{
    m_CoreProvinces.Remove(province);
}

bool CCountry::IsNeighbour(CCountryTag const& tag) const
{
    // The tag's id indexes the table SetTableSizes built. Before that the table is empty, and
    // every tag reads as no neighbour.
    int32_t const index = tag.GetID();
    return index >= 0 && index < static_cast<int32_t>(m_NeighbourFlags.size()) && m_NeighbourFlags[index] != 0;
}

int32_t CCountry::GetNumOfLeaders(LeaderType type) const
{
    // A type outside 0..NO_OF_LEADER_TYPES-1 gives 0.
    return type >= 0 && type < NO_OF_LEADER_TYPES ? m_NumOfLeaders[type] : 0;
}
