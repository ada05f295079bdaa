// The game's interface root, its dialog type and its two creators.
#include "views/gameui/rz5gui.h"

#include "engine/data/keywordids.h"
#include "graphics/render/graphicsobject.h"
#include "views/map/rz5minimap.h"

CRZ5DialogGui::CRZ5DialogGui(CWindowType& Type, CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet,
                             CVector2<int> ParentArea, C2dObject* pParent)
    : CFixedWindow(Type, Graphics, Gui, pSet, ParentArea, pParent)
{
}

CRZ5DialogGui* CRZ5DialogGuiType::Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet,
                                              TWindow* pParent)
{
    CPoint<int> const Screen = Graphics.GetResolution();
    CVector2<int> const Area = pParent != nullptr ? pParent->GetSize() : CVector2<int>(Screen.x, Screen.y);
    return new CRZ5DialogGui(*this, Graphics, Gui, pSet, Area, pParent != nullptr ? pParent->GetOrigo() : nullptr);
}

std::unique_ptr<CPersistent> CRZ5Gui::Create(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_RZ5DIALOGTYPE)
    {
        return std::make_unique<CRZ5DialogGuiType>(GetGraphics(), *this);
    }
    return CGui::Create(Reader, nKey);
}

template<class T>
T* CRZ5Gui::FindGameType(CString const& Name)
{
    auto* const pType = dynamic_cast<T*>(GetGuiType(Name));
    if (pType == nullptr)
    {
        ReportMissingName(Name);
    }
    return pType;
}

CRZ5Minimap* CRZ5Gui::CreateRZ5MinimapIcon(CString const& Name, CGraphicsSet& Set)
{
    auto* const pType = FindGameType<CRZIconType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    auto* const pMinimap = new CRZ5Minimap(*pType, GetGraphics(), *this, Set);
    AppendGuiObject(pMinimap);
    return pMinimap;
}

CRZ5DialogGui* CRZ5Gui::CreateRZ5Dialog(CString const& Name, CGraphicsSet& Set)
{
    auto* const pType = FindGameType<CRZ5DialogGuiType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CRZ5DialogGui* const pDialog = pType->Instantiate(GetGraphics(), *this, &Set, nullptr);
    AppendGuiObject(pDialog);
    return pDialog;
}
