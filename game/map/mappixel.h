// Map pixels and map positions.
#pragma once

#include <cstdint>

// A pixel of the map: x to the right, y downward from the top row.
struct CPixel
{
    int32_t x = 0;
    int32_t y = 0;

    constexpr CPixel() = default;
    constexpr CPixel(int32_t nX, int32_t nY)
        : x(nX)
        , y(nY)
    {
    }
    friend constexpr bool operator==(CPixel const& a, CPixel const& b) = default;
    friend constexpr CPixel operator+(CPixel const& a, CPixel const& b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr CPixel operator-(CPixel const& a, CPixel const& b) { return {a.x - b.x, a.y - b.y}; }
    constexpr CPixel& operator+=(CPixel const& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr CPixel& operator-=(CPixel const& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
};

// A position on the map in pixel units.
struct CMapPoint
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr CMapPoint() = default;
    constexpr CMapPoint(float fX, float fY)
        : x(fX)
        , y(fY)
    {
    }
    explicit constexpr CMapPoint(CPixel const& Pixel)
        : x(static_cast<float>(Pixel.x))
        , y(static_cast<float>(Pixel.y))
    {
    }
    friend constexpr bool operator==(CMapPoint const& a, CMapPoint const& b) = default;
    // Truncated toward zero; positions far outside the map clamp to the 32-bit range.
    CPixel ToPixel() const;
};

// One border of a province: the kind, the neighbour and the province a crossing passes through.
enum EAdjacencyType : int32_t
{
    ADJACENCY_PLAIN = 0,
    ADJACENCY_SEA = 1,
    ADJACENCY_RIVER = 2,
    ADJACENCY_IMPASSABLE = 3,
};

struct SAdjacency
{
    int32_t m_eType = ADJACENCY_PLAIN;
    int32_t m_nTo = 0;
    int32_t m_nThrough = 0;
};
