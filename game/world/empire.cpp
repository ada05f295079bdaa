// CEmpire: membership flags, electors, the emperor, the princes' modifier and the election.
#include "game/messages/worldnews.h"
#include "game/world/empire.h"

#include <vector>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/country/countryhistoryhooks.h"
#include "game/province/province.h"
#include "game/rules/staticmodifier.h"
#include "game/world/gamestate.h"

namespace
{
// SetPrincesModifier looks this name up in the static modifier database, and GetPrincesModifier
// builds its placeholder from it.
char const PRINCES_MODIFIER[] = "states_in_hre";
// Votes are counted in halves: the emperor's own half vote keeps him a tie.
constexpr int32_t EMPEROR_HALF_VOTES = 1;
// Electors' votes dwarf the emperor's single half vote, so it only settles a tie. An emperor with
// one elector has 201, and a rival with one elector has 200.
constexpr int32_t ELECTOR_HALF_VOTES = 200;
// Below every possible total, so the scan always takes index 0 first and afterwards only strictly
// larger totals. Among equal rivals the lowest id wins.
constexpr int32_t NO_HALF_VOTES = -2000;

// One dated change of the country's history, when a history is installed.
void RecordInHistory(CCountryTag const& tag, int key, CString const& value)
{
    // Does nothing without the country in the current game or an installed record hook. The date
    // is Today(), which is a default date when no game state exists.
    CCountry* const pCountry = CountryOfCurrentGame(tag);
    SCountryHistoryHooks const* const pHooks = CCountry::GetHistoryHooks();
    if (pCountry == nullptr || pHooks == nullptr || pHooks->m_pRecord == nullptr)
    {
        return;
    }
    pHooks->m_pRecord(*pCountry, key, value, CCurrentGameState::Today());
}
} // namespace

CEmpire::CEmpire() = default;

CEmpire::~CEmpire() = default;

void CEmpire::Clear()
{
    // Sized from the current game state's province list, which AccessInstance creates when absent;
    // every flag starts at 0.
    m_MemberFlags.assign(static_cast<size_t>(CCurrentGameState::AccessInstance()->GetMaxNumberOfProvinces()), 0);
    m_Electors.RemoveAll();
    m_Emperor = CCountryTag();
}

void CEmpire::AddMemberProvince(CProvince const* pProvince)
{
    if (pProvince == nullptr || pProvince->GetID() < 0)
    {
        return;
    }
    size_t const index = static_cast<size_t>(pProvince->GetID());
    if (index >= m_MemberFlags.size())
    {
        // New slots between the old end and this id are filled with 0, so only this province
        // becomes a member.
        m_MemberFlags.resize(index + 1, 0);
    }
    m_MemberFlags[index] = 1;
}

void CEmpire::RemoveMemberProvince(CProvince const* pProvince)
{
    // The membership test also bounds-checks the id, so a null, negative or unknown province
    // changes nothing.
    if (IsMemberProvince(pProvince))
    {
        m_MemberFlags[static_cast<size_t>(pProvince->GetID())] = 0;
    }
}

bool CEmpire::IsMemberProvince(CProvince const* pProvince) const
{
    return pProvince != nullptr && pProvince->GetID() >= 0 &&
           static_cast<size_t>(pProvince->GetID()) < m_MemberFlags.size() &&
           m_MemberFlags[static_cast<size_t>(pProvince->GetID())] != 0;
}

int32_t CEmpire::GetNumberOfMemberProvinces() const
{
    int32_t count = 0;
    // Counted by a full scan of the flags, linear in the number of provinces.
    for (uint8_t flag : m_MemberFlags)
    {
        count += flag != 0 ? 1 : 0;
    }
    return count;
}

void CEmpire::SetEmperor(CCountryTag const& tag, bool record)
{
    m_Emperor = tag;
    if (record)
    {
        RecordInHistory(tag, KEYWORD_EMPEROR, tag.GetTagString());
    }
}

bool CEmpire::IsElector(CCountryTag const& tag) const
{
    return m_Electors.Find(tag).IsValid();
}

void CEmpire::AddElector(CCountryTag const& tag, bool record)
{
    // A tag appended twice is counted twice in GetCurrentFavorite's vote.
    m_Electors.Append(tag);
    if (record)
    {
        RecordInHistory(tag, KEYWORD_ELECTOR, CString("yes"));
    }
}

void CEmpire::RemoveElector(CCountryTag const& tag, bool record)
{
    m_Electors.Remove(tag);
    if (record)
    {
        RecordInHistory(tag, KEYWORD_ELECTOR, CString("no"));
    }
}

int32_t CEmpire::GetNumberOfPrinces() const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    if (pGame == nullptr)
    {
        return 0;
    }
    int32_t princes = 0;
    // Index 0 never counts, because CountryOfCurrentGame gives null for ids at or below 0.
    for (int32_t index = 0; index < pCountries->GetCount(); ++index)
    {
        CCountry const* const pCountry = CountryOfCurrentGame(pCountries->IDToTag(index));
        if (pCountry == nullptr || !pCountry->Exists())
        {
            continue;
        }
        // A capital id outside the province list yields null, which is no member.
        if (IsMemberProvince(ProvinceOfCurrentGame(pCountry->GetCapital())))
        {
            ++princes;
        }
    }
    return princes;
}

void CEmpire::SetPrincesModifier()
{
    CStaticModifierDataBase const* const pModifiers = CStaticModifierDataBase::AccessInstance();
    CStaticModifier const* const pSource =
        pModifiers != nullptr ? pModifiers->GetStaticModifier(CString(PRINCES_MODIFIER)) : nullptr;
    if (pSource == nullptr)
    {
        return;
    }
    if (m_pPrincesModifier == nullptr)
    {
        // The database's modifier is copied afresh each time before scaling, so scales don't
        // compound. With 5 princes and then 6, the second call gives the source times 6, not times
        // 30.
        m_pPrincesModifier = std::make_unique<CStaticModifier>(*pSource);
    }
    else
    {
        *m_pPrincesModifier = *pSource;
    }
    *m_pPrincesModifier *= CFixedPoint(GetNumberOfPrinces());
}

CModifier const* CEmpire::GetPrincesModifier()
{
    if (m_pPrincesModifier == nullptr)
    {
        // Until SetPrincesModifier copies the database's modifier over it, this holds one built
        // from the name alone.
        m_pPrincesModifier = std::make_unique<CStaticModifier>(CString(PRINCES_MODIFIER));
    }
    return m_pPrincesModifier.get();
}

CCountryTag CEmpire::GetCurrentFavorite() const
{
    int32_t const count = CCountryDataBase::AccessInstance()->GetCount();
    std::vector<int32_t> halfVotes(static_cast<size_t>(count > 0 ? count : 0), 0);
    // Each total's country as the votes name it.
    std::vector<CCountryTag> candidates(halfVotes.size());
    auto const inRange = [count](int32_t id) { return id >= 0 && id < count; };
    if (m_Emperor.IsValid() && inRange(m_Emperor.GetID()))
    {
        halfVotes[static_cast<size_t>(m_Emperor.GetID())] = EMPEROR_HALF_VOTES;
        candidates[static_cast<size_t>(m_Emperor.GetID())] = m_Emperor;
    }
    for (CCountryTag const& elector : m_Electors)
    {
        CCountry* const pElector = CountryOfCurrentGame(elector);
        if (pElector == nullptr || !pElector->Exists())
        {
            continue;
        }
        // Each elector's preference is worked out anew before it is read, so the vote follows the
        // current state.
        pElector->DeterminePreferredForEmperor();
        CCountryTag const preferred = pElector->GetPreferredForEmperor();
        // A preference whose id lies outside the country database adds nothing.
        if (inRange(preferred.GetID()))
        {
            halfVotes[static_cast<size_t>(preferred.GetID())] += ELECTOR_HALF_VOTES;
            candidates[static_cast<size_t>(preferred.GetID())] = preferred;
        }
    }
    // All totals at 0 crown index 0, "---".
    CCountryTag favourite;
    int32_t best = NO_HALF_VOTES;
    for (size_t id = 0; id < halfVotes.size(); ++id)
    {
        if (halfVotes[id] > best)
        {
            best = halfVotes[id];
            favourite = candidates[id];
        }
    }
    return favourite;
}

void CEmpire::ElectNewEmperor()
{
    CCountryTag const favourite = GetCurrentFavorite();
    CCountry const* const pCountry = CountryOfCurrentGame(favourite);
    // The favourite is installed even when its country does not exist; only the history record is
    // skipped then.
    SetEmperor(favourite, pCountry != nullptr && pCountry->Exists());
    // Told after SetEmperor, so the news sees the new emperor.
    worldnews::TellEmperor(*this);
}
