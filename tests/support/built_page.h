#pragma once
// The start page as the default flavour builds it: dist/index.html with the
// flavour's cloud origin written in.
#include <fstream>
#include <iterator>
#include <string>

#include "lib/build_values.h"

namespace test_support {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string sourcePage() { return readFile(std::string(QUORVANE_SOURCE_DIR) + "/dist/index.html"); }

inline std::string builtPage() {
    std::string page = sourcePage();
    const std::string token = "@QUORVANE_CLOUD_ORIGIN@";
    if (auto at = page.find(token); at != std::string::npos) page.replace(at, token.size(), quorvane::cloudOrigin());
    return page;
}

}  // namespace test_support
