// The frames of the base protocol: bodies cut anywhere across reads, headers
// of other fields and cases, and headers that give no length.
#include "lsp/frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bardolex::lsp {

namespace {

// What one reader gave over a whole stream. Bad headers are counted apart from the bodies, so an
// empty body cannot be taken for a failure.
struct Read {
    std::vector<std::string> bodies;
    int badHeaders = 0;
};

Read readAll(const std::vector<std::string>& pieces) {
    FrameReader reader;
    Read read;
    std::string body;
    for (const std::string& piece : pieces) {
        reader.feed(piece);
        // One piece may hold several frames or none, so the reader is drained before the next
        // feed. Only Incomplete ends the loop, so a bad header must use up bytes, or this would
        // never return.
        for (;;) {
            const FrameStatus status = reader.next(body);
            if (status == FrameStatus::Incomplete) break;
            if (status == FrameStatus::BadHeader) {
                ++read.badHeaders;
            } else {
                read.bodies.push_back(body);
            }
        }
    }
    return read;
}

TEST(Frames, BodiesCutAnywhereComeWhole) {
    const std::string stream = frame("{\"a\":1}") + frame("") + frame("{\"b\":\"\xC3\xA9\"}");
    // Both ends are included, so one piece is empty there; the cuts between fall in headers,
    // within a CR LF and inside the two bytes of "é".
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        const Read read = readAll({stream.substr(0, cut), stream.substr(cut)});
        EXPECT_EQ(read.bodies, (std::vector<std::string>{"{\"a\":1}", "", "{\"b\":\"\xC3\xA9\"}"}))
            << "cut at " << cut;
        EXPECT_EQ(read.badHeaders, 0);
    }
}

TEST(Frames, Headers) {
    struct Case {
        const char* name;
        std::string stream;
        std::vector<std::string> bodies;
        int badHeaders;
    };
    // A bad header costs only itself: a frame after it is still read. A length of 99 with 2 bytes
    // sent is no error but a wait, so it gives neither a body nor a bad header.
    const Case cases[] = {
        {"other fields, any case, blanks around the value",
         "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-length:  2 \r\n\r\n{}",
         {"{}"},
         0},
        {"no Content-Length: skipped, the next frame read",
         "X: 1\r\n\r\n" + frame("[]"),
         {"[]"},
         1},
        {"a length that is no number", "Content-Length: 2x\r\n\r\n" + frame("1"), {"1"}, 1},
        {"a negative length", "Content-Length: -2\r\n\r\n" + frame("1"), {"1"}, 1},
        {"a length beyond the bytes sent waits for them", "Content-Length: 99\r\n\r\n{}", {}, 0},
        {"a header that never ends is given up", std::string(70000, 'x'), {}, 1},
    };
    for (const Case& c : cases) {
        const Read read = readAll({c.stream});
        EXPECT_EQ(read.bodies, c.bodies) << c.name;
        EXPECT_EQ(read.badHeaders, c.badHeaders) << c.name;
    }
}

TEST(Frames, FrameWritesTheLengthInBytes) {
    // One character but two bytes, so a count of characters would write 1.
    EXPECT_EQ(frame("\xC3\xA9"), "Content-Length: 2\r\n\r\n\xC3\xA9");
}

}  // namespace

}  // namespace bardolex::lsp
