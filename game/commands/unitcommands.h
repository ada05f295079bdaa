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

    CRef<CUnit> const& GetUnit() const { return m_Unit; }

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

    CRef<CSubUnit> const& GetSubUnit() const { return m_SubUnit; }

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

    CList<CRef<CUnit>> const& GetUnits() const { return m_Units; }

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

    CList<CRef<CUnit>> const& GetUnits() const { return m_Units; }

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

    CID const& GetReceivingUnit() const { return m_ReceivingUnit; }
    CRef<CSubUnit> const& GetSubUnit() const { return m_SubUnit; }
    bool IsClientOnly() const { return m_bClientOnly; }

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

    CRef<CUnit> const& GetUnit() const { return m_Unit; }
    CString const& GetName() const { return m_Name; }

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

    CRef<CSubUnit> const& GetSubUnit() const { return m_SubUnit; }
    CString const& GetName() const { return m_Name; }

private:
    CRef<CSubUnit> m_SubUnit;
    CString m_Name;
};
