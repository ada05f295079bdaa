// The country database: loading countries.txt and country_colors.txt, and finding tags.
#include "game/country/countrydatabase.h"

#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "game/country/country.h"

std::unique_ptr<CCountryDataBase> CCountryDataBase::_pInstance;
CCountryDataBase::SFolders CCountryDataBase::_Folders;
std::map<CString, CString> CCountryDataBase::_I14E_Names;
std::map<CString, CString> CCountryDataBase::_I14E_Adjectives;

namespace
{
char const NO_TAG[] = "---";
char const UNKNOWN_TAG[] = "XXX";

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
    _I14E_Names.clear();
    _I14E_Adjectives.clear();
    _pInstance.reset();
}

void CCountryDataBase::SetFolders(SFolders const& folders)
{
    _Folders = folders;
}

CCountryDataBase::SFolders const& CCountryDataBase::GetFolders()
{
    return _Folders;
}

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
        sum += static_cast<signed char>(text[i]);
    }
    int32_t const bucket = sum % NO_OF_BUCKETS;
    return bucket < 0 ? bucket + NO_OF_BUCKETS : bucket;
}

CList<CCountryTag> const& CCountryDataBase::GetBucket(int32_t bucket) const
{
    return m_Buckets[bucket >= 0 && bucket < NO_OF_BUCKETS ? bucket : 0];
}

void CCountryDataBase::AddTag(CCountryTag const& tag)
{
    m_Buckets[GetBucketIndex(tag.GetTag())].Append(tag);
}

CCountry* CCountryDataBase::AddCountry(CCountryTag const& tag)
{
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
    std::swap(m_Countries[a], m_Countries[b]);
}
