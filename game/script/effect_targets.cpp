// The multiple-target effects: the candidates of each, the limit, and the pick with the scope's own generator.
#include "game/script/effect_targets.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// The countries of the game in index order, the scope's own left out.
std::vector<CCountryTag> OtherCountries(CEventScope const& scope)
{
    // The scope's own country is dropped by comparing ids, and the rest keep the order of their
    // indices, from 0 up to the game's maximum number of countries.
    std::vector<CCountryTag> tags;
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Without a current game the list stays empty, so every any or random country effect then runs
    // and describes nothing.
    if (pGame == nullptr)
    {
        return tags;
    }
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    int32_t const count = pGame->GetMaxNumberOfCountries();
    for (int32_t index = 0; index < count; ++index)
    {
        CCountryTag const tag = pCountries->IDToTag(index);
        if (tag.GetID() != scope.GetCountry().GetID())
        {
            tags.push_back(tag);
        }
    }
    return tags;
}

// The neighbours of the scope's province in the order of its adjacencies, those without an owner left out.
std::vector<int32_t> OwnedNeighbours(CEventScope const& scope)
{
    std::vector<int32_t> ids;
    // A scope without a province, or a province without a template, yields no neighbours.
    CProvince const* const pProvince = effect::ScopeProvince(scope);
    CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
    if (pTemplate == nullptr)
    {
        return ids;
    }
    for (int32_t index = 0; index < pTemplate->GetNumberOfAdjacencies(); ++index)
    {
        int32_t const id = pTemplate->GetNeighbour(index);
        CProvince const* const pNeighbour = effect::ProvinceOf(id);
        // Adjacency ids that resolve to no province are dropped, together with provinces whose
        // owner tag is not present.
        if (pNeighbour != nullptr && IsPresentTag(pNeighbour->GetOwner()))
        {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<int32_t> OwnedProvinces(CEventScope const& scope)
{
    std::vector<int32_t> ids;
    // The country's owned provinces are copied in the order it keeps them; a scope without a
    // country yields none.
    if (CCountry const* const pCountry = effect::ScopeCountry(scope))
    {
        for (int32_t id : pCountry->GetOwnedProvinces())
        {
            ids.push_back(id);
        }
    }
    return ids;
}

// One draw of the scope's generator picks among the candidates; none, no draw.
template<class T>
bool Pick(CEventScope& scope, std::vector<T> const& candidates, T& picked)
{
    // An empty list returns false before the generator is touched, so no draw is spent.
    if (candidates.empty())
    {
        return false;
    }
    int const draw = scope.AccessRandom().GetInteger();
    // The draw is cast to size_t and reduced modulo the count: a draw of 7 among 3 candidates
    // picks index 1.
    picked = candidates[static_cast<size_t>(draw) % candidates.size()];
    return true;
}

void PutCountry(CEventScope& scope, CCountryTag const& tag)
{
    scope.SetCountry(tag);
}

void PutProvince(CEventScope& scope, int32_t id)
{
    scope.SetProvince(id);
}
} // namespace

// Only a `limit` followed by a brace is read as conditions; any other use of the key goes to the
// base reader like the remaining members.
void CMultipleTargetEffect::ReadMember(CReader& reader, int key)
{
    if (key == KEYWORD_LIMIT && reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        m_Limit.Read(reader);
        return;
    }
    CEffect::ReadMember(reader, key);
}

bool CMultipleTargetEffect::Accepts(CEventScope& scope) const
{
    // Called on a scope that already holds the candidate country or province, so the limit's
    // conditions test that candidate.
    return m_Limit.Evaluate(scope);
}

void CAnyCountryEffect::Execute(CEventScope& scope) const
{
    // One copy serves the whole walk: each candidate overwrites its country, and the caller's
    // scope is not switched to any candidate.
    CEventScope each(scope);
    for (CCountryTag const& tag : OtherCountries(scope))
    {
        PutCountry(each, tag);
        if (Accepts(each))
        {
            ExecuteChildren(each);
        }
    }
}

CString CAnyCountryEffect::GetCompleteDesc(CEventScope& scope) const
{
    // Walks like Execute, but joins the children's descriptions for every accepted country in
    // order.
    CString text;
    CEventScope each(scope);
    for (CCountryTag const& tag : OtherCountries(scope))
    {
        PutCountry(each, tag);
        if (Accepts(each))
        {
            text += GetChildrenDesc(each);
        }
    }
    return text;
}

void CAnyNeighborProvinceEffect::Execute(CEventScope& scope) const
{
    CEventScope each(scope);
    for (int32_t id : OwnedNeighbours(scope))
    {
        PutProvince(each, id);
        if (Accepts(each))
        {
            ExecuteChildren(each);
        }
    }
}

CString CAnyNeighborProvinceEffect::GetCompleteDesc(CEventScope& scope) const
{
    CString text;
    CEventScope each(scope);
    for (int32_t id : OwnedNeighbours(scope))
    {
        PutProvince(each, id);
        if (Accepts(each))
        {
            text += GetChildrenDesc(each);
        }
    }
    return text;
}

void CRandomCountryEffect::BuildList(CEventScope& scope) const
{
    // The scratch list is cleared first, so nothing from a previous execution or description is
    // left among the candidates.
    m_Candidates.clear();
    CEventScope each(scope);
    for (CCountryTag const& tag : OtherCountries(scope))
    {
        PutCountry(each, tag);
        if (Accepts(each))
        {
            m_Candidates.push_back(tag);
        }
    }
}

void CRandomCountryEffect::Execute(CEventScope& scope) const
{
    BuildList(scope);
    CCountryTag picked;
    // The children run in a fresh copy of the caller's scope holding the picked country; with no
    // candidates nothing runs.
    if (Pick(scope, m_Candidates, picked))
    {
        CEventScope target(scope);
        PutCountry(target, picked);
        ExecuteChildren(target);
    }
}

CString CRandomCountryEffect::GetCompleteDesc(CEventScope& scope) const
{
    // Describing builds the list and draws from the scope's generator just as executing does, so a
    // description also advances it.
    BuildList(scope);
    CCountryTag picked;
    if (!Pick(scope, m_Candidates, picked))
    {
        return CString();
    }
    CEventScope target(scope);
    PutCountry(target, picked);
    return GetChildrenDesc(target);
}

void CRandomProvinceEffect::BuildList(CEventScope& scope) const
{
    m_Candidates.clear();
    CEventScope each(scope);
    // The candidates come from the subclass's GetProvinces and are then filtered by the limit.
    for (int32_t id : GetProvinces(scope))
    {
        PutProvince(each, id);
        if (Accepts(each))
        {
            m_Candidates.push_back(id);
        }
    }
}

void CRandomProvinceEffect::Execute(CEventScope& scope) const
{
    BuildList(scope);
    // Stays 0 unless Pick finds a candidate, and is only used then.
    int32_t picked = 0;
    if (Pick(scope, m_Candidates, picked))
    {
        CEventScope target(scope);
        PutProvince(target, picked);
        ExecuteChildren(target);
    }
}

CString CRandomProvinceEffect::GetCompleteDesc(CEventScope& scope) const
{
    BuildList(scope);
    int32_t picked = 0;
    if (!Pick(scope, m_Candidates, picked))
    {
        return CString();
    }
    CEventScope target(scope);
    PutProvince(target, picked);
    return GetChildrenDesc(target);
}

std::vector<int32_t> CRandomOwnedEffect::GetProvinces(CEventScope const& scope) const
{
    return OwnedProvinces(scope);
}

std::vector<int32_t> CRandomNeighborProvinceEffect::GetProvinces(CEventScope const& scope) const
{
    // Only owned neighbours, so an unowned neighbour is never a candidate.
    return OwnedNeighbours(scope);
}
