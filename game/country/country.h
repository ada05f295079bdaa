// CCountry: one country of the world, its state, its country file and its save block.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/colour.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/country/countrytypes.h"
#include "game/country/ledger.h"
#include "game/country/weightedstringtable.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/world/date.h"
#include "game/world/flags.h"

class CAdvisor;
class CAlliedArea;
class CCenterOfTrade;
class CBuilding;
class CColonyConstruction;
class CCulture;
class CDiplomacyStatus;
class CDiplomaticAction;
class CDistributionSetting;
class CEnvoy;
class CGovernment;
class CGraphicalCultureType;
class CID;
class CHistoryEntry;
class CIdea;
class CLeader;
class CLoan;
class CMessage;
class CMessageValue;
class CModifier;
class CMonarch;
class COwnerArea;
class CPolicy;
class CProvince;
class CReader;
class CReligion;
class CRZ5AI;
class CSpyAction;
class CRZ5Idler;
class CStaticModifier;
class CTechnologyGroup;
class CTechnologyStatus;
class CTimedModifier;
class CTriggeredModifier;
class CWriter;
struct SCountryHistoryHooks;
struct SCountryModifiers;

// Deletes the country's modifier sources (defined where they are complete).
struct SCountryModifiersDeleter
{
    void operator()(SCountryModifiers* pModifiers) const;
};

// A list of countries by tag.
class CCountryList : public CList<CCountryTag>
{
public:
    using CList<CCountryTag>::CList;
    // Some listed country counts the tag's country as an enemy; false when empty.
    bool IsEnemy(CCountryTag const& tag) const;
};

class CCountry : public CPersistent
{
public:
    // The three unit colour slots; slot 0 follows the map colour.
    enum UNIT_COLOR : int32_t
    {
        UNIT_COLOR_0 = 0,
        UNIT_COLOR_1 = 1,
        UNIT_COLOR_2 = 2,
        NO_OF_UNIT_COLORS = 3,
    };
    static constexpr int32_t DEFAULT_LOAN_SIZE = 200;

    explicit CCountry(CCountryTag const& tag);
    ~CCountry() override;
    CCountry(CCountry const&) = delete;
    CCountry& operator=(CCountry const&) = delete;

    // Resets everything a game changes; what the country file gave stays.
    void Clear();
    // Sizes the per-country tables once every country of the database exists.
    void SetTableSizes();
    // Moves the whole country to another tag (the exchange of two tags).
    void SetCountryTag(CCountryTag const& tag);
    CCountryTag GetCountryTag() const { return m_Tag; }
    // True when the country owns at least one province.
    bool Exists() const;
    // The localised name of the tag.
    CString GetName() const;

    // The updates of the time driver.
    void DailyUpdate();
    void MonthlyUpdate();
    void YearlyUpdate();
    // Recounts the knowledge figures (cities, ports, neighbours, allies ...).
    void RefreshKnowledge();
    // Gains and loses accepted cultures by their share of the provinces; with
    // check set, only reports disagreements (set-up).
    void UpdateCultures(bool check);
    // Tells the dependants that the country's war status changed.
    void AtWarStatusChange();
    // Takes over the other country's provinces, units and holdings.
    void Annex(CCountryTag const& other);
    // The heir's country takes this one over whole, without badboy.
    void GetInheritedBy(CCountryTag const& heir);
    // Falls apart after revolts: the rebels' lands become countries, the occupiers keep what they hold.
    void BreakCountry();
    // The provinces this country controls that the tag owns go back to the tag's control.
    void GiveBackOccupiedProvinces(CCountryTag tag);
    // A peace may swallow the tag's country whole.
    bool CanAnnexFromWar(CCountryTag const& tag) const;
    // The dead countries this one could release: cores in its provinces, capitals among them.
    CList<CCountryTag> GetPossibleVassals() const;
    bool MayReleaseVassals() const;
    // False for the country itself; true at war, or when either side is the
    // rebels, the pirates or the natives.
    bool IsEnemy(CCountryTag const& other) const;
    // The action of a message: centres the map on the capital of its first country.
    void MessageZoomToCapital(CMessage const& message);
    // The action of a battle's report: selects this country's first unit in
    // the message's province and centres on it.
    void SelectUnitFromMessage(CMessage const& message);
    // The values every message of this country starts with: "MONARCHNAME",
    // "COUNTRY" and "MONARCHTITLE" ("MY", a blank and the ruler's title).
    CList<CMessageValue> GetStandardMessageList() const;
    // The news of a new ruler: its own player learns his skills, another who knows the capital only of the change.
    void TellOfNewMonarch(CMonarch const& monarch, CString const& oldName, bool oldWasRegent);

    // Units
    CUnitList& GetUnits() { return m_Units; }
    CUnitList const& GetUnits() const { return m_Units; }
    void AddUnit(CUnit* pUnit);
    // Takes the unit out of the list; it is not deleted.
    void RemoveUnit(CUnit* pUnit);
    CFixedPoint GetTotal(SubUnitType type) const;
    // The preferred unit type of a kind; the null definition for a kind out of range.
    CSubUnitDefinition const* GetSubunitTypePreferred(SubUnitType type) const;

    // Players, computer opponents and the screen
    CRZ5AI* GetAI() const { return m_pAI; }
    void SetAI(CRZ5AI* pAI) { m_pAI = pAI; }
    bool IsAI() const { return m_pAI != nullptr; }
    CRZ5Idler* GetGraphicsOwner() const { return m_pGraphicsOwner; }
    void SetGraphicsOwner(CRZ5Idler* pIdler);
    bool IsLucky() const { return m_bLucky; }
    void SetLucky(bool bLucky) { m_bLucky = bLucky; }

    // Looks
    CColor GetMapColor() const { return m_MapColor; }
    bool IsMapColorDefined() const { return m_bMapColorDefined; }
    // A slot outside 0..2 gives white and stores nothing.
    CColor GetUnitColor(int32_t slot) const;
    void SetUnitColor(int32_t slot, CColor const& color);
    CGraphicalCultureType* GetGraphicalCulture() const { return m_pGraphicalCulture; }

    // Names
    CArray<CString> const& GetLeaderNames() const { return m_LeaderNames; }
    CArray<CString> const& GetShipNames() const { return m_ShipNames; }
    CWeightedStringTable const& GetMonarchNames() const { return m_MonarchNames; }
    // Set-up and test access to the name tables.
    CWeightedStringTable& AccessMonarchNames() { return m_MonarchNames; }
    CArray<CString>& AccessLeaderNames() { return m_LeaderNames; }

    // The history subsystem's hooks (null: no history kept).
    static void SetHistoryHooks(SCountryHistoryHooks const* pHooks);
    static SCountryHistoryHooks const* GetHistoryHooks();
    // The dated history, null while no history subsystem is installed.
    CPersistent* GetHistory() const { return m_pHistory.get(); }

    // Rule objects (null until their databases exist). Each setter may record
    // a history entry dated today; a null argument stands for the null object.
    CCulture const* GetPrimaryCulture() const { return m_pPrimaryCulture; }
    void SetPrimaryCulture(CCulture const* pCulture, bool record);
    CList<CCulture const*> const& GetAcceptedCultures() const { return m_AcceptedCultures; }
    void AddAcceptedCulture(CCulture const* pCulture, bool record);
    void RemoveAcceptedCulture(CCulture const* pCulture, bool record);
    CReligion* GetReligion() const { return m_pReligion; }
    void SetReligion(CReligion* pReligion, bool record);
    CTechnologyGroup const* GetTechnologyGroup() const { return m_pTechnologyGroup; }
    void SetTechnologyGroup(CTechnologyGroup const* pGroup, bool record = false);
    void SetGovernment(CGovernment const* pGovernment, bool record);
    // Puts the idea in its slot; an idea without a slot is refused.
    bool AddIdea(CIdea const* pIdea, bool record);
    void RemoveIdea(CIdea const* pIdea, bool record);
    bool HasIdea(CIdea const* pIdea) const;
    // The policy of that definition's name to the position (clamped to -5..5);
    // false when no policy has the name.
    bool SetPolicyPosition(CString const& name, int32_t position, bool record);
    // The position of the named policy, 0 when none has the name.
    int32_t GetPolicyPosition(CString const& name) const;
    // The monarch is not owned; null stands for none.
    void SetCurrentMonarch(CMonarch* pMonarch, bool record);
    // A province id the game state does not hold is refused (false); 0 means none.
    bool SetCapital(int32_t province, bool record);
    CTechnologyStatus* GetTechnologyStatus() const { return m_pTechnologyStatus; }
    CGovernment const* GetGovernment() const { return m_pGovernment; }
    CMonarch* GetCurrentMonarch() const { return m_pCurrentMonarch; }
    CList<CMonarch*> const& GetPreviousMonarchs() const { return m_PreviousMonarchs; }
    // Appends the ruler unless he is already among the previous rulers.
    void AddPreviousMonarch(CMonarch* pMonarch);
    void RemoveLastPreviousMonarch() { m_PreviousMonarchs.RemoveTail(); }
    CArray<CIdea const*> const& GetIdeas() const { return m_Ideas; }
    CArray<CIdea const*> const& GetHistoricalIdeas() const { return m_HistoricalIdeas; }
    CList<CSubUnitDefinition const*> const& GetHistoricalSubUnits() const { return m_HistoricalSubUnits; }
    CArray<CPolicy*> const& GetPolicies() const { return m_Policies; }
    CArray<CDistributionSetting*> const& GetDistribution() const { return m_Distribution; }

    // Provinces
    CList<int32_t>& GetOwnedProvinces() { return m_OwnedProvinces; }
    CList<int32_t> const& GetOwnedProvinces() const { return m_OwnedProvinces; }
    CList<int32_t>& GetControlledProvinces() { return m_ControlledProvinces; }
    CList<int32_t> const& GetControlledProvinces() const { return m_ControlledProvinces; }
    CList<int32_t>& GetCoreProvinces() { return m_CoreProvinces; }
    CList<int32_t> const& GetCoreProvinces() const { return m_CoreProvinces; }
    CList<COwnerArea*> const& GetOwnerAreaList() const { return m_OwnerAreas; }
    // The owner and allied areas keep these lists themselves: each Add lists
    // the area once, each Remove takes it out when listed.
    void AddOwnerArea(COwnerArea* pArea)
    {
        if (!m_OwnerAreas.Find(pArea).IsValid())
        {
            m_OwnerAreas.Append(pArea);
        }
    }
    void RemoveOwnerArea(COwnerArea* pArea) { m_OwnerAreas.Remove(pArea); }
    void ClearOwnerAreas() { m_OwnerAreas.RemoveAll(); }
    CList<CAlliedArea*> const& GetAlliedAreaList() const { return m_AlliedAreas; }
    void AddAlliedArea(CAlliedArea* pArea)
    {
        if (!m_AlliedAreas.Find(pArea).IsValid())
        {
            m_AlliedAreas.Append(pArea);
        }
    }
    void RemoveAlliedArea(CAlliedArea* pArea) { m_AlliedAreas.Remove(pArea); }
    void ClearAlliedAreas() { m_AlliedAreas.RemoveAll(); }
    int32_t GetCapital() const { return m_nCapital; }
    // Each Add appends the id when the list does not hold it yet; each Remove
    // takes out its first occurrence.
    void AddOwnedProvince(int32_t province);
    void RemoveOwnedProvince(int32_t province);
    void AddControlledProvince(int32_t province);
    void RemoveControlledProvince(int32_t province);
    void AddCoreProvince(int32_t province);
    void RemoveCoreProvince(int32_t province);

    // People
    CList<CLeader*> const& GetActiveLeaders() const { return m_ActiveLeaders; }
    CList<CAdvisor*> const& GetCourt() const { return m_Court; }
    CRZ5Date GetMonarchDate() const { return m_MonarchDate; }
    CCountryTag GetPreferredForEmperor() const { return m_PreferredForEmperor; }
    // An elector names whom it wants as emperor ("---" for a country that is no elector).
    void DeterminePreferredForEmperor();
    // What an elector thinks of the candidate as emperor.
    int32_t GetEmperorCandidateScore(CCountry const& candidate) const;

    // Diplomacy
    CArray<CDiplomacyStatus*> const& GetDiplomacy() const { return m_Diplomacy; }
    // The status towards the country of the tag, made on first use; null for
    // a tag that is no country of the database.
    CDiplomacyStatus* GetRelation(CCountryTag const& tag) const;
    // The status when it has been made; null otherwise.
    CDiplomacyStatus const* FindRelation(CCountryTag const& tag) const;
    // Actions that reached the country and wait for its player or computer
    // opponent; the list owns them.
    CList<CDiplomaticAction*>& GetIncommingActions() { return m_IncommingActions; }
    CList<CDiplomaticAction*> const& GetIncommingActions() const { return m_IncommingActions; }
    // Today becomes the action's last command date; the action is appended.
    void AddIncommingAction(std::unique_ptr<CDiplomaticAction> pAction);
    // Deletes every incoming action.
    void ClearIncomingActions();
    // The requests that reached this country and wait for its answer: an
    // answer counts only while its request waits here. A newer request of
    // the same kind from the same actor takes the older one's place.
    void AwaitAnswer(std::unique_ptr<CDiplomaticAction> pRequest);
    // Whether the answer answers a request that waits here, terms and all.
    bool IsAwaitingAnswer(CDiplomaticAction const& answer) const;
    // The request the answer answers no longer waits.
    void ForgetAwaitedRequest(CDiplomaticAction const& answer);
    CList<CDiplomaticAction*> const& GetAwaitedRequests() const { return m_AwaitedRequests; }
    void ClearAwaitedRequests();
    // A new action of the kind the keyword names, between "---" and "---",
    // with the kind's defaults; null for a keyword that names no kind.
    static std::unique_ptr<CDiplomaticAction> CreateEmptyAction(int nKeyword);
    // The same with this country as actor, the recipient and the value.
    std::unique_ptr<CDiplomaticAction> CreateDiplomaticAction(int nKeyword, CCountryTag const& recipient,
                                                              bool value) const;
    // The actions the diplomacy view offers towards the country, in the
    // view's order, each with the value that fits the present status (making
    // or breaking); kinds this game does not know are left out.
    std::vector<std::unique_ptr<CDiplomaticAction>> CreateDiplomaticActions(CCountryTag const& recipient) const;
    CCountryList const& GetAllies() const { return m_Allies; }
    CCountryList const& GetNeighbours() const { return m_Neighbours; }
    CCountryList const& GetVassals() const { return m_Vassals; }
    CCountryList& GetCurrentAtWarWith() { return m_CurrentAtWarWith; }
    CCountryList const& GetCurrentAtWarWith() const { return m_CurrentAtWarWith; }
    bool IsAtWar() const { return m_bAtWar; }
    bool IsVassal() const { return m_bVassal; }
    bool IsSubject() const { return m_bSubject; }
    bool IsLesserInUnion() const { return m_bLesserInUnion; }
    CCountryTag GetOverlord() const { return m_Overlord; }
    // The neighbour flag at the tag's index; false for an index outside the table.
    bool IsNeighbour(CCountryTag const& tag) const;
    CArray<CFixedPoint> const& GetPerCountryValues() const { return m_PerCountryValues; }
    // Standing towards the other countries.
    // Adds to the relation value of self's status and sets the tag's status to the same value.
    void ChangeRelation(CCountryTag const& tag, CFixedPoint amount);
    // The monthly drift of the relation with the country.
    CFixedPoint GetRelationProgress(CCountryTag const& tag) const;
    bool IsFriend(CCountryTag const& tag) const;
    // Self's units may enter the province.
    bool HaveAccess(CProvince const* pProvince) const;
    // The diplomat sent on the date arrives a month later.
    void AddDiplomatEnroute(CCountryTag const& tag, CRZ5Date const& date);
    bool HasDiplomatEnroute(CCountryTag const& tag) const;
    CRZ5Date GetDiplomatArrival(CCountryTag const& tag) const;
    void AddCasusBelli(CCountryTag const& tag);
    // The at-war flag and list from the statuses; today becomes the last war of each war status.
    void UpdateWarStatus();
    // The same flag and list without touching any date (after a load).
    void RefreshWarFlags();
    // The vassal, subject and union flags and the overlord from the statuses.
    void UpdateSubjectStatus();
    CFixedPoint GetDiplomaticDistance(CCountryTag const& tag) const;
    // Floored at 0.
    void AddWarExhaustion(CFixedPoint amount);
    // The month's subsidies this country pays, booked for it and for the receivers.
    void BookSubsidies();
    // The month's drift of every relation and the end of treaties whose time ran out.
    void UpdateRelations();
    // Badboy, its limit and the descriptions of a country's standing.
    void SetBadboy(CFixedPoint badboy);
    void AddBadboy(CFixedPoint amount);
    CFixedPoint GetBadboyLimit() const;
    bool IsSuperBadboy() const;
    CString GetBadboyDescription() const;
    CString GetPrestigeDescription() const;
    CArray<CString> GetDiplomaticDescriptionArray() const;
    CString GetDiplomaticDescription() const;
    // Spies: what an action costs this country and its chances against a province.
    int32_t GetSpyCost(CSpyAction const& action) const;
    int32_t GetSpySuccessChance(CSpyAction const& action, CProvince const& province) const;
    int32_t GetSpyDiscoverChance(CSpyAction const& action, CProvince const& province) const;
    // The effect, the cost and both chances, for the spy view.
    CString GetSpyDescription(CSpyAction const& action, CProvince const& province) const;
    bool CanSendSpy(CSpyAction const* pAction, CProvince const& province) const;
    CString CanSendSpyDescription(CSpyAction const* pAction, CProvince const& province) const;

    // Economy and standing
    CLedger& GetLedger() { return m_Ledger; }
    CLedger const& GetLedger() const { return m_Ledger; }
    // Books income: taxes, trade, production, tribute, duties and fees into
    // the month's income, every other kind straight into the treasury.
    void AddIncome(IncomeType type, CFixedPoint amount);
    // Books an expense and pays it from the treasury; a computer-run country
    // pays at most what it has (the book records the amount asked).
    void AddExpense(ExpenseType type, CFixedPoint amount);
    // Changes the treasury without booking (it may become negative).
    void ChangeTreasury(CFixedPoint delta);
    CFixedPoint GetTreasury() const { return m_Treasury; }
    CFixedPoint GetCurrentIncome() const { return m_CurrentIncome; }
    CFixedPoint GetEstimatedMonthlyIncome() const { return m_EstimatedMonthlyIncome; }
    int32_t GetLoanSize() const { return m_nLoanSize; }
    int32_t GetCancelledLoans() const { return m_nCancelledLoans; }
    CFixedPoint GetInflation() const { return m_Inflation; }
    CFixedPoint GetStability() const { return m_Stability; }
    CFixedPoint GetCurrentStabilityInvestment() const { return m_StabilityInvestment; }
    CFixedPoint GetPrestige() const { return m_Prestige; }
    // Adds and clamps to -1..+1.
    void AddPrestige(CFixedPoint delta);
    CFixedPoint GetBadboy() const { return m_Badboy; }
    CFixedPoint GetWarExhaustion() const { return m_WarExhaustion; }
    CFixedPoint GetManpower() const { return m_Manpower; }
    CFixedPoint GetMaxManpower() const { return m_MaxManpower; }
    CFixedPoint GetBlockadedPercent() const { return m_BlockadedPercent; }
    CFixedPoint GetLandMaintenanceSlider() const { return m_LandMaintenanceSlider; }
    CFixedPoint GetNavalMaintenanceSlider() const { return m_NavalMaintenanceSlider; }
    CFixedPoint GetArmyTradition() const { return m_ArmyTradition; }
    CFixedPoint GetNavyTradition() const { return m_NavyTradition; }
    bool IsForceConverted() const { return m_bForceConverted; }
    CRZ5Date GetLastBankruptDate() const { return m_LastBankruptDate; }
    CRZ5Date GetWarTaxDate() const { return m_WarTaxDate; }
    CRZ5Date GetLastPolicyChange() const { return m_LastPolicyChange; }
    void SetLastPolicyChange(CRZ5Date const& date) { m_LastPolicyChange = date; }
    CArray<CFixedPoint> const& GetTolerance() const { return m_Tolerance; }
    // One value per religion, in the order of the religion array.
    void SetTolerance(CArray<CFixedPoint> const& tolerance) { m_Tolerance = tolerance; }
    CFlags& GetFlags() { return m_Flags; }
    CFlags const& GetFlags() const { return m_Flags; }

    // Knowledge figures
    int32_t GetNumOfRevolts() const { return m_nNumOfRevolts; }
    int32_t GetNumOfControlledCities() const { return m_nNumOfControlledCities; }
    int32_t GetNumOfPorts() const { return m_nNumOfPorts; }
    int32_t GetNumOfMonopolies() const { return m_nNumOfMonopolies; }
    int32_t GetNumOfCots() const { return m_nNumOfCots; }
    // 0 for a type outside the four leader types.
    int32_t GetNumOfLeaders(LeaderType type) const;
    int32_t GetNumOfCities() const { return m_nNumOfCities; }
    int32_t GetNumOfTradeAgreements() const { return m_nNumOfTradeAgreements; }
    int32_t GetNumOfTradeEmbargoes() const { return m_nNumOfTradeEmbargoes; }
    int32_t GetNumOfAllies() const { return m_nNumOfAllies; }
    int32_t GetNumOfRoyalMarriages() const { return m_nNumOfRoyalMarriages; }
    int32_t GetNumOfVassals() const { return m_nNumOfVassals; }
    int32_t GetNumOfUnions() const { return m_nNumOfUnions; }
    int32_t GetNumOfCardinals() const { return m_nNumOfCardinals; }
    int32_t GetTotalWarWorth() const { return m_nTotalWarWorth; }
    int32_t GetTotalMerchantLevel() const { return m_nTotalMerchantLevel; }
    CFixedPoint GetInlandSeaPortRatio() const { return m_InlandSeaPortRatio; }
    // Owned colonies, as the last refresh counted them.
    int32_t GetNumOfColonies() const { return m_nAllCitiesNonColonial; }
    // The share of the owned provinces' adjacencies leading into the tag's
    // provinces; 0 for a tag outside the table.
    CFixedPoint GetBorderShare(CCountryTag const& tag) const;
    // Owned provinces by trade good and by religion (their database indexes);
    // 0 outside the tables.
    int32_t GetNumOfTradeGoodsProvinces(int32_t goodsIndex) const;
    int32_t GetNumOfReligionProvinces(int32_t religionIndex) const;
    // The owner area of the capital; null without a capital or an area.
    COwnerArea* GetHomeArea() const;

    // Ratings (1 worst to 6 best; the difficulty rating the other way round),
    // the prestige rank and the national powers.
    int32_t CalcEconomyRatingValue() const;
    int32_t GetEconomyRating() const;
    int32_t CalcDiplomacyRatingValue() const;
    int32_t GetDiplomacyRating() const;
    int32_t CalcDifficultyRatingValue() const;
    int32_t GetDifficultyRating() const;
    // 1 + the existing countries of higher prestige.
    int32_t CalculateCurrentRank() const;
    // The rating for this many existing countries rated strictly higher.
    static int32_t GetRatingForCountAbove(int32_t above);
    CFixedPoint CalcNavalPower() const;
    CFixedPoint CalcProductionPower() const;
    CFixedPoint CalcReligionPower() const;
    CFixedPoint CalcUnstablePower() const;
    CFixedPoint CalcTradePower() const;
    CFixedPoint CalcColonialPower() const;
    CFixedPoint CalcLandPower() const;
    CFixedPoint CalcInlandSeaPortRatio() const;
    CFixedPoint CalcDesperation() const;

    // Buildings: cost, time, counts and permission.
    CFixedPoint GetBuildCost(CBuilding const* pBuilding) const;
    int32_t GetBuildTimeInMonth(CBuilding const* pBuilding) const;
    // 0 for a building outside the database.
    int32_t GetNumOfBuildings(CBuilding const* pBuilding) const;
    int32_t GetNumOfBuildingsUnderConstruction(CBuilding const* pBuilding) const;
    bool IsBuildingAllowed(CBuilding const* pBuilding, CProvince const* pProvince) const;

    // Rulers: succession, regency and their names.
    // The death test of the ruler; true when an ordinary successor must be made.
    bool CheckMonarchDeath();
    void CreateNewMonarch();
    void CreateRegent();
    // Retires the current ruler into the previous rulers.
    void RemoveOldMonarch();
    // The previous rulers in order, then the current one.
    CArray<CMonarch*> GetAllMonarchs() const;
    // The date of the history change below the entry that installed the ruler;
    // the empty date when there is none.
    static CRZ5Date FindInauguration(CMonarch const* pMonarch, CHistoryEntry const* pEntry);
    // A name with its regnal number; may mark the ruler female. Empty when the
    // name table gives nothing.
    CString GetNewMonarchName(CMonarch* pMonarch);
    // A given name and a family name; empty when the table has no usable name.
    CString GetNewRepublicName(bool allowFemale);
    void BreakOldRoyalMarriages();
    bool CanConvertRuler() const;
    void SetMonarchDate(CRZ5Date const& date) { m_MonarchDate = date; }

    // Capital and the lists messages show.
    // Keeps the capital an owned province: the best core by base tax when lost.
    void ValidateCapital();
    int32_t GetCurrentAmountOfIdeas() const;
    // The technology's allowance of ideas less the ideas held; negative when a history gave more.
    int32_t GetFreeIdeasSlots() const;
    // The policy at the index in database order; null outside.
    CPolicy* GetPolicy(int32_t index) const;
    // Moves a policy slider (clamped to -5..5); with record, a move that
    // changed the position is recorded and the modifier and manpower follow.
    void ChangePolicy(int32_t index, int32_t position, bool record);
    // Today is not before the next policy change date.
    bool CanChangePolicy() const;
    // Names joined with ", " and the localised "AND"; repeated provinces once.
    static CString GetProvinceList(CList<int32_t> const& provinces);
    static CString GetProvinceList(CList<CProvince*> const& provinces);
    // Country names, each in the marked list followed by "*".
    static CString GetCountryList(CList<CCountryTag> const& tags, CList<CCountryTag> const& marked);
    static CString GetCountryWithFlagsList(CList<CCountryTag> const& tags);

    // Cores, cultures, stability and prestige.
    // Gains and loses cores by the years of ownership; with check set, logs
    // each disagreement of the history with the rules and corrects it.
    bool UpdateCores(bool check);
    CFixedPoint GetCultureFraction(CCulture const* pCulture) const;
    CFixedPoint GetNationCultureFraction(CCulture const* pCulture) const;
    bool IsAcceptedCulture(CCulture const* pCulture) const;
    // Moves stability by the amount, clamped to -3..+3; recalculates the modifier.
    void IncreaseStability(CFixedPoint amount);
    void DecreaseStability(CFixedPoint amount);
    // Buys at most one point of stability per call.
    void InvestInStability(CFixedPoint amount);
    CFixedPoint GetStabilityCost() const;
    void SetStability(CFixedPoint stability) { m_Stability = stability; }
    void SetPrestige(CFixedPoint prestige) { m_Prestige = prestige; }
    // The tolerance of the religion; 0 for one outside the table.
    CFixedPoint GetTolerance(CReligion const* pReligion) const;
    void SetForceConverted() { m_bForceConverted = true; }

    // The country modifier: the sum of every source that applies.
    void CalculateModifier();
    CModifier const& GetGlobalModifier() const;
    // Copies of the scaled static modifiers, for tooltips.
    CStaticModifier GetStabilityModifier() const;
    CStaticModifier GetPosStabilityModifier() const;
    CStaticModifier GetNegStabilityModifier() const;
    CStaticModifier GetPrestigeModifier() const;
    void MaintainTriggeredModifiers();
    void AddTemporaryModifier(CString const& name, int32_t days);
    bool HasModifier(CStaticModifier const* pModifier) const;
    CList<CTimedModifier*> const& GetTemporaryModifiers() const { return m_TemporaryModifiers; }
    CList<CTriggeredModifier*> const& GetActiveTriggeredModifiers() const { return m_TriggeredModifiers; }
    void AddAdvisor(CAdvisor* pAdvisor);
    void RemoveAdvisor(CAdvisor* pAdvisor);
    // Each advisor at court recalculated and added into the sum.
    void AddCourtModifiers(CModifier& global);
    // Monthly: each advisor at court dies or is paid his wage.
    void PayCourt();
    // The court's advisors go back to the pools (bankruptcy, annexation).
    void ReturnCourtToPools();
    // Hiring (an advisor) for a court seat or dismissing the seat's advisor
    // (null): the seat is one of the court's three; a hired advisor waits in
    // the country's pool and may be hired by it, and a seat past the court's
    // end needs room at court. A dismissal is always allowed.
    bool CanChangeAdvisor(int32_t seat, CAdvisor const* pAdvisor) const;
    // Hiring: the advisor leaves the pools, whoever held the seat leaves the
    // court for the pools, and the advisor joins the end of the court; a
    // human-run country pays the purchase cost. Dismissal: the seat's
    // advisor goes back to the pools and an empty seat (the null advisor)
    // joins the end of the court; an empty or missing seat stays as it is.
    void ChangeAdvisor(int32_t seat, CAdvisor* pAdvisor);
    bool CanAddAdvisor() const { return m_Court.GetCount() < 3; }

    // Economy: taxes, production, inflation, loans, budget and maintenance.
    // Books and pays an expense as AddExpense does; answers what left the treasury.
    CFixedPoint PayExpense(ExpenseType type, CFixedPoint amount);
    // Run by the computer, by the game's table of controllers (alike on every machine).
    bool IsComputerRun() const;
    // Sums over the controlled provinces the country owns: the yearly tax
    // income, the direct taxes and the potential base tax.
    CFixedPoint GetTaxIncome() const;
    CFixedPoint GetDirectTaxes() const;
    CFixedPoint GetPotentialBaseTax() const;
    // Books the month's production and manufactory income of every controlled province.
    void ProcessProductionIncome();
    // Technology plus modifier, at least 0.01.
    CFixedPoint GetTradeEfficiency() const;
    CFixedPoint GetProductionEfficiency() const;
    // The share of the home ports under blockade.
    void CalcBlockadedPercent();
    CFixedPoint GetOverseasIncomePercent() const;
    // The estimated monthly income becomes the month's income, at least 0.001.
    void UpdateEstimatedMonthlyIncome();
    // Inflation: kept at least 0; the three yearly rates.
    void AddInflation(CFixedPoint amount);
    CFixedPoint GetInflationFromBudget() const;
    CFixedPoint GetInflationFromGold() const;
    CFixedPoint GetInflationReduction() const;
    // This month's growth of inflation: a twelfth of the budget's and the
    // gold's, a third of it for a computer-run country above the easy
    // difficulties of the game.
    CFixedPoint GetMonthlyInflationIncrease() const;
    // Loans (owned by the country).
    CList<CLoan*> const& GetLoans() const { return m_Loans; }
    // Takes ownership and appends.
    void AddLoan(CLoan* pLoan);
    // Null when the country holds no loan under the identity.
    CLoan* FindLoan(CID const& id) const;
    // Loans this country has offered to another and that wait for the answer
    // (owned until they are handed over or declined).
    CList<CLoan*> const& GetOfferedLoans() const { return m_OfferedLoans; }
    void AddOfferedLoan(CLoan* pLoan);
    // Null when no offered loan has the identity.
    CLoan* FindOfferedLoan(CID const& id) const;
    // Takes the loan out of the offered loans without deleting it; false when it is none of them.
    bool TakeOfferedLoan(CLoan* pLoan);
    void SetLoanSize(int32_t size) { m_nLoanSize = size < 1 ? 1 : size; }
    void AddCancelledLoans() { ++m_nCancelledLoans; }
    int32_t GetCurrentNumberOfBankLoans() const;
    int32_t GetMaximumBankLoans() const;
    bool CanTakeBankLoan() const;
    int32_t GetBankLoanInterest() const;
    // Deletes every loan whose lender is the tag's country.
    void CancelAllLoansFrom(CCountryTag const& tag);
    // Post the commands; the change happens when they execute.
    void TakeBankLoan();
    void PayLoan(CLoan* pLoan);
    void ExtendLoan(CLoan* pLoan);
    void CancelLoan(CLoan* pLoan);
    void TakeWartaxes();
    // What the loan commands do on every machine; false when nothing was done.
    CLoan* ExecuteTakeBankLoan(CID const& id);
    bool ExecutePayLoan(CLoan* pLoan);
    bool ExecuteExtendLoan(CLoan* pLoan);
    bool ExecuteCancelLoan(CLoan* pLoan);
    // The month's interest of every loan: the borrower pays, a lender country receives.
    void BookLoanInterest();
    // The daily settlement of loans that have fallen due.
    void SettleDueLoans();
    // Whether this machine posts the commands the country's own updates call
    // for: the session master for a computer-run country, the machine of the
    // first human who leads it otherwise.
    bool IsPostedFromThisMachine() const;
    bool IsDuringBankruptcy() const;
    void GoBankrupt();
    bool HasWartaxes() const;
    bool CanTakeWartaxes() const;
    void EnableWartaxes();
    // Budget sliders: the treasury, stability, then one per technology table.
    // Maxed sliders give their share to the treasury (first step), then the
    // shares are kept within 0..1 and their running sum within 1.
    void ClampBudgetSliders();
    void GiveUpMaxedShares();
    // Hands the income to every slider; the sum of what they give back.
    CFixedPoint ApplyBudget(CFixedPoint income);
    CFixedPoint GetDistributionForTreasury() const;
    // Shares in slider order; surplus values are dropped, missing ones leave the share.
    void SetDistribution(CArray<CFixedPoint> const& shares);
    // Maintenance of armies and fleets.
    CFixedPoint GetLandMaintenanceCore() const;
    CFixedPoint GetNavalMaintenanceCore() const;
    CFixedPoint GetLandMaintenanceExtraFactor() const;
    CFixedPoint GetNavalMaintenanceExtraFactor() const;
    CFixedPoint GetLandMaintenance(CFixedPoint slider) const;
    CFixedPoint GetNavalMaintenance(CFixedPoint slider) const;
    void SetMaintenanceSlidersFromCommand(CFixedPoint land, CFixedPoint naval);
    // The full description of the "land_maintenance" (or "naval_maintenance") static
    // modifier scaled by the slider: the maintenance modifier at that position.
    CString GetPredictedLandMaintenanceDesc(CFixedPoint slider) const;
    CString GetPredictedNavalMaintenanceDesc(CFixedPoint slider) const;
    // The full description of the "inflation" static modifier scaled by the inflation.
    CString GetInflationDescription() const;
    // The preferred unit of each type after a technology level was reached.
    void UpdatePreferredAfterResearch();

    // Military leaders, strength and unit names.
    // Envoy pools, each within 0..5.
    CFixedPoint GetAmountOfEnvoys(EnvoyType type) const;
    // One envoy used: a pool below 1 goes to 0.
    void UseEnvoy(EnvoyType type);
    void AddEnvoy(EnvoyType type, CFixedPoint amount);
    // The month's filling: the modifier's yearly rate of each kind / 12.
    void FillEnvoys();
    // Leaders: the active list holds them, it does not own them.
    // Posts the recruitment command of the type to the session of the country's idler.
    void Recruit(LeaderType type);
    bool CanRecruit(LeaderType type) const;
    // Sets the activation date and appends (twice when added twice); records
    // the change in the history when asked.
    void AddLeader(CLeader* pLeader, CRZ5Date const& date, bool record);
    void RemoveLeader(CLeader* pLeader);
    // The active leaders of the type, counted now.
    int32_t GetAmountOf(LeaderType type) const;
    // Retires the leaders dead before the date and those in service for more
    // than 25 years, except the ruler's own leader.
    void CutOffOldLeaders(CRZ5Date const& date);
    // The daily deaths of age of the active leaders (draws from the synchronised generator).
    void CheckLeaderDeaths();
    // Force limits, manpower, traditions and morale.
    CFixedPoint GetBaseForceLimit() const;
    CFixedPoint GetLandForceLimit() const;
    CFixedPoint GetNavalForceLimit() const;
    CString GetLandForceLimitDescr() const;
    CString GetNavalForceLimitDescr() const;
    // Negative manpower is stored as 0.
    void SetManpower(CFixedPoint manpower);
    void AddManpower(CFixedPoint amount);
    void CalcMaxManpower();
    CFixedPoint GetMonthlyManpower() const;
    // Traditions are kept within 0..1.
    void SetArmyTradition(CFixedPoint tradition);
    void SetNavyTradition(CFixedPoint tradition);
    void AddArmyTradition(CFixedPoint amount);
    void AddNavyTradition(CFixedPoint amount);
    CFixedPoint GetLandMorale() const;
    CFixedPoint GetNavalMorale() const;
    CString GetLandMoraleDescr() const;
    CString GetNavalMoraleDescr() const;
    // Building units.
    CFixedPoint GetBuildCost(SubUnitType type, bool mercenary) const;
    int32_t GetBuildTime(SubUnitType type, CProvince const* pProvince) const;
    CString GetBuildTimeCostString(CSubUnitDefinition const* pDefinition, CProvince const* pProvince,
                                   bool mercenary) const;
    // Regiments of the old land type (not mercenaries) and constructions switch to the new one.
    void SetSubunitTypePreferred(SubUnitType type, CSubUnitDefinition const* pDefinition);
    bool AllowedToBuildShips() const;
    bool CanBuild(CProvince const* pProvince, CSubUnitDefinition const* pDefinition) const;
    int32_t GetNumOfMercenarySubUnits() const { return m_nNumOfMercenarySubUnits; }
    void SetNumOfMercenarySubUnits(int32_t count) { m_nNumOfMercenarySubUnits = count; }
    // Unit checks and totals.
    bool CanDisbandUnit(CUnit const* pUnit) const;
    bool CanMergeUnits(CList<CUnit*> const& units) const;
    bool CanReinforce(CList<CUnit*> const& units) const;
    bool CanTransferSubunit(CSubUnit const* pSubUnit, CUnit const* pTarget) const;
    CFixedPoint GetTotalMen() const;
    CFixedPoint GetTotalShips() const;
    // Strength figures.
    CFixedPoint GetMilitaryPower() const;
    int32_t CalcMilitaryRatingValue() const;
    // 1 (worst) to 6 (best).
    int32_t GetMilitaryRating() const;
    // 0 to 100.
    int32_t CalcCapacityForWar() const;
    // Unit names, unique within the country's units of the kind.
    CString GenerateUnitName(bool navy) const;
    CString GenerateName(CSubUnitDefinition const* pDefinition, CProvince const* pProvince, bool mercenary) const;
    bool IsUnitNameUsed(CString const& name) const;
    bool IsRegimentNameUsed(CString const& name) const;
    bool IsShipNameUsed(CString const& name) const;
    // The starting armies of a set-up without recorded units; 0.4 per regiment made.
    CFixedPoint CreateHistoricalArmy();
    // The running number of the identities (type 43) of units made here.
    static int32_t _nStartUnitIndex;
    // What a game in progress has and its history does not give: run once per
    // country when a new game is set up from the history, never for a saved one.
    void GenerateNonHistoricalAttributes();
    // The fleet a new game gives a country with ports at home, and its merchants in the centres of trade it knows.
    void CreateStartingNavy();
    void PlaceStartingMerchants();

    // Envoys to provinces: colonists settle unowned land, missionaries convert the country's own cities.
    // The distance colonisation and diplomacy measure from the capital, overseas through the best ports.
    CFixedPoint GetEffectiveDistanceFromCapital(CProvince const* pProvince) const;
    CList<CColonyConstruction*> const& GetCurrentColonists() const { return m_CurrentColonists; }
    // Each colony once; removing one not listed changes nothing.
    void AddColonistConstruction(CColonyConstruction* pConstruction);
    void RemoveColonistConstruction(CColonyConstruction* pConstruction);
    CFixedPoint GetColonistCost(CProvince const* pProvince) const;
    int32_t GetColonistTime(CProvince const* pProvince) const;
    // A fraction within 0.01..0.99.
    CFixedPoint GetColonistChance(CProvince const* pProvince) const;
    bool IsPotentialColonistDestination(CProvince const* pProvince) const;
    bool CanPlaceColonist(CProvince const* pProvince) const;
    // The localised reason of the first obstacle; empty when nothing stands in the way.
    CString GetNoColonistReason(CProvince const* pProvince) const;
    CFixedPoint GetMissionaryCost(CProvince const* pProvince) const;
    int32_t GetMissionaryTime(CProvince const* pProvince) const;
    CFixedPoint GetMissionaryChance(CProvince const* pProvince) const;
    bool IsPotentialMissionaryDestination(CProvince const* pProvince) const;
    bool CanPlaceMissionary(CProvince const* pProvince) const;
    CString GetNoMissionaryChance(CProvince const* pProvince) const;
    // What a unit of the country may do where it stands.
    bool CanBurnColony(CUnit const* pUnit) const;
    bool CanSeizeColony(CUnit const* pUnit) const;
    bool CanAttackNatives(CUnit const* pUnit) const;

    // State religion: conversion and the defender of the faith.
    bool CanConvertToReligion(CReligion const* pReligion) const;
    // The localised reason why not; empty when the country may convert.
    CString CanConvertToReligionDescription(CReligion const* pReligion) const;
    CFixedPoint GetDefenderOfFaithCost() const;
    bool CanClaimDefenderOfFaith() const;
    // What the claim command does on every machine.
    void ExecuteClaimDefenderOfFaith();
    // What the conversion command does on every machine.
    void ExecuteConvert(CReligion* pReligion);

    // Merchants in the centres of trade (country_trade.cpp).
    bool MayPlaceMerchants() const;
    bool MayHaveMonopoly() const;
    CFixedPoint GetMerchantCost(CCenterOfTrade const* pCenter) const;
    int32_t GetMerchantTime(CCenterOfTrade const* pCenter) const;
    // Percentages within 1..99 (placement 0 when a monopoly is out of reach).
    CFixedPoint GetPlacementChance(CCenterOfTrade const* pCenter) const;
    CFixedPoint GetCompeteChance(CCenterOfTrade const* pCenter, CCountry const* pOther) const;
    // Draws once per candidate from the synchronised generator: only where every machine calls it alike.
    CCountry* GetCompetitionTarget(CCenterOfTrade const* pCenter) const;
    // Draws as GetCompetitionTarget does.
    bool CanWeCompeteIn(CCenterOfTrade const* pCenter) const;
    // The centre is in the state in which an arriving merchant must compete.
    bool CanWeSendMerchant(CCenterOfTrade const* pCenter) const;
    bool IsPotentialMerchantDestination(CProvince const* pProvince) const;
    bool CanPlaceMerchant(CCenterOfTrade const* pCenter) const;
    // The localised reason of the test of CanPlaceMerchant that fails first; empty when none does.
    CString GetNoMerchantReason(CCenterOfTrade const* pCenter) const;
    // What the send-merchant command asks: CanPlaceMerchant, where a
    // computer-run country is never short of the money.
    bool CanSendMerchantByCommand(CCenterOfTrade const* pCenter) const;
    // What the send-merchant command does on every machine: pays, uses an
    // envoy and sends the merchant on its way. False when it may not be sent.
    bool ExecuteSendMerchant(CCenterOfTrade* pCenter);

    // The save block (the keys of the members that exist) and the country file.
    void WriteMembers(CWriter& writer) const override;
    // Technology is read as levels only: the game state applies the effects
    // of every level once, when the whole save has been read.
    void ReadMember(CReader& reader, int key) override;
    // A country that named no graphical culture takes "dozavere" (logged).
    void InitPostRead() override;

private:
    // The active leaders, the ruler and the previous rulers by identity.
    void WritePeople(CWriter& writer) const;
    bool IsSuccessionWarTarget() const;
    // The rarer ends of a ruler's death; each false when it found no country to
    // pass to, so that the succession is an ordinary one.
    bool PassByInheritance();
    bool EnterPersonalUnion();
    bool ClaimSuccessionWar();
    // The unions this country leads pass to it or end when its ruler dies.
    void SettleLedUnions();
    // Counted from the statuses as they are now.
    bool IsInUnion() const;
    bool IsLesserPartnerInUnion() const;
    bool HasRoyalMarriageWith(CCountryTag const& tag) const;
    int32_t CountRoyalMarriages() const;
    bool IsAtWarWith(CCountryTag const& tag) const;
    void ReadColor(CReader& reader);
    void ReadNames(CReader& reader, CArray<CString>& names);
    void ReadDate(CReader& reader, CRZ5Date& date);
    void ReadFixedList(CReader& reader, CArray<CFixedPoint>& values);
    // One request awaiting this country's answer, from its save block.
    void ReadAwaitedRequest(CReader& reader);
    // One loan this country offered and whose answer has not come, from its save block.
    void ReadOfferedLoan(CReader& reader);
    void ReadOtherKey(CReader& reader);
    void ReadTechnology(CReader& reader);
    // The flat list of levels and research that saves held before the technology status wrote its own block.
    void ReadFlatTechnology(CReader& reader);
    void WriteTechnology(CWriter& writer) const;
    void ReadTemporaryModifier(CReader& reader);
    // The save's units and preferred sub-unit types, and the country file's historical ideas and units.
    void WriteUnits(CWriter& writer) const;
    void ReadUnit(CReader& reader, int key);
    void ReadPreferredSubUnit(CReader& reader, int key);
    void ReadHistoricalIdeas(CReader& reader);
    void ReadHistoricalUnits(CReader& reader);
    void ResetPreferredSubUnits();
    // The stored leader counts follow the active list.
    void RecountLeaders();
    void Record(int key, CString const& value);
    void InitRuleTables();
    // The budget sliders, made once the technology tables are known; their shares reset by Clear.
    void CreateDistribution();
    void ResetDistribution();
    void ClearLoans();
    void DeleteEconomy();
    // The steps of the knowledge refresh.
    void ResetKnowledge();
    void CountRelationKnowledge();
    void CountTradeKnowledge();
    void CountProvinceKnowledge();

    std::unique_ptr<CPersistent> m_pHistory;
    // The global modifier and the scaled copies behind it; made on first use.
    mutable std::unique_ptr<SCountryModifiers, SCountryModifiersDeleter> m_pModifiers;
    SCountryModifiers& AccessModifiers() const;
    void DeleteTemporaryModifiers();
    CLedger m_Ledger;

    CList<CColonyConstruction*> m_CurrentColonists; // not owned
    CFlags m_Flags;
    CRZ5AI* m_pAI;                                  // not owned
    CFixedPoint m_Treasury;
    CFixedPoint m_CurrentIncome;
    CArray<CDistributionSetting*> m_Distribution;   // owned
    int32_t m_nLoanSize;
    CList<CTimedModifier*> m_TemporaryModifiers;    // owned
    CList<CTriggeredModifier*> m_TriggeredModifiers;
    bool m_bLucky;
    CFixedPoint m_Inflation;
    CFixedPoint m_Stability;
    CFixedPoint m_StabilityInvestment;
    CFixedPoint m_Prestige;
    bool m_bForceConverted;
    CRZ5Date m_WarTaxDate;
    bool m_bAtWar;
    CFixedPoint m_WarExhaustion;
    CUnitList m_Units;
    CArray<CSubUnitDefinition const*> m_SubunitTypePreferred; // one per SubUnitType
    CList<CSubUnitDefinition const*> m_HistoricalSubUnits;
    CFixedPoint m_Manpower;
    CFixedPoint m_MaxManpower;
    CFixedPoint m_BlockadedPercent;
    int32_t m_nCancelledLoans;
    CList<CLoan*> m_Loans;                          // owned
    CList<CLoan*> m_OfferedLoans;                   // owned
    CRZ5Date m_LastBankruptDate;
    CFixedPoint m_LandMaintenanceSlider;
    CFixedPoint m_NavalMaintenanceSlider;
    CFixedPoint m_EstimatedMonthlyIncome;
    CFixedPoint m_ArmyTradition;
    CFixedPoint m_NavyTradition;
    CFixedPoint m_Badboy;
    CColor m_MapColor;
    bool m_bMapColorDefined;
    CColor m_UnitColors[NO_OF_UNIT_COLORS];
    CCountryTag m_Tag;
    CArray<CString> m_LeaderNames;
    CArray<CString> m_ShipNames;
    CWeightedStringTable m_MonarchNames;
    CCulture const* m_pPrimaryCulture;
    CList<CCulture const*> m_AcceptedCultures;
    CReligion* m_pReligion;
    CRZ5Date m_MonarchDate;
    CMonarch* m_pCurrentMonarch;                    // not owned
    CList<CMonarch*> m_PreviousMonarchs;            // not owned
    CList<int32_t> m_OwnedProvinces;
    CList<int32_t> m_ControlledProvinces;
    CList<int32_t> m_CoreProvinces;
    CList<COwnerArea*> m_OwnerAreas;                // not owned
    CList<CAlliedArea*> m_AlliedAreas;              // not owned
    CArray<CPolicy*> m_Policies;                    // owned
    CRZ5Date m_LastPolicyChange;
    CTechnologyStatus* m_pTechnologyStatus;         // owned
    CTechnologyGroup const* m_pTechnologyGroup;
    CGovernment const* m_pGovernment;
    CArray<CIdea const*> m_HistoricalIdeas;
    CArray<CIdea const*> m_Ideas;
    CList<CLeader*> m_ActiveLeaders;                // not owned
    CArray<CEnvoy*> m_Envoys;                       // owned, one per EnvoyType
    int32_t m_nCapital;
    CList<CAdvisor*> m_Court;                       // not owned
    mutable CArray<CDiplomacyStatus*> m_Diplomacy;  // owned, one per country index, made on first use
    CCountryTag m_PreferredForEmperor;
    CRZ5Idler* m_pGraphicsOwner;                    // not owned
    CGraphicalCultureType* m_pGraphicalCulture;     // not owned
    CArray<CFixedPoint> m_Tolerance;                // one per religion
    CList<CDiplomaticAction*> m_IncommingActions;   // owned
    CList<CDiplomaticAction*> m_AwaitedRequests;    // owned
    bool m_bVassal;
    bool m_bSubject;
    bool m_bLesserInUnion;
    CCountryTag m_Overlord;
    int32_t m_nNumOfRevolts;
    int32_t m_nNumOfControlledCities;
    CArray<uint8_t> m_NeighbourFlags;               // one per country index
    CCountryList m_Vassals;
    CCountryList m_Allies;
    CCountryList m_Neighbours;
    CCountryList m_CurrentAtWarWith;
    CArray<CFixedPoint> m_PerCountryValues;         // one per country index
    int32_t m_nNumOfPorts;
    int32_t m_nNumOfMonopolies;
    int32_t m_nTotalMerchantLevel;
    int32_t m_nNumOfMercenarySubUnits;
    int32_t m_nNumOfCots;
    int32_t m_NumOfLeaders[NO_OF_LEADER_TYPES];
    int32_t m_nNumOfCities;
    int32_t m_nNumOfTradeAgreements;
    int32_t m_nNumOfTradeEmbargoes;
    int32_t m_nNumOfAllies;
    int32_t m_nNumOfRoyalMarriages;
    int32_t m_nNumOfVassals;
    int32_t m_nNumOfUnions;
    int32_t m_nNumOfCardinals;
    int32_t m_nAllCitiesNonColonial;
    int32_t m_nAllCitiesOnCapitalContinent;
    CFixedPoint m_InlandSeaPortRatio;
    CArray<int32_t> m_NumOfBuildings;               // one per building
    CArray<int32_t> m_NumOfBuildingsUnderConstruction;
    CArray<int32_t> m_NumOfTradeGoodsProducingProvinces; // one per trade good
    CArray<int32_t> m_NumOfReligionProvinces;       // one per religion
    int32_t m_nTotalWarWorth;
};
