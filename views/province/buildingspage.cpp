// CBuildBuildingsView: the buildings page's slots, their states, tooltips and orders; CConfirmBuilding.
#include "views/province/buildingspage.h"

#include <ostream>
#include <string>

#include "engine/session/session.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/constructioncommands.h"
#include "game/country/country.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/graphicalculturetype.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/settings/gametext.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/gameui/gamelookups.h"
#include "views/province/provinceview.h"

namespace
{
constexpr char BUILDING_DIALOG[] = "DefaultConfirm";
constexpr char SPRITE_PREFIX[] = "GFX_building_";
// Names of the GUI positions where the three button rows start; a slot of row r starts from entry
// r-1.
constexpr char ROW_POSITIONS[3][24] = {"buildingbutton_row_1", "buildingbutton_row_2", "buildingbutton_row_3"};
// The offset added to a row's position after each non-fort button is placed, so buttons in a row
// are spaced by this step.
constexpr char STEP_POSITION[] = "buildingbutton_horizontal_offset";

CBuildingDataBase const* Buildings()
{
    return CBuildingDataBase::GetInstance();
}

// The index of a named building; 0 (none) when the database lacks it.
int32_t IndexOf(char const* pName)
{
    // Checks the database before looking the name up, so a missing database also gives 0.
    CBuilding const* const pBuilding = Buildings() != nullptr ? Buildings()->GetBuilding(CString(pName)) : nullptr;
    return pBuilding != nullptr ? pBuilding->GetIndex() : 0;
}

CString Concat(std::initializer_list<CString> parts)
{
    // Joins the parts through their character pointers in order; an empty list gives an empty
    // string.
    std::string text;
    for (CString const& part : parts)
    {
        text += part.GetCharPtr();
    }
    return CString(text.c_str());
}

CString CostMonths(CCountry const* pPlayer, CBuilding const* pBuilding)
{
    // Without a player the AMOUNT and TIME fields are left unset, and the key text is returned as
    // it is.
    CText text = KeyText("COST_MONTHS");
    if (pPlayer != nullptr)
    {
        text.Set(CString("AMOUNT"), NumberText("%.2f", static_cast<double>(pPlayer->GetBuildCost(pBuilding).Get())));
        text.Set(CString("TIME"), NumberText("%d", pPlayer->GetBuildTimeInMonth(pBuilding)));
    }
    return TextString(text);
}

bool TechnologyAllows(CCountry const* pCountry, CBuilding const* pBuilding)
{
    // False when there is no country or no technology status, so a tooltip or overlay treats such
    // a building as lacking technology.
    return pCountry != nullptr && pCountry->GetTechnologyStatus() != nullptr &&
           pCountry->GetTechnologyStatus()->IsBuildingAvailable(pBuilding->GetIndex());
}

// The building of the last construction in the province that is no regiment or ship; null when none.
CBuilding const* BuildingUnderWay(CProvince const& province)
{
    // Every non-military construction overwrites pFound, so with several the last one in the list
    // wins.
    CBuilding const* pFound = nullptr;
    for (CConstruction const* pConstruction : province.GetConstructions())
    {
        if (pConstruction != nullptr && !pConstruction->IsMilitary())
        {
            pFound = pConstruction->GetBuilding();
        }
    }
    return pFound;
}

void PostConstruction(CRZ5Idler& idler, CBuilding const* pBuilding, CProvince const* pProvince)
{
    // Without a session nothing is posted. The province must not be null, since its ID is read
    // unconditionally.
    if (CSession* const pSession = idler.GetSession())
    {
        pSession->Post(new CConstructBuildingCommand(pBuilding, pProvince->GetID()), false);
    }
}
} // namespace

CBuildBuildingsView::CBuildBuildingsView(CProviceView& panel, TWindow* pWindow)
    : CSubProvinceView(panel, pWindow),
      m_BackGlue(*this, &CBuildBuildingsView::Back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_BuildGlue(*this, &CBuildBuildingsView::Build, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // The back glue is attached only when the window has the back button. The build glue is
    // attached to each slot button in MakeSlots.
    if (m_pWindow != nullptr)
    {
        if (TButton* const pBack = m_pWindow->GetButton(CString(BACK_BUTTON)))
        {
            pBack->Attach(&m_BackGlue);
        }
    }
    MakeSlots();
}

CBuildBuildingsView::~CBuildBuildingsView() = default;

std::vector<CBuildBuildingsView::SSlot> CBuildBuildingsView::LayOut(int32_t firstManufactory, int32_t firstFort)
{
    std::vector<SSlot> slots;
    // Index 0 means "none" for IndexOf, so the layout starts at 1. It is empty when the boundaries
    // are missing or out of order.
    if (firstManufactory < 1 || firstFort < firstManufactory)
    {
        return slots;
    }
    // The buildings before the first manufactory are split across rows 1 and 2, and the fort slot
    // closes row 2. Example: firstManufactory 7 and firstFort 10 give half 4. Indices 1–3 go to
    // row 1, 4–6 to row 2, then FORT_SLOT, and 7–9 go to row 3.
    int32_t const half = firstManufactory / 2 + 1;
    for (int32_t index = 1; index < firstManufactory; ++index)
    {
        slots.push_back(SSlot{index, index < half ? 1 : 2});
    }
    slots.push_back(SSlot{FORT_SLOT, 2});
    for (int32_t index = firstManufactory; index < firstFort; ++index)
    {
        slots.push_back(SSlot{index, 3});
    }
    return slots;
}

void CBuildBuildingsView::MakeSlots()
{
    int32_t const refinery = IndexOf(FIRST_MANUFACTORY);
    int32_t const fort = IndexOf(FIRST_FORT);
    // The error is logged at most once per process, and only when the database exists. A run
    // without a database therefore logs nothing and leaves m_Slots empty.
    if (refinery == 0 || fort == 0 || fort < refinery)
    {
        static bool s_bLogged = false;
        if (!s_bLogged && Buildings() != nullptr)
        {
            s_bLogged = true;
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "The buildings lack \"" << FIRST_MANUFACTORY << "\" or \"" << FIRST_FORT
                << "\" in order: the buildings page shows no buildings." << std::endl;
        }
        return;
    }
    // m_Slots is filled before the GUI checks. If the window, GUI, set or positions are missing,
    // the slots exist with no buttons, and Update then changes only their state fields.
    m_Slots = LayOut(refinery, fort);
    auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pWindow);
    CGui* const pGui = m_Panel.GetGui();
    CGraphicsSet* const pSet = m_Panel.GetSet();
    if (pWindow == nullptr || pGui == nullptr || pSet == nullptr)
    {
        return;
    }
    auto position = [pGui](char const* pName, CVector2<int>& at) { return guitype::FindPosition(pGui, pName, at); };
    CVector2<int> rows[3];
    CVector2<int> step;
    // All four positions are needed. If any is missing, no button is created for any slot.
    if (!position(ROW_POSITIONS[0], rows[0]) || !position(ROW_POSITIONS[1], rows[1]) ||
        !position(ROW_POSITIONS[2], rows[2]) || !position(STEP_POSITION, step))
    {
        return;
    }
    for (SSlot& slot : m_Slots)
    {
        slot.m_pButton = pGui->CreateButtonStandard(CString(BUTTON_TYPE));
        if (slot.m_pButton == nullptr)
        {
            // A slot whose button fails is skipped without advancing its row's position, so the
            // next button in that row takes its place.
            continue;
        }
        CVector2<int>& at = rows[slot.m_nRow - 1];
        // Frames are indexed by building index, so the fort slot starts on the frame of the first
        // fort.
        slot.m_pButton->SetFrame(slot.m_nBuilding == FORT_SLOT ? fort : slot.m_nBuilding);
        slot.m_pButton->MoveTo(CVector2<short>(static_cast<short>(at.x), static_cast<short>(at.y)));
        std::string name = BUTTON_TYPE;
        // Control names are "_fort" for the fort slot, "_manifacture<index>" for row 3 and
        // "_<index>" for the other rows, each after the button type.
        name += slot.m_nBuilding == FORT_SLOT ? "_fort"
                : slot.m_nRow == 3            ? "_manifacture" + std::to_string(slot.m_nBuilding)
                                              : "_" + std::to_string(slot.m_nBuilding);
        pWindow->AttachObject(CString(name.c_str()), slot.m_pButton);
        slot.m_pButton->Hide();
        slot.m_pButton->Attach(&m_BuildGlue);
        // The fort slot ends the second row where it stands.
        if (slot.m_nBuilding != FORT_SLOT)
        {
            at = CVector2<int>(at.x + step.x, at.y + step.y);
        }
    }
    // The overlays come after every button, so that they draw over them.
    for (size_t n = 0; n < m_Slots.size(); ++n)
    {
        SSlot& slot = m_Slots[n];
        // An overlay is made only for a slot that has a button. It is named by the slot's position
        // in m_Slots, not by its building.
        slot.m_pOverlay = slot.m_pButton != nullptr ? pGui->CreateIcon(CString(OVERLAY_TYPE), *pSet) : nullptr;
        if (slot.m_pOverlay == nullptr)
        {
            continue;
        }
        slot.m_pOverlay->SetFrame(OVERLAY_AVAILABLE);
        CVector2<short> const at = slot.m_pButton->GetPosition();
        // Each overlay sits exactly on its button's position.
        slot.m_pOverlay->MoveTo(CVector2<short>(static_cast<short>(at.x), static_cast<short>(at.y)));
        pWindow->AttachObject(CString(("building_overlay_" + std::to_string(n)).c_str()), slot.m_pOverlay);
        slot.m_pOverlay->Hide();
    }
}

CCountry* CBuildBuildingsView::Player() const
{
    // The country of the player the panel's owner names. This may differ from the province's
    // owner.
    return gamelookups::CountryOf(m_Panel.GetOwner().GetPlayer());
}

CCountry* CBuildBuildingsView::Owner() const
{
    return m_pProvince != nullptr ? gamelookups::CountryOf(m_pProvince->GetOwner()) : nullptr;
}

void CBuildBuildingsView::Show()
{
    // Before showing, every slot button is reskinned with the owner's graphical-culture sprite.
    // Without an owner or culture the sprites keep their previous look.
    CCountry const* const pOwner = Owner();
    if (pOwner != nullptr && pOwner->GetGraphicalCulture() != nullptr)
    {
        CString const sprite = Concat({CString(SPRITE_PREFIX), pOwner->GetGraphicalCulture()->GetName()});
        for (SSlot const& slot : m_Slots)
        {
            if (slot.m_pButton != nullptr)
            {
                slot.m_pButton->ChangeSprite(sprite);
            }
        }
    }
    CSubProvinceView::Show();
}

CBuilding const* CBuildBuildingsView::SlotBuilding(SSlot const& slot) const
{
    if (Buildings() == nullptr)
    {
        return nullptr;
    }
    // An ordinary slot maps straight to its building index. Only the fort slot is resolved against
    // the province.
    if (slot.m_nBuilding != FORT_SLOT)
    {
        return Buildings()->GetBuilding(slot.m_nBuilding);
    }
    int32_t const count = Buildings()->GetNumberOfBuildings();
    // Walks the fort levels from the first fort to the end of the database and returns the first
    // level the province lacks. Example: first fort 20, count 23, province has 20 and 21, which
    // returns 22.
    for (int32_t index = IndexOf(FIRST_FORT); index > 0 && index < count; ++index)
    {
        CBuilding const* const pLevel = Buildings()->GetBuilding(index);
        if (pLevel != nullptr && m_pProvince != nullptr && !m_pProvince->HasBuilding(pLevel))
        {
            return pLevel;
        }
    }
    // Reached when every level is built, or when the first fort or the province is missing; it
    // returns the last building in the database.
    return Buildings()->GetBuilding(count - 1);
}

void CBuildBuildingsView::Update()
{
    // Without a province no slot changes, so the buttons keep whatever state they last had.
    if (m_pProvince == nullptr)
    {
        return;
    }
    for (SSlot& slot : m_Slots)
    {
        UpdateSlot(slot);
    }
}

void CBuildBuildingsView::UpdateSlot(SSlot& slot)
{
    CBuilding const* const pBuilding = SlotBuilding(slot);
    if (pBuilding == nullptr)
    {
        return;
    }
    CCountry const* const pPlayer = Player();
    CCountry const* const pOwner = Owner();
    // Uses the owner's cost and treasury, not the player's. Without an owner a building always
    // counts as too dear, and a cost equal to the treasury is still affordable here.
    bool const tooDear = pOwner == nullptr || pOwner->GetBuildCost(pBuilding) > pOwner->GetTreasury();
    bool const allowed = pPlayer != nullptr && pPlayer->IsBuildingAllowed(pBuilding, m_pProvince);
    bool const fortFound = slot.m_nBuilding == FORT_SLOT && !m_pProvince->HasBuilding(pBuilding);
    // A fort slot whose every level is built keeps its previous m_nShown and m_bEnabled. It can
    // only be disabled below, never re-enabled.
    if (slot.m_nBuilding != FORT_SLOT || fortFound)
    {
        slot.m_nShown = pBuilding->GetIndex();
        slot.m_bEnabled = true;
    }
    if (!allowed || tooDear)
    {
        slot.m_bEnabled = false;
    }
    // Overlay order: built first, then missing technology, then this building under construction,
    // then unaffordable shown as available. Otherwise it shows under way whenever any non-military
    // construction is running.
    if (m_pProvince->HasBuilding(pBuilding))
    {
        slot.m_nOverlay = OVERLAY_BUILT;
    }
    else if (!TechnologyAllows(pPlayer, pBuilding))
    {
        slot.m_nOverlay = OVERLAY_NO_TECHNOLOGY;
    }
    else if (BuildingUnderWay(*m_pProvince) == pBuilding)
    {
        slot.m_nOverlay = OVERLAY_UNDER_WAY;
    }
    else if (tooDear)
    {
        slot.m_nOverlay = OVERLAY_AVAILABLE;
    }
    else
    {
        slot.m_nOverlay = m_pProvince->HasNonMilitaryConstruction() ? OVERLAY_UNDER_WAY : OVERLAY_AVAILABLE;
    }
    // A slot that has never had a building to show keeps its button's frame and enabled state
    // untouched.
    if (slot.m_pButton != nullptr && slot.m_nShown >= 0)
    {
        slot.m_pButton->SetFrame(slot.m_nShown);
        if (slot.m_bEnabled)
        {
            slot.m_pButton->Enable();
        }
        else
        {
            slot.m_pButton->Disable();
        }
    }
    if (slot.m_pOverlay != nullptr)
    {
        slot.m_pOverlay->SetFrame(slot.m_nOverlay);
    }
}

void CBuildBuildingsView::Back()
{
    m_Panel.Back();
}

void CBuildBuildingsView::Build()
{
    // All slot buttons share one glue, so the clicked slot is found by which button is under the
    // mouse. The first match wins.
    for (size_t slot = 0; slot < m_Slots.size(); ++slot)
    {
        if (m_Slots[slot].m_pButton != nullptr && m_Slots[slot].m_pButton->IsMouseOver())
        {
            BuildSlot(slot);
            return;
        }
    }
}

void CBuildBuildingsView::BuildSlot(size_t slot)
{
    // Builds m_nShown, the building last chosen by UpdateSlot, rather than re-resolving the slot.
    // A slot not yet updated does nothing.
    if (slot >= m_Slots.size() || m_pProvince == nullptr || Buildings() == nullptr || m_Slots[slot].m_nShown < 0)
    {
        return;
    }
    CBuilding const* const pBuilding = Buildings()->GetBuilding(m_Slots[slot].m_nShown);
    if (pBuilding == nullptr)
    {
        return;
    }
    CRZ5Idler& idler = m_Panel.GetOwner();
    CGraphicsSet* const pSet = m_Panel.GetSet();
    // A building that asks for confirmation opens the confirmation dialog, which posts the order
    // on accept. Without a graphics set it is posted directly, with no question.
    if (pBuilding->Confirm() && pSet != nullptr)
    {
        idler.AddUpdateable(new CConfirmBuilding(idler, pBuilding, m_pProvince,
                                                 dynamic_cast<CRZ5Gui*>(m_Panel.GetGui()), *pSet));
        return;
    }
    PostConstruction(idler, pBuilding, m_pProvince);
}

// Tooltips

CToolTip CBuildBuildingsView::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    // A null or unrecognised object gets an empty tip.
    if (pObject == nullptr)
    {
        return tip;
    }
    if (pObject->GetName() == CString(BACK_BUTTON))
    {
        tip.m_MainText = KeyString("BACK_TO_MAIN");
        return tip;
    }
    for (SSlot const& slot : m_Slots)
    {
        if ((slot.m_pButton != nullptr && pObject == slot.m_pButton) ||
            (slot.m_pOverlay != nullptr && pObject == slot.m_pOverlay))
        {
            // A button and its overlay give the same tip. It is built from SlotBuilding now, which
            // can differ from the building the button last showed.
            return BuildingTip(SlotBuilding(slot));
        }
    }
    return tip;
}

CToolTip CBuildBuildingsView::BuildingTip(CBuilding const* pBuilding) const
{
    CToolTip tip;
    CCountry const* const pPlayer = Player();
    CCountry const* const pOwner = Owner();
    // Without a building, province or player the tip stays empty.
    if (pBuilding == nullptr || m_pProvince == nullptr || pPlayer == nullptr)
    {
        return tip;
    }
    CString const name = Concat({pBuilding->GetName(), CString("\n")});
    CString const description = pBuilding->GetFullDescription();
    CString const costMonths = CostMonths(pPlayer, pBuilding);
    bool const technology = TechnologyAllows(pPlayer, pBuilding);
    // Fills both texts and returns a copy of the tip, so each case can end in a single return.
    auto set = [&tip](CString const& main, CString const& second)
    {
        tip.m_MainText = main;
        tip.m_SecondText = second;
        return tip;
    };
    // The checks run in a fixed order: allowed, already built, construction under way, technology
    // present but blocked by a reason, then no technology. Only the first matching case sets the
    // tip.
    if (pPlayer->IsBuildingAllowed(pBuilding, m_pProvince))
    {
        // At the treasury exactly the price is shown although the button still builds.
        if (pOwner != nullptr && pOwner->GetBuildCost(pBuilding) >= pOwner->GetTreasury())
        {
            CText price = KeyText("BUILDPRICE");
            price.Set(CString("PRICE"), NumberText("%.2f", static_cast<double>(pPlayer->GetBuildCost(pBuilding).Get())));
            return set(Concat({name, TextString(price)}), description);
        }
        return set(Concat({name, costMonths}), description);
    }
    if (m_pProvince->HasBuilding(pBuilding))
    {
        return set(Concat({name, KeyString("ALLREADYTHERE")}), description);
    }
    // Shows the finish date of the first non-military construction in the list, while
    // BuildingUnderWay picks the last one.
    if (m_pProvince->HasNonMilitaryConstruction())
    {
        CString second = Concat({description, CString("\n"), costMonths});
        for (CConstruction const* pConstruction : m_pProvince->GetConstructions())
        {
            if (pConstruction != nullptr && !pConstruction->IsMilitary())
            {
                CText finished = KeyText("FINISHED_ON");
                finished.Set(CString("DATE"), pConstruction->GetFinishedDate().GetLongRZ5String());
                second = Concat({second, CString("\n"), TextString(finished)});
                break;
            }
        }
        return set(Concat({name, KeyString("ONGOINGBUILD")}), second);
    }
    if (technology)
    {
        // With the technology present, the first built blocker is reported, then the first missing
        // prerequisite. The capital and port rules come after these.
        for (CBuilding const* pBlocker : pBuilding->GetBlockers())
        {
            if (pBlocker != nullptr && m_pProvince->HasBuilding(pBlocker))
            {
                return set(Concat({name, KeyString("ISBLOCKED"), CString(" "), pBlocker->GetName()}), description);
            }
        }
        for (CBuilding const* pNeeded : pBuilding->GetPreRequisites())
        {
            if (pNeeded != nullptr && !m_pProvince->HasBuilding(pNeeded))
            {
                return set(Concat({name, KeyString("REQ"), CString(" "), pNeeded->GetName()}),
                           Concat({description, CString("\n"), costMonths}));
            }
        }
        if (pPlayer->GetCapital() != m_pProvince->GetID() && pBuilding->IsOnlyInCapital())
        {
            CText text = KeyText("NOT_IN_CAPITAL");
            text.Set(CString("BUILDING"), pBuilding->GetName());
            return set(TextString(text), CString());
        }
        // When no rule explains the refusal, the generic NOTBUILD text is shown. The port message
        // appears only for a port-only building in a province without a port.
        if (m_pProvince->HasPort() || !pBuilding->IsOnlyInPort())
        {
            return set(Concat({name, KeyString("NOTBUILD")}), description);
        }
        CText text = KeyText("NOT_IN_PORT");
        text.Set(CString("BUILDING"), pBuilding->GetName());
        return set(TextString(text), CString());
    }
    // The first technology level that brings the building, table by table.
    int32_t level = -1;
    CString table;
    if (CTechnologyDataBase const* const pTechnologies = CTechnologyDataBase::AccessInstance())
    {
        for (CTechnologyTable const* pTable : pTechnologies->GetTables())
        {
            // The level < 0 test ends every later inner loop once a level is found, so the first
            // table in database order that brings the building wins. With none, LVL reads -1 and
            // TABLE stays empty.
            for (int32_t at = 0; pTable != nullptr && level < 0 && at < pTable->GetNumberOfLevels(); ++at)
            {
                CTechnology const* const pLevel = pTable->GetTech(at);
                if (pLevel != nullptr && pLevel->IsBuildingAvailable(pBuilding->GetIndex()))
                {
                    level = at;
                    table = pTable->GetName();
                }
            }
        }
    }
    CText text = KeyText("NOTECH");
    text.Set(CString("LVL"), NumberText("%d", level));
    text.Set(CString("TABLE"), table);
    return set(Concat({name, TextString(text)}), Concat({description, CString("\n"), costMonths}));
}

// The question

CConfirmBuilding::CConfirmBuilding(CRZ5Idler& idler, CBuilding const* pBuilding, CProvince* pProvince,
                                   CRZ5Gui* pGui, CGraphicsSet& set)
    : CRZ5Dialog(pGui, set, CString(BUILDING_DIALOG)), m_Idler(idler), m_pBuilding(pBuilding), m_pProvince(pProvince)
{
    // The title is set even for a null building. The description is set only when a building is
    // given.
    SetTitle(KeyString("CONFIRMBUILDTITLE"));
    if (pBuilding == nullptr)
    {
        return;
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // The cost shown is the current game state's player's, not the panel owner's player's.
    CCountry const* const pPlayer = pGame != nullptr ? gamelookups::CountryOf(pGame->GetPlayer()) : nullptr;
    m_Description = Concat({KeyString("CONFIRMBUILDTEXT"), CString(" "), pBuilding->GetName(), CString("\n"),
                            CostMonths(pPlayer, pBuilding)});
    SetDescription(m_Description);
}

void CConfirmBuilding::OnAccept()
{
    // The construction is posted only when the dialog is still valid. The base OnAccept runs in
    // either case.
    if (IsValid())
    {
        PostConstruction(m_Idler, m_pBuilding, m_pProvince);
    }
    CRZ5Dialog::OnAccept();
}
