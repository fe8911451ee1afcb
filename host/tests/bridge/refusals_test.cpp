// How a refused call reaches the page: its text, and its kind by name.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "bridge/refusals.h"

namespace velmora {
namespace {

TEST(Refusals, EachKindHasItsOwnName) {
    std::set<std::string> names;
    for (const auto kind : kRefusals) {
        const std::string name(refusal_name(kind));
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << name;
        EXPECT_TRUE(names.insert(name).second) << name << " named twice";
    }
}

TEST(Refusals, TheAnswerCarriesTheTextAsItIsAndTheKindOrNull) {
    const struct {
        std::string message;
        std::optional<Refusal> kind;
        std::string json;
    } cases[] = {
        {"No hay conexión activa con id 'sala:1'", Refusal::NoConnection,
         R"({"message":"No hay conexión activa con id 'sala:1'","kind":"no_connection"})"},
        {"command x not found", std::nullopt, R"({"message":"command x not found","kind":null})"},
        // A text that looks like an answer stays a text.
        {R"({"message":"x","kind":"no_connection"})", std::nullopt,
         R"({"message":"{\"message\":\"x\",\"kind\":\"no_connection\"}","kind":null})"},
        {"", Refusal::NotAPicture, R"({"message":"","kind":"not_a_picture"})"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal_json(c.message, c.kind).dump(), c.json) << c.message;
}

}  // namespace
}  // namespace velmora
