// The card settings: extension answers per renderer.
#include "shell/d3d9/cardsettings.h"

#include <cctype>
#include <cstring>

#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/preferences.h"

namespace Mvask
{
// A function-local static, so the one object is built on the first call and every later call
// returns that same object.
CardSettings& CardSettings::me()
{
    static CardSettings Settings;
    return Settings;
}

std::string CardSettings::RendererWord(char const* pVersion)
{
    // A null version text is read as an empty one, which yields an empty word.
    char const* p = pVersion != nullptr ? pVersion : "";
    auto SkipSpaces = [&p] {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        {
            ++p;
        }
    };
    // Skips the leading version number: only digits and dots, so "2.1.3 Foo" stops at the space
    // and "Foo" is read next.
    while (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.')
    {
        ++p;
    }
    SkipSpaces();
    // Mesa puts the profile in parentheses before the vendor's word.
    while (*p == '(')
    {
        // Jumps to the first closing parenthesis, so parentheses nested inside a remark are not
        // matched pairwise; an unclosed one gives an empty word.
        char const* const pClose = std::strchr(p, ')');
        if (pClose == nullptr)
        {
            return std::string();
        }
        p = pClose + 1;
        SkipSpaces();
    }
    std::string Word;
    // Only ASCII letters are taken, so the word ends at a digit, hyphen or space, and text that is
    // all version gives an empty word.
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))
    {
        Word += *p++;
    }
    return Word;
}

bool CardSettings::ListHas(std::string const& List, char const* pName)
{
    size_t const nLength = std::strlen(pName);
    // An empty name would be found at every position, so it is refused outright.
    if (nLength == 0)
    {
        return false;
    }
    size_t nAt = 0;
    // A hit counts only when it is bounded by spaces or the list's ends: for "GL_x_y GL_x" and
    // "GL_x" the hit at 0 is followed by '_' and skipped, and the hit at 7 ends the list and
    // matches.
    while ((nAt = List.find(pName, nAt)) != std::string::npos)
    {
        bool const bStarts = nAt == 0 || List[nAt - 1] == ' ';
        bool const bEnds = nAt + nLength == List.size() || List[nAt + nLength] == ' ';
        if (bStarts && bEnds)
        {
            return true;
        }
        nAt += nLength;
    }
    return false;
}

void CardSettings::askTheSystem(CKitGLContext* pContext)
{
    // A null context changes nothing, keeping the old section and cached answers.
    if (pContext == nullptr)
    {
        return;
    }
    // The answers were looked up under the old section, so they are dropped.
    m_Answers.clear();
    // Another renderer lists other extensions.
    m_Extensions.reset();
    CKitGLContext* const pPrevious = GetCurrentContext();
    // The version text is read from the given context, which is made current for that and then
    // swapped back for the previous one.
    SetCurrentContext(pContext);
    std::string Word = RendererWord(reinterpret_cast<char const*>(gGL.GetString(GL_VERSION)));
    for (char& c : Word)
    {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The word is lowercased first, so "Mesa" gives section "CardSettings#mesa"; an empty word
    // gives "CardSettings#".
    m_Section = "CardSettings#" + Word;
    SetCurrentContext(pPrevious);
}

bool CardSettings::checkExtension(char const* pName)
{
    // Cached answers, including those stored by get, are returned without asking the driver again.
    auto const Found = m_Answers.find(pName);
    if (Found != m_Answers.end())
    {
        return Found->second;
    }
    if (GetCurrentContext() == nullptr)
    {
        // Without a current context the answer is false and is not cached, so a later call with a
        // context asks again.
        return false;
    }
    if (!m_Extensions)
    {
        // The driver's list is read once and kept until the next askTheSystem.
        char const* const pList = reinterpret_cast<char const*>(gGL.GetString(GL_EXTENSIONS));
        m_Extensions = pList != nullptr ? pList : "";
    }
    bool const bListed = ListHas(*m_Extensions, pName);
    int32_t const nPreference = getRaw(pName);
    // -1 gives false even when listed; 1 gives true even when unlisted; any other value gives
    // whatever the driver's list says.
    bool const bAnswer = nPreference != -1 && (bListed || nPreference == 1);
    m_Answers[pName] = bAnswer;
    return bAnswer;
}

bool CardSettings::get(char const* pName)
{
    auto const Found = m_Answers.find(pName);
    if (Found != m_Answers.end())
    {
        return Found->second;
    }
    // Shares the cache with checkExtension, so whichever of the two is called first for a name
    // fixes the answer the other then returns.
    bool const bAnswer = getRaw(pName) != -1;
    m_Answers[pName] = bAnswer;
    return bAnswer;
}

int32_t CardSettings::getRaw(char const* pName) const
{
    int32_t nValue = 0;
    // A name missing from the section reads as the default 0.
    Prefs::me().get(m_Section.c_str(), pName, nValue, 0, true);
    return nValue;
}
} // namespace Mvask
