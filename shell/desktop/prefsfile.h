// The preference files' text form: sections of quoted or bare keys and values, and lists.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One section: its key-value pairs and its bare items (a list such as "dataDirs").
struct SPrefsSection
{
    std::map<std::string, std::string> Values;
    std::vector<std::string> Items;
};

// The whole file:
//     # a comment to the end of the line
//     logging = {
//         default = 1
//         "gamewindow.cpp" = 4
//     }
//     dataDirs = { "logs" "saves" }
// Words end at blanks, '=', braces, '"' and '#'; quoted texts run to the next
// '"' and may hold anything else (the bytes are kept as they are).
class CPrefsFile
{
public:
    // Files larger than this are not read.
    static constexpr int64_t MAX_FILE_SIZE = 1024 * 1024;
    // Keys, values and section names longer than this are cut.
    static constexpr size_t MAX_TEXT_LENGTH = 4096;

    // Reads the text; what it cannot make sense of is skipped (a nested
    // block, a key without a value, a stray brace), the rest is kept. False
    // when anything had to be skipped.
    bool Parse(std::string const& Text);
    // Reads the file; false (and nothing kept) when it cannot be read or is
    // too large, false with what was read when parts had to be skipped.
    bool Load(std::string const& Path);
    // Writes every section; keys and values quoted. False when writing failed.
    bool Save(std::string const& Path) const;
    std::string Format() const;

    SPrefsSection const* FindSection(std::string const& Name) const;
    // The value of the key in the section, or null.
    std::string const* FindValue(std::string const& Section, std::string const& Key) const;
    // Stores the value; quotes and line ends in the texts become blanks, so
    // that what is written reads back as itself.
    void SetValue(std::string const& Section, std::string const& Key, std::string const& Value);
    void Clear() { m_Sections.clear(); }
    bool IsEmpty() const { return m_Sections.empty(); }

private:
    std::map<std::string, SPrefsSection> m_Sections;
};
