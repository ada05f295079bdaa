// The country database: loading countries.txt and country_colors.txt, and finding tags.
#include "game/country/countrydatabase.h"

#include <string>

#include "engine/core/colour.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/system/directorysettings.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/rules/datafilereader.h"
#include "game/world/gamelog.h"

std::unique_ptr<CCountryDataBase> CCountryDataBase::_pInstance;
// Filled by each country statement and kept through Clear, so the names of an earlier load stay
// until UninitialiseInstance. Unknown tags read through GetName and GetAdjective add empty
// entries.
std::map<CString, CString> CCountryDataBase::_I14E_Names;
std::map<CString, CString> CCountryDataBase::_I14E_Adjectives;

namespace
{
char const NO_TAG[] = "---";
// GetTag on these letters yields this id-0 tag, and IsValid treats id 0 and "XXX" as naming no
// country.
char const COUNTRY_DATABASE_UNKNOWN_TAG[] = "XXX";
// A tag's adjective is looked up under its letters plus this suffix, e.g. "ABC_ADJ".
char const ADJECTIVE_SUFFIX[] = "_ADJ";
// Fewer names than this are reported: the unit naming draws from them.
int32_t const MIN_RANDOM_NAMES = 10;

// The text of the key in the current language; the key itself when the tables lack it.
CString LocalisedText(CString const& key)
{
    return CCreateText(__FILE__, __LINE__)(key).GetString();
}

// The three unit colours of one tag in country_colors.txt.
class CUnitColors : public CPersistent
{
public:
    // Maps the key to a slot. An unknown key is reported and its value passed over. A colour is
    // kept only when reading it added no error, so a malformed colour leaves its slot unread.
    void ReadMember(CReader& reader, int key) override
    {
        int32_t slot = -1;
        switch (key)
        {
        case KEYWORD_COLOR1: slot = 0; break;
        case KEYWORD_COLOR2: slot = 1; break;
        case KEYWORD_COLOR3: slot = 2; break;
        default:
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        int32_t const errorsBefore = reader.GetErrorList().GetCount();
        CColor color;
        color.Read(reader);
        if (reader.GetErrorList().GetCount() == errorsBefore)
        {
            m_Colors[slot] = color;
            m_bRead[slot] = true;
        }
    }

    CColor m_Colors[CCountry::NO_OF_UNIT_COLORS];
    // Zero-initialised, so slots the block never names stay false and ReadColors leaves those
    // colours as they were.
    bool m_bRead[CCountry::NO_OF_UNIT_COLORS] = {};
};

// Compares at most three characters, upper-casing only ASCII a to z. It stops early when both
// reach a NUL together, so a longer text matches on its first three letters, e.g. "abcd" matches a
// stored "ABC".
bool SameLettersIgnoringCase(char const* stored, char const* text)
{
    for (int32_t i = 0; i < CCountryTag::TAG_LENGTH; ++i)
    {
        char a = stored[i];
        char b = text[i];
        a = (a >= 'a' && a <= 'z') ? static_cast<char>(a - 'a' + 'A') : a;
        b = (b >= 'a' && b <= 'z') ? static_cast<char>(b - 'a' + 'A') : b;
        if (a != b)
        {
            return false;
        }
        if (a == '\0')
        {
            return true;
        }
    }
    return true;
}
} // namespace

CCountryDataBase::CCountryDataBase()
    : m_nCount(0)
{
}

CCountryDataBase::~CCountryDataBase() = default;

CCountryDataBase* CCountryDataBase::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = std::make_unique<CCountryDataBase>();
    }
    return _pInstance.get();
}

CCountryDataBase* CCountryDataBase::GetInstance()
{
    return _pInstance.get();
}

void CCountryDataBase::UninitialiseInstance()
{
    // The name tables are static and survive Clear, so they are emptied here along with the
    // instance.
    _I14E_Names.clear();
    _I14E_Adjectives.clear();
    _pInstance.reset();
}

// m_Countries holds only raw pointers; clearing m_OwnedCountries destroys the countries
// themselves. The static names and adjectives are left alone.
void CCountryDataBase::Clear()
{
    m_Countries.clear();
    for (CList<CCountryTag>& bucket : m_Buckets)
    {
        bucket.RemoveAll();
    }
    m_OwnedCountries.clear();
    m_nCount = 0;
}

int32_t CCountryDataBase::GetBucketIndex(char const* text)
{
    int32_t sum = 0;
    for (int32_t i = 0; text != nullptr && i < CCountryTag::TAG_LENGTH && text[i] != '\0'; ++i)
    {
        // Bytes above 127 count as negative through signed char, so the sum can be below zero. For
        // example, "ABC" gives 65+66+67 = 198, and 198 % 64 = 6.
        sum += static_cast<signed char>(text[i]);
    }
    int32_t const bucket = sum % NO_OF_BUCKETS;
    // C++ % keeps the dividend's sign, so a negative remainder is moved into range, e.g. -10 % 64
    // = -10, giving 54. A null text sums to 0, giving bucket 0.
    return bucket < 0 ? bucket + NO_OF_BUCKETS : bucket;
}

CList<CCountryTag> const& CCountryDataBase::GetBucket(int32_t bucket) const
{
    // An out-of-range bucket number reads bucket 0 instead of overrunning the array.
    return m_Buckets[bucket >= 0 && bucket < NO_OF_BUCKETS ? bucket : 0];
}

void CCountryDataBase::AddTag(CCountryTag const& tag)
{
    m_Buckets[GetBucketIndex(tag.GetTag())].Append(tag);
}

CCountry* CCountryDataBase::AddCountry(CCountryTag const& tag)
{
    // The id is not checked here. Callers pass the current count, so the new country's index in
    // m_Countries equals its tag id.
    m_OwnedCountries.push_back(std::make_unique<CCountry>(tag));
    CCountry* const pCountry = m_OwnedCountries.back().get();
    m_Countries.push_back(pCountry);
    ++m_nCount;
    AddTag(tag);
    return pCountry;
}

CCountryTag CCountryDataBase::GetTag(char const* text) const
{
    if (text == nullptr)
    {
        return CCountryTag();
    }
    // Only the text's own bucket is searched, in adding order, and the first match wins.
    for (CCountryTag const& tag : m_Buckets[GetBucketIndex(text)])
    {
        if (SameLettersIgnoringCase(tag.GetTag(), text))
        {
            return tag;
        }
    }
    return CCountryTag();
}

int32_t CCountryDataBase::TagToID(CCountryTag const& tag) const
{
    return tag.GetID();
}

CCountryTag CCountryDataBase::IDToTag(int32_t index) const
{
    // After AddCountry, m_nCount and the array size are equal; both are checked so that a stale
    // count cannot index past the array.
    if (index < 0 || index >= m_nCount || index >= static_cast<int32_t>(m_Countries.size()))
    {
        return CCountryTag();
    }
    return m_Countries[index]->GetCountryTag();
}

CCountry* CCountryDataBase::GetCountry(CCountryTag const& tag) const
{
    return GetDefaultCountry(tag);
}

CCountry* CCountryDataBase::GetDefaultCountry(CCountryTag const& tag) const
{
    // The array is empty before InitFromFile and after Clear.
    if (m_Countries.empty())
    {
        return nullptr;
    }
    int32_t const id = tag.GetID();
    // A tag from a save or the network may carry any id: outside the array it
    // stands for no country, the placeholder.
    if (id < 0 || id >= static_cast<int32_t>(m_Countries.size()))
    {
        return m_Countries[0];
    }
    return m_Countries[id];
}

CString CCountryDataBase::GetName(CCountryTag const& tag)
{
    return _I14E_Names[CString(tag.GetTag())];
}

CString CCountryDataBase::GetAdjective(CCountryTag const& tag)
{
    return _I14E_Adjectives[CString(tag.GetTag())];
}

void CCountryDataBase::SwapCountry(CCountryTag const& first, CCountryTag const& second)
{
    int32_t const size = static_cast<int32_t>(m_Countries.size());
    int32_t const a = first.GetID();
    int32_t const b = second.GetID();
    if (a < 0 || a >= size || b < 0 || b >= size)
    {
        return;
    }
    // Only the pointers move; each country keeps its own tag. Afterwards IDToTag(a) gives the tag
    // of the country now at a, whose id is b.
    std::swap(m_Countries[a], m_Countries[b]);
}

void CCountryDataBase::InitFromFile(CReader* pReader, CGraphics* /*pGraphics*/)
{
    Clear();
    // The placeholder country "---" takes index 0 first, so every out-of-range id in
    // GetDefaultCountry has a country to fall back to. "XXX" is added as a tag only, with no
    // country.
    AddCountry(CCountryTag(NO_TAG, 0));
    AddTag(CCountryTag(COUNTRY_DATABASE_UNKNOWN_TAG, 0));
    if (pReader != nullptr)
    {
        while (!pReader->IsAtFileEnd())
        {
            // Reads the key and value that ReadCountryStatement then inspects.
            pReader->ReadSimpleStatement();
            ReadCountryStatement(*pReader);
        }
    }
    for (CCountry* pCountry : m_Countries)
    {
        // Runs only after every country is read, the placeholder included.
        pCountry->SetTableSizes();
    }
    CheckCountries();
}

void CCountryDataBase::ReadCountryStatement(CReader& reader)
{
    CToken const& key = reader.GetKey();
    CString const text = key.GetString();
    if (text.GetSize() != CCountryTag::TAG_LENGTH || key.Match(TOKEN_OPEN_BRACE) || key.Match(TOKEN_CLOSE_BRACE))
    {
        // Keys of other lengths are passed over silently, their blocks whole;
        // a brace where a statement belongs is a mistake of the file.
        if (key.Match(TOKEN_OPEN_BRACE) || key.Match(TOKEN_CLOSE_BRACE))
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << "A stray brace in " << reader.GetFileName() << " line "
                                                        << reader.GetLineNumber() << ": passed over";
        }
        // Passes over the value, a whole block included.
        reader.SkipToken();
        return;
    }
    // A found tag counts as a duplicate only when it is valid; the id-0 entries "---" and "XXX"
    // never do.
    if (GetTag(text.GetCharPtr()).IsValid())
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Duplicate Country Tag - " << text << " in " << reader.GetFileName() << " line " << reader.GetLineNumber();
        reader.SkipToken();
        return;
    }
    // The id is the index AddCountry is about to use, so the first country of the file gets id 1.
    CCountryTag const tag(text.GetCharPtr(), m_nCount);
    CCountry* const pCountry = AddCountry(tag);
    _I14E_Names[text] = LocalisedText(text);
    _I14E_Adjectives[text] = LocalisedText(text + ADJECTIVE_SUFFIX);
    // An inline block is read from the same reader; otherwise the value names a country file.
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        pCountry->Read(reader);
        return;
    }
    ReadCountryFile(*pCountry, reader.GetValue().GetString(), reader);
}

CArray<CString> CCountryDataBase::GetCountryFileCandidates(CString const& fileName) const
{
    // Country files lie in the common folder, the mod's or the game's as the data folders say.
    return CDirectorySettings::Current().GetFileCandidates(CDirectorySettings::COMMON, CString("\\") + fileName);
}

namespace
{
// A country file is named relative to a common folder and stays inside it:
// a name that is absolute or climbs out with ".." is refused, so that no data
// file can make the game read files elsewhere.
bool IsNameInsideFolder(CString const& fileName)
{
    std::string const name = fileName.GetString();
    // Refuses empty names, names rooted at a slash or backslash, and any colon, which would name a
    // drive.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos)
    {
        return false;
    }
    std::size_t start = 0;
    // Walks the components between slashes or backslashes. Using <= also checks the last
    // component; start becomes size+1 after it. For example, "a/../b" is refused at "..", while
    // "..x" passes because a component must equal ".." whole.
    while (start <= name.size())
    {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
        {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0)
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}
} // namespace

void CCountryDataBase::ReadCountryFile(CCountry& country, CString const& fileName, CReader const& naming) const
{
    if (!IsNameInsideFolder(fileName))
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Country file name outside the common folder refused: " << fileName
                                                    << " in " << naming.GetFileName() << " line " << naming.GetLineNumber();
        return;
    }
    CArray<CString> const paths = GetCountryFileCandidates(fileName);
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        std::unique_ptr<CReader> pReader;
        try
        {
            // The first candidate that opens is read, and later ones are ignored. With no
            // candidates at all, nothing is read or logged.
            pReader = std::make_unique<CDataFileReader>(paths[i]);
        }
        catch (CFileException const& exception)
        {
            // A mod that extends the game's data may leave a file to the game.
            if (i + 1 < paths.size())
            {
                // Only the failure of the last candidate is logged.
                continue;
            }
            Log(__FILE__, __LINE__, GameError.GetKey()) << "The country file " << fileName << " of "
                                                        << country.GetCountryTag().GetTag() << " cannot be read ("
                                                        << exception.GetInfo() << ") in " << naming.GetFileName()
                                                        << " line " << naming.GetLineNumber();
            return;
        }
        country.Read(*pReader);
        return;
    }
}

void CCountryDataBase::CheckCountries() const
{
    // Every country, the placeholder included, is logged first; the name checks start from index
    // 2.
    for (int32_t index = 0; index < m_nCount; ++index)
    {
        CCountry const& country = *m_Countries[index];
        CCountryTag const tag = country.GetCountryTag();
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "Country ID #" << index << " tag = " << tag.GetTag() << " name = " << country.GetName()
            << " #leader_names = " << static_cast<int>(country.GetLeaderNames().size());
        // The placeholder and the first country of the file are not checked.
        if (index < 2)
        {
            continue;
        }
        if (country.GetMonarchNames().GetSize() == 0)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << tag.GetTag() << " has no monarch names ";
        }
        if (static_cast<int32_t>(country.GetLeaderNames().size()) < MIN_RANDOM_NAMES)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << tag.GetTag() << " has less than 10 random leader names ";
        }
        if (static_cast<int32_t>(country.GetShipNames().size()) < MIN_RANDOM_NAMES)
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << tag.GetTag() << " has less than 10 random ship names ";
        }
        if (!country.IsMapColorDefined())
        {
            Log(__FILE__, __LINE__, GameError.GetKey()) << tag.GetTag() << " has no color defined. ";
        }
    }
    for (int32_t bucket = 0; bucket < NO_OF_BUCKETS; ++bucket)
    {
        // The sizes show how the sum spreads the tags, and they include the "---" and "XXX"
        // entries.
        Log(__FILE__, __LINE__, GameSetup.GetKey())
            << "Bucket #" << bucket << " size = " << m_Buckets[bucket].GetCount();
    }
}

void CCountryDataBase::ReadColors(CReader* pReader)
{
    if (pReader == nullptr)
    {
        return;
    }
    while (!pReader->IsAtFileEnd())
    {
        pReader->ReadSimpleStatement();
        // Every statement must be a block; any other statement is reported and not used.
        if (!pReader->GetValue().Match(TOKEN_OPEN_BRACE))
        {
            pReader->ReportMalformed();
            continue;
        }
        CString const text = pReader->GetKey().GetString();
        CUnitColors colors;
        // The block is read before the tag is looked up, so it is consumed even when the tag is
        // unknown.
        colors.Read(*pReader);
        // An unknown tag gives "---" with id 0, so its colours go to the placeholder country. Null
        // comes only while the database is empty.
        CCountry* const pCountry = GetCountry(GetTag(text.GetCharPtr()));
        if (pCountry == nullptr)
        {
            continue;
        }
        for (int32_t slot = 0; slot < CCountry::NO_OF_UNIT_COLORS; ++slot)
        {
            if (colors.m_bRead[slot])
            {
                pCountry->SetUnitColor(slot, colors.m_Colors[slot]);
            }
        }
    }
}
