// The game's --server-url option: an http(s) address, or the embedded services when absent.
#include <gtest/gtest.h>

#include "app/GameApp.h"

using Velmoor::Tambrel::AppOptions;

// A refused argument list must both report an error and leave serverUrl empty.
TEST(ServerUrlOption, TakesAnHttpAddressOnly) {
    struct Case {
        std::vector<std::string> args;
        std::string url;
        bool error;
    };
    // No arguments is valid, but a missing scheme, an empty value and a flag with nothing after it
    // are errors.
    for (const Case& c : {Case{{}, "", false}, Case{{"--server-url", "http://127.0.0.1:8480"}, "http://127.0.0.1:8480", false},
                          Case{{"--server-url", "https://play.example:443"}, "https://play.example:443", false},
                          Case{{"--server-url", "127.0.0.1:8480"}, "", true}, Case{{"--server-url", ""}, "", true},
                          Case{{"--server-url"}, "", true}}) {
        auto o = AppOptions::Parse(c.args);
        // The failure label is the last argument; back() on an empty list is undefined, hence
        // "none".
        EXPECT_EQ(o.serverUrl, c.url) << (c.args.empty() ? "none" : c.args.back());
        EXPECT_EQ(!o.error.empty(), c.error) << (c.args.empty() ? "none" : c.args.back());
    }
}
