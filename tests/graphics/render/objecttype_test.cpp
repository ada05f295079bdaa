// Object types: reading the common keys, readiness per load phase, reference counts and the orientation names.
#include <gtest/gtest.h>

#include "engine/graphics/graphicssettings.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/objecttype.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace
{
// Counts the one-argument device hooks so a test can tell how often the base type really ran them.
// Declaring those overrides hides the base's two-argument, phase-aware overloads, so the
// using-declarations bring them back for the tests to call.
class CCountingType : public C3dObjectType
{
public:
    void InitForDevice(CGraphicsObject&) override { ++m_nInits; }
    void DeInitForDevice(CGraphicsObject&) override { ++m_nDeInits; }
    using CObjectType::DeInitForDevice;
    using CObjectType::InitForDevice;
    int m_nInits = 0;
    int m_nDeInits = 0;
};

// A graphics object without Direct3D: the counting type never draws.
CGraphicsObject& NoGraphics()
{
    // Both objects are function statics, built once on the first call and shared by every test.
    // The null pointers give a graphics object with no device behind it, which is enough because
    // the counting type never draws.
    static CGraphicsSettings Settings;
    static CGraphicsObject Graphics(nullptr, nullptr, Settings);
    return Graphics;
}

void ReadType(CObjectType& Type, std::string const& Text)
{
    // The reader wraps the text in memory, and its underlying reader is what the type's Read
    // parses.
    support::CMemoryReader Reader(Text);
    Type.Read(*Reader);
}
} // namespace

TEST(object_type, AnInGameTypeIsReadiedOnlyByTheGamePhase)
{
    CCountingType Type;
    // One read sets the name, the load phase and the flag that turns reference counting off.
    ReadType(Type, "name = \"army\" loadType = \"INGAME\" norefcount = yes");
    EXPECT_EQ(support::TextOf(Type.GetName()), "army");
    EXPECT_TRUE(Type.HasNoReferenceCount());
    // The phase-aware init returns true only when it actually readies the type. A phase that does
    // not match, or a type that is already ready, gives false and does not run the hook, which is
    // why the count stays at 1.
    EXPECT_FALSE(Type.InitForDevice(NoGraphics(), CObjectType::LOAD_FRONTEND));
    EXPECT_TRUE(Type.InitForDevice(NoGraphics(), CObjectType::LOAD_INGAME));
    EXPECT_FALSE(Type.InitForDevice(NoGraphics(), CObjectType::LOAD_INGAME)) << "already ready";
    EXPECT_EQ(Type.m_nInits, 1);
    // Releasing follows the same rule: only the matching phase releases, and only while the type
    // is ready.
    EXPECT_FALSE(Type.DeInitForDevice(NoGraphics(), CObjectType::LOAD_FRONTEND));
    EXPECT_TRUE(Type.DeInitForDevice(NoGraphics(), CObjectType::LOAD_INGAME));
    EXPECT_FALSE(Type.DeInitForDevice(NoGraphics(), CObjectType::LOAD_INGAME)) << "not ready any more";
    EXPECT_EQ(Type.m_nDeInits, 1);
}

TEST(object_type, TheLoadPhaseNamesAreExact)
{
    struct SCase
    {
        char const* pText;
        CObjectType::LOAD_TYPE eExpected;
    };
    // Phase names must match exactly, case included. Lower-case "ingame", an empty string and a
    // missing key all fall back to LOAD_ALWAYS.
    for (SCase const Case : {SCase{"name = x loadType = \"FRONTEND\"", CObjectType::LOAD_FRONTEND},
                             SCase{"name = x loadType = \"INGAME\"", CObjectType::LOAD_INGAME},
                             SCase{"name = x loadType = \"ingame\"", CObjectType::LOAD_ALWAYS},
                             SCase{"name = x loadType = \"\"", CObjectType::LOAD_ALWAYS},
                             SCase{"name = x", CObjectType::LOAD_ALWAYS}})
    {
        CCountingType Type;
        ReadType(Type, Case.pText);
        EXPECT_EQ(Type.GetLoadType(), Case.eExpected) << Case.pText;
    }
}

TEST(object_type, ATypeOfEveryPhaseIsReadiedByTheFirstThatAsks)
{
    CCountingType Type;
    // A type read from nothing is LOAD_ALWAYS. Any phase readies it and any phase releases it, so
    // a frontend init and an in-game release pair up.
    EXPECT_TRUE(Type.InitForDevice(NoGraphics(), CObjectType::LOAD_FRONTEND));
    EXPECT_TRUE(Type.IsReady());
    EXPECT_TRUE(Type.DeInitForDevice(NoGraphics(), CObjectType::LOAD_INGAME));
    EXPECT_FALSE(Type.IsReady());
}

TEST(object_type, TheReferenceCountNeverGoesBelowZero)
{
    CCountingType Type;
    // Decreasing at zero leaves the count at zero. The later two increases and one decrease
    // therefore end at 1, not 0.
    Type.DecreaseReferenceCounter();
    EXPECT_EQ(Type.GetReferenceCount(), 0);
    Type.IncreaseReferenceCounter();
    Type.IncreaseReferenceCounter();
    Type.DecreaseReferenceCounter();
    EXPECT_EQ(Type.GetReferenceCount(), 1);
}

TEST(object_type, TheBaseAnswersOfTheTypes)
{
    CCountingType Type;
    // The base type has no geometry. Its box stays at zero, a line or closest-point test answers
    // -1 for "no hit", the frustum test accepts everything and there are no render blocks.
    Type.ComputeBoundingBox();
    EXPECT_EQ(Type.GetBoundingMinBox(), CVector4<float>(0, 0, 0, 0));
    CVector3<float> Hit;
    EXPECT_EQ(Type.LineIntersect(CVector3<float>(), CVector3<float>(), Hit, false), -1.0f);
    EXPECT_EQ(Type.GetClosest(CVector2<float>()), -1.0f);
    EXPECT_TRUE(Type.IsInFrustum(CMatrix4<float>(), nullptr));
    EXPECT_EQ(Type.GetRenderBlocks(), nullptr);
}

TEST(gui_orientation, NamesAreExactAndAnythingElseIsUpperLeft)
{
    struct SCase
    {
        char const* pName;
        EGuiOrientation eExpected;
    };
    // The match is case-sensitive: "Center", the empty name and unknown names such as "MIDDLE" all
    // map to UPPER_LEFT.
    for (SCase const Case : {SCase{"UPPER_LEFT", UPPER_LEFT}, SCase{"UPPER_RIGHT", UPPER_RIGHT},
                             SCase{"LOWER_LEFT", LOWER_LEFT}, SCase{"LOWER_RIGHT", LOWER_RIGHT},
                             SCase{"CENTER", CENTER}, SCase{"CENTER_UP", CENTER_UP}, SCase{"CENTER_DOWN", CENTER_DOWN},
                             SCase{"Center", UPPER_LEFT}, SCase{"", UPPER_LEFT}, SCase{"MIDDLE", UPPER_LEFT}})
    {
        EXPECT_EQ(StringToOrientation(CString(Case.pName)), Case.eExpected) << Case.pName;
    }
}
