// The game setup screen's rows: saved games and the players of a multiplayer lobby.
#include "views/frontend/setuprows.h"

#include "engine/session/largefile.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/gamesetup.h"
#include "views/frontend/setupsaves.h"
#include "views/ingame/savegames.h"

namespace
{
void SetRowText(TWindow* pWindow, char const* pName, CString const& text)
{
    // A null window or a missing box is passed over, so callers can hand in GetWindow() unchecked.
    if (CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pName)) : nullptr)
    {
        pBox->ChangeString(text);
    }
}

// The capital of the country the game holds under the tag; null without one.
CProvince const* CapitalOf(CCountryTag const& tag)
{
    CCountry const* const pCountry = CGameSetup::FindCountry(tag);
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // The capital must be a positive index below the province count: a capital of 0 or less gives
    // null even when province 0 exists.
    if (pCountry == nullptr || pGame == nullptr || pCountry->GetCapital() <= 0 ||
        static_cast<size_t>(pCountry->GetCapital()) >= pGame->GetProvinces().size())
    {
        return nullptr;
    }
    return pGame->GetProvince(pCountry->GetCapital());
}

void CentreOn(CProvince const* pProvince)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // Centring needs the game's graphics owner; before it exists the call does nothing.
    if (pProvince != nullptr && pGame != nullptr && pGame->GetGraphicsOwner() != nullptr)
    {
        pGame->GetGraphicsOwner()->CenterToProvince(pProvince);
    }
}
} // namespace

// CSavegameItem

CSavegameItem::CSavegameItem(CGui& gui, CGraphicsSet* pSet, std::string const& fileName, std::string const& path,
                             CGameSetup& setup)
    : CStandardlistboxItem(gui, pSet, CString(ROW_TYPE)),
      m_FileName(fileName),
      m_pSetup(&setup),
      m_ShieldGlue(*this, &CSavegameItem::Select, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_BoxGlue(*this, nullptr, &CSavegameItem::OnTicked, nullptr, nullptr)
{
    // An unreadable file gives a header with no date and no country, so the row is shown undated
    // with an empty shield.
    setupsaves::SSaveHeader const header = setupsaves::ReadSaveHeader(path);
    m_bDated = header.m_bDated;
    m_Date = header.m_Date;
    // The country code becomes a tag only when the country database exists; otherwise m_Country
    // keeps its default.
    if (!header.m_Country.empty() && CCountryDataBase::AccessInstance() != nullptr)
    {
        m_Country = CCountryDataBase::AccessInstance()->GetTag(header.m_Country.c_str());
    }
    TWindow* const pWindow = GetWindow();
    if (pWindow == nullptr)
    {
        return;
    }
    SetRowText(pWindow, TITLE, CString(Title(fileName).c_str()));
    // An undated save shows an empty date text.
    SetRowText(pWindow, DATE, m_bDated ? m_Date.GetLongRZ5String() : CString());
    if (TButton* const pShield = pWindow->GetButton(CString(SHIELD)))
    {
        // A shield without a known country gets custom value 0 and no glue, so clicking it reaches
        // no handler.
        bool const known = CGameSetup::IsCountrySet(m_Country);
        pShield->SetCustomValue(known ? m_Country.GetID() : 0);
        if (known)
        {
            pShield->Attach(&m_ShieldGlue);
        }
    }
    if (CCheckBox* const pBox = GetBox())
    {
        pBox->Attach(&m_BoxGlue);
    }
}

CSavegameItem::~CSavegameItem() = default; // the glues leave their widgets themselves

std::string CSavegameItem::Title(std::string const& fileName)
{
    // find gives npos when the extension is absent, and substr(0, npos) keeps the whole name:
    // "game" plus the extension gives "game", and "game" stays "game".
    return fileName.substr(0, fileName.find(savegames::EXTENSION));
}

CCheckBox* CSavegameItem::GetBox() const
{
    TWindow* const pWindow = GetWindow();
    return pWindow != nullptr ? pWindow->GetCheckbox(CString(BOX)) : nullptr;
}

void CSavegameItem::Select()
{
    // Only a row already chosen, with a known country, moves the local player and the map; a
    // failed capital lookup skips both.
    if (m_bSelected && CGameSetup::IsCountrySet(m_Country))
    {
        if (CProvince const* const pCapital = CapitalOf(m_Country))
        {
            m_pSetup->OnProvinceClicked(pCapital);
            CentreOn(pCapital);
        }
    }
    CCheckBox* const pBox = GetBox();
    // Whatever the branch above did, the box ends ticked; a box already down is left alone.
    if (pBox != nullptr && !pBox->IsDown())
    {
        pBox->SetDown();
    }
}

void CSavegameItem::OnTicked()
{
    // The screen gets the row's box, which is null when the row type has none.
    m_pSetup->SaveSelected(GetBox());
}

// CHumanItem

CHumanItem::CHumanItem(CGui& gui, CGraphicsSet* pSet, CHuman const& human, char const* pRowType)
    : CStandardlistboxItem(gui, pSet, CString(pRowType)),
      m_Human(human),
      m_ShieldGlue(*this, &CHumanItem::ShieldClicked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // The window may be null: SetRowText passes over it and the shield lookup checks it.
    TWindow* const pWindow = GetWindow();
    SetRowText(pWindow, NAME, human.GetName());
    if (TButton* const pShield = pWindow != nullptr ? pWindow->GetButton(CString(SHIELD)) : nullptr)
    {
        // The shield starts at 0, no country, until SetCountry gives one; unlike a save row's
        // shield it is attached whenever it exists.
        pShield->SetCustomValue(0);
        pShield->Attach(&m_ShieldGlue);
    }
}

CHumanItem::~CHumanItem() = default;

CString CHumanItem::ProgressText(float progress, bool done)
{
    // The cast truncates: a progress of 0.999 gives 99, so 100 shows only from exactly 1.0.
    int32_t const percent = static_cast<int32_t>(progress * 100.0f);
    CText text = KeyText("SAVE_PROG");
    text.Set("VALUE", CString(percent));
    // The leading code is chosen by done, and a fixed code closes the text.
    return CString(done ? "\xA7G" : "\xA7Y") + TextString(text) + CString("\xA7W");
}

void CHumanItem::SetCountry(CCountryTag const& country)
{
    // The held human is updated before any widget, so GetHuman carries the country even when the
    // row has no window.
    m_Human.SetCountryTag(country);
    TWindow* const pWindow = GetWindow();
    if (TButton* const pShield = pWindow != nullptr ? pWindow->GetButton(CString(SHIELD)) : nullptr)
    {
        // A country that is not set puts the shield back to 0.
        pShield->SetCustomValue(CGameSetup::IsCountrySet(country) ? country.GetID() : 0);
    }
    CCountry const* const pCountry = CGameSetup::FindCountry(country);
    // Without a found country the bare name is shown; with one it reads like "Player (Country)".
    SetRowText(pWindow, NAME,
               pCountry != nullptr ? m_Human.GetName() + CString(" (") + pCountry->GetName() + CString(")")
                                   : m_Human.GetName());
}

void CHumanItem::SetSave(std::unique_ptr<CLargefileHandler> pTransfer)
{
    // Assigning destroys any previous transfer; a null argument just drops it and leaves the last
    // progress text on the row.
    m_pTransfer = std::move(pTransfer);
    if (m_pTransfer != nullptr)
    {
        ShowProgress(m_pTransfer->GetProgress(), m_pTransfer->IsDone());
    }
}

void CHumanItem::ShowProgress(float progress, bool done)
{
    SetRowText(GetWindow(), PROGRESS, ProgressText(progress, done));
}

TButton* CHumanItem::GetButton(char const* pName) const
{
    TWindow* const pWindow = GetWindow();
    return pWindow != nullptr ? pWindow->GetButton(CString(pName)) : nullptr;
}

void CHumanItem::ShieldClicked()
{
    // A player without a country, or a country without a valid capital, leaves the map where it
    // is.
    CentreOn(CapitalOf(m_Human.GetCountryTag()));
}
