// The keyword table of the conditions: the composites here, the country and world conditions with their classes.
#include "game/script/scriptreader.h"
#include "game/script/triggerkinds.h"

#include "game/script/trigger.h"

namespace triggerkinds
{
namespace detail
{
struct SComposite
{
    char const* m_Keyword;
    std::unique_ptr<CTrigger> (*m_pMake)();
};

template<class T>
std::unique_ptr<CTrigger> TriggerKindsMake()
{
    return std::make_unique<T>();
}

SComposite const COMPOSITES[] = {
    {"and", &TriggerKindsMake<CAndTrigger>},
    {"or", &TriggerKindsMake<COrTrigger>},
    {"not", &TriggerKindsMake<CNotTrigger>},
    {"any_neighbor_country", &TriggerKindsMake<CAnyNeighborCountryTrigger>},
    {"any_neighbor_province", &TriggerKindsMake<CAnyNeighborProvinceTrigger>},
};
} // namespace detail

using detail::COMPOSITES;
using detail::SComposite;

std::unique_ptr<CTrigger> Create(char const* keyword, EConsume& consume)
{
    // Keywords are known whatever their case, as the keyword table knows them.
    CString const text = scriptreader::LowerCase(keyword);
    for (SComposite const& composite : COMPOSITES)
    {
        if (text == composite.m_Keyword)
        {
            consume = CONSUME_BLOCK;
            return composite.m_pMake();
        }
    }
    if (std::unique_ptr<CTrigger> pCountry = CreateCountryCondition(text, consume); pCountry != nullptr)
    {
        return pCountry;
    }
    return CreateWorldCondition(text, consume);
}
} // namespace triggerkinds

namespace triggerkinds
{
std::vector<CString> ListKeywords()
{
    std::vector<CString> keywords;
    for (SComposite const& composite : COMPOSITES)
    {
        keywords.emplace_back(composite.m_Keyword);
    }
    ListCountryKeywords(keywords);
    ListWorldKeywords(keywords);
    return keywords;
}
} // namespace triggerkinds
