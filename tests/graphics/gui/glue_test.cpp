// The observer glue: forwarding to member functions, null handlers, attach order, detaching during a notice, virtual handlers, and glues that leave their widgets when destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "graphics/gui/buttonstandard.h"
#include "guisupport.h"

namespace
{
// Detaches its own glue from the button when it hears the click.
class CLeaver
{
public:
    // m_ppButton points at the fixture's button pointer, so the button is read at click time, not
    // at construction.
    CLeaver(std::vector<std::string>* pLog, CButtonStandard** ppButton) : m_pLog(pLog), m_ppButton(ppButton) {}
    void Click()
    {
        m_pLog->push_back("leaver click");
        (*m_ppButton)->Detach(&m_Glue);
    }
    void Up() { m_pLog->push_back("leaver up"); }

    std::vector<std::string>* m_pLog;
    CButtonStandard** m_ppButton;
    // The order of handler slots used in this file: the first is the plain click and the third is
    // up; the rest are null here.
    CButtonObserverGlue<CLeaver> m_Glue{*this, &CLeaver::Click, nullptr, &CLeaver::Up, nullptr, nullptr, nullptr,
                                        nullptr, nullptr};
};

class CBaseView
{
public:
    virtual ~CBaseView() = default;
    virtual void Clicked() { m_Said = "base"; }
    std::string m_Said;
};

class CDerivedView : public CBaseView
{
public:
    void Clicked() override { m_Said = "derived"; }
};

class WidgetGlue : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(R"(guitypes = {
            guiButtonType = { name = "left_button" quadTextureSprite = "btn" position = { x = 100 y = 100 } }
            guiButtonType = { name = "right_button" quadTextureSprite = "btn" position = { x = 300 y = 100 } }
        })"));
        // The two buttons sit 200 pixels apart, so clicks at x 110 and x 310 each land on one
        // button only.
        m_pLeft = m_pGui->CreateButtonStandard(CString("left_button"));
        m_pRight = m_pGui->CreateButtonStandard(CString("right_button"));
        m_pLeft->Show();
        m_pRight->Show();
    }
    void ClickAt(int x, int y)
    {
        // One frame brings the pointer over the button, the next presses, and the last releases;
        // the release is what sends the click notices.
        Frame(x, y);
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    }
    std::vector<std::string> Without(char const* pWord) const
    {
        // Keeps only the lines that do not contain the word anywhere, so "over" also drops any
        // line containing it.
        std::vector<std::string> Kept;
        for (std::string const& Line : m_Heard)
        {
            if (Line.find(pWord) == std::string::npos)
            {
                Kept.push_back(Line);
            }
        }
        return Kept;
    }

    CButtonStandard* m_pLeft = nullptr;
    CButtonStandard* m_pRight = nullptr;
};

TEST_F(WidgetGlue, AReleaseNotifiesClickThenClickWithObjectThenUpAcrossAllObservers)
{
    guitest::CHeard First(&m_Heard, "1:");
    guitest::CHeard Second(&m_Heard, "2:");
    auto GlueOne = First.ButtonGlue();
    auto GlueTwo = Second.ButtonGlue();
    m_pLeft->Attach(&GlueOne);
    m_pLeft->Attach(&GlueTwo);
    Frame(110, 105);
    Frame(110, 105, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    // The log is cleared after the press, so only the release's notices are compared.
    m_Heard.clear();
    Frame(110, 105, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    // Each notice goes to every observer in attach order before the next notice starts.
    EXPECT_EQ(Without("over"), (std::vector<std::string>{"1:click", "2:click", "1:click(obj)", "2:click(obj)", "1:up",
                                                         "2:up"}));
}

TEST_F(WidgetGlue, AHandlerDetachingItsOwnGlueDisturbsNoOtherObserver)
{
    guitest::CHeard Before(&m_Heard, "before:");
    guitest::CHeard After(&m_Heard, "after:");
    auto BeforeGlue = Before.ButtonGlue();
    auto AfterGlue = After.ButtonGlue();
    CLeaver Leaver(&m_Heard, &m_pLeft);
    m_pLeft->Attach(&BeforeGlue);
    // The leaver sits between the two recorders, so its removal happens in the middle of a notice.
    m_pLeft->Attach(&Leaver.m_Glue);
    m_pLeft->Attach(&AfterGlue);
    ClickAt(110, 105);
    std::vector<std::string> const Clicks = Without("down");
    // after:click is still heard, so removing the middle glue mid-notice skips no one; the leaver
    // itself hears no click(obj) or up.
    std::vector<std::string> Expected{"before:click", "leaver click", "after:click", "before:click(obj)",
                                      "after:click(obj)", "before:up", "after:up"};
    std::vector<std::string> Heard;
    for (std::string const& Line : Clicks)
    {
        if (Line.find("over") == std::string::npos)
        {
            Heard.push_back(Line);
        }
    }
    EXPECT_EQ(Heard, Expected);
}

TEST_F(WidgetGlue, NullHandlersPassAndOneGlueServesTwoButtons)
{
    guitest::CHeard Owner(&m_Heard);
    // A glue with every handler null is notified, calls nothing and fails nothing.
    CButtonObserverGlue<guitest::CHeard> Empty(Owner, nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr);
    m_pLeft->Attach(&Empty);
    ClickAt(110, 105);
    EXPECT_TRUE(m_Heard.empty());
    // It is detached so that only the shared glue is on the left button afterwards.
    m_pLeft->Detach(&Empty);

    std::vector<CGuiObject*> Clicked;
    struct SWho
    {
        std::vector<CGuiObject*>* pClicked;
        void Clicked(CGuiObject* pObject) { pClicked->push_back(pObject); }
    } Who{&Clicked};
    // The seventh slot takes the handler that is given the clicked object, which tells the two
    // buttons apart.
    CButtonObserverGlue<SWho> Shared(Who, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &SWho::Clicked, nullptr);
    m_pLeft->Attach(&Shared);
    m_pRight->Attach(&Shared);
    ClickAt(110, 105);
    ClickAt(310, 105);
    EXPECT_EQ(Clicked, (std::vector<CGuiObject*>{m_pLeft, m_pRight}));
}

TEST_F(WidgetGlue, AttachingTwiceCallsTwiceAndOneDetachLeavesOne)
{
    guitest::CHeard Twice(&m_Heard);
    auto Glue = Twice.ButtonGlue();
    m_pLeft->Attach(&Glue);
    m_pLeft->Attach(&Glue);
    // The state is reset and one frame runs with the pointer at (600, 600), clear of both buttons,
    // before the log is cleared.
    m_pLeft->SetState(BUTTON_UP);
    Frame(600, 600, {KeyEvent(0)});
    m_Heard.clear();
    ClickAt(110, 105);
    auto const Clicks = [this] {
        // This counts exact "click" lines only, so "click(obj)" lines are not counted.
        return std::count(m_Heard.begin(), m_Heard.end(), std::string("click"));
    };
    EXPECT_EQ(Clicks(), 2);
    m_pLeft->Detach(&Glue);
    m_Heard.clear();
    ClickAt(110, 105);
    EXPECT_EQ(Clicks(), 1);
    guitest::CHeard Stranger(&m_Heard);
    auto StrangerGlue = Stranger.ButtonGlue();
    m_pLeft->Detach(&StrangerGlue);
    m_Heard.clear();
    ClickAt(110, 105);
    EXPECT_EQ(Clicks(), 1) << "detaching a glue never attached changes nothing";
}

TEST_F(WidgetGlue, AVirtualHandlerCallsTheOwnersOverride)
{
    CDerivedView View;
    // Calling through a pointer to the virtual base member dispatches on the object's dynamic
    // type, so the derived override runs.
    CButtonObserverGlue<CBaseView> Glue(View, &CBaseView::Clicked, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    m_pLeft->Attach(&Glue);
    ClickAt(110, 105);
    EXPECT_EQ(View.m_Said, "derived");
}
} // namespace

namespace
{
// Stands in for a scrollbar: applying a value tells the set to all, then the change to all.
class CValueSource : public CScrollbarObservable
{
public:
    void Apply(CFixedPoint Value)
    {
        // The set notice is given a null scrollbar; every observer hears it before any hears the
        // change.
        NotifyValueSet(nullptr, Value);
        NotifyValueChange();
    }
};

class CValueView
{
public:
    explicit CValueView(std::vector<std::string>* pLog, std::string Name) : m_pLog(pLog), m_Name(std::move(Name)) {}
    void Changed() { m_pLog->push_back(m_Name + " change"); }
    void Set(TScrollbar*, CFixedPoint Value)
    {
        m_pLog->push_back(m_Name + " set " + std::to_string(Value.GetTruncated()));
        // This changes only this call's copy; the second observer still hears 7.
        Value = CFixedPoint(99);
    }
    void Stepped(TScrollbar*, CFixedPoint) { m_pLog->push_back(m_Name + " step"); }
    void Input(CInputEvent& Event, CMouse*) { m_pLog->push_back(m_Name + (Event.IsTaken() ? " taken" : " input")); }
    void Hidden() { m_pLog->push_back(m_Name + " hidden"); }

    std::vector<std::string>* m_pLog;
    std::string m_Name;
};

TEST(OtherGlue, AValueIsSetOnEveryObserverBeforeAnyHearsTheChange)
{
    std::vector<std::string> Log;
    CValueView First(&Log, "first");
    CValueView Second(&Log, "second");
    // The first glue has step handlers, but Apply never steps, so none are logged.
    CScrollbarObserverGlue<CValueView> FirstGlue(First, &CValueView::Changed, &CValueView::Stepped,
                                                 &CValueView::Stepped, &CValueView::Set);
    CScrollbarObserverGlue<CValueView> SecondGlue(Second, &CValueView::Changed, nullptr, nullptr, &CValueView::Set);
    CValueSource Source;
    Source.Attach(&FirstGlue);
    Source.Attach(&SecondGlue);
    Source.Apply(CFixedPoint(7));
    EXPECT_EQ(Log, (std::vector<std::string>{"first set 7", "second set 7", "first change", "second change"}))
        << "each observer gets its own copy of the value; no step is ever told";
}

TEST(OtherGlue, ThreeDimensionalInputAndHiddenWindowsReachTheirOwners)
{
    std::vector<std::string> Log;
    CValueView View(&Log, "view");
    C3dObjectObserverGlue<CValueView> InputGlue(View, &CValueView::Input);
    C3dObjectObservable Object;
    Object.Attach(&InputGlue);
    CInputEvent Event(CKeyEvent(65, CKeyEvent::CHARACTER_MESSAGE));
    // The same event object is offered twice, taken in between, so the handler sees the event
    // itself rather than a fresh copy.
    Object.NotifyProcessInput(Event, nullptr);
    Event.Take();
    Object.NotifyProcessInput(Event, nullptr);
    EXPECT_EQ(Log, (std::vector<std::string>{"view input", "view taken"})) << "the same event is passed on";

    Log.clear();
    struct SWindowWatcher : CWindowObserver
    {
        explicit SWindowWatcher(std::vector<std::string>* pLog) : m_pLog(pLog) {}
        void OnValueChange() override { m_pLog->push_back("window hidden"); }
        std::vector<std::string>* m_pLog;
    } Watcher(&Log);
    CWindowObservable Window;
    // A notice sent before any observer is attached reaches no one, so the log holds one line.
    Window.NotifyValueChange();
    Window.Attach(&Watcher);
    Window.NotifyValueChange();
    EXPECT_EQ(Log, (std::vector<std::string>{"window hidden"}));
}
} // namespace

namespace
{
// Glues that go before their widgets, and widgets that go before their glues.
class CCounter
{
public:
    void Count() { ++m_nCalls; }
    void CountBox(TCheckBox* /*pBox*/) { ++m_nCalls; }
    int32_t m_nCalls = 0;
};

// The glue is returned as a prvalue, so under C++17 it is built in place in the caller's variable
// and its address is the one that gets attached.
CButtonObserverGlue<CCounter> CountingButtonGlue(CCounter& Counter)
{
    return CButtonObserverGlue<CCounter>(Counter, &CCounter::Count, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr);
}

TEST_F(WidgetGlue, AGlueDestroyedWhileAttachedLeavesEveryButtonItWasOn)
{
    CCounter Counter;
    auto Kept = CountingButtonGlue(Counter);
    {
        auto Gone = CountingButtonGlue(Counter);
        m_pLeft->Attach(&Gone);
        m_pLeft->Attach(&Gone);
        m_pRight->Attach(&Gone);
        m_pLeft->Attach(&Kept);
        // Two attachments to the left button and one to the right count as three.
        EXPECT_EQ(Gone.GetNoOfAttachments(), 3U);
    }
    // A freed glue would be called here (the sanitiser reports it); only the kept one is.
    m_pLeft->NotifyClicked();
    m_pRight->NotifyClicked();
    // Only the kept glue runs, on the left button's click: one call in all.
    EXPECT_EQ(Counter.m_nCalls, 1);
    EXPECT_EQ(Kept.GetNoOfAttachments(), 1U);
    m_pLeft->Detach(&Kept);
    EXPECT_EQ(Kept.GetNoOfAttachments(), 0U);
}

TEST(OtherGlue, EveryKindOfGlueLeavesItsWidgetAndAWidgetThatGoesFirstLeavesItsGlues)
{
    CCounter Counter;
    CButtonObservable Button;
    CCheckBoxObservable Box;
    CValueSource Scrollbar;
    C3dObjectObservable Object;
    CWindowObservable Window;
    {
        CCheckBoxObserverGlue<CCounter> BoxGlue(Counter, nullptr, &CCounter::Count, &CCounter::Count,
                                                &CCounter::CountBox);
        CScrollbarObserverGlue<CCounter> ScrollGlue(Counter, &CCounter::Count, nullptr, nullptr, nullptr);
        auto ButtonGlue = CountingButtonGlue(Counter);
        Box.Attach(&BoxGlue);
        Scrollbar.Attach(&ScrollGlue);
        Button.Attach(&ButtonGlue);
        Box.NotifyDowned();
        Scrollbar.Apply(CFixedPoint(1));
        Button.NotifyClicked();
        // One call each: the box's downed notice, the scrollbar's change (its set slot is null)
        // and the button's click.
        EXPECT_EQ(Counter.m_nCalls, 3);
    }
    Box.NotifyDowned();
    Box.NotifySelected(nullptr);
    Scrollbar.Apply(CFixedPoint(2));
    Button.NotifyClicked();
    EXPECT_EQ(Counter.m_nCalls, 3) << "no destroyed glue is called";

    // The widget goes first: the glue forgets it and is destroyed later without touching it.
    auto Survivor = CountingButtonGlue(Counter);
    {
        auto pShortLived = std::make_unique<CButtonObservable>();
        pShortLived->Attach(&Survivor);
        Button.Attach(&Survivor);
        // Attached to two widgets; destroying the short-lived one drops the count to 1.
        EXPECT_EQ(Survivor.GetNoOfAttachments(), 2U);
    }
    EXPECT_EQ(Survivor.GetNoOfAttachments(), 1U);
    Button.NotifyClicked();
    // The click reaches the survivor through the remaining button: 3 + 1 = 4.
    EXPECT_EQ(Counter.m_nCalls, 4);
}

// Deletes itself, glue included, when its button is clicked.
class CSelfDeleting
{
public:
    explicit CSelfDeleting(CCounter& Counter) : m_Counter(Counter) {}
    void Click()
    {
        ++m_Counter.m_nCalls;
        // The glue is a member, so it is destroyed here while the button is still in the middle of
        // notifying.
        delete this;
    }
    CCounter& m_Counter;
    CButtonObserverGlue<CSelfDeleting> m_Glue{*this, &CSelfDeleting::Click, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr, nullptr};
};

TEST(OtherGlue, AnOwnerDeletedByItsOwnClickLeavesTheButtonForTheNextObservers)
{
    CCounter Counter;
    CButtonObservable Button;
    auto* const pOwner = new CSelfDeleting(Counter);
    Button.Attach(&pOwner->m_Glue);
    auto After = CountingButtonGlue(Counter);
    Button.Attach(&After);
    Button.NotifyClicked();
    // On the first click both the owner and After run, giving 2; on the second only After is left,
    // giving 3.
    EXPECT_EQ(Counter.m_nCalls, 2);
    Button.NotifyClicked();
    EXPECT_EQ(Counter.m_nCalls, 3);
}
} // namespace
