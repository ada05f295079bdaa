// CEmpire: membership flags, electors and the emperor.
#include "game/world/empire.h"

#include "game/province/province.h"
#include "game/world/gamestate.h"

void CEmpire::Clear()
{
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
        m_MemberFlags.resize(index + 1, 0);
    }
    m_MemberFlags[index] = 1;
}

void CEmpire::RemoveMemberProvince(CProvince const* pProvince)
{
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
    for (uint8_t flag : m_MemberFlags)
    {
        count += flag != 0 ? 1 : 0;
    }
    return count;
}

void CEmpire::SetEmperor(CCountryTag const& tag, bool /*notify*/)
{
    m_Emperor = tag;
}

bool CEmpire::IsElector(CCountryTag const& tag) const
{
    return m_Electors.Find(tag).IsValid();
}

void CEmpire::AddElector(CCountryTag const& tag, bool /*record*/)
{
    if (!IsElector(tag))
    {
        m_Electors.Append(tag);
    }
}

void CEmpire::RemoveElector(CCountryTag const& tag, bool /*record*/)
{
    m_Electors.Remove(tag);
}
