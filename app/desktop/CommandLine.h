#pragma once

#include <functional>
#include <string>
#include <vector>

// The program's flags as a table: each flag's name, value and one line of help, and what it does.
// --help (or -h) prints the table, one flag a line; a flag takes its value as the next word or after "=".
struct Flag {
    std::string name;   // "--frames"
    std::string value;  // what the value is called in the help ("N"); empty for a switch
    std::string help;   // one line
    // Takes the value (empty for a switch); returns "" or what is wrong with it.
    std::function<std::string(const std::string& value)> apply;
};

// False with `error` set on an unknown flag, a missing value or a value its flag refuses.
bool parseFlags(int argc, char** argv, const std::vector<Flag>& flags, std::string& error);

std::string usageText(const std::string& program, const std::string& about, const std::vector<Flag>& flags);

// A path given on the command line, made absolute against the current folder.
std::string absolutePath(const std::string& path);
