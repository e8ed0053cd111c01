/*
 * Finds the inline scripts of an HTML page with a light text scan, and turns each into a policy
 * hash source using GLib's SHA-256 and base64. inlineScripts moves from one case-insensitive
 * "<script" to the next. It uses tagEnd to reach the end of the opening tag, even past a quoted
 * '>', then takes the text up to the next "</script" unless hasSrcAttribute finds a src in the
 * opening tag. Results are views into the given HTML, so that text must outlive them.
 */
#include "page_scripts.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace embed_assets {
namespace {

bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    // at must not exceed text.size(), or the unsigned subtraction wraps. The prefix must be
    // lowercase, since only the text side is folded.
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
    return true;
}

std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at)
        if (startsWithNoCase(text, at, needle)) return at;
    return std::string_view::npos;
}

// The end of a tag that starts at `at` (index just past '>'), skipping quoted
// attribute values; npos when the tag is not closed.
std::size_t tagEnd(std::string_view html, std::size_t at) {
    char quote = 0;
    for (std::size_t i = at; i < html.size(); ++i) {
        char c = html[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

bool hasSrcAttribute(std::string_view tag) {
    char quote = 0;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        char c = tag[i];
        if (quote) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        // An attribute name counts only right after whitespace, so data-src or a quoted "src" is
        // not taken; in <script type=x src=a.js> the space before src matches.
        bool nameStart = std::isspace(static_cast<unsigned char>(c));
        if (!nameStart || !startsWithNoCase(tag, i + 1, "src")) continue;
        // i + 4 is the first character after the whitespace and "src". src at the very end of the
        // tag, or followed by '=', '>', '/' or a space, counts as the attribute, while srcset does
        // not.
        std::size_t after = i + 4;
        if (after >= tag.size()) return true;
        char next = tag[after];
        if (next == '=' || next == '>' || next == '/' || std::isspace(static_cast<unsigned char>(next))) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string_view> inlineScripts(std::string_view html) {
    std::vector<std::string_view> scripts;
    std::size_t at = 0;
    while ((at = findNoCase(html, "<script", at)) != std::string_view::npos) {
        std::size_t nameEnd = at + 7;
        // Rejects longer tag names such as <scripts> by requiring whitespace or '>' after the
        // name. At end of input the check passes, and tagEnd then finds no closing '>'.
        if (nameEnd < html.size() && !std::isspace(static_cast<unsigned char>(html[nameEnd])) && html[nameEnd] != '>') {
            at = nameEnd;
            continue;
        }
        std::size_t open = tagEnd(html, nameEnd);
        // An unclosed opening tag or a missing closing tag ends the scan, so no script from that
        // point on is returned.
        if (open == std::string_view::npos) break;
        std::size_t close = findNoCase(html, "</script", open);
        if (close == std::string_view::npos) break;
        if (!hasSrcAttribute(html.substr(at, open - at))) scripts.push_back(html.substr(open, close - open));
        // Resuming at the closing tag skips the script body, so a "<script" string inside a script
        // is not read as a new element.
        at = close;
    }
    return scripts;
}

std::string sha256Source(std::string_view text) {
    std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(g_checksum_new(G_CHECKSUM_SHA256),
                                                                     &g_checksum_free);
    g_checksum_update(checksum.get(), reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
    guint8 digest[32];
    gsize length = sizeof digest;
    // A SHA-256 digest is 32 bytes, so length stays 32. The base64 text is then wrapped in single
    // quotes as a policy source.
    g_checksum_get_digest(checksum.get(), digest, &length);
    std::unique_ptr<gchar, decltype(&g_free)> base64(g_base64_encode(digest, length), &g_free);
    return "'sha256-" + std::string(base64.get()) + "'";
}

}  // namespace embed_assets
