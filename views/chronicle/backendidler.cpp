// CBackEndIdler: the chronicle's screen, its king list with the reigns' texts, its frame and its way out.
#include "views/chronicle/backendidler.h"

#include <algorithm>
#include <map>

#include "engine/app/music.h"
#include "engine/system/log.h"
#include "engine/text/textbuffer.h"
#include "game/chronicle/chroniclerecords.h"
#include "game/chronicle/chronicleworld.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/history/historyentry.h"
#include "game/map/map.h"
#include "game/messages/messagehandler.h"
#include "game/rules/government.h"
#include "game/rules/graphicalculturetype.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/graphicsowner.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/map/rz5camera.h"

namespace
{
// The display window's view, as every screen of the game sets it up.
constexpr float CHRONICLE_FIELD_OF_VIEW = 0.785f;
// Near and far planes of the display window built in RestoreDeviceObjects.
constexpr float CHRONICLE_NEAR_PLANE = 8.0f;
constexpr float CHRONICLE_FAR_PLANE = 250.0f;
// Camera size used when there is no graphics device, so the idler can still be built without a
// screen.
constexpr int32_t CHRONICLE_SCREENLESS_WIDTH = 1024;
constexpr int32_t CHRONICLE_SCREENLESS_HEIGHT = 768;
// The cursors while the game is reset and afterwards.
constexpr int32_t CHRONICLE_BUSY_CURSOR = 1;
constexpr int32_t CHRONICLE_NORMAL_CURSOR = 0;

// Null when there is no game state or no country for the player.
CCountry* PlayerCountry()
{
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    return pState != nullptr ? CountryOfCurrentGame(pState->GetPlayer()) : nullptr;
}

// Does nothing when the row has no window or no text box of that name.
void SetRowText(CStandardlistboxItem& row, char const* pBox, CString const& text)
{
    TWindow* const pWindow = row.GetWindow();
    if (CInstantTextBox* const pText = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pBox)) : nullptr)
    {
        pText->ChangeString(text);
    }
}

// The screen's own way of taking a picture, else the device's front buffer; none without a device.
CScreenshots::CCapture ScreenCapture(SBackEndScreen const& screen)
{
    // The capture is tested as a boolean: a set one wins; otherwise an empty CCapture is returned
    // when there is no GUI.
    if (screen.m_Capture)
    {
        return screen.m_Capture;
    }
    return screen.m_pGui != nullptr ? CScreenshots::FrontBufferCapture(screen.m_pGui->GetGraphics())
                                    : CScreenshots::CCapture();
}

// An empty string stands in for a missing window or box, so each reign's entry in m_ShownLines
// always has three fields.
CString RowText(CStandardlistboxItem& row, char const* pBox)
{
    TWindow* const pWindow = row.GetWindow();
    CInstantTextBox* const pText = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pBox)) : nullptr;
    return pText != nullptr ? pText->GetText() : CString();
}
} // namespace

// m_pCamera reads m_pGraphics while it is built, and members are set up in their declared order,
// so m_pGraphics has to stay declared before m_pCamera. The exit glue binds Exit with no
// arguments.
CBackEndIdler::CBackEndIdler(SBackEndScreen const& screen)
    : m_pGui(screen.m_pGui),
      m_pGraphics(screen.m_pGui != nullptr ? &screen.m_pGui->GetGraphics() : nullptr),
      m_pSession(screen.m_pSession),
      m_ResetGame(screen.m_ResetGame),
      m_pCamera(m_pGraphics != nullptr
                    ? std::make_unique<CRZ5Camera>(*m_pGraphics)
                    : std::make_unique<CRZ5Camera>(CHRONICLE_SCREENLESS_WIDTH, CHRONICLE_SCREENLESS_HEIGHT)),
      m_ExitGlue(*this, &CBackEndIdler::Exit, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_Screenshots(screen.m_UserFolder, ScreenCapture(screen))
{
    // Map and game objects that report to their graphics owner reach the chronicle, not the screen it replaced.
    if (CMap* const pMap = CMap::AccessInstance())
    {
        pMap->SetGraphicsOwner(this);
    }
    if (CCurrentGameState* const pState = CCurrentGameState::AccessInstance())
    {
        pState->SetGraphicsOwner(this);
    }
    // Messages stay off until Exit turns them back on.
    CMessageHandler::AccessInstance().Disable();
}

// The panel, drawn from m_Set, goes before the display window that holds m_Set.
CBackEndIdler::~CBackEndIdler()
{
    m_pWindow.reset();
    if (m_pDisplayWindow != nullptr && m_pGraphics != nullptr)
    {
        m_pGraphics->DeleteDisplayWindow(m_pDisplayWindow);
    }
    graphicsowner::LetGo(this);
}

// An empty tag when there is no game state.
CCountryTag CBackEndIdler::GetPlayer()
{
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    return pState != nullptr ? pState->GetPlayer() : CCountryTag();
}

void CBackEndIdler::RestoreDeviceObjects()
{
    // No music of its own is shipped: the chronicle is read in silence.
    if (CMusic* const pMusic = CMusic::AccessInstance())
    {
        pMusic->Stop();
    }
    // The display window is made once, and only when there is a graphics device; FreeDeviceObjects
    // clears it so the next restore makes a fresh one at the current resolution.
    if (m_pDisplayWindow == nullptr && m_pGraphics != nullptr)
    {
        CPoint<int> const resolution = m_pGraphics->GetResolution();
        // The aspect ratio divides by 1 instead when the height is zero.
        m_pDisplayWindow = m_pGraphics->CreateDisplayWindow(
            CRect<unsigned short>(0, 0, static_cast<unsigned short>(resolution.x),
                                  static_cast<unsigned short>(resolution.y)),
            CVector3<float>(0.0f, 0.0f, -3.0f), CVector3<float>(0.0f, 0.0f, 0.0f), CVector3<float>(0.0f, 0.0f, 1.0f),
            false, CHRONICLE_FIELD_OF_VIEW,
            static_cast<float>(resolution.x) / static_cast<float>(resolution.y > 0 ? resolution.y : 1),
            CHRONICLE_NEAR_PLANE, CHRONICLE_FAR_PLANE, true);
        if (m_pDisplayWindow != nullptr)
        {
            // Adding m_Set lets the panel and the list rows created on it show in this window.
            m_pDisplayWindow->AddSet(&m_Set);
        }
    }
    // The panel is rebuilt after the base restore each time devices come back.
    CRZ5Idler::RestoreDeviceObjects();
    BuildScreen();
}

void CBackEndIdler::BuildScreen()
{
    // Cleared so that a rebuild does not append a second copy of the list's text.
    m_ShownLines.clear();
    m_pWindow = std::make_unique<CPanelWindow>(m_pGui, &m_Set, WINDOW);
    // A missing window is logged only when a GUI exists; the panel is still shown and bound either
    // way.
    if (m_pGui != nullptr && !m_pWindow->Exists())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface has no window " << WINDOW << std::endl;
    }
    m_pWindow->Show();
    m_pWindow->Bind("Exit", m_ExitGlue);
    CFixedWindow* const pWindow = m_pWindow->Get();
    CCountry const* const pCountry = PlayerCountry();
    // Without a window or a player country the screen stays bare: no background, shields, texts or
    // king list.
    if (pWindow == nullptr || pCountry == nullptr)
    {
        return;
    }
    if (CRZIcon* const pBackground = pWindow->GetIcon(CString("Background")))
    {
        if (CGraphicalCultureType const* const pCulture = pCountry->GetGraphicalCulture())
        {
            // The sprite name is the prefix plus the culture's name; with no culture the
            // background keeps its sprite.
            pBackground->ChangeSprite(CString(BACKGROUND_PREFIX) + pCulture->GetName());
        }
        pBackground->Show();
        pBackground->MoveToBack();
    }
    // The background's new picture was made after the button's: the button comes forward again.
    if (TButton* const pExit = pWindow->GetButton(CString("Exit")))
    {
        pExit->MoveToFront();
    }
    for (char const* pName : {"player_shield", "player_shield_right"})
    {
        if (CRZIcon* const pShield = pWindow->GetIcon(CString(pName)))
        {
            // Both shields get the player's country tag id as their custom value.
            pShield->SetCustomValue(pCountry->GetCountryTag().GetID());
            pShield->MoveToFront();
        }
    }
    SetText("country_value", pCountry->GetName());
    SetText("reputation_value", pCountry->GetBadboyDescription());
    SetText("prestige_value", pCountry->GetPrestigeDescription());
    FillKingList();
}

// Each shown reign adds rows in this order: a name and dates row, a rule row, then one row per
// wrapped text line. m_ShownLines keeps a plain copy: name|date|end date for the first, "-" for
// the rule, and each text line as it stands.
void CBackEndIdler::FillKingList()
{
    CFixedWindow* const pWindow = m_pWindow->Get();
    CStandardlistbox* const pList = pWindow->GetListbox(CString(KING_LIST));
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    CCountry* const pCountry = PlayerCountry();
    if (pList == nullptr || m_pGui == nullptr)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The window " << WINDOW << " has no list " << KING_LIST
                                                    << std::endl;
        return;
    }
    // A reign's row, its rule and its text lines are of different heights: each row takes its own, and the rows past
    // the list's height wait for its scroll bar.
    pList->UseVariableSizeItems();
    // Every reign's data is merged before any text is asked of it.
    std::map<uint32_t, CBackEndData> data = BuildKingData(*pState);
    for (auto& entry : data)
    {
        entry.second.MergeData();
    }
    CGameChronicleWorld const world(pState->GetPlayer());
    auto const* const pHistory = dynamic_cast<CHistoryEntry const*>(pCountry->GetHistory());
    CArray<CMonarch*> const monarchs = pCountry->GetAllMonarchs();
    for (size_t index = 0; index < monarchs.size(); ++index)
    {
        CMonarch const* const pMonarch = monarchs[index];
        if (pMonarch == nullptr)
        {
            continue;
        }
        CRZ5Date const accession = CCountry::FindInauguration(pMonarch, pHistory);
        // Null monarchs and reigns that began before FIRST_SHOWN_YEAR get no rows.
        if (accession.GetYear() < FIRST_SHOWN_YEAR)
        {
            continue;
        }
        auto* const pRow = new CStandardlistboxItem(*m_pGui, &m_Set, CString(KING_ROW));
        auto* const pRule = new CStandardlistboxItem(*m_pGui, &m_Set, CString(KING_RULE_ROW));
        SetRowText(*pRow, "name", ShownName(pMonarch->GetName(), pMonarch->IsRegent()));
        SetRowText(*pRow, "Date", accession.GetLongRZ5String());
        CGovernment const* const pGovernment = pCountry->GetGovernment();
        CString const title = pGovernment != nullptr ? pGovernment->GetRulerTitle(pMonarch->IsFemale()) : CString();
        // operator[] on the map adds a default CBackEndData for a monarch with no entry, so every
        // shown reign gets a text.
        CString const text = data[pMonarch->GetID().GetID()].GetString(pMonarch->GetName(), title,
                                                                        pMonarch->IsFemale(), pMonarch->IsRegent(),
                                                                        world);
        // The end date is the next monarch's accession; the last reign is given none.
        if (index + 1 < monarchs.size() && monarchs[index + 1] != nullptr)
        {
            SetRowText(*pRow, "EndDate", CCountry::FindInauguration(monarchs[index + 1], pHistory).GetLongRZ5String());
        }
        m_ShownLines.push_back(std::string(RowText(*pRow, "name").GetCharPtr()) + "|" +
                               RowText(*pRow, "Date").GetCharPtr() + "|" + RowText(*pRow, "EndDate").GetCharPtr());
        m_ShownLines.push_back("-");
        pList->Add(pRow, true);
        pList->Add(pRule, true);
        for (CString const& line : ShownLines(Wrap(text)))
        {
            auto* const pLine = new CStandardlistboxItem(*m_pGui, &m_Set, CString(TEXT_ROW));
            SetRowText(*pLine, "text", line);
            m_ShownLines.push_back(line.GetCharPtr());
            pList->Add(pLine, true);
        }
    }
    pList->Show();
}

// A throwaway text row is built only to read its box's font and maximum width, then killed;
// without such a box the font stays null and the width stays 0.
CString CBackEndIdler::Wrap(CString const& text) const
{
    CFont* pFont = nullptr;
    int32_t width = 0;
    {
        CStandardlistboxItem measure(*m_pGui, nullptr, CString(TEXT_ROW));
        SetRowText(measure, "text", CString());
        TWindow* const pWindow = measure.GetWindow();
        if (CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString("text")) : nullptr)
        {
            pFont = m_pGui->GetGraphics().GetFont(pBox->GetFontName());
            width = pBox->GetMaxWidth();
        }
        measure.KillObject();
    }
    CTextBuffer wrapper(m_pGui->ReturnClipboard(), pFont);
    wrapper.SetMultiLineMode(true);
    // The width less WRAP_MARGIN is kept at one pixel or more, for example when the box was
    // missing.
    wrapper.SetPixelSize(std::max(width - WRAP_MARGIN, 1), WRAP_HEIGHT);
    return wrapper.GetWrappedString(text);
}

// Names that are not a regent's, or are shorter than two characters, come back unchanged. A
// regent's name is cut only when its first and last characters are a matching pair of round or
// square brackets, so "(x]" stays as it is.
CString CBackEndIdler::ShownName(CString const& name, bool regent)
{
    int const size = name.GetSize();
    if (!regent || size < 2)
    {
        return name;
    }
    char const first = name.GetCharPtr()[0];
    char const last = name.GetCharPtr()[size - 1];
    bool const bracketed = (first == '(' && last == ')') || (first == '[' && last == ']');
    return bracketed ? name.GetSubstring(1, size - 1) : name;
}

// Each line is trimmed and kept only when it is longer than one character, so blank lines and
// single stray characters left by wrapping are dropped.
std::vector<CString> CBackEndIdler::ShownLines(CString const& wrapped)
{
    std::vector<CString> lines;
    for (CString const& part : wrapped.Split('\n'))
    {
        CString const line = part.Trim();
        if (line.GetSize() > 1)
        {
            lines.push_back(line);
        }
    }
    return lines;
}

// Does nothing when there is no panel or no box of that name.
void CBackEndIdler::SetText(char const* pBox, CString const& text) const
{
    CFixedWindow* const pWindow = m_pWindow != nullptr ? m_pWindow->Get() : nullptr;
    if (CInstantTextBox* const pText = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pBox)) : nullptr)
    {
        pText->ChangeString(text);
    }
}

void CBackEndIdler::FreeDeviceObjects()
{
    // The panel goes before the display window, as in the destructor.
    m_pWindow.reset();
    if (m_pDisplayWindow != nullptr && m_pGraphics != nullptr)
    {
        m_pGraphics->DeleteDisplayWindow(m_pDisplayWindow);
        // Cleared so that the destructor does not delete it a second time and RestoreDeviceObjects
        // makes a new one.
        m_pDisplayWindow = nullptr;
    }
    CRZ5Idler::FreeDeviceObjects();
}

// Events wait here until the next Idle hands them to the GUI.
void CBackEndIdler::QueueInput(CInputEvent const& event)
{
    m_InputEvents.Append(event);
}

void CBackEndIdler::Exit()
{
    // Only the first call acts; later ones, such as a second click, return at once.
    if (m_bFrontEndRequested)
    {
        return;
    }
    if (m_pMouse != nullptr)
    {
        // The busy cursor covers the reset, which runs only when a reset callback was given.
        m_pMouse->SetCursor(CHRONICLE_BUSY_CURSOR);
    }
    if (m_ResetGame)
    {
        m_ResetGame();
    }
    // The reset game has no session of its own any more.
    m_pSession = nullptr;
    if (m_pMouse != nullptr)
    {
        m_pMouse->SetCursor(CHRONICLE_NORMAL_CURSOR);
    }
    // The panel and every GUI object are torn down before the flag is set; once it is set, Idle
    // passes no more input to the GUI.
    m_pWindow.reset();
    if (m_pGui != nullptr)
    {
        m_pGui->KillAll();
    }
    // Messages went quiet for the chronicle; the next game tells its own again.
    CMessageHandler::AccessInstance().Enable();
    m_bFrontEndRequested = true;
}

void CBackEndIdler::Idle()
{
    CRZ5Idler::Idle();
    if (m_pMouse != nullptr)
    {
        if (m_pMouse->Refresh())
        {
            // Mouse movement and clicks are appended after the events already queued, so queued
            // input is handled first.
            m_InputEvents.Append(CInputEvent(m_pMouse, CInputEvent::MOUSE_MOVED, CInputEvent::MOUSE_BUTTON_LEFT));
        }
        if (m_pMouse->KeyInput())
        {
            m_InputEvents.Append(CInputEvent(m_pMouse, CInputEvent::MOUSE_INPUT, CInputEvent::MOUSE_BUTTON_LEFT));
        }
    }
    // F11 is taken before the interface sees it, as in the game.
    CList<CInputEvent> kept;
    for (CInputEvent const& event : m_InputEvents)
    {
        if (event.GetType() == CInputEvent::KEY_EVENT && !event.GetKeyEvent().IsCharMsg() &&
            event.GetKeyEvent().GetKey() == CInGameIdler::SCREENSHOT_KEY)
        {
            m_Screenshots.Request();
            continue;
        }
        kept.Append(event);
    }
    // The queue is emptied every frame, whether or not the GUI got the events.
    m_InputEvents.RemoveAll();
    if (m_pGui != nullptr && !m_bFrontEndRequested)
    {
        m_pGui->HandelInput(m_pMouse, m_pKeyBoard, kept);
    }
    if (m_pKeyBoard != nullptr)
    {
        m_pKeyBoard->Refresh();
        m_pKeyBoard->Refresh();
    }
    Render();
    // The picture of the frame just shown; this screen shows no notice of it.
    m_Screenshots.HandleScreenshot();
    m_Screenshots.ClearTaken();
}

void CBackEndIdler::Render()
{
    // m_Set's constraints are kept even without a device; only the drawing is skipped.
    m_Set.MaintainConstraints();
    if (m_pGraphics == nullptr || !m_pGraphics->CheckDevice())
    {
        return;
    }
    m_pGraphics->BeginScene(false);
    m_pGraphics->ClearScene();
    m_pGraphics->Render2dObjectsToScreen(false);
    m_pGraphics->RenderAlwaysInFrontObjectsToScreen(false);
    m_pGraphics->EndScene();
    m_pGraphics->PresentScene();
}
