// Shared test fixture of the localisation tests: a logger that keeps every line, and a database built from table text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/text.h"
#include "engine/data/blob.h"
#include "engine/data/file.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textlog.h"
#include "support/logrecorder.h"

using CCapturingLogger = support::CLineKeeper;

// Each test starts without a database and with a fresh capturing logger, and leaves neither behind.
class CLocalisationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pLog = new CCapturingLogger();
        CLogger::SetInstance(m_pLog);
        CTextDatabase::SetInstance(nullptr);
        s_LastFile = CString();
    }

    void TearDown() override
    {
        CTextDatabase::SetInstance(nullptr);
        CLogger::SetInstance(nullptr);
        s_LastFile = CString();
    }

    // Builds the instance from joined table text, as the start-up does from the tables' blob.
    CTextDatabase& LoadTables(std::string const& tables, int language = STextFormatCondition::ENGLISH)
    {
        CBlob blob;
        blob.Append(CString(tables.data(), static_cast<int>(tables.size())));
        CTextDatabase::InitFromBlob(blob, language);
        return *CTextDatabase::AccessInstance();
    }

    // The key's text as the interface shows it.
    static std::string Show(char const* key, STextFormatCondition const& condition = English())
    {
        return CCreateText("textfixture", __LINE__)(key).GetString(condition).GetString();
    }

    static STextFormatCondition English()
    {
        STextFormatCondition condition;
        condition.m_Language = STextFormatCondition::ENGLISH;
        return condition;
    }

    CCapturingLogger* m_pLog = nullptr; // owned by the logger singleton
};
