// CHREView: the empire window's entries, layout and tooltips.
#include "views/messages/hreview.h"

#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/rules/modifier.h"
#include "game/rules/staticmodifier.h"
#include "game/settings/settings.h"
#include "game/world/empire.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace
{
using interfacenames::ELECTOR_SHIELD;
using interfacenames::ELECTOR_VOTE_SHIELD;
using interfacenames::MEMBER_SHIELD;
using interfacenames::RELATION_BOX;
// These are the names of the emperor's shield and label inside the view's window. Both are looked
// up per call, and each missing one is reported.
constexpr char EMPEROR_SHIELD[] = "emperor_shield";
constexpr char EMPEROR_LABEL[] = "emperor_label";

CCurrentGameState* Game()
{
    return CCurrentGameState::GetInstance();
}

// Tag ids below 0 or at or beyond the number of countries give null before GetCountry is asked.
CCountry* CountryOf(CCountryTag const& tag)
{
    CCurrentGameState* const pGame = Game();
    if (pGame == nullptr || tag.GetID() < 0 || static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}

// The capital index is checked against the province count. pGame is non-null here because
// CountryOf found a country.
CProvince* CapitalOf(CCountryTag const& tag)
{
    CCurrentGameState* const pGame = Game();
    CCountry const* const pCountry = CountryOf(tag);
    if (pCountry == nullptr)
    {
        return nullptr;
    }
    int32_t const capital = pCountry->GetCapital();
    if (capital < 0 || static_cast<size_t>(capital) >= pGame->GetProvinces().size())
    {
        return nullptr;
    }
    return pGame->GetProvince(capital);
}

// The capital selected unless it is, and the map centred on it.
void SelectAndCentre(CInGameIdler& idler, CCountryTag const& tag)
{
    // A country without a valid capital leaves the selection and the map as they are.
    CProvince* const pCapital = CapitalOf(tag);
    if (pCapital == nullptr)
    {
        return;
    }
    // Selection is skipped when the capital is already selected, but the map is centred in both
    // cases.
    if (!idler.IsProvinceSelected(pCapital))
    {
        idler.SelectProvince(pCapital);
    }
    idler.CenterToProvince(pCapital->GetID());
}

CText TextOf(char const* pKey)
{
    return CCreateText(__FILE__, __LINE__)(CString(pKey));
}

CString Formatted(CText const& text)
{
    return text.GetString(CSettings::AccessInstance().GetTextCondition());
}

// The player's relation with the country; 0 without one.
CFixedPoint PlayerRelationWith(CCountryTag const& tag)
{
    CCurrentGameState* const pGame = Game();
    CCountry const* const pPlayer = pGame != nullptr ? CountryOf(pGame->GetPlayer()) : nullptr;
    CDiplomacyStatus const* const pStatus = pPlayer != nullptr ? pPlayer->GetRelation(tag) : nullptr;
    return pStatus != nullptr ? pStatus->GetValue() : CFixedPoint();
}

// Players are matched by tag id only.
bool IsPlayer(CCountryTag const& tag)
{
    CCurrentGameState* const pGame = Game();
    return pGame != nullptr && pGame->GetPlayer().GetID() == tag.GetID();
}

// Start of a centred row: the position less half the row's width, in single precision, cut toward zero.
int32_t RowStart(int32_t position, int32_t count, int32_t offset)
{
    // For example, position 200, count 3 and offset 40 give 200 + 2·40·(−0.5) = 160. Position 201,
    // count 2 and offset 41 give 180.5, which is cut to 180. A count of 0 gives 200 + 20 = 220,
    // but no entry is placed then.
    return static_cast<int32_t>(static_cast<float>(position) +
                                static_cast<float>(count - 1) * static_cast<float>(offset) * -0.5f);
}

CVector2<short> At(int32_t x, int32_t y)
{
    // Coordinates are narrowed to short without a range check.
    return CVector2<short>(static_cast<short>(x), static_cast<short>(y));
}
} // namespace

// Members

CHREMember::CHREMember(CInGameIdler& idler, CCountryTag country, CButtonStandard* pShield)
    : m_Idler(idler),
      m_pGui(idler.GetGui()),
      m_Country(country),
      m_pShield(pShield),
      m_Observer(*this, &CHREMember::OpenDiplomacy, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // The shield carries the country's id as its custom value. It stays hidden until the view
    // attaches and shows it.
    if (m_pShield != nullptr)
    {
        m_pShield->Attach(&m_Observer);
        m_pShield->SetCustomValue(m_Country.GetID());
        m_pShield->Hide();
    }
}

CHREMember::~CHREMember()
{
    // Kill detaches the observer and kills the shield, but only if the shield is still alive in
    // the current GUI.
    Kill(m_pShield, &m_Observer);
}

CGuiObject* CHREMember::Alive(CGuiObject* pObject) const
{
    // An object counts as alive only if this member's GUI is the current global GUI, still knows
    // the object, and the object is not killed. Otherwise the caller skips it.
    if (pObject == nullptr || m_pGui == nullptr || CGui::_pGui != m_pGui || !m_pGui->IsValid(pObject) ||
        pObject->IsKilled())
    {
        return nullptr;
    }
    return pObject;
}

void CHREMember::Kill(CGuiObject* pObject, CButtonObserver* pObserver)
{
    if (Alive(pObject) == nullptr)
    {
        return;
    }
    // Only buttons have an observer to detach. Text boxes are passed with a null observer and are
    // simply killed.
    if (auto* const pButton = dynamic_cast<TButton*>(pObject); pButton != nullptr && pObserver != nullptr)
    {
        pButton->Detach(pObserver);
    }
    pObject->KillObject();
}

void CHREMember::Show()
{
    if (CGuiObject* const pShield = Alive(m_pShield))
    {
        pShield->Show();
    }
}

void CHREMember::Hide()
{
    if (CGuiObject* const pShield = Alive(m_pShield))
    {
        pShield->Hide();
    }
}

// The member exists only when its tag resolves to a country that reports that it exists.
bool CHREMember::Exists() const
{
    CCountry const* const pCountry = CountryOf(m_Country);
    return pCountry != nullptr && pCountry->Exists();
}

bool CHREMember::IsEmpire() const
{
    // Empire membership is taken from the capital province. A country without a valid capital
    // counts as outside the empire.
    CProvince const* const pCapital = CapitalOf(m_Country);
    return pCapital != nullptr && pCapital->IsInEmpire();
}

void CHREMember::OpenDiplomacy()
{
    // Selects and centres on this member's capital.
    SelectAndCentre(m_Idler, m_Country);
}

// Electors

CHREElector::CHREElector(CInGameIdler& idler, CCountryTag country, CButtonStandard* pShield,
                         CButtonStandard* pVoteShield, CTextBox* pRelation)
    : CHREMember(idler, country, pShield),
      m_pVoteShield(pVoteShield),
      m_pRelation(pRelation),
      m_VoteObserver(*this, &CHREElector::OpenVoteeDiplomacy, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr)
{
    // The vote shield's custom value is set again in Update, once the candidate has been asked.
    if (m_pVoteShield != nullptr)
    {
        m_pVoteShield->Attach(&m_VoteObserver);
        m_pVoteShield->SetCustomValue(m_Candidate.GetID());
        m_pVoteShield->Hide();
    }
    // The player's elector gets no relation box, so this pointer may be null.
    if (m_pRelation != nullptr)
    {
        m_pRelation->Hide();
    }
}

CHREElector::~CHREElector()
{
    // The base destructor then kills the elector's own shield.
    Kill(m_pVoteShield, &m_VoteObserver);
    Kill(m_pRelation, nullptr);
}

void CHREElector::Show()
{
    CHREMember::Show();
    if (CGuiObject* const pVote = Alive(m_pVoteShield))
    {
        pVote->Show();
    }
}

void CHREElector::Hide()
{
    CHREMember::Hide();
    // Hides the vote shield and the relation box, and skips any that are null or no longer alive.
    for (CGuiObject* pObject : {static_cast<CGuiObject*>(m_pVoteShield), static_cast<CGuiObject*>(m_pRelation)})
    {
        if (CGuiObject* const pAlive = Alive(pObject))
        {
            pAlive->Hide();
        }
    }
}

void CHREElector::Update()
{
    // The preference is only read back by the game right after it determines it anew, so asking here changes
    // nothing the game computes.
    if (CCountry* const pCountry = CountryOf(GetCountry()))
    {
        pCountry->DeterminePreferredForEmperor();
        m_Candidate = pCountry->GetPreferredForEmperor();
    }
    // After this, the vote shield's custom value names the current candidate, and the box shows
    // the player's relation as a whole number.
    if (Alive(m_pVoteShield) != nullptr)
    {
        m_pVoteShield->SetCustomValue(m_Candidate.GetID());
    }
    if (Alive(m_pRelation) != nullptr)
    {
        m_pRelation->ChangeString(CHREView::RelationText(PlayerRelationWith(GetCountry())));
    }
}

void CHREElector::OpenVoteeDiplomacy()
{
    // Selects and centres on the capital of the elector's candidate, not of the elector.
    SelectAndCentre(m_Idler, m_Candidate);
}

// The view

CHREView::CHREView(CInGameIdler& idler)
    : m_Idler(idler),
      m_Window(idler.GetGui(), &idler.GetSet(), SCOPE),
      m_CloseGlue(*this, &CHREView::Close, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_EmperorGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &CHREView::OpenDiplomacy, nullptr)
{
    // When the window is missing, nothing is bound. The name is reported only when a GUI exists,
    // so a view made without one logs nothing.
    if (!m_Window.Exists())
    {
        if (idler.GetGui() != nullptr)
        {
            idler.ReportMissingName(SCOPE);
        }
        return;
    }
    // The close glue uses the first callback slot, and the emperor glue a later one, which calls
    // OpenDiplomacy with the clicked object.
    m_Window.Bind("close_button", m_CloseGlue);
    m_Window.Bind(EMPEROR_SHIELD, m_EmperorGlue);
}

CHREView::~CHREView()
{
    // Drops what the view attached to the window.
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        pWindow->DeAttachedObjects();
    }
}

CString CHREView::RelationText(CFixedPoint value)
{
    // Only the truncated whole part is shown, for example 12 for a relation of 12.7.
    return CString(std::to_string(value.GetTruncated()));
}

CString CHREView::RelationTooltipText(CFixedPoint value)
{
    // The text is built from the raw value so that the sign and two truncated decimals survive.
    // With a resolution of 1000 (for illustration), raw −12345 gives "-12.34", raw 1050 gives
    // "1.05" through the ".0" padding, and raw −50 gives "-0.05".
    int64_t const raw = value.GetUnderlyingValue();
    int64_t const resolution = CFixedPoint::GetResolution();
    int64_t const magnitude = std::llabs(raw);
    int64_t const hundredths = (magnitude % resolution) * 100 / resolution;
    std::string text = raw < 0 ? "-" : "";
    text += std::to_string(magnitude / resolution) + (hundredths < 10 ? ".0" : ".") + std::to_string(hundredths);
    return CString(text);
}

void CHREView::Hide()
{
    // Every entry's widgets are hidden first, then the window drops its attachments, and then the
    // window itself is hidden.
    for (auto const& pMember : m_Members)
    {
        pMember->Hide();
    }
    for (auto const& pElector : m_Electors)
    {
        pElector->Hide();
    }
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        pWindow->DeAttachedObjects();
    }
    m_Window.Hide();
}

bool CHREView::HasType(char const* pName) const
{
    CRZ5Gui* const pGui = m_Idler.GetGui();
    // Each missing type is reported here, so callers that test several names report them all.
    if (pGui == nullptr || pGui->GetGuiType(CString(pName)) == nullptr)
    {
        m_Idler.ReportMissingName(pName);
        return false;
    }
    return true;
}

bool CHREView::ReadPosition(char const* pName, CVector2<int>& position) const
{
    // A position missing from the GUI is reported and leaves the vector unchanged.
    if (guitype::FindPosition(m_Idler.GetGui(), pName, position))
    {
        return true;
    }
    m_Idler.ReportMissingName(pName);
    return false;
}

void CHREView::MakeEntries()
{
    // The old entries go first: their widgets are killed before new ones are made.
    m_Members.clear();
    m_Electors.clear();
    // On an early return the entry lists stay empty, so placing and tooltips find nothing.
    CCurrentGameState* const pGame = Game();
    CRZ5Gui* const pGui = m_Idler.GetGui();
    if (pGame == nullptr || pGui == nullptr || !m_Window.Exists())
    {
        return;
    }
    // Every missing type is logged, not only the first.
    bool typesThere = true;
    for (char const* pType : {MEMBER_SHIELD, ELECTOR_SHIELD, ELECTOR_VOTE_SHIELD, RELATION_BOX})
    {
        typesThere = HasType(pType) && typesThere;
    }
    if (!typesThere)
    {
        return;
    }
    CCountryDataBase const* const pCountries = CCountryDataBase::AccessInstance();
    // One member entry, each with its own new shield, is made per country id from 0 to the count
    // minus 1. Whether it is shown is decided at placement by Exists and IsEmpire.
    for (size_t index = 0; index < pGame->GetCountries().size(); ++index)
    {
        CCountryTag const tag = pCountries->IDToTag(static_cast<int32_t>(index));
        m_Members.push_back(
            std::make_unique<CHREMember>(m_Idler, tag, pGui->CreateButtonStandard(CString(MEMBER_SHIELD))));
    }
    for (CCountryTag const& elector : pGame->AccessEmpire().GetElectors())
    {
        CButtonStandard* const pShield = pGui->CreateButtonStandard(CString(ELECTOR_SHIELD));
        CButtonStandard* const pVote = pGui->CreateButtonStandard(CString(ELECTOR_VOTE_SHIELD));
        // The player's elector gets no relation box, so neither its placement nor its box tooltip
        // happens.
        CTextBox* const pRelation = IsPlayer(elector) ? nullptr : pGui->CreateTextBox(CString(RELATION_BOX));
        m_Electors.push_back(std::make_unique<CHREElector>(m_Idler, elector, pShield, pVote, pRelation));
    }
}

void CHREView::ShowEmperor()
{
    CFixedWindow* const pWindow = m_Window.Get();
    CCurrentGameState* const pGame = Game();
    if (pWindow == nullptr || pGame == nullptr)
    {
        return;
    }
    CCountryTag const& emperor = pGame->AccessEmpire().GetEmperor();
    // The emperor's id goes into the shield's custom value. Missing widgets are reported as the
    // scope name, a slash and the widget name.
    if (TButton* const pShield = pWindow->GetButton(CString(EMPEROR_SHIELD)))
    {
        pShield->SetCustomValue(emperor.GetID());
    }
    else
    {
        m_Idler.ReportMissingName(std::string(SCOPE) + "/" + EMPEROR_SHIELD);
    }
    if (CTextBox* const pLabel = pWindow->GetTextBox(CString(EMPEROR_LABEL)))
    {
        CText text = TextOf("HRE_EMPEROR");
        text.Set(CString("NAME"), emperor.GetName());
        pLabel->ChangeString(Formatted(text));
    }
    else
    {
        m_Idler.ReportMissingName(std::string(SCOPE) + "/" + EMPEROR_LABEL);
    }
}

void CHREView::PlaceElectors()
{
    CFixedWindow* const pWindow = m_Window.Get();
    CVector2<int> shield;
    CVector2<int> offset;
    CVector2<int> vote;
    CVector2<int> relation;
    // Each position is read before the && test, so every missing name is reported, not only the
    // first.
    bool positioned = ReadPosition(interfacenames::ELECTOR_SHIELD_POSITION, shield);
    positioned = ReadPosition(interfacenames::ELECTOR_SHIELD_OFFSET, offset) && positioned;
    positioned = ReadPosition(interfacenames::ELECTOR_VOTE_POSITION, vote) && positioned;
    positioned = ReadPosition(interfacenames::ELECTOR_RELATION_POSITION, relation) && positioned;
    int32_t existing = 0;
    // Electors whose country does not exist are logged and left out of the count used to centre
    // the row.
    for (auto const& pElector : m_Electors)
    {
        if (pElector->Exists())
        {
            ++existing;
            continue;
        }
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Elector " << pElector->GetCountry().GetName().GetCharPtr() << " does not exists." << std::endl;
    }
    // The check comes after the loop, so missing electors are logged even when the row cannot be
    // placed.
    if (!positioned || pWindow == nullptr)
    {
        return;
    }
    // Both rows are centred on the existing electors with the same x step. For example, shield x
    // 300, three electors and offset x 50 give shields at 250, 300 and 350.
    int32_t shieldX = RowStart(shield.x, existing, offset.x);
    int32_t voteX = RowStart(vote.x, existing, offset.x);
    int32_t shieldY = shield.y;
    int32_t voteY = vote.y;
    int32_t k = 0;
    for (auto const& pElector : m_Electors)
    {
        if (!pElector->Exists())
        {
            continue;
        }
        // Update runs before attaching, so the vote shield's id and the relation text are current
        // when they show.
        pElector->Update();
        // k counts only placed electors, so the attachment names run from 0 without gaps.
        std::string const number = std::to_string(k);
        if (CButtonStandard* const pShield = pElector->GetShield())
        {
            pShield->MoveTo(At(shieldX, shieldY));
            pWindow->AttachObject(CString("Elector_" + number), pShield);
        }
        if (CButtonStandard* const pVote = pElector->GetVoteShield())
        {
            pVote->MoveTo(At(voteX, voteY));
            pWindow->AttachObject(CString("Voter_" + number), pVote);
        }
        if (CTextBox* const pRelation = pElector->GetRelationBox())
        {
            // Only the box's x follows the shields; every box stands at the same height.
            pRelation->MoveTo(At(shieldX + relation.x, relation.y));
            pWindow->AttachObject(CString("relation_" + number), pRelation);
        }
        ++k;
        shieldX += offset.x;
        shieldY += offset.y;
        voteX += offset.x;
        voteY += offset.y;
    }
}

void CHREView::PlaceMembers()
{
    CFixedWindow* const pWindow = m_Window.Get();
    CVector2<int> position;
    CVector2<int> offset;
    bool positioned = ReadPosition(interfacenames::MEMBER_SHIELD_POSITION, position);
    positioned = ReadPosition(interfacenames::MEMBER_SHIELD_OFFSET, offset) && positioned;
    if (!positioned || pWindow == nullptr)
    {
        return;
    }
    // Only members that exist and whose capital is in the empire are counted. The same test in the
    // next loop places exactly these members.
    int32_t count = 0;
    for (auto const& pMember : m_Members)
    {
        count += pMember->Exists() && pMember->IsEmpire() ? 1 : 0;
    }
    std::vector<CVector2<int>> const places = MemberPlaces(count, position, offset);
    size_t j = 0;
    for (auto const& pMember : m_Members)
    {
        // j is checked against the number of places, so a member that changed between the two
        // loops cannot index past the vector.
        if (!pMember->Exists() || !pMember->IsEmpire() || pMember->GetShield() == nullptr || j >= places.size())
        {
            continue;
        }
        pMember->GetShield()->MoveTo(At(places[j].x, places[j].y));
        pWindow->AttachObject(CString("Member_" + std::to_string(j)), pMember->GetShield());
        ++j;
    }
}

std::vector<CVector2<int>> CHREView::MemberPlaces(int32_t count, CVector2<int> position, CVector2<int> offset)
{
    std::vector<CVector2<int>> places;
    // Only the first row is centred, on at most nLimes shields. Later rows start at the same x.
    int32_t const rowStart = RowStart(position.x, count < nLimes ? count : nLimes, offset.x);
    int32_t x = rowStart;
    int32_t y = position.y;
    int32_t row = 1;
    for (int32_t j = 1; j <= count; ++j)
    {
        places.emplace_back(x, y);
        x += offset.x;
        y += offset.y;
        // Breaks happen only when more than nLimes members are placed, after every nLimes-th
        // place. A new row also keeps the y gained from offset.y on each step.
        if (count > nLimes && j == nLimes * row)
        {
            // A new row starts at the same x, one offset's x lower.
            ++row;
            y += offset.x;
            x = rowStart;
        }
    }
    return places;
}

void CHREView::Show()
{
    // Hide runs first, so the old entries are detached and hidden before MakeEntries kills them
    // and creates new ones.
    Hide();
    ++m_nRebuilds;
    MakeEntries();
    m_Window.Show();
    m_Window.MoveToFront();
    // The emperor, electors and members are filled in after the window is shown.
    ShowEmperor();
    PlaceElectors();
    PlaceMembers();
    if (CFixedWindow* const pWindow = m_Window.Get())
    {
        // After the attachments: every shield and box takes the window's scope for its tooltip.
        pWindow->SetScope(CString(SCOPE));
        // Showing again shows what is attached now.
        pWindow->Show();
    }
}

void CHREView::OpenDiplomacy(CGuiObject* pObject)
{
    CFixedWindow* const pWindow = m_Window.Get();
    CCurrentGameState* const pGame = Game();
    // Only the window's own emperor shield opens anything. Any other object is ignored.
    if (pWindow == nullptr || pGame == nullptr || pObject == nullptr ||
        pObject != pWindow->GetButton(CString(EMPEROR_SHIELD)))
    {
        return;
    }
    SelectAndCentre(m_Idler, pGame->AccessEmpire().GetEmperor());
}

CToolTip CHREView::GetToolTip(CGuiObject* pObject) const
{
    CToolTip tip;
    CCurrentGameState* const pGame = Game();
    if (pObject == nullptr || pGame == nullptr)
    {
        return tip;
    }
    // The tooltip is chosen by the widget's name. Elector and member widgets are then matched by
    // pointer, because every entry of a kind shares one name.
    std::string const name = pObject->GetName().GetCharPtr();
    if (name == EMPEROR_SHIELD)
    {
        CEmpire& empire = pGame->AccessEmpire();
        CText main = TextOf("HRE_EMPEROR");
        main.Set(CString("NAME"), empire.GetEmperor().GetName());
        tip.m_MainText = Formatted(main);
        std::string second;
        CStaticModifierDataBase const* const pModifiers = CStaticModifierDataBase::AccessInstance();
        if (CStaticModifier const* const pEmperor =
                pModifiers != nullptr ? pModifiers->GetStaticModifier(CString("emperor")) : nullptr)
        {
            // The benefit text and the modifier's description are added only if an "emperor"
            // static modifier exists.
            second += Formatted(TextOf("EMPEROR_BENEFIT")).GetCharPtr();
            second += pEmperor->GetFullDescription().GetCharPtr();
            second += "\n";
        }
        CText princes = TextOf("NUM_OF_PRINCES");
        princes.Set(CString("TOTAL"), CString(std::to_string(empire.GetNumberOfPrinces())));
        second += Formatted(princes).GetCharPtr();
        // The princes modifier is set again just before it is read, so its description follows the
        // current count.
        empire.SetPrincesModifier();
        if (CModifier const* const pPrinces = empire.GetPrincesModifier())
        {
            second += pPrinces->GetFullDescription().GetCharPtr();
        }
        tip.m_SecondText = CString(second);
        return tip;
    }
    if (name == ELECTOR_SHIELD || name == RELATION_BOX)
    {
        for (auto const& pElector : m_Electors)
        {
            bool const isShield = name == ELECTOR_SHIELD && pElector->GetShield() == pObject;
            bool const isBox = name == RELATION_BOX && pElector->GetRelationBox() != nullptr &&
                               static_cast<CGuiObject*>(pElector->GetRelationBox()) == pObject;
            if (!isShield && !isBox)
            {
                continue;
            }
            CCountryTag const& country = pElector->GetCountry();
            // The player's own elector shield shows only the country's name.
            if (isShield && IsPlayer(country))
            {
                tip.m_MainText = country.GetName();
                return tip;
            }
            CText main = TextOf(isShield ? "HRE_ELECTOR" : "HRE_RELATION");
            main.Set(CString("NAME"), country.GetName());
            if (isShield)
            {
                main.Set(CString("VOTE"), pElector->GetCandidate().GetName());
            }
            else
            {
                // The box shows the truncated whole number, while its tooltip gives two decimals.
                main.Set(CString("RELATION"), RelationTooltipText(PlayerRelationWith(country)));
            }
            tip.m_MainText = Formatted(main);
            return tip;
        }
        // An elector widget that no entry owns gets an empty tooltip.
        return tip;
    }
    if (name == MEMBER_SHIELD)
    {
        for (auto const& pMember : m_Members)
        {
            // A member shield that no entry owns falls through to the empty tooltip.
            if (pMember->GetShield() != pObject)
            {
                continue;
            }
            CText main = TextOf("HRE_MEMBER");
            main.Set(CString("NAME"), pMember->GetCountry().GetName());
            tip.m_MainText = Formatted(main);
            tip.m_SecondText = Formatted(TextOf("EMPIRE_MEMBER"));
            return tip;
        }
    }
    return tip;
}
