// CCardinal and CPapacy.
#include "game/messages/worldnews.h"
#include "game/world/papacy.h"

#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/tokens.h"
#include "engine/data/writer.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

// A process-wide counter, used and then advanced by each SetHistoricalID. Reading a cardinal with
// its own identity does not move it.
int32_t CCardinal::_nHistoricalCardinalIndex = 1;

namespace
{
constexpr CRandom::EDebugRandom RANDOM_PAPACY = 24;
// The curia's controller counts this much besides his cardinals, so that he keeps a tie.
CFixedPoint const CONTROLLER_SHARE = CFixedPoint(fixed().SetUnderlyingValue(250));
// A controller outside the papacy sells his cardinal for this fraction of the price.
constexpr int32_t FOREIGN_PRICE_DIVISOR = 25;
// Bounds for GetBribeChance: any total at or below 0 becomes MIN_BRIBE_CHANCE, and any total above
// 95 becomes MAX_BRIBE_CHANCE.
constexpr int32_t MIN_BRIBE_CHANCE = 1;
constexpr int32_t MAX_BRIBE_CHANCE = 95;
// The tag looked up in MakeNewCardinal to control a cardinal whose home's owner does not play with
// the papacy.
char const PAPAL_TAG[] = "PAP";
char const MISSIONARY_COST_KEY[] = "missionary_cost";

// Both overloads answer false for null, so a missing religion or country counts as outside the
// papacy.
bool PlaysWithPapacy(CReligion const* pReligion)
{
    return pReligion != nullptr && pReligion->CanPlayWithPapacy();
}

bool PlaysWithPapacy(CCountry const* pCountry)
{
    return pCountry != nullptr && PlaysWithPapacy(pCountry->GetReligion());
}

// Falls back to a default CFixedPoint when the defines are not available.
CFixedPoint DiplomacyDefine(CDefines::DiplomacyDefines index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint();
}

// No country, or a country without a current monarch, counts as skill 0.
int32_t DiplomaticSkill(CCountry const* pCountry)
{
    CMonarch const* const pRuler = pCountry != nullptr ? pCountry->GetCurrentMonarch() : nullptr;
    return pRuler != nullptr ? pRuler->GetDiplomaticSkill() : 0;
}

// What the culture of the cardinal's home is worth to the briber.
int32_t CultureBonus(CCountry const& briber, CCulture const* pCulture)
{
    CCulture const* const pPrimary = briber.GetPrimaryCulture();
    if (pCulture == nullptr)
    {
        return 0;
    }
    if (pCulture == pPrimary)
    {
        return 10;
    }
    // Cultures match by group only when the primary culture has a group, so two cultures without
    // groups never count as related.
    if (pPrimary != nullptr && pPrimary->GetGroup() != nullptr && pCulture->GetGroup() == pPrimary->GetGroup())
    {
        return 5;
    }
    return briber.IsAcceptedCulture(pCulture) ? 5 : 0;
}

// A province of the papacy's religions, owned by a country, on the continent
// of its owner's capital, weighs once, and for an owner of the papacy's
// religions its base tax times the owner's missionaries more; 0 otherwise.
int64_t CardinalWeight(CProvince const& province, CMap const& map)
{
    CCountryTag const& owner = province.GetOwner();
    if (!owner.IsValid() || !PlaysWithPapacy(province.GetReligion()))
    {
        return 0;
    }
    CCountry const* const pOwner = CountryOfCurrentGame(owner);
    if (pOwner == nullptr ||
        map.GetProvinceContinent(province.GetID()) != map.GetProvinceContinent(pOwner->GetCapital()))
    {
        return 0;
    }
    // For example, with base tax 8 and a missionaries modifier of 0.5, the extra is 4 and the
    // weight is 5. A non-papal owner's province weighs just 1.
    int64_t weight = 1;
    if (PlaysWithPapacy(pOwner))
    {
        CFixedPoint const extra = province.GetBaseTax() * pOwner->GetGlobalModifier().GetValue(MODIFIER_MISSIONARIES);
        // Extras that truncate to 0 or below add nothing, so the weight never drops under 1.
        weight += extra.GetTruncated() > 0 ? extra.GetTruncated() : 0;
    }
    return weight;
}

// The country's count of cardinals follows each birth and death at once, as
// after a load, so that a loaded game goes on like the saved one.
void RecountCardinals(CCountryTag const& tag)
{
    // An invalid tag or an unknown country is passed over.
    if (CCountry* const pCountry = tag.IsValid() ? CountryOfCurrentGame(tag) : nullptr)
    {
        pCountry->RefreshKnowledge();
    }
}

// The country's modifier and manpower follow a change of the curia.
void RecountCuriaController(CCountryTag const& tag)
{
    if (!tag.IsValid())
    {
        return;
    }
    if (CCountry* const pCountry = CountryOfCurrentGame(tag))
    {
        pCountry->CalculateModifier();
        pCountry->CalcMaxManpower();
    }
}

// A country of the database named exactly, or "---"; false for anything else.
bool ReadControllerTag(CReader& reader, CCountryTag& tag)
{
    // A block cannot be a tag; it is reported and skipped whole, and the tag is left as it was.
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return false;
    }
    CString text;
    reader.Read(text);
    if (text == CString("---"))
    {
        tag = CCountryTag();
        return true;
    }
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    CCountryTag const found = pCountries->GetTag(text.GetCharPtr());
    // GetTag may return a tag for text that names no country. IsTag confirms an exact match, and
    // IDs of 0 or at or past the count are refused. On refusal the previous tag stays.
    if (!found.IsTag(text.GetCharPtr()) || found.GetID() <= 0 || found.GetID() >= pCountries->GetCount())
    {
        reader.ReportMalformed();
        return false;
    }
    tag = found;
    return true;
}
} // namespace

void CCardinal::SetHistoricalID()
{
    // Registers the identity under the cardinal type, and each call uses up one number.
    Create(CID(IDENTITY_TYPE, static_cast<uint32_t>(_nHistoricalCardinalIndex)), CString());
    ++_nHistoricalCardinalIndex;
}

void CCardinal::ReadMember(CReader& reader, int key)
{
    int value = 0;
    switch (key)
    {
    case KEYWORD_NAME:
        reader.Read(m_Name);
        return;
    case KEYWORD_CONTROLLER:
        ReadControllerTag(reader, m_Controller);
        return;
    case KEYWORD_LOCATION:
    {
        reader.Read(value);
        CMap const* const pMap = CMap::AccessInstance();
        // The location must be a province number from 1 to below the map's maximum that holds a
        // province. Otherwise the previous home is kept.
        if (value <= 0 || value >= pMap->GetMaxNumberOfProvinces() ||
            pMap->GetProvinces()[static_cast<size_t>(value)] == nullptr)
        {
            reader.ReportMalformed();
            return;
        }
        m_pHome = pMap->GetProvinces()[static_cast<size_t>(value)];
        return;
    }
    case KEYWORD_BADBOY:
        reader.Read(value);
        // A negative count is refused, so m_nChanges stays non-negative after a read.
        if (value < 0)
        {
            reader.ReportMalformed();
            return;
        }
        m_nChanges = value;
        return;
    default:
        CReferenceObject::ReadMember(reader, key);
        // The base reads every other key. Only an ID key with a non-null identity goes on to be
        // checked and registered.
        if (key != KEYWORD_ID || GetID().IsNull())
        {
            return;
        }
        // Only a cardinal's identity is registered: another type would take
        // the place of an object of another kind.
        if (GetID().GetType() != IDENTITY_TYPE || GetID().GetID() == 0)
        {
            reader.ReportMalformed();
            // Resets the reference part to a default object, dropping the identity just read.
            CReferenceObject::operator=(CReferenceObject());
            return;
        }
        Create(GetID(), CString());
        return;
    }
}

void CCardinal::SetNewController(CCountryTag const& tag)
{
    // The first controller is free, and every later assignment counts as a change, even to the
    // same tag. Both GetBribePrice and GetBribeChance grow or shrink with this count.
    if (m_Controller.IsValid())
    {
        ++m_nChanges;
    }
    m_Controller = tag;
}

void CCardinal::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_NAME, m_Name);
    writer.Write(KEYWORD_LOCATION, m_pHome != nullptr ? static_cast<int>(m_pHome->GetID()) : 0);
    // A zero count is left out, and ReadMember leaves m_nChanges untouched when the key is absent.
    if (m_nChanges != 0)
    {
        writer.Write(KEYWORD_BADBOY, static_cast<int>(m_nChanges));
    }
    writer.Write(KEYWORD_CONTROLLER, m_Controller.GetTagString());
    CReferenceObject::WriteMembers(writer);
}

// Say BRIBE_PRICE_BASE is 100, BRIBE_PRICE_2 is 20 and BRIBE_PRICE_3 is 10. A briber owning the
// home pays 80, and 2 changes make it 100. A missionary_cost of -0.1 gives 90, and a controller
// outside the papacy divides that by 25, giving 3.6.
CFixedPoint CCardinal::GetBribePrice(CCountryTag const& tag) const
{
    CFixedPoint price = DiplomacyDefine(CDefines::BRIBE_PRICE_BASE);
    if (m_pHome != nullptr && m_pHome->GetOwner() == tag)
    {
        price -= DiplomacyDefine(CDefines::BRIBE_PRICE_2);
    }
    price += DiplomacyDefine(CDefines::BRIBE_PRICE_3) * static_cast<float>(m_nChanges);
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    CModifierDefinition const* const pCostKind = CModifier::FindDefinition(CString(MISSIONARY_COST_KEY));
    CFixedPoint const cost = pCountry != nullptr && pCostKind != nullptr
                                 ? pCountry->GetGlobalModifier().GetValue(pCostKind->GetIndex())
                                 : CFixedPoint();
    price *= CFixedPoint(1) + cost;
    if (!PlaysWithPapacy(CountryOfCurrentGame(m_Controller)))
    {
        price /= CFixedPoint(FOREIGN_PRICE_DIVISOR);
    }
    return price;
}

// Worked example: missionaries 1 gives 25, briber badboy 3 gives 22, holder badboy 5 gives 27, and
// prestige 0.5 gives 32. Skills 6 against 4 give 34, the primary culture gives 44, 2 changes give
// 42, and owning the home gives 62. A missing holder counts as outside the papacy and adds 99.
int32_t CCardinal::GetBribeChance(CCountryTag const& tag) const
{
    CCountry const* const pBriber = CountryOfCurrentGame(tag);
    if (pBriber == nullptr)
    {
        return MIN_BRIBE_CHANCE;
    }
    CCountry const* const pHolder = CountryOfCurrentGame(m_Controller);
    int32_t chance = (CFixedPoint(5) * pBriber->GetGlobalModifier().GetValue(MODIFIER_MISSIONARIES)).GetTruncated() + 20;
    chance -= pBriber->GetBadboy().GetTruncated();
    chance += pHolder != nullptr ? pHolder->GetBadboy().GetTruncated() : 0;
    chance += (CFixedPoint(10) * pBriber->GetPrestige()).GetTruncated();
    chance += DiplomaticSkill(pBriber) - DiplomaticSkill(pHolder);
    chance += CultureBonus(*pBriber, m_pHome != nullptr ? m_pHome->GetCulture() : nullptr);
    chance -= m_nChanges;
    if (!PlaysWithPapacy(pHolder))
    {
        chance += 99;
    }
    if (m_pHome != nullptr && m_pHome->GetOwner() == tag)
    {
        chance += 20;
    }
    if (chance <= 0)
    {
        return MIN_BRIBE_CHANCE;
    }
    return chance > MAX_BRIBE_CHANCE ? MAX_BRIBE_CHANCE : chance;
}

bool CCardinal::CanBeBribedBy(CCountryTag const& tag) const
{
    // IDs are compared, not whole tags, so the controller can never bribe his own cardinal.
    if (tag.GetID() == m_Controller.GetID())
    {
        return false;
    }
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr && pCountry->GetTreasury() >= GetBribePrice(tag);
}

// The papacy owns its cardinals, also those of a game that was never cleared.
CPapacy::~CPapacy()
{
    Clear();
}

// The papacy takes ownership, so Clear and the destructor delete the cardinal. Null is ignored.
void CPapacy::AddCardinal(CCardinal* pCardinal)
{
    if (pCardinal != nullptr)
    {
        m_Cardinals.Append(pCardinal);
    }
}

void CPapacy::Clear()
{
    for (CCardinal* pCardinal : m_Cardinals)
    {
        delete pCardinal;
    }
    m_Cardinals.RemoveAll();
    // An invalid controller makes the next DailyUpdate seat a fresh college.
    m_CuriaController = CCountryTag();
}

int32_t CPapacy::GetDeathOdds()
{
    int32_t const odds = DiplomacyDefine(CDefines::CARDINAL_DEATH_ODDS).GetTruncated();
    // Values below MIN_DEATH_ODDS are replaced by DEFAULT_DEATH_ODDS for every call, not only the
    // one that logs.
    if (odds >= MIN_DEATH_ODDS)
    {
        return odds;
    }
    // Told once, not on every day that uses it.
    if (!m_bReportedDeathOdds)
    {
        m_bReportedDeathOdds = true;
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "CARDINAL_DEATH_ODDS of " << odds << " is below " << MIN_DEATH_ODDS
            << ": the cardinals die by odds of " << DEFAULT_DEATH_ODDS << " instead";
    }
    return DEFAULT_DEATH_ODDS;
}

bool CPapacy::MakeNewCardinal()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return false;
    }
    CMap const& map = *CMap::AccessInstance();
    // Each province's weight stands for as many entries of one list in province order.
    std::vector<CProvince*> homes;
    std::vector<int64_t> ends;
    int64_t total = 0;
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        int64_t const weight = pProvince != nullptr ? CardinalWeight(*pProvince, map) : 0;
        if (weight > 0)
        {
            total += weight;
            homes.push_back(pProvince);
            ends.push_back(total);
        }
    }
    if (total == 0)
    {
        return false;
    }
    // With weights 3, 1 and 2 the ends are 3, 4 and 6, and the total is 6. Entry 3 passes
    // ends[0]=3 and stops at ends[1]=4, choosing the second province. Entries 0 to 2 pick the
    // first province and 4 to 5 the third.
    int64_t const entry = CRandom::GetInteger(RANDOM_PAPACY) % total;
    size_t chosen = 0;
    while (ends[chosen] <= entry)
    {
        ++chosen;
    }
    CProvince* const pHome = homes[chosen];
    CCountry const* const pOwner = CountryOfCurrentGame(pHome->GetOwner());

    auto pCardinal = std::make_unique<CCardinal>();
    pCardinal->SetHome(pHome);
    pCardinal->SetHistoricalID();
    // The home's owner controls the cardinal when it plays with the papacy; otherwise the
    // PAPAL_TAG country does.
    pCardinal->SetNewController(PlaysWithPapacy(pOwner) ? pHome->GetOwner()
                                                        : CCountryDataBase::AccessInstance()->GetTag(PAPAL_TAG));
    // The name comes from the owner's leader names, picked by a second draw. Without names, the
    // owner's tag string is used.
    CArray<CString> const* const pNames = pOwner != nullptr ? &pOwner->GetLeaderNames() : nullptr;
    if (pNames != nullptr && !pNames->empty())
    {
        int32_t const r = CRandom::GetInteger(RANDOM_PAPACY);
        pCardinal->SetName((*pNames)[static_cast<size_t>(r) % pNames->size()]);
    }
    else
    {
        pCardinal->SetName(pHome->GetOwner().GetTagString());
    }
    // The controller is read before release, because the list then owns the cardinal and the
    // unique pointer is empty.
    CCountryTag const controller = pCardinal->GetController();
    m_Cardinals.Append(pCardinal.release());
    RecountCardinals(controller);
    return true;
}

// Each cardinal scores 1 for his controller, and the sitting controller also gets
// CONTROLLER_SHARE. So 3 cardinals plus the share beat a rival's 3, and only 4 take the curia.
// Among others with equal scores, the strict comparison keeps the lowest ID.
CCountryTag CPapacy::GetHighestAmount() const
{
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    int32_t const count = pCountries->GetCount();
    std::vector<CFixedPoint> scores(static_cast<size_t>(count > 0 ? count : 0));
    auto const inRange = [count](int32_t id) { return id >= 0 && id < count; };
    if (inRange(m_CuriaController.GetID()))
    {
        scores[static_cast<size_t>(m_CuriaController.GetID())] = CONTROLLER_SHARE;
    }
    for (CCardinal const* pCardinal : m_Cardinals)
    {
        int32_t const id = pCardinal->GetController().GetID();
        if (inRange(id))
        {
            scores[static_cast<size_t>(id)] += CFixedPoint(1);
        }
    }
    int32_t best = -1;
    CFixedPoint bestScore;
    for (int32_t id = 0; id < count; ++id)
    {
        if (scores[static_cast<size_t>(id)] > bestScore)
        {
            best = id;
            bestScore = scores[static_cast<size_t>(id)];
        }
    }
    // No score above the starting value, or the sitting controller on top, leaves the curia
    // unchanged.
    if (best < 0 || best == m_CuriaController.GetID())
    {
        return m_CuriaController;
    }
    // The tag as the cardinals hold it: while two countries exchange their
    // tags the database's entries are briefly out of step.
    for (CCardinal const* pCardinal : m_Cardinals)
    {
        if (pCardinal->GetController().GetID() == best)
        {
            return pCardinal->GetController();
        }
    }
    return m_CuriaController;
}

void CPapacy::DailyUpdate()
{
    // A new game seats its first college.
    if (!m_CuriaController.IsValid())
    {
        // Stops at COLLEGE_SIZE or as soon as no province qualifies. If none qualifies at all, the
        // controller stays invalid and seating is tried again the next day.
        while (m_Cardinals.GetCount() < COLLEGE_SIZE && MakeNewCardinal())
        {
        }
        m_CuriaController = GetHighestAmount();
    }
    // Each cardinal dies when the draw modulo the odds is at most 1, and only once MakeNewCardinal
    // has appended his successor.
    int32_t const odds = GetDeathOdds();
    CList<CCardinal*>::Iterator it = m_Cardinals.GetHead();
    while (it.IsValid())
    {
        // A cardinal drawn to die lives on until a successor can be made.
        if (CRandom::GetInteger(RANDOM_PAPACY) % odds > 1 || !MakeNewCardinal())
        {
            ++it;
            continue;
        }
        // The successor stands at the tail and is walked too.
        CList<CCardinal*>::Iterator const dead = it;
        // The walk moves on before the removal, so the iterator never points at the removed entry.
        ++it;
        CCardinal* const pDead = *dead;
        // The tail is the successor that MakeNewCardinal just appended.
        worldnews::TellCardinalDeath(*pDead, **m_Cardinals.GetTail());
        CCountryTag const controller = pDead->GetController();
        m_Cardinals.Remove(dead);
        delete pDead;
        // The recount runs after the deletion, so the controller's count no longer includes the
        // dead cardinal.
        RecountCardinals(controller);
    }
    // The control of the curia is settled once, after all deaths and successions of the day.
    DetermineController();
}

void CPapacy::DetermineController()
{
    CCountryTag const highest = GetHighestAmount();
    // IDs are compared, so the same country under a changed tag string does not count as a new
    // controller.
    if (highest.GetID() == m_CuriaController.GetID())
    {
        return;
    }
    CCountryTag const old = m_CuriaController;
    m_CuriaController = highest;
    // Both the losing and the winning country recompute their modifier and manpower. News goes out
    // only when control actually moves.
    RecountCuriaController(old);
    RecountCuriaController(highest);
    worldnews::TellCuriaController(highest);
}

void CPapacy::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_CONTROLLER, m_CuriaController.GetTagString());
    // Cardinals are written in list order, and ReadMember appends them back in that order.
    for (CCardinal const* pCardinal : m_Cardinals)
    {
        writer.Write(KEYWORD_CARDINAL, *pCardinal);
    }
}

void CPapacy::ReadMember(CReader& reader, int key)
{
    switch (key)
    {
    case KEYWORD_CONTROLLER:
        // A malformed controller leaves the previous one in place.
        ReadControllerTag(reader, m_CuriaController);
        return;
    case KEYWORD_CARDINAL:
    {
        if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        // The cardinal is read into an owned object and then handed to the list, which deletes it
        // in Clear.
        auto pCardinal = std::make_unique<CCardinal>();
        reader.Read(*pCardinal);
        m_Cardinals.Append(pCardinal.release());
        return;
    }
    default:
        CPersistent::ReadMember(reader, key);
        return;
    }
}
