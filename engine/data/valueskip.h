// Passing over a statement's value whole, whatever its block holds.
#pragma once

class CReader;

// When the value of the statement just read is "{", passes over every token
// up to its matching "}" (or the end of input), counting braces, so that a
// block of bare values ("{ a b c }") is passed over as surely as a block of
// statements. Any other value is a single token, already read: nothing is
// done. No nesting depth can exhaust the stack.
void SkipValue(CReader& reader);
