// CColor: a red, green, blue and alpha colour with its text form and its packed device form.
#pragma once

#include <cstdint>

#include "engine/core/maths.h"
#include "engine/data/persistent.h"

class CReader;
class CWriter;

// Components are nominally 0 to 1. The white flag (all four above 0.999) lets
// renderers skip colour modulation; every operation that sets components
// recomputes it.
class CColor : public CPersistent
{
public:
    // Opaque white.
    CColor();
    CColor(float red, float green, float blue, float alpha);
    CColor(CColor const& other) = default;
    CColor& operator=(CColor const& other) = default;

    float GetRed() const { return m_fRed; }
    float GetGreen() const { return m_fGreen; }
    float GetBlue() const { return m_fBlue; }
    float GetAlpha() const { return m_fAlpha; }
    // (red, green, blue, alpha), the form effect parameters take.
    CVector4<float> Get() const;
    CColor& SetAlpha(float alpha);
    bool IsWhite() const { return m_bWhite; }

    // A8R8G8B8: each component times 255, negative (or not a number) as 0,
    // truncated, and only its low eight bits kept.
    uint32_t GetD3dColor() const;

    // The text form { red green blue [alpha] }: integers 0 to 255, a value
    // above 1 being divided by 255, so that 0 and 1 also serve as intensities.
    // Entered with the reader on the value after "=".
    void Read(CReader& reader) override;
    // After the caller's key and "=": " { ", each of red, green and blue as
    // trunc(component * 255) followed by a blank, alpha likewise only when it
    // is not exactly 1, then " }" and a line end. For text files only.
    void Write(CWriter& writer) const override;

private:
    void UpdateWhite();

    float m_fRed;
    float m_fGreen;
    float m_fBlue;
    float m_fAlpha;
    bool m_bWhite;
};
