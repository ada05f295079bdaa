// Graphics sets, display windows, the 3D pass and the shadow map on a recorded device: order of the groups, one texture per bucket, lights, the view volume, and the shadow map's states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "graphics/render/meshtype.h"
#include "meshfixtures.h"
#include "shell/d3dx/effect.h"

namespace
{
// A mesh instance that writes its name and whether depth testing is on each time a block of it is drawn.
class CLoggedInstance : public C3dVisibleObject
{
public:
    // The log is the fixture's m_Drawn and the device is the fixture's device; both are held as
    // raw pointers and must outlive every draw of this object.
    CLoggedInstance(C3dObjectType* pType, std::string Name, std::vector<std::pair<std::string, bool>>* pLog,
                    IDirect3DDevice9* pDevice)
        : C3dVisibleObject(pType), m_Name(std::move(Name)), m_pLog(pLog), m_pDevice(pDevice)
    {
        // Activated at once because the pass neither draws nor counts inactive objects, as the
        // transparency test checks with its "inactive" instance.
        Activate();
    }
    CColor const& GetModulateColor() const override
    {
        // GetModulateColor serves as the per-block hook, so the depth-test state is read at the
        // moment that block is drawn; the log then shows whether its group ran with depth testing
        // on or off.
        DWORD nDepth = 0;
        m_pDevice->GetRenderState(D3DRS_ZENABLE, &nDepth);
        m_pLog->emplace_back(m_Name, nDepth != 0);
        // The base colour is still returned so the draw itself is unchanged by the logging.
        return C3dVisibleObject::GetModulateColor();
    }

    std::string m_Name;
    std::vector<std::pair<std::string, bool>>* m_pLog;
    IDirect3DDevice9* m_pDevice;
};

// A mesh instance that names the technique it is drawn with.
class CTechniqueInstance : public C3dVisibleObject
{
public:
    CTechniqueInstance(C3dObjectType* pType, char const* pTechnique) : C3dVisibleObject(pType), m_Technique(pTechnique)
    {
        Activate();
    }
    // Left empty so the only thing this object gives the shader is the technique name through
    // GetTec and HasTec.
    void ConfigureShader() override {}
    CString const& GetTec() override { return m_Technique; }
    bool HasTec() override { return true; }

    // Public so the technique test can rename every object between two passes.
    CString m_Technique;
};

// Both techniques share one vertex program but differ in fragment program, so each links to its
// own GL program and the test can count techniques by distinct glUseProgram lines.
constexpr char TWO_TECHNIQUES_EFFECT[] = R"(// One vertex program, two colours.
mat4 WorldViewProjectionMatrix;
vec4 Pass() { return gl_Vertex * WorldViewProjectionMatrix; }
vec4 Dark() { return vec4(0.1, 0.1, 0.1, 1.0); }
vec4 Bright() { return vec4(1.0, 0.9, 0.5, 1.0); }
technique Plain { pass P { VertexProgram = compile vp Pass(); FragmentProgram = compile fp Dark(); } }
technique Glow { pass P { VertexProgram = compile vp Pass(); FragmentProgram = compile fp Bright(); } }
)";

class ThreeDimensions : public rendertest::CRecordedGraphics
{
protected:
    void SetUp() override
    {
        rendertest::CRecordedGraphics::SetUp();
        // The eye sits at z = -10 looking at the origin with y up; the view-volume test relies on
        // the origin lying inside this window's volume and z = 5000 lying outside it.
        m_pWindow = m_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, 1024, 768), CVector3<float>(0, 0, -10),
                                                     CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0), false,
                                                     0.785f, 1.33f, 1.0f, 1000.0f, true);
    }
    // A mesh type "name" over a square whose two materials name the textures.
    CMeshType* Model(char const* pName, std::string const& First, std::string const& Second,
                     std::string const& Extra = "")
    {
        // Each call rewrites interface/model.gfx with this one type, re-reads it and
        // re-initialises the graphics; Extra is pasted inside the meshType block, which is how
        // effectFile reaches the shader tests.
        std::string const File = std::string("gfx/models/") + pName + ".x";
        Write(File, meshfixture::SquareModel(First, Second));
        for (std::string const& Texture : {First, Second})
        {
            // An empty name stands for a material without a texture, so no file is written for it.
            if (!Texture.empty())
            {
                Write("gfx/models/" + Texture, rendertest::TgaBytes(4, 4, 0xFFFFFFFFu));
            }
        }
        Write("interface/model.gfx", std::string("objectTypes = { meshType = { name = \"") + pName + "\" xFile = \"" +
                                         File + "\" " + Extra + " } }");
        EXPECT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString("interface/model.gfx")));
        m_pGraphics->InitGraphics();
        // Null when the type is missing or is not a mesh type, which the callers check with
        // ASSERT_NE where it matters.
        return dynamic_cast<CMeshType*>(m_pGraphics->GetType(CString(pName)));
    }
    CLoggedInstance* Instance(CMeshType* pType, char const* pName)
    {
        // Allocated here and handed to the set by Add3dObject; the test never frees these
        // instances itself.
        auto* const pObject = new CLoggedInstance(pType, pName, &m_Drawn, m_pDevice);
        m_Set.Add3dObject(pObject);
        // Only objects on the visible list take part in the pass, so each instance goes on it
        // straight away.
        m_Set.AddToVisibleList(pObject);
        return pObject;
    }
    std::vector<std::string> DrawnNames() const
    {
        std::vector<std::string> Names;
        // One name per drawn block, in draw order, with the depth flag dropped.
        for (auto const& Entry : m_Drawn)
        {
            Names.push_back(Entry.first);
        }
        return Names;
    }

    CDisplayWindow* m_pWindow = nullptr;
    CGraphicsSet m_Set;
    // One entry per drawn block: the instance's name and whether depth testing was on.
    std::vector<std::pair<std::string, bool>> m_Drawn;
};

TEST_F(ThreeDimensions, AnEmptyVisibleListTouchesNoState)
{
    // Both the recording and the counters are cleared so that only calls made by this pass are
    // seen.
    m_Recording.Clear();
    m_pGraphics->ResetPassStatistics();
    m_pGraphics->RenderToDisplayWindow(m_pWindow, m_Set);
    EXPECT_TRUE(m_Recording.Lines().empty()) << m_Recording.Text();
    // The window is current only while a pass runs, and an empty pass leaves none behind.
    EXPECT_EQ(m_pGraphics->GetCurrentDisplayWindow(), nullptr);
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nTextureBinds, 0);
}

TEST_F(ThreeDimensions, MeshesOfOneTextureShareOneBindAndUntexturedBlocksComeFirst)
{
    // SquareModel gives two materials, so each instance has two blocks: 2 instances x 2 blocks = 4
    // subsets, and with both textures wood.tga a single bind serves them all.
    CMeshType* const pType = Model("shared", "wood.tga", "wood.tga");
    Instance(pType, "first");
    Instance(pType, "second");
    m_pGraphics->ResetPassStatistics();
    m_pGraphics->RenderToDisplayWindow(m_pWindow, m_Set);
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nTextureBinds, 1);
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nSubsetsDrawn, 4);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"first", "first", "second", "second"}));
    EXPECT_EQ(m_pGraphics->GetCurrentDisplayWindow(), nullptr) << "only while the pass runs";

    // This second Model call re-reads model.gfx with only "mixed" in it; the test still draws
    // pType afterwards.
    CMeshType* const pMixed = Model("mixed", "stone.tga", "");
    m_Set.ClearVisibleList();
    m_Drawn.clear();
    Instance(pMixed, "textured then plain");
    Instance(pType, "wood");
    m_pGraphics->ResetPassStatistics();
    m_pGraphics->RenderToDisplayWindow(m_pWindow, m_Set);
    // The untextured bucket counts as a bind too, so one instance with stone and none plus one
    // with wood gives 3.
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nTextureBinds, 3) << "none, stone, wood";
    ASSERT_FALSE(m_Drawn.empty());
    EXPECT_EQ(m_Drawn.front().first, "textured then plain") << "its untextured block is drawn before all others";
}

TEST_F(ThreeDimensions, TransparentAndDepthFreeObjectsComeLastInTheirGroups)
{
    CMeshType* const pType = Model("box", "wood.tga", "wood.tga");
    CLoggedInstance* const pBoth = Instance(pType, "both");
    pBoth->SetTransparent(true);
    pBoth->IsRenderedWithoutZBuffer(true);
    CLoggedInstance* const pFree = Instance(pType, "free");
    pFree->IsRenderedWithoutZBuffer(true);
    Instance(pType, "opaque");
    CLoggedInstance* const pGone = Instance(pType, "inactive");
    pGone->Deactivate();
    // nRenderedObjects is a global counter the pass adds to, so it is zeroed before the pass.
    nRenderedObjects = 0;
    m_pGraphics->RenderToDisplayWindow(m_pWindow, m_Set);
    // Opaque first; then the object that is both transparent and depth-free, still drawn with
    // depth testing on; last the depth-free one with depth testing off; each name twice for its
    // two blocks.
    std::vector<std::pair<std::string, bool>> const Expected = {
        {"opaque", true}, {"opaque", true}, {"both", true}, {"both", true}, {"free", false}, {"free", false}};
    EXPECT_EQ(m_Drawn, Expected);
    EXPECT_EQ(nRenderedObjects, 3) << "the inactive object is neither drawn nor counted";
}

TEST_F(ThreeDimensions, LightsAreNumberedDenselyAndTheRestSwitchedOff)
{
    // Light 1 stays inactive, so the three active lights must take slots GL_LIGHT0 to GL_LIGHT2
    // with no gap and slots 3 to 7 must end up off.
    CLight Lights[4];
    for (int i = 0; i < 4; ++i)
    {
        Lights[i].SetType(D3DLIGHT_DIRECTIONAL);
        if (i != 1)
        {
            Lights[i].Activate();
        }
        m_Set.AddLight(&Lights[i]);
    }
    m_Recording.Clear();
    EXPECT_EQ(m_Set.RenderLights(m_pDevice), 3);
    for (int i = 0; i < 8; ++i)
    {
        // The closing parenthesis makes the name match only calls whose last argument is the
        // light, such as glEnable(GL_LIGHT0), and not parameter calls like glLightfv(GL_LIGHT0,
        // ...); the last matching line decides the state.
        std::string const Name = "GL_LIGHT" + std::to_string(i) + ")";
        bool bEnabled = false;
        for (std::string const& Line : m_Recording.Lines())
        {
            if (Line.find(Name) != std::string::npos)
            {
                // A starts-with test: true only for an enable, false for a disable.
                bEnabled = Line.rfind("glEnable(", 0) == 0;
            }
        }
        EXPECT_EQ(bEnabled, i < 3) << i;
    }
    // The set holds pointers into the stack array, so they are taken out while the lights still
    // exist; a set without lights then disables all eight slots.
    m_Set.RemoveLights();
    m_Recording.Clear();
    EXPECT_EQ(m_Set.RenderLights(m_pDevice), 0);
    EXPECT_EQ(m_Recording.Count("glDisable"), 8) << "a set without lights switches off all eight";
}

TEST_F(ThreeDimensions, ASetWithoutLightsHandsTheBlocksDefinedLight)
{
    Write("gfx/fx/lit.fx", meshfixture::LIT_MESH_EFFECT);
    CMeshType* const pType = Model("lit", "wood.tga", "wood.tga", "effectFile = \"gfx/FX/lit.fx\"");
    Instance(pType, "lit");
    m_pGraphics->RenderToDisplayWindow(m_pWindow, m_Set);
    // Block 0's effect carries the light parameters the pass just set.
    ID3DXEffect* const pEffect = (*pType->GetRenderBlocks())[0]->GetEffect();
    ASSERT_NE(pEffect, nullptr);
    // Reads a parameter's raw bytes as floats, four bytes each, so a 4-vector comes back as four
    // floats.
    auto const Value = [pEffect](char const* pName) {
        auto* const pImp = dynamic_cast<Mvask::ID3DXEffectImp*>(pEffect);
        std::vector<uint8_t> const& Bytes = pImp->GetParameters().at(pName)->GetBuffer();
        std::vector<float> Values(Bytes.size() / 4);
        std::memcpy(Values.data(), Bytes.data(), Values.size() * 4);
        return Values;
    };
    // With no light in the set the block's own defined light is used: direction straight down,
    // white, no ambient, each with a w of 1.
    EXPECT_EQ(Value("LightDirection"), (std::vector<float>{0, -1, 0, 1}));
    EXPECT_EQ(Value("LightColor"), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(Value("LightAmbient"), (std::vector<float>{0, 0, 0, 1}));

    CLight Sun;
    Sun.SetType(D3DLIGHT_DIRECTIONAL);
    Sun.SetDirection(CVector3<float>(0, 0, 2));
    Sun.SetDiffuse(CVector4<float>(0.5f, 0.25f, 1.0f, 1.0f));
    Sun.SetAmbient(CVector4<float>(0.1f, 0.2f, 0.3f, 1.0f));
    Sun.Activate();
    m_Set.AddLight(&Sun);
    m_pGraphics->RenderToDisplayWindow(m_pWindow, m_Set);
    // (0, 0, 2) has length 2, so normalised it becomes (0, 0, 1), with w kept at 1.
    EXPECT_EQ(Value("LightDirection"), (std::vector<float>{0, 0, 1, 1})) << "normalised";
    EXPECT_EQ(Value("LightColor"), (std::vector<float>{0.5f, 0.25f, 1.0f, 1}));
    EXPECT_EQ(Value("LightAmbient"), (std::vector<float>{0.1f, 0.2f, 0.3f, 1}));
}

TEST_F(ThreeDimensions, ObjectsOfOneShaderEachDrawWithTheTechniqueTheyName)
{
    Write("gfx/fx/two.fx", TWO_TECHNIQUES_EFFECT);
    CMeshType* const pType = Model("two", "wood.tga", "wood.tga", "effectFile = \"gfx/FX/two.fx\"");
    ASSERT_NE(pType, nullptr);
    auto const Programs = [this]() {
        std::set<std::string> Used;
        for (std::string const& Line : m_Recording.Lines())
        {
            // glUseProgram(0) only unbinds and is left out; the std::set counts repeated binds of
            // one program once.
            if (Line.rfind("glUseProgram(", 0) == 0 && Line != "glUseProgram(0)")
            {
                Used.insert(Line);
            }
        }
        return Used;
    };
    // Two objects name Plain and one Glow, so exactly two programs should be bound.
    for (char const* pTechnique : {"Plain", "Plain", "Glow"})
    {
        auto* const pObject = new CTechniqueInstance(pType, pTechnique);
        m_Set.Add3dObject(pObject);
        m_Set.AddToVisibleList(pObject);
    }
    m_Recording.Clear();
    m_pGraphics->RenderToDisplayWindow(m_pWindow, m_Set);
    EXPECT_EQ(Programs().size(), 2u) << m_Recording.Text();
    // All of one technique: one program.
    for (auto const& Entry : m_Set.Get3dObjects())
    {
        // Every object in this set is a CTechniqueInstance, which is what the static_cast relies
        // on.
        static_cast<CTechniqueInstance*>(Entry.first)->m_Technique = CString("Glow");
    }
    m_Recording.Clear();
    m_pGraphics->RenderToDisplayWindow(m_pWindow, m_Set);
    EXPECT_EQ(Programs().size(), 1u) << m_Recording.Text();
}

TEST_F(ThreeDimensions, ASphereExactlyItsRadiusOutsideAPlaneIsInside)
{
    CCamera const& Camera = m_pWindow->GetCamera();
    CVector3<float> const Eye = Camera.GetEye();
    D3DXVECTOR3 const Centre(Eye.x, Eye.y, Eye.z);
    // A negative distance puts the eye on the outer side of plane 0.
    float const fDistance = PlaneDistance(m_pWindow->GetPlane(0), Centre);
    ASSERT_LT(fDistance, 0.0f) << "the eye lies before the near plane";
    float const fRadius = -fDistance;
    // Pins the boundary: a sphere whose radius equals the eye's distance outside the plane just
    // touches it and counts as inside, while a radius one float step smaller, from nextafter
    // towards zero, counts as outside.
    EXPECT_TRUE(m_pWindow->InFrustum(Centre, fRadius));
    EXPECT_FALSE(m_pWindow->InFrustum(Centre, std::nextafter(fRadius, 0.0f)));
    // A point at the origin, radius 0, is inside; a unit sphere at z = 5000 is outside.
    EXPECT_TRUE(m_pWindow->InFrustum(D3DXVECTOR3(0, 0, 0), 0.0f));
    EXPECT_FALSE(m_pWindow->InFrustum(D3DXVECTOR3(0, 0, 5000), 1.0f));
}

TEST_F(ThreeDimensions, SetsOwnTheirObjectsAndTheVisibleListOwnsNothing)
{
    auto* const pFirst = new C3dObject();
    auto* const pSecond = new C3dObject();
    m_Set.Add3dObject(pFirst);
    m_Set.Add3dObject(pSecond);
    EXPECT_EQ(pFirst->GetGraphicsSet(), &m_Set);
    m_Set.AddToVisibleList(pFirst);
    m_Set.AddToVisibleList(pSecond);
    // pFirst now appears twice on the visible list.
    m_Set.AddToVisibleList(pFirst);
    // DeleteObject takes pFirst out of the set but drops only its first visible entry, leaving the
    // list as pSecond, pFirst.
    m_Set.DeleteObject(pFirst);
    ASSERT_EQ(m_Set.GetVisible3dObjects().size(), 2u) << "only the first occurrence goes";
    EXPECT_EQ(m_Set.GetVisible3dObjects()[1], pFirst);
    EXPECT_EQ(m_Set.Get3dObjects().size(), 1u);
    // Cleared before the delete because the visible list still points at pFirst.
    m_Set.ClearVisibleList();
    // The set no longer holds pFirst after DeleteObject, so the test frees it.
    delete pFirst;
    // Only pSecond is left in the set, so the refilled list has one entry.
    m_Set.AddAllToVisibleList();
    EXPECT_EQ(m_Set.GetVisible3dObjects().size(), 1u);
}

TEST_F(ThreeDimensions, AGrandchildsAbsoluteMatrixMultipliesItsAncestors)
{
    auto const Moved = [](float fX, float fY, float fZ) {
        CMatrix4<float> Matrix;
        Matrix.SetTranslation(CVector3<float>(fX, fY, fZ));
        return Matrix;
    };
    auto* const pParent = new C3dObject();
    m_Set.Add3dObject(pParent);
    auto* const pChild = new C3dObject();
    // The child hangs under the parent and is never added to the set directly.
    pChild->AttachTo(pParent);
    pParent->SetWorldMatrix(Moved(1, 2, 3));
    pChild->SetWorldMatrix(Moved(10, 20, 30));
    // The set's root is the top ancestor, so its matrix is the third factor.
    m_Set.GetRoot().SetWorldMatrix(Moved(100, 200, 300));
    m_Set.MaintainConstraints();
    // The translations add down the chain: root 100 + parent 1 + child 10 = 111, likewise 222 and
    // 333; row 3 of the matrix holds the translation.
    EXPECT_EQ(pChild->GetAbsolute()(3, 0), 111.0f);
    EXPECT_EQ(pChild->GetAbsolute()(3, 1), 222.0f);
    EXPECT_EQ(pChild->GetAbsolute()(3, 2), 333.0f);
    // The child is not in the set, so the test detaches and frees it itself.
    pChild->Detach();
    delete pChild;
}

TEST_F(ThreeDimensions, Deleting3dObjectsTakesThemOutOfSetAndPicking)
{
    CMeshType* const pType = Model("box", "", "");
    C3dVisibleObject* const pObject = m_pGraphics->CreateVisible3dObj(CString("box"), m_Set);
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(m_Set.Get3dObjects().size(), 1u);
    // An observer that reacts to nothing, present only so the object is registered for picking.
    struct SQuiet : TCollisionObserver
    {
        void OnCollideWithMouseLine() override {}
        bool ProcessInput(CInputEvent&, CMouse*) override { return false; }
        bool IsExclusive() override { return false; }
    } Observer;
    m_pGraphics->Attach3dCollisionObserver(pObject, Observer);
    CGraphicsSet Other;
    // Another set is passed on purpose; the object must still leave the set it belongs to.
    m_pGraphics->Delete3dObject(pObject, Other);
    EXPECT_TRUE(m_Set.Get3dObjects().empty()) << "its own set, not the one given";
    // The screen's centre hits nothing once the object and its picking entry are gone.
    EXPECT_TRUE(m_pGraphics->CheckMouseOver(CVector2<float>(512, 384)).empty());
    EXPECT_NE(pType, nullptr);
}

class ShadowMap : public ThreeDimensions
{
protected:
    void SetUp() override
    {
        ThreeDimensions::SetUp();
        // The shader from the source tree is copied into the scratch folder so the shadow effect
        // can load from the data path.
        Write("gfx/fx/shadowmap.fx",
              support::ReadWholeFile(std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fx" / "shadowmap.fx"));
    }
};

TEST_F(ShadowMap, WithShadowsOffNothingIsChanged)
{
    CLight Light;
    m_Recording.Clear();
    // Shadows are off in the default settings, so begin returns false and neither end nor the
    // shadow texture pass issues any GL call.
    EXPECT_FALSE(m_pGraphics->RenderShadowBegin(&m_pWindow->GetCamera(), &Light));
    m_pGraphics->RenderShadowEnd();
    m_pGraphics->RenderShadowTexture(m_pWindow, m_Set, CVector3<float>(), 1.0f);
    EXPECT_TRUE(m_Recording.Lines().empty()) << m_Recording.Text();
    EXPECT_EQ(m_pGraphics->GetShadowEffect(), nullptr);
}

TEST_F(ShadowMap, OnMesaTheMapIsOneFloatChannel)
{
    m_Settings.UseShadows(true);
    // UseShadows must be set before CreateShadowTextures for the map to be made.
    m_pGraphics->CreateShadowTextures();
    ASSERT_TRUE(m_pGraphics->AreShadowsAvailable());
    ASSERT_NE(m_pGraphics->GetShadowTexture(), nullptr);
    D3DSURFACE_DESC Description{};
    m_pGraphics->GetShadowTexture()->GetLevelDesc(0, &Description);
    // A single 32-bit float channel, 2048 texels wide, on the fixture's card.
    EXPECT_EQ(Description.Format, D3DFMT_R32F);
    EXPECT_EQ(Description.Width, 2048u);
    EXPECT_NE(m_pGraphics->GetShadowEffect(), nullptr);
    m_pGraphics->ReleaseShadowTextures();
    EXPECT_EQ(m_pGraphics->GetShadowEffect(), nullptr);
    // Releasing drops the effect and texture but keeps shadows available; begin still returns
    // false until the textures are made again.
    EXPECT_TRUE(m_pGraphics->AreShadowsAvailable()) << "released, not unavailable";
    CLight Light;
    EXPECT_FALSE(m_pGraphics->RenderShadowBegin(&m_pWindow->GetCamera(), &Light));
}

TEST_F(ShadowMap, OtherDriversHaveNoShadows)
{
    // The old graphics object goes first so the new one is built over the changed card strings
    // from its start.
    m_pGraphics.reset();
    m_Card.m_Version = "4.6.0 NVIDIA 535.54";
    m_Card.m_Vendor = "NVIDIA Corporation";
    m_Settings.UseShadows(true);
    auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
    pDirect3D->SetDeviceWindow(&m_Window);
    m_pGraphics = std::make_unique<CGraphicsObject>(pDirect3D, nullptr, m_Settings);
    ASSERT_TRUE(m_pGraphics->HasDevice());
    EXPECT_FALSE(m_pGraphics->AreShadowsAvailable());
    EXPECT_EQ(m_pGraphics->GetShadowTexture(), nullptr);
    // The test expects the graphics object to turn the setting off itself when the driver has no
    // shadows.
    EXPECT_FALSE(m_Settings.UseShadows()) << "switched off in the settings";
}

TEST_F(ShadowMap, ACasterPassPutsTheBackBufferAndDepthSurfaceBack)
{
    m_Settings.UseShadows(true);
    m_pGraphics->CreateShadowTextures();
    ASSERT_TRUE(m_pGraphics->AreShadowsAvailable());
    CMeshType* const pType = Model("caster", "", "");
    Instance(pType, "caster");
    IDirect3DSurface9* pBackBuffer = nullptr;
    IDirect3DSurface9* pDepth = nullptr;
    // Both getters add a reference in Direct3D 9, which is why all four surfaces are released
    // below.
    m_pDevice->GetRenderTarget(0, &pBackBuffer);
    m_pDevice->GetDepthStencilSurface(&pDepth);

    m_Recording.Clear();
    m_pGraphics->RenderShadowTexture(m_pWindow, m_Set, CVector3<float>(), 1.0f);
    // Casters are drawn only for a light, so with none the pass records nothing at all.
    EXPECT_TRUE(m_Recording.Lines().empty()) << "a set without lights draws no casters";

    CLight Sun;
    Sun.SetType(D3DLIGHT_DIRECTIONAL);
    Sun.SetDirection(CVector3<float>(0, -1, 1));
    Sun.Activate();
    m_Set.AddLight(&Sun);
    m_pGraphics->ResetPassStatistics();
    m_pGraphics->RenderShadowTexture(m_pWindow, m_Set, CVector3<float>(), 1.0f);
    // The caster's two blocks, each drawn once.
    EXPECT_EQ(m_pGraphics->GetPassStatistics().nSubsetsDrawn, 2) << "the caster's blocks, plainly";
    IDirect3DSurface9* pAfter = nullptr;
    IDirect3DSurface9* pDepthAfter = nullptr;
    m_pDevice->GetRenderTarget(0, &pAfter);
    m_pDevice->GetDepthStencilSurface(&pDepthAfter);
    EXPECT_EQ(pAfter, pBackBuffer);
    EXPECT_EQ(pDepthAfter, pDepth);
    for (IDirect3DSurface9* pSurface : {pBackBuffer, pDepth, pAfter, pDepthAfter})
    {
        if (pSurface != nullptr)
        {
            pSurface->Release();
        }
    }
    // Beginning the shadow pass sets the destination blend to inverse source colour; ending it
    // restores inverse source alpha.
    EXPECT_TRUE(m_pGraphics->RenderShadowBegin(&m_pWindow->GetCamera(), &Sun));
    DWORD nDestination = 0;
    m_pDevice->GetRenderState(D3DRS_DESTBLEND, &nDestination);
    EXPECT_EQ(nDestination, static_cast<DWORD>(D3DBLEND_INVSRCCOLOR));
    m_pGraphics->RenderShadowEnd();
    m_pDevice->GetRenderState(D3DRS_DESTBLEND, &nDestination);
    EXPECT_EQ(nDestination, static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
}
} // namespace
