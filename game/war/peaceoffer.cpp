// CPeaceOffer: givers and takers, the price of the terms, their text, the candidates of each term and the save form.
#include "game/war/peaceoffer.h"

#include <cstdint>
#include <ostream>
#include <utility>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/session/commandmembers.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/gamecommand.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/war/war.h"
#include "game/war/warsides.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Prices of the terms in war score points.
constexpr int32_t CONVERSION_COST = 50;
// The conversion, union and vassal-to-cancel prices are flat; vassalage and released countries are
// priced from the giver's provinces in GetVassalCost and GetReleaseCost instead.
constexpr int32_t UNION_COST = 40;
constexpr int32_t VASSAL_TO_CANCEL_COST = 20;
// Gold is priced by integer division in GetPeaceScore: 130 ducats cost 130 / 25 = 5 points, and 10
// ducats add nothing unless the rest of the offer has no price, when the score is raised to 1.
constexpr int32_t GOLD_PER_POINT = 25;
// A demand is better when the war score exceeds this margin over its price.
constexpr int32_t BETTER_MARGIN = 40;
// The most ducats the game's numbers hold: more would wrap round when paid.
constexpr int32_t MOST_GOLD = INT32_MAX / CFixedPoint::GetResolution();

// Used for membership only; the position Find returns is not kept.
bool IsListed(CList<CCountryTag> const& list, CCountryTag const& tag)
{
    return list.Find(tag).IsValid();
}

// Builds the text of the key, passing this file and line to the maker, and returns its string at
// once with no placeholder set, so it serves only keys that take none, such as the annexation and
// white peace texts.
CString Localised(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

// Each candidate stands for one term: a term listed twice needs two candidates.
template<class T>
bool TakeEach(CList<T> const& terms, CList<T> candidates)
{
    // candidates is taken by value, so the caller's list is untouched while this copy is used up;
    // empty terms pass at once. With terms {A, A} and candidates {A, B}, the first A removes A,
    // the second finds none and the result is false.
    for (T const& term : terms)
    {
        if (!candidates.Remove(term))
        {
            return false;
        }
    }
    return true;
}
} // namespace

namespace peace
{
CWar* WarBetween(CCountryTag const& first, CCountryTag const& second)
{
    // The first country is looked up for its status; the second only has to exist, since only the
    // first's status towards it is asked for the war.
    CCountry const* const pFirst = CountryOfCurrentGame(first);
    if (pFirst == nullptr || CountryOfCurrentGame(second) == nullptr)
    {
        return nullptr;
    }
    CDiplomacyStatus const* const pStatus = pFirst->GetRelation(second);
    return pStatus != nullptr ? pStatus->GetWar() : nullptr;
}
} // namespace peace

CPeaceOffer::CPeaceOffer()
    : m_bDemand(false)
    , m_bAnnex(false)
    , m_bBetter(false)
    , m_nGold(0)
    , m_bConversion(false)
    , m_bVassal(false)
    , m_bUnion(false)
    , m_bUnreadableTerms(false)
{
}

CPeaceOffer::CPeaceOffer(CPeaceOffer const& other) = default;

CPeaceOffer& CPeaceOffer::operator=(CPeaceOffer const& other)
{
    if (this == &other)
    {
        return *this;
    }
    // Givers and takers are not copied: after an assignment GetPeaceScore and GetProvinceTaker
    // still see the givers and takers computed earlier for this object, until SetGiversAndTakers
    // runs again.
    m_bDemand = other.m_bDemand;
    m_bAnnex = other.m_bAnnex;
    m_bBetter = other.m_bBetter;
    m_bConversion = other.m_bConversion;
    m_bVassal = other.m_bVassal;
    m_bUnion = other.m_bUnion;
    m_nGold = other.m_nGold;
    m_Provinces = other.m_Provinces;
    m_CoreClaims = other.m_CoreClaims;
    m_VassalsToCancel = other.m_VassalsToCancel;
    m_CountriesToRelease = other.m_CountriesToRelease;
    m_bUnreadableTerms = other.m_bUnreadableTerms;
    return *this;
}

CPeaceOffer::~CPeaceOffer() = default;

// Compares by pointer, not by province id; BuildEligibleNations uses it to pass over cores already
// asked for as provinces.
bool CPeaceOffer::ContainsProvince(CProvince const* pProvince) const
{
    for (CProvince const* pTerm : m_Provinces)
    {
        if (pTerm == pProvince)
        {
            return true;
        }
    }
    return false;
}

bool CPeaceOffer::ContainsCoreClaim(CProvince const* pProvince) const
{
    for (CProvince const* pTerm : m_CoreClaims)
    {
        if (pTerm == pProvince)
        {
            return true;
        }
    }
    return false;
}

void CPeaceOffer::SetGiversAndTakers(CCountryTag const& first, CCountryTag const& second)
{
    // Both lists are emptied first, so when the countries are unknown or not at war the offer
    // keeps no givers or takers from an earlier call.
    m_Takers.RemoveAll();
    m_Givers.RemoveAll();
    CCountryTag taker = first;
    CCountryTag giver = second;
    // In a demand the first country takes; otherwise the two swap, so an offer from A to B makes B
    // the taker and A the giver.
    if (!m_bDemand)
    {
        std::swap(taker, giver);
    }
    CWar const* const pWar = peace::WarBetween(taker, giver);
    if (pWar == nullptr)
    {
        return;
    }
    // A taker not found among the attackers is treated as a defender without a further check, and
    // the giver's side is always the other one.
    bool const takerAttacks = IsListed(pWar->GetAttackers(), taker);
    CList<CCountryTag> const& takerSide = takerAttacks ? pWar->GetAttackers() : pWar->GetDefenders();
    CList<CCountryTag> const& giverSide = takerAttacks ? pWar->GetDefenders() : pWar->GetAttackers();
    m_Takers = warsides::PartyOf(takerSide, taker);
    m_Givers = warsides::PartyOf(giverSide, giver);
}

CCountryTag CPeaceOffer::GetProvinceTaker(CProvince const* pProvince) const
{
    // With no takers, because no war was found or SetGiversAndTakers has not run, the default
    // CCountryTag comes back whatever the province.
    if (m_Takers.IsEmpty())
    {
        return CCountryTag();
    }
    // A taker that controls the province keeps it: with takers {X, Y}, a province Y controls goes
    // to Y, while one the giver controls, or a null province, goes to X, the head.
    if (pProvince != nullptr)
    {
        for (CCountryTag const& taker : m_Takers)
        {
            if (taker == pProvince->GetController())
            {
                return pProvince->GetController();
            }
        }
    }
    return *m_Takers.GetHead();
}

CCountryTag CPeaceOffer::GetFirstGiver() const
{
    return m_Givers.IsEmpty() ? CCountryTag() : *m_Givers.GetHead();
}

// Each owned province the game knows adds twice its war value: provinces worth 3 and 5 make 16; an
// unknown country costs 0.
int32_t CPeaceOffer::GetVassalCost(CCountryTag const& tag) const
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    if (pCountry == nullptr)
    {
        return 0;
    }
    int32_t cost = 0;
    for (int32_t id : pCountry->GetOwnedProvinces())
    {
        if (CProvince const* const pProvince = ProvinceOfCurrentGame(id))
        {
            cost += 2 * pProvince->GetWarValue();
        }
    }
    return cost;
}

// Only the giver's own provinces that are cores of the released country count, each at twice its
// war value; what the released country holds elsewhere adds nothing.
int32_t CPeaceOffer::GetReleaseCost(CCountryTag const& giver, CCountryTag const& released) const
{
    CCountry const* const pGiver = CountryOfCurrentGame(giver);
    if (pGiver == nullptr)
    {
        return 0;
    }
    int32_t cost = 0;
    for (int32_t id : pGiver->GetOwnedProvinces())
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince != nullptr && pProvince->IsCore(released))
        {
            cost += 2 * pProvince->GetWarValue();
        }
    }
    return cost;
}

int32_t CPeaceOffer::GetPeaceScore() const
{
    // Only the first giver is priced for vassalage and releases, although BuildEligibleProvinces
    // gathers provinces from every giver.
    CCountryTag const giver = GetFirstGiver();
    int32_t score = 0;
    if (m_bConversion)
    {
        score += CONVERSION_COST;
    }
    if (m_bVassal)
    {
        score += GetVassalCost(giver);
    }
    if (m_bUnion)
    {
        score += UNION_COST;
    }
    for (CProvince const* pProvince : m_Provinces)
    {
        // A province its owner still holds costs twice what an occupied one does.
        bool const held = pProvince->GetOwner() == pProvince->GetController();
        // A province of war value 5 costs 20 while its owner holds it and 10 once it is occupied.
        score += (held ? 4 : 2) * pProvince->GetWarValue();
    }
    for (CProvince const* pProvince : m_CoreClaims)
    {
        // Half the war value, rounded down: a core of value 5 costs 2, one of value 1 costs
        // nothing.
        score += pProvince->GetWarValue() / 2;
    }
    // A flat price per entry, so a vassal listed twice is paid twice.
    score += VASSAL_TO_CANCEL_COST * m_VassalsToCancel.GetCount();
    for (CCountryTag const& released : m_CountriesToRelease)
    {
        // A province that is a core of two released countries is counted once for each of them.
        score += GetReleaseCost(giver, released);
    }
    if (m_nGold > 0)
    {
        score += m_nGold / GOLD_PER_POINT;
        // The floor of 1 applies only when gold is offered: 10 ducats alone give 10 / 25 = 0,
        // raised to 1, while the same 10 ducats beside a province costing 20 add nothing.
        if (score <= 0)
        {
            score = 1;
        }
    }
    return score;
}

bool CPeaceOffer::IsWhitePeace() const
{
    // The demand and better flags play no part; an annexation alone, which GetPeaceScore does not
    // price, still keeps the peace from being white.
    return !m_bConversion && !m_bVassal && !m_bUnion && m_nGold <= 0 && m_Provinces.IsEmpty() &&
           m_CoreClaims.IsEmpty() && m_VassalsToCancel.IsEmpty() && m_CountriesToRelease.IsEmpty() && !m_bAnnex;
}

void CPeaceOffer::DetermineBetter(CCountryTag const& first, CCountryTag const& second)
{
    // Cleared first so every early return leaves false; plain offers and white peaces are never
    // better.
    m_bBetter = false;
    if (!m_bDemand || IsWhitePeace())
    {
        return;
    }
    CWar const* const pWar = peace::WarBetween(first, second);
    if (pWar == nullptr)
    {
        return;
    }
    // The first's war score against the second, less the margin, must be positive and above the
    // price: a score of 70 leaves 30, so a demand costing 29 is better and one costing 30 is not;
    // a score of 40 or less makes no demand better.
    int32_t const margin = pWar->GetWarScore(first, second) - BETTER_MARGIN;
    if (margin > 0 && margin > GetPeaceScore())
    {
        m_bBetter = true;
    }
}

CString CPeaceOffer::CreateDescription(CCountryTag const& taker, CCountryTag const& giver) const
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Without a game state the player is the default tag; the IsValid checks below keep such a tag
    // from matching a default taker or giver.
    CCountryTag const player = pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
    // An annexation replaces every other term in the text; the key depends on whether the player
    // takes, gives or stands aside.
    if (m_bAnnex)
    {
        return Localised(player == taker && player.IsValid()   ? "WEANNEX"
                         : player == giver && player.IsValid() ? "ANNEX"
                                                               : "OTHERANNEX");
    }
    if (IsWhitePeace())
    {
        return Localised("WHITE_PEACE");
    }
    CString const giverName = giver.GetName();
    CString description;
    // Every clause but the gold is followed by a space, so a description without gold ends in a
    // space.
    auto const clause = [&description](CText const& text, bool spaced)
    {
        description += text.GetString();
        if (spaced)
        {
            description += " ";
        }
    };
    // Unlike Localised this returns the CText itself, so placeholders can be set before its string
    // is taken.
    auto const make = [](char const* key) { return CCreateText(__FILE__, __LINE__)(CString(key)); };
    if (m_bConversion)
    {
        CText text = make("CONVERT_RELIGION");
        text.Set(CString("WHO"), giverName);
        CCountry const* const pTaker = CountryOfCurrentGame(taker);
        // An unknown taker, or one without a religion, leaves the RELIGION placeholder empty.
        CReligion const* const pReligion = pTaker != nullptr ? pTaker->GetReligion() : nullptr;
        text.Set(CString("RELIGION"), pReligion != nullptr ? pReligion->GetName() : CString());
        clause(text, true);
    }
    if (m_bVassal)
    {
        CText text = make("BECOME_VASSAL");
        text.Set(CString("WHO"), giverName);
        clause(text, true);
    }
    if (m_bUnion)
    {
        // Without a war between the two the union clause is left out altogether, since its SECOND
        // name comes from the war's succession target.
        if (CWar const* const pWar = peace::WarBetween(taker, giver))
        {
            CText text = make("BECOME_UNION");
            text.Set(CString("SECOND"), pWar->GetSuccessionTarget().GetName());
            text.Set(CString("FIRST"), taker.GetName());
            CCountry const* const pTaker = CountryOfCurrentGame(taker);
            CMonarch const* const pMonarch = pTaker != nullptr ? pTaker->GetCurrentMonarch() : nullptr;
            text.Set(CString("NAME"), pMonarch != nullptr ? pMonarch->GetName() : CString());
            CGovernment const* const pGovernment = pTaker != nullptr ? pTaker->GetGovernment() : nullptr;
            // With no monarch the ruler title is asked for with false; with no government the
            // RULER placeholder stays empty.
            text.Set(CString("RULER"), pGovernment != nullptr
                                           ? pGovernment->GetRulerTitle(pMonarch != nullptr && pMonarch->IsFemale())
                                           : CString());
            clause(text, true);
        }
    }
    if (!m_Provinces.IsEmpty())
    {
        CText text = make("SECEDE_PROVINCES");
        text.Set(CString("WHO"), giverName);
        text.Set(CString("WHAT"), CCountry::GetProvinceList(m_Provinces));
        clause(text, true);
    }
    if (!m_CoreClaims.IsEmpty())
    {
        CText text = make("CORE_GIVEUP");
        text.Set(CString("WHO"), giverName);
        text.Set(CString("WHAT"), CCountry::GetProvinceList(m_CoreClaims));
        clause(text, true);
    }
    CList<CCountryTag> const none;
    if (!m_VassalsToCancel.IsEmpty())
    {
        CText text = make("VASSAL_GIVEUP");
        text.Set(CString("WHO"), giverName);
        text.Set(CString("WHAT"), CCountry::GetCountryList(m_VassalsToCancel, none));
        clause(text, true);
    }
    if (!m_CountriesToRelease.IsEmpty())
    {
        CText text = make("COUNTRY_RELEASE");
        text.Set(CString("WHO"), giverName);
        text.Set(CString("WHAT"), CCountry::GetCountryList(m_CountriesToRelease, none));
        clause(text, true);
    }
    if (m_nGold > 0)
    {
        CText text = make("PAY_CASH");
        text.Set(CString("WHO"), giverName);
        // The gold is cast to int for the CString constructor; only amounts above zero reach this
        // line.
        text.Set(CString("WHAT"), CString(static_cast<int>(m_nGold)));
        clause(text, false);
    }
    return description;
}

void CPeaceOffer::BuildEligibleVassals(CCountryTag const& first, CCountryTag const& second,
                                       CList<CCountryTag>& vassals)
{
    // This recomputes the givers and takers of this object, which is why the function is not const
    // and why AreTermsEligible runs it on a copy.
    SetGiversAndTakers(first, second);
    CCountry const* const pGiver = CountryOfCurrentGame(GetFirstGiver());
    if (pGiver == nullptr)
    {
        return;
    }
    CCountryDataBase const* const pDataBase = CCountryDataBase::AccessInstance();
    // Every country id of the database is tried and kept when the first giver's relation to it
    // reports IsLeadingVassal; the vassals of other givers are not looked at.
    for (int32_t id = 0; id < pDataBase->GetCount(); ++id)
    {
        CCountryTag const tag = pDataBase->IDToTag(id);
        CDiplomacyStatus const* const pStatus = pGiver->FindRelation(tag);
        if (pStatus != nullptr && pStatus->IsLeadingVassal())
        {
            vassals.Append(tag);
        }
    }
}

void CPeaceOffer::BuildEligibleNations(CCountryTag const& first, CCountryTag const& second,
                                       CList<CCountryTag>& nations)
{
    SetGiversAndTakers(first, second);
    CCountry const* const pGiver = CountryOfCurrentGame(GetFirstGiver());
    if (pGiver == nullptr)
    {
        return;
    }
    for (CCountryTag const& candidate : pGiver->GetPossibleVassals())
    {
        CCountry const* const pCandidate = CountryOfCurrentGame(candidate);
        // A candidate already in the list, whether the caller put it there or an earlier pass
        // added it, is not added twice.
        if (pCandidate == nullptr || IsListed(nations, candidate))
        {
            continue;
        }
        // One core is enough: a candidate qualifies when any of its cores not already demanded as
        // a province is controlled by the giver or by a taker, and the break keeps it from being
        // appended once per such core.
        for (int32_t id : pCandidate->GetCoreProvinces())
        {
            CProvince const* const pProvince = ProvinceOfCurrentGame(id);
            if (pProvince == nullptr || ContainsProvince(pProvince))
            {
                continue;
            }
            CCountryTag const& controller = pProvince->GetController();
            if (controller == pGiver->GetCountryTag() || IsListed(m_Takers, controller))
            {
                nations.Append(candidate);
                break;
            }
        }
    }
}

void CPeaceOffer::BuildEligibleCores(CCountryTag const& first, CCountryTag const& second, CList<CProvince*>& cores)
{
    SetGiversAndTakers(first, second);
    CCountry const* const pGiver = CountryOfCurrentGame(GetFirstGiver());
    if (pGiver == nullptr)
    {
        return;
    }
    for (int32_t id : pGiver->GetCoreProvinces())
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        // The candidates are the giver's cores that it no longer owns; cores it still owns are
        // never offered as claims.
        if (pProvince != nullptr && pProvince->GetOwner() != pGiver->GetCountryTag())
        {
            cores.Append(pProvince);
        }
    }
}

void CPeaceOffer::BuildEligibleProvinces(CCountryTag const& first, CCountryTag const& second,
                                         CList<CProvince*>& provinces)
{
    SetGiversAndTakers(first, second);
    // Unlike the other Build functions this walks every giver, not just the first.
    for (CCountryTag const& giver : m_Givers)
    {
        CCountry const* const pGiver = CountryOfCurrentGame(giver);
        if (pGiver == nullptr)
        {
            continue;
        }
        for (int32_t id : pGiver->GetOwnedProvinces())
        {
            CProvince* const pProvince = ProvinceOfCurrentGame(id);
            if (pProvince == nullptr)
            {
                continue;
            }
            CCountry const* const pOwner = CountryOfCurrentGame(pProvince->GetOwner());
            // The capital of the province's owner is never a candidate.
            if (pOwner != nullptr && pOwner->GetCapital() == id)
            {
                continue;
            }
            // A province that is a core of any country to release is left out; GetReleaseCost
            // already prices it with that release.
            bool coreOfReleased = false;
            for (CCountryTag const& released : m_CountriesToRelease)
            {
                coreOfReleased = coreOfReleased || pProvince->IsCore(released);
            }
            if (coreOfReleased)
            {
                continue;
            }
            CCountryTag const& controller = pProvince->GetController();
            bool takerCore = false;
            for (CCountryTag const& taker : m_Takers)
            {
                takerCore = takerCore || pProvince->IsCore(taker);
            }
            // A province qualifies when a taker controls it, or when it is a core of some taker
            // and is controlled by the tag REB or by this giver; a taker's core held by a third
            // country is left out.
            bool const rebelsOrGiverHold = controller.IsTag("REB") || controller == giver;
            if (IsListed(m_Takers, controller) || (takerCore && rebelsOrGiverHold))
            {
                provinces.Append(pProvince);
            }
        }
    }
}

bool CPeaceOffer::AreTermsEligible(CCountryTag const& first, CCountryTag const& second) const
{
    // Terms that failed to read, negative gold and gold above MOST_GOLD fail before any candidate
    // is built; SetGold never stores a negative, but ReadMember reads the gold as it stands.
    if (m_bUnreadableTerms || m_nGold < 0 || m_nGold > MOST_GOLD)
    {
        return false;
    }
    // Annexation stands for the giver only where the taker could annex it
    // from this war, as the peace window and the computer offer it.
    if (m_bAnnex)
    {
        // In a demand the first takes and the second gives; otherwise the roles swap, as in
        // SetGiversAndTakers.
        CCountry const* const pTaker = CountryOfCurrentGame(m_bDemand ? first : second);
        if (pTaker == nullptr || !pTaker->CanAnnexFromWar(m_bDemand ? second : first))
        {
            return false;
        }
    }
    // The Build functions recompute givers and takers, so they run on a copy; this offer's own
    // givers and takers stay as they were, which keeps the method const.
    CPeaceOffer candidates(*this);
    CList<CProvince*> provinces;
    candidates.BuildEligibleProvinces(first, second, provinces);
    CList<CProvince*> cores;
    candidates.BuildEligibleCores(first, second, cores);
    CList<CCountryTag> vassals;
    candidates.BuildEligibleVassals(first, second, vassals);
    CList<CCountryTag> nations;
    candidates.BuildEligibleNations(first, second, nations);
    // Each term list is matched against its own candidates, and the first failure ends the check;
    // the conversion, vassal and union flags are not checked here.
    return TakeEach(m_Provinces, provinces) && TakeEach(m_CoreClaims, cores) &&
           TakeEach(m_VassalsToCancel, vassals) && TakeEach(m_CountriesToRelease, nations);
}

void CPeaceOffer::WriteMembers(CWriter& writer) const
{
    // The base members come first, then one key per entry of each list, with provinces written by
    // id and countries by tag. Givers, takers and the unreadable flag are not saved, and terms
    // dropped while reading are no longer in the lists to write.
    CPersistent::WriteMembers(writer);
    WriteMemberValue(writer, KEYWORD_DEMAND, m_bDemand);
    WriteMemberValue(writer, KEYWORD_ANNEX, m_bAnnex);
    WriteMemberValue(writer, KEYWORD_BETTER, m_bBetter);
    WriteMemberValue(writer, KEYWORD_RELIGION, m_bConversion);
    WriteMemberValue(writer, KEYWORD_VASSAL, m_bVassal);
    WriteMemberValue(writer, KEYWORD_UNION, m_bUnion);
    WriteMemberValue(writer, KEYWORD_TREASURY, m_nGold);
    for (CProvince const* pProvince : m_Provinces)
    {
        WriteMemberValue(writer, KEYWORD_PROVINCE, pProvince->GetID());
    }
    for (CProvince const* pProvince : m_CoreClaims)
    {
        WriteMemberValue(writer, KEYWORD_CORE, pProvince->GetID());
    }
    for (CCountryTag const& tag : m_VassalsToCancel)
    {
        WriteMemberValue(writer, KEYWORD_RELEASEVASSAL, tag);
    }
    for (CCountryTag const& tag : m_CountriesToRelease)
    {
        WriteMemberValue(writer, KEYWORD_COUNTRY, tag);
    }
}

void CPeaceOffer::ReadProvince(CReader& reader, CList<CProvince*>& list, char const* what)
{
    int32_t id = 0;
    ReadMemberValue(reader, id);
    // An id the game knows adds its province; any other id is logged, nothing is appended and the
    // offer is marked unreadable, while terms read before and after it stay.
    if (CProvince* const pProvince = ProvinceOfCurrentGame(id))
    {
        list.Append(pProvince);
        return;
    }
    Log(__FILE__, __LINE__, GameError.GetKey()) << "Peace terms name " << what << " " << id
                                                << ", which is no province of the game" << std::endl;
    // Nothing in this file clears the flag once it is set, and both the copy constructor and
    // operator= pass it on.
    m_bUnreadableTerms = true;
}

void CPeaceOffer::ReadCountry(CReader& reader, CList<CCountryTag>& list, char const* what)
{
    CString text;
    ReadMemberValue(reader, text);
    CCountryDataBase const* const pDataBase = CCountryDataBase::AccessInstance();
    // Without a country database the tag stays the default one, so the term is rejected like an
    // unknown name.
    CCountryTag const tag = pDataBase != nullptr ? pDataBase->GetTag(text.GetCharPtr()) : CCountryTag();
    // The term needs both an existing country and a valid tag; otherwise the text is logged
    // exactly as it was read.
    if (CountryOfCurrentGame(tag) != nullptr && tag.IsValid())
    {
        list.Append(tag);
        return;
    }
    Log(__FILE__, __LINE__, GameError.GetKey())
        << "Peace terms name " << what << " " << text << ", which is no country of the game" << std::endl;
    m_bUnreadableTerms = true;
}

void CPeaceOffer::ReadMember(CReader& reader, int key)
{
    // Each list key appends one entry, so repeated keys add up and reading into an offer that
    // already has terms adds to them, while the flags and the gold are overwritten.
    switch (key)
    {
    case KEYWORD_DEMAND:
        ReadMemberValue(reader, m_bDemand);
        break;
    case KEYWORD_ANNEX:
        ReadMemberValue(reader, m_bAnnex);
        break;
    case KEYWORD_BETTER:
        ReadMemberValue(reader, m_bBetter);
        break;
    case KEYWORD_RELIGION:
        ReadMemberValue(reader, m_bConversion);
        break;
    case KEYWORD_VASSAL:
        ReadMemberValue(reader, m_bVassal);
        break;
    case KEYWORD_UNION:
        ReadMemberValue(reader, m_bUnion);
        break;
    case KEYWORD_TREASURY:
        // Read as it stands, not through SetGold, so a negative amount from a save reaches
        // AreTermsEligible, which rejects it.
        ReadMemberValue(reader, m_nGold);
        break;
    case KEYWORD_PROVINCE:
        ReadProvince(reader, m_Provinces, "the province");
        break;
    case KEYWORD_CORE:
        ReadProvince(reader, m_CoreClaims, "the core");
        break;
    case KEYWORD_RELEASEVASSAL:
        ReadCountry(reader, m_VassalsToCancel, "the vassal");
        break;
    case KEYWORD_COUNTRY:
        ReadCountry(reader, m_CountriesToRelease, "the country");
        break;
    default:
        // Keys this class does not handle go to the base class.
        CPersistent::ReadMember(reader, key);
        break;
    }
}
