// rz5-matchmaker: the matchmaking server. Players log in, keep their login alive, talk in channels and open their own,
// offer, list, join and launch games, report how their games ended and look at the ladder; administrators ban
// accounts and lift bans.
//
//   rz5-matchmaker [--config FILE] [--port N] [--init-db] [--add-user NAME]
//
// --init-db creates the database's tables; --add-user reads the password from the first line of standard input and
// adds the account (or sets its password); both end the program unless the other options ask for the server.
// Without them the server runs until it is told to stop (SIGINT or SIGTERM).
#include <csignal>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "engine/data/id.h"
#include "engine/session/command.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "programs/matchmaker/matchmakerserver.h"
#include "programs/matchmaker/metaserverapplication.h"
#include "programs/matchmaker/metaserverdatabase.h"

namespace
{
volatile std::sig_atomic_t g_bStop = 0;

void OnStopSignal(int /*nSignal*/)
{
    g_bStop = 1;
}

// Every log line to the standard error stream and, when one is set, to the log file.
class CMatchmakerLogger : public CLogger
{
public:
    explicit CMatchmakerLogger(std::string const& FileName)
    {
        if (!FileName.empty())
        {
            m_File.open(FileName, std::ios::out | std::ios::app);
        }
    }
    using CLogger::Log;
    void Log(int nCategory, CString const& File, int nLine, CString const& Text) override
    {
        std::string Line = FormatLogLine(nCategory, File, nLine, Text).GetString();
        while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r'))
        {
            Line.pop_back();
        }
        std::cerr << Line << '\n';
        if (m_File.is_open())
        {
            m_File << Line << std::endl;
        }
    }

private:
    std::ofstream m_File;
};

int Usage()
{
    std::cerr << "Usage: rz5-matchmaker [--config FILE] [--port N] [--init-db] [--add-user NAME]" << std::endl;
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::string ConfigFile;
    std::string AddUser;
    bool bInitDb = false;
    bool bAddUser = false;
    int nPort = -1;
    for (int i = 1; i < argc; ++i)
    {
        std::string const Argument = argv[i];
        if (Argument == "--config" && i + 1 < argc)
        {
            // The engine's files resolve relative names against its data folder: the settings file is named whole.
            ConfigFile = std::filesystem::absolute(argv[++i]).string();
        }
        else if (Argument == "--add-user" && i + 1 < argc)
        {
            AddUser = argv[++i];
            bAddUser = true;
        }
        else if (Argument == "--init-db")
        {
            bInitDb = true;
        }
        else if (Argument == "--port" && i + 1 < argc)
        {
            char* pEnd = nullptr;
            long const nValue = std::strtol(argv[++i], &pEnd, 10);
            if (pEnd == nullptr || *pEnd != '\0' || nValue < 0 || nValue > 65535)
            {
                return Usage();
            }
            nPort = static_cast<int>(nValue);
        }
        else
        {
            return Usage();
        }
    }
    CMatchmakerSettings Settings;
    if (!ConfigFile.empty())
    {
        CString Errors;
        if (!Settings.Load(CString(ConfigFile), Errors))
        {
            std::cerr << "Cannot read " << ConfigFile << ": " << Errors.GetString() << std::endl;
            return 1;
        }
    }
    if (nPort >= 0)
    {
        Settings.AccessConfiguration().SetPort(nPort);
    }
    CLogger::SetInstance(new CMatchmakerLogger(Settings.GetLogFile().GetString()));
    CReferenceObject::TotalInit(0, 1);
    int nResult = 0;
    if (bInitDb || bAddUser)
    {
        try
        {
            std::unique_ptr<CMetaserverDatabase> const pDatabase = OpenMatchmakerDatabase(Settings);
            CreateSchema(*pDatabase, Settings.GetConfiguration().GetGame());
            if (bAddUser)
            {
                std::string Password;
                std::getline(std::cin, Password);
                if (!Password.empty() && Password.back() == '\r')
                {
                    Password.pop_back();
                }
                AddMatchmakerUser(*pDatabase, Settings, CString(AddUser), CString(Password));
                std::cout << "User " << AddUser << " added." << std::endl;
            }
        }
        catch (CException const& Exception)
        {
            std::cerr << Exception.GetInfo().GetString() << std::endl;
            nResult = 1;
        }
        CReferenceObject::TotalCleanup();
        CLogger::UninitialiseInstance();
        return nResult;
    }
    {
        CMatchmakerServer Server(Settings);
        if (!Server.Open(false))
        {
            std::cerr << "The matchmaking server cannot start (see the log)" << std::endl;
            nResult = 1;
        }
        else
        {
            std::signal(SIGINT, OnStopSignal);
            std::signal(SIGTERM, OnStopSignal);
            std::cout << "Listening on port " << Server.GetPort() << std::endl;
            while (g_bStop == 0)
            {
                Server.RunOnce();
            }
            // Every login ends with the server.
            Server.AccessApplication().LogoutAll();
            std::cout << "Stopped." << std::endl;
        }
    }
    CCommandFactory::DeleteAllPrototypes();
    CReferenceObject::TotalCleanup();
    CLogger::UninitialiseInstance();
    return nResult;
}
