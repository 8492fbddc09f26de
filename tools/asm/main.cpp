// korvex-asm: assembles script source into an object file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/assembly/assembler.h"

// Returns 0 on success, 1 when reading, assembling or writing fails, and 2 for a wrong command
// line.
int main(int argc, char** argv) {
    std::filesystem::path input, output;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-o" && i + 1 < argc) {
            // Steps past the value too, so it is not taken for the source path.
            output = argv[++i];
        } else if (arg == "--help") {
            std::cout << "usage: korvex-asm SOURCE [-o OBJECT]\n"
                         "Assembles script source (see docs/assembler.md); the object file\n"
                         "defaults to SOURCE with the extension .o.\n";
            return 0;
        } else if (input.empty()) {
            input = arg;
        } else {
            std::cerr << "korvex-asm: unexpected argument " << arg << "\n";
            return 2;
        }
    }
    if (input.empty()) {
        std::cerr << "usage: korvex-asm SOURCE [-o OBJECT]\n";
        return 2;
    }
    // Works on a copy of the path: `dir/a.txt` gives `dir/a.o`.
    if (output.empty()) output = std::filesystem::path(input).replace_extension(".o");
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "korvex-asm: cannot read " << input.string() << "\n";
        return 1;
    }
    std::stringstream source;
    source << in.rdbuf();
    korvex::assembly::Assembly result = korvex::assembly::assemble(source.str());
    // Prints all errors before giving up, so one run shows them together.
    for (const std::string& e : result.errors)
        std::cerr << input.string() << ": " << e << "\n";
    // Leaves before the output is opened, so a failed assembly does not touch an existing object
    // file.
    if (!result.ok()) return 1;
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(result.bytes.data()),
              static_cast<std::streamsize>(result.bytes.size()));
    // Also catches a failed open, since writing to a failed stream does nothing and leaves it
    // failed.
    if (!out) {
        std::cerr << "korvex-asm: cannot write " << output.string() << "\n";
        return 1;
    }
    return 0;
}
