// The OpenGL dispatch table: the system's entry points, the recording table and the card's defaults.
#include "shell/d3d9/gldispatch.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <tuple>
#include <type_traits>

// Looks a GL entry point up by name; LoadSystemTable calls it once for each function in
// glfunctions.inc.
extern "C" void (*glXGetProcAddressARB(GLubyte const* pName))();

namespace Mvask
{
namespace
{
// The answer a stub gives: a value-initialised T, that is 0 or null, or nothing for void.
template <class T> T Zero()
{
    if constexpr (!std::is_void_v<T>)
    {
        return T{};
    }
}

// Filled once by LoadSystemTable; gSystemLoaded guards the load.
SGLTable gSystem;
bool gSystemLoaded = false;
// The innermost live recording; it is non-null whenever the recording table is in gGL, which
// RecordCall and the Record_ functions rely on.
CGLRecording* gActive = nullptr;

struct SEnumName
{
    uint32_t m_nValue;
    char const* m_pName;
};
// Must be sorted by ascending value, because GLEnumName searches it with lower_bound.
SEnumName const kEnumNames[] = {
#include "shell/d3d9/glenumnames.inc"
};

// Indexed by primitive mode 0 to 9: GL_TRIANGLES, 4, gives the fifth name.
char const* const kPrimitiveNames[] = {"GL_POINTS",         "GL_LINES",     "GL_LINE_LOOP",  "GL_LINE_STRIP",
                                       "GL_TRIANGLES",      "GL_TRIANGLE_STRIP", "GL_TRIANGLE_FAN", "GL_QUADS",
                                       "GL_QUAD_STRIP",     "GL_POLYGON"};

// How many floats a vector parameter of this name holds.
int32_t VectorCount(uint32_t nName)
{
    // Unlisted names count one float, so a 'v' after an unknown enum prints a single value.
    switch (nName)
    {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE:
    case GL_FOG_COLOR:
    case GL_LIGHT_MODEL_AMBIENT:
    case GL_TEXTURE_ENV_COLOR:
    case GL_TEXTURE_BORDER_COLOR:
    case GL_OBJECT_PLANE:
    case GL_EYE_PLANE:
        return 4;
    case GL_SPOT_DIRECTION:
        return 3;
    default:
        return 1;
    }
}

void AppendNumber(std::string& Line, char const* pFormat, auto Value)
{
    char Buffer[64];
    std::snprintf(Buffer, sizeof Buffer, pFormat, Value);
    Line += Buffer;
}

void AppendEnum(std::string& Line, uint32_t nValue, bool bSmallAsNumber)
{
    // Values below 0x100 are never looked up, so small numbers print as numbers: 'E' writes 5 as
    // "5", 'e' writes it as "0x0005".
    char const* pName = nValue >= 0x100 ? GLEnumName(nValue) : nullptr;
    if (pName != nullptr)
    {
        Line += pName;
    }
    else if (bSmallAsNumber)
    {
        AppendNumber(Line, "%" PRIu32, nValue);
    }
    else
    {
        AppendNumber(Line, "0x%04" PRIX32, nValue);
    }
}

template <class T> void AppendList(std::string& Line, T const* pValues, int32_t nCount, char const* pFormat)
{
    Line += '[';
    for (int32_t i = 0; i < nCount; ++i)
    {
        if (i != 0)
        {
            Line += ", ";
        }
        AppendNumber(Line, pFormat, pValues[i]);
    }
    Line += ']';
}

// Writes the arguments of one call, each as its format letter says.
class CArgumentWriter
{
public:
    CArgumentWriter(std::string& Line, char const* pFormat) : m_Line(Line), m_pFormat(pFormat) {}

    template <class T> void operator()(T const& Value)
    {
        // Each argument takes the letter at its position; past the end of the string the letter is
        // 'i', a signed integer.
        char const cFormat = m_pFormat[m_nIndex] != '\0' ? m_pFormat[m_nIndex] : 'i';
        if (m_nIndex++ != 0)
        {
            m_Line += ", ";
        }
        // Pointers and values take separate writers, so WriteValue never sees a pointer type.
        if constexpr (std::is_pointer_v<T>)
        {
            WritePointer(cFormat, Value);
        }
        else
        {
            WriteValue(cFormat, Value);
        }
    }

private:
    template <class T> void WriteValue(char cFormat, T Value)
    {
        switch (cFormat)
        {
        case 'e':
        case 'E':
            // Kept so that a following 'v' pointer knows how many floats it holds.
            m_nLastEnum = static_cast<uint32_t>(Value);
            AppendEnum(m_Line, m_nLastEnum, cFormat == 'E');
            break;
        case 'P':
            if (static_cast<uint32_t>(Value) < std::size(kPrimitiveNames))
            {
                m_Line += kPrimitiveNames[static_cast<uint32_t>(Value)];
            }
            else
            {
                AppendEnum(m_Line, static_cast<uint32_t>(Value), false);
            }
            break;
        case 'B':
            // Blend factors 0 and 1 get names the enum table would not give, since it skips values
            // below 0x100.
            if (static_cast<uint32_t>(Value) <= 1)
            {
                m_Line += Value == 0 ? "GL_ZERO" : "GL_ONE";
            }
            else
            {
                AppendEnum(m_Line, static_cast<uint32_t>(Value), false);
            }
            break;
        case 'b':
            m_Line += Value != 0 ? "GL_TRUE" : "GL_FALSE";
            break;
        case 'x':
            AppendNumber(m_Line, "0x%" PRIX64, static_cast<uint64_t>(Value));
            break;
        case 'f':
        case 'd':
            AppendNumber(m_Line, "%g", static_cast<double>(Value));
            break;
        case 'u':
            AppendNumber(m_Line, "%" PRIu64, static_cast<uint64_t>(Value));
            break;
        default:
            // Kept as the element count of a following 'U', 'I', 'W' to 'Z' or 'M' pointer.
            m_nLastInt = static_cast<int64_t>(Value);
            AppendNumber(m_Line, "%" PRId64, m_nLastInt);
            break;
        }
    }

    void WritePointer(char cFormat, void const* pValue)
    {
        // Null prints as 0 whatever the letter.
        if (pValue == nullptr)
        {
            m_Line += "0";
            return;
        }
        switch (cFormat)
        {
        case 'o':
            m_Line += "out";
            break;
        case 'm':
            AppendList(m_Line, static_cast<GLfloat const*>(pValue), 16, "%g");
            break;
        case '4':
            AppendList(m_Line, static_cast<GLfloat const*>(pValue), 4, "%g");
            break;
        case 'D':
            AppendList(m_Line, static_cast<GLdouble const*>(pValue), 4, "%g");
            break;
        case 'v':
            // glLightfv(GL_LIGHT0, GL_POSITION, p) with letters "eev" prints four floats, since
            // the last enum was GL_POSITION.
            AppendList(m_Line, static_cast<GLfloat const*>(pValue), VectorCount(m_nLastEnum), "%g");
            break;
        case 'U':
            AppendList(m_Line, static_cast<GLuint const*>(pValue),
                       static_cast<int32_t>(std::clamp<int64_t>(m_nLastInt, 0, 64)), "%u");
            break;
        case 's':
            m_Line += '"';
            // 's' prints the characters up to the terminator, so the pointer must lead to a
            // terminated string.
            m_Line += static_cast<char const*>(pValue);
            m_Line += '"';
            break;
        case 'I':
            AppendList(m_Line, static_cast<GLint const*>(pValue),
                       static_cast<int32_t>(std::clamp<int64_t>(m_nLastInt, 0, 64)), "%d");
            break;
        case 'W':
        case 'X':
        case 'Y':
        case 'Z':
        case 'M':
        {
            // Floats per element: 'W' 1, 'X' 2, 'Y' 3, 'Z' 4, 'M' 16; 10 elements with 'Y' print
            // 30 floats, and the total is clamped to 0..256.
            int64_t const nPer = cFormat == 'M' ? 16 : cFormat - 'W' + 1;
            AppendList(m_Line, static_cast<GLfloat const*>(pValue),
                       static_cast<int32_t>(std::clamp<int64_t>(m_nLastInt * nPer, 0, 256)), "%g");
            break;
        }
        default:
        {
            // Offsets into a bound buffer object are small numbers; memory
            // addresses differ from run to run and are not written.
            uintptr_t const nAddress = reinterpret_cast<uintptr_t>(pValue);
            if (nAddress < 0x10000)
            {
                AppendNumber(m_Line, "%" PRIuPTR, nAddress);
            }
            else
            {
                m_Line += "ptr";
            }
            break;
        }
        }
    }

    std::string& m_Line;
    char const* m_pFormat;
    size_t m_nIndex = 0;
    uint32_t m_nLastEnum = 0;
    int64_t m_nLastInt = 0;
};

template <class Tuple> void RecordCall(char const* pName, char const* pFormat, Tuple const& Arguments)
{
    // Reached only through the recording table, so gActive is set.
    CGLRecording* const pRecording = gActive;
    if (!pRecording->KeepsLines())
    {
        // Without kept lines an empty line still goes to Add so that the call is counted, and no
        // text is built.
        pRecording->Add(std::string());
        return;
    }
    std::string Line(pName);
    Line += '(';
    CArgumentWriter Writer(Line, pFormat);
    // Writes the arguments in order, each through the same writer, so its position and its last
    // enum and integer carry over.
    std::apply([&](auto const&... Values) { (Writer(Values), ...); }, Arguments);
    Line += ')';
    pRecording->Add(std::move(Line));
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Entry points the system does not have do nothing.
#define GL_FUNCTION(Result, Name, Parameters, Arguments, Format) \
    Result Missing_##Name Parameters { return Zero<Result>(); }
#include "shell/d3d9/glfunctions.inc"
#undef GL_FUNCTION
#pragma GCC diagnostic pop

// Any name that answers null gets its Missing_ stub, so no entry of gSystem is null once this has
// run.
void LoadSystemTable()
{
#define GL_FUNCTION(Result, Name, Parameters, Arguments, Format)                                              \
    gSystem.Name = reinterpret_cast<Result(*) Parameters>(                                                     \
        glXGetProcAddressARB(reinterpret_cast<GLubyte const*>("gl" #Name)));                                \
    if (gSystem.Name == nullptr)                                                                               \
    {                                                                                                          \
        gSystem.Name = Missing_##Name;                                                                         \
    }
#include "shell/d3d9/glfunctions.inc"
#undef GL_FUNCTION
    gSystemLoaded = true;
}

// The first call through the start table looks the system's entry points up.
#define GL_FUNCTION(Result, Name, Parameters, Arguments, Format) \
    Result Load_##Name Parameters                                 \
    {                                                             \
        gGL = GetSystemGLTable();                                 \
        return gGL.Name Arguments;                                \
    }
#include "shell/d3d9/glfunctions.inc"
#undef GL_FUNCTION

// constexpr so that gGL can be constinit: code running during the static initialisation of other
// files already finds these loaders rather than null pointers.
constexpr SGLTable MakeStartTable()
{
    SGLTable Table{};
#define GL_FUNCTION(Result, Name, Parameters, Arguments, Format) Table.Name = Load_##Name;
#include "shell/d3d9/glfunctions.inc"
#undef GL_FUNCTION
    return Table;
}

// Each recorded call writes its line first, then answers from the active recording's card when it
// has one, otherwise from the system table, not from the table saved when the recording began.
#define GL_FUNCTION(Result, Name, Parameters, Arguments, Format)                \
    Result Record_##Name Parameters                                             \
    {                                                                           \
        RecordCall("gl" #Name, Format, std::forward_as_tuple Arguments);        \
        if (CGLCard* const pCard = gActive->GetCard())                          \
        {                                                                       \
            return pCard->Name Arguments;                                       \
        }                                                                       \
        return GetSystemGLTable().Name Arguments;                               \
    }
#include "shell/d3d9/glfunctions.inc"
#undef GL_FUNCTION

// Built afresh for each recording; every entry is a Record_ function.
SGLTable MakeRecordingTable()
{
    SGLTable Table;
#define GL_FUNCTION(Result, Name, Parameters, Arguments, Format) Table.Name = Record_##Name;
#include "shell/d3d9/glfunctions.inc"
#undef GL_FUNCTION
    return Table;
}
} // namespace

// Starts at the Load_ functions: the first call through any entry replaces the whole table with
// the system's and then makes the call, so later calls go straight to the driver; a recording
// started before then saves and later restores the loaders.
constinit SGLTable gGL = MakeStartTable();

SGLTable const& GetSystemGLTable()
{
    // Loaders, recordings and other callers all trigger the one load here.
    if (!gSystemLoaded)
    {
        LoadSystemTable();
    }
    return gSystem;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Every card function answers 0, null or nothing; a derived card overrides only the queries it
// needs to answer.
#define GL_FUNCTION(Result, Name, Parameters, Arguments, Format) \
    Result CGLCard::Name Parameters { return Zero<Result>(); }
#include "shell/d3d9/glfunctions.inc"
#undef GL_FUNCTION
#pragma GCC diagnostic pop

char const* GLEnumName(uint32_t nValue)
{
    auto const* const pEnd = std::end(kEnumNames);
    auto const* const pFound = std::lower_bound(std::begin(kEnumNames), pEnd, nValue,
                                                [](SEnumName const& Entry, uint32_t n) { return Entry.m_nValue < n; });
    // lower_bound finds the first entry not below nValue; only an exact match gives a name,
    // otherwise null.
    return pFound != pEnd && pFound->m_nValue == nValue ? pFound->m_pName : nullptr;
}

// Saves the table and recording in force, then installs itself. Recordings must end in reverse
// order of starting, since each destructor restores exactly what its constructor saw.
CGLRecording::CGLRecording(CGLCard* pCard) : m_pCard(pCard), m_Previous(gGL), m_pPreviousRecording(gActive)
{
    gActive = this;
    gGL = MakeRecordingTable();
}

CGLRecording::~CGLRecording()
{
    gGL = m_Previous;
    gActive = m_pPreviousRecording;
}

CGLRecording* CGLRecording::GetActive()
{
    return gActive;
}

void CGLRecording::Add(std::string&& Line)
{
    // Every call is counted, whether lines are kept or not.
    ++m_nCalls;
    if (m_bKeepLines)
    {
        m_Lines.push_back(std::move(Line));
    }
}

int32_t CGLRecording::Count(char const* pCallName) const
{
    // The '(' keeps "glEnable" from matching "glEnableClientState(" lines.
    std::string const Prefix = std::string(pCallName) + "(";
    return static_cast<int32_t>(std::count_if(m_Lines.begin(), m_Lines.end(),
                                              [&](std::string const& Line) { return Line.starts_with(Prefix); }));
}

bool CGLRecording::Contains(std::string const& Line) const
{
    return std::find(m_Lines.begin(), m_Lines.end(), Line) != m_Lines.end();
}

std::vector<std::string> CGLRecording::From(std::string const& Prefix) const
{
    auto const Found = std::find_if(m_Lines.begin(), m_Lines.end(),
                                    [&](std::string const& Line) { return Line.starts_with(Prefix); });
    // From the first match to the end; no match gives an empty vector.
    return std::vector<std::string>(Found, m_Lines.end());
}

std::string CGLRecording::Text() const
{
    std::string Text;
    for (std::string const& Line : m_Lines)
    {
        Text += Line;
        Text += '\n';
    }
    return Text;
}
} // namespace Mvask
