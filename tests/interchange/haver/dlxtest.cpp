// A client library for the haver tests: it serves a database written as
// text, one series a line, through the calls the engine makes.
//
//   # a comment; blank lines are skipped
//   close N       DLXCloseDatabase answers N
//   NAME | FREQ | FIRST | LAST | MODIFIED | MAGNITUDE | DECPRECISION |
//     DIFTYPE | AGGTYPE | DATATYPE | GROUP | SOURCE | DESCRIPTION | STATUS |
//     VALUES                                              (on one line)
//
// FIRST and LAST are period codes, MODIFIED a yyyymmdd number (negative:
// not convertible), STATUS what both fetches answer for the series (0 for
// none), VALUES numbers separated by blanks or "seq N" for 1, 2, ..., N.
// Built without GetDate when DLX_NO_GETDATE is defined.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/interchange/haver/haver_dlx_abi.h"

namespace {

struct Series {
  std::string name, datatype, group, source, description;
  int32_t freq = 0, first = 0, last = 0, modified = 0;
  int32_t magnitude = 0, decprecision = 0, diftype = 0, aggtype = 0, status = 0;
  std::vector<double> values;
};

std::vector<Series> db;
int32_t close_answer = 0;

std::string trim(const std::string &s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

bool parse_series(const std::string &line, Series *s) {
  std::vector<std::string> f;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, '|')) f.push_back(trim(part));
  if (f.size() != 15) return false;
  s->name = f[0];
  int32_t *ints[] = {&s->freq, &s->first, &s->last, &s->modified, &s->magnitude,
                     &s->decprecision, &s->diftype, &s->aggtype};
  for (int i = 0; i < 8; i++) *ints[i] = (int32_t)strtol(f[(size_t)i + 1].c_str(), nullptr, 10);
  s->datatype = f[9];
  s->group = f[10];
  s->source = f[11];
  s->description = f[12];
  s->status = (int32_t)strtol(f[13].c_str(), nullptr, 10);
  std::stringstream vals(f[14]);
  std::string w;
  if (f[14].rfind("seq ", 0) == 0) {
    const long n = strtol(f[14].c_str() + 4, nullptr, 10);
    for (long i = 1; i <= n; i++) s->values.push_back((double)i);
  } else {
    while (vals >> w) s->values.push_back(strtod(w.c_str(), nullptr));
  }
  return true;
}

void put_text(char *field, size_t size, const std::string &text) {
  memset(field, 0, size);
  memcpy(field, text.data(), std::min(size, text.size()));
}

void fill_record(const Series &s, HaverSeriesRecord *rec) {
  put_text(rec->name, sizeof rec->name, s.name);
  rec->first = s.first;
  rec->last = s.last;
  rec->nobs = (int32_t)s.values.size();
  rec->freq = s.freq;
  rec->modified = s.modified;
  rec->magnitude = s.magnitude;
  rec->decprecision = s.decprecision;
  rec->diftype = s.diftype;
  rec->aggtype = s.aggtype;
  put_text(rec->datatype, sizeof rec->datatype, s.datatype);
  put_text(rec->group, sizeof rec->group, s.group);
  put_text(rec->source, sizeof rec->source, s.source);
  put_text(rec->description, sizeof rec->description, s.description);
}

const Series *find(const HaverSeriesRecord *rec) {
  const std::string name(rec->name, strnlen(rec->name, sizeof rec->name));
  for (const Series &s : db)
    if (s.name == name) return &s;
  return nullptr;
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Days since 01jan1970 of a civil date.
int64_t civil_days(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int64_t code_days(int32_t code) { return civil_days(code / 10000 + 1900, (code / 100) % 100, code % 100); }

// The position of a period among the series' periods, counted from its
// first; a period between two of the series' rounds up (from) or down.
int64_t position(const Series &s, int32_t code, bool from) {
  switch (s.freq / 10) {
    case 1: return code - s.first;
    case 3: return ((int64_t)code / 10 * 4 + code % 10) - ((int64_t)s.first / 10 * 4 + s.first % 10);
    case 4: return ((int64_t)code / 100 * 12 + code % 100) - ((int64_t)s.first / 100 * 12 + s.first % 100);
    case 5: {
      const int64_t d = code_days(code) - code_days(s.first);
      return from ? -floor_div(-d, 7) : floor_div(d, 7);
    }
    case 6: {
      // Weekdays counted from a Monday, 05jan1970.
      auto weekday_number = [&](int32_t c) {
        const int64_t e = code_days(c) - 4, w = floor_div(e, 7), r = e - w * 7;
        return r < 5 ? w * 5 + r : w * 5 + (from ? 5 : 4);
      };
      return weekday_number(code) - weekday_number(s.first);
    }
    default: return code - s.first;
  }
}

}  // namespace

extern "C" {

int32_t DLXOpenDatabase(const char *path) {
  db.clear();
  close_answer = 0;
  std::ifstream in(path);
  if (!in) return 1;
  std::string line;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("close ", 0) == 0) {
      close_answer = (int32_t)strtol(line.c_str() + 6, nullptr, 10);
      continue;
    }
    Series s;
    if (!parse_series(line, &s)) return 2;
    db.push_back(s);
  }
  return 0;
}

int32_t DLXCloseDatabase(void) {
  db.clear();
  return close_answer;
}

int32_t DLXGetNextVar(int32_t, char *name, HaverSeriesRecord *rec) {
  size_t next = 0;
  const size_t len = strnlen(name, 9);
  if (len) {
    // The series of that name, else the first that begins with it (the
    // engine gives at most 9 characters of a longer name).
    next = db.size();
    for (size_t i = 0; i < db.size() && next == db.size(); i++)
      if (db[i].name == std::string(name, len)) next = i + 1;
    for (size_t i = 0; i < db.size() && next == db.size(); i++)
      if (db[i].name.compare(0, len, name, len) == 0) next = i + 1;
  }
  if (next >= db.size()) return 1;
  fill_record(db[next], rec);
  return 0;
}

int32_t DLXGetAllData(int32_t, HaverSeriesRecord *rec, int32_t *first, int32_t *last, double *values) {
  const Series *s = find(rec);
  if (!s) return 2;
  if (s->status) return s->status;
  *first = s->first;
  *last = s->last;
  for (size_t i = 0; i < s->values.size(); i++) values[i] = s->values[i];
  return 0;
}

int32_t DLXGetData(int32_t, HaverSeriesRecord *rec, int32_t first, int32_t last, int32_t, double *values) {
  const Series *s = find(rec);
  if (!s) return 2;
  if (s->status) return s->status;
  int64_t from = position(*s, first, true), to = position(*s, last, false);
  if (from < 0) from = 0;
  if (to > (int64_t)s->values.size() - 1) to = (int64_t)s->values.size() - 1;
  for (int64_t i = from; i <= to; i++) values[i - from] = s->values[(size_t)i];
  return 0;
}

int32_t ConvertModifiedDate(int32_t modified, HaverTime *out) {
  if (modified < 0) return 1;
  *out = HaverTime{};
  out->year = modified / 10000 - 1900;
  out->mon = (modified / 100) % 100 - 1;
  out->mday = modified % 100;
  return 0;
}

// Calls the engine never makes.
int32_t DLXGetDesc(int32_t, char *, char *) { abort(); }
int32_t DLXGetInfo(int32_t, char *, HaverSeriesRecord *) { abort(); }
int32_t GetObsNum(int32_t, int32_t, int32_t) { abort(); }
#ifndef DLX_NO_GETDATE
int32_t GetDate(int32_t, int32_t, HaverTime *) { abort(); }
#endif

}  // extern "C"
