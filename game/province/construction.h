// CConstruction: a colony, building or unit being made in a province; the province lists the ones under way.
#pragma once

#include <cstdint>

#include "engine/data/keywordids.h"
#include "game/province/selectable.h"

class CBuilding;
class CCountryTag;
class CProvince;

class CConstruction
{
public:
    virtual ~CConstruction() = default;

    // The keyword of the kind: KEYWORD_COLONY_CONSTRUCTION, KEYWORD_BUILDING_CONSTRUCTION, ...
    virtual int32_t GetType() const = 0;
    // Units under way are military; colonies and buildings are not.
    virtual bool IsMilitary() const = 0;
    virtual CToolTip GetToolTip(CProvince* pProvince) const = 0;
    // The construction goes on for another country (a province changed hands, a tag was exchanged).
    virtual void SetCountry(CCountryTag const& tag) = 0;
    // Tells the construction that it exists again after a game was loaded.
    virtual void OnCreation() {}
    // The building a building construction makes; null for every other kind.
    virtual CBuilding const* GetBuilding() const { return nullptr; }
};

// A colony being settled. It adds itself to its country's colonists on their way when the colonist sets
// out and removes itself when it ends.
class CColonyConstruction : public CConstruction
{
public:
    int32_t GetType() const override { return KEYWORD_COLONY_CONSTRUCTION; }
    bool IsMilitary() const override { return false; }
};
