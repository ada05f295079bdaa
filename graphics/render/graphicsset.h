// Graphics sets (a 3D scene: its objects, the visible list and its lights) and display windows (a screen rectangle with its camera and view volume).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/core/rect.h"
#include "graphics/render/camera.h"
#include "graphics/render/graphicalobject.h"
#include "port/d3d/d3dxmath.h"
#include "shell/d3d9/d3d9types.h"

class CLight;

// A 3D scene. It owns the objects added to it (hung under its root); the
// visible list, refilled by its owner every frame, owns nothing; the lights
// are not owned.
class CGraphicsSet
{
public:
    CGraphicsSet() = default;
    CGraphicsSet(CGraphicsSet const&) = delete;
    CGraphicsSet& operator=(CGraphicsSet const&) = delete;
    virtual ~CGraphicsSet();

    // Detaches and deletes every object; empties the map and the visible list.
    virtual void DeleteAndRemoveAll();
    // Forgets every object without detaching or deleting it.
    virtual void RemoveAll();
    // Every object's absolute matrix from the root down.
    virtual void MaintainConstraints();
    // The set owns the object from now on.
    virtual void Add3dObject(CGraphicalObject* pObject);
    // Hands the object back to the caller; its first place in the visible list goes too.
    virtual void DeleteObject(CGraphicalObject* pObject);
    virtual std::map<CGraphicalObject*, CGraphicalObject*> const& Get3dObjects() const { return m_Objects; }
    virtual void ClearVisibleList() { m_Visible.clear(); }
    virtual void AddToVisibleList(CGraphicalObject* pObject) { m_Visible.push_back(pObject); }
    virtual std::deque<CGraphicalObject*> const& GetVisible3dObjects() const { return m_Visible; }
    // Active lights take indices 0, 1, ... in order; the other indices up to 7
    // are switched off. Answers how many were enabled.
    virtual int32_t RenderLights(IDirect3DDevice9* pDevice) const;
    virtual void AddLight(CLight* pLight) { m_Lights.push_back(pLight); }
    virtual void RemoveLights() { m_Lights.clear(); }
    virtual void Update() {}
    virtual CArray<CLight*> GetLightList() const { return m_Lights; }

    // Every object, in the order they were added, so that a frame draws them alike in every run.
    void AddAllToVisibleList();
    void SetIsNull() {}
    C3dObject& GetRoot() { return m_Root; }

private:
    std::map<CGraphicalObject*, CGraphicalObject*> m_Objects;
    // The objects in the order they were added: the map's order is the objects' addresses.
    std::vector<CGraphicalObject*> m_Order;
    std::deque<CGraphicalObject*> m_Visible;
    C3dObject m_Root;
    CArray<CLight*> m_Lights;
};

// A rectangle of the screen with its own camera and the six planes of the
// camera's view volume as of the last UpdateFrustum.
class CDisplayWindow
{
public:
    CDisplayWindow(CRect<unsigned short> Rectangle, CVector3<float> const& Position, CVector3<float> const& LookAt,
                   CVector3<float> const& Orientation, bool bOrthogonal, float fFirst, float fSecond, float fNear,
                   float fFar, bool bCollide);
    // The whole screen with a perspective camera of a quarter turn.
    explicit CDisplayWindow(CVector2<int> Size);

    uint32_t GetX() const { return m_Viewport.X; }
    uint32_t GetY() const { return m_Viewport.Y; }
    uint32_t GetWidth() const { return m_Viewport.Width; }
    uint32_t GetHeight() const { return m_Viewport.Height; }
    D3DVIEWPORT9 GetViewport() const { return m_Viewport; }
    void MoveTo(CPoint<int> const& Position);
    CCamera& GetCamera() { return m_Camera; }
    CCamera const& GetCamera() const { return m_Camera; }
    void SetCamera(CCamera const& Camera) { m_Camera = Camera; }
    bool IsOrthogonal() const { return m_bOrthogonal; }
    bool CanCollideWith3dObjects() const { return m_bCollide; }
    void AddSet(CGraphicsSet const* pSet) { m_Sets.push_back(pSet); }
    void UpdateFrustum();
    // Whether the sphere touches the view volume; a signed distance of exactly
    // minus the radius counts as inside.
    bool InFrustum(D3DXVECTOR3 const& Centre, float fRadius) const;
    D3DXPLANE const& GetPlane(int32_t nIndex) const { return m_Planes[nIndex]; }

private:
    D3DVIEWPORT9 m_Viewport{};
    bool m_bCollide;
    CCamera m_Camera;
    bool m_bOrthogonal;
    CArray<CGraphicsSet const*> m_Sets;
    D3DXPLANE m_Planes[6] = {};
};

// The six planes of a view and projection, in the order near, far, left, right, top, bottom.
void ComputeFrustumPlanes(CMatrix4<float> const& View, CMatrix4<float> const& Projection, D3DXPLANE (&Planes)[6]);
// a·x + b·y + c·z + d.
float PlaneDistance(D3DXPLANE const& Plane, D3DXVECTOR3 const& Point);
