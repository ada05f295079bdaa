// CCenterOfTradeView: the centre-of-trade page's shields, figures, merchants on their way, button and tooltips;
// CProvComparator.
#include "views/province/cotpage.h"

#include <algorithm>
#include <ostream>

#include "engine/session/session.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/modifierkinds.h"
#include "game/settings/gametext.h"
#include "game/trade/trademanagement.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/gamelookups.h"
#include "views/province/panelwidgets.h"
#include "views/province/provinceview.h"

namespace
{
// Colour switches and the currency sign of displayed texts.
std::string const GREEN = std::string(1, '\xA7') + "G";
// The page's texts wrap each figure between these switches, so the figure stands out from the
// white text that follows it; CURRENCY goes right after each trade value.
std::string const WHITE = std::string(1, '\xA7') + "W";
std::string const CURRENCY(1, '\xA4');

// Gives a default CFixedPoint instead of reading when no CDefines instance exists, so the page can
// still be built without loaded defines.
CFixedPoint EconomyDefine(CDefines::EconomyDefines index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint();
}

// Formats the fixed-point's Get() as a double through a printf-style format. The default gives two
// decimals, and ProvinceList passes "%.1f" for one.
std::string Fixed(CFixedPoint value, char const* pFormat = "%.2f")
{
    return NumberText(pFormat, static_cast<double>(value.Get())).GetCharPtr();
}

// Looks up a localisation key, fills its one named variable with the value and returns the
// finished text. For example, KeyWith("COT_FREE_SLOT", "NUM", "3") gives the free-slot line for
// three slots.
std::string KeyWith(char const* pKey, char const* pName, std::string const& value)
{
    CText text = KeyText(pKey);
    text.Set(CString(pName), CString(value.c_str()));
    return TextString(text).GetCharPtr();
}

// The describing line of a built-in modifier kind named by its localisation key; empty without such a kind.
std::string KindLine(CModifier const& modifier, char const* pKey, int32_t factor)
{
    // Matches the key by plain string comparison over every built-in kind, and the first match
    // wins. The factor goes on as a fixed point: ShieldTip passes 1 for the player's modifiers and
    // -1 for the rival's.
    SBuiltInModifierKind const* const pKinds = GetBuiltInModifierKinds();
    for (int32_t kind = 0; kind < NO_OF_BUILT_IN_MODIFIER_KINDS; ++kind)
    {
        if (std::string(pKinds[kind].m_pKey) == pKey)
        {
            return modifier.GetDescriptionFor(kind, CFixedPoint(factor)).GetCharPtr();
        }
    }
    return std::string();
}

// Scales the define by 100 for a percentage shown in green, so a define of 0.05 is written as
// 5.00%. The line ends with a newline so that modifier lines can follow it.
std::string BaseLine(CDefines::EconomyDefines index)
{
    return std::string(KeyString("base_values").GetCharPtr()) + ": " + GREEN +
           Fixed(EconomyDefine(index) * CFixedPoint(100)) + "%" + WHITE + "\n";
}

// Whether the country of the centre's seat keeps an embargo against a country.
bool Embargoes(CCenterOfTrade const& center, CCountryTag const& country)
{
    // Walks from the seat to its owner country and then to that country's relation with the given
    // country. Any missing link gives false, so a centre without a seat or an owner embargoes
    // nobody.
    CProvince const* const pSeat = center.GetLocation();
    CCountry const* const pOwner = pSeat != nullptr ? gamelookups::CountryOf(pSeat->GetOwner()) : nullptr;
    CDiplomacyStatus const* const pStatus = pOwner != nullptr ? pOwner->FindRelation(country) : nullptr;
    return pStatus != nullptr && pStatus->IsEmbargoing();
}

// Compares IDs only when the owner tag is valid. A missing seat or an invalid owner counts as not
// owned, which makes ShieldTip add the foreign-compete line.
bool SeatOwnedBy(CCenterOfTrade const& center, CCountryTag const& country)
{
    CProvince const* const pSeat = center.GetLocation();
    return pSeat != nullptr && pSeat->GetOwner().IsValid() && pSeat->GetOwner().GetID() == country.GetID();
}

void ShowObject(CGuiObject* pObject, bool bShow)
{
    // Null is ignored so that callers can pass a text box lookup or an icon whose creation failed
    // without checking it first.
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
} // namespace

bool CProvComparator::operator()(CProvince const* a, CProvince const* b) const
{
    // A less-than on raw trade value. ProvinceList hands it to InsertSorted, so provinces with
    // equal values keep whatever order InsertSorted gives them.
    return a->GetTradeValue().Get() < b->GetTradeValue().Get();
}

CCenterOfTradeView::CCenterOfTradeView(CProviceView& panel, TWindow* pWindow)
    : CSubProvinceView(panel, pWindow),
      m_BackGlue(*this, &CCenterOfTradeView::Back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_SendGlue(*this, &CCenterOfTradeView::SendMerchant, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr)
{
    // Both counts are read here once and truncated. Every shield row and enroute icon is built
    // from them, and the later code in this file never rereads the defines.
    m_nMonopoly = EconomyDefine(CDefines::MONOPOLY_MERCHANTS).GetTruncated();
    m_nSlots = EconomyDefine(CDefines::MAX_MERCHANTS).GetTruncated();
    // A missing window or button just leaves that glue unattached, so that button's click does
    // nothing.
    if (m_pWindow != nullptr)
    {
        if (TButton* const pBack = m_pWindow->GetButton(CString(BACK_BUTTON)))
        {
            pBack->Attach(&m_BackGlue);
        }
        if (TButton* const pSend = m_pWindow->GetButton(CString(SEND_BUTTON)))
        {
            pSend->Attach(&m_SendGlue);
        }
    }
    // This order is required: MakeEnrouteIcons returns early while m_Shields is empty.
    MakeShields();
    MakeEnrouteIcons();
}

// The glues take themselves off the buttons.
CCenterOfTradeView::~CCenterOfTradeView() = default;

// Row 0 is the monopoly, with one shield. Row r holds trunc(slots / (monopoly - r)) shields for
// countries with monopoly - r merchants. For example, monopoly 5 and slots 10 give [1, 2, 3, 5,
// 10]. Counts outside 1..MAX_LEVELS or 0..MAX_SLOTS give an empty vector, and MakeShields treats
// that as no shields at all.
std::vector<int32_t> CCenterOfTradeView::RowSizes(int32_t monopoly, int32_t slots)
{
    std::vector<int32_t> sizes;
    if (monopoly < 1 || slots < 0 || monopoly > MAX_LEVELS || slots > MAX_SLOTS)
    {
        return sizes;
    }
    sizes.push_back(1);
    for (int32_t row = 1; row < monopoly; ++row)
    {
        sizes.push_back(static_cast<int32_t>(static_cast<float>(slots) / static_cast<float>(monopoly - row)));
    }
    return sizes;
}

std::vector<int32_t> CCenterOfTradeView::RowSteps(std::vector<int32_t> const& sizes,
                                                  std::vector<int32_t> const& countries)
{
    // Row 0 keeps step 0 because it has a single shield. The step starts wide and only ever
    // narrows: with 1, 3, 12 and 4 countries in non-empty rows, the steps are 0, WIDE, MIDDLE,
    // MIDDLE. The last row stays MIDDLE even though it holds only 4 countries.
    std::vector<int32_t> steps(sizes.size(), 0);
    int32_t step = WIDE_STEP;
    for (size_t row = 1; row < sizes.size(); ++row)
    {
        int32_t const shown = row < countries.size() ? countries[row] : 0;
        // The step changes only where a row has shields to place, and is kept for the rows after.
        if (sizes[row] > 0)
        {
            if (shown >= 15)
            {
                step = NARROW_STEP;
            }
            else if (shown >= 10)
            {
                step = MIDDLE_STEP;
            }
        }
        steps[row] = step;
    }
    return steps;
}

CString CCenterOfTradeView::ProvinceList(CCenterOfTrade const& center)
{
    // Null provinces are skipped, so both the count and the "others" figure cover only real
    // provinces.
    CList<CProvince*> sorted;
    for (CProvince* pProvince : center.GetProvinces())
    {
        if (pProvince != nullptr)
        {
            sorted.InsertSorted(pProvince, CProvComparator());
        }
    }
    // Fewer than ALL_PROVINCES_BELOW provinces are all listed by name. From that count on, only
    // the first LISTED_PROVINCES are named and the rest are summed into one line.
    int32_t const listed = sorted.GetCount() < ALL_PROVINCES_BELOW ? sorted.GetCount() : LISTED_PROVINCES;
    std::string text;
    int32_t index = 0;
    CFixedPoint rest;
    for (CProvince* pProvince : sorted)
    {
        if (index++ < listed)
        {
            text += Fixed(pProvince->GetTradeValue(), "%.1f") + CURRENCY + " " + pProvince->GetName().GetCharPtr() + "\n";
        }
        else
        {
            rest += pProvince->GetTradeValue();
        }
    }
    // The "others" line appears only when the remainder sums above zero. Unlisted provinces worth
    // nothing therefore add no line, even though the count would include them.
    if (rest > CFixedPoint(0))
    {
        text += Fixed(rest, "%.1f") + CURRENCY + " - #" + std::to_string(sorted.GetCount() - listed) + " " +
                KeyString("OTHERS_IN_COT").GetCharPtr() + "\n";
    }
    return CString(text.c_str());
}

CString CCenterOfTradeView::FreeSlotText(int32_t slots, int32_t total)
{
    // The difference is not clamped: 10 slots with a total level of 7 give NUM = 3, and a total
    // above the slots gives a negative number.
    return CString(KeyWith("COT_FREE_SLOT", "NUM", std::to_string(slots - total)).c_str());
}

void CCenterOfTradeView::MakeShields()
{
    std::vector<int32_t> const sizes = RowSizes(m_nMonopoly, m_nSlots);
    if (sizes.empty())
    {
        // The static flag is shared by every view in the process, so the bad defines are logged
        // once however often pages are built.
        static bool s_bLogged = false;
        if (!s_bLogged)
        {
            s_bLogged = true;
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "The economy defines give " << m_nMonopoly << " merchants for a monopoly and " << m_nSlots
                << " merchant slots: the centre-of-trade page shows no shields." << std::endl;
        }
        return;
    }
    auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pWindow);
    CGui* const pGui = m_Panel.GetGui();
    CGraphicsSet* const pSet = m_Panel.GetSet();
    // Without a window, GUI or graphics set, the shields are still made as records with null
    // icons. This keeps the row and slot bookkeeping, FillShields and the tooltips working.
    bool const bScreen = pWindow != nullptr && pGui != nullptr && pSet != nullptr;
    m_Shields.resize(sizes.size());
    // m_CountryRows has one entry per shield row; RearrangeIcons and ShieldTip index both vectors
    // by the same row.
    m_CountryRows.resize(sizes.size());
    for (size_t row = 0; row < sizes.size(); ++row)
    {
        for (int32_t slot = 0; slot < sizes[row]; ++slot)
        {
            SShield shield;
            shield.m_nRow = static_cast<int32_t>(row);
            shield.m_nSlot = slot;
            shield.m_pIcon = bScreen ? pGui->CreateIcon(CString(SHIELD_TYPE), *pSet) : nullptr;
            if (shield.m_pIcon != nullptr)
            {
                // Rows after the monopoly are named by their merchant count. For example, with
                // monopoly 5, row 1 slot 2 attaches as "merchants_4_2".
                std::string const name = row == 0 ? std::string(MONOPOLY_POSITION) + "_0"
                                                  : "merchants_" + std::to_string(m_nMonopoly - static_cast<int32_t>(row)) +
                                                        "_" + std::to_string(slot);
                pWindow->AttachObject(CString(name.c_str()), shield.m_pIcon);
                // The panel's scope brings the shields' tooltips to this page.
                shield.m_pIcon->SetScope(CString(CProviceView::SCOPE));
            }
            m_Shields[row].push_back(shield);
        }
    }
    if (bScreen)
    {
        // Only the monopoly shield is placed here, at its GUI position; RearrangeIcons places
        // every other row and skips row 0.
        SShield& monopoly = m_Shields[0][0];
        guitype::FindPosition(pGui, MONOPOLY_POSITION, monopoly.m_Position);
        if (monopoly.m_pIcon != nullptr)
        {
            monopoly.m_pIcon->MoveTo(
                CVector2<short>(static_cast<short>(monopoly.m_Position.x), static_cast<short>(monopoly.m_Position.y)));
        }
    }
    // Hides the fresh shields so nothing shows until FillShields assigns countries, then lays the
    // rows out with no countries counted.
    HideShields();
    RearrangeIcons();
}

void CCenterOfTradeView::MakeEnrouteIcons()
{
    auto* const pWindow = dynamic_cast<CFixedWindow*>(m_pWindow);
    CGui* const pGui = m_Panel.GetGui();
    CGraphicsSet* const pSet = m_Panel.GetSet();
    if (m_Shields.empty() || pWindow == nullptr || pGui == nullptr || pSet == nullptr)
    {
        return;
    }
    CVector2<int> const start = guitype::PositionOf(pGui, ENROUTE_START);
    CVector2<int> const offset = guitype::PositionOf(pGui, ENROUTE_OFFSET);
    // Makes one icon per merchant count up to the monopoly, at start + j x offset. For example, a
    // start of (100, 50) and an offset of (20, 0) put icon 2 at (140, 50).
    for (int32_t j = 0; j < m_nMonopoly; ++j)
    {
        CRZIcon* const pIcon = pGui->CreateIcon(CString(ENROUTE_TYPE), *pSet);
        if (pIcon == nullptr)
        {
            // A failed creation stops the loop, leaving fewer icons; UpdateEnroute caps its count
            // by the icons actually made.
            break;
        }
        pIcon->MoveTo(CVector2<short>(static_cast<short>(start.x + j * offset.x),
                                      static_cast<short>(start.y + j * offset.y)));
        pWindow->AttachObject(CString(("enroute_" + std::to_string(j)).c_str()), pIcon);
        pIcon->Hide();
        m_EnrouteIcons.push_back(pIcon);
        pIcon->SetScope(CString(CProviceView::SCOPE));
    }
}

CCenterOfTrade* CCenterOfTradeView::Center() const
{
    CCenterOfTrade* const pCenter = m_pProvince != nullptr ? m_pProvince->GetCenterOfTrade() : nullptr;
    // Null unless the province has a valid centre with a seat. Every tooltip builder dereferences
    // this after GetToolTip's null check.
    return pCenter != nullptr && pCenter->IsValid() && pCenter->GetLocation() != nullptr ? pCenter : nullptr;
}

CCountry* CCenterOfTradeView::Player() const
{
    return gamelookups::CountryOf(m_Panel.GetOwner().GetPlayer());
}

bool CCenterOfTradeView::MayPlace() const
{
    CCenterOfTrade const* const pCenter = Center();
    CCountry const* const pPlayer = Player();
    return pCenter != nullptr && pPlayer != nullptr && pPlayer->CanPlaceMerchant(pCenter);
}

bool CCenterOfTradeView::WindowVisible() const
{
    // Without a window, the page's own shown state decides.
    return m_pWindow != nullptr ? m_pWindow->IsShown() : IsShown();
}

void CCenterOfTradeView::Show()
{
    CSubProvinceView::Show();
    HideShields();
    CCenterOfTrade const* const pCenter = Center();
    // Writes the free-slot text unconditionally, which also resets m_nKnownTotal. UpdateView
    // rewrites it only when the total changes. Shields stay hidden until the next UpdateView fills
    // them.
    WriteFreeSlots(pCenter != nullptr ? pCenter->GetTotalLevel() : 0);
    // Must be set before any UpdateView, which does nothing while the page is not shown.
    m_bPageShown = true;
    UpdateEnroute();
}

void CCenterOfTradeView::Hide()
{
    CSubProvinceView::Hide();
    HideShields();
    // With the flag cleared, later Update calls leave the shields hidden.
    m_bPageShown = false;
}

void CCenterOfTradeView::SetProvince(CProvince* pProvince)
{
    // UpdateView returns at once while the page is hidden, so a new province only fills shields
    // once the page is shown.
    m_pProvince = pProvince;
    UpdateView();
    UpdateEnroute();
}

void CCenterOfTradeView::Update()
{
    UpdateView();
    UpdateEnroute();
}

void CCenterOfTradeView::HideShields()
{
    for (std::vector<SShield>& row : m_Shields)
    {
        for (SShield& shield : row)
        {
            // Clears each shield's country and embargo state along with hiding it, so nothing from
            // the previous centre survives a refill.
            shield.m_bShown = false;
            shield.m_bEmbargoed = false;
            shield.m_Country = CCountryTag();
            ShowObject(shield.m_pIcon, false);
        }
    }
}

void CCenterOfTradeView::UpdateView()
{
    if (!m_bPageShown)
    {
        return;
    }
    // The rows are cleared and refilled before RearrangeIcons because RowSteps spaces each row by
    // the number of countries FillShields put in it.
    SetSendButton(MayPlace());
    for (std::vector<CCountryTag>& row : m_CountryRows)
    {
        row.clear();
    }
    HideShields();
    FillShields();
    RearrangeIcons();
    WriteFigures();
    CCenterOfTrade const* const pCenter = Center();
    int32_t const total = pCenter != nullptr ? pCenter->GetTotalLevel() : 0;
    if (total != m_nKnownTotal)
    {
        WriteFreeSlots(total);
    }
}

void CCenterOfTradeView::FillShields()
{
    CCenterOfTrade const* const pCenter = Center();
    if (pCenter == nullptr || m_Shields.empty())
    {
        return;
    }
    // Counts the used slots per merchant level. It is sized monopoly + 1 so that index monopoly,
    // the clamped level, fits.
    std::vector<size_t> used(static_cast<size_t>(m_nMonopoly) + 1, 0);
    bool bMonopolyUsed = false;
    for (auto const& pRecord : pCenter->GetMerchants())
    {
        int32_t level = pRecord != nullptr ? pRecord->GetLevel() : 0;
        if (level <= 0)
        {
            continue;
        }
        // More merchants than a monopoly takes still hold just the monopoly; only the first such country shows.
        if (level >= m_nMonopoly)
        {
            if (bMonopolyUsed)
            {
                continue;
            }
            bMonopolyUsed = true;
            level = m_nMonopoly;
        }
        // Level 5 of monopoly 5 goes to row 0 and level 1 to row 4. Countries take slots left to
        // right in the order GetMerchants returns them.
        size_t const row = static_cast<size_t>(m_nMonopoly - level);
        size_t const slot = used[static_cast<size_t>(level)]++;
        // A row holds as many countries as the slots allow; any more have no shield to show.
        if (slot >= m_Shields[row].size())
        {
            continue;
        }
        CCountryTag const& country = pRecord->GetCountry();
        m_CountryRows[row].push_back(country);
        SShield& shield = m_Shields[row][slot];
        shield.m_bShown = true;
        shield.m_Country = country;
        shield.m_bEmbargoed = Embargoes(*pCenter, country);
        if (shield.m_pIcon != nullptr)
        {
            shield.m_pIcon->SetCustomValue(country.GetID());
            shield.m_pIcon->Show();
            // Embargoed countries get the disabled look; ShieldTip then shows the embargo text
            // instead of figures.
            shield.m_pIcon->SetState(shield.m_bEmbargoed ? BUTTON_DISABLED : BUTTON_UP);
        }
    }
}

void CCenterOfTradeView::RearrangeIcons()
{
    std::vector<int32_t> sizes;
    std::vector<int32_t> countries;
    for (size_t row = 0; row < m_Shields.size(); ++row)
    {
        sizes.push_back(static_cast<int32_t>(m_Shields[row].size()));
        countries.push_back(static_cast<int32_t>(m_CountryRows[row].size()));
    }
    std::vector<int32_t> const steps = RowSteps(sizes, countries);
    CGui* const pGui = m_Panel.GetGui();
    // Row 0 is skipped because MakeShields placed the monopoly shield at its own position.
    for (size_t row = 1; row < m_Shields.size(); ++row)
    {
        std::string const name = ROW_POSITION + std::to_string(row);
        CVector2<int> const base = guitype::PositionOf(pGui, name.c_str());
        for (SShield& shield : m_Shields[row])
        {
            // Positions are kept even without icons. With a base of (200, 300), a step of 25 and
            // slot 3, the shield sits at (275, 300).
            shield.m_Position = CVector2<int>(base.x + shield.m_nSlot * steps[row], base.y);
            if (shield.m_pIcon != nullptr)
            {
                shield.m_pIcon->MoveTo(CVector2<short>(static_cast<short>(shield.m_Position.x),
                                                       static_cast<short>(shield.m_Position.y)));
            }
        }
    }
}

void CCenterOfTradeView::WriteFigures()
{
    CCenterOfTrade const* const pCenter = Center();
    CCountry const* const pPlayer = Player();
    if (pCenter == nullptr || pPlayer == nullptr)
    {
        return;
    }
    CCoTMerchant const* const pOurs = pCenter->GetMerchant(m_Panel.GetOwner().GetPlayer());
    SetText(TOTAL_VALUE, CString(Fixed(pCenter->GetTotalValue()).c_str()));
    // A player without a merchant here is shown a default CFixedPoint value.
    SetText(OUR_VALUE, CString(Fixed(pOurs != nullptr ? pOurs->GetValue() : CFixedPoint()).c_str()));
    SetText(COST, CString(Fixed(pPlayer->GetMerchantCost(pCenter)).c_str()));
    SetText(CHANCE, CString((Fixed(pPlayer->GetPlacementChance(pCenter)) + "%").c_str()));
}

void CCenterOfTradeView::WriteFreeSlots(int32_t total)
{
    // Recording the total lets UpdateView skip rewriting while it stays the same;
    // m_nFreeSlotWrites counts every write.
    m_nKnownTotal = total;
    ++m_nFreeSlotWrites;
    SetText(FREE_SLOTS, FreeSlotText(m_nSlots, total));
}

void CCenterOfTradeView::UpdateEnroute()
{
    // While the window is hidden nothing runs, so m_nEnroute keeps its last value for the label
    // tooltip.
    if (!WindowVisible())
    {
        return;
    }
    CCenterOfTrade const* const pCenter = Center();
    CCoTMerchant const* const pOurs =
        pCenter != nullptr ? pCenter->GetMerchant(m_Panel.GetOwner().GetPlayer()) : nullptr;
    m_nEnroute = pOurs != nullptr ? pOurs->GetNumberEnroute() : 0;
    // Only as many icons show as exist. For example, 7 merchants on their way with 5 icons show 5
    // icons, while the label and its tooltip still report 7.
    m_nShownEnrouteIcons = std::min(m_nEnroute, static_cast<int32_t>(m_EnrouteIcons.size()));
    for (size_t j = 0; j < m_EnrouteIcons.size(); ++j)
    {
        ShowObject(m_EnrouteIcons[j], static_cast<int32_t>(j) < m_nShownEnrouteIcons);
    }
    m_bEnrouteLabel = m_nEnroute > 0;
    ShowObject(m_pWindow != nullptr ? m_pWindow->GetTextBox(CString(ENROUTE_LABEL)) : nullptr, m_bEnrouteLabel);
}

void CCenterOfTradeView::SendMerchant()
{
    CCenterOfTrade const* const pCenter = Center();
    CRZ5Idler& idler = m_Panel.GetOwner();
    CSession* const pSession = idler.GetSession();
    // MayPlace is checked again at click time. It also guarantees a centre with a seat for the
    // dereference below.
    if (pSession == nullptr || !MayPlace())
    {
        return;
    }
    auto* const pCommand = new CSendMerchantCommand();
    pCommand->Set(idler.GetPlayer(), pCenter->GetLocation()->GetID());
    pSession->Post(pCommand, false);
}

void CCenterOfTradeView::Back()
{
    m_Panel.Back();
}

void CCenterOfTradeView::SetSendButton(bool bEnabled)
{
    // The stored flag picks between SendTip and the player's no-merchant reason in GetToolTip.
    m_bSendEnabled = bEnabled;
    // Every frame refreshes the button: enabling leaves a pressed button down, so that its release still clicks.
    panelwidgets::EnableButton(nullptr, m_pWindow, SEND_BUTTON, bEnabled);
}

void CCenterOfTradeView::SetText(char const* pBox, CString const& text)
{
    // Recorded even without a window or text box, so GetWrittenText reports what the page would
    // show.
    m_Written.Set(pBox, text);
    if (CTextBox* const pFound = m_pWindow != nullptr ? m_pWindow->GetTextBox(CString(pBox)) : nullptr)
    {
        pFound->ChangeString(text);
    }
}

CString CCenterOfTradeView::GetWrittenText(char const* pBox) const
{
    return m_Written.Get(pBox);
}

CCenterOfTradeView::SShield const* CCenterOfTradeView::FindShield(CGuiObject const* pObject) const
{
    for (std::vector<SShield> const& row : m_Shields)
    {
        for (SShield const& shield : row)
        {
            // Matches by pointer identity; a null object never matches, not even shields whose
            // icon is null.
            if (pObject != nullptr && shield.m_pIcon == pObject)
            {
                return &shield;
            }
        }
    }
    return nullptr;
}

CToolTip CCenterOfTradeView::GetToolTip(CGuiObject const* pObject) const
{
    // This check is what lets ShieldTip, SendTip and EnrouteTip dereference Center() and Player()
    // without testing them again.
    if (pObject == nullptr || Center() == nullptr || Player() == nullptr)
    {
        return CToolTip();
    }
    CString const name = pObject->GetName();
    if (name == CString(SHIELD_TYPE))
    {
        SShield const* const pShield = FindShield(pObject);
        return pShield != nullptr ? ShieldTip(*pShield) : CToolTip();
    }
    CToolTip tip;
    if (name == CString(SEND_BUTTON))
    {
        if (m_bSendEnabled)
        {
            return SendTip();
        }
        // A disabled send button explains itself with the player's reason for not being able to
        // place a merchant here.
        tip.m_MainText = Player()->GetNoMerchantReason(Center());
        return tip;
    }
    if (name == CString(ENROUTE_ICON))
    {
        tip.m_MainText = CString(KeyWith("MERCHANT_ENROUTE", "AMOUNT", std::to_string(m_nEnroute)).c_str());
    }
    else if (name == CString(BACK_BUTTON))
    {
        tip.m_MainText = KeyString("MERCHANT_BACK");
    }
    else if (name == CString(ENROUTE_TYPE))
    {
        // Locates the icon by pointer; its index is the position of the enroute that EnrouteTip
        // reads.
        auto const found = std::find(m_EnrouteIcons.begin(), m_EnrouteIcons.end(), pObject);
        if (found != m_EnrouteIcons.end())
        {
            return EnrouteTip(static_cast<size_t>(found - m_EnrouteIcons.begin()));
        }
    }
    else if (name == CString(TOTAL_VALUE))
    {
        tip.m_MainText = ProvinceList(*Center());
    }
    return tip;
}

CToolTip CCenterOfTradeView::ShieldTip(SShield const& shield) const
{
    size_t const row = static_cast<size_t>(shield.m_nRow);
    size_t const slot = static_cast<size_t>(shield.m_nSlot);
    // Reads the country from m_CountryRows as the last FillShields left it. A slot past that row's
    // countries gives an empty tip.
    if (row >= m_CountryRows.size() || slot >= m_CountryRows[row].size())
    {
        return CToolTip();
    }
    CCountryTag const& tag = m_CountryRows[row][slot];
    CCountry const* const pCountry = gamelookups::CountryOf(tag);
    CCenterOfTrade const& center = *Center();
    CCountry const& player = *Player();
    if (pCountry == nullptr)
    {
        return CToolTip();
    }
    CToolTip tip;
    std::string main = pCountry->GetName().GetCharPtr();
    // An embargoed country shows only its name and the embargo text, with no figures.
    if (Embargoes(center, tag))
    {
        tip.m_MainText = CString(main.c_str());
        tip.m_SecondText = KeyString("COTEMBARGO");
        return tip;
    }
    CCoTMerchant const* const pRecord = center.GetMerchant(tag);
    main += "\n" + KeyWith("MERCHANT_SHIELD", "AMOUNT", Fixed(pRecord != nullptr ? pRecord->GetValue() : CFixedPoint()));
    tip.m_MainText = CString(main.c_str());
    CCountryTag const& playerTag = m_Panel.GetOwner().GetPlayer();
    // The player's own shield shows only its value, with no competing chance.
    if (tag.GetID() == playerTag.GetID())
    {
        return tip;
    }
    // The chance is followed by its breakdown: the base value, then the player's modifiers at
    // factor 1, plus the foreign one when the player does not own the seat, then the rival's
    // modifiers at factor -1, plus its foreign one when the rival does not own the seat.
    std::string second = KeyWith("COMPETE_MERCHANT", "CHANCE", Fixed(player.GetCompeteChance(&center, pCountry)));
    second += "\n" + BaseLine(CDefines::MERCHANT_COMPETE_CHANCE);
    second += KindLine(player.GetGlobalModifier(), "MERCHANT_COMPETE_CHANCE", 1);
    if (!SeatOwnedBy(center, playerTag))
    {
        second += KindLine(player.GetGlobalModifier(), "MERCHANT_FOREIGN_COMPETE_CHANCE", 1);
    }
    second += std::string("(") + pCountry->GetName().GetCharPtr() + ")\n";
    second += KindLine(pCountry->GetGlobalModifier(), "MERCHANT_COMPETE_CHANCE", -1);
    if (!SeatOwnedBy(center, tag))
    {
        second += KindLine(pCountry->GetGlobalModifier(), "MERCHANT_FOREIGN_COMPETE_CHANCE", -1);
    }
    tip.m_SecondText = CString(second.c_str());
    return tip;
}

CToolTip CCenterOfTradeView::SendTip() const
{
    CCenterOfTrade const& center = *Center();
    CCountry const& player = *Player();
    CToolTip tip;
    std::string const main = std::string(KeyString("SEND_MERCHANT").GetCharPtr()) + "(" +
                             KeyWith("SEND_MERCHANT_COST", "AMOUNT", Fixed(player.GetMerchantCost(&center))) + ")";
    tip.m_MainText = CString(main.c_str());
    // A player whose technology allows no monopoly and who holds all merchants short of it can place no more.
    if (!player.MayHaveMonopoly() && center.GetLevel(m_Panel.GetOwner().GetPlayer()) >= m_nMonopoly - 1)
    {
        return tip;
    }
    // The second text lists the placement chance, its base value and the player's modifier line.
    std::string second = std::string("\n") + KeyString("MERCHANT_PLACEMENT_CHANCE").GetCharPtr() + ": " +
                         Fixed(player.GetPlacementChance(&center)) + "\n";
    second += BaseLine(CDefines::MERCHANT_PLACEMENT_CHANCE);
    second += KindLine(player.GetGlobalModifier(), "MERCHANT_PLACEMENT_CHANCE", 1);
    tip.m_SecondText = CString(second.c_str());
    return tip;
}

CToolTip CCenterOfTradeView::EnrouteTip(size_t index) const
{
    CCoTMerchant const* const pOurs = Center()->GetMerchant(m_Panel.GetOwner().GetPlayer());
    if (pOurs == nullptr)
    {
        return CToolTip();
    }
    size_t position = 0;
    // The index-th enroute in GetEnroutes order matches icon j. A null entry at that index lets
    // the loop run on without a match, so it gives an empty tip.
    for (CCoTEnroute const* pEnroute : pOurs->GetEnroutes())
    {
        if (position++ == index && pEnroute != nullptr)
        {
            CText text = KeyText("MERCHANT_ARRIVE");
            text.Set(CString("DATE"), pEnroute->GetDate().GetLongRZ5String());
            CToolTip tip;
            tip.m_MainText = TextString(text);
            return tip;
        }
    }
    return CToolTip();
}
