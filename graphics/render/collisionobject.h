// Collision records: a graphical object paired with the observer that hears when the mouse is over it.
#pragma once

#include "engine/core/maths.h"

class CGraphicalObject;
class CInputEvent;
class CMouse;

// Anything the mouse can be over: every widget.
class TCollisionObserver
{
public:
    virtual void OnCollideWithMouseLine() = 0;
    virtual bool ProcessInput(CInputEvent& Event, CMouse* pMouse) = 0;
    virtual bool IsExclusive() = 0;
    // Whether the point lies on the observer; false here.
    virtual bool IsMouseOver(CVector2<float> const& Point);
    // A hidden observer is passed over by picking; shown here.
    virtual bool IsShown() { return true; }
    virtual ~TCollisionObserver() = default;
};

// A record; it owns neither its observer nor its object.
class CCollisionObject
{
public:
    explicit CCollisionObject(TCollisionObserver& Observer) : m_pObserver(&Observer) {}
    virtual ~CCollisionObject() = default;
    CCollisionObject(CCollisionObject const&) = default;
    CCollisionObject& operator=(CCollisionObject const&) = default;

    virtual CGraphicalObject* GetObjectA() const { return nullptr; }
    void NotifyCollideWithMouseLine() { m_pObserver->OnCollideWithMouseLine(); }
    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) { return m_pObserver->ProcessInput(Event, pMouse); }
    TCollisionObserver* GetObserver() const { return m_pObserver; }

protected:
    TCollisionObserver* m_pObserver;
};

// An observer that answers the mouse question itself.
class CAbstractCollisionObject : public CCollisionObject
{
public:
    explicit CAbstractCollisionObject(TCollisionObserver& Observer) : CCollisionObject(Observer) {}

    bool IsMouseOver(CVector2<float> const& Point) const { return m_pObserver->IsMouseOver(Point); }
    // The same record, not an equal one.
    bool operator==(CAbstractCollisionObject const& Other) const { return this == &Other; }
};

class C2dCollisionObject : public CCollisionObject
{
public:
    C2dCollisionObject(TCollisionObserver& Observer, CGraphicalObject* pObject)
        : CCollisionObject(Observer), m_pObject(pObject)
    {
    }
    C2dCollisionObject(C2dCollisionObject const&) = default;
    C2dCollisionObject& operator=(C2dCollisionObject const&) = default;

    CGraphicalObject* GetObjectA() const override { return m_pObject; }
    CGraphicalObject* Get2dObject() const { return m_pObject; }
    bool operator==(C2dCollisionObject const& Other) const
    {
        return m_pObserver == Other.m_pObserver && m_pObject == Other.m_pObject;
    }

private:
    CGraphicalObject* m_pObject;
};

class C3dCollisionObject : public CCollisionObject
{
public:
    C3dCollisionObject(TCollisionObserver& Observer, CGraphicalObject* pObject)
        : CCollisionObject(Observer), m_pObject(pObject)
    {
    }
    C3dCollisionObject(C3dCollisionObject const&) = default;
    C3dCollisionObject& operator=(C3dCollisionObject const&) = default;

    CGraphicalObject* GetObjectA() const override { return m_pObject; }
    CGraphicalObject* Get3dObject() const { return m_pObject; }
    bool operator==(C3dCollisionObject const& Other) const
    {
        return m_pObserver == Other.m_pObserver && m_pObject == Other.m_pObject;
    }

private:
    CGraphicalObject* m_pObject;
};
