// Particles on a recorded device: batches per texture, emitting by effect type, showing a fraction, the naval smoke's cycle, own generators per object, and drawing that leaves every other generator alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/random.h"
#include "engine/system/system.h"
#include "graphics/models/particles.h"
#include "graphics/render/graphicsset.h"
#include "modelsupport.h"

namespace
{
using rendertest::ERROR_CATEGORY;

// Every test here starts with three 4×4 textures on disk and two flare types: "smoke" names all
// three textures and "gun_smoke" names only a.tga.
class ParticleEffects : public modeltest::CModelGraphics
{
protected:
    void SetUp() override
    {
        modeltest::CModelGraphics::SetUp();
        // The texture files are written before ReadDefinitions reads the types and calls
        // InitGraphics.
        for (char const* pName : {"a.tga", "b.tga", "c.tga"})
        {
            Write(pName, rendertest::TgaBytes(4, 4, 0xFFC0C0C0u));
        }
        ReadDefinitions("objectTypes = { flareType = { name = \"smoke\" textureFile = { \"a.tga\" \"b.tga\" \"c.tga\" } "
                        "nr = 4 } gunSmoke = { name = \"gun_smoke\" textureFile = { \"a.tga\" } } }");
    }
    CParticleObject* Make(char const* pType = "smoke")
    {
        // The cast gives null if the created object is not a CParticleObject. EXPECT_NE records
        // that failure without stopping the test, and the null is returned as it is.
        auto* const pObject = dynamic_cast<CParticleObject*>(m_pGraphics->CreateVisible3dObj(CString(pType), m_Set));
        EXPECT_NE(pObject, nullptr);
        return pObject;
    }
    void Draw(CParticleObject* pObject)
    {
        // Renders at the object's own absolute matrix. In every draw of this fixture the other
        // arguments are zero or null.
        pObject->Render(m_pGraphics.get(), m_pDevice, pObject->GetAbsolute(), 0.0f, 0, nullptr);
    }
    // The point counts of the draws of points, in order.
    std::vector<int> PointDraws() const
    {
        std::vector<int> Draws;
        for (std::string const& Line : m_Recording.Lines())
        {
            // rfind with position 0 only matches at the very start, so this tests that the line
            // begins with the prefix.
            if (Line.rfind("glDrawRangeElements(GL_POINTS", 0) == 0)
            {
                // glDrawRangeElements(mode, start, end, count, type, offset)
                size_t nAt = 0;
                // Steps past the third comma so the substring starts at the count argument. For
                // "glDrawRangeElements(GL_POINTS, 0, 2, 3, ...)" the substring is " 3, ...", and
                // stoi skips the space and stops at the comma, giving 3.
                for (int nComma = 0; nComma < 3; ++nComma)
                {
                    nAt = Line.find(',', nAt) + 1;
                }
                Draws.push_back(std::stoi(Line.substr(nAt)));
            }
        }
        return Draws;
    }
    // The textures bound to unit 0 before each draw of points.
    std::vector<std::string> TexturesOfPointDraws() const
    {
        std::vector<std::string> Bound;
        // Holds the latest bind line. A point draw that comes before any bind is paired with an
        // empty string.
        std::string Last;
        for (std::string const& Line : m_Recording.Lines())
        {
            if (Line.rfind("glBindTexture(GL_TEXTURE_2D", 0) == 0)
            {
                Last = Line;
            }
            else if (Line.rfind("glDrawRangeElements(GL_POINTS", 0) == 0)
            {
                Bound.push_back(Last);
            }
        }
        return Bound;
    }
};

TEST_F(ParticleEffects, ThreeTexturesDrawTenSpritesInBatchesOfThree)
{
    auto* const pType = dynamic_cast<CFlareType*>(m_pGraphics->GetType(CString("smoke")));
    ASSERT_NE(pType, nullptr);
    EXPECT_EQ(pType->GetTextureCount(), 3);
    CParticleObject* const pSmoke = Make();
    // Ten siege-smoke sprites are spread over the type's three textures.
    pSmoke->CreateParticles(EFFECT_SIEGE_SMOKE, 10, CMatrix4<float>());
    pSmoke->Activate();
    // Cleared so that only the lines of the next draw are counted.
    m_Recording.Clear();
    Draw(pSmoke);
    // The test expects three batches of three, one per texture, so nine of the ten sprites are
    // drawn.
    EXPECT_EQ(PointDraws(), (std::vector<int>{3, 3, 3})) << "the tenth sprite is not drawn";
    std::vector<std::string> const Bound = TexturesOfPointDraws();
    ASSERT_EQ(Bound.size(), 3u);
    // The three pairwise checks require each batch to be drawn with a different texture.
    EXPECT_NE(Bound[0], Bound[1]);
    EXPECT_NE(Bound[1], Bound[2]);
    EXPECT_NE(Bound[0], Bound[2]);
    EXPECT_EQ(pType->GetVertexCount(), 10);
    EXPECT_EQ(pType->GetCapacity(), 10);
    // Five more sprites on the same object. The expected capacity of 15 is 10 + 5, so the test
    // expects them added to the ten already there.
    pSmoke->CreateParticles(EFFECT_SIEGE_SMOKE, 5, CMatrix4<float>());
    Draw(pSmoke);
    EXPECT_EQ(pType->GetCapacity(), 15) << "the buffer grows for a longer list";
}

TEST_F(ParticleEffects, EachEffectTypeEmitsItsSprites)
{
    struct SEmitCase
    {
        EEffectType eType;
        float fSize;
        float fRange;
        bool bInverse;
        float fDuration;
    } const Cases[] = {
        {EFFECT_GUN_SMOKE, 1.0f, 1.5f, true, -1.6f},  {EFFECT_CANNON_SMOKE, 2.0f, 1.0f, true, 1.6f},
        {EFFECT_SIEGE_SMOKE, 2.0f, 1.0f, true, -1.6f}, {EFFECT_SIEGE_FIRE, 3.0f, 3.0f, false, -1.6f},
    };
    auto* const pType = dynamic_cast<CFlareType*>(m_pGraphics->GetType(CString("smoke")));
    // Each case uses a fresh object. IsInvsrcColor is read from the shared type right after that
    // object's CreateParticles, so it reflects the effect just created.
    for (SEmitCase const& Case : Cases)
    {
        CParticleObject* const pObject = Make();
        pObject->CreateParticles(Case.eType, 24, CMatrix4<float>());
        ASSERT_EQ(pObject->GetSprites().size(), 24u) << Case.eType;
        EXPECT_FLOAT_EQ(pObject->GetSprites()[0].size, Case.fSize) << Case.eType;
        // The test expects sprite 5 of every effect to start at height 0.
        EXPECT_FLOAT_EQ(pObject->GetSprites()[5].position[1], 0.0f) << Case.eType;
        EXPECT_FLOAT_EQ(pObject->GetRange(), Case.fRange) << Case.eType;
        EXPECT_EQ(pType->IsInvsrcColor(), Case.bInverse) << Case.eType;
        EXPECT_FLOAT_EQ(pObject->GetCycleDuration(), Case.fDuration) << Case.eType;
    }
    CParticleObject* const pFire = Make();
    // With 200 fire sprites, each horizontal speed must lie within ±0.006 and each vertical speed
    // must be non-negative.
    pFire->CreateParticles(EFFECT_SIEGE_FIRE, 200, CMatrix4<float>());
    int nNegative = 0;
    for (POINTSPRITE const& Sprite : pFire->GetSprites())
    {
        EXPECT_LE(std::abs(Sprite.velocity[0]), 0.006f);
        EXPECT_GE(Sprite.velocity[1], 0.0f);
        nNegative += Sprite.velocity[0] < 0.0f ? 1 : 0;
    }
    // Requiring 51 to 149 negatives out of 200 expects both signs, roughly evenly split.
    EXPECT_GT(nNegative, 50) << "both signs";
    EXPECT_LT(nNegative, 150);
    CParticleObject* const pNothing = Make();
    // EFFECT_NONE gives no sprites. The same object is then given zero gun-smoke sprites, and
    // drawing it must record no point draw.
    pNothing->CreateParticles(EFFECT_NONE, 10, CMatrix4<float>());
    EXPECT_TRUE(pNothing->GetSprites().empty());
    pNothing->CreateParticles(EFFECT_GUN_SMOKE, 0, CMatrix4<float>());
    pNothing->Activate();
    m_Recording.Clear();
    Draw(pNothing);
    EXPECT_TRUE(PointDraws().empty());
}

TEST_F(ParticleEffects, ShowingAFractionResetsOnlyTheNewlyShownSprites)
{
    CParticleObject* const pSmoke = Make();
    pSmoke->CreateParticles(EFFECT_SIEGE_SMOKE, 24, CMatrix4<float>());
    // 1.5 is clamped to a shown fraction of 1. The range follows (2f + 0.2) × 2, which gives 4.4
    // for f = 1 and 1.2 for f = 0.2.
    pSmoke->SetPercentageToShow(1.5f);
    EXPECT_FLOAT_EQ(pSmoke->GetShownFraction(), 1.0f);
    EXPECT_FLOAT_EQ(pSmoke->GetRange(), 4.4f);
    pSmoke->SetPercentageToShow(0.2f);
    EXPECT_FLOAT_EQ(pSmoke->GetRange(), (2.0f * 0.2f + 0.2f) * 2.0f);
    // The clock is moved to 2 s so that the draw lets the sprites rise.
    SetNow(2.0);
    Draw(pSmoke);
    for (POINTSPRITE const& Sprite : pSmoke->GetSprites())
    {
        ASSERT_GT(Sprite.position[1], 0.0f) << "every sprite has risen";
    }
    // At 0.2 of 24 sprites, 4.8 is truncated to 4 shown (indices 0–3). At 0.5, 12 are shown, so
    // only indices 4–11 are newly shown and reset to height 0. The earlier four keep their height.
    pSmoke->SetPercentageToShow(0.5f);
    for (size_t i = 0; i < 24; ++i)
    {
        bool const bReset = i >= 4 && i <= 11;
        EXPECT_EQ(pSmoke->GetSprites()[i].position[1] == 0.0f, bReset) << i;
    }
}

TEST_F(ParticleEffects, NavalSmokesFirstDrawEndsTheInitialCycle)
{
    for (EEffectType const eType : {EFFECT_NAVAL_GUN_SMOKE, EFFECT_SHORT_NAVAL_GUN_SMOKE})
    {
        CParticleObject* const pSmoke = Make();
        pSmoke->CreateParticles(eType, 48, CMatrix4<float>());
        // Before any draw, the cycle starts below 1 s. Its duration lies in [0.9, 1.1) for the
        // naval smoke and in [0.6, 0.8) for the short one.
        EXPECT_LT(pSmoke->GetCycleStart(), 1.0f);
        float const fBase = eType == EFFECT_NAVAL_GUN_SMOKE ? 0.9f : 0.6f;
        EXPECT_GE(pSmoke->GetCycleDuration(), fBase);
        EXPECT_LT(pSmoke->GetCycleDuration(), fBase + 0.2f);
        SetNow(2.0);
        // Drawing at 2 s ends that first cycle. No sprite is left dead, the next cycle starts
        // somewhere in [2, 3.5), and every sprite is back at height 0 with size 1.
        Draw(pSmoke);
        EXPECT_TRUE(pSmoke->GetDeadSprites().empty()) << "killed and re-emitted at once";
        EXPECT_GE(pSmoke->GetCycleStart(), 2.0f);
        EXPECT_LT(pSmoke->GetCycleStart(), 3.5f);
        for (POINTSPRITE const& Sprite : pSmoke->GetSprites())
        {
            EXPECT_FLOAT_EQ(Sprite.position[1], 0.0f);
            EXPECT_FLOAT_EQ(Sprite.size, 1.0f);
        }
    }
}

TEST_F(ParticleEffects, ParticleObjectsHaveGeneratorsOfTheirOwn)
{
    CParticleObject* const pFirst = Make();
    CParticleObject* const pSecond = Make();
    // Each object has its own random state, so the same effect on two objects gives different
    // first velocities.
    EXPECT_NE(pFirst->GetRandomState(), pSecond->GetRandomState());
    pFirst->CreateParticles(EFFECT_GUN_SMOKE, 8, CMatrix4<float>());
    pSecond->CreateParticles(EFFECT_GUN_SMOKE, 8, CMatrix4<float>());
    EXPECT_NE(pFirst->GetSprites()[0].velocity[0], pSecond->GetSprites()[0].velocity[0]);
}

TEST_F(ParticleEffects, DrawingSmokeLeavesEveryOtherGeneratorAlone)
{
    // The first rand after seeding 1234 is kept, and the generator is seeded again. After the
    // draws, the next rand matches that value only if no draw consumed the shared rand sequence.
    std::srand(1234);
    int const nExpectedRand = std::rand();
    std::srand(1234);
    int32_t const nSeed = CSystem::_nSeed;
    int32_t const nCount = CSystem::_nRandomCount;
    int32_t const nState = CRandom::GetState();
    CParticleObject* const pSmoke = Make();
    CParticleObject* const pFire = Make();
    CParticleObject* const pCannon = Make();
    pSmoke->CreateParticles(EFFECT_SIEGE_SMOKE, 48, CMatrix4<float>());
    pFire->CreateParticles(EFFECT_SIEGE_FIRE, 24, CMatrix4<float>());
    pCannon->CreateParticles(EFFECT_CANNON_SMOKE, 72, CMatrix4<float>());
    // A hundred frames at 0.05 s steps cover times 0 to 4.95 s. Each object is drawn and restarted
    // on every frame.
    for (int nFrame = 0; nFrame < 100; ++nFrame)
    {
        SetNow(0.05 * nFrame);
        for (CParticleObject* pObject : {pSmoke, pFire, pCannon})
        {
            Draw(pObject);
            pObject->RestartEffect();
        }
    }
    EXPECT_EQ(std::rand(), nExpectedRand);
    // The system's seed and call count, and CRandom's state, must also be unchanged by the draws.
    EXPECT_EQ(CSystem::_nSeed, nSeed);
    EXPECT_EQ(CSystem::_nRandomCount, nCount);
    EXPECT_EQ(CRandom::GetState(), nState);
}

TEST_F(ParticleEffects, PastEightTextureNamesTheFirstEightAreKept)
{
    std::string Names;
    // Builds the names t0.tga to t9.tga, ten in all.
    for (int i = 0; i < 10; ++i)
    {
        Names += " \"t" + std::to_string(i) + ".tga\"";
    }
    ReadDefinitions("objectTypes = { flareType = { name = \"many\" textureFile = {" + Names + " } } }");
    auto* const pType = dynamic_cast<CFlareType*>(m_pGraphics->GetType(CString("many")));
    ASSERT_NE(pType, nullptr);
    // Only the first eight names are kept, so the last one kept is t7.tga. The overflow is
    // reported once in the error category.
    EXPECT_EQ(pType->GetTextureCount(), 8);
    EXPECT_EQ(pType->GetTextureFiles().back(), CString("t7.tga"));
    EXPECT_EQ(Count(ERROR_CATEGORY, "names 10 textures; the first 8 are used"), 1);
}

TEST_F(ParticleEffects, TheSelfContainedParticleTypeDrawsItsHundredTriangles)
{
    // A particle type that draws itself. It needs no sprites to be created first.
    ReadDefinitions("objectTypes = { particleType = { name = \"sparks\" textureFile = \"a.tga\" } }");
    C3dVisibleObject* const pSparks = m_pGraphics->CreateVisible3dObj(CString("sparks"), m_Set);
    ASSERT_NE(pSparks, nullptr);
    auto* const pType = dynamic_cast<CParticleType*>(pSparks->GetType());
    ASSERT_NE(pType, nullptr);
    m_Recording.Clear();
    pSparks->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0.0f, 0, nullptr);
    // A hundred glBegin calls, one per triangle, are expected from a single render.
    EXPECT_EQ(m_Recording.Count("glBegin"), 100) << "one triangle each";
    CParticle const& First = pType->GetParticle(0);
    POINTSPRITE const& Record = pType->GetRecord(0);
    // Particle 0 and record 0 must agree in height. The particle's half width is 10 and its time
    // is 0.01.
    EXPECT_FLOAT_EQ(First.Centre[1], Record.position[1]);
    EXPECT_FLOAT_EQ(First.fHalfWidth, 10.0f);
    EXPECT_DOUBLE_EQ(First.fTime, 0.01);
}
} // namespace
