// The sample world's animated pieces drawn through the system's OpenGL and compared with reference pictures, each channel within 3: figures at a fixed time, a half-revealed arrow, smoke and fire, and a 3D progress bar; and the figures' and arrows' effects compile.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "graphics/models/arrow.h"
#include "graphics/models/particles.h"
#include "graphics/models/scenequads.h"
#include "graphics/models/smallavatar.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "modelsupport.h"
#include "shell/d3d9/coresupport.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/effect.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "support/gldriver.h"
#include "support/scratchfolder.h"

namespace
{
// An arrow over flat ground.
class CFlatArrow : public CMultipartArrow
{
public:
    // There is no GetHeight override here, so the arrow keeps the base class's heights; the
    // look-back is 0, and Initialise runs here for the same reason as in the sloping arrow.
    CFlatArrow(CArrowType* pType, CGraphicsObject* pGraphics, CGraphicsSet* pSet,
               CList<CList<CVector3<float>>> const& Points, CList<CVector3<float>> const& Origins)
        : CMultipartArrow(pType, pGraphics, pSet, Points, Origins, 0, false)
    {
        Initialise();
    }
};

// The sample world's data on a window of the system's OpenGL, the clock set by the test.
class ModelScenesOnOpenGL : public testing::Test
{
protected:
    void SetUp() override
    {
        // With no video subsystem or no loadable driver the test is skipped, and TearDown still
        // runs on the half-built fixture.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
        coretest::UsePreferences("");
        // The clocked system becomes the global CSystem before anything else starts, so every
        // animation and particle reads the time each test sets.
        m_pSystem = new modeltest::CClockedSystem();
        CSystem::SetInstance(m_pSystem);
        std::filesystem::path const Cache = support::FreshTestFolder() / "cache";
        // Each test's cache goes into a fresh folder, so nothing cached by one run is read by the
        // next.
        setenv("RZ5_CACHE_DIR", Cache.c_str(), 1);
        ASSERT_TRUE(SetDataFolder((std::filesystem::path(RZ5_SOURCE_DIR) / "data").c_str()));
        // The window, and with it the OpenGL context, exists before the graphics object is built
        // on top of it.
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(SIZE, SIZE, "models", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(SIZE, SIZE);
        m_Settings.UseShadows(false);
        m_pGraphics = std::make_unique<CGraphicsObject>(Direct3DCreate9(32), nullptr, m_Settings);
        ASSERT_TRUE(m_pGraphics->HasDevice());
        // Reading the interface definitions must load exactly four files, or the scenes below lack
        // their types.
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4) << "core.gfx, effects.gfx, fonts.gfx and map.gfx";
        // The avatar repository is installed as the global instance before it reads the
        // animations, and InitGraphics runs only after all definitions and animations are read.
        auto* const pRepository = new CSmallAvatarRepository();
        CSmallAvatarRepository::SetInstance(pRepository);
        pRepository->ReadFromFolder(CString("gfx/anims"), *m_pGraphics);
        m_pGraphics->InitGraphics();
    }
    // Objects are released before the set, graphics object and window they draw into, and the
    // global instances go last.
    void TearDown() override
    {
        m_pArrow.reset();
        m_pAvatars[0].reset();
        m_pAvatars[1].reset();
        m_Set.DeleteAndRemoveAll();
        m_pGraphics.reset();
        // The window is null when SetUp skipped before creating it.
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        CSmallAvatarRepository::UninitialiseInstance();
        Mvask::SetCurrentContext(nullptr);
        Mvask::Prefs::Reset();
        unsetenv("RZ5_CACHE_DIR");
        CSystem::UninitialiseInstance();
    }
    CDisplayWindow* Window(CVector3<float> const& Eye, CVector3<float> const& LookAt)
    {
        return m_pGraphics->CreateDisplayWindow(CRect<unsigned short>(0, 0, SIZE, SIZE), Eye, LookAt,
                                                CVector3<float>(0, 1, 0), false, 0.785f, 1.0f, 0.5f, 100.0f, true);
    }
    // Constraints are updated before the scene begins; colour and depth are then cleared to
    // nBackground, an ARGB colour, and to the far depth of 1.0.
    void Draw(CDisplayWindow* pWindow, uint32_t nBackground)
    {
        m_Set.MaintainConstraints();
        m_pGraphics->BeginScene(false);
        m_pGraphics->GetDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, nBackground, 1.0f, 0);
        m_pGraphics->RenderToDisplayWindow(pWindow, m_Set);
        m_pGraphics->EndScene();
    }
    void Show(CGraphicalObject* pObject)
    {
        // An object is activated before it joins the visible list that RenderToDisplayWindow
        // draws.
        pObject->Activate();
        m_Set.AddToVisibleList(pObject);
    }

    // The width and height in pixels of the window, the display window and the picture read back.
    static constexpr int32_t SIZE = 128;
    modeltest::CClockedSystem* m_pSystem = nullptr;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
    CGraphicsSet m_Set;
    std::unique_ptr<CSmallAvatar> m_pAvatars[2];
    std::unique_ptr<CFlatArrow> m_pArrow;
};

TEST_F(ModelScenesOnOpenGL, TwoFiguresAtAFixedTime)
{
    // A fixed time makes both looping animations land on the same frame in every run, so the
    // picture can match its reference.
    m_pSystem->SetNow(10.0);
    m_pAvatars[0] = std::make_unique<CSmallAvatar>(CString("dozavere_1"), m_pGraphics.get(), &m_Set, &m_Set);
    m_pAvatars[1] = std::make_unique<CSmallAvatar>(CString("seige"), m_pGraphics.get(), &m_Set, &m_Set);
    auto* const pSoldier = dynamic_cast<CVqxaObject*>(m_pAvatars[0]->GetWalk());
    ASSERT_NE(pSoldier, nullptr);
    // The soldier must have its specular effect, since the glossy effect is among those checked
    // below.
    ASSERT_NE(pSoldier->GetVqxaType()->GetSpecularEffect(), nullptr);
    pSoldier->SetColors(CColor(0.2f, 0.3f, 0.9f, 1.0f), CColor(0.9f, 0.8f, 0.1f, 1.0f), CColor(1, 1, 1, 1));
    m_pAvatars[0]->SetWorldMatrix(0.0f, 0.6f, 0.0f, CVector3<float>(-0.6f, 0.0f, 0.0f));
    m_pAvatars[1]->SetWorldMatrix(0.0f, -0.5f, 0.0f, CVector3<float>(0.7f, 0.0f, 0.3f));
    // The figures hang from the set's root before activation; only each avatar's current model
    // goes into the visible list.
    m_pAvatars[0]->AttachTo(&m_Set.GetRoot());
    m_pAvatars[1]->AttachTo(&m_Set.GetRoot());
    m_pAvatars[0]->SetAnimation(CString("walk"), true);
    m_pAvatars[1]->SetAnimation(CString("fire"), true);
    m_pAvatars[0]->Activate();
    m_pAvatars[1]->Activate();
    m_Set.AddToVisibleList(m_pAvatars[0]->GetCurrent());
    m_Set.AddToVisibleList(m_pAvatars[1]->GetCurrent());
    Draw(Window(CVector3<float>(0.0f, 1.6f, -3.2f), CVector3<float>(0.0f, 0.6f, 0.0f)), 0xFF90A0B0u);
    Mvask::ExpectGolden(Mvask::ReadBackPicture(SIZE, SIZE), "figures", "graphics/models");
}

TEST_F(ModelScenesOnOpenGL, AnArrowRevealedToTheMiddleOfItsSecondLeg)
{
    auto* const pType = dynamic_cast<CArrowType*>(m_pGraphics->GetType(CString("moveArrow")));
    ASSERT_NE(pType, nullptr);
    CList<CList<CVector3<float>>> Points;
    CList<CVector3<float>> Origins;
    CList<CVector3<float>> First;
    First.Append(CVector3<float>(-3.0f, 0.0f, -1.0f));
    First.Append(CVector3<float>(-1.5f, 0.0f, 0.0f));
    First.Append(CVector3<float>(0.0f, 0.0f, 0.2f));
    CList<CVector3<float>> Second;
    // The second leg starts where the first ends, so the two parts meet at (0, 0, 0.2).
    Second.Append(CVector3<float>(0.0f, 0.0f, 0.2f));
    Second.Append(CVector3<float>(1.5f, 0.0f, 1.0f));
    Second.Append(CVector3<float>(2.5f, 0.0f, 2.5f));
    Points.Append(First);
    Points.Append(Second);
    Origins.Append(CVector3<float>(0, 0, 0));
    Origins.Append(CVector3<float>(0, 0, 0));
    m_pArrow = std::make_unique<CFlatArrow>(pType, m_pGraphics.get(), &m_Set, Points, Origins);
    ASSERT_EQ(m_pArrow->GetParts().GetCount(), 2);
    m_pArrow->Activate();
    // The picture records how much of the two parts is revealed after advancing by 160; both parts
    // join the visible list.
    m_pArrow->Advance(160);
    for (CArrowPart* pPart : m_pArrow->GetParts())
    {
        m_Set.AddToVisibleList(pPart);
    }
    Draw(Window(CVector3<float>(0.0f, 5.0f, -3.0f), CVector3<float>(0.0f, 0.0f, 0.3f)), 0xFF406030u);
    Mvask::ExpectGolden(Mvask::ReadBackPicture(SIZE, SIZE), "arrow", "graphics/models");
}

TEST_F(ModelScenesOnOpenGL, SmokeAndFireAfterTwoSeconds)
{
    // The clock starts at 0 when the particles are created, then steps 0.1 per frame up to 2.0
    // over 20 drawn frames, so the particles move on between frames and only the last frame is
    // compared.
    m_pSystem->SetNow(0.0);
    auto* const pSmoke = dynamic_cast<CParticleObject*>(m_pGraphics->CreateVisible3dObj(CString("siege_smoke"), m_Set));
    auto* const pFire = dynamic_cast<CParticleObject*>(m_pGraphics->CreateVisible3dObj(CString("siege_fire"), m_Set));
    ASSERT_NE(pSmoke, nullptr);
    ASSERT_NE(pFire, nullptr);
    pSmoke->CreateParticles(EFFECT_SIEGE_SMOKE, 48, CMatrix4<float>());
    pFire->CreateParticles(EFFECT_SIEGE_FIRE, 24, CMatrix4<float>());
    pSmoke->SetPercentageToShow(0.5f);
    pFire->SetPercentageToShow(0.5f);
    pSmoke->SetWorldMatrix(0.0f, 0.0f, 0.0f, CVector3<float>(0.0f, -0.6f, 0.0f));
    pFire->SetWorldMatrix(0.0f, 0.0f, 0.0f, CVector3<float>(0.0f, -0.6f, 0.0f));
    Show(pSmoke);
    Show(pFire);
    CDisplayWindow* const pWindow = Window(CVector3<float>(0.0f, 0.0f, -1.5f), CVector3<float>(0.0f, 0.0f, 0.0f));
    for (int nFrame = 1; nFrame <= 20; ++nFrame)
    {
        m_pSystem->SetNow(0.1 * nFrame);
        Draw(pWindow, 0xFF202028u);
    }
    Mvask::ExpectGolden(Mvask::ReadBackPicture(SIZE, SIZE), "smoke_and_fire", "graphics/models");
}

TEST_F(ModelScenesOnOpenGL, AProgressBarAtSixtyPercent)
{
    C3dVisibleObject* const pBar = m_pGraphics->CreateVisible3dObj(CString("siege_progress"), m_Set);
    ASSERT_NE(pBar, nullptr);
    // A state of 60 is the sixty percent shown on the bar.
    pBar->SetState(60);
    pBar->SetWorldMatrix(0.0f, 0.3f, 0.0f, CVector3<float>(0.0f, 0.0f, 0.0f));
    Show(pBar);
    Draw(Window(CVector3<float>(0.0f, 0.6f, -3.5f), CVector3<float>(0.0f, 0.0f, 0.0f)), 0xFF305080u);
    Mvask::ExpectGolden(Mvask::ReadBackPicture(SIZE, SIZE), "progress_bar_3d", "graphics/models");
}

TEST_F(ModelScenesOnOpenGL, EveryTechniqueOfTheModelEffectsCompiles)
{
    for (char const* pName : {"glossy.fx", "arrow.fx", "progressbar3d.fx"})
    {
        std::filesystem::path const Path = std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "gfx" / "fx" / pName;
        ID3DXEffect* pEffect = nullptr;
        ID3DXBuffer* pErrors = nullptr;
        // Each effect is compiled straight from the source tree rather than through the graphics
        // definitions, so a failure reports the compiler's messages.
        HRESULT const Result = D3DXCreateEffectFromFileA(m_pGraphics->GetDevice(), Path.c_str(), nullptr, nullptr, 0,
                                                         nullptr, &pEffect, &pErrors);
        // The messages are copied out before the buffer is released, since the text lives in the
        // buffer object.
        std::string const Errors = pErrors != nullptr ? static_cast<char const*>(pErrors->GetBufferPointer()) : "";
        if (pErrors != nullptr)
        {
            pErrors->Release();
        }
        ASSERT_EQ(Result, 0) << pName << ": " << Errors;
        auto* const pImp = dynamic_cast<Mvask::ID3DXEffectImp*>(pEffect);
        ASSERT_NE(pImp, nullptr);
        int32_t nTechniques = 0;
        // The loop ends when GetTechnique returns a null handle; each technique's first pass must
        // have a linked GL program.
        for (UINT i = 0; D3DXHANDLE const hTechnique = pEffect->GetTechnique(i); ++i)
        {
            GLuint const nProgram = pImp->GetPassProgram(pEffect->GetPass(hTechnique, 0));
            EXPECT_NE(nProgram, 0u) << pName << " technique " << i;
            GLint nLinked = GL_FALSE;
            Mvask::gGL.GetProgramiv(nProgram, GL_LINK_STATUS, &nLinked);
            EXPECT_EQ(nLinked, GL_TRUE) << pName << " technique " << i;
            ++nTechniques;
        }
        // The glossy effect has two techniques; each of the others has one.
        EXPECT_EQ(nTechniques, std::string(pName) == "glossy.fx" ? 2 : 1) << pName;
        pEffect->Release();
    }
}
} // namespace
