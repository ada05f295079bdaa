// The graphics singleton as the application frame sees it: whether a device exists and is usable.
#include "engine/graphics/graphics.h"

CGraphics* CGraphics::pGraphics = nullptr;

CGraphics::~CGraphics()
{
    if (pGraphics == this)
    {
        pGraphics = nullptr;
    }
}

bool CGraphics::IsDeviceOK() const
{
    return true;
}
