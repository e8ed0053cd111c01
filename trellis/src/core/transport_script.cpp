#include "core/transport_script.h"

#include <nlohmann/json.hpp>

#include "core/message_bridge.h"

namespace trellis {
namespace {

// Both halves start with the document, before any script of the page, in
// whichever order the engine runs the worlds: the second hands the first a
// node that no page script can reach, and the halves talk through events on it.
constexpr std::string_view kMeet = R"JS(
  function meet(talk) {
    const own = document.createElement('span');
    if (!document.dispatchEvent(new MouseEvent('trellis-hello', { cancelable: true, relatedTarget: own }))) {
      talk(own);
      return;
    }
    document.addEventListener('trellis-hello', function hello(event) {
      event.preventDefault();
      document.removeEventListener('trellis-hello', hello, true);
      talk(event.relatedTarget);
    }, true);
  }
)JS";

// Whatever a call uses is taken at document start: a page may replace any
// global or prototype member later, and sees only its own command and
// arguments. Each call goes across as "<number> <members>" and comes back as
// [number, reply], or as [number] for a call the shell dropped, which is
// never answered. One event object carries every call: the other half only
// reads it, so no dispatch of it is ever under way when the next call starts.
constexpr std::string_view kPageHalf = R"JS((function () {
  'use strict';
  const apply = Reflect.apply, stringify = JSON.stringify, parse = JSON.parse, P = Promise, toText = String;
  const rejected = P.reject.bind(P), hasOwn = Object.prototype.hasOwnProperty;
  const dispatch = EventTarget.prototype.dispatchEvent, initCall = CustomEvent.prototype.initCustomEvent;
  const detailOf = Reflect.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get;
  const callEvent = new CustomEvent('trellis-call');
  const fetchMembers = @FETCH@;
  const pending = { __proto__: null };
  let node = null, last = 0;
@MEET@
  meet(function (peer) {
    node = peer;
    node.addEventListener('trellis-reply', function (event) {
      const reply = parse(apply(detailOf, event, []));
      const settle = pending[reply[0]];
      delete pending[reply[0]];
      if (reply.length > 1) settle(reply[1]);
    });
  });
  function send(members, resolve, reject) {
    const number = ++last;
    pending[number] = function (reply) {
      if (apply(hasOwn, reply, ['err'])) reject(reply.err);
      else if (apply(hasOwn, reply, ['channel'])) send(fetchMembers + stringify(reply.channel) + '}', resolve, reject);
      else resolve(reply.ok);
    };
    apply(initCall, callEvent, ['trellis-call', false, false, number + ' ' + members]);
    apply(dispatch, node, [callEvent]);
  }
  function invoke(cmd, args) {
    let members;
    try {
      const cmdText = stringify(cmd), argsText = args === undefined ? '{}' : stringify(args);
      members = (cmdText === undefined ? '' : ',"cmd":' + cmdText) + (argsText === undefined ? '' : ',"args":' + argsText);
    } catch (e) {
      return rejected(toText(e));
    }
    return new P(function (resolve, reject) { send(members, resolve, reject); });
  }
  Object.defineProperty(window, '__TRELLIS__', {
    value: Object.freeze({ invoke: invoke }), writable: false, configurable: false, enumerable: false
  });
})();
)JS";

// The half that holds the key, in the shell's own world: it puts the key's
// member, {"key":"...", in front of the page's members, posts the text, and
// hands back only the reply. No page script reaches anything it holds.
constexpr std::string_view kShellHalf = R"JS((function () {
  'use strict';
  const head = @HEAD@;
  const handler = window.webkit.messageHandlers[@HANDLER@];
@MEET@
  meet(function (node) {
    // One event object carries the replies, or a new one while it is under way
    // (the page's code runs while a reply settles its promise).
    const replyEvent = new CustomEvent('trellis-reply');
    let replying = false;
    function answer(number, reply) {
      const detail = '[' + number + (reply === undefined ? '' : ',' + reply) + ']';
      if (replying) {
        node.dispatchEvent(new CustomEvent('trellis-reply', { detail: detail }));
        return;
      }
      replying = true;
      replyEvent.initCustomEvent('trellis-reply', false, false, detail);
      node.dispatchEvent(replyEvent);
      replying = false;
    }
    node.addEventListener('trellis-call', function (event) {
      const text = event.detail, space = text.indexOf(' '), number = text.slice(0, space);
      handler.postMessage(head + text.slice(space + 1) + '}').then(function (reply) {
        answer(number, typeof reply === 'string' ? reply : undefined);
      }, function (e) {
        answer(number, JSON.stringify({ err: String(e && e.message || e) }));
      });
    });
  });
})();
)JS";

void replace(std::string& text, std::string_view mark, std::string_view value) {
    text.replace(text.find(mark), mark.size(), value);
}

std::string scriptLiteral(const std::string& text) { return nlohmann::json(text).dump(); }

}  // namespace

std::string transportPageScript() {
    std::string script(kPageHalf);
    replace(script, "@MEET@", kMeet);
    replace(script, "@FETCH@",
            scriptLiteral(",\"cmd\":" + scriptLiteral(std::string(kChannelFetchIdentifier)) + ",\"args\":{\"id\":"));
    return script;
}

std::string transportShellScript(std::string_view invokeKey) {
    std::string script(kShellHalf);
    replace(script, "@MEET@", kMeet);
    replace(script, "@HEAD@", scriptLiteral("{\"key\":" + scriptLiteral(std::string(invokeKey))));
    replace(script, "@HANDLER@", scriptLiteral(std::string(kMessageHandlerName)));
    return script;
}

}  // namespace trellis
