// The D3DX vector, plane, quaternion and matrix types and their functions, in
// single precision with the published conventions.
#pragma once

#include <cstdint>

struct D3DVECTOR
{
    float x, y, z;
};

// The viewport record of the device: origin top left, y down, in pixels.
struct D3DVIEWPORT9
{
    uint32_t X;
    uint32_t Y;
    uint32_t Width;
    uint32_t Height;
    float MinZ;
    float MaxZ;
};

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

D3DXMATRIX operator*(D3DXMATRIX const& left, D3DXMATRIX const& right);

struct D3DXVECTOR2
{
    float x, y;

    D3DXVECTOR2() = default;
    D3DXVECTOR2(float x, float y);
};

struct D3DXVECTOR3 : public D3DVECTOR
{
    D3DXVECTOR3() = default;
    D3DXVECTOR3(float x, float y, float z);
    D3DXVECTOR3(D3DVECTOR const& vector);

    D3DXVECTOR3 operator+(D3DXVECTOR3 const& other) const;
    D3DXVECTOR3 operator-(D3DXVECTOR3 const& other) const;
    D3DXVECTOR3 operator*(float factor) const;
};

struct D3DXVECTOR4
{
    float x, y, z, w;

    D3DXVECTOR4() = default;
    D3DXVECTOR4(float x, float y, float z, float w);
};

// The plane a x + b y + c z + d = 0.
struct D3DXPLANE
{
    float a, b, c, d;

    D3DXPLANE() = default;
    D3DXPLANE(float a, float b, float c, float d);
};

struct D3DXQUATERNION
{
    float x, y, z, w;

    D3DXQUATERNION() = default;
    D3DXQUATERNION(float x, float y, float z, float w);

    // Multiplies by the reciprocal, as the published operator does.
    D3DXQUATERNION operator/(float divisor) const;
};

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, D3DXVECTOR2 const* in);
D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, D3DXVECTOR3 const* in);
D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, D3DXVECTOR3 const* left, D3DXVECTOR3 const* right);
float D3DXVec3Dot(D3DXVECTOR3 const* left, D3DXVECTOR3 const* right);
float D3DXVec3Length(D3DXVECTOR3 const* vector);
D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, D3DXVECTOR3 const* in, D3DXMATRIX const* matrix);
// Divides by the resulting w unless it is exactly 0.
D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, D3DXVECTOR3 const* in, D3DXMATRIX const* matrix);
D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, D3DXVECTOR3 const* in, D3DXMATRIX const* matrix);
D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, D3DXVECTOR4 const* in, D3DXMATRIX const* matrix);
D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, D3DXVECTOR3 const* in, D3DVIEWPORT9 const* viewport,
                               D3DXMATRIX const* projection, D3DXMATRIX const* view, D3DXMATRIX const* world);

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, D3DXPLANE const* in);
D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, D3DXVECTOR3 const* p1, D3DXVECTOR3 const* p2,
                               D3DXVECTOR3 const* p3);
// Null when the line runs parallel to the plane.
D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, D3DXPLANE const* plane, D3DXVECTOR3 const* p1,
                                    D3DXVECTOR3 const* p2);

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, D3DXMATRIX const* left, D3DXMATRIX const* right);
D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, D3DXMATRIX const* in);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle);
D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll);
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, D3DXVECTOR3 const* eye, D3DXVECTOR3 const* at,
                               D3DXVECTOR3 const* up);
D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom,
                                             float top, float zNear, float zFar);
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar);
D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float zNear, float zFar);
D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float width, float height, float zNear, float zFar);
D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                       float zNear, float zFar);

// Component-wise extremes over count points stride bytes apart; -1 for no
// points, writing nothing. Either output may be null.
int32_t D3DXComputeBoundingBox(D3DXVECTOR3 const* points, uint32_t count, uint32_t stride, D3DXVECTOR3* min,
                               D3DXVECTOR3* max);
// The average of the points and the largest distance from it. No points give
// centre and radius 0 and D3DERR_INVALIDCALL.
int32_t D3DXComputeBoundingSphere(D3DXVECTOR3 const* points, uint32_t count, uint32_t stride, D3DXVECTOR3* centre,
                                  float* radius);
// True when the ray meets the box at a positive ray parameter.
bool D3DXBoxBoundProbe(D3DXVECTOR3 const* min, D3DXVECTOR3 const* max, D3DXVECTOR3 const* position,
                       D3DXVECTOR3 const* direction);
// Ray against triangle without culling, in double precision. A miss writes
// 865309568.0 into U, V and distance.
bool D3DXIntersectTri(D3DXVECTOR3 const* p0, D3DXVECTOR3 const* p1, D3DXVECTOR3 const* p2,
                      D3DXVECTOR3 const* position, D3DXVECTOR3 const* direction, float* u, float* v,
                      float* distance);
