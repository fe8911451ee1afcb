#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/asset_store.h"
#include "assets/embedded_index.h"

namespace velmora {
namespace {

// A small site compressed the way the build compresses the real one.
class FakeSite {
public:
    explicit FakeSite(std::vector<std::pair<std::string, std::string>> files) {
        for (auto& [path, body] : files) {
            std::vector<unsigned char> packed(BrotliEncoderMaxCompressedSize(body.size()) + 16);
            std::size_t size = packed.size();
            BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, body.size(),
                                  reinterpret_cast<const uint8_t*>(body.data()), &size, packed.data());
            packed.resize(size);
            paths_.push_back(path);
            blobs_.push_back(std::move(packed));
            sizes_.push_back(body.size());
        }
        for (std::size_t i = 0; i < paths_.size(); ++i)
            entries_.push_back({paths_[i], blobs_[i].data(), blobs_[i].size(), sizes_[i]});
    }
    std::span<const EmbeddedFile> files() const { return entries_; }

private:
    std::vector<std::string> paths_;
    std::vector<std::vector<unsigned char>> blobs_;
    std::vector<std::size_t> sizes_;
    std::vector<EmbeddedFile> entries_;
};

std::string text_of(const EmbeddedFile& f) {
    auto bytes = AssetStore::decompress(f);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<corrupt>";
}

TEST(AssetStore, LooksUpWithTheFourFallbacksInOrder) {
    FakeSite site({{"/index.html", "root"},
                   {"/settings/index.html", "settings"},
                   {"/about.html", "about"},
                   {"/about/index.html", "about-dir"},
                   {"/app.js", "js"}});
    AssetStore store(site.files());
    struct Case {
        const char* request;
        const char* served;
    } cases[] = {
        {"/app.js", "/app.js"},                 // the path itself
        {"/about", "/about.html"},              // path + ".html" wins over the folder
        {"/settings", "/settings/index.html"},  // no "/settings.html": the folder's index
        {"/nothing/here", "/index.html"},       // unknown: the root page
        {"/", "/index.html"},
        {"/index.html", "/index.html"},
    };
    for (const auto& c : cases) {
        auto resolved = store.resolve(c.request);
        ASSERT_TRUE(resolved) << c.request;
        EXPECT_EQ(resolved->path, c.served) << c.request;
    }
    EXPECT_EQ(text_of(*store.resolve("/settings")->file), "settings");
}

TEST(AssetStore, FailsOnlyWhenEvenTheRootPageIsMissing) {
    FakeSite site(std::vector<std::pair<std::string, std::string>>{{"/app.js", "js"}});
    AssetStore store(site.files());
    EXPECT_TRUE(store.resolve("/app.js"));
    EXPECT_FALSE(store.resolve("/missing"));
}

TEST(AssetStore, CorruptEntriesAreReportedNotServedAsGarbage) {
    const unsigned char junk[] = {0xde, 0xad, 0xbe, 0xef};
    EmbeddedFile bad{"/bad.js", junk, sizeof junk, 100};
    EXPECT_FALSE(AssetStore::decompress(bad));
}

TEST(AssetStore, RequestPathsAreNormalised) {
    struct Case {
        const char* raw;
        const char* expected;
    } cases[] = {
        {"/chats/chatroom/", "/chats/chatroom"},
        {"/settings?tab=1#x", "/settings"},
        {"/emoticons/%28angel%29.gif", "/emoticons/(angel).gif"},
        {"/bad%zzescape", "/bad%zzescape"},
        {"/trailing%2", "/trailing%2"},
        {"", "/"},
        {"///", "/"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalise_request_path(c.raw), c.expected) << c.raw;
}

TEST(AssetStore, ContentTypeFollowsTheExtension) {
    struct Case {
        const char* path;
        const char* type;
    } cases[] = {
        {"/index.html", "text/html"},
        {"/assets/app.JS", "text/javascript"},
        {"/assets/app.css", "text/css"},
        {"/fonts/inter.woff2", "font/woff2"},
        {"/sounds/buzz.mp3", "audio/mpeg"},
        {"/emoticons/smile.gif", "image/gif"},
        {"/manifest.webmanifest", "application/manifest+json"},
        {"/dir.v2/README", "application/octet-stream"},
    };
    for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

// The table compiled into this build: every route has its start document.
TEST(EmbeddedInterface, EveryRouteHasAStartDocument) {
    AssetStore store(embedded_files());
    for (const char* route : {"/", "/chatrooms", "/chats", "/chats/chatroom", "/settings", "/404.html"}) {
        auto resolved = store.resolve(normalise_request_path(route));
        ASSERT_TRUE(resolved) << route;
        EXPECT_EQ(content_type_for(resolved->path), "text/html") << route;
        auto html = text_of(*resolved->file);
        EXPECT_NE(html.find("<div id=\"root\">"), std::string::npos) << route;
    }
    EXPECT_EQ(store.resolve("/settings")->path, "/settings/index.html");
    EXPECT_EQ(store.resolve("/no/such/page")->path, "/index.html");
}

}  // namespace
}  // namespace velmora
