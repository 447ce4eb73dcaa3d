// Upgrade of variables whose storage types come from dataset files with one
// missing value per type (the old codes 246 to 250) to the current types.
#pragma once

// Every variable of the dataset; 0 or the first failing code.
[[nodiscard]] int data_upgrade_types();
// One variable: the old missing code becomes "."; an integer variable that
// holds a value its current type reserves for missing values is widened.
// 0 or the code of the widening (the variable keeps its old type then).
[[nodiscard]] int data_upgrade_var(int v);
