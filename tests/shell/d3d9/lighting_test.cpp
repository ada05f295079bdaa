// Tests of lights, material and colour-material sources on OpenGL.
#include "drawsupport.h"

#include "shell/d3d9/vertexhandlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace Mvask
{
namespace
{
// These are render-state numbers handed to the lighting object's SetState and GetState.
constexpr uint32_t kLighting = 137;
constexpr uint32_t kDiffuseSource = 145;
constexpr uint32_t kAmbientSource = 147;
constexpr uint32_t kEmissiveSource = 148;

// Every test starts from freshly reset transforms and lighting. The lighting reset runs inside a
// throwaway recording, so its GL calls go to the card and never show up in the recordings the
// tests open afterwards.
struct SLightingFixture : public ::testing::Test
{
    // Its m_LightValues list collects the name and value of each light parameter sent, and the
    // spot test reads it back.
    CFloatKeepingCard card;
    CTestDeviceLink device{640, 480};
    dxLighting& lighting = device.m_Lighting;

    void SetUp() override
    {
        device.m_Transforms.ResetDevice(&device);
        CGLRecording settle(&card);
        lighting.ResetDevice(&device);
    }
};

// The memset zeroes every colour, so only Power differs between materials built here.
D3DMATERIAL9 MaterialWithPower(float fPower)
{
    D3DMATERIAL9 material;
    std::memset(&material, 0, sizeof material);
    material.Power = fPower;
    return material;
}

// The light starts with position, direction, range and attenuation all zero, and only the diffuse
// colour set to white.
D3DLIGHT9 Light(D3DLIGHTTYPE eType)
{
    D3DLIGHT9 light;
    std::memset(&light, 0, sizeof light);
    light.Type = eType;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    return light;
}
} // namespace

// Power 200 goes out as shininess 128, the top of the GL range. Power 300 also clamps to 128,
// which equals the value already sent, so no glMaterialf is issued a second time.
TEST_F(SLightingFixture, ShininessStopsAt128AndIsSentOnlyWhenItChanges)
{
    CGLRecording recording(&card);
    D3DMATERIAL9 const strong = MaterialWithPower(200.0f);
    EXPECT_EQ(lighting.SetMaterial(&strong), 0);
    EXPECT_TRUE(recording.Contains("glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 128)")) << recording.Text();
    recording.Clear();
    D3DMATERIAL9 const stronger = MaterialWithPower(300.0f);
    lighting.SetMaterial(&stronger);
    // Count matches the whole call name, so "glMaterialf" does not count the glMaterialfv lines.
    // All four of those are still sent for the new material.
    EXPECT_EQ(recording.Count("glMaterialf"), 0);
    EXPECT_EQ(recording.Count("glMaterialfv"), 4);
}

// GL has one colour-material mode, so the three sources collapse into one choice. Diffuse at 1
// gives GL_DIFFUSE, even when emissive is also 1. Ambient and diffuse both at 1 give
// GL_AMBIENT_AND_DIFFUSE. Emissive alone at 1 gives GL_EMISSION, and ambient alone at 1 gives
// GL_AMBIENT.
TEST_F(SLightingFixture, ColourMaterialFollowsTheSources)
{
    struct SCase
    {
        uint32_t emissive, ambient, diffuse;
        char const* expected;
    };
    SCase const cases[] = {
        {0, 2, 1, "glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE)"}, // the initial sources
        {0, 1, 1, "glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE)"},
        {1, 0, 1, "glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE)"},
        {1, 0, 0, "glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION)"},
        {0, 1, 0, "glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT)"},
    };
    for (SCase const& c : cases)
    {
        lighting.SetState(kEmissiveSource, c.emissive);
        lighting.SetState(kAmbientSource, c.ambient);
        lighting.SetState(kDiffuseSource, c.diffuse);
        CGLRecording recording(&card);
        // Update(false) sends only what changed since the last update, so calling it again at once
        // must record nothing.
        lighting.Update(false);
        EXPECT_TRUE(recording.Contains(c.expected)) << recording.Text();
        EXPECT_TRUE(recording.Contains("glEnable(GL_COLOR_MATERIAL)"));
        recording.Clear();
        lighting.Update(false);
        EXPECT_TRUE(recording.Lines().empty()) << "nothing changed since";
    }

    lighting.SetState(kEmissiveSource, 0);
    lighting.SetState(kAmbientSource, 2);
    lighting.SetState(kDiffuseSource, 2);
    CGLRecording recording(&card);
    lighting.Update(false);
    // With no source at 1 (emissive 0, ambient and diffuse 2), colour material is switched off,
    // and that is the last call made.
    EXPECT_EQ(recording.Lines().back(), "glDisable(GL_COLOR_MATERIAL)");
}

// SetMaterial stores the colours without resetting the source states chosen before it.
TEST_F(SLightingFixture, MaterialKeepsTheChosenSources)
{
    lighting.SetState(kEmissiveSource, 1);
    D3DMATERIAL9 const material = MaterialWithPower(10.0f);
    lighting.SetMaterial(&material);
    uint32_t value = 0;
    EXPECT_EQ(lighting.GetState(kEmissiveSource, &value), 0);
    EXPECT_EQ(value, 1u);
}

// Direct3D gives the direction the light travels, while a GL directional light's position points
// towards the light with w = 0. So (0, -1, 0) goes out as (0, 1, 0, 0).
TEST_F(SLightingFixture, DirectionalLightPointsTheDirect3DWay)
{
    D3DLIGHT9 light = Light(D3DLIGHT_DIRECTIONAL);
    light.Direction = {0.0f, -1.0f, 0.0f};
    CGLRecording recording(&card);
    EXPECT_EQ(lighting.SetLight(0, &light), 0);
    EXPECT_TRUE(recording.Contains("glLightfv(GL_LIGHT0, GL_POSITION, [0, 1, 0, 0])")) << recording.Text();
}

// Cutoff is theta + 0.75 × (phi − theta) = 0.5 + 0.75 × 0.5 = 0.875 radians, turned into degrees
// as 0.875 × 180 / 3.14159 ≈ 50.13. The exact-equality check pins that expression, including the
// 3.14159.
TEST_F(SLightingFixture, SpotCutoffUsesThreeQuartersOfTheWayFromThetaToPhi)
{
    D3DLIGHT9 light = Light(D3DLIGHT_SPOT);
    light.Theta = 0.5f;
    light.Phi = 1.0f;
    light.Attenuation1 = std::nanf("");
    CGLRecording recording(&card);
    lighting.SetLight(3, &light);
    float cutoff = 0.0f;
    float linear = -1.0f;
    // If a parameter was sent more than once, the loop keeps its last value.
    for (auto const& [name, value] : card.m_LightValues)
    {
        if (name == GL_SPOT_CUTOFF)
        {
            cutoff = value;
        }
        if (name == GL_LINEAR_ATTENUATION)
        {
            linear = value;
        }
    }
    EXPECT_NEAR(cutoff, 50.13f, 0.01f);
    EXPECT_EQ(cutoff, 0.875f * 180.0f / 3.14159f);
    EXPECT_EQ(linear, 0.0f) << "a NaN attenuation becomes 0";
}

// Only indexes 0 to 7 map to GL lights. Index 8 gets -2020 from both SetLight and LightEnable,
// while index 7 is accepted and enables GL_LIGHT7.
TEST_F(SLightingFixture, LightIndexesAboveSevenAreRefused)
{
    D3DLIGHT9 const light = Light(D3DLIGHT_POINT);
    EXPECT_EQ(lighting.SetLight(8, &light), -2020);
    EXPECT_EQ(lighting.LightEnable(8, true), -2020);
    CGLRecording recording(&card);
    EXPECT_EQ(lighting.LightEnable(7, true), 0);
    EXPECT_EQ(recording.Lines().back(), "glEnable(GL_LIGHT7)");
}

// Pre-transformed vertices are drawn for each lighting setting. From the switch that matches the
// stored state onward, no line holds the opposite switch, so the draw leaves GL lighting as the
// state says.
TEST_F(SLightingFixture, PreTransformedDrawLeavesTheLightingSwitchAsItWas)
{
    for (uint32_t const on : {1u, 0u})
    {
        lighting.SetState(kLighting, on);
        float const vertex[6] = {1.0f, 2.0f, 0.0f, 1.0f, 0.0f, 0.0f}; // XYZRHW and one texture set
        uint16_t const index = 0;
        CGLRecording recording(&card);
        dxVertexHandler::getEntryForFVF(0x104)->drawIndexed(GL_POINTS, 1, &index, false,
                                                           reinterpret_cast<uint8_t const*>(vertex), 0, device);
        auto const lastSwitch = recording.From(on ? "glEnable(GL_LIGHTING)" : "glDisable(GL_LIGHTING)");
        EXPECT_FALSE(lastSwitch.empty());
        for (std::string const& line : lastSwitch)
        {
            EXPECT_EQ(line.find(on ? "glDisable(GL_LIGHTING)" : "glEnable(GL_LIGHTING)"), std::string::npos);
        }
    }
}

// States outside the lighting set are stored and can be read back, but SetState and GetState
// answer 1 for them instead of 0. 149 is one past kEmissiveSource and already counts as outside.
TEST_F(SLightingFixture, OtherStatesAreStoredButAnsweredOne)
{
    EXPECT_EQ(lighting.SetState(100, 5), 1);
    EXPECT_EQ(lighting.SetState(149, 5), 1);
    EXPECT_EQ(lighting.SetState(kLighting, 1), 0);
    uint32_t value = 0;
    EXPECT_EQ(lighting.GetState(100, &value), 1);
}
} // namespace Mvask
