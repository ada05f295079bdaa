// CTriangleMesh: flat pixel squares merged into as few rectangles as the grid allows, for the province terrain items.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/map/mappixel.h"

// One pixel square: its offset and its corner heights NW, SW, SE, NE.
struct SQuad
{
    CPixel Pixel;
    float Heights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

class CTriangleMesh
{
public:
    explicit CTriangleMesh(std::vector<SQuad> Quads);

    // Squares with four equal heights merge in blocks of 2, 4, ... 32; every
    // other square stays alone and comes first.
    void Optimize();
    std::vector<std::array<float, 3>> const& GetVertices() const { return m_Vertices; }
    std::vector<int32_t> const& GetIndices() const { return m_Indices; }

private:
    void AddRectangle(SQuad const& TopLeft, SQuad const& BottomLeft, SQuad const& BottomRight, SQuad const& TopRight);

    std::vector<SQuad> m_Quads;
    std::vector<std::array<float, 3>> m_Vertices;
    std::vector<int32_t> m_Indices;
};
