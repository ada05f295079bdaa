// CTutorial and CTutorialChapter: reading the chapter files, and running a chapter page by page.
#include "views/frontend/tutorial.h"

#include <algorithm>
#include <ostream>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "game/country/countrydatabase.h"
#include "game/rules/datafilereader.h"
#include "game/script/scriptreader.h"
#include "game/world/gamelog.h"
#include "game/world/rz5idler.h"

namespace
{
// The exact word a chapter's "exclusive" and "interactive" must have to be true; anything else, a
// block included, gives false.
constexpr char TUTORIAL_CHAPTER_YES[] = "yes";
// Sent to the idler when a chapter is hidden, so panels its pages opened do not stay on screen.
constexpr char TUTORIAL_CHAPTER_CLOSE_ALL[] = "close_all";

// Looks at the current value token only and consumes nothing, so callers can still read or skip
// the value afterwards.
bool TutorialChapterValueIsBlock(CReader const& reader)
{
    return reader.GetValue().Match(TOKEN_OPEN_BRACE);
}

// The statement's value as a word; a block is passed over whole and gives nothing.
CString TutorialChapterWord(CReader& reader)
{
    // The whole block is skipped so that the reader resumes at the statement after it and does not
    // misread the block's contents as chapter statements.
    if (TutorialChapterValueIsBlock(reader))
    {
        scriptreader::LogError(reader, CString("A tutorial value is a block"));
        reader.SkipToken();
        return CString();
    }
    return reader.GetValue().GetString();
}
} // namespace

// CTutorialChapter

CTutorialChapter::~CTutorialChapter()
{
    // Pages go before the screen they draw on.
    m_Pages.clear();
}

// An empty file leaves the chapter with no page, and CTutorial then drops it with a logged line.
void CTutorialChapter::ReadChapter(CReader& reader)
{
    // The file's one statement: its key is not looked at, its opening brace starts the chapter's statements.
    if (reader.IsAtFileEnd())
    {
        return;
    }
    // Read then calls ReadMember for each statement inside the chapter's block.
    reader.ReadSimpleStatement();
    Read(reader);
}

void CTutorialChapter::ReadMember(CReader& reader, int key)
{
    // Statements are handled in file order, and each page copies the chapter's window, exclusive,
    // interactive and country values when it is created. For example, "exclusive = yes" written
    // after a page does not reach that page, only the pages after it.
    switch (key)
    {
    case KEYWORD_TITLE:
        m_Title = TutorialChapterWord(reader);
        return;
    case KEYWORD_DESC:
        m_Desc = TutorialChapterWord(reader);
        return;
    case KEYWORD_TUTORIAL_WINDOW:
        m_TutorialWindow = TutorialChapterWord(reader);
        return;
    case KEYWORD_COUNTRY:
    {
        CString const tag = TutorialChapterWord(reader);
        CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
        // Without a country database the chapter keeps an empty default tag. An unknown tag gets
        // whatever GetTag returns.
        m_Country = pCountries != nullptr ? pCountries->GetTag(tag.GetCharPtr()) : CCountryTag();
        return;
    }
    case KEYWORD_EXCLUSIVE:
        m_bExclusive = TutorialChapterWord(reader) == CString(TUTORIAL_CHAPTER_YES);
        return;
    case KEYWORD_INTERACTIVE:
        m_bInteractive = TutorialChapterWord(reader) == CString(TUTORIAL_CHAPTER_YES);
        return;
    case KEYWORD_SAVE_GAME:
        m_SaveGame = TutorialChapterWord(reader);
        return;
    case KEYWORD_PAGE:
    {
        if (!TutorialChapterValueIsBlock(reader))
        {
            scriptreader::LogError(reader, CString("A tutorial page is not a block"));
            return;
        }
        // The page starts from the chapter's current values, and its own statements may override
        // them.
        auto pPage = std::make_unique<CTutorialPage>(m_TutorialWindow, m_bExclusive, m_bInteractive, m_Country);
        pPage->Read(reader);
        // This check runs only on a page that has not already been refused. Refuse writes its own
        // log line, so each dropped page is logged once.
        if (pPage->GetRefusal().IsEmpty() && pPage->IsInteractive() &&
            pPage->GetWindowCount() < CTutorialPage::INTERACTIVE_WINDOWS)
        {
            Log(__FILE__, __LINE__, GameError.GetKey())
                << "Tutorial page refused: an interactive page with fewer than three windows in "
                << reader.GetFileName() << " line " << reader.GetLineNumber() << std::endl;
            return;
        }
        if (!pPage->GetRefusal().IsEmpty())
        {
            return;
        }
        m_Pages.push_back(std::move(pPage));
        return;
    }
    default:
        // Keys the chapter does not know are passed over, a block whole.
        reader.SkipToken();
        return;
    }
}

// The index counts from 0. The starting value of -1 and any value past the last page give null.
CTutorialPage* CTutorialChapter::GetPage(int32_t index) const
{
    if (index < 0 || index >= GetNumPages())
    {
        return nullptr;
    }
    return m_Pages[static_cast<size_t>(index)].get();
}

void CTutorialChapter::ShowPage(int32_t index)
{
    if (CTutorialPage* const pPage = GetPage(index))
    {
        pPage->SetScreen(m_Screen);
        pPage->Show();
    }
}

void CTutorialChapter::Show()
{
    // Restarting a chapter always begins again at page 0.
    m_nCurrentPage = 0;
    ShowPage(0);
}

bool CTutorialChapter::Update()
{
    CTutorialPage* const pPage = GetPage(m_nCurrentPage);
    if (pPage == nullptr)
    {
        // A null page means the chapter has ended only when the index is exactly one past the last
        // page. Before Show runs, -1 gives false.
        return m_nCurrentPage == GetNumPages();
    }
    // A page's Update returns true while the page is still running.
    if (pPage->Update())
    {
        return false;
    }
    // The finished page's windows are released before the next page opens its own.
    pPage->Hide();
    ++m_nCurrentPage;
    if (m_nCurrentPage >= GetNumPages())
    {
        return true;
    }
    ShowPage(m_nCurrentPage);
    return false;
}

void CTutorialChapter::Hide()
{
    if (CTutorialPage* const pPage = GetPage(m_nCurrentPage))
    {
        pPage->Hide();
    }
    // The close_all request is sent even when no page is showing.
    if (m_Screen.m_pIdler != nullptr)
    {
        m_Screen.m_pIdler->TutorialAction(CString(TUTORIAL_CHAPTER_CLOSE_ALL), CString(), CString(), 0);
    }
}

// CTutorial

CTutorial::CTutorial(STutorialScreen const& screen, CString const& folder) : m_Screen(screen), m_Folder(folder)
{
    Init();
}

CTutorial::~CTutorial()
{
    DeInit();
}

void CTutorial::Init()
{
    // The folder is listed through CSystem and only files with the EXTENSION are kept. Chapters
    // are numbered in this order.
    CList<CString> const names = CSystem::AccessInstance()->GetFileNames(m_Folder, CString(EXTENSION));
    for (auto it = names.GetHead(); it.IsValid(); ++it)
    {
        ReadChapterFile(*it);
    }
    if (m_Chapters.empty())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The tutorial folder " << m_Folder << " holds no chapter"
                                                    << std::endl;
    }
}

void CTutorial::ReadChapterFile(CString const& name)
{
    CString const path = m_Folder + CString("/") + name;
    std::unique_ptr<CReader> pReader;
    try
    {
        // CDataFileReader reports a file it cannot open by throwing a CException. Only that file
        // is skipped; the other chapters are still read.
        pReader = std::make_unique<CDataFileReader>(path);
    }
    catch (CException const& exception)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Cannot read the tutorial chapter " << path << ": " << exception.GetInfo() << std::endl;
        return;
    }
    auto pChapter = std::make_unique<CTutorialChapter>();
    pChapter->SetScreen(m_Screen);
    // The chapter keeps what was read also when the reader recorded errors; those are logged by the read.
    pChapter->ReadChapter(*pReader);
    // Every page may have been refused, so the test is made after reading, not on the file.
    if (pChapter->GetNumPages() == 0)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Tutorial chapter refused: " << path << " has no page"
                                                    << std::endl;
        return;
    }
    m_Chapters.push_back(std::move(pChapter));
}

void CTutorial::DeInit()
{
    // The pages kill their windows as they go; the screen's panels are left to whoever ends the tutorial.
    m_Chapters.clear();
    // -1 means no chapter is running, so GetChapter(m_nCurrentChapter + 1) gives null.
    m_nCurrentChapter = -1;
}

// This number counts from 1, while m_nCurrentChapter counts from 0. That is why callers pass
// m_nCurrentChapter + 1.
CTutorialChapter* CTutorial::GetChapter(int32_t number) const
{
    if (number < 1 || number > GetNumChapters())
    {
        return nullptr;
    }
    return m_Chapters[static_cast<size_t>(number - 1)].get();
}

void CTutorial::StartChapter(int32_t index)
{
    if (m_Chapters.empty())
    {
        // Nothing can run: the tutorial ends at once instead of holding the player on an empty screen.
        m_bFinished = true;
        return;
    }
    // With 3 chapters, an index of 7 starts chapter index 2 and -1 starts index 0.
    int32_t const clamped = std::clamp(index, 0, GetNumChapters() - 1);
    m_bFinished = false;
    // The running chapter is hidden before the switch. When none is running, the -1 index gives
    // null here.
    if (CTutorialChapter* const pCurrent = GetChapter(m_nCurrentChapter + 1))
    {
        pCurrent->Hide();
    }
    m_nCurrentChapter = clamped;
    m_Chapters[static_cast<size_t>(clamped)]->Show();
}

bool CTutorial::Update()
{
    CTutorialChapter* const pCurrent = GetChapter(m_nCurrentChapter + 1);
    // Once finished, the chapter is no longer updated, so its page index stays at one past the
    // last page.
    if (pCurrent != nullptr && !m_bFinished && pCurrent->Update())
    {
        m_bFinished = true;
    }
    return m_bFinished;
}

bool CTutorial::CanPause() const
{
    CTutorialChapter const* const pCurrent = GetChapter(m_nCurrentChapter + 1);
    if (pCurrent == nullptr)
    {
        return true;
    }
    CTutorialPage const* const pPage = pCurrent->GetShownPage();
    // No shown page means the index is before the first page or past the last. In that case
    // pausing is allowed, and on a page it is allowed only when the page is interactive.
    return pPage == nullptr || pPage->IsInteractive();
}
