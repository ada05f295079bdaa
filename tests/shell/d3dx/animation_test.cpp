// The animation controller and sets: valid objects that never move.
#include "shell/d3dx/animation.h"

#include <gtest/gtest.h>

namespace Mvask
{
TEST(AnimationController, EverySetAskedForIsNewAndNamed)
{
    // Heap-allocated because its lifetime is ended by Release, not by scope.
    auto* pController = new ID3DXAnimationControllerImp();
    EXPECT_EQ(pController->GetNumAnimationSets(), 1u);
    ID3DXAnimationSet* pFirst = nullptr;
    ID3DXAnimationSet* pSecond = nullptr;
    ASSERT_EQ(pController->GetAnimationSet(0, &pFirst), 0);
    // The same index asked twice gives two distinct objects that carry the same name.
    ASSERT_EQ(pController->GetAnimationSet(0, &pSecond), 0);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_STREQ(pFirst->GetName(), "my name!");
    EXPECT_STREQ(pSecond->GetName(), "my name!");
    EXPECT_EQ(pFirst->GetNumAnimations(), 0u);
    EXPECT_EQ(pFirst->GetPeriod(), 0.0);
    EXPECT_EQ(pFirst->AddRef(), 2u);
    EXPECT_EQ(pFirst->Release(), 0u);
    pFirst->Release();
    pSecond->Release();
    // A null output with index 3 still answers 0.
    EXPECT_EQ(pController->GetAnimationSet(3, nullptr), 0);
    pController->Release();
}

TEST(AnimationController, TimeNeverMoves)
{
    ID3DXAnimationControllerImp Controller;
    EXPECT_EQ(Controller.AdvanceTime(2.5, nullptr), 0);
    EXPECT_EQ(Controller.GetTime(), 0.0);
    // The description is filled with marked values, so the check can show GetTrackDesc leaves them
    // as they are.
    D3DXTRACK_DESC Desc{7, 1.0f, 1.0f, 3.0, 1};
    EXPECT_EQ(Controller.GetTrackDesc(0, &Desc), 0);
    EXPECT_EQ(Desc.Priority, 7u) << "nothing is written";
    EXPECT_EQ(Controller.GetPriorityBlend(), 0.0f);
    ID3DXAnimationSetImp Plain;
    // A plain set answers a null name, unlike the sets the controller hands out.
    EXPECT_EQ(Plain.GetName(), nullptr);
    ID3DXKeyframedAnimationSetImp Keyframed;
    EXPECT_EQ(Keyframed.GetSourceTicksPerSecond(), 0.0);
    EXPECT_EQ(Keyframed.GetNumScaleKeys(0), 0u);
}
} // namespace Mvask
