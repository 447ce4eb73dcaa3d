// The debug command: diagnostics of the engine's limits, memory layout,
// object store and observation map, by section.
#pragma once

// A newline, then in the result class dashes to column 78 (8 at least), a
// blank and the title, then the text class.
void debug_section(const char *title);
// Every map entry of the observations that fit lies among them, every
// spare one among the spare: "(obsptrs checked)" and 0; else the standard
// message and 9998 (observations) or 9997 (spare part).
[[nodiscard]] int debug_obstest();
// debug [all | basics | sizes | term | memory | map | obstest | os | retvals
// | tovi | class [, top summary type(#)]]
[[nodiscard]] int debug_cmd();
