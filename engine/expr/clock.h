// Clock values: milliseconds since 01jan1960 00:00:00.000 in a double, on the
// plain scale (every day 86,400,000 ms) or on the leap-second scale, whose
// count also holds every leap second inserted since 1960.  The leap seconds
// come from the system file "leapseconds.maint" along the ado path, loaded on
// first use.
#pragma once
#include <cstdint>

struct ClockParts {
  double day = 0;
  int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Splits t; kind 'C' for the leap scale, any other letter for the plain one.
// True on failure (a missing t, a day outside the calendar, no leap table).
bool clock_split(ClockParts *out, double t, char kind);
// The clock-text reader: text by mask (D M Y h m s # ?, a century 18..21
// before Y), topyear "." for none; kind 'c', 'C' or 'd' (a day number).
double clock_parse(const char *text, const char *mask, double topyear, char kind);
double clock_dhms(double d, double h, double m, double s);
double clock_dhms_leap(double d, double h, double m, double s);
// Plain scale to leap scale and back.
double clock_add_leaps(double t);
double clock_remove_leaps(double t);
// True when day d ends with a leap second.
bool leap_is_leap_day(double d);

// The expression functions of one argument.
double clock_hh(double t);
double clock_mm(double t);
double clock_ss(double t);
double clock_hhC(double t);
double clock_mmC(double t);
double clock_ssC(double t);
double clock_dofc(double t);
double clock_dofC(double t);
double clock_cofd(double d);
double clock_Cofd(double d);
double clock_hours(double t);
double clock_minutes(double t);
double clock_seconds(double t);
double clock_msofhours(double x);
double clock_msofminutes(double x);
double clock_msofseconds(double x);
// mdyhms(), Cmdyhms() with their arguments in written order.
double clock_mdyhms(const double *a, int n);
double clock_Cmdyhms(const double *a, int n);

// The leap days read from the file; the tables are built from them.
constexpr int LEAP_MAX = 200;
// The leap-day list and its count, once built (for tests and the renderer).
int leap_day_count();
// Forgets the tables so the next use loads the file again (tests only; a
// session reads the file once).
void leap_reset();
