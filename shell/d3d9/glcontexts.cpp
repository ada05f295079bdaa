// The current and shared GL contexts, the GL error collector and the context registers.
#include "shell/d3d9/glcontexts.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/desktop/kitlog.h"

namespace Mvask
{
namespace
{
Logging glContextsLog("code", "glcontexts.cpp", Logging::LEVEL_ERROR);

// Bounds the glGetError reads of one collection, so a driver that never answers GL_NO_ERROR still
// lets getGLErrors_ return.
constexpr int32_t kMaxErrorReads = 64;
// Once more than this many lines are logged, the next GL_INVALID_OPERATION ends the collection.
constexpr int32_t kLinesBeforeGivingUp = 10;

// A null answer from GetString becomes an empty string, so the version and vendor parsing always
// has text to scan.
char const* GLText(GLenum nName)
{
    char const* pText = reinterpret_cast<char const*>(gGL.GetString(nName));
    return pText != nullptr ? pText : "";
}
} // namespace

CKitGLContext* gCurrentContext = nullptr;
void* gCurrentCGLContext = nullptr;
CKitGLContext* gSharedContext = nullptr;
float openGLVersion = 0.0f;
int32_t openGLDriverVendor = 0;
int32_t gQuickErrorCheckCount = 0;

// Does nothing unless both the window and the native context are set.
void CKitGLContext::makeCurrentContext()
{
    if (m_pNative != nullptr && m_pWindow != nullptr)
    {
        SDL_GL_MakeCurrent(m_pWindow, m_pNative);
    }
}

void CKitGLContext::flushBuffer()
{
    if (m_pNative != nullptr && m_pWindow != nullptr)
    {
        SDL_GL_SwapWindow(m_pWindow);
    }
}

void CKitGLContext::clearCurrentContext()
{
    // Both checks let this be called before SDL video starts or with nothing current.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GL_GetCurrentContext() != nullptr)
    {
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
}

void* SetCurrentContext(CKitGLContext* pContext)
{
    if (pContext != nullptr)
    {
        pContext->makeCurrentContext();
    }
    else
    {
        CKitGLContext::clearCurrentContext();
    }
    // The kit's record follows the argument even when makeCurrentContext did nothing, while
    // gCurrentCGLContext holds what SDL reports as current, so the two can differ.
    gCurrentContext = pContext;
    gCurrentCGLContext = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GL_GetCurrentContext() : nullptr;
    return gCurrentCGLContext;
}

CKitGLContext* GetCurrentContext()
{
    return gCurrentContext;
}

void* GetLocalContext()
{
    return gCurrentCGLContext;
}

// Makes the new context current only to read GL_VERSION and GL_VENDOR, then restores the one that
// was current before. A null context only clears gSharedContext; version and vendor keep their
// values.
void SetSharedContext(CKitGLContext* pContext)
{
    gSharedContext = pContext;
    CKitGLContext* const pPrevious = gCurrentContext;
    SetCurrentContext(pContext);
    if (pContext != nullptr)
    {
        char const* const pVersion = GLText(GL_VERSION);
        char Number[33] = {};
        size_t nLength = 0;
        // Copies the leading digits and dots, at most 32: "4.6.0 NVIDIA" gives "4.6.0", which
        // sscanf reads as 4.6; text without a leading number leaves the version 0.
        while (nLength < 32 && (std::isdigit(static_cast<unsigned char>(pVersion[nLength])) || pVersion[nLength] == '.'))
        {
            Number[nLength] = pVersion[nLength];
            ++nLength;
        }
        float fVersion = 0.0f;
        std::sscanf(Number, "%f", &fVersion);
        // Rounds to one decimal: 3.2999 becomes 33 / 10 = 3.3.
        openGLVersion = std::round(fVersion * 10.0f) / 10.0f;
        glContextsLog.info("GlVersion %f", static_cast<double>(openGLVersion));
        char const* const pVendor = GLText(GL_VENDOR);
        // Case-sensitive substring test.
        openGLDriverVendor = std::strstr(pVendor, "Intel") != nullptr ? 1 : 0;
        glContextsLog.info("Driver vendor: '%s'\n", pVendor);
    }
    SetCurrentContext(pPrevious);
}

CKitGLContext* GetSharedContext()
{
    return gSharedContext;
}

void* UseSharedContext()
{
    return SetCurrentContext(gSharedContext);
}

char const* GLErrorString(GLenum nError)
{
    switch (nError)
    {
    case GL_NO_ERROR:
        return "no error";
    case GL_INVALID_ENUM:
        return "invalid enumerant";
    case GL_INVALID_VALUE:
        return "invalid value";
    case GL_INVALID_OPERATION:
        return "invalid operation";
    case GL_STACK_OVERFLOW:
        return "stack overflow";
    case GL_STACK_UNDERFLOW:
        return "stack underflow";
    case GL_OUT_OF_MEMORY:
        return "out of memory";
    case GL_TABLE_TOO_LARGE:
        return "table too large";
    case GL_INVALID_FRAMEBUFFER_OPERATION_EXT:
        return "invalid framebuffer operation";
    default:
        return "unknown error";
    }
}

// A first read of GL_NO_ERROR or GL_INVALID_OPERATION answers 0 with nothing logged. Otherwise the
// rest are drained until GL_NO_ERROR or the read limit: INVALID_ENUM, INVALID_VALUE, NO_ERROR logs
// two lines and answers GL_INVALID_ENUM.
GLenum getGLErrors_(char const* pTag, char const* pFile, int32_t nLine)
{
    int32_t nReads = 1;
    GLenum const nFirst = gGL.GetError();
    if (nFirst == GL_NO_ERROR || nFirst == GL_INVALID_OPERATION)
    {
        return GL_NO_ERROR;
    }
    std::string const Base = sourceFileBaseName(pFile != nullptr ? pFile : "");
    glContextsLog.error("gl has err %s (0x%05X) from %s (%s:%d)", GLErrorString(nFirst), nFirst, pTag != nullptr ? pTag : "",
              Base.c_str(), nLine);
    int32_t nLogged = 1;
    bool bHavePending = false;
    GLenum nPending = GL_NO_ERROR;
    // A peeked error keeps the loop going past the read limit so that it is still logged.
    while (bHavePending || nReads < kMaxErrorReads)
    {
        GLenum nError = nPending;
        if (!bHavePending)
        {
            nError = gGL.GetError();
            ++nReads;
        }
        bHavePending = false;
        if (nError == GL_NO_ERROR)
        {
            break;
        }
        // Peeks the next error: a second invalid operation in a row ends the collection with
        // GL_INVALID_OPERATION; anything else waits in nPending for the next round.
        if (nError == GL_INVALID_OPERATION && nReads < kMaxErrorReads)
        {
            // An invalid operation that comes straight back will keep coming back.
            nPending = gGL.GetError();
            ++nReads;
            if (nPending == GL_INVALID_OPERATION)
            {
                return GL_INVALID_OPERATION;
            }
            bHavePending = true;
        }
        glContextsLog.error("... and %s (0x%05X)", GLErrorString(nError), nError);
        ++nLogged;
        if (nLogged > kLinesBeforeGivingUp && nError == GL_INVALID_OPERATION)
        {
            break;
        }
    }
    return nFirst;
}

void CountGLCall(char const* pTag, char const* pFile, int32_t nLine)
{
    // One counter serves every tag; the collected error is discarded, so the check only logs.
    if (++gQuickErrorCheckCount >= kQuickErrorCheckEvery)
    {
        gQuickErrorCheckCount = 0;
        getGLErrors_(pTag, pFile, nLine);
    }
}

void CountGLCall(char const* pTag)
{
    CountGLCall(pTag, __FILE__, __LINE__);
}

// Putting a context again overwrites its value and makes it the cached last key.
void ContextRegister::Put(void const* pContext, int32_t nValue)
{
    m_Values[pContext] = nValue;
    m_pLastKey = pContext;
    m_nLastValue = nValue;
}

bool ContextRegister::IsKnown(void const* pContext)
{
    // The last-key shortcut still confirms that the key is in the map.
    if (pContext == m_pLastKey && m_Values.count(pContext) != 0)
    {
        return true;
    }
    auto const Found = m_Values.find(pContext);
    if (Found == m_Values.end())
    {
        return false;
    }
    m_pLastKey = pContext;
    m_nLastValue = Found->second;
    return true;
}

// Ignores the cache; an unknown context and one put with 0 both give 0.
int32_t ContextRegister::Get(void const* pContext) const
{
    auto const Found = m_Values.find(pContext);
    return Found != m_Values.end() ? Found->second : 0;
}
} // namespace Mvask
