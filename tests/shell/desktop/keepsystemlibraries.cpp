// Keeps the X and GL libraries that SDL and Mesa open and closes by itself loaded for the whole test run, so that the leak
// check can still name them (and its suppressions match) after SDL has closed them.
#include <dlfcn.h>

namespace
{
struct SKeepSystemLibraries
{
    SKeepSystemLibraries()
    {
        char const* const LIBRARIES[] = {
            "libX11.so.6",    "libX11-xcb.so.1",  "libXext.so.6",     "libXcursor.so.1", "libXi.so.6",
            "libXfixes.so.3", "libXrandr.so.2",   "libXss.so.1",      "libXinerama.so.1", "libxkbcommon.so.0",
            "libGL.so.1",     "libGLX_mesa.so.0", "libxcb-glx.so.0",  "libglapi.so.0",
            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
        };
        for (char const* pLibrary : LIBRARIES)
        {
            // Missing ones are simply not kept; the handles stay open on purpose.
            dlopen(pLibrary, RTLD_NOW | RTLD_NODELETE);
        }
    }
};
SKeepSystemLibraries const _KeepSystemLibraries;
} // namespace
