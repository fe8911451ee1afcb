// The page-side bridge object `window.velmora` (invoke, listen) and the entry
// point the host's event queue calls. Injected into the top frame only; the
// host fills the __VELMORA_*__ names in.
(function () {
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

  // The host's refusal: its text as the message, its kind (the contract's
  // "refusals") as `kind` when the host names one.
  function refusal(text, kind) {
    var error = new Error(String(text));
    if (typeof kind === 'string') error.kind = kind;
    return error;
  }

  document.addEventListener('__VELMORA_ANSWER_EVENT__', function (event) {
    var answer;
    try { answer = JSON.parse(event.detail); } catch (e) { return; }
    var call = pending.get(answer[0]);
    if (!call) return;
    pending.delete(answer[0]);
    if (!answer[1]) return call.reject(refusal(answer[2], answer[3]));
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
      document.dispatchEvent(new CustomEvent('__VELMORA_CALL_EVENT__', { detail: id + ' ' + message }));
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
