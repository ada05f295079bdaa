// The rows of the game setup screen's lists of saved games and of the players of a multiplayer lobby.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "game/world/human.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"

class CGameSetup;

// The rows of the list that are of the row class, in the list's order; none without a list.
template <class TRow>
std::vector<TRow*> RowsOfClass(CStandardlistbox const* pList)
{
    std::vector<TRow*> rows;
    if (pList != nullptr)
    {
        for (CStandardlistboxItem* pRow : pList->GetRows())
        {
            if (auto* const pOfClass = dynamic_cast<TRow*>(pRow))
            {
                rows.push_back(pOfClass);
            }
        }
    }
    return rows;
}
class CGraphicsSet;
class CGui;
class CLargefileHandler;
class CCheckBox;
class TButton;

// A row of type "savegameentry" in "save_games_list": "title" the file name cut before its first ".rz5", "date" the
// save's date and "shield" its country, both read from the file's first two statements (a bounded read that leaves
// the file as it is); the "save_game" box picks the save. A shield with a country centres the map on it once the row
// is the chosen one.
class CSavegameItem : public CStandardlistboxItem
{
public:
    static constexpr char const ROW_TYPE[] = "savegameentry";
    static constexpr char const TITLE[] = "title";
    static constexpr char const DATE[] = "date";
    static constexpr char const SHIELD[] = "shield";
    static constexpr char const BOX[] = "save_game";

    // The file's name in the save folder, extension included, and its path.
    CSavegameItem(CGui& gui, CGraphicsSet* pSet, std::string const& fileName, std::string const& path,
                  CGameSetup& setup);
    ~CSavegameItem() override;

    // The title shown for a file name: the name cut before its first ".rz5"; the whole name without one.
    static std::string Title(std::string const& fileName);

    // The shield was clicked, or the save was loaded: a chosen row with a country gives it to the local player and
    // centres the map on its capital; the box is then ticked when it is not.
    void Select() override;
    void SetSelected(bool selected) override { m_bSelected = selected; }
    bool IsSelected() const override { return m_bSelected; }
    std::string const& GetFileName() const { return m_FileName; }
    CCountryTag const& GetCountry() const { return m_Country; }
    CRZ5Date const& GetDate() const { return m_Date; }
    bool IsDated() const { return m_bDated; }
    // The row's check box; null when the row type has none.
    CCheckBox* GetBox() const;

private:
    void OnTicked();

    std::string m_FileName;
    CCountryTag m_Country;
    CRZ5Date m_Date;
    bool m_bDated = false;
    CGameSetup* m_pSetup; // the screen that owns the list
    CButtonObserverGlue<CSavegameItem> m_ShieldGlue;
    CCheckBoxObserverGlue<CSavegameItem> m_BoxGlue;
    bool m_bSelected = false;
};

// A row of "multiplayer_list": a player of the lobby, his "name" (with his country's name once he has one), his
// "player_shield" and the "save_progress" of the save being sent to him. The host's rows of other players are of
// type "multiplayer_entry_server", with "button_kick" and "button_ban". The row owns the save transfer to its player.
class CHumanItem : public CStandardlistboxItem
{
public:
    static constexpr char const ROW_TYPE[] = "multiplayer_entry";
    static constexpr char const SERVER_ROW_TYPE[] = "multiplayer_entry_server";
    static constexpr char const NAME[] = "name";
    static constexpr char const SHIELD[] = "player_shield";
    static constexpr char const PROGRESS[] = "save_progress";
    static constexpr char const KICK[] = "button_kick";
    static constexpr char const BAN[] = "button_ban";

    CHumanItem(CGui& gui, CGraphicsSet* pSet, CHuman const& human, char const* pRowType);
    ~CHumanItem() override;

    // The progress text of a transfer: yellow while it runs, green once the whole file arrived; the percentage
    // truncated.
    static CString ProgressText(float progress, bool done);

    CHuman const& GetHuman() const { return m_Human; }
    // The player took a country: the shield shows it and the name carries its name.
    void SetCountry(CCountryTag const& country);
    // The transfer to this player (owned; the previous one goes) and its progress shown.
    void SetSave(std::unique_ptr<CLargefileHandler> pTransfer);
    CLargefileHandler* GetSave() const { return m_pTransfer.get(); }
    void ShowProgress(float progress, bool done);
    // The row's kick or ban button; null for a row without them.
    TButton* GetButton(char const* pName) const;
    // The shield was clicked: the map centres on the player's country's capital.
    void ShieldClicked();

private:
    CHuman m_Human;
    std::unique_ptr<CLargefileHandler> m_pTransfer;
    CButtonObserverGlue<CHumanItem> m_ShieldGlue;
};
