// The whole run: finds every source under the assets folder, decides what is out of date, makes it
// into the res folder through temporary files, and reports.
#pragma once

#include "Common.h"

#include <iosfwd>

namespace assetgen {

struct Options {
    fs::path assets;                                     // the source folder (assets/)
    fs::path out;                                        // the res folder
    fs::path fontDir = "/usr/share/fonts/truetype/dejavu";
    int jobs = 0;                                        // worker threads; 0 = one per CPU
    bool force = false;                                  // remake even what is up to date
    bool quiet = false;                                  // only errors, warnings and the summary
};

// Returns the process exit code: 0 when every source was made or was up to date.
int run(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace assetgen
