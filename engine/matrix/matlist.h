// matrix list: a named matrix with its row and column names, in panels of
// columns that fit the line width.
#pragma once

[[nodiscard]] int mat_list_cmd();
