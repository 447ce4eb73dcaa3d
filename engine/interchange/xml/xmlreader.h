// A small streaming XML reader: elements, attributes, text, comments, the
// five named entities and character references, read in growing chunks and
// handed to per-element handlers as soon as each element is complete; and
// the escaping of plain text for writing XML.
#pragma once
#include <string>
#include <vector>

enum XmlKind : int {
  XML_OTHER = 0,    // declarations, processing instructions, DOCTYPE, odd tags
  XML_ELEMENT = 3,  // a start tag; its content becomes its children
  XML_END_TAG = 4,  // removed as soon as it has been matched
  XML_EMPTY = 5,    // <name ... />
  XML_TEXT = 6,     // text between two tags, entities decoded
  XML_COMMENT = 7,  // removed once read
};

struct xml_attr {
  std::string name, value;  // the value with entities decoded
};

struct xml_node {
  XmlKind kind = XML_OTHER;
  bool has_name = false;  // tags without a name: declarations, text, comments
  std::string name;
  std::string text;  // of a text node
  std::vector<xml_attr> attrs;  // in the order of the tag
  xml_node *parent = nullptr;
  xml_node *first = nullptr, *last = nullptr;  // children
  xml_node *next = nullptr, *prev = nullptr;   // siblings
};

struct xml_doc;
// Called with the completed node: 0 consumes it (the reader frees it),
// a negative value keeps it, a positive return code stops the parse.
using xml_handler_fn = int (*)(xml_doc *doc, xml_node *node, void *ctx);

struct xml_handler {
  std::string name;
  xml_handler_fn fn;
};

struct xml_doc {
  xml_node *first = nullptr, *last = nullptr;  // top-level nodes
  std::vector<xml_handler> handlers;
  void *ctx = nullptr;  // passed to every handler
  bool unclosed = false;  // the file ended with elements still open
  std::vector<xml_node *> spare;  // freed nodes kept for the next ones
};

// The buffered reading state: status 1 text available, -1 end of file, 0
// failure, XML_BROKEN a read a Break broke off; pos an offset into data,
// where the text not yet consumed starts.
constexpr int XML_BROKEN = 2;
struct xml_reader {
  int fd = -1;
  int status = 1;
  size_t pos = 0;
  char *data = nullptr;  // len bytes read, room for cap
  size_t len = 0, cap = 0;
  // The first read of each step asks for this many bytes, each further
  // read of the step for twice as many as the one before (up to 1 MB).
  size_t first_read = 1024;
  xml_reader() = default;
  xml_reader(const xml_reader &) = delete;
  xml_reader &operator=(const xml_reader &) = delete;
  ~xml_reader();
};

// Open elements at most; a deeper document is bad syntax.
constexpr int XML_MAX_DEPTH = 10000;

// 0; 9999 when the name already has a handler.
[[nodiscard]] int xml_on_element(xml_doc *doc, const char *name, xml_handler_fn fn);
// Parses the file, calling the handlers: 0, 1 on Break, 603 (the file cannot
// be opened), 610 bad syntax, 692 read failure, or a handler's code.
[[nodiscard]] int xml_parse_file(const char *filename, xml_doc *doc);
// Parses the text of an open descriptor (the file layer's or any other);
// the codes as above, 692 unsaid.
[[nodiscard]] int xml_parse_fd(int fd, xml_doc *doc);
// Frees every node; 0, or 1 when a Break is pending.
int xml_doc_free(xml_doc *doc);

// Pre-order search from node (itself, its subtree, then its following
// siblings and theirs) for a named node of the kind; null when none.
xml_node *xml_find_element(xml_node *node, const char *name, XmlKind kind);
// The same among node's descendants only.
xml_node *xml_find_child(xml_node *node, const char *name, XmlKind kind);
// The attribute's value, null when the node has none of that name.
const std::string *xml_find_attr(const xml_node *node, const char *name);
// The texts of node's text children and, at their place, of its element
// children, at most max characters.
std::string xml_element_text(const xml_node *node, size_t max);
// The summed length of node's direct text children.
size_t xml_text_length(const xml_node *node);

// The reading step: drops the text before pos, then reads until a read
// brings a ">" or the file ends, the buffer doubling when full; the new
// status.
int xml_read_more(xml_reader *r);

// Decodes the five entities and the character references in place.
void xml_unescape(std::string &text);
// Escapes & < > " ' as entities, every byte above 127 as a character
// reference, and, with blanks_as_refs, a text made only of blanks as
// references so that it reads back unchanged.
std::string xml_escape(const char *text, bool blanks_as_refs = false);
// The same for len bytes of text, appended to out.
void xml_escape_append(std::string &out, const char *text, size_t len, bool blanks_as_refs = false);

// Unlinks a node from its parent or the top level and frees it.
void xml_node_remove(xml_doc *doc, xml_node *node);
