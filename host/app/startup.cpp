#include "app/startup.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "app/app_context.h"
#include "app/app_state.h"
#include "app/bridge_envelope.h"
#include "app/command_dispatcher.h"
#include "app/event_queue.h"
#include "app/main_window.h"
#include "app/notification_service.h"
#include "websocket/io_runtime.h"
#include "websocket/ws_manager.h"

namespace velmora {

namespace {

constexpr int kStartupFailure = 101;
constexpr std::size_t kContextThreadStack = 8u << 20;  // 8 MiB

[[noreturn]] void fatal(const std::string& message) {
    std::fprintf(stderr, "velmora: %s\n", message.c_str());
    std::fflush(stderr);
    std::exit(kStartupFailure);
}

struct ContextJob {
    std::optional<AppContext> context;
    std::string error;
};

void* build_context_thread(void* arg) {
    auto* job = static_cast<ContextJob*>(arg);
    try {
        job->context = build_app_context();
    } catch (const std::exception& e) {
        job->error = e.what();
    }
    return nullptr;
}

// The context (the whole table of embedded files) is built on a thread of its own with a large stack.
AppContext build_context_on_big_stack() {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, kContextThreadStack);
    ContextJob job;
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, &build_context_thread, &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
    pthread_join(thread, nullptr);
    if (!job.context) fatal("error while creating the generated context: " + job.error);
    return std::move(*job.context);
}

bool has_flag(int argc, char** argv, const char* flag) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0) return true;
    return false;
}

}  // namespace

int run(int argc, char** argv) {
    ShellOptions options;
    options.automation = has_flag(argc, argv, "--automation");

    // Events reach the page through the window, which exists only later on.
    MainWindow* window = nullptr;
    auto events = std::make_shared<MainLoopEventSink>([&window](const std::string& batch, MainLoopEventSink::Done done) {
        if (window)
            window->deliver_events(batch, std::move(done));
        else
            done();
    });

    // 1–2. The connection manager, behind the manager lock, as managed state.
    IoRuntime runtime(2);
    auto state = std::make_shared<AppState>(runtime.executor(),
                                            std::make_shared<WsManager>(runtime.executor(), events));
    // 3. Desktop notifications.
    auto notifications = std::make_shared<NotificationService>("Velmora");
    // 4–6. Link opening lives with the window (it needs a parent); the dispatcher is ready now.
    auto dispatcher = std::make_shared<CommandDispatcher>(state, events);

    // 7. The application context, on its own 8 MiB thread.
    AppContext context = build_context_on_big_stack();

    // 8. The window and the main loop. The window's class (X11 WM_CLASS, the
    // Wayland app id) is the application identifier, so desktops match it to
    // com.velmora.desktop and show its icon.
    g_set_prgname(context.identity.identifier.c_str());
    if (!gtk_init_check(&argc, &argv))
        fatal("error while running velmora application: cannot open the display (is DISPLAY set?)");
    gdk_set_program_class(context.identity.identifier.c_str());
    try {
        MainWindow main_window(context, options, dispatcher, notifications, make_bridge_token());
        window = &main_window;
        main_window.show();
        gtk_main();
        window = nullptr;
    } catch (const std::exception& e) {
        fatal(std::string("error while running velmora application: ") + e.what());
    }
    return 0;
}

}  // namespace velmora
