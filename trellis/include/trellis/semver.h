#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "trellis/result.h"

namespace trellis {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> preRelease;
    std::vector<std::string> build;

    bool operator==(const SemVer&) const = default;
};

// "MAJOR.MINOR.PATCH[-PRE][+BUILD]" with no leading zeros in the numbers.
Result<SemVer> parseSemVer(std::string_view text);

}  // namespace trellis
