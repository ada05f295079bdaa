// CProvince: who has discovered the province, how knowledge spreads, terra incognita and fog of war.
#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// The renderer's switches; they change only what this machine's map shows.
bool _bTerraIncognita = true;
// Read only by HasFOW. FOW keeps each province's own m_bFogged as set whatever this switch says,
// so turning the switch back on brings back each province's fog.
bool _bFogOfWar = true;

// Redraw kinds passed to the graphics owner's SetNeedsUpdate together with the province id.
constexpr uint32_t REDRAW_FOG_OF_WAR = 2;
constexpr uint32_t REDRAW_TERRA_INCOGNITA = 4;

// Knowledge spreads through a technology group after 50 years and through a religion after 100.
constexpr int GROUP_SPREAD_YEARS = 50;
constexpr int RELIGION_SPREAD_YEARS = 100;
// A spread date in the first century stands for a discovery "since always" (the
// history's start); the religion learns it in this year instead.
constexpr int EARLY_SPREAD_YEAR = 1503;

// Returns an invalid tag when no game state exists, so comparisons against it find no local
// player.
CCountryTag LocalPlayer()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
}

// Compares by numeric id. It is false while there is no valid local player, so with no game loaded
// no discovery touches the template's terra incognita flag.
bool DiscoveryIsLocalPlayer(CCountryTag const& tag)
{
    CCountryTag const player = LocalPlayer();
    return player.IsValid() && player.GetID() == tag.GetID();
}
} // namespace

// Setting a switch requests no redraw and updates no template here; UpdateTerraIncognita is what
// carries the terra incognita switch into the template.
void CProvince::SetTerraIncognitaSwitch(bool on)
{
    _bTerraIncognita = on;
}

bool CProvince::GetTerraIncognitaSwitch()
{
    return _bTerraIncognita;
}

void CProvince::SetFogOfWarSwitch(bool on)
{
    _bFogOfWar = on;
}

bool CProvince::GetFogOfWarSwitch()
{
    return _bFogOfWar;
}

// The game's rules read the discovered bit itself: the terra incognita switch
// is a setting of one machine and must not change what any machine computes.
bool CProvince::IsDiscovered(CCountryTag const& tag) const
{
    // Ids at or beyond the vector's current size count as undiscovered, since the vector grows
    // only when Discover sets a bit; a negative id is never discovered.
    int32_t const index = tag.GetID();
    return index >= 0 && static_cast<size_t>(index) < m_DiscoveredBy.size() &&
           m_DiscoveredBy[static_cast<size_t>(index)] != 0;
}

bool CProvince::IsDiscoveredOnMap(CCountryTag const& tag) const
{
    // With the switch off every province shows as discovered to every tag; with it on the real bit
    // decides.
    return !_bTerraIncognita || IsDiscovered(tag);
}

void CProvince::Discover(CCountryTag const& tag)
{
    int32_t const index = tag.GetID();
    CCountryDataBase* const pDatabase = CCountryDataBase::GetInstance();
    int32_t const count = pDatabase != nullptr ? pDatabase->GetCount() : 0;
    // Id 0 is accepted even when the database is missing or empty (count 0); any other id must be
    // below the count. E.g. count 5: ids 0 to 4 pass, while 5 and -1 are ignored.
    if (index < 0 || (index >= count && index != 0))
    {
        return;
    }
    // The vector grows to index+1 and pads the new slots with 0 (undiscovered). E.g. id 7 on a
    // vector of length 3 gives length 8 with only slot 7 set.
    if (static_cast<size_t>(index) >= m_DiscoveredBy.size())
    {
        m_DiscoveredBy.resize(static_cast<size_t>(index) + 1, 0);
    }
    m_DiscoveredBy[static_cast<size_t>(index)] = 1;
}

void CProvince::Discover(CCountryTag const& tag, CRZ5Date const& date, bool record, bool notify)
{
    bool bWasUnknownLand = false;
    // Only the local player's discovery clears the template's terra incognita flag. The old value
    // is kept so the map is redrawn only when the land was actually unknown before.
    if (DiscoveryIsLocalPlayer(tag) && m_pTemplate != nullptr)
    {
        bWasUnknownLand = m_pTemplate->IsTerraIncognita();
        m_pTemplate->SetTerraIncognita(false);
    }
    Discover(tag);
    if (CCountry const* const pCountry = CountryOfCurrentGame(tag))
    {
        // With force false the dates only move earlier, so a later discovery never pushes a
        // group's or religion's date back.
        ChangeDiscoverDate(pCountry->GetTechnologyGroup(), date, false);
        ChangeDiscoverDate(pCountry->GetReligion(), date, false);
    }
    if (bWasUnknownLand && m_pGraphicsOwner != nullptr)
    {
        m_pGraphicsOwner->SetNeedsUpdate(REDRAW_TERRA_INCOGNITA, m_nID);
    }
    // The history entry is stamped with today's date, not with the date argument.
    if (record)
    {
        Record(KEYWORD_DISCOVERED_BY, tag.GetTagString(), CCurrentGameState::Today());
    }
    CGameState const* const pGame = CCurrentGameState::GetInstance();
    // Only the local player gets the message, and ZoomToProvince is passed as its handler.
    if (notify && pGame != nullptr && CMessage::IsTagSet(tag) && tag == pGame->GetPlayer())
    {
        CMessageHandler& handler = CMessageHandler::AccessInstance();
        CList<CMessageValue> values;
        values.Append(CMessageValue(CString("PROV"), GetName()));
        handler.DoMessage(handler.MakeMessage("DISCOVER", values, tag, this, tag), &handler,
                          &CMessageHandler::ZoomToProvince);
    }
    // Discovering a province of an owned country also reveals that owner's capital with the same
    // arguments. The pCapital != this and IsDiscovered checks end the recursion: the capital's own
    // call finds itself, and a repeat visit finds the tag already set.
    if (CCountry const* const pOwner = CountryOfCurrentGame(m_Owner))
    {
        CProvince* const pCapital = ProvinceOfCurrentGame(pOwner->GetCapital());
        if (pCapital != nullptr && pCapital != this && !pCapital->IsDiscovered(tag))
        {
            pCapital->Discover(tag, date, record, notify);
        }
    }
}

// Unlike Discover, this sets the template flag and asks for a redraw for the local player whatever
// the flag was. Group and religion dates are left untouched, so a ripe date lets SpreadDiscoveries
// mark the tag again.
void CProvince::UnDiscover(CCountryTag const& tag)
{
    if (DiscoveryIsLocalPlayer(tag) && m_pTemplate != nullptr)
    {
        m_pTemplate->SetTerraIncognita(true);
        if (m_pGraphicsOwner != nullptr)
        {
            m_pGraphicsOwner->SetNeedsUpdate(REDRAW_TERRA_INCOGNITA, m_nID);
        }
    }
    int32_t const index = tag.GetID();
    // Ids beyond the vector were never discovered and need no change.
    if (index >= 0 && static_cast<size_t>(index) < m_DiscoveredBy.size())
    {
        m_DiscoveredBy[static_cast<size_t>(index)] = 0;
    }
}

CRZ5Date CProvince::GetDiscoverDate(CTechnologyGroup const* pGroup) const
{
    // A null group reads as EndOfTime, the value that means "never discovered".
    return pGroup != nullptr ? GetDiscoveryDateByGroup(pGroup->GetIndex()) : EndOfTime;
}

void CProvince::ChangeDiscoverDate(CTechnologyGroup const* pGroup, CRZ5Date const& date, bool force)
{
    if (pGroup == nullptr)
    {
        return;
    }
    int32_t const index = pGroup->GetIndex();
    // Keeps the earliest date unless forced. E.g. stored 1450 and date 1480: without force 1450
    // stays, with force 1480 is set.
    if (force || date < GetDiscoveryDateByGroup(index))
    {
        SetDiscoveryDateByGroup(index, date);
    }
}

void CProvince::ChangeDiscoverDate(CReligion const* pReligion, CRZ5Date const& date, bool force)
{
    if (pReligion == nullptr)
    {
        return;
    }
    int32_t const index = pReligion->GetIndex();
    if (force || date < GetDiscoveryDateByReligion(index))
    {
        SetDiscoveryDateByReligion(index, date);
    }
}

bool CProvince::MaySpread(CRZ5Date const& today) const
{
    // A country learns the province only through a group's knowledge at least 50 years old or a religion's at least
    // 100; while neither exists, the walk over every country would find nobody, and changes nothing.
    auto const ripe = [&today](CArray<CRZ5Date> const& dates, int years) {
        for (CRZ5Date const& date : dates)
        {
            // EndOfTime marks a group or religion that never learned of the province, so no years
            // are added to it.
            if (date == EndOfTime)
            {
                continue;
            }
            CRZ5Date spread = date;
            // E.g. a group date of 1400 gives 1450, so from 1450 on the province may spread.
            spread.AddYears(years);
            if (spread <= today)
            {
                return true;
            }
        }
        return false;
    };
    // This covers every group and religion, including those of countries that no longer exist, so
    // it may return true while no country learns; it only serves as a quick exit.
    return ripe(m_DiscoveryDatesByGroup, GROUP_SPREAD_YEARS) || ripe(m_DiscoveryDatesByReligion, RELIGION_SPREAD_YEARS);
}

void CProvince::SpreadDiscoveries(bool silent)
{
    CCountryDataBase* const pDatabase = CCountryDataBase::GetInstance();
    if (pDatabase == nullptr)
    {
        return;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    if (!MaySpread(today))
    {
        return;
    }
    // Index 0 is skipped. Every other country that exists and does not yet know the province is
    // tested.
    for (int32_t index = 1; index < pDatabase->GetCount(); ++index)
    {
        CCountryTag const tag = pDatabase->IDToTag(index);
        CCountry* const pCountry = pDatabase->GetCountry(tag);
        if (pCountry == nullptr || IsDiscovered(tag) || !pCountry->Exists())
        {
            continue;
        }
        bool bLearns = false;
        CTechnologyGroup const* const pGroup = pCountry->GetTechnologyGroup();
        CReligion const* const pReligion = pCountry->GetReligion();
        // Group knowledge that is 50 years old lets the country learn. The ripe date is also
        // handed to the country's religion, and it is kept there only if it is earlier than the
        // religion's date.
        if (pGroup != nullptr && GetDiscoverDate(pGroup) != EndOfTime)
        {
            CRZ5Date spread = GetDiscoverDate(pGroup);
            spread.AddYears(GROUP_SPREAD_YEARS);
            if (spread <= today)
            {
                // Spread years within the first century become 1503 before they reach the
                // religion. E.g. a group date in year 1 spreads at year 51 and hands the religion
                // 1503.
                if (spread.GetYear() <= 100)
                {
                    spread.SetYear(EARLY_SPREAD_YEAR);
                }
                ChangeDiscoverDate(pReligion, spread, false);
                bLearns = true;
            }
        }
        // Religions that can be annexed do not spread knowledge this way. Otherwise a ripe
        // religion date likewise hands its spread date to the country's group; a null group makes
        // that call return at once.
        if (pReligion != nullptr && !pReligion->CanBeAnnexed() &&
            GetDiscoveryDateByReligion(pReligion->GetIndex()) != EndOfTime)
        {
            CRZ5Date spread = GetDiscoveryDateByReligion(pReligion->GetIndex());
            spread.AddYears(RELIGION_SPREAD_YEARS);
            if (spread <= today)
            {
                ChangeDiscoverDate(pGroup, spread, false);
                bLearns = true;
            }
        }
        if (!bLearns)
        {
            continue;
        }
        // Discover passes today to the group and religion, but ChangeDiscoverDate keeps the
        // earlier dates already set. No history record and no message are made for a spread.
        Discover(tag, today, false, false);
        CRZ5Idler* const pIdler = CCurrentGameState::GetInstance()->GetGraphicsOwner();
        // The idler collects the local player's spread discoveries unless the caller asked for
        // silence.
        if (!silent && DiscoveryIsLocalPlayer(tag) && pIdler != nullptr)
        {
            pIdler->AddSpreadDiscovery(this);
        }
    }
}

// Recomputes the template flag from the local player's bit and the switch; with the switch off the
// flag is cleared. No redraw is requested here.
void CProvince::UpdateTerraIncognita()
{
    if (m_pTemplate != nullptr)
    {
        m_pTemplate->SetTerraIncognita(!IsDiscoveredOnMap(LocalPlayer()));
    }
}

void CProvince::FOW(bool fogged)
{
    // The template is always updated, but a redraw is requested only when the province's own
    // fogged state actually changes.
    if (m_pTemplate != nullptr)
    {
        m_pTemplate->SetFogged(fogged);
    }
    bool const bChanged = m_bFogged != fogged;
    m_bFogged = fogged;
    if (bChanged && m_pGraphicsOwner != nullptr)
    {
        m_pGraphicsOwner->SetNeedsUpdate(REDRAW_FOG_OF_WAR, m_nID);
    }
}

bool CProvince::HasFOW() const
{
    // Fog shows only when both the global switch and this province's flag are on.
    return _bFogOfWar && m_bFogged;
}
