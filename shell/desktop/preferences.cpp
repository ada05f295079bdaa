// The shell's settings: the user's preferences, then the data folder's defaults, then the caller's default.
#include "shell/desktop/preferences.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <climits>
#include <memory>

#include "shell/desktop/kitlog.h"
#include "shell/desktop/paths.h"
#include "shell/desktop/prefsfile.h"

namespace Mvask
{
namespace
{
constexpr char USER_FILE[] = "preferences.txt";
constexpr char DEFAULTS_FILE[] = "defaults.txt";
// Room for any int32_t in decimal with its sign and the terminating NUL: "-2147483648" needs 12
// bytes.
constexpr size_t NUMBER_BUFFER = 20;

// Warnings of this unit, such as missing keys, are silent unless the preferences lower its level
// below LEVEL_ERROR.
Logging preferencesLog("code", "preferences.cpp", Logging::LEVEL_ERROR);

std::string JoinPath(std::string const& Folder, char const* pName)
{
    // Adds '/' only between a non-empty folder that lacks one and the name.
    return (Folder.empty() || Folder.back() == '/') ? Folder + pName : Folder + "/" + pName;
}

std::unique_ptr<Prefs>& Instance()
{
    // The reader lives until Reset or the end of the program.
    static std::unique_ptr<Prefs> _pPrefs;
    return _pPrefs;
}

void CopyOut(char* pBuffer, int32_t nRoom, std::string const& Value)
{
    if (pBuffer == nullptr || nRoom <= 0)
    {
        return;
    }
    // Copies at most nRoom - 1 bytes and always terminates: a room of 4 and "hello" give "hel".
    size_t const nCopied = std::min(Value.size(), static_cast<size_t>(nRoom) - 1);
    std::memcpy(pBuffer, Value.data(), nCopied);
    pBuffer[nCopied] = '\0';
}
} // namespace

struct Prefs::SFiles
{
    CPrefsFile User;
    CPrefsFile Defaults;
};

Prefs::Prefs() : m_pFiles(std::make_unique<SFiles>()) {}

Prefs::~Prefs() = default;

Prefs& Prefs::me()
{
    std::unique_ptr<Prefs>& pPrefs = Instance();
    if (pPrefs == nullptr)
    {
        pPrefs.reset(new Prefs());
        // The defaults are read before the user's file; both come from the standard folders on
        // first use.
        pPrefs->setDefaultsFilename(resourcesPath() + DEFAULTS_FILE);
        pPrefs->setUserFilename(JoinPath(userDataPath(), USER_FILE));
    }
    return *pPrefs;
}

void Prefs::Reset()
{
    Instance().reset();
    // This unit's own level comes from the files read next.
    preferencesLog.Reset();
}

void Prefs::setDefaultsFilename(std::string const& Path)
{
    m_DefaultsFilename = Path;
    if (!m_pFiles->Defaults.Load(Path) && !m_pFiles->Defaults.IsEmpty())
    {
        preferencesLog.warn("Parts of %s could not be read and were skipped", Path.c_str());
    }
}

void Prefs::setUserFilename(std::string const& Path)
{
    m_UserFilename = Path;
    if (!m_pFiles->User.Load(Path) && !m_pFiles->User.IsEmpty())
    {
        preferencesLog.warn("Parts of %s could not be read and were skipped", Path.c_str());
    }
}

bool Prefs::get(char const* pSection, char const* pKey, char* pBuffer, int32_t& Length, char const* pDefault,
                bool bUseDefaults)
{
    std::string const Section = pSection != nullptr ? pSection : "";
    std::string const Key = pKey != nullptr ? pKey : "";
    // The room is kept before Length is replaced by the value's full length, which may exceed the
    // room, so a caller can see that the copy was cut.
    int32_t const nRoom = Length;
    if (std::string const* pValue = m_pFiles->User.FindValue(Section, Key))
    {
        CopyOut(pBuffer, nRoom, *pValue);
        Length = static_cast<int32_t>(pValue->size());
        return false;
    }
    if (bUseDefaults)
    {
        if (std::string const* pValue = m_pFiles->Defaults.FindValue(Section, Key))
        {
            CopyOut(pBuffer, nRoom, *pValue);
            Length = static_cast<int32_t>(pValue->size());
            return true;
        }
    }
    // Reached when neither file holds the key or the defaults were not asked for.
    preferencesLog.warn(RegException());
    std::string const Default = pDefault != nullptr ? pDefault : "";
    // With a null default the buffer is left as it was and Length becomes 0.
    if (pDefault != nullptr)
    {
        CopyOut(pBuffer, nRoom, Default);
    }
    Length = static_cast<int32_t>(Default.size());
    return true;
}

bool Prefs::get(char const* pSection, char const* pKey, int32_t& Value, int32_t nDefault, bool bUseDefaults)
{
    char Buffer[NUMBER_BUFFER];
    // The buffer starts with the default number; passing a null default leaves it there when the
    // key is missing, so the default is then read back.
    std::snprintf(Buffer, sizeof(Buffer), "%d", nDefault);
    int32_t nLength = static_cast<int32_t>(sizeof(Buffer));
    bool const bResult = get(pSection, pKey, Buffer, nLength, nullptr, bUseDefaults);
    // Leading digits only, held within 32 bits: atoi of a huge number is undefined.
    char* pEnd = nullptr;
    // strtoll stops at the first non-digit: "12abc" gives 12 and "abc" gives 0; a value beyond 32
    // bits is pinned to INT32_MIN or INT32_MAX, and a value longer than 19 characters is cut by
    // the copy.
    long long const nRead = std::strtoll(Buffer, &pEnd, 10);
    Value = static_cast<int32_t>(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, nRead)));
    return bResult;
}

bool Prefs::hasUserValue(char const* pSection, char const* pKey) const
{
    return m_pFiles->User.FindValue(pSection != nullptr ? pSection : "", pKey != nullptr ? pKey : "") != nullptr;
}

std::string Prefs::getUserValue(char const* pSection, char const* pKey, std::string const& Default) const
{
    std::string const* const pValue =
        m_pFiles->User.FindValue(pSection != nullptr ? pSection : "", pKey != nullptr ? pKey : "");
    return pValue != nullptr ? *pValue : Default;
}

void Prefs::setUserValue(char const* pSection, char const* pKey, std::string const& Value)
{
    // Changes only the reader's memory; save() writes it out.
    m_pFiles->User.SetValue(pSection != nullptr ? pSection : "", pKey != nullptr ? pKey : "", Value);
}

bool Prefs::save()
{
    // An empty user filename counts as a failure.
    if (m_UserFilename.empty() || !m_pFiles->User.Save(m_UserFilename))
    {
        preferencesLog.error("The preferences could not be written to %s", m_UserFilename.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> Prefs::getDefaultsList(char const* pSection) const
{
    SPrefsSection const* const pFound = m_pFiles->Defaults.FindSection(pSection != nullptr ? pSection : "");
    // Returns a copy of the items, empty when the defaults have no such section.
    return pFound != nullptr ? pFound->Items : std::vector<std::string>();
}
} // namespace Mvask
