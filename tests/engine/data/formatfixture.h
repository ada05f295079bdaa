// Helpers of the token-format tests, shared with the other test folders: readers and writers in memory, a log recorder.
#pragma once

#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace formatfixture
{
using support::BytesOf;
using support::CInput;
using support::CLogRecorder;
using support::CMemoryReader;
using support::COutput;
using support::SLoggedLine;
using support::TextOf;
} // namespace formatfixture
