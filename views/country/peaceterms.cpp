// The peace window's term rows: their windows, figures and tick boxes.
#include "views/country/peaceterms.h"

#include <locale>
#include <sstream>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/war/peaceoffer.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/country/peaceview.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace peacerows
{
// The widget names each row window is expected to hold; Fill looks them up by these names and
// reports any its window lacks as "type/name".
constexpr char SELECT_BOX[] = "select";
constexpr char NAME_TEXT[] = "text";
constexpr char SCORE_TEXT[] = "score";
constexpr char DESC_TEXT[] = "desc";
constexpr char SHIELD_ICON[] = "shield";
// The names of the four row windows, one per row class; each is also the row's type, used for the
// list item and for reports.
constexpr char SECEDE_ENTRY[] = "secede_province_entry";
constexpr char RENOUNCE_ENTRY[] = "renounce_core_entry";
constexpr char CANCEL_VASSAL_ENTRY[] = "cancel_vassal_entry";
constexpr char RELEASE_ENTRY[] = "release_country_entry";
// A shield argument that tells Fill to leave the shield icon alone; the province rows pass it, the
// country rows pass a country's ID.
constexpr int32_t NO_SHIELD = -1;

// A figure followed by "%"; floats in the stream's default notation, so whole values have no decimal point.
template<class T>
CString Percent(T value)
{
    // The classic locale keeps the output free of digit grouping and of a local decimal mark:
    // Percent(1500) gives "1500%" and Percent(2.5f) gives "2.5%".
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value << '%';
    return CString(text.str().c_str());
}

CString NameOf(CProvince const* pProvince)
{
    // A null province gives an empty name, so the rows can be built for it without a dereference.
    return pProvince != nullptr ? pProvince->GetName() : CString();
}
} // namespace peacerows

// The glue sends both the box's down and its up notice to Select, so every click toggles the term;
// the view is held by reference and must outlive the row.
CPeaceTermRow::CPeaceTermRow(CInGameIdler& idler, CPeaceView& view, char const* pType)
    : CStandardlistboxItem(*idler.GetGui(), &idler.GetSet(), CString(pType)),
      m_Idler(idler),
      m_Type(pType),
      m_BoxGlue(*this, nullptr, &CPeaceTermRow::Select, &CPeaceTermRow::Select, nullptr),
      m_View(view)
{
    // A type whose window is not a fixed window is reported here, and Fill then returns at once,
    // leaving the row blank.
    if (Window() == nullptr)
    {
        m_Idler.ReportMissingName(m_Type);
    }
}

CPeaceTermRow::~CPeaceTermRow() = default;

CFixedWindow* CPeaceTermRow::Window() const
{
    // Null when the item has no window or its window is not a CFixedWindow.
    return dynamic_cast<CFixedWindow*>(GetWindow());
}

CCheckBox* CPeaceTermRow::GetBox() const
{
    CFixedWindow* const pWindow = Window();
    return pWindow != nullptr ? pWindow->GetCheckbox(CString(peacerows::SELECT_BOX)) : nullptr;
}

std::string CPeaceTermRow::GetShown(char const* pBox) const
{
    CFixedWindow* const pWindow = Window();
    CInstantTextBox* const pText = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pBox)) : nullptr;
    return pText != nullptr ? pText->GetText().GetCharPtr() : std::string("<none>");
}

void CPeaceTermRow::Missing(char const* pWidget) const
{
    // The report names the row type and the widget, e.g. "secede_province_entry/score".
    m_Idler.ReportMissingName(m_Type + "/" + pWidget);
}

void CPeaceTermRow::Fill(CString const& name, CString const& figure, char const* pFigureBox, int32_t shield)
{
    CFixedWindow* const pWindow = Window();
    if (pWindow == nullptr)
    {
        return;
    }
    if (CCheckBox* const pBox = GetBox())
    {
        // The glue is attached before the state is set; the state is set without notice so
        // building a row never calls Select and never toggles the terms.
        pBox->Attach(&m_BoxGlue);
        // Made to match the terms without notice, so that making a row changes nothing.
        if (IsInTerms(m_View.GetTerms()))
        {
            pBox->SetDownWithoutNotify();
        }
        else
        {
            pBox->SetUpWithoutNotify();
        }
    }
    else
    {
        Missing(peacerows::SELECT_BOX);
    }
    if (CTextBox* const pName = pWindow->GetTextBox(CString(peacerows::NAME_TEXT)))
    {
        pName->ChangeString(name);
    }
    else
    {
        Missing(peacerows::NAME_TEXT);
    }
    // A null figure box means the row shows no figure, as the vassal rows do; their empty figure
    // is then never written.
    if (pFigureBox != nullptr)
    {
        if (CInstantTextBox* const pFigure = pWindow->GetInstantTextBox(CString(pFigureBox)))
        {
            pFigure->ChangeString(figure);
        }
        else
        {
            Missing(pFigureBox);
        }
    }
    // Only the country rows set a shield; the province rows pass NO_SHIELD and never look the icon
    // up.
    if (shield != peacerows::NO_SHIELD)
    {
        if (CRZIcon* const pShield = pWindow->GetIcon(CString(peacerows::SHIELD_ICON)))
        {
            pShield->SetCustomValue(shield);
        }
        else
        {
            Missing(peacerows::SHIELD_ICON);
        }
    }
}

void CPeaceTermRow::Select()
{
    // Toggle changes the view's live terms, not a copy; the map is rebuilt at once so a ceded
    // province changes colour on the click.
    Toggle(m_View.AccessTerms());
    m_View.RebuildMapWidget();
}

// ---------------------------------------------------------------------------------------------------------------------

CSecedeProvinceItem::CSecedeProvinceItem(CInGameIdler& idler, CProvince* pProvince, CPeaceView& view)
    : CPeaceTermRow(idler, view, peacerows::SECEDE_ENTRY),
      m_pProvince(pProvince)
{
    // Held means the owner also controls the province; a null province counts as not held with a
    // war value of 0.
    bool const bHeld = pProvince != nullptr && pProvince->GetOwner() == pProvince->GetController();
    int32_t const value = pProvince != nullptr ? pProvince->GetWarValue() : 0;
    Fill(peacerows::NameOf(pProvince), peacerows::Percent(ShareOf(value, bHeld)), peacerows::SCORE_TEXT,
         peacerows::NO_SHIELD);
}

float CSecedeProvinceItem::ShareOf(int32_t warValue, bool bHeldByOwner)
{
    // Worked example: a war value of 5 gives 10, or 20 when the owner holds it.
    float const share = 2.0f * static_cast<float>(warValue);
    return bHeldByOwner ? share * 2.0f : share;
}

bool CSecedeProvinceItem::IsInTerms(CPeaceOffer const& terms) const
{
    return terms.ContainsProvince(m_pProvince);
}

void CSecedeProvinceItem::Toggle(CPeaceOffer& terms) const
{
    // The same query IsInTerms uses decides the direction, so the box and the terms stay in step.
    if (terms.ContainsProvince(m_pProvince))
    {
        terms.RemoveProvince(m_pProvince);
    }
    else
    {
        terms.AddProvince(m_pProvince);
    }
}

CRenounceCoreItem::CRenounceCoreItem(CInGameIdler& idler, CProvince* pProvince, CPeaceView& view)
    : CPeaceTermRow(idler, view, peacerows::RENOUNCE_ENTRY),
      m_pProvince(pProvince)
{
    int32_t const value = pProvince != nullptr ? pProvince->GetWarValue() : 0;
    // Integer halving truncates toward zero: a war value of 7 shows "3%", and -3 shows "-1%".
    Fill(peacerows::NameOf(pProvince), peacerows::Percent(value / 2), peacerows::SCORE_TEXT, peacerows::NO_SHIELD);
}

bool CRenounceCoreItem::IsInTerms(CPeaceOffer const& terms) const
{
    return terms.ContainsCoreClaim(m_pProvince);
}

void CRenounceCoreItem::Toggle(CPeaceOffer& terms) const
{
    if (terms.ContainsCoreClaim(m_pProvince))
    {
        terms.RemoveCoreClaim(m_pProvince);
    }
    else
    {
        terms.AddCoreClaim(m_pProvince);
    }
}

CCancelVassalItem::CCancelVassalItem(CInGameIdler& idler, CCountryTag const& country, CPeaceView& view)
    : CPeaceTermRow(idler, view, peacerows::CANCEL_VASSAL_ENTRY),
      m_Country(country)
{
    // No figure box is named, so the empty figure is never written; the country's ID becomes the
    // shield's custom value.
    Fill(country.GetName(), CString(), nullptr, country.GetID());
}

bool CCancelVassalItem::IsInTerms(CPeaceOffer const& terms) const
{
    return terms.ContainsVassalToCancel(m_Country);
}

void CCancelVassalItem::Toggle(CPeaceOffer& terms) const
{
    if (terms.ContainsVassalToCancel(m_Country))
    {
        terms.RemoveVassalToCancel(m_Country);
    }
    else
    {
        terms.AddVassalToCancel(m_Country);
    }
}

CReleaseCountryItem::CReleaseCountryItem(CInGameIdler& idler, CCountryTag const& country, CPeaceView& view)
    : CPeaceTermRow(idler, view, peacerows::RELEASE_ENTRY),
      m_Country(country)
{
    CPeaceOffer const& terms = view.GetTerms();
    // The cost is priced for the first giver in the terms, or for a default tag when the terms
    // have no givers yet.
    CCountryTag const giver = terms.GetGivers().GetCount() > 0 ? *terms.GetGivers().begin() : CCountryTag();
    Fill(country.GetName(), peacerows::Percent(terms.GetReleaseCost(giver, country)), peacerows::DESC_TEXT,
         country.GetID());
}

bool CReleaseCountryItem::IsInTerms(CPeaceOffer const& terms) const
{
    return terms.ContainsCountryToRelease(m_Country);
}

void CReleaseCountryItem::Toggle(CPeaceOffer& terms) const
{
    if (terms.ContainsCountryToRelease(m_Country))
    {
        terms.RemoveCountryToRelease(m_Country);
    }
    else
    {
        terms.AddCountryToRelease(m_Country);
    }
}
