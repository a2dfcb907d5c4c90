/*
 * Keeps a document's text together with the results derived from it. The scan and the findings are
 * worked out on first request and kept until the text changes; the version alone can change
 * without dropping them. References to them end with the next change of text.
 */
#include "lsp/document.h"

#include "lint/lint.h"

namespace bardolex::lsp {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string fileNameOf(std::string_view uri) {
    // Cutting and splitting come before decoding, so a %2F ends up as a slash inside the name and
    // doesn't divide the path.
    const std::size_t end = uri.find_first_of("?#");
    uri = uri.substr(0, end);
    const std::size_t slash = uri.rfind('/');
    if (slash != std::string_view::npos) uri.remove_prefix(slash + 1);
    std::string name;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // Both digits must still be there: a name ending in `%4` keeps it as written.
        if (uri[i] == '%' && i + 2 < uri.size()) {
            const int high = hexValue(uri[i + 1]);
            const int low = hexValue(uri[i + 2]);
            if (high >= 0 && low >= 0) {
                name += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        name += uri[i];
    }
    return name.empty() ? "poet.txt" : name;
}

// The name is read from `uri_`, since the parameter has been moved from by then.
Document::Document(std::string uri, std::string bytes, std::int64_t version)
    : uri_(std::move(uri)), name_(fileNameOf(uri_)), text_(std::move(bytes)), version_(version) {}

void Document::setText(std::string bytes, std::int64_t version) {
    text_ = Text(std::move(bytes));
    version_ = version;
    scan_.reset();
    findings_.reset();
}

void Document::edit(std::size_t begin, std::size_t end, std::string_view with) {
    text_.replace(begin, end, with);
    scan_.reset();
    findings_.reset();
}

const Scan& Document::scan() const {
    if (!scan_) scan_ = scanText(text_);
    return *scan_;
}

const std::vector<Finding>& Document::findings() const {
    if (!findings_) findings_ = lintPoetFile(name_, text_.bytes()).findings;
    return *findings_;
}

}  // namespace bardolex::lsp
