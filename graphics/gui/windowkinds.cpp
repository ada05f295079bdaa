// The window kinds read and built beside the buttons and texts: edit boxes, icons, 3D buttons and 3D GUI objects.
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"

// Any key other than the edit-box, icon and 3D-button keys builds a 3D GUI object type, because
// the default branch handles every other value.
void CWindowType::ReadLaterKind(CReader& Reader, int nKey)
{
    // The kind starts as edit box, and each other branch overwrites it before the type is handed
    // to AddChild.
    std::unique_ptr<CGuiType> pType;
    EChildKind eKind = KIND_EDIT_BOX;
    switch (nKey)
    {
    case KEYWORD_EDIT_BOX_TYPE:
        pType = std::make_unique<CEditBoxType>(*m_pGraphics, *m_pGui);
        break;
    case KEYWORD_ICON_TYPE:
        pType = std::make_unique<CRZIconType>(*m_pGraphics, *m_pGui);
        eKind = KIND_ICON;
        break;
    case KEYWORD_3D_BUTTON_TYPE:
        pType = std::make_unique<C3DButtonType>(*m_pGraphics, *m_pGui);
        eKind = KIND_3D_BUTTON;
        break;
    default:
        pType = std::make_unique<C3dGuiType>(*m_pGraphics, *m_pGui);
        eKind = KIND_3D_GUI_OBJECT;
        break;
    }
    // The type is filled from the reader before AddChild takes ownership of it, so the child is
    // stored fully read.
    Reader.Read(*pType);
    AddChild(std::move(pType), eKind, true, false);
}

void CFixedWindow::BuildLaterKinds(CWindowType& Type, C2dObject* pOrigo, CGraphicsSet* pSet)
{
    // Kinds are built in a fixed order: icons, 3D GUI objects, 3D buttons, then edit boxes. A name
    // whose Create call returns null is skipped and not stored.
    for (CString const& Name : m_Names[CWindowType::KIND_ICON])
    {
        if (CRZIcon* const pIcon = Type.CreateIcon(Name, pOrigo, pSet))
        {
            m_Icons.Add(Name, pIcon);
            CheckComponentBoundaries(pIcon);
        }
    }
    // 3D GUI objects are stored like the other kinds but are not passed to
    // CheckComponentBoundaries.
    for (CString const& Name : m_Names[CWindowType::KIND_3D_GUI_OBJECT])
    {
        if (C3dGuiObject* const pObject = Type.Create3dGuiObject(Name, pOrigo))
        {
            m_3dObjects.Add(Name, pObject);
        }
    }
    for (CString const& Name : m_Names[CWindowType::KIND_3D_BUTTON])
    {
        if (C3DButton* const pButton = Type.Create3dButton(Name, pSet))
        {
            m_3dButtons.Add(Name, pButton);
            CheckComponentBoundaries(pButton);
        }
    }
    for (CString const& Name : m_Names[CWindowType::KIND_EDIT_BOX])
    {
        if (CEditBox* const pBox = Type.CreateEditBox(Name, pOrigo))
        {
            m_EditBoxes.Add(Name, pBox);
            CheckComponentBoundaries(pBox);
        }
    }
}
