// Lists of fixed-point values in the country's save block, exact in both forms.
#include "game/country/fixedlist.h"

#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"

void WriteFixedList(CWriter& writer, int key, CArray<CFixedPoint> const& values)
{
    // The text form writes the fixed-point values as decimals, and the binary form writes each
    // value's underlying integer instead.
    if (!writer.IsBinary())
    {
        writer.WriteUniformWithSpace(key, values);
        return;
    }
    CArray<int> raw;
    raw.reserve(values.size());
    for (CFixedPoint const value : values)
    {
        // The underlying integer is narrowed to int, and ReadFixedList restores it with
        // SetUnderlyingValue, so the value comes back unchanged.
        raw.push_back(static_cast<int>(value.GetUnderlyingValue()));
    }
    writer.WriteUniformWithSpace(key, raw);
}

void ReadFixedList(CReader& reader, CArray<CFixedPoint>& values)
{
    // The value must open a list; anything else is reported and leaves the array unchanged.
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        return;
    }
    if (!reader.IsBinary())
    {
        reader.ReadUniform(values);
        return;
    }
    CArray<int> raw;
    reader.Read(raw);
    // Read values are appended after whatever the array already holds, because the array is not
    // cleared first.
    for (int const value : raw)
    {
        CFixedPoint fixedValue;
        fixedValue.SetUnderlyingValue(static_cast<int32_t>(value));
        values.push_back(fixedValue);
    }
}

void ReadFixedListInto(CReader& reader, CArray<CFixedPoint>& values)
{
    // A temporary keeps the target's size: 16 values read into a 14-entry table copy the first 14,
    // and 10 values leave entries 10 to 13 as they were.
    CArray<CFixedPoint> read;
    ReadFixedList(reader, read);
    for (size_t index = 0; index < read.size() && index < values.size(); ++index)
    {
        values[index] = read[index];
    }
}
