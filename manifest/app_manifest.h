/*
 * Declares the program's fixed identity strings and the functions that turn them into shell
 * settings: the main window, the security policy and its policy text for a given cloud origin, and
 * the build and bundle settings. The strings are inline constexpr, so every including file shares
 * one definition.
 */
#pragma once
// The program's configuration, as constants.
#include <string>
#include <string_view>

#include "trellis/config.h"

namespace quorvane::manifest {

inline constexpr std::string_view kProductName = "Quorvane Zeduzuzo OS";
inline constexpr std::string_view kVersion = "0.1.0";
inline constexpr std::string_view kIdentifier = "com.quorvane.desktop";
inline constexpr std::string_view kAuthors = "Quorvane OS Team";
inline constexpr std::string_view kDescription = "Quorvane Zeduzuzo OS Native Windows Desktop";
inline constexpr std::string_view kPackageName = "quorvane-desktop";
inline constexpr std::string_view kMainWindowLabel = "main";

trellis::WindowDefinition mainWindow();

// The policy text sent with pages of the asset origin.
std::string contentSecurityPolicy(std::string_view cloudOrigin);
trellis::SecurityPolicy securityPolicy(std::string_view cloudOrigin);

// The development server address is taken by value so the settings can move it in.
trellis::BuildSettings buildSettings(trellis::Url devServer);
trellis::BundleSettings bundleSettings();

}  // namespace quorvane::manifest
