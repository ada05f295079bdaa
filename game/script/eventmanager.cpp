// CEventManager: reading the event files, the daily roll over countries and provinces, and firing an event for a computer opponent or the local player.
#include "game/script/eventmanager.h"

#include <algorithm>
#include <ctime>
#include <string>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/session/session.h"
#include "engine/system/directorysettings.h"
#include "engine/system/exception.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/rules/datafilereader.h"
#include "game/script/event.h"
#include "game/script/eventscope.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "game/world/rz5idler.h"
#include "port/platform/files.h"

namespace
{
// The country that decides an event: the scope's, else the owner of its province.
CCountryTag DecidingCountry(CGameState const& game, CEventScope const& scope)
{
    // The deciding country comes from the scope alone. A scope with neither a present country nor
    // a province of the game yields an empty tag, which CountryOfGame then turns into null.
    if (scope.HasCountry())
    {
        return scope.GetCountry();
    }
    CProvince const* const pProvince = eventworld::ProvinceOfGame(game, scope.GetProvince());
    return pProvince != nullptr ? pProvince->GetOwner() : CCountryTag();
}
} // namespace

namespace eventworld
{
// A tag that names a country of the game state; null otherwise.
CCountry* CountryOfGame(CGameState const& game, CCountryTag const& tag)
{
    // Id 0 is refused as well as ids past the table, so the placeholder tag never reaches a
    // country; with 50 countries, for example, only ids 1 to 49 are accepted.
    int32_t const id = tag.GetID();
    if (id <= 0 || id >= static_cast<int32_t>(game.GetCountries().size()))
    {
        return nullptr;
    }
    return game.GetCountries()[static_cast<size_t>(id)];
}

CProvince* ProvinceOfGame(CGameState const& game, int32_t id)
{
    // Unlike countries, province 0 is in range here whenever the table has an entry for it.
    if (id < 0 || id >= static_cast<int32_t>(game.GetProvinces().size()))
    {
        return nullptr;
    }
    return game.GetProvinces()[static_cast<size_t>(id)];
}
} // namespace eventworld

std::unique_ptr<CEventManager> CEventManager::_pInstance;

CEventManager::CEventManager() = default;

CEventManager::~CEventManager() = default;

// Made on first use. After UninitialiseInstance the next call makes a fresh, empty manager, whose
// lists stay empty until ReadEvents runs again.
CEventManager& CEventManager::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance.reset(new CEventManager());
    }
    return *_pInstance;
}

void CEventManager::UninitialiseInstance()
{
    _pInstance.reset();
}

std::vector<CString> CEventManager::ListEventFiles()
{
    std::vector<CString> paths;
    // The files come in the order CollectFiles returns them, and their events join the lists in
    // that order.
    for (CDirectorySettings::SCollectedFile const& file :
         CDirectorySettings::Current().CollectFiles(CDirectorySettings::EVENTS, CString(".txt")))
    {
        paths.push_back(file.m_Path);
    }
    return paths;
}

void CEventManager::ReadEvents()
{
    for (CString const& path : ListEventFiles())
    {
        ReadEventFile(path);
    }
}

void CEventManager::ReadEventFile(CString const& path)
{
    std::unique_ptr<CReader> pReader;
    try
    {
        // A file that cannot be opened is logged and passed over, so the other files still load.
        pReader = std::make_unique<CDataFileReader>(path);
    }
    catch (CException const& exception)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Cannot read the event file " << path << ": " << exception.GetInfo() << std::endl;
        return;
    }
    ReadEvents(*pReader, path);
}

void CEventManager::ReadEvents(CReader& reader, CString const& fileName)
{
    int32_t count = 0;
    while (!reader.IsAtFileEnd())
    {
        // The stray brace is consumed before the message is logged. Without ReadToken the reader
        // would stay on it and the loop would never end.
        if (reader.IsAtListEnd())
        {
            // A closing brace with nothing open.
            reader.ReadToken();
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Corrupt Event Table Entry - } in " << fileName << " line " << reader.GetLineNumber() << std::endl;
            continue;
        }
        reader.ReadSimpleStatement();
        CToken const key = reader.GetKey();
        bool const block = reader.GetValue().Match(TOKEN_OPEN_BRACE);
        // Only one of the two event keywords followed by an opening brace starts an event.
        // Anything else, a plain value included, is logged and skipped.
        if (block && key.Match(KEYWORD_COUNTRY_EVENT))
        {
            count += ReadEvent(reader, fileName, m_CountryEvents) ? 1 : 0;
        }
        else if (block && key.Match(KEYWORD_PROVINCE_EVENT))
        {
            count += ReadEvent(reader, fileName, m_ProvinceEvents) ? 1 : 0;
        }
        else
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Corrupt Event Table Entry - " << key.GetText() << " in " << fileName << " line "
                << reader.GetLineNumber() << std::endl;
            // The whole block goes, so that its statements are not taken for events.
            reader.SkipToken();
        }
    }
    // The count holds accepted events only; refused ones are not in it.
    Log(__FILE__, __LINE__, GameSetup.GetKey()) << "Events loaded " << fileName << "' #" << count << std::endl;
}

bool CEventManager::ReadEvent(CReader& reader, CString const& fileName, std::vector<std::unique_ptr<CEvent>>& list)
{
    auto pEvent = std::make_unique<CEvent>();
    pEvent->Read(reader);
    CString const id(static_cast<int>(pEvent->GetEventId()));
    // The event's last line: where a mistake in it is looked for.
    CString const where = fileName + CString(" line ") + CString(static_cast<int>(reader.GetLineNumber()));
    // A repeated id or a block cut off by the end of the file refuses the event: it is dropped and
    // the count does not grow.
    if (pEvent->IsDuplicate())
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Event #" << id << " in " << fileName << " repeats the id of an event read before: it is left out ("
            << where << ")" << std::endl;
        return false;
    }
    if (reader.IsTruncated())
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Event #" << id << " is cut off by the end of " << where << ": it is left out" << std::endl;
        return false;
    }
    // These three checks only warn, and the event joins the list anyway. An event with no options
    // is later passed over by both rolls.
    if (pEvent->GetTitle().IsEmpty())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Event #" << id << " is missing a title in " << where << std::endl;
    }
    if (pEvent->GetDesc().IsEmpty())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Event #" << id << " is missing a desc in " << where << std::endl;
    }
    if (pEvent->GetOptions().empty())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Event #" << id << " has no options in " << where << std::endl;
    }
    list.push_back(std::move(pEvent));
    return true;
}

void CEventManager::ProcessDaily()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    // One scope for the whole day: its own generator carries over from one
    // evaluation to the next.
    CEventScope scope;
    scope.SetDate(pGame->GetDate());
    // The lists alternate: on an odd Julian day only country events are rolled, and on an even one
    // only province events. Each list is therefore rolled every second day, which matches
    // DAYS_PER_ROLL.
    if (pGame->GetDate().GetJulianDay() % 2 != 0)
    {
        RollCountryEvents(scope);
    }
    else
    {
        RollProvinceEvents(scope);
    }
}

void CEventManager::RollCountryEvents(CEventScope& scope)
{
    // Dereferenced without a check because it is reached only through ProcessDaily, which has
    // already returned when there is no game state.
    CCurrentGameState const& game = *CCurrentGameState::GetInstance();
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    int32_t const count = pCountries->GetCount();
    for (auto const& pEvent : m_CountryEvents)
    {
        if (pEvent->GetOptions().empty())
        {
            continue;
        }
        // Ids run over the whole country database. CountryOfGame drops id 0 and any id the game
        // state has no country for, and countries that no longer exist are skipped. Events form
        // the outer loop, so draws are taken event by event.
        for (int32_t id = 0; id < count; ++id)
        {
            CCountryTag const tag = pCountries->IDToTag(id);
            CCountry const* const pCountry = eventworld::CountryOfGame(game, tag);
            if (pCountry == nullptr || !pCountry->Exists())
            {
                continue;
            }
            // Only the country changes between iterations. The province stays 0, and the scope's
            // generator continues from the previous evaluation.
            scope.SetCountry(tag);
            Roll(*pEvent, scope);
        }
    }
}

void CEventManager::RollProvinceEvents(CEventScope& scope)
{
    CCurrentGameState const& game = *CCurrentGameState::GetInstance();
    // Clearing the country makes the province's owner the deciding country when the event fires.
    scope.SetCountry(CCountryTag());
    CMap const* const pMap = CMap::AccessInstance();
    // Ids below the first sea zone are the land provinces.
    int32_t const seaStart = std::min<int32_t>(pMap != nullptr ? pMap->GetSeaStart() : 0,
                                               static_cast<int32_t>(game.GetProvinces().size()));
    for (auto const& pEvent : m_ProvinceEvents)
    {
        if (pEvent->GetOptions().empty())
        {
            continue;
        }
        for (int32_t id = 0; id < seaStart; ++id)
        {
            CProvince const* const pProvince = eventworld::ProvinceOfGame(game, id);
            // Provinces without a present owner are passed over.
            if (pProvince == nullptr || !IsPresentTag(pProvince->GetOwner()))
            {
                continue;
            }
            scope.SetProvince(id);
            Roll(*pEvent, scope);
        }
    }
}

void CEventManager::Roll(CEvent const& event, CEventScope& scope)
{
    // The synchronised draw is taken only when the condition holds. A condition that differs
    // between machines would therefore shift every later draw.
    if (!event.IsValid(scope))
    {
        return;
    }
    float const chance = event.GetChance(scope, DAYS_PER_ROLL);
    float const draw = CRandom::GetNumber(ROLL_RANDOM_SITE);
    // The event fires only when the chance exceeds the draw; an equal value does not fire.
    if (chance > draw)
    {
        TriggerEvent(event, scope);
    }
}

int32_t CEventManager::ChooseOption(CEvent const& event, CEventScope& scope, int32_t draw)
{
    // The first pass sums the weights. The !(sum > 0) test also catches a NaN sum, and a zero or
    // negative sum picks option 0.
    float sum = 0.0f;
    for (auto const& pOption : event.GetOptions())
    {
        sum += pOption->GetAIChance(scope);
    }
    if (!(sum > 0.0f))
    {
        return 0;
    }
    // Each option's share is its weight in hundredths of the sum, truncated. Weights 1, 1, 1 give
    // shares of 33 and totals of 33, 66 and 99: draws 0 to 33 pick option 0, 34 to 66 option 1,
    // and 67 to 99 option 2.
    float const unit = sum / 100.0f;
    int32_t total = 0;
    int32_t index = 0;
    for (auto const& pOption : event.GetOptions())
    {
        // A weight below 0 adds nothing below 0; the integer part is kept within reach of 100.
        float const share = pOption->GetAIChance(scope) / unit;
        total += share >= 1000.0f ? 1000 : share <= -1000.0f ? -1000 : static_cast<int32_t>(share);
        if (draw <= total)
        {
            return index;
        }
        ++index;
    }
    // Truncation can leave the final total below 99. Seven equal weights give shares of 14 and a
    // final total of 98, so a draw of 99 falls through to option 0.
    return 0;
}

void CEventManager::SetChoiceClock(CChoiceClock clock)
{
    m_ChoiceClock = std::move(clock);
}

uint32_t CEventManager::ChoiceSeed() const
{
    // Without a clock set, the calendar seconds seed the choice, so it differs from run to run.
    return m_ChoiceClock ? m_ChoiceClock() : static_cast<uint32_t>(std::time(nullptr));
}

void CEventManager::TriggerEvent(CEvent const& event, CEventScope const& scope)
{
    // Counted before any check, so an event fired with no game state still counts.
    ++m_nFired;
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CCountryTag const deciding = DecidingCountry(*pGame, scope);
    CCountry const* const pCountry = eventworld::CountryOfGame(*pGame, deciding);
    Log(__FILE__, __LINE__, GameRelease.GetKey()) << "Event #" << event.GetEventId() << " happens on "
                                                  << pGame->GetDate().GetRz5String() << " to "
                                                  << deciding.GetTagString() << " in province "
                                                  << scope.GetProvince();
    CRZ5Idler* const pIdler = pGame->GetGraphicsOwner();
    // Computer opponents exist on the session master only: there the choice is
    // made once and travels in the command to every machine.
    if (pCountry != nullptr && pCountry->IsAI())
    {
        // The choice is drawn on a stand-alone copy with a local generator. Neither the scope
        // passed in nor the synchronised generator is touched.
        CEventScope choosing(scope);
        choosing.MakeStandAlone();
        CSimpleRandom local;
        local.Seed(ChoiceSeed());
        int32_t const option = ChooseOption(event, choosing, local.GetInteger() % 100);
        Log(__FILE__, __LINE__, GameRelease.GetKey()) << "Event #" << event.GetEventId() << ": " << deciding.GetTagString()
                                                      << " chooses option " << option;
        CSession* const pSession = pIdler != nullptr ? pIdler->GetSession() : nullptr;
        if (pSession == nullptr)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Event #" << event.GetEventId() << " fired without a session to take its choice" << std::endl;
            return;
        }
        // Set copies the scope and makes the copy stand alone, so the posted command does not
        // point back into the roll's scope.
        auto* const pCommand = new CSelectEventOptionCommand();
        pCommand->Set(event, scope, option);
        pSession->Post(pCommand, false);
        return;
    }
    // The window is shown only on the machine whose player is the deciding country and whose local
    // human is primary. It is not shown again while the same event is already in a window; every
    // other machine does nothing here.
    if (pIdler == nullptr || deciding.GetID() == 0 || deciding.GetID() != pIdler->GetPlayer().GetID() ||
        !pGame->GetLocalHuman().IsPrimary() || pIdler->IsEventInWindow(&event))
    {
        return;
    }
    pIdler->ShowEventWindow(&event, scope);
}

bool CEventManager::IsProvinceEvent(CEvent const* pEvent) const
{
    // Addresses are compared, so only an event object held in the province list matches, not an
    // equal copy.
    return std::any_of(m_ProvinceEvents.begin(), m_ProvinceEvents.end(),
                       [pEvent](std::unique_ptr<CEvent> const& pListed) { return pListed.get() == pEvent; });
}
