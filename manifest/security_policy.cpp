/*
 * Builds the page's content security policy around the cloud origin given by the caller and wraps
 * it in a SecurityPolicy whose remaining switches are all set explicitly.
 */
#include <array>

#include "manifest/app_manifest.h"
#include "manifest/policy_hosts.h"

namespace quorvane::manifest {

// The cloud origin appears in default-src, img-src and connect-src, beside the fixed hosts.
std::string contentSecurityPolicy(std::string_view cloudOrigin) {
    const std::string cloud(cloudOrigin);
    const std::string dev(kDevServerOrigin);
    const std::array<std::string, 8> directives = {
        "default-src 'self' " + cloud + " " + dev,
        std::string("script-src 'self' 'unsafe-inline' 'unsafe-eval' ") + kPaymentCheckout + " " + kPaymentCdn,
        std::string("style-src 'self' 'unsafe-inline' ") + kFontStylesheets,
        std::string("font-src 'self' data: ") + kFontFiles,
        "img-src 'self' data: blob: " + cloud + " " + kPaymentSubdomains + " " + kAvatarHostA + " " + kAvatarHostB,
        "connect-src 'self' " + cloud + " " + dev + " " + kPaymentApi + " " + kPaymentTelemetry + " " + kPaymentCheckout,
        std::string("frame-src 'self' ") + kPaymentApi + " " + kPaymentCheckout,
        "object-src 'none'",
    };
    std::string policy;
    for (const auto& directive : directives) {
        if (!policy.empty()) policy += "; ";
        policy += directive;
    }
    return policy + ";";
}

trellis::SecurityPolicy securityPolicy(std::string_view cloudOrigin) {
    trellis::SecurityPolicy policy;
    policy.contentSecurityPolicy = contentSecurityPolicy(cloudOrigin);
    policy.cspModificationDisabled = false;
    // Asset access is off and its list is empty.
    policy.assetAccess = {false, std::vector<std::string>{}};
    policy.pattern = trellis::BrownfieldPattern{};
    policy.lockPagePrototypes = false;
    return policy;
}

}  // namespace quorvane::manifest
