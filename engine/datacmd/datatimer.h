// datatimer and sortmapj.
#pragma once

[[nodiscard]] int datatimer_cmd();
[[nodiscard]] int sortmapj_cmd();
