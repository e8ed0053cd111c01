#pragma once
// The Content-Security-Policy header of an HTML page served from the asset
// origin: the stored policy completed with per-response nonces and the page's
// hash sources.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/assets.h"
#include "trellis/config.h"

namespace trellis {

inline constexpr std::string_view kScriptNoncePlaceholder = "__SHELL_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__SHELL_STYLE_NONCE__";

struct CspDirective {
    std::string name;
    std::vector<std::string> sources;
};
// Directives by name, each name once, in the order first seen.
using CspEntries = std::vector<CspDirective>;

// Splits at ";", trims each piece and splits it at spaces into a name and its
// sources. The piece after a final ";" is kept as the entry with no name.
CspEntries parseCsp(std::string_view policy);

// Each entry as its name, a space and its sources, joined by "; ".
std::string writeCsp(const CspEntries& entries);

// The header value for one response. Unless the switch keeps them as stored,
// script-src and style-src gain 'self' when lacking, then one fresh nonce for
// each occurrence of their placeholder in the page (written into the page in
// its place), then the page's hash sources of their kind.
std::string completeCsp(const Csp& policy, const CspModificationSwitch& keepAsStored,
                        std::span<const CspHashSource> hashSources, std::vector<std::uint8_t>& page);

}  // namespace trellis
