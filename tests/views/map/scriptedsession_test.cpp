// A scripted session of the sample world with the graphical map, its records and the units' figures: an army given a move command through the session turns to its route, walks, keeps an arrow along the route and stops when it arrives, frame by frame, and the game hashes as the same game run without a map.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/graphicssettings.h"
#include "game/commands/unitcommands.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/world/digest.h"
#include "graphics/render/graphicsset.h"
#include "views/map/graphicalmap.h"
#include "views/map/provinceframe.h"
#include "views/map/provinceinterface.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"
#include "views/map/unitfigures.h"

#include "tests/game/commands/forcesgame.h"

namespace
{
using namespace forcestest;

// What one frame showed of the army.
struct SSessionFrame
{
    int32_t nDay = 0;
    int32_t nLocation = 0;
    bool bMoving = false;
    int32_t nNext = 0;
    std::string Animation;
    float fFacing = 0.0f;
    int32_t nStack = -1;
    std::vector<int32_t> Route;
    bool bActive = false;
};

class scripted_session : public forces_game
{
protected:
    void SetUp() override
    {
        forces_game::SetUp();
        m_pGraphics = std::make_unique<CRZ5Graphics>(nullptr, nullptr, m_Settings);
        ASSERT_EQ(m_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4);
        CRZ5SmallAvatarRepository Repository;
        Repository.ReadFromFolder(CString("gfx\\anims\\"), *m_pGraphics);
        m_pMap = std::make_unique<CRZ5GraphicalMap>(*m_pGraphics, *CMap::AccessInstance());
        ASSERT_TRUE(m_pMap->IsLoaded());
        m_pFigures = std::make_unique<CUnitFigures>(*m_pMap);
        m_pMap->SetUnitAvatars(m_pFigures.get());
        // The map's frame update of the records, as the graphical map runs it.
        m_pFrame = std::make_unique<CProvinceFrame>(m_pMap->GetProvinceManager());
        m_pFrame->SetRecordUpdateHandler([this](CProvinceInterface& Record, bool bFar, int32_t nVisibility) {
            Record.Update(*m_pGraphics, m_pMap->GetObjectSet(), *m_pMap, bFar, nVisibility, m_pFigures.get());
        });
    }
    void TearDown() override
    {
        m_pHeadless->SetFrameEndHook({});
        m_pFrame.reset();
        m_pFigures.reset();
        m_pMap.reset();
        m_pGraphics.reset();
        forces_game::TearDown();
        m_pPlayed = nullptr;
        m_pPlayedAI = nullptr;
    }

    // One frame near the ground over the army's province.
    void DrawOver(CUnit const& Unit)
    {
        CProvinceFrame::SFrameView View;
        View.fHeight = 60.0f;
        View.nCullingWidth = 211;
        View.nCullingHeight = 185;
        CPixel const Point = Unit.GetLocation()->GetTemplate()->GetUnitPoint();
        View.Position = CVector2<float>(static_cast<float>(Point.x), static_cast<float>(Point.y));
        m_pFrame->Update(View, nullptr, false);
    }
    SSessionFrame Sample(CUnit const& Unit) const
    {
        SSessionFrame Frame;
        Frame.nDay = m_pGame->GetDate().GetJulianDay();
        Frame.nLocation = Unit.GetLocation()->GetID();
        Frame.bMoving = Unit.IsMoving();
        Frame.nNext = Unit.GetNextTarget() != nullptr ? Unit.GetNextTarget()->GetID() : 0;
        if (CUnitFigures::SFigure const* const pFigure = m_pFigures->Find(Unit))
        {
            Frame.Animation = pFigure->Animation.GetCharPtr();
            Frame.fFacing = pFigure->fFacing;
            Frame.nStack = pFigure->nStack;
            Frame.Route = pFigure->Route;
            Frame.bActive = pFigure->pAvatar != nullptr && pFigure->pAvatar->IsActive();
        }
        return Frame;
    }
    // The facing from one province's unit point towards another's.
    float FacingBetween(int32_t nFrom, int32_t nTo) const
    {
        CMapPoint const a(Province(nFrom)->GetTemplate()->GetUnitPoint());
        CMapPoint const b(Province(nTo)->GetTemplate()->GetUnitPoint());
        return std::atan2(a.y - b.y, b.x - a.x) + 1.5707964f;
    }

    CGraphicsSettings m_Settings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    std::unique_ptr<CRZ5GraphicalMap> m_pMap;
    std::unique_ptr<CUnitFigures> m_pFigures;
    std::unique_ptr<CProvinceFrame> m_pFrame;
};

TEST_F(scripted_session, a_commanded_army_turns_walks_keeps_its_arrow_and_stops_and_hashes_as_the_headless_run)
{
    std::vector<SSessionFrame> Frames;
    int32_t nDays = 0;
    // The same start and command twice: drawn frame by frame, then without a map.
    auto const play = [&](bool bDrawn) {
        // The armies raised are numbered from the start of each run.
        m_nRaised = 0;
        PlayAs("SRN");
        CArmy* const pArmy = Army("SRN", SERRANCE, 3);
        Army("CRV", BREVAUX, 2);
        if (bDrawn)
        {
            m_pHeadless->SetFrameEndHook([&] {
                DrawOver(*pArmy);
                Frames.push_back(Sample(*pArmy));
            });
            DrawOver(*pArmy);
            Frames.push_back(Sample(*pArmy));
        }
        Post(new CMoveOrderCommand(pArmy, BREVAUX, true));
        EXPECT_TRUE(pArmy->IsMoving());
        if (bDrawn)
        {
            for (; nDays < 150 && (pArmy->IsMoving() || pArmy->GetLocation()->GetID() != BREVAUX); ++nDays)
            {
                RunDays(1);
            }
            // One more day standing.
            RunDays(1);
            ++nDays;
            m_pHeadless->SetFrameEndHook({});
        }
        else
        {
            // Day by day as above: the frames a run takes are part of the game (the opponents think each frame).
            for (int32_t day = 0; day < nDays; ++day)
            {
                RunDays(1);
            }
        }
        EXPECT_FALSE(pArmy->IsMoving());
        return ComputeDigest(*m_pGame);
    };
    uint64_t const nDrawn = play(true);
    ASSERT_LT(nDays, 150) << "the army never arrived";
    ASSERT_GT(Frames.size(), 3u);

    // Before the command: standing at rest, no route.
    EXPECT_EQ(Frames.front().Animation, "idle");
    EXPECT_FLOAT_EQ(Frames.front().fFacing, CUnitFigures::ARMY_REST);
    EXPECT_TRUE(Frames.front().Route.empty());
    EXPECT_EQ(Frames.front().nStack, CProvinceTemplate::STACK_STANDING);
    // While it moves: walking, turned towards its next province, its arrow
    // from where it stands along the rest of its path.
    int32_t nMovingFrames = 0;
    std::vector<int32_t> Visited;
    for (SSessionFrame const& Frame : Frames)
    {
        if (!Frame.bMoving)
        {
            continue;
        }
        ++nMovingFrames;
        SCOPED_TRACE("day " + std::to_string(Frame.nDay) + " in " + std::to_string(Frame.nLocation));
        EXPECT_EQ(Frame.Animation, "walk");
        EXPECT_TRUE(Frame.bActive);
        EXPECT_FLOAT_EQ(Frame.fFacing, FacingBetween(Frame.nLocation, Frame.nNext));
        EXPECT_EQ(Frame.nStack, CProvinceTemplate::STACK_MOVING);
        ASSERT_GE(Frame.Route.size(), 2u);
        EXPECT_EQ(Frame.Route.front(), Frame.nLocation);
        EXPECT_EQ(Frame.Route[1], Frame.nNext);
        EXPECT_EQ(Frame.Route.back(), BREVAUX);
        if (Visited.empty() || Visited.back() != Frame.nLocation)
        {
            Visited.push_back(Frame.nLocation);
        }
    }
    EXPECT_GT(nMovingFrames, 2);
    ASSERT_FALSE(Visited.empty());
    EXPECT_EQ(Visited.front(), SERRANCE);
    // Arrived: standing at rest in its new province, the arrow gone.
    SSessionFrame const& Last = Frames.back();
    EXPECT_EQ(Last.nLocation, BREVAUX);
    EXPECT_EQ(Last.Animation, "idle");
    EXPECT_FLOAT_EQ(Last.fFacing, CUnitFigures::ARMY_REST);
    EXPECT_TRUE(Last.Route.empty());
    EXPECT_EQ(Last.nStack, CProvinceTemplate::STACK_STANDING);

    TearDown();
    SetUp();
    uint64_t const nPlain = play(false);
    EXPECT_EQ(m_pFigures->GetCount(), 0);
    EXPECT_EQ(FormatDigest(nDrawn), FormatDigest(nPlain));
}

// The arrow's legs run from figure point to figure point over the terrain.
TEST_F(scripted_session, the_arrows_legs_join_the_routes_unit_points_at_the_terrains_height)
{
    PlayAs("SRN");
    CArmy* const pArmy = Army("SRN", SERRANCE, 3);
    Post(new CMoveOrderCommand(pArmy, BREVAUX, true));
    std::vector<int32_t> const Route = CUnitFigures::RouteOf(*pArmy);
    ASSERT_GE(Route.size(), 2u);
    EXPECT_EQ(Route.front(), SERRANCE);
    EXPECT_EQ(Route.back(), BREVAUX);
    auto const Legs = m_pFigures->ArrowLegs(*pArmy, Route);
    ASSERT_EQ(Legs.size(), Route.size() - 1);
    for (size_t i = 0; i < Legs.size(); ++i)
    {
        ASSERT_EQ(Legs[i].size(), static_cast<size_t>(CUnitFigures::ARROW_LEG_POINTS));
        CPixel const From = Province(Route[i])->GetTemplate()->GetUnitPoint();
        CPixel const To = Province(Route[i + 1])->GetTemplate()->GetUnitPoint();
        EXPECT_FLOAT_EQ(Legs[i].front().x, static_cast<float>(From.x)) << i;
        EXPECT_FLOAT_EQ(Legs[i].front().z, static_cast<float>(From.y)) << i;
        EXPECT_FLOAT_EQ(Legs[i].back().x, static_cast<float>(To.x)) << i;
        EXPECT_FLOAT_EQ(Legs[i].back().z, static_cast<float>(To.y)) << i;
        for (CVector3<float> const& Point : Legs[i])
        {
            EXPECT_FLOAT_EQ(Point.y, m_pMap->GetTopology(Point.x, Point.z)) << i;
        }
    }
    // A standing unit has no route, and a route with an unknown province stops there.
    Army("SRN", SERRANCE, 1);
    EXPECT_TRUE(m_pFigures->ArrowLegs(*pArmy, {SERRANCE, 1 << 20, BREVAUX}).empty());
    EXPECT_TRUE(m_pFigures->ArrowLegs(*pArmy, {-3}).empty());
}
} // namespace
