// The per-observation work of likelihood evaluators written as programs:
// the linear predictor of one equation (mleval), the log-likelihood sum
// (mlsum), gradient blocks (mlvecsum), Hessian blocks (mlmatsum) and the
// panel Hessian sums (mlmatbysum, _mlmatbysum).  The model comes from the
// ML_ global macros; results are user scalars and matrices.
#pragma once

[[nodiscard]] int mleval_cmd();
[[nodiscard]] int mlsum_cmd();
[[nodiscard]] int mlvecsum_cmd();
[[nodiscard]] int mlmatsum_cmd();
[[nodiscard]] int mlmatbysum_cmd();
[[nodiscard]] int mlmatbysum_opts_cmd();
