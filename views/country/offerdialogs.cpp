// The loan, subsidy and province-sale dialogs of the foreign-country page.
#include "views/country/offerdialogs.h"

#include <cstring>

#include "engine/data/id.h"
#include "game/country/country.h"
#include "game/country/loan.h"
#include "game/diplomacy/offerloanaction.h"
#include "game/diplomacy/sellprovinceaction.h"
#include "game/diplomacy/warsubsidyaction.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "views/country/diplomacypage.h"
#include "views/country/diplomaticactions.h"
#include "views/gameui/gamelookups.h"
#include "views/gameui/rz5gui.h"

namespace
{
using gamelookups::CountryOf;
using gamelookups::ProvinceOf;

CRZ5Date Today()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    // Without a game state the offer gets a default-constructed date.
    return pGame != nullptr ? pGame->GetDate() : CRZ5Date();
}

// The offer dated today, as a request of the dialog's form.
void DateToday(CDiplomaticAction& offer)
{
    // Keeps the actor, recipient and value, and only replaces the date with today's.
    offer.Prepare(offer.GetActor(), offer.GetRecipient(), Today(), offer.GetValue());
}
} // namespace

namespace offerdialogs
{
int32_t ShareOf(float sum, float percent)
{
    // The percent share of the sum, truncated toward zero. Example: sum 1234.5 at 25 percent gives
    // 308.625, which becomes 308.
    return static_cast<int32_t>(sum * percent / 100.0f);
}

int32_t WrapStep(int32_t value, int32_t step, int32_t low, int32_t high)
{
    // Steps past an end wrap to the other end instead of clamping. Example: low 1, high 12: 12 + 1
    // gives 1, and 1 - 1 gives 12.
    int32_t const next = value + step;
    if (next > high)
    {
        return low;
    }
    if (next < low)
    {
        return high;
    }
    return next;
}

CString MonthsText(int32_t months)
{
    // Example: 6 gives "6 " followed by the "MONTHS" key's text.
    return NumberText("%d", months) + CString(" ") + KeyString("MONTHS");
}
} // namespace offerdialogs

// The base

COfferDialog::COfferDialog(CRZ5Gui& gui, CGraphicsSet& set, CSession* pSession, char const* pType,
                           CDiplomacyView& view)
    : CRZ5Dialog(&gui, set, CString(pType)), m_pSession(pSession), m_pView(&view)
{
}

bool COfferDialog::IsValid()
{
    // The dialog stays valid only while its diplomacy view is shown.
    return m_pView->IsShow();
}

float COfferDialog::SliderValue() const
{
    // Zero when the window or the slider is missing. The slider's absence is reported only when
    // the window exists and there is a gui.
    CRZ5DialogGui* const pWindow = GetWindow();
    CScrollbar* const pSlider = pWindow != nullptr ? pWindow->GetScrollbar(CString(offerdialogs::MONEY_SLIDER)) : nullptr;
    if (pWindow != nullptr && pSlider == nullptr && GetGui() != nullptr)
    {
        GetGui()->ReportMissingName(offerdialogs::MONEY_SLIDER);
    }
    return pSlider != nullptr ? pSlider->GetValue() : 0.0f;
}

void COfferDialog::SetText(char const* pBox, CString const& text)
{
    diplomaticactions::SetDialogText(*this, pBox, text);
}

template<class T>
void COfferDialog::Bind(char const* pButton, CButtonObserverGlue<T>& glue)
{
    // Without a window nothing is bound or reported; a missing button is reported by name and its
    // glue stays unattached.
    CRZ5DialogGui* const pWindow = GetWindow();
    if (pWindow == nullptr)
    {
        return;
    }
    if (TButton* const pFound = pWindow->GetButton(CString(pButton)))
    {
        pFound->Attach(&glue);
    }
    else if (GetGui() != nullptr)
    {
        GetGui()->ReportMissingName(pButton);
    }
}

// The loan

CRequestLoanDialog::CRequestLoanDialog(CRZ5Gui& gui, CGraphicsSet& set, CSession* pSession, COfferLoan const& offer,
                                       CDiplomacyView& view)
    : COfferDialog(gui, set, pSession, DIALOG_TYPE, view),
      m_pOffer(new COfferLoan(offer)),
      m_IncreaseInterestGlue(*this, &CRequestLoanDialog::IncreaseInterest, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
      m_DecreaseInterestGlue(*this, &CRequestLoanDialog::DecreaseInterest, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
      m_IncreaseDurationGlue(*this, &CRequestLoanDialog::IncreaseDuration, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
      m_DecreaseDurationGlue(*this, &CRequestLoanDialog::DecreaseDuration, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr)
{
    // The amount must be set before WorkOutChance, which writes it into the offer and asks for the
    // acceptance of those terms; Agree opens only from the least loan amount upward.
    SetLeftCountry(m_pOffer->GetActor());
    SetRightCountry(m_pOffer->GetRecipient());
    m_nAmount = AmountNow();
    SetText(offerdialogs::MONEY_VALUE, NumberText("%d", m_nAmount));
    Bind("decrease_intrest_button", m_DecreaseInterestGlue);
    Bind("increase_intrest_button", m_IncreaseInterestGlue);
    Bind(offerdialogs::DECREASE_DURATION, m_DecreaseDurationGlue);
    Bind(offerdialogs::INCREASE_DURATION, m_IncreaseDurationGlue);
    WriteTerms();
    WorkOutChance();
    EnableAgree(m_nAmount >= COfferLoan::MIN_AMOUNT);
}

CRequestLoanDialog::~CRequestLoanDialog() = default;

int32_t CRequestLoanDialog::AmountNow() const
{
    // The slider's percent of the actor's treasury; zero when the actor is not found.
    CCountry const* const pLender = CountryOf(m_pOffer->GetActor());
    return offerdialogs::ShareOf(pLender != nullptr ? pLender->GetTreasury().Get() : 0.0f, SliderValue());
}

void CRequestLoanDialog::WriteTerms()
{
    SetText(INTEREST_VALUE, NumberText("%d", m_nInterest) + CString(" %"));
    SetText(offerdialogs::DURATION_VALUE, offerdialogs::MonthsText(m_nDuration));
}

void CRequestLoanDialog::WorkOutChance()
{
    // The offer takes the current terms first, so the acceptance it gives belongs to what the
    // dialog shows. m_nChanceCount counts each evaluation.
    m_pOffer->SetAmount(m_nAmount);
    m_pOffer->SetDuration(m_nDuration);
    m_pOffer->SetIntrest(m_nInterest);
    // A loan of the terms that nobody holds: the recipient's answer to it, with nothing registered or drawn.
    CLoan const loan(m_pOffer->GetActor(), CID(), m_nInterest, m_nAmount, m_nDuration, false);
    m_nChance = m_pOffer->GetTempAIAcceptance(&loan);
    ++m_nChanceCount;
    SetText(offerdialogs::CHANCE_BOX, diplomaticactions::ChanceTextOf(m_nChance));
}

void CRequestLoanDialog::IncreaseInterest()
{
    // Interest wraps between 1 and MAX_INTEREST. m_bDirty makes the next Update work out the
    // chance again, while WriteTerms updates the text at once.
    m_nInterest = offerdialogs::WrapStep(m_nInterest, 1, 1, MAX_INTEREST);
    m_bDirty = true;
    WriteTerms();
}

void CRequestLoanDialog::DecreaseInterest()
{
    m_nInterest = offerdialogs::WrapStep(m_nInterest, -1, 1, MAX_INTEREST);
    m_bDirty = true;
    WriteTerms();
}

void CRequestLoanDialog::IncreaseDuration()
{
    // Duration wraps between 1 and MAX_DURATION, with the same deferred chance as the interest
    // buttons.
    m_nDuration = offerdialogs::WrapStep(m_nDuration, 1, 1, MAX_DURATION);
    m_bDirty = true;
    WriteTerms();
}

void CRequestLoanDialog::DecreaseDuration()
{
    m_nDuration = offerdialogs::WrapStep(m_nDuration, -1, 1, MAX_DURATION);
    m_bDirty = true;
    WriteTerms();
}

bool CRequestLoanDialog::Update()
{
    // The chance is worked out again only when a term button was pressed or the slider's amount
    // changed. m_bDirty is cleared on every call, so a button press triggers one evaluation.
    bool const keep = COfferDialog::Update();
    int32_t const amount = AmountNow();
    if (m_bDirty || amount != m_nAmount)
    {
        m_nAmount = amount;
        SetText(offerdialogs::MONEY_VALUE, NumberText("%d", m_nAmount));
        WorkOutChance();
    }
    m_bDirty = false;
    // The loan command takes no amount below its least; such an offer is not sent.
    EnableAgree(m_nAmount >= COfferLoan::MIN_AMOUNT);
    return keep;
}

void CRequestLoanDialog::OnAccept()
{
    // An answered dialog or an amount below the least sends nothing and stays open.
    if (IsAnswered() || m_nAmount < COfferLoan::MIN_AMOUNT)
    {
        return;
    }
    // The offer is dated today and given the dialog's terms again before it is posted; the
    // recipient's action list is then refreshed, and only after that does the base accept run.
    DateToday(*m_pOffer);
    m_pOffer->SetAmount(m_nAmount);
    m_pOffer->SetDuration(m_nDuration);
    m_pOffer->SetIntrest(m_nInterest);
    diplomaticactions::Post(GetSession(), *m_pOffer);
    GetView().RefreshActionList(m_pOffer->GetRecipient());
    COfferDialog::OnAccept();
}

// The subsidies

CWarSubsidyDialog::CWarSubsidyDialog(CRZ5Gui& gui, CGraphicsSet& set, CSession* pSession, CWarSubsidy const& offer,
                                     CDiplomacyView& view)
    : COfferDialog(gui, set, pSession, DIALOG_TYPE, view),
      m_pOffer(new CWarSubsidy(offer)),
      m_IncreaseDurationGlue(*this, &CWarSubsidyDialog::IncreaseDuration, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr),
      m_DecreaseDurationGlue(*this, &CWarSubsidyDialog::DecreaseDuration, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr)
{
    // WriteAmount sets both the amount text and Agree. Unlike the loan, no chance is shown here.
    SetLeftCountry(m_pOffer->GetActor());
    SetRightCountry(m_pOffer->GetRecipient());
    WriteAmount();
    Bind(offerdialogs::DECREASE_DURATION, m_DecreaseDurationGlue);
    Bind(offerdialogs::INCREASE_DURATION, m_IncreaseDurationGlue);
    SetText(offerdialogs::DURATION_VALUE, offerdialogs::MonthsText(m_nDuration));
}

CWarSubsidyDialog::~CWarSubsidyDialog() = default;

int32_t CWarSubsidyDialog::AmountNow() const
{
    CCountry const* const pPayer = CountryOf(m_pOffer->GetActor());
    // The slider's percent of the actor's estimated monthly income; zero when the actor is not
    // found.
    return offerdialogs::ShareOf(pPayer != nullptr ? pPayer->GetEstimatedMonthlyIncome().Get() : 0.0f, SliderValue());
}

void CWarSubsidyDialog::WriteAmount()
{
    // Called on every Update, so the amount and Agree follow the slider and the income each frame.
    m_nAmount = AmountNow();
    SetText(offerdialogs::MONEY_VALUE, NumberText("%d", m_nAmount));
    // The subsidies take no amount below their least; such an offer is not sent.
    EnableAgree(m_nAmount >= CWarSubsidy::MIN_AMOUNT);
}

void CWarSubsidyDialog::IncreaseDuration()
{
    // Steps of DURATION_STEP that wrap between DURATION_STEP and MAX_DURATION. Example: at
    // MAX_DURATION an increase returns DURATION_STEP.
    m_nDuration = offerdialogs::WrapStep(m_nDuration, DURATION_STEP, DURATION_STEP, MAX_DURATION);
    SetText(offerdialogs::DURATION_VALUE, offerdialogs::MonthsText(m_nDuration));
}

void CWarSubsidyDialog::DecreaseDuration()
{
    m_nDuration = offerdialogs::WrapStep(m_nDuration, -DURATION_STEP, DURATION_STEP, MAX_DURATION);
    SetText(offerdialogs::DURATION_VALUE, offerdialogs::MonthsText(m_nDuration));
}

bool CWarSubsidyDialog::Update()
{
    bool const keep = COfferDialog::Update();
    WriteAmount();
    return keep;
}

void CWarSubsidyDialog::OnAccept()
{
    // The same guard as the loan: an answered dialog or an amount below the subsidy's least sends
    // nothing.
    if (IsAnswered() || m_nAmount < CWarSubsidy::MIN_AMOUNT)
    {
        return;
    }
    DateToday(*m_pOffer);
    m_pOffer->SetAmount(m_nAmount);
    m_pOffer->SetDuration(m_nDuration);
    diplomaticactions::Post(GetSession(), *m_pOffer);
    GetView().RefreshActionList(m_pOffer->GetRecipient());
    COfferDialog::OnAccept();
}

// The province rows

CProvinceItem::CProvinceItem(CProvince const& province, CRZ5Gui& gui, CGraphicsSet& set)
    : CStandardlistboxItem(gui, &set, CString(ROW_TYPE)),
      m_Glue(*this, nullptr, &CProvinceItem::OnDown, &CProvinceItem::OnUp, nullptr),
      m_nProvince(province.GetID())
{
    // Without a fixed window the row binds nothing; the destructor's Box then finds no checkbox to
    // detach either.
    auto* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pWindow == nullptr)
    {
        return;
    }
    if (CCheckBox* const pBox = Box())
    {
        // The checkbox's down selects the row and its up unselects it, through OnDown and OnUp.
        pBox->Attach(&m_Glue);
    }
    else
    {
        gui.ReportMissingName(CString((std::string(ROW_TYPE) + "/" + BOX).c_str()));
    }
    if (CInstantTextBox* const pName = pWindow->GetInstantTextBox(CString(NAME_BOX)))
    {
        pName->ChangeString(province.GetName());
    }
    else
    {
        gui.ReportMissingName(CString((std::string(ROW_TYPE) + "/" + NAME_BOX).c_str()));
    }
}

CProvinceItem::~CProvinceItem()
{
    // Detaching here keeps the checkbox from calling a row that no longer exists.
    if (CCheckBox* const pBox = Box())
    {
        pBox->Detach(&m_Glue);
    }
}

CCheckBox* CProvinceItem::Box() const
{
    TWindow* const pWindow = GetWindow();
    return pWindow != nullptr ? pWindow->GetCheckbox(CString(BOX)) : nullptr;
}

void CProvinceItem::SetSelected(bool bSelected)
{
    // When the list unselects the row, for instance because another row was chosen under single
    // choice, the checkbox is raised without notifying, so OnUp does not call Unselect again.
    CStandardlistboxItem::SetSelected(bSelected);
    CCheckBox* const pBox = Box();
    if (!bSelected && pBox != nullptr && pBox->IsDown())
    {
        pBox->SetUpWithoutNotify();
    }
}

void CProvinceItem::OnDown()
{
    // The state checks keep the checkbox from selecting a row twice or unselecting one that is not
    // selected.
    if (!IsSelected())
    {
        Select();
    }
}

void CProvinceItem::OnUp()
{
    if (IsSelected())
    {
        Unselect();
    }
}

// The sale

CSellProvinceDialog::CSellProvinceDialog(CRZ5Gui& gui, CGraphicsSet& set, CSession* pSession,
                                         CSellProvince const& offer, CDiplomacyView& view)
    : COfferDialog(gui, set, pSession, DIALOG_TYPE, view), m_pOffer(new CSellProvince(offer))
{
    SetLeftCountry(m_pOffer->GetActor());
    SetRightCountry(m_pOffer->GetRecipient());
    // The price and the province list are set here, but the chance, the info and Agree stay empty
    // and closed until Update sees a chosen province.
    m_nPrice = PriceFor(SliderValue());
    SetText(offerdialogs::MONEY_VALUE, NumberText("%d", m_nPrice));
    SetInfo(CString());
    CRZ5DialogGui* const pWindow = GetWindow();
    CStandardlistbox* const pList = pWindow != nullptr ? pWindow->GetListbox(CString(PROVINCE_LIST)) : nullptr;
    if (pWindow != nullptr && pList == nullptr)
    {
        gui.ReportMissingName(PROVINCE_LIST);
    }
    if (pList != nullptr)
    {
        for (int32_t const id : OfferedProvinces(m_pOffer->GetActor()))
        {
            // ProvinceOf is dereferenced without a check; OfferedProvinces only returns IDs whose
            // province was found.
            pList->Add(new CProvinceItem(*ProvinceOf(id), gui, set), true);
        }
        // Single choice leaves at most one selected row, which SelectedProvince relies on.
        pList->SetSingleChoice(true);
    }
    SetChance(CString());
    OpenAgree(false);
}

CSellProvinceDialog::~CSellProvinceDialog() = default;

std::vector<int32_t> CSellProvinceDialog::OfferedProvinces(CCountryTag const& seller)
{
    // An unknown seller yields an empty list.
    std::vector<int32_t> offered;
    CCountry const* const pSeller = CountryOf(seller);
    if (pSeller == nullptr)
    {
        return offered;
    }
    CList<CProvince const*> sorted;
    for (int32_t const id : pSeller->GetOwnedProvinces())
    {
        if (CProvince const* const pProvince = ProvinceOf(id))
        {
            // True while the listed name sorts after the added one, so the result runs by name in
            // ascending order, and equal names keep their insertion order. Example: owned "B",
            // "A", "C" with "A" the capital gives "B" then "C".
            sorted.InsertSorted(pProvince, [](CProvince const* pListed, CProvince const* pAdded) {
                return std::strcmp(pListed->GetName().GetCharPtr(), pAdded->GetName().GetCharPtr()) > 0;
            });
        }
    }
    for (CProvince const* pProvince : sorted)
    {
        // The capital is never offered for sale.
        if (pProvince->GetID() != pSeller->GetCapital())
        {
            offered.push_back(pProvince->GetID());
        }
    }
    return offered;
}

int32_t CSellProvinceDialog::PriceFor(float percent)
{
    // The slider's percent of the PROVINCE_SALE_FACTOR define; zero when there are no defines.
    CDefines* const pDefines = CDefines::AccessInstance();
    float const base = pDefines != nullptr ? pDefines->GetValue(CDefines::PROVINCE_SALE_FACTOR).Get() : 0.0f;
    return offerdialogs::ShareOf(base, percent);
}

int32_t CSellProvinceDialog::SelectedProvince() const
{
    // Returns the province of the first selected province row, or -1 when the list is missing or
    // no row is selected.
    CRZ5DialogGui* const pWindow = GetWindow();
    CStandardlistbox* const pList = pWindow != nullptr ? pWindow->GetListbox(CString(PROVINCE_LIST)) : nullptr;
    if (pList == nullptr)
    {
        return -1;
    }
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        auto const* const pItem = dynamic_cast<CProvinceItem const*>(pRow);
        if (pItem != nullptr && pItem->IsSelected())
        {
            return pItem->GetProvince();
        }
    }
    return -1;
}

void CSellProvinceDialog::SetInfo(CString const& text)
{
    // A copy is kept in the member as well as written to the box.
    m_InfoText = text;
    SetText(INFO_TEXT, text);
}

void CSellProvinceDialog::SetChance(CString const& text)
{
    m_ChanceText = text;
    SetText(offerdialogs::CHANCE_BOX, text);
}

bool CSellProvinceDialog::Update()
{
    // The offer is re-dated and refilled, and the chance and info are redone, only when the
    // selection or the price changed. With no province chosen (-1), the chance and info are
    // cleared instead.
    bool const keep = COfferDialog::Update();
    int32_t const price = PriceFor(SliderValue());
    int32_t const selected = SelectedProvince();
    if (selected != m_nProvince || price != m_nPrice)
    {
        m_nProvince = selected;
        m_nPrice = price;
        SetText(offerdialogs::MONEY_VALUE, NumberText("%d", m_nPrice));
        DateToday(*m_pOffer);
        m_pOffer->SetPrice(m_nPrice);
        m_pOffer->SetProvince(m_nProvince);
        if (m_nProvince < 0)
        {
            SetChance(CString());
            SetInfo(CString());
        }
        else
        {
            SetChance(diplomaticactions::ChanceTextOf(m_pOffer->GetAIAcceptance()));
            CText sentence = KeyText("SELLPROV_OFFDESC");
            CCountry const* const pBuyer = CountryOf(m_pOffer->GetRecipient());
            // Fills the RECIPIENT, PROV and PRICE fields; a buyer or province that is not found
            // gives an empty name.
            sentence.Set(CString("RECIPIENT"), pBuyer != nullptr ? pBuyer->GetName() : CString());
            sentence.Set(CString("PROV"), ProvinceOf(m_nProvince) != nullptr ? ProvinceOf(m_nProvince)->GetName()
                                                                             : CString());
            sentence.Set(CString("PRICE"), NumberText("%d", m_nPrice));
            SetInfo(TextString(sentence));
        }
    }
    CProvince const* const pChosen = m_nProvince >= 0 ? ProvinceOf(m_nProvince) : nullptr;
    // Once the chosen province's owner is no longer the actor, Agree is closed and the info is
    // replaced with the "SELL_PROV_OWN" text.
    if (pChosen != nullptr && pChosen->GetOwner().GetID() != m_pOffer->GetActor().GetID())
    {
        // Told once as Agree closes; a later price change shows the offer again behind the closed button.
        if (m_bAgreeOpen)
        {
            OpenAgree(false);
            SetInfo(KeyString("SELL_PROV_OWN"));
        }
        return keep;
    }
    // Reached only when the chosen province, if any, still belongs to the actor; Agree opens
    // whenever a province is chosen.
    OpenAgree(m_nProvince >= 0);
    return keep;
}

void CSellProvinceDialog::OpenAgree(bool bOpen)
{
    m_bAgreeOpen = bOpen;
    EnableAgree(bOpen);
}

void CSellProvinceDialog::OnAccept()
{
    CProvince const* const pChosen = m_nProvince >= 0 ? ProvinceOf(m_nProvince) : nullptr;
    // Ownership is checked again at the moment of the click, so a province that changed owner is
    // not posted.
    if (IsAnswered() || pChosen == nullptr || pChosen->GetOwner().GetID() != m_pOffer->GetActor().GetID())
    {
        return;
    }
    DateToday(*m_pOffer);
    m_pOffer->SetPrice(m_nPrice);
    m_pOffer->SetProvince(m_nProvince);
    diplomaticactions::Post(GetSession(), *m_pOffer);
    GetView().RefreshActionList(m_pOffer->GetRecipient());
    COfferDialog::OnAccept();
}
