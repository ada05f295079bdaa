// Interface definition files and type resolution: replacement by name, skipped keys, value forms, parent chains, the GUI settings' language, and hostile input.
#include <gtest/gtest.h>

#include <random>

#include "graphics/gui/buttontype.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "guisupport.h"
#include "support/memoryio.h"

namespace
{
// Fixture that adds button-type lookups by name on top of the shared GUI world, where each
// definition text is written and read as an interface file.
class InterfaceFiles : public guitest::CGuiWorld
{
protected:
    // Answers null both when no type has the name and when the type found is of another class,
    // because the dynamic_cast fails for it.
    CButtonType* Button(char const* pName)
    {
        return dynamic_cast<CButtonType*>(m_pGui->GetGuiType(CString(pName)));
    }
    // Dereferences Button with no check, so callers assert first or must know the type exists; the
    // sprite name becomes a std::string for comparison.
    std::string SpriteOf(char const* pName) { return support::TextOf(Button(pName)->GetSpriteName()); }
};

TEST_F(InterfaceFiles, ALaterTypeOfANameReplacesTheEarlier)
{
    // File "a" defines "twice" twice in one block and "across" once; file "b", read afterwards,
    // redefines "across", so the last reading wins both inside a block and across files.
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        guiButtonType = { name = "twice" quadTextureSprite = "first" }
        guiButtonType = { name = "twice" quadTextureSprite = "second" }
        guiButtonType = { name = "across" quadTextureSprite = "from_a" }
    })", "a"));
    ASSERT_TRUE(ReadGui(R"(guitypes = { guiButtonType = { name = "across" quadTextureSprite = "from_b" } })", "b"));
    EXPECT_EQ(SpriteOf("twice"), "second") << "in one block";
    EXPECT_EQ(SpriteOf("across"), "from_b") << "across files";
    // The pointers compare equal, so upper- and lower-case spellings reach the same stored type
    // object.
    EXPECT_EQ(Button("TWICE"), Button("twice")) << "names are looked up without regard to case";
}

TEST_F(InterfaceFiles, AnUnknownKeysBlockIsSkippedWhole)
{
    // The unknown block carries its own name and sprite keys, which must not leak into the
    // enclosing type; strangekey has a bare single value; and a guiButtonType inside a top-level
    // block other than guitypes must not be registered.
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        guiButtonType = {
            name = "skipper"
            unknownblock = { quadTextureSprite = "inner" name = "hijacked" nested = { a = b } }
            strangekey = single
            quadTextureSprite = "outer"
        }
    }
    othertoplevel = { guiButtonType = { name = "ignored" } })"));
    ASSERT_NE(Button("skipper"), nullptr);
    // The sprite comes from the key after both unknown entries, so reading resumes at the right
    // depth once the nested braces are skipped.
    EXPECT_EQ(SpriteOf("skipper"), "outer");
    EXPECT_EQ(Button("hijacked"), nullptr);
    EXPECT_EQ(Button("ignored"), nullptr) << "only guitypes blocks carry types";
}

TEST_F(InterfaceFiles, ValueFormsReadAsDesigned)
{
    // "centre" uses the exact orientation name and a bare format word; "lower" gives a lower-case
    // orientation and an unknown format; "origo" sets buttonFont and then origo, and gives format
    // twice with the second unknown.
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        guiButtonType = { name = "centre" orientation = "CENTER" format = left }
        guiButtonType = { name = "lower" orientation = "center" format = sideways }
        guiButtonType = { name = "origo" buttonFont = "first" origo = "second" format = right format = bogus }
        instantTextBoxType = { name = "plain_text" }
        instantTextBoxType = { name = "centred_text" format = centre orientation = "LOWER_RIGHT" }
    })"));
    EXPECT_EQ(Button("centre")->GetOrientation(), CENTER);
    EXPECT_EQ(Button("centre")->GetFormat(), FONT_LEFT);
    // The lower-case "center" matches nothing, so the orientation stays at UPPER_LEFT, shown here
    // as the button default.
    EXPECT_EQ(Button("lower")->GetOrientation(), UPPER_LEFT) << "orientation names are case-sensitive";
    // "sideways" is not a format, so the button keeps FONT_CENTRE; a text box with no format gives
    // FONT_LEFT instead.
    EXPECT_EQ(Button("lower")->GetFormat(), FONT_CENTRE) << "an unknown format leaves the default";
    // origo, read after buttonFont, overwrites the font name, so both keys feed the same field.
    EXPECT_EQ(support::TextOf(Button("origo")->GetFontName()), "second");
    // The later unknown format "bogus" leaves the earlier FONT_RIGHT in place.
    EXPECT_EQ(Button("origo")->GetFormat(), FONT_RIGHT);
    auto* const pPlain = dynamic_cast<CInstantTextBoxType*>(m_pGui->GetGuiType(CString("plain_text")));
    auto* const pCentred = dynamic_cast<CInstantTextBoxType*>(m_pGui->GetGuiType(CString("centred_text")));
    ASSERT_NE(pPlain, nullptr);
    ASSERT_NE(pCentred, nullptr);
    EXPECT_EQ(pPlain->GetFormat(), FONT_LEFT);
    EXPECT_EQ(pCentred->GetFormat(), FONT_CENTRE);
    EXPECT_EQ(pCentred->GetOrientation(), LOWER_RIGHT);
}

TEST_F(InterfaceFiles, LayoutsHoldTheirPositionTypes)
{
    // "ledger_UL" is a top-level position type; "pie_UL" sits inside the "pages" layout and is
    // reached only through that layout.
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        positionType = { name = "ledger_UL" position = { x = 12 y = 34 } }
        layout = { name = "pages" positionType = { name = "pie_UL" position = { x = 5 y = 6 } } }
    })"));
    auto* const pPosition = dynamic_cast<CPositionType*>(m_pGui->GetGuiType(CString("ledger_UL")));
    ASSERT_NE(pPosition, nullptr);
    EXPECT_EQ(pPosition->GetPosition().x, 12);
    EXPECT_EQ(pPosition->GetPosition().y, 34);
    auto* const pLayout = dynamic_cast<CLayoutType*>(m_pGui->GetGuiType(CString("pages")));
    ASSERT_NE(pLayout, nullptr);
    ASSERT_NE(pLayout->GetPositionType(CString("pie_UL")), nullptr);
    EXPECT_EQ(pLayout->GetPositionType(CString("pie_UL"))->GetPosition().y, 6);
    EXPECT_EQ(m_pGui->GetGuiType(CString("pie_UL")), nullptr) << "nested types stay in the layout";
}

// Views read named positions by name: a position type's point, nothing for another kind of type, a missing name or
// no interface.
TEST_F(InterfaceFiles, NamedPositionsAreReadOnlyFromPositionTypes)
{
    // The edit box type carries a position as well, but only a positionType entry counts as a
    // named position.
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        positionType = { name = "start" position = { x = -7 y = 21 } }
        editBoxType = { name = "line" position = { x = 3 y = 4 } }
    })"));
    // Each case gives the name, the interface to search (null in the last case), whether the name
    // should be found, and the point expected.
    struct SCase
    {
        char const* pName;
        CGui* pGui;
        bool bFound;
        CVector2<int> Expected;
    } const Cases[] = {
        {"start", m_pGui.get(), true, CVector2<int>(-7, 21)},
        {"line", m_pGui.get(), false, CVector2<int>(99, 99)},
        {"missing", m_pGui.get(), false, CVector2<int>(99, 99)},
        {"start", nullptr, false, CVector2<int>(99, 99)},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        // Starts at 99, 99 so the test can see that FindPosition leaves its output untouched when
        // it fails.
        CVector2<int> At(99, 99);
        EXPECT_EQ(guitype::FindPosition(Case.pGui, Case.pName, At), Case.bFound);
        EXPECT_EQ(At, Case.Expected) << "untouched when not found";
        // PositionOf gives the same point when the name is found and 0, 0 otherwise, never the 99,
        // 99 the caller started with.
        EXPECT_EQ(guitype::PositionOf(Case.pGui, Case.pName), Case.bFound ? Case.Expected : CVector2<int>(0, 0));
    }
}

// One parent-chain scenario: the type definitions, the sprite and tooltip key the "child" button
// should end with, and how many errors mentioning "Interface type child" are expected.
struct SChainCase
{
    char const* pName;
    char const* pTypes;
    char const* pSprite;
    char const* pTooltip;
    int nErrors;
};

TEST_F(InterfaceFiles, ParentChainsEndInEveryCase)
{
    // In the second case child copies from other, which names child again; each copies once, so
    // child ends with other's sprite and keeps its own "mine" with no error. In the three-type
    // loop nothing supplies a sprite, so it stays empty, the tooltip comes from second and one
    // error is reported. "Please add Text" is the key left when no type in the chain sets a
    // tooltip.
    SChainCase const Cases[] = {
        {"sprite from the parent",
         R"(guiButtonType = { name = "child" parent = "base" tooltipText = "T" delayedTooltipText = "D" }
            guiButtonType = { name = "base" quadTextureSprite = "base_sprite" })",
         "base_sprite", "T", 0},
        {"two types naming each other stop after one copy each",
         R"(guiButtonType = { name = "child" parent = "other" tooltipText = "mine" }
            guiButtonType = { name = "other" parent = "child" quadTextureSprite = "other_sprite" })",
         "other_sprite", "mine", 0},
        {"a chain without tooltipText",
         R"(guiButtonType = { name = "child" parent = "middle" }
            guiButtonType = { name = "middle" parent = "top" }
            guiButtonType = { name = "top" quadTextureSprite = "top_sprite" })",
         "top_sprite", "Please add Text", 0},
        {"a missing parent",
         R"(guiButtonType = { name = "child" parent = "nowhere" })", "", "Please add Text", 1},
        {"a parent of another class",
         R"(guiButtonType = { name = "child" parent = "position" quadTextureSprite = "own" }
            positionType = { name = "position" })",
         "own", "Please add Text", 1},
        {"a loop of three that never supplies the sprite",
         R"(guiButtonType = { name = "child" parent = "second" }
            guiButtonType = { name = "second" parent = "third" tooltipText = "from_second" }
            guiButtonType = { name = "third" parent = "second" })",
         "", "from_second", 1},
    };
    for (SChainCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        // Tearing down and setting up again gives each case a fresh GUI, so types and error counts
        // from an earlier case cannot carry over.
        TearDown();
        SetUp();
        ASSERT_TRUE(ReadGui(std::string("guitypes = { ") + Case.pTypes + " }"));
        ASSERT_NE(Button("child"), nullptr);
        EXPECT_EQ(SpriteOf("child"), Case.pSprite);
        EXPECT_EQ(support::TextOf(Button("child")->GetTooltipTextKey()), Case.pTooltip);
        // One error is expected for the missing parent, the parent of another class and the
        // sprite-less loop, and none for the other cases.
        EXPECT_EQ(Count(rendertest::ERROR_CATEGORY, "Interface type child"), Case.nErrors);
    }
}

TEST_F(InterfaceFiles, AButtonTypeNeverInheritsItsPosition)
{
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        guiButtonType = { name = "child" parent = "base" }
        guiButtonType = { name = "base" quadTextureSprite = "s" position = { x = 40 y = 50 } tooltipText = "t" }
    })"));
    // The base sets position 40, 50, yet the child stays at 0, 0 even though it takes the rest of
    // its values from the chain.
    EXPECT_EQ(Button("child")->GetPosition().x, 0);
    EXPECT_EQ(Button("child")->GetPosition().y, 0);
    // Neither type gives delayedTooltipText, so the child keeps this default key.
    EXPECT_EQ(support::TextOf(Button("child")->GetDelayedTooltipTextKey()), "Please add Text To the delayTooltip");
}

TEST_F(InterfaceFiles, GroupPrioritySearchStopsAtZero)
{
    // zero_child and zero_parent name each other and neither sets a priority, so the search must
    // end at 0 rather than loop; child takes 7 from parent.
    ASSERT_TRUE(ReadGui(R"(guitypes = {
        radioButtonGroupType = { name = "zero_child" parent = "zero_parent" }
        radioButtonGroupType = { name = "zero_parent" parent = "zero_child" }
        radioButtonGroupType = { name = "child" parent = "parent" }
        radioButtonGroupType = { name = "parent" priority = 7 }
    })"));
    auto const Priority = [this](char const* pName) {
        return dynamic_cast<CRadioButtonGroupType*>(m_pGui->GetGuiType(CString(pName)))->GetPriority();
    };
    EXPECT_EQ(Priority("zero_child"), 0);
    EXPECT_EQ(Priority("child"), 7);
}

// Renders the settings' saved members as text, which the language test searches for keys.
std::string WrittenGuiSettings(CGUISettings const& Settings)
{
    return support::SavedMembers(Settings);
}

TEST(GuiSettingsLanguage, WrittenByKeyOnlyForTheThirteenLanguages)
{
    struct SLanguageCase
    {
        int32_t nLanguage;
        char const* pWritten;
    };
    // Languages 1, 4 and 13 are written as keys; 0, 14 and -1 fall outside the range and are not.
    for (SLanguageCase const& Case :
         {SLanguageCase{13, "l_finnish"}, SLanguageCase{1, "l_english"}, SLanguageCase{4, "l_polish"},
          SLanguageCase{0, nullptr}, SLanguageCase{14, nullptr}, SLanguageCase{-1, nullptr}})
    {
        SCOPED_TRACE(Case.nLanguage);
        CGUISettings Settings;
        Settings.SetLanguage(Case.nLanguage);
        std::string const Text = WrittenGuiSettings(Settings);
        if (Case.pWritten == nullptr)
        {
            // An unwritten language leaves no language entry in the text, and the text condition
            // falls back to ENGLISH.
            EXPECT_EQ(Text.find("language"), std::string::npos) << Text;
            EXPECT_EQ(Settings.GetTextCondition().m_Language, STextFormatCondition::ENGLISH);
        }
        else
        {
            EXPECT_NE(Text.find(std::string("language") ), std::string::npos) << Text;
            EXPECT_NE(Text.find(Case.pWritten), std::string::npos) << Text;
            // A written language keeps its number as the text condition's language.
            EXPECT_EQ(Settings.GetTextCondition().m_Language, Case.nLanguage);
        }
    }
    CGUISettings Settings;
    // Setting by key: the known key selects GERMAN, then the unknown key is ignored and GERMAN
    // stays.
    Settings.SetLanguage(CString("l_german"));
    Settings.SetLanguage(CString("l_klingon"));
    EXPECT_EQ(Settings.GetTextCondition().m_Language, STextFormatCondition::GERMAN) << "an unknown key leaves it";
}

TEST_F(InterfaceFiles, HostileFilesNeverCrashAndKeepWhatReads)
{
    // A valid text that already holds hazards: a button naming itself as parent, a group button
    // that does the same, a maxWidth above 65535, and a layout position giving y before x.
    std::string const Good = R"(guitypes = {
        guiButtonType = { name = "good" quadTextureSprite = "btn" position = { x = 10 y = 20 } parent = "good" }
        radioButtonGroupType = { name = "group" radioButton = "a" guiButtonType = { name = "a" parent = "a" } }
        instantTextBoxType = { name = "text" maxWidth = 70000 font = "test" }
        layout = { name = "l" positionType = { name = "p" position = { y = 1 x = 2 } } }
        textBoxType = { name = "defaultTextBox" textblock = { font = "test" } }
    })";
    // A fixed seed makes the 60 damaged texts the same on every run, so a failure can be
    // reproduced from the traced text.
    std::mt19937 Random(48);
    for (int nRound = 0; nRound < 60; ++nRound)
    {
        std::string Text = Good;
        // Every third round cuts the text at a random length, which may be zero; the other rounds
        // overwrite six random characters with braces, equals signs, quotes, a newline, NUL, 0xFF,
        // a minus sign or a digit.
        int const nMode = nRound % 3;
        if (nMode == 0)
        {
            Text.resize(Random() % Text.size());
        }
        else
        {
            for (int i = 0; i < 6; ++i)
            {
                char const Bytes[] = {'{', '}', '=', '"', '\n', 'x', '\0', '\xff', '-', '9'};
                Text[Random() % Text.size()] = Bytes[Random() % sizeof(Bytes)];
            }
        }
        SCOPED_TRACE(Text);
        TearDown();
        SetUp();
        // The read may fail and its result is ignored; the steps below must run with whatever
        // types survived.
        ReadGui(Text);
        // Any of these names may be gone after the damage, and "missing" never exists, so an
        // object is shown only when creation returns one.
        for (CString const& Name : {CString("good"), CString("a"), CString("text"), CString("missing")})
        {
            if (CButtonStandard* const pButton = m_pGui->CreateButtonStandard(Name))
            {
                pButton->Show();
            }
            if (CInstantTextBox* const pBox = m_pGui->CreateInstantTextBox(Name))
            {
                pBox->Show();
            }
        }
        m_pGui->CreateRadioButtonGroup(CString("group"));
        m_pGui->CreateTextBox(CString("nothing"));
        // A press with a character key event, then a release, over the good button's position, so
        // input passes through whatever objects were made.
        Frame(15, 25, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED), KeyEvent(9, CKeyEvent::CHARACTER_MESSAGE)});
        Frame(15, 25, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    }
}
} // namespace
