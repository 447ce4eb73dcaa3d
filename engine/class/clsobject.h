// The object model on the class store: class types with their prototype,
// instances, class, instance and dynamic members, inheritance, member
// lookup, copying and cloning, release with destructors, dropping top-level
// objects, the current context and finding classes.
#pragma once
#include <cstdint>

#include "engine/class/clsstore.h"

// The data of a class type item.
struct cls_classtype {
  int32_t nsuper;     // superclasses
  int32_t nclass;     // class-wide members
  cls_key superarr;   // the direct superclass types, in inheritance order
  cls_key classarr;   // class members: named key items forwarding to values
  cls_key prototype;  // the instance carrying the declared instance members
};
static_assert(sizeof(cls_classtype) == 20);

// The data of an instance item (type "class").
struct cls_instance {
  int32_t ninst;      // instance members
  int32_t ndyn;       // dynamic members
  cls_key instarr;    // slot k: this instance's value of prototype member k
  cls_key dynarr;     // dynamic members: named key items forwarding to values
  cls_key classtype;
};
static_assert(sizeof(cls_instance) == 20);

// The current context: the instance whose member program runs (null at top
// level) and its class type.
struct cls_context_state {
  cls_key context;
  cls_key classtype;
};
extern cls_context_state cls_ctx;
// The object being copied while its copy's "oncopy" program runs (null
// otherwise).
extern cls_key cls_oncopy_src;

// Copies deeper than this give 4000: a program can chain objects without
// bound, and a copy follows the chain.
constexpr int CLS_COPY_DEPTH_MAX = 1000;

// The records of an instance or class type item (no dereferencing); false
// when key designates no item of that type.
bool cls_instance_read(cls_key key, cls_instance *out);
bool cls_classtype_read(cls_key key, cls_classtype *out);

// ---- creating values (unnamed for a null or empty name) ----------------------
[[nodiscard]] int cls_new_double(cls_key *key, const char *name, double x);
[[nodiscard]] int cls_new_string(cls_key *key, const char *name, const char *text);
[[nodiscard]] int cls_new_blob(cls_key *key, const char *name, const void *data, uint32_t len);
// A class type and its prototype; the name's check codes, or the store's
// code (reported).
[[nodiscard]] int cls_new_classtype(cls_key *key, const char *name, bool report = true);
// A member entry: a named key item (made unhashed) forwarding to target,
// whose count is raised.  4312 for a null target; on failure the target is
// unlinked and the code reported.
[[nodiscard]] int cls_bind(cls_key *key, cls_key target, const char *name);

// ---- declaring and adding members --------------------------------------------------
[[nodiscard]] int cls_declare_member(cls_key *entry, cls_key classtype, cls_key value,
                                     const char *name, bool classwide);
[[nodiscard]] int cls_add_member(cls_key classtype, cls_key entry, const char *name,
                                 bool classwide);
// With report, r(name) is the member's name ("y", or "y[2]" when it became
// an array of values).
[[nodiscard]] int cls_add_dynamic(cls_key obj, cls_key value, const char *name, bool report);
// 4313 when sub or super is no class type or an array on the way is missing.
[[nodiscard]] int cls_inherit(cls_key sub, cls_key super);

// ---- lookup --------------------------------------------------------------------------
// The slot that holds a member's entry (or the word "dynamicmv" and the
// like), else the store's permanent null slot.  Names compare exactly.
const cls_key *cls_instance_member(const char *name, cls_key instance);
const cls_key *cls_classtype_member(const char *name, cls_key classtype);
// true when slot is the permanent null slot (nothing found).
bool cls_slot_is_null(const cls_key *slot);
// The name of member n of "classmv[n]", "instancemv[n]" or "dynamicmv[n]"
// of the current context into namebuf (33 bytes).  4010 without a context,
// 4029 for a bad index, 198 for text after "]".
[[nodiscard]] int cls_member_name_at(const char *text, char *namebuf);
const cls_key *cls_class_of(cls_key obj);
bool cls_inherits(cls_key classtype, cls_key target);

// ---- copying: 0, -1 for a code item, else a reported code ------------------------------
[[nodiscard]] int cls_copy(cls_key *key, cls_key source, bool keepname);
[[nodiscard]] int cls_clone(cls_key *key, cls_key source, bool keepname);
[[nodiscard]] int cls_instance_copy(cls_key *key, cls_key instance, bool clone);
// The partial array is left in *key on failure, for the caller to free.
[[nodiscard]] int cls_array_deep_copy(cls_key *key, cls_key array, bool clone, bool keepnames);

// ---- release -------------------------------------------------------------------------
// Runs the destructor once and releases what the instance holds (4014 not
// an instance; 0 for none).
[[nodiscard]] int cls_instance_clear(cls_key key);
[[nodiscard]] int cls_instance_free(cls_key key);
// Releases a class type with its prototype, members and class program.
[[nodiscard]] int cls_classtype_free(cls_key key);
[[nodiscard]] int cls_release_top(cls_key key);
// Drops a top-level object (leading dots and "Global." skipped); with report
// "NAME: name not found" for 4012.
[[nodiscard]] int cls_drop(const char *name, bool report);

// ---- context and classes --------------------------------------------------------------
[[nodiscard]] int cls_set_context(cls_key key);
void cls_clear_context();
// The class type name, loaded when needed; always 0, *key null when the
// class cannot be had.
int cls_find_class(cls_key *key, const char *name);
[[nodiscard]] int cls_load_class(const char *name);

// The line being executed, the token buffer, the tokenizer's position and
// (with word) the command word, kept aside as saved texts around nested
// work that runs commands of its own.
struct cls_line_state {
  cls_key line, token, word;
  const char *cursor, *last;
};
// 0 or the store's code (nothing is kept then).
[[nodiscard]] int cls_line_save(cls_line_state *s, bool word);
// Puts everything back and releases the saved texts.
void cls_line_restore(const cls_line_state *s);

// ---- typed accessors that know the object model -------------------------------------
cls_key cls_dynamic_members(cls_key obj);
cls_key cls_instance_members(cls_key obj);
// buf holds 33 bytes.
char *cls_classname(cls_key obj, char *buf);
cls_key cls_member_key(cls_key obj, const char *name);
const char *cls_member_string(cls_key obj, const char *name);
bool cls_isa(cls_key obj, const char *classname);
[[nodiscard]] int cls_find_or_new(cls_key *key, const char *path, const char *classname,
                                  bool replace);
[[nodiscard]] int cls_rename(const char *newname, const char *oldname);
[[nodiscard]] int cls_new_object(const char *classname, cls_key *key);
// Empties the member path of the instance obj: a member bound by a key item
// keeps its entry, forwarding to nothing; an array slot is emptied.  4005
// not an instance, 4010 none, 4012 nothing found, 4028 no owner to empty;
// errors are reported.
[[nodiscard]] int cls_member_clear(cls_key obj, const char *path);
