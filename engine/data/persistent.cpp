// Persistent objects: the base of everything read from data files, written to saves or sent as commands, and the factories of mixed collections.
#include "engine/data/persistent.h"

#include <ostream>

#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"

namespace
{
// The error line names this source and line, whatever the build's own file names.
char const PERSISTENT_LOG_SOURCE[] = "persistent";
unsigned int const PERSISTENT_LOG_LINE = 54;

// The objects reading on this thread, each a level of the stack deeper.
thread_local int32_t s_nReadNesting = 0;

class CReadNestingGuard
{
public:
    CReadNestingGuard() { ++s_nReadNesting; }
    ~CReadNestingGuard() { --s_nReadNesting; }
    CReadNestingGuard(CReadNestingGuard const&) = delete;
    CReadNestingGuard& operator=(CReadNestingGuard const&) = delete;

    bool IsTooDeep() const { return s_nReadNesting > CPersistent::MAX_READ_NESTING; }
};
} // namespace

CPersistent::~CPersistent() = default;

void CPersistent::Write(CWriter& Writer) const
{
    Writer.WriteStartList();
    WriteMembers(Writer);
    Writer.WriteEndList();
}

void CPersistent::WriteMembers(CWriter& /*Writer*/) const
{
}

void CPersistent::Read(CReader& Reader)
{
    CReadNestingGuard const Guard;
    if (Guard.IsTooDeep())
    {
        // The skip goes without recursion, however deep the rest is nested.
        Reader.ReportUnexpected();
        return;
    }
    while (!Reader.IsAtListEnd())
    {
        Reader.ReadSimpleStatement();
        ReadMember(Reader, Reader.GetKey().GetType());
    }
    // The closing brace of the block, or nothing at the end of input.
    Reader.ReadToken();
    if (Reader.IsOk())
    {
        InitPostRead();
        return;
    }
    Log(PERSISTENT_LOG_SOURCE, PERSISTENT_LOG_LINE, KorvenhaldError.GetKey())
        << "Error: \"" << Reader.GetErrors() << "\" in file: \"" << Reader.GetFileName() << "\"." << std::endl;
}

void CPersistent::ReadMember(CReader& Reader, int /*nKey*/)
{
    Reader.ReportUnexpected();
}

void CPersistent::InitPostRead()
{
}

CFactory::~CFactory() = default;

std::unique_ptr<CPersistent> CFactory::Create(CReader& Reader, int /*nKey*/)
{
    Reader.ReportUnexpected();
    return nullptr;
}

std::unique_ptr<CPersistent> CFactory::Create(CReader& Reader, int /*nKey*/,
                                              CValueAssociativeArray<CString, void*> const& /*Context*/)
{
    Reader.ReportUnexpected();
    return nullptr;
}
