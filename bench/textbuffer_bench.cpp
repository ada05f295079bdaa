// Word movement and wrapping of the edit-box text buffer over a long unbroken word, in a box wider than a
// character and in one narrower than a character.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/graphics/font.h"
#include "engine/text/clipboard.h"
#include "engine/text/textbuffer.h"

namespace
{
constexpr int32_t CHARACTER_WIDTH = 10;
constexpr int32_t LINE_HEIGHT = 16;
constexpr std::size_t WORD_LENGTH = 2000;

// Every character as wide as the next; a text with line ends measures its widest line.
class CFixedWidthBenchFont : public CFont
{
public:
    CString GetName() const override { return "BENCH"; }
    int32_t GetWidthOfString(CString const& Text) const override
    {
        std::string const text = Text.GetString();
        std::size_t widest = 0;
        std::size_t start = 0;
        for (;;)
        {
            std::size_t const end = text.find('\n', start);
            std::size_t const stop = end == std::string::npos ? text.size() : end;
            widest = std::max(widest, stop - start);
            if (end == std::string::npos)
            {
                break;
            }
            start = end + 1;
        }
        return static_cast<int32_t>(widest) * CHARACTER_WIDTH;
    }
    int32_t GetHeight() const override { return LINE_HEIGHT; }
};

CString LongWord()
{
    std::string word;
    for (std::size_t i = 0; i < WORD_LENGTH; ++i)
    {
        word += static_cast<char>('a' + i % 26);
    }
    return CString(word);
}

// Ctrl+Left from the end of a text that is one long word: the cursor climbs every wrapped row to the
// start. The text was just typed, as it would be before the key is pressed. The argument is the box width.
void BM_TextBufferWordLeftOverLongWord(benchmark::State& state)
{
    CFixedWidthBenchFont font;
    CClipboard clipboard;
    CTextBuffer buffer(clipboard, &font);
    buffer.SetPixelSize(static_cast<int>(state.range(0)), 2000);
    buffer.SetString(LongWord());
    for (auto _ : state)
    {
        state.PauseTiming();
        buffer.MoveToEndOfBuffer();
        state.ResumeTiming();
        buffer.MoveWordLeft();
        CCursorPosition const cursor = buffer.GetCursorPosition();
        benchmark::DoNotOptimize(cursor);
        if (cursor != CCursorPosition(0, 0))
        {
            state.SkipWithError("Ctrl+Left stopped before the start of the word");
            break;
        }
    }
}
BENCHMARK(BM_TextBufferWordLeftOverLongWord)->Arg(200)->Arg(0)->Unit(benchmark::kMillisecond);

// Wrapping the long word alone, as every layout query must once the text or the size changed.
void BM_TextBufferWrapLongWord(benchmark::State& state)
{
    CFixedWidthBenchFont font;
    CClipboard clipboard;
    CTextBuffer buffer(clipboard, &font);
    buffer.SetPixelSize(static_cast<int>(state.range(0)), 2000);
    CString const word = LongWord();
    for (auto _ : state)
    {
        CArray<CRow> const rows = buffer.GetWrappedTextAsRows(word);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_TextBufferWrapLongWord)->Arg(200)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace
