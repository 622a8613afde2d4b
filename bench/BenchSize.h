#pragma once
// The sizes a benchmark measures at, or tiny ones when QUORVA_BENCH_TINY is set: the tests run
// every benchmark that way, only to show that it still builds, runs and finishes.

#include <QtGlobal>

inline bool benchTiny()
{
    return qEnvironmentVariableIsSet("QUORVA_BENCH_TINY");
}

// measured normally, tiny in the tests' smoke run.
template <typename T> T benchSize(T measured, T tiny)
{
    return benchTiny() ? tiny : measured;
}
