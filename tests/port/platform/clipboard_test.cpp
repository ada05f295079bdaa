// Tests of the platform clipboard: the in-memory store and an installed one.
#include "port/platform/clipboard.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace
{

// Remembers what was put there and answers a fixed text, as a desktop clipboard owned by another program would.
class CRecordingStore : public TClipboardStore
{
public:
    explicit CRecordingStore(std::string& Written) : m_Written(Written)
    {
    }
    void SetText(std::string const& Text) override
    {
        m_Written = Text;
    }
    std::string GetText() const override
    {
        return "desktop";
    }

private:
    std::string& m_Written;
};

TEST(PlatformClipboard, KeepsTheLastTextWithZeroBytes)
{
    SetClipboardStore(nullptr);
    EXPECT_EQ(GetClipboardText(), "");
    SetClipboardText("first");
    SetClipboardText(std::string("a\0b", 3));
    EXPECT_EQ(GetClipboardText(), std::string("a\0b", 3));
}

TEST(PlatformClipboard, AnInstalledStoreTakesOverAndNullRestoresMemory)
{
    std::string written;
    SetClipboardStore(std::make_unique<CRecordingStore>(written));
    SetClipboardText("copied");
    EXPECT_EQ(written, "copied");
    EXPECT_EQ(GetClipboardText(), "desktop");

    SetClipboardStore(nullptr);
    EXPECT_EQ(GetClipboardText(), "");
}

} // namespace
