// Vector and matrix operations of the float instances, all in single precision.
#include "engine/core/maths.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "port/d3d/d3dxmath.h"

namespace
{
// The matrix that the rotation setter makes of the angle.
template <typename T>
CMatrix4<T> MakeRotation(void (CMatrix4<T>::*setRotation)(T), T angle)
{
    // A default matrix is the identity, but each rotation setter replaces the whole matrix, so
    // only the angle shapes the result.
    CMatrix4<T> rotation;
    (rotation.*setRotation)(angle);
    return rotation;
}
} // namespace

// CVector2

template <typename T>
CVector2<T> CVector2<T>::operator/(CVector2 const& divisor) const
{
    return CVector2(x / divisor.x, y / divisor.y);
}

// CVector3

template <typename T>
CVector3<T> CVector3<T>::operator/(T divisor) const
{
    return CVector3(x / divisor, y / divisor, z / divisor);
}

template <typename T>
T CVector3<T>::GetLength() const
{
    return std::sqrt(x * x + y * y + z * z);
}

template <typename T>
CVector3<T>& CVector3<T>::Normalize()
{
    // For (3, 0, 4) the length is 5 and the vector becomes (0.6, 0, 0.8); one division gives the
    // reciprocal, then three multiplications follow.
    T const length = std::sqrt(x * x + y * y + z * z);
    // A zero vector has no direction and is returned unchanged instead of being divided by zero.
    if (length == T(0))
    {
        return *this;
    }
    T const scale = T(1) / length;
    x *= scale;
    y *= scale;
    z *= scale;
    return *this;
}

template <typename T>
CVector3<T>& CVector3<T>::operator*=(CMatrix4<T> const& matrix)
{
    T const* const m = matrix.GetElements();
    // The vector is taken as the row (x, y, z, 1) times the row-major matrix, so elements 12 to 14
    // add the translation and no division by w follows; with only a translation of (5, 0, 0), (1,
    // 2, 3) becomes (6, 2, 3).
    T const newX = x * m[0] + y * m[4] + z * m[8] + m[12];
    T const newY = x * m[1] + y * m[5] + z * m[9] + m[13];
    T const newZ = x * m[2] + y * m[6] + z * m[10] + m[14];
    // All three new values are computed before any is stored, since each reads the old x, y and z.
    x = newX;
    y = newY;
    z = newZ;
    return *this;
}

// CVector4

template <typename T>
CVector4<T> CVector4<T>::operator*(CMatrix4<T> const& matrix) const
{
    T const* const m = matrix.GetElements();
    // Row vector times matrix: each result component is (x, y, z, w) dotted with one column of the
    // matrix.
    return CVector4(x * m[0] + y * m[4] + z * m[8] + w * m[12],
                    x * m[1] + y * m[5] + z * m[9] + w * m[13],
                    x * m[2] + y * m[6] + z * m[10] + w * m[14],
                    x * m[3] + y * m[7] + z * m[11] + w * m[15]);
}

template <typename T>
CVector4<T>& CVector4<T>::operator*=(CMatrix4<T> const& matrix)
{
    *this = *this * matrix;
    return *this;
}

template <typename T>
CVector4<T>& CVector4<T>::operator*=(CMatrix3<T> const& matrix)
{
    // Only x, y and z pass through the 3 x 3 matrix, as a row vector; w keeps its value.
    T const newX = x * matrix(0, 0) + y * matrix(1, 0) + z * matrix(2, 0);
    T const newY = x * matrix(0, 1) + y * matrix(1, 1) + z * matrix(2, 1);
    T const newZ = x * matrix(0, 2) + y * matrix(1, 2) + z * matrix(2, 2);
    x = newX;
    y = newY;
    z = newZ;
    return *this;
}

// CMatrix3

template <typename T>
CMatrix3<T>::CMatrix3()
    : CMatrix3(T(1))
{
}

template <typename T>
CMatrix3<T>::CMatrix3(T diagonal)
{
    for (int index = 0; index < 9; ++index)
    {
        // With the row-major index 3 * row + column, the diagonal falls on 0, 4 and 8, the indices
        // divisible by 4.
        m_Elements[index] = (index % 4 == 0) ? diagonal : T(0);
    }
}

template <typename T>
T& CMatrix3<T>::operator()(int row, int column)
{
    return m_Elements[3 * row + column];
}

template <typename T>
T CMatrix3<T>::operator()(int row, int column) const
{
    return m_Elements[3 * row + column];
}

// The rotations are the upper left blocks of the 4 x 4 ones below.

template <typename T>
void CMatrix3<T>::SetRotationX(T angle)
{
    T const c = std::cos(angle);
    T const s = std::sin(angle);
    // At a quarter turn (pi / 2), the row vector (0, 1, 0) times this matrix becomes (0, 0, 1).
    T const rows[9] = {1, 0, 0, 0, c, s, 0, -s, c};
    std::copy(std::begin(rows), std::end(rows), m_Elements);
}

template <typename T>
void CMatrix3<T>::SetRotationY(T angle)
{
    T const c = std::cos(angle);
    T const s = std::sin(angle);
    // At pi / 2, the row vector (1, 0, 0) times this matrix becomes (0, 0, -1).
    T const rows[9] = {c, 0, -s, 0, 1, 0, s, 0, c};
    std::copy(std::begin(rows), std::end(rows), m_Elements);
}

template <typename T>
void CMatrix3<T>::SetRotationZ(T angle)
{
    T const c = std::cos(angle);
    T const s = std::sin(angle);
    // At pi / 2, the row vector (1, 0, 0) times this matrix becomes (0, 1, 0).
    T const rows[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    std::copy(std::begin(rows), std::end(rows), m_Elements);
}

// CMatrix4

template <typename T>
CMatrix4<T>::CMatrix4()
    : CMatrix4(T(1))
{
}

template <typename T>
CMatrix4<T>::CMatrix4(T diagonal)
{
    for (int index = 0; index < 16; ++index)
    {
        // Indices 0, 5, 10 and 15, the multiples of 5, form the diagonal of the row-major 4 x 4
        // layout.
        m_Elements[index] = (index % 5 == 0) ? diagonal : T(0);
    }
}

template <typename T>
CMatrix4<T>::CMatrix4(CVector4<T> const& row0, CVector4<T> const& row1, CVector4<T> const& row2,
                      CVector4<T> const& row3)
{
    SetRow(0, row0);
    SetRow(1, row1);
    SetRow(2, row2);
    SetRow(3, row3);
}

template <typename T>
CMatrix4<T>::CMatrix4(CArray<T> const& elements)
    : CMatrix4(T(1))
{
    // Matrices also come from data files, where a short list must not make us
    // read past its end.
    std::size_t const available = elements.size() < 16 ? elements.size() : 16;
    // Starting from the identity, twelve values fill rows 0 to 2 and leave row 3 at (0, 0, 0, 1).
    for (std::size_t index = 0; index < available; ++index)
    {
        m_Elements[index] = elements[index];
    }
}

template <typename T>
T& CMatrix4<T>::operator()(int row, int column)
{
    return m_Elements[4 * row + column];
}

template <typename T>
T CMatrix4<T>::operator()(int row, int column) const
{
    return m_Elements[4 * row + column];
}

template <typename T>
T* CMatrix4<T>::GetElements()
{
    return m_Elements;
}

template <typename T>
T const* CMatrix4<T>::GetElements() const
{
    return m_Elements;
}

template <typename T>
CVector4<T> CMatrix4<T>::GetRow(int row) const
{
    T const* const r = m_Elements + 4 * row;
    return CVector4<T>(r[0], r[1], r[2], r[3]);
}

template <typename T>
void CMatrix4<T>::SetRow(int row, CVector4<T> const& values)
{
    T* const r = m_Elements + 4 * row;
    r[0] = values.x;
    r[1] = values.y;
    r[2] = values.z;
    r[3] = values.w;
}

template <typename T>
CVector4<T> CMatrix4<T>::GetColumn(int column) const
{
    // One element from each row, at column, 4 + column, 8 + column and 12 + column.
    return CVector4<T>(m_Elements[column], m_Elements[4 + column], m_Elements[8 + column],
                       m_Elements[12 + column]);
}

template <typename T>
void CMatrix4<T>::SetIdentity()
{
    *this = CMatrix4(T(1));
}

template <typename T>
void CMatrix4<T>::SetTranslation(CVector3<T> const& translation)
{
    // Row 3 holds the translation, as the vector products read it; element 15 is reset to 1 and
    // the 3 x 3 block is kept, so rotation and scale remain.
    m_Elements[12] = translation.x;
    m_Elements[13] = translation.y;
    m_Elements[14] = translation.z;
    m_Elements[15] = T(1);
}

template <typename T>
void CMatrix4<T>::SetRotationX(T angle)
{
    // The matrix is rebuilt from four rows, so any translation or scale set earlier is dropped.
    T const c = std::cos(angle);
    T const s = std::sin(angle);
    *this = CMatrix4(CVector4<T>(1, 0, 0, 0), CVector4<T>(0, c, s, 0), CVector4<T>(0, -s, c, 0),
                     CVector4<T>(0, 0, 0, 1));
}

template <typename T>
void CMatrix4<T>::SetRotationY(T angle)
{
    T const c = std::cos(angle);
    T const s = std::sin(angle);
    *this = CMatrix4(CVector4<T>(c, 0, -s, 0), CVector4<T>(0, 1, 0, 0), CVector4<T>(s, 0, c, 0),
                     CVector4<T>(0, 0, 0, 1));
}

template <typename T>
void CMatrix4<T>::SetRotationZ(T angle)
{
    T const c = std::cos(angle);
    T const s = std::sin(angle);
    *this = CMatrix4(CVector4<T>(c, s, 0, 0), CVector4<T>(-s, c, 0, 0), CVector4<T>(0, 0, 1, 0),
                     CVector4<T>(0, 0, 0, 1));
}

// The rotation is multiplied on the right; with row vectors, v * (M * R) = (v * M) * R, so it acts
// after the matrix's own transform, translation included.
template <typename T>
void CMatrix4<T>::RotateWorldX(T angle)
{
    *this = *this * MakeRotation(&CMatrix4::SetRotationX, angle);
}

template <typename T>
void CMatrix4<T>::RotateWorldY(T angle)
{
    *this = *this * MakeRotation(&CMatrix4::SetRotationY, angle);
}

template <typename T>
void CMatrix4<T>::RotateWorldZ(T angle)
{
    *this = *this * MakeRotation(&CMatrix4::SetRotationZ, angle);
}

// Multiplied on the left instead, the rotation acts on the vector before the existing transform.
template <typename T>
void CMatrix4<T>::RotateLocalY(T angle)
{
    *this = MakeRotation(&CMatrix4::SetRotationY, angle) * *this;
}

template <typename T>
void CMatrix4<T>::TranslateWorld(T x, T y, T z)
{
    D3DXMATRIX translation;
    // The D3DX translation is the identity with x, y and z in elements 12 to 14, the layout
    // SetTranslation uses, so the product shifts the result of the existing transform.
    D3DXMatrixTranslation(&translation, x, y, z);
    CMatrix4 other;
    float const* const source = translation;
    for (int index = 0; index < 16; ++index)
    {
        other.m_Elements[index] = source[index];
    }
    *this = *this * other;
}

template <typename T>
void CMatrix4<T>::Scale(T x, T y, T z)
{
    // Multiplied on the right, the scale also reaches the translation row: a translation of (2, 0,
    // 0) scaled by x = 3 becomes (6, 0, 0).
    CMatrix4 scaling(T(1));
    scaling.m_Elements[0] = x;
    scaling.m_Elements[5] = y;
    scaling.m_Elements[10] = z;
    *this = *this * scaling;
}

template <typename T>
void CMatrix4<T>::Invert()
{
    // The sixteen elements go in and come back in the same row-major order, so nothing is
    // transposed on the way.
    D3DXMATRIX matrix(m_Elements);
    float determinant = 1.0f;
    // A singular matrix comes back as the identity, which is kept like any
    // other result.
    D3DXMatrixInverse(&matrix, &determinant, &matrix);
    float const* const result = matrix;
    for (int index = 0; index < 16; ++index)
    {
        m_Elements[index] = result[index];
    }
}

template <typename T>
CMatrix4<T> CMatrix4<T>::operator*(CMatrix4 const& other) const
{
    CMatrix4 product;
    for (int row = 0; row < 4; ++row)
    {
        // Row r of the product is row r of this matrix times the other matrix, through the
        // row-vector product above.
        product.SetRow(row, GetRow(row) * other);
    }
    return product;
}

template <typename T>
CMatrix4<T>& CMatrix4<T>::operator*=(CMatrix4 const& other)
{
    // Built in a temporary, so that m *= m squares the matrix instead of reading
    // rows already replaced.
    *this = *this * other;
    return *this;
}

template <typename T>
CMatrix4<T>& CMatrix4<T>::operator*=(CMatrix3<T> const& matrix)
{
    for (int row = 0; row < 3; ++row)
    {
        // Rows 0 to 2 each pass x, y and z through the 3 x 3 matrix with w untouched; row 3, the
        // translation, is left as it was.
        CVector4<T> values = GetRow(row);
        values *= matrix;
        SetRow(row, values);
    }
    return *this;
}

template <typename T>
CMatrix4<T> CMatrix4<T>::operator*(T factor) const
{
    CMatrix4 scaled;
    for (int index = 0; index < 16; ++index)
    {
        // Every element is scaled, translation and element 15 included.
        scaled.m_Elements[index] = m_Elements[index] * factor;
    }
    return scaled;
}

template <typename T>
CVector4<T> CMatrix4<T>::operator*(CVector4<T> const& vector) const
{
    T result[4];
    for (int row = 0; row < 4; ++row)
    {
        T const* const r = m_Elements + 4 * row;
        // Here the vector stands on the right as a column: component r is row r dotted with (x, y,
        // z, w), the same as the vector times the transposed matrix.
        result[row] = r[0] * vector.x + r[1] * vector.y + r[2] * vector.z + r[3] * vector.w;
    }
    return CVector4<T>(result[0], result[1], result[2], result[3]);
}

template <typename T>
bool CMatrix4<T>::operator==(CMatrix4 const& other) const
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            int const index = 4 * row + column;
            if (!(m_Elements[index] == other.m_Elements[index]))
            {
                return false;
            }
        }
    }
    return true;
}

// The members defined in this file are compiled only for float, so other element types find no
// definitions for them at link time.
template class CVector2<float>;
template class CVector3<float>;
template class CVector4<float>;
template class CMatrix3<float>;
template class CMatrix4<float>;
