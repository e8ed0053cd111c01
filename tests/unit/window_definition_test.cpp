/*
 * Tests windowDefinitionFromJson, which turns a JSON object with up to 63 window keys into a
 * trellis::WindowDefinition. kShellDefaults spells out every key at its default, and programValues
 * and everyKeyChanged build the program's window and a fully changed window from it. The helper
 * read parses its input and reports any failure through gtest. The tests cover the defaults, each
 * key being read, kebab-case and one snake_case alias, the theme and URL rules, the colour forms
 * and the exact wording of errors for wrong values.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <string>
#include <vector>

#include "manifest/app_manifest.h"
#include "trellis/window_definition.h"

namespace {

using nlohmann::json;
using trellis::WindowDefinition;
using trellis::windowDefinitionFromJson;

// The 63 keys with the shell's defaults, absent ones as null.
const json kShellDefaults = json::parse(R"({
  "label": "main", "create": true, "url": "index.html", "userAgent": null, "dragDropEnabled": true,
  "center": false, "x": null, "y": null, "width": 800, "height": 600, "minWidth": null, "minHeight": null,
  "maxWidth": null, "maxHeight": null, "preventOverflow": null, "resizable": true, "maximizable": true,
  "minimizable": true, "closable": true, "title": "Trellis", "fullscreen": false, "focus": true,
  "focusable": true, "transparent": false, "maximized": false, "visible": true, "decorations": true,
  "alwaysOnBottom": false, "alwaysOnTop": false, "visibleOnAllWorkspaces": false, "contentProtected": false,
  "skipTaskbar": false, "windowClassname": null, "noRedirectionBitmap": false, "theme": null,
  "titleBarStyle": "visible", "trafficLightPosition": null, "hiddenTitle": false, "acceptFirstMouse": false,
  "tabbingIdentifier": null, "additionalBrowserArgs": null, "shadow": true, "windowEffects": null,
  "incognito": false, "parent": null, "proxyUrl": null, "zoomHotkeysEnabled": false,
  "browserExtensionsEnabled": false, "useHttpsScheme": false, "devtools": null, "backgroundColor": null,
  "backgroundThrottling": null, "javascriptDisabled": false, "allowLinkPreview": true,
  "disableInputAccessoryView": false, "dataDirectory": null, "dataStoreIdentifier": null,
  "scrollBarStyle": "default", "limitNavigationsToAppBoundDomains": false, "activityName": null,
  "createdByActivityName": null, "requestedBySceneIdentifier": null, "generalAutofillEnabled": true
})");

// This program's window: the defaults with the marked rows changed.
json programValues() {
    // Starts from a copy of the defaults, so exactly the eight keys set below differ from them.
    json values = kShellDefaults;
    values["center"] = true;
    values["width"] = 1380;
    values["height"] = 880;
    values["minWidth"] = 1024;
    values["minHeight"] = 700;
    values["title"] = "Quorvane Zeduzuzo OS";
    values["theme"] = "dark";
    // A six-digit colour has no alpha digits, so it reads as Color{4, 9, 6, 255}, which the test
    // below checks.
    values["backgroundColor"] = "#040906";
    return values;
}

// Every key set to something other than its default, to see each one land.
json everyKeyChanged() {
    // Each value differs from its default, so setting any one key alone must change the parsed
    // definition. dataStoreIdentifier has the 16 items the parser demands, and its last item is
    // 255.
    return json::parse(R"({
      "label": "other", "create": false, "url": "https://example.com/", "userAgent": "agent",
      "dragDropEnabled": false, "center": true, "x": 1, "y": 2, "width": 3, "height": 4, "minWidth": 5,
      "minHeight": 6, "maxWidth": 7, "maxHeight": 8, "preventOverflow": {"width": 9, "height": 10},
      "resizable": false, "maximizable": false, "minimizable": false, "closable": false, "title": "t",
      "fullscreen": true, "focus": false, "focusable": false, "transparent": true, "maximized": true,
      "visible": false, "decorations": false, "alwaysOnBottom": true, "alwaysOnTop": true,
      "visibleOnAllWorkspaces": true, "contentProtected": true, "skipTaskbar": true, "windowClassname": "c",
      "noRedirectionBitmap": true, "theme": "light", "titleBarStyle": "overlay",
      "trafficLightPosition": {"x": 11, "y": 12}, "hiddenTitle": true, "acceptFirstMouse": true,
      "tabbingIdentifier": "tab", "additionalBrowserArgs": "--a", "shadow": false,
      "windowEffects": {"effects": ["mica"], "state": "active", "radius": 4, "color": [1, 2, 3, 4]},
      "incognito": true, "parent": "main", "proxyUrl": "http://127.0.0.1:8080", "zoomHotkeysEnabled": true,
      "browserExtensionsEnabled": true, "useHttpsScheme": true, "devtools": true, "backgroundColor": "#01020304",
      "backgroundThrottling": "suspend", "javascriptDisabled": true, "allowLinkPreview": false,
      "disableInputAccessoryView": true, "dataDirectory": "/tmp/d",
      "dataStoreIdentifier": [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255],
      "scrollBarStyle": "fluentOverlay", "limitNavigationsToAppBoundDomains": true, "activityName": "a",
      "createdByActivityName": "b", "requestedBySceneIdentifier": "s", "generalAutofillEnabled": false
    })");
}

// Puts a hyphen before each upper-case ASCII letter and lower-cases that letter, so "minWidth"
// gives "min-width" and "dataStoreIdentifier" gives "data-store-identifier".
std::string kebabCase(const std::string& camel) {
    std::string out;
    for (char c : camel) {
        // The unsigned char casts keep std::isupper and std::tolower defined for bytes with the
        // high bit set.
        if (std::isupper(static_cast<unsigned char>(c))) out += '-';
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// Parses the JSON and records a non-fatal failure that shows the input and the error message. On
// failure it returns a default WindowDefinition, so the calling test keeps running.
WindowDefinition read(const json& j) {
    auto result = windowDefinitionFromJson(j);
    // error() is only read when the result failed.
    EXPECT_TRUE(result.ok()) << j.dump() << " -> " << (result.ok() ? "" : result.error().message);
    return result.ok() ? result.value() : WindowDefinition{};
}

TEST(WindowDefinition, DefaultsAreTheShellDefaultsOfAll63Keys) {
    // A key written twice in the literal would collapse to one key when parsed and lower this
    // count, so the check proves that all 63 keys are distinct and present.
    ASSERT_EQ(kShellDefaults.size(), 63u);
    const WindowDefinition defaults;
    EXPECT_EQ(read(kShellDefaults), defaults);
    // An empty object must parse too, so no key is required.
    EXPECT_EQ(read(json::object()), defaults) << "missing keys take the defaults";
}

TEST(WindowDefinition, ProgramWindowIsTheDefaultsWithItsOwnValues) {
    // mainWindow comes from the program's manifest, and comparing it with programValues pins it to
    // exactly the eight changed keys.
    const WindowDefinition main = quorvane::manifest::mainWindow();
    EXPECT_EQ(main, read(programValues()));
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.url, (trellis::WindowUrl{trellis::WindowUrl::Kind::AppPath, "index.html"}));
    EXPECT_EQ(main.backgroundColor, (trellis::Color{4, 9, 6, 255}));
    EXPECT_EQ(main.theme, trellis::Theme::Dark);
    EXPECT_EQ(main.minWidth, 1024.0);
    EXPECT_EQ(main.minHeight, 700.0);
    // x, y and maxWidth are null in the defaults, and null maps to an empty optional.
    EXPECT_FALSE(main.x.has_value());
    EXPECT_FALSE(main.y.has_value());
    EXPECT_FALSE(main.maxWidth.has_value());
}

TEST(WindowDefinition, EveryKeyIsRead) {
    const json changed = everyKeyChanged();
    // The same count guard as for the defaults, so that all 63 keys are exercised.
    ASSERT_EQ(changed.size(), 63u);
    const WindowDefinition all = read(changed);
    const WindowDefinition defaults;
    // Each changed value is put alone onto the defaults. A key the parser ignored would leave the
    // result equal to the defaults, and the failure names that key.
    for (const auto& [key, value] : changed.items()) {
        json single = kShellDefaults;
        single[key] = value;
        EXPECT_NE(read(single), defaults) << key << " was not read";
    }
    // The loop only proves that something changed, so the nested and enumerated values are checked
    // field by field here.
    EXPECT_EQ(all.preventOverflow, (trellis::PreventOverflow{trellis::LogicalSize{9, 10}}));
    EXPECT_EQ(all.trafficLightPosition, (trellis::LogicalPosition{11, 12}));
    // The fields are the effects list, the state, the radius and the colour, in that order.
    EXPECT_EQ(all.windowEffects,
              (trellis::WindowEffects{{"mica"}, "active", 4.0, trellis::Color{1, 2, 3, 4}}));
    EXPECT_EQ(all.backgroundColor, (trellis::Color{1, 2, 3, 4}));
    EXPECT_EQ(all.dataStoreIdentifier->back(), 255);
    EXPECT_EQ(all.titleBarStyle, trellis::TitleBarStyle::Overlay);
    EXPECT_EQ(all.scrollBarStyle, trellis::ScrollBarStyle::FluentOverlay);
    EXPECT_EQ(all.backgroundThrottling, trellis::BackgroundThrottling::Suspend);
}

TEST(WindowDefinition, KebabCaseKeysNameTheSameSettings) {
    const json camel = everyKeyChanged();
    const WindowDefinition expected = read(camel);
    json kebab;
    // Every key except windowClassname is renamed, for example "zoomHotkeysEnabled" to
    // "zoom-hotkeys-enabled". windowClassname keeps its form because its kebab spelling is
    // rejected, as the end of this test shows.
    for (const auto& [key, value] : camel.items()) kebab[key == "windowClassname" ? key : kebabCase(key)] = value;
    EXPECT_EQ(read(kebab), expected);

    // disableInputAccessoryView also accepts a snake_case spelling; only this key is tried in that
    // form.
    json snake = camel;
    snake.erase("disableInputAccessoryView");
    snake["disable_input_accessory_view"] = true;
    EXPECT_EQ(read(snake), expected);

    // The only key here is the kebab form, so this call parses that alone.
    auto classname = windowDefinitionFromJson(json{{"window-classname", "c"}});
    ASSERT_FALSE(classname.ok()) << "windowClassname has only its camelCase form";
    EXPECT_EQ(classname.error().message, "window definition: unknown key \"window-classname\"");
}

TEST(WindowDefinition, ThemeRule) {
    struct Row {
        json theme;
        std::optional<trellis::Theme> expected;
    };
    // "dark" in any letter case gives Dark. Any other string, even "dark" with a leading space,
    // gives Light, and null leaves the theme unset.
    const std::vector<Row> rows = {
        {"DARK", trellis::Theme::Dark},  {"Dark", trellis::Theme::Dark},   {"dark", trellis::Theme::Dark},
        {"light", trellis::Theme::Light}, {"Blue", trellis::Theme::Light}, {"", trellis::Theme::Light},
        {" dark", trellis::Theme::Light}, {nullptr, std::nullopt},
    };
    // Each row parses a one-key object, so every other field keeps its default.
    for (const auto& row : rows) EXPECT_EQ(read(json{{"theme", row.theme}}).theme, row.expected) << row.theme.dump();
}

TEST(WindowDefinition, StartLocationKinds) {
    using Kind = trellis::WindowUrl::Kind;
    struct Row {
        const char* text;
        Kind kind;
    };
    for (const Row& row : std::vector<Row>{{"index.html", Kind::AppPath},
                                           {"/settings/page.html", Kind::AppPath},
                                           {"sub/page.html?x=1", Kind::AppPath},
                                           {"https://app.quorvane.com/", Kind::External},
                                           {"http://localhost:3000", Kind::External},
                                           {"quorvane://open/doc", Kind::CustomProtocol}}) {
        const WindowDefinition d = read(json{{"url", row.text}});
        EXPECT_EQ(d.url, (trellis::WindowUrl{row.kind, row.text})) << row.text;
    }
}

TEST(WindowDefinition, Colours) {
    struct Row {
        json value;
        trellis::Color expected;
    };
    // Hex digits are read in either case, so "#FFfe0080" gives 255, 254, 0, 128. The six-digit
    // form gets alpha 255, while the array form keeps all four values as written, including alpha
    // 0.
    for (const Row& row : std::vector<Row>{{"#040906", {4, 9, 6, 255}},
                                           {"#FFfe0080", {255, 254, 0, 128}},
                                           {json::array({4, 9, 6, 0}), {4, 9, 6, 0}}})
        EXPECT_EQ(read(json{{"backgroundColor", row.value}}).backgroundColor, row.expected) << row.value.dump();
}

TEST(WindowDefinition, WrongValuesAreErrorsThatNameTheKey) {
    struct Row {
        json definition;
        std::string message;
    };
    // Each message starts with "window definition: " and the key as the input spelled it, so
    // "min-width" stays kebab. A non-object input instead gets a message naming the JSON type
    // found. Two spellings of one setting are rejected together, rather than one winning.
    // "minwidth" without any word break is an unknown key.
    const std::vector<Row> rows = {
        {json::array(), "a window definition must be a JSON object, found array"},
        {{{"width", "wide"}}, "window definition: \"width\": expected a number, found string"},
        {{{"min-width", true}}, "window definition: \"min-width\": expected a number, found boolean"},
        {{{"center", nullptr}}, "window definition: \"center\": expected a boolean, found null"},
        {{{"title", 5}}, "window definition: \"title\": expected a string, found number"},
        {{{"theme", 1}}, "window definition: \"theme\": expected a string, found number"},
        {{{"minWidth", 1}, {"min-width", 2}},
         "window definition: \"minWidth\" and \"min-width\" name the same setting"},
        {{{"minwidth", 1}}, "window definition: unknown key \"minwidth\""},
        {{{"backgroundColor", "#12345"}},
         "window definition: \"backgroundColor\": expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], found "
         "\"#12345\""},
        {{{"backgroundColor", "#GG0000"}},
         "window definition: \"backgroundColor\": expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], found "
         "\"#GG0000\""},
        {{{"backgroundColor", json::array({1, 2, 3})}},
         "window definition: \"backgroundColor\": expected 4 items"},
        {{{"backgroundColor", json::array({1, 2, 3, 256})}},
         "window definition: \"backgroundColor\": item 3: expected an integer from 0 to 255, found 256"},
        {{{"titleBarStyle", "sideways"}},
         "window definition: \"titleBarStyle\": expected one of \"visible\", \"transparent\", \"overlay\", found "
         "\"sideways\""},
        {{{"preventOverflow", "yes"}},
         "window definition: \"preventOverflow\": expected a boolean or an object with width and height, found "
         "string"},
        {{{"trafficLightPosition", {{"x", 1}, {"z", 2}}}},
         "window definition: \"trafficLightPosition\": unknown key \"z\""},
        {{{"windowEffects", {{"state", "sleepy"}}}},
         "window definition: \"windowEffects\": \"state\": expected one of \"followsWindowActiveState\", "
         "\"active\", \"inactive\", found \"sleepy\""},
        {{{"dataStoreIdentifier", json::array({1, 2})}},
         "window definition: \"dataStoreIdentifier\": expected 16 items"},
        {{{"url", 3}}, "window definition: \"url\": expected a string, found number"},
    };
    // The message is compared only when parsing failed, because error() needs a failed result.
    for (const auto& row : rows) {
        auto result = windowDefinitionFromJson(row.definition);
        EXPECT_FALSE(result.ok()) << row.definition.dump();
        if (!result) {
            EXPECT_EQ(result.error().message, row.message) << row.definition.dump();
        }
    }
    // Only a substring is matched, so the text around "\"proxyUrl\": invalid URL" is left free.
    auto proxy = windowDefinitionFromJson(json{{"proxyUrl", "not a url"}});
    ASSERT_FALSE(proxy.ok());
    EXPECT_NE(proxy.error().message.find("\"proxyUrl\": invalid URL"), std::string::npos) << proxy.error().message;
}

}  // namespace
