#pragma once
// The checks every page call goes through before a module sees it: key,
// origin, grant lookup, form, application command, refusal, dispatch.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/origin.h"
#include "core/result_channel.h"
#include "trellis/plugin.h"

namespace trellis {

inline constexpr std::string_view kChannelModuleName = "__trellis_channel__";
// Passes the grant check without a grant: pages pull large results with it.
inline constexpr std::string_view kChannelFetchIdentifier = "plugin:__trellis_channel__|fetch";

using GrantLookup = std::function<std::optional<std::vector<CommandGrant>>(
    std::string_view identifier, std::string_view windowLabel, std::string_view webviewLabel,
    const CallerOrigin& origin)>;

struct BridgeEnv {
    std::string invokeKey;
    OriginRules origins;
    GrantLookup lookup;
    bool hasAppManifest = false;
    std::function<Plugin*(std::string_view name)> findModule;
    std::function<const ScopeLists*(std::string_view module)> globalScope;
    std::function<const ScopeLists*(std::uint64_t key)> commandScope;
    ResultChannel* channel = nullptr;  // where results above kChannelThreshold wait
};

// A reply text larger than this goes through the channel.
inline constexpr std::size_t kChannelThreshold = 256 * 1024;

// What the page's transport receives, as JSON text: {"ok": result},
// {"err": "text"} or {"channel": id} for a result waiting in the channel.
using Deliver = std::function<void(std::string envelope)>;

// Where a message comes from: the top-level page's URL as the web view
// reports it, never as the page claims it.
struct CallPlace {
    std::string_view pageUrl;
    std::string_view windowLabel;
    std::string_view webviewLabel;
    CallSite& site;
};

class MessageBridge {
public:
    explicit MessageBridge(BridgeEnv env) : env_(std::move(env)) {}

    // Checks and routes one message. Returns false when it was dropped: deliver
    // is never called for it, and one line went to standard error.
    bool receive(std::string_view message, const CallPlace& place, Deliver deliver) const;

private:
    Reply replyTo(Deliver deliver, bool mayPark) const;
    void dispatch(std::string_view identifier, const nlohmann::json& args, const std::vector<CommandGrant>& grants,
                  CallSite& site, Reply& reply) const;

    BridgeEnv env_;
};

}  // namespace trellis
