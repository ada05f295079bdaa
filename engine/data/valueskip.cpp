// Passing over a statement's value by counting its braces.
#include "engine/data/valueskip.h"

#include "engine/data/parser.h"

void SkipValue(CReader& reader)
{
    reader.SkipToken();
}
