// Tests of the device's matrices in OpenGL and the pixel-coordinate frames.
#include "drawsupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace Mvask
{
namespace
{
// Starts from identity and sets only _22 and _42, so a flip shows in exactly those two entries.
D3DXMATRIX Projection(float f22, float f42)
{
    D3DXMATRIX matrix;
    D3DXMatrixIdentity(&matrix);
    matrix._22 = f22;
    matrix._42 = f42;
    return matrix;
}

// Builds the line the recording writes for glLoadMatrixf: the 16 floats in D3DX memory order, each
// printed with %g, so 1.0f prints as 1 and 0.5f as 0.5.
std::string Loaded(D3DXMATRIX const& Matrix)
{
    std::string line = "glLoadMatrixf([";
    for (int index = 0; index < 16; ++index)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, index == 0 ? "%g" : ", %g", static_cast<double>(Matrix[index]));
        line += buffer;
    }
    return line + "])";
}

// Where OpenGL puts the point (x, y) after glOrtho (0, right, 0, top, ...) and
// then the column-major matrix M, in normalised device coordinates.
std::pair<double, double> OrthoThen(double right, double top, float const* pM, double x, double y)
{
    // The matrix is read column-major, so pM[12] and pM[13] are the translation. With the flip
    // matrix, (0, 0) gives mx 0 and my -1 * 0 + 768 = 768.
    double const mx = pM[0] * x + pM[4] * y + pM[12];
    double const my = pM[1] * x + pM[5] * y + pM[13];
    // glOrtho(0, right, 0, top) maps 0..right onto -1..1. With right 1024, an mx of 1024 gives
    // 1024 * 2 / 1024 - 1 = 1, and with top 768 an my of 768 gives 1.
    return {mx * 2.0 / right - 1.0, my * 2.0 / top - 1.0};
}

struct STransformsFixture : public ::testing::Test
{
    CScriptedGLCard card;
    CTestDeviceLink device{640, 480};
    // A reference to the device link's own transforms, so the device and the test work on one
    // dxTransforms.
    dxTransforms& transforms = device.m_Transforms;

    void SetUp() override
    {
        transforms.ResetDevice(&device);
        CGLRecording settle(&card);
        // The first send of both matrices happens under the settle recording, not under the tests'
        // recordings.
        transforms.PrepareRenderMatrix(false);
    }
};
} // namespace

TEST_F(STransformsFixture, FirstUpdateSendsEverythingThenOnlyWhatChanged)
{
    // A fresh object has sent nothing yet, so its first update loads projection and model-view:
    // two glLoadMatrixf.
    dxTransforms fresh;
    CGLRecording recording(&card);
    fresh.PrepareRenderMatrix(false);
    EXPECT_EQ(recording.Count("glLoadMatrixf"), 2);

    recording.Clear();
    transforms.PrepareRenderMatrix(false);
    // The fixture's transforms were sent in SetUp and nothing has changed since, so nothing is
    // loaded.
    EXPECT_EQ(recording.Count("glLoadMatrixf"), 0) << recording.Text();

    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 1.0f, 2.0f, 3.0f);
    D3DXMATRIX view;
    D3DXMatrixScaling(&view, 2.0f, 2.0f, 2.0f);
    transforms.SetTransform(dxTransforms::kView, &view);
    transforms.SetTransform(dxTransforms::kWorld, &world);
    recording.Clear();
    transforms.PrepareRenderMatrix(false);
    // World and view go out together as one model-view, world times view in Direct3D's row order.
    std::vector<std::string> const modelView = {"glMatrixMode(GL_MODELVIEW)", Loaded(world * view)};
    EXPECT_EQ(recording.Lines(), modelView);

    D3DXMATRIX const projection = Projection(3.0f, 0.0f);
    transforms.SetTransform(dxTransforms::kProjection, &projection);
    recording.Clear();
    transforms.PrepareRenderMatrix(false);
    // Only the projection changed. It is loaded under GL_PROJECTION, then the mode goes back to
    // GL_MODELVIEW.
    std::vector<std::string> const projectionOnly = {"glMatrixMode(GL_PROJECTION)", Loaded(projection),
                                                     "glMatrixMode(GL_MODELVIEW)"};
    EXPECT_EQ(recording.Lines(), projectionOnly);
}

TEST_F(STransformsFixture, OtherTypesAreRefused)
{
    D3DXMATRIX matrix;
    // Type 257 is refused for both set and get, while kWorld is accepted.
    EXPECT_EQ(transforms.SetTransform(257, &matrix), -2020);
    EXPECT_EQ(transforms.GetTransform(257, &matrix), -2020);
    EXPECT_EQ(transforms.SetTransform(dxTransforms::kWorld, &matrix), 0);
}

TEST_F(STransformsFixture, RenderTextureTargetSendsTheProjectionUpsideDown)
{
    D3DXMATRIX const projection = Projection(2.0f, 0.5f);
    transforms.SetTransform(dxTransforms::kProjection, &projection);
    transforms.SetFlipForTextureTarget(true);
    CGLRecording recording(&card);
    transforms.PrepareRenderMatrix(false);
    // With the flip on, _22 and _42 go out negated: 2 and 0.5 become -2 and -0.5.
    EXPECT_TRUE(recording.Contains(Loaded(Projection(-2.0f, -0.5f)))) << recording.Text();

    D3DMATRIX stored;
    ASSERT_EQ(transforms.GetTransform(dxTransforms::kProjection, &stored), 0);
    // GetTransform answers the matrix as it was set. The flip is applied only to what is sent.
    EXPECT_EQ(stored._22, 2.0f);
    EXPECT_EQ(stored._42, 0.5f);

    // Back to the window: the projection goes up again, the right way round.
    recording.Clear();
    transforms.SetFlipForTextureTarget(false);
    transforms.PrepareRenderMatrix(false);
    EXPECT_TRUE(recording.Contains(Loaded(projection))) << recording.Text();
}

TEST_F(STransformsFixture, TopLeftPixelCoordinatesPutTheOriginAtTheTopLeft)
{
    device.m_nWidth = 1024;
    device.m_nHeight = 768;
    CGLRecording recording(&card);
    transforms.SetPixelCoordsTL();
    // The matrix multiplied after glOrtho turns y into 768 - y, putting pixel row 0 at the top of
    // the screen.
    std::vector<std::string> const expected = {
        "glMatrixMode(GL_PROJECTION)",
        "glLoadIdentity()",
        "glOrtho(0, 1024, 0, 768, -10, 10)",
        "glMultMatrixf([1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 768, 0, 1])",
        "glMatrixMode(GL_MODELVIEW)",
        "glLoadIdentity()",
    };
    EXPECT_EQ(recording.Lines(), expected);

    float const flip[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 768, 0, 1};
    // Worked through OrthoThen: (0, 0) lands at (-1, 1), the top left, and (1024, 768) lands at
    // (1, -1), the bottom right.
    auto const topLeft = OrthoThen(1024, 768, flip, 0, 0);
    EXPECT_EQ(topLeft.first, -1.0);
    EXPECT_EQ(topLeft.second, 1.0);
    auto const bottomRight = OrthoThen(1024, 768, flip, 1024, 768);
    EXPECT_EQ(bottomRight.first, 1.0);
    EXPECT_EQ(bottomRight.second, -1.0);
}

TEST_F(STransformsFixture, EditBoxHackUsesHalfTheHeightWithoutTheFlip)
{
    device.m_nWidth = 1024;
    device.m_nHeight = 768;
    CGLRecording recording(&card);
    // gRZ5UglyHack is a global, so it is set only around the one call and cleared before the
    // checks.
    gRZ5UglyHack = true;
    transforms.SetPixelCoordsTL();
    gRZ5UglyHack = false;
    // With the flag, the height is halved from 768 to 384 and no flip is multiplied in. Through
    // identity, (0, 384) maps to (-1, 1), so y grows upward.
    EXPECT_TRUE(recording.Contains("glOrtho(0, 1024, 0, 384, -10, 10)")) << recording.Text();
    EXPECT_EQ(recording.Count("glMultMatrixf"), 0);
    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto const corner = OrthoThen(1024, 384, identity, 0, 384);
    EXPECT_EQ(corner.first, -1.0);
    EXPECT_EQ(corner.second, 1.0);
}

TEST_F(STransformsFixture, PushedFrameKeepsItsMatricesUntilPopOrANewTransform)
{
    CGLRecording recording(&card);
    transforms.Push();
    transforms.SetPixelCoordsTL();
    recording.Clear();
    // While the pushed frame holds, PrepareRenderMatrix(true) sends nothing at all.
    transforms.PrepareRenderMatrix(true);
    EXPECT_TRUE(recording.Lines().empty()) << recording.Text();
    transforms.Pop();
    // Pop restores both stacks, projection first and then model-view, and leaves model-view
    // selected.
    std::vector<std::string> const popped = {"glMatrixMode(GL_PROJECTION)", "glPopMatrix()",
                                             "glMatrixMode(GL_MODELVIEW)", "glPopMatrix()"};
    EXPECT_EQ(recording.Lines(), popped);
    // The matrices from before Push are back in OpenGL: nothing to send.
    recording.Clear();
    transforms.PrepareRenderMatrix(false);
    EXPECT_EQ(recording.Count("glLoadMatrixf"), 0);

    transforms.Push();
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    // A new transform after Push clears IsPushed. The next update then loads only the changed
    // model-view: one glLoadMatrixf.
    transforms.SetTransform(dxTransforms::kWorld, &world);
    EXPECT_FALSE(transforms.IsPushed());
    recording.Clear();
    transforms.PrepareRenderMatrix(false);
    EXPECT_EQ(recording.Count("glLoadMatrixf"), 1);
    transforms.Pop();
}

TEST_F(STransformsFixture, LightPointsLoseTheWorldMatrix)
{
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 5.0f, 0.0f, 0.0f);
    transforms.SetTransform(dxTransforms::kWorld, &world);
    D3DXVECTOR4 point(5.0f, 1.0f, 0.0f, 1.0f);
    // With the world moving x by 5, the point at x 5 comes back at 0 and y stays 1, so the world's
    // translation is taken off.
    transforms.TransformPoint_EffectivelyViewOnly(point);
    EXPECT_EQ(point.x, 0.0f);
    EXPECT_EQ(point.y, 1.0f);
    D3DXVECTOR4 direction(1.0f, 0.0f, 0.0f, 0.0f);
    // A direction has w 0, so no translation applies and x stays 1.
    transforms.TransformPoint_EffectivelyViewOnly(direction);
    EXPECT_EQ(direction.x, 1.0f);
}
} // namespace Mvask
