// The 2D trees on a recorded device: drawing order and picking order, always-in-front pictures, inactive parents, effect grouping, moving to the back, deferred deletion, and 3D picking by distance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/render/collisionobject.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/sprites/sprite.h"
#include "rendersupport.h"

namespace
{
// Hears the mouse and writes its name into the shared order.
class CNamedObserver : public TCollisionObserver
{
public:
    // The name goes into the shared list on each mouse-line collision. Clearing m_bShown makes the
    // observer report itself hidden, so picking skips it.
    CNamedObserver(std::string Name, std::vector<std::string>* pHeard) : m_Name(std::move(Name)), m_pHeard(pHeard) {}
    void OnCollideWithMouseLine() override { m_pHeard->push_back(m_Name); }
    bool ProcessInput(CInputEvent&, CMouse*) override { return false; }
    bool IsExclusive() override { return false; }
    bool IsShown() override { return m_bShown; }

    std::string m_Name;
    std::vector<std::string>* m_pHeard;
    bool m_bShown = true;
};

// A 3D object at a fixed pick distance, always in view.
class CAtDistance : public C3dObject
{
public:
    // Activating in the constructor makes the object count for picking straight away. Every pick
    // answers with the stored distance.
    explicit CAtDistance(float fDistance) : m_fDistance(fDistance) { Activate(); }
    float IntersectDistance(CVector2<float>, CMatrix4<float> const&, CVector3<float>, CVector3<float>&, bool) override
    {
        return m_fDistance;
    }
    bool IsInFrustum(CDisplayWindow*) override { return true; }

    float m_fDistance;
};

// Tells when it is deleted.
class CWatchedPicture : public C2dObject
{
public:
    CWatchedPicture(CVector2<unsigned short> Screen, bool* pDeleted) : C2dObject(Screen), m_pDeleted(pDeleted) {}
    // The destructor sets the flag, so a test can see when a deletion really happens.
    ~CWatchedPicture() override { *m_pDeleted = true; }

    bool* m_pDeleted;
};

class TwoDimensions : public rendertest::CRecordedGraphics
{
protected:
    void SetUp() override
    {
        rendertest::CRecordedGraphics::SetUp();
        // The button effect is copied from the source tree into the recorded file system. The
        // effect, texture and sprite definition must exist before the definitions are read and the
        // graphics are initialised.
        Write("gfx/fx/buttonstate.fx",
              support::ReadWholeFile(std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fx" / "buttonstate.fx"));
        Write("gfx/square.tga", rendertest::TgaBytes(32, 32, 0xFF808080u));
        Write("interface/pictures.gfx",
              "spriteTypes = { spriteType = { name = \"square\" textureFile = \"gfx/square.tga\" } }");
        ASSERT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString("interface/pictures.gfx")));
        m_pGraphics->InitGraphics();
        // Picking looks at 2D records only while a display window exists.
        m_pWindow = m_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, 1024, 768), CVector3<float>(0, 0, -10),
                                         CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0), false, 0.785f, 1.33f,
                                         1.0f, 1000.0f, true);
    }
    // An active square at the pixel position, under the parent (the 2D root when null), watched by a named observer.
    CSprite* Square(int nX, int nY, char const* pName, C2dObject* pParent = nullptr, bool bInFront = false)
    {
        CString Text;
        // Sprites are made by the definition name "square". The fixture keeps the observers alive,
        // since the graphics object holds them only by reference.
        auto* const pSprite =
            dynamic_cast<CSprite*>(m_pGraphics->CreateVisible2dObj(CString("square"), pParent, bInFront, Text));
        EXPECT_NE(pSprite, nullptr);
        pSprite->MoveTo(CPoint<int>(nX, nY));
        pSprite->Activate();
        m_Observers.push_back(std::make_unique<CNamedObserver>(pName, &m_Heard));
        m_pGraphics->Attach2dCollisionObserver(pSprite, *m_Observers.back());
        return pSprite;
    }
    // A frame: pick (storing the point), draw both trees, pick again; the names of the result in order.
    std::vector<std::string> PickAt(float fX, float fY)
    {
        m_pGraphics->CheckMouseOver(CVector2<float>(fX, fY));
        m_pGraphics->Render2dObjectsToScreen(true);
        m_pGraphics->RenderAlwaysInFrontObjectsToScreen(true);
        // Clearing here leaves only the second pick's notifications in m_Heard.
        m_Heard.clear();
        std::vector<std::string> Names;
        for (auto const& pRecord : m_pGraphics->CheckMouseOver(CVector2<float>(fX, fY)))
        {
            // Every observer these tests attach is a CNamedObserver, which is why the static cast
            // holds.
            Names.push_back(static_cast<CNamedObserver*>(pRecord->GetObserver())->m_Name);
        }
        return Names;
    }

    std::vector<std::string> m_Heard;
    std::vector<std::unique_ptr<CNamedObserver>> m_Observers;
    CDisplayWindow* m_pWindow = nullptr;
};

TEST_F(TwoDimensions, TheLaterSiblingDrawsOverAndIsPickedFirst)
{
    Square(100, 100, "earlier");
    Square(110, 110, "later");
    // The point lies inside both squares. The later sibling, drawn last, comes first in the
    // result, and notifications run in the reverse order.
    EXPECT_EQ(PickAt(120, 120), (std::vector<std::string>{"later", "earlier"}));
    EXPECT_EQ(m_Heard, (std::vector<std::string>{"earlier", "later"})) << "notified from the last appended";
    // (105, 105) is above and left of the later square's corner at (110, 110), so only the earlier
    // square is hit.
    EXPECT_EQ(PickAt(105, 105), (std::vector<std::string>{"earlier"}));
    EXPECT_TRUE(PickAt(500, 500).empty());
}

TEST_F(TwoDimensions, AnAlwaysInFrontPictureIsPickedBeforeAWindow)
{
    Square(100, 100, "infront", nullptr, true);
    // The window square comes second even though it was created after the in-front one.
    Square(100, 100, "window");
    EXPECT_EQ(PickAt(110, 110), (std::vector<std::string>{"infront", "window"}));
}

TEST_F(TwoDimensions, AnInactiveParentsActiveChildrenDrawAndPick)
{
    // The parent a picture of its own, never activated, at the root's origin.
    auto* const pParent = new C2dObject(CVector2<unsigned short>(1024, 768));
    // The parent covers the whole screen but is inactive. Its active child is still drawn and
    // picked, and the parent itself is neither, hence one rendered object.
    m_pGraphics->AppendToOrigo(pParent);
    CNamedObserver ParentObserver("parent", &m_Heard);
    pParent->SetOwnSize(CVector2<short>(1024, 768));
    m_pGraphics->Attach2dCollisionObserver(pParent, ParentObserver);
    Square(100, 100, "child", pParent);
    EXPECT_EQ(PickAt(110, 110), (std::vector<std::string>{"child"}));
    EXPECT_EQ(nRendered2dObjects, 1);
    pParent->Activate();
    // Once the parent is active both are hit, the child in front of it.
    EXPECT_EQ(PickAt(110, 110), (std::vector<std::string>{"child", "parent"}));
    // false deletes at once, together with the child under it.
    m_pGraphics->Delete2dObject(pParent, false);
}

TEST_F(TwoDimensions, HiddenObserversAreNotPicked)
{
    Square(100, 100, "hidden");
    m_Observers.back()->m_bShown = false;
    Square(100, 100, "shown");
    EXPECT_EQ(PickAt(110, 110), (std::vector<std::string>{"shown"}));
}

TEST_F(TwoDimensions, AnExclusivePictureIsUnderTheMouseAnywhere)
{
    CSprite* const pSprite = Square(100, 100, "exclusive");
    // The exclusive flag makes the sprite answer a point far outside its square.
    pSprite->SetExclusiveFlag(true);
    EXPECT_EQ(PickAt(900, 700), (std::vector<std::string>{"exclusive"}));
}

TEST_F(TwoDimensions, WithoutADisplayWindowNothingIsPicked)
{
    Square(100, 100, "square");
    CDisplayWindow Foreign(CVector2<int>(10, 10));
    // Deleting a window the list does not hold leaves the list as it was.
    m_pGraphics->DeleteDisplayWindow(&Foreign);
    EXPECT_EQ(PickAt(110, 110), (std::vector<std::string>{"square"})) << "a window the list does not hold stays";
    m_pGraphics->DeleteDisplayWindow(m_pWindow);
    EXPECT_TRUE(PickAt(110, 110).empty());
}

struct SGroupingCase
{
    char const* pWhat;
    std::vector<unsigned short> States;
    int nBegins;
};

TEST_F(TwoDimensions, ConsecutivePicturesOfOneEffectAndTechniqueShareOneBegin)
{
    // Begins count the runs of consecutive sprites sharing a state: 0,0,0 is one run, 0,3,0 is
    // three and 3,3,4,4 is two.
    SGroupingCase const Cases[] = {
        {"three alike", {0, 0, 0}, 1},
        {"another technique between", {0, 3, 0}, 3},
        {"two and two", {3, 3, 4, 4}, 2},
    };
    for (SGroupingCase const& Case : Cases)
    {
        std::vector<CSprite*> Made;
        for (unsigned short nState : Case.States)
        {
            Made.push_back(Square(10, 10, "s"));
            Made.back()->SetState(nState);
        }
        // Statistics are reset right before the draw so they cover only this case's frame. The
        // sprites are deleted afterwards so the next case starts with an empty root.
        m_pGraphics->ResetPassStatistics();
        m_pGraphics->Render2dObjectsToScreen(true);
        EXPECT_EQ(m_pGraphics->GetPassStatistics().nEffectBegins, Case.nBegins) << Case.pWhat;
        for (CSprite* pSprite : Made)
        {
            m_pGraphics->Delete2dObject(pSprite, false);
        }
    }
}

TEST_F(TwoDimensions, MovingToTheBackLandsAfterTheFirstChild)
{
    CSprite* const pFirst = Square(0, 0, "first");
    CSprite* const pSecond = Square(0, 0, "second");
    CSprite* const pThird = Square(0, 0, "third");
    // A null parent means the 2D root. The moved object goes right after the first child, so the
    // order becomes first, third, second.
    m_pGraphics->Move2dObjectToBack(pThird, nullptr);
    C2dObject& Root = m_pGraphics->Get2dRoot();
    ASSERT_EQ(Root.GetChild(), pFirst);
    EXPECT_EQ(pFirst->GetSiblings(), pThird);
    EXPECT_EQ(pThird->GetSiblings(), pSecond);
    EXPECT_EQ(pSecond->GetSiblings(), nullptr);
    EXPECT_EQ(pSecond->GetPrevious(), pThird);

    // A parent that has a next sibling of its own: the object still goes among its children.
    CSprite* const pChildA = Square(0, 0, "a", pSecond);
    CSprite* const pChildB = Square(0, 0, "b", pSecond);
    CSprite* const pMoved = Square(0, 0, "moved", pThird);
    // pMoved leaves pThird's children and goes after pSecond's first child, even though pSecond
    // has a sibling of its own. pThird is left with no children.
    m_pGraphics->Move2dObjectToBack(pMoved, pSecond);
    EXPECT_EQ(pSecond->GetChild(), pChildA);
    EXPECT_EQ(pChildA->GetSiblings(), pMoved);
    EXPECT_EQ(pMoved->GetSiblings(), pChildB);
    EXPECT_EQ(pThird->GetChild(), nullptr);

    // No children: it becomes the only one.
    m_pGraphics->Move2dObjectToBack(pChildB, pFirst);
    EXPECT_EQ(pFirst->GetChild(), pChildB);
    EXPECT_EQ(pChildB->GetPrevious(), pFirst);
    EXPECT_EQ(pMoved->GetSiblings(), nullptr);
}

TEST_F(TwoDimensions, MovingToTheFrontAndAlwaysToFront)
{
    CSprite* const pFirst = Square(0, 0, "first");
    CSprite* const pSecond = Square(0, 0, "second");
    // Moving to the front puts the object last among its siblings, where it is drawn last and
    // picked first.
    m_pGraphics->Move2dObjectToFront(pFirst, nullptr);
    EXPECT_EQ(m_pGraphics->Get2dRoot().GetChild(), pSecond);
    EXPECT_EQ(pSecond->GetSiblings(), pFirst);
    // SetAllwaysToFront takes the object out of the 2D root and puts it under the always-in-front
    // root.
    m_pGraphics->SetAllwaysToFront(pSecond);
    EXPECT_EQ(m_pGraphics->Get2dRoot().GetChild(), pFirst);
    EXPECT_EQ(m_pGraphics->GetAlwaysInFrontRoot().GetChild(), pSecond);
}

TEST_F(TwoDimensions, ADeferredDeletionWaitsForTheNextPick)
{
    bool bDeleted = false;
    auto* const pPicture = new CWatchedPicture(CVector2<unsigned short>(1024, 768), &bDeleted);
    m_pGraphics->AppendToOrigo(pPicture);
    pPicture->Activate();
    CNamedObserver Observer("watched", &m_Heard);
    m_pGraphics->Attach2dCollisionObserver(pPicture, Observer);
    pPicture->Detach();
    // true defers the deletion. The object is deactivated at once, and the next CheckMouseOver
    // destroys it.
    m_pGraphics->Delete2dObject(pPicture, true);
    EXPECT_FALSE(bDeleted);
    EXPECT_FALSE(pPicture->IsActive());
    m_pGraphics->CheckMouseOver(CVector2<float>(0, 0));
    EXPECT_TRUE(bDeleted);
}

TEST_F(TwoDimensions, AGrandchildsScreenMatrixAddsUpItsAncestors)
{
    CSprite* const pParent = Square(100, 100, "parent");
    CSprite* const pChild = Square(3, 5, "child", pParent);
    CSprite* const pGrandchild = Square(40, 70, "grandchild", pChild);
    C2dObject& Root = m_pGraphics->Get2dRoot();
    Root.MoveTo(CPoint<int>(600, 300));
    // Rendering computes the absolute matrices, so they are read only after the draw.
    m_pGraphics->Render2dObjectsToScreen(true);
    CMatrix4<float> const& Absolute = pGrandchild->GetAbsolute();
    for (int nColumn : {0, 1})
    {
        // Each absolute translation is the sum of the world translations down the chain, root
        // included. The z of the absolute matrix is -1.
        EXPECT_FLOAT_EQ(Absolute(3, nColumn), Root.GetWorld()(3, nColumn) + pParent->GetWorld()(3, nColumn) +
                                                  pChild->GetWorld()(3, nColumn) +
                                                  pGrandchild->GetWorld()(3, nColumn));
    }
    EXPECT_FLOAT_EQ(Absolute(3, 2), -1.0f);
    EXPECT_FLOAT_EQ(pChild->GetAbsolute()(3, 0),
                    Root.GetWorld()(3, 0) + pParent->GetWorld()(3, 0) + pChild->GetWorld()(3, 0));
}

struct SPickCase
{
    char const* pWhat;
    std::vector<float> Distances;
    char const* pWinner;
    size_t nWinner;
};

TEST_F(TwoDimensions, TheNearest3dHitBetweenOneAndTheFarLimitWins)
{
    // A hit counts only when its distance is above 1 and below 100000, so 1, 0.5, -1, 100000 and
    // 200000 never win. Of equal distances, the first attached wins.
    SPickCase const Cases[] = {
        {"5 then 3", {5.0f, 3.0f}, "3", 1},
        {"3 then 5", {3.0f, 5.0f}, "3", 0},
        {"exactly 1 never wins", {1.0f, 7.0f}, "7", 1},
        {"the far limit never wins", {100000.0f}, nullptr, 0},
        {"beyond it neither", {200000.0f, -1.0f, 0.5f}, nullptr, 0},
        {"a tie keeps the first", {4.0f, 4.0f}, "4", 0},
    };
    for (SPickCase const& Case : Cases)
    {
        std::vector<std::unique_ptr<CAtDistance>> Objects;
        std::vector<std::unique_ptr<CNamedObserver>> Observers;
        for (float fDistance : Case.Distances)
        {
            Objects.push_back(std::make_unique<CAtDistance>(fDistance));
            // The name is the whole part of the distance, for example "3" for 3.0.
            std::string Name = std::to_string(static_cast<int>(fDistance));
            Observers.push_back(std::make_unique<CNamedObserver>(Name, &m_Heard));
            m_pGraphics->Attach3dCollisionObserver(Objects.back().get(), *Observers.back());
        }
        auto const& Result = m_pGraphics->CheckMouseOver(CVector2<float>(512, 384));
        if (Case.pWinner == nullptr)
        {
            EXPECT_TRUE(Result.empty()) << Case.pWhat;
        }
        else
        {
            ASSERT_EQ(Result.size(), 1u) << Case.pWhat;
            EXPECT_EQ(static_cast<CNamedObserver*>(Result[0]->GetObserver())->m_Name, Case.pWinner) << Case.pWhat;
            EXPECT_EQ(Result[0]->GetObjectA(), Objects[Case.nWinner].get()) << Case.pWhat;
        }
        // The observers are cleared before the loop ends, so none still points at an object
        // destroyed with this iteration's vectors.
        m_pGraphics->Clear3dCollisionObservers();
    }
}

TEST_F(TwoDimensions, SeveralWindowsAppendTheBestHitOnce)
{
    // A second window over the same area still adds the best hit only once, with one notification.
    m_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, 1024, 768), CVector3<float>(0, 0, -10),
                                     CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0), false, 0.785f, 1.33f, 1.0f,
                                     1000.0f, true);
    CAtDistance Object(6.0f);
    CNamedObserver Observer("object", &m_Heard);
    m_pGraphics->Attach3dCollisionObserver(&Object, Observer);
    EXPECT_EQ(m_pGraphics->CheckMouseOver(CVector2<float>(100, 100)).size(), 1u);
    EXPECT_EQ(m_Heard.size(), 1u);
    m_pGraphics->Detach3dCollisionObserver(&Object, Observer);
    EXPECT_TRUE(m_pGraphics->CheckMouseOver(CVector2<float>(100, 100)).empty());
}

TEST_F(TwoDimensions, AWindowThatCannotCollideOrLiesElsewherePicksNothing)
{
    // This window lies at x 2000, outside the screen. A direct distance query through it still
    // reports the object's 6.
    CDisplayWindow* const pSide = m_pGraphics->CreateDisplayWindow(
        CRect<unsigned short>(2000, 0, 100, 100), CVector3<float>(0, 0, -10), CVector3<float>(0, 0, 0),
        CVector3<float>(0, 1, 0), false, 0.785f, 1.0f, 1.0f, 1000.0f, true);
    CAtDistance Object(6.0f);
    CNamedObserver Observer("object", &m_Heard);
    m_pGraphics->Attach3dCollisionObserver(&Object, Observer);
    EXPECT_FLOAT_EQ(m_pGraphics->IntersectDistanceOfObject(&Object, CVector2<float>(2050, 50), pSide), 6.0f);
    // A deactivated object is not picked.
    Object.Deactivate();
    EXPECT_TRUE(m_pGraphics->CheckMouseOver(CVector2<float>(100, 100)).empty());
    Object.Activate();
    // (3000, 100) lies inside no window, so nothing is picked.
    EXPECT_TRUE(m_pGraphics->CheckMouseOver(CVector2<float>(3000, 100)).empty());
    EXPECT_EQ(m_pGraphics->CheckMouseOver(CVector2<float>(100, 100)).size(), 1u);
    m_pGraphics->DeleteDisplayWindow(m_pWindow);
    // The last argument is false, so this window may not collide. After the main window is
    // deleted, the only windows left are this one and the one at x 2000, and neither picks at
    // (100, 100).
    m_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, 1024, 768), CVector3<float>(0, 0, -10),
                                     CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0), false, 0.785f, 1.33f, 1.0f,
                                     1000.0f, false);
    EXPECT_TRUE(m_pGraphics->CheckMouseOver(CVector2<float>(100, 100)).empty()) << "the window may not collide";
}
} // namespace
