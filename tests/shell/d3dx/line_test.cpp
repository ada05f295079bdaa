// Lines on a recorded device: bars, outer-corner joints, skipped repeats and projected points.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "d3dxsupport.h"
#include "shell/d3dx/line.h"

namespace Mvask
{
namespace
{
using STriangle = std::array<std::string, 3>;

// Each test gets a recorded device and one line object, created in SetUp and released in TearDown.
class Lines : public RecordedDevice
{
protected:
    void SetUp() override
    {
        RecordedDevice::SetUp();
        // If creation fails the ASSERT ends SetUp and m_pLine stays null, which TearDown checks
        // before releasing.
        ASSERT_EQ(D3DXCreateLine(m_pDevice, &m_pLine), 0);
    }
    void TearDown() override
    {
        if (m_pLine != nullptr)
        {
            m_pLine->Release();
        }
        RecordedDevice::TearDown();
    }
    // The triangles of the recorded glVertex3f calls, three by three.
    std::vector<STriangle> Triangles() const
    {
        std::vector<std::string> Vertices;
        for (std::string const& Line : m_Recording.Lines())
        {
            if (Line.starts_with("glVertex3f("))
            {
                // Keeps the text between "glVertex3f(", 11 characters, and the closing
                // parenthesis, such as "50, 8, 1".
                Vertices.push_back(Line.substr(11, Line.size() - 12));
            }
        }
        std::vector<STriangle> Result;
        // Only whole triples become triangles; a trailing one or two vertices are dropped, and the
        // EXPECT below reports them.
        for (size_t i = 0; i + 2 < Vertices.size(); i += 3)
        {
            Result.push_back({Vertices[i], Vertices[i + 1], Vertices[i + 2]});
        }
        EXPECT_EQ(Vertices.size() % 3, 0u);
        return Result;
    }

    ID3DXLine* m_pLine = nullptr;
};
} // namespace

TEST_F(Lines, ARightAngleIsTwoBarsAndOneOuterCorner)
{
    m_pLine->SetWidth(4.0f);
    // Width 4 puts each bar 2 either side of its segment, so the first segment along y 10 spans y
    // 8 to 12, as the first two triangles check.
    struct SCase
    {
        std::vector<D3DXVECTOR2> Points;
        STriangle Corner;
    } const Cases[] = {
        // Right, then down the screen: the gap opens above and to the right.
        {{{10, 10}, {50, 10}, {50, 50}}, {"50, 8, 1", "50, 10, 1", "52, 10, 1"}},
        // A repeated point changes nothing.
        {{{10, 10}, {50, 10}, {50, 10}, {50, 50}}, {"50, 8, 1", "50, 10, 1", "52, 10, 1"}},
        // Right, then up: the gap opens below and to the right.
        {{{10, 10}, {50, 10}, {50, -30}}, {"50, 12, 1", "52, 10, 1", "50, 10, 1"}},
    };
    for (SCase const& Case : Cases)
    {
        // Cleared for each case, so Triangles sees only this case's draw.
        m_Recording.Clear();
        ASSERT_EQ(m_pLine->Draw(Case.Points.data(), static_cast<DWORD>(Case.Points.size()), 0xFF00FF00u), 0);
        std::vector<STriangle> const Drawn = Triangles();
        // Two bars of two triangles each plus one corner make 5; the repeated point in the second
        // case must add neither a bar nor a second corner.
        ASSERT_EQ(Drawn.size(), 5u) << m_Recording.Text();
        EXPECT_EQ(Drawn[0], (STriangle{"10, 12, 1", "10, 8, 1", "50, 8, 1"}));
        EXPECT_EQ(Drawn[1], (STriangle{"10, 12, 1", "50, 8, 1", "50, 12, 1"}));
        EXPECT_EQ(Drawn[4], Case.Corner) << m_Recording.Text();
        // Every triangle goes into a single glBegin, and the ARGB colour 0xFF00FF00 reaches OpenGL
        // as red 0, green 1, blue 0, alpha 1.
        EXPECT_EQ(m_Recording.Count("glBegin"), 1);
        EXPECT_TRUE(m_Recording.Contains("glColor4f(0, 1, 0, 1)")) << m_Recording.Text();
    }
}

TEST_F(Lines, StraightStripsAndShortListsAddNoCorner)
{
    m_pLine->SetWidth(2.0f);
    D3DXVECTOR2 const Straight[] = {{0, 0}, {10, 0}, {20, 0}};
    m_pLine->Draw(Straight, 3, 0xFFFFFFFFu);
    // Two bars of two triangles and no corner, since the direction never turns.
    EXPECT_EQ(Triangles().size(), 4u);
    m_Recording.Clear();
    // One point, or a null array with a count of 3, draws nothing and records no call at all.
    m_pLine->Draw(Straight, 1, 0xFFFFFFFFu);
    m_pLine->Draw(nullptr, 3, 0xFFFFFFFFu);
    EXPECT_TRUE(m_Recording.Lines().empty()) << m_Recording.Text();
}

TEST_F(Lines, AWidthNeverSetDrawsTrianglesOfNoArea)
{
    D3DXVECTOR2 const Points[] = {{5, 5}, {25, 5}};
    // No width was set, so every recorded vertex keeps the line's y of 5: the triangles have no
    // area.
    m_pLine->Draw(Points, 2, 0xFFFFFFFFu);
    for (STriangle const& Triangle : Triangles())
    {
        for (std::string const& Vertex : Triangle)
        {
            EXPECT_TRUE(Vertex.find(", 5, 1") != std::string::npos) << Vertex;
        }
    }
}

// The identity maps projected points onto the 640 by 480 target with y downward: (0, 0) to the
// centre (320, 240), (-1, 1) to (0, 0), and (1, -1) to (640, 480).
TEST_F(Lines, DrawTransformMapsTheIdentityToTheTarget)
{
    D3DXMATRIX Identity;
    D3DXMatrixIdentity(&Identity);
    D3DXVECTOR3 const Points[] = {{0, 0, 0}, {-1, 1, 0}, {1, -1, 0.5f}};
    m_Recording.Clear();
    ASSERT_EQ(m_pLine->DrawTransform(Points, 3, &Identity, 0xFF0000FFu), 0);
    std::vector<STriangle> const Drawn = Triangles();
    ASSERT_GE(Drawn.size(), 1u);
    EXPECT_EQ(Drawn[0][0], "320, 240, 1");
    EXPECT_EQ(Drawn[0][2], "0, 0, 1");
    EXPECT_EQ(Drawn.back()[2], "640, 480, 1");
}

TEST_F(Lines, BeginAndEndBracketTheDeviceState)
{
    // Begin turns off the vertex program and lighting, pushes two matrices and sets a 640 by 480
    // orthographic projection; End pops both matrices. A second Begin before End is refused, and
    // so is an End with no Begin.
    m_Recording.Clear();
    ASSERT_EQ(m_pLine->Begin(), 0);
    EXPECT_TRUE(m_Recording.Contains("glDisable(GL_VERTEX_PROGRAM_ARB)")) << m_Recording.Text();
    EXPECT_TRUE(m_Recording.Contains("glDisable(GL_LIGHTING)"));
    EXPECT_EQ(m_Recording.Count("glPushMatrix"), 2);
    EXPECT_TRUE(m_Recording.Contains("glOrtho(0, 640, 0, 480, -10, 10)")) << m_Recording.Text();
    EXPECT_EQ(m_pLine->Begin(), D3DERR_INVALIDCALL);
    m_Recording.Clear();
    ASSERT_EQ(m_pLine->End(), 0);
    EXPECT_EQ(m_Recording.Count("glPopMatrix"), 2);
    EXPECT_EQ(m_pLine->End(), D3DERR_INVALIDCALL);
}

TEST(LineCreation, NeedsAnOutPointerAndADevice)
{
    // With no out pointer the result is -2020, a different code from the missing device below;
    // when an out pointer is given it is set to null even though the call fails.
    EXPECT_EQ(D3DXCreateLine(nullptr, nullptr), -2020);
    ID3DXLine* pLine = reinterpret_cast<ID3DXLine*>(1);
    EXPECT_EQ(D3DXCreateLine(nullptr, &pLine), D3DERR_INVALIDCALL);
    EXPECT_EQ(pLine, nullptr);
}
} // namespace Mvask
