// Reading and writing the Do-file Editor's documents, the names the save
// dialog gives them and the Rich Text rule by the name.
#include "editors/doefile.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>

#include "editors/doetext.h"
#include "engine/session/filereplace.h"
#include "w/msgbox.h"

// The order matters: callers choose by index, DOE_FILTER_RTF must keep pointing at the Rich Text
// entry, and the empty extension of the last one means that nothing is appended.
const DoeFilter doe_filters[DOE_FILTERS] = {
    {"Do files (*.do)", "*.do", "do"},
    {"Ado files (*.ado)", "*.ado", "ado"},
    {"Dictionary (*.dct)", "*.dct", "dct"},
    {"Help files (*.nvhlp)", "*.nvhlp", "nvhlp"},
    {"Help files (V9) (*.hlp)", "*.hlp", "hlp"},
    {"Text Documents (*.txt)", "*.txt", "txt"},
    {"Rich Text Format (*.rtf)", "*.rtf", "rtf"},
    {"All Files (*.*)", "*.*", ""},
};

bool doe_is_rtf_name(std::string_view path) {
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t' || path.back() == '\r' ||
                           path.back() == '\n'))
    path.remove_suffix(1);
  // The comparison is case-sensitive: "a.rtf " passes once its blank is cut, "a.RTF" does not.
  return path.size() >= 4 && path.substr(path.size() - 4) == ".rtf";
}

std::string doe_title_of(std::string_view path) {
  const size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string doe_with_filter_ext(std::string name, int filter) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  // A dot counts only after the last slash, so "/a.b/notes" has no extension and becomes
  // "/a.b/notes.do" under filter 0, while "notes." already has one and stays.
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  if (!has_ext && filter >= 0 && filter < DOE_FILTERS && *doe_filters[filter].ext)
    name += std::string(".") + doe_filters[filter].ext;
  return name;
}

bool doe_name_ok(const std::string &path) {
  // PATH_MAX counts the closing zero byte, so the longest name taken is one character shorter.
  if (path.size() < PATH_MAX) return true;
  (void)stopbox(0, "The file name is too long:", path.c_str());
  return false;
}

bool doe_read_file(const std::string &path, const DoeReadRequest &req, RtfDoc *out) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (!req.quiet_open) (void)stopbox(0, "Could not open", path.c_str(), "for reading.");
    return false;
  }
  struct stat sb {};
  if (fstat(fileno(f), &sb) != 0) {
    std::fclose(f);
    (void)stopbox_owned(0, req.owner, "Could not open file", path.c_str(),
                        "because file size was not available");
    return false;
  }
  const int64_t size = (int64_t)sb.st_size;
  // The size is judged before anything is read, so a refused file is never loaded. It is the size
  // on disk, with each CR LF still counted as two characters.
  const bool over = size > DOE_LIMIT || (req.insert && !doe_fits(req.current, 0, size));
  // An insertion is held to the limit whatever limited says; a plain opening with limited false
  // goes on at any size.
  if ((req.limited || req.insert) && over) {
    std::fclose(f);
    if (req.insert) doe_refuse_insert(req.owner, path.c_str());
    else doe_refuse_open_size(req.owner, path.c_str());
    return false;
  }
  std::string data;
  char block[65536];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) data.append(block, n);
  // The error flag has to be read while the stream is still open. A read error refuses the whole
  // file rather than passing on the part that arrived.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    (void)stopbox_owned(0, req.owner, "Could not open file", path.c_str());
    return false;
  }
  // Text that rtf_read does not accept is taken as plain text instead; the document is emptied
  // first so that nothing of the attempt stays in it.
  if (req.rich && rtf_read(data, out)) return true;
  *out = RtfDoc{};
  out->text.reserve(data.size());
  for (size_t i = 0; i < data.size(); ++i) {
    // CR LF and a lone CR both become one newline: "a\r\nb\rc" is read as "a\nb\nc".
    if (data[i] == '\r') {
      out->text += '\n';
      if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
    } else {
      out->text += data[i];
    }
  }
  return true;
}

bool doe_write_file(const std::string &path, const RtfDoc &doc, bool rich) {
  std::string bytes;
  if (rich) {
    bytes = rtf_write(doc);
  } else {
    bytes.reserve(doc.text.size() + doc.text.size() / 16);
    // Expects lines that end in a bare newline, as doe_read_file leaves them; any CR in the text
    // is written out as it stands.
    for (char c : doc.text) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
  }
  // Through a temporary beside the file, renamed over it once whole: a
  // failed write leaves the old file as it was.
  const bool ok = file_replace_write(path.c_str(), bytes, FILE_USER_MODE, nullptr) == 0;
  if (!ok) (void)stopbox(0, "Could not open", path.c_str(), "for writing.");
  return ok;
}
