// The D3DX matrix type and the matrix functions, in single precision.
#include "port/d3d/d3dxmath.h"

#include <cmath>

namespace
{
    // Every element 0 but the four of the diagonal.
    void SetDiagonal(D3DXMATRIX& matrix, float diagonal)
    {
        for (int row = 0; row < 4; ++row)
        {
            for (int column = 0; column < 4; ++column)
            {
                matrix.m[row][column] = (row == column) ? diagonal : 0.0f;
            }
        }
    }
}

// All 16 elements 0, not the identity.
D3DXMATRIX::D3DXMATRIX()
{
    SetDiagonal(*this, 0.0f);
}

// Reads exactly 16 floats, row after row: element 5 goes to m[1][1].
D3DXMATRIX::D3DXMATRIX(float const* sixteenElements)
{
    for (int index = 0; index < 16; ++index)
    {
        m[index / 4][index % 4] = sixteenElements[index];
    }
}

D3DXMATRIX::D3DXMATRIX(D3DMATRIX const& matrix)
    : D3DMATRIX(matrix)
{
}

// Indices are not checked; each must be below 4.
float& D3DXMATRIX::operator()(unsigned int row, unsigned int column)
{
    return m[row][column];
}

float D3DXMATRIX::operator()(unsigned int row, unsigned int column) const
{
    return m[row][column];
}

// The 16 elements are contiguous in row order, so the pointer indexes them 0 to 15.
D3DXMATRIX::operator float*()
{
    return &m[0][0];
}

D3DXMATRIX::operator float const*() const
{
    return &m[0][0];
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, D3DXMATRIX const* in)
{
    // Every input is read into locals before out is written, since callers
    // invert in place.
    float const a00 = in->m[0][0], a01 = in->m[0][1], a02 = in->m[0][2], a03 = in->m[0][3];
    float const a10 = in->m[1][0], a11 = in->m[1][1], a12 = in->m[1][2], a13 = in->m[1][3];
    float const a20 = in->m[2][0], a21 = in->m[2][1], a22 = in->m[2][2], a23 = in->m[2][3];
    float const a30 = in->m[3][0], a31 = in->m[3][1], a32 = in->m[3][2], a33 = in->m[3][3];

    // The 2 x 2 minors of the upper two rows and of the lower two rows; each
    // cofactor of the 4 x 4 matrix is a short sum of products of these.
    float const s0 = a00 * a11 - a10 * a01;
    float const s1 = a00 * a12 - a10 * a02;
    float const s2 = a00 * a13 - a10 * a03;
    float const s3 = a01 * a12 - a11 * a02;
    float const s4 = a01 * a13 - a11 * a03;
    float const s5 = a02 * a13 - a12 * a03;

    float const c0 = a20 * a31 - a30 * a21;
    float const c1 = a20 * a32 - a30 * a22;
    float const c2 = a20 * a33 - a30 * a23;
    float const c3 = a21 * a32 - a31 * a22;
    float const c4 = a21 * a33 - a31 * a23;
    float const c5 = a22 * a33 - a32 * a23;

    // Laplace expansion along the two upper rows, pairing each upper minor with the complementary
    // lower one.
    float const det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The determinant is stored even when the matrix turns out singular.
    if (determinant != nullptr)
    {
        *determinant = det;
    }
    // Only an exact 0 counts as singular; a nearly singular matrix is inverted with very large
    // results.
    if (det == 0.0f)
    {
        SetDiagonal(*out, 1.0f);
        return nullptr;
    }

    float const inverseDet = 1.0f / det;
    float (&r)[4][4] = out->m;

    // Each entry is the cofactor of the transposed position times 1 / det. For diag(2, 2, 2, 1):
    // s0 is 4, c5 is 2, the other minors are 0, det is 8 and r[0][0] is 2 * 2 / 8 = 0.5.
    r[0][0] = (a11 * c5 - a12 * c4 + a13 * c3) * inverseDet;
    r[0][1] = (-a01 * c5 + a02 * c4 - a03 * c3) * inverseDet;
    r[0][2] = (a31 * s5 - a32 * s4 + a33 * s3) * inverseDet;
    r[0][3] = (-a21 * s5 + a22 * s4 - a23 * s3) * inverseDet;

    r[1][0] = (-a10 * c5 + a12 * c2 - a13 * c1) * inverseDet;
    r[1][1] = (a00 * c5 - a02 * c2 + a03 * c1) * inverseDet;
    r[1][2] = (-a30 * s5 + a32 * s2 - a33 * s1) * inverseDet;
    r[1][3] = (a20 * s5 - a22 * s2 + a23 * s1) * inverseDet;

    r[2][0] = (a10 * c4 - a11 * c2 + a13 * c0) * inverseDet;
    r[2][1] = (-a00 * c4 + a01 * c2 - a03 * c0) * inverseDet;
    r[2][2] = (a30 * s4 - a31 * s2 + a33 * s0) * inverseDet;
    r[2][3] = (-a20 * s4 + a21 * s2 - a23 * s0) * inverseDet;

    r[3][0] = (-a10 * c3 + a11 * c1 - a12 * c0) * inverseDet;
    r[3][1] = (a00 * c3 - a01 * c1 + a02 * c0) * inverseDet;
    r[3][2] = (-a30 * s3 + a31 * s1 - a32 * s0) * inverseDet;
    r[3][3] = (a20 * s3 - a21 * s1 + a22 * s0) * inverseDet;

    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    // Row 3 holds the offset, matching row vectors multiplied on the left.
    SetDiagonal(*out, 1.0f);
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    SetDiagonal(*out, 1.0f);
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, D3DXMATRIX const* left, D3DXMATRIX const* right)
{
    // Copies first, since the output may be either operand.
    D3DXMATRIX const a = *left;
    D3DXMATRIX const b = *right;
    // out[r][c] is row r of left dotted with column c of right; with row vectors, left is applied
    // first.
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            out->m[row][column] = a.m[row][0] * b.m[0][column] + a.m[row][1] * b.m[1][column] +
                                  a.m[row][2] * b.m[2][column] + a.m[row][3] * b.m[3][column];
        }
    }
    return out;
}

D3DXMATRIX operator*(D3DXMATRIX const& left, D3DXMATRIX const& right)
{
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &left, &right);
    return product;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, D3DXMATRIX const* in)
{
    // Copied first so out may be in.
    D3DXMATRIX const source = *in;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            out->m[row][column] = source.m[column][row];
        }
    }
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z)
{
    SetDiagonal(*out, 1.0f);
    out->_11 = x;
    out->_22 = y;
    out->_33 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    float const cosine = std::cos(angle);
    float const sine = std::sin(angle);
    // For row vectors, an angle of pi / 2 turns (0, 1, 0) into (0, 0, 1).
    SetDiagonal(*out, 1.0f);
    out->_22 = cosine;
    out->_23 = sine;
    out->_32 = -sine;
    out->_33 = cosine;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    float const cosine = std::cos(angle);
    float const sine = std::sin(angle);
    // An angle of pi / 2 turns (1, 0, 0) into (0, 0, -1).
    SetDiagonal(*out, 1.0f);
    out->_11 = cosine;
    out->_13 = -sine;
    out->_31 = sine;
    out->_33 = cosine;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    float const cosine = std::cos(angle);
    float const sine = std::sin(angle);
    // An angle of pi / 2 turns (1, 0, 0) into (0, 1, 0).
    SetDiagonal(*out, 1.0f);
    out->_11 = cosine;
    out->_12 = sine;
    out->_21 = -sine;
    out->_22 = cosine;
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX aroundZ;
    D3DXMATRIX aroundX;
    D3DXMATRIX aroundY;
    D3DXMatrixRotationZ(&aroundZ, roll);
    D3DXMatrixRotationX(&aroundX, pitch);
    D3DXMatrixRotationY(&aroundY, yaw);
    *out = aroundZ * aroundX * aroundY;
    return out;
}

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, D3DXVECTOR3 const* eye, D3DXVECTOR3 const* at,
                               D3DXVECTOR3 const* up)
{
    // zAxis points from eye to at, xAxis is up x zAxis made unit and yAxis completes the frame; an
    // up parallel to the view gives a zero xAxis, which normalizing leaves zero.
    D3DXVECTOR3 const forward = *at - *eye;
    D3DXVECTOR3 zAxis;
    D3DXVec3Normalize(&zAxis, &forward);
    D3DXVECTOR3 side;
    D3DXVec3Cross(&side, up, &zAxis);
    D3DXVECTOR3 xAxis;
    D3DXVec3Normalize(&xAxis, &side);
    D3DXVECTOR3 yAxis;
    D3DXVec3Cross(&yAxis, &zAxis, &xAxis);

    // The axes go in columns, the transpose and so the inverse of the camera rotation, and row 3
    // moves eye to the origin. For eye (0, 0, -5), at the origin and up (0, 1, 0), the axes are
    // the unit axes and _43 is 5.
    SetDiagonal(*out, 1.0f);
    out->_11 = xAxis.x;
    out->_21 = xAxis.y;
    out->_31 = xAxis.z;
    out->_12 = yAxis.x;
    out->_22 = yAxis.y;
    out->_32 = yAxis.z;
    out->_13 = zAxis.x;
    out->_23 = zAxis.y;
    out->_33 = zAxis.z;
    out->_41 = -D3DXVec3Dot(&xAxis, eye);
    out->_42 = -D3DXVec3Dot(&yAxis, eye);
    out->_43 = -D3DXVec3Dot(&zAxis, eye);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom,
                                             float top, float zNear, float zFar)
{
    // _44 stays 0 and _34 is 1, so w becomes view-space z and the later divide by w gives
    // perspective.
    SetDiagonal(*out, 0.0f);
    out->_11 = 2.0f * zNear / (right - left);
    out->_22 = 2.0f * zNear / (top - bottom);
    out->_31 = (left + right) / (left - right);
    out->_32 = (top + bottom) / (bottom - top);
    // Depth zNear maps to 0 and zFar to 1 once divided by w.
    out->_33 = zFar / (zFar - zNear);
    out->_34 = 1.0f;
    out->_43 = zNear * zFar / (zNear - zFar);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar)
{
    // h is half the height of the view at the near plane and h * aspect half its width; a fovY of
    // pi / 2 makes h equal zNear and _22 equal 1.
    float const h = zNear * std::tan(fovY / 2.0f);
    return D3DXMatrixPerspectiveOffCenterLH(out, -h * aspect, h * aspect, -h, h, zNear, zFar);
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar)
{
    SetDiagonal(*out, 1.0f);
    out->_11 = 2.0f / width;
    out->_22 = 2.0f / height;
    // Maps z from zNear to 0 and zFar to 1, with x and y centred: an x of width / 2 becomes 1.
    out->_33 = 1.0f / (zFar - zNear);
    out->_43 = zNear / (zNear - zFar);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float width, float height, float zNear, float zFar)
{
    SetDiagonal(*out, 1.0f);
    out->_11 = 2.0f / width;
    out->_22 = 2.0f / height;
    // Right-handed: the sign of _33 flips, so view z of -zNear maps to 0 and -zFar to 1.
    out->_33 = 1.0f / (zNear - zFar);
    out->_43 = zNear / (zNear - zFar);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zNear, float zFar)
{
    SetDiagonal(*out, 1.0f);
    // left maps to -1 and right to 1: left * 2 / (right - left) + (left + right) / (left - right)
    // is -1.
    out->_11 = 2.0f / (right - left);
    out->_22 = 2.0f / (top - bottom);
    out->_33 = 1.0f / (zFar - zNear);
    out->_41 = (left + right) / (left - right);
    out->_42 = (top + bottom) / (bottom - top);
    out->_43 = zNear / (zNear - zFar);
    return out;
}
