// Tests of the points, vectors and matrices of the 3D code.
#include "engine/core/maths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// A quarter turn, in radians.
float const HalfPi = std::numbers::pi_v<float> / 2.0f;

// The list is read in row order, so Sample below has element (r, c) equal to 4r + c + 1.
CMatrix4<float> MakeMatrix(std::initializer_list<float> elements)
{
    CArray<float> values;
    for (float const value : elements)
    {
        values.push_back(value);
    }
    return CMatrix4<float>(values);
}

// Identity with the given translation in row 3.
CMatrix4<float> Translation(float x, float y, float z)
{
    CMatrix4<float> matrix;
    matrix.SetTranslation(CVector3<float>(x, y, z));
    return matrix;
}

// Element by element, all sixteen, to within a tolerance.
void ExpectNear(CMatrix4<float> const& actual, CMatrix4<float> const& expected, float tolerance)
{
    for (int index = 0; index < 16; ++index)
    {
        EXPECT_NEAR(actual.GetElements()[index], expected.GetElements()[index], tolerance) << "element " << index;
    }
}

// Exact equality of all 16 elements, unlike the matrix operator==, which passes over the fourth
// column.
void ExpectIdentical(CMatrix4<float> const& actual, CMatrix4<float> const& expected)
{
    for (int index = 0; index < 16; ++index)
    {
        EXPECT_EQ(actual.GetElements()[index], expected.GetElements()[index]) << "element " << index;
    }
}

// Each of the four components within the tolerance.
void ExpectNear(CVector4<float> const& actual, CVector4<float> const& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

// A matrix with rotation, scale and translation and no special element, so that
// products in the wrong order or with a transposed operand show.
CMatrix4<float> const Sample = MakeMatrix({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
// Its fourth column is 0, 0, 0, 1, so it is affine and invertible; its inverse is needed below.
CMatrix4<float> const Other = MakeMatrix({2, 0, 1, 0, -1, 3, 0, 0, 0, 1, 1, 0, 4, -2, 5, 1});
} // namespace

TEST(Point, HoldsTwoCoordinatesStartingAtZero)
{
    // Default coordinates are zero.
    CPoint<int> const origin;
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    CPoint<float> const point(1.5f, -2.0f);
    EXPECT_EQ(point.x, 1.5f);
    EXPECT_EQ(point.y, -2.0f);
    EXPECT_EQ(CPoint<int>(3, 4), CPoint<int>(3, 4));
    EXPECT_FALSE(CPoint<int>(3, 4) == CPoint<int>(4, 3));
}

// Integer vectors only store and compare components here.
TEST(Vector, IntegerInstancesAreComponentHolders)
{
    CVector2<short> const size(640, 480);
    CVector4<int> const rectangle(1, 2, 3, 4);
    EXPECT_EQ(size.x, 640);
    EXPECT_EQ(size.y, 480);
    EXPECT_EQ(rectangle.w, 4);
    EXPECT_EQ(CVector3<int>(), CVector3<int>(0, 0, 0));
}

TEST(Vector, DivisionIsComponentByComponent)
{
    // Vector by vector divides each component by its pair; by a scalar, each by that scalar.
    EXPECT_EQ(CVector2<float>(6.0f, 1.0f) / CVector2<float>(3.0f, 4.0f), CVector2<float>(2.0f, 0.25f));
    EXPECT_EQ(CVector3<float>(3.0f, -6.0f, 1.0f) / 2.0f, CVector3<float>(1.5f, -3.0f, 0.5f));
}

TEST(Vector3, LengthAndNormalize)
{
    // A 3-4-5 triangle, so the length is exactly 5; Normalize returns the vector itself.
    CVector3<float> vector(3.0f, 0.0f, 4.0f);
    EXPECT_EQ(vector.GetLength(), 5.0f);
    CVector3<float>& result = vector.Normalize();
    EXPECT_EQ(&result, &vector);
    // The factor 1/5 is applied, not a division by 5: 3 x 0.2f.
    EXPECT_EQ(vector.x, 3.0f * (1.0f / 5.0f));
    EXPECT_FLOAT_EQ(vector.x, 0.6f);
    EXPECT_EQ(vector.y, 0.0f);
    EXPECT_FLOAT_EQ(vector.z, 0.8f);
    EXPECT_FLOAT_EQ(vector.GetLength(), 1.0f);
}

// The zero vector is left as it is.
TEST(Vector3, NormalizeLeavesTheZeroVectorAlone)
{
    CVector3<float> zero;
    zero.Normalize();
    EXPECT_EQ(zero, CVector3<float>(0.0f, 0.0f, 0.0f));
}

TEST(Vector3, TransformsAsAPointWithoutDividingByW)
{
    CVector3<float> point(1.0f, 2.0f, 3.0f);
    // w is taken as 1, so the translation row is added, and the result is not divided by anything.
    point *= Translation(10.0f, 20.0f, 30.0f);
    EXPECT_EQ(point, CVector3<float>(11.0f, 22.0f, 33.0f));

    // x' = x.M0 + y.M4 + z.M8 + M12 and so on; the fourth column never enters.
    CVector3<float> general(1.0f, -1.0f, 2.0f);
    general *= Sample;
    // With Sample: (1, -1, 2) gives 1 - 5 + 18 + 13 = 27 for x, and likewise down the columns.
    EXPECT_EQ(general, CVector3<float>(1 - 5 + 18 + 13, 2 - 6 + 20 + 14, 3 - 7 + 22 + 15));
}

TEST(Vector4, RowVectorTimesMatrix)
{
    // A row vector times the matrix: w adds w times row 3, so 0.5 x 13 = 6.5 in x.
    CVector4<float> const vector(1.0f, -1.0f, 2.0f, 0.5f);
    CVector4<float> const expected(1 - 5 + 18 + 6.5f, 2 - 6 + 20 + 7, 3 - 7 + 22 + 7.5f, 4 - 8 + 24 + 8);
    EXPECT_EQ(vector * Sample, expected);
    CVector4<float> inPlace = vector;
    inPlace *= Sample;
    EXPECT_EQ(inPlace, expected);
}

TEST(Vector4, TimesAThreeByThreeMatrixKeepsW)
{
    // A diagonal of 2 with element (0, 1) set to 1: x' = 2, y' = 1 x 1 + 2 x 2 = 5, z' = 6, and w
    // stays 7.
    CMatrix3<float> matrix(2.0f);
    matrix(0, 1) = 1.0f;
    CVector4<float> vector(1.0f, 2.0f, 3.0f, 7.0f);
    vector *= matrix;
    EXPECT_EQ(vector, CVector4<float>(2.0f, 1.0f + 4.0f, 6.0f, 7.0f));
}

// A row vector times a quarter turn about Z takes X to +Y; the matrix times a column vector uses
// the transpose and gives -Y.
TEST(Matrix4, RowAndColumnConventionsAgainstARotation)
{
    CMatrix4<float> rotation;
    rotation.SetRotationZ(HalfPi);
    CVector4<float> const unitX(1.0f, 0.0f, 0.0f, 0.0f);
    ExpectNear(unitX * rotation, CVector4<float>(0.0f, 1.0f, 0.0f, 0.0f), 1e-6f);
    ExpectNear(rotation * unitX, CVector4<float>(0.0f, -1.0f, 0.0f, 0.0f), 1e-6f);
}

TEST(Matrix4, Constructors)
{
    // Default gives the identity and a scalar gives that value on the diagonal.
    CMatrix4<float> const identity;
    CMatrix4<float> const diagonal(3.0f);
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_EQ(identity(row, column), row == column ? 1.0f : 0.0f);
            EXPECT_EQ(diagonal(row, column), row == column ? 3.0f : 0.0f);
            // The array is taken in row order: element (r, c) at 4r + c.
            EXPECT_EQ(Sample(row, column), static_cast<float>(4 * row + column + 1));
        }
    }
    CMatrix4<float> const fromRows(CVector4<float>(1, 2, 3, 4), CVector4<float>(5, 6, 7, 8),
                                   CVector4<float>(9, 10, 11, 12), CVector4<float>(13, 14, 15, 16));
    ExpectIdentical(fromRows, Sample);
    // The matrix holds its 16 floats and nothing more.
    EXPECT_EQ(sizeof(CMatrix4<float>), 16 * sizeof(float));
}

TEST(Matrix4, AShortArrayFillsOnlyItsElements)
{
    // A short list fills only the first elements in row order; the rest keep the identity.
    CMatrix4<float> const partial = MakeMatrix({5, 6, 7});
    CMatrix4<float> expected;
    expected(0, 0) = 5.0f;
    expected(0, 1) = 6.0f;
    expected(0, 2) = 7.0f;
    ExpectIdentical(partial, expected);

    CArray<float> longer;
    for (int index = 0; index < 20; ++index)
    {
        longer.push_back(static_cast<float>(index + 1));
    }
    // Of 20 values only the first 16 are taken, giving Sample.
    ExpectIdentical(CMatrix4<float>(longer), Sample);
}

// The tables set sine terms in (1, 2) for X, (2, 0) for Y and (0, 1) for Z, the negated sine
// opposite; the fourth row and column are those of the identity.
TEST(Matrix4, RotationsHaveTheLeftHandedLayout)
{
    float const angle = 0.3f;
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    struct SCase
    {
        char const* axis;
        void (CMatrix4<float>::*set4)(float);
        void (CMatrix3<float>::*set3)(float);
        float rows[9];
    };
    SCase const cases[] = {
        {"X", &CMatrix4<float>::SetRotationX, &CMatrix3<float>::SetRotationX, {1, 0, 0, 0, c, s, 0, -s, c}},
        {"Y", &CMatrix4<float>::SetRotationY, &CMatrix3<float>::SetRotationY, {c, 0, -s, 0, 1, 0, s, 0, c}},
        {"Z", &CMatrix4<float>::SetRotationZ, &CMatrix3<float>::SetRotationZ, {c, s, 0, -s, c, 0, 0, 0, 1}},
    };
    for (SCase const& rotation : cases)
    {
        // Everything is overwritten, whatever the matrix held.
        CMatrix4<float> four = Sample;
        (four.*rotation.set4)(angle);
        // A diagonal of 9 shows that every element is overwritten.
        CMatrix3<float> three(9.0f);
        (three.*rotation.set3)(angle);
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                float const expected =
                    (row < 3 && column < 3) ? rotation.rows[3 * row + column] : (row == column ? 1.0f : 0.0f);
                EXPECT_EQ(four(row, column), expected) << rotation.axis << " " << row << "," << column;
                if (row < 3 && column < 3)
                {
                    EXPECT_EQ(three(row, column), expected) << rotation.axis << " " << row << "," << column;
                }
            }
        }
    }
}

TEST(Matrix4, SetTranslationKeepsTheRotationAndSetsTheHomogeneousOne)
{
    CMatrix4<float> matrix;
    matrix.SetRotationY(0.7f);
    // Element (3, 3) is cleared first, to show that SetTranslation writes the homogeneous 1 and
    // not only the translation.
    matrix(3, 3) = 0.0f;
    CMatrix4<float> const rotation = matrix;
    matrix.SetTranslation(CVector3<float>(4.0f, 5.0f, 6.0f));
    // The first 12 elements, rows 0 to 2, keep the rotation.
    for (int index = 0; index < 12; ++index)
    {
        EXPECT_EQ(matrix.GetElements()[index], rotation.GetElements()[index]);
    }
    EXPECT_EQ(matrix.GetRow(3), CVector4<float>(4.0f, 5.0f, 6.0f, 1.0f));
}

TEST(Matrix4, ProductIsThisTimesTheOther)
{
    // Row r of the result is row r of the left operand times the right one.
    CMatrix4<float> expected(0.0f);
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
            {
                sum = sum + Sample(row, k) * Other(k, column);
            }
            expected(row, column) = sum;
        }
    }
    ExpectIdentical(Sample * Other, expected);
    CMatrix4<float> inPlace = Sample;
    inPlace *= Other;
    ExpectIdentical(inPlace, expected);

    // Applying a translation and then a rotation moves the translated point.
    CVector4<float> const origin(0.0f, 0.0f, 0.0f, 1.0f);
    CMatrix4<float> rotation;
    rotation.SetRotationZ(HalfPi);
    // The origin is first moved to (1, 0, 0), then turned a quarter about Z to (0, 1, 0).
    ExpectNear(origin * (Translation(1.0f, 0.0f, 0.0f) * rotation), CVector4<float>(0.0f, 1.0f, 0.0f, 1.0f), 1e-6f);
}

TEST(Matrix4, MultiplyingByItselfSquares)
{
    CMatrix4<float> matrix = Sample;
    // The left operand is also the right one, and the result must still be the square.
    matrix *= matrix;
    ExpectIdentical(matrix, Sample * Sample);
}

TEST(Matrix4, TimesAThreeByThreeMatrixLeavesTheTranslationRow)
{
    CMatrix3<float> rotation;
    rotation.SetRotationX(0.4f);
    CMatrix4<float> matrix = Sample;
    // Each of rows 0 to 2 is multiplied as a vector by the 3x3 rotation, keeping its fourth
    // element; row 3, the translation, is untouched.
    matrix *= rotation;
    for (int row = 0; row < 3; ++row)
    {
        CVector4<float> expected = Sample.GetRow(row);
        expected *= rotation;
        EXPECT_EQ(matrix.GetRow(row), expected) << row;
        EXPECT_EQ(matrix(row, 3), Sample(row, 3)) << row;
    }
    EXPECT_EQ(matrix.GetRow(3), Sample.GetRow(3));
}

TEST(Matrix4, ScalarProductAndColumns)
{
    // A scalar product scales all 16 elements.
    CMatrix4<float> const doubled = Sample * 2.0f;
    for (int index = 0; index < 16; ++index)
    {
        EXPECT_EQ(doubled.GetElements()[index], 2.0f * static_cast<float>(index + 1));
    }
    // Column 1 is the second element of each row.
    EXPECT_EQ(Sample.GetColumn(1), CVector4<float>(2, 6, 10, 14));

    CMatrix4<float> affine;
    affine.SetRotationY(1.1f);
    affine.SetTranslation(CVector3<float>(7.0f, 8.0f, 9.0f));
    // Rotation and then translation leave the fourth column as 0, 0, 0, 1.
    EXPECT_EQ(affine.GetColumn(3), CVector4<float>(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST(Matrix4, WorldRotationsComeAfterAndTheLocalOneBefore)
{
    float const angle = 0.35f;
    struct SCase
    {
        char const* name;
        void (CMatrix4<float>::*rotate)(float);
        void (CMatrix4<float>::*set)(float);
        bool before;
    };
    // World rotations multiply on the right, Sample times R, and the local one on the left, R
    // times Sample; only Y is given a local form here.
    SCase const cases[] = {
        {"RotateWorldX", &CMatrix4<float>::RotateWorldX, &CMatrix4<float>::SetRotationX, false},
        {"RotateWorldY", &CMatrix4<float>::RotateWorldY, &CMatrix4<float>::SetRotationY, false},
        {"RotateWorldZ", &CMatrix4<float>::RotateWorldZ, &CMatrix4<float>::SetRotationZ, false},
        {"RotateLocalY", &CMatrix4<float>::RotateLocalY, &CMatrix4<float>::SetRotationY, true},
    };
    for (SCase const& rotation : cases)
    {
        CMatrix4<float> matrix = Sample;
        (matrix.*rotation.rotate)(angle);
        CMatrix4<float> r;
        (r.*rotation.set)(angle);
        SCOPED_TRACE(rotation.name);
        ExpectIdentical(matrix, rotation.before ? r * Sample : Sample * r);
    }
}

TEST(Matrix4, WorldRotationTurnsTheTranslationAndTheLocalOneKeepsIt)
{
    // With the rotation on the left, row 3 of the result is row 3 of R, (0, 0, 0, 1), times the
    // translation: the translation row unchanged.
    CMatrix4<float> local = Translation(1.0f, 2.0f, 3.0f);
    local.RotateLocalY(0.9f);
    EXPECT_EQ(local.GetRow(3), CVector4<float>(1.0f, 2.0f, 3.0f, 1.0f));

    CMatrix4<float> world = Translation(1.0f, 2.0f, 3.0f);
    // At a quarter turn c is 0 and s is 1, so (1, 2, 3) becomes (3, 2, -1).
    world.RotateWorldY(HalfPi);
    // Row 3 times RotationY: (x.c + z.s, y, -x.s + z.c).
    ExpectNear(world.GetRow(3), CVector4<float>(3.0f, 2.0f, -1.0f, 1.0f), 1e-6f);
}

TEST(Matrix4, WorldRotationThereAndBackRestores)
{
    // A rotation and its opposite restore the matrix within rounding.
    CMatrix4<float> matrix = Other;
    matrix.RotateWorldY(0.8f);
    matrix.RotateWorldY(-0.8f);
    ExpectNear(matrix, Other, 1e-5f);
}

TEST(Matrix4, TranslateWorldAndScaleMultiplyOnTheRight)
{
    CMatrix4<float> translated = Other;
    translated.TranslateWorld(1.0f, -2.0f, 3.0f);
    // TranslateWorld multiplies on the right by a translation matrix.
    ExpectIdentical(translated, Other * Translation(1.0f, -2.0f, 3.0f));

    CMatrix4<float> scaled = Other;
    scaled.Scale(2.0f, 3.0f, 0.5f);
    // Scale multiplies on the right by a diagonal scaling, so each column is scaled: Other's row 3
    // (4, -2, 5, 1) becomes (8, -6, 2.5, 1).
    CMatrix4<float> scaling;
    scaling(0, 0) = 2.0f;
    scaling(1, 1) = 3.0f;
    scaling(2, 2) = 0.5f;
    ExpectIdentical(scaled, Other * scaling);
    // The translation row is scaled too, its w is not.
    EXPECT_EQ(scaled.GetRow(3), CVector4<float>(8.0f, -6.0f, 2.5f, 1.0f));
}

TEST(Matrix4, Invert)
{
    // A pure translation inverts to its negation, exactly.
    CMatrix4<float> translation = Translation(1.0f, 2.0f, 3.0f);
    translation.Invert();
    ExpectIdentical(translation, Translation(-1.0f, -2.0f, -3.0f));

    // A matrix that cannot be inverted becomes the identity.
    CMatrix4<float> zero(0.0f);
    zero.Invert();
    ExpectIdentical(zero, CMatrix4<float>());

    // Rows 1 and 2 of Sample are in arithmetic progression with row 0: singular.
    CMatrix4<float> singular = Sample;
    singular.Invert();
    ExpectIdentical(singular, CMatrix4<float>());

    CMatrix4<float> inverse = Other;
    inverse.Invert();
    // Other times its inverse is the identity within rounding.
    ExpectNear(Other * inverse, CMatrix4<float>(), 1e-6f);
}

TEST(Matrix4, EqualityIgnoresTheFourthColumn)
{
    // Changing each element in turn, only a change in column 3, indices 3, 7, 11 and 15, still
    // compares equal.
    for (int index = 0; index < 16; ++index)
    {
        CMatrix4<float> changed = Sample;
        changed.GetElements()[index] += 0.5f;
        bool const fourthColumn = index % 4 == 3;
        EXPECT_EQ(changed == Sample, fourthColumn) << "element " << index;
    }
}

TEST(Matrix4, NotANumberIsNeverEqual)
{
    // A NaN in a compared element makes the matrix unequal even to itself, while a NaN in the
    // fourth column is passed over.
    CMatrix4<float> withNan;
    withNan(2, 1) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(withNan == withNan);

    CMatrix4<float> nanInFourthColumn;
    nanInFourthColumn(2, 3) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(nanInFourthColumn == nanInFourthColumn);
}
