// The web search: keywords sent to the search program of a server, whose
// answer (Qtag text, or "++ N" and an error text) is printed; and the news
// file of the maker's web site.
#include "net/websearch.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/options.h"
#include "engine/core/textstream.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/cmdparse.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/settings.h"
#include "engine/session/urlcopy.h"
#include "w/console.h"

const char *net_site_override = nullptr;

const char *net_site_address() {
  return net_site_override && *net_site_override ? net_site_override : netloc_site_address;
}

namespace {

constexpr size_t KEYWORDS_MAX = 200;

int error_198(const char *text) {
  out_line_in(OUT_ERROR, {text});
  return 198;
}

// The words of text (punctuation a word of its own) joined with "+".
int join_keywords(const char *text, std::string *joined) {
  joined->clear();
  for (const char *p = text; *p;) {
    if (isspace((unsigned char)*p)) {
      ++p;
      continue;
    }
    std::string word;
    if (ispunct((unsigned char)*p)) {
      word = *p++;
    } else {
      while (*p && !isspace((unsigned char)*p) && !ispunct((unsigned char)*p)) word += *p++;
    }
    if (word == "+" || word == "&") return error_198("keywords may not contain characters + or &");
    if (!joined->empty()) *joined += '+';
    *joined += word;
  }
  if (joined->empty()) return error_198("keywords required");
  if (joined->size() >= KEYWORDS_MAX) {
    char msg[64];
    snprintf(msg, sizeof msg, "keywords may not exceed %d characters", (int)KEYWORDS_MAX);
    return error_198(msg);
  }
  return 0;
}

bool read_whole(const char *path, std::string *out) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->append(buf, n);
  fclose(f);
  return true;
}

// Prints a server's "++ N" error report: the rest of the answer in the
// error style; N, or 198 when it is not a number.
int server_error(const std::string &answer) {
  size_t p = 2;
  while (p < answer.size() && answer[p] == ' ') ++p;
  size_t e = p;
  while (e < answer.size() && answer[e] != ' ' && answer[e] != '\n') ++e;
  const std::string num = answer.substr(p, e - p);
  char *end = nullptr;
  long rc = strtol(num.c_str(), &end, 10);
  if (num.empty() || *end || rc <= 0 || rc > 32767) rc = 198;
  size_t rest = answer.find('\n', e);
  rest = rest == std::string::npos ? answer.size() : rest;
  while (rest < answer.size() && answer[rest] == '\n') ++rest;
  out_class = OUT_ERROR;
  out_qtag(answer.c_str() + rest);
  if (!answer.empty() && answer.back() != '\n') out_newline();
  out_class = OUT_TEXT;
  return (int)rc;
}

}  // namespace

int web_search_at(const char *server, const char *keywords, const char *scope, bool heading,
                  bool or_, bool errnone) {
  const std::string site = server && *server ? server : net_site_address();
  out_class = OUT_TEXT;
  if (heading) {
    out_dashline(2);
    out_text(site.c_str());
    out_newline();
    out_hilite(2, "Search web for user-written additions to Nuvra");
    out_newline();
    out_dashline(2);
    out_newline();
  }
  std::string joined;
  if (int rc = join_keywords(keywords, &joined)) return rc;
  const std::string url = site + "/websee.cgi?r=2&s=" + scope + "&o=w&j=" + (or_ ? "o" : "a") +
                          "&k=" + joined;
  out_line_in(OUT_TEXT, {"(contacting ", site.c_str(), ")"});
  out_flush();
  char tmp[TMP_PATH_SIZE];
  tmp_newname(tmp);
  // The answer is made by a program: it has no checksum file.
  const unsigned char saved = checksum;
  checksum = false;
  int rc = copytextfile(url.c_str(), tmp, true);
  checksum = saved;
  std::string answer;
  if (rc == 0 && !read_whole(tmp, &answer)) rc = 692;
  file_unlink(tmp);
  if (rc) return rc < 0 ? -rc : rc;
  for (size_t i = 0; i < answer.size(); ++i)
    if (answer[i] == '\r') answer.erase(i--, 1);
  if (answer.empty()) {
    out_line_in(OUT_TEXT, {"no matches"});
    return errnone ? 111 : 0;
  }
  if (answer.compare(0, 2, "++") == 0) return server_error(answer);
  out_newline();
  out_qtag("{n6hlp}");
  for (size_t at = 0; at < answer.size(); at += 512) {
    if (poll_step()) return 1;
    out_qtag(answer.substr(at, 512).c_str());
  }
  out_reset_qtag();
  return 0;
}

int web_search(const char *keywords, const char *scope, bool heading, bool or_, bool errnone) {
  return web_search_at(nullptr, keywords, scope, heading, or_, errnone);
}

int net_search_cmd() {
  const char *rest = tok_rest();
  const char *comma = strchr(rest, ',');
  const std::string keys(rest, comma ? (size_t)(comma - rest) : strlen(rest));
  tok_set(comma ? comma : "");
  if (int rc = cmd_parse_options_only(true)) return rc;
  const bool errnone = opt_switch("errnone", 7, 0) == 1;
  const bool everywhere = opt_switch("everywhere", 1, 0) == 1;
  const bool filenames = opt_switch("filenames", 1, 0) == 1;
  const bool or_ = opt_switch("or", 2, 0) == 1;
  const bool pkg = opt_switch("pkg", 3, 0) == 1;
  const bool krv = opt_switch("krv", 3, 1) == 1;
  const bool pq = opt_switch("pq", 2, 1) == 1;
  const bool tocpkg = opt_switch("tocpkg", 6, 0) == 1;
  const bool toc = opt_switch("toc", 3, 0) == 1;
  const bool window = opt_switch("window", 6, 0) == 1;
  char engine[256] = "";
  opt_text("engine", 3, engine, sizeof engine);
  if (int rc = opt_finish()) return rc;
  if ((int)tocpkg + (int)toc + (int)pkg > 1)
    return error_198("options tocpkg, toc, and pkg are mutually exclusive");
  if (everywhere && filenames) return error_198("options everywhere and filenames are mutually exclusive");
  if (filenames && (tocpkg || toc)) return error_198("option filenames may not be combined with tocpkg or toc");
  char scope[4];
  scope[0] = filenames ? 'f' : tocpkg ? 'b' : toc ? 't' : pkg ? 'p' : 'b';
  scope[1] = filenames ? 'f' : 'd';
  scope[2] = krv && pq ? 's' : 'n';
  scope[3] = 0;
  return web_search_at(engine, keys.c_str(), scope, window, or_, errnone);
}

int news_cmd() {
  if (int rc = cmd_parse_options_only(false)) return rc;
  const std::string url = std::string(net_site_address()) + "/nuvranews.qtag";
  char tmp[TMP_PATH_SIZE];
  tmp_newname(tmp);
  int rc = url_copy_checked(url.c_str(), tmp, FO_QUIET);
  if (rc < 0) rc = -rc;
  if (rc == 601) {
    out_line_in(OUT_TEXT, {"(no news)"});
    return 0;
  }
  if (rc) {
    rc = url_copy_checked(url.c_str(), tmp, 0);
    file_unlink(tmp);
    return rc < 0 ? -rc : rc;
  }
  std::string body;
  const bool ok = read_whole(tmp, &body);
  file_unlink(tmp);
  if (!ok) return 692;
  out_class = OUT_TEXT;
  out_qtag("{n6hlp}");
  size_t at = 0;
  while (at < body.size()) {
    size_t e = body.find('\n', at);
    if (e == std::string::npos) e = body.size();
    std::string line = body.substr(at, e - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    at = e + 1;
    if (line.size() > 199) continue;
    out_qtag(line.c_str());
    out_newline();
    if (poll_step()) return 1;
  }
  out_reset_qtag();
  return 0;
}
