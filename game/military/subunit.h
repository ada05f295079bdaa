// Unit types (CSubUnitDefinition) and the regiments and ships of a unit (CSubUnit, CRegiment, CShip).
#pragma once

#include <cstdint>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"

class CProvince;
class CTechnologyGroup;
class CUnit;
class CWriter;

// The category of a unit type: 0 to 2 land, 3 to 6 ships.
enum SubUnitType : int32_t
{
    SUBUNIT_INFANTRY = 0,
    SUBUNIT_CAVALRY = 1,
    SUBUNIT_ARTILLERY = 2,
    SUBUNIT_BIG_SHIP = 3,
    SUBUNIT_LIGHT_SHIP = 4,
    SUBUNIT_GALLEY = 5,
    SUBUNIT_TRANSPORT = 6,
    NO_OF_SUBUNIT_TYPES = 7,
};

// One unit type, read from its unit file.
class CSubUnitDefinition : public CPersistent
{
public:
    // Attribute values from a unit file at or above this are stored as the one below it.
    static constexpr int32_t MAX_ATTRIBUTE = 11;

    CSubUnitDefinition(CString const& name, int32_t index);

    // The key: the unit file's name without extension.
    CString const& GetKey() const { return m_Name; }
    // The localised texts of the key, of the category and of the key followed by "DESCR".
    virtual CString GetName() const;
    virtual CString GetTypeName() const;
    virtual CString GetDescription() const;
    virtual bool IsValid() const { return true; }

    // The statements of a unit file.
    void ReadMember(CReader& reader, int key) override;
    void WriteMembers(CWriter& writer) const override;

    SubUnitType GetType() const { return m_eType; }
    void SetType(SubUnitType type) { m_eType = type; }
    // The null technology group until the unit file names one.
    CTechnologyGroup const* GetTechnologyGroup() const;
    int32_t GetManeuver() const { return m_nManeuver; }
    int32_t GetOffensiveMorale() const { return m_nOffensiveMorale; }
    int32_t GetDefensiveMorale() const { return m_nDefensiveMorale; }
    int32_t GetOffensiveFire() const { return m_nOffensiveFire; }
    int32_t GetDefensiveFire() const { return m_nDefensiveFire; }
    int32_t GetOffensiveShock() const { return m_nOffensiveShock; }
    int32_t GetDefensiveShock() const { return m_nDefensiveShock; }
    int32_t GetHullSize() const { return m_nHullSize; }
    int32_t GetBaseCannons() const { return m_nBaseCannons; }
    int32_t GetSailSpeed() const { return m_nSailSpeed; }
    bool IsRegiment() const { return m_eType < SUBUNIT_BIG_SHIP; }
    bool IsShip() const { return m_eType > SUBUNIT_ARTILLERY; }
    int32_t GetIndex() const { return m_nIndex; }

    // The statement keyword and display key of a category; infantry's outside 0 to 6.
    static char const* GetTypeKeyword(SubUnitType type);
    static char const* GetTypeDisplayKey(SubUnitType type);

private:
    void ReadAttribute(CReader& reader, int32_t& attribute, bool capped);

    CString m_Name;
    SubUnitType m_eType = SUBUNIT_INFANTRY;
    CTechnologyGroup const* m_pTechnologyGroup = nullptr; // not owned; null stands for the null group
    int32_t m_nManeuver = 0;
    int32_t m_nOffensiveMorale = 0;
    int32_t m_nDefensiveMorale = 0;
    int32_t m_nOffensiveFire = 0;
    int32_t m_nDefensiveFire = 0;
    int32_t m_nOffensiveShock = 0;
    int32_t m_nDefensiveShock = 0;
    int32_t m_nHullSize = 0;
    int32_t m_nBaseCannons = 0;
    int32_t m_nSailSpeed = 0;
    int32_t m_nIndex;
};

// The one empty unit type: name "---", index 0, not valid.
class CNullSubUnitDefinition : public CSubUnitDefinition
{
public:
    static CSubUnitDefinition const* GetNullSubUnitDefinition();
    bool IsValid() const override { return false; }

private:
    CNullSubUnitDefinition();
};

// One regiment or ship; registered under its own identity.
class CSubUnit : public CReferenceObject
{
public:
    CSubUnit();
    ~CSubUnit() override;

    virtual CString GetName() const { return m_Name; }
    virtual bool IsRegiment() const { return false; }
    virtual bool IsShip() const { return false; }
    // The strength as the interface shows it: men for a regiment, a percentage for a ship.
    virtual CString GetVisualStrength() const = 0;

    void SetName(CString const& name) { m_Name = name; }
    CSubUnitDefinition const* GetDefinition() const { return m_pDefinition; }
    void SetDefinition(CSubUnitDefinition const* pDefinition);
    CFixedPoint GetStrength() const { return m_Strength; }
    // Kept within 0 and 1.
    void SetStrength(CFixedPoint strength);
    CFixedPoint GetMorale() const { return m_Morale; }
    // Negative morale is stored as 0.
    void SetMorale(CFixedPoint morale);
    // The owner's land morale for a regiment, naval morale for a ship; 1 without an owner.
    virtual CFixedPoint GetDefaultMorale() const;
    // The weight of the sub-unit for the computer opponents: morale as a share of the default (in steps when asked),
    // times strength, times the type's and technology's fire and shock, times the leader's; the first flag and the
    // province change nothing, the cautious flag takes a tenth off.
    virtual CFixedPoint CalcStrengthFactor(bool first, bool moraleSteps, CProvince const* pProvince, bool cautious) const;
    // Men in a full sub-unit: 1000 for a regiment, 1 for a ship.
    virtual CFixedPoint GetSizeModifier() const { return CFixedPoint(1); }
    // One step of recovery: below the maximum, morale gains 0.3 x maximum, never passing it.
    void AdjustMorale(CFixedPoint maximum);
    // Battle losses wait until ApplyDamage.
    void TakeDamage(CFixedPoint strength, CFixedPoint morale);
    bool WillDieFromDamage() const { return m_Strength - m_PendingStrengthLoss < CFixedPoint(0); }
    // Applies the pending losses (each at most what is left) and returns the
    // strength lost times the size modifier.
    CFixedPoint ApplyDamage();
    bool CanFight() const;
    // 1 for a transport, else 0.
    int32_t GetTPC() const;
    // The identity of the enemy ship last fired at; all zero for none.
    CID const& GetLastTarget() const { return m_LastTarget; }
    void SetLastTarget(CID const& target) { m_LastTarget = target; }
    CUnit* GetAIUnit() const { return m_pAIUnit; }
    void SetAIUnit(CUnit* pUnit) { m_pAIUnit = pUnit; }
    CProvince const* GetHome() const { return m_pHome; }
    void SetHome(CProvince const* pHome) { m_pHome = pHome; }
    CCountryTag const& GetCountry() const { return m_Owner; }
    void SetCountry(CCountryTag const& owner) { m_Owner = owner; }
    CUnit* GetUnit() const { return m_pUnit; }
    void SetUnit(CUnit* pUnit) { m_pUnit = pUnit; }
    bool IsMercenary() const { return m_bMercenary != 0; }
    void SetMercenary(bool mercenary) { m_bMercenary = mercenary ? 1 : 0; }

    // The identity, name, home, type, morale, strength and the mercenary mark.
    void WriteMembers(CWriter& writer) const override;
    // An unknown type gives the null type; a home outside the map none.
    void ReadMember(CReader& reader, int key) override;
    // Registers the sub-unit under the identity read, when one was.
    void InitPostRead() override;

private:
    CSubUnitDefinition const* m_pDefinition;
    CFixedPoint m_Strength;
    CFixedPoint m_Morale;
    CProvince const* m_pHome = nullptr;
    CString m_Name;
    CCountryTag m_Owner;
    CFixedPoint m_PendingStrengthLoss;
    CFixedPoint m_PendingMoraleLoss;
    CUnit* m_pUnit = nullptr;   // not owned: the unit owns its sub-units
    CUnit* m_pAIUnit = nullptr; // not owned
    CID m_LastTarget;
    uint8_t m_bMercenary = 0;
};

class CRegiment : public CSubUnit
{
public:
    bool IsRegiment() const override { return true; }
    CFixedPoint GetDefaultMorale() const override;
    CFixedPoint GetSizeModifier() const override { return CFixedPoint(1000); }
    // The men of the regiment's own strength.
    CString GetVisualStrength() const override;
    // The men of any strength, a whole army's sum included: 750, 12,045 or 250K.
    static CString GetVisualStrength(CFixedPoint strength);
};

class CShip : public CSubUnit
{
public:
    bool IsShip() const override { return true; }
    CFixedPoint GetDefaultMorale() const override;
    // The strength as a whole percentage: "75%".
    CString GetVisualStrength() const override;
};
