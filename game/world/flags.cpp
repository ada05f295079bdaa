// Named flags: setting, clearing and testing them, and their save form.
#include "game/world/flags.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"

CFlag::CFlag(CString const& name, bool bSet)
    : m_Name(name)
    , m_bSet(bSet)
{
}

CFlags::CFlags() = default;

CFlags::~CFlags()
{
    DeleteFlags();
}

CFlags::CFlags(CFlags const& other)
    : CTernary<CFlag*>()
    , CPersistent(other)
{
    other.ForEach(other.GetRoot(), [this](CFlag* pFlag) { NewFlag(pFlag->GetName(), pFlag->IsSet()); });
}

CFlags& CFlags::operator=(CFlags const& other)
{
    if (this != &other)
    {
        Clear();
        other.ForEach(other.GetRoot(), [this](CFlag* pFlag) { NewFlag(pFlag->GetName(), pFlag->IsSet()); });
    }
    return *this;
}

void CFlags::DeleteFlags()
{
    ForEach(GetRoot(), [](CFlag* pFlag) { delete pFlag; });
    RemoveAll();
}

void CFlags::Clear()
{
    DeleteFlags();
}

CFlag* CFlags::Find(CString const& name) const
{
    return Get(name);
}

CFlag* CFlags::NewFlag(CString const& name, bool bSet)
{
    if (name.IsEmpty())
    {
        // The tree keeps no empty key: such a flag could never be found again.
        return nullptr;
    }
    if (CFlag* const pExisting = Find(name))
    {
        pExisting->Set(bSet);
        return pExisting;
    }
    auto* const pFlag = new CFlag(name, bSet);
    Add(name, pFlag); // the set owns it from here
    return pFlag;
}

void CFlags::SetFlag(CString const& name)
{
    NewFlag(name, true);
}

void CFlags::ClearFlag(CString const& name)
{
    NewFlag(name, false);
}

bool CFlags::IsFlagSet(CString const& name)
{
    if (CFlag const* const pFlag = Find(name))
    {
        return pFlag->IsSet();
    }
    NewFlag(name, false);
    return false;
}

void CFlags::WriteMembers(CWriter& writer) const
{
    ForEach(GetRoot(), [&writer](CFlag* pFlag) {
        if (pFlag->IsSet())
        {
            writer.Write(pFlag->GetName(), KEYWORD_YES);
        }
    });
}

void CFlags::ReadMember(CReader& reader, int /*key*/)
{
    bool const bSet = reader.GetValue().Match(KEYWORD_YES);
    CString const name = reader.GetKey().GetString();
    // A block in place of the value is passed over whole.
    reader.SkipToken();
    NewFlag(name, bSet);
}

void CFlags::InitPostRead()
{
}
