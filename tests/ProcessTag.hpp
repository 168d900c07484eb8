#pragma once
// A part of temporary names that differs between test processes running at the same time (ctest
// runs many): the process id, and a number drawn once per process, because under node every
// WebAssembly process has the same id.
#include <unistd.h>

#include <random>
#include <string>

inline const std::string& ProcessTag()
{
    static const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
    return tag;
}
