// _logit and _probit: binary-outcome models fitted by maximum likelihood,
// with the perfect-prediction screen that runs before the fit, the
// completely determined observations, robust variance, scores and replay.
#pragma once

struct MlControl;

[[nodiscard]] int logit_cmd();
[[nodiscard]] int probit_cmd();

// The perfect-prediction screen over the marked sample (outcome marker of
// mark_sample mode 3): drops each covariate that predicts the outcome in
// part of the data together with the observations it predicts, recording
// a rule for each.  0; -1 after its message when the outcome does not vary,
// there are no observations or a covariate separates the data; 102, 909,
// the rule list's code, or 1 on Break.
[[nodiscard]] int perfect_screen(MlControl *ctl);
