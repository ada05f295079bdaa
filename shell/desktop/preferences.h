// The shell's settings: the user's preferences, then the data folder's defaults, then the caller's default.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Mvask
{
// Looks a key of a section up first in the user's preferences
// ("preferences.txt" in the user's data folder), then, when asked, in
// "defaults.txt" of the data folder, and last takes the caller's default.
// The user's preferences also keep the user defaults of the launch dialog.
class Prefs
{
public:
    // The reader, made on first use from the standard files.
    static Prefs& me();
    // Forgets the reader; the next me() reads the files again, and this
    // unit's logger reads its level again.
    static void Reset();

    // Reads the defaults from this file instead (missing: none).
    void setDefaultsFilename(std::string const& Path);
    // Reads and writes the user's preferences in this file instead.
    void setUserFilename(std::string const& Path);
    std::string const& getUserFilename() const { return m_UserFilename; }

    // The text form. The buffer may be null; Length is in and out: the room
    // in the buffer, then the value's length. False when the value came from
    // the user's preferences, true when from the defaults or the default text
    // (a missing key is logged as a warning of this unit).
    bool get(char const* pSection, char const* pKey, char* pBuffer, int32_t& Length, char const* pDefault,
             bool bUseDefaults);
    // The number form: the leading digits of the value (atoi), the default
    // number when the key is missing, 0 for a value without digits.
    bool get(char const* pSection, char const* pKey, int32_t& Value, int32_t nDefault, bool bUseDefaults);

    // The user's side: a value of the user's preferences, written by save().
    bool hasUserValue(char const* pSection, char const* pKey) const;
    std::string getUserValue(char const* pSection, char const* pKey, std::string const& Default) const;
    void setUserValue(char const* pSection, char const* pKey, std::string const& Value);
    // Writes the user's preferences; false (logged) when that failed.
    bool save();

    // The items of a list section of the defaults ("dataDirs").
    std::vector<std::string> getDefaultsList(char const* pSection) const;

    ~Prefs();
    Prefs(Prefs const&) = delete;
    Prefs& operator=(Prefs const&) = delete;

private:
    Prefs();

    struct SFiles;
    std::string m_UserFilename;
    std::string m_DefaultsFilename;
    std::unique_ptr<SFiles> m_pFiles;
};
} // namespace Mvask
