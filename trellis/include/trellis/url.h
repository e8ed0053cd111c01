#pragma once
// URLs as the shell sees them; parsed by GLib's GUri behind this interface.
#include <optional>
#include <string>
#include <string_view>

#include "trellis/result.h"

namespace trellis {

struct Url {
    std::string scheme;  // lower case
    std::string host;    // empty when the URL has none
    std::optional<int> port;
    std::string path;
    std::string text;    // the URL as parsed, in normalised form
};

Result<Url> parseUrl(std::string_view text);

}  // namespace trellis
