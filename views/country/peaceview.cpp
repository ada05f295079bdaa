// CPeaceView: the pre-peace page, the terms editor, its map of the two sides and the sending of the terms.
#include "views/country/peaceview.h"

#include <array>
#include <cstring>

#include "engine/core/colour.h"
#include "engine/core/rect.h"
#include "engine/session/session.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/rules/government.h"
#include "game/rules/religion.h"
#include "game/settings/gametext.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/country/peaceterms.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/map/mapwidget.h"

namespace peacewindow
{
constexpr char PEACE_WINDOW[] = "peace_window";
constexpr char PRE_PEACE_WINDOW[] = "pre_peace_window";
// The scope set on the peace window after binding and again after each list rebuild.
constexpr char PEACE_SCOPE[] = "peace_view";

// Both windows.
constexpr char PLAYER_SHIELD[] = "player_shield";
constexpr char OPPONENT_SHIELD[] = "opponent_shield";
constexpr char DESC_TEXT[] = "desc";
constexpr char WARSCORE_TEXT[] = "warscore";

// The pre-peace window's buttons and their texts.
constexpr char ANNEX_BUTTON[] = "annex_button";
constexpr char DEMAND_BUTTON[] = "demand_button";
constexpr char WHITE_PEACE_BUTTON[] = "whitepeace_button";
constexpr char OFFER_BUTTON[] = "offer_button";
constexpr char BACK_BUTTON[] = "cancel_button";

// The peace window's widgets.
constexpr std::array<char const*, 4> TAB_BUTTONS = {"secede_provinces", "give_up_cores", "cancel_vassals",
                                                    "release_nations"};
// Parallel to TAB_BUTTONS: entry i is the text key of button i; TabChange casts a tab's index to
// EPeaceTab, so the order must follow that enumeration's.
constexpr std::array<char const*, 4> TAB_KEYS = {"PROVINCES", "GIVE_UP_CORES", "CANCEL_VASSALS", "RELEASE_NATIONS"};
constexpr char PEACE_LIST[] = "peace_list";
constexpr char CASH_TEXT[] = "cash";
constexpr char OFFER_SCORE_TEXT[] = "offer_score";
constexpr char CASH_UP_BUTTON[] = "inccash";
constexpr char CASH_DOWN_BUTTON[] = "deccash";
constexpr char FORCE_VASSAL_BOX[] = "force_vassal_checkbox";
constexpr char FORCE_RELIGION_BOX[] = "force_religion_checkbox";
constexpr char FORCE_UNION_BOX[] = "force_union_checkbox";
constexpr char FORCE_UNION_LABEL[] = "force_union_label";
constexpr char SEND_BUTTON[] = "send";
constexpr char CANCEL_BUTTON[] = "cancel";
constexpr char RESET_BUTTON[] = "reset_button";
constexpr char MAP_START_ICON[] = "mapwidget_start";
constexpr char MAP_VIEW[] = "peace_gfx_view";

// Only a war score above this, 100 and up, together with CanAnnexFromWar, gives the annexation
// text instead of a willingness band.
constexpr int32_t ANNEX_SCORE = 99;
// A target whose capacity for war reaches this while the score against it is positive counts as
// not broken, and its effective score is halved.
constexpr int32_t UNBROKEN_CAPACITY = 100;

// The willingness bands: the lowest effective war score of each, highest first.
struct SBand
{
    int32_t nFrom;
    char const* pKey;
};
// Scanned in order, the first band whose nFrom the effective score reaches wins, so the list must
// stay sorted highest first: 45 gives PO_PD_40, -5 gives PO_PD_NEG_5, and -100 falls through to
// BAND_LOWEST.
constexpr std::array<SBand, 7> BANDS = {{{70, "PO_PD_70"},
                                         {40, "PO_PD_40"},
                                         {10, "PO_PD_10"},
                                         {-5, "PO_PD_NEG_5"},
                                         {-25, "PO_PD_NEG_25"},
                                         {-60, "PO_PD_NEG_60"},
                                         {-99, "PO_PD_NEG_99"}}};
constexpr char BAND_LOWEST[] = "PO_PD_NEG_100";

// The map's colours: sea, the takers', the others', a giver's province to cede and the givers' other provinces.
CColor const SEA_COLOUR(0.0f, 0.5f, 1.0f, 1.0f);
CColor const TAKER_COLOUR(0.0f, 0.7f, 0.0f, 1.0f);
CColor const NEUTRAL_COLOUR(0.7f, 0.7f, 0.7f, 1.0f);
CColor const CEDED_COLOUR(0.0f, 1.0f, 0.0f, 1.0f);
CColor const GIVER_COLOUR(0.8f, 0.0f, 0.0f, 1.0f);

// True when the list holds the tag, judged by the validity of the iterator Find returns.
bool IsListed(CList<CCountryTag> const& tags, CCountryTag const& tag)
{
    return tags.Find(tag).IsValid();
}

bool Leads(CList<CCountryTag> const& side, CCountryTag const& tag)
{
    // The first tag of a side's list is taken as its leader; an empty side has no leader.
    return side.GetCount() > 0 && *side.begin() == tag;
}

bool LeadsASide(CWar const& war, CCountryTag const& tag)
{
    return Leads(war.GetAttackers(), tag) || Leads(war.GetDefenders(), tag);
}

CString Percent(int32_t value)
{
    // Formats with "%d", so -12 becomes "-12%".
    return NumberText("%d", value) + CString("%");
}
} // namespace peacewindow

// Each glue routes one notice to one handler: the tab glue carries TabChange in its seventh slot,
// the button glues their handler in the first, and the input glue forwards to ProcessInput.
CPeaceView::CPeaceView(CInGameIdler& idler)
    : m_Idler(idler),
      m_PeaceWindow(idler.GetGui(), &idler.GetSet(), peacewindow::PEACE_WINDOW),
      m_PrePeaceWindow(idler.GetGui(), &idler.GetSet(), peacewindow::PRE_PEACE_WINDOW),
      m_ResetGlue(*this, &CPeaceView::Reset, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_TabGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CPeaceView::TabChange, nullptr),
      m_SendGlue(*this, &CPeaceView::SendOffer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_CancelGlue(*this, &CPeaceView::CancelOffer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_CashUpGlue(*this, &CPeaceView::IncCash, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_CashDownGlue(*this, &CPeaceView::DecCash, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_DemandGlue(*this, &CPeaceView::Demand, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_OfferGlue(*this, &CPeaceView::Offer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_WhitePeaceGlue(*this, &CPeaceView::WhitePeace, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_AnnexGlue(*this, &CPeaceView::Annex, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_InputGlue(*this, &CPeaceView::ProcessInput)
{
    // BindPeaceWindow makes the map drawer before MakeMapWidget runs; RenderMapWidget checks for
    // the widget, so the drawer works whether or not the widget gets made.
    BindPeaceWindow();
    BindPrePeaceWindow();
    MakeMapWidget();
}

CPeaceView::~CPeaceView()
{
    // The rows point back to this view: they go first, while it still stands.
    if (CFixedWindow* const pWindow = m_PeaceWindow.Get())
    {
        if (CStandardlistbox* const pList = pWindow->GetListbox(CString(peacewindow::PEACE_LIST)))
        {
            pList->DeleteAndRemoveAll();
        }
    }
    if (m_pMapDrawer != nullptr)
    {
        // The drawer is deactivated and detached from its 3D object before it is freed, then the
        // map widget it renders goes.
        m_pMapDrawer->Deactivate();
        m_pMapDrawer->Detach();
    }
    m_pMapDrawer.reset();
    m_pMapWidget.reset();
    // The windows are killed by their holders, the glues detach themselves.
}

// Construction

void CPeaceView::BindPeaceWindow()
{
    // Without the peace window no tab, button or map drawer is bound; CheckInterface reports the
    // absent window on the first Show.
    CFixedWindow* const pWindow = m_PeaceWindow.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    for (size_t i = 0; i < peacewindow::TAB_BUTTONS.size(); ++i)
    {
        // Only tabs present in the window are bound and labelled; any it lacks is reported later
        // by CheckInterface.
        if (TButton* const pTab = pWindow->GetButton(CString(peacewindow::TAB_BUTTONS[i])))
        {
            m_PeaceWindow.Bind(peacewindow::TAB_BUTTONS[i], m_TabGlue);
            pTab->SetText(KeyString(peacewindow::TAB_KEYS[i]), pTab->GetFont());
        }
    }
    if (TButton* const pSend = pWindow->GetButton(CString(peacewindow::SEND_BUTTON)))
    {
        m_PeaceWindow.Bind(peacewindow::SEND_BUTTON, m_SendGlue);
        pSend->SetText(KeyString("SEND_OFFER"), pSend->GetFont());
    }
    if (TButton* const pCancel = pWindow->GetButton(CString(peacewindow::CANCEL_BUTTON)))
    {
        m_PeaceWindow.Bind(peacewindow::CANCEL_BUTTON, m_CancelGlue);
        pCancel->SetText(KeyString("CANCEL_OFFER"), pCancel->GetFont());
    }
    // These three are bound by name without a lookup here, and their texts are not set.
    m_PeaceWindow.Bind(peacewindow::RESET_BUTTON, m_ResetGlue);
    m_PeaceWindow.Bind(peacewindow::CASH_UP_BUTTON, m_CashUpGlue);
    m_PeaceWindow.Bind(peacewindow::CASH_DOWN_BUTTON, m_CashDownGlue);
    pWindow->SetScope(CString(peacewindow::PEACE_SCOPE));
    if (C3dGuiObject* const pView = pWindow->Get3dObject(CString(peacewindow::MAP_VIEW)))
    {
        // Input on the map view goes to ProcessInput, which ignores it.
        pView->Attach(&m_InputGlue);
        // The map draws in the 3D object's place of the interface's drawing order.
        m_pMapDrawer = std::make_unique<C2dCallBackObject<CPeaceView>>(pView->GetRectangle()->GetReferenceSize());
        // The drawer, sized to the 3D object's reference size, draws the map through
        // RenderMapWidget in the object's rectangle.
        m_pMapDrawer->SetCallBack(this, &CPeaceView::RenderMapWidget);
        m_pMapDrawer->AttachTo(pView->GetRectangle());
        m_pMapDrawer->Activate();
    }
}

void CPeaceView::BindPrePeaceWindow()
{
    CFixedWindow* const pWindow = m_PrePeaceWindow.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    struct SBinding
    {
        char const* pButton;
        CGlue* pGlue;
        char const* pKey;
    };
    // Each pre-peace button with its handler and text key; the back button shares m_CancelGlue
    // with the editor's cancel, so both close the view through CancelOffer.
    SBinding const bindings[] = {{peacewindow::ANNEX_BUTTON, &m_AnnexGlue, "ANNEX_NATION"},
                                 {peacewindow::DEMAND_BUTTON, &m_DemandGlue, "DEMAND_PEACE"},
                                 {peacewindow::WHITE_PEACE_BUTTON, &m_WhitePeaceGlue, "OFFER_WP"},
                                 {peacewindow::OFFER_BUTTON, &m_OfferGlue, "OFFER_PEACE"},
                                 {peacewindow::BACK_BUTTON, &m_CancelGlue, "BACK"}};
    for (SBinding const& binding : bindings)
    {
        if (TButton* const pButton = pWindow->GetButton(CString(binding.pButton)))
        {
            m_PrePeaceWindow.Bind(binding.pButton, *binding.pGlue);
            pButton->SetText(KeyString(binding.pKey), pButton->GetFont());
        }
    }
}

void CPeaceView::MakeMapWidget()
{
    CMap const* const pMap = CMap::AccessInstance();
    CFixedWindow* const pWindow = m_PeaceWindow.Get();
    // Without a map or interface m_ProvinceColours stays empty, so RebuildMapWidget's province
    // count is 0 and it colours nothing.
    if (pMap == nullptr || m_Idler.GetGui() == nullptr)
    {
        return;
    }
    // One colour slot per province ID, all zero at first; RebuildMapWidget fills it and passes it
    // to the widget with SetColors.
    m_ProvinceColours.assign(static_cast<size_t>(pMap->GetMaxNumberOfProvinces()), 0u);
    CRZIcon* const pStart = pWindow != nullptr ? pWindow->GetIcon(CString(peacewindow::MAP_START_ICON)) : nullptr;
    if (pStart == nullptr)
    {
        // Without its place the map is not made; the first showing logs the name.
        return;
    }
    // The matrix is refreshed first so the start icon's screen position is current; the icon only
    // marks where the map goes and is then hidden.
    pWindow->GetOrigo()->UpdateAbsoluteMatrix();
    CVector2<short> const at = pStart->GetPositionAtScreen();
    pStart->Hide();
    m_pMapWidget = std::make_unique<CMapWidget>(m_Idler.GetGui()->GetGraphics(), at.x, at.y, MAP_WIDTH, MAP_HEIGHT,
                                                MAP_VIEW_X, MAP_VIEW_Y, m_ProvinceColours, *pMap);
}

void CPeaceView::CheckInterface()
{
    // Runs once per view, on the first Show; the flag is set before any lookup, so a half-found
    // interface is still checked only once.
    if (m_bInterfaceChecked)
    {
        return;
    }
    m_bInterfaceChecked = true;
    // PrePeaceWindow reports the window itself when it is absent, and then none of its widgets are
    // checked.
    if (CFixedWindow* const pPre = PrePeaceWindow())
    {
        for (char const* pButton :
             {peacewindow::ANNEX_BUTTON, peacewindow::DEMAND_BUTTON, peacewindow::WHITE_PEACE_BUTTON,
              peacewindow::OFFER_BUTTON, peacewindow::BACK_BUTTON})
        {
            Button(pPre, pButton);
        }
        for (char const* pIcon : {peacewindow::PLAYER_SHIELD, peacewindow::OPPONENT_SHIELD})
        {
            if (pPre->GetIcon(CString(pIcon)) == nullptr)
            {
                Report(pPre, pIcon);
            }
        }
        if (pPre->GetTextBox(CString(peacewindow::DESC_TEXT)) == nullptr)
        {
            Report(pPre, peacewindow::DESC_TEXT);
        }
        if (pPre->GetInstantTextBox(CString(peacewindow::WARSCORE_TEXT)) == nullptr)
        {
            Report(pPre, peacewindow::WARSCORE_TEXT);
        }
    }
    CFixedWindow* const pPeace = PeaceWindow();
    if (pPeace == nullptr)
    {
        // Without the peace window only its own name is reported.
        return;
    }
    for (char const* pButton : peacewindow::TAB_BUTTONS)
    {
        Button(pPeace, pButton);
    }
    for (char const* pButton : {peacewindow::SEND_BUTTON, peacewindow::CANCEL_BUTTON, peacewindow::RESET_BUTTON,
                                peacewindow::CASH_UP_BUTTON, peacewindow::CASH_DOWN_BUTTON})
    {
        Button(pPeace, pButton);
    }
    for (char const* pBox :
         {peacewindow::FORCE_VASSAL_BOX, peacewindow::FORCE_RELIGION_BOX, peacewindow::FORCE_UNION_BOX})
    {
        // Box looks each box up through PeaceWindow and reports it when the window lacks it.
        Box(pBox);
    }
    // Called only for its report; the list it returns is not kept.
    List();
    for (char const* pIcon : {peacewindow::PLAYER_SHIELD, peacewindow::OPPONENT_SHIELD, peacewindow::MAP_START_ICON})
    {
        if (pPeace->GetIcon(CString(pIcon)) == nullptr)
        {
            Report(pPeace, pIcon);
        }
    }
    if (pPeace->GetTextBox(CString(peacewindow::DESC_TEXT)) == nullptr)
    {
        Report(pPeace, peacewindow::DESC_TEXT);
    }
    for (char const* pText : {peacewindow::CASH_TEXT, peacewindow::OFFER_SCORE_TEXT, peacewindow::WARSCORE_TEXT,
                              peacewindow::FORCE_UNION_LABEL})
    {
        if (pPeace->GetInstantTextBox(CString(pText)) == nullptr)
        {
            Report(pPeace, pText);
        }
    }
    if (pPeace->Get3dObject(CString(peacewindow::MAP_VIEW)) == nullptr)
    {
        Report(pPeace, peacewindow::MAP_VIEW);
    }
}

// Lookups

void CPeaceView::Report(CFixedWindow* pWindow, char const* pName) const
{
    // Any window other than the pre-peace one, even null, is named as the peace window in the
    // report.
    char const* const pWindowName =
        pWindow == m_PrePeaceWindow.Get() ? peacewindow::PRE_PEACE_WINDOW : peacewindow::PEACE_WINDOW;
    m_Idler.ReportMissingName(std::string(pWindowName) + "/" + pName);
}

CFixedWindow* CPeaceView::PeaceWindow() const
{
    CFixedWindow* const pWindow = m_PeaceWindow.Get();
    if (pWindow == nullptr)
    {
        m_Idler.ReportMissingName(peacewindow::PEACE_WINDOW);
    }
    return pWindow;
}

CFixedWindow* CPeaceView::PrePeaceWindow() const
{
    CFixedWindow* const pWindow = m_PrePeaceWindow.Get();
    if (pWindow == nullptr)
    {
        m_Idler.ReportMissingName(peacewindow::PRE_PEACE_WINDOW);
    }
    return pWindow;
}

TButton* CPeaceView::Button(CFixedWindow* pWindow, char const* pName) const
{
    TButton* const pButton = pWindow != nullptr ? pWindow->GetButton(CString(pName)) : nullptr;
    // Reports only when the window exists but lacks the button; a null window is left to
    // PeaceWindow or PrePeaceWindow to report.
    if (pButton == nullptr && pWindow != nullptr)
    {
        Report(pWindow, pName);
    }
    return pButton;
}

CCheckBox* CPeaceView::Box(char const* pName) const
{
    CFixedWindow* const pWindow = PeaceWindow();
    // Looked up on every call, not cached, and reported each time the window lacks it.
    CCheckBox* const pBox = pWindow != nullptr ? pWindow->GetCheckbox(CString(pName)) : nullptr;
    if (pBox == nullptr && pWindow != nullptr)
    {
        Report(pWindow, pName);
    }
    return pBox;
}

CStandardlistbox* CPeaceView::List() const
{
    CFixedWindow* const pWindow = PeaceWindow();
    CStandardlistbox* const pList =
        pWindow != nullptr ? pWindow->GetListbox(CString(peacewindow::PEACE_LIST)) : nullptr;
    if (pList == nullptr && pWindow != nullptr)
    {
        Report(pWindow, peacewindow::PEACE_LIST);
    }
    return pList;
}

void CPeaceView::SetText(CFixedWindow* pWindow, char const* pName, CString const& text) const
{
    if (pWindow == nullptr)
    {
        return;
    }
    // Unlike SetInstantText, the text is written even when it has not changed.
    if (CTextBox* const pBox = pWindow->GetTextBox(CString(pName)))
    {
        pBox->ChangeString(text);
    }
    else
    {
        Report(pWindow, pName);
    }
}

void CPeaceView::SetInstantText(CFixedWindow* pWindow, char const* pName, CString const& text) const
{
    if (pWindow == nullptr)
    {
        return;
    }
    if (CInstantTextBox* const pBox = pWindow->GetInstantTextBox(CString(pName)))
    {
        // Rewritten only when it differs: the box rebuilds its letters on every change.
        if (!(pBox->GetText() == text))
        {
            pBox->ChangeString(text);
        }
    }
    else
    {
        Report(pWindow, pName);
    }
}

void CPeaceView::SetShields(CFixedWindow* pWindow) const
{
    if (pWindow == nullptr)
    {
        return;
    }
    // The player's and the target's country IDs, each set as the custom value of its shield icon.
    std::pair<char const*, int32_t> const shields[] = {{peacewindow::PLAYER_SHIELD, m_Idler.GetPlayer().GetID()},
                                                       {peacewindow::OPPONENT_SHIELD, m_Target.GetID()}};
    for (auto const& [pName, nTag] : shields)
    {
        if (CRZIcon* const pShield = pWindow->GetIcon(CString(pName)))
        {
            pShield->SetCustomValue(nTag);
        }
        else
        {
            Report(pWindow, pName);
        }
    }
}

// Showing

void CPeaceView::SetTarget(CCountryTag const& target)
{
    m_Target = target;
    // A new target starts from empty terms; the three force boxes are raised so no forced term
    // carries over.
    m_Terms = CPeaceOffer();
    for (char const* pName :
         {peacewindow::FORCE_VASSAL_BOX, peacewindow::FORCE_RELIGION_BOX, peacewindow::FORCE_UNION_BOX})
    {
        // Box is called only when the peace window exists, since it would otherwise report the
        // absent window once for each box.
        if (CCheckBox* const pBox = m_PeaceWindow.Get() != nullptr ? Box(pName) : nullptr)
        {
            pBox->SetUp();
        }
    }
}

void CPeaceView::Show()
{
    // The check comes first, so what the interface lacks is reported once before the lookups
    // below.
    CheckInterface();
    m_bShown = true;
    // The map stays undrawn until the editor's first RebuildMapWidget sets this again.
    m_bMapShown = false;
    m_PrePeaceWindow.Show();
    m_PrePeaceWindow.MoveToFront();
    CFixedWindow* const pPre = m_PrePeaceWindow.Get();
    SetShields(pPre);
    SetShields(m_PeaceWindow.Get());
    CCountryTag const player = m_Idler.GetPlayer();
    // The shields above are set even when no war is found; the texts below are then left as they
    // were.
    CWar const* const pWar = peace::WarBetween(player, m_Target);
    if (pWar == nullptr)
    {
        // The next frame closes the view.
        return;
    }
    int32_t const score = pWar->GetWarScore(player, m_Target);
    SetText(pPre, peacewindow::DESC_TEXT, WillingnessText(*pWar));
    SetInstantText(pPre, peacewindow::WARSCORE_TEXT, peacewindow::Percent(score));
}

int32_t CPeaceView::EffectiveWarScore(int32_t score, int32_t capacity, bool& bNotBroken)
{
    // Worked example: score 40 with capacity 120 gives 20 and bNotBroken; score 40 with capacity
    // 80, or any score of 0 or less, is used as it is.
    bNotBroken = score > 0 && capacity >= peacewindow::UNBROKEN_CAPACITY;
    return bNotBroken ? score >> 1 : score;
}

char const* CPeaceView::WillingnessKey(int32_t effective)
{
    for (peacewindow::SBand const& band : peacewindow::BANDS)
    {
        // The first band reached wins; see BANDS for the order.
        if (effective >= band.nFrom)
        {
            return band.pKey;
        }
    }
    return peacewindow::BAND_LOWEST;
}

CString CPeaceView::WillingnessText(CWar const& war) const
{
    CCountryTag const player = m_Idler.GetPlayer();
    CCountry const* const pPlayer = CountryOfCurrentGame(player);
    CCountry const* const pTarget = CountryOfCurrentGame(m_Target);
    int32_t const score = war.GetWarScore(player, m_Target);
    CString text;
    // A score of 100 or more is needed, and the player must be able to annex the target; otherwise
    // a willingness band is used even at 100.
    if (score > peacewindow::ANNEX_SCORE && pPlayer != nullptr && pPlayer->CanAnnexFromWar(m_Target))
    {
        CText annex = KeyText("PO_PD_100");
        annex.Set(CString("NATION"), m_Target.GetName());
        // NATION and ENEMY are both set to the target's name.
        annex.Set(CString("ENEMY"), m_Target.GetName());
        CReligion const* const pReligion = pTarget != nullptr ? pTarget->GetReligion() : nullptr;
        // A target with no religion, or no country, leaves RELIGION empty.
        annex.Set(CString("RELIGION"), pReligion != nullptr ? pReligion->GetName() : CString());
        text = TextString(annex);
    }
    else
    {
        bool bNotBroken = false;
        // An unknown target has capacity 0, so it never counts as not broken.
        int32_t const capacity = pTarget != nullptr ? pTarget->CalcCapacityForWar() : 0;
        int32_t const effective = EffectiveWarScore(score, capacity, bNotBroken);
        text = KeyString(WillingnessKey(effective));
        if (bNotBroken)
        {
            text = text + KeyString("NOT_BROKEN");
        }
    }
    // Two lines of who leads the war follow the willingness text, first for the player, then for
    // the target.
    text = text + CString("\n\n");
    text = text + KeyString(peacewindow::LeadsASide(war, player) ? "PO_WELEAD" : "PO_WENOTLEAD");
    text = text + KeyString(peacewindow::LeadsASide(war, m_Target) ? "PO_THEYLEAD" : "PO_THEYNOTLEAD");
    return text;
}

void CPeaceView::Hide()
{
    m_bShown = false;
    m_PeaceWindow.Hide();
    m_PrePeaceWindow.Hide();
}

void CPeaceView::Update()
{
    ++m_nUpdates;
    CCountryTag const player = m_Idler.GetPlayer();
    CWar const* const pWar = peace::WarBetween(player, m_Target);
    // A target without provinces has nothing left to cede or to be shown on the map.
    CCountry const* const pTarget = CountryOfCurrentGame(m_Target);
    // HidePeace is asked to close the view, and nothing else is updated in this call.
    if (pWar == nullptr || pTarget == nullptr || !pTarget->Exists())
    {
        m_Idler.HidePeace();
        return;
    }
    // Givers, takers and the better side are worked out each frame, before anything below reads
    // them.
    m_Terms.SetGiversAndTakers(player, m_Target);
    m_Terms.DetermineBetter(player, m_Target);
    CFixedWindow* const pPeace = m_PeaceWindow.Get();
    CFixedWindow* const pPre = m_PrePeaceWindow.Get();
    bool const bDemanding = m_Terms.IsDemanding();
    // The cash may rise while the giver holds at least the gold less one step.
    CCountry const* const pGiver = CountryOfCurrentGame(bDemanding ? m_Target : player);
    // Enabled unless the treasury is below the gold less CASH_STEP; nothing here disables the down
    // button.
    bool const bCashUp = pGiver != nullptr && !(pGiver->GetTreasury() < CFixedPoint(m_Terms.GetGold() - CASH_STEP));
    if (TButton* const pCashUp = pPeace != nullptr ? pPeace->GetButton(CString(peacewindow::CASH_UP_BUTTON)) : nullptr)
    {
        bCashUp ? pCashUp->Enable() : pCashUp->Disable();
    }
    // When demanding, the player goes first in the description; when offering, the target does.
    CString description =
        bDemanding ? m_Terms.CreateDescription(player, m_Target) : m_Terms.CreateDescription(m_Target, player);
    if (m_Terms.IsBetter())
    {
        description = description + KeyString("PEACEBETTER_US");
    }
    if (CTextBox* const pDesc = pPeace != nullptr ? pPeace->GetTextBox(CString(peacewindow::DESC_TEXT)) : nullptr)
    {
        // Compared first, as SetInstantText does, so the box changes only when the text differs.
        if (!(pDesc->GetText() == description))
        {
            pDesc->ChangeString(description);
        }
    }
    SetInstantText(pPeace, peacewindow::CASH_TEXT, NumberText("%d", m_Terms.GetGold()));
    SetInstantText(pPeace, peacewindow::OFFER_SCORE_TEXT, NumberText("%d", m_Terms.GetPeaceScore()));
    SetInstantText(pPeace, peacewindow::WARSCORE_TEXT, peacewindow::Percent(pWar->GetWarScore(player, m_Target)));
    CCountry const* const pPlayer = CountryOfCurrentGame(player);
    if (TButton* const pAnnex = pPre != nullptr ? pPre->GetButton(CString(peacewindow::ANNEX_BUTTON)) : nullptr)
    {
        // The annex button follows CanAnnexFromWar each frame, so it is disabled for an unknown
        // player.
        pPlayer != nullptr && pPlayer->CanAnnexFromWar(m_Target) ? pAnnex->Enable() : pAnnex->Disable();
    }
    // A box the window lacks counts as up, so its term is off.
    auto isDown = [pPeace](char const* pName)
    {
        CCheckBox* const pBox = pPeace != nullptr ? pPeace->GetCheckbox(CString(pName)) : nullptr;
        return pBox != nullptr && pBox->IsDown();
    };
    // The three force boxes are read into the terms every frame, so their current state decides
    // the sent terms.
    m_Terms.SetBecomeVassal(isDown(peacewindow::FORCE_VASSAL_BOX));
    m_Terms.SetForceReligiousConversion(isDown(peacewindow::FORCE_RELIGION_BOX));
    m_Terms.SetUnion(isDown(peacewindow::FORCE_UNION_BOX));
    if (TButton* const pSend = pPeace != nullptr ? pPeace->GetButton(CString(peacewindow::SEND_BUTTON)) : nullptr)
    {
        // Send is disabled while the terms amount to a white peace; the pre-peace window's white
        // peace button posts those.
        m_Terms.IsWhitePeace() ? pSend->Disable() : pSend->Enable();
    }
}

// The terms editor

void CPeaceView::OpenEditor(bool bDemand)
{
    // Kept so that Reset reopens the editor in the same mode.
    m_bDemandMode = bDemand;
    m_PeaceWindow.Show();
    m_PeaceWindow.MoveToFront();
    if (CFixedWindow* const pPeace = m_PeaceWindow.Get())
    {
        if (CRZIcon* const pStart = pPeace->GetIcon(CString(peacewindow::MAP_START_ICON)))
        {
            pStart->Hide();
        }
    }
    m_PrePeaceWindow.Hide();
    // The mode is written into the terms; Update reads it back through IsDemanding to pick the
    // giver.
    m_Terms.SetIsDemanding(bDemand);
}

void CPeaceView::Offer()
{
    OpenEditor(false);
    // What the player gives is never vassalage, conversion or a union.
    for (char const* pName :
         {peacewindow::FORCE_RELIGION_BOX, peacewindow::FORCE_VASSAL_BOX, peacewindow::FORCE_UNION_BOX})
    {
        if (CCheckBox* const pBox = Box(pName))
        {
            // Each force box is disabled; SetTarget has raised them, and Update reads them as they
            // stand.
            pBox->Dissable();
        }
    }
    // The union label is cleared, as no union can be offered.
    SetInstantText(m_PeaceWindow.Get(), peacewindow::FORCE_UNION_LABEL, CString());
    // The first tab, the provinces, builds its rows and colours the map; a null button leaves the
    // current tab as it was.
    TabChange(m_PeaceWindow.Get() != nullptr ? Button(m_PeaceWindow.Get(), peacewindow::TAB_BUTTONS[0]) : nullptr);
}

void CPeaceView::Demand()
{
    OpenEditor(true);
    // The boxes must be set before TabChange, whose rows and map read the terms.
    EnableDemandBoxes();
    TabChange(m_PeaceWindow.Get() != nullptr ? Button(m_PeaceWindow.Get(), peacewindow::TAB_BUTTONS[0]) : nullptr);
}

void CPeaceView::EnableDemandBoxes()
{
    CCheckBox* const pVassal = Box(peacewindow::FORCE_VASSAL_BOX);
    CCheckBox* const pReligion = Box(peacewindow::FORCE_RELIGION_BOX);
    CCheckBox* const pUnion = Box(peacewindow::FORCE_UNION_BOX);
    if (pVassal != nullptr)
    {
        pVassal->Enable();
    }
    if (pReligion != nullptr)
    {
        pReligion->Enable();
    }
    CCountryTag const player = m_Idler.GetPlayer();
    // Without a war the union box and its label are left as they were.
    if (CWar const* const pWar = peace::WarBetween(player, m_Target))
    {
        if (pWar->IsSuccessionWar())
        {
            CText label = KeyText("PEACE_FORCE_UNION");
            label.Set(CString("NATION"), pWar->GetSuccessionTarget().GetName());
            SetInstantText(m_PeaceWindow.Get(), peacewindow::FORCE_UNION_LABEL, TextString(label));
            // The union box is enabled only when the player and the target each lead a side of the
            // succession war.
            bool const bLeaders = peacewindow::LeadsASide(*pWar, player) && peacewindow::LeadsASide(*pWar, m_Target);
            if (pUnion != nullptr)
            {
                bLeaders ? pUnion->Enable() : pUnion->Dissable();
            }
        }
        else
        {
            SetInstantText(m_PeaceWindow.Get(), peacewindow::FORCE_UNION_LABEL, CString());
            if (pUnion != nullptr)
            {
                pUnion->Dissable();
            }
        }
    }
    // Conversion only to a religion the target's may turn to, and never of a religious government.
    CCountry const* const pPlayer = CountryOfCurrentGame(player);
    CCountry const* const pTarget = CountryOfCurrentGame(m_Target);
    CReligion* const pOurs = pPlayer != nullptr ? pPlayer->GetReligion() : nullptr;
    CReligion const* const pTheirs = pTarget != nullptr ? pTarget->GetReligion() : nullptr;
    bool bConvertible = false;
    // Convertible when both religions are known and differ, the target's conversion list holds the
    // player's, and the target's government is none or not religious.
    if (pOurs != nullptr && pTheirs != nullptr && pOurs != pTheirs &&
        pTheirs->GetConversionList().Find(pOurs).IsValid())
    {
        CGovernment const* const pGovernment = pTarget->GetGovernment();
        bConvertible = pGovernment == nullptr || !pGovernment->IsReligious();
    }
    // The religion box, enabled above, is disabled again when conversion is not possible.
    if (pReligion != nullptr && !bConvertible)
    {
        pReligion->Dissable();
    }
}

void CPeaceView::TabChange(CGuiObject* pObject)
{
    // A null object keeps the current tab and rebuilds it.
    if (pObject != nullptr)
    {
        m_pCurrentTab = pObject;
    }
    CFixedWindow* const pPeace = m_PeaceWindow.Get();
    std::array<TButton*, peacewindow::TAB_BUTTONS.size()> tabs{};
    for (size_t i = 0; i < peacewindow::TAB_BUTTONS.size(); ++i)
    {
        tabs[i] = pPeace != nullptr ? pPeace->GetButton(CString(peacewindow::TAB_BUTTONS[i])) : nullptr;
        if (tabs[i] != nullptr)
        {
            // All tabs are enabled first, so only the current one is disabled below.
            tabs[i]->Enable();
        }
    }
    if (m_pCurrentTab != nullptr)
    {
        for (size_t i = 0; i < tabs.size(); ++i)
        {
            if (tabs[i] != nullptr && static_cast<CGuiObject*>(tabs[i]) == m_pCurrentTab)
            {
                // The disabled look marks the open tab.
                tabs[i]->Disable();
                // The tab's index in TAB_BUTTONS is cast to EPeaceTab, so index 2, cancel_vassals,
                // builds the vassal rows.
                BuildListBox(static_cast<EPeaceTab>(i));
                break;
            }
        }
    }
    // The map is rebuilt even when no tab matched and no list was built.
    RebuildMapWidget();
}

void CPeaceView::BuildListBox(EPeaceTab tab)
{
    CStandardlistbox* const pList = List();
    if (pList == nullptr)
    {
        return;
    }
    // The old rows are destroyed first; each new row sets its box from m_Terms when it is built,
    // so ticked terms stay ticked across tabs.
    pList->DeleteAndRemoveAll();
    CCountryTag const player = m_Idler.GetPlayer();
    switch (tab)
    {
    case PEACE_TAB_PROVINCES:
    case PEACE_TAB_CORES:
    {
        // Both province tabs share one list and differ only in the builder and the row class.
        CList<CProvince*> provinces;
        if (tab == PEACE_TAB_PROVINCES)
        {
            m_Terms.BuildEligibleProvinces(player, m_Target, provinces);
        }
        else
        {
            m_Terms.BuildEligibleCores(player, m_Target, provinces);
        }
        for (CProvince* pProvince : provinces)
        {
            if (tab == PEACE_TAB_PROVINCES)
            {
                // The list takes the new row; DeleteAndRemoveAll deletes it on the next rebuild or
                // when the view is destroyed.
                pList->Add(new CSecedeProvinceItem(m_Idler, pProvince, *this), true);
            }
            else
            {
                pList->Add(new CRenounceCoreItem(m_Idler, pProvince, *this), true);
            }
        }
        break;
    }
    case PEACE_TAB_VASSALS:
    case PEACE_TAB_RELEASE:
    {
        CList<CCountryTag> countries;
        if (tab == PEACE_TAB_VASSALS)
        {
            m_Terms.BuildEligibleVassals(player, m_Target, countries);
        }
        else
        {
            m_Terms.BuildEligibleNations(player, m_Target, countries);
        }
        for (CCountryTag const& country : countries)
        {
            if (tab == PEACE_TAB_VASSALS)
            {
                pList->Add(new CCancelVassalItem(m_Idler, country, *this), true);
            }
            else
            {
                pList->Add(new CReleaseCountryItem(m_Idler, country, *this), true);
            }
        }
        break;
    }
    }
    // The new rows carry the window's scope.
    if (CFixedWindow* const pPeace = m_PeaceWindow.Get())
    {
        pPeace->SetScope(CString(peacewindow::PEACE_SCOPE));
    }
}

void CPeaceView::RebuildMapWidget()
{
    CCountryTag const player = m_Idler.GetPlayer();
    // Givers and takers are refreshed first, since a row's toggle calls this between frames.
    m_Terms.SetGiversAndTakers(player, m_Target);
    CCurrentGameState const* const pGame = CCurrentGameState::AccessInstance();
    CMap const* const pMap = CMap::AccessInstance();
    if (pGame == nullptr || pMap == nullptr)
    {
        return;
    }
    CList<CCountryTag> const& takers = m_Terms.GetTakers();
    CList<CCountryTag> const& givers = m_Terms.GetGivers();
    CRect<int> frame;
    bool bFrameSet = false;
    // Bounded by both the colour vector and the game's province count; IDs start at 1, so slot 0
    // is never coloured.
    int32_t const count = std::min(static_cast<int32_t>(m_ProvinceColours.size()), pGame->GetMaxNumberOfProvinces());
    for (int32_t id = 1; id < count; ++id)
    {
        CProvince const* const pProvince = pGame->GetProvince(id);
        CProvinceTemplate const* const pTemplate = pProvince != nullptr ? pProvince->GetTemplate() : nullptr;
        // A province without a template keeps its previous colour and is not framed.
        if (pTemplate == nullptr)
        {
            continue;
        }
        CCountryTag const owner = pProvince->GetOwner();
        bool const bTaker = peacewindow::IsListed(takers, owner);
        // An owner listed among both takers and givers counts as a taker.
        bool const bGiver = !bTaker && peacewindow::IsListed(givers, owner);
        CColor const* pColour = &peacewindow::NEUTRAL_COLOUR;
        // Sea comes before any side; a land province owned by neither side is neutral grey.
        if (!pTemplate->IsLand())
        {
            pColour = &peacewindow::SEA_COLOUR;
        }
        else if (bTaker)
        {
            pColour = &peacewindow::TAKER_COLOUR;
        }
        else if (bGiver)
        {
            // Among the givers' provinces, those in the terms show bright green, the rest red.
            pColour = m_Terms.ContainsProvince(pProvince) ? &peacewindow::CEDED_COLOUR : &peacewindow::GIVER_COLOUR;
        }
        m_ProvinceColours[static_cast<size_t>(id)] = pColour->GetD3dColor();
        // Only the two sides' land provinces go on to the frame.
        if (!pTemplate->IsLand() || !(bTaker || bGiver))
        {
            continue;
        }
        // The frame takes in the sides' provinces on their owners' home continents.
        CCountry const* const pOwner = CountryOfCurrentGame(owner);
        int32_t const capital = pOwner != nullptr ? pOwner->GetCapital() : 0;
        CContinent const* const pContinent = pMap->GetProvinceContinent(id);
        // A province is framed only on the same continent as its owner's capital; a capital of 0
        // or less, or not below count, skips it.
        if (capital <= 0 || capital >= count || pContinent == nullptr ||
            pContinent != pMap->GetProvinceContinent(capital))
        {
            continue;
        }
        CRect<int> const box = pTemplate->GetBoundingBox();
        if (!bFrameSet)
        {
            // The first framed province starts the frame; the following ones widen it edge by
            // edge.
            frame = box;
            bFrameSet = true;
            continue;
        }
        if (box.GetLeft() < frame.GetLeft())
        {
            frame.SetLeft(box.GetLeft());
        }
        if (box.GetTop() < frame.GetTop())
        {
            frame.SetTop(box.GetTop());
        }
        if (box.GetRight() > frame.GetRight())
        {
            frame.SetRight(box.GetRight());
        }
        if (box.GetBottom() > frame.GetBottom())
        {
            frame.SetBottom(box.GetBottom());
        }
    }
    if (m_pMapWidget != nullptr)
    {
        // The widget counts rows up from the map's south edge: the frame's northern edge is its corner.
        int32_t y = bFrameSet ? pMap->GetHeight() - frame.GetTop() : 0;
        // The corner row is kept at least the widget's height up, so the view does not reach past
        // the map's south edge.
        if (y < m_pMapWidget->GetHeight())
        {
            y = m_pMapWidget->GetHeight();
        }
        int32_t const x = frame.GetLeft();
        // Zoom is reset before the coordinates; the second SetCoord passes the frame's size as
        // well.
        m_pMapWidget->SetZoom(1.0f);
        m_pMapWidget->SetCoord(x, y);
        m_pMapWidget->SetCoord(x, y, frame.GetWidth(), frame.GetHeight());
        // The freshly filled colours go to the widget each rebuild.
        m_pMapWidget->SetColors(m_ProvinceColours);
    }
    m_bMapShown = true;
}

void CPeaceView::RenderMapWidget(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                                 IDirect3DTexture9*)
{
    // The drawer calls this on every draw; the map is rendered only while the view is shown, the
    // peace window is up and a rebuild has coloured the map.
    if (m_bMapShown && m_bShown && m_pMapWidget != nullptr && m_PeaceWindow.IsShown())
    {
        m_pMapWidget->Render();
    }
}

// Input on the map view is taken and ignored.
void CPeaceView::ProcessInput(CInputEvent& /*event*/, CMouse* /*pMouse*/) {}

// Sending and the smaller buttons

void CPeaceView::PostTerms()
{
    CCurrentGameState const* const pGame = CCurrentGameState::AccessInstance();
    CSession* const pSession = m_Idler.GetSession();
    if (pGame != nullptr && pSession != nullptr)
    {
        // The terms as they stand and the current game date go into one peace request.
        CRequestPeaceAction action(m_Idler.GetPlayer(), m_Target, m_Terms, pGame->GetDate());
        // release gives the command up from its unique pointer and hands it to Post.
        pSession->Post(action.CreateCommand().release(), false);
    }
    // The view closes even when no game or session exists and nothing was posted.
    m_Idler.HidePeace();
}

void CPeaceView::SendOffer()
{
    PostTerms();
}

void CPeaceView::WhitePeace()
{
    // Posts the terms as they stand, the same as SendOffer.
    PostTerms();
}

void CPeaceView::Annex()
{
    // Annexation is always a demand, whatever mode the terms were in.
    m_Terms.SetIsDemanding(true);
    m_Terms.SetIsAnnex(true);
    PostTerms();
}

void CPeaceView::CancelOffer()
{
    m_Idler.HidePeace();
}

void CPeaceView::Reset()
{
    // Empties the terms and raises the boxes, then reopens the editor in its last mode, which
    // rebuilds the first tab.
    SetTarget(m_Target);
    m_bDemandMode ? Demand() : Offer();
}

void CPeaceView::IncCash()
{
    // No upper bound is kept here; Update enables or disables the up button each frame.
    m_Terms.SetGold(m_Terms.GetGold() + CASH_STEP);
}

void CPeaceView::DecCash()
{
    m_Terms.SetGold(m_Terms.GetGold() - CASH_STEP);
}

CToolTip CPeaceView::GetToolTip(CGuiObject* pObject)
{
    // Only the war score box gets a tooltip; every other object, or a null one, gets an empty
    // CToolTip.
    if (pObject == nullptr || std::strcmp(pObject->GetName().GetCharPtr(), peacewindow::WARSCORE_TEXT) != 0)
    {
        return CToolTip();
    }
    CCountryTag const player = m_Idler.GetPlayer();
    CWar const* const pWar = peace::WarBetween(player, m_Target);
    if (pWar == nullptr)
    {
        // Without a war between the two there is no score to describe.
        return CToolTip();
    }
    CToolTip tip;
    tip.m_MainText = pWar->GetWarScoreDesc(player, m_Target);
    return tip;
}
