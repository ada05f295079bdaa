// Icons, 3D buttons and 3D GUI objects: reading their types, placing, showing, colouring, states, the 3D button's text and tooltip, windows holding them, and damaged blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "engine/data/keywordids.h"
#include "engine/data/writer.h"
#include "graphics/render/graphicsset.h"
#include "guisupport.h"
#include "support/memoryio.h"

namespace
{
// "corner_icon" is anchored to the lower right and starts on frame 2. "no_place" names the mesh
// witness type and gives no position, so it reads as 3D. "plain_icon" is a 2D icon. "tip_box" is
// the text box that the 3D buttons use as their tooltip. "three_d_window" holds a 3D GUI area and
// an icon.
constexpr char WIDGET_3D_TYPES[] = R"(guitypes = {
    iconType = { name = "corner_icon" spriteType = "pip" position = { x = -40 y = -30 } orientation = "LOWER_RIGHT" frame = 2 }
    iconType = { name = "no_place" spriteType = "mesh_witness" }
    iconType = { name = "plain_icon" spriteType = "btn" position = { x = 10 y = 10 } }
    textBoxType = { name = "tip_box" font = "test" maxWidth = 200 maxHeight = 40 }
    windowType = { name = "three_d_window" position = { x = 100 y = 100 } size = { x = 400 y = 300 }
        threeDguiType = { name = "view_area" position = { x = 10 y = 20 } size = { x = 100 y = 50 } orientation = "LOWER_LEFT" }
        iconType = { name = "window_icon" spriteType = "pip" position = { x = -30 y = -20 } orientation = "LOWER_RIGHT" }
    }
})";

// A 3D object that keeps what it was given.
class CMeshWitness : public C3dVisibleObject
{
public:
    explicit CMeshWitness(C3dObjectType* pType) : C3dVisibleObject(pType) {}
    // Only records the text, the font and the format, so that a test can see what a 3D button
    // handed to its mesh. Nothing is drawn.
    void SetText(CGraphicsObject&, CString const& Text, CFont* pFont, FontFormatting eFormat) override
    {
        m_Text = Text;
        m_pFont = pFont;
        m_eFormat = eFormat;
    }
    // Records the name and reports success, so the caller goes on as though the texture were
    // loaded.
    bool SetTexture(CString const& Name) override
    {
        m_Texture = Name;
        return true;
    }
    // The state is stored as given, so tests can read the exact value that a button or icon passed
    // down.
    void SetState(unsigned short nState) override { m_nState = nState; }
    unsigned short GetState() const override { return m_nState; }

    // Each field starts empty, null or FONT_LEFT, so a test can tell whether the matching setter
    // was ever called. For example, m_Texture stays empty when a button with text skips its
    // texture.
    CString m_Text;
    CFont* m_pFont = nullptr;
    FontFormatting m_eFormat = FONT_LEFT;
    CString m_Texture;
    unsigned short m_nState = 0;
};

class CMeshWitnessType : public C3dObjectType
{
public:
    // The name "mesh_witness" is what spriteType and buttonMesh refer to in the types below.
    CMeshWitnessType() { SetName(CString("mesh_witness")); }
    // Device setup, teardown and rendering do nothing, so these objects can exist without a real
    // device.
    void InitForDevice(CGraphicsObject&) override {}
    void DeInitForDevice(CGraphicsObject&) override {}
    void Render(CGraphicsObject*, IDirect3DDevice9*, CMatrix4<float> const&, float, unsigned short,
                IDirect3DTexture9*) override
    {
    }
    // Every instance keeps a pointer to this type. The fixture's Mesh cast depends on instances
    // being CMeshWitness.
    C3dVisibleObject* Instantiate() override { return new CMeshWitness(this); }
};

// Counts the events a 3D GUI object hands on.
class CInputCounter : public C3dObjectObserver
{
public:
    // Counts each call, whatever the event and mouse. The 3D GUI object test compares this count
    // before and after the pointer is over the object.
    void OnProcessInput(CInputEvent&, CMouse*) override { ++m_nHeard; }
    int m_nHeard = 0;
};

// The keys that begin with a digit ("3dButtonType", "3dposition") never
// arrive from the text form: those types are read from the binary form here.
struct SThreeDKey
{
    // The keyword id that is written in front of the string.
    int nKey;
    std::string Text;
};

// Writes the strings first, then the points, then the float vectors, whatever order the caller
// thinks of them in. So whenever both are given, a point key such as position always comes before
// a vector key such as 3dposition. The finished bytes are returned for ReadBinaryType.
std::string BinaryMembers(std::vector<SThreeDKey> const& Strings, std::vector<std::pair<int, CPoint<int>>> const& Points = {},
                          std::vector<std::pair<int, CArray<float>>> const& Vectors = {})
{
    support::COutput Output(true);
    for (SThreeDKey const& Key : Strings)
    {
        Output->Write(Key.nKey, CString(Key.Text.c_str()));
    }
    for (auto const& [nKey, Point] : Points)
    {
        Output->Write(nKey, Point);
    }
    for (auto const& [nKey, Values] : Vectors)
    {
        Output->WriteUniformWithSpace(nKey, Values);
    }
    Output->Finish();
    return Output.Bytes();
}

class ThreeDWidgets : public guitest::CGuiWorld
{
protected:
    void SetUp() override
    {
        guitest::CGuiWorld::SetUp();
        // The mesh witness type is added before the types are read, so that types read afterwards
        // can name "mesh_witness".
        m_pGraphics->Add3dType(new CMeshWitnessType);
        ASSERT_TRUE(ReadGui(WIDGET_3D_TYPES));
    }
    template<class T>
    T* Type(char const* pName)
    {
        // Returns nullptr for an unknown name or for a type of another class.
        return dynamic_cast<T*>(m_pGui->GetGuiType(CString(pName)));
    }
    // EXPECT_NE records a failure but lets the caller go on with nullptr. An icon is appended to
    // the GUI only when one was made, since a 3D icon without a set comes back null.
    CRZIcon* Icon(char const* pName, CVector2<int> Area)
    {
        auto* const pType = Type<CRZIconType>(pName);
        EXPECT_NE(pType, nullptr) << pName;
        if (pType == nullptr)
        {
            return nullptr;
        }
        CRZIcon* const pIcon = pType->Instantiate(*m_pGraphics, *m_pGui, &m_Set, nullptr, Area);
        if (pIcon != nullptr)
        {
            m_pGui->AppendGuiObject(pIcon);
        }
        return pIcon;
    }
    // dynamic_cast yields nullptr both for a null pointer and for an object that is not a mesh
    // witness, so the result can be checked directly.
    static CMeshWitness* Mesh(CGraphicalObject* pObject) { return dynamic_cast<CMeshWitness*>(pObject); }
    // A type read from the binary form, resolved against the given types.
    template<class T>
    T* ReadBinaryType(std::string const& Bytes, CTernary<CGuiType*>* pTypes = nullptr)
    {
        // The fixture keeps ownership in m_BinaryTypes, so the returned pointer and any tree entry
        // stay valid until the fixture is destroyed.
        auto pType = std::make_unique<T>(*m_pGraphics, *m_pGui);
        support::CMemoryReader Reader(Bytes, true);
        Reader->Read(*pType);
        T* const pRead = pType.get();
        m_BinaryTypes.push_back(std::move(pType));
        if (pTypes != nullptr)
        {
            // The type is registered under the name it read, which may be empty if the bytes were
            // cut short.
            pTypes->Add(pRead->GetName(), pRead);
        }
        return pRead;
    }
    // The 3D button types of the tests, resolved in one tree.
    void ReadButtonTypes()
    {
        using K = SThreeDKey;
        // Holds every string key, a position and a 3D position. Its tooltip names the "tip_box"
        // text box type.
        ReadBinaryType<C3DButtonType>(
            BinaryMembers({K{KEYWORD_NAME, "textured_and_titled"}, K{KEYWORD_BUTTON_MESH, "mesh_witness"},
                           K{KEYWORD_BUTTON_TEXT, "Go"}, K{KEYWORD_BUTTON_FONT, "test"}, K{KEYWORD_TEXTURE_FILE, "gfx/wood.tga"},
                           K{KEYWORD_TOOLTIP, "tip_box"}, K{KEYWORD_TOOLTIP_TEXT, "Plain tip"},
                           K{KEYWORD_DELAYED_TOOLTIP_TEXT, "Long tip"}},
                          {{KEYWORD_POSITION, CPoint<int>(40, 50)}}, {{KEYWORD_3DPOSITION, CArray<float>{1.0f, 0.0f, 2.0f}}}),
            &m_ButtonTypes);
        ReadBinaryType<C3DButtonType>(BinaryMembers({K{KEYWORD_NAME, "textured_only"}, K{KEYWORD_BUTTON_MESH, "mesh_witness"},
                                                     K{KEYWORD_TEXTURE_FILE, "gfx/wood.tga"}}),
                                      &m_ButtonTypes);
        // "grand_parent" gives only a font, "parent_3d" adds text, and "meshless_child" adds
        // nothing. Each link is resolved by name through m_ButtonTypes.
        ReadBinaryType<C3DButtonType>(BinaryMembers({K{KEYWORD_NAME, "grand_parent"}, K{KEYWORD_BUTTON_FONT, "test"}}),
                                      &m_ButtonTypes);
        ReadBinaryType<C3DButtonType>(BinaryMembers({K{KEYWORD_NAME, "parent_3d"}, K{KEYWORD_PARENT, "grand_parent"},
                                                     K{KEYWORD_BUTTON_TEXT, "Inherited"}}),
                                      &m_ButtonTypes);
        ReadBinaryType<C3DButtonType>(BinaryMembers({K{KEYWORD_NAME, "meshless_child"}, K{KEYWORD_PARENT, "parent_3d"}}),
                                      &m_ButtonTypes);
        // "loop_a" and "loop_b" name each other as parents, which makes an inheritance loop.
        ReadBinaryType<C3DButtonType>(BinaryMembers({K{KEYWORD_NAME, "loop_a"}, K{KEYWORD_PARENT, "loop_b"}}), &m_ButtonTypes);
        ReadBinaryType<C3DButtonType>(BinaryMembers({K{KEYWORD_NAME, "loop_b"}, K{KEYWORD_PARENT, "loop_a"}}), &m_ButtonTypes);
        // InitPostRead runs only after all seven types are in the tree. So "loop_a" can resolve
        // "loop_b" even though "loop_b" was read after it.
        m_ButtonTypes.ForEach(m_ButtonTypes.GetRoot(), [this](CGuiType* pType) { pType->InitPostRead(&m_ButtonTypes); });
    }
    C3DButton* MakeButton(char const* pName)
    {
        // Buttons are looked up in m_ButtonTypes and not in the GUI's types, because these types
        // were read from bytes and never added to the GUI.
        auto* const pType = dynamic_cast<C3DButtonType*>(m_ButtonTypes.Get(CString(pName)));
        EXPECT_NE(pType, nullptr) << pName;
        if (pType == nullptr)
        {
            return nullptr;
        }
        C3DButton* const pButton = pType->Instantiate(*m_pGraphics, *m_pGui, m_Set);
        m_pGui->AppendGuiObject(pButton);
        return pButton;
    }

    CGraphicsSet m_Set;
    // The tree of the binary 3D button types that ReadButtonTypes fills. MakeButton looks names up
    // here.
    CTernary<CGuiType*> m_ButtonTypes;
    std::vector<std::unique_ptr<CGuiType>> m_BinaryTypes;
};

TEST_F(ThreeDWidgets, IconsArePlacedByTheirOrientationInTheArea)
{
    CRZIcon* const pCorner = Icon("corner_icon", CVector2<int>(800, 600));
    ASSERT_NE(pCorner, nullptr);
    // Placed when it is made: 800 - 40 = 760 and 600 - 30 = 570. It is still hidden until Show.
    EXPECT_EQ(pCorner->GetPosition(), CVector2<short>(760, 570));
    EXPECT_EQ(pCorner->GetFrame(), 2);
    EXPECT_FALSE(pCorner->IsShownObject());
    pCorner->Show();
    Frame(0, 0);
    EXPECT_EQ(pCorner->GetPositionAtScreen(), CVector2<short>(760, 570));
}

TEST_F(ThreeDWidgets, TheLaterOfPositionAndThreeDPositionDecidesAndNeitherMeansThreeD)
{
    // Position is written before 3dposition here, so the 3D position is the later key.
    support::COutput ThreeDLast(true);
    ThreeDLast->Write(KEYWORD_NAME, CString("later_3d"));
    ThreeDLast->Write(KEYWORD_SPRITE_TYPE, CString("pip"));
    ThreeDLast->Write(KEYWORD_POSITION, CPoint<int>(5, 5));
    ThreeDLast->WriteUniformWithSpace(KEYWORD_3DPOSITION, CArray<float>{1.0f, 2.0f, 3.0f});
    ThreeDLast->Finish();
    // This one writes the keys the other way round and gives the sprite through the buttonMesh
    // key.
    support::COutput TwoDLast(true);
    TwoDLast->Write(KEYWORD_NAME, CString("later_2d"));
    TwoDLast->Write(KEYWORD_BUTTON_MESH, CString("pip"));
    TwoDLast->WriteUniformWithSpace(KEYWORD_3DPOSITION, CArray<float>{1.0f, 2.0f, 3.0f});
    TwoDLast->Write(KEYWORD_POSITION, CPoint<int>(5, 5));
    TwoDLast->Finish();
    CRZIconType* const pThreeDLast = ReadBinaryType<CRZIconType>(ThreeDLast.Bytes());
    CRZIconType* const pTwoDLast = ReadBinaryType<CRZIconType>(TwoDLast.Bytes());
    EXPECT_FALSE(pThreeDLast->Is2d());
    EXPECT_TRUE(pTwoDLast->Is2d());
    EXPECT_EQ(pTwoDLast->GetSpriteName(), CString("pip")) << "buttonMesh names the same value";
    // A type with neither key counts as 3D and keeps the UPPER_LEFT orientation.
    EXPECT_FALSE(Type<CRZIconType>("no_place")->Is2d());
    EXPECT_EQ(Type<CRZIconType>("no_place")->GetOrientation(), UPPER_LEFT);
    EXPECT_TRUE(Type<CRZIconType>("corner_icon")->Is2d());
    CRZIcon* const pThreeD = Icon("no_place", CVector2<int>(800, 600));
    ASSERT_NE(pThreeD, nullptr);
    EXPECT_NE(Mesh(pThreeD->GetSprite()), nullptr) << "made in the graphics set";
    auto* const pType = Type<CRZIconType>("no_place");
    // With no graphics set, a 3D icon is not made at all. The one expected log message comes from
    // this call, because the earlier Icon call passed the fixture's set.
    EXPECT_EQ(pType->Instantiate(*m_pGraphics, *m_pGui, nullptr, nullptr, CVector2<int>(0, 0)), nullptr)
        << "a 3D icon without a set";
    EXPECT_EQ(Count(4096, "Icon no_place is 3D and needs a graphics set"), 1);
}

TEST_F(ThreeDWidgets, AnIconToldToStayHiddenIsNotShownAgain)
{
    CRZIcon* const pIcon = Icon("plain_icon", CVector2<int>(800, 600));
    ASSERT_NE(pIcon, nullptr);
    pIcon->Show();
    EXPECT_TRUE(pIcon->GetSprite()->IsActive());
    // After StayHidden, a later Show leaves both the icon and its sprite hidden.
    pIcon->StayHidden();
    pIcon->Show();
    EXPECT_FALSE(pIcon->IsShownObject());
    EXPECT_FALSE(pIcon->GetSprite()->IsActive());
}

TEST_F(ThreeDWidgets, AColouredIconIsWhiteUnderThePointerAndItsColourElsewhere)
{
    CRZIcon* const pColoured = Icon("plain_icon", CVector2<int>(800, 600));
    CRZIcon* const pPlain = Icon("corner_icon", CVector2<int>(800, 600));
    ASSERT_NE(pColoured, nullptr);
    ASSERT_NE(pPlain, nullptr);
    CColor const Red(1.0f, 0.0f, 0.0f, 1.0f);
    CColor const White(1.0f, 1.0f, 1.0f, 1.0f);
    CColor const Grey(0.5f, 0.5f, 0.5f, 1.0f);
    // The colour is set on the icon itself. The other icon's grey is set only on its sprite, so
    // that icon has no colour of its own.
    pColoured->SetModulateColor(Red);
    pPlain->GetSprite()->SetModulateColor(Grey, true);
    // The pointer goes over, away and over again, so the colour is checked changing in both
    // directions.
    for (bool const bOver : {true, false, true})
    {
        for (CRZIcon* pIcon : {pColoured, pPlain})
        {
            // The mouse-over flag is cleared each round. OnCollideWithMouseLine then marks the
            // pointer as over, and Update applies the colour that follows from it.
            pIcon->ClearMouseOver();
            if (bOver)
            {
                pIcon->OnCollideWithMouseLine();
            }
            pIcon->Update(&m_Mouse);
        }
        CColor const& Shown = pColoured->GetSprite()->GetModulateColor();
        CColor const& Expected = bOver ? White : Red;
        EXPECT_EQ(Shown.GetRed(), Expected.GetRed()) << bOver;
        EXPECT_EQ(Shown.GetGreen(), Expected.GetGreen()) << bOver;
        EXPECT_EQ(pColoured->IsHighlighted(), bOver);
        EXPECT_EQ(pPlain->GetSprite()->GetModulateColor().GetRed(), 0.5f) << "no colour of its own: left alone";
        EXPECT_FALSE(pPlain->IsHighlighted());
    }
}

TEST_F(ThreeDWidgets, AnIconsStateIsItsSpritesStateLessOneAndOnlySpriteNamesChangeItsPicture)
{
    CRZIcon* const pIcon = Icon("plain_icon", CVector2<int>(800, 600));
    ASSERT_NE(pIcon, nullptr);
    // Per the test's name, the sprite's state is one more than the icon's, so BUTTON_OVER reads as
    // 3 on the sprite.
    pIcon->SetState(BUTTON_OVER);
    EXPECT_EQ(pIcon->GetSprite()->GetState(), 3);
    EXPECT_EQ(pIcon->GetState(), BUTTON_OVER);
    CGraphicalObject* const pBefore = pIcon->GetSprite();
    // An unknown sprite name leaves the current sprite in place.
    pIcon->ChangeSprite(CString("no_such_sprite"));
    EXPECT_EQ(pIcon->GetSprite(), pBefore);
    pIcon->Show();
    // A known name replaces the sprite. The new sprite takes over the state and the shown flag,
    // and after a frame the icon's size is that of "big". The position stays at (10, 10).
    pIcon->ChangeSprite(CString("big"));
    ASSERT_NE(pIcon->GetSprite(), nullptr);
    EXPECT_EQ(pIcon->GetSprite()->GetState(), 3) << "the new sprite keeps the state";
    EXPECT_TRUE(pIcon->GetSprite()->IsActive()) << "the icon is shown";
    Frame(0, 0);
    EXPECT_EQ(pIcon->GetSize(), CVector2<short>(100, 60));
    EXPECT_EQ(pIcon->GetPosition(), CVector2<short>(10, 10));
    pIcon->SetCustomValue(42);
    EXPECT_EQ(pIcon->GetCustomValue(), 42);
}

TEST_F(ThreeDWidgets, AThreeDButtonWithTextAndTextureShowsOnlyTheText)
{
    ReadButtonTypes();
    C3DButton* const pBoth = MakeButton("textured_and_titled");
    C3DButton* const pTexture = MakeButton("textured_only");
    ASSERT_NE(pBoth, nullptr);
    ASSERT_NE(pTexture, nullptr);
    CMeshWitness* const pBothMesh = Mesh(pBoth->GetMesh());
    CMeshWitness* const pTextureMesh = Mesh(pTexture->GetMesh());
    ASSERT_NE(pBothMesh, nullptr);
    ASSERT_NE(pTextureMesh, nullptr);
    // Text and texture both given: the mesh gets "Go", centred, in the button's own font, and no
    // texture is set. The texture-only button gets the texture and has no font.
    EXPECT_EQ(pBothMesh->m_Text, CString("Go"));
    EXPECT_EQ(pBothMesh->m_eFormat, FONT_CENTRE);
    EXPECT_NE(pBothMesh->m_pFont, nullptr);
    EXPECT_EQ(pBoth->GetFont(), pBothMesh->m_pFont);
    EXPECT_EQ(pBothMesh->m_Texture, CString()) << "the texture is not laid over the text";
    EXPECT_EQ(pTextureMesh->m_Texture, CString("gfx/wood.tga"));
    EXPECT_EQ(pTexture->GetFont(), nullptr);
    // A newly made button has already passed state 1 to its mesh.
    EXPECT_EQ(pBothMesh->m_nState, 1);
    EXPECT_EQ(pBoth->GetPosition(), CVector2<short>(40, 50));
    // The position comes from the binary position key. No size is read, so it stays (0, 0).
    EXPECT_EQ(pBoth->GetSize(), CVector2<short>(0, 0));
    pBoth->Show();
    EXPECT_TRUE(pBothMesh->IsActive());
    pBoth->Hide();
    EXPECT_FALSE(pBothMesh->IsActive());
}

TEST_F(ThreeDWidgets, AThreeDButtonShowsItsStatesAndItsTooltipsFromItsOwnBox)
{
    ReadButtonTypes();
    C3DButton* const pButton = MakeButton("textured_and_titled");
    ASSERT_NE(pButton, nullptr);
    // The tooltip box is made from the type's "tooltip" name, which is "tip_box" here.
    CTextBox* const pTip = pButton->GetTooltipBox();
    ASSERT_NE(pTip, nullptr) << "made from \"tooltip\" as the track makes its box";
    CMeshWitness* const pMesh = Mesh(pButton->GetMesh());
    ASSERT_NE(pMesh, nullptr);
    struct STipStep
    {
        EButtonState eState;
        double fTime;
        unsigned short nMeshState;
        bool bTipShown;
        char const* pText;
    } const Steps[] = {
        {BUTTON_OVER, 10.0, 3, false, nullptr}, {BUTTON_OVER, 10.4, 3, false, nullptr},
        {BUTTON_OVER, 10.6, 3, true, "Plain tip"}, {BUTTON_OVER, 12.5, 3, true, "Long tip"},
        {BUTTON_DOWN, 12.6, 2, false, nullptr},   {BUTTON_DISABLED, 13.0, 4, false, nullptr},
        {BUTTON_OVER, 20.0, 3, false, nullptr},   {BUTTON_OVER, 20.7, 3, true, "Plain tip"},
    };
    for (STipStep const& Step : Steps)
    {
        // Each step sets the time first, then the state, and only then activates the state. So the
        // button judges the tooltip delay at the step's time.
        m_fNow = Step.fTime;
        pButton->SetState(Step.eState);
        pButton->ActivateCurrentState(&m_Mouse);
        EXPECT_EQ(pMesh->m_nState, Step.nMeshState) << Step.fTime;
        EXPECT_EQ(pTip->IsActive(), Step.bTipShown) << Step.fTime;
        if (Step.pText != nullptr)
        {
            EXPECT_EQ(pTip->GetText(), CString(Step.pText)) << Step.fTime;
            // The tip sits at (70, 60), which is 30 to the right of and 10 below the button's (40,
            // 50).
            EXPECT_EQ(pTip->GetPosition(), CVector2<short>(70, 60));
        }
    }
}

TEST_F(ThreeDWidgets, ThreeDButtonTypesInheritAndEndTheirChainWithTheTooltipDefaults)
{
    ReadButtonTypes();
    auto* const pChild = dynamic_cast<C3DButtonType*>(m_ButtonTypes.Get(CString("meshless_child")));
    ASSERT_NE(pChild, nullptr);
    // The text comes from "parent_3d". No type in the chain names a mesh, so the mesh name is
    // empty. The tooltip values fall back to the C3DButtonType defaults at the end of the chain.
    EXPECT_EQ(pChild->GetButtonTextString(), CString("Inherited"));
    EXPECT_EQ(pChild->GetMeshName(), CString()) << "nobody supplies it";
    EXPECT_EQ(pChild->GetTooltipBoxType(), CString(C3DButtonType::DEFAULT_TOOLTIP_BOX));
    EXPECT_EQ(pChild->GetTooltipTextString(), CString(C3DButtonType::DEFAULT_TOOLTIP_TEXT));
    EXPECT_EQ(pChild->GetDelayedTooltipTextString(), CString(C3DButtonType::DEFAULT_DELAYED_TOOLTIP_TEXT));
    EXPECT_TRUE(pChild->ElementLeft());
    // Both members of the loop still end with the default tooltip box.
    for (char const* pName : {"loop_a", "loop_b"})
    {
        auto* const pLoop = dynamic_cast<C3DButtonType*>(m_ButtonTypes.Get(CString(pName)));
        ASSERT_NE(pLoop, nullptr);
        EXPECT_EQ(pLoop->GetTooltipBoxType(), CString(C3DButtonType::DEFAULT_TOOLTIP_BOX)) << pName;
    }
    // A button whose type has no mesh is still made, with no mesh and no tooltip box. The calls
    // that follow must all run on it without a mesh.
    C3DButton* const pMeshless = MakeButton("meshless_child");
    ASSERT_NE(pMeshless, nullptr) << "made without a mesh, and still answers";
    EXPECT_EQ(pMeshless->GetMesh(), nullptr);
    EXPECT_EQ(pMeshless->GetTooltipBox(), nullptr);
    pMeshless->Show();
    pMeshless->SetState(BUTTON_OVER);
    pMeshless->ActivateCurrentState(&m_Mouse);
    pMeshless->KillObject();
    Frame(0, 0);
}

TEST_F(ThreeDWidgets, AThreeDGuiObjectIsPlacedFromTheScreenAndHandsItsInputOn)
{
    auto* const pWindowType = Type<CWindowType>("three_d_window");
    ASSERT_NE(pWindowType, nullptr);
    CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString("three_d_window"), &m_Set);
    ASSERT_NE(pWindow, nullptr);
    C3dGuiObject* const pView = pWindow->Get3dObject(CString("view_area"));
    ASSERT_NE(pView, nullptr);
    // "LOWER_LEFT" (10, 20) on 1024 x 768.
    EXPECT_EQ(pView->GetPosition(), CVector2<short>(522, -364));
    EXPECT_EQ(pView->GetFrame(), -1);
    // The 3D area is found only through Get3dObject and not through GetGuiObject.
    EXPECT_EQ(pWindow->GetGuiObject(CString("view_area")), nullptr) << "not among the named objects";
    CInputCounter Counter;
    pView->Attach(&Counter);
    pWindow->Show();
    EXPECT_TRUE(pView->IsShownObject());
    CInputEvent Event = MouseEvent(CInputEvent::MOUSE_MOVED);
    // With the mouse-over flag cleared, ProcessInput passes nothing on to the observer.
    pView->ClearMouseOver();
    EXPECT_FALSE(pView->ProcessInput(Event, &m_Mouse));
    EXPECT_EQ(Counter.m_nHeard, 0) << "the mouse is elsewhere";
    // Once the pointer is over the area, the event reaches the observer. ProcessInput still
    // returns false and leaves the event untaken.
    pView->OnCollideWithMouseLine();
    EXPECT_FALSE(pView->ProcessInput(Event, &m_Mouse));
    EXPECT_EQ(Counter.m_nHeard, 1);
    EXPECT_FALSE(Event.IsTaken());
    pView->Detach(&Counter);
}

TEST_F(ThreeDWidgets, AWindowFindsItsThreeDButtonAndIconAndNeedsASetForThem)
{
    support::COutput Window(true);
    Window->Write(KEYWORD_NAME, CString("bin_window"));
    Window->Write(KEYWORD_POSITION, CPoint<int>(100, 100));
    Window->Write(KEYWORD_SIZE, CPoint<int>(400, 300));
    // The 3D button type and the icon type are written as labelled nested lists inside the
    // window's binary form.
    Window->WriteLabel(KEYWORD_3D_BUTTON_TYPE);
    Window->WriteStartList();
    Window->Write(KEYWORD_NAME, CString("window_3d_button"));
    Window->Write(KEYWORD_BUTTON_MESH, CString("mesh_witness"));
    Window->Write(KEYWORD_TOOLTIP, CString("NOTOOLTIP"));
    Window->WriteEndList();
    Window->WriteLabel(KEYWORD_ICON_TYPE);
    Window->WriteStartList();
    Window->Write(KEYWORD_NAME, CString("window_icon"));
    Window->Write(KEYWORD_SPRITE_TYPE, CString("pip"));
    Window->Write(KEYWORD_POSITION, CPoint<int>(-30, -20));
    Window->Write(KEYWORD_ORIENTATION, CString("LOWER_RIGHT"));
    Window->WriteEndList();
    Window->Finish();
    CTernary<CGuiType*> Tree;
    CWindowType* const pType = ReadBinaryType<CWindowType>(Window.Bytes(), &Tree);
    // InitPostRead runs after the window is added to the tree, so its nested children resolve
    // against the same tree.
    pType->InitPostRead(&Tree);
    // Exactly one name is listed under KIND_3D_BUTTON.
    ASSERT_EQ(pType->GetNames(CWindowType::KIND_3D_BUTTON).size(), 1u);
    // Each window made here is registered with the GUI so that frames update it.
    auto const Make = [this, pType](CGraphicsSet* pSet) {
        CFixedWindow* const pWindow = pType->Instantiate(*m_pGraphics, *m_pGui, pSet, CVector2<int>(1024, 768), nullptr);
        m_pGui->AppendGuiObject(pWindow);
        return pWindow;
    };
    CFixedWindow* const pWithSet = Make(&m_Set);
    ASSERT_NE(pWithSet, nullptr);
    TButton* const pButton = pWithSet->GetButton(CString("window_3d_button"));
    ASSERT_NE(pButton, nullptr);
    EXPECT_NE(dynamic_cast<C3DButton*>(pButton), nullptr);
    // The 3D button is also a named object. The icon, below, is not.
    EXPECT_EQ(pWithSet->GetGuiObject(CString("window_3d_button")), pButton);
    CRZIcon* const pIcon = pWithSet->GetIcon(CString("window_icon"));
    ASSERT_NE(pIcon, nullptr);
    // Worked numbers: 400 - 30 = 370 and 300 - 20 = 280.
    EXPECT_EQ(pIcon->GetPosition(), CVector2<short>(370, 280)) << "LOWER_RIGHT in the window's 400 x 300";
    EXPECT_EQ(pWithSet->GetGuiObject(CString("window_icon")), nullptr) << "icons are not named objects";
    pWithSet->Show();
    EXPECT_TRUE(pIcon->IsShownObject());
    EXPECT_TRUE(pButton->IsShownObject());
    pWithSet->MoveTo(CVector2<short>(200, 150));
    Frame(0, 0);
    // After the move: 200 + 370 = 570 and 150 + 280 = 430.
    EXPECT_EQ(pIcon->GetPositionAtScreen(), CVector2<short>(570, 430)) << "the icon follows its window";
    // Killing the window kills its 3D button and its icon at once. The frame after that runs with
    // them killed.
    pWithSet->KillWindow();
    EXPECT_TRUE(pIcon->IsKilled());
    EXPECT_TRUE(pButton->IsKilled());
    Frame(0, 0);

    // Without a set, the 3D button is left out and one message is logged, but the window is still
    // made. The 2D icon still appears.
    CFixedWindow* const pWithout = Make(nullptr);
    ASSERT_NE(pWithout, nullptr);
    EXPECT_EQ(pWithout->GetButton(CString("window_3d_button")), nullptr);
    EXPECT_EQ(Count(263, "3D button window_3d_button of window bin_window needs a graphics set"), 1);
    EXPECT_NE(pWithout->GetIcon(CString("window_icon")), nullptr) << "a 2D icon needs no set";
}

TEST_F(ThreeDWidgets, DamagedIconThreeDButtonAndThreeDGuiBlocksAreReadWithoutHarm)
{
    struct SBlock
    {
        char const* pName;
        char const* pText;
    } const Blocks[] = {
        {"cut_icon", R"(guitypes = { iconType = { name = "cut_icon" position = { x = 1 )"},
        {"bad_icon", R"(guitypes = { iconType = { name = "bad_icon" spriteType = { 1 } position = "here" scale = x frame = { } orientation = 7 } })"},
        {"huge_icon", R"(guitypes = { iconType = { name = "huge_icon" spriteType = "pip" position = { x = 99999 y = -99999 } frame = 2147483647 scale = -1e30 } })"},
        {"cut_button", R"(guitypes = { 3dButtonType = { name = "cut_button" buttonMesh = )"},
        {"bad_button", R"(guitypes = { 3dButtonType = { name = "bad_button" parent = { a } 3dposition = { 1 } position = 4 buttonMesh = "no_mesh" } })"},
        {"self_parent", R"(guitypes = { 3dButtonType = { name = "self_parent" parent = "self_parent" } })"},
        {"other_class_parent", R"(guitypes = { 3dButtonType = { name = "other_class_parent" parent = "tip_box" } })"},
        {"cut_view", R"(guitypes = { windowType = { name = "cut_view_window" size = { x = 9 y = 9 } position = { x = 1 y = 1 } threeDguiType = { name = "v" size = )"},
        {"bad_view", R"(guitypes = { windowType = { name = "bad_view_window" size = { x = 9 y = 9 } position = { x = 1 y = 1 } threeDguiType = { name = "v" size = "big" orientation = { } position = { x = 99999 y = 99999 } } } })"},
    };
    // Each block is read under its own name. The result is not checked, since cut or malformed
    // blocks may fail.
    for (SBlock const& Block : Blocks)
    {
        ReadGui(Block.pText, std::string("damaged_3d_") + Block.pName);
    }
    // Whatever was read is made, shown and updated. Icon returns nullptr for names that were not
    // read.
    for (char const* pName : {"bad_icon", "huge_icon"})
    {
        if (CRZIcon* const pIcon = Icon(pName, CVector2<int>(800, 600)))
        {
            pIcon->Show();
            pIcon->Update(&m_Mouse);
            pIcon->UpdateInner(&m_Mouse);
        }
    }
    // Self-parented buttons, buttons whose parent is a text box type and buttons with a missing
    // mesh are made through the GUI with the set, when they were read at all.
    for (char const* pName : {"bad_button", "self_parent", "other_class_parent"})
    {
        if (C3DButton* const pButton = m_pGui->Create3dButton(CString(pName), m_Set))
        {
            pButton->Show();
            pButton->SetState(BUTTON_OVER);
            pButton->ActivateCurrentState(&m_Mouse);
        }
    }
    for (char const* pName : {"cut_view_window", "bad_view_window"})
    {
        if (CFixedWindow* const pWindow = m_pGui->CreateFixedWindow(CString(pName), &m_Set))
        {
            pWindow->Show();
        }
    }
    // The binary form cut at every length, and with its strings' lengths damaged.
    std::string const Whole = BinaryMembers({SThreeDKey{KEYWORD_NAME, "binary_button"}, SThreeDKey{KEYWORD_BUTTON_MESH, "mesh_witness"},
                                             SThreeDKey{KEYWORD_PARENT, "binary_button"}},
                                            {{KEYWORD_POSITION, CPoint<int>(-5, 7)}},
                                            {{KEYWORD_3DPOSITION, CArray<float>{1.0f, 2.0f, 3.0f}}});
    // Every prefix length is tried, from empty up to the whole, both plain and with one byte
    // overwritten.
    for (size_t nLength = 0; nLength <= Whole.size(); ++nLength)
    {
        for (bool const bFlip : {false, true})
        {
            std::string Bytes = Whole.substr(0, nLength);
            if (bFlip && !Bytes.empty())
            {
                // The middle byte is overwritten. For a 5-byte prefix that is index 2; for a
                // 1-byte prefix, index 0.
                Bytes[Bytes.size() / 2] = static_cast<char>(0xFF);
            }
            CTernary<CGuiType*> Tree;
            // Even a type read from empty or broken bytes goes through InitPostRead, is made into
            // a button and is shown. The whole form names itself as its own parent.
            C3DButtonType* const pType = ReadBinaryType<C3DButtonType>(Bytes, &Tree);
            pType->InitPostRead(&Tree);
            C3DButton* const pButton = pType->Instantiate(*m_pGraphics, *m_pGui, m_Set);
            m_pGui->AppendGuiObject(pButton);
            pButton->Show();
        }
    }
    // Frames before and after KillAll run the update and cleanup paths over everything made above.
    Frame(10, 10);
    m_pGui->KillAll();
    Frame(10, 10);
}
} // namespace
