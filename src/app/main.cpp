/*
 * Turns the command line into options, then prints the usage text or boots the game and returns
 * the result of its run as the exit code.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApp.h"

int main(int argc, char** argv) {
    using Velmoor::Tambrel::AppOptions;
    AppOptions options = AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    // Tested before help, so an error decides the exit code when both are set.
    if (!options.error.empty()) {
        std::fprintf(stderr, "tambrel: %s\n%s", options.error.c_str(), AppOptions::Usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(AppOptions::Usage().c_str(), stdout);
        return 0;
    }
    Velmoor::Tambrel::GameApp app(options);
    app.Boot();
    return app.Run();
}
