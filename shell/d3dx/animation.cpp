// The D3DX animation controller: every set it hands out is new and owned by the caller.
#include "shell/d3dx/animation.h"

namespace Mvask
{
HRESULT ID3DXAnimationControllerImp::GetAnimationSet(UINT, ID3DXAnimationSet** ppAnimationSet)
{
    if (ppAnimationSet != nullptr)
    {
        *ppAnimationSet = new ID3DXKeyframedAnimationSetImp();
    }
    return 0;
}
} // namespace Mvask
