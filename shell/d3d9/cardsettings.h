// Which OpenGL extensions the kit may use on a renderer, with per-renderer preference overrides.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Mvask
{
class CKitGLContext;

// The answers of one context's renderer. The preference section
// "CardSettings#<renderer word>" holds one integer per extension name:
// -1 forbids it, 1 grants it even when the driver does not list it, 0 (or
// none) leaves the answer to the driver (checkExtension) or grants it (get).
class CardSettings
{
public:
    CardSettings() = default;

    // The process-wide settings (of the back buffer's context).
    static CardSettings& me();

    // Names the renderer from the context's version text and forgets the answers.
    void askTheSystem(CKitGLContext* pContext);
    // Listed by the current context's driver (or granted), and not forbidden.
    bool checkExtension(char const* pName);
    // Not forbidden.
    bool get(char const* pName);
    int32_t getRaw(char const* pName) const;

    std::string const& GetSection() const { return m_Section; }

    // The renderer word of a version text: the first word after the version
    // number and any parenthesised remarks ("4.5 (Compatibility Profile)
    // Mesa 22.3.6" gives "Mesa").
    static std::string RendererWord(char const* pVersion);
    // Whether the space-separated list names the extension exactly.
    static bool ListHas(std::string const& List, char const* pName);

private:
    std::string m_Section = "CardSettings#default";
    std::optional<std::string> m_Extensions;
    std::map<std::string, bool> m_Answers;
};
} // namespace Mvask
