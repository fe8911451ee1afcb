// Runs in the bridge's own script world of the top frame: passes the page's
// calls to the host, each prefixed with the per-process token, and hands the
// answers back. The host fills the __VELMORA_*__ names in when it injects it;
// the token exists only in the running program.
(function () {
  'use strict';
  if (window.top !== window) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var port = handlers && handlers.__VELMORA_HANDLER__;
  if (!port) return;
  var TOKEN = __VELMORA_TOKEN__;

  function answer(id, ok, text, kind) {
    var detail = ok ? [id, true, text] : [id, false, text, typeof kind === 'string' ? kind : null];
    document.dispatchEvent(new CustomEvent('__VELMORA_ANSWER_EVENT__', { detail: JSON.stringify(detail) }));
  }

  // The host refuses with {"message", "kind"} as the error's text; anything
  // else (WebKit's own failures) is passed on as plain text.
  function refused(id, e) {
    var text = typeof e === 'string' ? e : String(e && e.message !== undefined ? e.message : e);
    var refusal = null;
    try { refusal = JSON.parse(text); } catch (ignored) { refusal = null; }
    if (refusal && typeof refusal === 'object' && typeof refusal.message === 'string')
      return answer(id, false, refusal.message, refusal.kind);
    answer(id, false, text, null);
  }

  // A call is "<id> <JSON>"; the token goes first, outside the JSON, so the
  // host checks it before reading the rest.
  document.addEventListener('__VELMORA_CALL_EVENT__', function (event) {
    var detail = event.detail;
    if (typeof detail !== 'string') return;
    var space = detail.indexOf(' ');
    if (space < 1) return;
    var id = detail.slice(0, space);
    port.postMessage(TOKEN + detail.slice(space + 1)).then(
      function (text) { answer(id, true, text); },
      function (e) { refused(id, e); });
  });
})();
