#include "core/download_name.h"

#include <utility>

namespace trellis {
namespace {

// An extension longer than this is taken as part of the name.
constexpr std::size_t kLongestExtension = 32;

bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// "report.bin" -> "report", ".bin"; a name without a dot past its first
// character has no extension.
std::pair<std::string_view, std::string_view> splitExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kLongestExtension) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

// stem, then tail, in at most kLongestDownloadName bytes: the stem is cut
// where a character begins. A tail is never longer than a few dozen bytes.
std::string fitted(std::string_view stem, std::string_view tail) {
    if (stem.size() + tail.size() > kLongestDownloadName) {
        std::size_t end = kLongestDownloadName - tail.size();
        while (end > 0 && (static_cast<unsigned char>(stem[end]) & 0xC0) == 0x80) --end;
        stem = stem.substr(0, end);
    }
    return std::string(stem) + std::string(tail);
}

}  // namespace

std::string safeDownloadName(std::string_view suggested) {
    const std::size_t separator = suggested.find_last_of("/\\");
    if (separator != std::string_view::npos) suggested.remove_prefix(separator + 1);
    std::string name(suggested);
    for (char& c : name)
        if (isControl(c)) c = '_';
    name.erase(0, name.find_first_not_of(". "));
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.empty()) return std::string(kFallbackDownloadName);
    const auto [stem, extension] = splitExtension(name);
    return fitted(stem, extension);
}

std::string numberedDownloadName(std::string_view safeName, unsigned n) {
    if (n == 0) return std::string(safeName);
    const auto [stem, extension] = splitExtension(safeName);
    return fitted(stem, " (" + std::to_string(n) + ")" + std::string(extension));
}

}  // namespace trellis
