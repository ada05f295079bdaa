// CRevoltManager: revolts, rebel armies, provinces defecting to neighbours, lost countries rising again, and the
// running identities of rebel and native armies and their regiments.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/data/id.h"

class CArmy;
class CCountry;
class CCountryTag;
class CProvince;

// One for the whole process, made on first use. Its rules keep no state of their own: a rebel army is a unit of
// the rebels' country and is saved with that country's units; only the identity index is the manager's.
class CRevoltManager
{
public:
    // The identity type of rebel and native armies and regiments.
    static constexpr uint32_t IDENTITY_TYPE = 40;
    // Years a province must stay in rebel hands before it defects or founds a country.
    static constexpr int32_t YEARS_HELD = 3;
    // The monthly revolt check draws below this for a country a player runs, and below the other for the computer.
    static constexpr int32_t PLAYER_DIVISOR = 1500;
    static constexpr int32_t COMPUTER_DIVISOR = 4000;

    static CRevoltManager& AccessInstance();

    CRevoltManager(CRevoltManager const&) = delete;
    CRevoltManager& operator=(CRevoltManager const&) = delete;

    // {40, the running index}; the index then grows by one.
    CID GetNewRebelID();
    uint32_t GetRebelIDIndex() const { return m_nRebelIDIndex; }
    void SetRebelIDIndex(uint32_t index) { m_nRebelIDIndex = index; }

    // A real country's month: the revolt check, the countries and defections that rebel-held provinces bring,
    // and the break-up of a country with more provinces in revolt than cities under control.
    void MonthlyUpdate(CCountry* pCountry);
    // One draw per controlled province; the bonus is added to each province's revolt risk.
    void DoRevoltCheck(CCountry* pCountry, int32_t bonus);
    // A rebel army of max(size, 1) regiments in the province; null when the province offers no land unit.
    CArmy* CreateRevolt(CProvince* pProvince, int32_t size);
    // Lost countries whose cores the rebels hold come back; other rebel-held provinces may defect. Immediate (the
    // break-up) ignores how long the rebels have held them and brings no casus belli and no war.
    void CreateCountriesFromRevolts(CCountry* pCountry, bool immediate);
    // The same for the country of the tag (nothing for a tag without one).
    void CreateCountriesFromRevolts(CCountryTag const& tag, bool immediate);
    // The tag's country takes the provinces and gets a ruler.
    void CreateCountry(CCountryTag const& tag, CList<CProvince*>& provinces);
    // A province long enough in rebel hands goes to the neighbouring country that suits it best, if any.
    void DefectProvince(CProvince* pProvince);
    void PerformDefectionOfProvince(CCountry* pCountry, CProvince* pProvince);

    // The score of a neighbouring province's owner as the new home of a rebel-held province (-1: never).
    static int32_t GetDefectionScore(CCountry const& candidate, CProvince const& province, CProvince const& neighbour);
    // Whether the rebels have held the province long enough: on or after the day (strictly after with strict).
    static bool IsHeldLongEnough(CProvince const& province, bool strict);
    // Regiment i of n is cavalry when this holds: i < n x trunc(infantry cost) / trunc(infantry + cavalry cost).
    static bool IsCavalryRegiment(int32_t index, int32_t count, int32_t infantryCost, int32_t cavalryCost);

private:
    CRevoltManager() = default;

    uint32_t m_nRebelIDIndex = 1;
};
