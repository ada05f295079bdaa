// The country's persistent form: the save block it writes and the keys of the save block and the country file it reads.
#include "game/country/country.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/countrydatabase.h"

namespace
{
char const UNKNOWN_TAG[] = "XXX";

// Keys whose members belong to rule objects and records that do not exist in
// this build yet; their values are passed over whole.
bool IsKeyOfAbsentMember(int key)
{
    switch (key)
    {
    case KEYWORD_HISTORY:
    case KEYWORD_PRIMARY_CULTURE:
    case KEYWORD_ACCEPTED_CULTURE:
    case KEYWORD_RELIGION:
    case KEYWORD_TECHNOLOGY_GROUP:
    case KEYWORD_TECHNOLOGY:
    case KEYWORD_GOVERNMENT:
    case KEYWORD_LEDGER:
    case KEYWORD_LOAN:
    case KEYWORD_MODIFIER:
    case KEYWORD_ARMY:
    case KEYWORD_NAVY:
    case KEYWORD_LEADER:
    case KEYWORD_ADVISOR:
    case KEYWORD_MONARCH:
    case KEYWORD_PREVIOUS_MONARCH:
    case KEYWORD_COLONISTS:
    case KEYWORD_MERCHANTS:
    case KEYWORD_MISSIONARIES:
    case KEYWORD_SPIES:
    case KEYWORD_DIPLOMATS:
    case KEYWORD_INFANTRY:
    case KEYWORD_CAVALRY:
    case KEYWORD_ARTILLERY:
    case KEYWORD_BIG_SHIP:
    case KEYWORD_LIGHT_SHIP:
    case KEYWORD_GALLEY:
    case KEYWORD_TRANSPORT:
    case KEYWORD_GRAPHICAL_CULTURE:
    case KEYWORD_HISTORICAL_IDEAS:
    case KEYWORD_HISTORICAL_UNITS:
    case KEYWORD_ELECTOR:
        return true;
    default:
        return false;
    }
}

void WriteDate(CWriter& writer, int key, CRZ5Date const& date)
{
    writer.Write(key, date.GetRz5String());
}
} // namespace

void CCountry::WriteMembers(CWriter& writer) const
{
    writer.Write(KEYWORD_FLAGS, m_Flags);
    writer.Write(KEYWORD_CAPITAL, static_cast<int>(m_nCapital));
    if (m_bLucky)
    {
        writer.WriteTokenValue(KEYWORD_LUCK, KEYWORD_YES);
    }
    if (m_bForceConverted)
    {
        writer.WriteTokenValue(KEYWORD_CONVERT, KEYWORD_YES);
    }
    writer.Write(KEYWORD_PRESTIGE, m_Prestige);
    writer.Write(KEYWORD_STABILITY, m_Stability);
    writer.Write(KEYWORD_STABILITY_INVESTMENT, m_StabilityInvestment);
    writer.Write(KEYWORD_TREASURY, m_Treasury);
    writer.Write(KEYWORD_CURRENT_INCOME, m_CurrentIncome);
    writer.Write(KEYWORD_ESTIMATED_MONTHLY_INCOME, m_EstimatedMonthlyIncome);
    writer.Write(KEYWORD_INFLATION, m_Inflation);
    WriteDate(writer, KEYWORD_LAST_BANKRUPT, m_LastBankruptDate);
    WriteDate(writer, KEYWORD_WARTAX, m_WarTaxDate);
    writer.Write(KEYWORD_WAR_EXHAUSTION, m_WarExhaustion);
    writer.Write(KEYWORD_LAND_MAINTENANCE, m_LandMaintenanceSlider);
    writer.Write(KEYWORD_NAVAL_MAINTENANCE, m_NavalMaintenanceSlider);
    writer.Write(KEYWORD_ARMY_TRADITION, m_ArmyTradition);
    writer.Write(KEYWORD_NAVY_TRADITION, m_NavyTradition);
    writer.WriteUniformWithSpace(KEYWORD_TOLERANCE, m_Tolerance);
    writer.Write(KEYWORD_CANCELLED_LOANS, static_cast<int>(m_nCancelledLoans));
    writer.Write(KEYWORD_LOAN_SIZE, static_cast<int>(m_nLoanSize));
    writer.Write(KEYWORD_BADBOY, m_Badboy);
    WriteDate(writer, KEYWORD_LAST_POLICY_CHANGE, m_LastPolicyChange);
    writer.Write(KEYWORD_MANPOWER, m_Manpower);
}

void CCountry::ReadMember(CReader& reader, int key)
{
    if (IsKeyOfAbsentMember(key))
    {
        reader.SkipToken();
        return;
    }
    CFixedPoint* pFixed = nullptr;
    switch (key)
    {
    case KEYWORD_COLOR:
        ReadColor(reader);
        return;
    case KEYWORD_MONARCH_NAMES:
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            m_MonarchNames.Read(reader);
        }
        else
        {
            reader.ReportMalformed();
        }
        return;
    case KEYWORD_LEADER_NAMES:
        ReadNames(reader, m_LeaderNames);
        return;
    case KEYWORD_SHIP_NAMES:
        ReadNames(reader, m_ShipNames);
        return;
    case KEYWORD_FLAGS:
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            m_Flags.Read(reader);
        }
        else
        {
            reader.ReportMalformed();
        }
        return;
    case KEYWORD_CAPITAL:
    case KEYWORD_CANCELLED_LOANS:
    case KEYWORD_LOAN_SIZE:
    {
        if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            reader.ReportMalformed();
            reader.SkipToken();
            return;
        }
        int value = 0;
        reader.Read(value);
        if (key == KEYWORD_CAPITAL)
        {
            m_nCapital = value;
        }
        else if (key == KEYWORD_CANCELLED_LOANS)
        {
            m_nCancelledLoans = value;
        }
        else
        {
            m_nLoanSize = value < 1 ? 1 : value;
        }
        return;
    }
    case KEYWORD_LAST_BANKRUPT:
        ReadDate(reader, m_LastBankruptDate);
        return;
    case KEYWORD_WARTAX:
        ReadDate(reader, m_WarTaxDate);
        return;
    case KEYWORD_LAST_POLICY_CHANGE:
        ReadDate(reader, m_LastPolicyChange);
        return;
    case KEYWORD_DISTRIBUTION:
        // One share per budget setting; there are no settings in this build,
        // so every value is surplus.
        reader.SkipToken();
        return;
    case KEYWORD_TOLERANCE:
        ReadFixedList(reader, m_Tolerance);
        return;
    case KEYWORD_LUCK:
        if (reader.GetValue().Match(KEYWORD_YES))
        {
            m_bLucky = true;
        }
        reader.SkipToken();
        return;
    case KEYWORD_CONVERT:
        if (reader.GetValue().Match(KEYWORD_YES))
        {
            m_bForceConverted = true;
        }
        reader.SkipToken();
        return;
    case KEYWORD_MANPOWER: pFixed = &m_Manpower; break;
    case KEYWORD_TREASURY: pFixed = &m_Treasury; break;
    case KEYWORD_CURRENT_INCOME: pFixed = &m_CurrentIncome; break;
    case KEYWORD_STABILITY: pFixed = &m_Stability; break;
    case KEYWORD_STABILITY_INVESTMENT: pFixed = &m_StabilityInvestment; break;
    case KEYWORD_INFLATION: pFixed = &m_Inflation; break;
    case KEYWORD_LAND_MAINTENANCE: pFixed = &m_LandMaintenanceSlider; break;
    case KEYWORD_NAVAL_MAINTENANCE: pFixed = &m_NavalMaintenanceSlider; break;
    case KEYWORD_WAR_EXHAUSTION: pFixed = &m_WarExhaustion; break;
    case KEYWORD_ARMY_TRADITION: pFixed = &m_ArmyTradition; break;
    case KEYWORD_NAVY_TRADITION: pFixed = &m_NavyTradition; break;
    case KEYWORD_BADBOY: pFixed = &m_Badboy; break;
    case KEYWORD_PRESTIGE: pFixed = &m_Prestige; break;
    case KEYWORD_ESTIMATED_MONTHLY_INCOME: pFixed = &m_EstimatedMonthlyIncome; break;
    default:
        ReadOtherKey(reader);
        return;
    }
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        // A block where a number belongs: its statements are not the country's.
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    reader.Read(*pFixed);
}

void CCountry::ReadColor(CReader& reader)
{
    CColor color;
    int32_t const errorsBefore = reader.GetErrorList().GetCount();
    color.Read(reader);
    if (reader.GetErrorList().GetCount() != errorsBefore)
    {
        return;
    }
    m_MapColor = color;
    m_UnitColors[UNIT_COLOR_0] = color;
    m_bMapColorDefined = true;
}

void CCountry::ReadNames(CReader& reader, CArray<CString>& names)
{
    reader.Read(names);
}

void CCountry::ReadDate(CReader& reader, CRZ5Date& date)
{
    if (reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        // The engine date's own block form.
        date.Read(reader);
        return;
    }
    date.SetFromString(reader.GetValue().GetString());
}

void CCountry::ReadFixedList(CReader& reader, CArray<CFixedPoint>& values)
{
    reader.ReadUniformIntoArray(values);
}

void CCountry::ReadOtherKey(CReader& reader)
{
    CToken const& key = reader.GetKey();
    // Policies and ideas come first among the other keys; neither database
    // exists in this build. Then a country's tag: its diplomacy entry, whose
    // record does not exist yet either.
    CString const text = key.GetString();
    if (text.GetSize() == CCountryTag::TAG_LENGTH)
    {
        CCountryTag const tag = CCountryDataBase::AccessInstance()->GetTag(key.GetText());
        if (tag.GetID() != 0 && !tag.IsTag(UNKNOWN_TAG))
        {
            reader.SkipToken();
            return;
        }
    }
    Log(__FILE__, __LINE__, LOG_KEY_ERROR) << "Unknown tag ==>'" << text << "'<==  in country file "
                                           << reader.GetFileName() << " # " << reader.GetLineNumber();
    // The value is passed over whole, so that a block's statements are not
    // taken for the country's.
    reader.SkipToken();
}

void CCountry::InitPostRead()
{
}
