// CCombatView and CSiegeView: the battle and siege windows.
#include "views/province/combatview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

#include "engine/app/sound.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/map/terrain.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/gamelookups.h"
#include "views/province/navyoption.h"

namespace
{
constexpr char CLOSE_BUTTON[] = "closebutton";
constexpr char TERRAIN_PREFIX[] = "GFX_combatterrain_";
constexpr char MARKER_TYPE[] = "counter";
constexpr char MODIFIER_WINDOW[] = "combat_modifier";
constexpr char MODIFIER_ICON[] = "modifier_icon";
constexpr char MODIFIER_VALUE[] = "modifier_value";
constexpr char EVENT_PREFIX[] = "battle_event_";
// The modifier boxes: key (= the box's name), picture frame, tooltip key.
constexpr char const* MODIFIER_BOXES[][2] = {{"dice", "COMBAT_DICE"},
                                             {"shock", "COMBAT_SHOCK"},
                                             {"fire", "COMBAT_FIRE"},
                                             {"terrain", "COMBAT_TERRAIN"},
                                             {"crossing", "COMBAT_CROSSING"}};

// Names the interface or the sounds lack, each logged once for the process.
void NoteMissing(char const* pWhat, CString const& Name)
{
    // Each name is logged only the first time it is seen. The key joins the kind and the name, so
    // the same name missing as a terrain picture and as a sound is logged twice, once per kind.
    // For example, "terrain picture:GFX_combatterrain_x" is stored once and then blocks any
    // repeat.
    static std::set<std::string> s_Reported;
    std::string const key = std::string(pWhat) + ":" + Name.GetCharPtr();
    // insert() reports true only when the key was not stored yet, so the log line runs once per
    // key for the life of the process.
    if (s_Reported.insert(key).second)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The fight windows lack the " << pWhat << " \"" << Name
                                                    << "\"; it is left out." << std::endl;
    }
}

// A looped background sound's id, the missing name logged once.
int LoopId(char const* pName)
{
    static std::set<std::string> s_Reported;
    // The lookup is asked to report a missing sound only while the name is not in the set. A name
    // is added only after a failed lookup, so the second and later failures of the same name are
    // silent, and found names keep being looked up with reporting on.
    bool const bFirst = s_Reported.find(pName) == s_Reported.end();
    int const nId = CSound::GetIdFromName(CString(pName), bFirst);
    if (nId == -1)
    {
        s_Reported.insert(pName);
    }
    return nId;
}

void StartLoop(char const* pName)
{
    int const nId = LoopId(pName);
    CSound* const pSound = CSound::AccessInstance();
    // A loop that is fading out is restarted, and one that is not playing is started. A loop
    // already playing at full volume is left alone, so calling this every frame or from several
    // windows does not stack copies.
    if (nId != -1 && (pSound->IsFading(nId) || !pSound->IsPlaying(nId)))
    {
        pSound->Play(nId, PLAY_REPEAT);
    }
}

void FadeLoop(char const* pName)
{
    // The lookup is made without reporting, because a missing loop was already reported when it
    // was started.
    int const nId = CSound::GetIdFromName(CString(pName), false);
    if (nId != -1 && CSound::AccessInstance()->IsPlaying(nId))
    {
        CSound::AccessInstance()->Fadeout(nId);
    }
}

// An event sound started once; its id (-1 for an unknown name, which is not logged).
int PlayEvent(CString const& Name)
{
    // An empty name gives -1 without any lookup. Callers store the result as their current event
    // sound, so -1 also marks "nothing playing" for the next IsPlaying check.
    int const nId = Name.IsEmpty() ? -1 : CSound::GetIdFromName(Name, false);
    if (nId != -1)
    {
        CSound::AccessInstance()->Play(nId, PLAY_ONCE);
    }
    return nId;
}

CFixedWindow* Fixed(TWindow* pWindow)
{
    // The result is null both for a null window and for a window of another kind, which lets every
    // helper below take either without a check.
    return dynamic_cast<CFixedWindow*>(pWindow);
}

CFixedWindow* Sub(CFixedWindow* pWindow, char const* pName)
{
    // Looks up a named sub-window, with a null parent or an unknown name giving null rather than
    // failing.
    return pWindow != nullptr ? Fixed(pWindow->GetSubWindow(CString(pName))) : nullptr;
}

void SetText(CFixedWindow* pWindow, char const* pName, CString const& Text)
{
    CTextBox* const pBox = pWindow != nullptr ? pWindow->GetTextBox(CString(pName)) : nullptr;
    // The text is changed only when it differs. These helpers run every frame, so an unchanged
    // figure costs no rewrite of the box.
    if (pBox != nullptr && pBox->GetText() != Text)
    {
        pBox->ChangeString(Text);
    }
}

CRZIcon* Icon(CFixedWindow* pWindow, char const* pName)
{
    return pWindow != nullptr ? pWindow->GetIcon(CString(pName)) : nullptr;
}

void SetFrame(CFixedWindow* pWindow, char const* pName, int32_t nFrame)
{
    // A missing icon is skipped without complaint; the layout decides which pictures exist.
    if (CRZIcon* const pIcon = Icon(pWindow, pName))
    {
        pIcon->SetFrame(nFrame);
    }
}

void ShowWidget(CGuiObject* pObject, bool bShow)
{
    // A null widget is ignored, so callers can pass lookups that may fail straight in.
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

bool ReadPosition(CGui* pGui, char const* pName, CVector2<int>& At)
{
    // When the layout lacks the named position, the name is reported through the interface and
    // false is returned. Callers then skip the placement that needed it.
    if (guitype::FindPosition(pGui, pName, At))
    {
        return true;
    }
    if (pGui != nullptr)
    {
        pGui->ReportMissingName(CString(pName));
    }
    return false;
}

CString Decimal(int32_t nValue)
{
    // Plain integer text, e.g. 7 as "7", used for ship counts, wall size and modifier values.
    return NumberText("%d", nValue);
}

// The side's commander when he leads a unit; null otherwise.
CLeader const* Commander(CCombatant const& Side)
{
    CLeader const* const pLeader = Side.GetHighestCommander();
    // A leader whose unit is gone counts as no commander, so the side falls back to its first
    // country's shield and the "NO_COMMANDER" text.
    return pLeader != nullptr && pLeader->GetUnit() != nullptr ? pLeader : nullptr;
}

float AverageMorale(CCombatant const& Side)
{
    return Side.GetUnits().GetAverageMorale().Get();
}

int32_t PlayerIndex()
{
    // Without a running game the player counts as index 0.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->GetPlayer().GetID() : 0;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// The battle window

int32_t CCombatView::MoraleFrame(float fAverage, float fMaximum)
{
    // The scale's top is the countries' maximum, but never below 1 and never below the average
    // itself, so the frame stays within 0..100.
    float fTop = fMaximum < 1.0f ? 1.0f : fMaximum;
    if (fAverage > fTop)
    {
        fTop = fAverage;
    }
    // For example, an average of 3 against a maximum of 4 gives frame 75. An average of 0.5
    // against a maximum of 0.5 uses a top of 1 and gives 50. An average of 5 against 4 raises the
    // top to 5 and gives 100.
    float const fFrame = fAverage * 100.0f / fTop;
    // Negative or zero results give frame 0; the cast truncates, so 74.9 gives 74.
    return fFrame > 0.0f ? static_cast<int32_t>(fFrame) : 0;
}

float CCombatView::MarkerAlpha(CFixedPoint strength)
{
    // Maps strength 0..1 onto opacity 0.2..1.0, so even a wiped-out regiment stays faintly
    // visible. For example, 0.5 gives 0.6.
    return strength.Get() * 0.8f + 0.2f;
}

CString CCombatView::EventSoundName(int32_t nDraw, bool bNaval, int32_t nPhase)
{
    // Only draws 0..4 yield a name. With draws taken modulo 50, a sound is chosen on about one
    // call in ten.
    if (nDraw < 0 || nDraw + 1 > 5)
    {
        return CString();
    }
    // Naval fights always use cannon sounds; land fights use sword hits in the shock phase and
    // musket sounds otherwise.
    char const* const pKind = bNaval ? "cannon_" : nPhase == COMBAT_PHASE_SHOCK ? "swordhit_" : "musket_";
    // The suffix runs 1..5. For example, draw 2 on land in the shock phase gives
    // "battle_event_swordhit_3".
    return CString((std::string(EVENT_PREFIX) + pKind + std::to_string(nDraw + 1)).c_str());
}

CCombatView::CCombatView(std::shared_ptr<CCombat> const& pCombat, SViewWindows const& Windows, SFightHost Host)
    : m_pCombat(pCombat.get())
    , m_Combat(pCombat)
    , m_Host(std::move(Host))
    , m_Windows(Windows)
    , m_Window(Windows, WINDOW_TYPE)
    , m_CloseGlue(*this, &CCombatView::Close, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // The view holds the combat weakly; every later method locks m_Combat and skips its work once
    // the combat is gone.
    m_bNaval = pCombat != nullptr && pCombat->GetCombatType() == COMBAT_NAVAL;
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow != nullptr && pCombat != nullptr)
    {
        if (!m_bNaval && pCombat->GetTerrain() != nullptr)
        {
            // The terrain picture's sprite is the prefix followed by the terrain's name.
            CString const Sprite((std::string(TERRAIN_PREFIX) + pCombat->GetTerrain()->GetName().GetCharPtr()).c_str());
            if (m_Windows.m_pGui->GetGraphics().GetSpriteType(Sprite) == nullptr)
            {
                // A missing sprite is only logged; the icons are still pointed at it.
                NoteMissing("terrain picture", Sprite);
            }
            for (char const* pName : {"combat_terrain1", "combat_terrain2"})
            {
                if (CRZIcon* const pIcon = Icon(pWindow, pName))
                {
                    pIcon->ChangeSprite(Sprite);
                }
            }
        }
        // The markers and modifier boxes are made before the side windows are brought to the
        // front, so they come forward together with their parents.
        AddRegimentMarkers(true);
        AddRegimentMarkers(false);
        // Ahead of the terrain pictures in the interface's order (the windows stay where they are in this one).
        for (char const* pName : {"attacker", "defender"})
        {
            if (CFixedWindow* const pSide = Sub(pWindow, pName))
            {
                m_Windows.m_pGui->MoveToFront(pSide);
                pSide->MoveToGuiFront();
            }
        }
        if (CTextBox* const pPhase = pWindow->GetTextBox(CString("phase_name")))
        {
            m_Windows.m_pGui->MoveToFront(pPhase);
        }
        // The scope and the close glue are set only when the window exists; the figures below are
        // still computed without one.
        pWindow->SetScope(CString(SCOPE));
        if (TButton* const pClose = pWindow->GetButton(CString(CLOSE_BUTTON)))
        {
            pClose->Attach(&m_CloseGlue);
        }
    }
    // The figures and the naval rows are written before Show, and the figures again after it. The
    // widget hiding follows Show, so the window ends up showing only the land or only the naval
    // pictures.
    UpdateValues();
    if (m_bNaval)
    {
        PopulateNaval();
    }
    m_Window.Show();
    UpdateValues();
    if (m_bNaval)
    {
        ShowWidget(Icon(pWindow, "combat_bg"), false);
        ShowWidget(Icon(pWindow, "combat_terrain1"), false);
        ShowWidget(Icon(pWindow, "combat_terrain2"), false);
    }
    else
    {
        ShowWidget(Sub(pWindow, "naval"), false);
        ShowWidget(Icon(pWindow, "combat_naval_bg"), false);
        ShowWidget(Icon(pWindow, "combat_terrain1"), true);
        ShowWidget(Icon(pWindow, "combat_terrain2"), true);
    }
    if (pCombat != nullptr)
    {
        SetText(pWindow, "label_battlename", pCombat->GetName());
    }
    // The generator is seeded before the first event sound is drawn in Update.
    m_Random.Seed();
    if (pCombat != nullptr)
    {
        // Only the loop matching the fight's kind is started; the destructor fades both.
        StartLoop(m_bNaval ? NAVAL_LOOP : LAND_LOOP);
    }
}

CCombatView::~CCombatView()
{
    // Both loops are faded because either may be playing. FadeLoop does nothing for a loop that is
    // silent or unknown.
    FadeLoop(NAVAL_LOOP);
    FadeLoop(LAND_LOOP);
}

bool CCombatView::IsNaval() const
{
    return m_bNaval;
}

CFixedWindow* CCombatView::SideWindow(bool bAttacker) const
{
    return Sub(m_Window.Get(), bAttacker ? "attacker" : "defender");
}

void CCombatView::AddRegimentMarkers(bool bAttacker)
{
    // Creates one side's widgets: a front and a back marker for each line slot (land only), then
    // one modifier box per entry of MODIFIER_BOXES.
    CFixedWindow* const pSide = SideWindow(bAttacker);
    CGui* const pGui = m_Windows.m_pGui;
    if (pSide == nullptr || pGui == nullptr || m_Windows.m_pSet == nullptr)
    {
        return;
    }
    SSide& Side = m_Sides[bAttacker ? 0 : 1];
    CVector2<int> Start;
    CVector2<int> Step;
    // The attacker reads "counter_start"/"counter_offset" and the defender the names ending in
    // "2". Naval fights get no markers, and a missing position leaves the side without them.
    if (!IsNaval() && ReadPosition(pGui, bAttacker ? "counter_start" : "counter_start2", Start) &&
        ReadPosition(pGui, bAttacker ? "counter_offset" : "counter_offset2", Step))
    {
        // Each slot advances x by Step.x, and the back row sits Step.y below the front. For
        // example, start (10,20) with step (30,40) puts slot 1's front marker at (40,20) and its
        // back marker at (40,60).
        int32_t x = Start.x;
        for (int32_t i = 0; i < LINE_SLOTS; ++i)
        {
            for (int32_t nRow = 0; nRow < 2; ++nRow)
            {
                CRZIcon* const pMarker = pGui->CreateIcon(CString(MARKER_TYPE), *m_Windows.m_pSet);
                if (pMarker == nullptr)
                {
                    // Only the inner loop stops, so a failed marker leaves that slot's back marker
                    // unset while the next slots are still tried.
                    break;
                }
                pMarker->Show();
                pMarker->MoveTo(CVector2<short>(static_cast<short>(x), static_cast<short>(Start.y + nRow * Step.y)));
                // Markers are named "front_<i>" and "back_<i>" in the side window, and their icons
                // are kept in the side's marker arrays for UpdateCombatSide.
                pSide->AttachObject(CString(((nRow == 0 ? "front_" : "back_") + std::to_string(i)).c_str()), pMarker);
                (nRow == 0 ? Side.m_Front : Side.m_Back)[static_cast<size_t>(i)].m_pIcon = pMarker;
            }
            x += Step.x;
        }
    }
    for (size_t nBox = 0; nBox < std::size(MODIFIER_BOXES); ++nBox)
    {
        CFixedWindow* const pBox = pGui->CreateFixedWindow(CString(MODIFIER_WINDOW), m_Windows.m_pSet);
        if (pBox == nullptr)
        {
            break;
        }
        // Each box is named after its key, which is how UpdateCombatSide and GetTooltip find it
        // again by a modifier's key.
        pSide->AttachObject(CString(MODIFIER_BOXES[nBox][0]), pBox);
        // The icon frame is the box's position plus one: "dice" shows frame 1 and "crossing" frame
        // 5.
        SetFrame(pBox, MODIFIER_ICON, static_cast<int32_t>(nBox) + 1);
    }
}

float CCombatView::GetMaxMorale() const
{
    std::shared_ptr<CCombat> const pCombat = m_Combat.lock();
    // The result is the highest naval or land morale among every country on either side, but never
    // below 1.
    float fMaximum = 1.0f;
    if (pCombat == nullptr)
    {
        return fMaximum;
    }
    for (CCombatant const* pSide : {&pCombat->GetAttacker(), &pCombat->GetDefender()})
    {
        for (CCountryTag const& Tag : pSide->GetParticipatingCountries())
        {
            CCountry const* const pCountry = gamelookups::CountryOf(Tag);
            if (pCountry == nullptr)
            {
                continue;
            }
            // The morale kind follows the fight: naval morale at sea, land morale otherwise.
            float const fMorale = (IsNaval() ? pCountry->GetNavalMorale() : pCountry->GetLandMorale()).Get();
            fMaximum = std::max(fMaximum, fMorale);
        }
    }
    return fMaximum;
}

void CCombatView::UpdateValues()
{
    std::shared_ptr<CCombat> const pCombat = m_Combat.lock();
    if (pCombat == nullptr)
    {
        return;
    }
    // Writes the phase name and then both sides, attacker first; nothing is written once the
    // combat is gone.
    SetText(m_Window.Get(), "phase_name", pCombat->GetPhaseName());
    UpdateCombatSide(pCombat->GetAttacker(), true);
    UpdateCombatSide(pCombat->GetDefender(), false);
}

void CCombatView::UpdateCombatSide(CCombatant const& Side, bool bAttacker)
{
    CFixedWindow* const pSide = SideWindow(bAttacker);
    SSide& Shown = m_Sides[bAttacker ? 0 : 1];
    // The shield comes from the commander's unit's country, else from the side's first country.
    // With neither, it stays 0 and the leader name keeps whatever it showed before.
    int32_t nShield = 0;
    if (CLeader const* const pLeader = Commander(Side))
    {
        nShield = pLeader->GetUnit()->GetCountry().GetID();
        // Leader icon frames are the leader's type plus one.
        SetFrame(pSide, "leader_icon", pLeader->GetType() + 1);
        SetText(pSide, "leader_name", pLeader->GetName());
    }
    else if (!Side.GetParticipatingCountries().IsEmpty())
    {
        nShield = Side.GetParticipatingCountries().GetHead()->GetID();
        SetText(pSide, "leader_name", KeyString("NO_COMMANDER"));
    }
    Shown.m_nShield = nShield;
    if (CRZIcon* const pShield = Icon(pSide, "shield"))
    {
        pShield->SetCustomValue(nShield);
    }
    SetText(pSide, "morale_label", KeyString("MORALE"));
    // The bar's frame is the side's average morale scaled against the highest morale across both
    // sides, as in MoraleFrame.
    Shown.m_nMoraleFrame = MoraleFrame(AverageMorale(Side), GetMaxMorale());
    SetFrame(pSide, "morale", Shown.m_nMoraleFrame);
    CUnitList const& Units = Side.GetUnits();
    if (IsNaval())
    {
        // The four ship pictures and counts follow this order, and each picture's frame is its
        // sub-unit type plus one. The fourth box, hidden in land fights, is shown here.
        constexpr SubUnitType SHIPS[] = {SUBUNIT_BIG_SHIP, SUBUNIT_LIGHT_SHIP, SUBUNIT_GALLEY, SUBUNIT_TRANSPORT};
        for (int32_t i = 0; i < 4; ++i)
        {
            std::string const Picture = "unit_type_" + std::to_string(i + 1);
            SetText(pSide, (Picture + "_value").c_str(), Decimal(Units.GetCount(SHIPS[i])));
            SetFrame(pSide, Picture.c_str(), SHIPS[i] + 1);
        }
        ShowWidget(pSide != nullptr ? pSide->GetTextBox(CString("unit_type_4_value")) : nullptr, true);
        ShowWidget(Icon(pSide, "unit_type_4"), true);
    }
    else
    {
        // The first picture is the cavalry's and the second the infantry's.
        SetFrame(pSide, "unit_type_2", SUBUNIT_INFANTRY + 1);
        SetFrame(pSide, "unit_type_1", SUBUNIT_CAVALRY + 1);
        SetFrame(pSide, "unit_type_3", SUBUNIT_ARTILLERY + 1);
        // Land fights have three unit kinds, so the fourth count and picture are hidden.
        ShowWidget(pSide != nullptr ? pSide->GetTextBox(CString("unit_type_4_value")) : nullptr, false);
        ShowWidget(Icon(pSide, "unit_type_4"), false);
        SetText(pSide, "unit_type_1_value", CRegiment::GetVisualStrength(Units.GetTotal(SUBUNIT_CAVALRY)));
        SetText(pSide, "unit_type_2_value", CRegiment::GetVisualStrength(Units.GetTotal(SUBUNIT_INFANTRY)));
        SetText(pSide, "unit_type_3_value", CRegiment::GetVisualStrength(Units.GetTotal(SUBUNIT_ARTILLERY)));
        auto const* const pLand = dynamic_cast<CLandCombatant const*>(&Side);
        for (int32_t i = 0; i < LINE_SLOTS; ++i)
        {
            for (int32_t nRow = 0; nRow < 2; ++nRow)
            {
                SMarker& Marker = (nRow == 0 ? Shown.m_Front : Shown.m_Back)[static_cast<size_t>(i)];
                // A side that is not a land combatant gets null for every slot, so all its markers
                // show as empty.
                CSubUnit const* const pRegiment =
                    pLand == nullptr ? nullptr : nRow == 0 ? pLand->GetFrontLine(i) : pLand->GetBack(i);
                CCountry const* const pOwner =
                    pRegiment != nullptr && pRegiment->GetUnit() != nullptr
                        ? gamelookups::CountryOf(pRegiment->GetUnit()->GetCountry())
                        : nullptr;
                if (pRegiment != nullptr)
                {
                    // A regiment whose owner cannot be found takes white.
                    CColor const Map = pOwner != nullptr ? pOwner->GetMapColor() : CColor(1.0f, 1.0f, 1.0f, 1.0f);
                    // The colour keeps the owner's map colour, and the opacity follows the
                    // regiment's strength through MarkerAlpha.
                    Marker.m_Colour =
                        CColor(Map.GetRed(), Map.GetGreen(), Map.GetBlue(), MarkerAlpha(pRegiment->GetStrength()));
                    // The scope names the regiment as "regiment.<type>.<id>".
                    Marker.m_Scope = CString(("regiment." + std::to_string(pRegiment->GetID().GetType()) + "." +
                                              std::to_string(pRegiment->GetID().GetID()))
                                                 .c_str());
                    if (Marker.m_pIcon != nullptr && pRegiment->GetDefinition() != nullptr)
                    {
                        // The marker's frame is the regiment's definition type plus one.
                        Marker.m_pIcon->SetFrame(pRegiment->GetDefinition()->GetType() + 1);
                    }
                }
                else
                {
                    // Empty slots show as faint white with the scope "regiment.0.0".
                    Marker.m_Colour = CColor(1.0f, 1.0f, 1.0f, 0.2f);
                    Marker.m_Scope = CString("regiment.0.0");
                }
                if (Marker.m_pIcon != nullptr)
                {
                    Marker.m_pIcon->SetModulateColor(Marker.m_Colour);
                    // The scope is replaced only when it changed, since this runs every frame for
                    // every marker.
                    if (Marker.m_pIcon->GetScope() != Marker.m_Scope)
                    {
                        Marker.m_pIcon->SetScope(Marker.m_Scope);
                    }
                }
            }
        }
    }
    // The modifier boxes: hidden, then the side's modifiers in the combat's order, one row without gaps.
    if (pSide == nullptr)
    {
        // Without the side window there are no boxes to lay out.
        return;
    }
    for (auto const& Box : MODIFIER_BOXES)
    {
        ShowWidget(pSide->GetGuiObject(CString(Box[0])), false);
    }
    CVector2<int> At;
    CVector2<int> Step;
    // Without both positions, every box stays hidden.
    if (!ReadPosition(m_Windows.m_pGui, "modifier_start", At) || !ReadPosition(m_Windows.m_pGui, "modifier_offset", Step))
    {
        return;
    }
    // Boxes are placed in the order the side lists its modifiers, each Step.x to the right of the
    // last. For example, with only "shock" and "terrain" present, shock sits at the start and
    // terrain one step right, with no gap left for dice or fire.
    for (CCombatModifier const& Modifier : Side.GetModifiers())
    {
        CFixedWindow* const pBox = Fixed(dynamic_cast<TWindow*>(pSide->GetGuiObject(Modifier.GetKey())));
        if (pBox == nullptr)
        {
            // A modifier whose key names no box is skipped without taking a place in the row.
            continue;
        }
        SetText(pBox, MODIFIER_VALUE, Decimal(Modifier.GetValue()));
        pBox->MoveTo(CVector2<short>(static_cast<short>(At.x), static_cast<short>(At.y)));
        pBox->Show();
        At.x += Step.x;
    }
}

CStandardlistbox* CCombatView::GetShipList(bool bAttacker) const
{
    CFixedWindow* const pNaval = Sub(m_Window.Get(), "naval");
    // The attacker's ships go in "left_side" and the defender's in "right_side".
    return pNaval != nullptr ? pNaval->GetListbox(CString(bAttacker ? "left_side" : "right_side")) : nullptr;
}

namespace
{
std::vector<CID> ShipsOf(CCombatant const& Side)
{
    // Collects the ID of each non-null sub-unit of each unit, in list order. The same list both
    // fills the rows and is compared in Update to decide a refill.
    std::vector<CID> Ships;
    for (CUnit const* pUnit : Side.GetUnits())
    {
        if (pUnit == nullptr)
        {
            continue;
        }
        for (CSubUnit const* pShip : pUnit->GetSubUnits())
        {
            if (pShip != nullptr)
            {
                Ships.push_back(pShip->GetID());
            }
        }
    }
    return Ships;
}
} // namespace

void CCombatView::PopulateNaval()
{
    std::shared_ptr<CCombat> const pCombat = m_Combat.lock();
    if (pCombat == nullptr)
    {
        return;
    }
    for (bool const bAttacker : {true, false})
    {
        CCombatant const& Side = bAttacker ? pCombat->GetAttacker() : pCombat->GetDefender();
        SSide& Shown = m_Sides[bAttacker ? 0 : 1];
        // The ship list is recorded even when the listbox is missing, so Update's comparison does
        // not trigger a refill every frame.
        Shown.m_Ships = ShipsOf(Side);
        CStandardlistbox* const pList = GetShipList(bAttacker);
        if (pList == nullptr || m_Windows.m_pGui == nullptr || m_Windows.m_pSet == nullptr)
        {
            continue;
        }
        // The rows are rebuilt from scratch, one CNavyOption per ship, each ship looked up again
        // by its ID.
        pList->DeleteAndRemoveAll();
        for (CID const& Ship : Shown.m_Ships)
        {
            auto const* const pShip = dynamic_cast<CSubUnit const*>(CReferenceObject::GetObjectFromID(Ship, CString()));
            pList->Add(new CNavyOption(pShip, *m_Windows.m_pGui, *m_Windows.m_pSet), true);
        }
    }
}

void CCombatView::UpdateNaval()
{
    for (bool const bAttacker : {true, false})
    {
        if (CStandardlistbox* const pList = GetShipList(bAttacker))
        {
            for (CStandardlistboxItem* pRow : pList->GetRows())
            {
                // Refreshes each existing row in place; rows are added or removed only by
                // PopulateNaval.
                pRow->Update();
            }
        }
    }
}

void CCombatView::PlayEventSound()
{
    std::shared_ptr<CCombat> const pCombat = m_Combat.lock();
    // Only one event sound plays at a time: nothing is drawn while the last one is still playing.
    if (pCombat == nullptr || CSound::AccessInstance()->IsPlaying(m_nEventSound))
    {
        return;
    }
    // The draw is 0..49; EventSoundName turns only 0..4 into a sound.
    int32_t const nDraw = std::abs(m_Random.GetInteger()) % 50;
    CString const Name = EventSoundName(nDraw, IsNaval(), pCombat->GetPhase());
    if (!Name.IsEmpty())
    {
        m_nEventSound = PlayEvent(Name);
    }
}

void CCombatView::Update()
{
    std::shared_ptr<CCombat> const pCombat = m_Combat.lock();
    if (pCombat != nullptr)
    {
        // Runs only while the combat is alive: figures, ship rows, then a chance of an event
        // sound.
        UpdateValues();
        // The rows are made again whenever the set of ships changes, not only their number: a row never outlives
        // its ship's place.
        if (IsNaval() &&
            (ShipsOf(pCombat->GetAttacker()) != m_Sides[0].m_Ships || ShipsOf(pCombat->GetDefender()) != m_Sides[1].m_Ships))
        {
            PopulateNaval();
        }
        if (IsNaval())
        {
            UpdateNaval();
        }
        PlayEventSound();
    }
    // After Close, every Update asks the host to deselect, even once the combat is gone.
    if (m_bClosed && m_Host.m_DeselectAll)
    {
        m_Host.m_DeselectAll();
    }
}

CToolTip CCombatView::GetTooltip(CGuiObject const* pObject) const
{
    CToolTip Tip;
    std::shared_ptr<CCombat> const pCombat = m_Combat.lock();
    if (pObject == nullptr || pCombat == nullptr)
    {
        return Tip;
    }
    for (bool const bAttacker : {true, false})
    {
        CFixedWindow* const pSide = SideWindow(bAttacker);
        // The leader icon or name of either side shows that side's commander. Without a commander
        // an empty tip is returned.
        if (pSide != nullptr && (pObject == pSide->GetIcon(CString("leader_icon")) ||
                                 pObject == pSide->GetTextBox(CString("leader_name"))))
        {
            CLeader const* const pLeader = Commander(bAttacker ? pCombat->GetAttacker() : pCombat->GetDefender());
            if (pLeader != nullptr)
            {
                Tip.m_MainText = pLeader->GetTooltip();
            }
            return Tip;
        }
    }
    CString const Name = pObject->GetName();
    // Ship widgets are matched by name first, then by asking each row of both lists whether it
    // owns the object.
    if (Name == CString("navy_icon") || Name == CString("ship_name"))
    {
        for (bool const bAttacker : {true, false})
        {
            CStandardlistbox* const pList = GetShipList(bAttacker);
            for (CStandardlistboxItem* pRow : pList != nullptr ? pList->GetRows() : CList<CStandardlistboxItem*>())
            {
                auto const* const pOption = dynamic_cast<CNavyOption const*>(pRow);
                if (pOption != nullptr && pOption->HasGuiObject(pObject))
                {
                    return pOption->GetToolTip();
                }
            }
        }
        return Tip;
    }
    // The modifier icon is found by comparing the object with each box's icon on both sides. The
    // tip then comes from that side's modifier with the box's key.
    if (Name == CString(MODIFIER_ICON))
    {
        for (bool const bAttacker : {true, false})
        {
            CFixedWindow* const pSide = SideWindow(bAttacker);
            CCombatant const& Side = bAttacker ? pCombat->GetAttacker() : pCombat->GetDefender();
            for (auto const& Box : MODIFIER_BOXES)
            {
                CFixedWindow* const pBox =
                    pSide != nullptr ? Fixed(dynamic_cast<TWindow*>(pSide->GetGuiObject(CString(Box[0])))) : nullptr;
                if (pBox == nullptr || pObject != pBox->GetIcon(CString(MODIFIER_ICON)))
                {
                    continue;
                }
                for (CCombatModifier const& Modifier : Side.GetModifiers())
                {
                    if (Modifier.GetKey() == CString(Box[0]))
                    {
                        // The main text is the modifier's name and value, e.g. a value of 2 gives
                        // "<name> 2"; the second text is the box's tooltip key.
                        Tip.m_MainText = CString(
                            (std::string(Modifier.GetName().GetCharPtr()) + " " + std::to_string(Modifier.GetValue()))
                                .c_str());
                        Tip.m_SecondText = KeyString(Box[1]);
                        return Tip;
                    }
                }
                // A matched box whose modifier is no longer listed gets an empty tip.
                return Tip;
            }
        }
    }
    return Tip;
}

// ---------------------------------------------------------------------------------------------------------------------
// The siege window

int32_t CSiegeView::AttackerMoraleFrame(float fAverage, float fMaximum)
{
    // The attacker's bar uses the battle's scale: a top of at least 1 and at least the average.
    return CCombatView::MoraleFrame(fAverage, fMaximum);
}

int32_t CSiegeView::DefenderMoraleFrame(float fDefender, float fMaximum)
{
    // A maximum of zero or below falls back to 1, so the division stays defined when no country's
    // morale is known.
    float const fTop = fMaximum > 0.0f ? fMaximum : 1.0f;
    float const fFrame = fDefender / fTop * 100.0f;
    // A garrison prouder than every country's maximum would run the bar past its last frame.
    return fFrame <= 0.0f ? 0 : fFrame >= 100.0f ? 100 : static_cast<int32_t>(fFrame);
}

bool CSiegeView::CanAssault(SAssaultCase const& Case)
{
    // An assault is offered only when none is running, the attackers have at least 0.01 infantry,
    // the player does not control the province, the player's country leads the attack, and the
    // attackers' average morale is at least 0.5.
    return !Case.m_bAssault && !(Case.m_fInfantry < 0.01f) && !Case.m_bPlayerControls && Case.m_bPlayerLeads &&
           !(Case.m_fMorale < 0.5f);
}

CString CSiegeView::EventSoundName(int32_t nDraw, bool bAssault)
{
    // Unlike the battle's version, the draw here runs 1..50 and the suffix comes from the draw's
    // remainder.
    std::string Name = EVENT_PREFIX;
    if (!bAssault)
    {
        // Outside an assault only draws 1..4 make a sound, and always a cannon: 1 and 3 give
        // "cannon_1", 2 and 4 give "cannon_0".
        if (nDraw < 1 || nDraw > 4)
        {
            return CString();
        }
        return CString((Name + "cannon_" + std::to_string(nDraw % 2)).c_str());
    }
    // During an assault, draws 1..14 give cannon sounds, 15..34 sword hits and 35..49 musket
    // sounds; 50 and anything else give none. For example, 17 gives "swordhit_5" and 36 gives
    // "musket_0".
    if (nDraw >= 1 && nDraw <= 14)
    {
        return CString((Name + "cannon_" + std::to_string(nDraw % 2)).c_str());
    }
    if (nDraw >= 15 && nDraw <= 34)
    {
        return CString((Name + "swordhit_" + std::to_string(nDraw % 6)).c_str());
    }
    if (nDraw >= 35 && nDraw <= 49)
    {
        return CString((Name + "musket_" + std::to_string(nDraw % 6)).c_str());
    }
    return CString();
}

CSiegeView::CSiegeView(std::shared_ptr<CCombat> const& pSiege, SViewWindows const& Windows, SFightHost Host)
    : m_pSiege(pSiege.get())
    , m_Siege(pSiege)
    , m_Host(std::move(Host))
    , m_Window(Windows, WINDOW_TYPE)
    , m_AssaultGlue(*this, &CSiegeView::Assault, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
    , m_CloseGlue(*this, &CSiegeView::Close, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // Like the battle view, the siege is held weakly, and each method locks m_Siege before using
    // it.
    CFixedWindow* const pWindow = m_Window.Get();
    if (pSiege != nullptr)
    {
        // The siege's name is written before Show, and the figures right after it. The button
        // glues are attached last, once the window's contents are in place.
        SetText(pWindow, "label_siegename", pSiege->GetName());
    }
    m_Window.Show();
    UpdateValues();
    m_Random.Seed();
    if (pWindow != nullptr)
    {
        if (TButton* const pAssault = pWindow->GetButton(CString(ASSAULT_BUTTON)))
        {
            pAssault->Attach(&m_AssaultGlue);
        }
        if (TButton* const pClose = pWindow->GetButton(CString(CLOSE_BUTTON)))
        {
            pClose->Attach(&m_CloseGlue);
        }
    }
}

CSiegeView::~CSiegeView() = default;

float CSiegeView::GetMaxMorale() const
{
    std::shared_ptr<CCombat> const pSiege = m_Siege.lock();
    // Without a siege or a location the scale falls back to 1.
    CProvince const* const pProvince = pSiege != nullptr ? pSiege->GetLocation() : nullptr;
    if (pProvince == nullptr)
    {
        return 1.0f;
    }
    CCountry const* const pController = gamelookups::CountryOf(pProvince->GetController());
    // The scale is the highest land morale among the province's controller (0 when unknown) and
    // the attacking countries. Unlike the battle, there is no floor of 1 here; the frame functions
    // supply it.
    float fMaximum = pController != nullptr ? pController->GetLandMorale().Get() : 0.0f;
    for (CCountryTag const& Tag : pSiege->GetAttacker().GetParticipatingCountries())
    {
        if (CCountry const* const pCountry = gamelookups::CountryOf(Tag))
        {
            fMaximum = std::max(fMaximum, pCountry->GetLandMorale().Get());
        }
    }
    return fMaximum;
}

void CSiegeView::UpdateValues()
{
    std::shared_ptr<CCombat> const pCombat = m_Siege.lock();
    // The siege figures need the siege combat type; any other combat, or a missing one, leaves the
    // window as it was.
    auto* const pSiege = dynamic_cast<CSiegeCombat*>(pCombat.get());
    CFixedWindow* const pWindow = m_Window.Get();
    CProvince const* const pProvince = pSiege != nullptr ? pSiege->GetLocation() : nullptr;
    if (pProvince == nullptr)
    {
        return;
    }
    CCombatant const& Attacker = pSiege->GetAttacker();
    if (CRZIcon* const pShield = Icon(pWindow, "attacker_shield"))
    {
        // The attacker's shield is its first country, or 0 when the side lists none; the
        // defender's is the province's controller.
        pShield->SetCustomValue(
            Attacker.GetParticipatingCountries().IsEmpty() ? 0 : Attacker.GetParticipatingCountries().GetHead()->GetID());
    }
    if (CRZIcon* const pShield = Icon(pWindow, "defender_shield"))
    {
        pShield->SetCustomValue(pProvince->GetController().GetID());
    }
    // The attrition shown is the first attacking unit's level followed by "%".
    if (!Attacker.GetUnits().IsEmpty() && *Attacker.GetUnits().begin() != nullptr)
    {
        SetText(pWindow, "attacker_attrition_value",
                CString((std::string(CString((*Attacker.GetUnits().begin())->GetAttritionLevel()).GetCharPtr()) + "%")
                            .c_str()));
    }
    SetText(pWindow, "wall_size", Decimal(pProvince->GetFortLevel()));
    SetText(pWindow, "attacker_morale_text", KeyString("MORALE"));
    SetText(pWindow, "defender_morale_text", KeyString("MORALE"));
    float const fAverage = AverageMorale(Attacker);
    float fMaximum = GetMaxMorale();
    // Raising the maximum to the attackers' average keeps both bars on one scale. For example,
    // attackers at 5 against a maximum of 4 fill their bar, and a garrison at 4 then shows 80.
    if (fAverage > fMaximum)
    {
        fMaximum = fAverage;
    }
    m_nAttackerMorale = AttackerMoraleFrame(fAverage, fMaximum);
    m_nDefenderMorale = DefenderMoraleFrame(pSiege->GetDefenderMorale().Get(), fMaximum);
    SetFrame(pWindow, "attacker_morale", m_nAttackerMorale);
    SetFrame(pWindow, "defender_morale", m_nDefenderMorale);
    SetFrame(pWindow, "unit_type_2", SUBUNIT_INFANTRY + 1);
    SetFrame(pWindow, "unit_type_1", SUBUNIT_CAVALRY + 1);
    SetFrame(pWindow, "unit_type_3", SUBUNIT_ARTILLERY + 1);
    CUnitList const& Units = Attacker.GetUnits();
    SetText(pWindow, "attacker_unit1_value", CRegiment::GetVisualStrength(Units.GetTotal(SUBUNIT_CAVALRY)));
    SetText(pWindow, "attacker_unit2_value", CRegiment::GetVisualStrength(Units.GetTotal(SUBUNIT_INFANTRY)));
    SetText(pWindow, "attacker_unit3_value", CRegiment::GetVisualStrength(Units.GetTotal(SUBUNIT_ARTILLERY)));
    // The garrison figure is divided by 1000 before going through the same strength formatting as
    // regiments. For example, 2500 is passed as 2.5.
    SetText(pWindow, "garrison_value",
            CRegiment::GetVisualStrength(CFixedPoint(static_cast<float>(pSiege->GetGarrison()) / 1000.0f)));
    ShowWidget(Icon(pWindow, "has_assault"), pSiege->IsAssault());
    ShowWidget(Icon(pWindow, "has_breach"), pSiege->HasBreach());
    SetText(pWindow, "defender_status", pSiege->GetSiegeStatus());
}

void CSiegeView::PlaySounds(bool bAssault)
{
    CSound* const pSound = CSound::AccessInstance();
    if (bAssault)
    {
        // During an assault, as in the battle, a new sound is drawn only when the last one has
        // finished.
        if (!pSound->IsPlaying(m_nEventSound))
        {
            int32_t const nDraw = m_Random.GetInteger() % 50 + 1;
            CString const Name = EventSoundName(nDraw, true);
            if (!Name.IsEmpty())
            {
                m_nEventSound = PlayEvent(Name);
            }
        }
        return;
    }
    // Outside an assault a draw is made on every call, without waiting for the last sound. The
    // land loop started by Assault is faded here, so it stops once the assault ends.
    int32_t const nDraw = m_Random.GetInteger() % 50 + 1;
    CString const Name = EventSoundName(nDraw, false);
    if (!Name.IsEmpty())
    {
        m_nEventSound = PlayEvent(Name);
    }
    FadeLoop(CCombatView::LAND_LOOP);
}

bool CSiegeView::Update()
{
    std::shared_ptr<CCombat> const pCombat = m_Siege.lock();
    // The check needs the siege still alive, still the province's current siege, and an attacker
    // with either countries or units left.
    CProvince const* const pProvince = pCombat != nullptr ? pCombat->GetLocation() : nullptr;
    // A side's countries follow its units: a side still listing units has not lost them all.
    if (pProvince == nullptr || pProvince->GetSiege() != pCombat ||
        (pCombat->GetAttacker().GetParticipatingCountries().IsEmpty() && pCombat->GetAttacker().GetUnits().IsEmpty()))
    {
        // False tells the caller the window has nothing more to show.
        return false;
    }
    // A closed window asks the host to deselect and also reports false.
    if (m_bClosed)
    {
        if (m_Host.m_DeselectAll)
        {
            m_Host.m_DeselectAll();
        }
        return false;
    }
    auto const* const pSiege = dynamic_cast<CSiegeCombat const*>(pCombat.get());
    CCombatant const& Attacker = pCombat->GetAttacker();
    bool const bAssault = pSiege != nullptr && pSiege->IsAssault();
    SAssaultCase Case;
    Case.m_bAssault = bAssault;
    Case.m_fInfantry = Attacker.GetUnits().GetTotal(SUBUNIT_INFANTRY).Get();
    // The player "controls" when the province's controller has the player's index, and "leads"
    // when the attack's first country has it.
    Case.m_bPlayerControls = pProvince->GetController().GetID() == PlayerIndex();
    Case.m_bPlayerLeads = !Attacker.GetParticipatingCountries().IsEmpty() &&
                          Attacker.GetParticipatingCountries().GetHead()->GetID() == PlayerIndex();
    Case.m_fMorale = AverageMorale(Attacker);
    // The button state is recomputed every frame from the current figures, so it turns on and off
    // as the rules in CanAssault change.
    m_bAssaultEnabled = CanAssault(Case);
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        if (TButton* const pAssault = pWindow->GetButton(CString(ASSAULT_BUTTON)))
        {
            if (m_bAssaultEnabled)
            {
                pAssault->Enable();
            }
            else
            {
                pAssault->Disable();
            }
        }
    }
    // The town picture follows the siege's result, or result 0 when the combat is not a siege.
    m_nTownFrame = TownFrame(pSiege != nullptr ? pSiege->GetSiegeResult() : 0);
    SetFrame(m_Window.Get(), "siege_town", m_nTownFrame);
    // Sounds come before the figures are written, and both follow the closed check, so a closed
    // window plays nothing.
    PlaySounds(bAssault);
    UpdateValues();
    return true;
}

void CSiegeView::Assault()
{
    std::shared_ptr<CCombat> const pSiege = m_Siege.lock();
    CSession* const pSession = m_Host.m_GetSession ? m_Host.m_GetSession() : nullptr;
    // Nothing is posted without a live siege, a session from the host, and at least one attacking
    // unit.
    if (pSiege == nullptr || pSession == nullptr || pSiege->GetAttacker().GetUnits().IsEmpty())
    {
        return;
    }
    CUnit const* const pFirst = *pSiege->GetAttacker().GetUnits().begin();
    if (pFirst == nullptr)
    {
        return;
    }
    // The assault command names only the first attacking unit.
    pSession->Post(new CAssaultCommand(CRef<CUnit>(pFirst)), false);
    // The land loop starts with the assault; PlaySounds fades it once the siege is no longer in an
    // assault.
    StartLoop(CCombatView::LAND_LOOP);
}
