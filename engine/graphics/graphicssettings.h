// The graphics block of the settings file: screen size and full-screen choice.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/core/maths.h"
#include "engine/data/persistent.h"

// Read and written under "graphics" inside the settings: "size" = { x y } and
// "fullScreen" = yes or no. Init completes what the file left open once the
// machine is known.
class CGraphicsSettings : public CPersistent
{
public:
    static constexpr int32_t DEFAULT_WIDTH = 1024;
    static constexpr int32_t DEFAULT_HEIGHT = 768;

    CGraphicsSettings();

    // (width, height) in pixels.
    std::pair<int, int> GetSize() const;
    void SetSize(int nWidth, int nHeight);
    bool IsFullscreen() const;
    void SetFullscreen(bool bFullscreen);

    // Probes the graphics adapter and completes the settings: a size that is
    // not positive becomes the default. This build has no adapter to probe, so
    // it logs that and keeps the choices that it was given.
    void Init();
    // True once Init has run.
    bool IsInitialised() const { return m_bInitialised; }

    void WriteMembers(CWriter& Writer) const override;
    void ReadMember(CReader& Reader, int nKey) override;

private:
    CPoint<int> m_Size;
    bool m_bFullscreen;
    bool m_bInitialised;
};
