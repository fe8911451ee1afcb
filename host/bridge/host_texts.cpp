#include "bridge/host_texts.h"

#include "bridge/command_args.h"
#include "bridge/command_reply.h"
#include "bridge/command_table.h"

#include <atomic>
#include <initializer_list>
#include <utility>

namespace velmora {

namespace {

std::atomic<HostLanguage> current{HostLanguage::Spanish};

struct Texts {
    std::string_view spanish;
    std::string_view english;
};

Texts texts(HostText text) {
    switch (text) {
        case HostText::SaveButton:
            return {"_Guardar", "_Save"};
        case HostText::CancelButton:
            return {"_Cancelar", "_Cancel"};
        case HostText::NotAPicture:
            return {"El archivo no es una imagen PNG o JPEG.", "The file is not a PNG or JPEG picture."};
        case HostText::PictureTooLarge:
            return {"La imagen es demasiado grande (máximo 32 MB).", "The picture is too large (at most 32 MB)."};
        case HostText::PictureTooManyPixels:
            return {"La imagen tiene demasiados píxeles (máximo 50 megapíxeles).",
                    "The picture has too many pixels (at most 50 megapixels)."};
        case HostText::FileUnreadable:
            return {"No se pudo leer el archivo.", "The file could not be read."};
        case HostText::HistoryOf:
            return {"Historial de {name} ({room})", "History of {name} ({room})"};
        case HostText::ConversationWith:
            return {"Conversación con {peer} en {name} ({room})", "Conversation with {peer} in {name} ({room})"};
        case HostText::HistoryStopped:
            return {"El historial está detenido: {reason}", "The history is stopped: {reason}"};
        case HostText::HistoryOff:
            return {"El historial está desactivado", "The history is turned off"};
        case HostText::DiskFull:
            return {"el disco está lleno", "the disk is full"};
        case HostText::DiskReadOnly:
            return {"no se puede escribir en el disco", "the disk cannot be written to"};
        case HostText::DiskNotAnswering:
            return {"el disco no responde", "the disk does not answer"};
        case HostText::FileDamaged:
            return {"el archivo está dañado", "the file is damaged"};
        case HostText::WrittenByNewer:
            return {"lo escribió una versión más nueva", "a newer version wrote it"};
        case HostText::ClipboardUnreadable:
            return {"No se pudo leer la imagen del portapapeles.", "The clipboard's picture could not be read."};
        case HostText::NoProxyUser:
            return {"No hay usuario del proxy configurado", "No proxy user is configured"};
        case HostText::InternalError:
            return {"error interno", "internal error"};
    }
    return {"", ""};
}

}  // namespace

void set_host_language(HostLanguage language) { current.store(language, std::memory_order_relaxed); }

HostLanguage host_language() { return current.load(std::memory_order_relaxed); }

std::optional<HostLanguage> host_language_from(std::string_view code) {
    if (code == "es") return HostLanguage::Spanish;
    if (code == "en") return HostLanguage::English;
    return std::nullopt;
}

std::string_view host_text(HostText text, HostLanguage language) {
    const auto both = texts(text);
    return language == HostLanguage::English ? both.english : both.spanish;
}

std::string fill_marks(std::string_view pattern,
                       std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out(pattern);
    std::size_t from = 0;
    for (const auto& [mark, value] : values) {
        std::string braced(1, '{');
        braced.append(mark);
        braced.push_back('}');
        const auto at = out.find(braced, from);
        if (at == std::string::npos) continue;
        out.replace(at, braced.size(), value);
        // What was put in is never searched for marks: a name holding "{room}" stays as it is.
        from = at + value.size();
    }
    return out;
}

void add_language_command(CommandTable& table) {
    table.add("app:set_language", [](const CommandArgs& args, const ReplyFn& reply) {
        const auto language = host_language_from(args.string("language"));
        if (!language) return reply(CommandReply::fail("language must be \"es\" or \"en\""));
        set_host_language(*language);
        reply(CommandReply::ok());
    });
}

}  // namespace velmora
