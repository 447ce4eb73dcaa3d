// The calls of the Haver Analytics client library as this system makes them:
// the series record the library fills, the broken-down time record of its
// date conversion, and one function-pointer type per call.  Fixed-width
// types only, so that the layout is the library's on every compiler.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

// Field widths of the series record.
constexpr int HAVER_NAME_LEN = 12;
constexpr int HAVER_TYPE_LEN = 8;
constexpr int HAVER_GROUP_LEN = 4;
constexpr int HAVER_SOURCE_LEN = 6;
constexpr int HAVER_DESC_LEN = 82;

// One series as the library describes it.  Its texts end with a NUL only
// when they are shorter than their field.
struct HaverSeriesRecord {
  char name[HAVER_NAME_LEN];
  int32_t first;          // first period code
  int32_t last;           // last period code
  int32_t nobs;           // number of observations
  int32_t freq;           // frequency code
  int32_t modified;       // date modified, the library's own encoding
  int32_t magnitude;
  int32_t decprecision;
  int32_t diftype;
  int32_t aggtype;
  char datatype[HAVER_TYPE_LEN];
  char group[HAVER_GROUP_LEN];
  char source[HAVER_SOURCE_LEN];
  char description[HAVER_DESC_LEN];
};

// The library may write more than the record: callers hand it this much.
constexpr size_t HAVER_RECORD_ROOM = 512;

// The broken-down calendar time that ConvertModifiedDate fills: nine 32-bit
// integers; the day of the month, the month (0-11) and the years since 1900
// are the ones read.
struct HaverTime {
  int32_t sec, min, hour;
  int32_t mday;
  int32_t mon;
  int32_t year;
  int32_t wday, yday, isdst;
};

typedef int32_t (*HaverOpenDatabaseFn)(const char *path);
typedef int32_t (*HaverCloseDatabaseFn)(void);
typedef int32_t (*HaverGetDescFn)(int32_t handle, char *name, char *desc);
typedef int32_t (*HaverGetInfoFn)(int32_t handle, char *name, HaverSeriesRecord *rec);
typedef int32_t (*HaverGetAllDataFn)(int32_t handle, HaverSeriesRecord *rec, int32_t *first,
                                     int32_t *last, double *values);
typedef int32_t (*HaverGetDataFn)(int32_t handle, HaverSeriesRecord *rec, int32_t first,
                                  int32_t last, int32_t freq, double *values);
typedef int32_t (*HaverGetNextVarFn)(int32_t handle, char *name, HaverSeriesRecord *rec);
typedef int32_t (*HaverGetObsNumFn)(int32_t first, int32_t last, int32_t freq);
typedef int32_t (*HaverGetDateFn)(int32_t code, int32_t freq, HaverTime *out);
typedef int32_t (*HaverConvertModifiedDateFn)(int32_t modified, HaverTime *out);

}  // extern "C"

static_assert(sizeof(HaverSeriesRecord) == 148);
static_assert(offsetof(HaverSeriesRecord, name) == 0);
static_assert(offsetof(HaverSeriesRecord, first) == 12);
static_assert(offsetof(HaverSeriesRecord, last) == 16);
static_assert(offsetof(HaverSeriesRecord, nobs) == 20);
static_assert(offsetof(HaverSeriesRecord, freq) == 24);
static_assert(offsetof(HaverSeriesRecord, modified) == 28);
static_assert(offsetof(HaverSeriesRecord, magnitude) == 32);
static_assert(offsetof(HaverSeriesRecord, decprecision) == 36);
static_assert(offsetof(HaverSeriesRecord, diftype) == 40);
static_assert(offsetof(HaverSeriesRecord, aggtype) == 44);
static_assert(offsetof(HaverSeriesRecord, datatype) == 48);
static_assert(offsetof(HaverSeriesRecord, group) == 56);
static_assert(offsetof(HaverSeriesRecord, source) == 60);
static_assert(offsetof(HaverSeriesRecord, description) == 66);
static_assert(sizeof(HaverTime) == 36);
static_assert(offsetof(HaverTime, mday) == 12);
static_assert(offsetof(HaverTime, mon) == 16);
static_assert(offsetof(HaverTime, year) == 20);
