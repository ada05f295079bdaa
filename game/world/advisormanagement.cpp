// CAdvisorManagement: the pools per technology group, their monthly deaths and arrivals, and their save form.
#include "game/world/advisormanagement.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/data/lexer.h"
#include "game/country/country.h"
#include "game/history/historydatabase.h"
#include "game/messages/messagehandler.h"
#include "game/province/province.h"
#include "game/rules/advisortype.h"
#include "game/rules/technology.h"
#include "game/world/advisor.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
constexpr CRandom::EDebugRandom RANDOM_ADVISOR_LOCATION = 3;
char const ADVISOR_FOLDER[] = "/Advisors/";
char const ADVISOR_KEY[] = "advisor";
char const READER_NAME[] = "UNNAMED_SESSION";
char const ADVISOR_MANAGEMENT_UNKNOWN_TAG[] = "XXX";

// Answers the country's technology group index; a null country, or one without a technology group,
// falls into group 0, the same pool that takes advisors whose group cannot be found.
int32_t GroupOf(CCountry const* pCountry)
{
    CTechnologyGroup const* const pGroup = pCountry != nullptr ? pCountry->GetTechnologyGroup() : nullptr;
    return pGroup != nullptr ? pGroup->GetIndex() : 0;
}

// Whether a province has an owner that counts (not none, not "XXX").
bool HasRealOwner(CProvince const& province)
{
    return province.GetOwner().GetID() != 0 && !province.GetOwner().IsTag(ADVISOR_MANAGEMENT_UNKNOWN_TAG);
}

// Tells the player about a new advisor. When the province's owner is the player, the owner gets
// the full details: skill, type and modifier. When the owner only shares the player's technology
// group, the player gets a shorter notice. Any other arrival sends nothing.
void SendArrival(CAdvisor const& advisor, CProvince const& province)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CCountry const* const pOwner = CountryOfCurrentGame(province.GetOwner());
    CCountry const* const pPlayer = pGame != nullptr ? CountryOfCurrentGame(pGame->GetPlayer()) : nullptr;
    // A missing game leaves pPlayer null, so past this test pGame is known to be non-null and is
    // dereferenced below without another check.
    if (pOwner == nullptr || pPlayer == nullptr)
    {
        return;
    }
    CMessageHandler& handler = CMessageHandler::AccessInstance();
    CList<CMessageValue> values;
    values.Append(CMessageValue(CString("ADVISORNAME"), advisor.GetName()));
    values.Append(CMessageValue(CString("PROV"), province.GetName()));
    // The message takes a non-const province, so the province is looked up again in the current
    // game.
    CProvince* const pPlace = ProvinceOfCurrentGame(province.GetID());
    if (pOwner == pPlayer)
    {
        values.Append(CMessageValue(CString("LVL"), CString(std::to_string(advisor.GetSkill()).c_str())));
        values.Append(CMessageValue(CString("TYPE"), advisor.GetType()->GetName()));
        values.Append(CMessageValue(CString("STAT"), advisor.GetModifier().GetFullDescription()));
        handler.DoMessage(handler.MakeMessage("ADVISOR_ARRIVED_PROV", values, province.GetOwner(), pPlace,
                                              province.GetOwner()),
                          pGame->GetGraphicsOwner(), &CRZ5Idler::OnMessageAction);
    }
    else if (GroupOf(pOwner) == GroupOf(pPlayer))
    {
        handler.DoMessage(handler.MakeMessage("ADVISOR_ARRIVED_TECH", values, pGame->GetPlayer(), pPlace,
                                              pGame->GetPlayer()),
                          pGame->GetGraphicsOwner(), &CRZ5Idler::OnMessageAction);
    }
}
} // namespace

// Pools

CAdvisorPool::CAdvisorPool(CAdvisorPool const& other)
    : CPersistent(other)
    , CList<CAdvisor*>(other)
{
}

// Writes one advisor keyword per advisor holding only his identity, in list order. ReadMember
// turns each identity back into an existing object, so the advisors must already exist when a pool
// is read, as ReadAdvisor provides.
void CAdvisorPool::WriteMembers(CWriter& writer) const
{
    for (CAdvisor const* pAdvisor : *this)
    {
        CID identity = pAdvisor->GetID();
        writer.Write(KEYWORD_ADVISOR, identity);
    }
}

void CAdvisorPool::ReadMember(CReader& reader, int key)
{
    // An advisor entry is expected as a braced block; any other key, or an advisor key without a
    // block, goes to the base reader.
    if (key != KEYWORD_ADVISOR || !reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        CPersistent::ReadMember(reader, key);
        return;
    }
    CID identity;
    reader.Read(identity);
    // The identity is resolved among existing objects; a result that is not an advisor, or is not
    // valid, is dropped without a report.
    auto* const pAdvisor = dynamic_cast<CAdvisor*>(CReferenceObject::GetObjectFromID(identity, CString()));
    if (pAdvisor == nullptr || !pAdvisor->IsValid())
    {
        return;
    }
    // The modifier is recalculated on load, as AddHistoricalAdvisors and MonthlyUpdate also do
    // before an advisor joins a pool.
    pAdvisor->CalculateModifier();
    Append(pAdvisor);
}

// The management

CAdvisorManagement::CAdvisorManagement(int32_t numberOfGroups)
{
    // Pools are indexed by technology group index, pool 0 first.
    for (int32_t group = 0; group < numberOfGroups; ++group)
    {
        m_Pools.push_back(new CAdvisorPool());
    }
}

CAdvisorManagement::~CAdvisorManagement()
{
    // The pools are deleted here; the advisors they list are not.
    for (CAdvisorPool* pPool : m_Pools)
    {
        delete pPool;
    }
}

// Adds empty pools until there is one per technology group and at least one in all, so pool 0
// exists even with no groups; AddAdvisor's fallback and MigrateAdvisors rely on it. Existing pools
// keep their contents: 2 pools and 5 groups give 3 new ones.
void CAdvisorManagement::EnsurePools()
{
    int32_t const groups = CTechnologyDataBase::AccessInstance()->GetNumberOfGroups();
    while (GetNumberOfPools() < groups || GetNumberOfPools() == 0)
    {
        m_Pools.push_back(new CAdvisorPool());
    }
}

int32_t CAdvisorManagement::GetGroupIndex(CCountryTag const& tag)
{
    return GroupOf(CountryOfCurrentGame(tag));
}

CAdvisorPool* CAdvisorManagement::GetAvailable(CCountryTag const& tag)
{
    return GetAvailable(GetGroupIndex(tag));
}

// EnsurePools runs first, so any index below the database's group count is found even if the
// database gained groups after construction.
CAdvisorPool* CAdvisorManagement::GetAvailable(int32_t group)
{
    EnsurePools();
    if (group < 0 || group >= GetNumberOfPools())
    {
        return nullptr;
    }
    return m_Pools[static_cast<size_t>(group)];
}

void CAdvisorManagement::AddAdvisor(CAdvisor* pAdvisor)
{
    if (pAdvisor == nullptr || !pAdvisor->IsValid())
    {
        return;
    }
    CProvince const* const pProvince = ProvinceOfCurrentGame(pAdvisor->GetLocation());
    // An advisor whose location is not a province of the current game goes to group 0, as does one
    // whose owner has no group.
    int32_t group = pProvince != nullptr ? GetGroupIndex(pProvince->GetOwner()) : 0;
    CAdvisorPool* pPool = GetAvailable(group);
    // A group index outside the pools, such as a negative one, falls back to pool 0, which
    // EnsurePools guarantees.
    if (pPool == nullptr)
    {
        pPool = GetAvailable(0);
    }
    pPool->Append(pAdvisor);
}

void CAdvisorManagement::RemoveAdvisor(CAdvisor* pAdvisor)
{
    // An advisor held in no pool leaves every pool unchanged.
    for (CAdvisorPool* pPool : m_Pools)
    {
        pPool->Remove(pAdvisor);
    }
}

bool CAdvisorManagement::IsAvailable(CAdvisor const* pAdvisor) const
{
    // A linear scan through every pool, comparing pointers only.
    for (CAdvisorPool const* pPool : m_Pools)
    {
        for (CAdvisor const* pPooled : *pPool)
        {
            if (pPooled == pAdvisor)
            {
                return true;
            }
        }
    }
    return false;
}

void CAdvisorManagement::MigrateAdvisors()
{
    EnsurePools();
    // The walk goes over a copy: the migrating leave the pool on the way.
    CList<CAdvisor*> const waiting = *m_Pools[0];
    for (CAdvisor* pAdvisor : waiting)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(pAdvisor->GetLocation());
        int32_t const group = pProvince != nullptr ? GetGroupIndex(pProvince->GetOwner()) : 0;
        // Only advisors whose owner's group has its own pool move; those still in group 0 stay.
        // RemoveAdvisor clears the advisor from every pool, and AddAdvisor recomputes the same
        // group, so an advisor that is no longer valid is taken out and not added back.
        if (group != 0 && group < GetNumberOfPools())
        {
            RemoveAdvisor(pAdvisor);
            AddAdvisor(pAdvisor);
        }
    }
}

// Years are compared by year number only: with a limit of 60, an advisor dated in any month of
// 1400 leaves on the first call in 1460. Removal here does not call OnDeath, unlike MonthlyUpdate.
void CAdvisorManagement::CutOfOldAdvisors()
{
    int32_t const limit = CDefines::AccessInstance()->GetValue(CDefines::ADVISOR_MAX_AGE).GetTruncated();
    CRZ5Date const today = CCurrentGameState::Today();
    for (CAdvisorPool* pPool : m_Pools)
    {
        // Each pool is walked over a copy because Remove changes the list during the walk.
        CList<CAdvisor*> const advisors = *pPool;
        for (CAdvisor* pAdvisor : advisors)
        {
            bool const stays = today.GetYear() - pAdvisor->GetDate().GetYear() < limit && today <= pAdvisor->GetDeathDate();
            if (!stays)
            {
                pPool->Remove(pAdvisor);
            }
        }
    }
}

// Each province of the group appears once, plus once per whole point of base tax (a negative tax
// adds nothing); a draw modulo the list's length picks one. For example, A with tax 2.6 and B with
// tax 0 give A,A,A,B, and a draw of 6 picks index 2, which is A.
CProvince* CAdvisorManagement::DetermineLocation(int32_t group) const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return nullptr;
    }
    std::vector<CProvince*> candidates;
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        if (pProvince == nullptr || !HasRealOwner(*pProvince) || GetGroupIndex(pProvince->GetOwner()) != group)
        {
            continue;
        }
        int32_t const extra = pProvince->GetBaseTax().GetTruncated();
        int32_t const entries = 1 + (extra > 0 ? extra : 0);
        candidates.insert(candidates.end(), static_cast<size_t>(entries), pProvince);
    }
    if (candidates.empty())
    {
        return nullptr;
    }
    int32_t const draw = CRandom::GetInteger(RANDOM_ADVISOR_LOCATION);
    return candidates[static_cast<size_t>(draw) % candidates.size()];
}

// Migration, deaths and arrivals run in that order. Migrating first lets advisors leaving pool 0
// count toward their real group before the totals are made.
void CAdvisorManagement::MonthlyUpdate()
{
    EnsurePools();
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    CRZ5Date const today = CCurrentGameState::Today();
    // 1.
    MigrateAdvisors();
    // 2.
    size_t const pools = m_Pools.size();
    // count holds the advisors per group, in the pool and at courts; target starts at
    // ADVISORS_PER_COUNTRY per group and grows by the same amount per existing country.
    std::vector<int32_t> count(pools, 0);
    std::vector<int32_t> target(pools, ADVISORS_PER_COUNTRY);
    // 3.
    CCountryTag const nobody;
    for (size_t group = 0; group < pools; ++group)
    {
        CAdvisorPool* const pPool = m_Pools[group];
        // Walked over a copy because the dead are removed during the walk.
        CList<CAdvisor*> const advisors = *pPool;
        for (CAdvisor* pAdvisor : advisors)
        {
            if (pAdvisor->ShouldDie(today))
            {
                pPool->Remove(pAdvisor);
                pAdvisor->OnDeath(nobody);
            }
        }
        // The pool is counted after the deaths, so the dead leave room for replacements in the
        // same month.
        count[group] += pPool->GetCount();
    }
    // 4.
    for (size_t index = 1; index < pGame->GetCountries().size(); ++index)
    {
        // Country index 0 is passed over. Each other country that exists adds its court size to
        // its group's count and raises that group's target.
        CCountry const* const pCountry = pGame->GetCountries()[index];
        if (pCountry == nullptr || !pCountry->Exists())
        {
            continue;
        }
        // A negative group index wraps to a huge size_t and fails the test below, so such a
        // country is ignored.
        size_t const group = static_cast<size_t>(GroupOf(pCountry));
        if (group < pools)
        {
            count[group] += pCountry->GetCourt().GetCount();
            target[group] += ADVISORS_PER_COUNTRY;
        }
    }
    // 5.
    CTechnologyDataBase* const pTechnology = CTechnologyDataBase::AccessInstance();
    // Group 0 never receives new advisors. For example, group 1 with two countries has target 3 +
    // 3 + 3 = 9; a pool of 4 and courts of 2 and 1 make a count of 7, so two advisors are created.
    for (size_t group = 1; group < pools; ++group)
    {
        for (int32_t missing = target[group] - count[group]; missing > 0; --missing)
        {
            CProvince* const pProvince = DetermineLocation(static_cast<int32_t>(group));
            // When no province qualifies, each missing advisor logs one error, and the group stays
            // short until a later month.
            if (pProvince == nullptr)
            {
                CTechnologyGroup const* const pGroup = pTechnology->GetGroup(static_cast<int32_t>(group));
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << "Unable to find location for new advisor in " << (pGroup != nullptr ? pGroup->GetKey() : CString());
                continue;
            }
            // The advisor is generated in the province, given his modifier and a historical
            // identity before joining the pool, so the message sent next already shows his skill,
            // type and modifier.
            CAdvisor* const pAdvisor = CAdvisor::CreateAdvisor();
            pAdvisor->GeneratedRandom(pProvince);
            pAdvisor->CalculateModifier();
            pAdvisor->SetHistoricalID();
            m_Pools[group]->Append(pAdvisor);
            SendArrival(*pAdvisor, *pProvince);
        }
    }
}

void CAdvisorManagement::Clear()
{
    for (CAdvisorPool* pPool : m_Pools)
    {
        pPool->RemoveAll();
    }
    // After emptying, the pool count is brought back up to the database's group count.
    EnsurePools();
}

void CAdvisorManagement::WriteMembers(CWriter& writer) const
{
    CTechnologyDataBase* const pTechnology = CTechnologyDataBase::AccessInstance();
    int32_t const groups = pTechnology->GetNumberOfGroups();
    // Pools beyond the database's group count, and groups the database cannot return, are not
    // written. Each pool goes under its group's key, so a save reads back only against the same
    // group keys.
    for (int32_t group = 0; group < groups && group < GetNumberOfPools(); ++group)
    {
        CTechnologyGroup const* const pGroup = pTechnology->GetGroup(group);
        if (pGroup != nullptr)
        {
            writer.Write(pGroup->GetKey(), m_Pools[static_cast<size_t>(group)]);
        }
    }
}

void CAdvisorManagement::ReadMember(CReader& reader, int key)
{
    // Pools are ensured first, so every group index the database knows has a pool when the range
    // check below runs.
    EnsurePools();
    CTechnologyGroup const* const pGroup =
        CTechnologyDataBase::AccessInstance()->GetGroup(CString(reader.GetKey().GetText()));
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        CPersistent::ReadMember(reader, key);
        return;
    }
    if (pGroup == nullptr || pGroup->GetIndex() < 0 || pGroup->GetIndex() >= GetNumberOfPools())
    {
        // A key that names no technology group is not read into any pool.
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Advisor pool of unknown technology group '" << reader.GetKey().GetText() << "' skipped";
        reader.SkipToken();
        return;
    }
    // The pool's reader appends, so advisors already in the pool remain.
    reader.Read(*m_Pools[static_cast<size_t>(pGroup->GetIndex())]);
}

// Pool advisors come first, then the court advisors of the given countries in list order. Null and
// invalid advisors are left out. An advisor listed in several pools, or also at a court, appears
// once. The duplicate test is a linear find, so the cost grows with the square of the count.
CArray<CAdvisor*> CAdvisorManagement::CollectAdvisors(CArray<CCountry*> const& countries) const
{
    CArray<CAdvisor*> advisors;
    auto const add = [&advisors](CAdvisor* pAdvisor) {
        if (pAdvisor != nullptr && pAdvisor->IsValid() &&
            std::find(advisors.begin(), advisors.end(), pAdvisor) == advisors.end())
        {
            advisors.push_back(pAdvisor);
        }
    };
    for (CAdvisorPool const* pPool : m_Pools)
    {
        for (CAdvisor* pAdvisor : *pPool)
        {
            add(pAdvisor);
        }
    }
    for (CCountry const* pCountry : countries)
    {
        if (pCountry == nullptr)
        {
            continue;
        }
        for (CAdvisor* pAdvisor : pCountry->GetCourt())
        {
            add(pAdvisor);
        }
    }
    return advisors;
}

void CAdvisorManagement::ReadAdvisor(CReader& reader)
{
    CAdvisor* const pAdvisor = CAdvisor::CreateAdvisor();
    reader.Read(*pAdvisor);
    // The check only reports an advisor without identity or not created; the advisor object is
    // made either way.
    if (pAdvisor->GetID().IsNull() || !pAdvisor->IsCreated())
    {
        // Nothing could name him: the pools and courts would not find him.
        reader.ReportMalformed();
    }
}

int32_t CAdvisorManagement::AddHistoricalAdvisors(CRZ5Date const& start)
{
    int32_t added = 0;
    for (CString const& path : CHistoryDataBase::ListFiles(CString(ADVISOR_FOLDER)))
    {
        // Each advisor file of the history gets its own reader.
        CReader reader(new CTextLexer(path), CString(READER_NAME));
        while (!reader.IsAtFileEnd())
        {
            reader.ReadSimpleStatement();
            if (CString(reader.GetKey().GetText()) != ADVISOR_KEY || !reader.GetValue().Match(TOKEN_OPEN_BRACE))
            {
                // The history's own reading reports statements of other kinds.
                reader.SkipToken();
                continue;
            }
            CAdvisor* const pAdvisor = CAdvisor::CreateAdvisor();
            reader.Read(*pAdvisor);
            // An advisor read without a usable identity gets a historical one, so pools and saves
            // can still name him.
            if (pAdvisor->GetID().IsNull() || !pAdvisor->IsCreated())
            {
                pAdvisor->SetHistoricalID();
            }
            // A truncated read, a location outside the current game, or a date after the start
            // keeps him out of the pools; an advisor dated exactly on the start date joins.
            if (reader.IsTruncated() || ProvinceOfCurrentGame(pAdvisor->GetLocation()) == nullptr || start < pAdvisor->GetDate())
            {
                continue;
            }
            pAdvisor->CalculateModifier();
            AddAdvisor(pAdvisor);
            ++added;
        }
    }
    // Counts only the advisors that reached AddAdvisor.
    return added;
}
