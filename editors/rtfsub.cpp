// Reader and writer of the Rich Text subset: a font table, \f, \fs, \b, \i,
// \plain, \par and \line, \tab, escaped characters and \'hh bytes.  Groups
// the subset has no use for (colours, styles, information, pictures, and
// every \* destination) are skipped whole.
#include "editors/rtfsub.h"

#include <cstdio>
#include <cstdlib>
#include <map>

// Turns styled text into Rich Text and back through one model, a flat text plus runs that index
// into it by byte. Reading walks the input once, keeps the current format on a stack that follows
// the braces, and appends each decoded character here, so equal neighbours grow into one run.
// Writing walks the runs in order, escapes their text and gathers the font faces on the way, and
// puts the font table in front last.
void rtf_append(RtfDoc &doc, std::string_view text, const RtfRun &format) {
  if (text.empty()) return;
  RtfRun *last = doc.runs.empty() ? nullptr : &doc.runs.back();
  // The last run must also end exactly at the end of the text; otherwise extending it would cover
  // text that has no run.
  if (last && last->start + last->length == (int64_t)doc.text.size() && last->face == format.face &&
      last->points == format.points && last->bold == format.bold && last->italic == format.italic) {
    last->length += (int64_t)text.size();
  } else {
    // Only the format is taken from the caller; its start and length are overwritten.
    RtfRun r = format;
    r.start = (int64_t)doc.text.size();
    r.length = (int64_t)text.size();
    doc.runs.push_back(r);
  }
  doc.text.append(text);
}

std::string rtf_write(const RtfDoc &doc) {
  std::vector<std::string> faces;
  // A face gets its number at first use, so the body has to be complete before the font table can
  // be written.
  auto face_index = [&](const std::string &f) {
    for (size_t i = 0; i < faces.size(); ++i)
      if (faces[i] == f) return (int)i;
    faces.push_back(f);
    return (int)faces.size() - 1;
  };
  std::string body;
  char buf[64];
  auto emit = [&](std::string_view text) {
    for (char c : text) {
      const unsigned char u = (unsigned char)c;
      // The reader ignores the raw CR LF after \par, so a line end comes back as one "\n".
      if (c == '\n') body += "\\par\r\n";
      else if (c == '\t') body += "\\tab ";
      else if (c == '\\' || c == '{' || c == '}') body += '\\', body += c;
      else if (u >= 128 || u < 32) std::snprintf(buf, sizeof buf, "\\'%02x", u), body += buf;
      else body += c;
    }
  };
  int64_t at = 0;
  for (const RtfRun &r : doc.runs) {
    // Runs must be in ascending order without overlap. Text between two runs goes out under
    // whatever format was written last.
    if (r.start > at) emit(std::string_view(doc.text).substr((size_t)at, (size_t)(r.start - at)));
    // Sizes are in half points, so 10 points gives \fs20. Bold and italic are written even when
    // off, since the previous run's setting would otherwise carry on. The final blank ends the
    // control word and is not text.
    std::snprintf(buf, sizeof buf, "\\f%d\\fs%d%s%s ", face_index(r.face.empty() ? "Liberation Mono" : r.face),
                  r.points * 2, r.bold ? "\\b" : "\\b0", r.italic ? "\\i" : "\\i0");
    body += buf;
    emit(std::string_view(doc.text).substr((size_t)r.start, (size_t)r.length));
    at = r.start + r.length;
  }
  if (at < (int64_t)doc.text.size()) emit(std::string_view(doc.text).substr((size_t)at));
  if (faces.empty()) faces.push_back("Liberation Mono");
  std::string out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
  for (size_t i = 0; i < faces.size(); ++i) {
    std::snprintf(buf, sizeof buf, "{\\f%d\\fmodern ", (int)i);
    out += buf + faces[i] + ";}";
  }
  out += "}\r\n\\pard\\plain " + body + "}\r\n";
  return out;
}

namespace {

// Copied at each "{" and restored at the matching "}", so a format, skip or font table mode ends
// with its group.
struct State {
  int font = 0, half_points = 24;
  bool bold = false, italic = false;
  bool skip = false;
  bool fonttbl = false;
  int uc = 1;
};

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

bool rtf_read(std::string_view d, RtfDoc *out) {
  // On false, *out is left untouched.
  if (d.substr(0, 5) != "{\\rtf") return false;
  *out = RtfDoc{};
  std::vector<State> stack;
  State cur;
  std::map<int, std::string> fonts;
  int table_font = -1;
  std::string table_name;
  size_t skip_chars = 0;
  auto put = [&](char c) {
    if (skip_chars > 0) {
      --skip_chars;
      return;
    }
    if (cur.skip) return;
    if (cur.fonttbl) {
      if (c == ';') {
        if (table_font >= 0) fonts[table_font] = table_name;
        table_name.clear();
      } else {
        table_name += c;
      }
      return;
    }
    RtfRun f;
    auto it = fonts.find(cur.font);
    f.face = it == fonts.end() ? "" : it->second;
    f.points = cur.half_points / 2;
    f.bold = cur.bold;
    f.italic = cur.italic;
    rtf_append(*out, std::string_view(&c, 1), f);
  };
  size_t i = 0;
  bool first_group = true;
  while (i < d.size()) {
    const char c = d[i];
    if (c == '{') {
      stack.push_back(cur);
      ++i;
      if (first_group) first_group = false;
      continue;
    }
    if (c == '}') {
      // Keeps a font name whose group closes without the usual ";".
      if (cur.fonttbl && !table_name.empty() && table_font >= 0) fonts[table_font] = table_name;
      if (stack.empty()) break;
      const bool was_table = cur.fonttbl;
      cur = stack.back();
      stack.pop_back();
      if (was_table && !cur.fonttbl) table_font = -1;
      if (stack.empty()) break;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      put(c);
      ++i;
      continue;
    }
    // A control symbol or word.
    if (i + 1 >= d.size()) break;
    const char n = d[i + 1];
    if (!is_letter(n)) {
      i += 2;
      if (n == '\'' && i + 2 <= d.size()) {
        const std::string hex(d.substr(i, 2));
        put((char)std::strtol(hex.c_str(), nullptr, 16));
        i += 2;
      } else if (n == '*') {
        // Nested groups inherit the flag through the stack, so the whole destination stays silent
        // until its own "}".
        cur.skip = true;
      } else if (n == '~') {
        put(' ');
      } else if (n == '\\' || n == '{' || n == '}') {
        put(n);
      } else if (n == '\r' || n == '\n') {
        put('\n');
      }
      continue;
    }
    size_t j = i + 1;
    while (j < d.size() && is_letter(d[j])) ++j;
    const std::string word(d.substr(i + 1, j - i - 1));
    bool has_arg = false;
    long arg = 0;
    size_t k = j;
    if (k < d.size() && (d[k] == '-' || (d[k] >= '0' && d[k] <= '9'))) {
      has_arg = true;
      arg = std::strtol(std::string(d.substr(k, 12)).c_str(), nullptr, 10);
      ++k;
      while (k < d.size() && d[k] >= '0' && d[k] <= '9') ++k;
    }
    // One blank belongs to the control word; a second one is text.
    if (k < d.size() && d[k] == ' ') ++k;
    i = k;
    if (word == "par" || word == "line") put('\n');
    else if (word == "tab") put('\t');
    else if (word == "b") cur.bold = !has_arg || arg != 0;
    else if (word == "i") cur.italic = !has_arg || arg != 0;
    else if (word == "fs" && has_arg && arg > 0) cur.half_points = (int)arg;
    else if (word == "plain") cur.bold = cur.italic = false, cur.half_points = 24;
    else if (word == "fonttbl") cur.fonttbl = true;
    else if (word == "f" && has_arg) {
      if (cur.fonttbl) table_font = (int)arg, table_name.clear();
      else cur.font = (int)arg;
    } else if (word == "uc" && has_arg) cur.uc = (int)arg;
    else if (word == "u" && has_arg) {
      // The argument is a signed 16-bit number: -3913 becomes 61623, which does not fit a byte and
      // is stored as "?".
      const long v = arg < 0 ? arg + 65536 : arg;
      put(v < 256 ? (char)v : '?');
      skip_chars = (size_t)std::max(cur.uc, 0);
    } else if (word == "colortbl" || word == "stylesheet" || word == "info" || word == "pict" ||
               word == "header" || word == "footer" || word == "object" || word == "listtable" ||
               word == "listoverridetable" || word == "rsidtbl" || word == "generator")
      cur.skip = true;
  }
  return true;
}
