// Vertex buffer builders, primitive containers, primitives, the primitive object, 2D lines and pie charts over a recorded device.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "graphics/render/primitives.h"
#include "rendersupport.h"
#include "shell/d3d9/d3d9.h"

namespace
{
using rendertest::ERROR_CATEGORY;

// The fixture runs over a recorded device, where m_Recording holds each GL call the device made as
// a line of text. These helpers read that text back.
class primitives_on_a_recorded_device : public rendertest::CRecordedGraphics
{
protected:
    // The 32-bit words of a finished buffer.
    static std::vector<uint32_t> WordsOf(IDirect3DVertexBuffer9* pBuffer, size_t nWords)
    {
        void* pData = nullptr;
        // Offset and size 0 lock the whole buffer. The copy takes nWords * 4 bytes, so callers ask
        // for no more words than the buffer holds.
        EXPECT_EQ(pBuffer->Lock(0, 0, &pData, 0), 0);
        std::vector<uint32_t> Words(nWords);
        std::memcpy(Words.data(), pData, nWords * 4);
        pBuffer->Unlock();
        return Words;
    }
    static float FloatOf(uint32_t nWord)
    {
        float fValue = 0;
        // Copying the bits through memcpy reads a float from a stored word without breaking
        // aliasing rules.
        std::memcpy(&fValue, &nWord, 4);
        return fValue;
    }
    int32_t VerticesSent() const { return m_Recording.Count("glVertex3f"); }
    // The vertices drawn, one by one (glVertex3f) or from buffers (the count of each glDrawRangeElements).
    int32_t VerticesDrawn() const
    {
        int32_t nTotal = VerticesSent();
        for (std::string const& Line : m_Recording.Lines())
        {
            // rfind from position 0 is a prefix test, so only lines that begin with the call name
            // are parsed.
            if (Line.rfind("glDrawRangeElements(", 0) != 0)
            {
                continue;
            }
            // glDrawRangeElements(mode, start, end, count, type, offset)
            size_t nAt = 0;
            // The count is the fourth argument, so the loop skips three commas. For
            // "glDrawRangeElements(GL_TRIANGLES, 0, 5, 6, ...)" the text left is " 6, ...", and
            // stoi skips the space and reads 6.
            for (int nComma = 0; nComma < 3; ++nComma)
            {
                nAt = Line.find(',', nAt) + 1;
            }
            nTotal += std::stoi(Line.substr(nAt));
        }
        return nTotal;
    }
    // Which primitive the buffer draws used, once each.
    bool Drew(char const* pMode) const
    {
        std::string const Text = m_Recording.Text();
        // The mode must be the first argument of an indexed draw or the sole argument of glBegin,
        // so "GL_TRIANGLES" does not match a GL_TRIANGLE_STRIP begin.
        return Text.find(std::string("glDrawRangeElements(") + pMode) != std::string::npos ||
               Text.find(std::string("glBegin(") + pMode + ")") != std::string::npos;
    }
};

CArray<CVector3<float>> Corners(size_t nCount)
{
    CArray<CVector3<float>> Positions;
    for (size_t i = 0; i < nCount; ++i)
    {
        // Vertex k sits at (k, 0, 0), so a buffer's x word tells which vertex it is.
        Positions.push_back(CVector3<float>(static_cast<float>(i), 0, 0));
    }
    return Positions;
}
} // namespace

TEST_F(primitives_on_a_recorded_device, AListWithOnlyASecondTextureAndNoColourIsColoured)
{
    CArray<CVector3<float>> Positions = Corners(6);
    CArray<CVector3<float>> Normals;
    std::unique_ptr<CTriangleListPrimitive> const pList(m_pGraphics->AddTriangleList(
        Positions, Normals, CMatrix4<float>(), 0, CString(""), CString("second.tga"), nullptr));
    ASSERT_NE(pList, nullptr);
    // The layout is position 12 bytes, normal 12 and diffuse 4, which is 28 bytes or 7 words. With
    // no first texture the diffuse word is kept even though the colour is 0 and the second texture
    // adds no coordinates.
    EXPECT_EQ(pList->GetStride(), 28);
    EXPECT_EQ(pList->GetVertexCount(), 6);
    EXPECT_EQ(pList->GetFormat(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    std::vector<uint32_t> const Words = WordsOf(pList->GetBuffer(), 7 * 6);
    // Word 7 starts the second vertex, whose x is 1. Word 4 is the first normal's y, which is 1
    // because no normals were given and the default normal is (0, 1, 0).
    EXPECT_EQ(FloatOf(Words[7 + 0]), 1.0f) << "the second position";
    EXPECT_EQ(FloatOf(Words[4]), 1.0f) << "normal (0, 1, 0)";
    EXPECT_EQ(Words[6], 0u) << "colour 0";

    m_Recording.Clear();
    pList->Render(m_pGraphics->GetTextureHandler());
    // Six vertices form two triangles, and the indexed draw reports all six.
    EXPECT_EQ(VerticesDrawn(), 6) << "two triangles";
}

TEST_F(primitives_on_a_recorded_device, ListLayoutsFollowTheNamesTheColourAndTheSets)
{
    Write("a.tga", rendertest::TgaBytes(2, 2, 0xFFFFFFFFu));
    // The texture is read from the bytes just written to the recorded file system, and its slot is
    // what both texture indices are compared against.
    int const nSlot = m_pGraphics->GetTextureHandler().AddTexture("a.tga", true);
    CArray<CVector3<float>> Positions = Corners(3);
    CArray<CVector3<float>> Normals{CVector3<float>(0, 0, 1), CVector3<float>(0, 0, 1), CVector3<float>(0, 0, 1)};
    CArray<CArray<CVector2<float>>> Sets;
    for (int i = 0; i < 3; ++i)
    {
        Sets.push_back(CArray<CVector2<float>>{CVector2<float>(0.25f, 0.5f), CVector2<float>(0.75f, 1.0f)});
    }
    struct SCase
    {
        char const* pFirst;
        char const* pSecond;
        int nColour;
        uint16_t nStride;
        uint32_t nFormat;
    };
    // Each texture name adds 8 bytes of coordinates. Diffuse stays only while there is no first
    // texture: 28 + 8 = 36 with the second texture alone, 28 with none, 12 + 12 + 8 = 32 with the
    // first alone, and 12 + 12 + 16 = 40 with both.
    for (SCase const Case :
         {SCase{"", "a.tga", 0x11223344, 36, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1},
          SCase{"", "", 0x11223344, 28, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE},
          SCase{"a.tga", "", 0, 32, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1},
          SCase{"a.tga", "a.tga", 0, 40, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX2}})
    {
        std::unique_ptr<CTriangleListPrimitive> const pList(m_pGraphics->AddTriangleList(
            Positions, Normals, CMatrix4<float>(), Case.nColour, CString(Case.pFirst), CString(Case.pSecond), &Sets));
        ASSERT_NE(pList, nullptr);
        EXPECT_EQ(pList->GetStride(), Case.nStride) << Case.pFirst << "|" << Case.pSecond;
        EXPECT_EQ(pList->GetFormat(), Case.nFormat);
        // An empty texture name gives index -1 and never a slot.
        EXPECT_EQ(pList->GetTextureIndex(), *Case.pFirst != '\0' ? nSlot : -1);
        EXPECT_EQ(pList->GetSecondTextureIndex(), *Case.pSecond != '\0' ? nSlot : -1);
    }
    std::unique_ptr<CTriangleListPrimitive> const pDouble(m_pGraphics->AddTriangleList(
        Positions, Normals, CMatrix4<float>(), 0, CString("a.tga"), CString("a.tga"), &Sets));
    // The 40-byte vertex is position in words 0-2, normal in 3-5, set 0 in 6-7 and set 1 in 8-9.
    // Word 5 is the given normal's z (1), word 6 is u of set 0 (0.25) and word 9 is v of set 1
    // (1.0).
    std::vector<uint32_t> const Words = WordsOf(pDouble->GetBuffer(), 10);
    EXPECT_EQ(FloatOf(Words[5]), 1.0f) << "the normal given";
    EXPECT_EQ(FloatOf(Words[6]), 0.25f);
    EXPECT_EQ(FloatOf(Words[9]), 1.0f) << "set 1";
    m_pGraphics->GetTextureHandler().RemoveTexture(nSlot);
}

TEST_F(primitives_on_a_recorded_device, AStripOfFourColouredVerticesHasNormalsOfOnes)
{
    CArray<CVector3<float>> Positions = Corners(4);
    CArray<CVector2<float>> NoCoordinates;
    std::unique_ptr<CTriangleStripPrimitive> const pStrip(m_pGraphics->AddTriangleStrip(
        Positions, NoCoordinates, CMatrix4<float>(), CArray<int>{1, 2, 3, 4}));
    ASSERT_NE(pStrip, nullptr);
    // Colours without coordinates give 28 bytes, as in the list. Words 3 and 5 of each vertex are
    // normal components set to 1, and word 6 holds that vertex's colour, 1 through 4 in order.
    EXPECT_EQ(pStrip->GetStride(), 28);
    EXPECT_EQ(pStrip->GetFormat(), D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE);
    std::vector<uint32_t> const Words = WordsOf(pStrip->GetBuffer(), 28);
    for (int nVertex = 0; nVertex < 4; ++nVertex)
    {
        EXPECT_EQ(FloatOf(Words[nVertex * 7 + 3]), 1.0f);
        EXPECT_EQ(FloatOf(Words[nVertex * 7 + 5]), 1.0f);
        EXPECT_EQ(Words[nVertex * 7 + 6], static_cast<uint32_t>(nVertex + 1));
    }
    m_Recording.Clear();
    pStrip->Render();
    EXPECT_TRUE(Drew("GL_TRIANGLE_STRIP")) << m_Recording.Text();
    // A strip is drawn as one GL_TRIANGLE_STRIP of all four vertices.
    EXPECT_EQ(VerticesDrawn(), 4);

    CArray<CVector2<float>> Coordinates{CVector2<float>(0, 0), CVector2<float>(1, 0), CVector2<float>(0, 1),
                                        CVector2<float>(1, 1)};
    std::unique_ptr<CTriangleStripPrimitive> const pTextured(
        m_pGraphics->AddTriangleStrip(Positions, Coordinates, CMatrix4<float>(), CArray<int>()));
    // Coordinates alone give 12 + 12 + 8 = 32 bytes, and coordinates with colours give 36.
    EXPECT_EQ(pTextured->GetStride(), 32);
    std::unique_ptr<CTriangleStripPrimitive> const pBoth(
        m_pGraphics->AddTriangleStrip(Positions, Coordinates, CMatrix4<float>(), CArray<int>{1, 2, 3, 4}));
    EXPECT_EQ(pBoth->GetStride(), 36);
}

TEST_F(primitives_on_a_recorded_device, MoreVerticesThanSixteenBitsCountAreRefused)
{
    // 65536 vertices is one more than a 16-bit index can address. Both builders refuse it with the
    // same logged error, and 65535 is accepted.
    CArray<CVector3<float>> Positions = Corners(65536);
    CArray<CVector3<float>> Normals;
    CArray<CVector2<float>> NoCoordinates;
    EXPECT_EQ(m_pGraphics->AddTriangleList(Positions, Normals, CMatrix4<float>(), 1, CString(""), CString(""),
                                           nullptr),
              nullptr);
    EXPECT_EQ(m_pGraphics->AddTriangleStrip(Positions, NoCoordinates, CMatrix4<float>(), CArray<int>{1}), nullptr);
    EXPECT_EQ(Count(ERROR_CATEGORY, "A primitive of 65536 vertices is refused"), 2);
    Positions.pop_back();
    std::unique_ptr<CTriangleListPrimitive> const pLargest(m_pGraphics->AddTriangleList(
        Positions, Normals, CMatrix4<float>(), 1, CString(""), CString(""), nullptr));
    ASSERT_NE(pLargest, nullptr);
    EXPECT_EQ(pLargest->GetVertexCount(), 65535);
}

TEST_F(primitives_on_a_recorded_device, ContainersDrawTheirTrianglesAndNothingWhenEmpty)
{
    CPrimitivesContainer Empty(true, CPrimitivesContainer::TRIANGLE_LIST);
    // An empty container returns before touching the device, so not even render state is recorded.
    Empty.Render(m_pDevice);
    EXPECT_TRUE(m_Recording.Lines().empty()) << "no state set";

    struct SCase
    {
        CPrimitivesContainer::PRIMITIVE_TYPE eType;
        int nVertices;
        int32_t nSent;
    };
    // A list draws only whole triangles: 7 vertices give two triangles, which is 6 vertices. A
    // strip draws every vertex.
    for (SCase const Case : {SCase{CPrimitivesContainer::TRIANGLE_STRIP, 4, 4},
                             SCase{CPrimitivesContainer::TRIANGLE_LIST, 6, 6},
                             SCase{CPrimitivesContainer::TRIANGLE_LIST, 7, 6}})
    {
        CPrimitivesContainer Container(true, Case.eType);
        // Zero means success. The buffer is zeroed so the draw reads defined data.
        ASSERT_EQ(Container.CreateVertices(m_pDevice, Case.nVertices, 12, D3DFVF_XYZ, false, false), 0);
        void* pData = Container.LockVertices();
        ASSERT_NE(pData, nullptr);
        std::memset(pData, 0, static_cast<size_t>(Case.nVertices) * 12);
        Container.UnlockVertices();
        m_Recording.Clear();
        Container.Render(m_pDevice);
        EXPECT_EQ(VerticesDrawn(), Case.nSent) << Case.nVertices;
        EXPECT_TRUE(Drew(Case.eType == CPrimitivesContainer::TRIANGLE_STRIP ? "GL_TRIANGLE_STRIP" : "GL_TRIANGLES"));
    }
}

TEST_F(primitives_on_a_recorded_device, IndexedContainersCountFacesAndReleaseToEmpty)
{
    CPrimitivesContainer Container(true, CPrimitivesContainer::TRIANGLE_LIST);
    ASSERT_EQ(Container.CreateVertices(m_pDevice, 4, 12, D3DFVF_XYZ, true, false), 0);
    ASSERT_EQ(Container.CreateIndices(m_pDevice, 10, true), 0);
    // Ten indices hold three whole faces (10 / 3 = 3), so the draw covers 9 indices and the last
    // index is left out.
    EXPECT_EQ(Container.GetFaceCount(), 3);
    auto* const pIndices = static_cast<uint16_t*>(Container.LockIndices());
    ASSERT_NE(pIndices, nullptr);
    for (uint16_t i = 0; i < 10; ++i)
    {
        pIndices[i] = static_cast<uint16_t>(i % 4);
    }
    Container.UnlockIndices();
    // 4 vertices of 12 bytes each is 48 bytes.
    std::memset(Container.LockVertices(), 0, 48);
    Container.UnlockVertices();
    m_Recording.Clear();
    Container.Render(m_pDevice);
    EXPECT_EQ(VerticesDrawn(), 9) << "three faces";

    Container.Release();
    EXPECT_TRUE(Container.IsEmpty());
    // After Release there is no buffer, so a lock returns null and logs once.
    EXPECT_EQ(Container.LockVertices(), nullptr) << "nothing to lock";
    EXPECT_EQ(Count(ERROR_CATEGORY, "A vertex buffer could not be locked."), 1);
}

TEST_F(primitives_on_a_recorded_device, ALineTakesFiveHundredPointsAndRefusesMore)
{
    CVector2<unsigned short> const Screen(1024, 768);
    auto pLine = std::make_unique<C2dLineObject>(Screen, m_pGraphics.get());
    // A line with no points draws nothing.
    pLine->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0, 0, nullptr);
    EXPECT_TRUE(m_Recording.Lines().empty()) << "no points, nothing drawn";
    for (int i = 0; i < C2dLineObject::MAX_POINTS; ++i)
    {
        // AddPoint returns the count after adding. Past MAX_POINTS it returns 500, adds nothing
        // and logs only the first refusal.
        ASSERT_EQ(pLine->AddPoint(i, i), i + 1);
    }
    EXPECT_EQ(pLine->AddPoint(1, 1), 500);
    EXPECT_EQ(pLine->AddPoint(2, 2), 500);
    EXPECT_EQ(Count(ERROR_CATEGORY, "A line holds at most 500 points"), 1) << "logged once";
    pLine->Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0, 0, nullptr);
    EXPECT_FALSE(m_Recording.Lines().empty());
    pLine->RemovePoints();
    // RemovePoints empties the line, so the next point is the first again.
    EXPECT_EQ(pLine->AddPoint(3, 3), 1);
    pLine.reset();
    // The line left the lost-device list as it went: a reset does not reach it.
    m_pGraphics->SetResolution(CResolution(1024, 768), 0, false);
    // The reset after the line was destroyed still leaves the device usable.
    EXPECT_TRUE(m_pGraphics->IsDeviceOK());
}

TEST_F(primitives_on_a_recorded_device, PieSlicesBecomeFansAndNeverReadPastTheirEnd)
{
    CVector2<unsigned short> const Screen(1024, 768);
    C2dPieChart Pie(Screen, m_pGraphics.get());
    Pie.SetSize(CVector2<short>(50, 40));
    EXPECT_EQ(Pie.GetSize(), CVector2<short>(50, 40));
    CColor const Red(1, 0, 0, 1);
    CColor const Green(0, 1, 0, 1);
    CColor const Blue(0, 0, 1, 1);
    struct SCase
    {
        std::vector<C2dPieChart::Slice> Slices;
        int32_t nFans;
    };
    // Each slice gives one fan, even a zero-sized one. No slices give none, and a single slice of
    // 200 still gives one fan.
    for (SCase const& Case : {SCase{{{25, Red}, {25, Green}, {50, Blue}}, 3}, SCase{{}, 0},
                              SCase{{{10, Red}, {10, Green}}, 2}, SCase{{{200, Red}}, 1},
                              SCase{{{0, Red}, {100, Green}}, 2}})
    {
        // Setting the slices replaces the previous case's slices rather than adding to them.
        Pie.SetSliceSize(Case.Slices);
        m_Recording.Clear();
        Pie.Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0, 0, nullptr);
        EXPECT_EQ(m_Recording.Count("glBegin"), Case.nFans) << Case.Slices.size() << " slices";
    }
    Pie.SetSliceSize({{25, Red}, {25, Green}, {50, Blue}});
    m_Recording.Clear();
    Pie.Render(m_pGraphics.get(), m_pDevice, CMatrix4<float>(), 0, 0, nullptr);
    // The same three slices as the first case, counted by vertex rather than by fan: each slice's
    // step count follows its size.
    EXPECT_EQ(VerticesSent(), 28 + 27 + 52) << "centre and two points and 25 steps; centre, start and 25; centre, start, 49 and the closing point";
}

TEST(PieCharts, APieIsPlacedByItsCentreInScreenPixels)
{
    CVector2<unsigned short> const Screen(1024, 768);
    // Placement needs no graphics object, so null is enough here.
    C2dPieChart Pie(Screen, nullptr);
    Pie.SetSize(CVector2<short>(50, 40));
    for (CPoint<int> const& Centre : {CPoint<int>(512, 384), CPoint<int>(100, 200), CPoint<int>(0, 0)})
    {
        Pie.MoveTo(Centre);
        // The 2D space has its origin at the screen's centre and y upward.
        EXPECT_FLOAT_EQ(Pie.GetWorld()(3, 0), static_cast<float>(Centre.x - 512)) << Centre.x;
        EXPECT_FLOAT_EQ(Pie.GetWorld()(3, 1), static_cast<float>(384 - Centre.y)) << Centre.y;
    }
}

TEST_F(primitives_on_a_recorded_device, ThePrimitiveObjectGivesBackWhatItTook)
{
    Write("sea.tga", rendertest::TgaBytes(2, 2, 0xFF0000FFu));
    CPrimitiveType Type(m_pGraphics.get());
    // The type reads its texture, size and position from text, and initialising it for LOAD_ALWAYS
    // loads the texture into the handler.
    support::CMemoryReader Reader("name = \"sea\" textureFile = \"sea.tga\" size = { 2 1 } position = { 0 0 3 }");
    Type.Read(*Reader);
    ASSERT_TRUE(Type.InitForDevice(*m_pGraphics, CObjectType::LOAD_ALWAYS));
    CTextureHandler& Textures = m_pGraphics->GetTextureHandler();
    int const nSea = Textures.GetTextureNumber(CString("sea.tga"));
    ASSERT_GE(nSea, 0);
    {
        std::unique_ptr<C3dVisibleObject> const pObject(Type.Instantiate());
        auto* const pPrimitive = dynamic_cast<CPrimitiveObject*>(pObject.get());
        ASSERT_NE(pPrimitive, nullptr);
        ASSERT_NE(pPrimitive->GetTriangles(), nullptr);
        // Each instance holds a three-vertex triangle list with two coordinate sets, so 40 bytes
        // per vertex. Word 2 is the first vertex's z, which comes from the position.
        EXPECT_EQ(pPrimitive->GetTriangles()->GetStride(), 40);
        EXPECT_EQ(pPrimitive->GetTriangles()->GetVertexCount(), 3);
        std::vector<uint32_t> const Words = WordsOf(pPrimitive->GetTriangles()->GetBuffer(), 3);
        EXPECT_EQ(FloatOf(Words[2]), 3.0f) << "z from the position";
        // While the instance lives it holds one reference to the bump texture. Leaving the block
        // destroys it, and the texture goes from the handler.
        EXPECT_EQ(Textures.GetReferences(Textures.GetTextureNumber(CString("c:\\oceanBump.tga"))), 1);
        EXPECT_EQ(pPrimitive->GetTexture(), CString("sea.tga"));
        CVector3<float> Hit;
        EXPECT_EQ(pPrimitive->IntersectDistance(CVector2<float>(), CMatrix4<float>(), CVector3<float>(), Hit, false),
                  -1.0f);
    }
    EXPECT_EQ(Textures.GetTextureNumber(CString("c:\\oceanBump.tga")), -1) << "its reference went with it";
    // Releasing the type unloads the texture it loaded.
    EXPECT_TRUE(Type.DeInitForDevice(*m_pGraphics, CObjectType::LOAD_ALWAYS));
    EXPECT_EQ(Textures.GetTextureNumber(CString("sea.tga")), -1);
}
