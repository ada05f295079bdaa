// The tooltips of the event window's option buttons and of the country's and province's modifier icons.
#include <cstdint>
#include <string>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/staticmodifier.h"
#include "game/script/event.h"
#include "game/script/eventscope.h"
#include "game/world/gamestate.h"
#include "graphics/gui/guiobject.h"
#include "views/ingame/ingameidler.h"
#include "views/outliner/interfacetooltips.h"
#include "views/province/provinceview.h"

namespace interfacetooltips
{
namespace
{
constexpr char TRIGGER_LINE[] = "\n(TODO: trigger explained here)\n";

// A field of digits only, at most ten of them, whose value fits 32 bits unsigned.
bool ReadField(CString const& Field, uint32_t& nValue)
{
    std::string const Text(Field.GetCharPtr());
    if (Text.empty() || Text.size() > 10 || Text.find_first_not_of("0123456789") != std::string::npos)
    {
        return false;
    }
    uint64_t const nWide = std::stoull(Text);
    if (nWide > UINT32_MAX)
    {
        return false;
    }
    nValue = static_cast<uint32_t>(nWide);
    return true;
}

// The four numbers of an option button's scope, each checked against what it names.
struct SOptionScope
{
    CEvent const* m_pEvent = nullptr;
    int32_t m_nOption = 0;
    uint32_t m_nSeed = 0;
    int32_t m_nProvince = 0;
};

bool ReadOptionScope(CString const& Scope, SOptionScope& Out)
{
    CArray<CString> const Fields = Scope.Split('_');
    uint32_t Numbers[4] = {};
    if (Fields.size() != 4)
    {
        return false;
    }
    for (size_t i = 0; i < 4; ++i)
    {
        if (!ReadField(Fields[i], Numbers[i]))
        {
            return false;
        }
    }
    if (Numbers[0] == 0 || Numbers[0] > INT32_MAX)
    {
        return false;
    }
    Out.m_pEvent = CEvent::Find(static_cast<int32_t>(Numbers[0]));
    if (Out.m_pEvent == nullptr || Numbers[1] >= static_cast<uint32_t>(Out.m_pEvent->GetNoOfOptions()))
    {
        return false;
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || Numbers[3] >= pGame->GetProvinces().size())
    {
        return false;
    }
    Out.m_nOption = static_cast<int32_t>(Numbers[1]);
    Out.m_nSeed = Numbers[2];
    Out.m_nProvince = static_cast<int32_t>(Numbers[3]);
    return true;
}

// The name, end date and description of the last timed modifier of the name; empty when none matches.
template<class TList, class TDateText>
CString TimedModifierText(TList const& Modifiers, CString const& Name, TDateText DateText)
{
    CString Text;
    for (auto const& pTimed : Modifiers)
    {
        CStaticModifier const* const pModifier = pTimed != nullptr ? pTimed->GetModifier() : nullptr;
        if (pModifier != nullptr && pModifier->GetKey() == Name)
        {
            Text = pModifier->GetName() + CString("\n(") + DateText(pTimed->GetEndDate()) + CString(")\n") +
                   pModifier->GetFullDescription();
        }
    }
    return Text;
}
} // namespace

CToolTip EventOptionTooltip(STooltipRequest const& Request)
{
    SOptionScope Option;
    if (!ReadOptionScope(Request.m_pObject->GetScope(), Option))
    {
        return CToolTip();
    }
    // A fresh scope with the window's seed, re-seeded on every hover: the preview draws the same numbers each time
    // and never touches the game's own generator.
    CEventScope Preview;
    Preview.SetSeed(Option.m_nSeed);
    if (Option.m_nProvince != 0)
    {
        Preview.SetProvince(Option.m_nProvince);
    }
    else if (Request.m_pPlayer != nullptr)
    {
        Preview.SetCountry(Request.m_pPlayer->GetCountryTag());
    }
    Preview.ResetRandom();
    return detail::MainOnly(Option.m_pEvent->GetEffectDescription(Preview, Option.m_nOption));
}

CToolTip CountryModifierTooltip(STooltipRequest const& Request)
{
    CString const Name = Request.m_pObject->GetScope();
    if (CTriggeredModifierDataBase const* const pTriggered = CTriggeredModifierDataBase::AccessInstance())
    {
        if (CTriggeredModifier const* const pModifier = pTriggered->GetTriggeredModifier(Name))
        {
            return detail::MainOnly(pModifier->GetName() + CString(TRIGGER_LINE) + pModifier->GetFullDescription());
        }
    }
    if (Request.m_pPlayer == nullptr)
    {
        return CToolTip();
    }
    return detail::MainOnly(TimedModifierText(Request.m_pPlayer->GetTemporaryModifiers(), Name,
                                              [](CRZ5Date const& Date) { return Date.GetRz5String(); }));
}

CToolTip ProvinceModifierTooltip(STooltipRequest const& Request)
{
    CProviceView const* const pView = Request.m_pIdler != nullptr ? Request.m_pIdler->GetProvinceView() : nullptr;
    CProvince const* const pProvince = pView != nullptr ? pView->GetProvince() : nullptr;
    if (pProvince == nullptr)
    {
        return CToolTip();
    }
    return detail::MainOnly(TimedModifierText(pProvince->GetTimedModifiers(), Request.m_pObject->GetScope(),
                                              [](CRZ5Date const& Date) { return Date.GetLongRZ5String(); }));
}
} // namespace interfacetooltips
