// The host's own visible texts follow the language the page names.
#include "bridge/host_texts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bridge/command_reply.h"
#include "bridge/command_table.h"

namespace velmora {
namespace {

class HostTextsTest : public ::testing::Test {
protected:
    void TearDown() override { set_host_language(HostLanguage::Spanish); }

    // The command's answer: nullopt for success, else its error.
    std::optional<std::string> set_language(const nlohmann::json& args) {
        std::optional<std::string> error = "no answer";
        EXPECT_TRUE(table_.dispatch("app:set_language", args, [&](CommandReply r) { error = r.error; }));
        return error;
    }

    CommandTable table_ = [] {
        CommandTable table;
        add_language_command(table);
        return table;
    }();
};

TEST_F(HostTextsTest, TheSaveDialogAndTheExportHeaderSpeakThePagesLanguage) {
    struct Case {
        HostText text;
        const char* spanish;
        const char* english;
    } cases[] = {
        {HostText::SaveButton, "_Guardar", "_Save"},
        {HostText::CancelButton, "_Cancelar", "_Cancel"},
        {HostText::ConversationWith, "Conversación con {peer} en {name} ({room})",
         "Conversation with {peer} in {name} ({room})"},
        {HostText::HistoryStopped, "El historial está detenido: {reason}", "The history is stopped: {reason}"},
        {HostText::PictureTooLarge, "La imagen es demasiado grande (máximo 32 MB).",
         "The picture is too large (at most 32 MB)."},
        {HostText::DiskFull, "el disco está lleno", "the disk is full"},
        {HostText::ClipboardUnreadable, "No se pudo leer la imagen del portapapeles.",
         "The clipboard's picture could not be read."},
        {HostText::NoProxyUser, "No hay usuario del proxy configurado", "No proxy user is configured"},
    };
    EXPECT_EQ(set_language({{"language", "en"}}), std::nullopt);
    for (const auto& c : cases) EXPECT_EQ(host_text(c.text), c.english);
    EXPECT_EQ(set_language({{"language", "es"}}), std::nullopt);
    for (const auto& c : cases) EXPECT_EQ(host_text(c.text), c.spanish);
}

TEST_F(HostTextsTest, ALanguageOfNoOneIsRefusedAndChangesNothing) {
    ASSERT_EQ(set_language({{"language", "en"}}), std::nullopt);
    for (const char* code : {"fr", "EN", "", "en-GB", "es\n"}) {
        EXPECT_TRUE(set_language({{"language", code}}).has_value()) << code;
        EXPECT_EQ(host_language(), HostLanguage::English) << code;
    }
    EXPECT_TRUE(set_language(nlohmann::json::object()).has_value());
    EXPECT_TRUE(set_language({{"language", 1}}).has_value());
    EXPECT_EQ(host_language(), HostLanguage::English);
}

TEST_F(HostTextsTest, MarksAreFilledOnceAndNamesAreNeverReadAsMarks) {
    EXPECT_EQ(fill_marks("Conversation with {peer} in {name} ({room})",
                         {{"peer", "ana"}, {"name", "Sala"}, {"room", "127.0.0.1:80"}}),
              "Conversation with ana in Sala (127.0.0.1:80)");
    // A stranger's name holding a mark stays as it is.
    EXPECT_EQ(fill_marks("{peer} in {name}", {{"peer", "{name}"}, {"name", "Sala"}}), "{name} in Sala");
    EXPECT_EQ(fill_marks("no marks", {{"peer", "x"}}), "no marks");
}

}  // namespace
}  // namespace velmora
