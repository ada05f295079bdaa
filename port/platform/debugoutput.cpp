// The debugger output channel: the standard error stream unless redirected.
#include "port/platform/debugoutput.h"

#include <atomic>
#include <cstdio>

namespace
{
void WriteToStandardError(char const* text)
{
    std::fputs(text, stderr);
}

std::atomic<DebugOutputSink> s_Sink{&WriteToStandardError};
}

void OutputDebugStringA(char const* text)
{
    if (text == nullptr)
    {
        return;
    }
    s_Sink.load()(text);
}

void SetDebugOutputSink(DebugOutputSink sink)
{
    s_Sink.store(sink != nullptr ? sink : &WriteToStandardError);
}
