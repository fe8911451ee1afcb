#include "app/startup.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include <gtk/gtk.h>
#include <boost/asio/post.hpp>

#include "app/app_context.h"
#include "app/desktop_links.h"
#include "app/event_queue.h"
#include "app/gobject_ptr.h"
#include "app/main_window.h"
#include "app/notification_service.h"
#include "app/proxy_service.h"
#include "app/system_proxy.h"
#include "bridge/bridge_envelope.h"
#include "commands/error_log.h"
#include "commands/room_commands.h"
#include "commands/start_record.h"
#include "commands/ws_manager_state.h"
#include "history/private_files.h"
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

// The page's script engine runs without its top optimising tier (FTL). In a
// room that floods thousands of lines a second, that tier's compiles take a
// core away from drawing and leave the web process's heap fragmented: on a
// 20 s flood the web process kept 34-36 MiB more than before it, 26-28 MiB
// without FTL, and bridge calls were answered as fast or faster (p90 81-91 ms
// against 96-123 ms, bench/flood). The interface's scripts are short
// handlers that the lower tiers run well. The web process inherits the
// setting; it is made before any thread starts (setenv is not thread-safe),
// and a JSC_useFTLJIT already in the environment wins.
void tune_script_engine() { g_setenv("JSC_useFTLJIT", "false", FALSE); }

}  // namespace

int run(int argc, char** argv) {
    tune_script_engine();
    ShellOptions options;
    options.automation = has_flag(argc, argv, "--automation");

    // The window's class (X11 WM_CLASS, the Wayland app id) is the application
    // identifier, so desktops match it to app.velmora.Velmora.desktop and show its icon.
    const AppIdentity identity;
    g_set_prgname(identity.identifier.c_str());
    if (!gtk_init_check(&argc, &argv))
        fatal("error while running velmora application: cannot open the display (is DISPLAY set?)");
    gdk_set_program_class(identity.identifier.c_str());

    // One instance per session: a second start asks the running one to show
    // its window and ends. Runs driven by WebDriver stay independent.
    auto application = adopt(gtk_application_new(
        identity.identifier.c_str(), options.automation ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS));
    GErrorOut registration;
    if (!g_application_register(G_APPLICATION(application.get()), nullptr, registration.out()))
        fatal(std::string("error while running velmora application: ") + registration.message());
    // GApplication reads no options of ours; ours were read above.
    char* program[] = {argv[0], nullptr};
    if (g_application_get_is_remote(G_APPLICATION(application.get())))
        return g_application_run(G_APPLICATION(application.get()), 1, program);  // activates the running one
    options.application = application.get();

    // Events reach the page through the window, which exists only later on.
    MainWindow* window = nullptr;
    auto events =
        std::make_shared<MainLoopEventSink>([&window](const std::string& batch, MainLoopEventSink::Done done) {
            if (window)
                window->deliver_events(batch, std::move(done));
            else
                done();
        });

    // 1–2. The connection manager, behind the manager lock, as managed state.
    IoRuntime runtime(2);
    auto state =
        std::make_shared<AppState>(runtime.executor(), std::make_shared<WsManager>(runtime.executor(), events));
    // Waking from sleep and network changes reach the room connections.
    const DesktopLinks desktop_links(state, events);
    boost::asio::post(state->manager_lock,
                      [state, reach = desktop_links.reach()] { state->ws_manager->set_network_reach(reach); });
    // 3. Desktop notifications.
    auto notifications = std::make_shared<NotificationService>("Velmora");
    notifications->follow_desktop_do_not_disturb(g_settings_schema_source_get_default(), events);
    // The chat history, in the data folder beside the web view's storage.
    const auto data_dir = std::filesystem::path(g_get_user_data_dir()) / identity.data_folder;
    // The web view's storage and the history hold private messages: the
    // folder is the owner's only (an older, wider one is tightened).
    try {
        history::make_private_folder(data_dir);
    } catch (const std::filesystem::filesystem_error& e) {
        std::fprintf(stderr, "velmora: data folder %s: %s\n", data_dir.c_str(), e.what());
    }
    auto chat_history = std::make_shared<history::HistoryService>(data_dir / "history.sqlite3", events);
    // Whether the last start got through, and the errors kept for the person, in the state folder.
    const auto state_dir = std::filesystem::path(g_get_user_state_dir()) / identity.data_folder;
    auto start_record = std::make_shared<StartRecord>(state_dir / "start-marker");
    auto errors = std::make_shared<ErrorLog>(state_dir / "errors.log");
    // 4–6. The room commands are ready now; link opening lives with the window (it needs a parent).
    const RoomCommands rooms(state, events);
    // The connection settings: rooms and the web view take the same way.
    auto proxies = std::make_shared<ProxyService>(state, make_system_proxy_lookup(g_proxy_resolver_get_default()),
                                                  [&window](const WebProxy& proxy) {
                                                      if (window) window->set_network_proxy(proxy);
                                                  });
    // A room's own password: the page asks the host to log in with it.
    auto room_passwords = std::make_shared<RoomPasswords>(state);

    // 7. The application context, on its own 8 MiB thread.
    AppContext context = build_context_on_big_stack();

    // 8. The window, made at the first activation; later ones (a second start) present it.
    struct Shell {
        const AppContext& context;
        ShellOptions options;
        const RoomCommands& rooms;
        std::shared_ptr<NotificationService> notifications;
        std::shared_ptr<history::HistoryService> history;
        std::shared_ptr<ProxyService> proxies;
        std::shared_ptr<RoomPasswords> room_passwords;
        std::shared_ptr<StartRecord> start;
        std::shared_ptr<ErrorLog> errors;
        MainWindow*& window;
        std::optional<MainWindow> main_window;
        std::string error;
    } shell{context,        options,      rooms,  notifications, chat_history, proxies,
            room_passwords, start_record, errors, window,        std::nullopt, {}};
    g_signal_connect(application.get(), "activate", G_CALLBACK(+[](GApplication* app, gpointer data) {
                         auto& shell = *static_cast<Shell*>(data);
                         if (shell.main_window) return shell.main_window->present();
                         try {
                             shell.main_window.emplace(shell.context, shell.options, shell.rooms, shell.notifications,
                                                       shell.history, shell.proxies, shell.room_passwords, shell.start,
                                                       shell.errors, make_bridge_token());
                             shell.window = &*shell.main_window;
                             shell.main_window->show();
                         } catch (const std::exception& e) {
                             shell.error = e.what();
                             g_application_quit(app);
                         }
                     }),
                     &shell);
    g_application_run(G_APPLICATION(application.get()), 1, program);
    window = nullptr;
    if (!shell.error.empty()) {
        errors->record("host", "The window could not be made: " + shell.error);
        fatal("error while running velmora application: " + shell.error);
    }
    // The window closed as it should: a clean exit for the start marker.
    start_record->clean_exit();
    return 0;
}

}  // namespace velmora
