// The counted GL error check of the drawing path.
#include "port/shell/d3d9/devicelink.h"

#include "port/shell/d3d9/gldispatch.h"
#include "port/shell/kitlog.h"

namespace Mvask
{
namespace
{
Logging log("code", "devicelink.cpp", Logging::LEVEL_ERROR);
int32_t gDrawCallCount = 0;
} // namespace

void CountGLCall(char const* pTag)
{
    if (++gDrawCallCount < 1000)
    {
        return;
    }
    gDrawCallCount = 0;
    GLenum const error = gGL.GetError();
    if (error != GL_NO_ERROR && error != GL_INVALID_OPERATION)
    {
        log.error("gl has err 0x%05X from %s", static_cast<unsigned>(error), pTag);
    }
}
} // namespace Mvask
