// Reading a WindowDefinition from JSON, as pages send them. Keys of two or
// more words are accepted in camelCase and in kebab-case; missing keys keep
// the defaults; a key the definition does not know, or a value of the wrong
// type, is an error naming the key.
#include <nlohmann/json.hpp>

#include <array>
#include <cctype>
#include <set>
#include <utility>

#include "trellis/url.h"
#include "trellis/window_definition.h"

namespace trellis {
namespace {

using nlohmann::json;

// nullopt on success, else what was wrong with the value.
using Problem = std::optional<std::string>;

// The message every parser shares, e.g. "expected a boolean, found string".
Problem expected(const char* what, const json& value) {
    return std::string("expected ") + what + ", found " + value.type_name();
}

// "minWidth" -> "min-width"
std::string kebabCase(std::string_view camel) {
    // A word without capitals comes back unchanged, which is how field tells a one-word key from a
    // longer one.
    std::string out;
    for (char c : camel) {
        if (std::isupper(static_cast<unsigned char>(c))) {
            out += '-';
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out;
}

Problem parse(const json& value, bool& out) {
    if (!value.is_boolean()) return expected("a boolean", value);
    out = value.get<bool>();
    return std::nullopt;
}

Problem parse(const json& value, double& out) {
    if (!value.is_number()) return expected("a number", value);
    // Any JSON number, integer or not, is read as a double.
    out = value.get<double>();
    return std::nullopt;
}

Problem parse(const json& value, std::string& out) {
    if (!value.is_string()) return expected("a string", value);
    out = value.get<std::string>();
    return std::nullopt;
}

Problem parse(const json& value, std::uint8_t& out) {
    // Only JSON integers from 0 to 255 pass; 256, -1 and 1.5 each fail, with the value itself in
    // the message.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > 255)
        return "expected an integer from 0 to 255, found " + value.dump();
    out = static_cast<std::uint8_t>(value.get<std::int64_t>());
    return std::nullopt;
}

template <class T>
Problem parseList(const json& value, T* items, std::size_t count, bool exactCount) {
    if (!value.is_array()) return expected("an array", value);
    // With exactCount the array must hold exactly count items. Without it, the caller must have
    // sized items to the array, because every element is written.
    if (exactCount && value.size() != count) return "expected " + std::to_string(count) + " items";
    // The first bad item stops the walk, prefixed with its index, e.g. "item 2: expected a string,
    // found number".
    for (std::size_t i = 0; i < value.size(); ++i)
        if (auto problem = parse(value[i], items[i])) return "item " + std::to_string(i) + ": " + *problem;
    return std::nullopt;
}

Problem parse(const json& value, std::vector<std::string>& out) {
    // Sized before parseList checks that value is an array: a non-array gets zero slots, and
    // parseList then reports it. out changes only when every item parsed.
    std::vector<std::string> items(value.is_array() ? value.size() : 0);
    if (auto problem = parseList(value, items.data(), items.size(), false)) return problem;
    out = std::move(items);
    return std::nullopt;
}

Problem parse(const json& value, std::array<std::uint8_t, 16>& out) {
    // Exactly 16 integers from 0 to 255, else a problem naming the count or the bad item.
    return parseList(value, out.data(), out.size(), true);
}

// An app path unless the text is an absolute URL: http(s) is an external
// page, any other scheme a custom protocol.
Problem parse(const json& value, WindowUrl& out) {
    if (!value.is_string()) return expected("a string", value);
    std::string text = value.get<std::string>();
    auto url = parseUrl(text);
    if (!url) {
        out = {WindowUrl::Kind::AppPath, std::move(text)};
    } else if (url.value().scheme == "http" || url.value().scheme == "https") {
        out = {WindowUrl::Kind::External, std::move(text)};
    } else {
        out = {WindowUrl::Kind::CustomProtocol, std::move(text)};
    }
    return std::nullopt;
}

int hexDigit(char c) {
    // Either case is accepted; -1 marks a character that is not a hex digit.
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#RRGGBB", "#RRGGBBAA" or [r, g, b, a].
Problem parse(const json& value, Color& out) {
    // In array form there must be exactly four channels, each from 0 to 255.
    if (value.is_array()) {
        std::array<std::uint8_t, 4> rgba{};
        if (auto problem = parseList(value, rgba.data(), rgba.size(), true)) return problem;
        out = {rgba[0], rgba[1], rgba[2], rgba[3]};
        return std::nullopt;
    }
    const std::string bad = "expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], found " + value.dump();
    if (!value.is_string()) return bad;
    const auto& text = value.get_ref<const std::string&>();
    // Only lengths 7 and 9 pass: '#' plus three or four digit pairs. Six digits leave alpha at
    // 255.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return bad;
    std::array<std::uint8_t, 4> rgba{0, 0, 0, 255};
    // i walks the digit pairs and channel counts them: "#ff8000" gives r 255, g 128, b 0, a 255.
    for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        int high = hexDigit(text[i]), low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0) return bad;
        rgba[channel] = static_cast<std::uint8_t>(high * 16 + low);
    }
    out = {rgba[0], rgba[1], rgba[2], rgba[3]};
    return std::nullopt;
}

template <class E, std::size_t N>
Problem parseName(const json& value, E& out, const std::array<std::pair<const char*, E>, N>& names) {
    std::string choices;
    // Names are compared exactly, case included. The list of choices grows as the loop goes, so a
    // miss reports every one, e.g. "expected one of "visible", "transparent", "overlay", found 3".
    for (const auto& [name, e] : names) {
        if (value.is_string() && value.get_ref<const std::string&>() == name) {
            out = e;
            return std::nullopt;
        }
        choices += choices.empty() ? "" : ", ";
        choices += std::string("\"") + name + "\"";
    }
    return "expected one of " + choices + ", found " + value.dump();
}

Problem parse(const json& value, TitleBarStyle& out) {
    return parseName(value, out,
                     std::array{std::pair{"visible", TitleBarStyle::Visible},
                                std::pair{"transparent", TitleBarStyle::Transparent},
                                std::pair{"overlay", TitleBarStyle::Overlay}});
}

Problem parse(const json& value, BackgroundThrottling& out) {
    return parseName(value, out,
                     std::array{std::pair{"disabled", BackgroundThrottling::Disabled},
                                std::pair{"suspend", BackgroundThrottling::Suspend},
                                std::pair{"throttle", BackgroundThrottling::Throttle}});
}

Problem parse(const json& value, ScrollBarStyle& out) {
    // Values are matched as written: "fluentOverlay" is accepted, "fluent-overlay" is not.
    return parseName(value, out,
                     std::array{std::pair{"default", ScrollBarStyle::Default},
                                std::pair{"fluentOverlay", ScrollBarStyle::FluentOverlay}});
}

// Any text that is "dark" in lower case is dark, every other text light.
Problem parse(const json& value, Theme& out) {
    // Only a non-string is refused: "DARK" is dark, and "blue" is light.
    if (!value.is_string()) return expected("a string", value);
    std::string text = value.get<std::string>();
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out = text == "dark" ? Theme::Dark : Theme::Light;
    return std::nullopt;
}

Problem parse(const json& value, LogicalSize& out);
Problem parse(const json& value, LogicalPosition& out);
Problem parse(const json& value, WindowEffects& out);

Problem parse(const json& value, PreventOverflow& out) {
    // true or false is stored as it is; an object is read as a LogicalSize margin, with its own
    // unknown-key check.
    if (value.is_boolean()) {
        out = value.get<bool>();
        return std::nullopt;
    }
    LogicalSize margin;
    // The object check comes first, so the message names both accepted forms rather than the
    // object alone.
    if (!value.is_object()) return expected("a boolean or an object with width and height", value);
    if (auto problem = parse(value, margin)) return problem;
    out = margin;
    return std::nullopt;
}

// null is absent.
template <class T>
Problem parse(const json& value, std::optional<T>& out) {
    // A null that is present clears out. A key that is missing never reaches here, so it keeps the
    // default.
    if (value.is_null()) {
        out.reset();
        return std::nullopt;
    }
    // Parsed into a temporary, so a failed value leaves out unchanged.
    T inner{};
    if (auto problem = parse(value, inner)) return problem;
    out = std::move(inner);
    return std::nullopt;
}

// Reads the keys of one JSON object into fields, remembering the first problem.
class ObjectReader {
public:
    // path_ goes in front of every problem. The top level uses "window definition: " and nested
    // objects use "", so an inner problem reads e.g. ""windowEffects": "radius": expected a
    // number, found string".
    ObjectReader(const json& object, std::string path) : object_(object), path_(std::move(path)) {}

    // camelCase key; its kebab-case form too when it has two or more words.
    template <class T>
    void field(std::string_view key, T& out, std::string_view extraAlias = {}) {
        std::string kebab = kebabCase(key);
        // A one-word key gets no kebab alias. extraAlias adds a third name, as for
        // disable_input_accessory_view.
        fieldNamed(key, out, {kebab == key ? std::string_view{} : std::string_view{kebab}, extraAlias});
    }

    template <class T>
    void camelCaseOnly(std::string_view key, T& out) {
        fieldNamed(key, out, {});
    }

    Problem finish() {
        // The first field problem wins over unknown keys. After it, the first key, in the json's
        // iteration order, that no field call registered is reported.
        if (problem_) return problem_;
        for (const auto& [key, value] : object_.items())
            if (!known_.contains(key)) return path_ + "unknown key \"" + key + "\"";
        return std::nullopt;
    }

private:
    template <class T>
    void fieldNamed(std::string_view key, T& out, std::array<std::string_view, 2> aliases) {
        const json* found = nullptr;
        std::string foundKey;
        // Every name is registered as known even when it is absent, so finish accepts any alias of
        // a field.
        for (std::string_view name : {key, aliases[0], aliases[1]}) {
            if (name.empty()) continue;
            known_.emplace(name);
            auto it = object_.find(std::string(name));
            if (it == object_.end()) continue;
            // Two names present for one setting are a problem, e.g. "minWidth" and "min-width". It
            // is reported once, and the later name's value is the one kept.
            if (found && !problem_)
                problem_ = path_ + "\"" + foundKey + "\" and \"" + std::string(name) + "\" name the same setting";
            found = &*it;
            foundKey = name;
        }
        // Once a problem is recorded, later fields still register their names but parse nothing.
        if (!found || problem_) return;
        if (auto problem = parse(*found, out)) problem_ = path_ + "\"" + foundKey + "\": " + *problem;
    }

    // A reference, so the reader must not outlive the json it reads.
    const json& object_;
    std::string path_;
    std::set<std::string, std::less<>> known_;
    Problem problem_;
};

template <class T, class Fill>
Problem parseObject(const json& value, T& out, Fill fill) {
    // fill registers each field, and finish then reports the first problem or an unknown key; the
    // order of fill's calls decides which problem comes first.
    if (!value.is_object()) return expected("an object", value);
    ObjectReader reader(value, "");
    fill(reader, out);
    return reader.finish();
}

Problem parse(const json& value, LogicalSize& out) {
    return parseObject(value, out, [](ObjectReader& r, LogicalSize& s) {
        r.field("width", s.width);
        r.field("height", s.height);
    });
}

Problem parse(const json& value, LogicalPosition& out) {
    return parseObject(value, out, [](ObjectReader& r, LogicalPosition& p) {
        r.field("x", p.x);
        r.field("y", p.y);
    });
}

Problem parse(const json& value, WindowEffects& out) {
    Problem problem = parseObject(value, out, [](ObjectReader& r, WindowEffects& e) {
        r.field("effects", e.effects);
        r.field("state", e.state);
        r.field("radius", e.radius);
        r.field("color", e.color);
    });
    // The state text is checked only after the object parsed cleanly. Any other value fails,
    // naming all three choices.
    if (!problem && out.state && *out.state != "followsWindowActiveState" && *out.state != "active" &&
        *out.state != "inactive")
        problem = "\"state\": expected one of \"followsWindowActiveState\", \"active\", \"inactive\", found \"" +
                  *out.state + "\"";
    return problem;
}

// A proxy must be a URL; it is kept as its text.
struct ProxyUrl {
    // Refers to the definition's own proxyUrl, so parsing writes straight into it.
    std::optional<std::string>& text;
};

Problem parse(const json& value, ProxyUrl& out) {
    // ProxyUrl is not an optional, so null is handled here: it clears the proxy.
    if (value.is_null()) {
        out.text.reset();
        return std::nullopt;
    }
    if (!value.is_string()) return expected("a URL string", value);
    // The URL is only validated. The text kept is the original, not parseUrl's normalised one.
    if (auto url = parseUrl(value.get<std::string>()); !url) return url.error().message;
    out.text = value.get<std::string>();
    return std::nullopt;
}

}  // namespace

Result<WindowDefinition> windowDefinitionFromJson(const nlohmann::json& json) {
    // Checked before any field, so a non-object gets this message rather than a field problem.
    if (!json.is_object()) return Error{std::string("a window definition must be a JSON object, found ") + json.type_name()};
    WindowDefinition d;
    // proxyUrl goes through ProxyUrl, so its text is checked as a URL while the field stays an
    // optional string.
    ProxyUrl proxy{d.proxyUrl};
    // Every field goes through one reader, so only the first problem, in the order of these calls,
    // is reported.
    ObjectReader r(json, "window definition: ");
    r.field("label", d.label);
    r.field("create", d.create);
    r.field("url", d.url);
    r.field("userAgent", d.userAgent);
    r.field("dragDropEnabled", d.dragDropEnabled);
    r.field("center", d.center);
    r.field("x", d.x);
    r.field("y", d.y);
    r.field("width", d.width);
    r.field("height", d.height);
    r.field("minWidth", d.minWidth);
    r.field("minHeight", d.minHeight);
    r.field("maxWidth", d.maxWidth);
    r.field("maxHeight", d.maxHeight);
    r.field("preventOverflow", d.preventOverflow);
    r.field("resizable", d.resizable);
    r.field("maximizable", d.maximizable);
    r.field("minimizable", d.minimizable);
    r.field("closable", d.closable);
    r.field("title", d.title);
    r.field("fullscreen", d.fullscreen);
    r.field("focus", d.focus);
    r.field("focusable", d.focusable);
    r.field("transparent", d.transparent);
    r.field("maximized", d.maximized);
    r.field("visible", d.visible);
    r.field("decorations", d.decorations);
    r.field("alwaysOnBottom", d.alwaysOnBottom);
    r.field("alwaysOnTop", d.alwaysOnTop);
    r.field("visibleOnAllWorkspaces", d.visibleOnAllWorkspaces);
    r.field("contentProtected", d.contentProtected);
    r.field("skipTaskbar", d.skipTaskbar);
    // Read under windowClassname only, so "window-classname" is an unknown key.
    r.camelCaseOnly("windowClassname", d.windowClassname);
    r.field("noRedirectionBitmap", d.noRedirectionBitmap);
    r.field("theme", d.theme);
    r.field("titleBarStyle", d.titleBarStyle);
    r.field("trafficLightPosition", d.trafficLightPosition);
    r.field("hiddenTitle", d.hiddenTitle);
    r.field("acceptFirstMouse", d.acceptFirstMouse);
    r.field("tabbingIdentifier", d.tabbingIdentifier);
    r.field("additionalBrowserArgs", d.additionalBrowserArgs);
    r.field("shadow", d.shadow);
    r.field("windowEffects", d.windowEffects);
    r.field("incognito", d.incognito);
    r.field("parent", d.parent);
    r.field("proxyUrl", proxy);
    r.field("zoomHotkeysEnabled", d.zoomHotkeysEnabled);
    r.field("browserExtensionsEnabled", d.browserExtensionsEnabled);
    r.field("useHttpsScheme", d.useHttpsScheme);
    r.field("devtools", d.devtools);
    r.field("backgroundColor", d.backgroundColor);
    r.field("backgroundThrottling", d.backgroundThrottling);
    r.field("javascriptDisabled", d.javascriptDisabled);
    r.field("allowLinkPreview", d.allowLinkPreview);
    // Accepted under three names; giving more than one of them is an error.
    r.field("disableInputAccessoryView", d.disableInputAccessoryView, "disable_input_accessory_view");
    r.field("dataDirectory", d.dataDirectory);
    r.field("dataStoreIdentifier", d.dataStoreIdentifier);
    r.field("scrollBarStyle", d.scrollBarStyle);
    r.field("limitNavigationsToAppBoundDomains", d.limitNavigationsToAppBoundDomains);
    r.field("activityName", d.activityName);
    r.field("createdByActivityName", d.createdByActivityName);
    r.field("requestedBySceneIdentifier", d.requestedBySceneIdentifier);
    r.field("generalAutofillEnabled", d.generalAutofillEnabled);
    // finish must follow every field call: a key registered by a later call would otherwise count
    // as unknown.
    if (auto problem = r.finish()) return Error{*problem};
    return d;
}

}  // namespace trellis
