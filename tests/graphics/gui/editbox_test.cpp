// Edit boxes: their type, the keys they take and pass on, the blinking cursor, the emulation's flag, resizing and pasting through the box, and damaged blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/gui/editbox.h"
#include "graphics/gui/window.h"
#include "guisupport.h"
#include "port/platform/backend.h"
#include "port/platform/headlessbackend.h"
#include "shell/d3d9/transforms.h"

namespace
{
constexpr char EDIT_BOX_TYPES[] = R"(guitypes = {
    editBoxType = { name = "line" position = { x = 100 y = 200 } size = { x = 200 y = 24 } borderSize = { x = 4 y = 3 }
                    font = "test" text = "start" }
    editBoxType = { name = "centred_line" position = { x = -50 y = 10 } size = { x = 100 y = 20 } borderSize = { x = 2 y = 2 }
                    font = "test" orientation = "CENTER_UP" }
    editBoxType = { name = "ChatWindowEditBox" size = { x = 200 y = 20 } font = "test" }
    editBoxType = { name = "console_edit" size = { x = 200 y = 20 } font = "test" }
    editBoxType = { name = "secret" position = { x = 100 y = 200 } size = { x = 200 y = 24 } borderSize = { x = 4 y = 3 }
                    font = "test" password = yes }
    windowType = { name = "edit_dialog" position = { x = 50 y = 60 } size = { x = 300 y = 100 }
        editBoxType = { name = "inner_line" position = { x = 10 y = 20 } size = { x = 120 y = 20 } font = "test" }
    }
})";

// What a text sprite was handed: the text and the emulation's flag at the time.
struct SHandOver
{
    std::string m_Text;
    bool m_bFlag = false;
};

// A sprite that notes each text handed to it.
class CFlagWitnessSprite : public C2dObject
{
public:
    CFlagWitnessSprite(CVector2<unsigned short> Screen, std::vector<SHandOver>* pSeen) : C2dObject(Screen), m_pSeen(pSeen)
    {
    }
    // Records the handed text together with the flag's value at the moment of the call, and
    // ignores every other argument, so the tests see only what was handed over and what the flag
    // was then.
    void SetTextData(CString const& Text, CString const&, CString const&, unsigned int, unsigned int,
                     CVector2<unsigned int>, FontFormatting, bool) override
    {
        m_pSeen->push_back(SHandOver{Text.GetString(), Mvask::gRZ5UglyHack});
    }

private:
    // Shared with the type that made this sprite, so every sprite of that type appends to the same
    // log.
    std::vector<SHandOver>* m_pSeen;
};

// A 2D type whose sprites log what they are handed. The flag and password tests register it under
// an edit box type's name, then expect one entry per hand-over of that box.
class CFlagWitnessType : public C2dObjectType
{
public:
    CFlagWitnessType(char const* pName, std::vector<SHandOver>* pSeen) : m_pSeen(pSeen) { SetName(CString(pName)); }
    // Device setup, teardown and drawing all do nothing; only the text hand-over matters to these
    // tests.
    void InitForDevice(CGraphicsObject&) override {}
    void DeInitForDevice(CGraphicsObject&) override {}
    void Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                IDirect3DTexture9*) override
    {
    }
    // Each new sprite gets the same m_pSeen, so one test-owned vector collects the hand-overs of
    // all of them.
    C2dObject* Instantiate(CVector2<unsigned short> Screen) override { return new CFlagWitnessSprite(Screen, m_pSeen); }

private:
    std::vector<SHandOver>* m_pSeen;
};

class EditBoxes : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        // The cursor texture and its sprite type are defined before the GUI types are read, and
        // the first test expects every box to have a cursor object. An ASSERT failing here stops
        // each test before its body.
        guitest::CGuiWorld::SetUp();
        Write("gfx/cursor.tga", rendertest::TgaBytes(2, 16, 0xFFFFFFFFu));
        ASSERT_TRUE(ReadDefinitions(R"(spriteTypes = { spriteType = { name = "cursor" textureFile = "gfx/cursor.tga" } })"));
        ASSERT_TRUE(ReadGui(EDIT_BOX_TYPES));
    }
    // A shown box of the type holding the focus the root gave it.
    CEditBox* FocusedBox(char const* pName)
    {
        CEditBox* const pBox = m_pGui->CreateEditBox(CString(pName));
        // This is EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that
        // returns a value; the callers assert on the returned pointer themselves.
        EXPECT_NE(pBox, nullptr);
        if (pBox != nullptr)
        {
            pBox->Show();
            pBox->TakeFocus();
            // The frame after TakeFocus lets the root give the focus, which the callers then check
            // with IsFocused.
            Frame(0, 0);
        }
        return pBox;
    }
    static bool Offer(CEditBox& Box, CKeyEvent const& Key, CMouse* pMouse)
    {
        CInputEvent Event(Key);
        Box.ProcessInput(Event, pMouse);
        // Returns whether the event was marked taken, not what ProcessInput returned; the key
        // table compares exactly this.
        return Event.IsTaken();
    }
    static CKeyEvent Character(char c)
    {
        // The cast keeps bytes above 0x7F as codes 128 to 255, where a signed char would turn them
        // into negative values.
        return CKeyEvent(static_cast<unsigned char>(c), CKeyEvent::CHARACTER_MESSAGE);
    }
    static CKeyEvent Down(int nKey) { return CKeyEvent(nKey, CKeyEvent::KEY_DOWN_MESSAGE); }
};

TEST_F(EditBoxes, TheTypeMakesAHiddenBoxOfItsTextFontAndSizeLessTheBorders)
{
    auto* const pType = dynamic_cast<CEditBoxType*>(m_pGui->GetGuiType(CString("line")));
    ASSERT_NE(pType, nullptr);
    EXPECT_EQ(pType->GetParent(), CString());
    CEditBox* const pBox = m_pGui->CreateEditBox(CString("line"));
    ASSERT_NE(pBox, nullptr);
    EXPECT_FALSE(pBox->IsShownObject());
    EXPECT_FALSE(pBox->IsFocused());
    EXPECT_EQ(pBox->GetString(), CString("start"));
    EXPECT_EQ(pBox->GetMaxChars(), CEditBox::MAX_CHARACTERS);
    // 192 x 18 is the type's 200 x 24 less a border of 4 on both sides horizontally (200 − 8) and
    // 3 on both sides vertically (24 − 6). The text place below is likewise 100 + 4 and 200 + 3.
    EXPECT_EQ(pBox->GetSize(), (CVector2<uint16_t>(192, 18)));
    EXPECT_EQ(pBox->GetFontName(), CString("test"));
    EXPECT_EQ(pBox->GetOriginalPosition(), CVector2<short>(100, 200));
    EXPECT_EQ(pBox->GetTextPlace(), CVector2<int>(104, 203)) << "the position plus the border";
    ASSERT_NE(pBox->GetCursor(), nullptr);
    EXPECT_FALSE(pBox->IsCursorShown());
    // An unknown type name yields no box rather than a default one.
    EXPECT_EQ(m_pGui->CreateEditBox(CString("no_such_box")), nullptr);
}

TEST_F(EditBoxes, AFocusedBoxTakesTheEditingKeysAndPassesTheRestOn)
{
    CEditBox* const pBox = FocusedBox("line");
    ASSERT_NE(pBox, nullptr);
    ASSERT_TRUE(pBox->IsFocused());
    // The backtick becomes a key the box passes on, and the cursor starts after the fifth
    // character, at the end of "start".
    pBox->SetException('`');
    pBox->MoveCursor(CCursorPosition(0, 5));
    // The cases run in order on one box, so each expected text builds on the one before. The x
    // lands at the end; Left puts y before it; Home then Delete drop the leading s; End then
    // Backspace drop the trailing x.
    struct SKeyCase
    {
        char const* pName;
        CKeyEvent Key;
        bool bTaken;
        char const* pText;
    } const Cases[] = {
        {"a character", Character('x'), true, "startx"},
        {"Tab", Down(VK_TAB), false, "startx"},
        {"Tab as a character", Character('\t'), false, "startx"},
        {"Up", Down(VK_UP), false, "startx"},
        {"Down", Down(VK_DOWN), false, "startx"},
        {"Escape", Down(27), false, "startx"},
        {"F1", Down(112), false, "startx"},
        {"the exception character", Character('`'), false, "startx"},
        {"Left", Down(VK_LEFT), true, "startx"},
        {"a character after Left", Character('y'), true, "startyx"},
        {"Home", Down(VK_HOME), true, "startyx"},
        {"Delete", Down(VK_DELETE), true, "tartyx"},
        {"End", Down(VK_END), true, "tartyx"},
        {"Backspace", Character('\b'), true, "tarty"},
        {"the empty key", CKeyEvent(), true, "tarty"},
    };
    for (SKeyCase const& Case : Cases)
    {
        EXPECT_EQ(Offer(*pBox, Case.Key, &m_Mouse), Case.bTaken) << Case.pName;
        EXPECT_EQ(pBox->GetString(), CString(Case.pText)) << Case.pName;
    }
}

TEST_F(EditBoxes, AHiddenOrUnfocusedBoxTakesNoKey)
{
    CEditBox* const pBox = m_pGui->CreateEditBox(CString("line"));
    ASSERT_NE(pBox, nullptr);
    pBox->Show();
    // The key goes first to a box that is shown but unfocused, then to one that is focused but
    // hidden; neither takes it, and neither changes the text.
    EXPECT_FALSE(Offer(*pBox, Character('x'), &m_Mouse)) << "not focused";
    pBox->GiveFocus();
    pBox->Hide();
    EXPECT_FALSE(Offer(*pBox, Character('x'), &m_Mouse)) << "not shown";
    EXPECT_EQ(pBox->GetString(), CString("start"));
}

TEST_F(EditBoxes, AMouseEventOverTheBoxIsTakenAndOnlyAPressAsksForTheFocus)
{
    CEditBox* const pBox = m_pGui->CreateEditBox(CString("line"));
    ASSERT_NE(pBox, nullptr);
    pBox->Show();
    // This puts the mouse over the box without running a frame, so the following events count as
    // over it.
    pBox->OnCollideWithMouseLine();
    CInputEvent Moved = MouseEvent(CInputEvent::MOUSE_MOVED);
    EXPECT_TRUE(pBox->ProcessInput(Moved, &m_Mouse));
    EXPECT_TRUE(Moved.IsTaken());
    EXPECT_FALSE(pBox->CheckWantFocus()) << "no button held";
    // Holding the left button before the press event is what makes the box ask for the focus; the
    // plain move did not.
    m_Mouse.m_bLeft = true;
    CInputEvent Pressed = MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED);
    EXPECT_TRUE(pBox->ProcessInput(Pressed, &m_Mouse));
    EXPECT_TRUE(pBox->CheckWantFocus());
}

TEST_F(EditBoxes, TheCursorShowsInTheFirstHalfOfEachSecondAndHidesAfterEachKey)
{
    CEditBox* const pBox = FocusedBox("line");
    ASSERT_NE(pBox, nullptr);
    m_fNow = 0.0;
    // The first half checks hiding on focus loss and on showing again while unfocused; the timed
    // steps then run on a separate, fresh box.
    pBox->RemoveFocus();
    EXPECT_FALSE(pBox->IsCursorShown()) << "losing the focus hides it at once";
    pBox->Hide();
    pBox->Show();
    EXPECT_FALSE(pBox->IsCursorShown()) << "showing an unfocused box";
    pBox->TakeFocus();
    Frame(0, 0);
    ASSERT_TRUE(pBox->IsFocused());
    // The blink clock started with the box; each step is one update of the box.
    struct SBlinkStep
    {
        double fTime;
        bool bTypeFirst;
        bool bShown;
    } const Steps[] = {
        {0.10, false, true},  {0.40, false, true},  {0.55, false, false}, {0.90, false, false},
        {1.00, false, false}, {1.10, false, true},  {1.30, true, false},  {1.45, false, false},
        {1.70, false, false}, {2.05, false, false}, {2.20, false, true},
    };
    // Time goes back to zero before the fresh box is made, so its blink clock starts at 0 and
    // every step time is read from there.
    m_fNow = 0.0;
    CEditBox* const pFresh = m_pGui->CreateEditBox(CString("line"));
    ASSERT_NE(pFresh, nullptr);
    pFresh->Show();
    pFresh->GiveFocus();
    // With no key, the cursor shows at 0.10, 0.40 and 1.10 and hides from 0.55 to 1.00. The key
    // typed at 1.30 hides it at once, and it stays hidden through 2.05, showing again only at
    // 2.20.
    for (SBlinkStep const& Step : Steps)
    {
        m_fNow = Step.fTime;
        if (Step.bTypeFirst)
        {
            EXPECT_TRUE(Offer(*pFresh, Character('k'), &m_Mouse));
        }
        pFresh->Update(&m_Mouse);
        EXPECT_EQ(pFresh->IsCursorShown(), Step.bShown) << Step.fTime;
    }
}

TEST_F(EditBoxes, ThePolledUpdateAsksForTheFocusUnderAPressAndBlinksLikeTheRootsUpdate)
{
    m_fNow = 0.0;
    CEditBox* const pBox = m_pGui->CreateEditBox(CString("line"));
    ASSERT_NE(pBox, nullptr);
    pBox->Show();
    pBox->OnCollideWithMouseLine();
    // UpdateInner reads the held button itself. With the mouse over the box, a held left button is
    // therefore enough to ask for the focus, with no input event.
    pBox->UpdateInner(&m_Mouse);
    EXPECT_FALSE(pBox->CheckWantFocus()) << "no button held";
    m_Mouse.m_bLeft = true;
    pBox->UpdateInner(&m_Mouse);
    EXPECT_TRUE(pBox->CheckWantFocus());
    m_Mouse.m_bLeft = false;
    // Activate gives the focus directly, without a frame of the root.
    pBox->Activate();
    EXPECT_TRUE(pBox->IsFocused());
    EXPECT_FALSE(pBox->IsCursorShown()) << "Activate leaves the cursor alone";
    // The blink follows the box's clock started at 0: shown at 0.2 and 1.3, hidden at 0.7 and 1.2.
    for (auto const& [fTime, bShown] : {std::pair<double, bool>{0.2, true}, {0.7, false}, {1.2, false}, {1.3, true}})
    {
        m_fNow = fTime;
        pBox->UpdateInner(&m_Mouse);
        EXPECT_EQ(pBox->IsCursorShown(), bShown) << fTime;
    }
    EXPECT_EQ(pBox->GetString(), CString("start")) << "no key was stored";
}

TEST_F(EditBoxes, TheCursorSitsAfterTheTextLikeTheTextSpriteWhateverTheOrientation)
{
    // A box placed from the upper left and one placed from the centre must both put the cursor at
    // the text's origin plus the cursor's offset within the text.
    for (char const* pName : {"line", "centred_line"})
    {
        CEditBox* const pBox = FocusedBox(pName);
        ASSERT_NE(pBox, nullptr);
        pBox->SetString(CString("abc"));
        pBox->MoveToEndOfLine();
        // The cursor's place is read only after an Update that follows the new text and the cursor
        // move.
        pBox->Update(&m_Mouse);
        CVector2<uint16_t> const InText = pBox->GetCursorPositionInPixels();
        EXPECT_GT(InText.x, 0) << pName;
        EXPECT_EQ(pBox->GetCursorPlace().x, pBox->GetTextPlace().x + InText.x) << pName;
        EXPECT_EQ(pBox->GetCursorPlace().y, pBox->GetTextPlace().y + InText.y) << pName;
    }
    // "CENTER_UP" (-50, 10) in 1024 x 768 with a border of 2.
    CEditBox* const pCentred = m_pGui->CreateEditBox(CString("centred_line"));
    ASSERT_NE(pCentred, nullptr);
    // The centre is 1024 / 2 = 512, so the box sits at x 512 − 50 = 462 and y 10. The text starts
    // the border of 2 further in, at 464 and 12.
    EXPECT_EQ(pCentred->GetTextPlace(), CVector2<int>(464, 12));
    EXPECT_EQ(pCentred->GetPositionAtScreen(), CVector2<short>(462, 10));
}

TEST_F(EditBoxes, OnlyTheConsoleAndChatBoxesSetTheEmulationsFlagAndOnlyDuringTheHandOver)
{
    std::vector<SHandOver> Seen;
    for (char const* pName : {"ChatWindowEditBox", "console_edit", "line"})
    {
        // Each witness type carries the name of one of the box types, so the single entry per key
        // in Seen is that box's own hand-over.
        m_pGraphics->Add2dType(new CFlagWitnessType(pName, &Seen));
    }
    for (auto const& [pName, bFlagged] : {std::pair<char const*, bool>{"ChatWindowEditBox", true},
                                          {"console_edit", true},
                                          {"line", false}})
    {
        Seen.clear();
        CEditBox* const pBox = FocusedBox(pName);
        ASSERT_NE(pBox, nullptr);
        // The flag is cleared before the key, so a true value in Seen can only have been set
        // during the hand-over itself.
        Mvask::gRZ5UglyHack = false;
        EXPECT_TRUE(Offer(*pBox, Character('q'), &m_Mouse));
        ASSERT_EQ(Seen.size(), 1u) << pName;
        EXPECT_EQ(Seen[0].m_bFlag, bFlagged) << pName;
        EXPECT_FALSE(Mvask::gRZ5UglyHack) << pName << ": cleared after the hand-over";
    }
    // Other boxes leave the flag as they find it.
    Mvask::gRZ5UglyHack = true;
    CEditBox* const pLine = FocusedBox("line");
    ASSERT_NE(pLine, nullptr);
    // UpdateEditSprite hands the text over directly, with no key involved.
    pLine->UpdateEditSprite();
    EXPECT_TRUE(Mvask::gRZ5UglyHack);
    // The flag is a global that later tests read, so it is put back to false.
    Mvask::gRZ5UglyHack = false;
}

// "password = yes": the box keeps what is typed and shows a mask character for each character, the cursor after them.
TEST_F(EditBoxes, APasswordBoxShowsAMaskCharacterForEachCharacterTyped)
{
    std::vector<SHandOver> Seen;
    // The witness is registered under "secret", so this box's hand-overs land in Seen.
    m_pGraphics->Add2dType(new CFlagWitnessType("secret", &Seen));
    auto* const pType = dynamic_cast<CEditBoxType*>(m_pGui->GetGuiType(CString("secret")));
    ASSERT_NE(pType, nullptr);
    EXPECT_TRUE(pType->IsPassword());
    EXPECT_FALSE(dynamic_cast<CEditBoxType*>(m_pGui->GetGuiType(CString("line")))->IsPassword());
    CEditBox* const pSecret = FocusedBox("secret");
    ASSERT_NE(pSecret, nullptr);
    EXPECT_TRUE(pSecret->IsMasked());
    // Five bytes, the last one above 0x7F, count as five characters, so the last hand-over is five
    // masks.
    for (char const c : std::string("sea \xE9"))
    {
        ASSERT_TRUE(Offer(*pSecret, Character(c), &m_Mouse));
    }
    EXPECT_EQ(pSecret->GetString(), CString("sea \xE9"));
    ASSERT_FALSE(Seen.empty());
    EXPECT_EQ(Seen.back().m_Text, "*****");
    // No hand-over, not even an intermediate one while typing, carries the real text.
    for (SHandOver const& HandOver : Seen)
    {
        EXPECT_EQ(HandOver.m_Text.find_first_not_of('*'), std::string::npos) << HandOver.m_Text;
    }
    // The cursor stands where it stands after the same number of mask characters in a plain box.
    ASSERT_TRUE(Offer(*pSecret, Down(VK_LEFT), &m_Mouse));
    ASSERT_TRUE(Offer(*pSecret, Down(VK_LEFT), &m_Mouse));
    pSecret->Update(&m_Mouse);
    CVector2<int> const MaskedCursor = pSecret->GetCursorPlace();
    CEditBox* const pPlain = FocusedBox("line");
    ASSERT_NE(pPlain, nullptr);
    pPlain->SetString(CString("***"));
    pPlain->MoveToEndOfLine();
    pPlain->Update(&m_Mouse);
    EXPECT_EQ(MaskedCursor, pPlain->GetCursorPlace());
    EXPECT_EQ(pSecret->ShownText(CString("a\nb")), CString("*\n*")) << "line ends are kept";
    // Unmasked, the box shows its text again.
    pSecret->SetMasked(false);
    // Unmasking hands the real text to the sprite at once, without any key.
    EXPECT_EQ(Seen.back().m_Text, "sea \xE9");
    EXPECT_EQ(pSecret->ShownText(CString("ab")), CString("ab"));
}

TEST_F(EditBoxes, ABoxResizedWhileTypingKeepsTheCursorAtItsCharacter)
{
    CEditBox* const pBox = FocusedBox("line");
    ASSERT_NE(pBox, nullptr);
    // The box starts empty, so the typed text is the whole string.
    pBox->SetString(CString());
    // Thirty-five characters are typed one by one; seven Lefts then put the cursor inside the
    // text, away from both ends.
    for (char const c : std::string("alpha beta gamma delta epsilon zeta"))
    {
        ASSERT_TRUE(Offer(*pBox, Character(c), &m_Mouse));
    }
    for (int i = 0; i < 7; ++i)
    {
        ASSERT_TRUE(Offer(*pBox, Down(VK_LEFT), &m_Mouse));
    }
    int32_t const nBefore = pBox->GetCursorPositionInString();
    // The widths go both under and over the original 192 pixels. At each width, an insert and a
    // Backspace must act at the same character, leave the text whole and leave the cursor where it
    // was.
    for (int const nWidth : {60, 30, 400, 120})
    {
        pBox->SetPixelSize(nWidth, 18);
        EXPECT_EQ(pBox->GetCursorPositionInString(), nBefore) << nWidth;
        ASSERT_TRUE(Offer(*pBox, Character('!'), &m_Mouse));
        ASSERT_TRUE(Offer(*pBox, Character('\b'), &m_Mouse));
        EXPECT_EQ(pBox->GetString(), CString("alpha beta gamma delta epsilon zeta")) << nWidth;
        EXPECT_EQ(pBox->GetCursorPositionInString(), nBefore) << nWidth;
    }
}

TEST_F(EditBoxes, Latin1TextPastedFromTheClipboardArrivesByteForByte)
{
    auto* const pHeadless = dynamic_cast<CHeadlessBackend*>(&AccessPlatformBackend());
    // Holding Shift needs the headless backend's key state; with any other backend the test is
    // skipped.
    if (pHeadless == nullptr)
    {
        GTEST_SKIP() << "the platform backend is not the headless one: Shift cannot be held";
    }
    CEditBox* const pBox = FocusedBox("line");
    ASSERT_NE(pBox, nullptr);
    pBox->SetString(CString());
    // Bytes above 0x7F, with plain ASCII between them, must come back unchanged after the paste.
    std::string const Latin1 = "Caf\xE9 \xC5land \xDF\xFF\xA7x\xA4";
    m_pGui->ReturnClipboard().SetText(CString(Latin1.c_str()));
    pHeadless->SetKeyDown(16, true);
    bool const bTaken = Offer(*pBox, Down(45), &m_Mouse);
    // Shift is released before any check, so no later test starts with it held.
    pHeadless->SetKeyDown(16, false);
    EXPECT_TRUE(bTaken) << "Shift+Insert pastes";
    EXPECT_EQ(std::string(pBox->GetString().GetString()), Latin1);
}

TEST_F(EditBoxes, AWindowBuildsItsEditBoxUnderItsOriginAndFindsItByName)
{
    CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString("edit_dialog"));
    ASSERT_NE(pWindow, nullptr);
    CEditBox* const pBox = pWindow->GetEditBox(CString("inner_line"));
    ASSERT_NE(pBox, nullptr);
    // Looking the box up by name through the window's general lookup gives the same pointer as the
    // typed lookup; an unknown name gives null.
    EXPECT_EQ(pWindow->GetGuiObject(CString("inner_line")), pBox);
    EXPECT_EQ(pWindow->GetEditBox(CString("missing")), nullptr);
    // Showing and hiding the window carries over to its edit box, and the dump lists the box as
    // shown.
    pWindow->Show();
    EXPECT_TRUE(pBox->IsShownObject());
    EXPECT_NE(Dump().find("editbox inner_line shown=1"), std::string::npos) << Dump();
    pWindow->Hide();
    EXPECT_FALSE(pBox->IsShownObject());
    // Killing the window marks its box killed. The last frame then runs with both killed.
    pWindow->KillWindow();
    EXPECT_TRUE(pBox->IsKilled());
    Frame(0, 0);
}

TEST_F(EditBoxes, DamagedEditBoxBlocksAreReadWithoutHarm)
{
    struct SBlock
    {
        char const* pName;
        char const* pText;
    } const Blocks[] = {
        {"cut", R"(guitypes = { editBoxType = { name = "cut_box" size = { x = 100 )"},
        {"wrong values", R"(guitypes = { editBoxType = { name = "wrong_box" size = "wide" borderSize = { x = a y = b } font = { 1 2 } } })"},
        {"negative and huge", R"(guitypes = { editBoxType = { name = "huge_box" position = { x = -99999 y = 99999 } size = { x = -5 y = 70000 } borderSize = { x = -3 y = 900 } font = "test" } })"},
        {"unknown keys", R"(guitypes = { editBoxType = { name = "odd_box" colour = { 1 2 3 } nested = { a = b } orientation = "SIDEWAYS" font = "missing_font" } })"},
        {"in a window", R"(guitypes = { windowType = { name = "broken_window" size = { x = 10 y = 10 } position = { x = 1 y = 1 } editBoxType = { name = "w_box" size = { x = 5 )"},
    };
    for (SBlock const& Block : Blocks)
    {
        // The return values are ignored: these blocks may be refused or read only in part, and the
        // test asks only that nothing breaks.
        ReadGui(Block.pText, std::string("damaged_") + Block.pName);
    }
    // Types that failed to load are skipped; any that loaded must still take a key, update and go
    // through a frame.
    for (char const* pName : {"wrong_box", "huge_box", "odd_box"})
    {
        CEditBox* const pBox = m_pGui->CreateEditBox(CString(pName));
        if (pBox == nullptr)
        {
            continue;
        }
        pBox->Show();
        pBox->GiveFocus();
        EXPECT_TRUE(Offer(*pBox, Character('z'), &m_Mouse)) << pName;
        pBox->Update(&m_Mouse);
        Frame(5, 5);
    }
    // odd_box must load despite its unknown keys and font.
    CEditBox* const pOdd = m_pGui->CreateEditBox(CString("odd_box"));
    ASSERT_NE(pOdd, nullptr);
    EXPECT_EQ(pOdd->GetPositionAtScreen(), CVector2<short>(0, 0)) << "an unknown orientation is the upper left";
    // The cut window is used only if it loaded at all.
    if (CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString("broken_window")))
    {
        pWindow->Show();
        Frame(5, 5);
    }
}
} // namespace
