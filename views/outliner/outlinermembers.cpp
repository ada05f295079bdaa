// The outliner's rows: what each kind shows, how it follows its subject and where a click takes the player.
#include "views/outliner/outlinermembers.h"

#include "engine/core/gregoriandate.h"
#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/settings/gametext.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/selection.h"
#include "views/outliner/rowtooltips.h"

namespace
{
// Each name is looked up in a row's window. Every row claims ENTRY_TEXT and SURFACE in
// HasGuiObject, and each kind adds its own names through OwnWidgets.
char const ENTRY_TEXT[] = "entry_text";
char const SURFACE[] = "outliner_standard";
char const INFO_TEXT[] = "info_text";
char const OCCUPIED[] = "occupied";
char const SIEGE_ICON[] = "siege";
char const UNIT_TYPE[] = "unit_type";
// The widget is looked up by exactly this spelling. A window without it is reported through
// ReportMissing each time Icon asks for it.
char const MOVEMENT[] = "movment";
// These markers go in front of text segments. SiegeProgress's row text, BattleText and UnitName
// close every marked segment with WHITE.
char const GREEN[] = "\xA7G";
char const RED[] = "\xA7R";
char const YELLOW[] = "\xA7Y";
char const WHITE[] = "\xA7W";

// Per group, the window type its rows are built from and the key of its title text.
struct SGroupNames
{
    char const* m_pWindowType;
    char const* m_pTitleKey;
};

// Indexed by the group type's value, so the order must follow EOutLinerMemberType. Entry 0 is the
// title row, which has no key of its own. Several groups share one window type, such as both siege
// groups, both combat groups and the three standard groups.
SGroupNames const GROUP_NAMES[NO_OF_OUTLINER_TYPES] = {
    {"outliner_header_entry", nullptr},
    {"outliner_province_entry", "PROVINCES"},
    {"outliner_siege_entry", "SIEGES"},
    {"outliner_siege_entry", "ENEMY_SIEGES"},
    {"outliner_combat_entry", "COMBATS"},
    {"outliner_buildarmy_entry", "ARMY_RECRUITMENTS"},
    {"outliner_buildnavy_entry", "NAVY_RECRUITMENTS"},
    {"outliner_buildcolony_entry", "COLONISTS_ENROUTE"},
    {"outliner_standard_entry", "BUILDING_CONSTRUCTIONS"},
    {"outliner_standard_entry", "MISSIONARY_CONSTRUCTIONS"},
    {"outliner_standard_entry", "COTS"},
    {"outliner_combat_entry", "NAVAL_COMBAT"},
    {"outliner_unit_entry", "ARMIES"},
    {"outliner_unit_entry", "NAVIES"},
    {"outliner_province_entry", "COLONIES"},
};

// May be null when no game runs; PlayerTag, ProvinceByID and Today each check before use.
CCurrentGameState* Game()
{
    return CCurrentGameState::AccessInstance();
}

// The player's tag; "---" without a game.
CCountryTag PlayerTag()
{
    CCurrentGameState const* const pGame = Game();
    return pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
}

// The province of the id; null for an id the world does not have.
CProvince* ProvinceByID(int32_t nID)
{
    CCurrentGameState const* const pGame = Game();
    // The id is checked against the size of the province container before GetProvince. A row built
    // from a null province holds id -1, and an id past the end also yields null instead of being
    // passed on.
    if (pGame == nullptr || nID < 0 || static_cast<size_t>(nID) >= pGame->GetProvinces().size())
    {
        return nullptr;
    }
    return pGame->GetProvince(nID);
}

// The at sign and the tag: the interface font draws the country's flag.
CString FlagText(CCountryTag const& Tag)
{
    return CString("@") + Tag.GetTagString();
}

// A widget of the window by name, whatever its kind: text boxes, icons, buttons, check boxes and the rest.
CGuiObject* FindWidget(CFixedWindow& Window, char const* pName)
{
    // Kinds are tried in a fixed order and the first hit wins. If a text box and an icon share a
    // name, the text box is returned, so HasGuiObject never claims the icon.
    CString const Name(pName);
    if (CInstantTextBox* const pText = Window.GetInstantTextBox(Name))
    {
        return pText;
    }
    if (CRZIcon* const pIcon = Window.GetIcon(Name))
    {
        return pIcon;
    }
    if (CCheckBox* const pBox = Window.GetCheckbox(Name))
    {
        return pBox;
    }
    return Window.GetGuiObject(Name);
}

// The total days of today; 0 without a game.
int32_t Today()
{
    CCurrentGameState const* const pGame = Game();
    // A running day count, so DaysLeft can subtract two dates as plain integers.
    return pGame != nullptr ? pGame->GetDate().GetTotalDays() : 0;
}
} // namespace

namespace outlinerrows
{
char const* WindowType(int32_t nType)
{
    // An out-of-range type gives an empty string rather than null, so the CString the constructors
    // build from it stays valid.
    return nType >= 0 && nType < NO_OF_OUTLINER_TYPES ? GROUP_NAMES[nType].m_pWindowType : "";
}

char const* TitleKey(int32_t nType)
{
    // Type 0, the title row itself, never yields a key, and any out-of-range type gives null,
    // which GetName turns into an empty name.
    return nType > 0 && nType < NO_OF_OUTLINER_TYPES ? GROUP_NAMES[nType].m_pTitleKey : nullptr;
}

CString SiegeProgress(int32_t nResult)
{
    // Each result step is 12/96 of the whole, that is 12.5 per cent. For example, 4 gives 50, 8
    // gives 100, and 10 would give 125, which is cut to 100 below.
    float fProgress = static_cast<float>(nResult) * 12.0f / 96.0f * 100.0f;
    if (fProgress > 100.0f)
    {
        fProgress = 100.0f;
    }
    return CString(fProgress, 0);
}

CString BattleText(CString const& Attacker, CString const& Defender, bool bPlayerAttacks)
{
    // The player's side is always green and the other red, whatever its position. BattleText("5k",
    // "3k", true) gives a space, GREEN 5k WHITE, " - ", RED 3k WHITE; with false the colours swap.
    char const* const pFirst = bPlayerAttacks ? GREEN : RED;
    char const* const pSecond = bPlayerAttacks ? RED : GREEN;
    return CString(" ") + CString(pFirst) + Attacker + CString(WHITE) + CString(" - ") + CString(pSecond) + Defender +
           CString(WHITE);
}

CString MerchantText(int32_t nLevel, int32_t nEnroute)
{
    // No units under way, or a negative count, shows the level alone. MerchantText(3, 0) gives "3"
    // and MerchantText(3, 2) gives "3(+2)".
    if (nEnroute <= 0)
    {
        return CString(nLevel);
    }
    return CString(nLevel) + CString("(+") + CString(nEnroute) + CString(")");
}

CString DaysText(int32_t nDays)
{
    // DaysText(12) gives "12d". Negative counts pass through unchanged, so an overdue construction
    // shows "-1d".
    return CString(nDays) + CString("d");
}

CString UnitName(CString const& Name, int32_t nGroup)
{
    // Only a negative group drops the bracket, so group 0 is still shown. Name "Army" with group 2
    // gives Army(YELLOW 2 WHITE) followed by a space.
    if (nGroup < 0)
    {
        return Name;
    }
    return Name + CString("(") + CString(YELLOW) + CString(nGroup) + CString(WHITE) + CString(") ");
}
} // namespace outlinerrows

// ---------------------------------------------------------------------------------------------------------------------

COutLinerMember::COutLinerMember(CInGameIdler& Idler, char const* pWindowType)
    : CStandardlistboxItem(*Idler.GetGui(), &Idler.GetSet(), CString(pWindowType)),
      m_pIdler(&Idler),
      m_WindowType(pWindowType)
{
    // Set in the base constructor, so the scope is in place before any derived constructor looks
    // up widgets or attaches its click glue.
    SetScope(CString(outlinerrows::SCOPE));
}

COutLinerMember::~COutLinerMember() = default;

CToolTip COutLinerMember::GetTooltip(CGuiObject* /*pObject*/) const
{
    // Title rows and any kind without an override show no tooltip.
    return CToolTip();
}

bool COutLinerMember::HasGuiObject(CGuiObject* pObject) const
{
    // A window that is not a CFixedWindow claims nothing, as does a null object.
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pObject == nullptr || pWindow == nullptr)
    {
        return false;
    }
    // Compares identity with the widget FindWidget returns for the name, not merely the name.
    auto const Claims = [&](char const* pName) {
        return FindWidget(*pWindow, pName) == pObject;
    };
    // Every kind claims its text and its clickable surface; what else is claimed comes from the
    // kind's OwnWidgets.
    if (Claims(ENTRY_TEXT) || Claims(SURFACE))
    {
        return true;
    }
    for (char const* pName : OwnWidgets())
    {
        if (Claims(pName))
        {
            return true;
        }
    }
    return false;
}

void COutLinerMember::ReportMissing(char const* pName) const
{
    // The report joins window type and widget name, for example outliner_siege_entry/info_text.
    m_pIdler->ReportMissingName(m_WindowType + "/" + pName);
}

CGuiObject* COutLinerMember::Widget(char const* pName) const
{
    // Unlike Text, Icon and Button, this accepts a widget of any kind. In all four, a missing
    // widget is reported only when the row has a window at all, and every failing call reports
    // again.
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    CGuiObject* const pObject = pWindow != nullptr ? FindWidget(*pWindow, pName) : nullptr;
    if (pObject == nullptr && pWindow != nullptr)
    {
        ReportMissing(pName);
    }
    return pObject;
}

CInstantTextBox* COutLinerMember::Text(char const* pName) const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pName)) : nullptr;
    if (pBox == nullptr && pWindow != nullptr)
    {
        ReportMissing(pName);
    }
    return pBox;
}

CRZIcon* COutLinerMember::Icon(char const* pName) const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    CRZIcon* const pIcon = pWindow != nullptr ? pWindow->GetIcon(CString(pName)) : nullptr;
    if (pIcon == nullptr && pWindow != nullptr)
    {
        ReportMissing(pName);
    }
    return pIcon;
}

TButton* COutLinerMember::Button(char const* pName) const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    TButton* const pButton = pWindow != nullptr ? pWindow->GetButton(CString(pName)) : nullptr;
    if (pButton == nullptr && pWindow != nullptr)
    {
        ReportMissing(pName);
    }
    return pButton;
}

void COutLinerMember::SetText(char const* pName, CString const& Text) const
{
    // When the box is missing, the text is dropped after the lookup has reported it. Update paths
    // call this every time a value changes.
    if (CInstantTextBox* const pBox = this->Text(pName))
    {
        pBox->ChangeString(Text);
    }
}

void COutLinerMember::ShowIcon(char const* pName, bool bShown) const
{
    // A missing icon leaves nothing to show or hide; the lookup has already reported it.
    if (CRZIcon* const pIcon = Icon(pName))
    {
        if (bShown)
        {
            pIcon->Show();
        }
        else
        {
            pIcon->Hide();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------------

CTitleMember::CTitleMember(CInGameIdler& Idler, EOutLinerMemberType eGroup)
    : COutLinerMember(Idler, outlinerrows::WindowType(OUTLINER_TITLE)),
      m_eGroup(eGroup)
{
    // The title row's text is the key text of its group, or empty for a group without a key.
    SetText(ENTRY_TEXT, GetName(eGroup));
}

CString CTitleMember::GetName(int32_t nType)
{
    char const* const pKey = outlinerrows::TitleKey(nType);
    return pKey != nullptr ? KeyString(pKey) : CString();
}

// ---------------------------------------------------------------------------------------------------------------------

CProvinceKeyedMember::CProvinceKeyedMember(CInGameIdler& Idler, char const* pWindowType, CProvince* pProvince)
    : COutLinerMember(Idler, pWindowType),
      m_nProvince(pProvince != nullptr ? pProvince->GetID() : -1),
      m_ClickGlue(*this, &CProvinceKeyedMember::Clicked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr)
{
    // Clicks on the surface button reach Clicked through the glue. Without that button the row
    // cannot be clicked. The province is kept only by id and resolved again on each use, so a
    // province that goes makes the row's lookups return null.
    if (TButton* const pSurface = Button(SURFACE))
    {
        pSurface->Attach(&m_ClickGlue);
    }
}

CProvinceKeyedMember::~CProvinceKeyedMember() = default;

CProvince* CProvinceKeyedMember::GetProvince() const
{
    // Resolved on every call through ProvinceByID, never cached.
    return ProvinceByID(m_nProvince);
}

void CProvinceKeyedMember::ShowProvinceName() const
{
    // When the province is gone the entry text keeps whatever it held before.
    if (CProvince const* const pProvince = GetProvince())
    {
        SetText(ENTRY_TEXT, pProvince->GetName());
    }
}

// ---------------------------------------------------------------------------------------------------------------------

CProvinceMember::CProvinceMember(CInGameIdler& Idler, CProvince* pProvince)
    : CProvinceMember(Idler, pProvince, false)
{
}

CProvinceMember::CProvinceMember(CInGameIdler& Idler, CProvince* pProvince, bool bColony)
    : CProvinceKeyedMember(Idler, outlinerrows::WindowType(bColony ? COLONIES : PROVINCES), pProvince)
{
    ShowProvinceName();
}

void CProvinceMember::ShowOccupier(CProvince const& Province)
{
    // The flag text is rewritten only when the controller's tag differs from the last one written,
    // so an unchanged occupation costs no string work each frame.
    if (!(Province.GetController() == m_LastOccupier))
    {
        m_LastOccupier = Province.GetController();
        SetText(OCCUPIED, FlagText(m_LastOccupier));
    }
}

void CProvinceMember::Refresh()
{
    CProvince* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return;
    }
    // Owner and controller compared by id. When they are equal the occupied marker is hidden;
    // otherwise the controller's flag is written and shown. The siege icon follows HasSiege on its
    // own, whether or not the province is occupied.
    if (pProvince->GetOwner().GetID() == pProvince->GetController().GetID())
    {
        ShowIcon(OCCUPIED, false);
    }
    else
    {
        ShowOccupier(*pProvince);
        ShowIcon(OCCUPIED, true);
    }
    ShowIcon(SIEGE_ICON, pProvince->HasSiege());
}

void CProvinceMember::Update()
{
    // Rows out of view skip the work. Show refreshes them when they come back, so nothing is
    // missed.
    if (IsRowShown())
    {
        Refresh();
    }
}

void CProvinceMember::Show()
{
    CProvinceKeyedMember::Show();
    // Refreshing right after the base Show makes the icons match the province at once instead of
    // on the next Update.
    Refresh();
}

void CProvinceMember::OnClick()
{
    if (CProvince const* const pProvince = GetProvince())
    {
        // Centres the map on the province and selects nothing.
        Idler().CenterToProvince(pProvince->GetID());
    }
}

CColonyMember::CColonyMember(CInGameIdler& Idler, CProvince* pProvince)
    : CProvinceMember(Idler, pProvince, true)
{
}

void CColonyMember::Update()
{
    CProvince* const pProvince = GetProvince();
    if (!IsRowShown() || pProvince == nullptr)
    {
        return;
    }
    // The OCCUPIED text box carries either the colony level (when owner and controller agree) or
    // the occupier's flag, so the same widget holds two meanings.
    if (pProvince->GetOwner().GetID() == pProvince->GetController().GetID())
    {
        SetText(OCCUPIED, CString(pProvince->GetColonyLevel()));
    }
    else
    {
        ShowOccupier(*pProvince);
    }
}

void CColonyMember::Show()
{
    CProvinceKeyedMember::Show();
    CProvince* const pProvince = GetProvince();
    // Show writes the flag only for an occupied colony; the level is written by the next Update.
    if (pProvince != nullptr && pProvince->GetOwner().GetID() != pProvince->GetController().GetID())
    {
        ShowOccupier(*pProvince);
    }
    // The colony row always hides the siege icon; its Update never touches it again.
    ShowIcon(SIEGE_ICON, false);
}

// ---------------------------------------------------------------------------------------------------------------------

CSiegeMember::CSiegeMember(CInGameIdler& Idler, CProvince* pProvince)
    : CSiegeMember(Idler, pProvince, false)
{
}

CSiegeMember::CSiegeMember(CInGameIdler& Idler, CProvince* pProvince, bool bEnemy)
    : CProvinceKeyedMember(Idler, outlinerrows::WindowType(bEnemy ? ENEMY_SIEGES : SIEGES), pProvince),
      m_bEnemy(bEnemy)
{
    // The result is read once here so ShowResult can draw at once. Without a siege, m_nResult
    // keeps its initial value.
    if (std::shared_ptr<CSiegeCombat> const pSiege = GetSiege())
    {
        m_nResult = pSiege->GetSiegeResult();
    }
    ShowResult();
    ShowProvinceName();
}

std::shared_ptr<CSiegeCombat> CSiegeMember::GetSiege() const
{
    CProvince const* const pProvince = GetProvince();
    return pProvince != nullptr ? std::dynamic_pointer_cast<CSiegeCombat>(pProvince->GetSiege()) : nullptr;
}

void CSiegeMember::ShowResult()
{
    // The colour tells the side: red on enemy sieges, green on the player's. A result of 4 on the
    // player's siege shows green 50%.
    SetText(INFO_TEXT, CString(m_bEnemy ? RED : GREEN) + outlinerrows::SiegeProgress(m_nResult) + CString("%") +
                           CString(WHITE));
}

void CSiegeMember::Update()
{
    std::shared_ptr<CSiegeCombat> const pSiege = GetSiege();
    // The text is repainted only when the siege result changes; a missing siege leaves the last
    // text standing.
    if (pSiege == nullptr || pSiege->GetSiegeResult() == m_nResult)
    {
        return;
    }
    m_nResult = pSiege->GetSiegeResult();
    ShowResult();
}

void CSiegeMember::OnClick()
{
    CProvince* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return;
    }
    // Clears the selection before centring, then selects the siege under the player's tag.
    Idler().DeselectAll();
    Idler().CenterToProvince(pProvince->GetID());
    pProvince->SelectSiege(PlayerTag(), true);
}

CEnemySiegeMember::CEnemySiegeMember(CInGameIdler& Idler, CProvince* pProvince)
    : CSiegeMember(Idler, pProvince, true)
{
}

// ---------------------------------------------------------------------------------------------------------------------

CCombatMember::CCombatMember(CInGameIdler& Idler, CProvince* pProvince)
    : CCombatMember(Idler, pProvince, false)
{
}

CCombatMember::CCombatMember(CInGameIdler& Idler, CProvince* pProvince, bool bNaval)
    : CProvinceKeyedMember(Idler, outlinerrows::WindowType(bNaval ? NAVAL_COMBAT : COMBATS), pProvince),
      m_bNaval(bNaval)
{
    // Totals are read once at construction; without a combat both keep their initial values.
    ReadTotals(m_Attacker, m_Defender);
    if (std::shared_ptr<CCombat> const pCombat = GetCombat())
    {
        // The player attacks when any participating attacker's id equals the player's. This is
        // decided once and never updated afterwards.
        int32_t const nPlayer = PlayerTag().GetID();
        for (CCountryTag const& Tag : pCombat->GetAttacker().GetParticipatingCountries())
        {
            m_bPlayerAttacks = m_bPlayerAttacks || Tag.GetID() == nPlayer;
        }
    }
    ShowProvinceName();
    ShowTotals();
}

std::shared_ptr<CCombat> CCombatMember::GetCombat() const
{
    CProvince const* const pProvince = GetProvince();
    return pProvince != nullptr ? pProvince->GetCombat() : nullptr;
}

bool CCombatMember::ReadTotals(CFixedPoint& Attacker, CFixedPoint& Defender) const
{
    std::shared_ptr<CCombat> const pCombat = GetCombat();
    if (pCombat == nullptr)
    {
        return false;
    }
    if (m_bNaval)
    {
        // Naval rows count ships; land rows sum strength, which ShowTotals renders through
        // GetVisualStrength.
        Attacker = CFixedPoint(pCombat->GetAttacker().GetUnits().GetTotalNumOfShips());
        Defender = CFixedPoint(pCombat->GetDefender().GetUnits().GetTotalNumOfShips());
    }
    else
    {
        Attacker = pCombat->GetAttacker().GetUnits().GetTotalStrength();
        Defender = pCombat->GetDefender().GetUnits().GetTotalStrength();
    }
    return true;
}

void CCombatMember::ShowTotals()
{
    // Naval counts are shown as whole numbers; land strength goes through CRegiment's display
    // format.
    CString const Attacker =
        m_bNaval ? CString(static_cast<int>(m_Attacker.Get())) : CRegiment::GetVisualStrength(m_Attacker);
    CString const Defender =
        m_bNaval ? CString(static_cast<int>(m_Defender.Get())) : CRegiment::GetVisualStrength(m_Defender);
    SetText(INFO_TEXT, outlinerrows::BattleText(Attacker, Defender, m_bPlayerAttacks));
}

void CCombatMember::Update()
{
    CFixedPoint Attacker;
    CFixedPoint Defender;
    // Repaints only when either side's total changed; a combat that ended leaves the last totals
    // shown.
    if (!ReadTotals(Attacker, Defender) || (Attacker == m_Attacker && Defender == m_Defender))
    {
        return;
    }
    m_Attacker = Attacker;
    m_Defender = Defender;
    ShowTotals();
}

void CCombatMember::OnClick()
{
    if (CProvince* const pProvince = GetProvince())
    {
        // Selects the combat for the player without centring the map, unlike siege and province
        // rows.
        pProvince->SelectCombat(PlayerTag(), true);
    }
}

CNavalCombatMember::CNavalCombatMember(CInGameIdler& Idler, CProvince* pProvince)
    : CCombatMember(Idler, pProvince, true)
{
}

// ---------------------------------------------------------------------------------------------------------------------

CConstructionMember::CConstructionMember(CInGameIdler& Idler, char const* pWindowType, CProvince* pProvince,
                                         EKind eKind)
    : CProvinceKeyedMember(Idler, pWindowType, pProvince),
      m_eKind(eKind)
{
    // Finds the first construction in the province that matches this row's kind; its days and, for
    // buildings, its name fill the row.
    CConstruction const* const pConstruction = GetConstruction();
    if (pConstruction != nullptr)
    {
        m_nDays = DaysLeft(*pConstruction);
    }
    // Building rows are titled by the building under construction, every other kind by the
    // province name.
    if (eKind == BUILDING && pConstruction != nullptr && pConstruction->GetBuilding() != nullptr)
    {
        SetText(ENTRY_TEXT, pConstruction->GetBuilding()->GetName());
    }
    else
    {
        ShowProvinceName();
    }
    if (pConstruction != nullptr)
    {
        ShowDays(m_nDays);
    }
    // The static_cast holds because Matches accepts a MILITARY construction only after the
    // dynamic_cast succeeded. The frame is the unit type plus one, so type 2 gives frame 3; 0 is
    // kept when no sub-unit is defined, and the icon is then left untouched.
    if (eKind == MILITARY && pConstruction != nullptr)
    {
        CSubUnitDefinition const* const pUnit =
            static_cast<CMilitaryConstruction const*>(pConstruction)->GetSubUnit();
        m_nUnitFrame = pUnit != nullptr ? static_cast<int32_t>(pUnit->GetType()) + 1 : 0;
        if (CRZIcon* const pIcon = pUnit != nullptr ? Icon(UNIT_TYPE) : nullptr)
        {
            pIcon->SetFrame(m_nUnitFrame);
        }
    }
}

// Military rows also claim the unit type icon, so it belongs to the row in HasGuiObject.
std::vector<char const*> CConstructionMember::OwnWidgets() const
{
    if (m_eKind == MILITARY)
    {
        return {INFO_TEXT, UNIT_TYPE};
    }
    return {INFO_TEXT};
}

bool CConstructionMember::Matches(CConstruction const& Construction) const
{
    switch (m_eKind)
    {
    case MILITARY:
        // Army and navy rows both use MILITARY, so either kind matches any military construction
        // in its province.
        return Construction.IsMilitary() && dynamic_cast<CMilitaryConstruction const*>(&Construction) != nullptr;
    case COLONY:
        return Construction.GetToken() == KEYWORD_COLONY_CONSTRUCTION;
    case BUILDING:
        return Construction.GetToken() == KEYWORD_BUILDING_CONSTRUCTION;
    case MISSIONARY:
        return Construction.GetToken() == KEYWORD_MISSIONARY_CONSTRUCTION;
    }
    return false;
}

int32_t CConstructionMember::DaysLeft(CConstruction const& Construction) const
{
    // A finish at day 1000 with today at day 990 gives 10. Without a game today is 0, so the
    // result is the finish date's total days.
    return Construction.GetFinishedDate().GetTotalDays() - Today();
}

void CConstructionMember::ShowDays(int32_t nDays)
{
    m_nDays = nDays;
    SetText(INFO_TEXT, outlinerrows::DaysText(nDays));
}

CConstruction* CConstructionMember::GetConstruction() const
{
    CProvince const* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return nullptr;
    }
    // The first match wins; later constructions of the same kind are ignored here.
    for (CConstruction* pConstruction : pProvince->GetConstructions())
    {
        if (pConstruction != nullptr && Matches(*pConstruction))
        {
            return pConstruction;
        }
    }
    return nullptr;
}

void CConstructionMember::Update()
{
    CProvince const* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return;
    }
    // Recruitments and colonists follow the first construction of their kind; buildings and missionaries every one.
    bool const bEvery = m_eKind == BUILDING || m_eKind == MISSIONARY;
    // For buildings and missionaries every match is visited, and the text ends on the last match's
    // days. With matches at 5 and 8 days, the row shows 5 and then 8 in the same frame, and it
    // does so again on each frame while both remain.
    for (CConstruction const* pConstruction : pProvince->GetConstructions())
    {
        if (pConstruction == nullptr || !Matches(*pConstruction))
        {
            continue;
        }
        int32_t const nDays = DaysLeft(*pConstruction);
        if (nDays != m_nDays)
        {
            ShowDays(nDays);
        }
        if (!bEvery)
        {
            return;
        }
    }
}

void CConstructionMember::OnClick()
{
    if (CProvince const* const pProvince = GetProvince())
    {
        Idler().CenterToProvince(pProvince->GetID());
    }
}

CArmyConstructionMember::CArmyConstructionMember(CInGameIdler& Idler, CProvince* pProvince)
    : CConstructionMember(Idler, outlinerrows::WindowType(ARMY_RECRUITMENTS), pProvince, MILITARY)
{
}

CNavyConstructionMember::CNavyConstructionMember(CInGameIdler& Idler, CProvince* pProvince)
    : CConstructionMember(Idler, outlinerrows::WindowType(NAVY_RECRUITMENTS), pProvince, MILITARY)
{
}

CColonyConstructionMember::CColonyConstructionMember(CInGameIdler& Idler, CProvince* pProvince)
    : CConstructionMember(Idler, outlinerrows::WindowType(COLONISTS_ENROUTE), pProvince, COLONY)
{
}

CBuildingConstructionMember::CBuildingConstructionMember(CInGameIdler& Idler, CProvince* pProvince)
    : CConstructionMember(Idler, outlinerrows::WindowType(BUILDING_CONSTRUCTIONS), pProvince, BUILDING)
{
}

CMissionaryConstructionMember::CMissionaryConstructionMember(CInGameIdler& Idler, CProvince* pProvince)
    : CConstructionMember(Idler, outlinerrows::WindowType(MISSIONARY_CONSTRUCTIONS), pProvince, MISSIONARY)
{
}

// ---------------------------------------------------------------------------------------------------------------------

CCenterOfTradeMember::CCenterOfTradeMember(CInGameIdler& Idler, CProvince* pProvince)
    : CProvinceKeyedMember(Idler, outlinerrows::WindowType(COTS), pProvince)
{
    ShowProvinceName();
    // Without a centre of trade the info text is never written here.
    if (ReadMerchants(m_nLevel, m_nEnroute))
    {
        SetText(INFO_TEXT, outlinerrows::MerchantText(m_nLevel, m_nEnroute));
    }
}

CCenterOfTrade* CCenterOfTradeMember::GetCenterOfTrade() const
{
    CProvince const* const pProvince = GetProvince();
    return pProvince != nullptr ? pProvince->GetCenterOfTrade() : nullptr;
}

bool CCenterOfTradeMember::ReadMerchants(int32_t& nLevel, int32_t& nEnroute) const
{
    CCenterOfTrade const* const pCentre = GetCenterOfTrade();
    if (pCentre == nullptr)
    {
        return false;
    }
    // Without a merchant of the player, level and count are both 0, which shows as "0".
    CCoTMerchant const* const pMerchant = pCentre->GetMerchant(PlayerTag());
    nLevel = pMerchant != nullptr ? pMerchant->GetLevel() : 0;
    nEnroute = pMerchant != nullptr ? pMerchant->GetNumberEnroute() : 0;
    return true;
}

void CCenterOfTradeMember::Update()
{
    int32_t nLevel = 0;
    int32_t nEnroute = 0;
    if (!ReadMerchants(nLevel, nEnroute) || (nLevel == m_nLevel && nEnroute == m_nEnroute))
    {
        return;
    }
    m_nLevel = nLevel;
    m_nEnroute = nEnroute;
    SetText(INFO_TEXT, outlinerrows::MerchantText(m_nLevel, m_nEnroute));
}

void CCenterOfTradeMember::OnClick()
{
    CProvince* const pProvince = GetProvince();
    if (pProvince == nullptr)
    {
        return;
    }
    Idler().CenterToProvince(pProvince->GetID());
    // Reselects only when the province is not already selected, so an existing selection is kept.
    // The trade view is forced either way.
    if (!Idler().IsProvinceSelected(pProvince))
    {
        Idler().HideAll();
        Idler().DeselectAll();
        Idler().Select(Idler().AccessSelection().GetProvinceSelectable(pProvince));
    }
    Idler().ForceCoTView();
}

// ---------------------------------------------------------------------------------------------------------------------

CUnitMember::CUnitMember(CInGameIdler& Idler, CUnit* pUnit, bool bArmy)
    : COutLinerMember(Idler, outlinerrows::WindowType(bArmy ? ARMIES : NAVIES)),
      m_bArmy(bArmy),
      m_Unit(pUnit),
      m_ClickGlue(*this, &CUnitMember::Clicked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // The same click wiring as province rows; the unit is held through m_Unit, not a raw pointer.
    if (TButton* const pSurface = Button(SURFACE))
    {
        pSurface->Attach(&m_ClickGlue);
    }
    // Name, group and state are written only when the unit resolves. The first ShowState call
    // forces the write even if the value equals the initial cache.
    if (CUnit const* const pResolved = GetUnit())
    {
        m_Name = pResolved->GetName();
        SetName();
        ShowState(*pResolved, true);
    }
}

CUnitMember::~CUnitMember() = default;

std::vector<char const*> CUnitMember::OwnWidgets() const
{
    if (m_bArmy)
    {
        return {INFO_TEXT, MOVEMENT};
    }
    return {INFO_TEXT};
}

CUnit* CUnitMember::GetUnit() const
{
    // Null when the handle has no unit type or a null id; otherwise the handle's pointer is
    // returned.
    if (m_Unit.GetID().GetType() == outlinerrows::NO_UNIT_TYPE || m_Unit.GetID().IsNull())
    {
        return nullptr;
    }
    return m_Unit.GetPtr();
}

void CUnitMember::SetName()
{
    CUnit* const pUnit = GetUnit();
    // -1 without a unit, so UnitName drops the group bracket.
    m_nGroup = pUnit != nullptr ? Idler().GetGroup(pUnit) : -1;
    SetText(ENTRY_TEXT, outlinerrows::UnitName(m_Name, m_nGroup));
}

void CUnitMember::ShowState(CUnit const& Unit, bool bFirst)
{
    if (m_bArmy)
    {
        // Armies track total strength and navies count sub-units. Each is written only on the
        // first call or when it changed.
        CFixedPoint const Strength = Unit.GetTotalStrength();
        if (bFirst || Strength != m_Strength)
        {
            m_Strength = Strength;
            SetText(INFO_TEXT, CRegiment::GetVisualStrength(m_Strength));
        }
        return;
    }
    int32_t const nShips = Unit.GetNumSubUnits();
    if (bFirst || nShips != m_nShips)
    {
        m_nShips = nShips;
        SetText(INFO_TEXT, CString(m_nShips));
    }
}

void CUnitMember::Update()
{
    CUnit* const pUnit = GetUnit();
    if (pUnit == nullptr)
    {
        return;
    }
    CString const Name = pUnit->GetName();
    // The name line is rebuilt when either the unit's name or its group number changed.
    if (!(Name == m_Name) || Idler().GetGroup(pUnit) != m_nGroup)
    {
        m_Name = Name;
        SetName();
    }
    ShowState(*pUnit, false);
    if (m_bArmy)
    {
        // The movement icon is set on every update for armies only; navies have no movement widget
        // in OwnWidgets.
        ShowIcon(MOVEMENT, pUnit->IsMoving());
    }
}

void CUnitMember::Show()
{
    COutLinerMember::Show();
    if (CUnit const* const pUnit = GetUnit())
    {
        ShowIcon(MOVEMENT, pUnit->IsMoving());
    }
}

void CUnitMember::OnClick()
{
    CUnit* const pUnit = GetUnit();
    CSelectable* const pSelectable = pUnit != nullptr ? Idler().AccessSelection().GetUnitSelectable(pUnit) : nullptr;
    // The unit must resolve to a selectable that accepts selection, or the click does nothing.
    if (pSelectable == nullptr || !pSelectable->IsSelectable())
    {
        return;
    }
    // Deselects an already selected unit first. The hide and deselect steps then run in opposite
    // orders for armies and navies before the unit is selected.
    if (Idler().IsSelected(pSelectable))
    {
        Idler().Deselect(pSelectable);
    }
    if (m_bArmy)
    {
        Idler().HideAll();
        Idler().DeselectAll();
    }
    else
    {
        Idler().DeselectAll();
        Idler().HideAll();
    }
    Idler().Select(pSelectable);
    // pUnit is not null here, since a selectable was found only through it. The map centres on the
    // unit's location when it has one.
    if (CProvince const* const pLocation = pUnit->GetLocation())
    {
        Idler().CenterToProvince(pLocation->GetID());
    }
}

CArmyMember::CArmyMember(CInGameIdler& Idler, CUnit* pUnit)
    : CUnitMember(Idler, pUnit, true)
{
}

CNavyMember::CNavyMember(CInGameIdler& Idler, CUnit* pUnit)
    : CUnitMember(Idler, pUnit, false)
{
}

// The rows' tooltips: each row hands what it holds and the hovered widget's name to its kind's text.
namespace
{
CString WidgetName(CGuiObject const* pObject)
{
    // An empty name for a null object; the tooltip texts choose their content by this name.
    return pObject != nullptr ? pObject->GetName() : CString();
}

CCountry const* PlayerCountry()
{
    return PlayerTag().GetCountry();
}
} // namespace

CToolTip CProvinceMember::GetTooltip(CGuiObject* pObject) const
{
    // The province is resolved when the tooltip is asked for and may be null by then.
    return rowtooltips::ProvinceRow(GetProvince(), WidgetName(pObject));
}

CToolTip CColonyMember::GetTooltip(CGuiObject* pObject) const
{
    return rowtooltips::ColonyRow(GetProvince(), WidgetName(pObject));
}

CToolTip CSiegeMember::GetTooltip(CGuiObject* pObject) const
{
    return rowtooltips::SiegeRow(GetProvince(), WidgetName(pObject));
}

CToolTip CCombatMember::GetTooltip(CGuiObject* pObject) const
{
    if (m_bNaval)
    {
        // Naval tooltips get the ship counts cached at the last change, not counts read anew.
        return rowtooltips::NavalCombatRow(GetProvince(), m_bPlayerAttacks, m_Attacker.Get(), m_Defender.Get(),
                                           WidgetName(pObject));
    }
    return rowtooltips::CombatRow(GetProvince(), m_bPlayerAttacks, WidgetName(pObject));
}

CToolTip CArmyConstructionMember::GetTooltip(CGuiObject* pObject) const
{
    return rowtooltips::ArmyConstructionRow(GetProvince(), WidgetName(pObject));
}

CToolTip CNavyConstructionMember::GetTooltip(CGuiObject* pObject) const
{
    return rowtooltips::NavyConstructionRow(GetProvince(), WidgetName(pObject));
}

CToolTip CColonyConstructionMember::GetTooltip(CGuiObject* pObject) const
{
    return rowtooltips::ColonyConstructionRow(GetProvince(), PlayerCountry(), WidgetName(pObject));
}

CToolTip CBuildingConstructionMember::GetTooltip(CGuiObject* pObject) const
{
    return rowtooltips::BuildingConstructionRow(GetProvince(), WidgetName(pObject));
}

CToolTip CMissionaryConstructionMember::GetTooltip(CGuiObject* pObject) const
{
    return rowtooltips::MissionaryConstructionRow(GetProvince(), PlayerCountry(), WidgetName(pObject));
}

CToolTip CCenterOfTradeMember::GetTooltip(CGuiObject* pObject) const
{
    return rowtooltips::CenterOfTradeRow(GetProvince(), PlayerCountry(), WidgetName(pObject));
}

CToolTip CUnitMember::GetTooltip(CGuiObject* pObject) const
{
    CUnit const* const pUnit = GetUnit();
    // pUnit may be null when the handle no longer resolves; both tooltip texts receive it as it
    // is.
    return m_bArmy ? rowtooltips::ArmyRow(pUnit, WidgetName(pObject)) : rowtooltips::NavyRow(pUnit, WidgetName(pObject));
}
