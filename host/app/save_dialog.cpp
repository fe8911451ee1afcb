#include "app/save_dialog.h"

#include <memory>

#include "app/gobject_ptr.h"
#include "bridge/host_texts.h"

namespace velmora {

namespace {

using Chosen = std::function<void(std::optional<std::filesystem::path>)>;

// The folder the person last saved into during this run (main thread only).
std::filesystem::path& last_folder() {
    static std::filesystem::path folder;
    return folder;
}

bool is_folder(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// Where the dialog opens: where the person saved last, else their documents
// folder, else home — never the folder the program happened to start in.
std::filesystem::path start_folder() {
    if (is_folder(last_folder())) return last_folder();
    if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS); documents && is_folder(documents))
        return documents;
    return g_get_home_dir();
}

// Owns the dialog until it answers; the answer is given exactly once.
struct SaveRequest {
    GObjectPtr<GtkFileChooserNative> dialog;
    Chosen chosen;
};

void response_cb(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<SaveRequest> request(static_cast<SaveRequest*>(data));
    std::optional<std::filesystem::path> path;
    if (response == GTK_RESPONSE_ACCEPT) {
        GCharPtr file(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
        if (file) {
            path = std::filesystem::path(file.get());
            last_folder() = path->parent_path();
        }
    }
    g_signal_handlers_disconnect_by_data(dialog, data);
    auto chosen = std::move(request->chosen);
    chosen(std::move(path));
    // request (and the dialog's last reference) goes here.
}

}  // namespace

void pick_save_path(GtkWindow* parent, const std::string& title, const std::string& suggested, Chosen chosen) {
    auto request = std::make_unique<SaveRequest>();
    request->dialog = adopt(gtk_file_chooser_native_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE,
                                                        std::string(host_text(HostText::SaveButton)).c_str(),
                                                        std::string(host_text(HostText::CancelButton)).c_str()));
    request->chosen = std::move(chosen);
    auto* chooser = GTK_FILE_CHOOSER(request->dialog.get());
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_folder(chooser, start_folder().c_str());
    gtk_file_chooser_set_current_name(chooser, suggested.c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(request->dialog.get()), TRUE);
    auto* dialog = GTK_NATIVE_DIALOG(request->dialog.get());
    g_signal_connect(dialog, "response", G_CALLBACK(response_cb), request.release());
    gtk_native_dialog_show(dialog);
}

}  // namespace velmora
