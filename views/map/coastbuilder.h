// The coast builder: skirts that slope from a land pixel's edge under the water, and the wave pieces along them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/map/mappixel.h"

class CMapGrid;

// One skirt piece: the land pixel, the piece type (0 right, 1 left, 2 below,
// 3 above, 4 lower-right, 5 lower-left, 6 upper-right, 7 upper-left corner)
// and the province it shows the colour of.
struct SBeachPiece
{
    CPixel Pixel;
    int32_t nType = 0;
    int32_t nProvince = 0;
};

// The skirt pieces of one quad while it is built, with their running counts.
struct SBeachPieces
{
    int32_t nVertices = 0;
    int32_t nIndices = 0;
    std::vector<SBeachPiece> Pieces;
};

// One wave on one water pixel: its shape (0 to 51) and two (x, z) offsets
// that the beach manager adds to the shape's corners.
struct SWavePiece
{
    CPixel Pixel;
    int32_t nShape = 0;
    float a0 = 0.0f;
    float a1 = 0.0f;
    float b0 = 0.0f;
    float b1 = 0.0f;
};

// The skirt vertex: position relative to the quad centre, normal, and the province colour code.
struct SCoastVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(SCoastVertex) == 32);

// Tests the land pixel against its eight neighbours in the water set (below,
// above, right, left, then the corners upper-left, upper-right, lower-left,
// lower-right), appends its skirt pieces and its waves. Answers how many
// pieces were added: the province is coastal by this pixel when above 0.
int32_t AddCoastPixel(CMapGrid const& Grid, int32_t x, int32_t y, int32_t nProvince, SBeachPieces& Pieces,
                      std::vector<SWavePiece>& Waves);

// The skirt mesh of a quad: each piece's vertices relative to the quad centre
// and its indices (one triangle a corner, two a side).
void BuildCoastMesh(CMapGrid const& Grid, SBeachPieces const& Pieces, int32_t nCentreX, int32_t nCentreY,
                    std::vector<SCoastVertex>& Vertices, std::vector<uint32_t>& Indices);

// The province colour code: the centre of the province's texel in a 256 x 16 texture.
float ProvinceColourU(int32_t nProvince);
float ProvinceColourV(int32_t nProvince);
