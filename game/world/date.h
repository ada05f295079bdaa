// CRZ5Date: the game's calendar date, the engine date with the game's text forms and month keywords.
#pragma once

#include <cstdint>

#include "engine/core/gregoriandate.h"
#include "engine/core/text.h"

class CRZ5Date : public CGregorianDate
{
public:
    // Year 1, first month, first day (1.1.1).
    CRZ5Date();
    explicit CRZ5Date(int64_t value);
    // A default date, then the text parsed as by SetFromString.
    explicit CRZ5Date(CString const& text);
    // Year, then month and day counted from 0, through the engine date's setters.
    CRZ5Date(int year, int month, int day);
    CRZ5Date(CRZ5Date const& other) = default;
    CRZ5Date& operator=(CRZ5Date const& other) = default;
    ~CRZ5Date() override;

    // 1453.5.29: month and day from 1, no padding.
    CString GetRz5String() const;
    // 1453_05_29: month and day padded to two digits; used for file names.
    CString GetDashRz5String() const;
    // "29 May, 1453" with the localised month name.
    CString GetLongRZ5String() const;
    // "1453 May 29" with the localised month name.
    CString GetLongRZ5StringYearFirst() const;

    // "year.month.day", the month a number from 1 or a keyword ("jan" .. "dec",
    // exactly in lower case). A text that is not of this form leaves the date
    // as it was. Numbers are not range-checked: a day past the month's end
    // runs on into the following months.
    void SetFromString(CString const& text) override;

    // A whole day on or after 1 January of year 0. Only such a date has text
    // forms (1453.5.29, or year, month and day) that read back as itself:
    // before day 0 the month and day count backwards and write as 0 or less,
    // and a time of day is not written at all.
    bool IsInCalendar() const;

    // The month index 0..11 of a month keyword, or -1.
    static int MapMonth(CString const& text);
};

// The date of an open end, the value of a date that is not set, and the
// date that bounds the history applied before any start date.
static CRZ5Date const EndOfTime(9999, 0, 0);
static CRZ5Date const InitTime(-1, 0, 0);
static CRZ5Date const StartOfTime(2, 0, 0);
