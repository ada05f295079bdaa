// Graphics sets and display windows: ownership of a scene's objects, absolute matrices, lights, and the view volume.
#include "graphics/render/graphicsset.h"

#include <algorithm>

#include "graphics/render/light.h"
#include "shell/d3d9/d3d9.h"

namespace
{
constexpr int32_t LIGHT_INDICES = 8;

// Absolute matrices of an object, its following siblings and all their children.
void WalkAbsolute(CGraphicalObject* pFirst, CMatrix4<float> const& Parent)
{
    // The loop follows the sibling chain and recursion goes only into children, so the depth of
    // the recursion follows the depth of the tree rather than the number of siblings.
    for (CGraphicalObject* pObject = pFirst; pObject != nullptr; pObject = pObject->GetSiblings())
    {
        CMatrix4<float> const Absolute = pObject->GetWorld() * Parent;
        pObject->SetAbsolute(Absolute);
        // Each child gets this object's absolute matrix as its parent, so one call of
        // MaintainConstraints carries a change high in the tree down to every descendant.
        if (CGraphicalObject* const pChild = pObject->GetChild())
        {
            WalkAbsolute(pChild, Absolute);
        }
    }
}

D3DXVECTOR3 Transformed(float fX, float fY, float fZ, D3DXMATRIX const& Matrix)
{
    D3DXVECTOR3 const In(fX, fY, fZ);
    D3DXVECTOR3 Out;
    // D3DXVec3TransformCoord divides the result by its w, so a corner given in projected space
    // comes back as an ordinary 3D point.
    D3DXVec3TransformCoord(&Out, &In, &Matrix);
    return Out;
}
} // namespace

CGraphicsSet::~CGraphicsSet()
{
    DeleteAndRemoveAll();
}

void CGraphicsSet::DeleteAndRemoveAll()
{
    std::vector<CGraphicalObject*> Objects;
    // The containers are emptied before any object is detached or deleted, so none of them holds a
    // deleted pointer while the loop runs.
    Objects.swap(m_Order);
    m_Objects.clear();
    m_Visible.clear();
    // Objects are detached and deleted in the order they were added.
    for (CGraphicalObject* pObject : Objects)
    {
        pObject->Detach();
        delete pObject;
    }
}

void CGraphicsSet::RemoveAll()
{
    // The objects stay alive and stay hung under the root; the caller takes them over.
    m_Objects.clear();
    m_Order.clear();
    m_Visible.clear();
}

void CGraphicsSet::MaintainConstraints()
{
    // Starting at the root reaches every object added through Add3dObject together with all of its
    // children.
    WalkAbsolute(&m_Root, CMatrix4<float>());
}

void CGraphicsSet::Add3dObject(CGraphicalObject* pObject)
{
    pObject->AttachTo(&m_Root);
    pObject->SetGraphicsSet(this);
    // Adding the same object twice attaches it again, but the map refuses the repeat, so the
    // object is in m_Order once and DeleteAndRemoveAll deletes it once.
    if (m_Objects.emplace(pObject, pObject).second)
    {
        m_Order.push_back(pObject);
    }
}

void CGraphicsSet::DeleteObject(CGraphicalObject* pObject)
{
    pObject->Detach();
    // Add3dObject fills the map and m_Order together, and both clears empty them together, so an
    // object erased from the map is always found in m_Order.
    if (m_Objects.erase(pObject) > 0)
    {
        m_Order.erase(std::find(m_Order.begin(), m_Order.end(), pObject));
    }
    // The object is detached even when the set never held it; AddToVisibleList does not check for
    // repeats, so later copies in the visible list stay.
    for (auto Position = m_Visible.begin(); Position != m_Visible.end(); ++Position)
    {
        if (*Position == pObject)
        {
            m_Visible.erase(Position);
            break;
        }
    }
}

void CGraphicsSet::AddAllToVisibleList()
{
    // Replaces the visible list's contents rather than appending to them.
    m_Visible.assign(m_Order.begin(), m_Order.end());
}

int32_t CGraphicsSet::RenderLights(IDirect3DDevice9* pDevice) const
{
    // nEnabled is both the number of lights switched on so far and the next free device index.
    int32_t nEnabled = 0;
    for (CLight* pLight : m_Lights)
    {
        // At most eight lights are switched on; any lights after the eighth active one are not
        // looked at.
        if (nEnabled >= LIGHT_INDICES)
        {
            break;
        }
        if (pLight->IsActive())
        {
            D3DLIGHT9 const Light = pLight->GetLight();
            pDevice->SetLight(static_cast<DWORD>(nEnabled), &Light);
            pDevice->LightEnable(static_cast<DWORD>(nEnabled), 1);
            ++nEnabled;
        }
        else
        {
            // Switches off the slot the next active light would take. For example, lights active,
            // inactive, active enable indices 0 and 1, and the function returns 2.
            pDevice->LightEnable(static_cast<DWORD>(nEnabled), 0);
        }
    }
    // Switches off the slots left over, so a light enabled in an earlier frame does not stay on.
    for (int32_t i = nEnabled; i < LIGHT_INDICES; ++i)
    {
        pDevice->LightEnable(static_cast<DWORD>(i), 0);
    }
    return nEnabled;
}

CDisplayWindow::CDisplayWindow(CRect<unsigned short> Rectangle, CVector3<float> const& Position,
                               CVector3<float> const& LookAt, CVector3<float> const& Orientation, bool bOrthogonal,
                               float fFirst, float fSecond, float fNear, float fFar, bool bCollide)
    : m_bCollide(bCollide), m_Camera(bOrthogonal, fFirst, fSecond, fNear, fFar), m_bOrthogonal(bOrthogonal)
{
    // The viewport's depth range is 0 to 1.
    m_Viewport = {Rectangle.GetLeft(), Rectangle.GetTop(), Rectangle.GetWidth(), Rectangle.GetHeight(), 0.0f, 1.0f};
    m_Camera.LookAt(LookAt);
    m_Camera.SetPosition(Position);
    m_Camera.SetOrientation(Orientation);
    // A window's camera takes part in picking until its owner switches it off.
    m_Camera.Activate();
    // Run after the camera is fully set, so the planes match its view and projection.
    UpdateFrustum();
}

CDisplayWindow::CDisplayWindow(CVector2<int> Size)
    : m_bCollide(true), m_Camera(false, 0.7853982f, 1.0f, 0.1f, 1000.0f), m_bOrthogonal(false)
{
    // The viewport starts at the screen's top left corner and covers the given size.
    m_Viewport = {0, 0, static_cast<DWORD>(Size.x), static_cast<DWORD>(Size.y), 0.0f, 1.0f};
    m_Camera.Activate();
    UpdateFrustum();
}

void CDisplayWindow::MoveTo(CPoint<int> const& Position)
{
    // Only the viewport's origin changes; its size, the camera and the planes stay as they were.
    m_Viewport.X = static_cast<DWORD>(Position.x);
    m_Viewport.Y = static_cast<DWORD>(Position.y);
}

void CDisplayWindow::UpdateFrustum()
{
    // The planes are not refreshed on their own; call this after changing the camera through
    // GetCamera or SetCamera.
    ComputeFrustumPlanes(m_Camera.GetViewMatrix(), m_Camera.GetProjectionMatrix(), m_Planes);
}

bool CDisplayWindow::InFrustum(D3DXVECTOR3 const& Centre, float fRadius) const
{
    for (D3DXPLANE const& Plane : m_Planes)
    {
        // A sphere is rejected only when it lies wholly behind one plane. With radius 2, a
        // distance of -2 is kept, and -2.1 is rejected.
        if (PlaneDistance(Plane, Centre) < -fRadius)
        {
            return false;
        }
    }
    return true;
}

void ComputeFrustumPlanes(CMatrix4<float> const& View, CMatrix4<float> const& Projection, D3DXPLANE (&Planes)[6])
{
    D3DXMATRIX const ViewMatrix(View.GetElements());
    D3DXMATRIX const ProjectionMatrix(Projection.GetElements());
    D3DXMATRIX Both;
    D3DXMatrixMultiply(&Both, &ViewMatrix, &ProjectionMatrix);
    D3DXMATRIX Inverse;
    D3DXMatrixInverse(&Inverse, nullptr, &Both);
    // Corner index bits: bit 0 chooses x, bit 1 chooses y, bit 2 chooses z, where z 0 is the near
    // face and z 1 the far face. For example, c[5] is (1, -1, 1).
    D3DXVECTOR3 const c[8] = {Transformed(-1, -1, 0, Inverse), Transformed(1, -1, 0, Inverse),
                              Transformed(-1, 1, 0, Inverse),  Transformed(1, 1, 0, Inverse),
                              Transformed(-1, -1, 1, Inverse), Transformed(1, -1, 1, Inverse),
                              Transformed(-1, 1, 1, Inverse),  Transformed(1, 1, 1, Inverse)};
    // The winding of each triple decides which side of the plane is positive, and InFrustum reads
    // a negative distance as outside.
    D3DXPlaneFromPoints(&Planes[0], &c[0], &c[1], &c[2]);
    D3DXPlaneFromPoints(&Planes[1], &c[6], &c[7], &c[5]);
    D3DXPlaneFromPoints(&Planes[2], &c[2], &c[6], &c[4]);
    D3DXPlaneFromPoints(&Planes[3], &c[7], &c[3], &c[5]);
    D3DXPlaneFromPoints(&Planes[4], &c[2], &c[3], &c[6]);
    D3DXPlaneFromPoints(&Planes[5], &c[1], &c[0], &c[4]);
}

float PlaneDistance(D3DXPLANE const& Plane, D3DXVECTOR3 const& Point)
{
    // Positive on the side the normal points to.
    return Plane.a * Point.x + Plane.b * Point.y + Plane.c * Point.z + Plane.d;
}
