// Projected markers: growth, pulse and fade by the clock, the end of a marker, reading "projectionType" blocks, and the game object's creation by name.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/system/log.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/rendersupport.h"
#include "views/map/projection.h"
#include "views/map/rz5graphics.h"

namespace
{
// Tests projected markers at two levels: the pure timing maths in projection::Evaluate, then the
// graphics object that reads "projectionType" blocks and creates CProjectionObject markers.
// Evaluate takes the timing, the current time, the start time and a pulse start that it may
// update. This helper fixes the start at 0 and throws away the pulse start, so cases read as
// seconds since the marker began. The fixture replaces the recorded graphics with a game graphics
// object on the same recorded device, writes definition files and reads them back. A marker driven
// by an injected clock shows when it grows, fades and takes itself off the map.
projection::SProjectionLook ProjectionLookAt(projection::SProjectionTiming const& Timing, double fAt)
{
    double fPulseStart = 0.0;
    return projection::Evaluate(Timing, fAt, 0.0, fPulseStart);
}

TEST(ProjectionTiming, TheSquareGrowsFromATenthToItsFullSize)
{
    projection::SProjectionTiming Timing;
    Timing.fExpanding = 2.0f;
    Timing.fSize = 5.0f;
    struct SCase
    {
        double fAt;
        float fSize;
    };
    // Size rises linearly from 0.1 to fSize over fExpanding seconds. At 1 s it is 0.1 + 4.9 * 1 /
    // 2 = 2.55, at 1.5 s it is 3.775, and from 2 s on it stays at 5.
    for (SCase const Case : {SCase{0.0, 0.1f}, SCase{1.0, 2.55f}, SCase{1.5, 3.775f}, SCase{2.0, 5.0f}, SCase{7.0, 5.0f}})
    {
        EXPECT_NEAR(ProjectionLookAt(Timing, Case.fAt).fSize, Case.fSize, 1e-5f) << Case.fAt;
        // Without pulsing the marker is fully opaque for the whole growth.
        EXPECT_EQ(ProjectionLookAt(Timing, Case.fAt).nAlpha, 255) << "not pulsating";
    }
    // While it grows the pulse restarts at every frame.
    double fPulseStart = 0.0;
    projection::Evaluate(Timing, 1.25, 0.0, fPulseStart);
    EXPECT_DOUBLE_EQ(fPulseStart, 1.25);
    // At 3 s the growth is over, so the pulse start stays at 1.25 and the pulse runs on from the
    // end of the growth.
    projection::Evaluate(Timing, 3.0, 0.0, fPulseStart);
    EXPECT_DOUBLE_EQ(fPulseStart, 1.25);
}

TEST(ProjectionTiming, PulseFadeAndEnd)
{
    projection::SProjectionTiming Timing;
    Timing.fDuration = 3.0f;
    Timing.fFadeout = 1.0f;
    Timing.fPulseLowest = 0.4f;
    Timing.fPulseSpeed = 3.0f;
    auto const PulseAt = [&](double fAt)
    {
        // The expected pulse is a sine that swings between fPulseLowest and 1, here 0.4 + 0.6 *
        // (sin(t * 3.14 * 3) + 1) / 2.
        return (std::sin(static_cast<float>(fAt) * 3.14f * Timing.fPulseSpeed) + 1.0f) * 0.5f * 0.6f + 0.4f;
    };
    struct SCase
    {
        char const* pLabel;
        bool bPulsating;
        double fAt;
        int32_t nAlpha;
        bool bFinished;
    };
    // The fade starts at fDuration (3 s) and ends at fDuration + fFadeout (4 s), where the marker
    // is finished with alpha 0.
    for (SCase const Case : {
             SCase{"before the duration, not pulsating", false, 1.0, 255, false},
             SCase{"before the duration, pulsating", true, 1.3, static_cast<int32_t>(PulseAt(1.3) * 255.0f), false},
             SCase{"half-way through the fade: half the pulse", false, 3.5,
                   static_cast<int32_t>(PulseAt(3.5) * 0.5f * 255.0f), false},
             SCase{"the fade's end", true, 4.0, 0, true},
             SCase{"later", false, 9.0, 0, true},
         })
    {
        Timing.bPulsating = Case.bPulsating;
        projection::SProjectionLook const Look = ProjectionLookAt(Timing, Case.fAt);
        // A difference of one is allowed for rounding the alpha to an integer.
        EXPECT_NEAR(Look.nAlpha, Case.nAlpha, 1) << Case.pLabel;
        EXPECT_EQ(Look.bFinished, Case.bFinished) << Case.pLabel;
    }
    // Without a duration a marker never ends, whatever the fade says.
    Timing.fDuration = 0.0f;
    EXPECT_FALSE(ProjectionLookAt(Timing, 1000.0).bFinished);
    // Without a fade it ends at its duration.
    Timing.fDuration = 3.0f;
    Timing.fFadeout = 0.0f;
    // The marker ends strictly after its duration: at 3.0 s it is still live, and at 3.01 s it is
    // finished.
    EXPECT_FALSE(ProjectionLookAt(Timing, 3.0).bFinished);
    EXPECT_TRUE(ProjectionLookAt(Timing, 3.01).bFinished);
}

// The game graphics object on the recorded device, its definitions written by the test.
class ProjectionMarkers : public rendertest::CRecordedGraphics
{
protected:
    void SetUp() override
    {
        rendertest::CRecordedGraphics::SetUp();
        // The base's graphics object is dropped before the game one is built on the same recorded
        // adapters and window.
        m_pGraphics.reset();
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        m_pGame = std::make_unique<CRZ5Graphics>(pDirect3D, nullptr, m_Settings);
    }
    void TearDown() override
    {
        // Released before the base TearDown, because the device it was given points at the base's
        // adapters and window.
        m_pGame.reset();
        rendertest::CRecordedGraphics::TearDown();
    }
    bool ReadMarkers(std::string const& Text)
    {
        // The text is written to the recorded files first, then read through the game object under
        // the same path.
        Write("interface/markers.gfx", Text);
        return m_pGame->ReadGraphicsDefinitionFile(CString("interface/markers.gfx"));
    }

    std::unique_ptr<CRZ5Graphics> m_pGame;
    CGraphicsSet m_Set;
    // The reading of the marker's clock, which the marker test moves forward by hand.
    double m_fNow = 100.0;
};

TEST_F(ProjectionMarkers, TypesAreReadWithEveryKeyAndTheirDefaults)
{
    // One block sets every key, and the block with only a name shows the defaults.
    ASSERT_TRUE(ReadMarkers("objectTypes = {\n"
                            " projectionType = { name = \"full\" textureFile = \"gfx/mark.tga\" size = 8 duration = 3 "
                            "pulsating = yes additative = yes expanding = 2 pulseLowest = 0.25 pulseSpeed = 1.5 "
                            "spin = 0.5 fadeout = 1 }\n"
                            " projectionType = { name = \"plain\" }\n"
                            "}\n"));
    auto* const pFull = dynamic_cast<CProjectionType*>(m_pGame->Get3dType("full"));
    auto* const pPlain = dynamic_cast<CProjectionType*>(m_pGame->Get3dType("plain"));
    ASSERT_NE(pFull, nullptr);
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(pFull->GetTextureFile().GetString(), "gfx/mark.tga");
    EXPECT_FLOAT_EQ(pFull->GetTiming().fSize, 8.0f);
    EXPECT_FLOAT_EQ(pFull->GetTiming().fDuration, 3.0f);
    EXPECT_TRUE(pFull->GetTiming().bPulsating);
    EXPECT_TRUE(pFull->IsAdditative());
    EXPECT_FLOAT_EQ(pFull->GetTiming().fExpanding, 2.0f);
    EXPECT_FLOAT_EQ(pFull->GetTiming().fPulseLowest, 0.25f);
    EXPECT_FLOAT_EQ(pFull->GetTiming().fPulseSpeed, 1.5f);
    EXPECT_FLOAT_EQ(pFull->GetSpin(), 0.5f);
    EXPECT_FLOAT_EQ(pFull->GetTiming().fFadeout, 1.0f);
    EXPECT_TRUE(pPlain->GetTextureFile().IsEmpty());
    // The defaults are size 5, lowest pulse 0.4, pulse speed 3, no duration, no pulsing and no
    // additive blending.
    EXPECT_FLOAT_EQ(pPlain->GetTiming().fSize, 5.0f);
    EXPECT_FLOAT_EQ(pPlain->GetTiming().fPulseLowest, 0.4f);
    EXPECT_FLOAT_EQ(pPlain->GetTiming().fPulseSpeed, 3.0f);
    EXPECT_FLOAT_EQ(pPlain->GetTiming().fDuration, 0.0f);
    EXPECT_FALSE(pPlain->GetTiming().bPulsating);
    EXPECT_FALSE(pPlain->IsAdditative());
    // No block was passed over as unreadable.
    EXPECT_EQ(m_pGame->GetPassedOverTypeCount(), 0);
}

TEST_F(ProjectionMarkers, DamagedBlocksNeverStopTheFile)
{
    struct SCase
    {
        char const* pLabel;
        std::string Text;
        bool bLaterRead;
    };
    std::string const Later = " projectionType = { name = \"later\" size = 3 }\n}\n";
    for (SCase const& Case : {
             // Each text is read on its own and the result is ignored. Where a well-formed block
             // follows the damage, that block must still be read with its size of 3.
             SCase{"cut", "objectTypes = { projectionType = { name = \"cut\" size = ", false},
             SCase{"words for numbers", "objectTypes = {\n projectionType = { name = \"words\" size = big "
                                        "duration = { 1 2 } pulsating = 7 }\n" + Later, true},
             SCase{"a number for a block", "objectTypes = {\n projectionType = 12\n" + Later, true},
             SCase{"negative and huge", "objectTypes = {\n projectionType = { name = \"odd\" size = -4 "
                                        "expanding = -1 fadeout = 1e30 pulseSpeed = 1e38 pulsating = yes }\n" + Later, true},
         })
    {
        ReadMarkers(Case.Text);
        if (Case.bLaterRead)
        {
            auto* const pLater = dynamic_cast<CProjectionType*>(m_pGame->Get3dType("later"));
            ASSERT_NE(pLater, nullptr) << Case.pLabel;
            EXPECT_FLOAT_EQ(pLater->GetTiming().fSize, 3.0f) << Case.pLabel;
        }
    }
    // Whatever was read, a marker of it evaluates to a brightness in range.
    for (char const* pName : {"words", "odd"})
    {
        // Only blocks that got registered are checked. Each must give an alpha within 0..255 at
        // times up to a million seconds, even when built from negative or huge values.
        if (auto* const pType = dynamic_cast<CProjectionType*>(m_pGame->Get3dType(pName)))
        {
            for (double fAt : {0.0, 0.5, 2.0, 1e6})
            {
                projection::SProjectionLook const Look = ProjectionLookAt(pType->GetTiming(), fAt);
                EXPECT_GE(Look.nAlpha, 0) << pName;
                EXPECT_LE(Look.nAlpha, 255) << pName;
            }
        }
    }
}

TEST_F(ProjectionMarkers, AMarkerEndsOnceByTheInjectedClock)
{
    ASSERT_TRUE(ReadMarkers("objectTypes = { projectionType = { name = \"short\" duration = 3 fadeout = 1 "
                            "expanding = 2 size = 5 } }\n"));
    auto* const pType = dynamic_cast<CProjectionType*>(m_pGame->Get3dType("short"));
    ASSERT_NE(pType, nullptr);
    // The marker asks the lambda for the time, so setting m_fNow moves it through its life without
    // waiting.
    CProjectionObject Marker(pType, nullptr, [this] { return m_fNow; });
    // The cases treat 100, the value of m_fNow at activation, as the start.
    Marker.Activate();
    struct SCase
    {
        double fAt;
        float fSize;
        bool bDone;
    };
    // At 101 s the size is 2.55 of 5, at 103.5 s the marker is fully grown and fading, and at 104
    // s (duration 3 plus fadeout 1) it is done.
    for (SCase const Case : {SCase{1.0, 2.55f, false}, SCase{3.5, 5.0f, false}, SCase{4.0, 5.0f, true}})
    {
        m_fNow = 100.0 + Case.fAt;
        projection::SProjectionLook const Look = Marker.Step();
        EXPECT_EQ(Marker.IsDone(), Case.bDone) << Case.fAt;
        // The size is not checked once the marker is done.
        if (!Case.bDone)
        {
            EXPECT_NEAR(Look.fSize, Case.fSize, 1e-5f) << Case.fAt;
        }
    }
    EXPECT_FALSE(Marker.IsActive()) << "a finished marker takes itself off the map";
    // Drawn after it ended, nothing happens.
    Marker.Render(m_pGame.get(), m_pGame->GetDevice(), CMatrix4<float>(), 0.0f, 0, nullptr);
    EXPECT_TRUE(Marker.IsDone());
}

TEST_F(ProjectionMarkers, TheGameObjectMakesMarkersByNameAndLogsAnUnknownNameOnce)
{
    ASSERT_TRUE(ReadMarkers("objectTypes = { projectionType = { name = \"select\" } }\n"));
    CProjectionObject* const pMarker = m_pGame->CreateProjectionObject(m_Set, CString("select"), nullptr);
    ASSERT_NE(pMarker, nullptr);
    EXPECT_FALSE(pMarker->IsDone());
    // Deleted through the same game object that created it.
    m_pGame->Delete3dObject(pMarker, m_Set);
    for (int i = 0; i < 3; ++i)
    {
        // Each of the three tries with an unknown name gives nullptr.
        EXPECT_EQ(m_pGame->CreateProjectionObject(m_Set, CString("nothing"), nullptr), nullptr);
    }
    // The error is logged once, not once per try.
    EXPECT_EQ(Count(LOG_KEY_ERROR, "No projection type nothing"), 1);
}
} // namespace
