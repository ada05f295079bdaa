// The desktop clipboard as the platform layer offers it: plain 8-bit text.
#pragma once

#include <memory>
#include <string>

// Where the clipboard text is kept. Without a window system the layer keeps it
// in memory; a backend with a desktop clipboard installs a store over it.
class TClipboardStore
{
public:
    virtual ~TClipboardStore() = default;

    virtual void SetText(std::string const& Text) = 0;
    virtual std::string GetText() const = 0;
};

// Replaces the clipboard text, zero bytes included.
void SetClipboardText(std::string const& Text);
// The clipboard text; empty until something was put there.
std::string GetClipboardText();

// Installs the store, owned from now on; null returns to an empty in-memory store.
void SetClipboardStore(std::unique_ptr<TClipboardStore> pStore);
