// The built-in name lookups, the `which` report, the version lines of text
// and plug-in files, and `unabcmd`.  The lookups read the dispatcher's own
// table, so what `which` calls built-in is what the dispatcher would run.
#include "engine/interp/which.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/checks.h"
#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "w/console.h"

namespace {

struct NameEntry {
  const char *name;
  uint8_t minlen;
};

// Byable built-in commands, grouped by first character in the order of
// the tests.
constexpr NameEntry byable_names[] = {
    {"_clogit", 4},  {"_cnreg", 6},     {"_logit", 6},      {"_mlogit", 7},  {"_ologit", 7},
    {"_oprobit", 8}, {"_probit", 7},    {"_regress", 8},    {"_tobit", 6},   {"anova", 2},
    {"assert", 2},   {"correlate", 3},  {"count", 3},       {"cox", 3},      {"clist", 2},
    {"drop", 4},     {"factor_cmd8", 11}, {"fft", 3},       {"flist", 2},    {"generate", 1},
    {"graph", 2},    {"inspect", 3},    {"keep", 4},        {"list", 1},     {"manova", 4},
    {"oneway", 2},   {"plot", 2},       {"replace", 7},     {"summarize", 2}, {"tabdisp", 4},
    {"tabulate", 2},
};

// Ado-file commands built on internal ones, which unabcmd knows by their
// abbreviations.
constexpr NameEntry ado_builtins[] = {
    {"cnreg", 3}, {"logit", 4},  {"mlogit", 4},  {"ologit", 4},
    {"oprobit", 5}, {"probit", 4}, {"regress", 3}, {"tobit", 3},
};

const char *first_match(const NameEntry *table, size_t n, const char *word) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].name[0] == word[0] && match_abbrev(word, table[i].name, table[i].minlen))
      return table[i].name;
  return nullptr;
}

void not_found(const char *word) {
  out_line_in(OUT_ERROR, {"command ", word, " not found as either built-in or ado-file"});
}

// The line being gathered by file_show_lines.
struct ShownLine {
  std::string text;     // gathered since the last piece was printed
  std::string head;     // its first columns, for the version-line test
  bool decided = false; // whether the line is shown is known
  bool shown = false;
  int column = 0;       // columns of the whole line so far
};

}  // namespace

const char *builtin_name_lookup(const char *word) {
  if (!word[0]) return nullptr;
  for (const CmdEntry &e : cmd_table_group((unsigned char)word[0], true))
    if (match_abbrev(word, e.name, e.minlen) && cmd_version_holds(e)) return e.name;
  return nullptr;
}

const char *builtin_byable(const char *word) {
  if (!word[0]) return nullptr;
  const char *name = first_match(byable_names, std::size(byable_names), word);
  // graph ran under by only as the old graph command.
  if (name && strcmp(name, "graph") == 0 && version >= 800) return nullptr;
  return name;
}

int which_cmd(bool all) {
  const char *word = cmd_using;
  bool found = false;
  if (const char *full = builtin_name_lookup(word)) {
    if (all) out_note({});
    out_note({"built-in command:  ", full});
    if (!all) return 0;
    found = true;
  }
  if (name_check(word, false) == 0) {
    char path[TOK_FILENAME_MAX + 1];
    for (int n = 1; adopath_find(word, "ado", n, path, sizeof path); ++n) {
      found = true;
      if (all) out_note({});
      out_note({path});
      if (int rc = file_show_lines(path, false, false, false)) return rc;
      if (!all) break;
    }
  }
  if (found) return 0;
  not_found(word);
  return 111;
}

// The answer to a read that failed (got, a negative errno): a Break that
// broke it off is the Break; any other failure is said as a read error,
// never taken for the end of the file.
static int read_failed(int64_t got, const char *path) {
  if (got == -EINTR) return 1;
  return file_error(692, path);
}

int file_show_lines(const char *path, bool all_lines, bool show_tabs, bool qtag_comments) {
  std::string name = path;
  name.push_back('\0');
  const int fd = file_open(name.data(), FO_READ);
  if (fd < 0) return -fd;
  const char *marker = qtag_comments ? "{* *!" : "*!";
  const size_t mlen = strlen(marker);
  ShownLine line;
  line.decided = all_lines;
  line.shown = all_lines;
  const unsigned char saved = out_class;
  out_class = OUT_RESULT;
  auto decide = [&] {
    if (!line.decided && line.head.size() >= mlen) {
      line.decided = true;
      line.shown = line.head.compare(0, mlen, marker) == 0;
    }
  };
  auto put = [&](const std::string &piece) {
    line.text += piece;
    if (line.head.size() < mlen) line.head += piece.substr(0, mlen - line.head.size());
    decide();
    if (line.text.size() > 80) {
      if (line.shown) out_text(line.text.c_str());
      line.text.clear();
    }
  };
  auto end_line = [&] {
    decide();
    if (line.decided && line.shown) {
      if (!line.text.empty()) out_text(line.text.c_str());
      out_newline();
    }
    line = ShownLine{};
    line.decided = all_lines;
    line.shown = all_lines;
  };
  unsigned char block[512];
  int prev_end = 0;  // the line end just seen, to pair CR LF and LF CR
  bool pending = false;
  int rc = 0;
  for (;;) {
    const int64_t got = file_read(fd, block, sizeof block);
    if (got < 0) {
      rc = read_failed(got, path);
      break;
    }
    if (got == 0) break;
    for (int64_t i = 0; i < got; ++i) {
      if (poll_step()) {
        rc = 1;
        break;
      }
      const unsigned char c = block[i];
      if (c == '\r' || c == '\n') {
        if (prev_end && prev_end != c) {
          prev_end = 0;  // the second half of one line end
          continue;
        }
        end_line();
        pending = false;
        prev_end = c;
        continue;
      }
      prev_end = 0;
      pending = true;
      if (c == '\t') {
        if (show_tabs) {
          put("<T>");
          line.column += 3;
        } else {
          const int n = 8 - line.column % 8;
          put(std::string((size_t)n, ' '));
          line.column += n;
        }
      } else {
        put(std::string(1, c < ' ' ? '.' : (char)c));
        ++line.column;
      }
    }
    if (rc) break;
  }
  if (!rc && pending) end_line();
  out_class = saved;
  file_close(fd);
  return rc;
}

int which_plugin_version(const char *path) {
  std::string name = path;
  name.push_back('\0');
  const int fd = file_open(name.data(), FO_READ);
  if (fd < 0) return -fd;
  std::string data;
  unsigned char block[512];
  int rc = 0;
  for (;;) {
    const int64_t got = file_read(fd, block, sizeof block);
    if (got < 0) {
      rc = read_failed(got, path);
      break;
    }
    if (got == 0) break;
    if (poll_step()) {
      rc = 1;
      break;
    }
    data.append(reinterpret_cast<const char *>(block), (size_t)got);
  }
  file_close(fd);
  if (rc || out_threshold >= 3) return rc;
  static constexpr char marker[] = "pluginversionnumber*!";
  constexpr size_t mlen = sizeof marker - 1;
  const unsigned char saved = out_class;
  out_class = OUT_RESULT;
  size_t i = 0;
  while ((i = data.find('p', i)) != std::string::npos) {
    if (i + mlen > data.size()) break;
    if (data.compare(i, mlen, marker) != 0) {
      ++i;
      continue;
    }
    const size_t start = i + mlen - 2;  // the "*!"
    const size_t avail = std::min<size_t>(80, data.size() - start);
    if (avail < 3) break;
    const size_t stop = data.find_first_of(std::string("\r\n\0", 3), start);
    if (stop != std::string::npos && stop < start + avail) {
      out_text(data.substr(start, stop - start).c_str());
      out_newline();
      i = stop + 1;
    } else {
      i = start;
    }
  }
  out_class = saved;
  return 0;
}

int unabcmd_cmd() {
  rret_clear();
  const std::string word = tok_next(tok_chars_std);
  if (word.empty()) return err_report(198);
  const bool dot = word == ".";
  if (!dot && name_check(word.c_str(), false) != 0) {
    out_line_in(OUT_ERROR, {word.c_str(), " is an invalid command name"});
    return 198;
  }
  const std::string extra = tok_next(tok_chars_std);
  if (!extra.empty()) {
    const std::string both = "\"" + word + " " + extra + "\"";
    out_line_in(OUT_ERROR, {both.c_str(), " is an invalid command name"});
    return 198;
  }
  const char *full = dot ? "." : builtin_name_lookup(word.c_str());
  if (!full) full = first_match(ado_builtins, std::size(ado_builtins), word.c_str());
  char path[TOK_FILENAME_MAX + 1];
  if (!full && adopath_find(word.c_str(), "ado", 1, path, sizeof path)) full = word.c_str();
  if (!full) {
    not_found(word.c_str());
    return 111;
  }
  return rret_setstr("cmd", full);
}
