/*
 * Pins the security policy the manifest builds from a cloud origin: the exact policy text, and a
 * policy structure that carries that text with every other field off or empty. Both tests pass the
 * same origin, so it can be traced wherever the text names it.
 */
#include <gtest/gtest.h>

#include <variant>

#include "manifest/app_manifest.h"

namespace {

TEST(SecurityPolicy, PolicyTextNamesTheCloudOriginAndTheFixedHosts) {
    // The origin passed in appears only in default-src, img-src and connect-src. The other hosts,
    // the local development address on port 3000 and the closing object-src 'none' are fixed, so
    // any change to the generator's order or spacing fails here.
    EXPECT_EQ(quorvane::manifest::contentSecurityPolicy("https://cloud.example"),
              "default-src 'self' https://cloud.example http://localhost:3000; "
              "script-src 'self' 'unsafe-inline' 'unsafe-eval' https://checkout.razorpay.com https://cdn.razorpay.com; "
              "style-src 'self' 'unsafe-inline' https://fonts.googleapis.com; "
              "font-src 'self' data: https://fonts.gstatic.com; "
              "img-src 'self' data: blob: https://cloud.example https://*.razorpay.com "
              "https://lh3.googleusercontent.com https://avatars.githubusercontent.com; "
              "connect-src 'self' https://cloud.example http://localhost:3000 https://api.razorpay.com "
              "https://lumberjack.razorpay.com https://checkout.razorpay.com; "
              "frame-src 'self' https://api.razorpay.com https://checkout.razorpay.com; "
              "object-src 'none';");
}

TEST(SecurityPolicy, EveryOtherFieldIsOffOrEmpty) {
    const auto policy = quorvane::manifest::securityPolicy("https://cloud.example");
    ASSERT_TRUE(policy.contentSecurityPolicy);
    // The policy field holds the string alternative, and it must equal contentSecurityPolicy's
    // output exactly, so the two functions cannot drift apart.
    EXPECT_EQ(std::get<std::string>(*policy.contentSecurityPolicy),
              quorvane::manifest::contentSecurityPolicy("https://cloud.example"));
    EXPECT_FALSE(policy.devServerPolicy);
    EXPECT_FALSE(policy.responseHeaders);
    EXPECT_TRUE(policy.grantSources.empty());
    ASSERT_TRUE(std::holds_alternative<bool>(policy.cspModificationDisabled));
    EXPECT_FALSE(std::get<bool>(policy.cspModificationDisabled));
    EXPECT_FALSE(policy.assetAccess.enabled);
    ASSERT_TRUE(std::holds_alternative<std::vector<std::string>>(policy.assetAccess.scope));
    EXPECT_TRUE(std::get<std::vector<std::string>>(policy.assetAccess.scope).empty());
    EXPECT_TRUE(std::holds_alternative<trellis::BrownfieldPattern>(policy.pattern));
    EXPECT_FALSE(policy.lockPagePrototypes);
}

}  // namespace
