// Pictures handed to the page by the host: a dropped file's address read
// within the picture limits, and the clipboard's picture (through a stand-in
// reader; the GTK clipboard itself is driven in the desktop layer).
#include "app/picture_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include <glib.h>

#include "app/gobject_ptr.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const std::string kJpeg("\xff\xd8\xff\xe0\0\x10JFIF", 10);

class PictureFiles : public testing::Test {
protected:
    void SetUp() override {
        GCharPtr dir(g_dir_make_tmp("velmora-pictures-XXXXXX", nullptr));
        ASSERT_TRUE(dir);
        dir_ = dir.get();
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string file(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return uri(path);
    }
    static std::string uri(const fs::path& path) {
        GCharPtr text(g_filename_to_uri(path.c_str(), nullptr, nullptr));
        return text.get();
    }

    fs::path dir_;
};

TEST_F(PictureFiles, PngAndJpegComeBackAsDataAddressesWithTheirNames) {
    for (const auto& [name, bytes, type] :
         {std::tuple{"foto.png", kPng, "image/png"}, {"foto ñ.jpg", kJpeg, "image/jpeg"}}) {
        auto result = read_picture_file(file(name, bytes));
        ASSERT_TRUE(std::holds_alternative<PictureFile>(result)) << name << ": " << std::get<Refused>(result).text;
        const auto& picture = std::get<PictureFile>(result);
        EXPECT_EQ(picture.name, name);
        EXPECT_EQ(picture.data_url, picture_data_url(type, bytes));
        EXPECT_TRUE(picture.data_url.starts_with(std::string("data:") + type + ";base64,"));
    }
}

TEST_F(PictureFiles, AnythingElseIsRefusedWithTheReason) {
    const std::string not_a_picture = "El archivo no es una imagen PNG o JPEG.";
    const struct {
        std::string uri;
        std::string refusal;
        Refusal kind;
    } cases[] = {
        // The name says picture, the content does not.
        {file("falsa.png", "#!/bin/sh\necho hola\n"), not_a_picture, Refusal::NotAPicture},
        {file("vacia.png", ""), not_a_picture, Refusal::NotAPicture},
        {uri(dir_), not_a_picture, Refusal::NotAPicture},
        {"https://example.org/foto.png", not_a_picture, Refusal::NotAPicture},
        {"/etc/passwd", not_a_picture, Refusal::NotAPicture},
        {uri(dir_ / "no-existe.png"), "No se pudo leer el archivo.", Refusal::FileUnreadable},
        {file("grande.png", kPng + std::string(kMaxPictureBytes, 'x')), "La imagen es demasiado grande (máximo 32 MB).",
         Refusal::PictureTooLarge},
    };
    for (const auto& c : cases) {
        auto result = read_picture_file(c.uri);
        ASSERT_TRUE(std::holds_alternative<Refused>(result)) << c.uri;
        EXPECT_EQ(std::get<Refused>(result).text, c.refusal) << c.uri;
        EXPECT_EQ(std::get<Refused>(result).kind, c.kind) << c.uri;
    }
}

CommandTable table_of(const PictureCommands& commands) {
    CommandTable table;
    commands.add_to(table);
    return table;
}

TEST_F(PictureFiles, TheFileCommandReadsItsArgument) {
    const auto table = table_of(PictureCommands([](auto) {}));
    std::optional<CommandReply> answer;
    ASSERT_TRUE(
        table.dispatch("picture_from_file", {{"uri", file("a.png", kPng)}}, [&](CommandReply r) { answer = r; }));
    ASSERT_TRUE(answer && !answer->error);
    EXPECT_EQ(answer->value.dump(),
              nlohmann::ordered_json({{"data_url", picture_data_url("image/png", kPng)}, {"name", "a.png"}}).dump());

    answer.reset();
    table.dispatch("picture_from_file", {{"uri", file("b.png", "no")}}, [&](CommandReply r) { answer = r; });
    ASSERT_TRUE(answer && answer->error);
    EXPECT_EQ(*answer->error, "El archivo no es una imagen PNG o JPEG.");
    EXPECT_EQ(answer->kind, Refusal::NotAPicture);
}

TEST(PictureCommandsClipboard, ThePictureOrNothingOrTheReason) {
    ClipboardPicture held;
    const auto table = table_of(PictureCommands([&](std::function<void(ClipboardPicture)> done) { done(held); }));
    auto ask = [&] {
        std::optional<CommandReply> answer;
        EXPECT_TRUE(
            table.dispatch("picture_from_clipboard", nlohmann::json::object(), [&](CommandReply r) { answer = r; }));
        return *answer;
    };

    held = {kPng, std::nullopt};
    auto picture = ask();
    EXPECT_FALSE(picture.error);
    EXPECT_EQ(picture.value["data_url"], picture_data_url("image/png", kPng));

    held = {};
    auto nothing = ask();
    EXPECT_FALSE(nothing.error);
    EXPECT_TRUE(nothing.value.is_null());

    held = {std::nullopt, "La imagen tiene demasiados píxeles (máximo 50 megapíxeles).", Refusal::PictureTooManyPixels};
    auto many = ask();
    EXPECT_EQ(many.error, held.refusal);
    EXPECT_EQ(many.kind, Refusal::PictureTooManyPixels);

    held = {std::string(kMaxPictureBytes + 1, 'x'), std::nullopt};
    auto large = ask();
    EXPECT_EQ(large.error, "La imagen es demasiado grande (máximo 32 MB).");
    EXPECT_EQ(large.kind, Refusal::PictureTooLarge);
}

TEST(PictureType, BySignatureOnly) {
    EXPECT_EQ(picture_type(kPng), "image/png");
    EXPECT_EQ(picture_type(kJpeg), "image/jpeg");
    EXPECT_EQ(picture_type("GIF89a"), std::nullopt);
    EXPECT_EQ(picture_type(kPng.substr(0, 7)), std::nullopt);
    EXPECT_EQ(picture_type(""), std::nullopt);
}

}  // namespace
}  // namespace velmora
