/*
 * Declares the plain-data configuration record. AppManifest sits at the top and holds identity
 * fields plus the app, build, bundle and plugin settings, which nest the security policy,
 * installer and per-platform bundle structs. A choice between forms is modelled as a std::variant,
 * an absent setting as a std::optional, and free-form plugin settings and grant sources as
 * nlohmann JSON values. The types carry only defaults and no behaviour; the code that reads them
 * decides what they mean.
 */
#pragma once
// The configuration record the shell runs on.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "trellis/semver.h"
#include "trellis/url.h"
#include "trellis/window_definition.h"

namespace trellis {

// ---- security ---------------------------------------------------------------

using CspDirectives = std::map<std::string, std::vector<std::string>>;
// A policy given as one text, or as a map from directive name to sources.
using Csp = std::variant<std::string, CspDirectives>;

// Every header is optional, so an unset header stays distinct from one set to an empty string.
struct ResponseHeaderSet {
    std::optional<std::string> accessControlAllowCredentials;
    std::optional<std::string> accessControlAllowHeaders;
    std::optional<std::string> accessControlAllowMethods;
    std::optional<std::string> accessControlExposeHeaders;
    std::optional<std::string> accessControlMaxAge;
    std::optional<std::string> crossOriginEmbedderPolicy;
    std::optional<std::string> crossOriginOpenerPolicy;
    std::optional<std::string> crossOriginResourcePolicy;
    std::optional<std::string> permissionsPolicy;
    std::optional<std::string> serviceWorkerAllowed;
    std::optional<std::string> timingAllowOrigin;
    std::optional<std::string> xContentTypeOptions;
    std::optional<std::string> custom;
};

// true: serve the policy as stored; false: the shell may extend script-src and
// style-src; a list: the directives named stay as stored.
using CspModificationSwitch = std::variant<bool, std::vector<std::string>>;

// One of the two forms of PathScope: separate allow and deny lists, against a bare list of paths.
struct PathScopeLists {
    std::vector<std::string> allow;
    std::vector<std::string> deny;
};
using PathScope = std::variant<std::vector<std::string>, PathScopeLists>;

// Asset access starts disabled, with an empty path list as its scope.
struct AssetAccessSettings {
    bool enabled = false;
    PathScope scope = std::vector<std::string>{};
};

struct BrownfieldPattern {};
// The one bridge pattern with data, a directory; BridgePattern defaults to the empty
// BrownfieldPattern.
struct IsolationPattern {
    std::string dir;
};
using BridgePattern = std::variant<BrownfieldPattern, IsolationPattern>;

struct SecurityPolicy {
    std::optional<Csp> contentSecurityPolicy;
    std::optional<Csp> devServerPolicy;
    std::optional<ResponseHeaderSet> responseHeaders;
    // Kept as unparsed JSON values in this record.
    std::vector<nlohmann::json> grantSources;
    // Defaults to false, the value under which, per CspModificationSwitch, the shell may extend
    // script-src and style-src.
    CspModificationSwitch cspModificationDisabled = false;
    AssetAccessSettings assetAccess;
    BridgePattern pattern = BrownfieldPattern{};
    bool lockPagePrototypes = false;
};

// ---- build and packaging ------------------------------------------------------

struct FrontendUrl {
    Url url;
};
struct FrontendDirectory {
    std::string path;
};
using FrontendSource = std::variant<FrontendUrl, FrontendDirectory>;

struct BuildSettings {
    std::optional<Url> devServerUrl;
    // Without a setting, the front end is taken from the directory "dist".
    FrontendSource frontendSource = FrontendDirectory{"dist"};
    std::vector<std::string> extraWatchFolders;
    std::optional<std::string> runner;
    std::optional<std::string> beforeDevCommand;
    std::optional<std::string> beforeBuildCommand;
    std::optional<std::string> beforeBundleCommand;
    std::optional<std::vector<std::string>> features;
    bool removeUnusedCommands = false;
    bool additionalWatchFoldersEnabled = true;
};

struct WebViewRuntimeInstall {
    enum class Mode { Skip, DownloadBootstrapper, EmbedBootstrapper, OfflineInstaller, FixedRuntime };
    // Defaults to downloading the bootstrapper; fixedPath is read only for FixedRuntime.
    Mode mode = Mode::DownloadBootstrapper;
    bool silent = true;     // for the three installer modes
    std::string fixedPath;  // for FixedRuntime
};

struct WindowsInstallerSettings {
    WebViewRuntimeInstall webViewRuntimeInstall;
    std::optional<std::string> digestAlgorithm;
    std::optional<std::string> certificateThumbprint;
    std::optional<std::string> timestampUrl;
    std::optional<std::string> signCommand;
    std::optional<std::string> wix;
    std::optional<std::string> nsis;
    std::optional<std::vector<std::string>> tsp;
    bool allowDowngrades = false;
    bool signWithTsp = true;
    bool skipWebviewInstall = false;
};

struct PlatformBundleSettings {
    // An unordered_map, so the iteration order of these entries is unspecified.
    std::unordered_map<std::string, std::string> files;
    std::optional<std::string> minimumSystemVersion;
};

struct BundleSettings {
    std::vector<std::string> icons;
    WindowsInstallerSettings windows;
    PlatformBundleSettings linux;
    PlatformBundleSettings macos;
    PlatformBundleSettings ios;
    PlatformBundleSettings android;
    // Bundling is on by default, while updater artifacts and the local tools directory are off.
    bool active = true;
    bool createUpdaterArtifacts = false;
    bool useLocalToolsDir = false;
    std::optional<std::vector<std::string>> targets;
    std::optional<std::string> publisher;
    std::optional<std::string> homepage;
    std::optional<std::string> copyright;
    std::optional<std::string> category;
    std::optional<std::string> shortDescription;
    std::optional<std::string> longDescription;
    std::vector<std::string> resources;
    std::vector<std::string> externalBin;
    std::unordered_map<std::string, std::string> fileAssociations;
};

using PluginSettings = std::unordered_map<std::string, nlohmann::json>;

// ---- application ------------------------------------------------------------

struct TrayIconSettings {
    std::string iconPath;
    std::optional<std::string> tooltip;
};

struct AppDirectoryOverride {
    struct PerKind {
        std::optional<std::string> config, data, localData, cache, log;
    };
    // Either one string for every directory, or a PerKind set in which each kind may be left
    // unset.
    std::variant<std::string, PerKind> value;
};

struct AppSettings {
    std::vector<WindowDefinition> windows;
    SecurityPolicy security;
    std::optional<TrayIconSettings> tray;
    std::optional<AppDirectoryOverride> appDirectories;
    bool macOSPrivateApi = false;
    bool withGlobalApi = false;
    bool enableGtkAppId = false;
};

struct AppManifest {
    std::optional<std::string> displayName;
    std::optional<std::string> version;
    // The only text field here without optional, so it is always present, though it may be empty.
    std::string identifier;
    std::optional<std::string> mainBinaryName;
    std::optional<std::string> schema;
    AppSettings appSettings;
    BuildSettings buildSettings;
    BundleSettings bundleSettings;
    PluginSettings pluginSettings;
};

struct PackageDetails {
    std::string name;
    SemVer version;
    // These string_view fields do not own their text; whatever they refer to must outlive the
    // record.
    std::string_view authors;
    std::string_view description;
    std::string_view packageName;
};

struct RgbaImage {
    // For a well-formed image the buffer holds width * height * 4 bytes, e.g. 1024 for a 16 by 16
    // image; the struct itself does not check this.
    std::vector<std::uint8_t> rgba;  // four bytes a pixel: red, green, blue, alpha
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

}  // namespace trellis
