// Tests of the texture stages: combiners, the fill-in texture, raster states and the save stack.
#include "drawsupport.h"

#include "shell/d3d9/texturestages.h"

#include <gtest/gtest.h>

namespace Mvask
{
namespace
{
// These are the stage-state and argument codes the tests pass to SetState. The tests depend on
// them matching the codes dxTextureStages reads.
constexpr uint32_t kColorOp = 1;
constexpr uint32_t kColorArg1 = 2;
constexpr uint32_t kColorArg2 = 3;
constexpr uint32_t kAlphaOp = 4;
constexpr uint32_t kOpDisable = 1;
constexpr uint32_t kOpModulate = 4;
constexpr uint32_t kOpAdd = 7;
constexpr uint32_t kArgDiffuse = 0;

// Each test starts from stages bound to a 640 x 480 device link whose whole state has already been
// sent once. A test's recording therefore holds only what that test changed.
struct SStagesFixture : public ::testing::Test
{
    CScriptedGLCard card;
    CTestDeviceLink device{640, 480};
    dxTextureStages stages;

    void SetUp() override
    {
        // The settle recording wraps ResetDevice and the forced Update(true). The first full send
        // is taken there, before any recording a test opens.
        CGLRecording settle(&card);
        stages.ResetDevice(&device);
        stages.Update(true);
    }
};
} // namespace

TEST_F(SStagesFixture, ModulateOfTextureAndDiffusePutsTheTextureSecond)
{
    CCountedTexture texture;
    stages.SetTexture(0, &texture);
    // SetOneTextureAndColor sets up stage 0 to combine the texture with the diffuse colour.
    stages.SetOneTextureAndColor();
    CGLRecording recording(&card);
    stages.Update(false);
    // The diffuse colour is expected as source 0 and the texture as source 1, for colour and for
    // alpha alike.
    EXPECT_TRUE(recording.Contains("glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE)")) << recording.Text();
    EXPECT_TRUE(recording.Contains("glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR)"));
    EXPECT_TRUE(recording.Contains("glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_TEXTURE)"));
    EXPECT_TRUE(recording.Contains("glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_TEXTURE)"));
    stages.SetTexture(0, nullptr);
    // One reference is the test's own. The stage's reference was given back when stage 0 was set
    // to null.
    EXPECT_EQ(texture.m_nReferences, 1u);
}

TEST_F(SStagesFixture, DiffuseStageWithoutATextureBindsTheFillIn)
{
    // Stage 0 uses only the diffuse colour, and no texture has been set on it.
    stages.SetColorOnly();
    CGLRecording recording(&card);
    stages.Update(false);
    // The bind line is built from the fill-in's GL name. That name is read after Update, and the
    // next line checks it is not 0.
    std::string const bind = "glBindTexture(GL_TEXTURE_2D, " + std::to_string(GetFillInTexture()->GetGLName()) + ")";
    EXPECT_NE(GetFillInTexture()->GetGLName(), 0u);
    EXPECT_TRUE(recording.Contains(bind)) << recording.Text();
    EXPECT_TRUE(recording.Contains("glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE)"));
    EXPECT_TRUE(recording.Contains("glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR)"));
    // With no texture set, GetTexture answers the fill-in rather than null.
    EXPECT_EQ(stages.GetTexture(0), GetFillInTexture());
}

TEST_F(SStagesFixture, StagesAfterADisabledOneAreNotBuilt)
{
    // Stage 0 disabled ends the chain. Stage 1's modulate is never built, and the expected zero
    // glTexEnvi shows nothing was sent for stage 0 either.
    stages.SetState(0, kColorOp, kOpDisable);
    stages.SetState(1, kColorOp, kOpModulate);
    CGLRecording recording(&card);
    stages.Update(false);
    EXPECT_FALSE(recording.Contains("glActiveTexture(GL_TEXTURE1)")) << recording.Text();
    EXPECT_EQ(recording.Count("glTexEnvi"), 0);
}

TEST_F(SStagesFixture, ArgumentsWithModifiersAreThePreviousResult)
{
    CCountedTexture texture;
    stages.SetTexture(1, &texture);
    stages.SetState(1, kColorOp, kOpModulate);
    // With a modifier on the texture argument, source 0 is expected to be GL_PREVIOUS rather than
    // the texture.
    stages.SetState(1, kColorArg1, 0x22); // TEXTURE | ALPHAREPLICATE
    stages.SetState(1, kColorArg2, kArgDiffuse);
    CGLRecording recording(&card);
    stages.Update(false);
    // From returns the recorded lines from the first match to the end. The search below therefore
    // covers only what was sent after stage 1 was selected.
    auto const stage1 = recording.From("glActiveTexture(GL_TEXTURE1)");
    ASSERT_FALSE(stage1.empty());
    bool previousFirst = false;
    for (std::string const& line : stage1)
    {
        previousFirst = previousFirst || line == "glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PREVIOUS)";
    }
    EXPECT_TRUE(previousFirst) << recording.Text();
    stages.SetTexture(1, nullptr);
}

TEST_F(SStagesFixture, AddSumsOnCardsThatCanAndFailsValidationOnOthers)
{
    // With the extension, Validate sends the combiner itself and answers true.
    device.m_Extensions.insert("GL_EXT_texture_env_add");
    stages.SetState(0, kColorOp, kOpAdd);
    stages.SetState(0, kColorArg1, kArgDiffuse);
    stages.SetState(0, kColorArg2, kArgDiffuse);
    {
        CGLRecording recording(&card);
        EXPECT_TRUE(stages.Validate());
        EXPECT_TRUE(recording.Contains("glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD)")) << recording.Text();
    }
    // Without the extension, the same stage fails Validate, and GL_REPLACE goes out instead of
    // GL_ADD.
    device.m_Extensions.clear();
    CGLRecording recording(&card);
    EXPECT_FALSE(stages.Validate());
    EXPECT_TRUE(recording.Contains("glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE)")) << recording.Text();
}

TEST_F(SStagesFixture, RenderStatesActOrWaitForTheUpdate)
{
    CGLRecording recording(&card);
    // Blend states answer 0 at once but send nothing until Update. glBlendFunc then goes out with
    // both factors together.
    EXPECT_EQ(stages.SetState(19, 7), 0); // SRCBLEND DESTALPHA: no GL factor
    EXPECT_EQ(stages.SetState(20, 6), 0); // DESTBLEND INVSRCALPHA
    EXPECT_EQ(recording.Count("glBlendFunc"), 0);
    stages.Update(false);
    // DESTALPHA has no GL factor, so the source side is expected as GL_ONE. GetState below still
    // answers the stored 7.
    EXPECT_TRUE(recording.Contains("glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA)")) << recording.Text();
    uint32_t value = 0;
    EXPECT_EQ(stages.GetState(19, &value), 0);
    EXPECT_EQ(value, 7u);

    recording.Clear();
    // These two states act at once, with no Update. The expected lines are the colour mask, then
    // the cull enable and the cull mode, in that order.
    EXPECT_EQ(stages.SetState(168, 1), 0);
    EXPECT_EQ(stages.SetState(22, 2), 0);
    std::vector<std::string> const expected = {"glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_FALSE)",
                                               "glEnable(GL_CULL_FACE)", "glCullFace(GL_FRONT)"};
    EXPECT_EQ(recording.Lines(), expected);

    // ZERO is a factor of its own: GL_ZERO is 0, yet it is given.
    recording.Clear();
    EXPECT_EQ(stages.SetState(19, 1), 0); // SRCBLEND ZERO
    EXPECT_EQ(stages.SetState(20, 4), 0); // DESTBLEND INVSRCCOLOR
    stages.Update(false);
    EXPECT_TRUE(recording.Contains("glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR)")) << recording.Text();

    // These returns are checked as they stand: SetState 209 gives -2020, SetState 200 gives 1, and
    // GetState 28 gives 1.
    EXPECT_EQ(stages.SetState(209, 1), -2020);
    EXPECT_EQ(stages.SetState(200, 1), 1);
    EXPECT_EQ(stages.GetState(28, &value), 1) << "FOGENABLE is not answered";
}

TEST_F(SStagesFixture, RepeatedUpdatesSendNothing)
{
    CCountedTexture texture;
    stages.SetTexture(0, &texture);
    stages.SetOneTextureAndColor();
    // The first Update sends the combiners. The second, with nothing changed, sends neither
    // combiners nor blending.
    stages.Update(false);
    CGLRecording recording(&card);
    stages.Update(false);
    EXPECT_EQ(recording.Count("glTexEnvi"), 0) << recording.Text();
    EXPECT_EQ(recording.Count("glBlendFunc"), 0);
    stages.SetTexture(0, nullptr);
}

TEST_F(SStagesFixture, SamplerStatesReachTheTexture)
{
    CCountedTexture texture;
    stages.SetTexture(0, &texture);
    // Sampler state 5 maps to stage state 16. Sampler states 3 and 10 both map to 0, that is, to
    // no stage state.
    EXPECT_EQ(dxTextureStages::StageStateOfSamplerState(5), 16u);
    EXPECT_EQ(dxTextureStages::StageStateOfSamplerState(3), 0u); // ADDRESSW
    EXPECT_EQ(dxTextureStages::StageStateOfSamplerState(10), 0u);
    stages.SetState(0, dxTextureStages::StageStateOfSamplerState(5), 2);
    stages.Update(false);
    // A value set on stage 0 reaches the bound texture's state, as magFilter, at Update.
    EXPECT_EQ(texture.m_LastState.magFilter, 2u);
    stages.SetTexture(0, nullptr);
}

TEST_F(SStagesFixture, StageStatesAboveTheUnitsAndBadTransformFlagsAreRefused)
{
    // Stage 8 is above the units. Modulate there is refused with -2020, yet disabling it is
    // accepted.
    EXPECT_EQ(stages.SetState(8, kColorOp, kOpModulate), -2020);
    EXPECT_EQ(stages.SetState(8, kColorOp, kOpDisable), 0);
    // State 24 accepts 0x102 and refuses 7.
    EXPECT_EQ(stages.SetState(0, 24, 0x102), 0);
    EXPECT_EQ(stages.SetState(0, 24, 7), -2020);
}

TEST_F(SStagesFixture, SaveStackHoldsFourAndRestoresTheState)
{
    CDrawLogCapture log;
    CCountedTexture texture;
    stages.SetTexture(0, &texture);
    CGLRecording recording(&card);
    for (int push = 0; push < 4; ++push)
    {
        stages.Push();
    }
    // The count is the test's own reference, the stage's, and one per push: 1 + 1 + 4 = 6.
    EXPECT_EQ(texture.m_nReferences, 6u);
    // A fifth push over the full stack is logged. The depth stays 4, and only four glPushAttrib go
    // out.
    stages.Push();
    EXPECT_TRUE(CDrawLogCapture::Contains("push() called when stack full"));
    EXPECT_EQ(stages.GetSaveDepth(), 4u);
    EXPECT_EQ(recording.Count("glPushAttrib"), 4);
    EXPECT_TRUE(recording.Contains("glPushAttrib(0xC67A8)"));

    // This state is changed while pushed, so the pops below have something to restore.
    stages.SetState(0, kAlphaOp, kOpModulate);
    for (int pop = 0; pop < 4; ++pop)
    {
        stages.Pop();
    }
    // The four pops give back the four saved references: 6 - 4 = 2.
    EXPECT_EQ(texture.m_nReferences, 2u);
    // A pop on the empty stack is logged, and no fifth glPopAttrib is sent.
    stages.Pop();
    EXPECT_TRUE(CDrawLogCapture::Contains("pop() called on empty stack"));
    EXPECT_EQ(recording.Count("glPopAttrib"), 4);
    stages.SetTexture(0, nullptr);
    EXPECT_EQ(texture.m_nReferences, 1u);
}
} // namespace Mvask
