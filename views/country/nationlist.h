// The rows of the nation lists (a country's flag and name with one country's relation value toward it) and the
// orders of those lists and of the court's advisors.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "game/country/countrytag.h"
#include "graphics/gui/standardlistbox.h"

class CAdvisor;
class CGuiObject;
class CInGameIdler;

// What the lists sort before they make rows: a country and the viewing country's relation value toward it, kept
// whole (the row shows it truncated).
struct CRelationSort
{
    CCountryTag m_Country;
    float m_fValue = 0.0f;
};

// The order of a nation list, for CList::InsertSorted: true while the added element still belongs before the listed
// one. By value the earlier inserted of equal values stays first; by name descending the later one comes first.
class CRelationCompare
{
public:
    CRelationCompare(bool bDescending, bool bByName) : m_bDescending(bDescending), m_bByName(bByName) {}

    bool operator()(CRelationSort const& listed, CRelationSort const& added) const;
    // The same on the values and display names themselves.
    bool Before(float fListed, float fAdded, char const* pListedName, char const* pAddedName) const;

private:
    bool m_bDescending;
    bool m_bByName;
};

// The court's order, for CList::InsertSorted: highest skill first, equal skills in insertion order.
class CAdvisorComparator
{
public:
    bool operator()(CAdvisor const* pListed, CAdvisor const* pAdded) const;
    static bool Before(int32_t nListedSkill, int32_t nAddedSkill);
};

namespace nationlist
{
// The value a row shows: the relation truncated toward zero.
int32_t ShownRelation(CFixedPoint const& value);
// Red at -200 to green at +200, with blue rising toward both ends.
CColor RelationColour(int32_t nShown);
// The inline flag code and the country's name.
CString NameText(CCountryTag const& country);
// The yearly change of a monthly relation change: green at or above zero, red below, two decimals.
CString YearlyChangeText(CFixedPoint const& monthly);
// The viewing country's relation value toward the country; 0 before the two ever met.
CFixedPoint RelationValue(CCountryTag const& viewer, CCountryTag const& country);
} // namespace nationlist

// One row of a nation list ("domesticpanel_relation_entry"): "name" the row country's flag and name, "value" the
// viewing country's relation toward it, coloured.
class CRelationEntry : public CStandardlistboxItem
{
public:
    CRelationEntry(CInGameIdler& idler, CCountryTag const& country, CCountryTag const& viewer);

    CCountryTag const& GetCountry() const { return m_Country; }
    // The object is the row's "name" or "value" box.
    bool HasGuiObject(CGuiObject const* pObject) const;
    // The yearly change of the relation.
    CToolTip GetToolTip() const;

private:
    CCountryTag m_Country;
    CCountryTag m_Viewer;
};
