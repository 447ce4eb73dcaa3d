// Prediction after estimation: the predict and _predict commands, which fill
// one new variable with a statistic of the posted estimation results.
#pragma once

[[nodiscard]] int predict_cmd();
