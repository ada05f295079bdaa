// The position editor on the sample map: steps, heights, text scales and turns as tables, the port only on water,
// the editor's country, and saving the positions file in a scratch copy of the data: a city moved by five steps
// changes exactly its own entry, and a save that cannot be written leaves the old file whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "port/platform/files.h"
#include "support/samplegame.h"
#include "support/scratchfolder.h"
#include "views/map/positioneditor.h"

namespace positioneditortest
{
// The sample map loaded once; each test puts back the provinces it edits.
class position_editor : public testing::Test
{
protected:
    // Exercises the position editor on the sample map, which is loaded once for the whole suite.
    // Tests reach provinces through Edit, which copies each one the first time it is touched.
    // TearDown writes those copies back and restores the data folder, so edits and scratch folders
    // do not carry into later tests. The cases drive the editor through Select, SetMode and the
    // step, nudge, rotate and move calls, then read results back from the province template or the
    // editor. The save tests point the data folder at a scratch copy of the positions file and
    // compare its blocks, split by Entries, before and after the edit.
    static void SetUpTestSuite() { s_bReady = samplegame::LoadWorldAndMap(); }
    static void TearDownTestSuite() { samplegame::UnloadWorldAndMap(); }
    void SetUp() override
    {
        // If the suite-wide load failed, each test stops here instead of working on a missing map.
        ASSERT_TRUE(s_bReady);
        m_pMap = CMap::AccessInstance();
        ASSERT_NE(m_pMap, nullptr);
        // Kept so that TearDown can undo the save tests' SetDataFolder.
        m_DataFolder = GetDataFolder();
    }
    void TearDown() override
    {
        // Restoring by assignment puts back every field a test may have changed: positions,
        // nudges, scales and rotations alike.
        for (auto& [nID, saved] : m_Saved)
        {
            *m_pMap->GetTemplate(nID) = saved;
        }
        SetDataFolder(m_DataFolder.c_str());
    }

    // The province, kept to be put back after the test.
    CProvinceTemplate* Edit(int32_t nID)
    {
        CProvinceTemplate* const pProvince = m_pMap->GetTemplate(nID);
        EXPECT_NE(pProvince, nullptr) << nID;
        // Only the first copy per ID is kept, so a province edited twice goes back to its state
        // before the test, not to its state between the edits.
        if (pProvince != nullptr && m_Saved.count(nID) == 0)
        {
            m_Saved.emplace(nID, *pProvince);
        }
        return pProvince;
    }
    // The first land province with a port.
    CProvinceTemplate* PortProvince()
    {
        for (int32_t nID = 1; nID < m_pMap->GetNumberOfTemplates(); ++nID)
        {
            CProvinceTemplate* const pProvince = m_pMap->GetTemplate(nID);
            if (pProvince != nullptr && pProvince->IsLand() && pProvince->HasPort())
            {
                // Returned through Edit, so the province found here is also put back after the
                // test.
                return Edit(nID);
            }
        }
        // nullptr when the map has no such province, and callers assert on that.
        return nullptr;
    }
    // The first pixel whose terrain is (or is not) water and whose province is sea (or land).
    CPixel FindPixel(bool bWater) const
    {
        // Scanning from 1 on both axes leaves (0, 0) free to mean "not found", which the port test
        // checks with x > 0.
        for (int32_t y = 1; y < m_pMap->GetHeight(); ++y)
        {
            for (int32_t x = 1; x < m_pMap->GetWidth(); ++x)
            {
                CTerrain const* const pTerrain = m_pMap->GetTerrain(CPixel(x, y));
                CProvinceTemplate const* const pProvince = m_pMap->GetProvinceTemplate(CPixel(x, y));
                // Terrain and province must agree, either water terrain in a sea province or dry
                // terrain in a land one, so pixels where they disagree are skipped.
                if (pTerrain != nullptr && pProvince != nullptr && pTerrain->IsWater() == bWater &&
                    pProvince->IsLand() != bWater)
                {
                    return CPixel(x, y);
                }
            }
        }
        return CPixel(0, 0);
    }

    static inline bool s_bReady = false;
    CMap* m_pMap = nullptr;
    std::string m_DataFolder;
    std::map<int32_t, CProvinceTemplate> m_Saved;
};

// The blocks of a positions file by their first line ("12 = {"), each with its lines.
std::map<std::string, std::string> Entries(std::filesystem::path const& file)
{
    // Binary mode keeps line endings as written, so a changed line ending also counts as a change.
    std::ifstream input(file, std::ios::binary);
    std::map<std::string, std::string> entries;
    std::string line;
    std::string key;
    while (std::getline(input, line))
    {
        // A block starts at an unindented line that holds "= {". Indented lines of that kind are
        // nested blocks and stay in the current entry. Lines before the first block collect under
        // the empty key, and a repeated header appends to the same entry.
        if (!line.empty() && line.find("= {") != std::string::npos && line[0] != '\t' && line[0] != ' ')
        {
            key = line;
        }
        entries[key] += line + "\n";
    }
    return entries;
}

TEST_F(position_editor, steps_move_the_edited_object_by_a_tenth_and_the_unit_stack_by_a_pixel)
{
    CProvinceTemplate* const pProvince = PortProvince();
    ASSERT_NE(pProvince, nullptr);
    CPositionEditor editor(m_pMap);
    int32_t nChanges = 0;
    editor.SetChangedHandler([&nChanges](CProvinceTemplate&, bool) { ++nChanges; });
    // Nothing happens without a selection.
    editor.XPlus();
    EXPECT_EQ(nChanges, 0);
    editor.Select(pProvince);
    EXPECT_EQ(editor.GetMode(), CPositionEditor::MODE_CITY) << "a land province starts with its city";
    struct SCase
    {
        CPositionEditor::EMode m_eMode;
        void (CPositionEditor::*m_pStep)();
        float m_fX;
        float m_fY;
    };
    // Object modes step a tenth of a map unit and the unit stack a whole unit. Z steps move the
    // point's y, so ZMinus in city mode gives (0, -0.1).
    SCase const cases[] = {
        {CPositionEditor::MODE_CITY, &CPositionEditor::XPlus, 0.1f, 0.0f},
        {CPositionEditor::MODE_CITY, &CPositionEditor::ZMinus, 0.0f, -0.1f},
        {CPositionEditor::MODE_PORT, &CPositionEditor::XMinus, -0.1f, 0.0f},
        {CPositionEditor::MODE_TRADE, &CPositionEditor::ZPlus, 0.0f, 0.1f},
        {CPositionEditor::MODE_MANUFACTORY, &CPositionEditor::XPlus, 0.1f, 0.0f},
        {CPositionEditor::MODE_TEXT, &CPositionEditor::ZPlus, 0.0f, 0.1f},
        {CPositionEditor::MODE_UNIT, &CPositionEditor::XPlus, 1.0f, 0.0f},
        {CPositionEditor::MODE_UNIT, &CPositionEditor::ZMinus, 0.0f, -1.0f},
    };
    for (SCase const& c : cases)
    {
        editor.SetMode(c.m_eMode);
        // GetPosition reads the point of the current mode, so before and after measure the object
        // that the step should move.
        CMapPoint const before = editor.GetPosition();
        int32_t const nBefore = nChanges;
        (editor.*c.m_pStep)();
        CMapPoint const after = editor.GetPosition();
        // Map coordinates run to a thousand: a float step there is exact to about a ten-thousandth.
        EXPECT_NEAR(after.x - before.x, c.m_fX, 1e-3f) << "mode " << c.m_eMode;
        EXPECT_NEAR(after.y - before.y, c.m_fY, 1e-3f) << "mode " << c.m_eMode;
        // Each step calls the changed handler exactly once.
        EXPECT_EQ(nChanges, nBefore + 1) << "mode " << c.m_eMode;
    }
    // A sea province keeps the mode chosen before.
    CProvinceTemplate* const pSea = Edit(m_pMap->GetSeaStart());
    ASSERT_NE(pSea, nullptr);
    editor.SetMode(CPositionEditor::MODE_TRADE);
    editor.Select(pSea);
    EXPECT_EQ(editor.GetMode(), CPositionEditor::MODE_TRADE);
    CPositionEditor fresh(m_pMap);
    fresh.Select(pSea);
    EXPECT_EQ(fresh.GetMode(), CPositionEditor::MODE_TEXT) << "a sea province starts with its name";
}

TEST_F(position_editor, heights_step_by_a_twentieth_and_the_text_scale_stays_within_its_limits)
{
    CProvinceTemplate* const pProvince = Edit(1);
    CPositionEditor editor(m_pMap);
    editor.Select(pProvince);
    struct SHeight
    {
        CPositionEditor::EMode m_eMode;
        float (CProvinceTemplate::*m_pGet)() const;
    };
    SHeight const heights[] = {{CPositionEditor::MODE_CITY, &CProvinceTemplate::GetCityNudge},
                               {CPositionEditor::MODE_TRADE, &CProvinceTemplate::GetTradeNudge},
                               {CPositionEditor::MODE_MANUFACTORY, &CProvinceTemplate::GetManufactoryNudge}};
    for (SHeight const& h : heights)
    {
        editor.SetMode(h.m_eMode);
        // Zeroing first makes the two steps up land on 0.1, whatever nudge the sample data held.
        editor.NudgeZero();
        editor.NudgeUp();
        editor.NudgeUp();
        EXPECT_FLOAT_EQ((pProvince->*h.m_pGet)(), 0.1f) << h.m_eMode;
        editor.NudgeDown();
        EXPECT_FLOAT_EQ((pProvince->*h.m_pGet)(), 0.05f) << h.m_eMode;
        editor.NudgeZero();
        // Exact equality holds because NudgeZero sets zero rather than stepping back to it.
        EXPECT_EQ((pProvince->*h.m_pGet)(), 0.0f) << h.m_eMode;
    }
    struct SScale
    {
        float m_fStart;
        void (CPositionEditor::*m_pNudge)();
        float m_fFirst;
        float m_fSecond;
    };
    // The text scale steps by 0.1 and stays between 0.25 and 3.05. 2.95 rises once to 3.05 and
    // then stays, 0.35 falls to 0.25 and stays, and NudgeZero sets 1.0 rather than 0.
    SScale const scales[] = {
        {2.95f, &CPositionEditor::NudgeUp, 3.05f, 3.05f},
        {0.35f, &CPositionEditor::NudgeDown, 0.25f, 0.25f},
        {1.0f, &CPositionEditor::NudgeUp, 1.1f, 1.2f},
        {1.0f, &CPositionEditor::NudgeDown, 0.9f, 0.8f},
        {2.3f, &CPositionEditor::NudgeZero, 1.0f, 1.0f},
    };
    editor.SetMode(CPositionEditor::MODE_TEXT);
    for (SScale const& s : scales)
    {
        // Set directly each time, so every row starts from its own value and not from where the
        // row before left it.
        pProvince->SetTextScale(s.m_fStart);
        (editor.*s.m_pNudge)();
        EXPECT_NEAR(pProvince->GetTextScale(), s.m_fFirst, 1e-5f) << s.m_fStart;
        (editor.*s.m_pNudge)();
        EXPECT_NEAR(pProvince->GetTextScale(), s.m_fSecond, 1e-5f) << s.m_fStart;
    }
}

TEST_F(position_editor, turns_wrap_into_a_full_circle_and_show_whole_degrees)
{
    CProvinceTemplate* const pProvince = PortProvince();
    ASSERT_NE(pProvince, nullptr);
    CPositionEditor editor(m_pMap);
    editor.Select(pProvince);
    struct SCase
    {
        float m_fFrom;
        float m_fStep;
        int32_t m_nShown;
    };
    // Degrees wrap into 0..359: 357 + 5 gives 2, 3 - 5 gives 358, and 315 + 45 gives 0 rather than
    // 360.
    SCase const cases[] = {
        {357.0f, 5.0f, 2}, {3.0f, -5.0f, 358}, {10.0f, -45.0f, 325}, {100.0f, -45.0f, 55},
        {0.0f, 45.0f, 45}, {315.0f, 45.0f, 0}, {0.0f, -5.0f, 355},
    };
    for (CPositionEditor::EMode eMode : {CPositionEditor::MODE_PORT, CPositionEditor::MODE_TEXT})
    {
        editor.SetMode(eMode);
        for (SCase const& c : cases)
        {
            // Start angles are written in degrees and converted to the template's unit through
            // FULL_TURN, the value of a whole circle.
            float const fRadians = c.m_fFrom / 360.0f * CPositionEditor::FULL_TURN;
            if (eMode == CPositionEditor::MODE_PORT)
            {
                pProvince->SetPortRotation(fRadians);
            }
            else
            {
                pProvince->SetTextRotation(fRadians);
            }
            // Rotate takes its step in degrees.
            editor.Rotate(c.m_fStep);
            EXPECT_EQ(editor.GetRotationDegrees(), c.m_nShown) << eMode << ": " << c.m_fFrom << " + " << c.m_fStep;
        }
    }
    // Other modes turn nothing.
    editor.SetMode(CPositionEditor::MODE_CITY);
    float const fPort = pProvince->GetPortRotation();
    editor.Rotate(45.0f);
    EXPECT_EQ(pProvince->GetPortRotation(), fPort);
    // Outside port and text mode the shown rotation is 0 and the port's angle is left as it was.
    EXPECT_EQ(editor.GetRotationDegrees(), 0);
}

TEST_F(position_editor, the_port_goes_only_onto_water)
{
    CProvinceTemplate* const pProvince = PortProvince();
    ASSERT_NE(pProvince, nullptr);
    // Both pixels are searched on the loaded map, and x > 0 below confirms that each search
    // succeeded.
    CPixel const water = FindPixel(true);
    CPixel const land = FindPixel(false);
    ASSERT_GT(water.x, 0);
    ASSERT_GT(land.x, 0);
    CPositionEditor editor(m_pMap);
    editor.Select(pProvince);
    editor.SetMode(CPositionEditor::MODE_PORT);
    CMapPoint const before = pProvince->GetPort();
    // The refused targets are dry land, column 0, a negative y and a column past the map's width.
    // After each one the port must not have moved.
    for (CPixel const& refused : {land, CPixel(0, 5), CPixel(5, -1), CPixel(m_pMap->GetWidth() + 10, 5)})
    {
        EXPECT_FALSE(editor.MoveTo(refused)) << refused.x << "," << refused.y;
        EXPECT_EQ(pProvince->GetPort().x, before.x);
        EXPECT_EQ(pProvince->GetPort().y, before.y);
    }
    // A water pixel is accepted: the port takes its x, and the port's sea zone becomes the
    // province under that pixel.
    ASSERT_TRUE(editor.MoveTo(water));
    EXPECT_EQ(pProvince->GetPort().x, static_cast<float>(water.x));
    EXPECT_EQ(pProvince->GetSeaZoneForPort(), m_pMap->GetProvinceTemplate(water)->GetID());
    EXPECT_FALSE(editor.IsPortOnLand());
    // IsPortOnLand checks where the port is now, so setting it onto land directly, without going
    // through the editor, turns the answer true.
    pProvince->SetPort(CMapPoint(static_cast<float>(land.x), static_cast<float>(land.y)));
    EXPECT_TRUE(editor.IsPortOnLand());
    // The city goes wherever it is put.
    editor.SetMode(CPositionEditor::MODE_CITY);
    EXPECT_TRUE(editor.MoveTo(land));
    EXPECT_EQ(pProvince->GetCity().x, static_cast<float>(land.x));
}

TEST_F(position_editor, the_editor_plays_the_first_country_that_is_no_placeholder_or_reserved_tag)
{
    CCountryTag const tag = CPositionEditor::ChooseEditorCountry();
    // On the sample game the choice must come out as this tag, and the tag must be valid.
    EXPECT_STREQ(tag.GetTag(), "SRN");
    EXPECT_TRUE(tag.IsValid());
}

TEST_F(position_editor, a_city_moved_by_five_steps_changes_exactly_its_entry_of_the_positions_file)
{
    std::filesystem::path const folder = support::FreshTestFolder();
    std::filesystem::create_directories(folder / "map");
    // Works on a copy, so the repository's own positions file is never written.
    std::filesystem::copy_file(std::filesystem::path(RZ5_SOURCE_DIR "/data/map/positions.txt"),
                               folder / "map" / "positions.txt");
    ASSERT_TRUE(SetDataFolder(folder.c_str()));
    CPositionEditor editor(m_pMap);
    std::filesystem::path const written(editor.GetPositionsFile());
    // weakly_canonical lets the editor's path match the copy's path even when the two are spelled
    // differently.
    ASSERT_EQ(std::filesystem::weakly_canonical(written), std::filesystem::weakly_canonical(folder / "map/positions.txt"));
    std::string line;
    // A first save of the untouched map gives a baseline in the editor's own output format. The
    // comparison after the edit then sees only the edit's difference and not any reformatting of
    // the shipped file.
    ASSERT_TRUE(editor.Save(line));
    EXPECT_EQ(line, CPositionEditor::SAVED_LINE);
    std::map<std::string, std::string> const before = Entries(written);

    CProvinceTemplate* const pProvince = Edit(5);
    editor.Select(pProvince);
    CMapPoint const city = pProvince->GetCity();
    // Five steps of 0.1 in city mode, the mode a land province starts in, move the city 0.5 to the
    // right.
    for (int32_t i = 0; i < 5; ++i)
    {
        editor.XPlus();
    }
    EXPECT_NEAR(pProvince->GetCity().x, city.x + 0.5f, 1e-3f);
    ASSERT_TRUE(editor.Save(line));
    std::map<std::string, std::string> const after = Entries(written);
    // The block count is the same, so the save neither dropped nor added entries.
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (auto const& [key, text] : before)
    {
        if (after.at(key) != text)
        {
            changed.push_back(key);
        }
    }
    // Only province 5's block differs, and it still holds its city line.
    EXPECT_EQ(changed, std::vector<std::string>{"5 = {"});
    EXPECT_NE(after.at("5 = {").find("city"), std::string::npos);
    // A successful save leaves no temporary file beside the positions file.
    EXPECT_FALSE(std::filesystem::exists(written.string() + ".tmp"));
}

TEST_F(position_editor, a_save_that_cannot_be_written_reports_failure_and_keeps_the_old_file)
{
    std::filesystem::path const folder = support::FreshTestFolder();
    std::filesystem::create_directories(folder / "map");
    std::filesystem::copy_file(std::filesystem::path(RZ5_SOURCE_DIR "/data/map/positions.txt"),
                               folder / "map" / "positions.txt");
    ASSERT_TRUE(SetDataFolder(folder.c_str()));
    std::string const original = support::ReadWholeFile(folder / "map" / "positions.txt");
    CPositionEditor editor(m_pMap);
    // The file beside it cannot be made: a folder of that name is in the way.
    std::filesystem::create_directories(folder / "map" / "positions.txt.tmp" / "in_the_way");
    std::string line;
    // The save fails and reports the failure line, and the original file is unchanged.
    EXPECT_FALSE(editor.Save(line));
    EXPECT_EQ(line, CPositionEditor::SAVE_FAILED_LINE);
    EXPECT_EQ(support::ReadWholeFile(folder / "map" / "positions.txt"), original);
    // A positions file that cannot be replaced: a folder stands where it was.
    std::filesystem::remove_all(folder / "map");
    std::filesystem::create_directories(folder / "map" / "positions.txt" / "in_the_way");
    EXPECT_FALSE(editor.Save(line));
    EXPECT_EQ(line, CPositionEditor::SAVE_FAILED_LINE);
    // A failed replace leaves no temporary file behind either.
    EXPECT_FALSE(std::filesystem::exists(folder / "map" / "positions.txt.tmp"));
}
} // namespace positioneditortest
