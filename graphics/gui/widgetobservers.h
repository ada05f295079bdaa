// The widgets' observer interfaces, their observables, and the glue templates through which owners bind widget events to their member functions.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/notificationinterface.h"

class CGuiObject;
class CInputEvent;
class CMouse;
class TCheckBox;
class TScrollbar;

// A widget's observer list as a glue sees it: the list a glue leaves when the glue is destroyed. The key is the
// observer pointer as the list holds it; it is only compared, never followed.
class TGlueSource
{
public:
    virtual void ForgetGlue(void const* pKey) = 0;

protected:
    ~TGlueSource() = default;
};

// Every widget observer list a glue is attached to, once per attachment. The glue leaves them all when it is
// destroyed, and a list that goes first takes its own entries away, so no widget ever calls a destroyed glue.
class CGlueLinks
{
public:
    CGlueLinks() = default;
    CGlueLinks(CGlueLinks const&) = delete;
    CGlueLinks& operator=(CGlueLinks const&) = delete;
    ~CGlueLinks()
    {
        while (!m_Links.empty())
        {
            SLink const Link = m_Links.back();
            m_Links.pop_back();
            Link.m_pSource->ForgetGlue(Link.m_pKey);
        }
    }

    void Add(TGlueSource* pSource, void const* pKey) { m_Links.push_back(SLink{pSource, pKey}); }
    // Takes away one attachment to the list.
    void Remove(TGlueSource const* pSource, void const* pKey)
    {
        for (size_t i = 0; i < m_Links.size(); ++i)
        {
            if (m_Links[i].m_pSource == pSource && m_Links[i].m_pKey == pKey)
            {
                m_Links.erase(m_Links.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    size_t GetNoOfLinks() const { return m_Links.size(); }

private:
    struct SLink
    {
        TGlueSource* m_pSource;
        void const* m_pKey;
    };
    std::vector<SLink> m_Links;
};

// The base of the glue templates below: what they are attached to. A copy of a glue is attached to nothing.
class CDetachingGlue
{
public:
    CDetachingGlue() = default;
    CDetachingGlue(CDetachingGlue const& /*Other*/) {}
    CDetachingGlue& operator=(CDetachingGlue const& /*Other*/) { return *this; }
    virtual ~CDetachingGlue() = default;

    CGlueLinks& AccessGlueLinks() { return m_GlueLinks; }
    // How many widget lists hold this glue (an attachment counted each time).
    size_t GetNoOfAttachments() const { return m_GlueLinks.GetNoOfLinks(); }

private:
    CGlueLinks m_GlueLinks;
};

// The observer list of a widget: a glue attached here is told, and a glue destroyed while attached is taken off the
// list. Other observers are kept as the plain list keeps them.
template<class TObserver, class TClassObservable>
class CGlueAwareObservable : public CObservable<TObserver, TClassObservable>, public TGlueSource
{
    using Base = CObservable<TObserver, TClassObservable>;

public:
    explicit CGlueAwareObservable(bool bUnused = true) : Base(bUnused) {}
    CGlueAwareObservable(CGlueAwareObservable const& Other) : Base(Other) { LinkGluesOf(Other); }
    CGlueAwareObservable& operator=(CGlueAwareObservable const& Other)
    {
        if (this != &Other)
        {
            UnlinkGlues();
            Base::operator=(Other);
            LinkGluesOf(Other);
        }
        return *this;
    }
    ~CGlueAwareObservable() override { UnlinkGlues(); }

    void Attach(TObserver* pObserver) override
    {
        Base::Attach(pObserver);
        if (auto* const pGlue = dynamic_cast<CDetachingGlue*>(pObserver))
        {
            m_Glues.push_back(SGlue{pObserver, &pGlue->AccessGlueLinks()});
            pGlue->AccessGlueLinks().Add(this, pObserver);
        }
    }
    void Detach(TObserver* pObserver) override
    {
        Base::Detach(pObserver);
        if (CGlueLinks* const pLinks = ForgetEntry(pObserver))
        {
            pLinks->Remove(this, pObserver);
        }
    }
    void ForgetGlue(void const* pKey) override
    {
        for (SGlue const& Glue : m_Glues)
        {
            if (static_cast<void const*>(Glue.m_pObserver) == pKey)
            {
                TObserver* const pObserver = Glue.m_pObserver;
                Base::Detach(pObserver);
                ForgetEntry(pObserver);
                return;
            }
        }
    }

private:
    struct SGlue
    {
        TObserver* m_pObserver;
        CGlueLinks* m_pLinks;
    };
    // Drops one entry of the observer; its links, or null when it was none of the glues here.
    CGlueLinks* ForgetEntry(TObserver const* pObserver)
    {
        for (size_t i = 0; i < m_Glues.size(); ++i)
        {
            if (m_Glues[i].m_pObserver == pObserver)
            {
                CGlueLinks* const pLinks = m_Glues[i].m_pLinks;
                m_Glues.erase(m_Glues.begin() + static_cast<std::ptrdiff_t>(i));
                return pLinks;
            }
        }
        return nullptr;
    }
    void LinkGluesOf(CGlueAwareObservable const& Other)
    {
        for (SGlue const& Glue : Other.m_Glues)
        {
            m_Glues.push_back(Glue);
            Glue.m_pLinks->Add(this, Glue.m_pObserver);
        }
    }
    void UnlinkGlues()
    {
        for (SGlue const& Glue : m_Glues)
        {
            Glue.m_pLinks->Remove(this, Glue.m_pObserver);
        }
        m_Glues.clear();
    }

    // The glues among the attached observers, once per attachment.
    std::vector<SGlue> m_Glues;
};

// What a button tells: the first five are every observer's to answer.
class CButtonObserver
{
public:
    virtual ~CButtonObserver() = default;
    virtual void OnClick() = 0;
    virtual void OnDrag() = 0;
    virtual void OnDown() = 0;
    virtual void OnUp() = 0;
    virtual void OnOver() = 0;
    virtual void OnDblClick() {}
    virtual void OnClick(CGuiObject* /*pObject*/) {}
    virtual void OnRightClick(CGuiObject* /*pObject*/) {}
};

class CButtonClassObservable;

// The button's observer list. Every walk steps on before it calls, so a
// handler may detach (and destroy) its own glue during the call.
class CButtonObservable : public CGlueAwareObservable<CButtonObserver, CButtonClassObservable>
{
public:
    CButtonObservable() : CGlueAwareObservable(true) {}

    void NotifyClicked() { Notify(static_cast<void (CButtonObserver::*)()>(&CButtonObserver::OnClick)); }
    void NotifyDragged() { Notify(&CButtonObserver::OnDrag); }
    void NotifyDowned() { Notify(&CButtonObserver::OnDown); }
    void NotifyUpped() { Notify(&CButtonObserver::OnUp); }
    void NotifyOver() { Notify(&CButtonObserver::OnOver); }
    void NotifyDblClick() { Notify(&CButtonObserver::OnDblClick); }
    void NotifyClicked(CGuiObject* pObject)
    {
        Notify(static_cast<void (CButtonObserver::*)(CGuiObject*)>(&CButtonObserver::OnClick), pObject);
    }
    void NotifyRightClick(CGuiObject* pObject) { Notify(&CButtonObserver::OnRightClick, pObject); }
};

// What a check box tells. No check box ever raises OnClick.
class CCheckBoxObserver
{
public:
    virtual ~CCheckBoxObserver() = default;
    virtual void OnClick() = 0;
    virtual void OnDown() = 0;
    virtual void OnUp() = 0;
    virtual void OnSelected(TCheckBox* pBox) = 0;
};

class CCheckBoxClassObservable;

class CCheckBoxObservable : public CGlueAwareObservable<CCheckBoxObserver, CCheckBoxClassObservable>
{
public:
    CCheckBoxObservable() : CGlueAwareObservable(true) {}

    void NotifyUpped() { Notify(&CCheckBoxObserver::OnUp); }
    void NotifyDowned() { Notify(&CCheckBoxObserver::OnDown); }
    void NotifySelected(TCheckBox* pBox) { Notify(&CCheckBoxObserver::OnSelected, pBox); }
};

class CRadioButtonGroupObserver
{
public:
    virtual ~CRadioButtonGroupObserver() = default;
    virtual void OnChanged() = 0;
};

class CRadioButtonGroupClassObservable;

class CRadioButtonGroupObservable : public CGlueAwareObservable<CRadioButtonGroupObserver, CRadioButtonGroupClassObservable>
{
public:
    CRadioButtonGroupObservable() : CGlueAwareObservable(false) {}

    void NotifyChanged() { Notify(&CRadioButtonGroupObserver::OnChanged); }
};

// What a scrollbar tells: every value it applies, first OnValueSet to all
// observers, then OnValueChange to all. No scrollbar raises the increase
// and decrease notices.
class CScrollbarObserver
{
public:
    virtual ~CScrollbarObserver() = default;
    virtual void OnValueChange() = 0;
    virtual void OnValueSet(TScrollbar* /*pScrollbar*/, CFixedPoint /*Value*/) {}
    virtual void OnValueIncrease(TScrollbar* /*pScrollbar*/, CFixedPoint /*Value*/) {}
    virtual void OnValueDecrease(TScrollbar* /*pScrollbar*/, CFixedPoint /*Value*/) {}
};

class CScrollbarClassObservable;

class CScrollbarObservable : public CGlueAwareObservable<CScrollbarObserver, CScrollbarClassObservable>
{
public:
    CScrollbarObservable() : CGlueAwareObservable(true) {}

    void NotifyValueChange() { Notify(&CScrollbarObserver::OnValueChange); }
    // Each observer gets its own copy of the value.
    void NotifyValueSet(TScrollbar* pScrollbar, CFixedPoint Value)
    {
        NotifyAll([pScrollbar, Value](CScrollbarObserver* pObserver) { pObserver->OnValueSet(pScrollbar, Value); });
    }
};

// What a 3D GUI object passes on: every input event offered to it while the mouse is over it.
class C3dObjectObserver
{
public:
    virtual ~C3dObjectObserver() = default;
    virtual void OnProcessInput(CInputEvent& Event, CMouse* pMouse) = 0;
};

class C3dObjectClassObservable;

class C3dObjectObservable : public CGlueAwareObservable<C3dObjectObserver, C3dObjectClassObservable>
{
public:
    C3dObjectObservable() : CGlueAwareObservable(true) {}

    void NotifyProcessInput(CInputEvent& Event, CMouse* pMouse)
    {
        NotifyAll([&Event, pMouse](C3dObjectObserver* pObserver) { pObserver->OnProcessInput(Event, pMouse); });
    }
};

// Told when a window is hidden.
class CWindowObserver
{
public:
    virtual ~CWindowObserver() = default;
    virtual void OnValueChange() = 0;
};

class CWindowClassObservable;

class CWindowObservable : public CGlueAwareObservable<CWindowObserver, CWindowClassObservable>
{
public:
    CWindowObservable() : CGlueAwareObservable(true) {}

    void NotifyValueChange() { Notify(&CWindowObserver::OnValueChange); }
};

// Forwards each button event to a member function of the owner; a null
// member function makes its event a no-op. The glue owns nothing; it leaves
// every widget it is attached to when it is destroyed.
template<class T>
class CButtonObserverGlue : public CButtonObserver, public CDetachingGlue
{
public:
    using Handler = void (T::*)();
    using ObjectHandler = void (T::*)(CGuiObject*);

    CButtonObserverGlue(T& Owner, Handler pOnClick, Handler pOnDown, Handler pOnUp, Handler pOnDrag, Handler pOnOver,
                        Handler pOnDblClick, ObjectHandler pOnClickObject, ObjectHandler pOnRightClick)
        : m_pOwner(&Owner),
          m_pOnClick(pOnClick),
          m_pOnDown(pOnDown),
          m_pOnUp(pOnUp),
          m_pOnDrag(pOnDrag),
          m_pOnOver(pOnOver),
          m_pOnDblClick(pOnDblClick),
          m_pOnClickObject(pOnClickObject),
          m_pOnRightClick(pOnRightClick)
    {
    }

    void OnClick() override { Forward(m_pOnClick); }
    void OnDrag() override { Forward(m_pOnDrag); }
    void OnDown() override { Forward(m_pOnDown); }
    void OnUp() override { Forward(m_pOnUp); }
    void OnOver() override { Forward(m_pOnOver); }
    void OnDblClick() override { Forward(m_pOnDblClick); }
    void OnClick(CGuiObject* pObject) override { Forward(m_pOnClickObject, pObject); }
    void OnRightClick(CGuiObject* pObject) override { Forward(m_pOnRightClick, pObject); }

private:
    template<class Member, class... Args>
    void Forward(Member pMember, Args... Arguments)
    {
        if (pMember != nullptr)
        {
            (m_pOwner->*pMember)(Arguments...);
        }
    }

    T* m_pOwner;
    Handler m_pOnClick;
    Handler m_pOnDown;
    Handler m_pOnUp;
    Handler m_pOnDrag;
    Handler m_pOnOver;
    Handler m_pOnDblClick;
    ObjectHandler m_pOnClickObject;
    ObjectHandler m_pOnRightClick;
};

template<class T>
class CCheckBoxObserverGlue : public CCheckBoxObserver, public CDetachingGlue
{
public:
    using Handler = void (T::*)();
    using BoxHandler = void (T::*)(TCheckBox*);

    CCheckBoxObserverGlue(T& Owner, Handler pOnClick, Handler pOnDown, Handler pOnUp, BoxHandler pOnSelected)
        : m_pOwner(&Owner), m_pOnClick(pOnClick), m_pOnDown(pOnDown), m_pOnUp(pOnUp), m_pOnSelected(pOnSelected)
    {
    }

    void OnClick() override { Forward(m_pOnClick); }
    void OnDown() override { Forward(m_pOnDown); }
    void OnUp() override { Forward(m_pOnUp); }
    void OnSelected(TCheckBox* pBox) override
    {
        if (m_pOnSelected != nullptr)
        {
            (m_pOwner->*m_pOnSelected)(pBox);
        }
    }

private:
    void Forward(Handler pMember)
    {
        if (pMember != nullptr)
        {
            (m_pOwner->*pMember)();
        }
    }

    T* m_pOwner;
    Handler m_pOnClick;
    Handler m_pOnDown;
    Handler m_pOnUp;
    BoxHandler m_pOnSelected;
};

template<class T>
class CRadioButtonGroupObserverGlue : public CRadioButtonGroupObserver, public CDetachingGlue
{
public:
    using Handler = void (T::*)();

    CRadioButtonGroupObserverGlue(T& Owner, Handler pOnChanged) : m_pOwner(&Owner), m_pOnChanged(pOnChanged) {}

    void OnChanged() override
    {
        if (m_pOnChanged != nullptr)
        {
            (m_pOwner->*m_pOnChanged)();
        }
    }

private:
    T* m_pOwner;
    Handler m_pOnChanged;
};

template<class T>
class CScrollbarObserverGlue : public CScrollbarObserver, public CDetachingGlue
{
public:
    using Handler = void (T::*)();
    using ValueHandler = void (T::*)(TScrollbar*, CFixedPoint);

    // The set handler comes last here, while OnValueSet is the interface's second operation.
    CScrollbarObserverGlue(T& Owner, Handler pOnValueChange, ValueHandler pOnValueIncrease,
                           ValueHandler pOnValueDecrease, ValueHandler pOnValueSet)
        : m_pOwner(&Owner),
          m_pOnValueChange(pOnValueChange),
          m_pOnValueIncrease(pOnValueIncrease),
          m_pOnValueDecrease(pOnValueDecrease),
          m_pOnValueSet(pOnValueSet)
    {
    }

    // Every owner gives a change handler; a null one is passed over all the same.
    void OnValueChange() override
    {
        if (m_pOnValueChange != nullptr)
        {
            (m_pOwner->*m_pOnValueChange)();
        }
    }
    void OnValueSet(TScrollbar* pScrollbar, CFixedPoint Value) override { Forward(m_pOnValueSet, pScrollbar, Value); }
    void OnValueIncrease(TScrollbar* pScrollbar, CFixedPoint Value) override
    {
        Forward(m_pOnValueIncrease, pScrollbar, Value);
    }
    void OnValueDecrease(TScrollbar* pScrollbar, CFixedPoint Value) override
    {
        Forward(m_pOnValueDecrease, pScrollbar, Value);
    }

private:
    void Forward(ValueHandler pMember, TScrollbar* pScrollbar, CFixedPoint Value)
    {
        if (pMember != nullptr)
        {
            (m_pOwner->*pMember)(pScrollbar, Value);
        }
    }

    T* m_pOwner;
    Handler m_pOnValueChange;
    ValueHandler m_pOnValueIncrease;
    ValueHandler m_pOnValueDecrease;
    ValueHandler m_pOnValueSet;
};

template<class T>
class C3dObjectObserverGlue : public C3dObjectObserver, public CDetachingGlue
{
public:
    using Handler = void (T::*)(CInputEvent&, CMouse*);

    C3dObjectObserverGlue(T& Owner, Handler pOnProcessInput) : m_pOnProcessInput(pOnProcessInput), m_pOwner(&Owner) {}

    void OnProcessInput(CInputEvent& Event, CMouse* pMouse) override
    {
        if (m_pOnProcessInput != nullptr)
        {
            (m_pOwner->*m_pOnProcessInput)(Event, pMouse);
        }
    }

private:
    // The member function comes first in this glue.
    Handler m_pOnProcessInput;
    T* m_pOwner;
};
