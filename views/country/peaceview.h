// CPeaceView: the peace window with a country the player's is at war with: the first page that weighs the war, and
// the terms editor with its four lists of terms, gold, force boxes and a small map of the two sides.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/tooltip.h"
#include "game/country/countrytag.h"
#include "game/war/peaceoffer.h"
#include "graphics/gui/widgetobservers.h"
#include "graphics/render/graphicalobject.h"
#include "views/ingame/panelwindow.h"

class CCheckBox;
class CFixedWindow;
class CGuiObject;
class CInGameIdler;
class CInputEvent;
class CMapWidget;
class CMouse;
class CStandardlistbox;
class CWar;
class TButton;

// The two windows "pre_peace_window" and "peace_window" for the target country. The view edits its terms and, on
// sending, posts one peace request from the player's country to the target; opening and closing change nothing in
// the game. Every window and widget is looked up when it is used; one the interface lacks is logged once and skipped.
class CPeaceView
{
public:
    // The tabs of the terms editor, in the order of their buttons.
    enum EPeaceTab : int32_t
    {
        PEACE_TAB_PROVINCES = 0,
        PEACE_TAB_CORES = 1,
        PEACE_TAB_VASSALS = 2,
        PEACE_TAB_RELEASE = 3,
    };
    static constexpr int32_t MAP_WIDTH = 375;
    static constexpr int32_t MAP_HEIGHT = 301;
    // The map pixel the widget first shows, before any terms are drawn.
    static constexpr int32_t MAP_VIEW_X = 900;
    static constexpr int32_t MAP_VIEW_Y = 700;
    // What one click of the cash buttons adds or takes away.
    static constexpr int32_t CASH_STEP = 25;

    // Makes both windows hidden, binds their buttons and makes the map widget where "mapwidget_start" stands.
    explicit CPeaceView(CInGameIdler& idler);
    // Empties the term list while the view still stands, then releases the map widget and both windows.
    ~CPeaceView();
    CPeaceView(CPeaceView const&) = delete;
    CPeaceView& operator=(CPeaceView const&) = delete;

    bool IsShown() const { return m_bShown; }
    // The first page with the shields, the war score and the target's willingness; the editor stays as it was.
    void Show();
    void Hide();
    // Every frame while shown: the sides, the description and figures, the buttons and boxes follow the terms; the
    // view closes once the war with the target is over, or once the target no longer exists (it owns no province).
    void Update();
    // How many frames updated the view.
    int32_t GetUpdates() const { return m_nUpdates; }
    // The country peace is made with; empties the terms and puts the force boxes up.
    void SetTarget(CCountryTag const& target);
    CCountryTag const& GetTarget() const { return m_Target; }
    // "peace_window", the one the in-game screen checks for.
    CPanelWindow const& GetWindow() const { return m_PeaceWindow; }
    CPanelWindow const& GetPrePeaceWindow() const { return m_PrePeaceWindow; }
    // The war score's explanation over "warscore" of either window; empty for everything else.
    CToolTip GetToolTip(CGuiObject* pObject);

    // The terms the rows edit.
    CPeaceOffer& AccessTerms() { return m_Terms; }
    CPeaceOffer const& GetTerms() const { return m_Terms; }
    // Recolours the map from the terms and frames the two sides; the rows call it after every change.
    void RebuildMapWidget();
    // Fills "peace_list" with the rows of the tab.
    void BuildListBox(EPeaceTab tab);
    bool IsDemandMode() const { return m_bDemandMode; }
    bool IsMapShown() const { return m_bMapShown; }
    // Null without a map or graphics.
    CMapWidget const* GetMapWidget() const { return m_pMapWidget.get(); }
    // One device colour per province id, as the last rebuild left them.
    std::vector<uint32_t> const& GetProvinceColours() const { return m_ProvinceColours; }

    // The key of the first page's text for an effective war score.
    static char const* WillingnessKey(int32_t effective);
    // The war score the willingness is read from: halved (towards minus infinity) when it is positive and the
    // target can still field a capacity for war of 100 or more, which bNotBroken then tells.
    static int32_t EffectiveWarScore(int32_t score, int32_t capacity, bool& bNotBroken);

private:
    using CGlue = CButtonObserverGlue<CPeaceView>;

    // Button handlers.
    void TabChange(CGuiObject* pObject);
    void Demand();
    void Offer();
    void WhitePeace();
    void Annex();
    void SendOffer();
    void CancelOffer();
    void Reset();
    void IncCash();
    void DecCash();
    void RenderMapWidget(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                         IDirect3DTexture9*);
    void ProcessInput(CInputEvent& event, CMouse* pMouse);

    // Construction steps.
    void BindPeaceWindow();
    void BindPrePeaceWindow();
    void MakeMapWidget();
    // The editor opened in the mode: the pre-peace page goes, the terms take the mode and the first tab opens.
    void OpenEditor(bool bDemand);
    // The force boxes of a demand by the rules of the war and the two religions.
    void EnableDemandBoxes();
    // The first page's text for the war.
    CString WillingnessText(CWar const& war) const;
    void PostTerms();

    // Lookups that log the missing name once ("window/widget") and answer null.
    CFixedWindow* PeaceWindow() const;
    CFixedWindow* PrePeaceWindow() const;
    TButton* Button(CFixedWindow* pWindow, char const* pName) const;
    CCheckBox* Box(char const* pName) const;
    CStandardlistbox* List() const;
    void SetText(CFixedWindow* pWindow, char const* pName, CString const& text) const;
    void SetInstantText(CFixedWindow* pWindow, char const* pName, CString const& text) const;
    void SetShields(CFixedWindow* pWindow) const;
    void Report(CFixedWindow* pWindow, char const* pName) const;
    // Logs every window and widget the view uses that the interface lacks; once, at the first showing.
    void CheckInterface();

    CInGameIdler& m_Idler;
    CCountryTag m_Target;
    CPanelWindow m_PeaceWindow;
    CPanelWindow m_PrePeaceWindow;
    bool m_bShown = false;
    bool m_bMapShown = false;
    CPeaceOffer m_Terms;
    // The tab button last opened; null before the first. Not owned.
    CGuiObject* m_pCurrentTab = nullptr;
    bool m_bDemandMode = false;
    CGlue m_ResetGlue;
    CGlue m_TabGlue;
    CGlue m_SendGlue;
    CGlue m_CancelGlue;
    CGlue m_CashUpGlue;
    CGlue m_CashDownGlue;
    CGlue m_DemandGlue;
    CGlue m_OfferGlue;
    CGlue m_WhitePeaceGlue;
    CGlue m_AnnexGlue;
    C3dObjectObserverGlue<CPeaceView> m_InputGlue;
    std::unique_ptr<C2dCallBackObject<CPeaceView>> m_pMapDrawer;
    std::unique_ptr<CMapWidget> m_pMapWidget;
    std::vector<uint32_t> m_ProvinceColours;
    int32_t m_nUpdates = 0;
    bool m_bInterfaceChecked = false;
};
