// CEventWindow: the event popup's making, its option buttons, the player's and the automatic choice, and the event
// texts with their placeholders.
#include "views/country/eventwindow.h"

#include <algorithm>

#include "engine/app/sound.h"
#include "engine/session/session.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/province/province.h"
#include "game/rules/advisortype.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/script/event.h"
#include "game/settings/gametext.h"
#include "game/world/advisor.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "views/gameui/gamelookups.h"
#include "views/gameui/rz5gui.h"

namespace
{
// The advisor types an event text names, each under its own parameter.
constexpr char const* ADVISOR_PARAMETERS[][2] = {
    {"theologian", "THEOLOGIAN"},
    {"philosopher", "PHILOSOPHER"},
    {"natural_scientist", "NATURAL_SCIENTIST"},
    {"artist", "ARTIST"},
    {"statesman", "STATESMAN"},
    {"treasurer", "TREASURER"},
    {"naval_reformer", "NAVAL_REFORMER"},
    {"army_reformer", "ARMY_REFORMER"},
    {"trader", "TRADER"},
    {"spymaster", "SPYMASTER"},
    {"colonial_governor", "COLONIAL_GOVERNOR"},
    {"diplomat", "DIPLOMAT"},
};

// Looks the name up among the GUI types and reads its position. A missing name, or a type that is
// not a position type, is reported and gives (0, 0), so buttons placed from it start at the
// origin.
CPoint<int> PositionOf(CRZ5Gui& gui, char const* pName)
{
    auto const* const pType = dynamic_cast<CPositionType const*>(gui.GetGuiType(CString(pName)));
    if (pType == nullptr)
    {
        gui.ReportMissingName(CString(pName));
        return CPoint<int>(0, 0);
    }
    return pType->GetPosition();
}

// Plays the sound only when the sound system exists and the name resolves to an id of 0 or more.
// Otherwise it does nothing.
void PlaySound(char const* pName)
{
    CSound* const pSound = CSound::AccessInstance();
    int const id = CSound::GetIdFromName(CString(pName), false);
    if (pSound != nullptr && id >= 0)
    {
        pSound->Play(id);
    }
}

// Province numbers index the game's array directly. 0, negatives and numbers past the end give
// null, so callers treat them as no province. For example, province 5 in an array of 10 gives
// provinces[5].
CProvince* ProvinceOf(CCurrentGameState const& game, int32_t province)
{
    CArray<CProvince*> const& provinces = game.GetProvinces();
    return province > 0 && static_cast<size_t>(province) < provinces.size() ? provinces[static_cast<size_t>(province)]
                                                                             : nullptr;
}

// Sets COUNTRY every time. MONARCH, CAPITAL and COUNTRY_RELIGION are set only when the country has
// a monarch, a capital province and a religion; otherwise those parameters are left unset.
void SetCountryParameters(CText& text, CCurrentGameState const& game, CCountry const& country)
{
    text.Set(CString("COUNTRY"), country.GetName());
    if (CMonarch const* const pMonarch = country.GetCurrentMonarch())
    {
        text.Set(CString("MONARCH"), pMonarch->GetName());
    }
    if (CProvince const* const pCapital = ProvinceOf(game, country.GetCapital()))
    {
        text.Set(CString("CAPITAL"), pCapital->GetName());
    }
    if (CReligion const* const pReligion = country.GetReligion())
    {
        text.Set(CString("COUNTRY_RELIGION"), pReligion->GetName());
    }
    // A later advisor of a type hides an earlier one: the text names the last one at court.
    for (CAdvisor const* const pAdvisor : country.GetCourt())
    {
        if (pAdvisor == nullptr || pAdvisor->GetType() == nullptr)
        {
            continue;
        }
        for (auto const& [pType, pParameter] : ADVISOR_PARAMETERS)
        {
            // Matches the advisor's type key against the first column of the table and fills the
            // parameter named in the second column.
            if (pAdvisor->GetType()->GetKey() == CString(pType))
            {
                text.Set(CString(pParameter), pAdvisor->GetName());
            }
        }
    }
}
} // namespace

// Copies the scope and sets the automatic choice two months after today's game date. Then it
// builds the window: title and description with their placeholders filled, one button per option,
// and the background grown to fit. The sound and the registration with the idler happen even if
// the window could not be made. The destructor undoes the registration in either case.
CEventWindow::CEventWindow(CRZ5Gui& gui, CGraphicsSet& set, CRZ5Idler& idler, CEvent const& event,
                           CEventScope const& scope)
    : m_pGui(&gui),
      m_pIdler(&idler),
      m_pEvent(&event),
      m_Scope(scope),
      m_OptionGlue(*this, &CEventWindow::Select, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    m_Scope.MakeStandAlone();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Without a game state the date starts from a default date. Either way Update posts option 0
    // once the game date passes this date plus two months.
    m_AutoChoiceDate = pGame != nullptr ? pGame->GetDate() : CRZ5Date();
    m_AutoChoiceDate.AddMonths(2);
    m_pWindow = gui.CreateFixedWindow(CString(WINDOW_TYPE), &set);
    if (m_pWindow != nullptr)
    {
        if (CTextBox* const pTitle = m_pWindow->GetTextBox(CString("Title")))
        {
            pTitle->ChangeString(GetString(m_Scope, event.GetTitle()));
        }
        if (CTextBox* const pDescription = m_pWindow->GetTextBox(CString("Description")))
        {
            pDescription->ChangeString(GetString(m_Scope, event.GetDesc()));
        }
        MakeOptionButtons();
        GrowBackground();
        m_pWindow->Show();
    }
    PlaySound(OPEN_SOUND);
    // Paired with RemoveEventInWindow in the destructor, so the idler knows this event is on
    // screen for the window's whole life.
    idler.AddEventInWindow(&event);
}

CEventWindow::~CEventWindow()
{
    m_pIdler->RemoveEventInWindow(m_pEvent);
    if (m_pWindow != nullptr && m_pGui->IsValid(m_pWindow))
    {
        // The option buttons are attached to the window and go with it.
        m_pWindow->KillWindow();
    }
}

// Button n goes at start + n × offset. With start (10, 100) and offset (0, 30), option 2 sits at
// (10, 160). Each button is attached to the window under OPTION_NAME followed by its index and
// given its own scope string. A failed creation stops the loop, so later options get no button.
// The buttons made keep index n equal to option n, which Select relies on.
void CEventWindow::MakeOptionButtons()
{
    CPoint<int> const start = PositionOf(*m_pGui, OPTION_START);
    CPoint<int> const offset = PositionOf(*m_pGui, OPTION_OFFSET);
    int32_t const options = m_pEvent->GetNoOfOptions();
    for (int32_t n = 0; n < options; ++n)
    {
        CButtonStandard* const pButton = m_pGui->CreateButtonStandard(CString(OPTION_BUTTON_TYPE));
        if (pButton == nullptr)
        {
            return;
        }
        CEventOption const& option = *m_pEvent->GetOptions()[static_cast<size_t>(n)];
        pButton->SetText(GetString(m_Scope, option.GetName()), pButton->GetFont());
        pButton->MoveTo(CVector2<short>(static_cast<short>(start.x + n * offset.x),
                                        static_cast<short>(start.y + n * offset.y)));
        m_pWindow->AttachObject(CString(OPTION_NAME) + CString(std::to_string(n).c_str()), pButton);
        pButton->SetScope(OptionScope(*m_pEvent, n, m_Scope));
        pButton->Attach(&m_OptionGlue);
        m_OptionButtons.push_back(pButton);
    }
}

void CEventWindow::GrowBackground()
{
    int32_t const options = m_pEvent->GetNoOfOptions();
    CButtonDrag* const pBackground = m_pWindow->GetBackground();
    // Two options fit the base frame. Only a third or later option needs extra height, and without
    // a background picture there is nothing to resize.
    if (options <= 2 || pBackground == nullptr || pBackground->GetPicture() == nullptr)
    {
        return;
    }
    CPoint<int> const offset = PositionOf(*m_pGui, OPTION_OFFSET);
    CVector2<int> const size = m_pWindow->GetSize();
    // Many options would grow the frame past the screen: it stops at the screen's height.
    int32_t const screen = m_pGui->GetGraphics().GetResolution().y;
    // Each option past two adds one offset.y. For example, height 300, four options and offset.y
    // 40 give 380, capped at the larger of the frame's height and the screen's. When the screen is
    // shorter than the frame, the cap is the frame's own height, so it does not grow.
    int32_t const height = std::min(size.y + (options - 2) * offset.y, std::max(size.y, screen));
    CVector2<short> const grown(static_cast<short>(size.x), static_cast<short>(height));
    pBackground->GetPicture()->SetSize(grown);
}

// Answers whether the window should stay. It answers false once a choice is posted, or once the
// automatic date has strictly passed, in which case it first posts option 0. Otherwise it answers
// the open flag.
bool CEventWindow::Update()
{
    if (m_bPosted)
    {
        return false;
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr && pGame->GetDate() > m_AutoChoiceDate)
    {
        Post(0);
        return false;
    }
    return m_bOpen;
}

// All option buttons share one glue, so the clicked option is found as the button under the mouse.
// Clicks after the window closed or posted are ignored.
void CEventWindow::Select()
{
    if (!m_bOpen || m_bPosted)
    {
        return;
    }
    for (size_t n = 0; n < m_OptionButtons.size(); ++n)
    {
        if (m_OptionButtons[n]->IsMouseOver())
        {
            Post(static_cast<int32_t>(n));
            return;
        }
    }
}

void CEventWindow::Post(int32_t option)
{
    // One choice per window: a click and the automatic choice falling between two passes post only the first.
    if (m_bPosted)
    {
        return;
    }
    // The flags are set before the session is checked. Without a session the window still closes
    // and no command is sent.
    m_bPosted = true;
    m_bOpen = false;
    CSession* const pSession = m_pIdler->GetSession();
    if (pSession == nullptr)
    {
        return;
    }
    auto* const pCommand = new CSelectEventOptionCommand();
    pCommand->Set(*m_pEvent, m_Scope, option);
    pSession->Post(pCommand, false);
}

// Joins the event's id, the option index, the scope's seed and its province with underscores. For
// example, event 12, option 1, seed 7 and province 300 give "12_1_7_300".
CString CEventWindow::OptionScope(CEvent const& event, int32_t option, CEventScope const& scope)
{
    std::string const text = std::to_string(static_cast<uint32_t>(event.GetID().GetID())) + "_" +
                             std::to_string(option) + "_" + std::to_string(scope.GetSeed()) + "_" +
                             std::to_string(scope.GetProvince());
    return CString(text.c_str());
}

// Builds the text from the key. Without a game state it comes back with no parameters set. The
// country is the scope's own country, or failing that the scope province's controller. YEAR is set
// whenever a game state exists, and PROVINCENAME and PROVINCECULTURE only when the scope names a
// valid province.
CString CEventWindow::GetString(CEventScope const& scope, CString const& key)
{
    CText text = KeyText(key);
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return TextString(text);
    }
    CProvince const* const pProvince = ProvinceOf(*pGame, scope.GetProvince());
    CCountry const* pCountry = gamelookups::CountryOf(scope.GetCountry());
    if (pCountry == nullptr && pProvince != nullptr)
    {
        pCountry = gamelookups::CountryOf(pProvince->GetController());
    }
    if (pCountry != nullptr)
    {
        SetCountryParameters(text, *pGame, *pCountry);
    }
    text.Set(CString("YEAR"), NumberText("%d", pGame->GetDate().GetYear()));
    if (pProvince != nullptr)
    {
        text.Set(CString("PROVINCENAME"), pProvince->GetName());
        if (CCulture const* const pCulture = pProvince->GetCulture())
        {
            text.Set(CString("PROVINCECULTURE"), pCulture->GetName());
        }
    }
    return TextString(text);
}
