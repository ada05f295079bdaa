// CGameSetup: the single-player choice and its start.
#include "views/frontend/gamesetup.h"

#include <string>
#include <string_view>

#include "engine/app/sound.h"
#include "engine/core/list.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "game/commands/setupcommands.h"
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
      m_BackGlue(*this, &CGameSetup::Back, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_DateGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CGameSetup::ChangeDate, nullptr)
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
        if (TWindow* const pDates = m_pWindow->GetSubWindow(CString(DATE_WIDGET)))
        {
            for (SDateStep const& step : DATE_STEPS)
            {
                if (TButton* const pButton = pDates->GetButton(CString(step.m_pButton)))
                {
                    pButton->Attach(&m_DateGlue);
                }
            }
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
    FollowGameDate();
    // The start command executed, the game is launched from here while it may still start: the front end hands over
    // on its next frame.
    if (m_pFrontEnd->ReadyForGameStart() && MayStart())
    {
        m_pFrontEnd->LaunchGame(m_Country, m_Date);
    }
}

void CGameSetup::ResetScreen()
{
    m_Country = CCountryTag();
    m_Date = GetEarliestStartDate();
    if (CCurrentGameState* const pGame = CCurrentGameState::AccessInstance())
    {
        m_LastGameDate = pGame->GetDate();
    }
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
    ShowDate();
}

CRZ5Date CGameSetup::CapDate(CRZ5Date const& date)
{
    if (date < GetEarliestStartDate())
    {
        return GetEarliestStartDate();
    }
    if (GetLatestStartDate() < date)
    {
        return GetLatestStartDate();
    }
    return date;
}

CRZ5Date CGameSetup::StepDate(CRZ5Date const& date, char const* pButton)
{
    CRZ5Date moved = date;
    for (SDateStep const& step : DATE_STEPS)
    {
        if (pButton != nullptr && std::string_view(pButton) == step.m_pButton)
        {
            moved.AddYears(step.m_nYears);
            moved.AddMonths(step.m_nMonths);
            moved.AddDays(step.m_nDays);
        }
    }
    return moved;
}

CVector2<int32_t> CGameSetup::FirstShortcutShield(CVector2<int32_t> const& shieldPosition,
                                                  CVector2<int32_t> const& shieldOffset, int32_t screenWidth,
                                                  int32_t screenHeight, int32_t countries)
{
    return CVector2<int32_t>(shieldPosition.x + screenWidth / 2 - shieldOffset.x * countries / 2,
                             shieldPosition.y + screenHeight);
}

bool CGameSetup::CanStart(bool busy, bool multiplayer, std::vector<CCountryTag> const& humanCountries,
                          std::function<bool(CCountryTag const&)> const& countryExists)
{
    if (busy || humanCountries.empty())
    {
        return false;
    }
    for (CCountryTag const& country : humanCountries)
    {
        if (!country.IsValid() || !countryExists(country))
        {
            return false;
        }
    }
    return !multiplayer || humanCountries.size() >= 2;
}

void CGameSetup::ChangeDate(CGuiObject* pButton)
{
    if (pButton == nullptr)
    {
        return;
    }
    CRZ5Date const moved = StepDate(m_Date, pButton->GetName().GetCharPtr());
    if (moved == m_Date)
    {
        return;
    }
    int const nSound = CSound::GetIdFromName(CString(m_Date < moved ? FORWARD_SOUND : BACK_SOUND), true);
    if (nSound >= 0 && CSound::AccessInstance() != nullptr)
    {
        CSound::AccessInstance()->Play(nSound);
    }
    if (CSession* const pSession = m_pFrontEnd->GetSession())
    {
        pSession->Post(new CClearBookmark());
        pSession->Post(new CSetHistoryDate(CapDate(moved)));
    }
}

void CGameSetup::FollowGameDate()
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    if (pGame == nullptr || pGame->GetDate() == m_LastGameDate)
    {
        return;
    }
    m_LastGameDate = pGame->GetDate();
    m_Date = CapDate(m_LastGameDate);
    ShowChoice();
    ShowDate();
}

void CGameSetup::ShowDate()
{
    TWindow* const pDates = m_pWindow != nullptr ? m_pWindow->GetSubWindow(CString(DATE_WIDGET)) : nullptr;
    if (pDates == nullptr)
    {
        return;
    }
    if (CInstantTextBox* const pYear = pDates->GetInstantTextBox(CString(YEAR_TEXT)))
    {
        pYear->ChangeString(CString(m_Date.GetYear()));
    }
    if (CInstantTextBox* const pDayMonth = pDates->GetInstantTextBox(CString(DAY_MONTH_TEXT)))
    {
        // The day of the month and the month's localised name.
        std::string const month = m_Date.GetMonthString(CRZ5Date::LONG_NAME).GetString().GetString();
        pDayMonth->ChangeString(CString(std::to_string(m_Date.GetDayOfMonth() + 1) + " " + month));
    }
}

bool CGameSetup::MayStart() const
{
    return CanStart(false, false, {m_Country}, [](CCountryTag const& country) {
        CCountry const* const pCountry = FindCountry(country);
        return pCountry != nullptr && pCountry->Exists();
    });
}

uint32_t CGameSetup::NewSeed(double seconds)
{
    if (!(seconds > 0.0))
    {
        return 0;
    }
    if (seconds >= 4294967295.0)
    {
        return 4294967295u;
    }
    return static_cast<uint32_t>(seconds);
}

void CGameSetup::Start()
{
    CSession* const pSession = m_pFrontEnd->GetSession();
    if (!MayStart() || pSession == nullptr)
    {
        return;
    }
    // The seed travels as its 32 bits; every machine takes it from the command.
    CSystem* const pSystem = CSystem::AccessInstance();
    uint32_t const seed = NewSeed(pSystem != nullptr ? pSystem->GetTime() : 0.0);
    pSession->Post(new CSetRandomSeed(static_cast<int32_t>(seed), 0));
    pSession->Post(new CStartGame());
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
