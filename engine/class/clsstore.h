// The class-object store: every value of the class language is an item with
// a 32-bit key, an optional 32-character name and a reference count; named
// top-level items are found through a 7919-bucket hash, arrays are trees of
// fan-out 10, and the typed accessors here are how the rest of the engine
// reads and writes class objects.
#pragma once
#include <cstddef>
#include <cstdint>

// A key designates one item for the item's whole life and is never used
// again once the item is freed: a freed key looks up as the null key.
using cls_key = uint32_t;
constexpr cls_key CLS_NULL = 0;

// Item type codes (bits 25-28 of the flags word).
enum : int {
  CLS_DOUBLE = 1,
  CLS_STRING = 2,
  CLS_INSTANCE = 3,  // named "class" in listings
  CLS_CODE = 4,
  CLS_KEY = 5,
  CLS_ARRAY = 6,
  CLS_CLASSTYPE = 7,
  CLS_ATTRIBUTE = 8,
  CLS_CONTEXT = 9,
  CLS_NODE = 10,  // "arraynode"
  CLS_ENCODING = 11,
  CLS_TMPSTRING = 12,
  CLS_BLOB = 13,
};

constexpr int CLS_NBUCKETS = 7919;
constexpr int CLS_NAME_MAX = 32;
constexpr uint32_t CLS_SIZE_MAX = 33554431;  // the 25-bit size field
constexpr int32_t CLS_FANOUT = 10;
constexpr int CLS_EXPORT_KIND = 40;  // named objects "K%x" of exported keys

constexpr uint32_t CLS_F_NAMED = 1u << 31;
constexpr uint32_t CLS_F_HASHED = 1u << 30;
constexpr uint32_t CLS_F_EXPORTED = 1u << 29;

// The header of every item: links (item list or hash chain), flags (named,
// hashed, exported, type, size) and the reference count.  The 32-byte name,
// when present, and then the data follow in the same block.
struct cls_item {
  cls_key older;
  cls_key newer;
  uint32_t flags;
  int32_t refcount;
};
static_assert(sizeof(cls_item) == 16);

// The data of an array item.  capacity is 0 without a node, else the
// fan-out to the power of the tree's depth; highest is -1 while the array
// has never held an element.
struct cls_array {
  int32_t fanout;
  int32_t capacity;
  int32_t highest;
  cls_key root;
};
static_assert(sizeof(cls_array) == 16);

// Global words of the store that other parts of the class system read.
// member_depth above 0 makes named items unhashed (members); tmp_flag is
// set when a hashed name beginning "__" is made; owner_key and owner_index
// are the owner of the latest lookup (a key item with index -1, or an array
// and an index).
struct cls_store_state {
  int32_t member_depth;
  unsigned char tmp_flag;
  cls_key owner_key;
  int32_t owner_index;
};
extern cls_store_state cls_state;

// ---- core ------------------------------------------------------------------
// Creates an item.  name null or empty: unnamed.  For CLS_KEY data points to
// the target key; for other types size bytes are copied from data (zeros
// when data is null).  A string gets at least 4 bytes.  *key is the null key
// on failure.  0, 4052 (too large), 4011 (name over 32 characters), 4008
// (keys exhausted) or 950 (memory refused); nothing is printed.
[[nodiscard]] int cls_create(int type, const char *name, uint32_t size, const void *data,
                             cls_key *key);
// The data of the item key (null for none, then type 0, size 0 and "").
// Out-arguments may be null; namebuf holds 33 bytes.
void *cls_lookup(cls_key key, int *type, uint32_t *size, char *namebuf);
// cls_lookup after following key items; *key becomes the key where the
// chain ends and each key item followed becomes the owner.  A forwarding
// cycle prints "class system failure" and gives null with the null key.
void *cls_deref(cls_key *key, int *type, uint32_t *size, char *namebuf);
// A hashed item by name; type filters on entry (0 any) and receives the
// type found.  Data or null (key null).  A key item found becomes the owner.
void *cls_find_name(const char *name, int *type, uint32_t *size, cls_key *key);
// The bucket of a name: h = h * 31 + byte over the name, in 32 bits.
uint32_t cls_hash(const char *name);
// Makes oldkey designate the content of the new item newkey.  0, 4010
// (oldkey designates nothing), 4050 (the target cannot hold a key: printed,
// Break raised, the new item freed) or the code of releasing the old content.
[[nodiscard]] int cls_rekey(cls_key newkey, cls_key oldkey);

// Counts; all accept the null key and then do nothing (reading gives 0).
void cls_incref(cls_key key);
int32_t cls_refcount(cls_key key);
void cls_set_refcount(cls_key key, int32_t n);
int32_t cls_refcount_lower(cls_key key);
// Lowers the count and unlinks the item at 0 or below; the unlink's code.
[[nodiscard]] int cls_decref(cls_key key);
// Releases an item whose count is 0 or below by its type (an instance's
// destructor runs once); a positive count or the null key: 0.  Nodes,
// contexts and unknown types: the message and 4051.
[[nodiscard]] int cls_unlink(cls_key key);
// Unexports, unlinks from its chain or list and frees one item, nothing else.
void cls_free_item(cls_key key);

// ---- arrays (by key; keys of other items give the codes named) -----------
[[nodiscard]] int cls_array_new(cls_key *key, const char *name, int32_t fanout);
// Stores element (may be null) at index, growing the tree.  The element's
// count is raised first; on failure it is given back.  4001 for an index of
// 10^9 or more, 4020 not an array, 4010 no item; a node's creation code.
[[nodiscard]] int cls_array_put(cls_key array, int32_t index, cls_key element);
// cls_array_put after dereferencing; on 4020/4010 the element is unlinked.
[[nodiscard]] int cls_array_set(cls_key array, int32_t index, cls_key element);
// The slot that holds index, or a permanent null slot (never written).
const cls_key *cls_array_slot(cls_key array, int32_t index);
// Stores at highest + 1; 4020 another item, 4010 none (element untouched).
[[nodiscard]] int cls_array_push(cls_key array, cls_key element);
// Empties the slot at highest (releasing it) and lowers highest by one.
[[nodiscard]] int cls_array_pop(cls_key array);
// Empties one slot; an empty slot prints "HI -- nothing to do".  4020.
[[nodiscard]] int cls_array_drop(cls_key array, int32_t index);
// The slot of the first element among 0..count-1 (count < 0: all) named
// name exactly; *index -1 and the null slot when none.
const cls_key *cls_array_find_name(const char *name, cls_key array, int32_t count,
                                   int32_t *index);
// The lowest index whose element text equals text, else -1.
int32_t cls_array_index_of(cls_key array, const char *text);
// A string element's text, a double's "%18.0g" trimmed (a static buffer),
// "" for anything else or an empty slot.
const char *cls_array_text_at(cls_key array, int32_t index);
// Releases every element and node, then frees the array item itself.
[[nodiscard]] int cls_array_free(cls_key array);
// The same, keeping the (now empty) array item: 0 for the null key, 4303
// not an array, 4010 none.
[[nodiscard]] int cls_array_clear(cls_key array);
// A new array of the same shape sharing the elements (counts raised); with
// follow an element that is a key item is replaced by its target.
[[nodiscard]] int cls_array_copy(cls_key *newkey, cls_key array, bool follow);
// A node of fanout null keys, count 1.
[[nodiscard]] int cls_node_new(cls_key *key, int32_t fanout);
// The array record of an array item (after dereferencing), false when key
// designates no array.
bool cls_array_info(cls_key array, cls_array *out);

// ---- typed accessors (each dereferences its key first) -------------------
double cls_get_double(cls_key key);
// The text of a string item (null otherwise); *type the type code found.
const char *cls_get_string(cls_key key, int *type);
const void *cls_get_blob(cls_key key, uint32_t *size);
int cls_typeof(cls_key key);
[[nodiscard]] int cls_set_double(cls_key key, double x);
[[nodiscard]] int cls_set_string(cls_key key, const char *text);
[[nodiscard]] int cls_set_blob(cls_key key, const void *data, uint32_t len);
cls_key cls_array_get(cls_key array, int32_t index);
int32_t cls_array_lastindex(cls_key array);
[[nodiscard]] int cls_array_set_string(cls_key array, int32_t index, const char *text);
[[nodiscard]] int cls_array_push_string(cls_key array, const char *text);

// ---- exported keys and key texts -----------------------------------------
[[nodiscard]] int cls_export_key(cls_key key);
bool cls_is_exported(cls_key key);
// "__key(%x)"; with index >= 0 "__key(%x)[%d]" with index + 1.  buf 32 bytes.
char *cls_keytext(char *buf, cls_key key);
char *cls_keytext_index(char *buf, cls_key key, int32_t index);
// Blanks, "__key(", blanks, hexadecimal digits, ")": the key when it is
// exported, else the null key and 4009.
[[nodiscard]] int cls_parse_keytext(cls_key *key, const char *text);

// ---- saved texts ---------------------------------------------------------
[[nodiscard]] int cls_save_text(const char *text, cls_key *key);
[[nodiscard]] int cls_save_bytes(const void *buf, cls_key *key, uint32_t n);
// Copy back into dst (size bytes, always terminated for texts); restore also
// releases the saved item, peek keeps it.
void cls_restore_text(char *dst, size_t size, cls_key key);
void cls_peek_text(char *dst, size_t size, cls_key key);
// The number of bytes copied (at most size).
uint32_t cls_restore_bytes(void *dst, size_t size, cls_key key);

// ---- store lifecycle -----------------------------------------------------
// Empties the buckets and the item list and makes the sentinel (items still
// present are freed first); -950 when it cannot be allocated.
[[nodiscard]] int cls_store_init();
// Member depth 0, context cleared, then cls_store_init.
[[nodiscard]] int cls_reset();
// Releases every top-level object, least referenced first, then
// cls_free_all.
void cls_clear_all();
// Frees every item without releasing anything, deletes the exported-key
// objects, then cls_store_init.
void cls_free_all();
// Drops the top-level objects named by temporary names issued since first.
void cls_drop_temporaries(int32_t first);
// Live items, the sentinel included (for tests and listings).
uint32_t cls_live_items();
// Test seam: the next key to be handed out.
void cls_set_next_key(cls_key next);
