// CPapacyView: the papacy window's entries, layout, bribes, shields and tooltips.
#include "views/country/papacyview.h"

#include "engine/core/reference.h"
#include "engine/session/session.h"
#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/staticmodifier.h"
#include "game/settings/gametext.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "views/gameui/gamelookups.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace
{
using gamelookups::CountryOf;
using gamelookups::ProvinceOf;

// The sign CostText appends after a price; it is passed to CString as the byte string it is.
constexpr char PAPACY_CURRENCY[] = "\xA4";

// Null when no game is running; every caller treats that as "nothing to show or do".
CPapacy const* Papacy()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? &pGame->AccessPapacy() : nullptr;
}

// A default CFixedPoint stands in when the defines are not loaded, so the tooltip still formats a
// number.
CFixedPoint DiplomacyDefine(CDefines::DiplomacyDefines index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint();
}

// The index of the object among the buttons; -1 when it is none of them.
int32_t IndexAmong(std::vector<TButton*> const& buttons, CGuiObject const* pObject)
{
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        // The vectors hold null in the slot of a widget the entry lacked, so without the null test
        // a null object would match the first such slot.
        if (pObject != nullptr && static_cast<CGuiObject const*>(buttons[i]) == pObject)
        {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}
} // namespace

// The close handler sits in the glue's first slot and the diplomacy and bribe handlers in its
// seventh; moving a handler to another slot changes which button event calls it.
CPapacyView::CPapacyView(CInGameIdler& idler)
    : m_Idler(idler),
      m_Window(idler.GetGui(), &idler.GetSet(), WINDOW),
      m_CloseGlue(*this, &CPapacyView::Close, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_DiplomacyGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CPapacyView::OpenDiplomacy,
                      nullptr),
      m_BribeGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CPapacyView::Bribe, nullptr)
{
    // Nothing gets bound without the window; the later methods cope with it through their null
    // checks on m_Window.Get().
    if (!m_Window.Exists())
    {
        // The idler logs the missing window itself.
        return;
    }
    // A failed bind is only logged, and construction carries on with the other button.
    if (!m_Window.Bind(CLOSE_BUTTON, m_CloseGlue))
    {
        NoteMissing(std::string(WINDOW) + "/" + CLOSE_BUTTON);
    }
    if (!m_Window.Bind(CONTROLLER_SHIELD, m_DiplomacyGlue))
    {
        NoteMissing(std::string(WINDOW) + "/" + CONTROLLER_SHIELD);
    }
}

CPapacyView::~CPapacyView()
{
    RemoveEntries();
}

// Helpers

CCardinal* CPapacyView::CardinalAt(size_t index)
{
    CPapacy const* const pPapacy = Papacy();
    if (pPapacy == nullptr)
    {
        return nullptr;
    }
    // The curia's list is only walked, so each lookup counts from the front: index 2 gives the
    // third cardinal, and any index past the end gives null.
    size_t i = 0;
    for (CCardinal* pCardinal : pPapacy->GetCardinals())
    {
        if (i++ == index)
        {
            return pCardinal;
        }
    }
    return nullptr;
}

CCountryTag CPapacyView::CuriaController()
{
    CPapacy const* const pPapacy = Papacy();
    return pPapacy != nullptr ? pPapacy->GetCuriaController() : CCountryTag();
}

CCountryTag CPapacyView::Player() const
{
    return m_Idler.GetPlayer();
}

bool CPapacyView::Alive(CGuiObject* pObject) const
{
    CRZ5Gui* const pGui = m_Idler.GetGui();
    // The idler's GUI must still be the current global one and must still know the object, so
    // pointers kept from an earlier GUI are never touched.
    return pObject != nullptr && pGui != nullptr && CGui::_pGui == pGui && pGui->IsValid(pObject) &&
           !pObject->IsKilled();
}

void CPapacyView::NoteMissing(std::string const& name) const
{
    if (m_Idler.GetGui() != nullptr)
    {
        m_Idler.ReportMissingName(name);
    }
}

bool CPapacyView::ReadPosition(char const* pName, CVector2<int>& position) const
{
    CRZ5Gui* const pGui = m_Idler.GetGui();
    // A type of that name that is not a position type counts as missing, just like an absent one.
    auto const* const pType =
        pGui != nullptr ? dynamic_cast<CPositionType const*>(pGui->GetGuiType(CString(pName))) : nullptr;
    if (pType == nullptr)
    {
        NoteMissing(pName);
        return false;
    }
    position = CVector2<int>(pType->GetPosition().x, pType->GetPosition().y);
    return true;
}

int32_t CPapacyView::RowStart(int32_t x0, int32_t count, int32_t dx)
{
    // Centres the row on x0, e.g. x0 = 400, count 5, dx 60: 4 * 60 * -0.5 = -120, start 280,
    // entries at 280..520; with count 0 the start is 430, but no entry is then placed.
    return static_cast<int32_t>(static_cast<float>(x0) +
                                static_cast<float>(count - 1) * static_cast<float>(dx) * -0.5f);
}

CString CPapacyView::CostText(CFixedPoint price)
{
    // One decimal for the entry's cost box; CashText gives the tooltip's whole number, e.g. 12.5
    // shows "12.5" plus the sign there and "12" or "13", as CString rounds, in the tooltip.
    return CString(price, 1) + CString(PAPACY_CURRENCY);
}

CString CPapacyView::CashText(CFixedPoint price)
{
    return CString(price, 0);
}

CString CPapacyView::ChanceText(int32_t chance)
{
    // e.g. 35 becomes "35%".
    return CString(chance) + CString("%");
}

// Showing

void CPapacyView::RemoveEntries()
{
    for (CFixedWindow* pEntry : m_Entries)
    {
        // Entries the GUI has already dropped are skipped; the rest are hidden before they are
        // killed.
        if (Alive(pEntry))
        {
            pEntry->Hide();
            pEntry->KillObject();
        }
    }
    // The vectors are emptied with the entries, so no stale button can still map to a cardinal
    // index.
    m_Entries.clear();
    m_VoteShields.clear();
    m_BribeButtons.clear();
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        pWindow->DeAttachedObjects();
    }
}

void CPapacyView::SetEntryText(CFixedWindow& entry, char const* pBox, CString const& text) const
{
    if (CTextBox* const pText = entry.GetTextBox(CString(pBox)))
    {
        pText->ChangeString(text);
    }
    else
    {
        NoteMissing(std::string(ENTRY_WINDOW) + "/" + pBox);
    }
}

void CPapacyView::FillEntry(CFixedWindow& entry, CCardinal const& cardinal, size_t index)
{
    CCountryTag const player = Player();
    // Paired with the cardinals by position: a missing widget still takes its place.
    m_VoteShields.resize(index + 1, nullptr);
    m_BribeButtons.resize(index + 1, nullptr);
    if (TButton* const pShield = entry.GetButton(CString(VOTE_SHIELD)))
    {
        // The shield carries the ID of the cardinal's controller as its custom value.
        pShield->SetCustomValue(cardinal.GetController().GetID());
        pShield->Attach(&m_DiplomacyGlue);
        m_VoteShields[index] = pShield;
    }
    else
    {
        NoteMissing(std::string(ENTRY_WINDOW) + "/" + VOTE_SHIELD);
    }
    if (TButton* const pBribe = entry.GetButton(CString(BRIBE_BUTTON)))
    {
        pBribe->Attach(&m_BribeGlue);
        m_BribeButtons[index] = pBribe;
    }
    else
    {
        NoteMissing(std::string(ENTRY_WINDOW) + "/" + BRIBE_BUTTON);
    }
    SetEntryText(entry, TITLE_TEXT, KeyString("CARDINAL_TITLE"));
    SetEntryText(entry, NAME_TEXT, cardinal.GetName());
    // A cardinal without a home shows an empty location.
    SetEntryText(entry, LOCATION_TEXT, cardinal.GetHome() != nullptr ? cardinal.GetHome()->GetName() : CString());
    SetEntryText(entry, CHANCE_TEXT, ChanceText(cardinal.GetBribeChance(player)));
    SetEntryText(entry, COST_TEXT, CostText(cardinal.GetBribePrice(player)));
}

void CPapacyView::Show()
{
    // Update inside Show counts one frame, so the count is reset again at the end as well.
    m_nUpdates = 0;
    m_Window.Show();
    m_Window.MoveToFront();
    // Old entries go before the early return, so a missing papacy leaves an empty window rather
    // than stale rows.
    RemoveEntries();
    CFixedWindow* const pWindow = m_Window.Get();
    CPapacy const* const pPapacy = Papacy();
    if (pWindow == nullptr || pPapacy == nullptr)
    {
        return;
    }
    CCountryTag const controller = pPapacy->GetCuriaController();
    if (TButton* const pShield = pWindow->GetButton(CString(CONTROLLER_SHIELD)))
    {
        pShield->SetCustomValue(controller.GetID());
    }
    if (CTextBox* const pLabel = pWindow->GetTextBox(CString(CURIA_LABEL)))
    {
        CText text = KeyText("CURR_CURIA_CONTROLLER");
        text.Set(CString("WHO"), controller.GetName());
        pLabel->ChangeString(TextString(text));
    }
    else
    {
        NoteMissing(std::string(WINDOW) + "/" + CURIA_LABEL);
    }
    CVector2<int> position;
    CVector2<int> offset;
    bool placed = ReadPosition(ENTRY_POSITION, position);
    // Both positions are always read, so each missing one gets logged; the row is only laid out
    // when both exist.
    placed = ReadPosition(ENTRY_OFFSET, offset) && placed;
    CRZ5Gui* const pGui = m_Idler.GetGui();
    if (placed && pGui != nullptr)
    {
        // The row is centred on the x of the position type with the offset's x as step; each entry
        // also moves down by the offset's y.
        int32_t x = RowStart(position.x, pPapacy->GetCardinals().GetCount(), offset.x);
        int32_t y = position.y;
        size_t index = 0;
        for (CCardinal* pCardinal : pPapacy->GetCardinals())
        {
            CFixedWindow* const pEntry = pGui->CreateFixedWindow(CString(ENTRY_WINDOW), &m_Idler.GetSet());
            if (pEntry == nullptr)
            {
                NoteMissing(ENTRY_WINDOW);
                // A window that cannot be made stops the row; the entries made so far stay, and
                // Update and the clicks work with them.
                break;
            }
            m_Entries.push_back(pEntry);
            // Attached as "Cardinal_0", "Cardinal_1" and so on, in the curia's order.
            pWindow->AttachObject(CString(std::string(ENTRY_PREFIX) + std::to_string(index)), pEntry);
            FillEntry(*pEntry, *pCardinal, index);
            pEntry->MoveTo(CVector2<short>(static_cast<short>(x), static_cast<short>(y)));
            pEntry->Show();
            x += offset.x;
            y += offset.y;
            ++index;
        }
    }
    // After the attachments: every entry's widget carries the scope for its tooltip.
    pWindow->SetScope(CString(SCOPE));
    pWindow->Show();
    // The bribe buttons get their enabled states at once instead of on the next frame.
    Update();
    m_nUpdates = 0;
}

void CPapacyView::Update()
{
    ++m_nUpdates;
    CCountryTag const player = Player();
    CPapacy const* const pPapacy = Papacy();
    if (pPapacy == nullptr)
    {
        return;
    }
    // Buttons and cardinals are walked in step and the walk stops when the buttons run out; a
    // cardinal past the last button is left alone.
    auto button = m_BribeButtons.begin();
    for (CCardinal const* pCardinal : pPapacy->GetCardinals())
    {
        if (button == m_BribeButtons.end())
        {
            break;
        }
        // Null slots and killed buttons are passed over, but the iterator still moves so the
        // pairing holds.
        if (*button != nullptr && Alive(*button))
        {
            if (pCardinal->CanBeBribedBy(player))
            {
                (*button)->Enable();
            }
            else
            {
                (*button)->Disable();
            }
        }
        ++button;
    }
}

// Clicks

void CPapacyView::Bribe(CGuiObject* pObject)
{
    int32_t const index = IndexAmong(m_BribeButtons, pObject);
    // The button's slot picks the cardinal at the same position of the current list.
    CCardinal* const pCardinal = index >= 0 ? CardinalAt(static_cast<size_t>(index)) : nullptr;
    CSession* const pSession = m_Idler.GetSession();
    if (pCardinal == nullptr || pSession == nullptr)
    {
        return;
    }
    auto* const pCommand = new CBribeCardinalCommand();
    pCommand->Set(Player(), CRef<CCardinal>(pCardinal));
    pSession->Post(pCommand, false);
}

void CPapacyView::OpenDiplomacy(CGuiObject* pObject)
{
    CFixedWindow* const pWindow = m_Window.Get();
    if (pObject == nullptr)
    {
        return;
    }
    CCountryTag country;
    // The controller's shield is tested first; any other object is looked up among the vote
    // shields.
    if (pWindow != nullptr && pObject == pWindow->GetButton(CString(CONTROLLER_SHIELD)))
    {
        country = CuriaController();
    }
    else
    {
        int32_t const index = IndexAmong(m_VoteShields, pObject);
        CCardinal const* const pCardinal = index >= 0 ? CardinalAt(static_cast<size_t>(index)) : nullptr;
        if (pCardinal == nullptr)
        {
            return;
        }
        country = pCardinal->GetController();
    }
    // A country without a capital of the map (or no country at all) has nothing to centre on.
    CCountry const* const pCountry = CountryOf(country);
    // A capital ID of zero or less means no capital, and the view then does nothing.
    CProvince* const pCapital = pCountry != nullptr && pCountry->GetCapital() > 0 ? ProvinceOf(pCountry->GetCapital())
                                                                                  : nullptr;
    if (pCapital == nullptr)
    {
        return;
    }
    // The old selection is cleared before the capital is selected and centred.
    m_Idler.DeselectAll();
    m_Idler.SelectProvince(pCapital);
    m_Idler.CenterToProvince(pCapital->GetID());
}

// Tooltips

CToolTip CPapacyView::GetToolTip(CGuiObject const* pObject) const
{
    CToolTip tip;
    CFixedWindow* const pWindow = m_Window.Get();
    if (pObject == nullptr)
    {
        return tip;
    }
    // The checks run in the order controller shield, vote shield, bribe button; any other object
    // gets the empty tooltip.
    if (pWindow != nullptr && pObject == pWindow->GetButton(CString(CONTROLLER_SHIELD)))
    {
        CText main = KeyText("PAPACY_CONTROLLER");
        main.Set(CString("NAME"), CuriaController().GetName());
        tip.m_MainText = TextString(main);
        CStaticModifierDataBase const* const pModifiers = CStaticModifierDataBase::AccessInstance();
        CStaticModifier const* const pCuria =
            pModifiers != nullptr ? pModifiers->GetStaticModifier(CString(CURIA_MODIFIER)) : nullptr;
        if (pCuria != nullptr)
        {
            // The curia modifier's description follows the benefit text only when that modifier
            // exists.
            tip.m_SecondText = KeyString("CURIA_BENEFIT") + pCuria->GetFullDescription();
        }
        return tip;
    }
    int32_t const vote = IndexAmong(m_VoteShields, pObject);
    if (vote >= 0)
    {
        if (CCardinal const* const pCardinal = CardinalAt(static_cast<size_t>(vote)))
        {
            CText main = KeyText("PAPAPCY_CARDINAL");
            main.Set(CString("WHO"), pCardinal->GetController().GetName());
            tip.m_MainText = TextString(main);
        }
        return tip;
    }
    int32_t const bribe = IndexAmong(m_BribeButtons, pObject);
    CCardinal const* const pCardinal = bribe >= 0 ? CardinalAt(static_cast<size_t>(bribe)) : nullptr;
    if (pCardinal == nullptr)
    {
        return tip;
    }
    CCountryTag const player = Player();
    bool const canBribe = pCardinal->CanBeBribedBy(player);
    // Three texts: a bribable cardinal gives "BRIBE_CARDINAL", one the player already controls
    // gives "CARDINAL_ALREADY_OURS", and any other case gives "CANT_AFFORD_BRIBE".
    bool const ours = !canBribe && pCardinal->GetController().GetID() == player.GetID();
    CText main = KeyText(canBribe ? "BRIBE_CARDINAL" : ours ? "CARDINAL_ALREADY_OURS" : "CANT_AFFORD_BRIBE");
    // Only the texts that name a price get CASH.
    if (!ours)
    {
        main.Set(CString("CASH"), CashText(pCardinal->GetBribePrice(player)));
    }
    tip.m_MainText = TextString(main);
    CText second = KeyText("CARDINAL_BRIBE_DESC");
    // The prestige defines are shown as percentages with one decimal, e.g. 0.05 becomes "5.0".
    second.Set(CString("GAIN"),
               CString(DiplomacyDefine(CDefines::BRIBE_SUCCESS_PRESTIGE).Get() * 100.0f, 1));
    second.Set(CString("LOSS"), CString(DiplomacyDefine(CDefines::BRIBE_FAIL_PRESTIGE).Get() * 100.0f, 1));
    tip.m_SecondText = TextString(second);
    return tip;
}
