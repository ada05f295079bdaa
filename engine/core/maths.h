// Positions, small vectors and the single-precision matrices of the 3D code.
#pragma once

#include "engine/core/array.h"

// Conventions are those of the Direct3D renderer: vectors are rows, a point is
// transformed as v x M, the translation sits in row 3 (elements 12, 13, 14) and
// rotations are left-handed. Only the float instances carry the operations; the
// other instances are plain component holders.

template <typename T>
class CMatrix3;

template <typename T>
class CMatrix4;

template <typename T>
class CPoint
{
public:
    CPoint() = default;
    CPoint(T x_, T y_);

    bool operator==(CPoint const& other) const = default;

    T x{};
    T y{};
};

template <typename T>
class CVector2
{
public:
    CVector2() = default;
    CVector2(T x_, T y_);

    bool operator==(CVector2 const& other) const = default;

    // Component by component.
    CVector2 operator/(CVector2 const& divisor) const;

    T x{};
    T y{};
};

template <typename T>
class CVector3
{
public:
    CVector3() = default;
    CVector3(T x_, T y_, T z_);

    bool operator==(CVector3 const& other) const = default;

    CVector3 operator/(T divisor) const;
    T GetLength() const;

    // The zero vector has no direction and is left as it is.
    CVector3& Normalize();

    // Transforms the point (x, y, z, 1) and keeps the first three results,
    // without dividing by the fourth.
    CVector3& operator*=(CMatrix4<T> const& matrix);

    T x{};
    T y{};
    T z{};
};

template <typename T>
class CVector4
{
public:
    CVector4() = default;
    CVector4(T x_, T y_, T z_, T w_);

    bool operator==(CVector4 const& other) const = default;

    // The row vector times the matrix.
    CVector4 operator*(CMatrix4<T> const& matrix) const;
    CVector4& operator*=(CMatrix4<T> const& matrix);

    // (x, y, z) times the matrix; w stays.
    CVector4& operator*=(CMatrix3<T> const& matrix);

    T x{};
    T y{};
    T z{};
    T w{};
};

// Three rows of three, element (r, c) at index 3r + c.
template <typename T>
class CMatrix3
{
public:
    CMatrix3();
    explicit CMatrix3(T diagonal);

    T& operator()(int row, int column);
    T operator()(int row, int column) const;

    void SetRotationX(T angle);
    void SetRotationY(T angle);
    void SetRotationZ(T angle);

private:
    T m_Elements[9];
};

// Four rows of four, element (r, c) at index 4r + c: the layout of D3DXMATRIX,
// so the elements are handed to the graphics interface as they are.
template <typename T>
class CMatrix4
{
public:
    // The identity.
    CMatrix4();
    explicit CMatrix4(T diagonal);
    CMatrix4(CVector4<T> const& row0, CVector4<T> const& row1, CVector4<T> const& row2,
             CVector4<T> const& row3);

    // Elements 0 to 15 in row order; a shorter array leaves the rest as in the
    // identity.
    explicit CMatrix4(CArray<T> const& elements);

    T& operator()(int row, int column);
    T operator()(int row, int column) const;
    T* GetElements();
    T const* GetElements() const;

    CVector4<T> GetRow(int row) const;
    void SetRow(int row, CVector4<T> const& values);
    CVector4<T> GetColumn(int column) const;

    void SetIdentity();

    // Sets elements 12, 13, 14 and element 15 to 1; rows 0 to 2 stay.
    void SetTranslation(CVector3<T> const& translation);

    // Overwrite the whole matrix with a rotation by angle radians.
    void SetRotationX(T angle);
    void SetRotationY(T angle);
    void SetRotationZ(T angle);

    // this = this x R: the rotation comes after the existing transform, so the
    // translation row turns with it.
    void RotateWorldX(T angle);
    void RotateWorldY(T angle);
    void RotateWorldZ(T angle);

    // this = R x this: the rotation comes before the existing transform.
    void RotateLocalY(T angle);

    // this = this x T, with (x, y, z) in the translation row of T.
    void TranslateWorld(T x, T y, T z);

    // this = this x S, S the diagonal (x, y, z, 1).
    void Scale(T x, T y, T z);

    // A singular matrix becomes the identity.
    void Invert();

    // this x other: row r of the result is row r of this times other.
    CMatrix4 operator*(CMatrix4 const& other) const;
    CMatrix4& operator*=(CMatrix4 const& other);

    // Rows 0, 1 and 2 each times the 3 x 3 matrix; the translation row stays.
    CMatrix4& operator*=(CMatrix3<T> const& matrix);

    CMatrix4 operator*(T factor) const;

    // The one product in the column convention: component r = row r . vector.
    CVector4<T> operator*(CVector4<T> const& vector) const;

    // Compares the first three elements of every row; the fourth column is not
    // part of the comparison.
    bool operator==(CMatrix4 const& other) const;

private:
    T m_Elements[16];
};

extern template class CVector2<float>;
extern template class CVector3<float>;
extern template class CVector4<float>;
extern template class CMatrix3<float>;
extern template class CMatrix4<float>;

// Constructors of the component holders, for every instance; the default ones
// zero the components where they are declared.

template <typename T>
CPoint<T>::CPoint(T x_, T y_)
    : x(x_)
    , y(y_)
{
}

template <typename T>
CVector2<T>::CVector2(T x_, T y_)
    : x(x_)
    , y(y_)
{
}

template <typename T>
CVector3<T>::CVector3(T x_, T y_, T z_)
    : x(x_)
    , y(y_)
    , z(z_)
{
}

template <typename T>
CVector4<T>::CVector4(T x_, T y_, T z_, T w_)
    : x(x_)
    , y(y_)
    , z(z_)
    , w(w_)
{
}
