/*
 * Plain value types that describe one window: where its page comes from, its size and place, its
 * frame and behaviour, and its web view options. Every type here uses a defaulted ==, so two
 * values are equal exactly when all their fields are, down through the nested optionals and
 * variants. windowDefinitionFromJson fills a WindowDefinition from configuration JSON, and
 * start-up walks the configured definitions to open windows.
 */
#pragma once
// One window's settings. Field order and defaults are those of the shell's
// window configuration; a default-constructed definition holds the defaults.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "trellis/result.h"

namespace trellis {

// Kind says how value is read; the default is the app path "index.html".
struct WindowUrl {
    enum class Kind { AppPath, External, CustomProtocol };
    Kind kind = Kind::AppPath;
    std::string value = "index.html";
    bool operator==(const WindowUrl&) const = default;
};

// Alpha defaults to 255, so a default Color is opaque black.
struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
};

struct LogicalSize {
    double width = 0, height = 0;
    bool operator==(const LogicalSize&) const = default;
};

struct LogicalPosition {
    double x = 0, y = 0;
    bool operator==(const LogicalPosition&) const = default;
};

enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };
enum class ScrollBarStyle { Default, FluentOverlay };

struct WindowEffects {
    std::vector<std::string> effects;
    std::optional<std::string> state;  // "followsWindowActiveState", "active", "inactive"
    std::optional<double> radius;
    std::optional<Color> color;
    bool operator==(const WindowEffects&) const = default;
};

using PreventOverflow = std::variant<bool, LogicalSize>;

// Optional fields separate "not given" from a given value: a field left unset is distinct from one
// set to false or zero.
struct WindowDefinition {
    // The window's name, which PlatformWindow also carries and AppManager::webviewWindow looks
    // windows up by; the default is "main".
    std::string label = "main";
    // When false, onReady passes over this definition instead of creating a window for it.
    bool create = true;
    WindowUrl url;
    std::optional<std::string> userAgent;
    bool dragDropEnabled = true;
    bool center = false;
    std::optional<double> x;
    std::optional<double> y;
    // Width and height default to 800 by 600, with no minimum or maximum unless one of the
    // optional bounds below is set.
    double width = 800;
    double height = 600;
    std::optional<double> minWidth;
    std::optional<double> minHeight;
    std::optional<double> maxWidth;
    std::optional<double> maxHeight;
    // Unset when nothing was given; otherwise it holds either a flag or a LogicalSize.
    std::optional<PreventOverflow> preventOverflow;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    std::string title = "Trellis";
    bool fullscreen = false;
    bool focus = true;
    bool focusable = true;
    bool transparent = false;
    bool maximized = false;
    bool visible = true;
    bool decorations = true;
    bool alwaysOnBottom = false;
    bool alwaysOnTop = false;
    bool visibleOnAllWorkspaces = false;
    bool contentProtected = false;
    bool skipTaskbar = false;
    std::optional<std::string> windowClassname;
    bool noRedirectionBitmap = false;
    std::optional<Theme> theme;
    TitleBarStyle titleBarStyle = TitleBarStyle::Visible;
    std::optional<LogicalPosition> trafficLightPosition;
    bool hiddenTitle = false;
    bool acceptFirstMouse = false;
    std::optional<std::string> tabbingIdentifier;
    std::optional<std::string> additionalBrowserArgs;
    bool shadow = true;
    std::optional<WindowEffects> windowEffects;
    bool incognito = false;
    std::optional<std::string> parent;
    std::optional<std::string> proxyUrl;
    bool zoomHotkeysEnabled = false;
    bool browserExtensionsEnabled = false;
    bool useHttpsScheme = false;
    // Has three states: unset leaves the choice open, which is not the same as an explicit false.
    std::optional<bool> devtools;
    std::optional<Color> backgroundColor;
    std::optional<BackgroundThrottling> backgroundThrottling;
    bool javascriptDisabled = false;
    bool allowLinkPreview = true;
    bool disableInputAccessoryView = false;
    std::optional<std::string> dataDirectory;
    // When present, exactly 16 bytes.
    std::optional<std::array<std::uint8_t, 16>> dataStoreIdentifier;
    ScrollBarStyle scrollBarStyle = ScrollBarStyle::Default;
    bool limitNavigationsToAppBoundDomains = false;
    std::optional<std::string> activityName;
    std::optional<std::string> createdByActivityName;
    std::optional<std::string> requestedBySceneIdentifier;
    bool generalAutofillEnabled = true;

    // Compares every member in declaration order. For example, two default-constructed definitions
    // are equal, and changing only width from 800 to 801 makes them unequal.
    bool operator==(const WindowDefinition&) const = default;
};

// Reads a definition from JSON: camelCase or kebab-case keys, missing keys
// take the defaults above.
Result<WindowDefinition> windowDefinitionFromJson(const nlohmann::json& json);

}  // namespace trellis
