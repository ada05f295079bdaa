// The position editor's idler on the sample interface over the sample world: it plays the first real country, a
// selected province shows the window with its name and the mode's widgets, the buttons step and turn through the
// editor, a pick elsewhere deselects, Save reports on the console, and the game's digest stays as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "port/platform/files.h"
#include "support/scratchfolder.h"
#include "views/frontend/frontendscreen.h"
#include "views/frontend/nudgeidler.h"

namespace nudgeidlertest
{
using frontendscreen::front_end_on_sample_world;

// Reads the named file from the source tree's data/interface folder whole and in binary mode, so
// its line endings reach the parser unchanged; a file that cannot be opened gives an empty string.
std::string InterfaceFile(char const* pName)
{
    std::ifstream file(std::string(RZ5_SOURCE_DIR "/data/interface/") + pName, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Fixture: the sample-world front end plus a CNudgeIdler built on its GUI, loaded with the core
// and nudge interfaces. Province templates a test changes are copied into m_Saved by Edit and
// written back in TearDown, so the shared map singleton holds the sample positions again for later
// tests.
class nudge_idler : public front_end_on_sample_world
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it creates m_pRZ5Gui, which ReadGui and the editor's
        // screen both use.
        front_end_on_sample_world::SetUp();
        // Remembered before any test switches to a scratch folder, so TearDown can put it back.
        m_DataFolder = GetDataFolder();
        std::string gui = InterfaceFile("core.gui") + InterfaceFile("nudge.gui");
        // The interface files name fonts and sprites that the test graphics may lack. These three
        // replacements point every font and button font at "test" and every quad sprite at "big".
        // Only names made of letters and underscores match.
        gui = std::regex_replace(gui, std::regex("font = \"[A-Za-z_]+\""), "font = \"test\"");
        gui = std::regex_replace(gui, std::regex("buttonFont = \"[A-Za-z_]+\""), "buttonFont = \"test\"");
        gui = std::regex_replace(gui, std::regex("quadTextureSprite = \"[A-Za-z_]+\""), "quadTextureSprite = \"big\"");
        // An ASSERT here ends SetUp before the editor is built, so no test runs against a GUI that
        // failed to parse.
        ASSERT_TRUE(ReadGui(gui, "nudge"));
        SNudgeScreen screen;
        // Only the GUI is set on the screen; the editor gets no map here.
        screen.m_pGui = m_pRZ5Gui;
        m_pEditor = std::make_unique<CNudgeIdler>(screen);
        m_pEditor->InitInput(&m_Mouse, nullptr);
        // Device objects are restored before any test asks for the editor's window, which the
        // first test expects to already exist.
        m_pEditor->RestoreDeviceObjects();
    }
    void TearDown() override
    {
        // Writes each saved original back through the map singleton, undoing every change a test
        // made through Edit.
        for (auto const& [nID, saved] : m_Saved)
        {
            *CMap::AccessInstance()->GetTemplate(nID) = saved;
        }
        // SetUp can stop at its ASSERT before the editor is made, so the editor may be null here.
        if (m_pEditor != nullptr)
        {
            m_pEditor->FreeDeviceObjects();
        }
        m_pEditor.reset();
        // Undoes the scratch data folder set by the save test.
        SetDataFolder(m_DataFolder.c_str());
        front_end_on_sample_world::TearDown();
    }

    // Returns the template for nID and keeps a copy of it before the first change. Only the first
    // copy per id is kept, so a second Edit of an already edited province does not replace the
    // original with edited values. An unknown id returns null and saves nothing.
    CProvinceTemplate* Edit(int32_t nID)
    {
        CProvinceTemplate* const pProvince = CMap::AccessInstance()->GetTemplate(nID);
        if (pProvince != nullptr && m_Saved.count(nID) == 0)
        {
            m_Saved.emplace(nID, *pProvince);
        }
        return pProvince;
    }
    // Goes through the editor's window handle without a check; the first test asserts that the
    // handle exists.
    CFixedWindow* EditorWindow() const { return m_pEditor->GetWindow()->Get(); }
    void Press(char const* pName) const
    {
        TButton* const pButton = EditorWindow()->GetButton(CString(pName));
        // The ASSERT returns only from this helper: the test is marked failed and continues past a
        // missing button.
        ASSERT_NE(pButton, nullptr) << pName;
        pButton->NotifyClicked();
    }
    std::string Text(char const* pName) const
    {
        CInstantTextBox* const pBox = EditorWindow()->GetInstantTextBox(CString(pName));
        return pBox != nullptr ? std::string(pBox->GetText().GetCharPtr()) : std::string("<none>");
    }
    bool Shown(char const* pName) const
    {
        CGuiObject* const pObject = EditorWindow()->GetGuiObject(CString(pName));
        // A missing object counts as not shown.
        return pObject != nullptr && pObject->IsShown();
    }

    std::unique_ptr<CNudgeIdler> m_pEditor;
    std::map<int32_t, CProvinceTemplate> m_Saved;
    std::string m_DataFolder;
};

TEST_F(nudge_idler, a_picked_province_shows_the_window_and_the_buttons_edit_it_without_touching_the_game)
{
    // Taken before any edit and compared again at the end, to show that the editor changes only
    // map templates and never the game state the digest covers.
    uint64_t const nDigest = ComputeDigest(*CCurrentGameState::AccessInstance());
    ASSERT_NE(m_pEditor->GetWindow(), nullptr);
    ASSERT_TRUE(m_pEditor->GetWindow()->Exists());
    EXPECT_STREQ(m_pEditor->GetCountry().GetTag(), "SRN");
    EXPECT_FALSE(EditorWindow()->IsShown()) << "hidden until a province is picked";

    CProvinceTemplate* const pProvince = Edit(5);
    ASSERT_NE(pProvince, nullptr);
    CMapPoint const city = pProvince->GetCity();
    // The city's coordinates are truncated to a whole pixel that falls inside province 5.
    m_pEditor->PickPixel(CPixel(static_cast<int32_t>(city.x), static_cast<int32_t>(city.y)));
    ASSERT_EQ(m_pEditor->GetEditor().GetSelection(), pProvince);
    EXPECT_TRUE(EditorWindow()->IsShown());
    EXPECT_EQ(Text("nudge_name"), std::string(pProvince->GetName().GetCharPtr()));
    // A land province opens in city mode, which is why the city box is down and the rotation
    // buttons stay hidden.
    EXPECT_EQ(m_pEditor->GetEditor().GetMode(), CPositionEditor::MODE_CITY);
    EXPECT_TRUE(EditorWindow()->GetCheckbox(CString("nudge_selection_city"))->IsDown());
    EXPECT_TRUE(Shown("nudge_up"));
    EXPECT_FALSE(Shown("nudge_rotation_plus")) << "a city does not turn";

    // Each x step adds 0.1 to the city's x, and a z step changes its map y. Two x_plus presses and
    // one z_minus give x + 0.2 and y − 0.1.
    Press("nudge_x_plus");
    Press("nudge_x_plus");
    Press("nudge_z_minus");
    EXPECT_NEAR(pProvince->GetCity().x, city.x + 0.2f, 1e-3f);
    EXPECT_NEAR(pProvince->GetCity().y, city.y - 0.1f, 1e-3f);
    char expected[32];
    // The x box shows two decimals, so the expected text is built with the same "%.2f" from the
    // new x; for example, 12.3 reads "12.30".
    std::snprintf(expected, sizeof(expected), "%.2f", static_cast<double>(pProvince->GetCity().x));
    EXPECT_EQ(Text("nudge_x"), expected);
    Press("nudge_up");
    // Measured from the copy saved by Edit: one press of nudge_up raises the city's nudge by 0.05.
    EXPECT_FLOAT_EQ(pProvince->GetCityNudge(), m_Saved.at(5).GetCityNudge() + 0.05f);

    // The name text: its box chosen in the group, turned by the buttons.
    EditorWindow()->GetCheckbox(CString("nudge_selection_text"))->SetDown();
    // The selection checkboxes act as one group: pressing the text box down switches the mode and
    // releases the city box.
    EXPECT_EQ(m_pEditor->GetEditor().GetMode(), CPositionEditor::MODE_TEXT);
    EXPECT_FALSE(EditorWindow()->GetCheckbox(CString("nudge_selection_city"))->IsDown());
    EXPECT_TRUE(Shown("nudge_rotation_plus"));
    // The rotation is set to zero so the result is known: rotation_minus_minus takes 0 back by 45
    // and wraps, so −45 shows as "315".
    pProvince->SetTextRotation(0.0f);
    Press("nudge_rotation_minus_minus");
    EXPECT_EQ(Text("nudge_rotation"), "315");

    // A click on the same province moves the edited object there; nothing selectable deselects.
    m_pEditor->PickPixel(CPixel(static_cast<int32_t>(city.x) + 1, static_cast<int32_t>(city.y)));
    // In text mode, a pick inside the selected province moves the name text to the picked pixel
    // instead of changing the selection.
    EXPECT_EQ(pProvince->GetTextPosition().x, city.x + 1.0f);
    // The corner pixel has nothing selectable, so the pick clears the selection and hides the
    // window.
    m_pEditor->PickPixel(CPixel(0, 0));
    EXPECT_EQ(m_pEditor->GetEditor().GetSelection(), nullptr);
    EXPECT_FALSE(EditorWindow()->IsShown());
    // With no selection the step button is a no-op, and the text stays where the last pick put it.
    Press("nudge_x_plus");
    EXPECT_EQ(pProvince->GetTextPosition().x, city.x + 1.0f) << "no selection, no step";

    // A sea province keeps the mode; only its name's box is enabled.
    m_pEditor->GetEditor().SetMode(CPositionEditor::MODE_CITY);
    // GetSeaStart gives the first sea province's id; Edit saves it like any other province.
    m_pEditor->PickProvince(Edit(CMap::AccessInstance()->GetSeaStart()));
    EXPECT_EQ(m_pEditor->GetEditor().GetMode(), CPositionEditor::MODE_CITY);
    EXPECT_EQ(EditorWindow()->GetCheckbox(CString("nudge_selection_city"))->GetState(), CHECKBOX_DISABLED);
    EXPECT_NE(EditorWindow()->GetCheckbox(CString("nudge_selection_text"))->GetState(), CHECKBOX_DISABLED);

    // One frame runs before the digest is compared, so work done in Idle is covered as well.
    m_pEditor->Idle();
    EXPECT_EQ(ComputeDigest(*CCurrentGameState::AccessInstance()), nDigest);
}

TEST_F(nudge_idler, save_writes_the_positions_file_and_tells_the_console)
{
    // Uses an empty scratch folder as the data folder, so no existing positions file is involved.
    std::filesystem::path const folder = support::FreshTestFolder();
    // Save writes map/positions.txt, so the map folder is created first.
    std::filesystem::create_directories(folder / "map");
    ASSERT_TRUE(SetDataFolder(folder.c_str()));
    Press("nudge_save");
    // Each Save adds exactly one console line.
    ASSERT_EQ(m_pEditor->GetConsoleLines().size(), 1u);
    EXPECT_EQ(m_pEditor->GetConsoleLines().back(), CPositionEditor::SAVED_LINE);
    EXPECT_TRUE(std::filesystem::exists(folder / "map" / "positions.txt"));
    std::filesystem::remove(folder / "map" / "positions.txt");
    // A directory now stands where the file goes, so the second Save cannot open it for writing.
    std::filesystem::create_directories(folder / "map" / "positions.txt" / "in_the_way");
    Press("nudge_save");
    // The failed write still adds exactly one line, with the failure text instead of the saved
    // text.
    ASSERT_EQ(m_pEditor->GetConsoleLines().size(), 2u);
    EXPECT_EQ(m_pEditor->GetConsoleLines().back(), CPositionEditor::SAVE_FAILED_LINE);
}
} // namespace nudgeidlertest
