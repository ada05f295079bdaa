// The nation lists' rows and orders.
#include "views/country/nationlist.h"

#include <cmath>
#include <cstring>

#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/settings/gametext.h"
#include "game/world/advisor.h"
#include "game/world/gamestate.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"

namespace
{
char const ROW_TYPE[] = "domesticpanel_relation_entry";
char const NAME_BOX[] = "name";
char const VALUE_BOX[] = "value";
char const GREEN[] = "\xA7G";
char const RED[] = "\xA7R";
char const WHITE[] = "\xA7W";

// Null when there is no game state or the tag's ID is negative or not below the country count, so
// GetCountry is only asked for an ID inside the list.
CCountry const* NationOf(CCountryTag const& tag)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || tag.GetID() < 0 || static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}
} // namespace

// By value, descending returns true while the listed value is smaller, so the added element goes
// before every smaller value; equal values give false, keeping the earlier one first. Ascending
// uses > instead. By name, ascending is true while the listed name sorts after the added one;
// descending negates that, which is also true on equal names. Example: descending, listed 5 and
// added 7: 5 < 7 is true, so 7 goes before 5.
bool CRelationCompare::Before(float fListed, float fAdded, char const* pListedName, char const* pAddedName) const
{
    if (!m_bByName)
    {
        return m_bDescending ? fListed < fAdded : fListed > fAdded;
    }
    bool const bListedAfter = std::strcmp(pListedName, pAddedName) > 0;
    return m_bDescending ? !bListedAfter : bListedAfter;
}

bool CRelationCompare::operator()(CRelationSort const& listed, CRelationSort const& added) const
{
    if (!m_bByName)
    {
        // By value the names are never compared, so GetName is not called for either country.
        return Before(listed.m_fValue, added.m_fValue, "", "");
    }
    CString const listedName = listed.m_Country.GetName();
    CString const addedName = added.m_Country.GetName();
    return Before(listed.m_fValue, added.m_fValue, listedName.GetCharPtr(), addedName.GetCharPtr());
}

bool CAdvisorComparator::Before(int32_t nListedSkill, int32_t nAddedSkill)
{
    // True only while the listed skill is lower, so higher skills go first; equal skills give
    // false and keep their insertion order.
    return static_cast<float>(nListedSkill) < static_cast<float>(nAddedSkill);
}

bool CAdvisorComparator::operator()(CAdvisor const* pListed, CAdvisor const* pAdded) const
{
    // A null advisor on either side gives false, so the added one stays after the listed one.
    if (pListed == nullptr || pAdded == nullptr)
    {
        return false;
    }
    return Before(pListed->GetSkill(), pAdded->GetSkill());
}

namespace nationlist
{
int32_t ShownRelation(CFixedPoint const& value)
{
    return value.GetTruncated();
}

CColor RelationColour(int32_t nShown)
{
    // f maps -200 to 0, 0 to 0.5 and +200 to 1. Example: nShown 100 gives f 0.75, so red 0.25,
    // green 0.75 and blue 0.25.
    float const f = static_cast<float>(nShown + 200) / 400.0f;
    return CColor(1.0f - f, f, std::fabs(0.5f - f), 1.0f);
}

CString NameText(CCountryTag const& country)
{
    return CString("@") + country.GetTagString() + country.GetName();
}

CString YearlyChangeText(CFixedPoint const& monthly)
{
    // Example: a monthly 0.25 gives "3.00" in green; -0.1 gives "-1.20" in red; exactly zero
    // counts as green.
    float const fYearly = 12.0f * monthly.Get();
    return CString(monthly >= CFixedPoint() ? GREEN : RED) + NumberText("%.2f", static_cast<double>(fYearly)) + WHITE;
}

CFixedPoint RelationValue(CCountryTag const& viewer, CCountryTag const& country)
{
    // Found, never made: a view must not add statuses to the game.
    CCountry const* const pViewer = NationOf(viewer);
    // A viewer that is not found, like a missing status, yields a zero relation.
    CDiplomacyStatus const* const pStatus = pViewer != nullptr ? pViewer->FindRelation(country) : nullptr;
    return pStatus != nullptr ? pStatus->GetValue() : CFixedPoint();
}
} // namespace nationlist

CRelationEntry::CRelationEntry(CInGameIdler& idler, CCountryTag const& country, CCountryTag const& viewer)
    : CStandardlistboxItem(*idler.GetGui(), &idler.GetSet(), CString(ROW_TYPE)), m_Country(country), m_Viewer(viewer)
{
    // When the row's window is not a CFixedWindow, the type is reported and the row is left
    // without text.
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    if (pWindow == nullptr)
    {
        idler.ReportMissingName(ROW_TYPE);
        return;
    }
    // The number and the colour both come from the truncated value. Example: a relation of 99.9
    // shows "99" and takes the colour of 99.
    int32_t const nShown = nationlist::ShownRelation(nationlist::RelationValue(viewer, country));
    if (CInstantTextBox* const pName = pWindow->GetInstantTextBox(CString(NAME_BOX)))
    {
        pName->ChangeString(nationlist::NameText(country));
        pName->Show();
    }
    else
    {
        idler.ReportMissingName(std::string(ROW_TYPE) + "/" + NAME_BOX);
    }
    if (CInstantTextBox* const pValue = pWindow->GetInstantTextBox(CString(VALUE_BOX)))
    {
        pValue->SetColor(nationlist::RelationColour(nShown));
        pValue->ChangeString(NumberText("%d", nShown));
        pValue->Show();
    }
    else
    {
        idler.ReportMissingName(std::string(ROW_TYPE) + "/" + VALUE_BOX);
    }
}

bool CRelationEntry::HasGuiObject(CGuiObject const* pObject) const
{
    CFixedWindow* const pWindow = dynamic_cast<CFixedWindow*>(GetWindow());
    // The two boxes are looked up again on each call; a null object or a missing window never
    // matches.
    if (pObject == nullptr || pWindow == nullptr)
    {
        return false;
    }
    CGuiObject const* const pName = pWindow->GetInstantTextBox(CString(NAME_BOX));
    CGuiObject const* const pValue = pWindow->GetInstantTextBox(CString(VALUE_BOX));
    return pObject == pName || pObject == pValue;
}

CToolTip CRelationEntry::GetToolTip() const
{
    // The drift is asked only of a status the two countries already have: asking makes one otherwise.
    CCountry const* const pViewer = NationOf(m_Viewer);
    // Stays zero when the viewer is not found or has no status toward the country, so the tooltip
    // then shows "0.00" in green.
    CFixedPoint monthly;
    if (pViewer != nullptr && pViewer->FindRelation(m_Country) != nullptr)
    {
        monthly = pViewer->GetRelationProgress(m_Country);
    }
    CToolTip tip;
    tip.m_MainText = KeyString("RELATION_CHANGE_VALUE") + " " + nationlist::YearlyChangeText(monthly);
    return tip;
}
