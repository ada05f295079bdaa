// The map widget: the fit of an area, the colours of every widget pixel (wrap, blue off the map, opaque), one upload per redraw, and its teardown.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/render/rendersupport.h"
#include "engine/graphics/graphicssettings.h"
#include "shell/d3d9/d3d9.h"
#include "views/map/mapwidget.h"

namespace
{
TEST(MapWidgetFit, AreasSmallerThanTheWidgetAreCentredAndMagnified)
{
    struct SCase
    {
        int32_t x, y, w, h, W, H;
        int32_t nOriginX, nOriginY;
        float fZoom;
    };
    // (x, y) is the area's north-west corner, y counted up from the south edge.
    for (SCase const& Case : {
             // w = W - 10, h = H - 20: centred, magnified.
             SCase{100, 50, 190, 80, 200, 100, 95, 59, 200.0f / 190.0f - 0.05f},
             SCase{100, 50, 50, 80, 200, 100, 25, 59, 100.0f / 80.0f - 0.05f},
             SCase{7, 3, 20, 10, 200, 100, -83, 47, 10.0f - 0.05f},
             // Magnification below 1 becomes 1.
             SCase{10, 10, 199, 99, 200, 100, 10, 9, 1.0f},
             // As wide or wider: x stays, only the height centres, with one spare row more above.
             SCase{100, 50, 200, 80, 200, 100, 100, 60, 1.0f},
             SCase{100, 50, 300, 80, 200, 100, 100, 60, 1.0f},
             SCase{100, 50, 190, 100, 200, 100, 95, 50, 1.0f},
             SCase{100, 50, 300, 300, 200, 100, 100, 50, 1.0f},
             // Odd differences truncate towards zero.
             SCase{0, 0, 197, 97, 200, 100, -1, 0, 1.0f},
             SCase{0, 0, 200, 97, 200, 100, 0, 1, 1.0f},
         })
    {
        CMapWidget::SFit const Fit = CMapWidget::Fit(Case.x, Case.y, Case.w, Case.h, Case.W, Case.H);
        EXPECT_EQ(Fit.nOriginX, Case.nOriginX) << Case.w << " x " << Case.h;
        EXPECT_EQ(Fit.nOriginY, Case.nOriginY) << Case.w << " x " << Case.h;
        EXPECT_FLOAT_EQ(Fit.fZoom, Case.fZoom) << Case.w << " x " << Case.h;
    }
}

// A 6 x 4 map, row 0 its northern edge (widget origins count rows up from the southern one, row 3): column c of row r is province
// 1 + c / 2 (three provinces a row), except that the whole northern row is
// province 3 and (5, 3), in the southern row, has none.
int32_t SixByFourProvince(int32_t x, int32_t y)
{
    EXPECT_TRUE(x >= 0 && x < 6 && y >= 0 && y < 4) << "asked off the map: " << x << ", " << y;
    if (y == 0)
    {
        return 3;
    }
    return x == 5 && y == 3 ? 0 : 1 + x / 2;
}
std::vector<uint32_t> const SIX_BY_FOUR_COLOURS = {0x11111111u, 0xFF0000AAu, 0x000000BBu, 0x7F0000CCu};
// The colours the widget shows: provinces 1 to 3 opaque, and blue.
constexpr uint32_t WIDGET_A = 0xFF0000AAu;
constexpr uint32_t WIDGET_B = 0xFF0000BBu;
constexpr uint32_t WIDGET_C = 0xFF0000CCu;
constexpr uint32_t WIDGET_X = CMapWidget::OFF_MAP_COLOUR;

TEST(MapWidgetTexels, TheMapWrapsRowsOffItAreBlueAndColoursAreOpaque)
{
    struct SCase
    {
        char const* pLabel;
        int32_t nOriginX;
        int32_t nOriginY;
        std::vector<uint32_t> Expected; // 4 x 3, top row first
    };
    for (SCase const& Case : {
             SCase{"the first row is the origin's, the rows below lie south of it", 0, 3,
                  {WIDGET_C, WIDGET_C, WIDGET_C, WIDGET_C,
                   WIDGET_A, WIDGET_A, WIDGET_B, WIDGET_B,
                   WIDGET_A, WIDGET_A, WIDGET_B, WIDGET_B}},
             SCase{"left of column 0 shows the right edge", -2, 2,
                  {WIDGET_C, WIDGET_C, WIDGET_A, WIDGET_A,
                   WIDGET_C, WIDGET_C, WIDGET_A, WIDGET_A,
                   WIDGET_C, WIDGET_X, WIDGET_A, WIDGET_A}},
             SCase{"right of the last column wraps", 4, 3,
                  {WIDGET_C, WIDGET_C, WIDGET_C, WIDGET_C,
                   WIDGET_C, WIDGET_C, WIDGET_A, WIDGET_A,
                   WIDGET_C, WIDGET_C, WIDGET_A, WIDGET_A}},
             SCase{"many widths away", -14, 3,
                  {WIDGET_C, WIDGET_C, WIDGET_C, WIDGET_C,
                   WIDGET_C, WIDGET_C, WIDGET_A, WIDGET_A,
                   WIDGET_C, WIDGET_C, WIDGET_A, WIDGET_A}},
             SCase{"rows north of the top are blue", 2, 5,
                  {WIDGET_X, WIDGET_X, WIDGET_X, WIDGET_X,
                   WIDGET_X, WIDGET_X, WIDGET_X, WIDGET_X,
                   WIDGET_C, WIDGET_C, WIDGET_C, WIDGET_C}},
             SCase{"rows south of the bottom are blue", 2, 1,
                  {WIDGET_B, WIDGET_B, WIDGET_C, WIDGET_C,
                   WIDGET_B, WIDGET_B, WIDGET_C, WIDGET_X,
                   WIDGET_X, WIDGET_X, WIDGET_X, WIDGET_X}},
         })
    {
        std::vector<uint32_t> const Texels =
            CMapWidget::Texels(4, 3, Case.nOriginX, Case.nOriginY, 6, 4, SixByFourProvince, SIX_BY_FOUR_COLOURS);
        EXPECT_EQ(Texels, Case.Expected) << Case.pLabel;
    }
}

TEST(MapWidgetTexels, IdsWithoutAColourAndMissingMapsAreBlue)
{
    auto const FarProvince = [](int32_t, int32_t) { return 9; };
    auto const Negative = [](int32_t, int32_t) { return -4; };
    EXPECT_EQ(CMapWidget::Texels(2, 1, 0, 0, 6, 4, FarProvince, SIX_BY_FOUR_COLOURS),
              (std::vector<uint32_t>{WIDGET_X, WIDGET_X}));
    EXPECT_EQ(CMapWidget::Texels(2, 1, 0, 0, 6, 4, Negative, SIX_BY_FOUR_COLOURS),
              (std::vector<uint32_t>{WIDGET_X, WIDGET_X}));
    EXPECT_EQ(CMapWidget::Texels(2, 1, 0, 0, 0, 0, SixByFourProvince, SIX_BY_FOUR_COLOURS),
              (std::vector<uint32_t>{WIDGET_X, WIDGET_X}));
    EXPECT_EQ(CMapWidget::Texels(2, 1, 0, 0, 6, 4, CMapWidget::ProvinceAtFn(), SIX_BY_FOUR_COLOURS),
              (std::vector<uint32_t>{WIDGET_X, WIDGET_X}));
}

// The widget on the recorded device.
class MapWidgetOnDevice : public rendertest::CRecordedGraphics
{
protected:
    std::unique_ptr<CMapWidget> MakeWidget(int32_t nOriginX, int32_t nOriginY)
    {
        return std::make_unique<CMapWidget>(*m_pGraphics, 30, 40, 4, 3, nOriginX, nOriginY, SIX_BY_FOUR_COLOURS, 6, 4,
                                            SixByFourProvince);
    }
    // The texture's texels read back through a lock, top row first.
    static std::vector<uint32_t> ReadBack(IDirect3DTexture9* pTexture, int32_t nWidth, int32_t nHeight)
    {
        std::vector<uint32_t> Texels(static_cast<size_t>(nWidth * nHeight));
        D3DLOCKED_RECT Locked{};
        if (pTexture == nullptr || pTexture->LockRect(0, &Locked, nullptr, D3DLOCK_READONLY) != 0)
        {
            return {};
        }
        for (int32_t r = 0; r < nHeight; ++r)
        {
            std::memcpy(&Texels[static_cast<size_t>(r * nWidth)],
                        static_cast<uint8_t const*>(Locked.pBits) + static_cast<ptrdiff_t>(r) * Locked.Pitch,
                        static_cast<size_t>(nWidth) * sizeof(uint32_t));
        }
        pTexture->UnlockRect(0);
        return Texels;
    }
    int32_t Draws() const
    {
        return m_Recording.Count("glDrawArrays") + m_Recording.Count("glDrawElements") +
               m_Recording.Count("glDrawRangeElements") + m_Recording.Count("glBegin");
    }
};

TEST_F(MapWidgetOnDevice, TheTextureIsUploadedOnceWithoutDrawingAPixelAtATime)
{
    m_Recording.Clear();
    std::unique_ptr<CMapWidget> const pWidget = MakeWidget(-2, 2);
    ASSERT_NE(pWidget->GetTexture(), nullptr);
    EXPECT_EQ(Draws(), 0) << "no draw call per widget pixel";
    EXPECT_EQ(pWidget->GetUploadCount(), 1);
    EXPECT_EQ(ReadBack(pWidget->GetTexture(), 4, 3),
              CMapWidget::Texels(4, 3, -2, 2, 6, 4, SixByFourProvince, SIX_BY_FOUR_COLOURS));
}

TEST_F(MapWidgetOnDevice, RedrawsOnlyWhenTheOriginOrTheColoursChange)
{
    std::unique_ptr<CMapWidget> const pWidget = MakeWidget(0, 2);
    struct SCase
    {
        char const* pLabel;
        std::function<void()> Change;
        int32_t nUploads;
    };
    std::vector<SCase> const Cases = {
        {"the same origin", [&] { pWidget->SetCoord(0, 2); }, 1},
        {"a new origin", [&] { pWidget->SetCoord(1, 2); }, 2},
        {"the zoom alone", [&] { pWidget->SetZoom(3.0f); }, 2},
        {"an area fitted", [&] { pWidget->SetCoord(0, 2, 2, 1); }, 3},
        {"new colours", [&] { pWidget->SetColors({0u, 0xFF123456u, 0u, 0u}); }, 4},
        {"lost and reset", [&] { pWidget->OnLostDevice(); pWidget->OnResetDevice(); }, 5},
    };
    for (SCase const& Case : Cases)
    {
        Case.Change();
        EXPECT_EQ(pWidget->GetUploadCount(), Case.nUploads) << Case.pLabel;
    }
    EXPECT_EQ(pWidget->GetOriginX(), -1);
    EXPECT_EQ(pWidget->GetOriginY(), 2);
    EXPECT_FLOAT_EQ(pWidget->GetZoom(), 1.95f);
    EXPECT_EQ(ReadBack(pWidget->GetTexture(), 4, 3)[1], 0xFF123456u);
}

TEST_F(MapWidgetOnDevice, ALostDeviceTakesTheTextureAndTheGraphicsObjectForgetsADeadWidget)
{
    std::unique_ptr<CMapWidget> pWidget = MakeWidget(0, 2);
    IDirect3DTexture9* const pBefore = pWidget->GetTexture();
    ASSERT_NE(pBefore, nullptr);
    // A reset of the device for a new size loses and restores every registered holder.
    m_pGraphics->SetResolution(CResolution(1024, 768), 60, false);
    EXPECT_NE(pWidget->GetTexture(), nullptr);
    EXPECT_EQ(pWidget->GetUploadCount(), 2) << "released, made again and redrawn at once";
    EXPECT_EQ(ReadBack(pWidget->GetTexture(), 4, 3),
              CMapWidget::Texels(4, 3, 0, 2, 6, 4, SixByFourProvince, SIX_BY_FOUR_COLOURS));
    pWidget.reset();
    // A widget that stayed registered would be called here after its death (the sanitizer's to see).
    m_pGraphics->SetResolution(CResolution(1024, 768), 60, false);
    EXPECT_TRUE(m_pGraphics->HasDevice());
}
} // namespace
