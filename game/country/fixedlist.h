// Lists of fixed-point values in the country's save block, exact in both forms.
#pragma once

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"

class CReader;
class CWriter;

// The text form writes the decimals; the binary form the raw thousandths as
// integers, which a list of float tokens could not carry exactly.
void WriteFixedList(CWriter& writer, int key, CArray<CFixedPoint> const& values);
// Overwrites the existing entries in order; surplus values are dropped and
// missing ones leave their entry. A value that is not a list is recorded as malformed.
void ReadFixedListInto(CReader& reader, CArray<CFixedPoint>& values);
// Reads the whole list, growing the array.
void ReadFixedList(CReader& reader, CArray<CFixedPoint>& values);
