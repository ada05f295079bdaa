// What the interface's tooltip producers share: the usual shapes of a tooltip, men counts, the modifiers they look
// up by name and the reading of an identity from a widget's scope.
#include "views/outliner/interfacetooltips.h"

#include <limits>
#include <set>
#include <string>

#include "engine/data/id.h"
#include "engine/system/log.h"
#include "game/military/subunit.h"
#include "game/rules/staticmodifier.h"
#include "game/settings/gametext.h"
#include "game/world/gamelog.h"

namespace interfacetooltips
{
namespace detail
{
CToolTip MainOnly(CString const& Text)
{
    CToolTip Tip;
    Tip.m_MainText = Text;
    return Tip;
}

CToolTip KeyPair(char const* pMainKey, char const* pSecondKey)
{
    CToolTip Tip;
    Tip.m_MainText = KeyString(pMainKey);
    Tip.m_SecondText = KeyString(pSecondKey);
    return Tip;
}

CString MenCount(CFixedPoint Thousands)
{
    return CRegiment::GetVisualStrength(Thousands);
}

CStaticModifier const* BoundModifier(char const* pName)
{
    CStaticModifierDataBase const* const pBase = CStaticModifierDataBase::AccessInstance();
    CStaticModifier const* const pModifier = pBase != nullptr ? pBase->GetStaticModifier(CString(pName)) : nullptr;
    if (pModifier == nullptr)
    {
        // A mod may leave a modifier out; its tooltip then shows what it can without it.
        static std::set<std::string> Reported;
        if (Reported.insert(pName).second)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "The static modifiers define no \"" << pName << "\": its tooltips leave it out." << std::endl;
        }
    }
    return pModifier;
}
} // namespace detail

namespace
{
// A whole decimal number of at most 32 bits: digits only, no sign, no blanks.
bool ReadIdentityNumber(CString const& Field, uint32_t& nValue)
{
    std::string const Text(Field.GetCharPtr());
    if (Text.empty() || Text.size() > 10)
    {
        return false;
    }
    uint64_t n = 0;
    for (char const c : Text)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n > std::numeric_limits<uint32_t>::max())
    {
        return false;
    }
    nValue = static_cast<uint32_t>(n);
    return true;
}
} // namespace

CSubUnit* SubUnitOfScope(CString const& Scope, char const* pPrefix, char Separator)
{
    std::string const Text(Scope.GetCharPtr());
    std::string const Prefix(pPrefix);
    if (Text.compare(0, Prefix.size(), Prefix) != 0)
    {
        return nullptr;
    }
    CArray<CString> const Fields = CString(Text.substr(Prefix.size())).Split(Separator);
    uint32_t nType = 0;
    uint32_t nID = 0;
    if (Fields.size() != 2 || !ReadIdentityNumber(Fields[0], nType) || !ReadIdentityNumber(Fields[1], nID))
    {
        return nullptr;
    }
    if (nType == 0 && nID == 0)
    {
        return nullptr;
    }
    // The class is checked: an identity of an army, a province or anything else gives no sub-unit.
    return dynamic_cast<CSubUnit*>(CReferenceObject::GetObjectFromID(CID(nType, nID), CString()));
}
} // namespace interfacetooltips
