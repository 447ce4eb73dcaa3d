* a command whose handler is not written says so and fails with 9990
t
