// CTriangleMesh: merging flat squares into rectangles.
#include "views/map/trianglemesh.h"

#include <algorithm>
#include <utility>

namespace
{
struct SMeshCell
{
    int32_t nQuad = -1;
    bool bContinueRight = false;
    bool bFromLeft = false;
    bool bFromAbove = false;
    bool bContinueDown = false;
    int32_t nHorizontal = 0;
    int32_t nVertical = 0;
};

enum ECorner : int32_t
{
    NW = 0,
    SW = 1,
    SE = 2,
    NE = 3,
};
} // namespace

CTriangleMesh::CTriangleMesh(std::vector<SQuad> Quads)
    : m_Quads(std::move(Quads))
{
}

void CTriangleMesh::AddRectangle(SQuad const& TopLeft, SQuad const& BottomLeft, SQuad const& BottomRight,
                                 SQuad const& TopRight)
{
    auto const n = static_cast<int32_t>(m_Vertices.size());
    auto const Corner = [](SQuad const& Q, int32_t c, float dx, float dz) {
        return std::array<float, 3>{static_cast<float>(Q.Pixel.x) + dx, Q.Heights[c], static_cast<float>(Q.Pixel.y) + dz};
    };
    m_Vertices.push_back(Corner(TopLeft, NW, -0.5f, -0.5f));
    m_Vertices.push_back(Corner(BottomLeft, SW, -0.5f, 0.5f));
    m_Vertices.push_back(Corner(BottomRight, SE, 0.5f, 0.5f));
    m_Vertices.push_back(Corner(TopRight, NE, 0.5f, -0.5f));
    m_Indices.insert(m_Indices.end(), {n, n + 1, n + 2, n + 2, n + 3, n});
}

void CTriangleMesh::Optimize()
{
    m_Vertices.clear();
    m_Indices.clear();
    if (m_Quads.empty())
    {
        return;
    }
    int32_t nMinX = 100000;
    int32_t nMinY = 10000;
    int32_t nMaxX = -100000;
    int32_t nMaxY = -10000;
    for (SQuad const& Q : m_Quads)
    {
        nMinX = std::min(nMinX, Q.Pixel.x);
        nMinY = std::min(nMinY, Q.Pixel.y);
        nMaxX = std::max(nMaxX, Q.Pixel.x);
        nMaxY = std::max(nMaxY, Q.Pixel.y);
    }
    int32_t const nWidth = nMaxX - nMinX + 1;
    int32_t const nHeight = nMaxY - nMinY + 1;
    std::vector<SMeshCell> Grid(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight));
    auto const Cell = [&Grid, nWidth](int32_t x, int32_t y) -> SMeshCell& {
        return Grid[static_cast<size_t>(y) * static_cast<size_t>(nWidth) + static_cast<size_t>(x)];
    };
    std::vector<int32_t> Singles;
    for (size_t i = 0; i < m_Quads.size(); ++i)
    {
        SQuad const& Q = m_Quads[i];
        bool const bFlat = Q.Heights[0] == Q.Heights[1] && Q.Heights[1] == Q.Heights[2] && Q.Heights[2] == Q.Heights[3];
        if (bFlat)
        {
            Cell(Q.Pixel.x - nMinX, Q.Pixel.y - nMinY).nQuad = static_cast<int32_t>(i);
        }
        else
        {
            Singles.push_back(static_cast<int32_t>(i));
        }
    }

    for (int32_t p = 1; p <= 5; ++p)
    {
        int32_t const s = 1 << p;
        int32_t const h = s / 2;
        for (int32_t by = 0; by <= nHeight - s; by += s)
        {
            for (int32_t bx = 0; bx <= nWidth - s; bx += s)
            {
                SMeshCell& A = Cell(bx, by);
                SMeshCell& B = Cell(bx + h, by);
                SMeshCell& C = Cell(bx, by + h);
                SMeshCell& D = Cell(bx + h, by + h);
                auto const AllAt = [p](SMeshCell const& X, SMeshCell const& Y) {
                    return X.nHorizontal == p - 1 && X.nVertical == p - 1 && Y.nHorizontal == p - 1 && Y.nVertical == p - 1;
                };
                if (A.nQuad >= 0 && B.nQuad >= 0 && AllAt(A, B))
                {
                    A.nHorizontal = p;
                    Cell(bx + h - 1, by).bContinueRight = true;
                    B.bFromLeft = true;
                    ++B.nHorizontal;
                }
                if (C.nQuad >= 0 && D.nQuad >= 0 && AllAt(C, D))
                {
                    C.nHorizontal = p;
                    Cell(bx + h - 1, by + h).bContinueRight = true;
                    D.bFromLeft = true;
                    ++D.nHorizontal;
                }
                if (A.nQuad >= 0 && C.nQuad >= 0)
                {
                    if (A.nHorizontal == p && A.nVertical == p - 1 && C.nHorizontal == p && C.nVertical == p - 1)
                    {
                        A.nVertical = p;
                        for (int32_t k = 0; k < s; ++k)
                        {
                            Cell(bx + k, by + h - 1).bContinueDown = true;
                            Cell(bx + k, by + h).bFromAbove = true;
                            ++Cell(bx + k, by + h).nVertical;
                        }
                    }
                    else if (AllAt(A, C))
                    {
                        A.nVertical = p;
                        Cell(bx, by + h - 1).bContinueDown = true;
                        C.bFromAbove = true;
                    }
                }
                if (B.nQuad >= 0 && D.nQuad >= 0 && AllAt(B, D))
                {
                    B.nVertical = p;
                    Cell(bx + h, by + h - 1).bContinueDown = true;
                    D.bFromAbove = true;
                }
            }
        }
    }

    for (int32_t const i : Singles)
    {
        SQuad const& Q = m_Quads[static_cast<size_t>(i)];
        AddRectangle(Q, Q, Q, Q);
    }
    for (int32_t y = 0; y < nHeight; ++y)
    {
        for (int32_t x = 0; x < nWidth; ++x)
        {
            if (Cell(x, y).nQuad < 0)
            {
                continue;
            }
            int32_t nBottom = y;
            while (Cell(x, nBottom).bContinueDown && nBottom < nHeight - 1)
            {
                ++nBottom;
            }
            int32_t nRight = x;
            while (Cell(nRight, y).bContinueRight && nRight < nWidth - 1)
            {
                ++nRight;
            }
            auto const QuadAt = [&](int32_t cx, int32_t cy) -> SQuad const& {
                int32_t const n = Cell(cx, cy).nQuad >= 0 ? Cell(cx, cy).nQuad : Cell(x, y).nQuad;
                return m_Quads[static_cast<size_t>(n)];
            };
            AddRectangle(QuadAt(x, y), QuadAt(x, nBottom), QuadAt(nRight, nBottom), QuadAt(nRight, y));
            for (int32_t ry = y; ry <= nBottom; ++ry)
            {
                for (int32_t rx = x; rx <= nRight; ++rx)
                {
                    Cell(rx, ry).nQuad = -1;
                }
            }
        }
    }
}
