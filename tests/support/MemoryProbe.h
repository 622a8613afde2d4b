#pragma once
// Memory measurements for the tests that feed huge inputs.

#include <QtGlobal>
#include <functional>

// The resident memory of this process now, in bytes; -1 when it cannot be read.
qint64 residentMemory();

// Runs work in a child process and gives the child's peak resident memory in bytes, or -1 when
// the work failed. Each call starts from this process's memory, whatever earlier calls needed.
qint64 peakMemoryOf(const std::function<bool()>& work);
