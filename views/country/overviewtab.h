// COverviewView: the domestic panel's first tab: government, ruler, culture, the diplomatic summary, prestige, rank
// and reputation, the relation list, the empire and curia shields and the modifier icons; the list of vassals the
// player may release (CVassalEntry) and the dialog that confirms a release.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/country/countryview.h"
#include "views/gameui/rz5dialog.h"

class CCountry;
class CFixedWindow;
class CProvince;
class CRZIcon;
class CStaticModifier;
class CRelationCompare;

// One modifier icon of the tab: the icon (the tab's page owns it), the modifier it stands for and when a temporary
// modifier ends (InitTime for one without end).
struct SStaticModifierContainer
{
    CRZIcon* m_pIcon = nullptr;
    CStaticModifier const* m_pModifier = nullptr;
    CRZ5Date m_EndDate;
};

class COverviewView : public CCountryView
{
public:
    static constexpr char SCOPE[] = "country_overview";

    explicit COverviewView(CInGameIdler& idler);
    ~COverviewView() override;

    void Show() override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;
    char const* GetName() const override { return "OVERVIEW"; }

    // The sort buttons: each click turns its order round and lists again.
    void SortByNation();
    void SortByRelation();
    // Shows the empire window, or hides it when shown.
    void ToggleHRE();
    // The vassal list instead of the overview; back to the overview.
    void ShowCreateVassal();
    void BackFromVassal();
    // A release was ordered: the vassal button stays disabled until the country exists.
    void SetVassalPending(CCountryTag const& tag);
    bool IsVassalPending() const;
    CCountryTag const& GetPendingVassal() const { return m_PendingVassal; }

    // What the tab shows, for the interface tooltips and the tests.
    CList<SStaticModifierContainer> const& GetModifierIcons() const { return m_ModifierIcons; }
    // The centred start of a row of n icons step apart around x.
    static int32_t FirstIconX(int32_t nStartX, int32_t nStep, int32_t nIcons);
    // A line of the diplomatic summary as shown: lines without a colour code carry the last one seen.
    static CArray<CString> CarryColours(CString const& wrapped);

private:
    CFixedWindow* Window() const;
    CFixedWindow* VassalWindow() const;
    CCountry* Player() const;
    void WriteValues(CCountry const& country);
    void FillSummary(CCountry const& country);
    void FillRelations(CRelationCompare const& compare);
    void MakeModifierIcons(CCountry const& country);
    void KillModifierIcons();
    void FollowVassalButton(CCountry const& country);
    void Bind(CFixedWindow* pWindow, char const* pWindowName, char const* pButton,
              CButtonObserverGlue<COverviewView>& glue);

    CButtonObserverGlue<COverviewView> m_HREGlue;
    CButtonObserverGlue<COverviewView> m_NationGlue;
    CButtonObserverGlue<COverviewView> m_RelationGlue;
    CButtonObserverGlue<COverviewView> m_VassalGlue;
    CButtonObserverGlue<COverviewView> m_BackGlue;
    bool m_bRelationDescending = true;
    bool m_bNameDescending = false;
    CCountryTag m_PendingVassal;
    float m_fShownPrestige = 0.0f;
    int32_t m_nShownRank = 0;
    CString m_ShownReputation;
    CList<SStaticModifierContainer> m_ModifierIcons;
    // The modifiers counted by the last Show: icons the interface cannot make do not rebuild the tab every frame.
    int32_t m_nShownModifiers = 0;
};

// A row of the vassal list ("domesticpanel_vassal_selection_entry"): the candidate's name and shield, and the
// candidate's cores the player owns and controls.
class CVassalEntry : public CStandardlistboxItem
{
public:
    CVassalEntry(CInGameIdler& idler, CCountryTag const& candidate, COverviewView& tab);
    ~CVassalEntry() override = default;

    // The row's button or name box.
    bool HasGuiObject(CGuiObject const* pObject) const;
    CToolTip GetToolTip() const;
    // The row's button: the confirmation dialog, and the overview again.
    void Select() override;

    CCountryTag const& GetCandidate() const { return m_Candidate; }
    CList<CProvince*> const& GetProvinces() const { return m_Provinces; }
    // "VASSALPROV" and up to three names, or the count through "VASSALPROVNUM".
    static CString ProvincesText(CList<CProvince*> const& provinces);
    // The candidate's cores that the releasing country owns and controls, in core order.
    static CList<CProvince*> ReleasedProvinces(CCountryTag const& candidate, CCountryTag const& releaser);

private:
    CButtonObserverGlue<CVassalEntry> m_SelectGlue;
    CCountryTag m_Candidate;
    CInGameIdler* m_pIdler;
    CList<CProvince*> m_Provinces;
    COverviewView* m_pTab;
};

// Asks to release the candidate as the releasing country's vassal; accepting posts the command.
class CVassalCreationDialog : public CRZ5Dialog
{
public:
    static constexpr char TYPE[] = "DefaultDiplomacyDialog";

    CVassalCreationDialog(CInGameIdler& idler, COverviewView& tab, CCountryTag const& candidate,
                          CCountryTag const& releaser);

    void OnAccept() override;
    // While the candidate does not exist and no release is pending.
    bool IsValid() override;

private:
    CInGameIdler* m_pIdler;
    COverviewView* m_pTab;
    CCountryTag m_Releaser;
    CCountryTag m_Candidate;
};
