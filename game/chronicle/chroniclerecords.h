// The end-of-game chronicle's material: one CBackEndData per monarch of the player's country, with typed records of
// the wars, province changes and country changes of each reign, and how a war lies against a reign.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

class CGameState;
class TChronicleWorld;

// How a war lies against a reign [R, N).
enum EWARTYPES : int32_t
{
    WAR_BEGUN_AS_ATTACKER = 0, // begun in the reign, still going at its end, the player's country among the attackers
    WAR_INHERITED_ENDED = 1,   // begun before the reign, ended in it
    WAR_SPANS_REIGN = 2,       // begun before the reign and still going at its end
    WAR_BEGUN_AND_ENDED = 3,   // begun and ended in the reign
    WAR_BEGUN_AS_DEFENDER = 4, // as 0, the player's country not among the attackers
    NO_WAR_TYPE = -1,          // the war does not touch the reign
};

// The type of a war from start to end against the reign from inauguration to next; a war whose end equals its start
// (only its opening entry) is taken to last a hundred years. NO_WAR_TYPE when the war does not touch the reign.
EWARTYPES ClassifyWar(CRZ5Date const& start, CRZ5Date const& end, CRZ5Date const& inauguration, CRZ5Date const& next,
                      bool playerAttacks);

// The base of the records of a reign; the score is the record's weight (nothing selects by it).
class CBackEndItems
{
public:
    virtual ~CBackEndItems() = default;
    virtual int GetScore() const = 0;
};

class CBackEndWar : public CBackEndItems
{
public:
    CBackEndWar(CString const& name, CRZ5Date const& start, CRZ5Date const& end, std::vector<int32_t> const& lost,
                std::vector<int32_t> const& gained, EWARTYPES type)
        : lostProvinces(lost), gainedProvinces(gained), name(name), startDate(start), endDate(end), warType(type)
    {
    }
    int GetScore() const override
    {
        return static_cast<int>(gainedProvinces.size()) - static_cast<int>(lostProvinces.size());
    }
    // The war's sentence for one reign (monarch name and title); lastVariant is the variant the reign's previous war
    // sentence used (0 for none) and becomes this one's.
    CString GetString(CString const& monarchName, CString const& title, int& lastVariant,
                      TChronicleWorld const& world) const;

    std::vector<int32_t> lostProvinces;
    std::vector<int32_t> gainedProvinces;
    CString name;
    CRZ5Date startDate;
    CRZ5Date endDate;
    EWARTYPES warType;
};

class CBackEndBuilding : public CBackEndItems
{
public:
    CBackEndBuilding(int32_t building, int32_t province) : buildingId(building), provinceId(province) {}
    int GetScore() const override { return 0; }
    CString GetString(CString const& monarchName, CString const& title, TChronicleWorld const& world) const;
    int32_t buildingId;
    int32_t provinceId;
};

class CBackEndReligion : public CBackEndItems
{
public:
    CBackEndReligion(CString const& previous, CString const& next, CRZ5Date const& when)
        : previousReligion(previous), newReligion(next), date(when)
    {
    }
    int GetScore() const override { return 100; }
    CString GetString(CString const& monarchName, CString const& title, TChronicleWorld const& world) const;
    CString previousReligion;
    CString newReligion;
    CRZ5Date date;
};

struct SBEGovernmentChange : public CBackEndItems
{
    SBEGovernmentChange(CString const& next, CString const& previous) : newGovernment(next), previousGovernment(previous)
    {
    }
    int GetScore() const override { return 10; }
    CString GetString(CString const& monarchName) const;
    CString newGovernment;
    CString previousGovernment;
};

struct SBERemoveCulture : public CBackEndItems
{
    explicit SBERemoveCulture(CString const& name) : culture(name) {}
    int GetScore() const override { return 1; }
    CString GetString() const;
    CString culture;
};

struct SBEAddCulture : public CBackEndItems
{
    explicit SBEAddCulture(CString const& name) : culture(name) {}
    int GetScore() const override { return 1; }
    CString GetString() const;
    CString culture;
};

struct SBEMoveCapital : public CBackEndItems
{
    SBEMoveCapital(int32_t next, int32_t previous) : newCapital(next), previousCapital(previous) {}
    int GetScore() const override { return 2; }
    CString GetString(CString const& monarchName, TChronicleWorld const& world) const;
    int32_t newCapital;
    int32_t previousCapital;
};

struct SBEElector : public CBackEndItems
{
    SBEElector(CRZ5Date const& when, bool elector) : date(when), isElector(elector) {}
    int GetScore() const override { return 3; }
    CString GetString(TChronicleWorld const& world) const;
    CRZ5Date date;
    bool isElector;
};

struct SBEEmperor : public CBackEndItems
{
    SBEEmperor(CRZ5Date const& when, bool emperor) : date(when), isEmperor(emperor) {}
    int GetScore() const override { return 3; }
    CString GetString(CString const& monarchName, CString const& title) const;
    CRZ5Date date;
    bool isEmperor;
};

struct SBEPolicy : public CBackEndItems
{
    SBEPolicy(int32_t movement, int32_t policy) : amount(movement), policyId(policy) {}
    int GetScore() const override { return 2; }
    CString GetString(CString const& monarchName, CString const& title, TChronicleWorld const& world) const;
    int32_t amount;
    int32_t policyId;
};

struct SBEIdeas : public CBackEndItems
{
    explicit SBEIdeas(CString const& name) : idea(name) {}
    int GetScore() const override { return 10; }
    CString idea;
};

// One reign's records, filled in the order the history gives them.
class CBackEndData
{
public:
    void AddWar(CString const& name, CRZ5Date const& start, CRZ5Date const& end, std::vector<int32_t> const& lost,
                std::vector<int32_t> const& gained, EWARTYPES type)
    {
        wars.emplace_back(name, start, end, lost, gained, type);
    }
    void AddBuilding(int32_t building, int32_t province) { buildings.emplace_back(building, province); }
    void AddReligionChange(CString const& next, CString const& previous, CRZ5Date const& date)
    {
        religionChanges.emplace_back(previous, next, date);
    }
    void AddGovernmentChange(CString const& next, CString const& previous)
    {
        governmentChanges.emplace_back(next, previous);
    }
    void AddCulture(CString const& culture) { addedCultures.emplace_back(culture); }
    void RemoveCulture(CString const& culture) { removedCultures.emplace_back(culture); }
    void MoveCapital(int32_t next, int32_t previous) { capitalMoves.emplace_back(next, previous); }
    void SetIsElector(bool elector, CRZ5Date const& date) { electorChanges.emplace_back(date, elector); }
    void SetIsEmperor(bool emperor, CRZ5Date const& date) { emperorChanges.emplace_back(date, emperor); }
    // The policy first, the movement second (the record keeps them the other way round).
    void SetPolicy(int32_t policy, int32_t amount) { policies.emplace_back(amount, policy); }
    void AddIdea(CString const& idea) { ideas.emplace_back(idea); }

    // Condenses the reign: one policy record per policy (ascending, the movements summed, zero sums kept); each
    // province list sorted without repeats; a province both gained and lost is in neither.
    void MergeData();

    // The reign's paragraph: a sentence per record in a fixed order of kinds, the province sentences, or a quiet
    // reign's (a regency's) sentence, ended by two "  \n". A regent's title is dropped and its name loses its brackets.
    CString GetString(CString const& name, CString const& title, bool female, bool regent,
                      TChronicleWorld const& world);
    // The sentences of the provinces gained and lost (empty when neither).
    CString SetProvinceList(TChronicleWorld const& world) const;
    // The sentence of a reign with nothing to tell; its draws come from a generator seeded from the monarch.
    static CString GetIdleStringBG(CString const& name, bool female);

    std::vector<CBackEndWar> wars;
    std::vector<int32_t> gainedProvinceList;
    std::vector<int32_t> lostProvinceList;
    std::vector<CBackEndBuilding> buildings;
    std::vector<CBackEndReligion> religionChanges;
    std::vector<SBEGovernmentChange> governmentChanges;
    std::vector<SBERemoveCulture> removedCultures;
    std::vector<SBEAddCulture> addedCultures;
    std::vector<SBEMoveCapital> capitalMoves;
    std::vector<SBEElector> electorChanges;
    std::vector<SBEEmperor> emperorChanges;
    std::vector<SBEPolicy> policies;
    std::vector<SBEIdeas> ideas;
    bool isFemale = false;
    CString monarchName;
    CString monarchTitle;
};

// One province change for the chronicle: an owner change (initial and new owner) or, with the tag "---" as both
// owners, a building change carrying the building's index.
struct SProvinceHistory
{
    int32_t provinceId = 0;
    CCountryTag initialOwner;
    CCountryTag newOwner;
    std::vector<int32_t> buildings;
};

// One change of the player's country, flattened: a flag per kind and the values of that kind.
struct SHistoryBlob
{
    bool religion = false;
    bool government = false;
    bool cultureAdded = false;
    bool cultureRemoved = false;
    bool capital = false;
    bool emperor = false;
    bool elector = false;
    bool policy = false;
    bool idea = false;
    CString newReligion;
    CString previousReligion;
    CString newGovernment;
    CString previousGovernment;
    CString ideaName;
    CString culture;
    int32_t newCapital = 0;
    int32_t previousCapital = 0;
    bool status = false; // the elector or emperor value
    int32_t policyId = 0;
    int32_t amount = 0;
    CRZ5Date date;

    void SetReligon(CString const& next, CString const& previous, CRZ5Date const& when)
    {
        newReligion = next;
        previousReligion = previous;
        date = when;
        religion = true;
    }
    void SetGovernment(CString const& next, CString const& previous)
    {
        newGovernment = next;
        previousGovernment = previous;
        government = true;
    }
};

// Keyed by a date's 64-bit value, ascending; equal keys keep their insertion order.
using CProvinceChanges = std::multimap<int64_t, SProvinceHistory>;
using CCountryChanges = std::multimap<int64_t, SHistoryBlob>;

// One monarch's reign in list order: the monarch's id and the reign [inauguration, next).
struct SChronicleReign
{
    uint32_t monarchId = 0;
    CRZ5Date inauguration;
    CRZ5Date next;
};

// One war the player's country took part in, as the chronicle reads it.
struct SChronicleWar
{
    CString name;
    CRZ5Date start;
    CRZ5Date end;
    bool playerAttacks = false;
    // The days the player's country left the war, in history order.
    std::vector<CRZ5Date> leaveDates;
};

// The reigns of the monarchs given in list order with their inauguration dates (a date of year 1 or earlier: no
// accession entry), the last one running to today. A reign without accession date keeps its list position: it starts
// when the next dated reign starts (today for none), so the reigns stay in order and its predecessor keeps its own.
std::vector<SChronicleReign> MakeReigns(std::vector<std::pair<uint32_t, CRZ5Date>> const& monarchs,
                                        CRZ5Date const& today);

// Files the wars, the province changes and the country changes of the player's country into one CBackEndData per
// reign (every reign gets an entry). The reigns stand in the order MakeReigns gives them. Records before the first reign and from the last reign's end on are dropped.
std::map<uint32_t, CBackEndData> FileChronicle(std::vector<SChronicleReign> const& reigns,
                                              std::vector<SChronicleWar> const& wars,
                                              CProvinceChanges const& provinceChanges,
                                              CCountryChanges const& countryChanges, CCountryTag const& player);

// What the game state holds for the chronicle of the player's country. The running wars end at the end of time (they
// go on past every reign); the last reign runs through today.
CProvinceChanges CreateProvinceHistory(CGameState& gameState, CCountryTag const& player);
CCountryChanges CreateCountryChanges(CGameState& gameState, CCountryTag const& player);
std::vector<SChronicleWar> CollectPlayerWars(CGameState& gameState, CCountryTag const& player);
std::vector<SChronicleReign> CollectReigns(CGameState& gameState, CCountryTag const& player);

// The chronicle material of the game state's player country, one entry per monarch id (empty without a player).
std::map<uint32_t, CBackEndData> BuildKingData(CGameState& gameState);
