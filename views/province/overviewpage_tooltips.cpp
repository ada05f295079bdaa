// CProviceOverview: what each figure, icon and button of the overview page explains in its tooltip.
#include <array>
#include <string>

#include "engine/core/text.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/history/historyentry.h"
#include "game/province/province.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/culture.h"
#include "game/rules/modifier.h"
#include "game/rules/modifierkinds.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/tradegoods.h"
#include "game/settings/gametext.h"
#include "game/trade/trademanagement.h"
#include "game/world/date.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/widgets3d.h"
#include "views/province/overviewpage.h"
#include "views/gameui/gamelookups.h"
#include "views/province/provinceview.h"

namespace
{
using gamelookups::CountryDefine;
using gamelookups::CountryOf;

// The texts that read the same for every province: formatted once, on first use, and kept for the run.
enum ECachedText : int32_t
{
    // Each value indexes CACHED_KEYS and both arrays inside Cached, so a new text needs its key at
    // the same position in CACHED_KEYS and must come before NO_OF_CACHED_TEXTS.
    CITYSIZE_INSTANT,
    CITYSIZE_DELAYED,
    SUPPLYLIMIT_INSTANT,
    PROV_MAX_ATTR,
    PROV_REVOLT_INSTANT,
    PROV_MANPOWER_AMOUNT,
    PROV_TAX_DESCR,
    PROV_PRODUCTION_DESCR,
    PROV_TOTALINCOME_DESCR,
    PROV_RESOURCE_PRICE,
    PROV_TRADE_VALUE,
    PROV_RESOURCE_UNITS,
    // Stays last so that it equals the number of cached texts (12) and sizes every array that is
    // indexed by this enum.
    NO_OF_CACHED_TEXTS
};
// The keys are listed in enum order and spelled the same as the enum values, so
// CACHED_KEYS[PROV_MAX_ATTR] is "PROV_MAX_ATTR".
constexpr std::array<char const*, NO_OF_CACHED_TEXTS> CACHED_KEYS = {
    "CITYSIZE_INSTANT",       "CITYSIZE_DELAYED",    "SUPPLYLIMIT_INSTANT", "PROV_MAX_ATTR",
    "PROV_REVOLT_INSTANT",    "PROV_MANPOWER_AMOUNT", "PROV_TAX_DESCR",      "PROV_PRODUCTION_DESCR",
    "PROV_TOTALINCOME_DESCR", "PROV_RESOURCE_PRICE", "PROV_TRADE_VALUE",    "PROV_RESOURCE_UNITS"};

// Each text is formatted the first time it is asked for and kept from then on. The reference
// points into static storage, so callers may hold it for the whole run. For example, the first
// Cached(PROV_TAX_DESCR) calls KeyString("PROV_TAX_DESCR"), and every later call returns that same
// string.
CString const& Cached(ECachedText text)
{
    static std::array<CString, NO_OF_CACHED_TEXTS> s_Texts;
    // A separate flag per text, zeroed at start, marks which entries have been formatted, so the
    // check does not depend on what the formatted text contains.
    static std::array<bool, NO_OF_CACHED_TEXTS> s_bMade = {};
    if (!s_bMade[text])
    {
        s_Texts[text] = KeyString(CACHED_KEYS[text]);
        s_bMade[text] = true;
    }
    return s_Texts[text];
}

// Concatenates the parts in order through a std::string, so {"a", "\n", "b"} gives "a\nb" and an
// empty list gives an empty CString. Each part is read as a C string up to its first null
// character.
CString Join(std::initializer_list<CString> parts)
{
    std::string text;
    for (CString const& part : parts)
    {
        text += part.GetCharPtr();
    }
    return CString(text.c_str());
}

// The second line defaults to an empty CString, so one-line tooltips need just one argument.
CToolTip Tip(CString const& main, CString const& second = CString())
{
    CToolTip tip;
    tip.m_MainText = main;
    tip.m_SecondText = second;
    return tip;
}

// A linear comparison of the name against each listed name; an empty list gives false. One branch
// can therefore serve both the value widget and its label.
bool Is(CString const& name, std::initializer_list<char const*> names)
{
    for (char const* pName : names)
    {
        if (name == CString(pName))
        {
            return true;
        }
    }
    return false;
}


// Returns an empty CString when there is no game state, when the id is negative or past the end of
// the province list, or when no province is stored at that id. The straits lines then show a blank
// instead of reading a missing province.
CString ProvinceName(int32_t id)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || id < 0 || static_cast<size_t>(id) >= pGame->GetProvinces().size() ||
        pGame->GetProvince(id) == nullptr)
    {
        return CString();
    }
    return pGame->GetProvince(id)->GetName();
}


// The description of one modifier kind, scaled by a factor of 1.
CString Line(CModifier const& modifier, ModifierType kind)
{
    return modifier.GetDescriptionFor(kind, CFixedPoint(1));
}

// The built-in kind of a keyword; -1 (no line) when the table has none.
ModifierType KindOf(char const* pKeyword)
{
    // Walks the built-in table entry by entry and compares keywords by content. The first match's
    // index becomes the ModifierType.
    SBuiltInModifierKind const* const pKinds = GetBuiltInModifierKinds();
    for (int32_t kind = 0; kind < NO_OF_BUILT_IN_MODIFIER_KINDS; ++kind)
    {
        if (std::string(pKinds[kind].m_pKeyword) == pKeyword)
        {
            return static_cast<ModifierType>(kind);
        }
    }
    return static_cast<ModifierType>(-1);
}

// A keyword that is not in the table gives an empty string, so inside Join it adds nothing to the
// tooltip.
CString KindLine(CModifier const& modifier, char const* pKeyword)
{
    ModifierType const kind = KindOf(pKeyword);
    return kind >= 0 ? Line(modifier, kind) : CString();
}
} // namespace

// Picks the tooltip by the hovered widget's name, and the first branch that matches wins. A null
// object, no province, or a name no branch knows gives an empty tooltip.
CToolTip CProviceOverview::GetToolTip(CGuiObject const* pObject) const
{
    if (pObject == nullptr || m_pProvince == nullptr)
    {
        return CToolTip();
    }
    CProvince& p = *m_pProvince;
    CString const name = pObject->GetName();
    CModifier const& local = p.GetModifier();
    if (Is(name, {"resource_icon"}))
    {
        CTradeGoods const* const pGoods = p.GetTradeGoods();
        return pGoods != nullptr ? Tip(pGoods->GetName(), pGoods->GetDescription()) : CToolTip();
    }
    if (Is(name, {"province_religion_icon"}))
    {
        CReligion const* const pReligion = p.GetReligion();
        if (pReligion == nullptr)
        {
            return CToolTip();
        }
        // The religion's global effects come first, then a newline, then its local effects.
        return Tip(pReligion->GetName(), Join({pReligion->GetGlobalModifier().GetFullDescription(), CString("\n"),
                                               pReligion->GetLocalModifier().GetFullDescription()}));
    }
    if (Is(name, {"Center_of_trade_button"}))
    {
        // When CotTip is empty, control falls through every later check and ends at the empty
        // tooltip at the bottom.
        CToolTip const tip = CotTip();
        if (!tip.IsEmpty())
        {
            return tip;
        }
    }
    if (Is(name, {ENVOY_BUTTON}))
    {
        return MissionaryTip();
    }
    if (Is(name, {"provincetext_generalinfo"}))
    {
        return Tip(Cached(CITYSIZE_INSTANT), Cached(CITYSIZE_DELAYED));
    }
    if (Is(name, {"provincetext_growth"}))
    {
        return GrowthTip();
    }
    if (Is(name, {"provincetext_supplylimit_value", "provincetext_supplylimit_label"}))
    {
        // The supply-limit description is worked out for the player of the panel's owner.
        return Tip(p.GetSupplyLimitDescription(m_Panel.GetOwner().GetPlayer()), Cached(SUPPLYLIMIT_INSTANT));
    }
    if (Is(name, {"provincetext_maxattrition_value", "provincetext_maxattrition_label"}))
    {
        return Tip(p.GetMaxAttritionDescription(), Cached(PROV_MAX_ATTR));
    }
    if (Is(name, {"provincetext_revoltrisk_value", "provincetext_revoltrisk_label"}))
    {
        return Tip(p.GetRevoltRiskDescription(), Cached(PROV_REVOLT_INSTANT));
    }
    if (Is(name, {"provincetext_culture_value", "provincetext_culture_label"}))
    {
        return CultureTip();
    }
    if (Is(name, {"provincetext_manpower_value", "provincetext_manpower_label"}))
    {
        return Tip(Cached(PROV_MANPOWER_AMOUNT));
    }
    if (Is(name, {"provincetext_garrison_value", "provincetext_garrison_label"}))
    {
        return Tip(Line(local, MODIFIER_GARRISON_GROWTH));
    }
    if (Is(name, {"provincetext_tax_value"}))
    {
        // An owned province shows its current tax income; an unowned one shows only the base-tax
        // text.
        CString const main = p.GetOwner().IsValid() ? p.GetCurrentTaxIncomeDescription()
                                                    : KeyString("PROV_BASETAX_DESCR");
        return Tip(main, Cached(PROV_TAX_DESCR));
    }
    if (Is(name, {"provincetext_production_value", "provincetext_production_label"}))
    {
        return Tip(p.GetProductionIncomeDescription(), Cached(PROV_PRODUCTION_DESCR));
    }
    if (Is(name, {"provincetext_totalincome_value", "provincetext_totalincome_label"}))
    {
        return Tip(Cached(PROV_TOTALINCOME_DESCR));
    }
    if (Is(name, {"provincetext_resource_price_value", "provincetext_resource_price_label"}))
    {
        return Tip(Cached(PROV_RESOURCE_PRICE));
    }
    if (Is(name, {"provincetext_resource_trade_value"}))
    {
        CCountry const* const pController = CountryOf(p.GetController());
        // The global trade line is only added when the controller resolves to a country; otherwise
        // it stays empty and Join skips it.
        CString const global =
            pController != nullptr ? KindLine(pController->GetGlobalModifier(), "global_trade_income_modifier")
                                   : CString();
        return Tip(Cached(PROV_TRADE_VALUE),
                   Join({Line(local, MODIFIER_TRADE_INCOME), KindLine(local, "local_trade_income_modifier"),
                         global}));
    }
    if (Is(name, {"provincetext_resource_units", "provincetext_resource_label"}))
    {
        return Tip(Cached(PROV_RESOURCE_UNITS));
    }
    if (Is(name, {CORE_SHIELD}))
    {
        return CoreTip(pObject);
    }
    if (Is(name, {MODIFIER_ICON}))
    {
        return ModifierTip(pObject);
    }
    if (Is(name, {CProviceView::BUILD_ARMY_BUTTON}))
    {
        return Tip(KeyString("TIP_CONSTR_UNIT"),
                   IsDisabled(CProviceView::BUILD_NAVY_BUTTON) ? KeyString("ARMY_CORE_ONLY") : CString());
    }
    if (Is(name, {CProviceView::BUILD_BUILDING_BUTTON}))
    {
        return Tip(KeyString("TIP_CONSTR_BUILD"));
    }
    if (Is(name, {CProviceView::BUILD_NAVY_BUTTON}))
    {
        // The "core only" line is added only while the navy button is disabled.
        return Tip(KeyString("TIP_CONSTR_NAVY"),
                   IsDisabled(CProviceView::BUILD_NAVY_BUTTON) ? KeyString("NAVY_CORE_ONLY") : CString());
    }
    if (Is(name, {"strait_indicator"}))
    {
        return StraitsTip();
    }
    return CToolTip();
}

// Returns empty when there is no centre of trade, when it is not valid, or when it has no
// location, and GetToolTip then falls through. A disabled button explains discovery; otherwise
// NAME and NATION take the location's name and its owner's name.
CToolTip CProviceOverview::CotTip() const
{
    CCenterOfTrade const* const pCentre = m_pProvince->GetCenterOfTrade();
    if (pCentre == nullptr || !pCentre->IsValid() || pCentre->GetLocation() == nullptr)
    {
        return CToolTip();
    }
    if (IsDisabled("Center_of_trade_button"))
    {
        return Tip(KeyString("COTDISCOVER"));
    }
    CText text = KeyText("COTBUTTON");
    text.Set(CString("NAME"), pCentre->GetLocation()->GetName());
    text.Set(CString("NATION"), pCentre->GetLocation()->GetOwner().GetName());
    return Tip(TextString(text));
}

// With no player there is no tooltip. If the player cannot place a missionary, the reason text is
// shown instead.
CToolTip CProviceOverview::MissionaryTip() const
{
    CCountry const* const pPlayer = Player();
    if (pPlayer == nullptr)
    {
        return CToolTip();
    }
    if (!pPlayer->CanPlaceMissionary(m_pProvince))
    {
        return Tip(pPlayer->GetNoMissionaryChance(m_pProvince));
    }
    CText text = KeyText("SENDMISSIONARY");
    text.Set(CString("COST"), NumberText("%.1f", static_cast<double>(pPlayer->GetMissionaryCost(m_pProvince).Get())));
    // The chance is a fraction shown as a percentage with one decimal: 0.125 becomes "12.5".
    text.Set(CString("CHANCE"),
             NumberText("%.1f", static_cast<double>(pPlayer->GetMissionaryChance(m_pProvince).Get() * 100.0f)));
    // The second line is the player's global placement-chance line followed by the province's
    // local one, if that keyword is in the table.
    return Tip(TextString(text), Join({Line(pPlayer->GetGlobalModifier(), MODIFIER_MISSIONARY_PLACEMENT_CHANCE),
                                       KindLine(m_pProvince->GetModifier(), "local_missionary_placement_chance")}));
}

CToolTip CProviceOverview::GrowthTip() const
{
    // The growth define shown as a percentage with one decimal: a define of 0.03 gives "3.0".
    CString const base =
        NumberText("%.1f", static_cast<double>(CountryDefine(CDefines::POPULATION_GROWTH).Get() * 100.0f));
    // The plus stands whatever the sign: the define is a base that modifiers add to.
    return Tip(Join({KeyString("BASE"), CString(" \xA7G+"), base, CString("%\xA7W\n"),
                     Line(m_pProvince->GetModifier(), MODIFIER_POPULATION_GROWTH)}));
}

// With no culture there is no tooltip. The second line lists the other cultures of the group, each
// on its own indented line, skipping null entries and the province's own culture. When none
// remain, the heading is left out too.
CToolTip CProviceOverview::CultureTip() const
{
    CCulture const* const pCulture = m_pProvince->GetCulture();
    if (pCulture == nullptr)
    {
        return CToolTip();
    }
    CText main = KeyText("PROV_CULTURE");
    main.Set(CString("CULTURE"), pCulture->GetName());
    std::string others;
    if (CCultureGroup const* const pGroup = pCulture->GetGroup())
    {
        for (CCulture const* pOther : pGroup->GetCultures())
        {
            if (pOther != nullptr && pOther != pCulture)
            {
                others += "\n  ";
                others += pOther->GetName().GetCharPtr();
            }
        }
    }
    CString const second = others.empty() ? CString() : Join({KeyString("same_culture_group"), CString(others.c_str())});
    return Tip(TextString(main), second);
}

// m_CoreShields and m_CoreTags run in parallel, and the hovered shield's index selects its tag.
// The loop is bounded by the shorter list, and a shield that is not found gives an empty tooltip.
CToolTip CProviceOverview::CoreTip(CGuiObject const* pObject) const
{
    for (size_t i = 0; i < m_CoreShields.size() && i < m_CoreTags.size(); ++i)
    {
        if (m_CoreShields[i] != pObject)
        {
            continue;
        }
        CCountryTag const& core = m_CoreTags[i];
        CText info = KeyText("COREINFO");
        info.Set(CString("COUNTRY"), core.GetName());
        CString main = TextString(info);
        CCountry const* const pCore = CountryOf(core);
        CCountry const* const pOwner = CountryOf(m_pProvince->GetOwner());
        CCulture const* const pCulture = m_pProvince->GetCulture();
        bool const sameGroup = pOwner != nullptr && pOwner->GetPrimaryCulture() != nullptr && pCulture != nullptr &&
                               pOwner->GetPrimaryCulture()->GetGroup() == pCulture->GetGroup();
        // The core counts as controlled when it is the owner's own tag, or when the core country
        // exists and the owner's primary culture is in the same group as the province's culture.
        if (core.GetID() == m_pProvince->GetOwner().GetID() || (pCore != nullptr && pCore->Exists() && sameGroup))
        {
            main = Join({main, KeyString("CORE_HAS_CONTROL")});
        }
        else if (pCore == nullptr || !pCore->Exists())
        {
            // A core whose country is missing or no longer exists returns at once, without the
            // years explanation.
            return Tip(Join({main, KeyString("CORE_IS_REVOLTER")}));
        }
        else
        {
            main = Join({main, CString("\n"), LastControlText(core)});
        }
        CText explain = KeyText("CORE_EXPLAIN");
        // The loss and gain years are shown as whole numbers.
        explain.Set(CString("YEARS"), NumberText("%.0f", static_cast<double>(CountryDefine(CDefines::CORE_LOSS_YEARS).Get())));
        explain.Set(CString("GAIN"), NumberText("%.0f", static_cast<double>(CountryDefine(CDefines::CORE_GAIN_YEARS).Get())));
        return Tip(main, TextString(explain));
    }
    return CToolTip();
}

// Each candidate date is moved forward by the core-loss years, and the latest one wins. For
// example, with 25 years, an owner change in 1500 and a last war in 1510 give 1535.
CString CProviceOverview::LastControlText(CCountryTag const& core) const
{
    int32_t const years = static_cast<int32_t>(CountryDefine(CDefines::CORE_LOSS_YEARS).Get());
    // The lambda takes the date by value, so it returns a moved copy and leaves the stored history
    // and war dates unchanged.
    auto later = [years](CRZ5Date date)
    {
        date.AddYears(years);
        return date;
    };
    // The default date, moved by the same number of years, is the floor. A date is therefore
    // always written, even with no history or no relation.
    CRZ5Date latest = later(CRZ5Date());
    // Only history that is a CHistoryEntry is searched for owner changes; any other kind is
    // skipped.
    auto const* const pHistory = dynamic_cast<CHistoryEntry const*>(m_pProvince->GetHistory());
    if (pHistory != nullptr)
    {
        CRZ5Date const owned = later(provincehistory::FindLastOwnerChange(*pHistory, core));
        latest = owned > latest ? owned : latest;
    }
    CCountry const* const pOwner = CountryOf(m_pProvince->GetOwner());
    // The last-war date is looked up in the owner's relation with the core's tag, and only when
    // the owner resolves to a country.
    if (CDiplomacyStatus const* const pStatus = pOwner != nullptr ? pOwner->GetRelation(core) : nullptr)
    {
        CRZ5Date const war = later(pStatus->GetLastWar());
        latest = war > latest ? war : latest;
    }
    CText text = KeyText("CORE_LAST_CONTROL");
    text.Set(CString("COUNTRY"), core.GetName());
    text.Set(CString("DATE"), latest.GetLongRZ5String());
    return TextString(text);
}

// Icon i is taken to show the province's timed modifier i, so the icons must be built in the same
// order as GetTimedModifiers. The loop is bounded by both sizes.
CToolTip CProviceOverview::ModifierTip(CGuiObject const* pObject) const
{
    auto const& timed = m_pProvince->GetTimedModifiers();
    for (size_t i = 0; i < timed.size() && i < m_ModifierIcons.size(); ++i)
    {
        if (m_ModifierIcons[i] != pObject)
        {
            continue;
        }
        CStaticModifier const* const pStatic = timed[i] != nullptr ? timed[i]->GetModifier() : nullptr;
        if (pStatic == nullptr)
        {
            // A null timed modifier, or one without a static modifier, gives an empty tooltip.
            return CToolTip();
        }
        CString second = pStatic->GetHistoricalExplanationText();
        // An end date equal to CRZ5Date(-1, 1, 1) gets no expiry line; any other end date adds
        // EXPIRES_ON with that date.
        if (!(timed[i]->GetEndDate() == CRZ5Date(-1, 1, 1)))
        {
            CText expires = KeyText("EXPIRES_ON");
            expires.Set(CString("DATE"), timed[i]->GetEndDate().GetLongRZ5String());
            second = Join({second, CString("\n"), TextString(expires)});
        }
        return Tip(Join({pStatic->GetName(), CString("\n"), pStatic->GetFullDescription()}), second);
    }
    return CToolTip();
}

// Writes one STRAITS line per pair, filling PROV with the first id's name and SEA with the
// second's, and ends each line with a newline. A province without straits gets an empty main text
// with only the description below.
CToolTip CProviceOverview::StraitsTip() const
{
    std::string main;
    for (auto const& [target, sea] : m_pProvince->GetStraits())
    {
        CText text = KeyText("STRAITS");
        text.Set(CString("PROV"), ProvinceName(target));
        text.Set(CString("SEA"), ProvinceName(sea));
        main += TextString(text).GetCharPtr();
        main += "\n";
    }
    return Tip(CString(main.c_str()), KeyString("STRAITSDESC"));
}
