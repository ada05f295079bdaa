// What a country consists of: keeping its capital, counting its ideas, and the localised lists of provinces
// and countries that messages show.
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"

#include "game/province/province.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/technologystatus.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
char const AND_KEY[] = "AND";
// Tags that raise no missing-capital error in ValidateCapital.
char const UNDEFINED_TAG[] = "XXX";
char const STRUCTURE_REBELS_TAG[] = "REB";
constexpr int32_t CORE_SCORE_FACTOR = 100;

CString StructureLocalise(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// Names joined in order: ", " between all but the last two, " AND " before the last.
CString JoinNames(CArray<CString> const& names)
{
    CString text;
    size_t const count = names.size();
    for (size_t index = 0; index < count; ++index)
    {
        text += names[index];
        // For three names, index 0 gets ", ", index 1 gets the localised " AND " and index 2 gets
        // nothing, giving "A, B AND C". A single name stands alone, and an empty list gives an
        // empty text.
        if (index + 2 < count)
        {
            text += CString(", ");
        }
        else if (index + 2 == count)
        {
            text += CString(" ") + StructureLocalise(AND_KEY) + CString(" ");
        }
    }
    return text;
}
} // namespace

// Keeps a capital the country still owns. Otherwise it picks the best owned province by base tax
// and records it through SetCapital.
void CCountry::ValidateCapital()
{
    // 1.
    CProvince const* const pCapital = ProvinceOfCurrentGame(m_nCapital);
    if (pCapital != nullptr && pCapital->GetOwner() == m_Tag)
    {
        return;
    }
    // 2.
    if (m_nCapital == 0 && m_Tag.GetID() != 0 && !m_Tag.IsTag(UNDEFINED_TAG) && !m_Tag.IsTag(STRUCTURE_REBELS_TAG) &&
        !m_OwnedProvinces.IsEmpty())
    {
        // Logged only when there is no capital at all, the tag is real and is neither the
        // undefined nor the rebel tag, and provinces are owned. The search below still runs
        // afterwards.
        Log(__FILE__, __LINE__, GameError.GetKey()) << m_Tag.GetTag() << " has NO capital defined.";
    }
    // 3.
    if (m_OwnedProvinces.IsEmpty())
    {
        // With no provinces the old capital stays, even if another country owns it.
        return;
    }
    // 4. Cores weigh a hundredfold; the earlier of equal scores stays.
    int32_t best = 0;
    int32_t bestScore = 0;
    for (int32_t id : m_OwnedProvinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        int32_t const tax = pProvince->GetBaseTax().GetTruncated();
        // A truncated base tax of 5 scores 600 on a core and 6 elsewhere. The +1 lets a zero-tax
        // province beat the starting 0. A zero-tax core (100) beats any non-core with tax up to
        // 98.
        int32_t const score = pProvince->IsCore(m_Tag) ? tax * CORE_SCORE_FACTOR + CORE_SCORE_FACTOR : tax + 1;
        if (score > bestScore)
        {
            bestScore = score;
            best = id;
        }
    }
    // 5.
    if (best != 0)
    {
        // best stays 0 when no owned id maps to a province, and the capital is then left
        // unchanged.
        SetCapital(best, true);
    }
}

int32_t CCountry::GetCurrentAmountOfIdeas() const
{
    int32_t count = 0;
    for (CIdea const* pIdea : m_Ideas)
    {
        if (pIdea != nullptr && pIdea != CNullIdea::GetNullIdea())
        {
            ++count;
        }
    }
    return count;
}

// Negative when more ideas are held than allowed. Without a technology status, no ideas are
// allowed.
int32_t CCountry::GetFreeIdeasSlots() const
{
    CTechnologyStatus const* const pStatus = GetTechnologyStatus();
    int32_t const allowed = pStatus != nullptr ? pStatus->GetAllowedIdeas() : 0;
    return allowed - GetCurrentAmountOfIdeas();
}

CString CCountry::GetProvinceList(CList<int32_t> const& provinces)
{
    CList<CProvince*> list;
    // Ids with no province are dropped before the names are joined.
    for (int32_t id : provinces)
    {
        if (CProvince* const pProvince = ProvinceOfCurrentGame(id))
        {
            list.Append(pProvince);
        }
    }
    return GetProvinceList(list);
}

CString CCountry::GetProvinceList(CList<CProvince*> const& provinces)
{
    CList<CProvince*> written;
    CArray<CString> names;
    for (CProvince* pProvince : provinces)
    {
        // Null entries are skipped, and a repeated province keeps only its first place.
        if (pProvince == nullptr || written.Find(pProvince).IsValid())
        {
            continue;
        }
        written.Append(pProvince);
        names.push_back(pProvince->GetName());
    }
    return JoinNames(names);
}

CString CCountry::GetCountryList(CList<CCountryTag> const& tags, CList<CCountryTag> const& marked)
{
    CArray<CString> names;
    for (CCountryTag const& tag : tags)
    {
        CString name = tag.GetName();
        // A tag found in marked gets "*" after its name. Repeated tags are not merged.
        if (marked.Find(tag).IsValid())
        {
            name += CString("*");
        }
        names.push_back(name);
    }
    return JoinNames(names);
}

CString CCountry::GetCountryWithFlagsList(CList<CCountryTag> const& tags)
{
    CArray<CString> names;
    for (CCountryTag const& tag : tags)
    {
        // Each name is followed by " (@TAG)", built from the tag string.
        names.push_back(tag.GetName() + CString(" (@") + tag.GetTagString() + CString(")"));
    }
    return JoinNames(names);
}

CPolicy* CCountry::GetPolicy(int32_t index) const
{
    // An out-of-range index gives nullptr, which ChangePolicy ignores.
    if (index < 0 || index >= static_cast<int32_t>(m_Policies.size()))
    {
        return nullptr;
    }
    return m_Policies[static_cast<size_t>(index)];
}

void CCountry::ChangePolicy(int32_t index, int32_t position, bool record)
{
    CPolicy* const pPolicy = GetPolicy(index);
    if (pPolicy == nullptr)
    {
        return;
    }
    int32_t const before = pPolicy->GetPosition();
    pPolicy->SetPosition(position);
    // The position is set even when not recorded. History, modifiers and max manpower are updated
    // only when recorded and the position really moved.
    if (!record || pPolicy->GetPosition() == before)
    {
        return;
    }
    // Looks the policy up again by its key and sets the same position, which writes the history
    // entry.
    SetPolicyPosition(pPolicy->GetPolicyDefinition()->GetKey(), pPolicy->GetPosition(), true);
    CalculateModifier();
    CalcMaxManpower();
}

bool CCountry::CanChangePolicy() const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Policies may change on or after m_LastPolicyChange, and always when there is no game state.
    return pGame == nullptr || !(pGame->GetDate() < m_LastPolicyChange);
}
