// CGameSetup: the single-player choice and its start.
#include "views/frontend/gamesetup.h"

#include "engine/core/list.h"
#include "game/country/country.h"
#include "game/settings/gametext.h"
#include "game/world/bookmark.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/frontend/frontend.h"

namespace
{
char const CHOICE_KEY[] = "FE_CHOICE";

// The country of the tag; null for a tag whose id the game does not hold.
CCountry const* FindCountry(CCountryTag const& tag)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (pGame == nullptr || !tag.IsValid() || tag.GetID() < 0 ||
        static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}

// The first recommended country of the bookmark that the game knows.
CCountryTag FirstCountry(CBookmark const& bookmark)
{
    for (CCountryTag const& tag : bookmark.GetCountries())
    {
        if (FindCountry(tag) != nullptr)
        {
            return tag;
        }
    }
    return CCountryTag();
}
} // namespace

CGameSetup::CGameSetup(CFrontEnd* pFrontEnd, TWindow* pWindow)
    : CFrontEndView(pFrontEnd),
      m_pWindow(pWindow),
      m_StartGlue(*this, &CGameSetup::Start, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_BackGlue(*this, &CGameSetup::Back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    if (m_pWindow != nullptr)
    {
        if (TButton* const pStart = m_pWindow->GetButton(CString(START_BUTTON)))
        {
            pStart->Attach(&m_StartGlue);
        }
        if (TButton* const pBack = m_pWindow->GetButton(CString(BACK_BUTTON)))
        {
            pBack->Attach(&m_BackGlue);
        }
    }
    ResetScreen();
}

void CGameSetup::Initialize()
{
    ShowChoice();
}

void CGameSetup::Show()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Show();
    }
}

void CGameSetup::Hide()
{
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}

void CGameSetup::Update()
{
    // The start given, the game is launched from here: the front end hands over on its next frame.
    if (m_pFrontEnd->ReadyForGameStart())
    {
        m_pFrontEnd->LaunchGame(m_Country, m_Date);
    }
}

void CGameSetup::ResetScreen()
{
    m_Country = CCountryTag();
    m_Date = GetEarliestStartDate();
    CBookmarkDatabase* const pBookmarks = CBookmarkDatabase::AccessInstance();
    CBookmark const* pEarliest = nullptr;
    if (pBookmarks != nullptr)
    {
        for (CBookmark const& bookmark : pBookmarks->GetBookmarks())
        {
            if (IsStartDate(bookmark.GetDate()) && FirstCountry(bookmark).IsValid() &&
                (pEarliest == nullptr || bookmark.GetDate() < pEarliest->GetDate()))
            {
                pEarliest = &bookmark;
            }
        }
    }
    if (pEarliest != nullptr)
    {
        m_Country = FirstCountry(*pEarliest);
        m_Date = pEarliest->GetDate();
    }
    ShowChoice();
}

void CGameSetup::Start()
{
    if (m_Country.IsValid())
    {
        m_pFrontEnd->PreformeGameStart();
    }
}

void CGameSetup::Back()
{
    m_pFrontEnd->ChangeState(VIEW_MAIN_MENU);
}

void CGameSetup::ShowChoice()
{
    CInstantTextBox* const pLabel = m_pWindow != nullptr ? m_pWindow->GetInstantTextBox(CString(CHOICE_LABEL)) : nullptr;
    CCountry const* const pCountry = FindCountry(m_Country);
    if (pLabel == nullptr || pCountry == nullptr)
    {
        return;
    }
    CText text = KeyText(CHOICE_KEY);
    text.Set("COUNTRY", pCountry->GetName());
    text.Set("DATE", m_Date.GetRz5String());
    pLabel->ChangeString(TextString(text));
}
