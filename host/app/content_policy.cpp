#include "app/content_policy.h"

namespace velmora {

std::string content_security_policy(bool automation) {
    // Loopback web servers are the user's own (a local room list, the demo
    // and the tests); a secure page reaches no other plain-http address
    // anyway. Pictures never come from them: a picture address is written by
    // strangers in the chat, and would make every reader's program send a
    // request to their own machine.
    const std::string loopback = " http://127.0.0.1:* http://localhost:* http://[::1]:*";
    // The embedded players the media viewers show.
    std::string players = " https://www.youtube-nocookie.com https://www.tiktok.com https://www.instagram.com";
    // Under automation the benchmarks compare the host's room sockets with
    // the page's own WebSocket to a loopback server, and tests frame loopback
    // stand-ins for the players.
    std::string sockets;
    if (automation) {
        players += loopback;
        sockets = " ws://127.0.0.1:* ws://localhost:* ws://[::1]:*";
    }
    return
        // Nothing that is not named below.
        "default-src 'none'; "
        // Our bundled scripts only: no inline script, no eval. (The host's
        // own scripts are user scripts, which a page's policy does not cover.)
        "script-src 'self'; "
        // Our style sheets only. The interface adds rules through the CSSOM
        // (insertRule) to style elements it creates empty; the hash is that of
        // the empty text, so only empty style elements get a sheet, and no
        // style text from anywhere else applies. Styles set on elements through
        // the CSSOM (element.style) are not inline styles and need nothing.
        "style-src 'self' 'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='; "
        // Chat pictures and GIFs from any secure address (once the person
        // asks), avatars and scribbles as data: addresses, received pictures
        // as blob: addresses.
        "img-src 'self' data: blob: https:; "
        // Alert sounds are ours; voice clips are data: or blob: addresses.
        "media-src 'self' data: blob:; "
        "font-src 'self' data:; "
        // The room-list service and the GIF search, over https; data: and
        // blob: reads stay inside the page. Room sockets go through the host.
        "connect-src 'self' data: blob: https:" +
        loopback + sockets + "; " + "frame-src" + players + "; " +
        "manifest-src 'self'; "
        "object-src 'none'; "
        "base-uri 'none'; "
        "form-action 'none'; "
        // No page may show ours inside a frame.
        "frame-ancestors 'none'";
}

}  // namespace velmora
