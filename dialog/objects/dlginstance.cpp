// Dialog instantiation: the release of a parsed resource's blocks.
#include "dialog/objects/dlginstance.h"

#include "dialog/lang/dlgresource.h"
#include "engine/core/memory.h"

// Frees the texts of a line table.
static void free_lines(char **lines, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (lines[i]) mem_free(lines[i]);
    lines[i] = nullptr;
  }
}

// Every record up to and including the slot past count, which holds the
// block still open when reading stopped; the slots are emptied.
template <class T, int N, class F>
static void free_table(T *(&table)[N], int32_t *count, F free_body) {
  const int32_t last = *count < N ? *count : N - 1;
  for (int32_t i = 0; i <= last; ++i) {
    if (!table[i]) continue;
    free_body(table[i]);
    mem_free(table[i]);
    table[i] = nullptr;
  }
  *count = 0;
}

void dlg_free_resource(dlg_resource *res) {
  free_table(res->pages, &res->npages, [](dlg_page *p) {
    for (int32_t i = 0; i < p->ncontrols; ++i) {
      if (p->controls[i]->def) mem_free(p->controls[i]->def);
      mem_free(p->controls[i]);
      p->controls[i] = nullptr;
    }
    p->ncontrols = 0;
  });
  free_table(res->scripts, &res->nscripts, [](dlg_script *s) { free_lines(s->lines, s->nlines); });
  free_table(res->lists, &res->nlists, [](dlg_list *l) { free_lines(l->items, l->nitems); });
  free_table(res->programs, &res->nprograms,
             [](dlg_program *p) { free_lines(p->lines, p->nlines); });
  if (res->linebuf) {
    mem_free(res->linebuf);
    res->linebuf = nullptr;
  }
}
