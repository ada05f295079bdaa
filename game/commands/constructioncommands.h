// Construction and recruitment commands: buildings, recruiting and creating units, and a country's preferred unit types.
#pragma once

#include <cstdint>
#include <memory>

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

class CBuilding;
class CCountry;
class CProvince;
class CSubUnitDefinition;

// A country prefers a unit type of its kind; the type travels as its name.
class CChangePreferedUnit : public CGameCommand<CChangePreferedUnit, KEYWORD_CHANGE_PREFERED_UNIT, false>
{
public:
    static constexpr char CLASS_NAME[] = "CChangePreferedUnit";

    CChangePreferedUnit() = default;
    CChangePreferedUnit(CSubUnitDefinition const* pDefinition, CCountryTag const& country);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit.Optional(KEYWORD_UNIT, !Self.m_UnitType.IsEmpty(), Self.m_UnitType);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    CString const& GetUnitType() const { return m_UnitType; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game and a unit type its technology offers.
    bool IsValid() const override;
    // The country prefers the type of its kind; its regiments and recruits of the old type switch to it.
    void Execute() override;

private:
    CCountryTag m_Country;
    CString m_UnitType;
};

// A building is started in a province; the building travels as its number in the building database.
class CConstructBuildingCommand : public CGameCommand<CConstructBuildingCommand, KEYWORD_CONSTRUCTBUILDING, false>
{
public:
    static constexpr char CLASS_NAME[] = "CConstructBuildingCommand";

    CConstructBuildingCommand() = default;
    CConstructBuildingCommand(CBuilding const* pBuilding, int32_t province);

    // A new command of the same building and province: the copy's tick stamp
    // and identity are those of a command not yet posted.
    std::unique_ptr<CCommand> Clone(CString const& SessionName) const override;

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_BUILDING, Self.m_nBuilding);
        Visit(KEYWORD_PROVINCE, Self.m_nProvince);
    }

    int32_t GetBuilding() const { return m_nBuilding; }
    int32_t GetProvince() const { return m_nProvince; }
    // The province's owner orders and pays; none when the province does not resolve.
    CCountryTag GetActingCountry() const override;
    bool ActsForACountry() const override { return true; }
    // A building of the database, a province of the game with an owner, and no other building under way there.
    bool IsValid() const override;
    // The building construction starts today for the owner, who pays its cost.
    void Execute() override;

private:
    int32_t m_nBuilding = -1;
    int32_t m_nProvince = -1;
};

// A country recruits troops or ships, or hires the mercenaries of a province.
class CConstructUnitCommand : public CGameCommand<CConstructUnitCommand, KEYWORD_BUILDUNIT, false>
{
public:
    static constexpr char CLASS_NAME[] = "CConstructUnitCommand";

    CConstructUnitCommand() = default;
    // A mercenary province of 0 or below means none (-1).
    CConstructUnitCommand(CCountryTag const& country, CSubUnitDefinition const* pDefinition, CID const& unit,
                          CID const& subUnit, int32_t province, int32_t mercenaryProvince);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_PROVINCE, Self.m_nProvince);
        Visit.Optional(KEYWORD_UNIT, !Self.m_UnitType.IsEmpty(), Self.m_UnitType);
        Visit(KEYWORD_ID, Self.m_UnitIdentity);
        Visit(KEYWORD_REGIMENT, Self.m_SubUnitIdentity);
        Visit(KEYWORD_MERCENARY, Self.m_nMercenaryProvince);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    int32_t GetProvince() const { return m_nProvince; }
    CString const& GetUnitType() const { return m_UnitType; }
    CID const& GetUnitIdentity() const { return m_UnitIdentity; }
    CID const& GetSubUnitIdentity() const { return m_SubUnitIdentity; }
    int32_t GetMercenaryProvince() const { return m_nMercenaryProvince; }
    // Mercenaries are hired when the mercenary province is a province (above 0); -1 recruits.
    bool HiresMercenaries() const { return m_nMercenaryProvince > 0; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // Two fresh identities, a unit type and a province of the game; the country owns the province and can
    // pay (the pirates and natives only need the type and a place).
    bool IsValid() const override;
    // Mercenaries are raised at once; recruits are under way until the build time has passed.
    void Execute() override;

private:
    CCountryTag m_Country;
    int32_t m_nProvince = -1;
    CString m_UnitType;
    CID m_UnitIdentity;
    CID m_SubUnitIdentity;
    int32_t m_nMercenaryProvince = -1;
};

// An empty army or fleet is made in a province under the identity carried.
class CCreateUnitCommand : public CGameCommand<CCreateUnitCommand, KEYWORD_CREATE_UNIT, false>
{
public:
    static constexpr char CLASS_NAME[] = "CCreateUnitCommand";

    CCreateUnitCommand() = default;
    CCreateUnitCommand(CCountryTag const& country, CID const& unit, int32_t province, bool navy, bool clientOnly);

    template<class TSelf, class TVisitor>
    static void VisitMembers(TSelf& Self, TVisitor& Visit)
    {
        Visit(KEYWORD_COUNTRY, Self.m_Country);
        Visit(KEYWORD_PROVINCE, Self.m_nProvince);
        Visit(KEYWORD_ID, Self.m_UnitIdentity);
        Visit.Optional(KEYWORD_NAVY, Self.m_bNavy, Self.m_bNavy);
        Visit.Optional(KEYWORD_CLIENT_ONLY, Self.m_bClientOnly, Self.m_bClientOnly);
    }

    CCountryTag const& GetCountry() const { return m_Country; }
    int32_t GetProvince() const { return m_nProvince; }
    CID const& GetUnitIdentity() const { return m_UnitIdentity; }
    bool IsNavy() const { return m_bNavy; }
    bool IsClientOnly() const { return m_bClientOnly; }
    CCountryTag GetActingCountry() const override { return m_Country; }
    bool ActsForACountry() const override { return true; }
    // A country of the game, a province of the game and an identity no object holds yet.
    bool IsValid() const override;
    // An empty army or fleet of the country in the province.
    void Execute() override;

private:
    CCountryTag m_Country;
    int32_t m_nProvince = -1;
    CID m_UnitIdentity;
    bool m_bNavy = false;
    bool m_bClientOnly = false;
};
