// _kalman1: the Kalman filter of a linear state-space model with one
// observed series over a declared time series.
#pragma once

// _kalman1 yhat mse ll : y F M2 Q A H Xi M7 R P [if] [in] [, stateonly p0
// primeiter(#)].  0 or a return code; 1 on Break.
[[nodiscard]] int kalman_cmd();
