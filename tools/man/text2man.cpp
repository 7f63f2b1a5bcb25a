// text2man: turns a manual page written as plain text (docs/man/README.md) into man(7) roff.
//   text2man IN OUT VERSION

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Roff escapes, then **bold** and *italic*.
std::string inlineText(const std::string& text)
{
    std::string out;
    bool bold = false, italic = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The two-star test has to come first, or "**a**" would be read as four italic marks. It
        // consumes both stars, so "**a**" becomes \fBa\fR.
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
            out += bold ? "\\fR" : "\\fB";
            bold = !bold;
            ++i;
        } else if (c == '*') {
            out += italic ? "\\fR" : "\\fI";
            italic = !italic;
        } else if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // An unclosed mark is ended here, since roff would otherwise carry the font on into the lines
    // that follow.
    if (bold || italic) out += "\\fR";
    // A line starting with a dot or an apostrophe would be read as a request.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

bool indented(const std::string& line) { return line.size() > 1 && line[0] == ' ' && line[1] == ' '; }

std::string trimmed(const std::string& s)
{
    // A carriage return is cut only at the end, which handles CRLF input. For a line holding just
    // "\r", a is 0 and b is npos, so the length b - a + 1 wraps to 0 and the result is empty.
    std::size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(" \r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::string replaced(std::string s, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that itself contains `from` is
    // not expanded again and the loop ends.
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: text2man IN OUT VERSION\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "text2man: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> lines;
    // The version is filled in before any parsing, so @VERSION@ also works in the first line and
    // in headings.
    for (std::string line; std::getline(in, line);) lines.push_back(replaced(line, "@VERSION@", argv[3]));

    // First line: "name(section) Title of the manual".
    std::string name, section, title;
    if (!lines.empty()) {
        const std::string& head = lines[0];
        std::size_t open = head.find('('), close = head.find(')');
        if (open != std::string::npos && close != std::string::npos && open < close) {
            // "tool(1) Some Title" gives the name "tool", the section "1" and the title "Some
            // Title".
            name = head.substr(0, open);
            section = head.substr(open + 1, close - open - 1);
            title = trimmed(head.substr(close + 1));
        }
    }
    if (name.empty() || section.empty()) {
        std::fprintf(stderr, "text2man: %s: line 1 must be \"name(section) Title\"\n", argv[1]);
        return 1;
    }
    std::string upper = name;
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    std::ostringstream out;
    out << ".TH " << upper << " " << section << " \"\" \"Vortex " << argv[3] << "\" \"" << title << "\"\n";
    bool paragraph = false;  // the text since the last blank line already has its paragraph request
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string text = trimmed(line);
        if (text.empty()) {
            paragraph = false;
        } else if (line.rfind("# ", 0) == 0) {
            out << ".SH " << inlineText(text.substr(2)) << "\n";
            // A heading counts as an open paragraph, so the text right under it gets no .PP.
            paragraph = true;
        } else if (!indented(line) && i + 1 < lines.size() && indented(lines[i + 1])) {
            // A term with its description below it, indented.
            out << ".TP\n" << inlineText(text) << "\n";
            paragraph = true;
        } else {
            // Indented text never starts a .PP, which would end the indented body of the .TP above
            // it.
            if (!paragraph && !indented(line)) out << ".PP\n";
            paragraph = true;
            out << inlineText(text) << "\n";
        }
    }
    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    // Flushing brings a write error out before the exit code is chosen. A failed open is caught
    // here too, because the stream stays in its failed state.
    if (!file.flush()) {
        std::fprintf(stderr, "text2man: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
