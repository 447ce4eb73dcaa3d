// Item access for the class system's own modules: the header and data of
// the item a key designates, its name, and the mark that an item's release
// is under way.  Nothing outside engine/class includes this.
#pragma once
#include "engine/class/clsstore.h"

// The item key designates, null for the null key or a freed key.
cls_item *cls_item_of(cls_key k);
// The data after the header and the name field.
char *cls_item_data(cls_item *it);
int cls_item_type(const cls_item *it);
uint32_t cls_item_size(const cls_item *it);
// The name, zero-terminated, into buf (33 bytes); "" for none.
char *cls_item_name(const cls_item *it, char *buf);
// An item whose release has begun: a second release of it is ignored.
bool cls_item_marked(cls_key k);
void cls_item_mark(cls_key k, bool on);
// The first item of a hash bucket's chain, and the oldest item of the item
// list after its sentinel (walk both by the newer link); null when none.
cls_key cls_bucket_first(int bucket);
cls_key cls_list_oldest();
// The key stored at data (any alignment).
cls_key cls_key_at(const void *data);
// Follows key items from *key to the item where the chain ends (*out, null
// when none); 4050, printed, for a forwarding cycle.
[[nodiscard]] int cls_deref_rc(cls_key *key, cls_item **out);
