// Releasing a Direct3D interface the renderer holds, once.
#pragma once

// Releases the interface when there is one and forgets it, so that a second
// release (a lost device followed by the destructor) does nothing.
template<class TInterface>
void ReleaseInterface(TInterface*& pInterface)
{
    if (pInterface != nullptr)
    {
        pInterface->Release();
        pInterface = nullptr;
    }
}
