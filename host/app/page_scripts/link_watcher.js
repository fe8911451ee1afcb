// Watches link clicks that would open a new window (target "_blank", or Ctrl /
// Shift held) and hands http, https, mailto and tel addresses to the host.
(function () {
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
