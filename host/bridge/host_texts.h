#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// The language of the host's own visible texts (the save dialog, the export's
// header, picture, history and proxy refusals): the desktop's at start, then the one
// the page says its interface speaks. Safe from any thread.
enum class HostLanguage { Spanish, English };

void set_host_language(HostLanguage language);
HostLanguage host_language();
// "es" or "en"; anything else is no language of ours.
std::optional<HostLanguage> host_language_from(std::string_view code);

enum class HostText {
    SaveButton,
    CancelButton,
    NotAPicture,
    PictureTooLarge,
    PictureTooManyPixels,
    FileUnreadable,
    ClipboardUnreadable,
    NoProxyUser,
    HistoryOf,         // "Historial de {name} ({room})"
    ConversationWith,  // "Conversación con {peer} en {name} ({room})"
    HistoryStopped,    // "El historial está detenido: {reason}"
    HistoryOff,
    DiskFull,
    DiskReadOnly,
    DiskNotAnswering,
    FileDamaged,
    WrittenByNewer,
    InternalError,
};

// The text in the given language, "{name}"-style marks left for the caller.
std::string_view host_text(HostText text, HostLanguage language);
inline std::string_view host_text(HostText text) { return host_text(text, host_language()); }

// `pattern` with each "{mark}" replaced by its value, in the order given.
std::string fill_marks(std::string_view pattern,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace velmora

namespace velmora {

class CommandTable;

// "app:set_language": the page says which language its interface speaks now.
void add_language_command(CommandTable& table);

}  // namespace velmora
