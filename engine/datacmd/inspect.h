// inspect: counts, a text histogram, the range and distinct values of each
// variable, and whether its value label documents its values.
#pragma once

[[nodiscard]] int inspect_cmd();
