// The debugger output channel of the Win32 layer.
#pragma once

// Receives one text handed to OutputDebugStringA.
using DebugOutputSink = void (*)(char const* text);

// Hands the text to the debug output: by default the standard error stream.
// A null text is ignored.
void OutputDebugStringA(char const* text);

// Redirects the debug output (tests capture it); null restores the default.
void SetDebugOutputSink(DebugOutputSink sink);
