// expand [=]exp [if] [in]: duplicates observations.
#pragma once

[[nodiscard]] int expand_cmd();
