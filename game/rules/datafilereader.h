// CDataFileReader: the reader of one of the game's data files, which reports every mistake it met in the log.
#pragma once

#include "engine/core/text.h"
#include "engine/data/parser.h"

// Reads a text data file (rules, country, history, event files) like any
// reader; when it is done, each error it recorded is logged once in the
// game's error category with the file and its line, so that no mistake in the
// data passes without a line, however the file's reader went on.
class CDataFileReader : public CReader
{
public:
    // Opens the file as the text lexer does (a missing file raises its file exception).
    explicit CDataFileReader(CString const& path);
    ~CDataFileReader() override;
};
