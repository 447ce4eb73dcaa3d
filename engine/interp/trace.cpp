// Trace output: lines echoed with their depth marker and highlighting,
// separator lines sized to the line width, per-level times, and the
// profiler's charge of time to the program that ran.
#include "engine/interp/trace.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "engine/class/clsnamed.h"
#include "engine/class/clsobject.h"
#include "engine/class/clspath.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/sources.h"
#include "engine/output/output.h"
#include "engine/session/settings.h"

// Levels 1 to 65 have a start; levels 0 to 65 the time spent below them.
constexpr int TRACE_LEVELS = 66;
static trace_time level_start[TRACE_LEVELS];
static trace_time level_below[TRACE_LEVELS];

static trace_time clock_now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return {(int64_t)ts.tv_sec, (int32_t)(ts.tv_nsec / 1000)};
}

trace_time time_add(trace_time a, trace_time b) {
  trace_time r{a.sec + b.sec, a.usec + b.usec};
  if (r.usec >= 1000000) {
    r.usec -= 1000000;
    ++r.sec;
  }
  return r;
}

trace_time time_sub(trace_time a, trace_time b) {
  trace_time r{a.sec - b.sec, a.usec - b.usec};
  if (r.usec < 0) {
    r.usec += 1000000;
    --r.sec;
  }
  return r;
}

std::string time_print(trace_time t) {
  char buf[40];
  snprintf(buf, sizeof buf, "%lld.%06d", (long long)t.sec, (int)t.usec);
  return buf;
}

std::string trace_label(const char *owner, const char *name) {
  if (!name) return "READING";
  if (!owner || !owner[0]) return name;
  return std::string(owner) + "." + name;
}

// Trace lines show whatever the output level, in the text class; the
// caller's level and class come back when the line is done.
namespace {
struct TraceOutput {
  unsigned char level = out_threshold, cls = out_class;
  TraceOutput() {
    out_threshold = 1;
    out_class = OUT_TEXT;
  }
  ~TraceOutput() {
    out_threshold = level;
    out_class = cls;
  }
};
}  // namespace

static bool depth_traced(int32_t depth) {
  return depth >= trace_base && (int64_t)depth <= (int64_t)trace_base + tracedepth;
}

// Letters and digits end a word for the whole-word highlight.
static bool word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The line with each occurrence of the highlight pattern in the command
// style and the rest as plain text.
static void echo_highlighted(const char *line) {
  const size_t plen = strlen(tracehilite);
  if (plen == 0) {
    out_text(line);
    return;
  }
  std::string plain;
  const char *p = line;
  while (*p) {
    if (strncmp(p, tracehilite, plen) == 0) {
      const bool whole = !tracehilite_word ||
                         ((p == line || !word_char(p[-1])) && !word_char(p[plen]));
      if (whole) {
        out_text(plain.c_str());
        plain.clear();
        out_qtag("{cmd:");
        out_text(tracehilite);
        out_qtag("}");
      } else {
        plain.append(p, plen);
      }
      p += plen;
    } else {
      plain += *p++;
    }
  }
  out_text(plain.c_str());
}

void trace_echo(const char *line, bool expanded) {
  if (!trace || !depth_traced(src_depth)) return;
  const TraceOutput shown;
  if (tracenumber) {
    char num[16];
    if (expanded) snprintf(num, sizeof num, "   ");
    else snprintf(num, sizeof num, "%02d ", src_depth);
    out_text(num);
  }
  if (traceindent && src_depth > 1) out_spaces(2 * src_depth - 2);
  out_char(!executing ? ' ' : expanded ? '=' : '-');
  echo_highlighted(line);
  out_newline();
  out_flush();
}

void tracetime_start() {
  if (src_depth < 0 || src_depth > 64) return;
  level_start[src_depth + 1] = clock_now();
  level_below[src_depth + 1] = {};
}

void tracetime_report(const char *owner, const char *name) {
  if (src_depth + 1 < 1 || src_depth + 1 > 65) return;
  const trace_time elapsed = time_sub(clock_now(), level_start[src_depth + 1]);
  level_below[src_depth] = time_add(level_below[src_depth], elapsed);
  const TraceOutput shown;
  const std::string line = "+++TIME " + time_print(elapsed) + " " +
                           time_print(level_below[src_depth + 1]) + " " + trace_label(owner, name);
  out_text(line.c_str());
  out_newline();
}

void trace_enter(int leaving, const char *owner, const char *name) {
  if (!trace) return;
  if (tracetime) {
    if (leaving) tracetime_report(owner, name);
    else tracetime_start();
  }
  if (!name || !tracesep || !depth_traced(src_depth + 1)) return;
  const std::string label =
      std::string(leaving ? " end " : " begin ") + trace_label(owner, name) + " ";
  int indent = traceindent ? 2 * src_depth : 0;
  if (tracenumber) indent += 3;
  int dashes = linesize - (indent + (int)label.size() + 3);
  if (dashes <= 0) dashes = 3;
  const TraceOutput shown;
  out_spaces(indent);
  char hline[32];
  snprintf(hline, sizeof hline, "{hline %d}", dashes);
  out_qtag(hline);
  out_text(label.c_str());
  out_qtag("{hline}\n");
  out_flush();
}

// ---- Profiler ----------------------------------------------------------------------------

// The profiler keeps its sums in the class-system object "__profile": a
// member per owner, in it a member "P" + program name holding the doubles
// t (seconds) and n (completed calls).
int profile_add(const char *owner, const char *name, double seconds, bool ended) {
  if (!owner || !owner[0] || !name || !name[0] || strcmp(owner, "profiler") == 0) return 0;
  const cls_key profile = cls_find_key("__profile");
  if (!profile) return 4050;
  cls_key who = cls_member_key(profile, owner);
  if (!who)
    if (int rc = cls_setmember_object(profile, owner, "null", &who)) return rc;
  const std::string member = ("P" + std::string(name)).substr(0, CLS_NAME_MAX);
  cls_key prog = cls_member_key(who, member.c_str());
  if (!prog) {
    if (int rc = cls_setmember_object(who, member.c_str(), "null", &prog)) return rc;
    if (int rc = cls_setmember_double(prog, "t", seconds)) return rc;
    return cls_setmember_double(prog, "n", ended ? 1 : 0);
  }
  const cls_key t = cls_member_key(prog, "t"), n = cls_member_key(prog, "n");
  if (cls_typeof(t) != CLS_DOUBLE || cls_typeof(n) != CLS_DOUBLE) return 4050;
  if (int rc = cls_set_double(t, cls_get_double(t) + seconds)) return rc;
  return ended ? cls_set_double(n, cls_get_double(n) + 1) : 0;
}

char profile_class[33] = "";

static trace_time profile_last;

void profile_mark(const char *owner, const char *name, bool ended) {
  const trace_time now = clock_now();
  const trace_time spent = time_sub(now, profile_last);
  profile_last = now;
  if (name) (void)profile_add(owner, name, (double)spent.sec + spent.usec / 1e6, ended);
}
