// The saved games of the game setup screen: their headers, checksums and the names of received saves.
#include "views/frontend/setupsaves.h"

#include <array>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/text.h"
#include "engine/data/blob.h"
#include "views/ingame/savegames.h"

namespace
{
// The reflected CRC-32 table of the polynomial 0xEDB88320.
std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        // Each entry is its byte run through eight shift rounds, XORing the polynomial whenever a
        // set low bit falls out; entry 0 stays 0.
        uint32_t c = n;
        for (int32_t k = 0; k < 8; ++k)
        {
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}

// Reads the statements of a save's text: "key = value", the value a word or a quoted text.
class CHeaderReader
{
public:
    // Only the first HEADER_BYTES bytes are kept, so a header longer than that is parsed only up
    // to the cut.
    explicit CHeaderReader(std::string const& bytes) : m_Bytes(bytes.substr(0, setupsaves::HEADER_BYTES)) {}

    // The next statement; false when the text ends or is not a statement.
    bool Next(std::string& key, std::string& value)
    {
        key = Word();
        // Word() is called twice here, once for the key and once for the "=" that must follow; a
        // key followed by anything else ends the reading.
        if (key.empty() || Word() != "=")
        {
            return false;
        }
        // An empty value fails the statement even after key and "=" were read; this covers the end
        // of the text, an unclosed quote and an empty quoted text "".
        value = Word();
        return !value.empty();
    }

private:
    std::string Word()
    {
        while (m_nAt < m_Bytes.size() && std::isspace(static_cast<unsigned char>(m_Bytes[m_nAt])) != 0)
        {
            ++m_nAt;
        }
        if (m_nAt >= m_Bytes.size())
        {
            return std::string();
        }
        if (m_Bytes[m_nAt] == '"')
        {
            // A quoted word runs to the next quote, with no escapes; without a closing quote the
            // rest of the text is skipped and an empty word returned.
            size_t const end = m_Bytes.find('"', m_nAt + 1);
            if (end == std::string::npos)
            {
                m_nAt = m_Bytes.size();
                return std::string();
            }
            std::string quoted = m_Bytes.substr(m_nAt + 1, end - m_nAt - 1);
            m_nAt = end + 1;
            return quoted;
        }
        // "=" is a word of its own, so "key=value" splits into three words just as "key = value"
        // does.
        if (m_Bytes[m_nAt] == '=')
        {
            ++m_nAt;
            return "=";
        }
        size_t const start = m_nAt;
        // A plain word stops at whitespace, "=" or a quote; a byte that is neither printable nor
        // whitespace gives an empty word without moving on, which ends the reading.
        while (m_nAt < m_Bytes.size() && std::isgraph(static_cast<unsigned char>(m_Bytes[m_nAt])) != 0 &&
               m_Bytes[m_nAt] != '=' && m_Bytes[m_nAt] != '"')
        {
            ++m_nAt;
        }
        return m_Bytes.substr(start, m_nAt - start);
    }

    std::string m_Bytes;
    size_t m_nAt = 0;
};

bool IsDateText(std::string const& text)
{
    // year.month.day, each part digits, at most 12 characters.
    int32_t dots = 0;
    // Any character other than a digit or a dot rejects the text at once.
    for (char c : text)
    {
        dots += c == '.' ? 1 : 0;
        if (c != '.' && std::isdigit(static_cast<unsigned char>(c)) == 0)
        {
            return false;
        }
    }
    // Exactly two dots, none at either end and none adjacent, within 12 characters: "1444.11.11"
    // passes, while "1444..11" and ".1.1" fail; empty text fails on the dot count before front()
    // is read.
    return dots == 2 && text.size() <= 12 && text.front() != '.' && text.back() != '.' &&
           text.find("..") == std::string::npos;
}
} // namespace

std::string setupsaves::SaveFolder(std::string const& modName)
{
    // Without a mod this is the plain save folder; with one it is the save folder under
    // "mod/<name>/".
    return modName.empty() ? std::string(SAVE_FOLDER) : "mod/" + modName + "/" + SAVE_FOLDER;
}

std::vector<std::string> setupsaves::ListSaveFiles(std::string const& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // An empty folder means the working directory; a folder that cannot be opened gives an empty
    // list.
    std::filesystem::directory_iterator entries(folder.empty() ? std::string(".") : folder, error);
    if (error)
    {
        return names;
    }
    for (std::filesystem::directory_entry const& entry : entries)
    {
        std::string const file = entry.path().filename().string();
        // Only the last three characters are compared, case-sensitively; an entry whose type check
        // fails is skipped.
        if (entry.is_regular_file(error) && file.size() >= 3 && file.compare(file.size() - 3, 3, "rz5") == 0)
        {
            names.push_back(file);
        }
    }
    // Sorted by name, so the order does not depend on the directory's iteration order.
    std::sort(names.begin(), names.end());
    return names;
}

bool setupsaves::DecompressReceivedSave(CBlob const& received, std::string& bytes, uint32_t limit)
{
    bytes.clear();
    CBlob plain;
    // bytes was cleared first, so any failure returns with it empty; an empty blob fails without
    // calling the decompressor.
    if (received.GetSize() == 0 || !CZip::DeCompress(&received, &plain, limit))
    {
        return false;
    }
    // A successful decompression with no output still returns true, with empty bytes.
    if (plain.GetSize() > 0)
    {
        bytes.assign(plain.GetData(), plain.GetSize());
    }
    return true;
}

setupsaves::SSaveHeader setupsaves::ParseSaveHeader(std::string const& bytes)
{
    SSaveHeader header;
    CHeaderReader reader(bytes);
    std::string key;
    std::string value;
    // The first statement's key is not checked: only its value decides whether the save is dated,
    // and with no first statement the header stays empty.
    if (!reader.Next(key, value))
    {
        return header;
    }
    if (IsDateText(value))
    {
        header.m_Date = CRZ5Date(CString(value.c_str()));
        header.m_bDated = true;
    }
    // The country comes only from a second statement keyed "player" with a three-character value;
    // otherwise it stays empty while any date found is kept.
    if (reader.Next(key, value) && key == "player" && value.size() == 3)
    {
        header.m_Country = value;
    }
    return header;
}

setupsaves::SSaveHeader setupsaves::ReadSaveHeader(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        return SSaveHeader();
    }
    // At most HEADER_BYTES are read, and gcount trims the buffer for a shorter file.
    std::string bytes(HEADER_BYTES, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(file.gcount()));
    return ParseSaveHeader(bytes);
}

int32_t setupsaves::SaveChecksum(std::string const& bytes)
{
    static std::array<uint32_t, 256> const table = MakeCrcTable();
    // Starts at all ones, takes one table step per byte and inverts at the end: an empty text
    // gives 0.
    uint32_t crc = 0xFFFFFFFFu;
    for (char c : bytes)
    {
        crc = table[(crc ^ static_cast<uint8_t>(c)) & 0xFFu] ^ (crc >> 8);
    }
    // The unsigned result is reinterpreted as signed, so a value above 0x7FFFFFFF comes out
    // negative.
    return static_cast<int32_t>(crc ^ 0xFFFFFFFFu);
}

int32_t setupsaves::FileChecksum(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        // A file that cannot be opened gives 0, the same as the checksum of an empty file.
        return 0;
    }
    std::string const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return SaveChecksum(bytes);
}

std::string setupsaves::ReceivedSaveName(std::string const& announced,
                                         std::function<bool(std::string const&)> const& differentSaveExists)
{
    // The announced name is cut to MAX_NAME_LENGTH before BaseName is applied to it.
    std::string base = savegames::BaseName(announced.substr(0, MAX_NAME_LENGTH));
    size_t const extension = base.find(savegames::EXTENSION);
    // Everything from the first extension on is dropped; with no extension, npos keeps the whole
    // base.
    base = base.substr(0, extension);
    if (base.empty())
    {
        return std::string();
    }
    for (int32_t number = 1; number <= MAX_NAME_TRIES; ++number)
    {
        // Candidate 1 carries no suffix and later ones are numbered: "game", then "game (2)",
        // "game (3)" and so on, each with the extension.
        std::string const name =
            base + (number == 1 ? std::string() : " (" + std::to_string(number) + ")") + savegames::EXTENSION;
        // Without a checker the first candidate is taken; otherwise the first that the checker
        // does not report as a different save already present.
        if (!differentSaveExists || !differentSaveExists(name))
        {
            return name;
        }
    }
    // Once all MAX_NAME_TRIES candidates are taken, the result is empty, as it is for an empty
    // base.
    return std::string();
}
