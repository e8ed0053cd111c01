#include "core/transport_script.h"

#include <nlohmann/json.hpp>

#include "core/message_bridge.h"

namespace trellis {
namespace {

// Everything the transport needs is taken at document start, before any page
// script could replace it. The key stays inside the closure.
constexpr std::string_view kTemplate = R"JS((function () {
  'use strict';
  const key = @KEY@;
  const fetchCommand = @FETCH@;
  const handler = window.webkit.messageHandlers[@HANDLER@];
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify, parse = JSON.parse, P = Promise;
  const then = P.prototype.then, rejected = P.reject.bind(P);
  // One promise from the post to the page: the reply settles it directly.
  function settle(text) {
    if (typeof text !== 'string') return new P(function () {});  // a dropped call: no answer ever comes
    const reply = parse(text);
    if ('err' in reply) throw reply.err;
    if ('channel' in reply) return invoke(fetchCommand, { id: reply.channel });
    return reply.ok;
  }
  function failed(e) { throw String(e && e.message || e); }
  function invoke(cmd, args) {
    let text;
    try {
      text = stringify({ key: key, cmd: cmd, args: args === undefined ? {} : args });
    } catch (e) {
      return rejected(String(e));
    }
    return then.call(post(text), settle, failed);
  }
  Object.defineProperty(window, '__TRELLIS__', {
    value: Object.freeze({ invoke: invoke }), writable: false, configurable: false, enumerable: false
  });
})();
)JS";

void replace(std::string& text, std::string_view mark, const std::string& value) {
    text.replace(text.find(mark), mark.size(), value);
}

}  // namespace

std::string transportScript(std::string_view invokeKey) {
    std::string script(kTemplate);
    replace(script, "@KEY@", nlohmann::json(std::string(invokeKey)).dump());
    replace(script, "@FETCH@", nlohmann::json(std::string(kChannelFetchIdentifier)).dump());
    replace(script, "@HANDLER@", nlohmann::json(std::string(kMessageHandlerName)).dump());
    return script;
}

}  // namespace trellis
