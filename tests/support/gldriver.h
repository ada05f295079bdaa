// Test support: a hidden window whose OpenGL context stays for the whole process.
#pragma once

#include <SDL.h>

namespace support
{
// Keeps the driver loaded between tests: unloading it when a test's window
// closes would leave its memory unnamed for the leak check. False when no
// context can be made (no display).
inline bool KeepDriverLoaded()
{
    static SDL_Window* const pWindow = [] {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_Window* const pMade = SDL_CreateWindow("keep", 0, 0, 8, 8, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (pMade != nullptr && SDL_GL_CreateContext(pMade) == nullptr)
        {
            return static_cast<SDL_Window*>(nullptr);
        }
        return pMade;
    }();
    return pWindow != nullptr;
}
} // namespace support
