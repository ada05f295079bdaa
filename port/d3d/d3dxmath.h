// The D3DX matrix type and the matrix functions the engine's maths hands its work to.
#pragma once

// Row vectors multiplied on the left (v x M), stored row after row: element
// (r, c) is m[r][c], the flat index 4r + c, with the translation in row 3.
struct D3DMATRIX
{
    union
    {
        struct
        {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DXMATRIX : public D3DMATRIX
{
    D3DXMATRIX();
    explicit D3DXMATRIX(float const* sixteenElements);
    D3DXMATRIX(D3DMATRIX const& matrix);

    float& operator()(unsigned int row, unsigned int column);
    float operator()(unsigned int row, unsigned int column) const;

    operator float*();
    operator float const*() const;
};

// Writes the inverse of in to out and returns out. The determinant is stored
// through determinant when that is not null. A determinant of exactly 0 leaves
// the identity in out and returns null. in and out may be the same matrix.
D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, D3DXMATRIX const* in);

// Writes the identity with (x, y, z) in row 3 to out and returns out.
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
