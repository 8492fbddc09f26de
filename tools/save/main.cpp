// korvex-save: decodes, encodes and lists save files (see docs/save-files.md).
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_folder.h"
#include "platform/safe_write.h"
#include "script/save_encoding.h"
#include "tools/save/save_listing.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kUsage =
    "usage: korvex-save decode SAVE [-o CONTENT]\n"
    "       korvex-save encode CONTENT [-o SAVE]\n"
    "       korvex-save list FILE [--plain]\n"
    "decode writes a save file's plain content, encode turns plain content\n"
    "into a save file (standard output without -o), and list shows the saved\n"
    "variable records in a save file, or in a plain data file with --plain.\n";

struct Arguments {
    std::string command;
    std::filesystem::path input, output;
    bool plain = false;
};

// Options may stand anywhere; the first other word is the command, the second the input, and a
// third is refused. Combinations are checked after the loop because the command may follow the
// options.
std::optional<Arguments> parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A final -o has no value to take, so it counts as an ordinary word: "decode SAVE -o" is
        // refused as one word too many.
        if (arg == "-o" && i + 1 < argc) {
            args.output = argv[++i];
        } else if (arg == "--plain") {
            args.plain = true;
        } else if (args.command.empty()) {
            args.command = arg;
        } else if (args.input.empty()) {
            args.input = arg;
        } else {
            return std::nullopt;
        }
    }
    bool known = args.command == "decode" || args.command == "encode" || args.command == "list";
    if (!known || args.input.empty()) return std::nullopt;
    // An option that the command would not use is refused rather than silently dropped.
    if (args.plain && args.command != "list") return std::nullopt;
    if (!args.output.empty() && args.command == "list") return std::nullopt;
    return args;
}

// Called only after a failed decode. Every status other than truncated gets the second text, so a
// new status needs its own case here.
const char* garbledReason(korvex::SaveDecodeStatus status) {
    return status == korvex::SaveDecodeStatus::truncated
               ? "the file ends before its 256 lists and trailer"
               : "a list names a position past the content";
}

// Prints the reason itself when it returns nothing, so the caller need not report the failure
// again.
std::optional<Bytes> decoded(const Arguments& args, const Bytes& file) {
    korvex::DecodedSave save = korvex::decodeSave(file);
    if (save.status == korvex::SaveDecodeStatus::ok) return std::move(save.content);
    std::cerr << "korvex-save: " << args.input.string()
              << " is garbled: " << garbledReason(save.status) << "\n";
    return std::nullopt;
}

// The result serves as the exit code of the process. On standard output the bytes go out with no
// newline or message added, so they can be piped on.
int emit(const Arguments& args, const Bytes& bytes) {
    if (args.output.empty()) {
        std::cout.write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()));
        return std::cout ? 0 : 1;
    }
    if (korvex::platform::writeFileSafely(args.output, bytes)) return 0;
    std::cerr << "korvex-save: cannot write " << args.output.string() << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Help counts only as the sole argument and exits with 0; a bad command line gets the same
    // text on standard error and exits with 2.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kUsage;
        return 0;
    }
    std::optional<Arguments> args = parse(argc, argv);
    if (!args) {
        std::cerr << kUsage;
        return 2;
    }
    std::optional<Bytes> file = korvex::platform::readWholeFile(args->input);
    if (!file) {
        std::cerr << "korvex-save: cannot read " << args->input.string() << "\n";
        return 1;
    }
    if (args->command == "encode") {
        // Encode takes the file as it is, so it branches off before any decoding. A content of
        // exactly kSaveContentLimit bytes is already refused.
        if (file->size() >= korvex::kSaveContentLimit) {
            std::cerr << "korvex-save: contents of 16 MiB or more cannot be saved\n";
            return 1;
        }
        return emit(*args, korvex::encodeSave(*file));
    }
    // The parser allows --plain with list only, so the decode command always passes through the
    // decoder here.
    std::optional<Bytes> content = args->plain ? file : decoded(*args, *file);
    if (!content) return 1;
    if (args->command == "decode") return emit(*args, *content);
    korvex::tools::RecordListing listing = korvex::tools::listRecords(*content);
    // Printed even when the listing stopped early; the exit code is then 1.
    std::cout << listing.text;
    return listing.complete ? 0 : 1;
}
