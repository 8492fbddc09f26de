// korvex-pic: converts pictures between PNG and the runtime's kinds BMP, 8P,
// FC and FD (see docs/pictures.md).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "tools/pic/picture_convert.h"

namespace {

using korvex::pic::Format;
using korvex::pic::WriteOptions;

// The defaults named here are set elsewhere, in FdOptions::chainLength, FcOptions::differenceRows
// and the format choice in main; change them together.
constexpr const char* kUsage =
    "usage: korvex-pic [options] INPUT OUTPUT\n"
    "Converts a PNG, BMP, 8P, FC or FD picture (told apart by content) into\n"
    "another kind.\n"
    "  -f, --format KIND   png, bmp, 8p, fc or fd (default: png when OUTPUT\n"
    "                      ends in .png, else fc)\n"
    "  --bits N            bmp: 8, 24 or 32 bits per pixel\n"
    "  --alpha             fc, fd, bmp: write an alpha channel (opaque when the\n"
    "                      input has none)\n"
    "  --no-alpha          fc, fd, bmp: drop the alpha channel\n"
    "  --check             fc: write the \"Fc\" form, which ends in a check byte\n"
    "  --rows on|off|auto  fc: store rows as differences from the row below\n"
    "                      (24-bit only; auto keeps the smaller file)\n"
    "  --chain N           fd: earlier positions tried per match (default 16)\n";

// Exit status 2 means a bad command line; failures to read, convert or write return 1.
int usageError(const std::string& message) {
    std::cerr << "korvex-pic: " << message << "\n" << kUsage;
    return 2;
}

}  // namespace

// Parses the arguments, then reads, converts and writes in that order, stopping at the first
// failure with a message on the error stream.
int main(int argc, char** argv) {
    const std::map<std::string, Format> formats = {{"png", Format::png},
                                                   {"bmp", Format::bmp},
                                                   {"8p", Format::p8},
                                                   {"fc", Format::fc},
                                                   {"fd", Format::fd}};
    WriteOptions options;
    bool formatGiven = false;
    std::filesystem::path input, output;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it, so "-f --check" asks
        // for a format named "--check". At the end of the list it gives an empty string, which
        // each option that calls it rejects.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--help") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "-f" || arg == "--format") {
            auto it = formats.find(value());
            if (it == formats.end()) return usageError("unknown format");
            options.format = it->second;
            formatGiven = true;
        } else if (arg == "--bits") {
            const std::string bits = value();
            // Compared as text first, so std::stoi below sees nothing but these three numbers.
            if (bits != "8" && bits != "24" && bits != "32")
                return usageError("--bits takes 8, 24 or 32");
            options.bmpBits = std::stoi(bits);
        } else if (arg == "--alpha") {
            // --alpha and --no-alpha set the same field, so the last one given wins.
            options.alpha = WriteOptions::Alpha::add;
        } else if (arg == "--no-alpha") {
            options.alpha = WriteOptions::Alpha::drop;
        } else if (arg == "--check") {
            options.fc.checkByte = true;
        } else if (arg == "--rows") {
            const std::string rows = value();
            if (rows == "on")
                options.fc.differenceRows = korvex::pic::DifferenceRows::on;
            else if (rows == "off")
                options.fc.differenceRows = korvex::pic::DifferenceRows::off;
            else if (rows == "auto")
                options.fc.differenceRows = korvex::pic::DifferenceRows::smaller;
            else
                return usageError("--rows takes on, off or auto");
        } else if (arg == "--chain") {
            const std::string n = value();
            if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) {
                return usageError("--chain takes a number");
            }
            options.fd.chainLength = std::stoi(n);
        } else if (!arg.empty() && arg[0] == '-') {
            // Reached after the known options were tried. A path that begins with a dash has to be
            // written with a directory, such as ./-a.png.
            return usageError("unknown option " + arg);
        } else if (input.empty()) {
            // The first argument that is not an option is INPUT and the second OUTPUT; options may
            // stand before, between or after them.
            input = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            return usageError("unexpected argument " + arg);
        }
    }
    if (input.empty() || output.empty()) return usageError("INPUT and OUTPUT are needed");
    // Decided after the loop, because OUTPUT may come before or after -f. The comparison is exact,
    // so out.PNG gives an FC file.
    if (!formatGiven) options.format = output.extension() == ".png" ? Format::png : Format::fc;

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << "korvex-pic: cannot read " << input.string() << "\n";
        return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    const std::optional<korvex::pic::Image> image = korvex::pic::readPicture(bytes, error);
    // readPicture has put the reason in `error`.
    if (!image) {
        std::cerr << "korvex-pic: " << input.string() << ": " << error << "\n";
        return 1;
    }
    const auto file = korvex::pic::writePicture(*image, options, error);
    if (!file) {
        std::cerr << "korvex-pic: " << output.string() << ": " << error << "\n";
        return 1;
    }
    // Opened only after the conversion succeeded, since opening empties an existing file; a
    // refused picture leaves the old output as it was.
    std::ofstream out(output, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file->data()), std::streamsize(file->size()));
    // Also catches a failed open, as writing to a stream that is not open leaves it failed.
    if (!out) {
        std::cerr << "korvex-pic: cannot write " << output.string() << "\n";
        return 1;
    }
    return 0;
}
