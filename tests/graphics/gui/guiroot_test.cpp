// The GUI root: input routing, the focus, killing and clearing objects, creation by name and the widget-tree dump.
#include <gtest/gtest.h>

#include <functional>

#include "graphics/gui/buttonstandard.h"
#include "engine/text/textbuffer.h"
#include "graphics/gui/textbox.h"
#include "graphics/render/graphicalobject.h"
#include "guisupport.h"

namespace
{
// A widget that writes what reaches it into the shared list, takes what it is
// told to take and runs an action when an event reaches it.
class CProbe : public CGuiObject
{
public:
    // m_bShown is set directly, so a probe counts as shown without a call to Show.
    CProbe(std::string Name, std::vector<std::string>* pLog, CGui& Gui) : CGuiObject(nullptr, &Gui), m_Name(std::move(Name)), m_pLog(pLog)
    {
        m_bShown = true;
    }
    // The picture is unhooked from the pick and deleted only if GivePicture made one. The last log
    // line lets the tests see when the root really deletes a probe.
    ~CProbe() override
    {
        if (m_pPicture != nullptr)
        {
            m_pGraphics->Detach2dCollisionObserver(m_pPicture, *this);
            m_pPicture->Detach();
            m_pGraphics->Delete2dObject(m_pPicture, false);
        }
        m_pLog->push_back(m_Name + " deleted");
    }
    // A 100 x 60 picture at the point, so that the mouse can be over the probe.
    void GivePicture(CGraphicsObject& Graphics, int x, int y)
    {
        // Kept for the destructor, which needs the graphics object to remove the picture.
        m_pGraphics = &Graphics;
        CString NoText;
        m_pPicture = Graphics.CreateVisible2dObj(CString("big"), nullptr, false, NoText);
        m_pPicture->MoveTo(CPoint<int>(x, y));
        m_pPicture->Activate();
        // While the observer is attached, a pick at a point inside the picture marks this probe as
        // under the mouse.
        Graphics.Attach2dCollisionObserver(m_pPicture, *this);
    }
    // It records whether the mouse was over the probe during input. Any event that is not a key
    // event is logged as mouse. The action runs after the take, and the result is whether the
    // event is taken.
    bool ProcessInput(CInputEvent& Event, CMouse*) override
    {
        m_bOverInInput = IsMouseOver();
        m_pLog->push_back(m_Name + (Event.GetType() == CInputEvent::KEY_EVENT ? " key" : " mouse"));
        if (m_bTakes)
        {
            Event.Take();
        }
        if (m_OnEvent)
        {
            m_OnEvent();
        }
        return Event.IsTaken();
    }
    // Records whether the mouse was over the probe at update time, so a test can compare it with
    // the value seen during input.
    void Update(CMouse*) override
    {
        m_bOverInUpdate = IsMouseOver();
        m_pLog->push_back(m_Name + " update");
    }
    void Show() override { m_bShown = true; }
    void Hide() override { m_bShown = false; }
    bool CanTakeFocus() override { return m_bFocusable; }
    // The focus hooks only log, so the tests can see when the root gives or removes the focus.
    void GiveFocus() override { m_pLog->push_back(m_Name + " gets focus"); }
    void RemoveFocus() override { m_pLog->push_back(m_Name + " loses focus"); }
    CString GetName() const override { return CString(m_Name.c_str()); }
    char const* GetKindName() const override { return "probe"; }

    std::string m_Name;
    // The log is the fixture's m_Heard, shared by every probe, so it also collects the lines of
    // probes deleted by the GUI.
    std::vector<std::string>* m_pLog;
    bool m_bTakes = false;
    bool m_bFocusable = false;
    // It runs after the take decision and inside the root's input pass, so tests use it to kill or
    // clear objects in the middle of a pass.
    std::function<void()> m_OnEvent;
    CGraphicsObject* m_pGraphics = nullptr;
    C2dObject* m_pPicture = nullptr;
    bool m_bOverInInput = false;
    bool m_bOverInUpdate = false;
};

class GuiRouting : public guitest::CGuiWorld
{
protected:
    // A probe at the front of the list.
    CProbe* Probe(std::string const& Name)
    {
        // The GUI deletes the probe when it is killed or cleared, as the "deleted" lines in the
        // tests below show.
        auto* const pProbe = new CProbe(Name, &m_Heard, *m_pGui);
        m_pGui->AppendGuiObject(pProbe);
        return pProbe;
    }
    // Only the lines that do not tell of updates.
    std::vector<std::string> Offers() const
    {
        std::vector<std::string> Lines;
        for (std::string const& Line : m_Heard)
        {
            if (Line.find(" update") == std::string::npos)
            {
                Lines.push_back(Line);
            }
        }
        return Lines;
    }
};

TEST_F(GuiRouting, AnEventTakenByTheFirstObjectReachesNoOtherNorTheRoot)
{
    // front is appended last, so it is offered the key first. It takes the key before the root's
    // Tab handling could move the focus away from back.
    CProbe* const pBack = Probe("back");
    CProbe* const pFront = Probe("front");
    pFront->m_bTakes = true;
    pBack->m_bFocusable = true;
    m_pGui->SetFocus(pBack);
    m_Heard.clear();
    // A Tab the root would take to move the focus, had it reached the root.
    std::vector<CInputEvent> const Left = Frame(600, 600, {KeyEvent(9, CKeyEvent::CHARACTER_MESSAGE)});
    // Frame returns the events that nothing took.
    EXPECT_TRUE(Left.empty());
    EXPECT_EQ(Offers(), (std::vector<std::string>{"front key"}));
    EXPECT_EQ(m_pGui->GetFocused(), pBack);
}

TEST_F(GuiRouting, MouseEventsFollowThePickAndKeysTheList)
{
    // Each picture is 100 x 60, so the point 130,120 lies inside both: under covers 100-200 by
    // 100-160 and over covers 120-220 by 110-170. The mouse event goes to the picked probes, over
    // first, while the key goes down the list from the newest probe, elsewhere.
    CProbe* const pUnder = Probe("under");
    pUnder->GivePicture(*m_pGraphics, 100, 100);
    CProbe* const pOver = Probe("over");
    pOver->GivePicture(*m_pGraphics, 120, 110);
    Probe("elsewhere");
    Frame(130, 120, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED), KeyEvent(65)});
    EXPECT_EQ(Offers(), (std::vector<std::string>{"over mouse", "under mouse", "elsewhere key", "over key",
                                                  "under key"}));
    EXPECT_EQ(m_pGui->GetMouseOverObject(), pOver) << "the topmost pick is notified last";
}

TEST_F(GuiRouting, HiddenObjectsGetNoKeysUpdatesOrFocus)
{
    // The probe is focusable and asks for the focus, but being hidden keeps it from every offer,
    // every update and the focus.
    CProbe* const pHidden = Probe("hidden");
    pHidden->m_bFocusable = true;
    pHidden->Hide();
    pHidden->TakeFocus();
    std::vector<CInputEvent> const Left = Frame(600, 600, {KeyEvent(65), KeyEvent(9, CKeyEvent::CHARACTER_MESSAGE)});
    EXPECT_TRUE(m_Heard.empty());
    EXPECT_EQ(Left.size(), 2u) << "no object took the key and Tab found nothing to focus";
    EXPECT_EQ(m_pGui->GetFocused(), nullptr);
}

TEST_F(GuiRouting, TabMovesTheFocusOnlyWhenItCan)
{
    struct STabCase
    {
        char const* pName;
        bool bOtherFocusable;
        bool bLocked;
        bool bMoved;
    };
    STabCase const Cases[] = {
        {"another focusable object", true, false, true},
        {"no other focusable object", false, false, false},
        {"the focus is locked", true, true, false},
    };
    for (STabCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        // KillAll removes the previous case's probes, so each case starts with only the two probes
        // made below.
        m_pGui->KillAll();
        CProbe* const pFocused = Probe("focused");
        pFocused->m_bFocusable = true;
        CProbe* const pOther = Probe("other");
        pOther->m_bFocusable = Case.bOtherFocusable;
        if (Case.bLocked)
        {
            // In the locked case, LockFocus alone must hand over the focus, as the assert after
            // the next frame requires.
            pFocused->LockFocus();
        }
        else
        {
            pFocused->TakeFocus();
        }
        // The focus request is settled in a frame before the Tab is sent.
        Frame(600, 600);
        ASSERT_EQ(m_pGui->GetFocused(), pFocused);
        std::vector<CInputEvent> const Left = Frame(600, 600, {KeyEvent(9, CKeyEvent::CHARACTER_MESSAGE)});
        EXPECT_EQ(m_pGui->GetFocused(), Case.bMoved ? pOther : pFocused);
        EXPECT_EQ(Left.size(), Case.bMoved ? 0u : 1u) << "an untaken Tab stays the caller's";
    }
}

TEST_F(GuiRouting, AnUntakenLeftClickRemovesTheFocusATakenOneDoesNot)
{
    CProbe* const pFocused = Probe("focused");
    pFocused->m_bFocusable = true;
    pFocused->TakeFocus();
    CProbe* const pTaker = Probe("taker");
    // The picture lies under 120,120, so the first click is picked and taken by this probe. The
    // second click, at 600,600, hits nothing.
    pTaker->GivePicture(*m_pGraphics, 100, 100);
    pTaker->m_bTakes = true;
    Frame(600, 600);
    ASSERT_EQ(m_pGui->GetFocused(), pFocused);
    Frame(120, 120, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_EQ(m_pGui->GetFocused(), pFocused);
    m_Heard.clear();
    std::vector<CInputEvent> const Left = Frame(600, 600, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_EQ(m_pGui->GetFocused(), nullptr);
    EXPECT_EQ(Offers(), (std::vector<std::string>{"focused loses focus"}));
    EXPECT_EQ(Left.size(), 1u) << "the root does not take the click";
}

TEST_F(GuiRouting, OfTwoFocusRequestsTheLaterInTheListWins)
{
    // later is appended first, so it sits further back in the list. It still wins, although it
    // asks for the focus after earlier does.
    CProbe* const pLater = Probe("later");
    CProbe* const pEarlier = Probe("earlier");
    pEarlier->TakeFocus();
    pLater->TakeFocus();
    Frame(600, 600);
    EXPECT_EQ(m_pGui->GetFocused(), pLater);
    EXPECT_FALSE(pEarlier->CheckWantFocus()) << "both requests are answered";
    EXPECT_FALSE(pLater->CheckWantFocus());
}

TEST_F(GuiRouting, TheMouseOverFlagLastsFromThePickToTheUpdate)
{
    CProbe* const pProbe = Probe("picked");
    pProbe->GivePicture(*m_pGraphics, 100, 100);
    // The flag is set by the pick at 120,120, is still true in the input pass and the update, and
    // is cleared at the end of the update. WasMouseOver keeps the last frame's answer.
    Frame(120, 120, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    EXPECT_TRUE(pProbe->m_bOverInInput);
    EXPECT_TRUE(pProbe->m_bOverInUpdate);
    EXPECT_FALSE(pProbe->IsMouseOver()) << "cleared by the update";
    EXPECT_TRUE(pProbe->WasMouseOver());
    // At 600,600 nothing is picked, so both records turn false.
    Frame(600, 600, {KeyEvent(65)});
    EXPECT_FALSE(pProbe->m_bOverInInput);
    EXPECT_FALSE(pProbe->m_bOverInUpdate);
}

TEST_F(GuiRouting, ALockedFocusHoldsAgainstLaterRequestsUntilUnlocked)
{
    CProbe* const pChat = Probe("chat");
    CProbe* const pOther = Probe("other");
    pChat->TakeFocus();
    pChat->LockFocus();
    Frame(600, 600);
    ASSERT_EQ(m_pGui->GetFocused(), pChat);
    // The request from other and the second LockFocus from chat both come while the lock holds,
    // and neither changes anything.
    pOther->TakeFocus();
    pChat->LockFocus();
    m_Heard.clear();
    Frame(600, 600);
    EXPECT_EQ(m_pGui->GetFocused(), pChat);
    EXPECT_EQ(Offers(), std::vector<std::string>{}) << "nothing changes while the lock holds, not even for the holder";
    // Once the lock is released, a fresh request is answered in the next frame.
    pChat->UnLockFocus();
    pOther->TakeFocus();
    Frame(600, 600);
    EXPECT_EQ(m_pGui->GetFocused(), pOther);
}

TEST_F(GuiRouting, AKilledObjectLivesUntilTheNextPass)
{
    CProbe* const pVictim = Probe("victim");
    pVictim->m_bFocusable = true;
    m_pGui->SetFocus(pVictim);
    CProbe* const pKiller = Probe("killer");
    // killer is newer, so it hears the key first and kills victim. Victim is still offered that
    // key and updated in the same frame, and it is deleted at the start of the next pass.
    pKiller->m_OnEvent = [pVictim] { pVictim->KillObject(); };
    m_Heard.clear();
    Frame(600, 600, {KeyEvent(65)});
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"killer key", "victim key", "killer update", "victim update"}));
    EXPECT_TRUE(m_pGui->IsValid(pVictim));
    m_Heard.clear();
    pKiller->m_OnEvent = nullptr;
    Frame(600, 600);
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"victim deleted", "killer update"}))
        << "the focused victim loses the pointer without RemoveFocus";
    EXPECT_EQ(m_pGui->GetFocused(), nullptr);
}

TEST_F(GuiRouting, ClearObjectsFromAHandlerStopsThePassAndDeletesLater)
{
    Probe("back");
    CProbe* const pClearer = Probe("clearer");
    // The list order is front, clearer, back. Clearing from inside the handler ends the pass after
    // clearer, and neither key is taken, so both are returned.
    pClearer->m_OnEvent = [this] { m_pGui->ClearObjects(); };
    Probe("front");
    m_Heard.clear();
    std::vector<CInputEvent> const Left = Frame(600, 600, {KeyEvent(65), KeyEvent(66)});
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"front key", "clearer key"}))
        << "the handler's own object survives its call; nothing more is offered or updated";
    EXPECT_EQ(Left.size(), 2u);
    EXPECT_TRUE(m_pGui->GetObjects().empty());
    // The counter still counts all three probes, because the cleared objects are deleted only at
    // the next pass, which logs their three deletions.
    EXPECT_EQ(CGuiObject::gui_obj_count, 3);
    m_Heard.clear();
    Frame(600, 600, {KeyEvent(67)});
    EXPECT_EQ(m_Heard.size(), 3u);
    EXPECT_EQ(CGuiObject::gui_obj_count, 0);
}

TEST_F(GuiRouting, ClearObjectsBetweenPassesLeavesTheNextPassEmpty)
{
    Probe("only");
    // Clearing outside a pass also only deletes at the next pass: the deletion line appears inside
    // the frame, after m_Heard was cleared.
    m_pGui->ClearObjects();
    m_Heard.clear();
    std::vector<CInputEvent> const Left = Frame(600, 600, {KeyEvent(65)});
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"only deleted"}));
    EXPECT_EQ(Left.size(), 1u);
}

TEST_F(GuiRouting, PriorityAndOrderOperations)
{
    // The highest priority never falls below -1: it is -1 with no objects and also when every
    // priority is lower.
    EXPECT_EQ(m_pGui->GetHigestPriority(), -1.0f);
    CProbe* const pFirst = Probe("first");
    CProbe* const pSecond = Probe("second");
    pFirst->SetPriority(-5.0f);
    pSecond->SetPriority(-3.0f);
    EXPECT_EQ(m_pGui->GetHigestPriority(), -1.0f) << "all lower than -1";
    pFirst->SetPriority(4.5f);
    EXPECT_EQ(m_pGui->GetHigestPriority(), 4.5f);
    EXPECT_EQ(m_pGui->GetObjects().front(), pSecond);
    m_pGui->MoveToFront(pFirst);
    EXPECT_EQ(m_pGui->GetObjects().front(), pFirst);
    m_pGui->MoveToBack(pFirst);
    EXPECT_EQ(m_pGui->GetObjects().back(), pFirst);
    // This probe lives on the stack and never joins the list, so MoveToFront leaves the list at
    // two. Its destructor logs into m_Heard when the test ends.
    CProbe Stranger("stranger", &m_Heard, *m_pGui);
    m_pGui->MoveToFront(&Stranger);
    EXPECT_EQ(m_pGui->GetObjects().size(), 2u);
    EXPECT_FALSE(m_pGui->IsValid(&Stranger));
}

TEST_F(GuiRouting, TheSingleKeyPassAndTheSharedClipboard)
{
    CProbe* const pProbe = Probe("keys");
    pProbe->m_bTakes = true;
    // This overload takes a single event rather than a list.
    m_pGui->HandelInput(&m_Mouse, &m_KeyBoard, CKeyEvent(65, CKeyEvent::CHARACTER_MESSAGE));
    EXPECT_EQ(Offers(), (std::vector<std::string>{"keys key"}));
    m_pGui->ReturnClipboard().SetText(CString("copied"));
    EXPECT_EQ(support::TextOf(m_pGui->GetClipboard()), "copied");
    // The buffer is owned by the caller and freed by the unique_ptr; creating it adds nothing to
    // the GUI's objects.
    std::unique_ptr<CTextBuffer> const pBuffer(m_pGui->CreateTextBuffer(CString("unused")));
    EXPECT_NE(pBuffer, nullptr);
    EXPECT_EQ(m_pGui->GetObjects().size(), 1u) << "a text buffer is no GUI object";
    EXPECT_EQ(m_pGui->GetCustomValue(), -1);
}

TEST_F(GuiRouting, AnUnknownTextBoxIsTheDefaultWithAnErrorText)
{
    // With a type named defaultTextBox, an unknown name gives a default text box whose text is the
    // error prefix joined directly to the name, with no space. The box is still registered with
    // the GUI.
    ASSERT_TRUE(ReadGui(R"(guitypes = { textBoxType = { name = "defaultTextBox" font = "test" } })"));
    CTextBox* const pBox = m_pGui->CreateTextBox(CString("no_such_box"));
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(support::TextOf(pBox->GetText()), "ERROR: The textbox didn't existno_such_box");
    EXPECT_TRUE(m_pGui->IsValid(pBox));
}

TEST_F(GuiRouting, AMissingNameLogsOnceAndAnswersNull)
{
    ASSERT_TRUE(ReadGui(R"(guitypes = { positionType = { name = "a_position" } })"));
    // "missing" is asked for seven times in all, yet its message is counted once. A name that
    // exists with the wrong class logs the same message with its own name.
    EXPECT_EQ(m_pGui->CreateButtonStandard(CString("missing")), nullptr);
    EXPECT_EQ(m_pGui->CreateButtonStandard(CString("missing")), nullptr);
    EXPECT_EQ(m_pGui->CreateCheckBox(CString("a_position")), nullptr) << "a type of another class";
    EXPECT_EQ(m_pGui->CreateInstantTextBox(CString("missing")), nullptr);
    EXPECT_EQ(m_pGui->CreateRadioButtonGroup(CString("missing")), nullptr);
    EXPECT_EQ(m_pGui->CreateTrack(CString("missing")), nullptr);
    EXPECT_EQ(m_pGui->CreateButtonDrag(CString("missing")), nullptr);
    EXPECT_EQ(m_pGui->CreateTextBox(CString("missing")), nullptr) << "without a default text box either";
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "No interface type missing of the class asked for."), 1);
    EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "No interface type a_position of the class asked for."), 1);
    EXPECT_TRUE(m_pGui->GetObjects().empty());
}

TEST_F(GuiRouting, TheDumpShowsKindTypeShownStateFocusAndPosition)
{
    // The corner button is placed -70,-30 from the lower right, and its dump position 954,738 puts
    // that corner at 1024,768.
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        guiButtonType = { name = "ok" quadTextureSprite = "btn" position = { x = 100 y = 100 } }
        guiButtonType = { name = "corner" quadTextureSprite = "btn" position = { x = -70 y = -30 } orientation = "LOWER_RIGHT" }
    })"));
    CButtonStandard* const pOk = m_pGui->CreateButtonStandard(CString("ok"));
    m_pGui->CreateButtonStandard(CString("corner"))->Show();
    Probe("hidden")->Hide();
    CProbe* const pProbe = Probe("probe");
    pProbe->m_bFocusable = true;
    pOk->Show();
    pProbe->TakeFocus();
    // The frame with the pointer at 110,110, near ok's position of 100,100, settles the focus and
    // the states. The dump then lists the objects from the newest to the oldest, and the probes,
    // having no position, show 0,0.
    Frame(110, 110);
    EXPECT_EQ(Dump(), "probe probe shown=1 state=0 focus=1 pos=0,0\n"
                      "probe hidden shown=0 state=0 focus=0 pos=0,0\n"
                      "button corner shown=1 state=0 focus=0 pos=954,738\n"
                      "button ok shown=1 state=2 focus=0 pos=100,100\n");
}
} // namespace
