// The economy world with borders, cities, colonies, ports and treaties set by hand, for the tests of what a country
// knows of itself and of the ratings that follow from it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "economyfixture.h"
#include "game/diplomacy/diplomacy.h"
#include "game/map/provincetemplate.h"
#include "game/province/ownerarea.h"

namespace economytest
{
class bordered_world : public economy_world
{
protected:
    void TearDown() override
    {
        COwnerArea::CleanupAllOwnerAreas();
        economy_world::TearDown();
    }

    // Both ways, as the map's adjacency tables are.
    void Border(int32_t a, int32_t b)
    {
        m_Templates[static_cast<size_t>(a)]->AddAdjacency(SAdjacency{ADJACENCY_PLAIN, b, 0});
        m_Templates[static_cast<size_t>(b)]->AddAdjacency(SAdjacency{ADJACENCY_PLAIN, a, 0});
    }
    static void City(int32_t id) { Province(id).SetCitySize(CFixedPoint(5000), false, false); }
    static void Colony(int32_t id) { Province(id).SetCitySize(CFixedPoint(300), false, false); }
    static void Port(int32_t id) { Province(id).SetPortFor(1000 + id); }
    // A treaty of the kind between the two, active since 1450.
    template<class TRelation>
    static void Relate(char const* first, char const* second)
    {
        auto pRelation = std::make_unique<TRelation>();
        pRelation->Init(Tag(first), Tag(second), CRZ5Date(1450, 1, 1));
        Game().AccessDiplomacy().AddOwnedActive(std::move(pRelation));
    }
};
} // namespace economytest
