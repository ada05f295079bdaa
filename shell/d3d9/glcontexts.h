// The kit's record of the current and shared OpenGL contexts, the GL error collector and per-context registers.
#pragma once

#include <cstdint>
#include <map>

#include "shell/d3d9/gldispatch.h"

struct SDL_Window;

namespace Mvask
{
// An OpenGL context the kit draws into: the game window's SDL context, or a
// stand-in without one (tests record its calls only).
class CKitGLContext
{
public:
    // Neither is owned.
    CKitGLContext(SDL_Window* pWindow, void* pNative) : m_pWindow(pWindow), m_pNative(pNative) {}
    // Owners of a window and context (the information contexts) free them.
    virtual ~CKitGLContext() = default;
    CKitGLContext(CKitGLContext const&) = delete;
    CKitGLContext& operator=(CKitGLContext const&) = delete;

    SDL_Window* GetWindow() const { return m_pWindow; }
    void* GetNative() const { return m_pNative; }
    void makeCurrentContext();
    // Shows what was drawn (swaps the window's buffers).
    void flushBuffer();
    static void clearCurrentContext();

private:
    SDL_Window* m_pWindow;
    void* m_pNative;
};

extern CKitGLContext* gCurrentContext;
extern void* gCurrentCGLContext;
extern CKitGLContext* gSharedContext;
// The shared context's OpenGL version, to one decimal; 0 until known.
extern float openGLVersion;
// 1 when the shared context's vendor names Intel.
extern int32_t openGLDriverVendor;
extern int32_t gQuickErrorCheckCount;

// Makes the context current (none clears it) and answers the platform's current context.
void* SetCurrentContext(CKitGLContext* pContext);
CKitGLContext* GetCurrentContext();
void* GetLocalContext();
// Records the window's context and reads its version and vendor.
void SetSharedContext(CKitGLContext* pContext);
CKitGLContext* GetSharedContext();
void* UseSharedContext();

// Collects and logs the pending GL errors; answers the first (0 when none,
// and also when the first is GL_INVALID_OPERATION, which is not reported).
// At most 64 errors are read, so a driver that keeps answering cannot hold
// the caller.
GLenum getGLErrors_(char const* pTag, char const* pFile, int32_t nLine);
#define MVASK_GL_ERRORS(Tag) ::Mvask::getGLErrors_(Tag, __FILE__, __LINE__)
// The GLU text of an error code.
char const* GLErrorString(GLenum nError);

// Counts one call on the drawing path; the 1000th counted call (of any tag)
// collects the pending errors under its tag and starts the count again.
void CountGLCall(char const* pTag, char const* pFile, int32_t nLine);
void CountGLCall(char const* pTag);
constexpr int32_t kQuickErrorCheckEvery = 1000;

// Which contexts an object has been set up in, with a value for each.
class ContextRegister
{
public:
    void Put(void const* pContext, int32_t nValue);
    bool IsKnown(void const* pContext);
    // The value put for the context (0 when unknown).
    int32_t Get(void const* pContext) const;

private:
    std::map<void const*, int32_t> m_Values;
    void const* m_pLastKey = nullptr;
    int32_t m_nLastValue = 0;
};
} // namespace Mvask
