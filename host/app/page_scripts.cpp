#include "app/page_scripts.h"

#include <nlohmann/json.hpp>

namespace velmora {

std::string bridge_script(const std::string& token) {
    // The token is embedded as a JSON string literal, which is valid JavaScript.
    const std::string token_literal = nlohmann::json(token).dump();
    return R"JS((function () {
  'use strict';
  if (window.top !== window || window.velmora) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var port = handlers && handlers.)JS" +
           std::string(kBridgeHandlerName) + R"JS(;
  if (!port) return;
  var TOKEN = )JS" + token_literal +
           R"JS(;
  var listeners = new Map();

  function toError(e) {
    if (e instanceof Error) return e;
    if (typeof e === 'string') return new Error(e);
    return new Error(String(e && e.message !== undefined ? e.message : e));
  }

  function invoke(command, args) {
    if (typeof command !== 'string') return Promise.reject(new Error('command name must be a string'));
    var message;
    try {
      // The token goes first, outside the JSON: the host checks it before reading the rest.
      message = TOKEN + JSON.stringify({ command: command, args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(toError(e));
    }
    return port.postMessage(message).then(
      function (answer) { return JSON.parse(answer); },
      function (e) { throw toError(e); });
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
