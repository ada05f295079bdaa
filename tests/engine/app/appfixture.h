// Helpers of the application tests: a reader over text in memory and a log recorder.
#pragma once

#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/text.h"

namespace appfixture
{
using support::CLogRecorder;
using support::SLoggedLine;
using support::TextOf;

// A reader over text held in memory; the text lives as long as the reader.
using CTextReader = support::CMemoryReader;
} // namespace appfixture
