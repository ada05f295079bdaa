// The statistics ledger's tooltips: its picture column headers, its chapter buttons and the shields of its rows.
#include <cstdint>
#include <cstring>

#include "game/country/country.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/guiobject.h"
#include "views/outliner/interfacetooltips.h"

namespace interfacetooltips
{
namespace
{
// The two headers whose keys are not their scope with "_S" and "_L".
constexpr char EMBARGO_LEFT_SCOPE[] = "HOSTILE_RELATIONLEDGER_EMBARGO_LEFT";
// The truce header takes the fixed pair LEDGER_TRUCE_S and LEDGER_TRUCE_L instead of keys built
// from its scope, and the embargo header differs only in its main key, which ends in "_T" instead
// of "_S".
constexpr char TRUCE_SCOPE[] = "HOSTILE_RELATIONLEDGER_TRUCE";

// Pairs a chapter button's object name with the text key that its tooltip shows.
struct SChapterButton
{
    char const* m_pName;
    char const* m_pKey;
};

constexpr SChapterButton CHAPTER_BUTTONS[] = {
    {"ledger_national_stastistics", "LEDGER_NATIONAL_STASTISTICS"},
    {"ledger_national_comparison", "LEDGER_NATIONAL_COMPARISON"},
    {"ledger_economics", "LEDGER_ECONOMICS"},
    {"ledger_military_statistics", "LEDGER_MILITARY_STATISTICS"},
    {"ledger_relations", "LEDGER_RELATIONS"},
};
} // namespace

// Keys are built from the hovered object's scope: a header with scope X shows X_S as main text and
// X_L as second text, and a null object gives an empty tooltip.
CToolTip LedgerHeaderTooltip(STooltipRequest const& Request)
{
    if (Request.m_pObject == nullptr)
    {
        return CToolTip();
    }
    CString const& Scope = Request.m_pObject->GetScope();
    if (std::strcmp(Scope.GetCharPtr(), TRUCE_SCOPE) == 0)
    {
        return detail::KeyPair("LEDGER_TRUCE_S", "LEDGER_TRUCE_L");
    }
    bool const bEmbargo = std::strcmp(Scope.GetCharPtr(), EMBARGO_LEFT_SCOPE) == 0;
    CToolTip Tip;
    Tip.m_MainText = KeyString(Scope + (bEmbargo ? "_T" : "_S"));
    Tip.m_SecondText = KeyString(Scope + "_L");
    return Tip;
}

CToolTip LedgerChapterTooltip(STooltipRequest const& Request)
{
    if (Request.m_pObject == nullptr)
    {
        return CToolTip();
    }
    CString const Name = Request.m_pObject->GetName();
    // A linear match on the object's name; a name that no entry holds gives an empty tooltip.
    for (SChapterButton const& Button : CHAPTER_BUTTONS)
    {
        if (std::strcmp(Name.GetCharPtr(), Button.m_pName) == 0)
        {
            return detail::MainOnly(KeyString(Button.m_pKey));
        }
    }
    return CToolTip();
}

CToolTip LedgerFlagTooltip(STooltipRequest const& Request)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (Request.m_pObject == nullptr || pGame == nullptr)
    {
        return CToolTip();
    }
    // Tag 0 is the placeholder; an id past the countries names nothing.
    int32_t const Tag = Request.m_pObject->GetCustomValue();
    if (Tag <= 0 || Tag >= static_cast<int32_t>(pGame->GetCountries().size()))
    {
        return CToolTip();
    }
    // The bounds check above keeps the index inside the table, but the slot may still be empty,
    // which yields an empty tooltip below.
    CCountry const* const pCountry = pGame->GetCountries()[static_cast<size_t>(Tag)];
    return pCountry != nullptr ? detail::MainOnly(pCountry->GetName()) : CToolTip();
}
} // namespace interfacetooltips
