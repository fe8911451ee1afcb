/*
 * Builds the scripts that connect the page with the host. A call goes from window.velmora.invoke
 * as a DOM event to the port script, which puts the token in front and posts it to the host; the
 * answer returns as a second DOM event and settles the promise stored under the call's id. Host
 * events take another way, through __velmoraEmit to the functions registered with listen. The link
 * watcher is a client of the same invoke. The event names are spliced in from shared constants,
 * since the two ends meet only through them.
 */
#include "app/page_scripts.h"

#include <nlohmann/json.hpp>

namespace velmora {

// The id stays on this side. For the detail `7 {"command":"x"}` the space is at index 1, so the id
// is "7" and the host gets the token followed directly by the JSON. The id is kept in the closure
// and returned with the answer as ["7", true, text]. A detail without a space, or with nothing
// before it, is dropped.
std::string bridge_port_script(const std::string& token) {
    // The token is embedded as a JSON string literal, which is valid JavaScript.
    const std::string token_literal = nlohmann::json(token).dump();
    // The handler's name is spliced in after a dot, so it has to be a valid JavaScript identifier.
    return R"JS((function () {
  'use strict';
  if (window.top !== window) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var port = handlers && handlers.)JS" +
           std::string(kBridgeHandlerName) + R"JS(;
  if (!port) return;
  var TOKEN = )JS" +
           token_literal +
           R"JS(;

  function answer(id, ok, text) {
    document.dispatchEvent(new CustomEvent(')JS" +
           std::string(kBridgeAnswerEvent) + R"JS(', { detail: JSON.stringify([id, ok, text]) }));
  }

  // A call is "<id> <JSON>"; the token goes first, outside the JSON, so the
  // host checks it before reading the rest.
  document.addEventListener(')JS" +
           std::string(kBridgeCallEvent) + R"JS(', function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string') return;
    var space = detail.indexOf(' ');
    if (space < 1) return;
    var id = detail.slice(0, space);
    port.postMessage(TOKEN + detail.slice(space + 1)).then(
      function (text) { answer(id, true, text); },
      function (e) { answer(id, false, typeof e === 'string' ? e : String(e && e.message !== undefined ? e.message : e)); });
  });
})();
)JS";
}

// The host's reply is itself JSON text, so a reply that does not parse rejects the promise. The
// arguments are serialised before an id is taken: a value that JSON cannot hold, such as a cyclic
// object, rejects at once and leaves nothing in `pending`. Left-out arguments are sent as an empty
// object.
std::string bridge_script() {
    // A second run in the same page stops at the first check, which keeps the listeners and open
    // calls of the first. The promise is stored before the call event is dispatched because
    // dispatchEvent runs its listeners synchronously. An answer removes its entry before settling
    // it, so a repeated one is ignored. `emit` takes [name, payload] pairs and delivers them in
    // order; an exception in one listener is logged and the next still runs.
    return R"JS((function () {
  'use strict';
  if (window.top !== window || window.velmora) return;
  var listeners = new Map();
  var pending = new Map();
  var lastId = 0;

  function toError(e) {
    if (e instanceof Error) return e;
    if (typeof e === 'string') return new Error(e);
    return new Error(String(e && e.message !== undefined ? e.message : e));
  }

  document.addEventListener(')JS" +
           std::string(kBridgeAnswerEvent) + R"JS(', function (event) {
    var answer;
    try { answer = JSON.parse(event.detail); } catch (e) { return; }
    var call = pending.get(answer[0]);
    if (!call) return;
    pending.delete(answer[0]);
    if (!answer[1]) return call.reject(new Error(answer[2]));
    try { call.resolve(JSON.parse(answer[2])); } catch (e) { call.reject(toError(e)); }
  });

  function invoke(command, args) {
    if (typeof command !== 'string') return Promise.reject(new Error('command name must be a string'));
    var message;
    try {
      message = JSON.stringify({ command: command, args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(toError(e));
    }
    var id = String(++lastId);
    return new Promise(function (resolve, reject) {
      pending.set(id, { resolve: resolve, reject: reject });
      document.dispatchEvent(new CustomEvent(')JS" +
           std::string(kBridgeCallEvent) + R"JS(', { detail: id + ' ' + message }));
    });
  }

  function listen(event, handler) {
    if (typeof event !== 'string' || typeof handler !== 'function')
      return Promise.reject(new Error('listen(event, handler) needs an event name and a function'));
    var set = listeners.get(event);
    if (!set) { set = new Set(); listeners.set(event, set); }
    // Wrap so the same function may be registered twice and removed once per registration.
    var entry = function (payload) { handler(payload); };
    set.add(entry);
    return Promise.resolve(function unlisten() { set.delete(entry); });
  }

  function deliver(entry, payload) {
    try { entry(payload); } catch (e) { console.error(e); }
  }

  function emit(batch) {
    for (var i = 0; i < batch.length; i++) {
      var set = listeners.get(batch[i][0]);
      if (!set || set.size === 0) continue;
      var payload = batch[i][1];
      if (set.size === 1) {
        set.forEach(function (entry) { deliver(entry, payload); });
      } else {
        // A listener may unlisten others while this event is being delivered.
        Array.from(set).forEach(function (entry) { deliver(entry, payload); });
      }
    }
  }

  Object.defineProperty(window, 'velmora', {
    value: Object.freeze({ invoke: invoke, listen: listen }),
    writable: false, configurable: false, enumerable: false
  });
  Object.defineProperty(window, '__velmoraEmit', {
    value: emit, writable: false, configurable: false, enumerable: false
  });
})();
)JS";
}

// Listens on the window in the bubbling phase, so the page's own handlers have normally run and a
// click they cancelled is left alone. A Ctrl click on an https link is cancelled and sent as
// opener:open_url; a plain click without target "_blank" navigates as usual. The scheme is checked
// before preventDefault, so links of other schemes keep their default action.
std::string link_watcher_script() {
    return R"JS((function () {
  'use strict';
  if (window.top !== window) return;
  var SCHEMES = ['http:', 'https:', 'mailto:', 'tel:'];
  window.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var node = event.target;
    var anchor = node && node.closest ? node.closest('a[href]') : null;
    if (!anchor) return;
    var newWindow = (anchor.getAttribute('target') || '').toLowerCase() === '_blank';
    if (!newWindow && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try { url = new URL(anchor.href, document.baseURI); } catch (e) { return; }
    if (SCHEMES.indexOf(url.protocol) < 0) return;
    event.preventDefault();
    if (window.velmora) window.velmora.invoke('opener:open_url', { url: url.href }).catch(function () {});
  }, false);
})();
)JS";
}

}  // namespace velmora
