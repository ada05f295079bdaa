// The tooltips no earlier test explains: the empire and papacy buttons, the speed buttons, the leader rating icons,
// the difficulty value and the tax modifier label.
#include <cstdint>
#include <cstring>

#include "engine/session/session.h"
#include "game/country/country.h"
#include "game/country/ledger.h"
#include "game/rules/staticmodifier.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "graphics/gui/guiobject.h"
#include "views/ingame/ingameidler.h"
#include "views/outliner/interfacetooltips.h"

namespace interfacetooltips
{
namespace
{
// Each row pairs a widget name with the text key that is its whole tooltip. SecondaryTooltip tries
// these rows before any other test, and the first equal name wins.
struct SFixedText
{
    char const* m_pName;
    char const* m_pKey;
};
constexpr SFixedText FIXED_TEXTS[] = {{"hre_button", "M_HRE_BUTTON"}, {"vatican_button", "M_VATICAN_BUTTON"},
                                      {"maneuver_icon", "MANEUEVER"},  {"siege_icon", "SIEGE"},
                                      {"fire_icon", "FIRE"},           {"shock_icon", "SHOCK"}};

// The difficulty modifiers by difficulty: the players' and the computer opponents'; normal has none.
struct SDifficultyModifiers
{
    char const* m_pPlayer;
    char const* m_pComputer;
};
// DifficultyText indexes this table by the difficulty value itself once that value lies between
// VERY_EASY and VERY_HARD, so the rows must stay in the order of those values. The null row is the
// one for normal, whose text DifficultyText returns before it indexes the table.
constexpr SDifficultyModifiers DIFFICULTY_MODIFIERS[] = {{"very_easy_player", "very_easy_ai"},
                                                         {"easy_player", "easy_ai"},
                                                         {nullptr, nullptr},
                                                         {"hard_player", "hard_ai"},
                                                         {"very_hard_player", "very_hard_ai"}};

// Returns an empty string when no modifier is bound to the name, so a missing modifier leaves a
// blank line in the difficulty text instead of failing.
CString FullDescriptionOf(char const* pName)
{
    CStaticModifier const* const pModifier = detail::BoundModifier(pName);
    return pModifier != nullptr ? pModifier->GetFullDescription() : CString();
}

// Builds one line per income kind: the kind's name, last month's amount between the two escape
// sequences, and a closing newline so that rows can be appended one after another.
CString IncomeRow(CLedger const& Ledger, IncomeType eKind)
{
    return CLedger::GetIncomeName(eKind) + " \xa7G" + CString(Ledger.GetLastMonthsIncome(eKind), 2) + "\xa7W\n";
}

// The speed buttons explain themselves only in multiplayer and only to a client. Single player and
// the host get an empty tooltip. A null session is not treated as the host, so it also gets the
// host-only text.
CToolTip SpeedTooltip(STooltipRequest const& Request)
{
    CInGameIdler* const pIdler = Request.m_pIdler;
    if (pIdler == nullptr || !pIdler->IsMultiplayer())
    {
        return CToolTip();
    }
    CSession const* const pSession = pIdler->GetSession();
    if (pSession != nullptr && pSession->IsMaster())
    {
        return CToolTip();
    }
    return detail::MainOnly(KeyString("ONLY_HOST_SPEED"));
}
} // namespace

CString DifficultyText(int32_t Difficulty)
{
    // Normal is tested before the range check, so it never reaches the table's null row.
    if (Difficulty == CSettings::NORMAL)
    {
        return KeyString("NO_EFFECT");
    }
    if (Difficulty < CSettings::VERY_EASY || Difficulty > CSettings::VERY_HARD)
    {
        return CString();
    }
    // For example, hard gives four lines: the player heading, the full description of hard_player,
    // the computer heading and the description of hard_ai.
    SDifficultyModifiers const& Row = DIFFICULTY_MODIFIERS[Difficulty];
    return KeyString("FOR_PLAYER") + "\n" + FullDescriptionOf(Row.m_pPlayer) + "\n" + KeyString("FOR_AI") + "\n" +
           FullDescriptionOf(Row.m_pComputer);
}

// Tax income always comes first. A vassal expense above zero is shown as a negative amount in
// place of vassal income, and vassal income appears only when there is no such expense. Harbour
// fees and export duties are tested with GetIncome but listed with last month's amount through
// IncomeRow.
CString TaxRowsText(CCountry const& Country)
{
    CLedger const& Ledger = Country.GetLedger();
    CString Text = IncomeRow(Ledger, INCOME_TAX);
    if (Ledger.GetLastMonthsExpense(EXPENSE_VASSAL) > CFixedPoint(0))
    {
        Text += CLedger::GetExpenseName(EXPENSE_VASSAL) + " \xa7R-" +
                CString(Ledger.GetLastMonthsExpense(EXPENSE_VASSAL), 2) + "\xa7W\n";
    }
    else if (Ledger.GetLastMonthsIncome(INCOME_VASSAL) > CFixedPoint(0))
    {
        Text += IncomeRow(Ledger, INCOME_VASSAL);
    }
    if (Ledger.GetIncome(INCOME_HARBOR_FEES) > CFixedPoint(0))
    {
        Text += IncomeRow(Ledger, INCOME_HARBOR_FEES);
    }
    if (Ledger.GetIncome(INCOME_EXPORT_DUTIES) > CFixedPoint(0))
    {
        Text += IncomeRow(Ledger, INCOME_EXPORT_DUTIES);
    }
    return Text;
}

// The tests run in a fixed order and the first one that fits returns. A name that fits none of
// them gives an empty tooltip. The tax label also needs a player country, so without one it gives
// nothing either.
CToolTip SecondaryTooltip(STooltipRequest const& Request)
{
    if (Request.m_pObject == nullptr)
    {
        return CToolTip();
    }
    // The name is held in a local so that the pointer taken from it stays valid through every
    // comparison below.
    CString const Name = Request.m_pObject->GetName();
    char const* const pName = Name.GetCharPtr();
    for (SFixedText const& Row : FIXED_TEXTS)
    {
        if (std::strcmp(pName, Row.m_pName) == 0)
        {
            return detail::MainOnly(KeyString(Row.m_pKey));
        }
    }
    if (std::strcmp(pName, "button_speedup") == 0 || std::strcmp(pName, "button_speeddown") == 0)
    {
        return SpeedTooltip(Request);
    }
    if (std::strcmp(pName, "difficulty_value") == 0)
    {
        return detail::MainOnly(DifficultyText(CSettings::AccessInstance().GetDifficulty()));
    }
    if (std::strcmp(pName, "domestictext_taxes_modifier") == 0 && Request.m_pPlayer != nullptr)
    {
        return detail::MainOnly(TaxRowsText(*Request.m_pPlayer));
    }
    return CToolTip();
}
} // namespace interfacetooltips
