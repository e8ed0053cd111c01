#pragma once
// Writes the C++ source of an embedded asset set: constant tables and, for
// each of its two maps, a perfect hash made by gperf.
#include <cstdint>
#include <string>
#include <vector>

namespace embed_assets {

struct Asset {
    std::string path;                   // "/index.html"
    std::vector<std::uint8_t> brotli;   // stored bytes
    std::vector<std::string> scriptSources;  // hash sources of an HTML page's inline scripts
};

struct GperfRunner {
    std::string executable;
    std::string workDir;  // where the gperf inputs are written
};

// The whole generated source, or an error text.
struct GeneratedSource {
    std::string text;
    std::string error;
};

GeneratedSource generateSource(const std::vector<Asset>& assets, const GperfRunner& gperf);

// A C++ (and gperf) string literal for any bytes.
std::string quoted(std::string_view bytes);

}  // namespace embed_assets
