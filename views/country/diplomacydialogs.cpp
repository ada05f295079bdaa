// The request, peace offer and succession war dialogs: their texts, growth, deadlines and the commands they post.
#include "views/country/diplomacydialogs.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/annexationaction.h"
#include "game/diplomacy/callallyaction.h"
#include "game/diplomacy/militaryaccessaction.h"
#include "game/diplomacy/offerloanaction.h"
#include "game/diplomacy/offermilitaryaccessaction.h"
#include "game/diplomacy/relation.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/diplomacy/royalmarriageaction.h"
#include "game/diplomacy/sellprovinceaction.h"
#include "game/diplomacy/tradeagreementaction.h"
#include "game/diplomacy/vassalaction.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/settings/gametext.h"
#include "game/war/peaceoffer.h"
#include "game/war/war.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "views/country/loandialogs.h"
#include "views/gameui/rz5gui.h"

namespace
{
// Text keys for the two answer buttons' labels, looked up through KeyString when a request dialog
// is filled; the succession war dialog names its buttons after the claimants instead.
constexpr char ACCEPT_KEY[] = "ACCEPT";
constexpr char DECLINE_KEY[] = "DECLINE";

// Looks the relation up from the side of `from` only. The result is null when `from` is not a
// country of the current game or keeps no relation with `to`.
CDiplomacyStatus const* StatusBetween(CCountryTag const& from, CCountryTag const& to)
{
    CCountry const* const pFrom = CountryOfCurrentGame(from);
    return pFrom != nullptr ? pFrom->FindRelation(to) : nullptr;
}

// Null when there is no relation between the two or the relation holds no war.
CWar const* WarBetween(CCountryTag const& from, CCountryTag const& to)
{
    CDiplomacyStatus const* const pStatus = StatusBetween(from, to);
    return pStatus != nullptr ? pStatus->GetWar() : nullptr;
}

// Falls back to the tag's own string for a country missing from the current game, so a text never
// loses its name.
CString DisplayName(CCountryTag const& tag)
{
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    return pCountry != nullptr ? pCountry->GetName() : tag.GetTagString();
}

// A side's leader is the head of its list, compared by ID. An empty side has no leader, so it
// never counts as led by the tag.
bool LeadsASide(CWar const& war, CCountryTag const& tag)
{
    auto const leads = [&tag](CList<CCountryTag> const& side) {
        return !side.IsEmpty() && (*side.GetHead()).GetID() == tag.GetID();
    };
    return leads(war.GetAttackers()) || leads(war.GetDefenders());
}

// A linear scan that compares IDs rather than whole tags.
bool IsAmong(CList<CCountryTag> const& side, CCountryTag const& tag)
{
    for (CCountryTag const& member : side)
    {
        if (member.GetID() == tag.GetID())
        {
            return true;
        }
    }
    return false;
}

// The height of a box's rendered text; 0 for a box the window lacks.
int32_t RenderedHeight(CRZ5DialogGui* pWindow, char const* pBox)
{
    // Either a null window or a missing box yields 0, so a window lacking the title or the
    // description simply adds nothing to the measured height.
    CTextBox* const pText = pWindow != nullptr ? pWindow->GetTextBox(CString(pBox)) : nullptr;
    return pText != nullptr ? pText->GetTextHeight() : 0;
}

// Shifts the button vertically by `by` and keeps its x. A button the window lacks is skipped.
void MoveDown(CRZ5DialogGui& window, char const* pButton, int32_t by)
{
    if (TButton* const pFound = window.GetButton(CString(pButton)))
    {
        CVector2<short> const at = pFound->GetPosition();
        pFound->MoveTo(CVector2<short>(at.x, static_cast<short>(at.y + by)));
    }
}

// Grows the window and moves its buttons down by the growth its texts call for; returns the growth. The screen's
// edge stops the growth short of what the texts wanted: then *pCut is set.
int32_t GrowForTexts(CRZ5DialogGui* pWindow, int32_t threshold, int32_t screenHeight, bool* pCut = nullptr)
{
    // No window means no growth, and *pCut is left untouched.
    if (pWindow == nullptr)
    {
        return 0;
    }
    // Only the title and the description count toward the height that decides the growth.
    int32_t const height = RenderedHeight(pWindow, CRZ5Dialog::TITLE_BOX) +
                           RenderedHeight(pWindow, CRZ5Dialog::DESCRIPTION_BOX);
    CVector2<int> const size = pWindow->GetSize();
    // The room is the space between the window's bottom edge and the screen's bottom. For example,
    // a screen of 768 with the window at y 500 and 200 high leaves 68. A screen height of 0 or
    // less passes -1, which Growth takes as no limit.
    int32_t const room = screenHeight > 0 ? screenHeight - pWindow->GetScreenPosition().y - size.y : -1;
    int32_t const growth = answerdialogs::Growth(height, threshold, room);
    // The bounded growth is compared with the growth unbounded by the screen (room -1). For
    // example, if the text wants 120 but the room is 68, the growth is 68, which is less than 120,
    // so the description is marked as cut and will scroll.
    if (pCut != nullptr)
    {
        *pCut = growth < answerdialogs::Growth(height, threshold, -1);
    }
    // Both buttons move by the same amount so they stay at the bottom of the taller window.
    if (growth > 0)
    {
        pWindow->SetSize(CVector2<short>(static_cast<short>(size.x), static_cast<short>(size.y + growth)));
        MoveDown(*pWindow, CRZ5Dialog::AGREE_BUTTON, growth);
        MoveDown(*pWindow, CRZ5Dialog::DECLINE_BUTTON, growth);
    }
    return growth;
}

// Removes the button's keyboard shortcut so only a click presses it. A null window or a missing
// button is ignored.
void ClearShortcut(CRZ5DialogGui* pWindow, char const* pButton)
{
    TButton* const pFound = pWindow != nullptr ? pWindow->GetButton(CString(pButton)) : nullptr;
    if (pFound != nullptr)
    {
        pFound->ClearShortcut();
    }
}

// Disables the button. A null window or a missing button is ignored.
void DisableButton(CRZ5DialogGui* pWindow, char const* pButton)
{
    TButton* const pFound = pWindow != nullptr ? pWindow->GetButton(CString(pButton)) : nullptr;
    if (pFound != nullptr)
    {
        pFound->Disable();
    }
}

// Dereferences m_pSet without a check. CreateDiplomaticDialog refuses a context with a null set
// before it builds any request dialog.
CGraphicsSet& SetOf(SAnswerContext const& context)
{
    return *context.m_pSet;
}
} // namespace

namespace answerdialogs
{
// A text at or below the threshold never grows the window. Above it, the growth is the text height
// less GROWTH_ALLOWANCE, and a non-negative room bounds it to between 0 and room. For example, a
// text 150 above the allowance grows 150 with no limit, 80 with a room of 80, and 0 with a room of
// 0.
int32_t Growth(int32_t textHeight, int32_t threshold, int32_t room)
{
    if (textHeight <= threshold)
    {
        return 0;
    }
    int32_t const growth = textHeight - GROWTH_ALLOWANCE;
    return room < 0 ? growth : std::max<int32_t>(0, std::min(growth, room));
}

// Adds MONTHS_TO_ANSWER months to a copy of the request's date. The request's own date is left
// unchanged.
CRZ5Date Deadline(CRZ5Date const& requested)
{
    CRZ5Date deadline = requested;
    deadline.AddMonths(MONTHS_TO_ANSWER);
    return deadline;
}

// Attackers are checked first. An actor on a side gets that side's key, and the enemies are the
// opposite side. An actor on neither side gets the attacker key with no enemy list.
SCallSide CallSide(CWar const& war, CCountryTag const& actor)
{
    if (IsAmong(war.GetAttackers(), actor))
    {
        return {"WCRD_ATT", &war.GetDefenders()};
    }
    if (IsAmong(war.GetDefenders(), actor))
    {
        return {"WCRD_DEF", &war.GetAttackers()};
    }
    return {"WCRD_ATT", nullptr};
}
} // namespace answerdialogs

// The dialog keeps its own clone of the request. The clone's type is what Answer changes and what
// gets posted, so the caller's action is left unchanged.
CAskDialog::CAskDialog(SAnswerContext const& context, CDiplomaticAction const& request, char const* pErrorLine,
                       bool bFilled)
    : CRZ5Dialog(context.m_pGui, SetOf(context), CString(DIALOG_TYPE)),
      m_pRequest(request.Clone()),
      m_pSession(context.m_pSession),
      m_nScreenHeight(context.m_nScreenHeight)
{
    // The agree button answers only to the mouse: a key pressed for something else accepts no treaty.
    ClearShortcut(GetWindow(), AGREE_BUTTON);
    // The dialog is still built when this logs. Each subclass checks IsRequest itself and skips
    // Fill. A caller passes bFilled false when the text cannot be built, as the peace offer does
    // without an active war.
    if (!m_pRequest->IsRequest() || !bFilled)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << pErrorLine << std::endl;
    }
}

// Fill may install a wheel handler that captures this. Clearing it here keeps the window from
// calling into a destroyed dialog.
CAskDialog::~CAskDialog()
{
    if (CRZ5DialogGui* const pWindow = GetWindow())
    {
        pWindow->SetWheelHandler({});
    }
}

// Scrolls only when Fill found the description cut by the screen's edge. Otherwise the wheel does
// nothing.
void CAskDialog::ScrollDescription(int32_t notches)
{
    if (!m_bScrolls)
    {
        return;
    }
    // The lines of the description, one per line break; the box shows them from the first line on.
    std::string_view const text(m_Description.GetCharPtr(), static_cast<size_t>(m_Description.GetSize()));
    // n line breaks make n+1 lines, so even an empty description counts as one line.
    int32_t const lines = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    auto const first = static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_nFirstLine} - notches, 0, lines - 1));
    // An unchanged first line skips resetting the box's text.
    if (first == m_nFirstLine)
    {
        return;
    }
    m_nFirstLine = first;
    size_t from = 0;
    // Walks to the start of line `first`. The clamp guarantees at least that many breaks exist.
    // For example, in "a\nb\nc" with first 2, `from` becomes 2 and then 4, which shows "c".
    for (int32_t i = 0; i < first; ++i)
    {
        from = text.find('\n', from) + 1;
    }
    // Only the box gets the tail. m_Description keeps the full text, so scrolling back up can
    // rebuild earlier lines.
    SetDescription(CString(std::string(text.substr(from)).c_str()));
}

// The full text is stored before it is shown because ScrollDescription cuts from the stored copy.
// The title comes from the request's name, and the countries are the actor on the left and the
// recipient on the right.
void CAskDialog::Fill(CString const& description, int32_t threshold)
{
    SetLeftCountry(m_pRequest->GetActor());
    SetRightCountry(m_pRequest->GetRecipient());
    m_Description = description;
    SetTitle(m_pRequest->GetName());
    SetDescription(description);
    SetButtonText(AGREE_BUTTON, KeyString(ACCEPT_KEY));
    SetButtonText(DECLINE_BUTTON, KeyString(DECLINE_KEY));
    // Must follow SetTitle and SetDescription: GrowForTexts measures the rendered heights of those
    // boxes and reports through m_bScrolls whether the screen cut the text.
    m_nGrowth = GrowForTexts(GetWindow(), threshold, m_nScreenHeight, &m_bScrolls);
    // A text the screen cannot hold scrolls line by line under the wheel.
    if (m_bScrolls && GetWindow() != nullptr)
    {
        GetWindow()->SetWheelHandler([this](int32_t notches) { ScrollDescription(notches); });
    }
}

CString CAskDialog::ActorName() const
{
    return DisplayName(m_pRequest->GetActor());
}

// Loads the text for the key and replaces the named parameter with the actor's display name. The
// parameter's name differs by text, for example ACTOR for marriage and alliance and COUNTRY for
// trade, annexation, vassal and access.
CString CAskDialog::ActorText(char const* pKey, char const* pParameter) const
{
    CText text = KeyText(pKey);
    text.Set(CString(pParameter), ActorName());
    return TextString(text);
}

// IsAnswered guards against a second answer, as when IsValid has already declined and a button is
// then pressed. The clone's type is set first, and then its command is made and posted. Without a
// session the type still changes but nothing is posted.
void CAskDialog::Answer(bool bAccept)
{
    if (IsAnswered())
    {
        return;
    }
    m_pRequest->SetType(bAccept ? CDiplomaticAction::ACCEPTED : CDiplomaticAction::DECLINED);
    if (m_pSession != nullptr)
    {
        m_pSession->Post(m_pRequest->CreateCommand().release(), false);
    }
}

// The answer is posted before the base dialog handles the accept.
void CAskDialog::OnAccept()
{
    Answer(true);
    CRZ5Dialog::OnAccept();
}

void CAskDialog::OnDecline()
{
    Answer(false);
    CRZ5Dialog::OnDecline();
}

// A missing game state counts as in time. While in time and still asked, the dialog stays valid as
// long as its clone remains a request. Once the deadline passes, or the question is settled, an
// open request is declined through OnDecline, which posts the decline, and the dialog reports
// itself invalid.
bool CAskDialog::IsValid()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    bool const bInTime = pGame == nullptr || pGame->GetDate() <= answerdialogs::Deadline(m_pRequest->GetDate());
    if (bInTime && StillAsked())
    {
        return m_pRequest->IsRequest();
    }
    if (m_pRequest->IsRequest())
    {
        OnDecline();
    }
    return false;
}

// When the action is not a request, the base constructor has already logged, and the dialog stays
// unfilled.
CAskRoyalMarriage::CAskRoyalMarriage(SAnswerContext const& context, CDiplomaticAction const& request)
    : CAskDialog(context, request, "Atempted to open marriage proposal screen when not actually a proposal")
{
    if (GetRequest().IsRequest())
    {
        Fill(ActorText("MARREQDESC", "ACTOR"));
    }
}

CAskAlliance::CAskAlliance(SAnswerContext const& context, CDiplomaticAction const& request)
    : CAskDialog(context, request, "Atempted to alliance proposal screen when not actually a proposal")
{
    if (GetRequest().IsRequest())
    {
        Fill(ActorText("ALLIANCEREQDESC", "ACTOR"));
    }
}

// The proposal stays open while no alliance exists between the two. A missing relation also counts
// as still asked.
bool CAskAlliance::StillAsked() const
{
    CDiplomacyStatus const* const pStatus = StatusBetween(GetRequest().GetActor(), GetRequest().GetRecipient());
    return pStatus == nullptr || pStatus->GetAlliance() == nullptr;
}

CAskTradeAgreement::CAskTradeAgreement(SAnswerContext const& context, CDiplomaticAction const& request)
    : CAskDialog(context, request, "Atempted to open trade agreement proposal screen when not actually a proposal")
{
    if (GetRequest().IsRequest())
    {
        Fill(ActorText("TRADEREQDESC", "COUNTRY"));
    }
}

CAskAnnexation::CAskAnnexation(SAnswerContext const& context, CDiplomaticAction const& request)
    : CAskDialog(context, request, "Atempted to open annexation proposal screen when not actually a proposal")
{
    if (GetRequest().IsRequest())
    {
        Fill(ActorText("ANNEXREQDESC", "COUNTRY"));
    }
}

CAskVassal::CAskVassal(SAnswerContext const& context, CDiplomaticAction const& request)
    : CAskDialog(context, request, "Attempted to open vassalisation proposal screen when not actually a proposal")
{
    if (GetRequest().IsRequest())
    {
        Fill(ActorText("VASSALREQDESC", "COUNTRY"));
    }
}

CAskMilitaryAccess::CAskMilitaryAccess(SAnswerContext const& context, CDiplomaticAction const& request)
    : CAskDialog(context, request, "Attempted to open military access proposal screen when not actually a proposal")
{
    if (GetRequest().IsRequest())
    {
        Fill(ActorText("MILACCREQDESC", "COUNTRY"));
    }
}

// The description is the call text followed by a side text, which says whether the actor attacks
// or defends.
CAskJoinWar::CAskJoinWar(SAnswerContext const& context, CCallAllyAction const& request)
    : CAskDialog(context, request, "Attempted to open call to arms screen when not actually a proposal")
{
    if (!GetRequest().IsRequest())
    {
        return;
    }
    CText call = KeyText("CALLREQDESC");
    call.Set(CString("COUNTRY"), ActorName());
    // The war is looked up between the actor and the enemy it calls against, not the recipient.
    CWar const* const pWar = WarBetween(request.GetActor(), request.GetVersus());
    answerdialogs::SCallSide const side =
        pWar != nullptr ? answerdialogs::CallSide(*pWar, request.GetActor()) : answerdialogs::SCallSide{"WCRD_ATT", nullptr};
    CText sideText = KeyText(side.m_pKey);
    if (side.m_pEnemies != nullptr)
    {
        // Both texts receive the same formatted list of the enemy side. The second list passed is
        // empty.
        CString const list = CCountry::GetCountryList(*side.m_pEnemies, CList<CCountryTag>());
        call.Set(CString("LIST"), list);
        sideText.Set(CString("LIST"), list);
    }
    Fill(TextString(call) + TextString(sideText));
}

CSellProvinceRequest::CSellProvinceRequest(SAnswerContext const& context, CSellProvince const& request)
    : CAskDialog(context, request, "Atempted to open sellprov screen when not actually a proposal")
{
    if (GetRequest().IsRequest())
    {
        Fill(TextString(DescriptionText(request)));
    }
}

// Static, so the sale text can be built without a dialog. The province name is filled only when a
// game exists, the province ID is not negative and the province is found; otherwise PROV becomes
// an empty string. The price is formatted as a whole number.
CText CSellProvinceRequest::DescriptionText(CSellProvince const& request)
{
    CText text = KeyText("SELLPROV_REQDESC");
    text.Set(CString("ACTOR"), DisplayName(request.GetActor()));
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    CProvince const* const pProvince = pGame != nullptr && request.GetProvince() >= 0
                                           ? eventworld::ProvinceOfGame(*pGame, request.GetProvince())
                                           : nullptr;
    text.Set(CString("PROV"), pProvince != nullptr ? TextString(KeyText(pProvince->GetName())) : CString());
    text.Set(CString("PRICE"), NumberText("%d", request.GetPrice()));
    return text;
}

// A war between the actor and the recipient counts only while it is active.
CWar const* CAskPeaceOffer::ActiveWar(CDiplomaticAction const& request)
{
    CWar const* const pWar = WarBetween(request.GetActor(), request.GetRecipient());
    return pWar != nullptr && pWar->IsActive() ? pWar : nullptr;
}

// bFilled carries whether an active war exists, so a peace offer without one is logged at
// construction.
CAskPeaceOffer::CAskPeaceOffer(SAnswerContext const& context, CDiplomaticAction const& request)
    : CAskDialog(context, request, "Atempted to open peace offer screen when not actually a proposal",
                 ActiveWar(request) != nullptr)
{
    CWar const* const pWar = ActiveWar(request);
    // The terms require the peace action type. Any other action, or no active war, leaves the
    // dialog unfilled.
    auto const* const pPeace = dynamic_cast<CRequestPeaceAction const*>(&GetRequest());
    if (!GetRequest().IsRequest() || pWar == nullptr || pPeace == nullptr)
    {
        return;
    }
    CCountryTag const& they = GetRequest().GetActor();
    CCountryTag const& we = GetRequest().GetRecipient();
    CPeaceOffer const terms = pPeace->GetPeaceTerms();
    // A demanding offer has the actor take and the recipient give. Otherwise the recipient takes
    // and the actor gives. For example, when they demand, the taker is they and the giver is we.
    bool const bDemand = terms.IsDemanding();
    CCountryTag const& taker = bDemand ? they : we;
    CCountryTag const& giver = bDemand ? we : they;
    CString description = ActorText("PEACEOFFERDESC", "COUNTRY");
    description += CString("\n");
    // One line tells whether we lead our side and then whether they lead theirs, each by the head
    // of a side's list.
    description += KeyString(LeadsASide(*pWar, we) ? "PO_WELEAD" : "PO_WENOTLEAD");
    description += KeyString(LeadsASide(*pWar, they) ? "PO_THEYLEAD" : "PO_THEYNOTLEAD");
    description += CString("\n");
    description += terms.CreateDescription(taker, giver);
    if (terms.IsBetter())
    {
        description += KeyString("PEACEBETTER");
    }
    // Peace texts use their own growth threshold instead of Fill's default.
    Fill(description, answerdialogs::PEACE_GROWTH_THRESHOLD);
}

bool CAskPeaceOffer::StillAsked() const
{
    // A war that lost one side is over for the offer too: it is declined once rather than left open, bare.
    return ActiveWar(GetRequest()) != nullptr;
}

// The second claimant is shown on the left and the first on the right. Agree is named after the
// first and decline after the second. Both shortcuts are cleared so that only a click picks a
// side. The window grows for its texts but never scrolls.
CSetupSuccessionWar::CSetupSuccessionWar(SAnswerContext const& context, CCountryTag const& player,
                                         CCountryTag const& first, CCountryTag const& second)
    : CRZ5Dialog(context.m_pGui, SetOf(context), CString(DIALOG_TYPE)),
      m_pSession(context.m_pSession),
      m_Player(player),
      m_First(first),
      m_Second(second)
{
    ClearShortcut(GetWindow(), AGREE_BUTTON);
    ClearShortcut(GetWindow(), DECLINE_BUTTON);
    SetLeftCountry(second);
    SetRightCountry(first);
    SetTitle(KeyString("SUCCWAR_TITLE"));
    SetDescription(KeyString("SUCCWAR_DESC"));
    SetButtonText(AGREE_BUTTON, first.GetName());
    SetButtonText(DECLINE_BUTTON, second.GetName());
    GrowForTexts(GetWindow(), answerdialogs::REQUEST_GROWTH_THRESHOLD, context.m_nScreenHeight);
}

// The chosen claimant becomes the attacker. Both buttons are disabled at once. Without a session
// the choice is still marked, but no command is posted.
void CSetupSuccessionWar::Back(CCountryTag const& attacker, CCountryTag const& defender)
{
    // One choice: a second press before the war begins would only be refused by the session.
    if (m_bChosen)
    {
        return;
    }
    m_bChosen = true;
    DisableButton(GetWindow(), AGREE_BUTTON);
    DisableButton(GetWindow(), DECLINE_BUTTON);
    if (m_pSession != nullptr)
    {
        auto* const pCommand = new CCreateSuccessionWarCommand();
        pCommand->SetClaim(m_Player, attacker, defender);
        m_pSession->Post(pCommand, false);
    }
}

// Neither answer ends the dialog: it stays until the war it asked for exists.
void CSetupSuccessionWar::OnAccept()
{
    // Agree backs the first claimant as attacker against the second.
    Back(m_First, m_Second);
}

void CSetupSuccessionWar::OnDecline()
{
    // Decline backs the second claimant as attacker against the first.
    Back(m_Second, m_First);
}

// The dialog ends when either claimant is missing or no longer exists, or once a war between them
// shows in the first claimant's relation to the second.
bool CSetupSuccessionWar::IsValid()
{
    CCountry const* const pFirst = CountryOfCurrentGame(m_First);
    CCountry const* const pSecond = CountryOfCurrentGame(m_Second);
    if (pFirst == nullptr || pSecond == nullptr || !pFirst->Exists() || !pSecond->Exists())
    {
        return false;
    }
    CDiplomacyStatus const* const pStatus = pFirst->FindRelation(m_Second);
    return pStatus == nullptr || !pStatus->HasWar();
}

namespace
{
// True for TAction and for any type derived from it. This is why the first matching row in
// REQUEST_KINDS decides a request's kind.
template<class TAction>
bool IsKind(CDiplomaticAction const& request)
{
    return dynamic_cast<TAction const*>(&request) != nullptr;
}

template<class TDialog>
std::unique_ptr<CRZ5Dialog> Make(SAnswerContext const& context, CDiplomaticAction const& request)
{
    return std::make_unique<TDialog>(context, request);
}

// The static_cast relies on the table row's IsKind check for CCallAllyAction. A null result
// reaches CreateDiplomaticDialog as a request with no dialog.
std::unique_ptr<CRZ5Dialog> MakeJoinWar(SAnswerContext const& context, CDiplomaticAction const& request)
{
    auto const& call = static_cast<CCallAllyAction const&>(request);
    // Only while the actor's war against the enemy goes on and the recipient is not in it yet.
    CWar const* const pWar = WarBetween(call.GetActor(), call.GetVersus());
    if (pWar == nullptr || pWar->IsParticipant(call.GetRecipient()))
    {
        return nullptr;
    }
    return std::make_unique<CAskJoinWar>(context, call);
}

std::unique_ptr<CRZ5Dialog> MakeSale(SAnswerContext const& context, CDiplomaticAction const& request)
{
    return std::make_unique<CSellProvinceRequest>(context, static_cast<CSellProvince const&>(request));
}

// The loan offer is built from the gui, the set and the session rather than from the context, and
// it is not an ask dialog.
std::unique_ptr<CRZ5Dialog> MakeLoanOffer(SAnswerContext const& context, CDiplomaticAction const& request)
{
    return std::make_unique<COfferLoanDialog>(context.m_pGui, SetOf(context), context.m_pSession,
                                              static_cast<COfferLoan const&>(request));
}

// Each kind of request, the icon it waits behind and its dialog.
struct SRequestKind
{
    // m_pIs tests the kind, m_eKind names the icon the request waits behind, and m_pMake builds
    // the dialog or returns null.
    bool (*m_pIs)(CDiplomaticAction const&);
    EDiplomacyDialogIndex m_eKind;
    std::unique_ptr<CRZ5Dialog> (*m_pMake)(SAnswerContext const&, CDiplomaticAction const&);
};
// Rows are tried in order, and the first match wins. Both military access kinds open the same
// dialog but wait behind different icons.
constexpr SRequestKind REQUEST_KINDS[] = {
    {&IsKind<CRoyalMarriageAction>, ROYAL_MARRIAGE_DIALOG, &Make<CAskRoyalMarriage>},
    {&IsKind<CRequestPeaceAction>, PEACE_OFFER_DIALOG, &Make<CAskPeaceOffer>},
    {&IsKind<CAllianceAction>, ALLIANCE_DIALOG, &Make<CAskAlliance>},
    {&IsKind<CTradeAgreementAction>, TRADE_AGREEMENT_DIALOG, &Make<CAskTradeAgreement>},
    {&IsKind<CDemandAnnexationAction>, ANNEXATION_DIALOG, &Make<CAskAnnexation>},
    {&IsKind<CVassalAction>, VASSAL_DIALOG, &Make<CAskVassal>},
    {&IsKind<CMilitaryAccessAction>, ASK_MILITARY_ACCESS_DIALOG, &Make<CAskMilitaryAccess>},
    {&IsKind<COfferMilitaryAccessAction>, OFFER_MILITARY_ACCESS_DIALOG, &Make<CAskMilitaryAccess>},
    {&IsKind<CCallAllyAction>, CALL_ALLY_DIALOG, &MakeJoinWar},
    {&IsKind<COfferLoan>, OFFER_LOAN_DIALOG, &MakeLoanOffer},
    {&IsKind<CSellProvince>, PROVINCE_SALE_DIALOG, &MakeSale},
};

// Null when no row matches the request.
SRequestKind const* KindOf(CDiplomaticAction const& request)
{
    for (SRequestKind const& row : REQUEST_KINDS)
    {
        if (row.m_pIs(request))
        {
            return &row;
        }
    }
    return nullptr;
}
} // namespace

// Requests of an unknown kind map to index 0.
EDiplomacyDialogIndex DialogKindOf(CDiplomaticAction const& request)
{
    SRequestKind const* const pKind = KindOf(request);
    return pKind != nullptr ? pKind->m_eKind : static_cast<EDiplomacyDialogIndex>(0);
}

// Returns an empty result for an unknown kind, a non-request or a null graphics set. m_eKind is
// set only when a dialog was made, so a call to arms without a war yields no kind, even though its
// kind is known.
SRequestDialog CreateDiplomaticDialog(SAnswerContext const& context, CDiplomaticAction const& request)
{
    SRequestDialog made;
    SRequestKind const* const pKind = KindOf(request);
    if (pKind == nullptr || !request.IsRequest() || context.m_pSet == nullptr)
    {
        return made;
    }
    made.m_pDialog = pKind->m_pMake(context, request);
    if (made.m_pDialog != nullptr)
    {
        made.m_eKind = pKind->m_eKind;
    }
    return made;
}
