// CProviceOverview: the overview page's figures, markers, icons and missionary box; CConfirmMissionary.
#include "views/province/overviewpage.h"

#include <algorithm>

#include "engine/app/sound.h"
#include "engine/session/session.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/tradegoods.h"
#include "game/settings/gametext.h"
#include "game/trade/trademanagement.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "views/gameui/rz5gui.h"
#include "views/gameui/gamelookups.h"
#include "views/province/provinceview.h"

namespace
{
using gamelookups::CountryDefine;
using gamelookups::CountryOf;

constexpr char ENEMY_PROVINCE_SOUND[] = "click_enemyprovince";
constexpr char DIALOG_TYPE[] = "DefaultConfirm";

// The page's widgets.
constexpr char COT_BUTTON[] = "Center_of_trade_button";
constexpr char COT_LABEL[] = "provincetext_centeroftrade_label";
constexpr char CAPITAL_LABEL[] = "provincetext_capital_label";
constexpr char CAPITAL_VALUE[] = "provincetext_capital_value";
constexpr char PRICE_VALUE[] = "provincetext_resource_price_value";
constexpr char TRADE_VALUE[] = "provincetext_resource_trade_value";
constexpr char UNITS_VALUE[] = "provincetext_resource_units";
constexpr char SUPPLY_VALUE[] = "provincetext_supplylimit_value";
constexpr char ATTRITION_VALUE[] = "provincetext_maxattrition_value";
constexpr char REVOLT_VALUE[] = "provincetext_revoltrisk_value";
constexpr char CULTURE_VALUE[] = "provincetext_culture_value";
constexpr char MANPOWER_VALUE[] = "provincetext_manpower_value";
constexpr char GARRISON_VALUE[] = "provincetext_garrison_value";
constexpr char FORT_VALUE[] = "provincetext_fortification_value";
constexpr char TAX_VALUE[] = "provincetext_tax_value";
constexpr char PRODUCTION_VALUE[] = "provincetext_production_value";
constexpr char TOTAL_VALUE[] = "provincetext_totalincome_value";
constexpr char GENERAL_INFO[] = "provincetext_generalinfo";
constexpr char GROWTH[] = "provincetext_growth";
constexpr char SIEGE_INDICATOR[] = "siege_indicator";
constexpr char SIEGE_TEXT[] = "siege_text";
constexpr char STRAIT_INDICATOR[] = "strait_indicator";
constexpr char RESOURCE_ICON[] = "resource_icon";
constexpr char RELIGION_ICON[] = "province_religion_icon";
constexpr char MISSIONARY_COST[] = "missionary_cost";
constexpr char MISSIONARY_CHANCE[] = "missionary_successchance";
constexpr char MISSIONARY_DAYS[] = "missionary_days";



// Picks the format by decimals, clamped to 0..2: Fixed(12.34, 1) gives "12.3", and decimals 5 use
// "%.2f".
CString Fixed(CFixedPoint value, int32_t decimals)
{
    static char const* const FORMATS[] = {"%.0f", "%.1f", "%.2f"};
    return NumberText(FORMATS[std::clamp(decimals, 0, 2)], static_cast<double>(value.Get()));
}

// Concatenates through std::string; nested calls build texts such as "3.0 " followed by the
// PW_UNITS string.
CString Joined(CString const& first, CString const& second)
{
    return CString((std::string(first.GetCharPtr()) + second.GetCharPtr()).c_str());
}


} // namespace

// The first glue slot is bound to Convert; the glue is attached only when the missionary box holds
// the envoy button.
CProviceOverview::CProviceOverview(CProviceView& panel, TWindow* pWindow)
    : CSubProvinceView(panel, pWindow),
      m_EnvoyGlue(*this, &CProviceOverview::Convert, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    if (TWindow* const pBox = MissionaryBox())
    {
        if (TButton* const pEnvoy = pBox->GetButton(CString(ENVOY_BUTTON)))
        {
            pEnvoy->Attach(&m_EnvoyGlue);
        }
    }
}

CProviceOverview::~CProviceOverview() = default;

// Who and what

CCountry* CProviceOverview::Player() const
{
    // Null when the player's tag resolves to no country; the missionary box then keeps its old
    // figures.
    return CountryOf(m_Panel.GetOwner().GetPlayer());
}

bool CProviceOverview::HasOwner() const
{
    return m_pProvince != nullptr && m_pProvince->GetOwner().IsValid();
}

bool CProviceOverview::IsOwn() const
{
    // Compares owner and player by ID; HasOwner first keeps an ownerless province from matching.
    return HasOwner() && m_pProvince->GetOwner().GetID() == m_Panel.GetOwner().GetPlayer().GetID();
}

bool CProviceOverview::ControlledByPlayer() const
{
    // Unlike IsOwn it needs no owner: a province the player controls but doesn't own passes here.
    return m_pProvince != nullptr && m_pProvince->GetController().GetID() == m_Panel.GetOwner().GetPlayer().GetID();
}

// Filling

void CProviceOverview::SetProvince(CProvince* pProvince)
{
    // A null province leaves the page on the last one it showed.
    if (pProvince == nullptr)
    {
        return;
    }
    m_pProvince = pProvince;
    // UpdateCotButton dereferences m_pProvince, so it must follow the assignment above.
    UpdateCotButton();
    ClearIcons();
    TButton* const pCot = Button(COT_BUTTON);
    CCenterOfTrade const* const pCentre = pProvince->GetCenterOfTrade();
    if (pCot != nullptr)
    {
        // The centre button names the centre's location only for an owned province with a valid
        // centre that has a location; otherwise it is blanked and disabled.
        if (!HasOwner() || pCentre == nullptr || !pCentre->IsValid() || pCentre->GetLocation() == nullptr)
        {
            pCot->SetText(CString(), nullptr);
            pCot->SetState(BUTTON_DISABLED);
        }
        else
        {
            pCot->SetText(pCentre->GetLocation()->GetName(), nullptr);
            pCot->SetState(BUTTON_UP);
        }
    }
    WriteFigures();
    UpdateResourceA();
    UpdateReligion();
    WriteMissionaryBox();
    // Hidden after the figures are written, so an ownerless province keeps its texts but shows no
    // centre or capital.
    if (!HasOwner())
    {
        for (char const* pName : {COT_BUTTON, COT_LABEL, CAPITAL_LABEL, CAPITAL_VALUE})
        {
            ShowWidget(pName, false);
        }
    }
    // The missionary box is kept only for the player's own provinces that are not colonies.
    if (pProvince->IsColony() || !IsOwn())
    {
        ShowWidget(MISSIONARY_WINDOW, false);
    }
    m_CoreTags.clear();
    ShowBuildButtons(IsOwn() && !pProvince->IsColony());
    // ClearIcons above set m_pIconsOf to null, so this Update finds the icons out of date and
    // rebuilds shields and modifier icons for the new province.
    Update();
}

void CProviceOverview::UpdateCotButton()
{
    TButton* const pCot = Button(COT_BUTTON);
    CCenterOfTrade const* const pCentre = m_pProvince->GetCenterOfTrade();
    CProvince const* const pLocation = pCentre != nullptr ? pCentre->GetLocation() : nullptr;
    if (pCot == nullptr)
    {
        return;
    }
    // Enabled only when the player has discovered the centre's location; no centre disables it.
    // Update calls this every frame, so a discovery shows without reselecting the province.
    if (pLocation != nullptr && pLocation->IsDiscovered(m_Panel.GetOwner().GetPlayer()))
    {
        pCot->Enable();
    }
    else
    {
        pCot->Disable();
    }
}

void CProviceOverview::WriteFigures()
{
    CProvince const& p = *m_pProvince;
    CTradeGoods const* const pGoods = p.GetTradeGoods();
    // Without trade goods the price shows the default CFixedPoint value.
    SetText(PRICE_VALUE, Fixed(pGoods != nullptr ? pGoods->GetCurrentPrice() : CFixedPoint(), 1));
    SetText(TRADE_VALUE, Fixed(p.GetTradeValue(), 1));
    // Production size, a space and the units word: a size of 3 gives "3.0 " followed by the
    // PW_UNITS text.
    SetText(UNITS_VALUE, Joined(Fixed(p.GetProductionSize(), 1), Joined(CString(" "), KeyString("PW_UNITS"))));
    SetText(SUPPLY_VALUE, Fixed(p.GetSupplyLimit(m_Panel.GetOwner().GetPlayer()), 0));
    SetText(ATTRITION_VALUE, NumberText("%d", p.GetMaxAttrition()));
    SetText(REVOLT_VALUE, Joined(Fixed(p.GetRevoltRisk(), 1), CString("%")));
    SetText(CULTURE_VALUE, p.GetCulture() != nullptr ? p.GetCulture()->GetName() : CString());
    SetText(MANPOWER_VALUE, CRegiment::GetVisualStrength(p.GetCurrentManpowerIncome()));
    SetText(CAPITAL_VALUE, p.GetCapitalName());
    SetText(GARRISON_VALUE, Fixed(p.GetGarrison(), 0));
    SetText(FORT_VALUE, NumberText("%.0f", static_cast<double>(p.GetFortLevel())));
    CFixedPoint const tax = p.GetCurrentTaxIncome();
    // An unowned province shows its base tax in place of the current tax income.
    SetText(TAX_VALUE, Fixed(HasOwner() ? tax : p.GetBaseTax(), 2));
    SetText(PRODUCTION_VALUE, Fixed(p.GetProductionIncome() + p.GetManufactoryIncome(), 2));
    // The total always uses the current tax income: tax 1.5, production 0.75 and manufactory 0.25
    // give "2.50".
    SetText(TOTAL_VALUE, Fixed(tax + p.GetManufactoryIncome() + p.GetProductionIncome(), 2));
}

void CProviceOverview::WriteMissionaryBox()
{
    CCountry const* const pPlayer = Player();
    // The envoy button is enabled only when a player exists and may place a missionary in this
    // province.
    if (TButton* const pEnvoy = MissionaryBox() != nullptr ? MissionaryBox()->GetButton(CString(ENVOY_BUTTON)) : nullptr)
    {
        if (pPlayer != nullptr && pPlayer->CanPlaceMissionary(m_pProvince))
        {
            pEnvoy->Enable();
        }
        else
        {
            pEnvoy->Disable();
        }
    }
    // Without a player the cost, chance and days keep whatever they showed before.
    if (pPlayer == nullptr)
    {
        return;
    }
    SetText(MISSIONARY_COST, Fixed(pPlayer->GetMissionaryCost(m_pProvince), 1));
    SetText(MISSIONARY_CHANCE, ChanceText(pPlayer->GetMissionaryChance(m_pProvince)));
    SetText(MISSIONARY_DAYS,
            Joined(NumberText("%d", pPlayer->GetMissionaryTime(m_pProvince)), Joined(CString(" "), KeyString("DAYS"))));
}

void CProviceOverview::UpdateResourceA()
{
    auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pWindow);
    CRZIcon* const pIcon = pWindow != nullptr ? pWindow->GetIcon(CString(RESOURCE_ICON)) : nullptr;
    // With no trade goods the icon keeps its previous frame; the goods' index is the frame as it
    // stands.
    if (pIcon != nullptr && m_pProvince->GetTradeGoods() != nullptr)
    {
        pIcon->SetFrame(m_pProvince->GetTradeGoods()->GetIndex());
    }
}

void CProviceOverview::UpdateReligion()
{
    auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pWindow);
    CRZIcon* const pIcon = pWindow != nullptr ? pWindow->GetIcon(CString(RELIGION_ICON)) : nullptr;
    if (pIcon != nullptr && m_pProvince->GetReligion() != nullptr)
    {
        pIcon->SetFrame(m_pProvince->GetReligion()->GetIndex());
    }
}

CString CProviceOverview::GrowthText(float growth)
{
    std::string text = "(";
    // Only positive growth gets a "+", a negative one takes its minus from the number: 0.03 gives
    // "(+3%)", -0.02 gives "(-2%)".
    if (growth > 0.0f)
    {
        text += "+";
    }
    text += NumberText("%.0f", static_cast<double>(growth * 100.0f)).GetCharPtr();
    text += "%)";
    return CString(text.c_str());
}

CString CProviceOverview::ChanceText(CFixedPoint chance)
{
    // A percentage with two decimals: 0.25 gives "25.00%".
    return Joined(NumberText("%.2f", static_cast<double>(chance.Get() * 100.0f)), CString("%"));
}

int32_t CProviceOverview::CoreShieldX(int32_t start, int32_t index, int32_t cores)
{
    // Shields sit at start + index * step, the step switching to CORE_STEP_CROWDED once there are
    // CROWDED_CORES or more cores.
    return start + index * (cores >= CROWDED_CORES ? CORE_STEP_CROWDED : CORE_STEP);
}

// Every frame

void CProviceOverview::Update()
{
    if (m_pProvince == nullptr)
    {
        return;
    }
    // Runs every frame; the occupation and ownerless hiding repeat SetProvince's work so a change
    // of owner or controller shows without reselecting.
    WritePopulation();
    UpdateCotButton();
    ShowWidget(SIEGE_INDICATOR, m_pProvince->HasSiege());
    WriteOccupation();
    if (!HasOwner())
    {
        for (char const* pName : {COT_BUTTON, COT_LABEL, CAPITAL_LABEL, CAPITAL_VALUE})
        {
            ShowWidget(pName, false);
        }
    }
    if (m_pProvince->IsColony() || !IsOwn())
    {
        ShowWidget(MISSIONARY_WINDOW, false);
    }
    // Rebuilding only on a change keeps shields and modifier icons from being killed and made anew
    // every frame.
    if (IconsOutOfDate())
    {
        RebuildIcons();
    }
    // Build buttons hide when the player doesn't control the province or it is a colony, and show
    // only while the page is visible and the province is the player's; in other cases they keep
    // their state.
    if (!ControlledByPlayer() || m_pProvince->IsColony())
    {
        ShowBuildButtons(false);
    }
    else if (m_pWindow != nullptr && m_pWindow->IsShown() && IsOwn())
    {
        ShowBuildButtons(true);
    }
    // Last, so the navy button's own rule overrides what ShowBuildButtons just set; true hides it
    // for colonies.
    UpdateNavyButton(true);
}

void CProviceOverview::WritePopulation()
{
    // A province without a settlement shows the NOSETTLEMENT text and clears the growth.
    if (!m_pProvince->HasSettlement())
    {
        SetText(GENERAL_INFO, KeyString("NOSETTLEMENT"));
        SetText(GROWTH, CString());
        return;
    }
    // The country define plus the province's growth modifier, as float: 0.03 and 0.01 show
    // "(+4%)".
    float const growth = CountryDefine(CDefines::POPULATION_GROWTH).Get() +
                         m_pProvince->GetModifier().GetValue(MODIFIER_POPULATION_GROWTH).Get();
    SetText(GENERAL_INFO, Joined(KeyString("PW_POPULATION"),
                                 NumberText("%d", static_cast<int32_t>(m_pProvince->GetCitySize().Get()))));
    SetText(GROWTH, GrowthText(growth));
}

void CProviceOverview::WriteOccupation()
{
    // With owner and controller the same, the cached name is cleared so any later occupation is
    // formatted anew.
    if (m_pProvince->GetController().GetID() == m_pProvince->GetOwner().GetID())
    {
        ShowWidget(SIEGE_TEXT, false);
        m_OccupierName = CString();
        return;
    }
    CString const name = m_pProvince->GetController().GetName();
    // Formatted again only when another country holds it.
    if (!(name == m_OccupierName))
    {
        m_OccupierName = name;
        CText text = KeyText("PV_OCCUPIED_BY");
        text.Set(CString("NAME"), name);
        SetText(SIEGE_TEXT, TextString(text));
    }
    ShowWidget(SIEGE_TEXT, true);
}

bool CProviceOverview::IconsOutOfDate() const
{
    if (m_pIconsOf != m_pProvince)
    {
        return true;
    }
    // Timed modifiers are compared by pointer and position: the same modifiers in another order
    // count as a change.
    auto const& timed = m_pProvince->GetTimedModifiers();
    if (timed.size() != m_ShownModifiers.size())
    {
        return true;
    }
    for (size_t i = 0; i < timed.size(); ++i)
    {
        if (timed[i].get() != m_ShownModifiers[i])
        {
            return true;
        }
    }
    CList<CCountryTag> const& cores = m_pProvince->GetCores();
    // Cores are compared by ID in order; a province with no cores, when none are shown, matches.
    if (static_cast<size_t>(cores.GetCount()) != m_CoreTags.size())
    {
        return true;
    }
    size_t index = 0;
    for (CCountryTag const& core : cores)
    {
        if (core.GetID() != m_CoreTags[index++].GetID())
        {
            return true;
        }
    }
    return false;
}

void CProviceOverview::ClearIcons()
{
    CGui* const pGui = m_Panel.GetGui();
    for (std::vector<CRZIcon*>* pList : {&m_CoreShields, &m_ModifierIcons})
    {
        for (CRZIcon* pIcon : *pList)
        {
            // An icon is killed only while the panel's GUI is the current one and still knows the
            // icon and it is not already killed; the lists are cleared in every case so no stale
            // pointer stays.
            if (pGui != nullptr && CGui::_pGui == pGui && pGui->IsValid(pIcon) && !pIcon->IsKilled())
            {
                pIcon->KillObject();
            }
        }
        pList->clear();
    }
    if (auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pWindow))
    {
        pWindow->DeAttachedObjects();
    }
    m_CoreTags.clear();
    m_ShownModifiers.clear();
    // A null m_pIconsOf makes IconsOutOfDate report a change, so the next Update rebuilds.
    m_pIconsOf = nullptr;
}

void CProviceOverview::RebuildIcons()
{
    ClearIcons();
    // Cores and modifiers are recorded before the window checks below, so without a window
    // IconsOutOfDate still sees them as current and no rebuild is tried each frame.
    m_pIconsOf = m_pProvince;
    ++m_nRebuilds;
    for (CCountryTag const& core : m_pProvince->GetCores())
    {
        m_CoreTags.push_back(core);
    }
    for (auto const& pTimed : m_pProvince->GetTimedModifiers())
    {
        m_ShownModifiers.push_back(pTimed.get());
    }
    auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pWindow);
    CGui* const pGui = m_Panel.GetGui();
    CGraphicsSet* const pSet = m_Panel.GetSet();
    if (pWindow == nullptr || pGui == nullptr || pSet == nullptr)
    {
        return;
    }
    auto position = [pGui](char const* pName, CVector2<int>& at) { return guitype::FindPosition(pGui, pName, at); };
    CVector2<int> start;
    // Without a CORE_POSITION entry no shields are made, though the tags stay recorded.
    if (position(CORE_POSITION, start))
    {
        int32_t const count = static_cast<int32_t>(m_CoreTags.size());
        for (int32_t i = 0; i < count; ++i)
        {
            CRZIcon* const pShield = pGui->CreateIcon(CString(CORE_SHIELD), *pSet);
            if (pShield == nullptr)
            {
                // A failed CreateIcon ends the row, leaving fewer shields than recorded tags.
                break;
            }
            m_CoreShields.push_back(pShield);
            pShield->MoveTo(CVector2<short>(static_cast<short>(CoreShieldX(start.x, i, count)),
                                            static_cast<short>(start.y)));
            // The custom value is the core's tag ID, and the attach name is "core_" plus its tag
            // string, so each core's shield is named apart.
            pShield->SetCustomValue(m_CoreTags[static_cast<size_t>(i)].GetID());
            pWindow->AttachObject(Joined(CString("core_"), m_CoreTags[static_cast<size_t>(i)].GetTagString()), pShield);
            // New shields follow the window's visibility instead of appearing over a hidden page.
            if (pWindow->IsShown())
            {
                pShield->Show();
            }
            else
            {
                pShield->Hide();
            }
        }
    }
    // Set after the core shields and before the modifier positions are looked up, so it happens
    // even when modifier icons can't be placed.
    pWindow->SetScope(CString(CProviceView::SCOPE));
    CVector2<int> offset;
    if (!position(MODIFIER_START, start) || !position(MODIFIER_OFFSET, offset))
    {
        return;
    }
    // x is a float but truncated at each step: start 100 and offset 18 place icons at 100, 118 and
    // 136.
    float x = static_cast<float>(start.x);
    for (size_t i = 0; i < m_ShownModifiers.size(); ++i)
    {
        CRZIcon* const pIcon = pGui->CreateIcon(CString(MODIFIER_ICON), *pSet);
        CStaticModifier const* const pStatic = m_ShownModifiers[i]->GetModifier();
        if (pIcon == nullptr)
        {
            break;
        }
        pIcon->Show();
        pIcon->MoveTo(CVector2<short>(static_cast<short>(x), static_cast<short>(start.y)));
        // A modifier without a static definition shows frame 0 and an empty scope.
        pIcon->SetFrame(pStatic != nullptr ? pStatic->GetIcon() : 0);
        pIcon->SetScope(pStatic != nullptr ? pStatic->GetKey() : CString());
        // Attached as "modifier_icon" plus its index, "modifier_icon0" for the first.
        pWindow->AttachObject(Joined(CString("modifier_icon"), NumberText("%d", static_cast<int32_t>(i))), pIcon);
        m_ModifierIcons.push_back(pIcon);
        x = static_cast<float>(static_cast<int32_t>(x + static_cast<float>(offset.x)));
    }
}

void CProviceOverview::ShowBuildButtons(bool bShow)
{
    for (char const* pName :
         {CProviceView::BUILD_BUILDING_BUTTON, CProviceView::BUILD_ARMY_BUTTON, CProviceView::BUILD_NAVY_BUTTON})
    {
        ShowWidget(pName, bShow);
    }
}

void CProviceOverview::UpdateNavyButton(bool bColonyMatters)
{
    CCountry const* const pOwner = CountryOf(m_pProvince->GetOwner());
    // Needs a port, ownership and control by the player and an owner allowed to build ships;
    // bColonyMatters adds the colony check.
    bool const shown = m_pProvince->HasPort() && IsOwn() && ControlledByPlayer() &&
                       !(bColonyMatters && m_pProvince->IsColony()) && pOwner != nullptr &&
                       pOwner->AllowedToBuildShips();
    ShowWidget(CProviceView::BUILD_NAVY_BUTTON, shown);
}

// Showing

void CProviceOverview::Show()
{
    // The base Show runs first; the missionary box is then shown and hidden again below when the
    // province doesn't qualify, so the last call decides.
    CSubProvinceView::Show();
    // The page's own windows show with it.
    ShowWidget(MISSIONARY_WINDOW, true);
    // The strait indicator is only ever hidden here, for a null province or one without straits.
    if (m_pProvince == nullptr || m_pProvince->GetStraits().GetCount() == 0)
    {
        ShowWidget(STRAIT_INDICATOR, false);
    }
    if (m_pProvince == nullptr || m_pProvince->IsColony() || !IsOwn())
    {
        ShowWidget(MISSIONARY_WINDOW, false);
    }
    // A province the player doesn't both own and control plays the enemy sound, unless it is
    // already playing, and hides building and missionary widgets.
    if (m_pProvince == nullptr || !IsOwn() || !ControlledByPlayer())
    {
        CSound* const pSound = CSound::AccessInstance();
        int const id = CSound::GetIdFromName(CString(ENEMY_PROVINCE_SOUND), true);
        if (pSound != nullptr && id >= 0 && !pSound->IsPlaying(id))
        {
            pSound->Play(id);
        }
        ShowBuildButtons(false);
        ShowWidget(MISSIONARY_WINDOW, false);
    }
    // With no province the siege widgets hide and the cached occupier name is cleared before Show
    // stops.
    if (m_pProvince == nullptr)
    {
        ShowWidget(SIEGE_INDICATOR, false);
        ShowWidget(SIEGE_TEXT, false);
        m_OccupierName = CString();
        return;
    }
    ShowWidget(SIEGE_INDICATOR, m_pProvince->HasSiege());
    if (m_pProvince->GetController().GetID() == m_pProvince->GetOwner().GetID())
    {
        ShowWidget(SIEGE_TEXT, false);
        m_OccupierName = CString();
    }
    else
    {
        // Show always formats the occupation text afresh, where WriteOccupation skips an unchanged
        // name.
        m_OccupierName = m_pProvince->GetController().GetName();
        CText text = KeyText("PV_OCCUPIED_BY");
        text.Set(CString("NAME"), m_OccupierName);
        SetText(SIEGE_TEXT, TextString(text));
    }
    // False here, so a colony's port may show the navy button; the next Update, passing true,
    // hides it again.
    UpdateNavyButton(false);
    ShowWidget(RELIGION_ICON, m_pProvince->GetReligion() != nullptr && m_pProvince->GetReligion()->IsValid());
}

void CProviceOverview::Hide()
{
    CGui* const pGui = m_Panel.GetGui();
    // Same validity guard as ClearIcons; only the core shields are hidden here.
    for (CRZIcon* pShield : m_CoreShields)
    {
        if (pGui != nullptr && CGui::_pGui == pGui && pGui->IsValid(pShield) && !pShield->IsKilled())
        {
            pShield->Hide();
        }
    }
    CSubProvinceView::Hide();
}

// The missionary

void CProviceOverview::Convert()
{
    CRZ5Gui* const pGui = dynamic_cast<CRZ5Gui*>(m_Panel.GetGui());
    CGraphicsSet* const pSet = m_Panel.GetSet();
    if (m_pProvince == nullptr || pSet == nullptr)
    {
        return;
    }
    // The dialog goes to the owner's updateables; the envoy button stays disabled until OnDecline
    // enables it again or the missionary box is written anew.
    m_Panel.GetOwner().AddUpdateable(new CConfirmMissionary(*this, m_pProvince, pGui, *pSet));
    if (TButton* const pEnvoy = Button(ENVOY_BUTTON))
    {
        pEnvoy->SetState(BUTTON_DISABLED);
    }
}

void CProviceOverview::CancelConvert()
{
    if (TButton* const pEnvoy = Button(ENVOY_BUTTON))
    {
        pEnvoy->Enable();
    }
}

CConfirmMissionary::CConfirmMissionary(CProviceOverview& page, CProvince* pProvince, CRZ5Gui* pGui,
                                       CGraphicsSet& set)
    : CRZ5Dialog(pGui, set, CString(DIALOG_TYPE)), m_Page(page), m_pProvince(pProvince)
{
    SetTitle(KeyString("CONFIRMMISSIONTITLE"));
    // Without a province only the title is set; description and placement are skipped.
    if (pProvince == nullptr)
    {
        return;
    }
    CText description = KeyText("CONFIRMMISSIONTEXT");
    description.Set(CString("PROV"), pProvince->GetName());
    CCountry const* const pPlayer = CountryOf(page.GetPanel().GetOwner().GetPlayer());
    CText costTime = KeyText("COST_TIME");
    // Without a player the AMOUNT and TIME fields stay unset.
    if (pPlayer != nullptr)
    {
        costTime.Set(CString("AMOUNT"),
                     NumberText("%.1f", static_cast<double>(pPlayer->GetMissionaryCost(pProvince).Get())));
        costTime.Set(CString("TIME"), NumberText("%d", pPlayer->GetMissionaryTime(pProvince)));
    }
    m_Description = Joined(TextString(description), Joined(CString("\n"), TextString(costTime)));
    SetDescription(m_Description);
    if (pGui != nullptr)
    {
        CPoint<int> const resolution = pGui->GetGraphics().GetResolution();
        // Moved to half the screen's resolution: 1920 by 1080 gives (960, 540).
        MoveTo(CVector2<short>(static_cast<short>(resolution.x / 2), static_cast<short>(resolution.y / 2)));
    }
}

void CConfirmMissionary::OnAccept()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CRZ5Idler& idler = m_Page.GetPanel().GetOwner();
    // The command goes out only with a session, a current game state and a valid dialog; the base
    // accept runs in every case.
    if (CSession* const pSession = idler.GetSession(); pSession != nullptr && pGame != nullptr && IsValid())
    {
        auto* const pCommand = new CSendMissionaryCommand();
        pCommand->Set(idler.GetPlayer(), m_pProvince->GetID());
        pSession->Post(pCommand, false);
    }
    CRZ5Dialog::OnAccept();
}

void CConfirmMissionary::OnDecline()
{
    // Re-enables the envoy button that Convert disabled, then closes through the base decline.
    m_Page.CancelConvert();
    CRZ5Dialog::OnDecline();
}

// Widgets

TWindow* CProviceOverview::MissionaryBox() const
{
    return m_pWindow != nullptr ? m_pWindow->GetSubWindow(CString(MISSIONARY_WINDOW)) : nullptr;
}

TButton* CProviceOverview::Button(char const* pName) const
{
    if (m_pWindow == nullptr)
    {
        return nullptr;
    }
    // The page is searched first, then the missionary box, so buttons of both are reached by one
    // name.
    if (TButton* const pButton = m_pWindow->GetButton(CString(pName)))
    {
        return pButton;
    }
    TWindow* const pBox = MissionaryBox();
    return pBox != nullptr ? pBox->GetButton(CString(pName)) : nullptr;
}

bool CProviceOverview::IsDisabled(char const* pButton) const
{
    TButton* const pFound = Button(pButton);
    return pFound != nullptr && pFound->GetState() == BUTTON_DISABLED;
}

void CProviceOverview::SetText(char const* pBox, CString const& text)
{
    // Recorded before the window check, so GetWrittenText gives the last text even without a
    // screen.
    m_Written.Set(pBox, text);
    if (m_pWindow == nullptr)
    {
        return;
    }
    // Search order: the page's text box, the missionary box's text box, then its instant text box;
    // a name found nowhere is only recorded.
    CTextBox* pFound = m_pWindow->GetTextBox(CString(pBox));
    if (pFound == nullptr && MissionaryBox() != nullptr)
    {
        pFound = MissionaryBox()->GetTextBox(CString(pBox));
    }
    if (pFound != nullptr)
    {
        pFound->ChangeString(text);
    }
    else if (CInstantTextBox* const pInstant =
                 MissionaryBox() != nullptr ? MissionaryBox()->GetInstantTextBox(CString(pBox)) : nullptr)
    {
        pInstant->ChangeString(text);
    }
}

CString CProviceOverview::GetWrittenText(char const* pBox) const
{
    return m_Written.Get(pBox);
}

void CProviceOverview::ShowWidget(char const* pName, bool bShow)
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    // Falls back to the fixed window's icons; a name found as neither is ignored.
    CGuiObject* pObject = m_pWindow->GetGuiObject(CString(pName));
    if (pObject == nullptr)
    {
        auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pWindow);
        pObject = pWindow != nullptr ? pWindow->GetIcon(CString(pName)) : nullptr;
    }
    if (pObject == nullptr)
    {
        return;
    }
    if (bShow)
    {
        pObject->Show();
    }
    else
    {
        pObject->Hide();
    }
}
