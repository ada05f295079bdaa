// CNavyOption: a ship's row of the battle window.
#include "views/province/navyoption.h"

#include <string>

#include "game/military/subunit.h"
#include "game/settings/gametext.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"

namespace
{
constexpr char NAME_TEXT[] = "ship_name";
constexpr char STRENGTH_TEXT[] = "ship_str";
constexpr char TYPE_ICON[] = "navy_icon";

// Null when the row's window is not a CFixedWindow; every helper below then does nothing.
CFixedWindow* RowWindow(TWindow* pWindow)
{
    return dynamic_cast<CFixedWindow*>(pWindow);
}

void SetRowText(CFixedWindow* pRow, char const* pName, CString const& text)
{
    CInstantTextBox* const pBox = pRow != nullptr ? pRow->GetInstantTextBox(CString(pName)) : nullptr;
    // Writing only on a change keeps Update from setting the same strength text again on every
    // call.
    if (pBox != nullptr && pBox->GetText() != text)
    {
        pBox->ChangeString(text);
    }
}
} // namespace

CNavyOption::CNavyOption(CSubUnit const* pShip, CGui& gui, CGraphicsSet& set)
    : CStandardlistboxItem(gui, &set, CString(WINDOW_TYPE))
    , m_Ship(pShip)
{
    CFixedWindow* const pRow = RowWindow(GetWindow());
    if (pShip != nullptr)
    {
        SetRowText(pRow, NAME_TEXT, pShip->GetName());
        SetRowText(pRow, STRENGTH_TEXT, StrengthText(pShip->GetStrength()));
        // The frame is the definition's type + 1, so type 0 shows frame 1; without a definition
        // the icon keeps the frame the window gave it.
        CRZIcon* const pIcon = pRow != nullptr ? pRow->GetIcon(CString(TYPE_ICON)) : nullptr;
        if (pIcon != nullptr && pShip->GetDefinition() != nullptr)
        {
            pIcon->SetFrame(pShip->GetDefinition()->GetType() + 1);
        }
    }
    // The scope is set even for a null ship, whose row stays without text.
    SetScope(CString(SCOPE));
}

CNavyOption::~CNavyOption() = default;

CString CNavyOption::StrengthText(CFixedPoint strength)
{
    std::string text = "\xA7Y";
    // The strength times 100, rendered with no decimals by CString's fixed-point constructor.
    text += CString(strength * CFixedPoint(100), 0).GetCharPtr();
    text += "%\xA7W";
    return CString(text.c_str());
}

void CNavyOption::Update()
{
    if (CSubUnit const* const pShip = m_Ship.GetPtr())
    {
        // Only the strength changes here; name and icon keep what the constructor wrote.
        SetRowText(RowWindow(GetWindow()), STRENGTH_TEXT, StrengthText(pShip->GetStrength()));
    }
}

bool CNavyOption::HasGuiObject(CGuiObject const* pObject) const
{
    CFixedWindow* const pRow = RowWindow(GetWindow());
    if (pRow == nullptr || pObject == nullptr)
    {
        return false;
    }
    // The strength box is not counted, so an object over it doesn't match this row.
    return pObject == pRow->GetInstantTextBox(CString(NAME_TEXT)) || pObject == pRow->GetIcon(CString(TYPE_ICON));
}

CToolTip CNavyOption::GetToolTip() const
{
    CToolTip tip;
    CSubUnit const* const pShip = m_Ship.GetPtr();
    if (pShip == nullptr)
    {
        return tip;
    }
    // The tip is the ship's name, a newline, then NAVY_COMBAT_TOOLTIP with TYPE set to the
    // definition's name (empty without one) and STR to the visual strength wrapped in the same
    // markers as StrengthText.
    CText text = KeyText("NAVY_COMBAT_TOOLTIP");
    text.Set(CString("TYPE"), pShip->GetDefinition() != nullptr ? pShip->GetDefinition()->GetName() : CString());
    text.Set(CString("STR"), CString((std::string("\xA7Y") + pShip->GetVisualStrength().GetCharPtr() + "\xA7W").c_str()));
    tip.m_MainText = CString((std::string(pShip->GetName().GetCharPtr()) + "\n" + TextString(text).GetCharPtr()).c_str());
    return tip;
}
