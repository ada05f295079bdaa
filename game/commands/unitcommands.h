// Unit commands: movement, sieges, organisation, renaming, and actions against natives and colonies. Their own members are written before the common ones.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/reference.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/session/commandmembers.h"
#include "game/commands/gamecommand.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

// The objects the commands refer to by identity.
class CLeader;
class CUnit;
class CSubUnit;

// An army or fleet moves to a province (0: no target); clear replaces its path, else the path is added.
class CMoveOrderCommand : public CGameCommand<CMoveOrderCommand, KEYWORD_MOVE_ORDER, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CMoveOrderCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_UNIT, Self.m_Unit);
        Visit(KEYWORD_PROVINCE, Self.m_nTarget);
        Visit(KEYWORD_LOCATION, Self.m_nLocation);
        Visit.Optional(KEYWORD_CLEAR, Self.m_bClear, Self.m_bClear);
    }

    CMoveOrderCommand() = default;
    // The location is where the unit stands now (-1 for a unit that does not resolve).
    CMoveOrderCommand(CRef<CUnit> const& unit, int32_t target, bool clear);

    CRef<CUnit> const& GetUnit() const { return m_Unit; }
    int32_t GetTarget() const { return m_nTarget; }
    int32_t GetLocation() const { return m_nLocation; }
    bool IsClear() const { return m_bClear; }

    // The unit's owner; none when the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The unit resolves and a path leads from where it stands to the target.
    bool IsValid() const override;
    // Plans from the unit's final destination unless clear, and hands the path over.
    void Execute() override;

private:
    CRef<CUnit> m_Unit;
    int32_t m_nTarget = 0;
    int32_t m_nLocation = -1;
    bool m_bClear = false;
};

// A unit stops.
class CCancelMovementCommand : public CGameCommand<CCancelMovementCommand, KEYWORD_CANCEL_MOVEMENT, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CCancelMovementCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_UNIT, Self.m_Unit);
    }

    CCancelMovementCommand() = default;
    explicit CCancelMovementCommand(CRef<CUnit> const& unit);

    CRef<CUnit> const& GetUnit() const { return m_Unit; }

    // The unit's owner; none when the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The unit resolves.
    bool IsValid() const override;
    // The unit stops where it stands.
    void Execute() override;

private:
    CRef<CUnit> m_Unit;
};

// A besieging unit storms the fort.
class CAssaultCommand : public CGameCommand<CAssaultCommand, KEYWORD_ASSAULT, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CAssaultCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_UNIT, Self.m_Unit);
    }

    CAssaultCommand() = default;
    explicit CAssaultCommand(CRef<CUnit> const& unit);

    CRef<CUnit> const& GetUnit() const { return m_Unit; }

    // The unit's owner; none when the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The unit besieges, and its siege is no assault yet.
    bool IsValid() const override;
    // The siege becomes an assault.
    void Execute() override;

private:
    CRef<CUnit> m_Unit;
};

// A unit is disbanded.
class CDisbandCommand : public CGameCommand<CDisbandCommand, KEYWORD_DISBAND_UNIT, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CDisbandCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_UNIT, Self.m_Unit);
    }

    CDisbandCommand() = default;
    explicit CDisbandCommand(CUnit* pUnit);

    CRef<CUnit> const& GetUnit() const { return m_Unit; }

    // The unit's owner; none when the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The unit resolves to a unit of a country of the game, which may disband it (not in a battle).
    bool IsValid() const override;
    // The unit leaves the world at once; a fleet's leader at sea leaves the country with it.
    void Execute() override;

private:
    CRef<CUnit> m_Unit;
};

// A regiment or ship is disbanded.
class CDisbandRegimentCommand : public CGameCommand<CDisbandRegimentCommand, KEYWORD_DISBAND_REGIMENT, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CDisbandRegimentCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_SUB_UNIT, Self.m_SubUnit);
    }

    CDisbandRegimentCommand() = default;
    explicit CDisbandRegimentCommand(CSubUnit* pSubUnit);

    CRef<CSubUnit> const& GetSubUnit() const { return m_SubUnit; }

    // The owner of the sub-unit's unit; none when the sub-unit does not resolve or has no unit.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The sub-unit belongs to a unit of its own country that neither fights nor besieges.
    bool IsValid() const override;
    // The sub-unit leaves its unit and is destroyed; the unit stays, also when empty.
    void Execute() override;

private:
    CRef<CSubUnit> m_SubUnit;
};

// Units merge into the first of them.
class CMergeCommand : public CGameCommand<CMergeCommand, KEYWORD_MERGE_UNITS, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CMergeCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit.Repeated(KEYWORD_UNIT, Self.m_Units);
    }

    CMergeCommand() = default;
    // One reference per unit, in list order.
    explicit CMergeCommand(CList<CUnit*> const& units);

    CList<CRef<CUnit>> const& GetUnits() const { return m_Units; }

    // The owner of the last listed unit; none when it does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // Every listed unit resolves, none twice, all of one country and one kind
    // (armies or fleets), and the owner may merge them.
    bool IsValid() const override;
    // The first unit that still resolves takes in the others' sub-units,
    // carried armies and better leader; the others leave the world.
    void Execute() override;

private:
    CList<CRef<CUnit>> m_Units;
};

// Units are marked for reinforcement.
class CReinforceCommand : public CGameCommand<CReinforceCommand, KEYWORD_REINFORCE, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CReinforceCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit.Repeated(KEYWORD_UNIT, Self.m_Units);
    }

    CReinforceCommand() = default;
    // One reference per unit, in list order.
    explicit CReinforceCommand(CList<CUnit*> const& units);

    CList<CRef<CUnit>> const& GetUnits() const { return m_Units; }

    // The owner of the last listed unit; none when it does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // Every listed unit resolves, all of one country, and none is in a battle.
    bool IsValid() const override;
    // Nothing: reinforcement comes with the units' monthly update.
    void Execute() override;

private:
    CList<CRef<CUnit>> m_Units;
};

// A regiment or ship moves into the unit of the identity.
class CTransferSubUnitCommand : public CGameCommand<CTransferSubUnitCommand, KEYWORD_TRANSFER_SUBUNIT, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CTransferSubUnitCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_UNIT, Self.m_ReceivingUnit);
        Visit(KEYWORD_SUB_UNIT, Self.m_SubUnit);
        Visit.Optional(KEYWORD_CLIENT_ONLY, Self.m_bClientOnly, Self.m_bClientOnly);
    }

    CTransferSubUnitCommand() = default;
    CTransferSubUnitCommand(CID const& receivingUnit, CSubUnit* pSubUnit, bool clientOnly);

    CID const& GetReceivingUnit() const { return m_ReceivingUnit; }
    CRef<CSubUnit> const& GetSubUnit() const { return m_SubUnit; }
    bool IsClientOnly() const { return m_bClientOnly; }

    // The receiving unit's owner; none when the identity names no unit.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The identity names a unit, the sub-unit resolves, both of one country,
    // and the move is one for every machine (not client only).
    bool IsValid() const override;
    // Moves the sub-unit when the owner's rules allow it (silently nothing
    // otherwise); a unit that was empty then counts as newly arrived.
    void Execute() override;

private:
    CID m_ReceivingUnit;
    CRef<CSubUnit> m_SubUnit;
    bool m_bClientOnly = false;
};

// A unit attacks the natives of its province.
class CAttackNativesCommand : public CGameCommand<CAttackNativesCommand, KEYWORD_ATTACK_NATIVES, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CAttackNativesCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_UNIT, Self.m_Unit);
    }

    CAttackNativesCommand() = default;
    explicit CAttackNativesCommand(CRef<CUnit> const& unit);

    CRef<CUnit> const& GetUnit() const { return m_Unit; }

    // The unit's owner; none when the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The owner may attack the natives where the unit stands.
    bool IsValid() const override;
    // The natives rise in the unit's province.
    void Execute() override;

private:
    CRef<CUnit> m_Unit;
};

// A unit burns an enemy colony.
class CBurnColonyCommand : public CGameCommand<CBurnColonyCommand, KEYWORD_BURN_COLONY, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CBurnColonyCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_UNIT, Self.m_Unit);
    }

    CBurnColonyCommand() = default;
    explicit CBurnColonyCommand(CRef<CUnit> const& unit);

    CRef<CUnit> const& GetUnit() const { return m_Unit; }

    // The unit's owner; none when the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The owner may burn the colony where the unit stands.
    bool IsValid() const override;
    // Badboy for the burner; the colony is left without city, owner or controller.
    void Execute() override;

private:
    CRef<CUnit> m_Unit;
};

// A unit seizes an enemy colony.
class CSeizeColonyCommand : public CGameCommand<CSeizeColonyCommand, KEYWORD_SEIZE_COLONY, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CSeizeColonyCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_UNIT, Self.m_Unit);
    }

    CSeizeColonyCommand() = default;
    explicit CSeizeColonyCommand(CRef<CUnit> const& unit);

    CRef<CUnit> const& GetUnit() const { return m_Unit; }

    // The unit's owner; none when the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The owner may seize the province where the unit stands.
    bool IsValid() const override;
    // Badboy moves from the owner to the seizer (players only); the province changes hands.
    void Execute() override;

private:
    CRef<CUnit> m_Unit;
};

// Whether a name a command carries (a unit's, a sub-unit's, a leader's) is one
// that both written forms and a save keep byte for byte and a text shows as
// written: at most MAX_NAME_LENGTH bytes, none of them a control byte, a double
// quote or one of the text renderer's format codes.
bool IsAcceptableName(CString const& name);
constexpr int32_t MAX_NAME_LENGTH = 64;

// A unit gets a new name.
class CRenameUnitCommand : public CGameCommand<CRenameUnitCommand, KEYWORD_RENAME_UNIT, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CRenameUnitCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_UNIT, Self.m_Unit);
        Visit(KEYWORD_NAME, Self.m_Name);
    }

    CRenameUnitCommand() = default;
    CRenameUnitCommand(CUnit* pUnit, CString const& name);

    CRef<CUnit> const& GetUnit() const { return m_Unit; }
    CString const& GetName() const { return m_Name; }

    // The unit's owner; none when the unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The unit resolves and the name is one a save keeps as it is.
    bool IsValid() const override;
    void Execute() override;

private:
    CRef<CUnit> m_Unit;
    CString m_Name;
};

// A regiment or ship gets a new name.
class CRenameSubUnitCommand : public CGameCommand<CRenameSubUnitCommand, KEYWORD_RENAME_SUB_UNIT, false, EMemberOrder::BEFORE_COMMON>
{
public:
    static constexpr char CLASS_NAME[] = "CRenameSubUnitCommand";

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_SUB_UNIT, Self.m_SubUnit);
        Visit(KEYWORD_NAME, Self.m_Name);
    }

    CRenameSubUnitCommand() = default;
    CRenameSubUnitCommand(CSubUnit* pSubUnit, CString const& name);

    CRef<CSubUnit> const& GetSubUnit() const { return m_SubUnit; }
    CString const& GetName() const { return m_Name; }

    // The sub-unit's owner; none when the sub-unit does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // The sub-unit resolves and the name is one a save keeps as it is.
    bool IsValid() const override;
    void Execute() override;

private:
    CRef<CSubUnit> m_SubUnit;
    CString m_Name;
};
