// Log: the program's log of warnings, one line to stderr unless the window layer takes it.
#include "rtl/Log.h"

#include <cstdio>
#include <utility>

namespace {

TLogSink& Sink() {
    static TLogSink S;
    return S;
}

}  // namespace

void SetLogSink(TLogSink NewSink) { Sink() = std::move(NewSink); }

void LogWarning(const char* Category, const std::string& Text) {
    if (const TLogSink& S = Sink()) {
        S(Category, Text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", Category, Text.c_str());
}
