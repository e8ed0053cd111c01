#include <gtest/gtest.h>

#include "shell/asset_origin.h"

namespace {

using trellis::WindowUrl;

TEST(StartAddress, AppPathsLieOnTheFrontEndsUrlOrTheAssetOrigin) {
    // Default BuildSettings means the front end is served from a folder, so app paths land on the
    // asset origin.
    const trellis::BuildSettings folder;  // the front end from a folder
    trellis::BuildSettings devServer;
    devServer.frontendSource = trellis::FrontendUrl{trellis::parseUrl("http://localhost:3000/").value()};
    const struct {
        WindowUrl url;
        const trellis::BuildSettings& build;
        const char* expected;
    } rows[] = {
        {{WindowUrl::Kind::AppPath, "index.html"}, folder, "trellis://localhost/"},
        {{WindowUrl::Kind::AppPath, "/about.html"}, folder, "trellis://localhost/about.html"},
        {{WindowUrl::Kind::AppPath, "docs/a.html"}, folder, "trellis://localhost/docs/a.html"},
        {{WindowUrl::Kind::AppPath, "index.html"}, devServer, "http://localhost:3000/"},
        {{WindowUrl::Kind::AppPath, "/about.html"}, devServer, "http://localhost:3000/about.html"},
        {{WindowUrl::Kind::External, "https://example.com/x"}, devServer, "https://example.com/x"},
    };
    for (const auto& row : rows) {
        trellis::WindowDefinition definition;
        definition.url = row.url;
        // The row's url value is appended to the failure message, so the failing row can be found.
        EXPECT_EQ(trellis::startAddress(definition, row.build), row.expected) << row.url.value;
    }
}

TEST(AssetOrigin, OneTestOfTheOriginForEveryone) {
    for (const char* inside : {"trellis://localhost/", "trellis://localhost/a?b#c", "TRELLIS://LOCALHOST/"})
        EXPECT_TRUE(trellis::isAssetOrigin(inside)) << inside;
    for (const char* outside : {"http://trellis.localhost/", "trellis://other/", "https://localhost/", "", "about:blank"})
        EXPECT_FALSE(trellis::isAssetOrigin(outside)) << outside;
}

}  // namespace
