// The one table through which the Direct3D emulation calls OpenGL, and its recording mode.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Mvask
{
// One function pointer per OpenGL function the emulation uses, named
// without the "gl" prefix: gGL.Enable(GL_BLEND).
struct SGLTable
{
#define GL_FUNCTION(Result, Name, Parameters, Arguments, Format) Result(*Name) Parameters;
#include "shell/d3d9/glfunctions.inc"
#undef GL_FUNCTION
};

// The table in force. At start it goes to the system's OpenGL (the entry
// points are looked up on the first call); a recording replaces it.
extern SGLTable gGL;

// The table of the system's OpenGL, looked up now when not yet done.
SGLTable const& GetSystemGLTable();

// What a recording without OpenGL answers in its place: every function,
// doing nothing and answering 0 unless a derived card says otherwise.
class CGLCard
{
public:
    virtual ~CGLCard() = default;
#define GL_FUNCTION(Result, Name, Parameters, Arguments, Format) virtual Result Name Parameters;
#include "shell/d3d9/glfunctions.inc"
#undef GL_FUNCTION
};

// The name of an enum value ("GL_BLEND"), or null when it has none.
char const* GLEnumName(uint32_t nValue);

// Records every call made through gGL while it lives, one line per call
// ("glViewport(10, 410, 100, 50)"), and hands the call either to the
// system's OpenGL or to a card that answers the queries. Recordings nest:
// the previous table comes back when one ends.
class CGLRecording
{
public:
    // The card is not owned; null passes the calls to OpenGL.
    explicit CGLRecording(CGLCard* pCard);
    ~CGLRecording();
    CGLRecording(CGLRecording const&) = delete;
    CGLRecording& operator=(CGLRecording const&) = delete;

    std::vector<std::string> const& Lines() const { return m_Lines; }
    void Clear() { m_Lines.clear(); }
    // Lines that start with the call name followed by '(' ("glEnable").
    int32_t Count(char const* pCallName) const;
    bool Contains(std::string const& Line) const;
    // Lines from the first one that starts with Prefix, or none.
    std::vector<std::string> From(std::string const& Prefix) const;
    // Every line joined, one per line (for failure messages).
    std::string Text() const;

    // Without lines only the calls are counted (for measuring the emulation).
    void SetKeepLines(bool bKeep) { m_bKeepLines = bKeep; }
    uint64_t GetCallCount() const { return m_nCalls; }

    // The recording in force, or null.
    static CGLRecording* GetActive();

    // Used by the recording table.
    void Add(std::string&& Line);
    bool KeepsLines() const { return m_bKeepLines; }
    CGLCard* GetCard() const { return m_pCard; }

private:
    CGLCard* m_pCard;
    SGLTable m_Previous;
    CGLRecording* m_pPreviousRecording;
    std::vector<std::string> m_Lines;
    bool m_bKeepLines = true;
    uint64_t m_nCalls = 0;
};
} // namespace Mvask
