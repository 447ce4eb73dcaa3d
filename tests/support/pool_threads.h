// The thread counts every parallel kernel is tested at, and the pool's
// thread count set for a scope.
#pragma once
#include "engine/core/workpool.h"

constexpr int THREAD_COUNTS[] = {1, 2, 3, 7, 16};

struct PoolThreads {
  explicit PoolThreads(int n) { pool_set_threads(n); }
  ~PoolThreads() { pool_set_threads(0); }
};
