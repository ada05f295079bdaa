// CSetupBookmarkEntry: a row of the game setup screen's bookmark list, and the bookmark as a set-up command carries it.
#pragma once

#include "game/commands/gamecommand.h"
#include "game/world/bookmark.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"

class CGameSetup;
class CGraphicsSet;
class CGui;

// The bookmark as the select-bookmark command carries it: name and description keys, date and countries.
SBookmarkBlock MakeBookmarkBlock(CBookmark const& bookmark);

// A row of type "bookmark_entry": "title" the bookmark's name, "date" its date's long text, and the "bookmark" button
// that asks the screen for the bookmark. A joined player's rows are disabled.
class CSetupBookmarkEntry : public CStandardlistboxItem
{
public:
    static constexpr char const TITLE[] = "title";
    static constexpr char const DATE[] = "date";
    static constexpr char const BUTTON[] = "bookmark";

    CSetupBookmarkEntry(CGui& gui, CGraphicsSet* pSet, CBookmark const& bookmark, CGameSetup& setup);

    void OnSelected();
    void Disable();
    CBookmark const& GetBookmark() const { return m_Bookmark; }
    // The row's button; null when the row type has none.
    class TButton* GetButton() const;

private:
    CBookmark m_Bookmark;
    CGameSetup* m_pSetup; // the screen that owns the list
    CButtonObserverGlue<CSetupBookmarkEntry> m_SelectGlue;
};
