// The rendering engine's graphics object: device ownership and the class-wide pointers.
#include "graphics/render/graphicsobject.h"

#include "shell/d3d9/d3d9.h"

CGraphicsObject* CGraphicsObject::_pGraphics = nullptr;

CGraphicsObject::CGraphicsObject(IDirect3DDevice9* pDevice) : _pDevice(pDevice)
{
    _pGraphics = this;
    pGraphics = this;
}

CGraphicsObject::~CGraphicsObject()
{
    if (_pDevice != nullptr)
    {
        _pDevice->Release();
        _pDevice = nullptr;
    }
    if (_pGraphics == this)
    {
        _pGraphics = nullptr;
    }
}

bool CGraphicsObject::IsDeviceOK() const
{
    return _pDevice != nullptr && _pDevice->TestCooperativeLevel() == D3D_OK;
}
