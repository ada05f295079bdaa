// Logging: categories, the logger singleton, log streams and the file, filter and debug-output loggers.
#include "engine/system/log.h"

#include <memory>
#include <string>

#include "engine/core/array.h"
#include "engine/data/discfile.h"
#include "engine/system/exception.h"
#include "port/platform/debugoutput.h"

namespace
{
    constexpr uint32_t LOG_TABLE_BUCKETS = 511;
    constexpr int LOG_KEY_KERNEL_RELEASE = 3;
    constexpr int LOG_KEY_KORVENHALD_ERROR = 4096;

    // A text that stands for a call-stack dump, which the files leave out.
    char const* const CALL_STACK_TEXT = "CALL_STACK";
    char const* const UNKNOWN_CATEGORY_TEXT = "UNKNOWN CATEGORY: ";

    // One route of the filter logger: a category and the logger it goes to (not owned).
    struct SLogShelf
    {
        int32_t m_nCategory;
        CLogger* m_pLogger;

        int GetKey() const { return m_nCategory; }
    };

    using CLogShelfTable = CHashTable<int, SLogShelf, LiteralKeyTraits<int, SLogShelf>>;

    // Made on first use, so that categories of every module can register
    // during static initialisation, whatever the order; kept until the process ends.
    CLogCategoryTable* s_pCategories = nullptr;

    // The filter loggers' shared routing and default.
    CLogShelfTable* s_pLoggers = nullptr;
    CLogger* s_pDefault = nullptr;

    // The files behind the standard logs while they are open.
    CArray<CLogger*> s_StandardFileLoggers;

    struct SRoutedLog
    {
        int m_nCategory;
        char const* m_pFileName;
    };

    SRoutedLog const STANDARD_ROUTES[] = {
        { LOG_KEY_KERNEL_RELEASE, "system.log" },
        { LOG_KEY_GAME, "game.log" },
        { LOG_KEY_KORVENHALD_ERROR, "system_error.log" },
        { LOG_KEY_SETUP, "setup.log" },
    };

    // The computer opponents' evaluations, many lines a day per country, are
    // for a debugger's eye only: no file or debug output takes them. Never
    // deleted, so that a line logged during the program's exit finds it.
    CLogger* SilentAILog()
    {
        static CLogger* const s_pSilent = new CNullLogger();
        return s_pSilent;
    }

    char const* const STANDARD_EMPTY_LOGS[] = {
        "ai.log", "error.log", "memory.log", "time.log", "message.log", "text.log", "random.log",
    };

    // The source file name after its last backslash; names with slashes only stay whole.
    CString CutSourceFileName(CString const& File)
    {
        int const nCut = File.FindLast('\\');
        return nCut < 0 ? File : File.GetSubstring(nCut + 1, File.GetSize());
    }

    void DeleteStandardFileLoggers()
    {
        for (CLogger* pLogger : s_StandardFileLoggers)
        {
            delete pLogger;
        }
        s_StandardFileLoggers.clear();
    }

    // The new logger takes the place before the old one is deleted, so that
    // whatever the old one logs on its way out has somewhere to go.
    void ReplaceLogger(CLogger*& pPlace, CLogger* pLogger)
    {
        if (pLogger == pPlace)
        {
            return;
        }
        CLogger* const pOld = pPlace;
        pPlace = pLogger;
        delete pOld;
    }
}

CLogger* CLogger::_pInstance = nullptr;

CLogCategory::CLogCategory(int nKey, CString const& Name)
    : m_nKey(nKey)
    , m_Name(Name)
{
    CLogger::AddCategory(*this);
}

int CLogCategory::GetKey() const
{
    return m_nKey;
}

CString const& CLogCategory::GetName() const
{
    return m_Name;
}

CLogger::~CLogger() = default;

CLogStream CLogger::Log(CString const& File, unsigned int nLine, int nCategory)
{
    return CLogStream(this, File, nLine, nCategory);
}

CLogger* CLogger::AccessInstance()
{
    if (_pInstance == nullptr)
    {
        _pInstance = new CNullLogger();
    }
    return _pInstance;
}

void CLogger::SetInstance(CLogger* pLogger)
{
    ReplaceLogger(_pInstance, pLogger);
}

void CLogger::UninitialiseInstance()
{
    SetInstance(nullptr);
}

CLogCategoryTable& CLogger::AccessCategories()
{
    if (s_pCategories == nullptr)
    {
        s_pCategories = new CLogCategoryTable(LOG_TABLE_BUCKETS);
    }
    return *s_pCategories;
}

void CLogger::AddCategory(CLogCategory& Category)
{
    AccessCategories().Add(&Category);
}

CLogCategory const* CLogger::FindCategory(int nKey)
{
    return AccessCategories().Find(nKey);
}

void CNullLogger::Log(int /*nCategory*/, CString const& /*File*/, int /*nLine*/, CString const& /*Text*/)
{
}

CLogStream::CLogStream(CLogger* pLogger, CString const& File, unsigned int nLine, int nCategory)
    : m_pLogger(pLogger)
    , m_File(File)
    , m_nLine(nLine)
    , m_nCategory(nCategory)
{
}

CLogStream::CLogStream(CLogStream&& Other) noexcept
    : std::ostringstream(std::move(Other))
    , m_pLogger(Other.m_pLogger)
    , m_File(std::move(Other.m_File))
    , m_nLine(Other.m_nLine)
    , m_nCategory(Other.m_nCategory)
{
    Other.m_pLogger = nullptr;
}

CLogStream::~CLogStream()
{
    if (m_pLogger == nullptr)
    {
        return;
    }
    // A destructor must not throw: a logger that fails loses this one line.
    try
    {
        std::string const Text = str();
        m_pLogger->Log(m_nCategory, m_File, static_cast<int>(m_nLine),
                       CString(Text.data(), static_cast<int>(Text.size())));
    }
    catch (...)
    {
    }
}

CLogStream& CLogStream::operator<<(CString& Text)
{
    return *this << Text.GetCharPtr();
}

CLogStream& CLogStream::operator<<(CString const& Text)
{
    return *this << Text.GetCharPtr();
}

CLogStream& CLogStream::operator<<(char* pText)
{
    return *this << static_cast<char const*>(pText);
}

CLogStream& CLogStream::operator<<(char const* pText)
{
    if (pText != nullptr)
    {
        static_cast<std::ostream&>(*this) << pText;
    }
    return *this;
}

CLogStream Log(char const* pFile, unsigned int nLine, int nCategory)
{
    return CLogger::AccessInstance()->Log(CString(pFile != nullptr ? pFile : ""), nLine, nCategory);
}

CString FormatLogLine(int nCategory, CString const& File, int nLine, CString const& Text)
{
    CString const SourceFile = CutSourceFileName(File);
    CLogCategory const* const pCategory = CLogger::FindCategory(nCategory);
    CString Line;
    if (pCategory != nullptr)
    {
        Line = pCategory->GetName() + "[";
    }
    else
    {
        Line = CString(UNKNOWN_CATEGORY_TEXT) + CString(nCategory) + "  [";
    }
    Line += SourceFile + ":" + CString(nLine) + "]: ";
    Line += Text;
    return Line;
}

CFileLogger::CFileLogger(CFile* pFile)
    : m_pFile(pFile)
{
}

CFileLogger::~CFileLogger()
{
    delete m_pFile;
}

void CFileLogger::Log(int nCategory, CString const& File, int nLine, CString const& Text)
{
    if (m_pFile == nullptr || Text == CString(CALL_STACK_TEXT))
    {
        return;
    }
    // Logging reports no failure: a line the file refuses is lost.
    try
    {
        CString Line = FormatLogLine(nCategory, File, nLine, Text);
        // Every entry is a line of its own: one logged without its line end
        // would run into the next.
        std::string const& Written = Line.GetString();
        if (Written.empty() || Written.back() != '\n')
        {
            Line += "\n";
        }
        m_pFile->WriteString(Line);
        m_pFile->Flush();
    }
    catch (CException const&)
    {
    }
}

CFilterLogger::CFilterLogger() = default;

CFilterLogger::~CFilterLogger()
{
    if (s_pLoggers != nullptr)
    {
        s_pLoggers->DeleteAll();
        delete s_pLoggers;
        s_pLoggers = nullptr;
    }
}

void CFilterLogger::Log(int nCategory, CString const& File, int nLine, CString const& Text)
{
    SLogShelf const* const pShelf = s_pLoggers != nullptr ? s_pLoggers->Find(nCategory) : nullptr;
    CLogger* const pTarget = pShelf != nullptr ? pShelf->m_pLogger : s_pDefault;
    // Without a default, lines of unrouted categories are dropped.
    if (pTarget != nullptr)
    {
        pTarget->Log(nCategory, File, nLine, Text);
    }
}

void CFilterLogger::SetLogger(int nCategory, CLogger* pLogger)
{
    if (s_pLoggers == nullptr)
    {
        s_pLoggers = new CLogShelfTable(LOG_TABLE_BUCKETS);
    }
    auto pShelf = std::make_unique<SLogShelf>(SLogShelf{ nCategory, pLogger });
    s_pLoggers->Add(pShelf.get());
    pShelf.release();
}

void CFilterLogger::SetDefault(CLogger* pLogger)
{
    ReplaceLogger(s_pDefault, pLogger);
}

void CDebugWindowLogger::Log(int nCategory, CString const& File, int nLine, CString const& Text)
{
    CString const Line = FormatLogLine(nCategory, File, nLine, Text) + "\n";
    OutputDebugStringA(Line.GetCharPtr());
}

bool CStandardLogs::Open(CString const& Folder)
{
    Close();
    CArray<CLogger*> Opened;
    try
    {
        for (SRoutedLog const& Route : STANDARD_ROUTES)
        {
            auto pFile = std::make_unique<CDiscFile>(Folder + Route.m_pFileName, FILETYPE_TEXT, true, CString());
            Opened.push_back(new CFileLogger(pFile.release()));
        }
        for (char const* pName : STANDARD_EMPTY_LOGS)
        {
            CDiscFile const Empty(Folder + pName, FILETYPE_TEXT, true, CString());
        }
    }
    catch (CException const&)
    {
        for (CLogger* pLogger : Opened)
        {
            delete pLogger;
        }
        return false;
    }
    s_StandardFileLoggers = Opened;
    CLogger::SetInstance(new CFilterLogger());
    CFilterLogger::SetDefault(new CDebugWindowLogger());
    for (size_t i = 0; i < s_StandardFileLoggers.size(); ++i)
    {
        CFilterLogger::SetLogger(STANDARD_ROUTES[i].m_nCategory, s_StandardFileLoggers[i]);
    }
    CFilterLogger::SetLogger(LOG_KEY_AI, SilentAILog());
    return true;
}

void CStandardLogs::Close()
{
    if (s_StandardFileLoggers.empty())
    {
        return;
    }
    // The singleton goes first, so that no line reaches a closed file.
    CLogger::SetInstance(nullptr);
    CFilterLogger::SetDefault(nullptr);
    DeleteStandardFileLoggers();
}

CLogCategory KernelDebug(0, "Kernel Debug");
CLogCategory KernelCoarse(1, "Kernel Coarse");
CLogCategory KernelFine(2, "Kernel Fine");
CLogCategory KernelRelease(LOG_KEY_KERNEL_RELEASE, "Kernel Release");
CLogCategory MetaserverRelease(4, "Metaserver");
CLogCategory RandomDebug(5, "Random");
CLogCategory SystemDebug(257, "System Debug");
CLogCategory SystemCoarse(258, "System Coarse");
CLogCategory System(259, "System Fine");
CLogCategory ClockDebug(260, "Clock Debug");
CLogCategory ClockCoarse(261, "Clock Coarse");
CLogCategory ClockFine(262, "Clock Fine");
CLogCategory SystemInterface(263, "System Interface");
CLogCategory InternationalizationTest(513, "Internationalization Test");
CLogCategory MessagingDebug(769, "Messaging debug");
CLogCategory ApplicationDebug(770, "Application debug");
CLogCategory KorvenhaldError(LOG_KEY_KORVENHALD_ERROR, "Korvenhald Error");
