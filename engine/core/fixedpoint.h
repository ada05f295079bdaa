// Decimal fixed-point numbers: `fixed` (thousandths in 32 bits) and the engine-wide wrapper `CFixedPoint`.
#pragma once

#include <cstdint>

// Every game quantity is a count of thousandths held in 32 bits, so that every machine of a
// lockstep game computes the same values. Integer results outside the range keep their low
// 32 bits; the arithmetic goes through uint32_t so that the wrap-around is well defined.
class fixed
{
public:
    static constexpr int32_t RESOLUTION = 1000;

    constexpr fixed() : m_Value(0) {}
    constexpr fixed(int n) : m_Value(Wrap(static_cast<int64_t>(n) * RESOLUTION)) {}
    fixed(float x);
    // Double constants go through float first, so that a literal written with or without the
    // `f` suffix gives the same raw value; doubles beyond the float range count as infinite.
    fixed(double x);

    static constexpr int32_t GetResolution() { return RESOLUTION; }
    constexpr int32_t GetUnderlyingValue() const { return m_Value; }
    constexpr fixed& SetUnderlyingValue(int32_t raw)
    {
        m_Value = raw;
        return *this;
    }

    explicit operator float() const;
    explicit constexpr operator int() const { return m_Value / RESOLUTION; }

    constexpr fixed add(fixed other) const { return FromRaw(WrapAdd(m_Value, other.m_Value)); }
    constexpr fixed subtract(fixed other) const { return FromRaw(WrapSub(m_Value, other.m_Value)); }
    constexpr fixed multiply(fixed other) const
    {
        return FromRaw(Wrap(static_cast<int64_t>(m_Value) * other.m_Value / RESOLUTION));
    }
    fixed multiply(float factor) const { return multiply(fixed(factor)); }
    constexpr fixed divide(fixed divisor) const
    {
        if (divisor.m_Value == 0)
        {
            // A zero divisor answers -0.001 instead of trapping; callers in the simulation rely on it.
            return FromRaw(-1);
        }
        return FromRaw(Wrap(static_cast<int64_t>(m_Value) * RESOLUTION / divisor.m_Value));
    }
    constexpr fixed remainder(fixed divisor) const
    {
        if (divisor.m_Value == 0)
        {
            // No grid, so nothing is left over.
            return fixed();
        }
        // 64 bits: the raw minimum modulo -1 would trap in 32 bits.
        return FromRaw(Wrap(static_cast<int64_t>(m_Value) % divisor.m_Value));
    }
    constexpr fixed absx() const { return m_Value >= 0 ? *this : FromRaw(WrapSub(0, m_Value)); }

    constexpr fixed operator-() const { return FromRaw(WrapSub(0, m_Value)); }

    constexpr fixed& operator+=(fixed other) { return *this = add(other); }
    constexpr fixed& operator-=(fixed other) { return *this = subtract(other); }
    constexpr fixed& operator*=(fixed other) { return *this = multiply(other); }
    constexpr fixed& operator/=(fixed other) { return *this = divide(other); }

    friend constexpr fixed operator+(fixed a, fixed b) { return a.add(b); }
    friend constexpr fixed operator-(fixed a, fixed b) { return a.subtract(b); }
    friend constexpr fixed operator*(fixed a, fixed b) { return a.multiply(b); }
    // An int factor is exact; without this overload it would take the float path, which loses
    // digits for factors above 2^24 / 1000.
    friend constexpr fixed operator*(fixed a, int b) { return a.multiply(fixed(b)); }
    friend fixed operator*(fixed a, float b) { return a.multiply(b); }
    friend fixed operator*(fixed a, double b) { return a.multiply(fixed(b)); }
    friend constexpr fixed operator/(fixed a, fixed b) { return a.divide(b); }
    friend constexpr fixed operator%(fixed a, fixed b) { return a.remainder(b); }
    friend constexpr fixed operator-(int n, fixed b) { return fixed(n).subtract(b); }

    friend constexpr bool operator==(fixed a, fixed b) { return a.m_Value == b.m_Value; }
    friend constexpr bool operator!=(fixed a, fixed b) { return a.m_Value != b.m_Value; }
    friend constexpr bool operator<(fixed a, fixed b) { return a.m_Value < b.m_Value; }
    friend constexpr bool operator<=(fixed a, fixed b) { return a.m_Value <= b.m_Value; }
    friend constexpr bool operator>(fixed a, fixed b) { return a.m_Value > b.m_Value; }
    friend constexpr bool operator>=(fixed a, fixed b) { return a.m_Value >= b.m_Value; }

private:
    static constexpr fixed FromRaw(int32_t raw)
    {
        fixed result;
        result.m_Value = raw;
        return result;
    }
    // Keeps the low 32 bits (two's complement), as the 32-bit original did.
    static constexpr int32_t Wrap(int64_t value)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
    }
    static constexpr int32_t WrapAdd(int32_t a, int32_t b)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    }
    static constexpr int32_t WrapSub(int32_t a, int32_t b)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    }

    int32_t m_Value;
};

// The number the rest of the program uses; every operation forwards to `fixed`.
class CFixedPoint
{
public:
    constexpr CFixedPoint() = default;
    constexpr CFixedPoint(int n) : m_Value(n) {}
    CFixedPoint(float x) : m_Value(x) {}
    CFixedPoint(double x) : m_Value(x) {}
    // The second argument is a precision hint that older callers pass (16, 3 or 0); the
    // resolution is always thousandths.
    CFixedPoint(float x, int /*precision*/) : m_Value(x) {}
    CFixedPoint(double x, int /*precision*/) : m_Value(x) {}
    constexpr CFixedPoint(int n, int /*precision*/) : m_Value(n) {}
    constexpr CFixedPoint(fixed value) : m_Value(value) {}
    constexpr CFixedPoint(const CFixedPoint&) = default;
    constexpr CFixedPoint& operator=(const CFixedPoint&) = default;

    float Get() const { return static_cast<float>(m_Value); }
    constexpr int GetTruncated() const { return static_cast<int>(m_Value); }
    constexpr int32_t GetUnderlyingValue() const { return m_Value.GetUnderlyingValue(); }
    constexpr void SetUnderlyingValue(int32_t raw) { m_Value.SetUnderlyingValue(raw); }
    static constexpr int32_t GetResolution() { return fixed::GetResolution(); }
    constexpr CFixedPoint Abs() const { return m_Value.absx(); }

    constexpr CFixedPoint operator-() const { return -m_Value; }

    constexpr CFixedPoint& operator+=(CFixedPoint other) { return Assign(m_Value + other.m_Value); }
    constexpr CFixedPoint& operator-=(CFixedPoint other) { return Assign(m_Value - other.m_Value); }
    constexpr CFixedPoint& operator*=(CFixedPoint other) { return Assign(m_Value * other.m_Value); }
    constexpr CFixedPoint& operator/=(CFixedPoint other) { return Assign(m_Value / other.m_Value); }

    friend constexpr CFixedPoint operator+(CFixedPoint a, CFixedPoint b) { return a.m_Value + b.m_Value; }
    friend constexpr CFixedPoint operator-(CFixedPoint a, CFixedPoint b) { return a.m_Value - b.m_Value; }
    friend constexpr CFixedPoint operator*(CFixedPoint a, CFixedPoint b) { return a.m_Value * b.m_Value; }
    friend constexpr CFixedPoint operator*(CFixedPoint a, int b) { return a.m_Value * b; }
    friend CFixedPoint operator*(CFixedPoint a, float b) { return a.m_Value * b; }
    friend CFixedPoint operator*(CFixedPoint a, double b) { return a.m_Value * b; }
    friend constexpr CFixedPoint operator/(CFixedPoint a, CFixedPoint b) { return a.m_Value / b.m_Value; }
    friend constexpr CFixedPoint operator%(CFixedPoint a, CFixedPoint b) { return a.m_Value % b.m_Value; }

    friend constexpr bool operator==(CFixedPoint a, CFixedPoint b) { return a.m_Value == b.m_Value; }
    friend constexpr bool operator!=(CFixedPoint a, CFixedPoint b) { return !(a == b); }
    friend constexpr bool operator<(CFixedPoint a, CFixedPoint b) { return a.m_Value < b.m_Value; }
    friend constexpr bool operator<=(CFixedPoint a, CFixedPoint b) { return a.m_Value <= b.m_Value; }
    friend constexpr bool operator>(CFixedPoint a, CFixedPoint b) { return a.m_Value > b.m_Value; }
    friend constexpr bool operator>=(CFixedPoint a, CFixedPoint b) { return a.m_Value >= b.m_Value; }

private:
    constexpr CFixedPoint& Assign(fixed value)
    {
        m_Value = value;
        return *this;
    }

    fixed m_Value;
};
