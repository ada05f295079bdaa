// CUnitView: the window of one selected unit.
#include "views/province/unitview.h"

#include "game/military/unit.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"

CUnit* ResolveUnitIdentity(CID const& Identity)
{
    if (Identity.IsNull())
    {
        return nullptr;
    }
    // Identities come back from anything registered: only a unit counts.
    return dynamic_cast<CUnit*>(CReferenceObject::GetObjectFromID(Identity, CString()));
}

CUnitView::CUnitView(CUnit* pUnit, SViewWindows const& Windows)
    : m_pUnit(pUnit)
    , m_UnitID(pUnit != nullptr ? pUnit->GetID() : CID())
    , m_Window(Windows, WINDOW_TYPE)
{
}

CUnit* CUnitView::GetLiveUnit() const
{
    CUnit* const pUnit = ResolveUnitIdentity(m_UnitID);
    return pUnit == m_pUnit ? pUnit : nullptr;
}

void CUnitView::Update()
{
    CUnit const* const pUnit = GetLiveUnit();
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr || pUnit == nullptr)
    {
        return;
    }
    if (CInstantTextBox* const pName = pWindow->GetInstantTextBox(CString(NAME_TEXT)); pName != nullptr)
    {
        if (pName->GetText() != pUnit->GetName())
        {
            pName->ChangeString(pUnit->GetName());
        }
    }
}
