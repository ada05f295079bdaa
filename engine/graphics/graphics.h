// The graphics singleton as the application frame sees it: whether a device exists and is usable.
#pragma once

// The rendering engine's graphics object. The frame asks only whether its
// device is usable, to idle while the device is lost.
class CGraphics
{
public:
    CGraphics() = default;
    CGraphics(CGraphics const&) = delete;
    CGraphics& operator=(CGraphics const&) = delete;
    virtual ~CGraphics();

    // False while the device is lost.
    virtual bool IsDeviceOK() const;

    // The graphics object; null until one exists. Not owned by this pointer.
    static CGraphics* pGraphics;
};
