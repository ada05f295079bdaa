// Tests of the D3DX matrix inverse and translation.
#include "port/d3d/d3dxmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
D3DXMATRIX MakeMatrix(std::initializer_list<float> elements)
{
    // Values fill the matrix row by row, and any left unsupplied stay 0.
    float values[16] = {};
    int index = 0;
    for (float const value : elements)
    {
        values[index++] = value;
    }
    return D3DXMATRIX(values);
}

bool IsIdentity(D3DXMATRIX const& matrix)
{
    for (unsigned int row = 0; row < 4; ++row)
    {
        for (unsigned int column = 0; column < 4; ++column)
        {
            // The comparison is exact, with no tolerance.
            if (matrix(row, column) != (row == column ? 1.0f : 0.0f))
            {
                return false;
            }
        }
    }
    return true;
}

// The product in double precision, to judge an inverse without the error of a
// single-precision product.
double ProductElement(D3DXMATRIX const& a, D3DXMATRIX const& b, unsigned int row, unsigned int column)
{
    // Each product term is widened to double before summing.
    double sum = 0.0;
    for (unsigned int k = 0; k < 4; ++k)
    {
        sum += static_cast<double>(a(row, k)) * static_cast<double>(b(k, column));
    }
    return sum;
}
} // namespace

TEST(D3DXMatrix, ElementRowAndColumnAreAtFourRowPlusColumn)
{
    D3DXMATRIX matrix;
    // Element (row, column) sits at index 4*row + column, so (2, 1) is index 9. In the 1-based
    // field names it is _32.
    matrix(2, 1) = 7.0f;
    float const* const elements = matrix;
    EXPECT_EQ(elements[9], 7.0f);
    EXPECT_EQ(matrix._32, 7.0f);
    EXPECT_EQ(sizeof(D3DXMATRIX), 16 * sizeof(float));
}

TEST(D3DXMatrixTranslation, WritesTheIdentityWithTheOffsetInRowThree)
{
    // Prefilling every element with 9 shows that the translation overwrites all sixteen.
    D3DXMATRIX matrix = MakeMatrix({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    EXPECT_EQ(D3DXMatrixTranslation(&matrix, 1.5f, -2.0f, 3.25f), &matrix);
    float const expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1.5f, -2.0f, 3.25f, 1};
    float const* const elements = matrix;
    for (int index = 0; index < 16; ++index)
    {
        EXPECT_EQ(elements[index], expected[index]) << "element " << index;
    }
}

TEST(D3DXMatrixInverse, TranslationInvertsToTheOppositeTranslation)
{
    D3DXMATRIX translation;
    D3DXMatrixTranslation(&translation, 1.0f, 2.0f, 3.0f);
    D3DXMATRIX inverse;
    float determinant = 0.0f;
    // A translation has determinant 1. Its inverse negates the offset exactly.
    EXPECT_EQ(D3DXMatrixInverse(&inverse, &determinant, &translation), &inverse);
    EXPECT_EQ(determinant, 1.0f);

    D3DXMATRIX expected;
    D3DXMatrixTranslation(&expected, -1.0f, -2.0f, -3.0f);
    for (unsigned int row = 0; row < 4; ++row)
    {
        for (unsigned int column = 0; column < 4; ++column)
        {
            EXPECT_EQ(inverse(row, column), expected(row, column)) << row << "," << column;
        }
    }
}

TEST(D3DXMatrixInverse, DiagonalInvertsElementByElement)
{
    D3DXMATRIX const diagonal = MakeMatrix({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0.5f});
    D3DXMATRIX inverse;
    float determinant = 0.0f;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &diagonal), nullptr);
    // The determinant of a diagonal matrix is the product 2*4*8*0.5 = 32. Each diagonal element of
    // the inverse is the reciprocal.
    EXPECT_EQ(determinant, 32.0f);
    EXPECT_EQ(inverse(0, 0), 0.5f);
    EXPECT_EQ(inverse(1, 1), 0.25f);
    EXPECT_EQ(inverse(2, 2), 0.125f);
    EXPECT_EQ(inverse(3, 3), 2.0f);
    EXPECT_EQ(inverse(0, 1), 0.0f);
    EXPECT_EQ(inverse(3, 0), 0.0f);
}

TEST(D3DXMatrixInverse, GeneralMatrixTimesItsInverseIsTheIdentity)
{
    D3DXMATRIX const matrix = MakeMatrix({4, 7, 2, 3, 0, 5, -1, 2, 3, 1, 6, -2, 1, -3, 2, 7});
    D3DXMATRIX inverse;
    float determinant = 0.0f;
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &determinant, &matrix), &inverse);
    // The determinant of these integers by expansion along the first row; every
    // partial result is an exact float.
    EXPECT_EQ(determinant, 623.0f);
    for (unsigned int row = 0; row < 4; ++row)
    {
        for (unsigned int column = 0; column < 4; ++column)
        {
            // Both products are checked in double precision against the identity, to within 1e-5.
            EXPECT_NEAR(ProductElement(matrix, inverse, row, column), row == column ? 1.0 : 0.0, 1e-5)
                << row << "," << column;
            EXPECT_NEAR(ProductElement(inverse, matrix, row, column), row == column ? 1.0 : 0.0, 1e-5)
                << row << "," << column;
        }
    }
}

TEST(D3DXMatrixInverse, InPlaceGivesTheSameResultAsASeparateOutput)
{
    D3DXMATRIX const matrix = MakeMatrix({0.5f, 1, 0, 2, -1, 3, 0.25f, 0, 2, 0, 1, 1, 7, -2, 3, 1});
    D3DXMATRIX separate;
    float separateDeterminant = 0.0f;
    D3DXMatrixInverse(&separate, &separateDeterminant, &matrix);

    D3DXMATRIX inPlace = matrix;
    float inPlaceDeterminant = 0.0f;
    // The in-place result must match the separate output bit for bit, as must the determinant.
    EXPECT_EQ(D3DXMatrixInverse(&inPlace, &inPlaceDeterminant, &inPlace), &inPlace);
    EXPECT_EQ(inPlaceDeterminant, separateDeterminant);
    for (unsigned int row = 0; row < 4; ++row)
    {
        for (unsigned int column = 0; column < 4; ++column)
        {
            EXPECT_EQ(inPlace(row, column), separate(row, column)) << row << "," << column;
        }
    }
}

TEST(D3DXMatrixInverse, SingularMatricesGiveTheIdentityAndNull)
{
    struct SCase
    {
        char const* name;
        D3DXMATRIX matrix;
    };
    // The four singular inputs are the zero matrix, rows 0 and 2 equal, column 1 all zero, and a
    // zero third diagonal element.
    SCase const cases[] = {
        {"zeros", D3DXMATRIX()},
        {"two equal rows", MakeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 0, 0, 0, 1})},
        {"a zero column", MakeMatrix({1, 0, 3, 4, 5, 0, 7, 8, 2, 0, 1, 4, 9, 0, 0, 1})},
        {"a projection onto a plane", MakeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
    };
    for (SCase const& singular : cases)
    {
        // The preset 9s and 5 prove the call rewrites both outputs: the determinant to 0 and the
        // matrix to the identity.
        D3DXMATRIX out = MakeMatrix({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        float determinant = 5.0f;
        EXPECT_EQ(D3DXMatrixInverse(&out, &determinant, &singular.matrix), nullptr) << singular.name;
        EXPECT_EQ(determinant, 0.0f) << singular.name;
        EXPECT_TRUE(IsIdentity(out)) << singular.name;
    }
}

TEST(D3DXMatrixInverse, TheDeterminantPointerMayBeNull)
{
    D3DXMATRIX matrix;
    D3DXMatrixTranslation(&matrix, 4.0f, 5.0f, 6.0f);
    // With a null determinant pointer the in-place inverse still works, and the offset 4 becomes
    // -4 at (3, 0).
    EXPECT_EQ(D3DXMatrixInverse(&matrix, nullptr, &matrix), &matrix);
    EXPECT_EQ(matrix(3, 0), -4.0f);

    D3DXMATRIX zeros;
    // A singular input with a null determinant pointer still yields null and the identity.
    EXPECT_EQ(D3DXMatrixInverse(&zeros, nullptr, &zeros), nullptr);
    EXPECT_TRUE(IsIdentity(zeros));
}
