// Graphical objects: tree links, absolute matrices, 2D placement and hit tests, 3D matrix operations, modulate colour and the null object.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"

namespace
{
// The screen size 2D objects are placed against; its centre (512, 384) is the origin of their
// world space.
CVector2<unsigned short> const SCREEN_1024(1024, 768);

// A 3D type that reports the ray it was asked about.
class CRayKeepingType : public C3dObjectType
{
public:
    void InitForDevice(CGraphicsObject&) override {}
    void DeInitForDevice(CGraphicsObject&) override {}
    float LineIntersect(CVector3<float> Origin, CVector3<float> Direction, CVector3<float>&, bool) override
    {
        m_Origin = Origin;
        m_Direction = Direction;
        return 7.0f;
    }
    CVector3<float> m_Origin;
    CVector3<float> m_Direction;
};

// A 2D type whose pictures are 20 x 10 and transparent in their left half.
class CHalfClearType : public C2dObjectType
{
public:
    void InitForDevice(CGraphicsObject&) override {}
    void DeInitForDevice(CGraphicsObject&) override {}
    CVector2<int> GetTextureSize() override { return CVector2<int>(20, 10); }
    // Both edges count, so a picture at x covers the 21 columns x to x + 20.
    bool IntersectAt(CVector2<unsigned short> const& Mouse, CVector2<short> const& Position, float) const override
    {
        return Mouse.x >= Position.x && Mouse.x <= Position.x + 20 && Mouse.y >= Position.y &&
               Mouse.y <= Position.y + 10;
    }
    // Transparent for points with x below 10, the left half of the 20-pixel width.
    bool TransparenteAt(CVector2<short> const& Point, unsigned short) const override { return Point.x < 10; }
};

class CPicture : public C2dVisibleObject
{
public:
    CPicture(CVector2<unsigned short> Screen, C2dObjectType* pType) : C2dVisibleObject(Screen), m_pPictureType(pType)
    {
    }
    // With a null type the picture behaves as untyped.
    C2dObjectType* GetType() override { return m_pPictureType; }

private:
    C2dObjectType* m_pPictureType;
};

CMatrix4<float> TranslationOf(float fX, float fY, float fZ)
{
    CMatrix4<float> Matrix;
    Matrix.SetTranslation(CVector3<float>(fX, fY, fZ));
    return Matrix;
}

void ExpectTranslation(CMatrix4<float> const& Matrix, float fX, float fY, float fZ)
{
    // Translation is read from row 3, columns 0 to 2.
    EXPECT_FLOAT_EQ(Matrix(3, 0), fX);
    EXPECT_FLOAT_EQ(Matrix(3, 1), fY);
    EXPECT_FLOAT_EQ(Matrix(3, 2), fZ);
}
} // namespace

TEST(graphical_object_tree, ChildrenAreLinkedInOrderAndDetachingKeepsTheRest)
{
    C3dObject Parent;
    C3dObject First;
    C3dObject Second;
    C3dObject Third;
    C3dObject Grandchild;
    // Each attach appends at the end of the child list: the parent's child is the first attached,
    // and each later child's previous link is the sibling before it.
    First.AttachTo(&Parent);
    Second.AttachTo(&Parent);
    Third.AttachTo(&Parent);
    Grandchild.AttachTo(&First);
    EXPECT_EQ(Parent.GetChild(), &First);
    EXPECT_EQ(First.GetPrevious(), &Parent);
    EXPECT_EQ(Second.GetPrevious(), &First);
    EXPECT_EQ(Third.GetPrevious(), &Second);
    EXPECT_EQ(First.GetSiblings(), &Second);

    EXPECT_TRUE(First.Detach());
    // Detaching the first child moves the parent's child link to the next sibling, whose previous
    // link then becomes the parent.
    EXPECT_EQ(Parent.GetChild(), &Second);
    EXPECT_EQ(Second.GetPrevious(), &Parent);
    EXPECT_EQ(First.GetPrevious(), nullptr);
    EXPECT_EQ(First.GetSiblings(), nullptr);
    EXPECT_EQ(First.GetChild(), &Grandchild) << "its own children stay";

    Third.DetachFromAll();
    // Removing the last child clears the sibling link of the one before it.
    EXPECT_EQ(Second.GetSiblings(), nullptr);
}

TEST(graphical_object_tree, AbsoluteMatricesComeFromTheParentDownTheSubtree)
{
    C3dObject Root;
    C3dObject Child;
    C3dObject Grandchild;
    C3dObject Loner;
    Child.AttachTo(&Root);
    Grandchild.AttachTo(&Child);
    Root.SetAbsolute(TranslationOf(100, 0, 0));
    Child.SetWorldMatrix(TranslationOf(0, 10, 0));
    Grandchild.SetWorldMatrix(TranslationOf(0, 0, 1));
    // Updating the child combines its world matrix with the root's absolute matrix and continues
    // down to the grandchild: x 100, y 0 + 10, z 0 + 1.
    Child.UpdateAbsoluteMatrix();
    ExpectTranslation(Child.GetAbsolute(), 100, 10, 0);
    ExpectTranslation(Grandchild.GetAbsolute(), 100, 10, 1);

    Loner.SetWorldMatrix(TranslationOf(5, 5, 5));
    Loner.UpdateAbsoluteMatrix();
    ExpectTranslation(Loner.GetAbsolute(), 0, 0, 0); // without a parent nothing changes
}

TEST(graphical_object_tree, ADestroyedParentLeavesItsChildrenUnlinkedFromIt)
{
    C3dObject Child;
    {
        C3dObject Parent;
        Child.AttachTo(&Parent);
    }
    // The parent's destruction is expected to clear the child's link back to it.
    EXPECT_EQ(Child.GetPrevious(), nullptr);
}

TEST(flat_object, MoveToPlacesAPictureInTheCentredSpace)
{
    C2dObject Plain(SCREEN_1024);
    Plain.MoveTo(CPoint<int>(100, 50));
    // x = 100 - 512 = -412 and y = 384 - 50 = 334, so screen y runs downward while world y runs
    // upward; z is -1.
    ExpectTranslation(Plain.GetWorld(), -412, 334, -1);
    EXPECT_EQ(Plain.GetRelativeScreenPostion(), CPoint<int>(100, 50));

    Plain.MoveRelative(CPoint<int>(10, 20));
    // The relative move adds (10, 20) to the world translation directly: -412 + 10 = -402 and 334
    // + 20 = 354.
    ExpectTranslation(Plain.GetWorld(), -402, 354, -1); // y is not negated

    C2dObject Odd(CVector2<unsigned short>(1023, 767));
    Odd.MoveTo(CPoint<int>(0, 0));
    // Half of an odd size is kept as a fraction: 1023 / 2 = 511.5 and 767 / 2 = 383.5.
    ExpectTranslation(Odd.GetWorld(), -511.5f, 383.5f, -1);
}

TEST(flat_object, TheScreenPositionUsesTheOwnSizeWhenThereIsNoType)
{
    C2dObject Box(SCREEN_1024);
    Box.SetOwnSize(CVector2<short>(40, 30));
    Box.SetScreenPosition(CPoint<int>(100, 50));
    CVector2<float> const Position = Box.GetScreenPosition();
    EXPECT_FLOAT_EQ(Position.x, 100.0f);
    // Placing used GetSize (0 x 0); reading back takes the own height of 30 off.
    EXPECT_FLOAT_EQ(Position.y, 20.0f);
}

TEST(flat_object, TheRectangleHitCountsItsEdges)
{
    C2dObject Box(SCREEN_1024);
    Box.SetOwnSize(CVector2<short>(40, 30));
    Box.SetAbsolute(TranslationOf(100, -50, -1));
    CMatrix4<float> const View;
    CVector3<float> Hit;
    struct SCase
    {
        float fX;
        float fY;
        float fExpected;
    };
    // The 40 x 30 box is hit from x 100 to 140 and y 50 to 80 inclusive; one step past any edge
    // misses. A hit returns 1, a miss 0.
    for (SCase const Case : {SCase{100, 50, 1}, SCase{140, 80, 1}, SCase{141, 80, 0}, SCase{120, 49, 0},
                             SCase{99, 60, 0}})
    {
        EXPECT_EQ(Box.IntersectDistance(CVector2<float>(Case.fX, Case.fY), View, CVector3<float>(), Hit, false),
                  Case.fExpected)
            << Case.fX << ", " << Case.fY;
    }
}

TEST(flat_object, AVisiblePictureIsHitOnlyWhereItIsNotTransparent)
{
    CHalfClearType Type;
    CPicture Picture(SCREEN_1024, &Type);
    Picture.SetScreenPosition(CPoint<int>(200, 100));
    CMatrix4<float> const View;
    CVector3<float> Hit;
    // With a type, the size comes from the type's texture size.
    EXPECT_EQ(Picture.GetSize(), CVector2<short>(20, 10));
    // Mouse x 215 is 15 into the picture placed at 200, in the opaque half, so it is a hit; at 205
    // it is 5 in, in the clear half.
    EXPECT_EQ(Picture.IntersectDistance(CVector2<float>(215, 105), View, CVector3<float>(), Hit, false), 1.0f);
    EXPECT_EQ(Picture.IntersectDistance(CVector2<float>(205, 105), View, CVector3<float>(), Hit, false), 0.0f)
        << "the clear half";
    EXPECT_EQ(Picture.IntersectDistance(CVector2<float>(300, 105), View, CVector3<float>(), Hit, false), 0.0f);
    CPicture Untyped(SCREEN_1024, nullptr);
    // With no type nothing is ever hit.
    EXPECT_EQ(Untyped.IntersectDistance(CVector2<float>(0, 0), View, CVector3<float>(), Hit, false), 0.0f);
}

TEST(world_object, YRotationKeepsPositionAndScaleXRotationDropsTheScale)
{
    C3dObject Object;
    Object.SetScale(2.0f);
    Object.SetTranslation(CVector3<float>(3, 4, 5));
    Object.SetYRotate(0.5f);
    ExpectTranslation(Object.GetWorld(), 3, 4, 5);
    // Rotating about Y rebuilds the matrix with the stored scale: the Y element is 2 and the X
    // element is 2 times the cosine of 0.5.
    EXPECT_NEAR(Object.GetWorld()(1, 1), 2.0f, 1e-6f) << "the stored scale is applied";
    EXPECT_NEAR(Object.GetWorld()(0, 0), 2.0f * std::cos(0.5f), 1e-5f);

    Object.SetXRotate(0.5f);
    ExpectTranslation(Object.GetWorld(), 3, 4, 5);
    // Rotating about X rebuilds the matrix without scale, though the stored scale still reads 2.
    EXPECT_NEAR(Object.GetWorld()(0, 0), 1.0f, 1e-6f) << "the scale is lost";
    EXPECT_FLOAT_EQ(Object.GetScale(), 2.0f);
}

TEST(world_object, MovesAndScalesCompoundInTheWorldMatrix)
{
    C3dObject Object;
    Object.Move(CVector3<float>(1, 2, 3));
    Object.Move(CVector3<float>(1, 0, 0));
    ExpectTranslation(Object.GetWorld(), 2, 2, 3);
    Object.SetScale(2.0f);
    Object.SetScale(3.0f);
    // Scales multiply in the matrix, 2 times 3 = 6, while the stored scale is only the last value
    // set.
    EXPECT_FLOAT_EQ(Object.GetWorld()(0, 0), 6.0f);
    EXPECT_FLOAT_EQ(Object.GetScale(), 3.0f);
    ExpectTranslation(Object.GetWorld(), 2, 2, 3); // scaling goes before the translation

    // Building the matrix from zero angles and a position resets both scale and translation.
    Object.SetWorldMatrix(0.0f, 0.0f, 0.0f, CVector3<float>(7, 8, 9));
    ExpectTranslation(Object.GetWorld(), 7, 8, 9);
    EXPECT_FLOAT_EQ(Object.GetWorld()(0, 0), 1.0f);
}

TEST(world_object, ATranslucentModulateColourMarksAVisibleObjectTransparent)
{
    C3dVisibleObject Object(nullptr);
    // Alpha 0.5 with modulation switched on makes the object count as transparent; alpha 1 with
    // modulation off clears both.
    Object.SetModulateColor(CColor(1, 1, 1, 0.5f), true);
    EXPECT_TRUE(Object.IsTransparent());
    Object.SetModulateColor(CColor(1, 1, 1, 1.0f), false);
    EXPECT_FALSE(Object.IsTransparent());
    EXPECT_FALSE(Object.IsModulate());
}

TEST(world_object, PickingCastsTheRayInObjectSpace)
{
    CRayKeepingType Type;
    C3dVisibleObject Object(&Type);
    Object.SetAbsolute(TranslationOf(10, 0, 0));
    CMatrix4<float> const View;
    CVector3<float> Hit;
    // With false the ray starts at the origin and the object sits at x 10, so in object space the
    // start is x -10 and the given vector is the direction.
    EXPECT_EQ(Object.IntersectDistance(CVector2<float>(), View, CVector3<float>(0, 0, 1), Hit, false), 7.0f);
    EXPECT_FLOAT_EQ(Type.m_Origin.x, -10.0f) << "the eye seen from the object";
    EXPECT_FLOAT_EQ(Type.m_Direction.z, 1.0f);

    // With true the given vector is the start point: 12 - 10 = 2 in object space, y stays 3, and
    // the direction comes from the identity view as +z.
    Object.IntersectDistance(CVector2<float>(), View, CVector3<float>(12, 3, 0), Hit, true);
    EXPECT_FLOAT_EQ(Type.m_Origin.x, 2.0f);
    EXPECT_FLOAT_EQ(Type.m_Origin.y, 3.0f);
    EXPECT_EQ(Type.m_Direction, CVector3<float>(0, 0, 1)) << "a view with no downward look";

    C3dVisibleObject Untyped(nullptr);
    EXPECT_EQ(Untyped.IntersectDistance(CVector2<float>(), View, CVector3<float>(), Hit, false), 0.0f);
    // The made object is expected to point back at the type that made it.
    std::unique_ptr<C3dVisibleObject> const pMade(Type.Instantiate());
    EXPECT_EQ(pMade->GetType(), &Type);
}

TEST(null_object, AnswersNeutrally)
{
    CNullGraphicalObject& Null = CNullGraphicalObject::s_NullGraphicalObject;
    CVector3<float> Hit;
    // The null object reports -1 for distance, custom value and super state, 1 for scale, and true
    // for Detach and IsModulate.
    EXPECT_EQ(Null.IntersectDistance(CVector2<float>(), CMatrix4<float>(), CVector3<float>(), Hit, false), -1.0f);
    EXPECT_EQ(Null.GetCustomValue(), -1);
    EXPECT_EQ(Null.GetSuperState(), -1);
    EXPECT_TRUE(Null.Detach());
    EXPECT_TRUE(Null.IsModulate());
    EXPECT_FLOAT_EQ(Null.GetScale(), 1.0f);
    C3dObject Child;
    // Attaching the null object must leave the would-be parent without children.
    Null.AttachTo(&Child);
    EXPECT_EQ(Child.GetChild(), nullptr) << "the null object never joins a tree";
}
