// COutLiner: the groups of the outliner, their rows in the list, the configuration window and the stored settings.
#include "views/outliner/outliner.h"

#include <algorithm>
#include <climits>

#include "engine/system/log.h"
#include "game/world/gamelog.h"
#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/colonyconstruction.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/settings/settings.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/gameinterfacenames.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace
{
// GUI type and window names; the constructors report a missing one by name and carry on without
// it.
char const* const OUTLINER_WINDOW = gameinterfacenames::OUTLINER;
char const* const OUTLINER_LIST = gameinterfacenames::OUTLINER_LIST;
char const* const CONFIG_WINDOW = gameinterfacenames::OUTLINER_CONFIGURATION;
char const* const CONFIG_LIST = gameinterfacenames::OUTLINER_CONFIGURATION_LIST;
char const* const CONFIG_ENTRY = gameinterfacenames::OUTLINER_CONFIGURATION_ENTRY;
// Child names inside each configuration entry: its checkbox and its label.
char const CONFIG_BOX[] = "outliner_checkbox";
char const CONFIG_TEXT[] = "outliner_list_text";
char const* const BOTTOM_ICON = gameinterfacenames::OUTLINER_BOTTOM;
// Name under which the bottom icon is attached to the outliner panel.
char const BOTTOM_NAME[] = "bottom";

// A linear equality scan, so the Contains checks in Update cost list length times candidate count
// for each group.
template<class T>
bool Contains(CList<T> const& List, T const& Value)
{
    for (T const& Entry : List)
    {
        if (Entry == Value)
        {
            return true;
        }
    }
    return false;
}

// Keeps a list free of repeats while preserving first-insertion order; the stored settings list
// relies on this.
template<class T>
void AppendOnce(CList<T>& List, T const& Value)
{
    if (!Contains(List, Value))
    {
        List.Append(Value);
    }
}

// A missing row contributes no height.
int32_t RowHeight(CStandardlistboxItem* pRow)
{
    return pRow != nullptr ? pRow->GetSize().y : 0;
}
} // namespace

// Deletes every member, so the group owns its rows; the destructor and Hide empty the list box
// first, so it never holds a deleted row.
void COutLineClass::Clear()
{
    for (COutLinerMember* pMember : m_Members)
    {
        delete pMember;
    }
    m_Members.RemoveAll();
}

// ---------------------------------------------------------------------------------------------------------------------

CConfigMember::CConfigMember(CInGameIdler& Idler, COutLiner* pOutLiner, EOutLinerMemberType eType, bool bSelected)
    : CStandardlistboxItem(*Idler.GetGui(), &Idler.GetSet(), CString(CONFIG_ENTRY)),
      m_eType(eType),
      m_pOutLiner(pOutLiner),
      m_BoxGlue(*this, nullptr, &CConfigMember::OnDown, &CConfigMember::OnUp, nullptr)
{
    // Without a fixed window the entry stays bare, with no glue attached and no label set. The
    // box's state is set without notifying, so building an entry neither calls ChangeConfig nor
    // edits the stored settings.
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pWindow == nullptr)
    {
        return;
    }
    if (CCheckBox* const pBox = GetBox())
    {
        pBox->Attach(&m_BoxGlue);
        if (bSelected)
        {
            pBox->SetDownWithoutNotify();
        }
        else
        {
            pBox->SetUpWithoutNotify();
        }
    }
    else
    {
        Idler.ReportMissingName(std::string(CONFIG_ENTRY) + "/" + CONFIG_BOX);
    }
    if (CInstantTextBox* const pText = pWindow->GetInstantTextBox(CString(CONFIG_TEXT)))
    {
        pText->ChangeString(CTitleMember::GetName(eType));
    }
    else
    {
        Idler.ReportMissingName(std::string(CONFIG_ENTRY) + "/" + CONFIG_TEXT);
    }
}

CConfigMember::~CConfigMember() = default;

// Looked up by name on each call rather than cached; null if the entry has no fixed window or no
// checkbox.
CCheckBox* CConfigMember::GetBox() const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    return pWindow != nullptr ? pWindow->GetCheckbox(CString(CONFIG_BOX)) : nullptr;
}

// Only marks the group as wanted; its rows appear on the next Update, which applies DoShow. The
// type is also stored once in the visible-types setting, which the next outliner reads at
// construction.
void CConfigMember::OnDown()
{
    m_pOutLiner->ChangeConfig(m_eType, true);
    AppendOnce(CSettings::AccessInstance().GetVisibleOutlinerTypes(), static_cast<int>(m_eType));
}

// Mirror of OnDown: the group's rows go at the next Update, and the type leaves the stored
// setting.
void CConfigMember::OnUp()
{
    m_pOutLiner->ChangeConfig(m_eType, false);
    CSettings::AccessInstance().GetVisibleOutlinerTypes().Remove(static_cast<int>(m_eType));
}

// ---------------------------------------------------------------------------------------------------------------------

struct COutLiner::SCurrent
{
    // A snapshot of what the player has now, one list per row type; Update keeps the rows whose
    // subject is still listed and makes rows for the rest.
    CList<CUnit*> m_Armies;
    CList<CUnit*> m_Fleets;
    CList<CProvince*> m_Centres;
    // Construction lists hold a province once per matching construction, so a province with two
    // building constructions appears twice and gets two rows.
    CList<CProvince*> m_ArmyRecruitments;
    CList<CProvince*> m_NavyRecruitments;
    CList<CProvince*> m_Buildings;
    CList<CProvince*> m_Missionaries;
    CList<CProvince*> m_Colonies;
    CList<CProvince*> m_Provinces;
    CList<CProvince*> m_Colonists;
    CList<CProvince*> m_Sieges;
    CList<CProvince*> m_EnemySieges;
    CList<CProvince*> m_Battles;
    CList<CProvince*> m_NavalBattles;

    // Maps a row type to its province list; the default branch serves COLONIES and every type
    // without its own case, the unit types included, and Update does not use the result for those.
    CList<CProvince*> const& ProvincesOf(int32_t nType) const
    {
        switch (nType)
        {
        case PROVINCES:
            return m_Provinces;
        case SIEGES:
            return m_Sieges;
        case ENEMY_SIEGES:
            return m_EnemySieges;
        case COMBATS:
            return m_Battles;
        case ARMY_RECRUITMENTS:
            return m_ArmyRecruitments;
        case NAVY_RECRUITMENTS:
            return m_NavyRecruitments;
        case COLONISTS_ENROUTE:
            return m_Colonists;
        case BUILDING_CONSTRUCTIONS:
            return m_Buildings;
        case MISSIONARY_CONSTRUCTIONS:
            return m_Missionaries;
        case COTS:
            return m_Centres;
        case NAVAL_COMBAT:
            return m_NavalBattles;
        default:
            return m_Colonies;
        }
    }
};

// Takes the screen height from the idler; the second constructor lets the height be given
// directly.
COutLiner::COutLiner(CInGameIdler& Idler)
    : COutLiner(Idler, Idler.GetScreenSize().y)
{
}

COutLiner::COutLiner(CInGameIdler& Idler, int32_t nScreenHeight)
    : m_pIdler(&Idler),
      m_Panel(Idler.GetGui(), &Idler.GetSet(), OUTLINER_WINDOW),
      m_nHeightLimit(HeightLimit(nScreenHeight)),
      m_Config(Idler.GetGui(), &Idler.GetSet(), CONFIG_WINDOW),
      m_CloseGlue(*this, &COutLiner::HideConfig, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    for (int32_t nType = 0; nType < NO_OF_OUTLINER_TYPES; ++nType)
    {
        // Each group is created knowing its own type and sits at that type's index.
        m_Groups[static_cast<size_t>(nType)] = COutLineClass(static_cast<EOutLinerMemberType>(nType));
    }
    // The close button is bound to m_CloseGlue, whose first handler is HideConfig, which also
    // saves the settings.
    if (m_Config.Exists() && !m_Config.Bind("close_button", m_CloseGlue))
    {
        Idler.ReportMissingName(std::string(CONFIG_WINDOW) + "/close_button");
    }
    if (m_Panel.Exists())
    {
        if (Idler.GetGui() != nullptr && Idler.GetGui()->GetGuiType(CString(BOTTOM_ICON)) != nullptr)
        {
            m_pBottom = Idler.GetGui()->CreateIcon(CString(BOTTOM_ICON), Idler.GetSet());
        }
        if (m_pBottom != nullptr)
        {
            m_Panel.Get()->AttachObject(CString(BOTTOM_NAME), m_pBottom);
            // The bottom icon starts hidden; SizeList keeps moving it to the list's lower edge.
            m_pBottom->Hide();
        }
        else
        {
            Idler.ReportMissingName(BOTTOM_ICON);
        }
        if (GetList() == nullptr)
        {
            Idler.ReportMissingName(std::string(OUTLINER_WINDOW) + "/" + OUTLINER_LIST);
        }
        // Every row type is looked up once, so that a missing one is reported whether or not it is needed yet.
        for (int32_t nType = 0; nType < NO_OF_OUTLINER_TYPES; ++nType)
        {
            CanMakeRows(nType);
        }
    }
    // The default group is shown whatever the stored settings say.
    m_Groups[DEFAULT_GROUP].SetShow(true);
    m_Groups[DEFAULT_GROUP].SetDoShow(true);
    bool bOpen = false;
    // Runs before the loop below, so duplicates, out-of-range values and entries past the cap are
    // already gone; the loop then reopens the panel for OPEN_ENTRY and shows each group whose type
    // is listed.
    ReadSettings();
    for (int nEntry : CSettings::AccessInstance().GetVisibleOutlinerTypes())
    {
        if (nEntry == OPEN_ENTRY)
        {
            bOpen = true;
        }
        else if (nEntry >= 0 && nEntry < NO_OF_OUTLINER_TYPES)
        {
            m_Groups[static_cast<size_t>(nEntry)].SetShow(true);
            m_Groups[static_cast<size_t>(nEntry)].SetDoShow(true);
        }
    }
    if (CStandardlistbox* const pConfigList = GetConfigList())
    {
        if (Idler.GetGui()->GetGuiType(CString(CONFIG_ENTRY)) == nullptr)
        {
            Idler.ReportMissingName(CONFIG_ENTRY);
        }
        else
        {
            // Type 0 gets no configuration entry; every other type gets one whose box starts in
            // its group's DoShow state.
            for (int32_t nType = 1; nType < NO_OF_OUTLINER_TYPES; ++nType)
            {
                // The box shows what the panel shows, the default group included.
                pConfigList->Add(new CConfigMember(Idler, this, static_cast<EOutLinerMemberType>(nType),
                                                   m_Groups[static_cast<size_t>(nType)].DoShow()),
                                 true);
            }
        }
    }
    else if (m_Config.Exists())
    {
        Idler.ReportMissingName(std::string(CONFIG_WINDOW) + "/" + CONFIG_LIST);
    }
    // The configuration window stays hidden until ShowConfig.
    m_Config.Hide();
    // The panel opens last, after every group's flags are read, so Initialise lists exactly the
    // groups that the settings enabled.
    if (bOpen)
    {
        Show();
    }
}

// Rows are detached from the list box before the groups delete them.
COutLiner::~COutLiner()
{
    CStandardlistbox* const pList = GetList();
    if (pList != nullptr)
    {
        pList->RemoveAll();
    }
    for (COutLineClass& Group : m_Groups)
    {
        Group.Clear();
    }
}

// A height that is not positive gives a limit no list reaches. Otherwise 358 are set aside, the
// rest is cut down to whole steps of 16 and 48 more are removed: a height of 1080 gives (722 / 16)
// * 16 - 48 = 672, and anything below 422 gives 0.
int32_t COutLiner::HeightLimit(int32_t nScreenHeight)
{
    if (nScreenHeight <= 0)
    {
        return INT32_MAX / 2;
    }
    return std::max(0, ((nScreenHeight - 358) / 16) * 16 - 48);
}

// Only the first MAX_SETTINGS_ENTRIES stored values are read, and later ones are dropped even when
// valid. Accepted values run from 0 to OPEN_ENTRY inclusive, and the cleaned list replaces the
// stored one through Swap.
void COutLiner::ReadSettings()
{
    // The stored list keeps each known entry once, in its first place; anything else is dropped.
    CList<int>& Visible = CSettings::AccessInstance().GetVisibleOutlinerTypes();
    CList<int> Kept;
    int32_t nRead = 0;
    for (int nEntry : Visible)
    {
        if (++nRead > MAX_SETTINGS_ENTRIES)
        {
            break;
        }
        if (nEntry >= 0 && nEntry <= OPEN_ENTRY)
        {
            AppendOnce(Kept, nEntry);
        }
    }
    Visible.Swap(Kept);
}

// Looked up by name each time; null when the panel or its list is missing, which every caller
// checks.
CStandardlistbox* COutLiner::GetList() const
{
    CFixedWindow* const pWindow = m_Panel.Get();
    return pWindow != nullptr ? pWindow->GetListbox(CString(OUTLINER_LIST)) : nullptr;
}

CStandardlistbox* COutLiner::GetConfigList() const
{
    CFixedWindow* const pWindow = m_Config.Get();
    return pWindow != nullptr ? pWindow->GetListbox(CString(CONFIG_LIST)) : nullptr;
}

// Items that are not outliner rows appear as null entries, which GetTooltip and HasGuiObject skip.
std::vector<COutLinerMember*> COutLiner::GetRows() const
{
    std::vector<COutLinerMember*> Rows;
    if (CStandardlistbox* const pList = GetList())
    {
        for (CStandardlistboxItem* pRow : pList->GetOptions())
        {
            Rows.push_back(dynamic_cast<COutLinerMember*>(pRow));
        }
    }
    return Rows;
}

// Null when there is no game state or the player's id lies outside the country table.
CCountry* COutLiner::Player() const
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (pGame == nullptr)
    {
        return nullptr;
    }
    CCountryTag const Tag = pGame->GetPlayer();
    if (Tag.GetID() < 0 || static_cast<size_t>(Tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(Tag);
}

// A per-type cache: 0 untried, 1 defined, -1 missing. The first call looks the GUI type up and
// reports it if missing, so each missing type is reported once per outliner; a missing GUI counts
// as missing and stays cached.
bool COutLiner::CanMakeRows(int32_t nType)
{
    int8_t& Known = m_RowTypeKnown[static_cast<size_t>(nType)];
    if (Known == 0)
    {
        char const* const pType = outlinerrows::WindowType(nType);
        bool const bDefined = m_pIdler->GetGui() != nullptr &&
                              m_pIdler->GetGui()->GetGuiType(CString(pType)) != nullptr;
        if (!bDefined)
        {
            m_pIdler->ReportMissingName(pType);
        }
        Known = bDefined ? 1 : -1;
    }
    return Known > 0;
}

// The new row is handed to the caller, which puts it in a group that later deletes it. Unit types
// use pUnit and the other listed types pProvince; types without a case give null, as does a type
// whose GUI type is missing.
COutLinerMember* COutLiner::MakeRow(int32_t nType, CProvince* pProvince, CUnit* pUnit)
{
    if (!CanMakeRows(nType))
    {
        return nullptr;
    }
    CInGameIdler& Idler = *m_pIdler;
    switch (nType)
    {
    case PROVINCES:
        return new CProvinceMember(Idler, pProvince);
    case SIEGES:
        return new CSiegeMember(Idler, pProvince);
    case ENEMY_SIEGES:
        return new CEnemySiegeMember(Idler, pProvince);
    case COMBATS:
        return new CCombatMember(Idler, pProvince);
    case ARMY_RECRUITMENTS:
        return new CArmyConstructionMember(Idler, pProvince);
    case NAVY_RECRUITMENTS:
        return new CNavyConstructionMember(Idler, pProvince);
    case COLONISTS_ENROUTE:
        return new CColonyConstructionMember(Idler, pProvince);
    case BUILDING_CONSTRUCTIONS:
        return new CBuildingConstructionMember(Idler, pProvince);
    case MISSIONARY_CONSTRUCTIONS:
        return new CMissionaryConstructionMember(Idler, pProvince);
    case COTS:
        return new CCenterOfTradeMember(Idler, pProvince);
    case NAVAL_COMBAT:
        return new CNavalCombatMember(Idler, pProvince);
    case ARMIES:
        return new CArmyMember(Idler, pUnit);
    case NAVIES:
        return new CNavyMember(Idler, pUnit);
    case COLONIES:
        return new CColonyMember(Idler, pProvince);
    default:
        return nullptr;
    }
}

// A province besieged by several of the country's units is listed once.
void COutLiner::GetSiegeProvs(CList<CProvince*>& Provinces, CCountry& Country)
{
    for (CUnit* pUnit : Country.GetUnits())
    {
        std::shared_ptr<CCombat> const pSiege = pUnit != nullptr ? pUnit->GetSiege() : nullptr;
        if (pSiege != nullptr && pSiege->GetLocation() != nullptr)
        {
            AppendOnce(Provinces, pSiege->GetLocation());
        }
    }
}

// Looks at the provinces the country controls rather than at its units; out-of-range ids are
// skipped.
void COutLiner::GetEnemySiegeProvs(CList<CProvince*>& Provinces, CCountry& Country)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (pGame == nullptr)
    {
        return;
    }
    for (int32_t nID : Country.GetControlledProvinces())
    {
        if (nID < 0 || static_cast<size_t>(nID) >= pGame->GetProvinces().size())
        {
            continue;
        }
        CProvince* const pProvince = pGame->GetProvince(nID);
        if (pProvince != nullptr && pProvince->HasSiege())
        {
            AppendOnce(Provinces, pProvince);
        }
    }
}

// nCombatType separates land from naval combat; CollectCurrent calls this once with COMBAT_LAND
// and once with COMBAT_NAVAL.
void COutLiner::GetCombatProvs(CList<CProvince*>& Provinces, CCountry& Country, int32_t nCombatType)
{
    for (CUnit* pUnit : Country.GetUnits())
    {
        std::shared_ptr<CCombat> const pCombat = pUnit != nullptr ? pUnit->GetCombat() : nullptr;
        if (pCombat != nullptr && pCombat->GetCombatType() == nCombatType && pCombat->GetLocation() != nullptr)
        {
            AppendOnce(Provinces, pCombat->GetLocation());
        }
    }
}

namespace
{
// The kind of row a construction gives; 0 for none.
int32_t ConstructionGroup(CConstruction const& Construction)
{
    // A military construction counts as naval only if it has a sub-unit that is a ship; a failed
    // cast or a missing sub-unit makes it an army recruitment. Returning 0 means no group, so
    // callers skip it.
    switch (Construction.GetToken())
    {
    case KEYWORD_MILITARY_CONSTRUCTION:
    {
        CMilitaryConstruction const* const pMilitary = dynamic_cast<CMilitaryConstruction const*>(&Construction);
        bool const bShip = pMilitary != nullptr && pMilitary->GetSubUnit() != nullptr &&
                           pMilitary->GetSubUnit()->IsShip();
        return bShip ? NAVY_RECRUITMENTS : ARMY_RECRUITMENTS;
    }
    case KEYWORD_BUILDING_CONSTRUCTION:
        return BUILDING_CONSTRUCTIONS;
    case KEYWORD_MISSIONARY_CONSTRUCTION:
        return MISSIONARY_CONSTRUCTIONS;
    default:
        return 0;
    }
}
} // namespace

// Leaves Current empty without a game or a player. Units are split by IsArmy, owned provinces go
// to colonies or provinces, each construction files its province under its group, and the siege
// and combat lists come from the helpers above.
void COutLiner::CollectCurrent(SCurrent& Current) const
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry* const pCountry = Player();
    if (pGame == nullptr || pCountry == nullptr)
    {
        return;
    }
    CCountryTag const Tag = pGame->GetPlayer();
    for (CUnit* pUnit : pCountry->GetUnits())
    {
        if (pUnit != nullptr)
        {
            (pUnit->IsArmy() ? Current.m_Armies : Current.m_Fleets).Append(pUnit);
        }
    }
    for (CCenterOfTrade* pCentre : pGame->AccessTrade().GetCenters())
    {
        CCoTMerchant const* const pMerchant = pCentre != nullptr ? pCentre->GetMerchant(Tag) : nullptr;
        // A centre counts when the player's merchant there has a level or still has merchants en
        // route.
        if (pMerchant != nullptr && pCentre->GetLocation() != nullptr &&
            (pMerchant->GetLevel() > 0 || pMerchant->GetNumberEnroute() > 0))
        {
            Current.m_Centres.Append(pCentre->GetLocation());
        }
    }
    for (int32_t nID : pCountry->GetOwnedProvinces())
    {
        // Invalid ids and empty province slots are skipped.
        if (nID < 0 || static_cast<size_t>(nID) >= pGame->GetProvinces().size() || pGame->GetProvince(nID) == nullptr)
        {
            continue;
        }
        CProvince* const pProvince = pGame->GetProvince(nID);
        for (CConstruction const* pConstruction : pProvince->GetConstructions())
        {
            switch (pConstruction != nullptr ? ConstructionGroup(*pConstruction) : 0)
            {
            case ARMY_RECRUITMENTS:
                Current.m_ArmyRecruitments.Append(pProvince);
                break;
            case NAVY_RECRUITMENTS:
                Current.m_NavyRecruitments.Append(pProvince);
                break;
            case BUILDING_CONSTRUCTIONS:
                Current.m_Buildings.Append(pProvince);
                break;
            case MISSIONARY_CONSTRUCTIONS:
                Current.m_Missionaries.Append(pProvince);
                break;
            default:
                break;
            }
        }
        (pProvince->IsColony() ? Current.m_Colonies : Current.m_Provinces).Append(pProvince);
    }
    // Colonists are listed by their construction's location, not by the owner's provinces.
    for (CColonyConstruction const* pColonist : pCountry->GetCurrentColonists())
    {
        CConstruction const* const pConstruction = pColonist;
        if (pConstruction != nullptr && pConstruction->GetLocation() != nullptr)
        {
            Current.m_Colonists.Append(pConstruction->GetLocation());
        }
    }
    GetSiegeProvs(Current.m_Sieges, *pCountry);
    GetEnemySiegeProvs(Current.m_EnemySieges, *pCountry);
    GetCombatProvs(Current.m_Battles, *pCountry, COMBAT_LAND);
    GetCombatProvs(Current.m_NavalBattles, *pCountry, COMBAT_NAVAL);
}

// Records OPEN_ENTRY in the settings even when the panel is already open, so the next outliner
// reopens it.
void COutLiner::Show()
{
    AppendOnce(CSettings::AccessInstance().GetVisibleOutlinerTypes(), OPEN_ENTRY);
    // An open panel already has its rows: building them again would list every subject twice.
    if (IsShown())
    {
        return;
    }
    m_Panel.Show();
    // One title row per type from 1 upward, all held in the OUTLINER_TITLE group; CanMakeRows
    // caches, so a missing title type is looked up once.
    for (int32_t nType = 1; nType < NO_OF_OUTLINER_TYPES; ++nType)
    {
        if (CanMakeRows(OUTLINER_TITLE))
        {
            m_Groups[OUTLINER_TITLE].GetMembers().Append(
                new CTitleMember(*m_pIdler, static_cast<EOutLinerMemberType>(nType)));
        }
    }
    SCurrent Current;
    CollectCurrent(Current);
    // Rows are built for every group, shown or not; Initialise lists only the shown ones, and
    // Update later moves the kept rows of a group coming into view into the list box.
    auto const Add = [this](int32_t nType, CProvince* pProvince, CUnit* pUnit) {
        if (COutLinerMember* const pRow = MakeRow(nType, pProvince, pUnit))
        {
            m_Groups[static_cast<size_t>(nType)].GetMembers().Append(pRow);
        }
    };
    for (CProvince* pProvince : Current.m_Colonists)
    {
        Add(COLONISTS_ENROUTE, pProvince, nullptr);
    }
    // Provinces and colonies each followed by their constructions, as the owned list has them.
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // Player() returns null without a game state, so pGame is non-null inside this branch.
    if (CCountry* const pCountry = Player())
    {
        for (int32_t nID : pCountry->GetOwnedProvinces())
        {
            if (nID < 0 || static_cast<size_t>(nID) >= pGame->GetProvinces().size() ||
                pGame->GetProvince(nID) == nullptr)
            {
                continue;
            }
            CProvince* const pProvince = pGame->GetProvince(nID);
            // Within each group, rows follow the owned-province order; Initialise still lists the
            // groups one after another, not province by province.
            Add(pProvince->IsColony() ? COLONIES : PROVINCES, pProvince, nullptr);
            for (CConstruction const* pConstruction : pProvince->GetConstructions())
            {
                int32_t const nGroup = pConstruction != nullptr ? ConstructionGroup(*pConstruction) : 0;
                if (nGroup != 0)
                {
                    Add(nGroup, pProvince, nullptr);
                }
            }
        }
    }
    for (CProvince* pProvince : Current.m_Centres)
    {
        Add(COTS, pProvince, nullptr);
    }
    for (CProvince* pProvince : Current.m_Sieges)
    {
        Add(SIEGES, pProvince, nullptr);
    }
    for (CProvince* pProvince : Current.m_EnemySieges)
    {
        Add(ENEMY_SIEGES, pProvince, nullptr);
    }
    for (CProvince* pProvince : Current.m_Battles)
    {
        Add(COMBATS, pProvince, nullptr);
    }
    for (CProvince* pProvince : Current.m_NavalBattles)
    {
        Add(NAVAL_COMBAT, pProvince, nullptr);
    }
    for (CUnit* pUnit : Current.m_Armies)
    {
        Add(ARMIES, nullptr, pUnit);
    }
    for (CUnit* pUnit : Current.m_Fleets)
    {
        Add(NAVIES, nullptr, pUnit);
    }
    // Initialise replaces whatever the list box held with the groups just built.
    Initialise();
}

// Removing OPEN_ENTRY keeps the next outliner from reopening the panel. Every row, titles
// included, is deleted, so the next Show builds all of them again.
void COutLiner::Hide()
{
    CSettings::AccessInstance().GetVisibleOutlinerTypes().Remove(OPEN_ENTRY);
    m_Panel.Hide();
    if (CStandardlistbox* const pList = GetList())
    {
        pList->RemoveAll();
    }
    for (COutLineClass& Group : m_Groups)
    {
        Group.Clear();
    }
}

void COutLiner::ShowConfig()
{
    m_Config.Show();
    m_Config.MoveToFront();
}

// Called by the configuration window's close button. A set m_Saver replaces the settings save;
// otherwise a failed save is logged and not passed on, though only std::exception is caught.
void COutLiner::HideConfig()
{
    m_Config.Hide();
    if (m_Saver)
    {
        m_Saver();
        return;
    }
    try
    {
        CSettings::AccessInstance().SaveSettings();
    }
    catch (std::exception const& Error)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The settings could not be saved: " << Error.what()
                                                    << std::endl;
    }
}

// Only records the wish; Update applies it by removing or adding the group's rows and then copying
// DoShow into Show. Types out of range are ignored.
void COutLiner::ChangeConfig(EOutLinerMemberType eType, bool bShow)
{
    if (eType >= 0 && eType < NO_OF_OUTLINER_TYPES)
    {
        m_Groups[static_cast<size_t>(eType)].SetDoShow(bShow);
    }
}

// An empty list counts as 0, whatever size it holds.
int32_t COutLiner::ContentHeight() const
{
    CStandardlistbox* const pList = GetList();
    return pList != nullptr && pList->GetNoOfOptions() > 0 ? pList->GetSize().y : 0;
}

// Title rows live in the OUTLINER_TITLE group; the result is null when the type has none, as when
// the title GUI type is missing.
CTitleMember* COutLiner::FindTitle(EOutLinerMemberType eType) const
{
    for (COutLinerMember* pMember : m_Groups[OUTLINER_TITLE].GetMembers())
    {
        CTitleMember* const pTitle = dynamic_cast<CTitleMember*>(pMember);
        if (pTitle != nullptr && pTitle->GetMemberType() == eType)
        {
            return pTitle;
        }
    }
    return nullptr;
}

// Rebuilds the list from scratch: groups in type order from 1, each preceded by its title. Hidden
// or empty groups are skipped along with their titles, and a single Redraw follows.
void COutLiner::Initialise()
{
    CStandardlistbox* const pList = GetList();
    if (pList == nullptr)
    {
        return;
    }
    pList->RemoveAll();
    for (int32_t nType = 1; nType < NO_OF_OUTLINER_TYPES; ++nType)
    {
        COutLineClass& Group = m_Groups[static_cast<size_t>(nType)];
        if (!Group.IsShown() || Group.GetMembers().IsEmpty())
        {
            continue;
        }
        if (CTitleMember* const pTitle = FindTitle(static_cast<EOutLinerMemberType>(nType)))
        {
            pList->Add(pTitle, false);
        }
        for (COutLinerMember* pMember : Group.GetMembers())
        {
            pList->Add(pMember, false);
        }
    }
    // The measured content of what the list now holds.
    SizeList(ContentHeight());
    Redraw();
}

// The list is shown at its content height up to m_nHeightLimit, and the bottom icon goes directly
// under it. With a limit of 672 and content of 900, the list is 672 high and the icon sits at 672
// plus the list's top. Values are clamped to SHRT_MAX because the sizes are shorts.
void COutLiner::SizeList(int32_t nHeight)
{
    CStandardlistbox* const pList = GetList();
    if (pList == nullptr)
    {
        return;
    }
    // The measured content is what the list holds; it never goes below 0 whatever was subtracted.
    nHeight = std::max(0, nHeight);
    // An empty list is given zero width.
    short const nWidth = pList->GetNoOfOptions() > 0 ? pList->GetSize().x : 0;
    int32_t const nShown = m_nHeightLimit > nHeight ? nHeight : m_nHeightLimit;
    pList->SetSize(CVector2<short>(nWidth, static_cast<short>(std::min<int32_t>(nShown, SHRT_MAX))));
    if (m_pBottom != nullptr)
    {
        int32_t const nY = nShown + pList->GetPosition().y;
        m_pBottom->MoveTo(CVector2<short>(0, static_cast<short>(std::min<int32_t>(nY, SHRT_MAX))));
    }
}

// m_nRedraws counts only the redraws that reached a list.
void COutLiner::Redraw()
{
    if (CStandardlistbox* const pList = GetList())
    {
        pList->UpdateGraphics();
        ++m_nRedraws;
    }
}

// Returns the first row of another type after the run of eType rows, or an invalid iterator when
// no eType row exists or its run reaches the end. Non-outliner items are skipped. bTitleFound is
// only ever set, so the caller starts it at false; it is complete only after a full scan, which is
// the one case in which InsertNew reads it.
CList<CStandardlistboxItem*>::Iterator COutLiner::FindNextAfter(EOutLinerMemberType eType, bool& bTitleFound)
{
    CStandardlistbox* const pList = GetList();
    if (pList == nullptr)
    {
        return CList<CStandardlistboxItem*>::Iterator();
    }
    bool bSeen = false;
    CList<CStandardlistboxItem*>& Rows = pList->GetOptions();
    for (CList<CStandardlistboxItem*>::Iterator It = Rows.GetHead(); It.IsValid(); ++It)
    {
        COutLinerMember const* const pRow = dynamic_cast<COutLinerMember const*>(*It);
        if (pRow == nullptr)
        {
            continue;
        }
        CTitleMember const* const pTitle = dynamic_cast<CTitleMember const*>(pRow);
        if (pTitle != nullptr && pTitle->GetMemberType() == eType)
        {
            bTitleFound = true;
        }
        if (!bSeen && pRow->GetType() == eType)
        {
            bSeen = true;
        }
        else if (bSeen && pRow->GetType() != eType)
        {
            return It;
        }
    }
    return CList<CStandardlistboxItem*>::Iterator();
}

// Returns the height added. An empty list gets the title and the batch, and a group already in the
// list gets the batch before the next group's first row. Otherwise the title, if not yet listed,
// and the batch go at the end, which can put a newly shown group after groups of higher type.
int32_t COutLiner::InsertNew(EOutLinerMemberType eType, CList<COutLinerMember*>& Batch)
{
    CStandardlistbox* const pList = GetList();
    if (Batch.IsEmpty() || pList == nullptr)
    {
        return 0;
    }
    CTitleMember* const pTitle = FindTitle(eType);
    int32_t nHeight = 0;
    auto const AddAll = [&]() {
        for (COutLinerMember* pMember : Batch)
        {
            pList->Add(pMember, false);
            nHeight += RowHeight(pMember);
        }
    };
    if (pList->GetNoOfOptions() == 0)
    {
        if (pTitle != nullptr)
        {
            pList->Add(pTitle, false);
            nHeight += RowHeight(pTitle);
        }
        AddAll();
        return nHeight;
    }
    bool bTitleFound = false;
    CList<CStandardlistboxItem*>::Iterator const Next = FindNextAfter(eType, bTitleFound);
    if (Next.IsValid())
    {
        for (COutLinerMember* pMember : Batch)
        {
            pList->InsertBefore(pMember, Next, false);
            nHeight += RowHeight(pMember);
        }
        return nHeight;
    }
    if (pTitle != nullptr && !bTitleFound)
    {
        pList->Add(pTitle, false);
        nHeight += RowHeight(pTitle);
    }
    AddAll();
    return nHeight;
}

// Compares each group with a fresh snapshot. Rows whose subject is gone, or whose group is
// switched off, are removed and deleted, and the rest are updated. New subjects get rows inserted
// in one batch, and titles leave the list when their group empties or is switched off. Nothing
// happens while the panel is closed.
void COutLiner::Update()
{
    CStandardlistbox* const pList = GetList();
    if (!IsShown() || pList == nullptr)
    {
        return;
    }
    bool bChanged = false;
    SCurrent Current;
    CollectCurrent(Current);
    for (int32_t nType = 0; nType < NO_OF_OUTLINER_TYPES; ++nType)
    {
        COutLineClass& Group = m_Groups[static_cast<size_t>(nType)];
        EOutLinerMemberType const eType = static_cast<EOutLinerMemberType>(nType);
        if (nType == OUTLINER_TITLE)
        {
            // The title group has no subjects of its own; only its flag is synced.
            Group.SetShow(Group.DoShow());
            continue;
        }
        bool const bUnits = nType == ARMIES || nType == NAVIES;
        CList<CUnit*> const& Units = nType == ARMIES ? Current.m_Armies : Current.m_Fleets;
        CList<CProvince*> const& Provinces = Current.ProvincesOf(nType);
        CList<CUnit*> KeptUnits;
        CList<CProvince*> KeptProvinces;
        // Rows of a group coming into view are in its list but not in the list box: those that stay join the batch.
        CList<COutLinerMember*> Batch;
        bool const bWasShown = Group.IsShown();
        CList<COutLinerMember*>& Members = Group.GetMembers();
        for (CList<COutLinerMember*>::Iterator It = Members.GetHead(); It.IsValid();)
        {
            COutLinerMember* const pMember = *It;
            // The iterator moves on before the current node may be removed, so the removal cannot
            // break the loop.
            CList<COutLinerMember*>::Iterator const Here = It;
            ++It;
            CUnitMember const* const pUnitRow = bUnits ? dynamic_cast<CUnitMember const*>(pMember) : nullptr;
            CUnit* const pUnit = pUnitRow != nullptr ? pUnitRow->GetUnit() : nullptr;
            CProvince* const pProvince = bUnits ? nullptr : pMember->GetProvince();
            // A switched-off group keeps nothing, so turning it back on later builds its rows
            // fresh.
            bool const bKeep = Group.DoShow() && (bUnits ? pUnit != nullptr && Contains(Units, pUnit)
                                                         : pProvince != nullptr && Contains(Provinces, pProvince));
            if (bKeep)
            {
                pMember->Update();
                if (bUnits)
                {
                    KeptUnits.Append(pUnit);
                }
                else
                {
                    KeptProvinces.Append(pProvince);
                }
                // Such rows exist when Show built them while the group was hidden.
                if (!bWasShown)
                {
                    Batch.Append(pMember);
                }
                continue;
            }
            pList->Remove(pMember, false);
            Members.Remove(Here);
            delete pMember;
            bChanged = true;
        }
        // The title row is taken out of the list but not deleted; it stays in the title group for
        // later reuse.
        if (Members.IsEmpty() || !Group.DoShow())
        {
            CTitleMember* const pTitle = FindTitle(eType);
            if (pTitle != nullptr && pList->GetOptions().Find(pTitle).IsValid())
            {
                pTitle->Hide();
                pList->Remove(pTitle, true);
                bChanged = true;
            }
        }
        if (Group.DoShow())
        {
            if (bUnits)
            {
                for (CUnit* pUnit : Units)
                {
                    // A subject that already has a row gets none. A new one gets a row, which also
                    // joins the group so that the group deletes it.
                    COutLinerMember* const pRow = Contains(KeptUnits, pUnit) ? nullptr : MakeRow(nType, nullptr, pUnit);
                    if (pRow != nullptr)
                    {
                        Batch.Append(pRow);
                        Members.Append(pRow);
                    }
                }
            }
            else
            {
                for (CProvince* pProvince : Provinces)
                {
                    COutLinerMember* const pRow =
                        Contains(KeptProvinces, pProvince) ? nullptr : MakeRow(nType, pProvince, nullptr);
                    if (pRow != nullptr)
                    {
                        Batch.Append(pRow);
                        Members.Append(pRow);
                    }
                }
            }
            // An empty batch changes nothing, so the list is not laid out again for it.
            if (!Batch.IsEmpty())
            {
                InsertNew(eType, Batch);
                bChanged = true;
            }
        }
        // Copying DoShow into Show here makes bWasShown in the next pass reflect what this pass
        // put in the list.
        Group.SetShow(Group.DoShow());
    }
    // The list's measured content: removed rows and titles are gone from it, added ones in it.
    SizeList(ContentHeight());
    // The size is refreshed on every call, but the list is redrawn only when rows or titles
    // changed.
    if (bChanged)
    {
        Redraw();
    }
}

// Every row is asked, so when several rows hold the object the last one's tooltip wins; no match
// gives an empty tooltip.
CToolTip COutLiner::GetTooltip(CGuiObject* pObject) const
{
    CToolTip Result;
    for (COutLinerMember* pRow : GetRows())
    {
        if (pRow != nullptr && pRow->HasGuiObject(pObject))
        {
            Result = pRow->GetTooltip(pObject);
        }
    }
    return Result;
}

// Stops at the first row that holds the object.
bool COutLiner::HasGuiObject(CGuiObject* pObject) const
{
    for (COutLinerMember* pRow : GetRows())
    {
        if (pRow != nullptr && pRow->HasGuiObject(pObject))
        {
            return true;
        }
    }
    return false;
}
