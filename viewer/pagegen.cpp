// Making a Viewer's page: the request of the link kind runs with every
// output redirected into the Viewer's pane; the net, ado and update runners
// wrap their commands for a page, and a ring of net sites lets a page made
// from one site be shown again with that site current.
#include "viewer/pagegen.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/core/errors.h"
#include "engine/core/tmpfiles.h"
#include "engine/interp/paneredirect.h"
#include "engine/interp/tokenizer.h"
#include "engine/output/output.h"
#include "engine/output/qstream.h"
#include "engine/session/filelayer.h"
#include "engine/session/paths.h"
#include "engine/session/urlcopy.h"
#include "net/netcmd.h"
#include "net/update.h"
#include "viewer/help.h"
#include "viewer/kwsearch.h"
#include "viewer/links.h"
#include "viewer/viewerset.h"
#include "w/console.h"
#include "w/gui.h"
#include "w/pump.h"

namespace {

constexpr int RING_SIZE = 20;
constexpr size_t SITE_SIZE = 499;
// Command links of a file fetched from the web are confirmed first.
constexpr unsigned char ASK_CMD_LINK = 22, ASK_TOVI_LINK = 24;

struct SiteRing {
  char sites[RING_SIZE][SITE_SIZE] = {};
  int newest = -1;
};
SiteRing ring;
int depth = 0;  // generations in progress
std::string net_request;

// The stream's command-link kinds, set for a fetched file and put back.
struct LinkKinds {
  qstream *s;
  unsigned char cmd, tovi;
  explicit LinkKinds(bool ask) : s(out_stream()), cmd(s ? s->cmd_link_kind : 0), tovi(s ? s->tovi_link_kind : 0) {
    if (s && ask) {
      s->cmd_link_kind = ASK_CMD_LINK;
      s->tovi_link_kind = ASK_TOVI_LINK;
    }
  }
  ~LinkKinds() {
    if (s) {
      s->cmd_link_kind = cmd;
      s->tovi_link_kind = tovi;
    }
  }
};

void to_qtag() {
  if (qstream *s = out_stream()) qstream_ensure_qtag(s);
}

// The pattern of the net, ado and update runners: the text as the parse
// string, the command in the text style, its temporary files erased, a
// failure shown as its code and a link back.
int run_request(int (*command)(), const std::string &text, bool plain_code, bool back_link) {
  tok_set(text.c_str());
  const int32_t mark = tmp_file_counter;
  out_class = OUT_TEXT;
  const int rc = command();
  tmp_eraseall(mark);
  out_flush();
  to_qtag();
  if (rc) {
    char line[64];
    if (plain_code) snprintf(line, sizeof line, "r(%d);", rc);
    else snprintf(line, sizeof line, "{search r(%d):r(%d);}", rc, rc);
    out_newline();
    if (plain_code) out_text(line);
    else out_qtag(line);
    out_newline();
    out_dashline(2);
  }
  if (back_link) {
    out_qtag("({back:click here to return to the previous screen})");
    out_newline();
  }
  return rc;
}

std::string first_word(const char *text) {
  std::string t = text ? text : "";
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  const size_t b = t.find(' ', a);
  return t.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

int net_page(const char *text) {
  const std::string word = first_word(text);
  (void)run_request(net_cmd, text, false, word != "news");
  if (net_site_loaded() && net_site()[0]) {
    if (ring.newest == -1) ring.newest = 0;
    else if (strcmp(ring.sites[ring.newest], net_site()) != 0) ring.newest = (ring.newest + 1) % RING_SIZE;
    snprintf(ring.sites[ring.newest], SITE_SIZE, "%s", net_site());
  }
  if (word == "cd" || word == "link") net_request = std::string("from \"") + net_site() + "\"";
  return ring.newest < 0 ? 1 : ring.newest + 2;
}

}  // namespace

std::string viewer_net_take_request() {
  std::string r;
  r.swap(net_request);
  return r;
}

void net_location_restore(int32_t value) {
  if (value <= 1 || value == ring.newest + 2 || value - 2 >= RING_SIZE) return;
  ring.newest = value - 2;
  if (strcmp(ring.sites[ring.newest], net_site()) != 0) net_site_set(ring.sites[ring.newest]);
}

void net_location_clear() { ring = SiteRing{}; }

int viewer_show_remote_help(const char *url) {
  LinkKinds kinds(true);
  out_newline();
  out_dashline(2);
  out_hilite(2, "display remote help file");
  out_newline();
  out_dashline(2);
  out_newline();
  std::string target = std::string(url ? url : "").substr(0, 498);
  char path[TMP_PATH_SIZE];
  tmp_newname(path);
  int rc = url_copy_checked(target.c_str(), path, 0);
  FILE *f = rc ? nullptr : fopen(path, "rb");
  char line[1024];
  bool have_line = false;
  if (f && fgets(line, sizeof line, f)) {
    have_line = true;
    if (strncmp(line, ".h ", 3) == 0) {
      std::string name(line + 3);
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
      name.resize(std::min(name.size(), (size_t)36));
      const size_t slash = target.rfind('/');
      const size_t dot = target.rfind('.');
      const std::string suffix = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                     ? target.substr(dot) : "";
      const std::string next = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + name + suffix;
      out_text(target.c_str());
      out_text(" redirects to ");
      out_text(next.c_str());
      out_newline();
      out_newline();
      fclose(f);
      f = nullptr;
      unlink(path);
      target = next;
      rc = url_copy_checked(target.c_str(), path, 0);
      f = rc ? nullptr : fopen(path, "rb");
      have_line = false;
    }
  }
  if (f) {
    to_qtag();
    out_qtag("{p 0 7}\n");
    out_qtag("Note:  Some links below may not work because you have not yet chosen to install this package.\n");
    out_newline();
    out_newline();
    out_hilite(2, target.c_str());
    out_text(":\n");
    out_qtag("{n6hlp}");
    unsigned char cr = 0;
    qstream_reset_eol(&cr);
    qstream *s = out_stream();
    while (have_line || fgets(line, sizeof line, f)) {
      have_line = false;
      qstream_write_lines(&cr, s, line, strlen(line));
      if (poll_step()) {
        rc = 1;
        break;
      }
    }
    fclose(f);
  }
  unlink(path);
  to_qtag();
  if (!rc) out_hilite(2, "(remote file ends)");
  out_newline();
  out_dashline(2);
  return rc;
}

int viewer_show_file(const char *target_text) {
  const std::string target = target_text ? target_text : "";
  auto fail = [&](int code, bool is_err) {
    const unsigned char cls = out_class;
    out_class = OUT_TEXT;
    out_text("request was:");
    out_newline();
    out_class = OUT_INPUT;
    out_text(("view " + target).c_str());
    out_newline();
    out_newline();
    out_class = cls;
    return is_err ? err_report(code) : code;
  };
  // The name (quoted or not) up to a comma outside quotes; the options.
  std::string name, opts;
  {
    bool quoted = false;
    size_t i = 0;
    for (; i < target.size(); ++i) {
      if (target[i] == '"') quoted = !quoted;
      else if (target[i] == ',' && !quoted) break;
    }
    name = target.substr(0, i);
    if (i < target.size()) opts = target.substr(i + 1);
  }
  const size_t a = name.find_first_not_of(' ');
  name = a == std::string::npos ? "" : name.substr(a, name.find_last_not_of(' ') - a + 1);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  if (name.empty()) return fail(7197, true);
  bool asis = false, qtag = false, help = false, adopath = false;
  for (size_t p = 0; p < opts.size();) {
    const size_t b = opts.find_first_not_of(' ', p);
    if (b == std::string::npos) break;
    const size_t e = std::min(opts.find(' ', b), opts.size());
    const std::string w = opts.substr(b, e - b);
    if (w == "asis") asis = true;
    else if (w == "qtag") qtag = true;
    else if (w == "help") help = true;
    else if (w == "adopath") adopath = true;
    else return fail(198, true);
    p = e;
  }
  char path[TOK_FILENAME_MAX + 1];
  if (name.size() > TOK_FILENAME_MAX) {
    (void)fail(0, false);
    return file_error(603, name.c_str());
  }
  snprintf(path, sizeof path, "%s", name.c_str());
  if (adopath) {
    const char *base = path_basename(path);
    const char *dot = strrchr(base, '.');
    const std::string stem = dot ? std::string(base, dot) : std::string(base);
    char found[TOK_FILENAME_MAX + 1];
    if (!adopath_find(stem.c_str(), dot ? dot + 1 : nullptr, 1, found, sizeof found)) {
      (void)fail(0, false);
      return file_error(601, name.c_str());
    }
    snprintf(path, sizeof path, "%s", found);
  }
  if (!asis && !qtag && !help) {
    const char *dot = strrchr(path_basename(path), '.');
    const std::string ext = dot ? dot : "";
    if (ext == ".qtag" || ext == ".QTAG") qtag = true;
    else if (ext == ".nvhlp" || ext == ".NVHLP" || ext == ".hlp" || ext == ".HLP") help = true;
    else asis = true;
  }
  const bool url = file_is_url(path);
  const int fd = file_open(path, FO_TEXT | FO_READ);
  if (fd < 0) return -fd;
  LinkKinds kinds(url);
  to_qtag();
  out_qtag("{gr}");
  if (help) out_qtag("{n6hlp}\n");
  qstream *s = out_stream();
  unsigned char cr = 0;
  qstream_reset_eol(&cr);
  int rc = 0;
  char buf[512];
  for (;;) {
    const ssize_t got = read(fd, buf, sizeof buf);
    if (got <= 0) break;
    if (asis) {
      std::string esc;
      for (ssize_t i = 0; i < got; ++i) {
        if (buf[i] == '{') esc += "{c -(}";
        else if (buf[i] == '}') esc += "{c )-}";
        else esc += buf[i];
      }
      qstream_write_lines(&cr, s, esc.data(), esc.size());
    } else {
      qstream_write_lines(&cr, s, buf, (size_t)got);
    }
    if (poll_step()) {
      rc = 1;
      break;
    }
  }
  (void)file_close(fd);
  return rc;
}

int viewer_page_generate(Viewer *v, int kind, const char *target, bool relative) {
  (void)relative;
  gui_set_busy();
  ++depth;
  const bool redirected = !out_redirect_to_pane(&v->pane, v->pane.columns - 1);
  const bool breaks = break_allow(true);
  int result = 0;
  const std::string text = target ? target : "";
  switch (kind) {
    case LINK_ADORM: (void)run_request(ado_cmd, "uninstall " + text, false, true); result = 1; break;
    case LINK_HELP: result = help_lookup(text.c_str(), false) == -1 ? 0 : 1; break;
    case LINK_SEARCH: result = kw_search_page(text.c_str()); break;
    case LINK_NET: result = net_page(text.c_str()); break;
    case LINK_ADO: (void)run_request(ado_cmd, text, false, true); result = 1; break;
    case LINK_UPDATE: (void)run_request(update_cmd, text, true, true); result = 1; break;
    case LINK_RNETHELP: (void)viewer_show_remote_help(text.c_str()); result = 1; break;
    case LINK_VIEW: (void)viewer_show_file(text.c_str()); result = 1; break;
    case LINK_NEWS: result = net_page("news"); break;
    default: break;
  }
  out_flush();
  (void)break_allow(breaks);
  if (redirected) out_redirect_close();
  if (--depth == 0) gui_set_ready();
  return result;
}
