// CHREView: the empire window: the emperor, the electors with the candidates they favour and the player's relations
// with them, and the member princes, rebuilt from the game each time it is shown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/province/selectable.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CButtonStandard;
class CGui;
class CGuiObject;
class CInGameIdler;
class CTextBox;

// One country's shield in the window. Its widgets belong to the GUI root; the entry kills them when it goes.
class CHREMember
{
public:
    CHREMember(CInGameIdler& idler, CCountryTag country, CButtonStandard* pShield);
    virtual ~CHREMember();
    CHREMember(CHREMember const&) = delete;
    CHREMember& operator=(CHREMember const&) = delete;

    virtual void Show();
    virtual void Hide();
    // The country owns a province.
    bool Exists() const;
    // The country's capital lies in the empire.
    bool IsEmpire() const;
    // Selects the country's capital unless it is selected, and centres the map on it.
    void OpenDiplomacy();

    CCountryTag const& GetCountry() const { return m_Country; }
    CButtonStandard* GetShield() const { return m_pShield; }

protected:
    // The widget while the root that made it still holds it; null otherwise.
    CGuiObject* Alive(CGuiObject* pObject) const;
    void Kill(CGuiObject* pObject, CButtonObserver* pObserver);
    CInGameIdler& m_Idler;

private:
    CGui* m_pGui;
    CCountryTag m_Country;
    CButtonStandard* m_pShield;
    CButtonObserverGlue<CHREMember> m_Observer;
};

// An elector: its shield, the shield of the candidate it favours, and (unless it is the player's country) the player's
// relation with it.
class CHREElector : public CHREMember
{
public:
    CHREElector(CInGameIdler& idler, CCountryTag country, CButtonStandard* pShield, CButtonStandard* pVoteShield,
                CTextBox* pRelation);
    ~CHREElector() override;

    void Show() override;
    void Hide() override;
    // The favoured candidate asked again; the relation box shows the player's relation cut toward zero.
    void Update();
    // Selects the candidate's capital and centres the map on it.
    void OpenVoteeDiplomacy();

    CCountryTag const& GetCandidate() const { return m_Candidate; }
    CButtonStandard* GetVoteShield() const { return m_pVoteShield; }
    CTextBox* GetRelationBox() const { return m_pRelation; }

private:
    CButtonStandard* m_pVoteShield;
    CTextBox* m_pRelation;
    CCountryTag m_Candidate;
    CButtonObserverGlue<CHREElector> m_VoteObserver;
};

// The window "hre_window" with "close_button", "emperor_shield" and "emperor_label". A window, widget or position
// type the interface lacks is logged once; without the window or a layout value the entries are not made, so the
// window shows nothing of them.
class CHREView
{
public:
    // Member shields per row.
    static constexpr int32_t nLimes = 15;
    static constexpr char const* SCOPE = interfacenames::HRE_WINDOW;

    explicit CHREView(CInGameIdler& idler);
    ~CHREView();
    CHREView(CHREView const&) = delete;
    CHREView& operator=(CHREView const&) = delete;

    bool IsShown() const { return m_Window.IsShown(); }
    // Rebuilds from the game and shows the window.
    void Show();
    // Hides the window and every entry; the entries stay until the next Show.
    void Hide();
    void Close() { Hide(); }
    // The emperor's shield: acts as a member's click on the emperor.
    void OpenDiplomacy(CGuiObject* pObject);
    // The tooltip of a shield or relation box of the window; empty for anything else.
    CToolTip GetToolTip(CGuiObject* pObject) const;

    int32_t GetRebuilds() const { return m_nRebuilds; }
    CPanelWindow const& GetWindow() const { return m_Window; }
    std::vector<std::unique_ptr<CHREMember>> const& GetMembers() const { return m_Members; }
    std::vector<std::unique_ptr<CHREElector>> const& GetElectors() const { return m_Electors; }

    // Where the member shields go, in order: rows of at most nLimes, each centred as a full row of min(count, nLimes)
    // and starting at the same x; every shield adds the offset, a row break adds the offset's x to y.
    static std::vector<CVector2<int>> MemberPlaces(int32_t count, CVector2<int> position, CVector2<int> offset);
    // The relation as the box shows it (cut toward zero) and as the tooltip shows it (two decimals).
    static CString RelationText(CFixedPoint value);
    static CString RelationTooltipText(CFixedPoint value);

private:
    // The interface's named position; false (logged once) when the interface lacks it.
    bool ReadPosition(char const* pName, CVector2<int>& position) const;
    // Whether the interface has the type; logged once when it does not.
    bool HasType(char const* pName) const;
    void MakeEntries();
    void ShowEmperor();
    void PlaceElectors();
    void PlaceMembers();

    CInGameIdler& m_Idler;
    CPanelWindow m_Window;
    CButtonObserverGlue<CHREView> m_CloseGlue;
    CButtonObserverGlue<CHREView> m_EmperorGlue;
    std::vector<std::unique_ptr<CHREMember>> m_Members;
    std::vector<std::unique_ptr<CHREElector>> m_Electors;
    int32_t m_nRebuilds = 0;
};
