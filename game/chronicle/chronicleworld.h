// TChronicleWorld: what the chronicle's texts read of the world (names, buildings, policies, the player's country),
// and CGameChronicleWorld, which reads them from the current game and the rule databases.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/text.h"
#include "game/country/countrytag.h"

class TChronicleWorld
{
public:
    virtual ~TChronicleWorld() = default;
    // Empty for an id that is no province.
    virtual CString ProvinceName(int32_t province) const = 0;
    // The names joined with ", " and the localised "AND" before the last.
    virtual CString ProvinceList(std::vector<int32_t> const& provinces) const = 0;
    // False for an index that is no building.
    virtual bool IsManufactory(int32_t building) const = 0;
    virtual CString BuildingName(int32_t building) const = 0;
    // The policy's left or right name; empty for an index that is no policy.
    virtual CString PolicyName(int32_t policy, bool left) const = 0;
    // The player's country: its name, the name of its state religion, and whether that religion is of the group
    // "christian".
    virtual CString CountryName() const = 0;
    virtual CString CurrentReligion() const = 0;
    virtual bool IsReligionChristian() const = 0;
};

class CGameChronicleWorld : public TChronicleWorld
{
public:
    explicit CGameChronicleWorld(CCountryTag const& player) : m_Player(player) {}
    CString ProvinceName(int32_t province) const override;
    CString ProvinceList(std::vector<int32_t> const& provinces) const override;
    bool IsManufactory(int32_t building) const override;
    CString BuildingName(int32_t building) const override;
    CString PolicyName(int32_t policy, bool left) const override;
    CString CountryName() const override;
    CString CurrentReligion() const override;
    bool IsReligionChristian() const override;

private:
    CCountryTag m_Player;
};
