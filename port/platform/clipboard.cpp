// The platform clipboard: an in-memory store unless a backend installs its own.
#include "port/platform/clipboard.h"

#include <mutex>
#include <utility>

namespace
{
class CMemoryClipboardStore : public TClipboardStore
{
public:
    void SetText(std::string const& Text) override
    {
        m_Text = Text;
    }
    std::string GetText() const override
    {
        return m_Text;
    }

private:
    std::string m_Text;
};

// Another thread of the shell may read the clipboard while the game writes it.
std::mutex s_ClipboardMutex;

std::unique_ptr<TClipboardStore>& AccessStore()
{
    static std::unique_ptr<TClipboardStore> s_pStore = std::make_unique<CMemoryClipboardStore>();
    return s_pStore;
}
}

void SetClipboardText(std::string const& Text)
{
    std::lock_guard<std::mutex> const lock(s_ClipboardMutex);
    AccessStore()->SetText(Text);
}

std::string GetClipboardText()
{
    std::lock_guard<std::mutex> const lock(s_ClipboardMutex);
    return AccessStore()->GetText();
}

void SetClipboardStore(std::unique_ptr<TClipboardStore> pStore)
{
    std::lock_guard<std::mutex> const lock(s_ClipboardMutex);
    AccessStore() = pStore != nullptr ? std::move(pStore) : std::make_unique<CMemoryClipboardStore>();
}
