// The XML reader: a buffer that grows by doubling and drops what has been
// consumed, a parse loop with an explicit stack of open elements (so deep
// nesting cannot exhaust the machine stack), the dispatch of completed
// elements to their handlers, and the entity decoding and escaping.
#include "engine/interchange/xml/xmlreader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/core/errors.h"
#include "engine/core/filexfer.h"
#include "engine/output/output.h"
#include "engine/session/filelayer.h"
#include "engine/session/settings.h"
#include "w/console.h"

// The first size of the read buffer, the longest single read, and the first
// read of each step of a parse (a document of many short elements takes
// fewer calls than with the reader's default).
constexpr size_t XML_BUFFER = 1 << 16;
constexpr size_t XML_READ_MAX = 1 << 20;
constexpr size_t XML_PARSE_READ = 1 << 15;

static bool is_white(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
static bool is_name_start(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || c >= 0xF8;
}
static bool is_name_char(unsigned char c) {
  return is_name_start(c) || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_' ||
         c == ':' || c == 0xB7;
}

// ---- the tree ----------------------------------------------------------------

static void node_append(xml_doc *doc, xml_node *parent, xml_node *n) {
  n->parent = parent;
  xml_node **first = parent ? &parent->first : &doc->first;
  xml_node **last = parent ? &parent->last : &doc->last;
  n->prev = *last;
  n->next = nullptr;
  if (*last) (*last)->next = n;
  else *first = n;
  *last = n;
}

static void node_unlink(xml_doc *doc, xml_node *n) {
  xml_node **first = n->parent ? &n->parent->first : &doc->first;
  xml_node **last = n->parent ? &n->parent->last : &doc->last;
  if (n->prev) n->prev->next = n->next;
  else *first = n->next;
  if (n->next) n->next->prev = n->prev;
  else *last = n->prev;
  n->prev = n->next = nullptr;
  n->parent = nullptr;
}

// A node for the parse: a freed one when there is one, so that a document
// of many small elements does not allocate for each.
static xml_node *node_new(xml_doc *doc) {
  if (doc->spare.empty()) return new xml_node;
  xml_node *n = doc->spare.back();
  doc->spare.pop_back();
  return n;
}

// Kept nodes at most, and the largest text or name a kept node holds on to:
// what is kept stays small beside what the document needed at once.
constexpr size_t XML_SPARE_MAX = 1024;
constexpr size_t XML_SPARE_TEXT = 256;

static void node_recycle(xml_doc *doc, xml_node *n) {
  if (doc->spare.size() >= XML_SPARE_MAX) {
    delete n;
    return;
  }
  n->kind = XML_OTHER;
  n->has_name = false;
  if (n->name.capacity() > XML_SPARE_TEXT) std::string().swap(n->name);
  else n->name.clear();
  if (n->text.capacity() > XML_SPARE_TEXT) std::string().swap(n->text);
  else n->text.clear();
  if (n->attrs.capacity() > 8) std::vector<xml_attr>().swap(n->attrs);
  else n->attrs.clear();
  n->parent = n->first = n->last = n->next = n->prev = nullptr;
  doc->spare.push_back(n);
}

// Frees a chain of siblings and everything below them, without recursion:
// each node's children are put in front of its next sibling.
static void nodes_free(xml_doc *doc, xml_node *n) {
  while (n) {
    xml_node *next = n->next;
    if (n->first) {
      n->last->next = next;
      next = n->first;
    }
    node_recycle(doc, n);
    n = next;
  }
}

void xml_node_remove(xml_doc *doc, xml_node *node) {
  node_unlink(doc, node);
  xml_node *kids = node->first;
  node->first = node->last = nullptr;
  nodes_free(doc, kids);
  node_recycle(doc, node);
}

int xml_on_element(xml_doc *doc, const char *name, xml_handler_fn fn) {
  for (const xml_handler &h : doc->handlers)
    if (h.name == name) return 9999;
  doc->handlers.push_back({name, fn});
  return 0;
}

int xml_doc_free(xml_doc *doc) {
  nodes_free(doc, doc->first);
  doc->first = doc->last = nullptr;
  for (xml_node *n : doc->spare) delete n;
  doc->spare.clear();
  doc->spare.shrink_to_fit();
  doc->handlers.clear();
  return break_pending ? 1 : 0;
}

xml_node *xml_find_element(xml_node *node, const char *name, XmlKind kind) {
  // Pre-order over node, its descendants and its following siblings.
  xml_node *n = node;
  while (n) {
    if (n->has_name && n->kind == kind && n->name == name) return n;
    if (n->first) {
      n = n->first;
      continue;
    }
    while (n && !n->next) {
      n = n->parent;
      if (n == (node ? node->parent : nullptr)) return nullptr;
    }
    if (n) n = n->next;
  }
  return nullptr;
}

xml_node *xml_find_child(xml_node *node, const char *name, XmlKind kind) {
  if (!node || !node->first) return nullptr;
  // The search from the first child must not climb above node.
  xml_node *n = node->first;
  while (n) {
    if (n->has_name && n->kind == kind && n->name == name) return n;
    if (n->first) {
      n = n->first;
      continue;
    }
    while (n != node && !n->next) n = n->parent;
    if (n == node) return nullptr;
    n = n->next;
  }
  return nullptr;
}

const std::string *xml_find_attr(const xml_node *node, const char *name) {
  if (!node) return nullptr;
  for (const xml_attr &a : node->attrs)
    if (a.name == name) return &a.value;
  return nullptr;
}

std::string xml_element_text(const xml_node *node, size_t max) {
  std::string out;
  if (!node || max == 0) return out;
  const xml_node *n = node->first;
  while (n && out.size() < max) {
    if (n->kind == XML_TEXT) out.append(n->text, 0, max - out.size());
    if (n->kind == XML_ELEMENT && n->first) {
      n = n->first;
      continue;
    }
    while (n != node && !n->next) n = n->parent;
    if (n == node) break;
    n = n->next;
  }
  return out;
}

size_t xml_text_length(const xml_node *node) {
  size_t len = 0;
  if (node)
    for (const xml_node *n = node->first; n; n = n->next)
      if (n->kind == XML_TEXT) len += n->text.size();
  return len;
}

// ---- entities -------------------------------------------------------------------

void xml_unescape(std::string &s) {
  static const struct {
    const char *from;
    size_t len;
    char to;
  } named[] = {{"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''}, {"&amp;", 5, '&'}};
  size_t i = s.find('&');
  if (i == std::string::npos) return;  // the common case: nothing to decode
  // In place: every reference is longer than what it decodes to, so the
  // text written (up to w) never overtakes the text read (from i).
  size_t w = i;
  while (i < s.size()) {
    if (s[i] != '&') {
      size_t amp = s.find('&', i);
      if (amp == std::string::npos) amp = s.size();
      if (w != i) memmove(&s[w], &s[i], amp - i);
      w += amp - i;
      i = amp;
      continue;
    }
    bool done = false;
    for (const auto &e : named) {
      if (s.compare(i, e.len, e.from) == 0) {
        s[w++] = e.to;
        i += e.len;
        done = true;
        break;
      }
    }
    if (done) continue;
    if (i + 2 < s.size() && s[i + 1] == '#') {
      bool hex = s[i + 2] == 'x';
      size_t d = i + (hex ? 3 : 2), e = d;
      unsigned value = 0;  // the low byte is all that is kept
      while (e < s.size() && (hex ? isxdigit((unsigned char)s[e]) : isdigit((unsigned char)s[e]))) {
        unsigned char c = (unsigned char)s[e];
        unsigned digit = c <= '9' ? unsigned(c - '0') : unsigned((c | 0x20) - 'a' + 10);
        value = (value * (hex ? 16u : 10u) + digit) & 0xFFu;
        ++e;
      }
      if (e > d && e < s.size() && s[e] == ';' && e - d < 33) {
        if (value) s[w++] = (char)value;
        i = e + 1;
        continue;
      }
    }
    s[w++] = s[i++];
  }
  s.resize(w);
}

void xml_escape_append(std::string &out, const char *text, size_t len, bool blanks_as_refs) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text), *end = p + len;
  if (blanks_as_refs && len) {
    const unsigned char *q = p;
    while (q < end && *q == ' ') ++q;
    if (q == end) {
      for (size_t k = 0; k < len; ++k) out += "&#32;";
      return;
    }
  }
  while (p < end) {
    // Runs that need nothing go out whole.
    const unsigned char *run = p;
    while (p < end && *p <= 127 && *p != '&' && *p != '<' && *p != '>' && *p != '"' && *p != '\'')
      ++p;
    out.append(reinterpret_cast<const char *>(run), (size_t)(p - run));
    if (p == end) break;
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: {
        char ref[8];
        out.append(ref, (size_t)snprintf(ref, sizeof ref, "&#%u;", (unsigned)*p));
      }
    }
    ++p;
  }
}

std::string xml_escape(const char *text, bool blanks_as_refs) {
  std::string out;
  xml_escape_append(out, text, strlen(text), blanks_as_refs);
  return out;
}

// ---- reading --------------------------------------------------------------------

// What a reading step that failed answers: the Break that broke a read
// off, else a read error (xml_parse_file names the file).
static int read_failed(const xml_reader &r) { return r.status == XML_BROKEN ? 1 : 692; }

xml_reader::~xml_reader() { free(data); }

int xml_read_more(xml_reader *r) {
  if (r->pos) {
    memmove(r->data, r->data + r->pos, r->len - r->pos);
    r->len -= r->pos;
    r->pos = 0;
  }
  size_t chunk = r->first_read;
  for (;;) {
    // Doubling keeps a long stretch without ">" linear; realloc moves a
    // large buffer by remapping rather than copying it.
    if (r->cap - r->len < chunk) {
      size_t cap = r->cap ? r->cap : XML_BUFFER;
      while (cap - r->len < chunk) cap *= 2;
      char *grown = static_cast<char *>(realloc(r->data, cap));
      if (!grown) return r->status = 0;
      r->data = grown;
      r->cap = cap;
    }
    const int64_t got = file_read(r->fd, r->data + r->len, (int64_t)chunk);
    if (got == -EINTR) return r->status = XML_BROKEN;
    if (got < 0) return r->status = 0;
    if (got == 0) return r->status = -1;
    // Only what this read brought is searched.
    const size_t from = std::max(r->len, r->pos);
    r->len += (size_t)got;
    r->status = 1;
    if (memchr(r->data + from, '>', r->len - from)) return 1;
    if (chunk < XML_READ_MAX) chunk *= 2;
  }
}

// ---- tags -------------------------------------------------------------------------

// Reads the attributes of a tag from p (just after the name) to end.
static void parse_attrs(xml_node *n, std::string_view tag, size_t p) {
  const size_t end = tag.size();  // the tag text without its ">"
  for (;;) {
    while (p < end && is_white((unsigned char)tag[p])) ++p;
    if (p >= end || tag[p] == '/' || !is_name_start((unsigned char)tag[p])) return;
    size_t s = p;
    while (p < end && is_name_char((unsigned char)tag[p])) ++p;
    std::string aname(tag.substr(s, p - s));
    while (p < end && is_white((unsigned char)tag[p])) ++p;
    const char *fault = nullptr;
    char quote = 0;
    if (p >= end || tag[p] != '=') {
      fault = " name must be followed with equal sign";
    } else {
      ++p;
      size_t q1 = tag.find_first_of("'\"", p);
      if (q1 == std::string_view::npos) {
        fault = "'s value was not delimited with quotes";
      } else {
        for (size_t k = p; k < q1; ++k)
          if (!is_white((unsigned char)tag[k])) fault = "'s value not delimited with quotes";
        quote = tag[q1];
        p = q1 + 1;
      }
    }
    size_t close = fault ? 0 : tag.find(quote, p);
    if (!fault && close == std::string_view::npos) fault = "'s value was not delimited with quotes";
    if (fault) {
      out_line_in(OUT_ERROR, {"element: ", n->name.c_str()});
      out_line_in(OUT_ERROR, {"attribute ", aname.c_str(), fault});
      return;
    }
    xml_attr a{std::move(aname), std::string(tag.substr(p, close - p))};
    xml_unescape(a.value);
    n->attrs.push_back(std::move(a));
    p = close + 1;
  }
}

// Classifies the tag text t (from after "<" to before ">") into node n.
static void classify_tag(xml_node *n, std::string_view t) {
  if (debug) out_note({std::string("<").append(t).append(">").c_str()});
  int kind = XML_OTHER;
  char lastc = t.empty() ? 0 : t.back();
  if (lastc == '/') kind = XML_EMPTY;
  else if (lastc == '-') kind = XML_COMMENT;
  char c = t.empty() ? 0 : t[0];
  if (c == '!' || c == '?') {
  } else if (c == '/') {
    kind = XML_END_TAG;
  } else if (kind == XML_OTHER) {
    kind = XML_ELEMENT;
  }
  n->kind = (XmlKind)kind;
  size_t p = kind == XML_END_TAG ? 1 : 0;
  if (p < t.size() && is_name_start((unsigned char)t[p])) {
    size_t s = p;
    while (p < t.size() && is_name_char((unsigned char)t[p])) ++p;
    n->has_name = true;
    n->name.assign(t.substr(s, p - s));
    // An empty-element tag's "/" is not part of its name.
    if (kind == XML_EMPTY && p == t.size() && !n->name.empty() && n->name.back() == '/')
      n->name.pop_back();
    if (kind == XML_ELEMENT || kind == XML_EMPTY) parse_attrs(n, t, p);
  } else if (kind == XML_ELEMENT) {
    // A start tag without a name cannot be matched to an end tag: kept as
    // an uninterpreted node.
    n->kind = XML_OTHER;
  }
}

// Calls the handler of a completed element: 0 and the node freed, or the
// handler's positive code.
static int dispatch(xml_doc *doc, xml_node *n) {
  if (!n->has_name) return 0;
  for (const xml_handler &h : doc->handlers) {
    if (h.name != n->name) continue;
    int rc = h.fn(doc, n, doc->ctx);
    if (rc > 0) return rc;
    if (rc == 0) xml_node_remove(doc, n);
    return 0;
  }
  return 0;
}

static int bad_syntax() {
  out_line_in(OUT_ERROR, {"bad XML ", "syntax"});
  return 610;
}

// The offset of the first c in data[from, to), or npos.
static size_t find_in(const xml_reader &r, char c, size_t from, size_t to) {
  if (from >= to) return std::string::npos;
  const void *hit = memchr(r.data + from, c, to - from);
  return hit ? (size_t)(static_cast<const char *>(hit) - r.data) : std::string::npos;
}

int xml_parse_fd(int fd, xml_doc *doc) {
  xml_reader r;
  r.fd = fd;
  r.first_read = XML_PARSE_READ;
  // An empty file holds nothing; a first read that failed is no empty file.
  if (const int status = xml_read_more(&r); status != 1) return status == -1 ? 0 : read_failed(r);
  xml_node *parent = nullptr;
  int depth = 0;
  bool first_tag = true;  // no tag read yet: no text before it
  bool text_done = false; // the text before the next tag became a node
  // Searches resume where the last one stopped (offsets from pos, kept
  // across reads): a long text or tag is scanned once, not once per read.
  size_t lt_scan = 0;  // text from pos before this holds no "<"
  size_t tag_scan = 0; // the tag's text from its "<" before this holds no ">"
  xml_node end_tag;     // the end tag just read
  if (poll_step()) return 1;
  while (r.status == 1) {
    size_t lt = find_in(r, '<', r.pos + lt_scan, r.len);
    if (lt == std::string::npos) {
      lt_scan = r.len - r.pos;
      xml_read_more(&r);
      if (r.status == 0 || r.status == XML_BROKEN) return read_failed(r);
      continue;
    }
    lt_scan = lt - r.pos;
    if (!first_tag && !text_done) {
      size_t gt = find_in(r, '>', r.pos, lt);
      if (gt != std::string::npos) {
        size_t s = gt + 1;
        while (s < lt && is_white((unsigned char)r.data[s])) ++s;
        if (s < lt) {
          xml_node *tn = node_new(doc);
          tn->kind = XML_TEXT;
          tn->text.assign(r.data + gt + 1, lt - gt - 1);
          xml_unescape(tn->text);
          node_append(doc, parent, tn);
        }
      }
      text_done = true;
    }
    size_t gt2 = find_in(r, '>', std::max(lt, r.pos + tag_scan), r.len);
    if (gt2 == std::string::npos) {
      // The tag is read in whole first; the text stays made.
      tag_scan = r.len - r.pos;
      xml_read_more(&r);
      if (r.status == 0 || r.status == XML_BROKEN) return read_failed(r);
      continue;
    }
    first_tag = false;
    text_done = false;
    r.pos = lt + 1;
    lt_scan = tag_scan = 0;
    const std::string_view tag(r.data + lt + 1, gt2 - lt - 1);
    if (find_in(r, '<', lt + 1, gt2) != std::string::npos) {
      xml_node *n = node_new(doc);
      node_append(doc, parent, n);
      n->kind = XML_OTHER;
      continue;
    }
    if (!tag.empty() && tag[0] == '/') {
      // An end tag closes the open element and is dropped: it needs no node.
      end_tag.has_name = false;
      end_tag.name.clear();
      classify_tag(&end_tag, tag);
      if (!parent || !end_tag.has_name || end_tag.name != parent->name) return bad_syntax();
      xml_node *done = parent;
      parent = parent->parent;
      --depth;
      if (int rc = dispatch(doc, done)) return rc;
      if (break_pending) return 1;
      continue;
    }
    xml_node *n = node_new(doc);
    node_append(doc, parent, n);
    classify_tag(n, tag);
    switch (n->kind) {
      case XML_ELEMENT:
        if (++depth > XML_MAX_DEPTH) return bad_syntax();
        if (poll_step()) return 1;
        parent = n;
        break;
      case XML_COMMENT:
        xml_node_remove(doc, n);
        break;
      case XML_EMPTY:
        if (int rc = dispatch(doc, n)) return rc;
        break;
      default:
        break;
    }
  }
  // The end of the file ends the parse at whatever depth.
  doc->unclosed = depth > 0;
  return r.status == 0 ? read_failed(r) : 0;
}

int xml_parse_file(const char *filename, xml_doc *doc) {
  nodes_free(doc, doc->first);
  doc->first = doc->last = nullptr;
  std::string name(filename);
  name.resize(name.size() + 2, '\0');
  int fd = file_open(name.data(), FO_READ | FO_QUIET | FO_SEARCH);
  if (fd < 0) {
    if (fd == -1) return 1;
    return file_error(603, filename);
  }
  int rc = xml_parse_fd(fd, doc);
  file_close(fd);
  return rc == 692 ? file_error(692, filename) : rc;
}
