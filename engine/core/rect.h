// CRect: an axis-aligned rectangle stored as left, top, width and height.
#pragma once

// Right and bottom are derived (left + width, top + height), never stored, so
// moving the left or top edge has to adjust the size to keep the far edge.
template <typename T>
class CRect
{
public:
    CRect()
        : m_Left()
        , m_Top()
        , m_Width()
        , m_Height()
    {
    }

    CRect(T left, T top, T width, T height)
        : m_Left(left)
        , m_Top(top)
        , m_Width(width)
        , m_Height(height)
    {
    }

    bool operator==(CRect const& other) const = default;

    T GetLeft() const { return m_Left; }
    T GetTop() const { return m_Top; }
    T GetWidth() const { return m_Width; }
    T GetHeight() const { return m_Height; }
    T GetRight() const { return m_Left + m_Width; }
    T GetBottom() const { return m_Top + m_Height; }

    // The right edge stays where it was.
    void SetLeft(T left)
    {
        m_Width += m_Left - left;
        m_Left = left;
    }

    // The bottom edge stays where it was.
    void SetTop(T top)
    {
        m_Height += m_Top - top;
        m_Top = top;
    }

    void SetRight(T right) { m_Width = right - m_Left; }
    void SetBottom(T bottom) { m_Height = bottom - m_Top; }
    void SetWidth(T width) { m_Width = width; }
    void SetHeight(T height) { m_Height = height; }

    // Rectangles that only touch count as intersecting.
    bool Intersect(CRect const& other) const
    {
        return !(other.m_Left > GetRight() || m_Left > other.GetRight() || other.m_Top > GetBottom() ||
                 m_Top > other.GetBottom());
    }

private:
    T m_Left;
    T m_Top;
    T m_Width;
    T m_Height;
};
