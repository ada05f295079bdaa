// CTutorial and CTutorialChapter: the tutorial's chapters, one file each in the "tutorial" folder, and the running
// chapter's way through its pages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "views/frontend/tutorialpage.h"
#include "views/ingame/tutorialactions.h"

class CReader;

// One chapter: the country the player plays, an optional save game, and its pages. A chapter file holds one
// statement whose value is a block; the statements of that block are the chapter's. The chapter's defaults reach
// the pages read after them, as they stand when each page is read.
class CTutorialChapter : public CPersistent
{
public:
    CTutorialChapter() = default;
    CTutorialChapter(CTutorialChapter const&) = delete;
    CTutorialChapter& operator=(CTutorialChapter const&) = delete;
    ~CTutorialChapter() override;

    // Reads the file's first statement without looking at it, then the chapter's statements up to the closing brace
    // at that level or the end of the input.
    void ReadChapter(CReader& reader);
    void ReadMember(CReader& reader, int key) override;

    CString const& GetTitle() const { return m_Title; }
    CString const& GetDesc() const { return m_Desc; }
    CCountryTag const& GetCountry() const { return m_Country; }
    CString const& GetSaveGame() const { return m_SaveGame; }
    int32_t GetNumPages() const { return static_cast<int32_t>(m_Pages.size()); }
    CTutorialPage* GetPage(int32_t index) const;
    int32_t GetCurrentPage() const { return m_nCurrentPage; }
    CTutorialPage* GetShownPage() const { return GetPage(m_nCurrentPage); }

    void SetScreen(STutorialScreen const& screen) { m_Screen = screen; }
    // Shows the first page.
    void Show();
    // Hides the current page and closes the in-game panels.
    void Hide();
    // Advances through the pages; true once past the last.
    bool Update();

private:
    void ShowPage(int32_t index);

    CString m_Title;
    CString m_Desc;
    bool m_bExclusive = false;
    bool m_bInteractive = false;
    CString m_TutorialWindow;
    CString m_SaveGame;
    CCountryTag m_Country;
    std::vector<std::unique_ptr<CTutorialPage>> m_Pages;
    int32_t m_nCurrentPage = -1;
    STutorialScreen m_Screen;
};

// All chapters, read when the tutorial is made, and the one that runs. A chapter file that holds no page, and a
// page that cannot be shown, are left out with a logged line; chapters are numbered by their place among those read.
class CTutorial : public TTutorial
{
public:
    static constexpr char const FOLDER[] = "tutorial";
    static constexpr char const EXTENSION[] = "txt";

    // Reads the chapter files of the folder (the data folder's "tutorial" by default).
    explicit CTutorial(STutorialScreen const& screen = STutorialScreen(), CString const& folder = CString(FOLDER));
    ~CTutorial() override;
    CTutorial(CTutorial const&) = delete;
    CTutorial& operator=(CTutorial const&) = delete;

    // Reads every ".txt" file of the folder in the order of their lower-cased names.
    void Init();
    void DeInit();
    int32_t GetNumChapters() const { return static_cast<int32_t>(m_Chapters.size()); }
    // The chapter of the number counted from 1; null outside the chapters.
    CTutorialChapter* GetChapter(int32_t number) const;
    // Starts the chapter of the index counted from 0, kept within the chapters; nothing without chapters.
    void StartChapter(int32_t index) override;
    // True once the running chapter is past its last page, and while no chapter can run at all.
    bool Update() override;
    // Whether the player may pause or resume: with no chapter or page shown, or on an interactive page.
    bool CanPause() const override;
    int32_t GetCurrentChapter() const { return m_nCurrentChapter; }
    bool IsFinished() const { return m_bFinished; }

private:
    void ReadChapterFile(CString const& name);

    STutorialScreen m_Screen;
    CString m_Folder;
    std::vector<std::unique_ptr<CTutorialChapter>> m_Chapters;
    int32_t m_nCurrentChapter = -1;
    bool m_bFinished = false;
};
