// tovi tlib, tovi tosave and tovi describe using: making libraries and
// object files of compiled functions and listing a library's members.
#pragma once

// On when library names may begin with "ltovi".
extern bool tovi_official;

[[nodiscard]] int tovi_tlib_cmd();
[[nodiscard]] int tovi_tosave_cmd();
[[nodiscard]] int tovi_describe_using();
