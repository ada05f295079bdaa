// The chronicle's records: how wars lie against reigns, the reigns of the monarchs, and the filing of the game's
// history into one CBackEndData per reign.
#include "game/chronicle/chroniclerecords.h"

#include <algorithm>
#include <set>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/history/countryhistory.h"
#include "game/history/provincehistory.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/war/war.h"
#include "game/war/warhistory.h"
#include "game/world/gamestate.h"

namespace
{
// A war whose history holds only its opening entry is taken to last this long.
constexpr int64_t OPEN_WAR_YEARS = 100;

// MakeReigns reads an accession in year 1 or earlier as having no date; only the first monarch
// keeps such a date as its start.
bool IsYearOne(CRZ5Date const& date)
{
    return date.GetYear() <= 1;
}

// std::unique drops only neighbouring repeats, so the sort must come first: {5, 3, 5, 1} becomes
// {1, 3, 5}. MergeData needs the sorted order for set_intersection and binary_search.
void SortWithoutRepeats(std::vector<int32_t>& provinces)
{
    std::sort(provinces.begin(), provinces.end());
    provinces.erase(std::unique(provinces.begin(), provinces.end()), provinces.end());
}

// Gives null when the history is null or is not a CHistoryEntry; every caller then skips the
// country or province.
CHistoryEntry const* HistoryRoot(CPersistent const* pHistory)
{
    return dynamic_cast<CHistoryEntry const*>(pHistory);
}

// The blob of one change of the country, tracking the values its kind had before (the recorded changes of a running
// game were never executed, so their replaced values are not known from themselves).
struct SCountryWalk
{
    // The value the walk last saw for each told kind, starting empty or 0, so a change's previous
    // value is whatever the history set before it, in history order.
    CString religion;
    CString government;
    int32_t capital = 0;
    // Slider position last seen per policy index; a policy not yet seen falls back to the change's
    // own replaced value.
    std::map<int32_t, int32_t> positions;

    // False for a change of a kind the chronicle does not tell.
    bool Take(CHistoryEntry const& change, SHistoryBlob& blob)
    {
        // Each case checks that the entry has the class its token implies; a token on an entry of
        // another class gives false, and the change is dropped.
        switch (change.GetToken())
        {
        case KEYWORD_RELIGION:
            if (auto const* const pChange = dynamic_cast<CCountryReligionChange const*>(&change))
            {
                CString const next = pChange->GetReligion() != nullptr ? pChange->GetReligion()->GetName() : CString();
                // The previous religion is the walk's, which is empty until an earlier statement
                // sets it.
                blob.SetReligon(next, religion, change.GetDate());
                religion = next;
                return true;
            }
            return false;
        case KEYWORD_GOVERNMENT:
            if (auto const* const pChange = dynamic_cast<CGovernmentChange const*>(&change))
            {
                CString const next =
                    pChange->GetGovernment() != nullptr ? pChange->GetGovernment()->GetName() : CString();
                blob.SetGovernment(next, government);
                government = next;
                return true;
            }
            return false;
        case KEYWORD_ADD_ACCEPTED_CULTURE:
        case KEYWORD_REMOVE_ACCEPTED_CULTURE:
            if (auto const* const pChange = dynamic_cast<CCountryCultureChange const*>(&change))
            {
                // No previous culture is tracked; the blob carries the name and exactly one of the
                // added or removed flags, picked by the token.
                blob.culture = pChange->GetCulture() != nullptr ? pChange->GetCulture()->GetName() : CString();
                (change.GetToken() == KEYWORD_ADD_ACCEPTED_CULTURE ? blob.cultureAdded : blob.cultureRemoved) = true;
                return true;
            }
            return false;
        case KEYWORD_CAPITAL:
            if (auto const* const pChange = dynamic_cast<CCountryCapitalChange const*>(&change))
            {
                // The previous capital is the walk's, which is 0 before any capital statement.
                blob.capital = true;
                blob.newCapital = pChange->GetProvince();
                blob.previousCapital = capital;
                capital = pChange->GetProvince();
                return true;
            }
            return false;
        case KEYWORD_ELECTOR:
            if (auto const* const pChange = dynamic_cast<CElectorChange const*>(&change))
            {
                blob.elector = true;
                blob.status = pChange->IsElector();
                blob.date = change.GetDate();
                return true;
            }
            return false;
        case KEYWORD_EMPEROR:
            // No cast here: any entry with this token counts, and its status is always true.
            blob.emperor = true;
            blob.status = true;
            blob.date = change.GetDate();
            return true;
        case KEYWORD_POLICY:
            if (auto const* const pChange = dynamic_cast<CPolicyChange const*>(&change))
            {
                if (pChange->GetPolicy() == nullptr)
                {
                    return false;
                }
                // The movement of the slider: the new position less the one before it.
                int32_t const policy = pChange->GetPolicy()->GetIndex();
                auto const known = positions.find(policy);
                int32_t const before = known != positions.end() ? known->second : pChange->GetReplaced();
                blob.policy = true;
                blob.policyId = policy;
                blob.amount = pChange->GetPosition() - before;
                positions[policy] = pChange->GetPosition();
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};

// Which reign a cursor's record belongs to: the records of each reign [R, N) in turn, those before R passed over.
template<typename TChanges, typename TGive>
void WalkByReign(std::vector<SChronicleReign> const& reigns, TChanges const& changes, TGive give)
{
    // The cursor only moves forward, so each record goes to at most one reign. This relies on the
    // reigns being in ascending, non-overlapping order and on the changes iterating in ascending
    // key order. Records before the first inauguration or from the last reign's next onward reach
    // no reign.
    auto cursor = changes.begin();
    for (SChronicleReign const& reign : reigns)
    {
        while (cursor != changes.end() && cursor->first < reign.inauguration.GetValue())
        {
            ++cursor;
        }
        while (cursor != changes.end() && cursor->first < reign.next.GetValue())
        {
            give(reign, cursor->second);
            ++cursor;
        }
    }
}
} // namespace

namespace
{
// The end a war is taken to have: its last entry, or a hundred years after its only one.
int64_t WarEnd(CRZ5Date const& start, CRZ5Date const& end)
{
    // A war whose recorded end equals its start keeps its only entry.
    if (end.GetValue() != start.GetValue())
    {
        return end.GetValue();
    }
    // Added in unsigned 64-bit arithmetic, so an overflow wraps instead of being undefined.
    return static_cast<int64_t>(static_cast<uint64_t>(start.GetValue()) +
                                static_cast<uint64_t>(OPEN_WAR_YEARS) * CGregorianDate::DAYS_PER_YEAR *
                                    CGregorianDate::MICROSECONDS_PER_DAY);
}
} // namespace

// The war's end goes through WarEnd first. Example with reign R=10, N=20: a war from 12 to 25 is
// begun, from 5 to 15 is inherited and ended, from 5 to 25 or from 10 to 25 spans the reign, and
// from 12 to 18 is begun and ended. A war from 20 to 25 counts as begun here, because the bounds
// are inclusive at N.
EWARTYPES ClassifyWar(CRZ5Date const& start, CRZ5Date const& givenEnd, CRZ5Date const& inauguration,
                      CRZ5Date const& next, bool playerAttacks)
{
    int64_t const S = start.GetValue();
    int64_t const E = WarEnd(start, givenEnd);
    int64_t const R = inauguration.GetValue();
    int64_t const N = next.GetValue();
    if (E < R || S > N)
    {
        return NO_WAR_TYPE;
    }
    EWARTYPES const begun = playerAttacks ? WAR_BEGUN_AS_ATTACKER : WAR_BEGUN_AS_DEFENDER;
    // The second alternative is a reign of no length whose start is the war's start.
    if (E > N && ((R < S && S <= N) || (S == R && R == N)))
    {
        return begun;
    }
    if (S < R && R <= E && E < N)
    {
        return WAR_INHERITED_ENDED;
    }
    // A war that starts on the accession day and outlasts the reign is treated as inherited, not
    // begun.
    if ((S < R && E >= N) || (S == R && R < N && E > N))
    {
        return WAR_SPANS_REIGN;
    }
    // Includes a war that starts on the accession day and ends by N.
    if (R <= S && S <= N && E <= N)
    {
        return WAR_BEGUN_AND_ENDED;
    }
    return NO_WAR_TYPE;
}

void CBackEndData::MergeData()
{
    // 1. One record per policy with the summed movement, in ascending policy order.
    std::map<int32_t, int32_t> sums;
    // The map keys keep the policies ascending. Example: {3:+2, 1:-1, 3:-1} becomes {1:-1, 3:+1},
    // and a sum of 0 is still kept.
    for (SBEPolicy const& policy : policies)
    {
        sums[policy.policyId] += policy.amount;
    }
    policies.clear();
    for (auto const& [policy, amount] : sums)
    {
        policies.emplace_back(amount, policy);
    }
    // 2. and 3.
    SortWithoutRepeats(gainedProvinceList);
    SortWithoutRepeats(lostProvinceList);
    // A province both gained and lost in the reign is dropped from both lists. Example: gained {4,
    // 7, 7} and lost {7, 9} end as gained {4} and lost {9}.
    std::vector<int32_t> both;
    std::set_intersection(gainedProvinceList.begin(), gainedProvinceList.end(), lostProvinceList.begin(),
                          lostProvinceList.end(), std::back_inserter(both));
    auto const notInBoth = [&both](std::vector<int32_t>& list)
    {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&both](int32_t id) { return std::binary_search(both.begin(), both.end(), id); }),
                   list.end());
    };
    notInBoth(gainedProvinceList);
    notInBoth(lostProvinceList);
}

std::vector<SChronicleReign> MakeReigns(std::vector<std::pair<uint32_t, CRZ5Date>> const& monarchs,
                                        CRZ5Date const& today)
{
    // Each reign's end is the next reign's start, so the reigns stay contiguous and ascending,
    // with inauguration never after next.
    std::vector<SChronicleReign> reigns(monarchs.size());
    // From the last to the first: each reign runs to the next one's start, and a reign without accession date starts
    // where its successor starts.
    CRZ5Date next = today;
    // Counting down with index-- > 0 stops at 0 without wrapping the unsigned index, and no
    // monarchs gives no reigns.
    for (size_t index = monarchs.size(); index-- > 0;)
    {
        SChronicleReign& reign = reigns[index];
        reign.monarchId = monarchs[index].first;
        CRZ5Date const& accession = monarchs[index].second;
        // Example: monarchs A (year 1), B (dated d), C (year 1) and end T give C the empty span
        // [T, T), B [d, T) and A [its own date, d).
        bool const dated = !IsYearOne(accession) || index == 0;
        reign.inauguration = dated ? accession : next;
        // A dated start after its successor's (a history out of order) is held at it, so no record is filed twice.
        if (next < reign.inauguration)
        {
            reign.inauguration = next;
        }
        reign.next = next;
        next = reign.inauguration;
    }
    return reigns;
}

std::map<uint32_t, CBackEndData> FileChronicle(std::vector<SChronicleReign> const& reigns,
                                               std::vector<SChronicleWar> const& wars,
                                               CProvinceChanges const& provinceChanges,
                                               CCountryChanges const& countryChanges, CCountryTag const& player)
{
    // Every reign gets a record, even one with nothing filed in it.
    std::map<uint32_t, CBackEndData> data;
    for (SChronicleReign const& reign : reigns)
    {
        data[reign.monarchId];
    }
    auto const isPlayer = [&player](CCountryTag const& tag) { return tag.GetID() == player.GetID(); };
    // Wars: the provinces changed on the days the player's country left the war belong to the war, in every reign.
    for (SChronicleWar const& war : wars)
    {
        std::vector<int32_t> lost;
        std::vector<int32_t> gained;
        bool listed = false;
        // The reigns stand in order: the first that may touch the war is the first not ended before it starts.
        int64_t const end = WarEnd(war.start, war.end);
        // Needs the reigns ordered by next, which MakeReigns ensures. It finds the first reign
        // that does not end before the war starts, and the loop stops at the first reign starting
        // after the war's end.
        auto const first = std::lower_bound(reigns.begin(), reigns.end(), war.start.GetValue(),
                                            [](SChronicleReign const& reign, int64_t start)
                                            { return reign.next.GetValue() < start; });
        for (auto reignIt = first; reignIt != reigns.end() && reignIt->inauguration.GetValue() <= end; ++reignIt)
        {
            SChronicleReign const& reign = *reignIt;
            EWARTYPES const type = ClassifyWar(war.start, war.end, reign.inauguration, reign.next, war.playerAttacks);
            if (type == NO_WAR_TYPE)
            {
                continue;
            }
            // The war's province lists are built once, only when some reign is touched by the war,
            // and the same lists go to each such reign.
            if (!listed)
            {
                listed = true;
                for (CRZ5Date const& left : war.leaveDates)
                {
                    // Several records can share one date key, so all changes made on a leave day
                    // are taken.
                    auto const [first, last] = provinceChanges.equal_range(left.GetValue());
                    for (auto it = first; it != last; ++it)
                    {
                        SProvinceHistory const& change = it->second;
                        // Building records carry no owner and never count as gains or losses.
                        if (!change.buildings.empty())
                        {
                            continue;
                        }
                        // A new owner that is the player means a gain; otherwise an initial owner
                        // that is the player means a loss.
                        if (isPlayer(change.newOwner))
                        {
                            gained.push_back(change.provinceId);
                        }
                        else if (isPlayer(change.initialOwner))
                        {
                            lost.push_back(change.provinceId);
                        }
                    }
                }
            }
            data[reign.monarchId].AddWar(war.name, war.start, war.end, lost, gained, type);
        }
    }
    // Each dated province record goes to the reign it falls in: a building record adds its first
    // building, and an ownership change adds to that reign's gained or lost list.
    WalkByReign(reigns, provinceChanges,
                [&](SChronicleReign const& reign, SProvinceHistory const& change)
                {
                    CBackEndData& reignData = data[reign.monarchId];
                    if (!change.buildings.empty())
                    {
                        reignData.AddBuilding(change.buildings.front(), change.provinceId);
                    }
                    else if (isPlayer(change.newOwner))
                    {
                        reignData.gainedProvinceList.push_back(change.provinceId);
                    }
                    else if (isPlayer(change.initialOwner))
                    {
                        reignData.lostProvinceList.push_back(change.provinceId);
                    }
                });
    // The blob flags are checked one by one; SCountryWalk sets one kind per blob.
    WalkByReign(reigns, countryChanges,
                [&](SChronicleReign const& reign, SHistoryBlob const& blob)
                {
                    CBackEndData& reignData = data[reign.monarchId];
                    if (blob.religion)
                    {
                        reignData.AddReligionChange(blob.newReligion, blob.previousReligion, blob.date);
                    }
                    if (blob.government)
                    {
                        reignData.AddGovernmentChange(blob.newGovernment, blob.previousGovernment);
                    }
                    if (blob.cultureAdded)
                    {
                        reignData.AddCulture(blob.culture);
                    }
                    if (blob.cultureRemoved)
                    {
                        reignData.RemoveCulture(blob.culture);
                    }
                    if (blob.capital)
                    {
                        reignData.MoveCapital(blob.newCapital, blob.previousCapital);
                    }
                    if (blob.elector)
                    {
                        reignData.SetIsElector(blob.status, blob.date);
                    }
                    if (blob.emperor)
                    {
                        reignData.SetIsEmperor(true, blob.date);
                    }
                    if (blob.policy)
                    {
                        reignData.SetPolicy(blob.policyId, blob.amount);
                    }
                    if (blob.idea)
                    {
                        reignData.AddIdea(blob.ideaName);
                    }
                });
    return data;
}

CProvinceChanges CreateProvinceHistory(CGameState& gameState, CCountryTag const& player)
{
    CProvinceChanges changes;
    auto const isPlayer = [&player](CCountryTag const& tag) { return tag.GetID() == player.GetID(); };
    CArray<CProvince*> const& provinces = gameState.GetProvinces();
    // The position in the province array serves as the province id of each record.
    for (size_t id = 0; id < provinces.size(); ++id)
    {
        CProvince const* const pProvince = provinces[id];
        CHistoryEntry const* const pRoot = pProvince != nullptr ? HistoryRoot(pProvince->GetHistory()) : nullptr;
        if (pRoot == nullptr)
        {
            continue;
        }
        CCountryTag initialOwner;
        // initialOwner is set only by undated owner statements, and dated owner changes do not
        // move it, so each record's initial owner is the owner the time line starts from.
        for (CHistoryEntry const* pEntry : pRoot->GetChildren())
        {
            if (pEntry->GetToken() == KEYWORD_OWNER)
            {
                // An undated owner statement: the owner the time line starts from.
                if (auto const* const pOwner = dynamic_cast<CProvinceTagChange const*>(pEntry))
                {
                    initialOwner = pOwner->GetCountry();
                }
                continue;
            }
            // Dated entries hold their changes as children, keyed by the entry's date.
            int64_t const key = pEntry->GetDate().GetValue();
            for (CHistoryEntry const* pChange : pEntry->GetChildren())
            {
                if (pChange->GetToken() == KEYWORD_OWNER)
                {
                    auto const* const pOwner = dynamic_cast<CProvinceTagChange const*>(pChange);
                    // Only ownership changes that involve the player are kept, as either the
                    // starting or the new owner.
                    if (pOwner != nullptr && (isPlayer(initialOwner) || isPlayer(pOwner->GetCountry())))
                    {
                        SProvinceHistory record;
                        record.provinceId = static_cast<int32_t>(id);
                        record.initialOwner = initialOwner;
                        record.newOwner = pOwner->GetCountry();
                        changes.emplace(key, record);
                    }
                }
                else if (pChange->GetToken() == KEYWORD_BUILDING && isPlayer(initialOwner))
                {
                    auto const* const pBuilding = dynamic_cast<CBuildingChange const*>(pChange);
                    if (pBuilding != nullptr && pBuilding->GetBuilding() != nullptr)
                    {
                        SProvinceHistory record;
                        record.provinceId = static_cast<int32_t>(id);
                        record.buildings.push_back(pBuilding->GetBuilding()->GetIndex());
                        changes.emplace(key, record);
                    }
                }
            }
        }
    }
    return changes;
}

CCountryChanges CreateCountryChanges(CGameState& gameState, CCountryTag const& player)
{
    CCountryChanges changes;
    // A tag id of 0 or less, or one past the country array, gives no changes.
    if (player.GetID() <= 0 || static_cast<size_t>(player.GetID()) >= gameState.GetCountries().size())
    {
        return changes;
    }
    CCountry const* const pCountry = gameState.GetCountry(player);
    CHistoryEntry const* const pRoot = pCountry != nullptr ? HistoryRoot(pCountry->GetHistory()) : nullptr;
    if (pRoot == nullptr)
    {
        return changes;
    }
    SCountryWalk walk;
    for (CHistoryEntry const* pEntry : pRoot->GetChildren())
    {
        SHistoryBlob undated;
        // Undated statements are passed into a throwaway blob only to prime the walk's previous
        // values. Taking the entries in their history order is what makes each previous value
        // correct.
        if (!pEntry->HasChildren())
        {
            // An undated statement only sets what the dated changes after it replace.
            walk.Take(*pEntry, undated);
            continue;
        }
        for (CHistoryEntry const* pChange : pEntry->GetChildren())
        {
            // Each dated change gets its own blob, and only kinds the walk tells are stored.
            SHistoryBlob blob;
            blob.date = pEntry->GetDate();
            if (walk.Take(*pChange, blob))
            {
                changes.emplace(pEntry->GetDate().GetValue(), blob);
            }
        }
    }
    return changes;
}

std::vector<SChronicleWar> CollectPlayerWars(CGameState& gameState, CCountryTag const& player)
{
    std::vector<SChronicleWar> wars;
    // Wars are gathered with a flag for whether they are still running.
    auto const collect = [&](CList<CWar*> const& list, bool running)
    {
        for (CWar const* pWar : list)
        {
            if (pWar == nullptr)
            {
                continue;
            }
            SChronicleWar war;
            bool mine = false;
            for (CHistoryEntry const* pEntry : pWar->GetHistory().GetChildren())
            {
                // Undated changes stand directly in the history; dated ones in their entries.
                std::vector<CHistoryEntry const*> entryChanges;
                // Undated side changes are the entries themselves, so their leave date is their
                // own date.
                if (pEntry->HasChildren())
                {
                    entryChanges.assign(pEntry->GetChildren().begin(), pEntry->GetChildren().end());
                }
                else
                {
                    entryChanges.push_back(pEntry);
                }
                for (CHistoryEntry const* pChange : entryChanges)
                {
                    auto const* const pSide = dynamic_cast<CSideChange const*>(pChange);
                    if (pSide == nullptr || pSide->GetCountry().GetID() != player.GetID())
                    {
                        continue;
                    }
                    int const token = pSide->GetToken();
                    // Any joining on either side makes the war the player's; wars the player never
                    // joined are skipped.
                    if (token == KEYWORD_ADD_ATTACKER || token == KEYWORD_ADD_DEFENDER)
                    {
                        mine = true;
                    }
                    else if (token == KEYWORD_REM_ATTACKER || token == KEYWORD_REM_DEFENDER)
                    {
                        // The date of the entry holding the removal is recorded, and FileChronicle
                        // looks up province changes on exactly those days.
                        war.leaveDates.push_back(pEntry->GetDate());
                    }
                }
            }
            if (!mine)
            {
                continue;
            }
            war.name = pWar->GetName();
            war.start = pWar->GetStartDate();
            // A running war has not ended on its last entry: it goes on past every reign.
            war.end = running ? EndOfTime : pWar->GetEndDate();
            war.playerAttacks = pWar->IsAttacker(player);
            wars.push_back(war);
        }
    };
    // Ended wars come first, then the running ones.
    collect(gameState.GetPreviousWars(), false);
    collect(gameState.GetCurrentWars(), true);
    return wars;
}

std::vector<SChronicleReign> CollectReigns(CGameState& gameState, CCountryTag const& player)
{
    std::vector<std::pair<uint32_t, CRZ5Date>> monarchs;
    // An out-of-range tag or a missing country leaves the list empty, so no reigns come back.
    if (player.GetID() > 0 && static_cast<size_t>(player.GetID()) < gameState.GetCountries().size())
    {
        if (CCountry const* const pCountry = gameState.GetCountry(player))
        {
            CHistoryEntry const* const pRoot = HistoryRoot(pCountry->GetHistory());
            for (CMonarch const* pMonarch : pCountry->GetAllMonarchs())
            {
                if (pMonarch != nullptr)
                {
                    // The accession comes from the country's history root, which may be null when
                    // the history is not a CHistoryEntry.
                    monarchs.emplace_back(pMonarch->GetID().GetID(), CCountry::FindInauguration(pMonarch, pRoot));
                }
            }
        }
    }
    // The last reign runs through today: what happened on the day the game ended is its own.
    CRZ5Date const tomorrow(gameState.GetDate().GetValue() + CGregorianDate::MICROSECONDS_PER_DAY);
    // Example: a game ending on day D gives the last reign the end D + 1 day, so D's own records
    // fall in it.
    return MakeReigns(monarchs, tomorrow);
}

std::map<uint32_t, CBackEndData> BuildKingData(CGameState& gameState)
{
    CCountryTag const player = gameState.GetPlayer();
    std::vector<SChronicleReign> const reigns = CollectReigns(gameState, player);
    // With no reigns there is nothing to file, and no wars or changes are collected.
    if (reigns.empty())
    {
        return {};
    }
    return FileChronicle(reigns, CollectPlayerWars(gameState, player), CreateProvinceHistory(gameState, player),
                         CreateCountryChanges(gameState, player), player);
}
