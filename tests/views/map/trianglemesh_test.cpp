// The item mesh: flat squares merge into rectangles, the others stay alone and come first.
#include <gtest/gtest.h>

#include "views/map/trianglemesh.h"

namespace
{
// Every corner height is h, so the square counts as flat until a test changes one of its corners.
SQuad ItemSquare(int32_t x, int32_t y, float h)
{
    SQuad Q;
    Q.Pixel = CPixel(x, y);
    for (float& f : Q.Heights)
    {
        f = h;
    }
    return Q;
}

TEST(triangle_mesh, AFlatAlignedBlockOfSixteenIsOneRectangle)
{
    std::vector<SQuad> Squares;
    for (int32_t y = 0; y < 4; ++y)
    {
        for (int32_t x = 0; x < 4; ++x)
        {
            Squares.push_back(ItemSquare(x, y, 1.0f));
        }
    }
    CTriangleMesh Mesh(Squares);
    Mesh.Optimize();
    // Sixteen flat squares over cells 0 to 3 on both axes merge into one quad of four vertices and
    // two triangles. Each square reaches half a unit past its cell, so corner 0 sits at (-0.5,
    // -0.5) and corner 2 at (3.5, 3.5).
    ASSERT_EQ(Mesh.GetVertices().size(), 4u);
    EXPECT_EQ(Mesh.GetIndices(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_FLOAT_EQ(Mesh.GetVertices()[0][0], -0.5f);
    EXPECT_FLOAT_EQ(Mesh.GetVertices()[0][2], -0.5f);
    EXPECT_FLOAT_EQ(Mesh.GetVertices()[2][0], 3.5f);
    EXPECT_FLOAT_EQ(Mesh.GetVertices()[2][2], 3.5f);
}

TEST(triangle_mesh, NonFlatSquaresComeFirstAndAlone)
{
    std::vector<SQuad> Squares = {ItemSquare(0, 0, 1.0f), ItemSquare(1, 0, 1.0f)};
    SQuad Sloped = ItemSquare(5, 5, 1.0f);
    // Changing one corner's height makes this square non-flat, so it is not merged with anything.
    Sloped.Heights[2] = 2.0f;
    Squares.push_back(Sloped);
    CTriangleMesh Mesh(Squares);
    Mesh.Optimize();
    // The sloped square, then the merged pair.
    ASSERT_EQ(Mesh.GetVertices().size(), 8u);
    // Its vertices come first: corner 0 is at x 4.5, half a unit before cell 5, and corner 2 keeps
    // the raised height 2.
    EXPECT_FLOAT_EQ(Mesh.GetVertices()[0][0], 4.5f);
    EXPECT_FLOAT_EQ(Mesh.GetVertices()[2][1], 2.0f);
    // Vertices 4 to 7 are the merged pair over cells 0 and 1, whose far edge is at x 1.5; two
    // quads of two triangles each give 12 indices.
    EXPECT_FLOAT_EQ(Mesh.GetVertices()[6][0], 1.5f);
    EXPECT_EQ(Mesh.GetIndices().size(), 12u);
}

TEST(triangle_mesh, NoSquaresNoMesh)
{
    // An empty square list gives no vertices and no indices.
    CTriangleMesh Mesh({});
    Mesh.Optimize();
    EXPECT_TRUE(Mesh.GetVertices().empty());
    EXPECT_TRUE(Mesh.GetIndices().empty());
}
} // namespace
