// assetgen: turns the text sources under assets/ into the game's res/ folder.
#include "Generator.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// Reads the command line into one Options value and hands it to assetgen::run, whose result
// becomes the exit status. Arguments are taken left to right, so a repeated option keeps its last
// value. Usage mistakes end with status 2 before run is called, while --help prints to standard
// output and ends with 0.
void usage(std::ostream& os)
{
    os << "usage: assetgen --assets DIR --out DIR [--font-dir DIR] [--jobs N] [--force] [--quiet]\n"
          "  --assets DIR    source folder (the repository's assets/)\n"
          "  --out DIR       res folder to fill (created if missing)\n"
          "  --font-dir DIR  where font recipes find their faces [/usr/share/fonts/truetype/dejavu]\n"
          "  --jobs N        worker threads [one per CPU]\n"
          "  --force         remake everything, even what is up to date\n"
          "  --quiet         print only problems and the summary\n";
}

}  // namespace

int main(int argc, char** argv)
{
    assetgen::Options o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Steps i past the value, so the loop does not read it as an option. The lambda cannot
        // return from main, which is why a missing value exits here.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "assetgen: " << a << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (!std::strcmp(a, "--assets"))
            o.assets = value();
        else if (!std::strcmp(a, "--out"))
            o.out = value();
        else if (!std::strcmp(a, "--font-dir"))
            o.fontDir = value();
        else if (!std::strcmp(a, "--jobs"))
            o.jobs = std::atoi(value());
        else if (!std::strcmp(a, "--force"))
            o.force = true;
        else if (!std::strcmp(a, "--quiet"))
            o.quiet = true;
        else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            usage(std::cout);
            return 0;
        } else {
            std::cerr << "assetgen: unknown argument " << a << "\n";
            usage(std::cerr);
            return 2;
        }
    }
    // Checked after the loop because the two folders may come in either order.
    if (o.assets.empty() || o.out.empty()) {
        usage(std::cerr);
        return 2;
    }
    return assetgen::run(o, std::cout, std::cerr);
}
