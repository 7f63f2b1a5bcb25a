/*
 * Turns command line words into calls on a table of flags, prints that table as help text and
 * makes paths absolute. parseFlags finds the matching flag, settles its value and runs its apply
 * at once, so flags ahead of a refused one have already taken effect. usageText reads the same
 * table.
 */
#include "CommandLine.h"

#include <algorithm>
#include <filesystem>

bool parseFlags(int argc, char** argv, const std::vector<Flag>& flags, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i], inlineValue;
        if (arg == "-h") arg = "--help";  // the short form everyone tries
        bool hasInline = false;
        std::size_t eq = arg.find('=');
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            // Only the first = splits, so --out=a=b gives the value a=b.
            inlineValue = arg.substr(eq + 1);
            arg.resize(eq);
            hasInline = true;
        }
        auto flag = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) { return f.name == arg; });
        if (flag == flags.end()) {
            error = "unknown option " + std::string(argv[i]);
            return false;
        }
        std::string value;
        if (!flag->value.empty()) {
            if (hasInline) {
                value = inlineValue;
            } else if (i + 1 < argc) {
                // The next word is taken whatever it looks like, even another flag; it is up to
                // apply to refuse it.
                value = argv[++i];
            } else {
                error = flag->name + " needs a value (" + flag->value + ")";
                return false;
            }
        } else if (hasInline) {
            error = flag->name + " takes no value";
            return false;
        }
        std::string refused = flag->apply(value);
        if (!refused.empty()) {
            error = flag->name + ": " + refused;
            return false;
        }
    }
    return true;
}

std::string usageText(const std::string& program, const std::string& about, const std::vector<Flag>& flags)
{
    std::size_t width = 0;
    auto left = [](const Flag& f) { return f.value.empty() ? f.name : f.name + " " + f.value; };
    for (const Flag& f : flags) width = std::max(width, left(f).size());
    std::string text = "usage: " + program + " [OPTION]...\n" + about + "\n\n";
    for (const Flag& f : flags) {
        std::string l = left(f);
        // With the longest entry 10 wide, a 6 wide one gets 10 - 6 + 2 = 6 spaces.
        text += "  " + l + std::string(width - l.size() + 2, ' ') + f.help + "\n";
    }
    return text;
}

std::string absolutePath(const std::string& path)
{
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    // lexically_normal works on the text alone, so symbolic links stay unresolved; on an error the
    // path comes back as given.
    return ec ? path : p.lexically_normal().string();
}
