// The simulator's command line.
#include "programs/rz5-sim/simulatoroptions.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "game/world/bookmark.h"

namespace
{
// A whole number from min to the largest int32; false for anything else.
bool ReadCount(char const* text, int32_t min, int32_t& value)
{
    // ReadCount turns away a leading sign or space before calling strtoll, because strtoll would
    // itself skip leading whitespace and accept a sign; "+5", "-0" and " 5" all fail here.
    if (text == nullptr || *text == '\0' || *text == '-' || *text == '+' || *text == ' ')
    {
        return false;
    }
    // errno is cleared first so that an ERANGE left by strtoll on overflow can be told apart from
    // a value left over from an earlier call.
    errno = 0;
    char* pEnd = nullptr;
    long long const number = std::strtoll(text, &pEnd, 10);
    // Rejects overflow, trailing characters ("12x" leaves pEnd on 'x'), numbers under min and
    // numbers over int32. For example "3000000000" fits a long long but is above the int32 limit,
    // so the result is false.
    if (errno != 0 || *pEnd != '\0' || number < min || number > std::numeric_limits<int32_t>::max())
    {
        return false;
    }
    // value is written only on success, so on a false result the caller's field keeps whatever it
    // held before.
    value = static_cast<int32_t>(number);
    return true;
}

// A whole number of decimal digits, at most nine of them; false for anything else.
bool ReadDigits(std::string const& text, int& value)
{
    // Nine digits at most keeps value*10 + digit inside int, since 999999999 still fits. An empty
    // text is rejected here.
    if (text.empty() || text.size() > 9)
    {
        return false;
    }
    // value is set while the digits are read, so a false result can leave a partial number in it.
    value = 0;
    for (char const c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
        {
            return false;
        }
        // For example "1444" builds 1, 14, 144, 1444.
        value = value * 10 + (c - '0');
    }
    return true;
}

// "year.month.day" naming a day of the calendar: the month from 1 to 12 (or its keyword, "jan" .. "dec"), the day
// within the month. The game's own date parser runs a day or month past its end on into the next; a start date given
// by hand that does so is a mistake, never another day.
bool ReadCalendarDate(char const* text, CRZ5Date& date)
{
    std::string const whole = text;
    size_t const first = whole.find('.');
    size_t const second = first == std::string::npos ? std::string::npos : whole.find('.', first + 1);
    // Exactly two dots are needed: "1444.11" and "1444.11.11.1" both fail.
    if (second == std::string::npos || whole.find('.', second + 1) != std::string::npos)
    {
        return false;
    }
    std::string const monthText = whole.substr(first + 1, second - first - 1);
    int year = 0;
    int month = 0;
    int day = 0;
    // The year and day must be plain digits, so neither a sign nor spaces get through.
    if (!ReadDigits(whole.substr(0, first), year) || !ReadDigits(whole.substr(second + 1), day))
    {
        return false;
    }
    // A numeric month becomes a 0-based index: "11" gives 10, and "0" gives -1, which the check
    // below rejects.
    if (ReadDigits(monthText, month))
    {
        --month;
    }
    else
    {
        // When the month is not digits it goes through the keyword map; the check below rejects a
        // negative result.
        month = CRZ5Date::MapMonth(CString(monthText.c_str()));
    }
    // A day past the month's end is refused here rather than rolled into the next month. "0" is
    // refused as a day too.
    if (month < 0 || day < 1 || day > CGregorianDate::GetMonthSize(month))
    {
        return false;
    }
    // The day is passed 0-based as well, so "1444.11.11" becomes CRZ5Date(1444, 10, 10).
    date = CRZ5Date(year, month, day - 1);
    return true;
}

// A bookmark's name key: letters, digits and underscores, starting with a letter.
bool IsBookmarkName(char const* value)
{
    // An empty value fails here, because '\0' is not a letter.
    if (!std::isalpha(static_cast<unsigned char>(*value)))
    {
        return false;
    }
    for (char const* p = value; *p != '\0'; ++p)
    {
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_')
        {
            return false;
        }
    }
    return true;
}
} // namespace

bool ReadSimulatorOptions(int argc, char const* const* argv, SSimulatorOptions& options, std::string& problem)
{
    // startGiven records that --start appeared at all, whichever way its value was read; the check
    // after the loop uses it against --load.
    bool startGiven = false;
    for (int index = 1; index < argc; ++index)
    {
        std::string const option = argv[index];
        // --ai is the only option that takes no value.
        if (option == "--ai")
        {
            options.m_bAI = true;
            continue;
        }
        bool const known = option == "--data" || option == "--days" || option == "--start" || option == "--digest-every" ||
                           option == "--load" || option == "--save" || option == "--save-text" || option == "--host" ||
                           option == "--join" || option == "--players" || option == "--commands" ||
                           option == "--record-commands" || option == "--record-commands-text" ||
                           option == "--checkpoint-every" || option == "--difficulty" || option == "--mod" ||
                           option == "--autosave" || option == "--pause-request" || option == "--clock-rate" ||
                           option == "--play";
        // Parsing stops at the first unknown argument, which includes a stray value with no option
        // before it.
        if (!known)
        {
            problem = "unknown option \"" + option + "\" (the options are --data DIR, --days N, --start DATE|BOOKMARK, --digest-every N, --load FILE, --save FILE, --save-text FILE, --host PORT, --join HOST:PORT, --players N, --commands FILE, --record-commands FILE, --record-commands-text FILE, --ai, --checkpoint-every N, --difficulty N, --mod NAME, --autosave DIR, --pause-request DAY:FRAMES:PLAYER, --clock-rate N, --play TAG)";
            return false;
        }
        // An option that takes a value cannot be the last argument.
        if (index + 1 >= argc)
        {
            problem = option + " needs a value";
            return false;
        }
        // index moves past the value, so a value that begins with "--" is still taken as that
        // option's value and is not read as an option.
        char const* const value = argv[++index];
        startGiven = startGiven || option == "--start";
        if (option == "--data")
        {
            if (*value == '\0')
            {
                problem = "--data needs a folder";
                return false;
            }
            // When an option is repeated, the last one given wins. The same holds for each option
            // below.
            options.m_DataFolder = value;
        }
        else if (option == "--days")
        {
            // Zero days is allowed.
            if (!ReadCount(value, 0, options.m_nDays))
            {
                problem = std::string("--days needs a whole number of days from 0, not \"") + value + "\"";
                return false;
            }
        }
        else if (option == "--load" || option == "--save" || option == "--save-text")
        {
            if (*value == '\0')
            {
                problem = option + " needs a file";
                return false;
            }
            (option == "--load" ? options.m_LoadFile : options.m_SaveFile) = value;
            if (option != "--load")
            {
                options.m_bSaveText = option == "--save-text";
            }
        }
        else if (option == "--commands" || option == "--record-commands" || option == "--record-commands-text")
        {
            if (*value == '\0')
            {
                problem = option + " needs a file";
                return false;
            }
            (option == "--commands" ? options.m_CommandsFile : options.m_RecordFile) = value;
            // The two record options share one path and one format flag in the same way.
            if (option != "--commands")
            {
                options.m_bRecordText = option == "--record-commands-text";
            }
        }
        else if (option == "--host")
        {
            // --host accepts port 0, and m_nPort is shared with --join.
            if (!ReadCount(value, 0, options.m_nPort) || options.m_nPort > 65535)
            {
                problem = std::string("--host needs a port from 0 to 65535, not \"") + value + "\"";
                return false;
            }
            options.m_bHost = true;
        }
        else if (option == "--join")
        {
            std::string const text = value;
            // rfind takes the last colon, so a host part that holds colons stays whole: "::1:5000"
            // gives host "::1" and port 5000. A colon at index 0 means an empty host and is
            // refused.
            size_t const colon = text.rfind(':');
            if (colon == std::string::npos || colon == 0 || !ReadCount(text.c_str() + colon + 1, 1, options.m_nPort) ||
                options.m_nPort > 65535)
            {
                problem = std::string("--join needs HOST:PORT, not \"") + value + "\"";
                return false;
            }
            options.m_bJoin = true;
            options.m_JoinAddress = text.substr(0, colon);
        }
        else if (option == "--players")
        {
            // The count runs from 2 to 16.
            if (!ReadCount(value, 2, options.m_nPlayers) || options.m_nPlayers > 16)
            {
                problem = std::string("--players needs a number of machines from 2 to 16, not \"") + value + "\"";
                return false;
            }
        }
        else if (option == "--autosave")
        {
            if (*value == '\0')
            {
                problem = "--autosave needs a folder";
                return false;
            }
            options.m_AutosaveFolder = value;
        }
        else if (option == "--pause-request")
        {
            std::string const text = value;
            size_t const first = text.find(':');
            size_t const second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
            SSimulatorPauseRequest request;
            // Two colons and a non-empty player are needed, so "10:3:" fails. The player is
            // everything after the second colon: "10:3:a:b" gives player "a:b". The day and frame
            // count may each be 0.
            if (second == std::string::npos || second + 1 >= text.size() ||
                !ReadCount(text.substr(0, first).c_str(), 0, request.m_nDay) ||
                !ReadCount(text.substr(first + 1, second - first - 1).c_str(), 0, request.m_nFrames))
            {
                problem = std::string("--pause-request needs DAY:FRAMES:PLAYER, not \"") + value + "\"";
                return false;
            }
            request.m_Player = text.substr(second + 1);
            options.m_PauseRequests.push_back(request);
        }
        else if (option == "--clock-rate")
        {
            // The rate runs from 1 to 1000000. On failure the field is set back to 1 before
            // returning.
            if (!ReadCount(value, 1, options.m_nClockRate) || options.m_nClockRate > 1000000)
            {
                options.m_nClockRate = 1;
                problem = std::string("--clock-rate needs a whole number from 1 to 1000000, not \"") + value + "\"";
                return false;
            }
        }
        else if (option == "--play")
        {
            // Checked against the data's countries once they are read.
            options.m_PlayTag = value;
        }
        else if (option == "--mod")
        {
            // The name is checked where the mod is loaded: one that is not a
            // plain name of the mod folder loads no mod.
            options.m_ModName = value;
        }
        else if (option == "--checkpoint-every")
        {
            if (!ReadCount(value, 1, options.m_nCheckpointEvery))
            {
                problem = std::string("--checkpoint-every needs a whole number of days from 1, not \"") + value + "\"";
                return false;
            }
        }
        else if (option == "--difficulty")
        {
            // On failure the field goes back to -1, because the checks after the loop read a
            // negative value as no difficulty given.
            if (!ReadCount(value, 0, options.m_nDifficulty) || options.m_nDifficulty > 4)
            {
                options.m_nDifficulty = -1;
                problem = std::string("--difficulty needs a difficulty from 0 (very easy) to 4 (very hard), not \"") +
                          value + "\"";
                return false;
            }
        }
        else if (option == "--digest-every")
        {
            if (!ReadCount(value, 1, options.m_nDigestEvery))
            {
                problem = std::string("--digest-every needs a whole number of days from 1, not \"") + value + "\"";
                return false;
            }
        }
        else if (ReadCalendarDate(value, options.m_Start) && IsStartDate(options.m_Start))
        {
            // Clearing the bookmark lets a later date override an earlier --start given as a
            // bookmark.
            options.m_StartBookmark.clear();
        }
        else if (IsBookmarkName(value))
        {
            // Whether the bookmark exists is checked only once the data is read, and its date then
            // replaces m_Start. m_Start may meanwhile hold a parsed date that fell outside the
            // start dates.
            options.m_StartBookmark = value;
        }
        else
        {
            problem = std::string("--start needs a date from ") + GetEarliestStartDate().GetRz5String().GetCharPtr() +
                      " to " + GetLatestStartDate().GetRz5String().GetCharPtr() +
                      " (year.month.day) or a bookmark's name, not \"" + value + "\"";
            return false;
        }
    }
    // The conflicts are checked after every option is read, so the order of the options on the
    // command line does not matter.
    if (startGiven && !options.m_LoadFile.empty())
    {
        problem = "--start and --load exclude each other: a save game starts on its own date";
        return false;
    }
    if (options.m_bHost && options.m_bJoin)
    {
        problem = "--host and --join exclude each other";
        return false;
    }
    if (options.m_bJoin && !options.m_LoadFile.empty())
    {
        problem = "--join takes the host's game: it excludes --load";
        return false;
    }
    // Checkpointing, --play and --difficulty apply only to a game run alone on one machine.
    if ((options.m_bHost || options.m_bJoin) && options.m_nCheckpointEvery > 0)
    {
        problem = "--checkpoint-every runs alone: it excludes --host and --join";
        return false;
    }
    if ((options.m_bHost || options.m_bJoin) && !options.m_PlayTag.empty())
    {
        problem = "--play runs alone: it excludes --host and --join";
        return false;
    }
    if ((options.m_bHost || options.m_bJoin) && options.m_nDifficulty >= 0)
    {
        problem = "--difficulty runs alone: it excludes --host and --join";
        return false;
    }
    // A joining machine takes its commands from the host, so it may neither replay nor record a
    // command log.
    if (options.m_bJoin && (!options.m_CommandsFile.empty() || !options.m_RecordFile.empty()))
    {
        problem = "--join follows the host's commands: it excludes --commands and --record-commands";
        return false;
    }
    return true;
}
