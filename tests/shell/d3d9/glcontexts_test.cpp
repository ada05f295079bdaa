// GL contexts, the GL error collector, context registers and card settings.
#include <gtest/gtest.h>

#include "coresupport.h"
#include "shell/d3d9/cardsettings.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"

namespace Mvask
{
namespace
{
using coretest::CLogLines;

// Each error test starts on empty preferences, routes GL calls to a scripted card whose pushed
// errors glGetError hands back, and captures the log lines.
class GLErrors : public testing::Test
{
protected:
    void SetUp() override { coretest::UsePreferences(""); }
    void TearDown() override { Prefs::Reset(); }
    CScriptedGLCard m_Card;
    CGLRecording m_Recording{&m_Card};
    CLogLines m_Log;
};

// A lone GL_INVALID_OPERATION is read and dropped: the answer is no error, and nothing is logged.
TEST_F(GLErrors, AFirstInvalidOperationIsNotReported)
{
    m_Card.PushError(GL_INVALID_OPERATION);
    EXPECT_EQ(MVASK_GL_ERRORS("tag"), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(CLogLines::Lines().empty());
}

// Every pending error is logged, the first with the caller's tag and its file name without
// folders, the rest as follow-on lines. The first error is the one returned.
TEST_F(GLErrors, EveryPendingErrorIsLoggedAndTheFirstAnswered)
{
    m_Card.PushError(GL_INVALID_ENUM);
    m_Card.PushError(GL_INVALID_VALUE);
    EXPECT_EQ(getGLErrors_("BeginScene", "shell/d3d9/device.cpp", 12), static_cast<GLenum>(GL_INVALID_ENUM));
    std::vector<std::string> const Expected = {
        "ERROR [glcontexts.cpp] gl has err invalid enumerant (0x00500) from BeginScene (device.cpp:12)",
        "ERROR [glcontexts.cpp] ... and invalid value (0x00501)",
    };
    EXPECT_EQ(CLogLines::Lines(), Expected);
}

// Reading stops at the second GL_INVALID_OPERATION in a row. Out of memory and both invalid
// operations are taken from the card, one line is logged, and GL_INVALID_VALUE stays queued.
TEST_F(GLErrors, AnInvalidOperationThatComesBackStopsTheCollection)
{
    m_Card.PushError(GL_OUT_OF_MEMORY);
    m_Card.PushError(GL_INVALID_OPERATION);
    m_Card.PushError(GL_INVALID_OPERATION);
    m_Card.PushError(GL_INVALID_VALUE);
    EXPECT_EQ(MVASK_GL_ERRORS("t"), static_cast<GLenum>(GL_INVALID_OPERATION));
    EXPECT_EQ(CLogLines::Lines().size(), 1u);
    EXPECT_EQ(m_Card.m_Errors.size(), 1u);
}

// A card that keeps answering with errors is asked 64 times and each answer is logged, so the
// collection ends.
TEST_F(GLErrors, ADriverThatNeverRunsDryIsReadAtMost64Times)
{
    for (int i = 0; i < 500; ++i)
    {
        m_Card.PushError(GL_INVALID_VALUE);
    }
    // Pushing errors is not what is being counted; clearing here leaves only the collector's own
    // glGetError calls.
    m_Recording.Clear();
    EXPECT_EQ(MVASK_GL_ERRORS("t"), static_cast<GLenum>(GL_INVALID_VALUE));
    EXPECT_EQ(m_Recording.Count("glGetError"), 64);
    EXPECT_EQ(CLogLines::Lines().size(), 64u);
}

// CountGLCall counts calls and collects errors on the kQuickErrorCheckEvery-th one. After 999
// calls the counter stands at 999 with no glGetError. The next call reads the queued error and one
// empty answer, logs once and resets the counter to 0.
TEST_F(GLErrors, TheThousandthCountedCallCollects)
{
    // The counter is global, so it is zeroed to give a known start.
    gQuickErrorCheckCount = 0;
    m_Card.PushError(GL_INVALID_ENUM);
    for (int i = 0; i < kQuickErrorCheckEvery - 1; ++i)
    {
        CountGLCall("draw");
    }
    EXPECT_EQ(m_Recording.Count("glGetError"), 0);
    EXPECT_EQ(gQuickErrorCheckCount, 999);
    CountGLCall("draw");
    EXPECT_EQ(m_Recording.Count("glGetError"), 2);
    EXPECT_EQ(gQuickErrorCheckCount, 0);
    EXPECT_EQ(CLogLines::Count("from draw"), 1);
}

// Setting the shared context reads the version and vendor strings: the leading number becomes
// openGLVersion, and openGLDriverVendor is 1 only for the Intel vendor. The current context is
// restored afterwards.
TEST(GLContexts, TheSharedContextGivesVersionAndVendor)
{
    struct SCase
    {
        char const* m_pVersion;
        char const* m_pVendor;
        float m_fVersion;
        int32_t m_nIntel;
    };
    SCase const Cases[] = {
        {"2.0 NVIDIA-1.5.36", "NVIDIA Corporation", 2.0f, 0},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "Mesa", 4.5f, 0},
        {"1.2 APPLE-1.4.56", "Intel Inc.", 1.2f, 1},
    };
    for (SCase const& Case : Cases)
    {
        CScriptedGLCard Card;
        Card.m_Version = Case.m_pVersion;
        Card.m_Vendor = Case.m_pVendor;
        CGLRecording Recording(&Card);
        CKitGLContext Window(nullptr, nullptr);
        CKitGLContext Other(nullptr, nullptr);
        SetCurrentContext(&Other);
        SetSharedContext(&Window);
        EXPECT_EQ(GetSharedContext(), &Window);
        EXPECT_EQ(GetCurrentContext(), &Other) << "the current context comes back";
        EXPECT_FLOAT_EQ(openGLVersion, Case.m_fVersion);
        EXPECT_EQ(openGLDriverVendor, Case.m_nIntel);
        UseSharedContext();
        EXPECT_EQ(GetCurrentContext(), &Window);
        // Both globals are cleared, so the next case starts with its new card and contexts and no
        // pointer to these stack contexts survives.
        SetSharedContext(nullptr);
        SetCurrentContext(nullptr);
    }
}

// Put stores a value per context pointer, and adding one entry leaves earlier entries intact. Any
// pointer never put in is unknown, null included.
TEST(ContextRegister, KnowsOnlyWhatWasPut)
{
    ContextRegister Register;
    int nA = 0;
    int nB = 0;
    EXPECT_FALSE(Register.IsKnown(&nA));
    EXPECT_FALSE(Register.IsKnown(nullptr)) << "the empty cache does not know the null context";
    Register.Put(&nA, 3);
    EXPECT_TRUE(Register.IsKnown(&nA));
    EXPECT_FALSE(Register.IsKnown(&nB));
    Register.Put(&nB, 4);
    EXPECT_TRUE(Register.IsKnown(&nA));
    EXPECT_EQ(Register.Get(&nA), 3);
    EXPECT_EQ(Register.Get(&nB), 4);
}

class CardSettingsTest : public testing::Test
{
protected:
    // Tests make m_Context current; clearing it keeps a pointer to the fixture's context from
    // outliving the fixture.
    void TearDown() override
    {
        SetCurrentContext(nullptr);
        Prefs::Reset();
    }
    // Card settings that asked a context of this version.
    CardSettings Ask(char const* pVersion)
    {
        // The card's version string must be set before askTheSystem, which reads it through the
        // context.
        m_Card.m_Version = pVersion;
        CardSettings Settings;
        Settings.askTheSystem(&m_Context);
        return Settings;
    }
    CScriptedGLCard m_Card;
    CGLRecording m_Recording{&m_Card};
    CKitGLContext m_Context{nullptr, nullptr};
};

// The section suffix is the renderer word of the version string, lowercased: the word after the
// number up to a hyphen, or Mesa after a closed parenthesis. A bare version or an unclosed
// parenthesis gives an empty suffix, and settings never asked give default.
TEST_F(CardSettingsTest, TheRendererWordNamesTheSection)
{
    coretest::UsePreferences("");
    EXPECT_EQ(CardSettings().GetSection(), "CardSettings#default");
    EXPECT_EQ(Ask("2.0 NVIDIA-1.5.36").GetSection(), "CardSettings#nvidia");
    EXPECT_EQ(Ask("1.2 APPLE-1.4.56").GetSection(), "CardSettings#apple");
    EXPECT_EQ(Ask("2.1 ATI-1.4.56").GetSection(), "CardSettings#ati");
    EXPECT_EQ(Ask("4.5 (Compatibility Profile) Mesa 22.3.6").GetSection(), "CardSettings#mesa");
    EXPECT_EQ(Ask("4.5").GetSection(), "CardSettings#");
    EXPECT_EQ(Ask("3.0 (unclosed").GetSection(), "CardSettings#");
}

TEST_F(CardSettingsTest, PreferencesForbidAndGrantExtensions)
{
    // In the mesa section, -1 forbids an extension and 1 grants one.
    coretest::UsePreferences("\"CardSettings#mesa\" = {\n  GL_EXT_framebuffer_object = -1\n  GL_NV_fancy = 1\n}\n");
    m_Card.m_Extensions = "GL_EXT_framebuffer_object GL_ARB_vertex_program";
    CardSettings Settings = Ask("4.5 (Compatibility Profile) Mesa 22.3.6");
    // checkExtension answers no without a current context, so one is made current first.
    SetCurrentContext(&m_Context);
    EXPECT_FALSE(Settings.checkExtension("GL_EXT_framebuffer_object"));
    EXPECT_TRUE(Settings.checkExtension("GL_NV_fancy")) << "granted though the driver does not list it";
    EXPECT_TRUE(Settings.checkExtension("GL_ARB_vertex_program"));
    // Names are matched whole within the driver's space-separated list.
    EXPECT_FALSE(Settings.checkExtension("GL_ARB_vertex")) << "a prefix of a listed name is not listed";
    EXPECT_FALSE(Settings.checkExtension("GL_ARB_fragment_program"));

    // get reads only the preferences: it follows the -1 and says yes to a name with no entry.
    CardSettings Fresh = Ask("4.5 (Compatibility Profile) Mesa 22.3.6");
    EXPECT_FALSE(Fresh.get("GL_EXT_framebuffer_object"));
    EXPECT_TRUE(Fresh.get("GL_ARB_fragment_program")) << "get grants what is not forbidden";
}

// An answer asked with no current context is no and is not kept. The answer found once a context
// is current is remembered, so repeat checks send no glGetString.
TEST_F(CardSettingsTest, WithoutACurrentContextTheAnswerIsNoAndAskedAgain)
{
    coretest::UsePreferences("");
    CardSettings Settings = Ask("4.5 (Compatibility Profile) Mesa 22.3.6");
    SetCurrentContext(nullptr);
    EXPECT_FALSE(Settings.checkExtension("GL_ARB_vertex_program"));
    SetCurrentContext(&m_Context);
    EXPECT_TRUE(Settings.checkExtension("GL_ARB_vertex_program"));
    m_Recording.Clear();
    EXPECT_TRUE(Settings.checkExtension("GL_ARB_vertex_program"));
    EXPECT_EQ(m_Recording.Count("glGetString"), 0) << "answers are remembered";
}
// A second askTheSystem replaces the first extension list instead of adding to it.
TEST_F(CardSettingsTest, AskingAnotherRendererForgetsTheFirstOnesExtensions)
{
    coretest::UsePreferences("");
    m_Card.m_Extensions = "GL_ARB_texture_mirrored_repeat";
    CardSettings Settings;
    Settings.askTheSystem(&m_Context);
    SetCurrentContext(&m_Context);
    EXPECT_TRUE(Settings.checkExtension("GL_ARB_texture_mirrored_repeat"));
    m_Card.m_Extensions = "GL_ARB_vertex_program";
    Settings.askTheSystem(&m_Context);
    EXPECT_FALSE(Settings.checkExtension("GL_ARB_texture_mirrored_repeat"));
    EXPECT_TRUE(Settings.checkExtension("GL_ARB_vertex_program"));
}
} // namespace
} // namespace Mvask
