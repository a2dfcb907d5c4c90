// An open document: its text and version, and what is known of it, worked
// out again only after the text changes: lint's findings and the scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lint/finding.h"
#include "lsp/scan.h"
#include "lsp/text.h"

namespace bardolex::lsp {

class Document {
  public:
    Document(std::string uri, std::string bytes, std::int64_t version);

    const std::string& uri() const { return uri_; }
    // The last part of the uri: the file name that lint reports for.
    const std::string& name() const { return name_; }
    const Text& text() const { return text_; }
    std::int64_t version() const { return version_; }

    void setText(std::string bytes, std::int64_t version);
    // One incremental change; `begin` <= `end` are offsets into the text.
    void edit(std::size_t begin, std::size_t end, std::string_view with);
    void setVersion(std::int64_t version) { version_ = version; }

    const Scan& scan() const;
    // Every finding bardolex-lint gives for this text under this name.
    const std::vector<Finding>& findings() const;

  private:
    std::string uri_;
    std::string name_;
    Text text_;
    std::int64_t version_;
    mutable std::optional<Scan> scan_;
    mutable std::optional<std::vector<Finding>> findings_;
};

// The uri's last path segment, its %XX escapes decoded.
std::string fileNameOf(std::string_view uri);

}  // namespace bardolex::lsp
