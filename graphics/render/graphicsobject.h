// The rendering engine's graphics object: the one owner of the Direct3D device while the game draws.
#pragma once

#include "engine/graphics/graphics.h"

struct IDirect3DDevice9;

// The graphics object the application frame asks through CGraphics. It
// holds the device it draws with (one reference, released with it) and is
// the class-wide graphics object from the start of construction to the end
// of destruction.
class CGraphicsObject : public CGraphics
{
public:
    // Takes over one reference to the device; null means no device yet.
    explicit CGraphicsObject(IDirect3DDevice9* pDevice);
    ~CGraphicsObject() override;

    // False without a device and while the device is lost.
    bool IsDeviceOK() const override;

    IDirect3DDevice9* GetDevice() const { return _pDevice; }

    // The graphics object; null while none exists. Not owned by this pointer.
    static CGraphicsObject* _pGraphics;

private:
    IDirect3DDevice9* _pDevice;
};
