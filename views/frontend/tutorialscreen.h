// CTutorialScreen: the front end's screen of tutorial chapters, whose buttons set up and launch a chapter's game.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/text.h"
#include "graphics/gui/widgetobservers.h"
#include "views/frontend/frontendview.h"

class CGraphicsSet;
class CGuiObject;
class CPanelWindow;
class CRZ5Gui;
class CTutorial;

// The window "tutorial_panel": eight chapter buttons, each starting the chapter of a fixed number, and a Back button
// to the main menu. A chapter is played as a single-player game of its country, from its saved game in the
// "tutorial" folder or from the tutorial's start date, 1453.5.30.
class CTutorialScreen : public CFrontEndView
{
public:
    static constexpr char const WINDOW[] = "tutorial_panel";
    static constexpr char const BACK_BUTTON[] = "back_button";
    static constexpr char const PLAYER_NAME[] = "Mr Human";
    static constexpr char const SAVE_FOLDER[] = "tutorial";
    // The notice of a saved game that does not load.
    static constexpr char const NOTICE_TYPE[] = "DefaultInfoDialog";
    static constexpr char const NOTICE_TITLE[] = "TUTORIAL_SAVE_FAILED";
    static constexpr char const NOTICE_DESCRIPTION[] = "TUTORIAL_SAVE_FAILED_DESC";
    // The buttons and the chapter number each starts, in the order the screen attaches them.
    struct SChapterButton
    {
        char const* m_pName;
        int32_t m_nChapter;
    };
    static constexpr SChapterButton CHAPTER_BUTTONS[] = {
        {"tutorial_button_1a", 1}, {"tutorial_button_1b", 2}, {"tutorial_button_1c", 3}, {"tutorial_button_1d", 4},
        {"tutorial_button_2a", 6}, {"tutorial_button_2b", 7}, {"tutorial_button_2c", 8}, {"tutorial_button_3a", 5},
    };

    // The chapter number of a button's name; 0 for any other name.
    static int32_t ChapterOfButton(CString const& name);
    // The saved game's name as a base name inside the tutorial folder: what follows the last separator, without
    // control characters; empty when nothing usable is left ("." and ".." included).
    static CString SaveBaseName(CString const& name);

    // The chapters are read from the data folder's "tutorial" folder. Without a GUI root the screen has no window.
    CTutorialScreen(CFrontEnd* pFrontEnd, CRZ5Gui* pGui, CGraphicsSet* pSet);
    ~CTutorialScreen() override;

    void Initialize() override {}
    void Show() override;
    void Hide() override;
    void Update() override {}

    // A chapter button: sets up the chapter's game and launches it.
    void Click(CGuiObject* pObject);
    // Back: the game is no tutorial any more, and the main menu shows.
    void Back();

    CTutorial const& GetTutorial() const { return *m_pTutorial; }
    CPanelWindow const& GetWindow() const { return *m_pWindow; }

private:
    void StartChapter(int32_t number);
    // Loads the chapter's saved game; false when it exists but does not load.
    bool LoadSave(CString const& saveGame);
    void ShowNotice();
    void SetCursor(int32_t cursor) const;

    CRZ5Gui* m_pGui; // not owned
    CGraphicsSet* m_pSet; // not owned
    std::unique_ptr<CPanelWindow> m_pWindow;
    CButtonObserverGlue<CTutorialScreen> m_ClickGlue;
    CButtonObserverGlue<CTutorialScreen> m_BackGlue;
    std::unique_ptr<CTutorial> m_pTutorial;
};
