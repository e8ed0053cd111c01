// The shell with its real back end, modules and bridge, on one window whose
// page a test chooses: a remote address, or a fixture folder served as the
// shell's own origin. Used where the whole program's flavours cannot reach a
// page, and as the program side of the bridge benchmark. Prints its invoke
// key first, for tests that check no page or frame can learn it.
//
//   bridge_harness url <address>
//   bridge_harness folder <fixture folder> [identifier granted to local pages of window "main"]...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "trellis/builder.h"
#include "trellis/modules.h"

namespace {

// Serves files of a folder under the asset origin, uncompressed.
class FolderAssets final : public trellis::AssetProvider {
public:
    explicit FolderAssets(std::string folder) : folder_(std::move(folder)) {}
    void setup(trellis::App&) override {}
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override {
        if (key.find("..") != std::string_view::npos) return std::nullopt;
        std::ifstream in(folder_ + std::string(key), std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void iterate(const std::function<void(std::string_view, std::span<const std::uint8_t>)>&) const override {}
    std::vector<trellis::CspHashSource> hashSources(std::string_view) const override { return {}; }

private:
    std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s url <address> | folder <fixture folder> [granted identifier]...\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    auto builder = trellis::Builder::makeDefault();
    // Tests look for the key in whatever pages and frames can see; the shell itself never tells it.
    std::printf("invoke key: %s\n", builder.invokeKey().c_str());
    std::fflush(stdout);
    for (auto make : {trellis::shellModule, trellis::notificationModule, trellis::dialogModule, trellis::fsModule,
                      trellis::deepLinkModule})
        if (!builder.addModule(make()).ok()) return 101;

    trellis::AppContext context;
    context.config.displayName = "Quorvane Zeduzuzo OS";
    context.config.version = "0.1.0";
    context.config.identifier = "com.quorvane.desktop";
    trellis::WindowDefinition window;
    window.title = "Bridge Harness";
    window.width = 1380;
    window.height = 880;
    if (mode == "url") window.url = {trellis::WindowUrl::Kind::External, argv[2]};
    else context.assets = std::make_unique<FolderAssets>(argv[2]);
    context.config.appSettings.windows.push_back(window);
    trellis::ResolvedGrants grants;
    trellis::CommandGrant toMain;
    toMain.windowPatterns.push_back(trellis::GlobPattern::compile("main").value());
    for (int i = 3; i < argc; ++i) grants.allowGrants.emplace(argv[i], std::vector<trellis::CommandGrant>{toMain});
    context.permissionAuthority = trellis::AccessAuthority({}, std::move(grants));

    auto shell = std::move(builder).build(std::move(context));
    if (!shell) {
        std::fprintf(stderr, "harness: %s\n", shell.error().message.c_str());
        return 101;
    }
    return shell.value()->run();
}
