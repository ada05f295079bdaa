// CColonyView: the province panel's face for a province nobody has settled yet and for the player's colonies: what
// a colonist takes and finds there, and the button that sends one.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "game/country/countrytag.h"
#include "graphics/gui/widgetobservers.h"
#include "views/province/panelwidgets.h"

class CGuiObject;
class CProviceView;
class CProvince;
class TWindow;

class CColonyView
{
public:
    static constexpr char COLONIZE_BUTTON[] = "colonize_button";

    // The window belongs to the panel; null without a screen (the page keeps its figures and posts all the same).
    CColonyView(CProviceView& panel, TWindow* pWindow);
    CColonyView(CColonyView const&) = delete;
    CColonyView& operator=(CColonyView const&) = delete;

    void Show();
    void Hide();
    bool IsShow() const { return m_bShown; }
    // Every frame while shown: the button, and the page written again when a watched figure changed.
    void Update();
    void Refresh();
    // The button: one colonist sent, the button disabled until the next frame.
    void Colonize();
    CToolTip GetToolTip(CGuiObject const* pObject) const;

    // The figures as the page writes them: a chance of 0.756 as "75 %", a cost of 12.34 as "12.3", natives of 1.5
    // as "150", a hostility of 4 as "4.0".
    static int32_t ChancePercent(CFixedPoint chance);
    static CString ChanceText(CFixedPoint chance);
    static CString CostText(CFixedPoint cost);
    static CString NativesText(CFixedPoint natives);
    static CString TemperText(int32_t value);

    int32_t GetRefreshes() const { return m_nRefreshes; }
    // The text last written into a box of the page; empty when none was.
    CString GetWrittenText(char const* pBox) const;
    bool IsButtonEnabled() const { return m_bButtonEnabled; }
    // The panel's page window; null without a screen.
    TWindow* GetWindow() const { return m_pWindow; }

private:
    struct SFigures
    {
        int32_t m_nOwner = -1;
        int32_t m_nDays = 0;
        int32_t m_nCitySize = 0;
        int32_t m_nChance = 0;
        int32_t m_nNatives = 0;
        int32_t m_nCost = 0;
        bool operator==(SFigures const& other) const;
    };
    SFigures TakeFigures() const;
    CProvince* Province() const;
    void SetText(char const* pBox, CString const& text);
    void SetButton(bool bEnabled);

    CButtonObserverGlue<CColonyView> m_ColonizeGlue;
    CProviceView& m_Panel;
    TWindow* m_pWindow; // the panel's
    bool m_bShown = false;
    bool m_bHandingOver = false;
    bool m_bButtonEnabled = false;
    SFigures m_Shown;
    int32_t m_nRefreshes = 0;
    panelwidgets::CWrittenTexts m_Written;
};
