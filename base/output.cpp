#include "base/output.h"

#include <charconv>
#include <cstdio>

namespace bardolex {
namespace {

thread_local OutputSink sink = {nullptr, nullptr};

}  // namespace

void writeOutput(std::string_view text) {
    if (sink.write != nullptr) {
        sink.write(sink.state, text);
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
    }
}

void writeDecimal(std::int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    writeOutput({digits, static_cast<std::size_t>(end - digits)});
}

void flushOutput() {
    if (sink.write == nullptr) std::fflush(stdout);
}

OutputSink setOutputSink(OutputSink replacement) {
    const OutputSink previous = sink;
    sink = replacement;
    return previous;
}

}  // namespace bardolex
