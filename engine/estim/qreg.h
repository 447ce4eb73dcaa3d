// Quantile regression: the _qreg command, which fits a regression quantile
// by linear programming and posts it as estimation results.
#pragma once

[[nodiscard]] int qreg_cmd();
