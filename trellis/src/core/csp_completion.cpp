/*
 * Parses a stored Content-Security-Policy into ordered directives, completes script-src and
 * style-src for one response, and writes the result as header text. The policy arrives either as
 * raw text or as a directive collection. When the switch keeps both directives as stored and the
 * policy is text, that text passes through unchanged. Otherwise completion adds 'self', one fresh
 * nonce per placeholder found in the page, and the page's hash sources of the matching kind. The
 * nonces are written into the page bytes.
 */
#include "core/csp_completion.h"

#include <algorithm>
#include <variant>

#include "core/os_random.h"

namespace trellis {
namespace {

std::string_view trim(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n\f";
    const auto first = text.find_first_not_of(kSpace);
    // Text that is only whitespace trims to an empty view.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

CspDirective& directive(CspEntries& entries, std::string_view name) {
    // Finds the directive by name or appends an empty one at the end, so each name keeps the place
    // it was first seen. The returned reference lasts only until the next append.
    auto it = std::find_if(entries.begin(), entries.end(), [&](const CspDirective& d) { return d.name == name; });
    if (it != entries.end()) return *it;
    return entries.emplace_back(CspDirective{std::string(name), {}});
}

CspEntries entriesOf(const Csp& policy) {
    if (const auto* text = std::get_if<std::string>(&policy)) return parseCsp(*text);
    CspEntries entries;
    // A directive collection is copied in the order it iterates.
    for (const auto& [name, sources] : std::get<CspDirectives>(policy)) entries.push_back({name, sources});
    return entries;
}

bool keptAsStored(const CspModificationSwitch& keepAsStored, std::string_view name) {
    // A bool switch applies to every directive; a list keeps only the directives it names.
    if (const auto* all = std::get_if<bool>(&keepAsStored)) return *all;
    const auto& names = std::get<std::vector<std::string>>(keepAsStored);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Replaces every placeholder in the page by a fresh nonce; the nonces in order.
std::vector<std::string> fillNonces(std::vector<std::uint8_t>& page, std::string_view placeholder) {
    std::vector<std::string> nonces;
    const std::string_view text(reinterpret_cast<const char*>(page.data()), page.size());
    std::size_t next = text.find(placeholder);
    // With no placeholder the page is left untouched and not copied.
    if (next == std::string_view::npos) return nonces;

    std::vector<std::uint8_t> filled;
    filled.reserve(page.size());
    std::size_t from = 0;
    while (next != std::string_view::npos) {
        // text still views the old bytes, since page is replaced only after the loop, so searching
        // on from `from` stays valid. Each occurrence gets its own nonce, for example two
        // placeholders give two nonces.
        filled.insert(filled.end(), page.begin() + static_cast<std::ptrdiff_t>(from),
                      page.begin() + static_cast<std::ptrdiff_t>(next));
        // The nonce is the decimal text of a random 64-bit number.
        nonces.push_back(std::to_string(osRandomU64()));
        filled.insert(filled.end(), nonces.back().begin(), nonces.back().end());
        from = next + placeholder.size();
        next = text.find(placeholder, from);
    }
    filled.insert(filled.end(), page.begin() + static_cast<std::ptrdiff_t>(from), page.end());
    page = std::move(filled);
    return nonces;
}

void extend(CspDirective& target, std::vector<std::uint8_t>& page, std::string_view placeholder,
            CspHashSource::Kind kind, std::span<const CspHashSource> hashSources) {
    // 'self' is added at most once, and only when absent.
    if (std::find(target.sources.begin(), target.sources.end(), "'self'") == target.sources.end())
        target.sources.emplace_back("'self'");
    for (const auto& nonce : fillNonces(page, placeholder)) target.sources.push_back("'nonce-" + nonce + "'");
    for (const auto& hash : hashSources)
        if (hash.kind == kind) target.sources.emplace_back(hash.source);
}

}  // namespace

CspEntries parseCsp(std::string_view policy) {
    CspEntries entries;
    // One entry per ";" plus one: "a x; b y" reserves 2.
    entries.reserve(static_cast<std::size_t>(std::count(policy.begin(), policy.end(), ';')) + 1);
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(policy.find(';', start), policy.size());
        std::string_view piece = trim(policy.substr(start, end - start));
        // The name runs up to the first space. A repeated name clears the earlier sources but
        // keeps the first position: "a x; a y" gives a with only y.
        const std::size_t nameEnd = std::min(piece.find(' '), piece.size());
        CspDirective& entry = directive(entries, piece.substr(0, nameEnd));
        entry.sources.clear();
        // Room for the sources and what completion adds, in one allocation.
        entry.sources.reserve(static_cast<std::size_t>(std::count(piece.begin(), piece.end(), ' ')) + 3);
        // Each token runs from one space to the next; runs of spaces give empty tokens, which are
        // skipped. Tabs inside a piece do not split tokens.
        for (std::size_t at = nameEnd; at < piece.size();) {
            const std::size_t tokenEnd = std::min(piece.find(' ', at + 1), piece.size());
            if (auto source = piece.substr(at + 1, tokenEnd - at - 1); !source.empty())
                entry.sources.emplace_back(source);
            at = tokenEnd;
        }
        // A final ";" leaves an empty piece, which becomes the entry with no name.
        if (end == policy.size()) break;
        start = end + 1;
    }
    return entries;
}

std::string writeCsp(const CspEntries& entries) {
    std::string out;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const CspDirective& entry = entries[e];
        if (e) out += "; ";
        out += entry.name;
        out += ' ';
        // A directive with no sources is still written with its trailing space, as in "script-src
        // 'self'; upgrade-insecure-requests ".
        for (std::size_t i = 0; i < entry.sources.size(); ++i) {
            if (i) out += ' ';
            out += entry.sources[i];
        }
    }
    return out;
}

std::string completeCsp(const Csp& policy, const CspModificationSwitch& keepAsStored,
                        std::span<const CspHashSource> hashSources, std::vector<std::uint8_t>& page) {
    if (keptAsStored(keepAsStored, "script-src") && keptAsStored(keepAsStored, "style-src")) {
        // A directive collection is rebuilt through writeCsp even when both directives are kept.
        if (const auto* text = std::get_if<std::string>(&policy)) return *text;
    }
    CspEntries entries = entriesOf(policy);
    // script-src is completed before style-src, so script nonces are drawn first.
    if (!keptAsStored(keepAsStored, "script-src"))
        extend(directive(entries, "script-src"), page, kScriptNoncePlaceholder, CspHashSource::Kind::Script,
               hashSources);
    if (!keptAsStored(keepAsStored, "style-src"))
        extend(directive(entries, "style-src"), page, kStyleNoncePlaceholder, CspHashSource::Kind::Style,
               hashSources);
    return writeCsp(entries);
}

}  // namespace trellis
