// The desktop game: parse the command line, build the runtime, run.
#include <cstdio>

#include "app/AppOptions.h"
#include "app/DesktopApp.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = Pomvex::ParseAppOptions({argv + 1, argv + argc}, &error);
    if (!options) {
        std::fprintf(stderr, "pomvex: %s\n%s", error.c_str(), Pomvex::AppUsage());
        return 2;
    }
    if (options->help) {
        std::fputs(Pomvex::AppUsage(), stdout);
        return 0;
    }
    return Pomvex::DesktopApp(*options).Run();
}
