// CInGameIdler: the top bar: date, country, treasury, manpower, stability, envoys and speed, with the icons that blink
// when a shown number changes.
#include "views/ingame/ingameidler.h"

#include "game/country/country.h"
#include "game/country/countrytypes.h"
#include "game/military/subunit.h"
#include "game/settings/settings.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"

namespace
{
// The date as the top bar writes it: weekday, day, month and year.
char const TOP_BAR_DATE_PATTERN[] = "dw w d , w mw w y";
// Colour codes of the envoy numbers.
char const COLOUR_WHITE[] = "\xa7W";
char const COLOUR_GREEN[] = "\xa7G";
char const COLOUR_GREY[] = "\xa7g";

// Pairs an envoy type with the names of its number text and its icon on the top bar.
struct SEnvoyWidgets
{
    EnvoyType m_eType;
    char const* m_pText;
    char const* m_pIcon;
};
// The order fixes the slots of m_ShownValues: entry i is remembered in m_ShownValues[i + 1], after
// stability in slot 0.
constexpr SEnvoyWidgets ENVOY_WIDGETS[] = {
    {ENVOY_COLONISTS, "text_settlers", "icon_settler"},
    {ENVOY_MERCHANTS, "text_merchants", "icon_merchant"},
    {ENVOY_MISSIONARIES, "text_missionaries", "icon_missionary"},
    {ENVOY_SPIES, "text_spies", "icon_spy"},
    {ENVOY_DIPLOMATS, "text_diplomats", "icon_diplomat"},
};
} // namespace

// Counts 1 to 4 are white. Outside that range, colonists are always green and other kinds are
// green only at exactly 5. So 0 colonists show green, 5 merchants green, 0 merchants grey and 6
// spies grey.
CString CInGameIdler::EnvoyColour(int32_t kind, int32_t count)
{
    if (count >= 1 && count <= 4)
    {
        return CString(COLOUR_WHITE);
    }
    if (kind == ENVOY_COLONISTS || count == 5)
    {
        return CString(COLOUR_GREEN);
    }
    return CString(COLOUR_GREY);
}

// Zero and positive values get an explicit plus sign: 0 shows "+0", and 2.7 truncates to 2 and
// shows "+2".
CString CInGameIdler::StabilityText(CFixedPoint stability)
{
    int32_t const whole = stability.GetTruncated();
    return stability >= CFixedPoint(0) ? CString("+") + CString(whole) : CString(whole);
}

// Frame 1 is the paused frame. Running speeds start at frame 2, so speed 3 shows frame 5.
int32_t CInGameIdler::SpeedFrame(bool paused, int32_t speed)
{
    return paused ? 1 : 2 + speed;
}

void CInGameIdler::UpdateTopText()
{
    CFixedWindow* const pTopBar = GetWindow("topbar");
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    CCountryTag const player = GetPlayer();
    // Nothing is drawn without the bar, a game state, a set player, or a player ID inside the
    // country list. The ID check guards the dereference of GetCountry below.
    if (pTopBar == nullptr || pGameState == nullptr || !IsTagSet(player) ||
        static_cast<size_t>(player.GetID()) >= pGameState->GetCountries().size())
    {
        return;
    }
    CCountry const& country = *pGameState->GetCountry(player);
    // 1. The date, when it changed.
    if (!m_bDateShown || !(pGameState->GetDate() == m_ShownDate))
    {
        m_ShownDate = pGameState->GetDate();
        m_bDateShown = true;
        SetText(pTopBar, "topbar", "DateText",
                m_ShownDate.GetString(CString(TOP_BAR_DATE_PATTERN), CSettings::AccessInstance().GetTextCondition()));
    }
    // 2. The country and its shield.
    SetText(pTopBar, "topbar", "PlayerNationText", player.GetName());
    if (TButton* const pShield = Button(pTopBar, "topbar", "player_shield"))
    {
        pShield->SetCustomValue(player.GetID());
    }
    // 3. to 6. Treasury, manpower and stability.
    SetText(pTopBar, "topbar", "text_gold", CString(country.GetTreasury().GetTruncated()));
    SetText(pTopBar, "topbar", "text_manpower", CRegiment::GetVisualStrength(country.GetManpower()));
    SetText(pTopBar, "topbar", "text_stability", StabilityText(country.GetStability()));
    int32_t const stability = country.GetStability().GetTruncated();
    // The first pass only records values, so nothing blinks when the bar first appears. Only
    // truncated values are compared, so a stability change within one whole point does not blink.
    if (m_bTopBarShownOnce && stability != m_ShownValues[0])
    {
        Blink("icon_stability");
    }
    m_ShownValues[0] = stability;
    // 7. The envoys.
    for (size_t i = 0; i < std::size(ENVOY_WIDGETS); ++i)
    {
        SEnvoyWidgets const& widgets = ENVOY_WIDGETS[i];
        int32_t const count = country.GetAmountOfEnvoys(widgets.m_eType).GetTruncated();
        SetText(pTopBar, "topbar", widgets.m_pText,
                EnvoyColour(widgets.m_eType, count) + CString(count) + CString(COLOUR_WHITE));
        int32_t& shown = m_ShownValues[i + 1];
        if (m_bTopBarShownOnce && count != shown)
        {
            Blink(widgets.m_pIcon);
        }
        shown = count;
    }
    // 8. The speed.
    if (CRZIcon* const pSpeed = Icon(pTopBar, "topbar", "speed_indicator"))
    {
        pSpeed->SetFrame(SpeedFrame(IsPaused(), pGameState->GetGamespeed()));
    }
    // Set only after every shown value has been recorded.
    m_bTopBarShownOnce = true;
}
