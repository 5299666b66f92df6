#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// A property that must hold for every input. A failure prints what broke and
// aborts, which libFuzzer reports as a crash and saves the input.
#define FUZZ_CHECK(condition, what)                                                               \
    do {                                                                                          \
        if (!(condition)) ::fuzzsupport::Fail(__FILE__, __LINE__, #condition, std::string(what)); \
    } while (false)

namespace fuzzsupport {

[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& what) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n  %s\n", file, line, condition, what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzzsupport
