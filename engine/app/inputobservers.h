// The observer interfaces and event sources of the mouse and the keyboard.
#pragma once

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/core/notificationinterface.h"

// A button event carries one point per button (left, right, middle): the
// point of the button concerned holds the cursor position, the other two
// hold (-1, -1), so that each observer reads the button it cares about.
using CMouseButtonPoints = CArray<CPoint<int>>;

class CMouseButtonPressedObserver
{
public:
    virtual ~CMouseButtonPressedObserver() = default;
    virtual void OnMouseButtonPressed(CMouseButtonPoints const& Points) = 0;
};

class CMouseButtonReleasedObserver
{
public:
    virtual ~CMouseButtonReleasedObserver() = default;
    virtual void OnMouseButtonReleased(CMouseButtonPoints const& Points) = 0;
};

class CMouseDoubleClickObserver
{
public:
    virtual ~CMouseDoubleClickObserver() = default;
    virtual void OnMouseDoubleClick(CMouseButtonPoints const& Points) = 0;
};

class CMouseMovedObserver
{
public:
    virtual ~CMouseMovedObserver() = default;
    // The new cursor position.
    virtual void OnMouseMoved(CPoint<int> const& Position) = 0;
};

class CMouseWheelObserver
{
public:
    virtual ~CMouseWheelObserver() = default;
    // The steps of one wheel message, before the wheel sensitivity.
    virtual void OnMouseWheel(int nSteps) = 0;
};

// The keyboard's event kinds exist for symmetry; no keyboard notifies them.
class CKeyPressedObserver
{
public:
    virtual ~CKeyPressedObserver() = default;
    virtual void OnKeyPressed(unsigned int nCode) = 0;
};

class CKeyReleasedObserver
{
public:
    virtual ~CKeyReleasedObserver() = default;
    virtual void OnKeyReleased(unsigned int nCode) = 0;
};

// Named only as the results of GetClassObservable, which are always null.
class CMouseButtonPressedClassObservable;
class CMouseButtonReleasedClassObservable;
class CMouseDoubleClickClassObservable;
class CMouseMovedClassObservable;
class CMouseWheelClassObservable;
class CKeyPressedClassObservable;
class CKeyReleasedClassObservable;

class CMouseButtonPressedObservable
    : public CObservable<CMouseButtonPressedObserver, CMouseButtonPressedClassObservable>
{
public:
    explicit CMouseButtonPressedObservable(bool bUnused = true) : CObservable(bUnused) {}
    void NotifyMouseButtonPressed(CMouseButtonPoints const& Points)
    {
        Notify(&CMouseButtonPressedObserver::OnMouseButtonPressed, Points);
    }
};

class CMouseButtonReleasedObservable
    : public CObservable<CMouseButtonReleasedObserver, CMouseButtonReleasedClassObservable>
{
public:
    explicit CMouseButtonReleasedObservable(bool bUnused = true) : CObservable(bUnused) {}
    void NotifyMouseButtonReleased(CMouseButtonPoints const& Points)
    {
        Notify(&CMouseButtonReleasedObserver::OnMouseButtonReleased, Points);
    }
};

class CMouseDoubleClickObservable : public CObservable<CMouseDoubleClickObserver, CMouseDoubleClickClassObservable>
{
public:
    explicit CMouseDoubleClickObservable(bool bUnused = true) : CObservable(bUnused) {}
    void NotifyMouseDoubleClick(CMouseButtonPoints const& Points)
    {
        Notify(&CMouseDoubleClickObserver::OnMouseDoubleClick, Points);
    }
};

class CMouseMovedObservable : public CObservable<CMouseMovedObserver, CMouseMovedClassObservable>
{
public:
    explicit CMouseMovedObservable(bool bUnused = true) : CObservable(bUnused) {}
    void NotifyMouseMoved(CPoint<int> const& Position) { Notify(&CMouseMovedObserver::OnMouseMoved, Position); }
};

class CMouseWheelObservable : public CObservable<CMouseWheelObserver, CMouseWheelClassObservable>
{
public:
    explicit CMouseWheelObservable(bool bUnused = true) : CObservable(bUnused) {}
    void NotifyMouseWheel(int nSteps) { Notify(&CMouseWheelObserver::OnMouseWheel, nSteps); }
};

class CKeyPressedObservable : public CObservable<CKeyPressedObserver, CKeyPressedClassObservable>
{
public:
    explicit CKeyPressedObservable(bool bUnused = true) : CObservable(bUnused) {}
};

class CKeyReleasedObservable : public CObservable<CKeyReleasedObserver, CKeyReleasedClassObservable>
{
public:
    explicit CKeyReleasedObservable(bool bUnused = true) : CObservable(bUnused) {}
};
