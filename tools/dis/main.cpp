// korvex-dis: shows an object file as assembler text.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/game_folder.h"
#include "tools/assembly/disassembler.h"

int main(int argc, char** argv) {
    // The argument count is tested first, so argv[1] is read only when it exists.
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::cerr << "usage: korvex-dis OBJECT\n"
                     "Prints the object file as assembler text that korvex-asm turns back\n"
                     "into the same bytes.\n";
        // Asking for help counts as success, a wrong argument count as 2. The usage text goes to
        // stderr, which leaves stdout for assembler text.
        return argc == 2 ? 0 : 2;
    }
    auto bytes = korvex::platform::readWholeFile(argv[1]);
    if (!bytes) {
        std::cerr << "korvex-dis: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::cout << korvex::assembly::disassemble(*bytes);
    return 0;
}
