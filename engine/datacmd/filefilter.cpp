// filefilter: copies one file to another, replacing every occurrence of a
// byte sequence by another; the input streams through one fixed buffer, and
// the output takes the old file's place only once it is complete.
#include "engine/datacmd/filefilter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/core/options.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/cmdstate.h"
#include "engine/interp/dispatch.h"
#include "engine/interp/errcmds.h"
#include "engine/interp/results.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"

namespace {

// The three sizes depend on each other. With a to text of up to 1023 bytes, the limit in ff_stream
// is at least 4096 - 1023 = 3073, just above a full chunk of 3072. Were the sum of sequence and
// chunk to reach 4096, a match at the start of a full chunk could be put off forever, since
// neither a write nor a read would move it on.
constexpr int FF_SEQ_MAX = 1023;
constexpr int FF_BUFFER = 4096;
constexpr int FF_CHUNK = 3072;

// A piece that starts with a newline becomes a line break through out_newline; the others are
// printed as they are. The output class is put back, and the constant 198 lets callers return the
// call directly.
int ff_error(std::initializer_list<const char *> lines) {
  const unsigned char saved = out_class;
  out_class = OUT_ERROR;
  out_newline();
  for (const char *l : lines) {
    if (l[0] == '\n') out_newline();
    else out_text(l);
  }
  out_newline();
  out_class = saved;
  return 198;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

int ff_hexval(char c) {
  // '0' takes the last return and so looks like a bad digit; ff_unescape therefore tests with
  // is_hex_digit first.
  if (c >= '1' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

int ff_unescape(std::string &text) {
  // The result is built apart, so text is unchanged when a sequence is refused.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\\') {
      out += text[i++];
      continue;
    }
    const char *p = text.c_str() + i + 1;
    // Reads past the end give a zero byte, so a backslash near the end fails the tests below
    // instead of overrunning.
    auto at = [&](size_t k) { return i + 1 + k < text.size() ? p[k] : '\0'; };
    // Three digits and a d are a decimal code: \065d gives 65, the letter A, and takes five
    // characters. \000d puts a zero byte into the string, which is why lengths come from size()
    // and not from strlen.
    if (at(0) >= '0' && at(0) <= '9' && at(1) >= '0' && at(1) <= '9' && at(2) >= '0' &&
        at(2) <= '9' && at(3) == 'd') {
      const int code = (at(0) - '0') * 100 + (at(1) - '0') * 10 + (at(2) - '0');
      if (code > 255) {
        const std::string msg = "Ascii code " + text.substr(i + 1, 3) + " is out of range [0...255]";
        return ff_error({msg.c_str()});
      }
      out += (char)code;
      i += 5;
      continue;
    }
    const char c0 = at(0), c1 = at(1), c2 = at(2);
    // Lowercase digits are let in here just to be refused with their own message. \4Ah gives 4 *
    // 16 + 10 = 74, while \4ah is an error.
    const bool hexish = (c0 >= '0' && c0 <= '9') || (c0 >= 'A' && c0 <= 'F') || (c0 >= 'a' && c0 <= 'f');
    const bool hexish1 = (c1 >= '0' && c1 <= '9') || (c1 >= 'A' && c1 <= 'F') || (c1 >= 'a' && c1 <= 'f');
    if (hexish && hexish1 && c2 == 'h') {
      if (!is_hex_digit(c0) || !is_hex_digit(c1))
        return ff_error({"Unresolved backslash sequence.", "\n", "No lowercase letters are allowed",
                         " in hexidecimal codes."});
      out += (char)(ff_hexval(c0) * 16 + ff_hexval(c1));
      i += 4;
      continue;
    }
    struct Seq {
      const char *text;
      const char *bytes;
    };
    // No name is the beginning of another, so the order of the table does not matter; a new name
    // must keep this or come before its shorter rival. No entry yields more bytes than the
    // characters it replaces, so unescaping cannot lengthen a text.
    static constexpr Seq seqs[] = {{"BS", "\\"}, {"LQ", "`"}, {"RQ", "'"},  {"M", "\r"},
                                   {"U", "\n"},  {"W", "\r\n"}, {"Q", "\""}, {"r", "\r"},
                                   {"n", "\n"},  {"t", "\t"},  {"$", "$"}};
    bool done = false;
    for (const Seq &s : seqs) {
      const size_t len = strlen(s.text);
      if (text.compare(i + 1, len, s.text) == 0) {
        out += s.bytes;
        i += 1 + len;
        done = true;
        break;
      }
    }
    if (done) continue;
    // What is left matches nothing, including a backslash at the very end; only the wording
    // depends on whether a capital letter follows.
    if (c0 >= 'A' && c0 <= 'Z')
      return ff_error({"Unresolved backslash sequence.", "\n", "Use '\\BS' to represent",
                       " a backslash character."});
    return ff_error({"Unresolved backslash escape ", "sequence.", "\n", "Use '\\BS' to represent",
                     " a backslash character."});
  }
  text = out;
  return 0;
}

namespace {

struct FilterInput {
  int fd = -1;
  bool eof = false;
  int n = 0;
  unsigned char buf[FF_BUFFER];
};

// Reads up to a full chunk after the n bytes kept: 692 on a read error, 1
// (the Break code) for a read a Break broke off, -1 at the end of the input,
// else 0.
int refill(FilterInput &in) {
  // Short reads are repeated until the chunk is full. When n is already there nothing is read and
  // eof stays as it was, so a file of exactly 3072 bytes meets its end on the next call, with n at
  // 0.
  while (in.n < FF_CHUNK) {
    const int64_t got = file_read(in.fd, in.buf + in.n, FF_CHUNK - in.n);
    if (got == -EINTR) return 1;
    if (got < 0) return 692;
    if (got == 0) {
      in.eof = true;
      return -1;
    }
    in.n += (int)got;
  }
  return 0;
}

}  // namespace

int ff_stream(int in_fd, int out_fd, const std::string &from, const std::string &to,
              uint32_t *count) {
  FilterInput in;
  in.fd = in_fd;
  auto write_out = [&](const unsigned char *p, int n) { return file_write_checked(out_fd, p, (size_t)n); };
  const int flen = (int)from.size(), tlen = (int)to.size();
  for (;;) {
    in.n = 0;
    const int r = refill(in);
    // The end of the input comes back as -1, not as a failure: bytes read before it are still to
    // be filtered.
    if (r > 0) return r;
    if (in.n == 0) return 0;
    int pos = 0;
    for (;;) {
      // An empty from never hits, so the input is copied unchanged.
      const unsigned char *hit =
          flen ? (const unsigned char *)memchr(in.buf + pos, (unsigned char)from[0], (size_t)(in.n - pos))
               : nullptr;
      if (!hit) {
        if (write_out(in.buf, in.n)) return 693;
        break;
      }
      const int len = (int)(hit - in.buf);
      // Two cases need the bytes before the hit flushed: the candidate runs past the data, or a
      // replacement might overflow the buffer. Below the limit, n + tlen - flen stays under 4096.
      if (len + flen > in.n || in.n >= FF_BUFFER - tlen) {
        // No more input can complete the candidate, so the rest goes out as it is.
        if (in.eof && len + flen > in.n) {
          if (write_out(in.buf, in.n)) return 693;
          return 0;
        }
        // Keep the candidate and what follows; read on behind them.
        if (write_out(in.buf, len)) return 693;
        memmove(in.buf, in.buf + len, (size_t)(in.n - len));
        in.n -= len;
        pos = 0;
        const int rr = refill(in);
        if (rr > 0) return rr;
        continue;
      }
      if (memcmp(hit, from.data(), (size_t)flen) == 0) {
        (*count)++;
        // The tail moves before the new text is copied in, or a longer to would overwrite it.
        memmove(in.buf + len + tlen, in.buf + len + flen, (size_t)(in.n - len - flen));
        memcpy(in.buf + len, to.data(), (size_t)tlen);
        in.n += tlen - flen;
        // The search resumes behind the inserted text, so replacements are not searched again and
        // matches do not overlap: aaa with aa to x becomes xa, count 1.
        pos = len + tlen;
      } else {
        pos = len + 1;
      }
    }
    if (in.eof) return 0;
  }
}

int filefilter_cmd() {
  char oldname[TOK_FILENAME_MAX + 1], newname[TOK_FILENAME_MAX + 1];
  for (char *dst : {oldname, newname}) {
    if (int rc = tok_filename(dst)) return rc;
    // Moving strlen bytes drops the leading quote and brings the terminating zero along.
    if (dst[0] == '"') memmove(dst, dst + 1, strlen(dst));
    if (!dst[0]) return err_invalid("file specification");
  }
  cmd_state.varlist_mode = 3;
  cmd_state.if_mode = 3;
  cmd_state.in_mode = 3;
  cmd_state.using_mode = 3;
  cmd_state.by_mode = 3;
  cmd_state.options_mode = 0;
  if (int rc = cmd_parse()) return rc;
  char fbuf[FF_SEQ_MAX + 2] = "", tbuf[FF_SEQ_MAX + 2] = "";
  if (!opt_string("from", 1, fbuf, sizeof fbuf, 1)) return err_report(9710);
  if (!opt_string("to", 1, tbuf, sizeof tbuf, 1)) return err_report(9710);
  const bool replace = opt_switch("replace", 1, 0) != 0;
  if (int rc = opt_finish()) return rc;
  struct stat so, sn;
  if (stat(oldname, &so) != 0) return file_error(601, oldname);
  const bool new_exists = stat(newname, &sn) == 0;
  if (!replace && new_exists) return file_error(602, newname);
  // The output would overwrite its input: by name, or as the same file
  // under another name or through a link.
  if (strcmp(oldname, newname) == 0 ||
      (new_exists && so.st_dev == sn.st_dev && so.st_ino == sn.st_ino)) {
    const unsigned char saved = out_class;
    out_class = OUT_ERROR;
    out_newline();
    out_text(oldname);
    out_text(" and ");
    out_text(newname);
    out_text(" must be different.");
    out_newline();
    out_class = saved;
    return 602;
  }
  std::string from = fbuf, to = tbuf;
  if (int rc = ff_unescape(from)) return rc;
  if (int rc = ff_unescape(to)) return rc;
  if (from.empty()) {
    out_note({"(from() option is empty, therefore whole operation", " is irrelevant;"});
    out_note({" input file will be copied to output file)"});
  }
  std::string in_name = oldname, out_name = newname;
  const int in_fd = file_open(in_name.data(), FO_READ | FO_QUIET);
  if (in_fd < 0) return file_error(603, oldname);
  const int out_fd = file_open(out_name.data(), FO_WRITE | FO_QUIET | (replace ? FO_REPLACE : 0));
  if (out_fd < 0) {
    file_close(in_fd);
    return file_error(603, newname);
  }
  rret_clear();
  ret_clear_slots();
  uint32_t count = 0;
  file_write_reset();
  int rc = ff_stream(in_fd, out_fd, from, to, &count);
  file_close(in_fd);
  // The output descriptor goes either to file_close or to file_abandon, not both: a failed close
  // sets rc, but the abandon belongs to the else branch.
  if (rc == 0 && file_close(out_fd) != 0) rc = file_close_code(errno, 693);
  else if (rc) file_abandon(out_fd);
  file_write_reset();
  if (rc == 693 || rc == 602 || rc == 909) return file_error(rc, newname);
  if (rc == 692) return file_error(692, oldname);
  // A Break gets here with its code: the results are still stored, with no occurrences, before the
  // code is returned.
  if (rc) count = 0;
  if (int r2 = rret_setnum("occurrences", count)) return r2;
  // The sizes are those after unescaping, so \W counts as 2 bytes and \BS as 1.
  if (int r2 = rret_setnum("bytes_from", (double)from.size())) return r2;
  if (int r2 = rret_setnum("bytes_to", (double)to.size())) return r2;
  ret_result_slots[1] = count;
  ret_result_slots[2] = (double)from.size();
  ret_result_slots[3] = (double)to.size();
  if (rc) return rc;
  // The new file is in place: a Break from here on is the next line's.
  cmd_mark_whole();
  if (replace && new_exists) {
    const std::string note = std::string("(file ") + newname + " was replaced)";
    out_note({note.c_str()});
  }
  return 0;
}
