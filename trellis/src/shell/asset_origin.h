#pragma once
// Where the shell serves its assets on this desktop, and the one test of
// whether an address lies there.
#include <string>
#include <string_view>

#include "core/origin.h"
#include "trellis/context.h"

namespace trellis {

// WebKitGTK cannot take over http, so the asset origin is a scheme of its own.
inline constexpr const char* kAssetScheme = "trellis";
inline constexpr const char* kAssetHost = "localhost";
inline constexpr const char* kAssetOrigin = "trellis://localhost";

// The rules that make a calling page local: the asset origin, the front end's
// URL when it is served from one, and the scheme's own ".localhost" host.
OriginRules assetOriginRules(const AppContext& context);

// True when the address lies on the asset origin.
bool isAssetOrigin(std::string_view url);

// The first address of a window's web view: an app path lies on the front
// end's URL when it is served from one, on the asset origin otherwise.
std::string startAddress(const WindowDefinition& definition, const BuildSettings& build);

}  // namespace trellis
