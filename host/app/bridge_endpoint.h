#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "app/event_queue.h"
#include "app/gobject_ptr.h"
#include "app/web_view.h"
#include "bridge/command_table.h"

namespace velmora {

// The host's end of the bridge inside the web view: the scripts injected
// into the app's top page (`window.velmora`, its port carrying the token,
// the link watcher), the script message handler that checks each call and
// hands it to the command table, and the delivery of event batches.
class BridgeEndpoint {
public:
    explicit BridgeEndpoint(std::string token);
    ~BridgeEndpoint();
    BridgeEndpoint(const BridgeEndpoint&) = delete;
    BridgeEndpoint& operator=(const BridgeEndpoint&) = delete;

    // What the web view is made with: the scripts and the message handler.
    WebKitUserContentManager* content_manager() const { return content_manager_.get(); }

    // The view whose top page may call (it must outlive this endpoint, or be
    // destroyed first) and the commands it may call. Until then every call is refused.
    void attach(const AppWebView& view, CommandTable commands);

    // Hands a batch of events (a JSON array of [name, payload]) to the page's listeners.
    void deliver_events(const std::string& batch, MainLoopEventSink::Done done);

private:
    static gboolean script_message_cb(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                      gpointer self);
    bool from_app_page() const;
    WebKitWebView* view() const { return view_ ? view_->view() : nullptr; }

    std::string token_;
    GObjectPtr<WebKitUserContentManager> content_manager_;
    const AppWebView* view_ = nullptr;
    CommandTable commands_;
};

}  // namespace velmora
