// CDate, the persistent 64-bit microsecond count, and CGregorianDate, its calendar of 365-day years.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CReader;
class CText;
class CWriter;
struct STextFormatCondition;

// The persistent holder of one signed 64-bit count. Dates compare by that
// count: earlier is smaller, and equality means the same instant.
class CDate : public CPersistent
{
public:
    CDate();
    explicit CDate(int64_t value);

    int64_t GetValue() const { return m_nValue; }
    void SetValue(int64_t value) { m_nValue = value; }

    // Text forms belong to the derived dates; this one has none.
    virtual CString GetString(CString const& pattern) const;
    virtual void SetFromString(CString const& text);

    friend bool operator==(CDate const& a, CDate const& b) { return a.m_nValue == b.m_nValue; }
    friend bool operator!=(CDate const& a, CDate const& b) { return a.m_nValue != b.m_nValue; }
    friend bool operator<(CDate const& a, CDate const& b) { return a.m_nValue < b.m_nValue; }
    friend bool operator<=(CDate const& a, CDate const& b) { return a.m_nValue <= b.m_nValue; }
    friend bool operator>(CDate const& a, CDate const& b) { return a.m_nValue > b.m_nValue; }
    friend bool operator>=(CDate const& a, CDate const& b) { return a.m_nValue >= b.m_nValue; }

protected:
    int64_t m_nValue;
};

// The count read as microseconds since 1 January of year 0 at 00:00 (the
// value BIAS), with 365-day years, fixed month lengths and no leap days.
// Months and days of the month count from 0. A date before day 0 mirrors one
// after it: its day of year, month and day of month read back as 0 or negative.
// Arithmetic on the count wraps modulo 2^64, as the 64-bit count always did,
// so no input can make it undefined.
class CGregorianDate : public CDate
{
public:
    enum EMonthFormat : int32_t
    {
        LONG_NAME = 0,
        SHORT_NAME = 1,
    };

    static constexpr int64_t BIAS = 0x3FFFFFFFFFFFFFFF;
    static constexpr int64_t MICROSECONDS_PER_DAY = 86400000000LL;
    static constexpr int64_t DAYS_PER_YEAR = 365;
    static constexpr int32_t NO_OF_MONTHS = 12;

    // Day 0 at 00:00.
    CGregorianDate();
    explicit CGregorianDate(int64_t value);
    CGregorianDate(CGregorianDate const& other) = default;
    CGregorianDate& operator=(CGregorianDate const& other) = default;

    // The keyword id of "gregoriandat".
    virtual int GetType() const;

    // The number of days of the month (0 to 11); 0 for any other number.
    static int GetMonthSize(int month);

    int64_t GetJulianMinute() const;
    // D: whole days since day 0, truncated toward zero.
    int64_t GetJulianDay() const;
    // Y: D / 365 in double precision, truncated toward zero.
    int GetYear() const;
    int GetDayOfYear() const;
    // 0 to 11; -1 when the day of year is below 0 (a date before day 0).
    int GetMonthOfYear() const;
    int GetDayOfMonth() const;
    int GetTotalMonths() const;
    int GetTotalDays() const;
    int64_t GetMicrosecondOfDay() const;
    int GetHourOfDay() const;
    int GetMinuteOfHour() const;
    int GetSecondOfMinute() const;
    int GetMilisecondOfSecond() const;
    // 0 Monday to 6 Sunday; negative (no weekday) for day 0 and before.
    int GetDayOfWeek() const;

    // The time of day becomes 00:00.
    void SetJulianDay(int64_t day);
    void AddDays(int days);
    // Years of 365 days.
    void AddYears(int years);
    // Whole calendar months carrying whole years; the day of the month is
    // kept and runs on past a shorter month (31 January + 1 is 3 March).
    void AddMonths(int months);
    // Keeps the day of year and the time of day.
    void SetYear(int year);
    // Keeps the day of the month and the time of day. 12 is January of the
    // next year; other values outside 0 to 12 are clamped into that range.
    void SetMonth(int month);
    // Keeps year, month and time of day; a day past the month's end runs on
    // into the following months (40 in January is 10 February).
    void SetDay(int day);

    // The localised month name ("January" or "Jan" and so on); the empty
    // key's text for the month -1.
    CText GetMonthString(EMonthFormat format) const;
    // The localised weekday name; the empty key's text when there is no weekday.
    CText GetDayString(EMonthFormat format) const;
    // The date written by a pattern of blank-separated words: "y", "m", "mw",
    // "mws", "d", "dw", "dws", "e", "h", "min", "sec", "mil", "mic", "p" and
    // "w" (one blank), each also in capitals; any other word is copied as it
    // is. Nothing is put between the words.
    CString GetString(CString const& pattern, STextFormatCondition const& condition) const;
    // The one-argument form stays reachable beside the localised one.
    using CDate::GetString;

    // Text form: "year", "month" and "day" (month and day from 0). Binary
    // form: "lower" and "upper", the two halves of the count.
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    int64_t GetOffset() const;
    void SetFromDays(bool negative, int64_t magnitudeInDays, int64_t microsecondOfDay);

    // The halves of the count while its binary form is read; "upper" joins them.
    uint32_t m_nLowerWord;
    uint32_t m_nUpperWord;
};
