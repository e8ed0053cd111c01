#pragma once
// The checks every page call goes through before a module sees it: key,
// origin, grant lookup, form, application command, refusal, dispatch.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/origin.h"
#include "core/result_channel.h"
#include "trellis/access_authority.h"
#include "trellis/module.h"

namespace trellis {

inline constexpr std::string_view kChannelModuleName = "__trellis_channel__";
// Passes the grant check without a grant: pages pull large results with it.
inline constexpr std::string_view kChannelFetchIdentifier = "plugin:__trellis_channel__|fetch";

// A reply text larger than this goes through the channel, where it waits for
// the calling document.
inline constexpr std::size_t kChannelThreshold = 256 * 1024;

// What the page's transport receives, as JSON text: {"ok": result},
// {"err": "text"} or {"channel": id} for a result waiting in the channel.
using Deliver = std::function<void(std::string envelope)>;

using ModuleList = std::vector<std::unique_ptr<Module>>;

class MessageBridge {
public:
    // All four outlive the bridge; modules in registration order.
    MessageBridge(const AccessAuthority& authority, const ModuleList& modules, std::string invokeKey,
                  OriginRules origins, ResultChannel& channel)
        : authority_(authority), modules_(modules), invokeKey_(std::move(invokeKey)), origins_(std::move(origins)),
          channel_(channel) {}

    // Where calls of a top-level page come from, by the page's URL as the web
    // view reports it, never as the page claims it. A web view classifies its
    // page once for all of its calls.
    CallerOrigin classify(std::string_view pageUrl) const { return classifyOrigin(pageUrl, origins_); }

    // Checks and routes one message from a page of the given origin; the
    // site's window label names both the window and the web view. Returns
    // false when the message was dropped: deliver is never called for it, and
    // one line went to standard error. Nor is it called when the answer comes
    // after the site's document has gone (closed in the channel). The
    // arguments are read only for a call that passed every check before
    // dispatch: a refused call is answered whatever they hold, an admitted one
    // whose arguments are not JSON is dropped.
    bool receive(std::string_view message, const CallerOrigin& origin, CallSite& site, Deliver deliver) const;

private:
    // Answers the owner, the calling document, while the channel holds it
    // open; large results wait in the channel for it when mayPark.
    Reply replyTo(Deliver deliver, DocumentId owner, bool mayPark) const;
    Module* findModule(std::string_view name) const;
    void dispatch(std::string_view identifier, const nlohmann::json& args, const GrantMatches& grants,
                  CallSite& site, Reply& reply) const;

    const AccessAuthority& authority_;
    const ModuleList& modules_;
    std::string invokeKey_;
    OriginRules origins_;
    ResultChannel& channel_;
};

}  // namespace trellis
