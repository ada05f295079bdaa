// The 2D object trees: placement, deletion, the two 2D passes with their effect grouping, display windows, and mouse picking over 3D and 2D records.
#include <algorithm>

#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3dx/d3dx9.h"

namespace
{
// Distances at or below this, and at or above the far limit, never win a 3D pick.
constexpr float NEAREST_PICK = 1.0f;
constexpr float FARTHEST_PICK = 100000.0f;

void SetMatrixTransform(IDirect3DDevice9* pDevice, D3DTRANSFORMSTATETYPE eState, CMatrix4<float> const& Matrix)
{
    pDevice->SetTransform(eState, reinterpret_cast<D3DMATRIX const*>(Matrix.GetElements()));
}

// The pick ray's direction in view space through a point of the window.
CVector3<float> PickDirection(CDisplayWindow const& Window, CVector2<float> const& Point)
{
    CMatrix4<float> const& Projection = Window.GetCamera().GetProjectionMatrix();
    float const fX = Point.x - static_cast<float>(Window.GetX());
    float const fY = Point.y - static_cast<float>(Window.GetY());
    float const fWidth = static_cast<float>(std::max<uint32_t>(Window.GetWidth(), 1));
    float const fHeight = static_cast<float>(std::max<uint32_t>(Window.GetHeight(), 1));
    return CVector3<float>((2.0f * fX / fWidth - 1.0f) / Projection(0, 0),
                           -(2.0f * fY / fHeight - 1.0f) / Projection(1, 1), 1.0f);
}
} // namespace

// Detaches the object from wherever it hangs, then re-attaches it under the always-in-front root.
// Only RenderAlwaysInFrontObjectsToScreen walks that root, so the main 2D pass no longer draws the
// object.
void CGraphicsObject::SetAllwaysToFront(C2dObject* pObject)
{
    pObject->Detach();
    pObject->AttachTo(m_pAlwaysInFrontRoot.get());
}

void CGraphicsObject::Move2dObjectToFront(CGraphicalObject* pObject, C2dObject* pParent)
{
    // Detach comes first so that the object is never linked into two sibling lists at once. A null
    // parent means the 2D root.
    pObject->Detach();
    pObject->AttachTo(pParent != nullptr ? pParent : m_p2dRoot.get());
}

void CGraphicsObject::Move2dObjectToBack(CGraphicalObject* pObject, C2dObject* pParent)
{
    // Render2dTree draws siblings in list order, so a child drawn earlier is covered by every
    // child drawn after it.
    pObject->Detach();
    CGraphicalObject* const pNode = pParent != nullptr ? pParent : m_p2dRoot.get();
    CGraphicalObject* const pFirst = pNode->GetChild();
    // With no children the plain attach is enough, and the object becomes the only child.
    if (pFirst == nullptr)
    {
        pObject->AttachTo(pNode);
        return;
    }
    // The first child stays first (the root's is the scene below everything);
    // the object goes straight after it, before every other child.
    CGraphicalObject* const pSecond = pFirst->GetSiblings();
    // Links by hand in both directions. Example: children A, B, C become A, object, B, C; B's
    // previous now points at the object.
    pObject->SetPrevious(pFirst);
    pObject->SetSiblings(pSecond);
    if (pSecond != nullptr)
    {
        pSecond->SetPrevious(pObject);
    }
    pFirst->SetSiblings(pObject);
}

// A null object is ignored. When bDeferred is true, the object stays allocated until the next
// CheckMouseOver frees it. Otherwise it is freed before this returns.
void CGraphicsObject::Delete2dObject(CGraphicalObject* pObject, bool bDeferred)
{
    if (pObject == nullptr)
    {
        return;
    }
    // Deactivating makes Render2dTree leave the object out of the render list and the mouse hit
    // list.
    pObject->Deactivate();
    auto const Owned = std::find(m_Owned2dObjects.begin(), m_Owned2dObjects.end(), pObject);
    // Only objects recorded in m_Owned2dObjects are detached from the tree here.
    if (Owned != m_Owned2dObjects.end())
    {
        pObject->Detach();
        m_Owned2dObjects.erase(Owned);
    }
    // find_if stops at the first match, so one 2D collision record for this object is removed per
    // call.
    auto const Watched = std::find_if(m_2dCollisions.begin(), m_2dCollisions.end(),
                                      [pObject](C2dCollisionObject const& Record) { return Record.Get2dObject() == pObject; });
    if (Watched != m_2dCollisions.end())
    {
        m_2dCollisions.erase(Watched);
    }
    if (bDeferred)
    {
        m_DeferredDeletions.push_back(pObject);
    }
    else
    {
        delete pObject;
    }
}

// Appends without checking for an existing record, so the same pair can be registered twice.
void CGraphicsObject::Attach2dCollisionObserver(CGraphicalObject* pObject, TCollisionObserver& Observer)
{
    m_2dCollisions.push_back(C2dCollisionObject(Observer, pObject));
}

void CGraphicsObject::Attach3dCollisionObserver(CGraphicalObject* pObject, TCollisionObserver& Observer)
{
    m_3dCollisions.push_back(C3dCollisionObject(Observer, pObject));
}

void CGraphicsObject::Detach2dCollisionObserver(CGraphicalObject* pObject, TCollisionObserver& Observer)
{
    // Builds a record from the same observer and object and matches it with the record type's
    // equality. At most one match is erased.
    auto const Found = std::find(m_2dCollisions.begin(), m_2dCollisions.end(), C2dCollisionObject(Observer, pObject));
    if (Found != m_2dCollisions.end())
    {
        m_2dCollisions.erase(Found);
    }
}

void CGraphicsObject::Detach3dCollisionObserver(CGraphicalObject* pObject, TCollisionObserver& Observer)
{
    auto const Found = std::find(m_3dCollisions.begin(), m_3dCollisions.end(), C3dCollisionObject(Observer, pObject));
    if (Found != m_3dCollisions.end())
    {
        m_3dCollisions.erase(Found);
    }
}

void CGraphicsObject::DetachAbstractCollisionObserver(TCollisionObserver& Observer)
{
    // Matches on the observer alone and removes the first record that belongs to it.
    auto const Found = std::find_if(m_AbstractCollisions.begin(), m_AbstractCollisions.end(),
                                    [&Observer](CAbstractCollisionObject const& Record) {
                                        return Record.GetObserver() == &Observer;
                                    });
    if (Found != m_AbstractCollisions.end())
    {
        m_AbstractCollisions.erase(Found);
    }
}

// A null device leaves every state untouched.
void CGraphicsObject::Setup2dGraphics()
{
    if (m_pDevice == nullptr)
    {
        return;
    }
    D3DVIEWPORT9 const Viewport = m_pMainWindow->GetViewport();
    m_pDevice->SetViewport(&Viewport);
    SetMatrixTransform(m_pDevice, D3DTS_VIEW, m_pMainWindow->GetCamera().GetViewMatrix());
    SetMatrixTransform(m_pDevice, D3DTS_PROJECTION, m_pMainWindow->GetCamera().GetProjectionMatrix());
    // No texture, no blending, no lighting and no depth test or depth write. Point filtering
    // samples textures without smoothing.
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // The identity view plus an orthographic projection sized to m_Resolution put 2D matrices in
    // pixel units, with the origin at the screen centre. Example: at 800 by 600, x = 400 reaches
    // the right edge.
    SetMatrixTransform(m_pDevice, D3DTS_VIEW, CMatrix4<float>());
    D3DXMATRIX Projection;
    D3DXMatrixOrthoRH(&Projection, static_cast<float>(m_Resolution.x), static_cast<float>(m_Resolution.y), 0.0f, 1.0f);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &Projection);
}

// Walks the tree depth first. Each sibling's absolute matrix is built from the parent's, and its
// children are walked with that matrix as their parent.
void CGraphicsObject::Render2dTree(CMatrix4<float> const& Parent, CGraphicalObject* pFirst)
{
    for (CGraphicalObject* pObject = pFirst; pObject != nullptr; pObject = pObject->GetSiblings())
    {
        // Only the translation row moves: from an identity start every screen matrix is a translation.
        CMatrix4<float> Absolute = Parent;
        // Example: parent translation row (10, 20, 0, 1) times a world matrix with identity
        // rotation and translation (5, 5) gives (15, 25, ...).
        D3DXVECTOR4 const Row(Parent(3, 0), Parent(3, 1), Parent(3, 2), Parent(3, 3));
        D3DXMATRIX const World(pObject->GetWorld().GetElements());
        D3DXVECTOR4 Moved;
        D3DXVec4Transform(&Moved, &Row, &World);
        // Every 2D object gets z = -1, so depth never orders them; sibling order does.
        Absolute.SetRow(3, CVector4<float>(Moved.x, Moved.y, -1.0f, Moved.w));
        pObject->SetAbsolute(Absolute);
        // An inactive object is still positioned and its children are still walked, so active
        // children of an inactive parent are drawn.
        if (pObject->IsActive())
        {
            ++nRendered2dObjects;
            pObject->UpdateTechnique();
            m_2dRenderList.push_back(pObject);
            if (pObject->IsActive())
            {
                CVector3<float> Hit;
                // A 2D hit test with an identity view and a zero direction. Any non-zero distance
                // counts as under the mouse. The point used is the one stored by the last
                // CheckMouseOver.
                bool const bUnder =
                    pObject->IntersectDistance(m_MousePosition, CMatrix4<float>(), CVector3<float>(), Hit, false) != 0.0f;
                // An exclusive object joins the hit list even when the mouse is not over it.
                if (bUnder || pObject->IsExclusive())
                {
                    // The list follows drawing order, so later entries are drawn on top.
                    // CheckMouseOver reads it backwards.
                    m_ObjectsUnderMouse.push_back(pObject);
                }
            }
        }
        if (CGraphicalObject* const pChild = pObject->GetChild())
        {
            Render2dTree(Absolute, pChild);
        }
    }
}

// Consecutive objects that share an effect and a technique share one Begin and BeginPass. Example:
// A(E,t1), B(E,t1), C(E,t2), D(no effect): A opens E/t1, B reuses it, C closes it and opens E/t2,
// D closes E and draws without an effect.
void CGraphicsObject::Render2dList()
{
    ID3DXEffect* pCurrent = nullptr;
    CString CurrentTechnique;
    auto const EndCurrent = [&pCurrent] {
        if (pCurrent != nullptr)
        {
            pCurrent->EndPass();
            pCurrent->End();
        }
    };
    for (CGraphicalObject* pObject : m_2dRenderList)
    {
        ID3DXEffect* const pEffect = pObject->GetEffect();
        CString const Technique = pObject->GetTechnique();
        if (pEffect != nullptr)
        {
            if (pEffect != pCurrent || Technique != CurrentTechnique)
            {
                EndCurrent();
                pCurrent = pEffect;
                CurrentTechnique = Technique;
                pCurrent->SetTechnique(pCurrent->GetTechniqueByName(Technique.GetCharPtr()));
                UINT nPasses = 0;
                // Only pass 0 is ever begun, whatever nPasses reports.
                pCurrent->Begin(&nPasses, 0);
                pCurrent->BeginPass(0);
                ++m_PassStatistics.nEffectBegins;
            }
        }
        else if (pCurrent != nullptr)
        {
            EndCurrent();
            pCurrent = nullptr;
            CurrentTechnique = CString();
        }
        // Objects without an effect take their world matrix from the device. Objects with an
        // effect receive the absolute matrix through Render.
        if (pCurrent == nullptr)
        {
            SetMatrixTransform(m_pDevice, D3DTS_WORLD, pObject->GetAbsolute());
        }
        pObject->Render(this, m_pDevice, pObject->GetAbsolute(), pObject->GetTime(), pObject->GetState(), nullptr);
    }
    // Closes the effect still open after the last object, if there is one.
    EndCurrent();
}

// Passing false for bOwnScene lets a caller draw inside a scene it has already begun.
void CGraphicsObject::Render2dObjectsToScreen(bool bOwnScene)
{
    if (m_pDevice == nullptr)
    {
        return;
    }
    if (bOwnScene)
    {
        m_pDevice->BeginScene();
    }
    Setup2dGraphics();
    // The hit list is cleared only here. The always-in-front pass appends to what this pass found.
    m_ObjectsUnderMouse.clear();
    m_2dRenderList.clear();
    Render2dTree(CMatrix4<float>(), m_p2dRoot.get());
    Render2dList();
    // Turns the depth test and depth write back on after Setup2dGraphics turned them off.
    m_pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    m_pDevice->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    if (bOwnScene)
    {
        m_pDevice->EndScene();
    }
}

void CGraphicsObject::RenderAlwaysInFrontObjectsToScreen(bool bOwnScene)
{
    if (m_pDevice == nullptr)
    {
        return;
    }
    if (bOwnScene)
    {
        m_pDevice->BeginScene();
    }
    // Repeats most of the 2D setup but leaves the camera transforms and depth write alone. Only
    // the depth test is restored afterwards.
    m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    D3DVIEWPORT9 const Viewport = m_pMainWindow->GetViewport();
    m_pDevice->SetViewport(&Viewport);
    m_pDevice->SetTexture(0, nullptr);
    m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
    m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    SetMatrixTransform(m_pDevice, D3DTS_VIEW, CMatrix4<float>());
    D3DXMATRIX Projection;
    D3DXMatrixOrthoRH(&Projection, static_cast<float>(m_Resolution.x), static_cast<float>(m_Resolution.y), 0.0f, 1.0f);
    m_pDevice->SetTransform(D3DTS_PROJECTION, &Projection);
    // The main pass's hits stay: always-in-front hits come after them.
    m_2dRenderList.clear();
    Render2dTree(CMatrix4<float>(), m_pAlwaysInFrontRoot.get());
    Render2dList();
    m_pDevice->SetRenderState(D3DRS_ZENABLE, 1);
    if (bOwnScene)
    {
        m_pDevice->EndScene();
    }
}

// Frees deferred deletions, stores the point for the next 2D passes, then collects the nearest 3D
// hit, abstract hits and 2D hits with the topmost first. The returned list lives until the next
// call clears it.
std::vector<std::unique_ptr<CCollisionObject>> const& CGraphicsObject::CheckMouseOver(CVector2<float> const& Point)
{
    m_MouseOver.clear();
    CArray<CGraphicalObject*> Deferred;
    // Swapping empties the member list before any delete runs.
    Deferred.swap(m_DeferredDeletions);
    for (CGraphicalObject* pObject : Deferred)
    {
        delete pObject;
    }
    m_MousePosition = Point;
    // With no display window the list comes back empty, even for 2D and abstract records, and no
    // observer is notified.
    if (m_DisplayWindows.empty())
    {
        return m_MouseOver;
    }
    // The nearest hit over every window, appended once.
    C3dCollisionObject const* pBest = nullptr;
    float fBest = FARTHEST_PICK;
    for (CDisplayWindow* pWindow : m_DisplayWindows)
    {
        float const fX = static_cast<float>(pWindow->GetX());
        float const fY = static_cast<float>(pWindow->GetY());
        // Both edges count as inside.
        bool const bInside = fX <= Point.x && Point.x <= fX + static_cast<float>(pWindow->GetWidth()) &&
                             fY <= Point.y && Point.y <= fY + static_cast<float>(pWindow->GetHeight());
        // A window is skipped if the point lies outside it, its camera is inactive, or it does not
        // collide with 3D objects.
        if (!bInside || !pWindow->GetCamera().IsActive() || !pWindow->CanCollideWith3dObjects())
        {
            continue;
        }
        CMatrix4<float> const& View = pWindow->GetCamera().GetViewMatrix();
        CVector3<float> const Direction = PickDirection(*pWindow, Point);
        for (C3dCollisionObject const& Record : m_3dCollisions)
        {
            CGraphicalObject* const pObject = Record.Get3dObject();
            if (!pObject->IsActive() || !pObject->IsInFrustum(pWindow))
            {
                continue;
            }
            CVector3<float> Hit;
            float const fDistance = pObject->IntersectDistance(Point, View, Direction, Hit, pWindow->IsOrthogonal());
            // Example: distances 0.5, 40 and 12 give 0.5 rejected, then 40, then 12 as the winner.
            if (NEAREST_PICK < fDistance && fDistance < fBest)
            {
                pBest = &Record;
                fBest = fDistance;
            }
        }
    }
    if (pBest != nullptr)
    {
        // The winning record is copied into an object that m_MouseOver owns.
        m_MouseOver.push_back(std::make_unique<C3dCollisionObject>(*pBest));
    }
    for (CAbstractCollisionObject const& Record : m_AbstractCollisions)
    {
        if (Record.GetObserver()->IsShown() && Record.IsMouseOver(Point))
        {
            m_MouseOver.push_back(std::make_unique<CAbstractCollisionObject>(Record));
        }
    }
    // Walks the hit list from topmost to bottom. For each object, only the first record with a
    // shown observer is added.
    for (auto Under = m_ObjectsUnderMouse.rbegin(); Under != m_ObjectsUnderMouse.rend(); ++Under)
    {
        for (C2dCollisionObject const& Record : m_2dCollisions)
        {
            if (Record.Get2dObject() == *Under && Record.GetObserver()->IsShown())
            {
                m_MouseOver.push_back(std::make_unique<C2dCollisionObject>(Record));
                break;
            }
        }
    }
    // Notifies in reverse list order: the bottom 2D hit first and any 3D hit last.
    for (auto Record = m_MouseOver.rbegin(); Record != m_MouseOver.rend(); ++Record)
    {
        (*Record)->NotifyCollideWithMouseLine();
    }
    return m_MouseOver;
}

// Picks one object in one window without checking its activity or frustum.
float CGraphicsObject::IntersectDistanceOfObject(CGraphicalObject* pObject, CVector2<float> const& Point,
                                                 CDisplayWindow* pWindow)
{
    CVector3<float> Hit;
    return pObject->IntersectDistance(Point, pWindow->GetCamera().GetViewMatrix(), PickDirection(*pWindow, Point), Hit,
                                      pWindow->IsOrthogonal());
}

CDisplayWindow* CGraphicsObject::CreateDisplayWindow(CRect<unsigned short> Rectangle, CVector3<float> const& Position,
                                                     CVector3<float> const& LookAt, CVector3<float> const& Orientation,
                                                     bool bOrthogonal, float fFirst, float fSecond, float fNear,
                                                     float fFar, bool bCollide)
{
    // The window stays in m_DisplayWindows until DeleteDisplayWindow erases and frees it.
    auto* const pWindow = new CDisplayWindow(Rectangle, Position, LookAt, Orientation, bOrthogonal, fFirst, fSecond,
                                             fNear, fFar, bCollide);
    m_DisplayWindows.push_back(pWindow);
    return pWindow;
}

void CGraphicsObject::DeleteDisplayWindow(CDisplayWindow* pWindow)
{
    auto const Found = std::find(m_DisplayWindows.begin(), m_DisplayWindows.end(), pWindow);
    // A pointer not in the list is neither erased nor deleted.
    if (Found == m_DisplayWindows.end())
    {
        return;
    }
    m_DisplayWindows.erase(Found);
    // Cleared so that m_pCurrentWindow never points at the freed window.
    if (m_pCurrentWindow == pWindow)
    {
        m_pCurrentWindow = nullptr;
    }
    delete pWindow;
}
