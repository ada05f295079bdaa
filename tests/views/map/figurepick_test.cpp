// Picking units by their figures without a device: the ray against boxes, placed boxes and the order of the hits.
#include <gtest/gtest.h>

#include <vector>

#include "views/map/figurepick.h"

namespace
{
using figurepick::SRay;

// Fills a ray from its two parts; the direction is not normalised, which the last case below
// relies on.
SRay Ray(CVector3<float> const& Origin, CVector3<float> const& Direction)
{
    SRay Made;
    Made.Origin = Origin;
    Made.Direction = Direction;
    return Made;
}

TEST(FigurePick, ARayEntersABoxWhereItsSlabsOverlap)
{
    // The box spans x and z from -1 to 1 and y from 0 to 4.
    CVector3<float> const Min(-1.0f, 0.0f, -1.0f);
    CVector3<float> const Max(1.0f, 4.0f, 1.0f);
    struct SCase
    {
        char const* pSituation;
        SRay Ray;
        bool bHit;
        float fDistance;
    };
    // Distances count in multiples of the direction: from y = 10 to the top at y = 4 is 6 along
    // (0, -1, 0) but 3 along (0, -2, 0). A ray touching only the edge at x = z = 1 still hits, one
    // starting inside reports 0, and the slanting miss passes x = -1 at y = 5.4, above the top.
    for (SCase const& Case : {
             SCase{"straight down onto the top", Ray({0, 10, 0}, {0, -1, 0}), true, 6.0f},
             SCase{"down through a corner's edge", Ray({1, 10, 1}, {0, -1, 0}), true, 6.0f},
             SCase{"down beside it", Ray({1.5f, 10, 0}, {0, -1, 0}), false, 0.0f},
             SCase{"slanting into the side", Ray({-5, 2, 0}, {1, 0, 0}), true, 4.0f},
             SCase{"slanting over it", Ray({-5, 5, 0}, {1, 0.1f, 0}), false, 0.0f},
             SCase{"from inside", Ray({0, 1, 0}, {0, 0, 1}), true, 0.0f},
             SCase{"away from it", Ray({0, 10, 0}, {0, 1, 0}), false, 0.0f},
             SCase{"a long direction scales the distance", Ray({0, 10, 0}, {0, -2, 0}), true, 3.0f},
         })
    {
        // Starts at -1 so a hit that left the distance unset fails the check.
        float fDistance = -1.0f;
        EXPECT_EQ(figurepick::RayHitsBox(Case.Ray, Min, Max, fDistance), Case.bHit) << Case.pSituation;
        if (Case.bHit)
        {
            EXPECT_FLOAT_EQ(fDistance, Case.fDistance) << Case.pSituation;
        }
    }
}

TEST(FigurePick, APlacedBoxIsTestedWhereItsMatrixPutsIt)
{
    CVector3<float> const Min(-1.0f, 0.0f, -1.0f);
    CVector3<float> const Max(1.0f, 4.0f, 1.0f);
    CMatrix4<float> Placed;
    Placed(0, 0) = 0.5f;
    Placed(1, 1) = 0.5f;
    Placed(2, 2) = 0.5f;
    // Scaled by a half, then moved: the box becomes x 19.5 to 20.5, y 3 to 5, z -7.5 to -6.5.
    Placed.SetTranslation(CVector3<float>(20.0f, 3.0f, -7.0f));
    float fDistance = 0.0f;
    // Scaled by a half: two units high from 3 up, half a unit either side of (20, -7).
    EXPECT_TRUE(figurepick::RayHitsPlacedBox(Ray({20.4f, 10, -7}, {0, -1, 0}), Placed, Min, Max, fDistance));
    // From y = 10 down to the top at y = 5: the distance comes back in world units, not in the
    // box's own scale.
    EXPECT_FLOAT_EQ(fDistance, 5.0f);
    // x = 20.6 lies past the scaled side at 20.5.
    EXPECT_FALSE(figurepick::RayHitsPlacedBox(Ray({20.6f, 10, -7}, {0, -1, 0}), Placed, Min, Max, fDistance));
    EXPECT_FALSE(figurepick::RayHitsPlacedBox(Ray({0, 10, 0}, {0, -1, 0}), Placed, Min, Max, fDistance));
    // A matrix that flattens everything cannot be inverted: nothing is hit.
    CMatrix4<float> Flat = Placed;
    // Zeroing the y scale makes the matrix singular.
    Flat(1, 1) = 0.0f;
    EXPECT_FALSE(figurepick::RayHitsPlacedBox(Ray({20, 10, -7}, {0, -1, 0}), Flat, Min, Max, fDistance));
}

TEST(FigurePick, ArmiesComeBeforeFleetsAndEachKindNearestFirst)
{
    // Stand-ins for units: only their addresses are compared.
    std::vector<int> Units(5);
    auto const Unit = [&Units](size_t i) { return reinterpret_cast<CUnit*>(&Units[i]); };
    std::vector<figurepick::SHit> const Hits = {
        {Unit(0), false, 1.0f}, {Unit(1), true, 9.0f}, {Unit(2), true, 3.0f},
        {Unit(3), false, 0.5f}, {Unit(4), true, 3.0f},
    };
    // Hits with the flag set come first, each group sorted by distance; Unit(2) and Unit(4) tie at
    // 3 and keep their input order.
    std::vector<CUnit*> const Expected = {Unit(2), Unit(4), Unit(1), Unit(3), Unit(0)};
    EXPECT_EQ(figurepick::Order(Hits), Expected);
    // An empty list of hits gives an empty order.
    EXPECT_TRUE(figurepick::Order({}).empty());
}
} // namespace
