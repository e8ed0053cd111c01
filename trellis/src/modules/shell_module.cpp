#include <array>

#include "trellis/call_site.h"
#include "modules/args.h"
#include "modules/command_module.h"
#include "trellis/modules.h"
#include "trellis/url.h"

namespace trellis {
namespace {

// A click on a link that would open a new window, to a web, mail or telephone
// address, goes to the desktop's handler instead of navigating.
constexpr std::string_view kLinkScript = R"JS((function () {
  'use strict';
  const invoke = window.__TRELLIS__.invoke;
  const schemes = ['http:', 'https:', 'mailto:', 'tel:'];
  document.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || !(event.target instanceof Element)) return;
    const link = event.target.closest('a');
    if (!link || link.target !== '_blank' || !link.href) return;
    let url;
    try { url = new URL(link.href, document.baseURI); } catch (e) { return; }
    if (!schemes.includes(url.protocol)) return;
    event.preventDefault();
    invoke('plugin:shell|open', { path: url.href }).catch(function () {});
  });
})();
)JS";

constexpr std::array<std::string_view, 4> kOpenableSchemes = {"http", "https", "mailto", "tel"};

class ShellModule final : public CommandModule {
public:
    ShellModule() : CommandModule("shell", kLinkScript) {
        // Only addresses: handing files or other schemes from a page to the
        // desktop would let a page start programs.
        on("open", [](const Invocation& call, Reply reply) {
            auto path = arg<std::string>(call.args, "path");
            if (!path) return reply(path.error());
            auto url = parseUrl(path.value());
            bool openable = false;
            if (url)
                for (auto scheme : kOpenableSchemes) openable = openable || url.value().scheme == scheme;
            if (!openable)
                return reply(Error{"shell open refused: only http, https, mailto and tel addresses are opened"});
            call.site.platform.openAddress(url.value().text, [reply = std::move(reply)](Result<void> opened) {
                if (!opened) reply(opened.error());
                else reply(nlohmann::json(nullptr));
            });
        });
    }
};

}  // namespace

std::unique_ptr<Module> shellModule() { return std::make_unique<ShellModule>(); }

}  // namespace trellis
