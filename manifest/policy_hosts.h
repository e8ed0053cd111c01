/*
 * Origins that contentSecurityPolicy splices into its directives: the local development server,
 * payment hosts, font hosts and two avatar image hosts.
 */
#pragma once
// Origins named by the content security policy.
namespace quorvane::manifest {

// Appears in both default-src and connect-src.
inline constexpr const char* kDevServerOrigin = "http://localhost:3000";
inline constexpr const char* kPaymentCheckout = "https://checkout.razorpay.com";
inline constexpr const char* kPaymentCdn = "https://cdn.razorpay.com";
inline constexpr const char* kPaymentApi = "https://api.razorpay.com";
inline constexpr const char* kPaymentTelemetry = "https://lumberjack.razorpay.com";
// The wildcard form is used only in img-src; the other payment origins are listed exactly.
inline constexpr const char* kPaymentSubdomains = "https://*.razorpay.com";
inline constexpr const char* kFontStylesheets = "https://fonts.googleapis.com";
inline constexpr const char* kFontFiles = "https://fonts.gstatic.com";
inline constexpr const char* kAvatarHostA = "https://lh3.googleusercontent.com";
inline constexpr const char* kAvatarHostB = "https://avatars.githubusercontent.com";

}  // namespace quorvane::manifest
