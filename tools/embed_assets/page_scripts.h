#pragma once
// The inline scripts of an HTML page and the policy hash sources that admit them.
#include <string>
#include <string_view>
#include <vector>

namespace embed_assets {

// The text of every script element without a src attribute, exactly as it
// stands between the end of the opening tag and the start of the closing tag.
std::vector<std::string_view> inlineScripts(std::string_view html);

// "'sha256-<standard base64 of the SHA-256 of text>'".
std::string sha256Source(std::string_view text);

}  // namespace embed_assets
