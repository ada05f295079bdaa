// The rows of the outliner's list: a title per group and one row kind per group, each showing its subject's name and
// one short state, kept current by Update, naming its own widgets and taking the player to its subject on a click.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "game/country/countrytag.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"

class CCenterOfTrade;
class CCombat;
class CConstruction;
class CGuiObject;
class CInGameIdler;
class CInstantTextBox;
class CProvince;
class CRZIcon;
class CSiegeCombat;
class CUnit;
class TButton;

// The outliner's groups; 0 holds the title rows. In the settings list 15 stands for the open panel.
enum EOutLinerMemberType : int32_t
{
    OUTLINER_TITLE = 0,
    PROVINCES = 1,
    SIEGES = 2,
    ENEMY_SIEGES = 3,
    COMBATS = 4,
    ARMY_RECRUITMENTS = 5,
    NAVY_RECRUITMENTS = 6,
    COLONISTS_ENROUTE = 7,
    BUILDING_CONSTRUCTIONS = 8,
    MISSIONARY_CONSTRUCTIONS = 9,
    COTS = 10,
    NAVAL_COMBAT = 11,
    ARMIES = 12,
    NAVIES = 13,
    COLONIES = 14,
    NO_OF_OUTLINER_TYPES = 15,
};

namespace outlinerrows
{
// The scope every row's window carries; the tooltip dispatch routes widgets of that scope to the outliner.
inline constexpr char SCOPE[] = "outliner";
// The window type a group's rows are made from (the titles' for 0); empty for a number outside 0 to 14.
char const* WindowType(int32_t nType);
// The group's title key; null for a number outside 1 to 14.
char const* TitleKey(int32_t nType);
// The unit reference type that stands for no unit.
inline constexpr uint32_t NO_UNIT_TYPE = 65534;
// Siege progress in percent for a siege result: result x 12 / 96 x 100, at most 100.
CString SiegeProgress(int32_t nResult);
// " §G" A "§W - §R" D "§W" when the player attacks, else the colours swapped; the attacker always first.
CString BattleText(CString const& Attacker, CString const& Defender, bool bPlayerAttacks);
// L, or L "(+" E ")" while merchants are on their way.
CString MerchantText(int32_t nLevel, int32_t nEnroute);
// The days as a number followed by "d".
CString DaysText(int32_t nDays);
// The unit's name, followed by "(§Y" G "§W) " when it is in control group G (0 or more).
CString UnitName(CString const& Name, int32_t nGroup);
} // namespace outlinerrows

// One row: a list row made from its window type whose window carries the scope "outliner".
class COutLinerMember : public CStandardlistboxItem
{
public:
    COutLinerMember(CInGameIdler& Idler, char const* pWindowType);
    COutLinerMember(COutLinerMember const&) = delete;
    COutLinerMember& operator=(COutLinerMember const&) = delete;
    ~COutLinerMember() override;

    // Brings the shown state up to date; called by the outliner every frame for the rows it keeps.
    void Update() override = 0;
    using CStandardlistboxItem::Update;
    virtual EOutLinerMemberType GetType() const = 0;
    // The row's tooltip for one of its widgets; the texts are the row kinds' own, empty here.
    virtual CToolTip GetTooltip(CGuiObject* pObject) const;
    // Whether the object is one of the row's widgets.
    virtual bool HasGuiObject(CGuiObject* pObject) const;
    // The subject province (null for title, army and fleet rows, and when the province no longer resolves).
    virtual CProvince* GetProvince() const { return nullptr; }
    // The click on the row's surface.
    virtual void OnClick() {}

    // The row's widgets by name; null (logged once) when the row's window lacks it.
    CInstantTextBox* Text(char const* pName) const;
    CRZIcon* Icon(char const* pName) const;
    TButton* Button(char const* pName) const;
    CGuiObject* Widget(char const* pName) const;

protected:
    // Sets a text box's text when the window has it.
    void SetText(char const* pName, CString const& Text) const;
    void ShowIcon(char const* pName, bool bShown) const;
    // The widgets the kind claims beyond "entry_text" and "outliner_standard".
    virtual std::vector<char const*> OwnWidgets() const { return {}; }
    CInGameIdler& Idler() const { return *m_pIdler; }

private:
    void ReportMissing(char const* pName) const;

    CInGameIdler* m_pIdler;
    std::string m_WindowType;
};

// The title row heading a group.
class CTitleMember : public COutLinerMember
{
public:
    CTitleMember(CInGameIdler& Idler, EOutLinerMemberType eGroup);
    void Update() override {}
    EOutLinerMemberType GetType() const override { return OUTLINER_TITLE; }
    EOutLinerMemberType GetMemberType() const { return m_eGroup; }
    // The localised title of a group 1 to 14; empty for any other number.
    static CString GetName(int32_t nType);

private:
    EOutLinerMemberType m_eGroup;
};

// The rows kept by a province: the province's identity, resolved every time it is read, and the click glue.
class CProvinceKeyedMember : public COutLinerMember
{
public:
    CProvinceKeyedMember(CInGameIdler& Idler, char const* pWindowType, CProvince* pProvince);
    ~CProvinceKeyedMember() override;
    CProvince* GetProvince() const override;
    int32_t GetProvinceID() const { return m_nProvince; }

protected:
    // The province's name into "entry_text".
    void ShowProvinceName() const;

private:
    void Clicked() { OnClick(); }

    int32_t m_nProvince;
    CButtonObserverGlue<CProvinceKeyedMember> m_ClickGlue;
};

// A province the player owns: its name, the occupier's flag and whether it is besieged.
class CProvinceMember : public CProvinceKeyedMember
{
public:
    CProvinceMember(CInGameIdler& Idler, CProvince* pProvince);
    void Update() override;
    void Show() override;
    EOutLinerMemberType GetType() const override { return PROVINCES; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
    void OnClick() override;

protected:
    CProvinceMember(CInGameIdler& Idler, CProvince* pProvince, bool bColony);
    std::vector<char const*> OwnWidgets() const override { return {"occupied", "siege"}; }
    // The occupier's flag when the controller changed since it was last shown.
    void ShowOccupier(CProvince const& Province);

private:
    void Refresh();
    CCountryTag m_LastOccupier;
};

// A colony of the player: its name and its level, or the occupier's flag.
class CColonyMember : public CProvinceMember
{
public:
    CColonyMember(CInGameIdler& Idler, CProvince* pProvince);
    void Update() override;
    void Show() override;
    EOutLinerMemberType GetType() const override { return COLONIES; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
};

// A siege: the player's own (green) or one of the player's provinces (red), shown as progress in percent.
class CSiegeMember : public CProvinceKeyedMember
{
public:
    CSiegeMember(CInGameIdler& Idler, CProvince* pProvince);
    void Update() override;
    EOutLinerMemberType GetType() const override { return SIEGES; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
    void OnClick() override;
    // The province's siege; null when it has none or its battle there is of another class.
    std::shared_ptr<CSiegeCombat> GetSiege() const;
    int32_t GetShownResult() const { return m_nResult; }

protected:
    CSiegeMember(CInGameIdler& Idler, CProvince* pProvince, bool bEnemy);
    std::vector<char const*> OwnWidgets() const override { return {"info_text", "siege_status"}; }

private:
    void ShowResult();
    bool m_bEnemy;
    int32_t m_nResult = 0;
};

class CEnemySiegeMember : public CSiegeMember
{
public:
    CEnemySiegeMember(CInGameIdler& Idler, CProvince* pProvince);
    EOutLinerMemberType GetType() const override { return ENEMY_SIEGES; }
};

// A battle of the player: both sides' strengths (land) or ship counts (naval), the player's side in green.
class CCombatMember : public CProvinceKeyedMember
{
public:
    CCombatMember(CInGameIdler& Idler, CProvince* pProvince);
    void Update() override;
    EOutLinerMemberType GetType() const override { return COMBATS; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
    void OnClick() override;
    // The province's field battle; null when there is none.
    std::shared_ptr<CCombat> GetCombat() const;
    bool DoesPlayerAttack() const { return m_bPlayerAttacks; }

protected:
    CCombatMember(CInGameIdler& Idler, CProvince* pProvince, bool bNaval);
    std::vector<char const*> OwnWidgets() const override { return {"info_text"}; }

private:
    // Reads both totals; false when the province has no battle.
    bool ReadTotals(CFixedPoint& Attacker, CFixedPoint& Defender) const;
    void ShowTotals();
    bool m_bNaval;
    CFixedPoint m_Attacker;
    CFixedPoint m_Defender;
    bool m_bPlayerAttacks = false;
};

class CNavalCombatMember : public CCombatMember
{
public:
    CNavalCombatMember(CInGameIdler& Idler, CProvince* pProvince);
    EOutLinerMemberType GetType() const override { return NAVAL_COMBAT; }
};

// A construction under way in a province: the days it still needs.
class CConstructionMember : public CProvinceKeyedMember
{
public:
    void Update() override;
    void OnClick() override;
    // The construction the row reads: the first of its kind in the province's list; null when there is none.
    CConstruction* GetConstruction() const;
    int32_t GetShownDays() const { return m_nDays; }
    // The frame given to "unit_type": the recruited type's number plus 1; 0 for none.
    int32_t GetUnitTypeFrame() const { return m_nUnitFrame; }

protected:
    enum EKind : int32_t
    {
        MILITARY,
        COLONY,
        BUILDING,
        MISSIONARY,
    };
    CConstructionMember(CInGameIdler& Idler, char const* pWindowType, CProvince* pProvince, EKind eKind);
    std::vector<char const*> OwnWidgets() const override;
    bool Matches(CConstruction const& Construction) const;
    int32_t DaysLeft(CConstruction const& Construction) const;
    void ShowDays(int32_t nDays);

private:
    EKind m_eKind;
    int32_t m_nDays = 0;
    int32_t m_nUnitFrame = 0;
};

class CArmyConstructionMember : public CConstructionMember
{
public:
    CArmyConstructionMember(CInGameIdler& Idler, CProvince* pProvince);
    EOutLinerMemberType GetType() const override { return ARMY_RECRUITMENTS; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
};

class CNavyConstructionMember : public CConstructionMember
{
public:
    CNavyConstructionMember(CInGameIdler& Idler, CProvince* pProvince);
    EOutLinerMemberType GetType() const override { return NAVY_RECRUITMENTS; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
};

class CColonyConstructionMember : public CConstructionMember
{
public:
    CColonyConstructionMember(CInGameIdler& Idler, CProvince* pProvince);
    EOutLinerMemberType GetType() const override { return COLONISTS_ENROUTE; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
};

class CBuildingConstructionMember : public CConstructionMember
{
public:
    CBuildingConstructionMember(CInGameIdler& Idler, CProvince* pProvince);
    EOutLinerMemberType GetType() const override { return BUILDING_CONSTRUCTIONS; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
};

class CMissionaryConstructionMember : public CConstructionMember
{
public:
    CMissionaryConstructionMember(CInGameIdler& Idler, CProvince* pProvince);
    EOutLinerMemberType GetType() const override { return MISSIONARY_CONSTRUCTIONS; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
};

// A centre of trade where the player has merchants, present or on their way.
class CCenterOfTradeMember : public CProvinceKeyedMember
{
public:
    CCenterOfTradeMember(CInGameIdler& Idler, CProvince* pProvince);
    void Update() override;
    EOutLinerMemberType GetType() const override { return COTS; }
    CToolTip GetTooltip(CGuiObject* pObject) const override;
    void OnClick() override;
    CCenterOfTrade* GetCenterOfTrade() const;

protected:
    std::vector<char const*> OwnWidgets() const override { return {"info_text"}; }

private:
    // Reads the player's level and merchants on their way; false without a centre.
    bool ReadMerchants(int32_t& nLevel, int32_t& nEnroute) const;
    int32_t m_nLevel = 0;
    int32_t m_nEnroute = 0;
};

// An army or fleet of the player, kept by the unit's identity: name and control group, strength or ships, and
// whether it moves.
class CUnitMember : public COutLinerMember
{
public:
    ~CUnitMember() override;
    void Update() override;
    void Show() override;
    void OnClick() override;
    CToolTip GetTooltip(CGuiObject* pObject) const override;
    // The unit the reference resolves to; null when it no longer resolves, names another class or no unit.
    CUnit* GetUnit() const;
    // The name and control group into "entry_text".
    void SetName();

protected:
    CUnitMember(CInGameIdler& Idler, CUnit* pUnit, bool bArmy);
    std::vector<char const*> OwnWidgets() const override;
    void ShowState(CUnit const& Unit, bool bFirst);

private:
    void Clicked() { OnClick(); }

    bool m_bArmy;
    CRef<CUnit> m_Unit;
    CString m_Name;
    int32_t m_nGroup = -1;
    CFixedPoint m_Strength;
    int32_t m_nShips = 0;
    CButtonObserverGlue<CUnitMember> m_ClickGlue;
};

class CArmyMember : public CUnitMember
{
public:
    CArmyMember(CInGameIdler& Idler, CUnit* pUnit);
    EOutLinerMemberType GetType() const override { return ARMIES; }
};

class CNavyMember : public CUnitMember
{
public:
    CNavyMember(CInGameIdler& Idler, CUnit* pUnit);
    EOutLinerMemberType GetType() const override { return NAVIES; }
};
