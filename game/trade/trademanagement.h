// Trade: the merchants a country keeps in a centre (CCoTMerchant, CCoTEnroute), the centres of trade
// (CCenterOfTrade, CNullCenter) and the game state's management of them (CTradeManagement).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/colour.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/province/ownerarea.h"
#include "game/world/date.h"

class CCountry;
class CProvince;
class CReader;
class CWriter;

// One merchant on its way to a centre.
class CCoTEnroute : public CPersistent
{
public:
    CCoTEnroute() : m_Date(EndOfTime) {}
    explicit CCoTEnroute(CRZ5Date const& arrival) : m_Date(arrival) {}

    CRZ5Date const& GetDate() const { return m_Date; }

    // date
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    CRZ5Date m_Date;
};

// One country's merchants in one centre: those placed (the level), the trade
// income they drew last month (times 12) and those still on their way.
class CCoTMerchant : public CPersistent
{
public:
    explicit CCoTMerchant(CCountryTag const& country) : m_Country(country) {}
    ~CCoTMerchant() override;
    CCoTMerchant(CCoTMerchant const&) = delete;
    CCoTMerchant& operator=(CCoTMerchant const&) = delete;

    CCountryTag const& GetCountry() const { return m_Country; }
    void SetCountry(CCountryTag const& country) { m_Country = country; }
    int32_t GetLevel() const { return m_nLevel; }
    void SetLevel(int32_t level) { m_nLevel = level; }
    CFixedPoint GetValue() const { return m_Value; }
    void AddValue(CFixedPoint amount) { m_Value += amount; }
    void ClearValue() { m_Value = CFixedPoint(); }
    int32_t GetNumberEnroute() const { return m_Enroutes.GetCount(); }
    CList<CCoTEnroute*> const& GetEnroutes() const { return m_Enroutes; }
    void AddEnroute(CRZ5Date const& arrival);
    // Takes the merchant out of the list and deletes it.
    void RemoveEnroute(CCoTEnroute* pEnroute);
    // Deletes every merchant on its way.
    void DeleteEnroute();
    // The other record's merchants on their way join this record's, after them.
    void TakeEnroutes(CCoTMerchant& other);
    // A valid tag with merchants placed or on their way.
    bool NeedSave() const;

    // level, value, then one enroute block per merchant on its way.
    void WriteMembers(CWriter& writer) const override;
    // A negative level is refused.
    void ReadMember(CReader& reader, int key) override;

private:
    CCountryTag m_Country;
    CList<CCoTEnroute*> m_Enroutes; // owned
    CFixedPoint m_Value;
    int32_t m_nLevel = 0;
};

// A centre of trade: its seat (the location), the provinces that trade
// through it and one merchant record per country of the database.
class CCenterOfTrade : public CPersistent
{
public:
    CCenterOfTrade();
    explicit CCenterOfTrade(CProvince* pLocation);
    ~CCenterOfTrade() override;
    CCenterOfTrade(CCenterOfTrade const&) = delete;
    CCenterOfTrade& operator=(CCenterOfTrade const&) = delete;

    virtual bool IsValid() const { return true; }
    // The selectable kind of a centre of trade.
    int32_t GetType() const { return 4; }
    CString GetName() const { return CString("cot"); }

    CProvince* GetLocation() const { return m_pLocation; }
    void SetLocation(CProvince* pLocation) { m_pLocation = pLocation; }
    CColor const& GetMapColor() const { return m_Colour; }
    void SetMapColor(CColor const& colour) { m_Colour = colour; }
    CList<CProvince*> const& GetProvinces() const { return m_Provinces; }
    void AddProvince(CProvince* pProvince) { m_Provinces.Append(pProvince); }
    void InsertProvince(CProvince* pProvince) { m_Provinces.Insert(pProvince); }
    void RemoveProvince(CProvince* pProvince) { m_Provinces.Remove(pProvince); }
    CFixedPoint GetStagnation() const { return m_Stagnation; }
    void SetStagnation(CFixedPoint stagnation) { m_Stagnation = stagnation; }
    // The merchants all countries keep in the centre.
    int32_t GetTotalLevel() const { return m_nTotalLevel; }
    void SetTotalLevel(int32_t level) { m_nTotalLevel = level; }
    CFixedPoint GetTotalValue() const { return m_TotalValue; }
    void SetTotalValue(CFixedPoint value) { m_TotalValue = value; }

    CArray<std::unique_ptr<CCoTMerchant>> const& GetMerchants() const { return m_Merchants; }
    // The record at the tag's id; null for an id the centre has no record for.
    CCoTMerchant* GetMerchant(CCountryTag const& tag) const;
    // The level of the tag's record; 0 when there is none.
    int32_t GetLevel(CCountryTag const& tag) const;

    // The merchants of a country that takes another's tag: the two records
    // exchange their levels, and the first's merchants on their way go on
    // for the second.
    void ExchangeMerchants(CCountryTag const& first, CCountryTag const& second);
    void CalculateTotalLevel();
    void CalculateTotalValue();
    void ClearMerchantValues();
    // The record of the tag holds at least MONOPOLY_MERCHANTS merchants.
    bool HasMonopoly(CCountryTag const& tag) const;
    bool HasAMonopoly() const;

    // What one province yields one record in a year.
    CFixedPoint GetTradeIncome(CProvince const* pProvince, CCoTMerchant const* pMerchant) const;
    // Books the month's trade income; the number of province-and-record pairs that earned.
    int32_t ProcessMonthlyIncome();
    // Resolves the merchants that arrive today (draws from the synchronised generator).
    void DailyUpdate();

    // location, one block per record that needs saving (under its tag),
    // stagnation, value, level, then one province line per member but the seat.
    void WriteMembers(CWriter& writer) const override;
    // A province id the map does not hold, or a tag of no country, is refused.
    void ReadMember(CReader& reader, int key) override;

private:
    // One record per country of the database; stagnation, level and value 0.
    void Init();
    // One arriving merchant of the record; the record's country is found.
    void ResolveArrival(CCoTMerchant& record, CCountry& country);

    CColor m_Colour;
    CProvince* m_pLocation = nullptr; // not owned
    CArray<std::unique_ptr<CCoTMerchant>> m_Merchants;
    CList<CProvince*> m_Provinces; // not owned
    CFixedPoint m_Stagnation;
    int32_t m_nTotalLevel = 0;
    CFixedPoint m_TotalValue;
};

// The centre a cleared province holds until it is assigned: not valid.
class CNullCenter : public CCenterOfTrade
{
public:
    static CCenterOfTrade* GetNullCenter();
    bool IsValid() const override { return false; }
};

class CTradeManagement : public CPersistent
{
public:
    // The stagnation at which a centre is removed; a centre where no merchant
    // arrives and nobody trades gains 3/12 a month towards it.
    static constexpr int32_t STAGNATION_LIMIT = 100;
    // Stagnated provinces kept barred from becoming a centre.
    static constexpr int32_t MAX_STAGNATED = 5;

    CTradeManagement() = default;
    CTradeManagement(CTradeManagement const&) = delete;
    CTradeManagement& operator=(CTradeManagement const&) = delete;
    ~CTradeManagement() override;

    CList<CCenterOfTrade*> const& GetCenters() const { return m_Centers; }
    CList<CProvince*> const& GetStagnated() const { return m_Stagnated; }
    CList<CWeightedProvince> const& GetCandidates() const { return m_Candidates; }
    CList<CColor> const& GetColours() const { return m_Colours; }
    // Deletes the centres and forgets the candidates and stagnated provinces.
    void Clear();

    // The province's owner tag is valid.
    static bool IsValidProvince(CProvince const* pProvince);
    int32_t GetCentersNeeded() const;
    void CreateSortedProvinceList();
    // The head of the candidates, taken off the list; an empty one when none is left.
    CWeightedProvince GetNextCandidate();
    // The best candidate becomes a centre with one merchant of its owner.
    void AddNewCenter();
    // A centre in the province; a province that already is a centre's seat keeps that centre.
    CCenterOfTrade* AddCenter(CProvince* pProvince, bool record);
    void RemoveCenter(CProvince* pProvince, bool record);
    // The centre whose seat is the province; null when none.
    CCenterOfTrade* FindCenter(CProvince const* pProvince) const;
    void AssignProvinceToCenter(CProvince* pProvince);
    void AssignAll();

    // Reads the centre colours of cot_colors.txt from the data folder.
    void ReadCoTColors();
    // Reads colours from an open file; statements other than color are skipped.
    void ReadCoTColors(CReader& reader);
    void AssignColors();

    void DailyUpdate();
    void MonthlyUpdate();
    // Every centre's merchants of the first tag pass to the second (ExchangeMerchants).
    void ExchangeMerchants(CCountryTag const& first, CCountryTag const& second);

    // One cot block per centre, then one stagnated id per stagnated province.
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;
    // Every centre's seat and saved provinces, then the colours.
    void InitPostRead() override;
    // Assigns every valid province that belongs to no centre (a new game's,
    // or one a save names in no centre), then colours the centres.
    void AssignUnassigned();

private:
    // The stagnation a month adds from the centre's merchants and the earning pairs.
    static CFixedPoint GetMonthlyStagnation(CCenterOfTrade const& centre, int32_t earning);
    // Twice each centre's seat's trade importance, in the order of the centres: what every province weighs first.
    // Assigning provinces changes no seat's importance, so one pass over the provinces takes it once.
    CArray<CFixedPoint> GetSeatWeights() const;
    void AssignProvinceToCenter(CProvince* pProvince, CArray<CFixedPoint> const& seatWeights);

    CList<CColor> m_Colours;
    CList<CCenterOfTrade*> m_Centers; // owned
    CList<CWeightedProvince> m_Candidates;
    CList<CProvince*> m_Stagnated; // not owned
};
