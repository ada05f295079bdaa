// CLeadersView: the leaders tab's buttons, traditions and rows, and its tooltips for the rating captions and types.
#include "views/country/leaderstab.h"

#include <string>

#include "engine/session/session.h"
#include "game/commands/leadercommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/military/unit.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/gameui/gamelookups.h"

namespace
{
char const LEADERS_GENERAL_BUTTON[] = "button_recruit_general";
char const LEADERS_ADMIRAL_BUTTON[] = "button_recruit_admiral";
char const LEADERS_EXPLORER_BUTTON[] = "button_recruit_explorer";
char const LEADERS_CONQUISTADOR_BUTTON[] = "button_recruit_conquistador";
char const LEADERS_RULER_BUTTON[] = "button_makerulergeneral";
// The same icon name is looked up in each row and matched by GetToolTip and HasGuiObject.
char const LEADERS_TYPE_ICON[] = "leader_types";

// The recruit buttons in the order their states are set, with their leader types.
struct SRecruitButton
{
    char const* pName;
    LeaderType eType;
};
// The ruler button is not listed here because its state comes from CanConvertRuler and not from a
// leader type.
SRecruitButton const LEADERS_RECRUIT_BUTTONS[] = {{LEADERS_GENERAL_BUTTON, LEADER_GENERAL},
                                          {LEADERS_ADMIRAL_BUTTON, LEADER_ADMIRAL},
                                          {LEADERS_EXPLORER_BUTTON, LEADER_EXPLORER},
                                          {LEADERS_CONQUISTADOR_BUTTON, LEADER_CONQUISTADOR}};

void SetLeadersBoxText(CFixedWindow* pWindow, char const* pBox, CString const& text)
{
    // A missing window or text box is skipped without a report, unlike the missing buttons in the
    // constructor.
    if (CTextBox* const pText = pWindow != nullptr ? pWindow->GetTextBox(CString(pBox)) : nullptr)
    {
        pText->ChangeString(text);
    }
}

void SetLeadersIconFrame(CFixedWindow* pWindow, char const* pIcon, int32_t nFrame)
{
    if (CRZIcon* const pFound = pWindow != nullptr ? pWindow->GetIcon(CString(pIcon)) : nullptr)
    {
        pFound->SetFrame(nFrame);
    }
}
} // namespace

// --- The tab ---------------------------------------------------------------------------------------------------------

CLeadersView::CLeadersView(CInGameIdler& idler)
    : CCountryView("domesticpanel_leaders", idler),
      m_GeneralGlue(*this, &CLeadersView::RecruitGeneral, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_AdmiralGlue(*this, &CLeadersView::RecruitAdmiral, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_ExplorerGlue(*this, &CLeadersView::RecruitExplorer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr),
      m_ConquistadorGlue(*this, &CLeadersView::RecruitConquistador, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr),
      m_RulerGlue(*this, &CLeadersView::ConvertKing, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // When the page is not a CFixedWindow, no button is captioned or bound, and the tab shows
    // nothing.
    CFixedWindow* const pWindow = Window();
    if (pWindow == nullptr)
    {
        return;
    }
    // The page stays hidden until Show is called.
    pWindow->Hide();
    struct SBinding
    {
        char const* pButton;
        char const* pCaption;
        CButtonObserverGlue<CLeadersView>* pGlue;
    };
    SBinding const bindings[] = {{LEADERS_GENERAL_BUTTON, "RECRUIT_GENERAL", &m_GeneralGlue},
                                 {LEADERS_ADMIRAL_BUTTON, "RECRUIT_ADMIRAL", &m_AdmiralGlue},
                                 {LEADERS_EXPLORER_BUTTON, "RECRUIT_EXPLORER", &m_ExplorerGlue},
                                 {LEADERS_CONQUISTADOR_BUTTON, "RECRUIT_CONQUISTADOR", &m_ConquistadorGlue},
                                 {LEADERS_RULER_BUTTON, "RULER_TO_GENERAL", &m_RulerGlue}};
    // Each missing button is reported and skipped; the other buttons still get their captions and
    // glue.
    for (SBinding const& binding : bindings)
    {
        TButton* const pButton = pWindow->GetButton(CString(binding.pButton));
        if (pButton == nullptr)
        {
            idler.ReportMissingName(GetWindowName() + "/" + binding.pButton);
            continue;
        }
        // The caption keeps the button's own font.
        pButton->SetText(KeyString(binding.pCaption), pButton->GetFont());
        pButton->Attach(binding.pGlue);
    }
    countryview::SetBoxText(pWindow, "navaltradition_label", KeyString("NAVY_TRADITION"));
    countryview::SetBoxText(pWindow, "landtradition_label", KeyString("ARMY_TRADITION"));
    pWindow->SetScope(CString(SCOPE));
}

CFixedWindow* CLeadersView::Window() const
{
    // Null when the page is absent or of another window type; every method checks this first.
    return dynamic_cast<CFixedWindow*>(Page());
}

CCountry* CLeadersView::Player() const
{
    return gamelookups::PlayerCountry();
}

CString CLeadersView::TraditionText(CFixedPoint tradition)
{
    // The tradition is scaled by 100 so that it reads as a percentage before the "%" sign.
    return CString(tradition * 100, 0) + "%";
}

void CLeadersView::Show()
{
    // The page is a part of the panel's window, which the panel brings to the front.
    CCountryView::Show();
    CFixedWindow* const pWindow = Window();
    CCountry const* const pCountry = Player();
    if (pWindow == nullptr || pCountry == nullptr)
    {
        return;
    }
    // The traditions are refreshed only on Show, not on every Update.
    SetLeadersBoxText(pWindow, "landtradition_value", TraditionText(pCountry->GetArmyTradition()));
    SetLeadersBoxText(pWindow, "navaltradition_value", TraditionText(pCountry->GetNavyTradition()));
    RebuildLeaderList();
}

void CLeadersView::RebuildLeaderList()
{
    CFixedWindow* const pWindow = Window();
    CCountry const* const pCountry = Player();
    CStandardlistbox* const pList = pWindow != nullptr ? pWindow->GetListbox(CString(LEADER_LIST)) : nullptr;
    if (pList == nullptr || pCountry == nullptr)
    {
        // Only a missing list is reported; a missing player country just returns with the old rows
        // left in place.
        if (pWindow != nullptr && pList == nullptr)
        {
            Idler().ReportMissingName(GetWindowName() + "/" + LEADER_LIST);
        }
        return;
    }
    // The list is rebuilt from scratch: every old row is deleted, then one row is added per
    // non-null active leader.
    pList->DeleteAndRemoveAll();
    for (CLeader* pLeader : pCountry->GetActiveLeaders())
    {
        if (pLeader != nullptr)
        {
            pList->Add(new CLeaderEntry(&Idler(), pLeader), true);
        }
    }
    pList->Show();
    // The scope is applied again after the new rows are in the window.
    pWindow->SetScope(CString(SCOPE));
}

void CLeadersView::Update()
{
    CFixedWindow* const pWindow = Window();
    CCountry const* const pCountry = Player();
    if (pWindow == nullptr || pCountry == nullptr)
    {
        return;
    }
    for (SRecruitButton const& recruit : LEADERS_RECRUIT_BUTTONS)
    {
        if (TButton* const pButton = pWindow->GetButton(CString(recruit.pName)))
        {
            // The buttons are enabled or disabled on every Update from CanRecruit, so they follow
            // the country's state without a Show.
            pCountry->CanRecruit(recruit.eType) ? pButton->Enable() : pButton->Disable();
        }
    }
    if (TButton* const pButton = pWindow->GetButton(CString(LEADERS_RULER_BUTTON)))
    {
        pCountry->CanConvertRuler() ? pButton->Enable() : pButton->Disable();
    }
    CStandardlistbox* const pList = pWindow->GetListbox(CString(LEADER_LIST));
    // Without a list there is nothing to keep in step: showing again would only log the list once more.
    if (pList != nullptr && pList->GetNumberOfItems() != pCountry->GetActiveLeaders().GetCount())
    {
        // With 3 rows and 4 active leaders, the counts differ and Show rebuilds the list and the
        // traditions.
        Show();
    }
}

void CLeadersView::Recruit(LeaderType type)
{
    if (CCountry* const pCountry = Player())
    {
        // Without a player country the click does nothing.
        pCountry->Recruit(type);
    }
}

void CLeadersView::RecruitGeneral()
{
    Recruit(LEADER_GENERAL);
}

void CLeadersView::RecruitAdmiral()
{
    Recruit(LEADER_ADMIRAL);
}

void CLeadersView::RecruitExplorer()
{
    Recruit(LEADER_EXPLORER);
}

void CLeadersView::RecruitConquistador()
{
    Recruit(LEADER_CONQUISTADOR);
}

void CLeadersView::ConvertKing()
{
    // The country has no operation of its own for this: the tab posts the command as the country would.
    CCountry const* const pCountry = Player();
    CSession* const pSession = Idler().GetSession();
    if (pCountry != nullptr && pSession != nullptr)
    {
        pSession->Post(new CConvertKingCommand(pCountry->GetCountryTag()), false);
    }
}

CToolTip CLeadersView::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    CFixedWindow* const pWindow = Window();
    if (pObject == nullptr || pWindow == nullptr)
    {
        return tip;
    }
    // A row's type icon gets the leader's type name. The loop returns even when the leader is
    // null, so the caption icons below are not checked for that object.
    if (CStandardlistbox* const pList = pWindow->GetListbox(CString(LEADER_LIST)))
    {
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            auto const* const pEntry = dynamic_cast<CLeaderEntry const*>(pRow);
            if (pEntry != nullptr && pEntry->HasGuiObject(pObject) && pObject->GetName() == LEADERS_TYPE_ICON)
            {
                CLeader const* const pLeader = pEntry->GetLeader();
                if (pLeader != nullptr)
                {
                    tip.m_MainText = pLeader->GetTypeName();
                }
                return tip;
            }
        }
    }
    struct SCaption
    {
        char const* pIcon;
        char const* pKey;
    };
    SCaption const captions[] = {
        {"maneuver_icon", "MANEUEVER"}, {"siege_icon", "SIEGE"}, {"fire_icon", "FIRE"}, {"shock_icon", "SHOCK"}};
    CString const name = pObject->GetName();
    // Objects not named here get the empty tip returned at the end.
    for (SCaption const& caption : captions)
    {
        if (name == caption.pIcon)
        {
            tip.m_MainText = KeyString(caption.pKey);
            return tip;
        }
    }
    return tip;
}

// --- A row -----------------------------------------------------------------------------------------------------------

CString CLeaderEntry::AssignmentText(CLeader const& leader)
{
    // An unassigned leader shows "---" in place of a unit name.
    return leader.GetUnit() != nullptr ? leader.GetUnit()->GetName() : CString("---");
}

CLeaderEntry::CLeaderEntry(CInGameIdler* pIdler, CLeader* pLeader)
    : CStandardlistboxItem(*pIdler->GetGui(), &pIdler->GetSet(), CString(WINDOW_TYPE)), m_Leader(pLeader)
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pWindow == nullptr)
    {
        // The bare window type is reported, without the tab's window name in front.
        pIdler->ReportMissingName(WINDOW_TYPE);
        return;
    }
    // Icon frames start at 1, so the first leader type, value 0, shows frame 1.
    SetLeadersIconFrame(pWindow, LEADERS_TYPE_ICON, static_cast<int32_t>(pLeader->GetType()) + 1);
    countryview::SetBoxText(pWindow, "leader_name", pLeader->GetName());
    countryview::SetBoxText(pWindow, "leader_assignment", AssignmentText(*pLeader));
    // The ratings follow the same rule: a fire of 3 shows frame 4.
    SetLeadersIconFrame(pWindow, "leader_fire", pLeader->GetFire() + 1);
    SetLeadersIconFrame(pWindow, "leader_shock", pLeader->GetShock() + 1);
    SetLeadersIconFrame(pWindow, "leader_siege", pLeader->GetSiege() + 1);
    SetLeadersIconFrame(pWindow, "leader_maneuever", pLeader->GetManuever() + 1);
    pWindow->SetScope(CString(CLeadersView::SCOPE));
}

bool CLeaderEntry::HasGuiObject(CGuiObject const* pObject) const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    // Only the type icon counts, so GetToolTip gives the type name for that icon alone and not for
    // the rest of the row.
    return pObject != nullptr && pWindow != nullptr && pObject == pWindow->GetIcon(CString(LEADERS_TYPE_ICON));
}
