// The D3DX vector, plane, bounding-volume and ray functions, in single precision
// except the ray-triangle test.
#include "port/d3d/d3dxmath.h"

#include <cmath>
#include <cstddef>

namespace
{
// The published result of a call whose arguments cannot be used.
constexpr int32_t kInvalidCall = static_cast<int32_t>(0x8876086Cu);
// What a missed ray-triangle test writes into U, V and the distance.
constexpr float kMissValue = 865309600.0f;
// Ray components within this of zero count as parallel to a slab.
constexpr float kParallelLimit = 1e-8f;

// Points sit stride bytes apart, so they may lie inside larger vertex records: stride 20 puts
// point 3 at byte 60. The offset is computed in size_t so it does not wrap at 32 bits.
D3DXVECTOR3 const& PointAt(D3DXVECTOR3 const* points, uint32_t stride, uint32_t index)
{
    auto const* const bytes = reinterpret_cast<unsigned char const*>(points);
    return *reinterpret_cast<D3DXVECTOR3 const*>(bytes + static_cast<std::size_t>(index) * stride);
}

// Axis 0 gives x, 1 gives y and any other value z.
float Component(D3DXVECTOR3 const& vector, int axis)
{
    return axis == 0 ? vector.x : (axis == 1 ? vector.y : vector.z);
}

// Double-precision vector, used only by the ray-triangle test through the helpers below.
struct SDoubleVector
{
    double x, y, z;
};

SDoubleVector Widen(D3DXVECTOR3 const& vector)
{
    return {vector.x, vector.y, vector.z};
}

SDoubleVector Subtract(SDoubleVector const& a, SDoubleVector const& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

SDoubleVector Cross(SDoubleVector const& a, SDoubleVector const& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(SDoubleVector const& a, SDoubleVector const& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
} // namespace

D3DXVECTOR2::D3DXVECTOR2(float x, float y)
    : x(x), y(y)
{
}

D3DXVECTOR3::D3DXVECTOR3(float x, float y, float z)
    : D3DVECTOR{x, y, z}
{
}

D3DXVECTOR3::D3DXVECTOR3(D3DVECTOR const& vector)
    : D3DVECTOR(vector)
{
}

D3DXVECTOR3 D3DXVECTOR3::operator+(D3DXVECTOR3 const& other) const
{
    return D3DXVECTOR3(x + other.x, y + other.y, z + other.z);
}

D3DXVECTOR3 D3DXVECTOR3::operator-(D3DXVECTOR3 const& other) const
{
    return D3DXVECTOR3(x - other.x, y - other.y, z - other.z);
}

D3DXVECTOR3 D3DXVECTOR3::operator*(float factor) const
{
    return D3DXVECTOR3(x * factor, y * factor, z * factor);
}

D3DXVECTOR4::D3DXVECTOR4(float x, float y, float z, float w)
    : x(x), y(y), z(z), w(w)
{
}

D3DXPLANE::D3DXPLANE(float a, float b, float c, float d)
    : a(a), b(b), c(c), d(d)
{
}

D3DXQUATERNION::D3DXQUATERNION(float x, float y, float z, float w)
    : x(x), y(y), z(z), w(w)
{
}

D3DXQUATERNION D3DXQUATERNION::operator/(float divisor) const
{
    float const reciprocal = 1.0f / divisor;
    return D3DXQUATERNION(x * reciprocal, y * reciprocal, z * reciprocal, w * reciprocal);
}

// in is copied into out first, so the two may be the same vector. A zero-length vector comes back
// unchanged; (3, 4) has length 5 and becomes (0.6, 0.8).
D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, D3DXVECTOR2 const* in)
{
    *out = *in;
    float const length = std::sqrt(out->x * out->x + out->y * out->y);
    if (length != 0.0f)
    {
        float const scale = 1.0f / length;
        out->x *= scale;
        out->y *= scale;
    }
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, D3DXVECTOR3 const* in)
{
    *out = *in;
    float const length = D3DXVec3Length(out);
    if (length != 0.0f)
    {
        float const scale = 1.0f / length;
        out->x *= scale;
        out->y *= scale;
        out->z *= scale;
    }
    return out;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, D3DXVECTOR3 const* left, D3DXVECTOR3 const* right)
{
    // Built in a local before out is written, so out may be left or right.
    D3DXVECTOR3 const result(left->y * right->z - left->z * right->y, left->z * right->x - left->x * right->z,
                             left->x * right->y - left->y * right->x);
    *out = result;
    return out;
}

float D3DXVec3Dot(D3DXVECTOR3 const* left, D3DXVECTOR3 const* right)
{
    return left->x * right->x + left->y * right->y + left->z * right->z;
}

float D3DXVec3Length(D3DXVECTOR3 const* vector)
{
    return std::sqrt(D3DXVec3Dot(vector, vector));
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, D3DXVECTOR4 const* in, D3DXMATRIX const* matrix)
{
    // Row vector times matrix: each output is v dotted with one column. v is copied so out may
    // equal in.
    float const (&m)[4][4] = matrix->m;
    D3DXVECTOR4 const v = *in;
    out->x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + v.w * m[3][0];
    out->y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + v.w * m[3][1];
    out->z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + v.w * m[3][2];
    out->w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + v.w * m[3][3];
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, D3DXVECTOR3 const* in, D3DXMATRIX const* matrix)
{
    // A w of 1 lets row 3 add the translation.
    D3DXVECTOR4 const point(in->x, in->y, in->z, 1.0f);
    return D3DXVec4Transform(out, &point, matrix);
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, D3DXVECTOR3 const* in, D3DXMATRIX const* matrix)
{
    D3DXVECTOR4 result;
    D3DXVec3Transform(&result, in, matrix);
    // Only a w of exactly 0 skips the division, leaving x, y and z as transformed.
    if (result.w != 0.0f)
    {
        result.x /= result.w;
        result.y /= result.w;
        result.z /= result.w;
    }
    *out = D3DXVECTOR3(result.x, result.y, result.z);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, D3DXVECTOR3 const* in, D3DXMATRIX const* matrix)
{
    // A w of 0 drops row 3, so directions ignore the translation.
    D3DXVECTOR4 const direction(in->x, in->y, in->z, 0.0f);
    D3DXVECTOR4 result;
    D3DXVec4Transform(&result, &direction, matrix);
    *out = D3DXVECTOR3(result.x, result.y, result.z);
    return out;
}

D3DXVECTOR3* D3DXVec3Unproject(D3DXVECTOR3* out, D3DXVECTOR3 const* in, D3DVIEWPORT9 const* viewport,
                               D3DXMATRIX const* projection, D3DXMATRIX const* view, D3DXMATRIX const* world)
{
    // Pixels to device coordinates: x runs from X to X + Width onto -1 to 1, y is flipped because
    // the viewport grows downward, and z maps MinZ to 0 and MaxZ to 1. For example, X 0, Width 800
    // and in->x 400 give 400 * 2 / 800 - 1 = 0.
    D3DXVECTOR3 const deviceSpace(
        (in->x - static_cast<float>(viewport->X)) * 2.0f / static_cast<float>(viewport->Width) - 1.0f,
        (static_cast<float>(viewport->Y) - in->y) * 2.0f / static_cast<float>(viewport->Height) + 1.0f,
        (in->z - viewport->MinZ) / (viewport->MaxZ - viewport->MinZ));
    D3DXMATRIX combined = *world * *view * *projection;
    // Inverted in place; a singular product leaves the identity, so the device-space point is
    // returned as it is.
    D3DXMatrixInverse(&combined, nullptr, &combined);
    return D3DXVec3TransformCoord(out, &deviceSpace, &combined);
}

D3DXPLANE* D3DXPlaneNormalize(D3DXPLANE* out, D3DXPLANE const* in)
{
    D3DXPLANE const plane = *in;
    // Dividing all four by the normal's length makes a x + b y + c z + d the signed distance from
    // the plane. A zero normal is copied unchanged.
    float const length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (length == 0.0f)
    {
        *out = plane;
        return out;
    }
    *out = D3DXPLANE(plane.a / length, plane.b / length, plane.c / length, plane.d / length);
    return out;
}

D3DXPLANE* D3DXPlaneFromPoints(D3DXPLANE* out, D3DXVECTOR3 const* p1, D3DXVECTOR3 const* p2,
                               D3DXVECTOR3 const* p3)
{
    // The normal is (p3 - p2) x (p1 - p2) and d puts p2 on the plane: p1 (1, 0, 0), p2 at the
    // origin and p3 (0, 1, 0) give (0, 0, -1, 0). Collinear points give a zero normal, which
    // normalizing keeps.
    D3DXVECTOR3 const toThird = *p3 - *p2;
    D3DXVECTOR3 const toFirst = *p1 - *p2;
    D3DXVECTOR3 normal;
    D3DXVec3Cross(&normal, &toThird, &toFirst);
    D3DXPLANE const plane(normal.x, normal.y, normal.z, -D3DXVec3Dot(&normal, p2));
    return D3DXPlaneNormalize(out, &plane);
}

D3DXVECTOR3* D3DXPlaneIntersectLine(D3DXVECTOR3* out, D3DXPLANE const* plane, D3DXVECTOR3 const* p1,
                                    D3DXVECTOR3 const* p2)
{
    D3DXVECTOR3 const normal(plane->a, plane->b, plane->c);
    D3DXVECTOR3 const direction = *p2 - *p1;
    // The line is unbounded, so t is not limited to 0..1. A zero normal makes along 0 too, so the
    // search below always meets a nonzero coefficient.
    float const along = D3DXVec3Dot(&normal, &direction);
    if (std::fabs(along) < 1e-8f)
    {
        return nullptr;
    }
    // Any point of the plane will do; it is taken on the axis of the first nonzero coefficient
    // among c, b and a.
    D3DXVECTOR3 onPlane(0.0f, 0.0f, 0.0f);
    if (plane->c != 0.0f)
    {
        onPlane.z = -plane->d / plane->c;
    }
    else if (plane->b != 0.0f)
    {
        onPlane.y = -plane->d / plane->b;
    }
    else if (plane->a != 0.0f)
    {
        onPlane.x = -plane->d / plane->a;
    }
    D3DXVECTOR3 const toPlane = onPlane - *p1;
    // For the plane z = 5, (0, 0, 1, -5), with p1 at the origin and p2 (0, 0, 2): along is 2,
    // onPlane is (0, 0, 5), t is 2.5 and out is (0, 0, 5).
    float const t = D3DXVec3Dot(&normal, &toPlane) / along;
    *out = *p1 + direction * t;
    return out;
}

int32_t D3DXComputeBoundingBox(D3DXVECTOR3 const* points, uint32_t count, uint32_t stride, D3DXVECTOR3* min,
                               D3DXVECTOR3* max)
{
    // No points: the outputs are left untouched.
    if (count == 0)
    {
        return -1;
    }
    D3DXVECTOR3 low = PointAt(points, stride, 0);
    D3DXVECTOR3 high = low;
    for (uint32_t index = 1; index < count; ++index)
    {
        D3DXVECTOR3 const& point = PointAt(points, stride, index);
        // fmin and fmax return the other operand when one is NaN, so a NaN component of a later
        // point is passed over.
        low = D3DXVECTOR3(std::fmin(low.x, point.x), std::fmin(low.y, point.y), std::fmin(low.z, point.z));
        high = D3DXVECTOR3(std::fmax(high.x, point.x), std::fmax(high.y, point.y), std::fmax(high.z, point.z));
    }
    if (min != nullptr)
    {
        *min = low;
    }
    if (max != nullptr)
    {
        *max = high;
    }
    return 0;
}

int32_t D3DXComputeBoundingSphere(D3DXVECTOR3 const* points, uint32_t count, uint32_t stride, D3DXVECTOR3* centre,
                                  float* radius)
{
    // Without points the average would divide zero by zero: answer an empty
    // sphere and say the call was wrong.
    if (count == 0)
    {
        *centre = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        *radius = 0.0f;
        return kInvalidCall;
    }
    D3DXVECTOR3 sum(0.0f, 0.0f, 0.0f);
    for (uint32_t index = 0; index < count; ++index)
    {
        sum = sum + PointAt(points, stride, index);
    }
    D3DXVECTOR3 const average = sum * (1.0f / static_cast<float>(count));
    // The centre is the average of the points, not the smallest enclosing sphere, so the radius
    // can exceed the minimal one.
    float largest = 0.0f;
    for (uint32_t index = 0; index < count; ++index)
    {
        D3DXVECTOR3 const offset = PointAt(points, stride, index) - average;
        largest = std::fmax(largest, D3DXVec3Length(&offset));
    }
    *centre = average;
    *radius = largest;
    return 0;
}

bool D3DXBoxBoundProbe(D3DXVECTOR3 const* min, D3DXVECTOR3 const* max, D3DXVECTOR3 const* position,
                       D3DXVECTOR3 const* direction)
{
    // Slab test: entry and exit hold the overlap of the ray's parameter intervals over the slabs
    // seen so far; haveSlab says whether any non-parallel slab has been seen.
    bool haveSlab = false;
    float entry = 0.0f;
    float exit = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        float const low = Component(*min, axis);
        float const high = Component(*max, axis);
        float const start = Component(*position, axis);
        float const step = Component(*direction, axis);
        if (std::fabs(step) <= kParallelLimit)
        {
            // Parallel to this slab: the ray must run strictly inside it.
            if (!(start > low && start < high))
            {
                return false;
            }
            continue;
        }
        // Parameters where the ray crosses the two faces of this slab; a negative step makes t1
        // the far one, hence the swap.
        float t1 = (low - start) / step;
        float t2 = (high - start) / step;
        if (t1 > t2)
        {
            float const swap = t1;
            t1 = t2;
            t2 = swap;
        }
        if (!haveSlab)
        {
            haveSlab = true;
            entry = t1;
            exit = t2;
            // The box lies wholly behind the start.
            if (exit <= 0.0f)
            {
                return false;
            }
            continue;
        }
        exit = std::fmin(exit, t2);
        if (exit <= 0.0f)
        {
            return false;
        }
        // entry may stay negative, so a ray starting inside the box counts as meeting it.
        entry = std::fmax(entry, t1);
        // The overlap is compared only at axes 1 and 2. For min 0, max 1, start (-1, 0.5, 0.5) and
        // direction (1, 0, 0), x gives 1 to 2, y and z are parallel with 0.5 strictly inside, and
        // the probe hits.
        if (axis == 1 && exit <= entry)
        {
            return false;
        }
        if (axis == 2)
        {
            return exit > entry;
        }
    }
    // Reached when the z slab was parallel or was the first non-parallel one.
    return true;
}

bool D3DXIntersectTri(D3DXVECTOR3 const* p0, D3DXVECTOR3 const* p1, D3DXVECTOR3 const* p2,
                      D3DXVECTOR3 const* position, D3DXVECTOR3 const* direction, float* u, float* v,
                      float* distance)
{
    // Each output is optional and written only when its pointer is not null.
    auto const writeAll = [&](float uValue, float vValue, float distanceValue) {
        if (u != nullptr)
        {
            *u = uValue;
        }
        if (v != nullptr)
        {
            *v = vValue;
        }
        if (distance != nullptr)
        {
            *distance = distanceValue;
        }
    };
    auto const miss = [&]() {
        writeAll(kMissValue, kMissValue, kMissValue);
        return false;
    };

    // A det of magnitude at or below this means the ray runs parallel to the triangle's plane,
    // which counts as a miss.
    double const epsilon = 1e-6f;
    SDoubleVector const vertex0 = Widen(*p0);
    SDoubleVector const origin = Widen(*position);
    SDoubleVector const ray = Widen(*direction);
    SDoubleVector const edge1 = Subtract(Widen(*p1), vertex0);
    SDoubleVector const edge2 = Subtract(Widen(*p2), vertex0);
    SDoubleVector const pvec = Cross(ray, edge2);
    // Both signs of det are accepted, so either winding of the triangle is hit. u and v stay
    // scaled by det and are compared with 0 and det, so no division happens before a hit is
    // certain.
    double const det = Dot(edge1, pvec);

    SDoubleVector const tvec = Subtract(origin, vertex0);
    SDoubleVector qvec{};
    double uValue = 0.0;
    double vValue = 0.0;
    if (det > epsilon)
    {
        uValue = Dot(tvec, pvec);
        if (uValue < 0.0 || uValue > det)
        {
            return miss();
        }
        qvec = Cross(tvec, edge1);
        vValue = Dot(ray, qvec);
        if (vValue < 0.0 || uValue + vValue > det)
        {
            return miss();
        }
    }
    else if (det < -epsilon)
    {
        // Negative det: the same tests with every inequality reversed.
        uValue = Dot(tvec, pvec);
        if (uValue > 0.0 || uValue < det)
        {
            return miss();
        }
        qvec = Cross(tvec, edge1);
        vValue = Dot(ray, qvec);
        if (vValue > 0.0 || uValue + vValue < det)
        {
            return miss();
        }
    }
    else
    {
        return miss();
    }
    // t is not checked for sign, so a triangle behind the start also hits, with a negative
    // distance in lengths of direction; u and v weight p1 and p2. Triangle (0,0,0), (1,0,0),
    // (0,1,0), start (0.25, 0.25, -1), direction (0, 0, 1): det -1, unscaled u and v -0.25, so u
    // 0.25, v 0.25 and distance 1.
    double const t = Dot(edge2, qvec) / det;
    writeAll(static_cast<float>(uValue / det), static_cast<float>(vValue / det), static_cast<float>(t));
    return true;
}
