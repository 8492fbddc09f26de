/*
 * Parsing runs in two passes: tokens() flattens the arguments into one list, splitting those that
 * hold quotes, and parseCommandLine() walks that list by index so that an option can consume the
 * token after it. The small parse helpers only answer whether a text is acceptable; the caller
 * turns a refusal into the message in line.error. The first unusable option ends the walk, and
 * fields set before it stay filled, so error has to be looked at before the other fields are used.
 */
#include "shell/command_line.h"

#include <charconv>

namespace korvex {

// Nothing ties this text to the parser: a new branch in parseCommandLine() needs its own lines
// here, and the defaults quoted repeat the initialisers of CommandLine.
const char* const kUsage =
    "usage: korvex [options] [GAMEDIR]\n"
    "Plays the game whose program folder is GAMEDIR (default: the current folder).\n"
    "\n"
    "  -cdNAME, -cd NAME    the file that identifies the game disc (default save\\b.txt)\n"
    "  --disc DIR           the game disc's root (its game folder is DIR/Halvoran)\n"
    "  --headless           no window and no audio; boxes and titles go to stderr\n"
    "  --max-turns N        end the run after N main-loop turns (exit status 3)\n"
    "  --final-screenshot FILE.png\n"
    "                       write the screen as last shown when the run ends\n"
    "  --dump-frames DIR    write every picture shown as DIR/frame-NNNNN.png\n"
    "  --show-frame-rate    start with the statistics overlay switched on\n"
    "  --audio-dump FILE.wav\n"
    "                       write everything that sounds as a WAVE file on the game clock\n"
    "  --random-input SEED  play with random keys, mouse and typing from this seed\n"
    "  --menu ID[,ID...]    issue these menu commands after the first turn, in order;\n"
    "                       dialogs are answered with their default buttons\n"
    "  --register GAMEDIR [--inst-mode N]\n"
    "                       write the game's registry key as its installer would\n"
    "                       (InstMode N, default 3; InstPath the folder) and end\n"
    "  --unregister         remove the game's registry key and end\n"
    "  --help               show this text\n"
    "  --version            show the version\n";

namespace {

constexpr std::size_t kDiscProbeLimit = 10;
// Counted in bytes, not characters, and applied with substr, which leaves shorter text whole.
constexpr std::size_t kTokenLimit = 259;

// The game's own tokenising of one argument: bytes up to 0x20 outside
// quotes separate tokens, a double quote toggles quoting and is dropped.
std::vector<std::string> gameTokens(const std::string& arg) {
    // Without a quote, blanks do not split: My Games passed as one argument stays one token. An
    // empty argument gives one empty token.
    if (arg.find('"') == std::string::npos) return {arg.substr(0, kTokenLimit)};
    std::vector<std::string> tokens;
    std::string token;
    // inToken tells an empty token from none: a pair of quotes alone yields one empty string, a
    // run of blanks yields nothing. Quotes may also sit inside a token, so a "b c"d gives the two
    // tokens a and b cd.
    bool quoted = false, inToken = false;
    // The cast in the blank test matters where char is signed: bytes from 0x80 up would otherwise
    // compare as negative and split a token inside double-byte text.
    for (char c : arg) {
        if (c == '"') {
            quoted = !quoted;
            inToken = true;
        } else if (static_cast<unsigned char>(c) <= 0x20 && !quoted) {
            if (inToken) tokens.push_back(token.substr(0, kTokenLimit));
            token.clear();
            inToken = false;
        } else {
            token += c;
            inToken = true;
        }
    }
    if (inToken) tokens.push_back(token.substr(0, kTokenLimit));
    return tokens;
}

// Our options first; the game's tokens are split as its system splits them.
std::vector<std::string> tokens(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const std::string& arg : args) {
        // rfind from position 0 is a prefix test. Only the option word itself skips the quote
        // handling and the length limit; its value is a separate argument and goes through
        // gameTokens() like any other.
        if (arg.rfind("--", 0) == 0) {
            out.push_back(arg);
        } else {
            for (std::string& t : gameTokens(arg))
                out.push_back(std::move(t));
        }
    }
    return out;
}

bool parseDigit(const std::string& text, int& out) {
    // out is written only on success, so a refused digit leaves the default mode in place.
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return false;
    out = text[0] - '0';
    return true;
}

bool parseCount(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    // ec catches empty text and overflow, p == end refuses a tail as in 12x, and the last test
    // refuses zero and negatives. By then out may already hold the refused number, so it counts
    // only when the answer is true.
    return ec == std::errc() && p == end && out > 0;
}

// A seed: decimal digits that fit 64 bits.
bool parseSeed(const std::string& text, std::uint64_t& out) {
    // The unsigned target makes from_chars refuse a minus sign. Zero is a valid seed here, unlike
    // in parseCount().
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}

// Comma-separated command identifiers, each a positive number.
bool parseMenuIds(const std::string& text, std::vector<std::int32_t>& out) {
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        // With no further comma the count is npos, which takes the rest. For 40053,40055 the first
        // comma is at 5, so the parts are 5 characters from 0 and everything from 6. An empty
        // part, as after a trailing comma, fails in parseCount().
        std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
        long id = 0;
        if (!parseCount(part, id) || id > 0xFFFF) return false;
        out.push_back(static_cast<std::int32_t>(id));
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    std::vector<std::string> args = tokens(arguments);
    // Needed because instMode already holds a default, which cannot show whether the option was
    // given.
    bool instModeGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--max-turns") {
            // The bounds test must come first: it keeps args[i + 1] from being read when the
            // option is the last token.
            if (i + 1 >= args.size() || !parseCount(args[i + 1], line.maxTurns)) {
                line.error = "--max-turns needs a positive number";
                return line;
            }
            ++i;
        } else if (arg == "--final-screenshot" || arg == "--dump-frames" || arg == "--audio-dump") {
            // Only a missing or empty value is refused; a token that begins with dashes is taken
            // as the name.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                line.error = arg + " needs a file or folder name";
                return line;
            }
            std::filesystem::path& target = arg == "--dump-frames"  ? line.dumpFrames
                                            : arg == "--audio-dump" ? line.audioDump
                                                                    : line.finalScreenshot;
            target = args[++i];
        } else if (arg == "--random-input") {
            std::uint64_t seed = 0;
            if (i + 1 >= args.size() || !parseSeed(args[i + 1], seed)) {
                line.error = "--random-input needs a number (the seed)";
                return line;
            }
            // The optional is filled only after a good parse, so its presence, not its value, says
            // that the option was given, even for seed 0.
            line.randomInput = seed;
            ++i;
        } else if (arg == "--menu") {
            if (i + 1 >= args.size() || !parseMenuIds(args[i + 1], line.menuCommands)) {
                line.error = "--menu needs command numbers separated by commas";
                return line;
            }
            ++i;
        } else if (arg == "--disc" || arg == "--register") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                line.error = arg + " needs a folder";
                return line;
            }
            (arg == "--disc" ? line.discRoot : line.registerFolder) = args[++i];
        } else if (arg == "--inst-mode") {
            if (i + 1 >= args.size() || !parseDigit(args[i + 1], line.instMode)) {
                line.error = "--inst-mode needs one digit";
                return line;
            }
            instModeGiven = true;
            ++i;
        } else if (arg == "--unregister") {
            line.unregister = true;
        } else if (arg == "--show-frame-rate") {
            line.showFrameRate = true;
        } else if (arg == "--help") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg.rfind("--", 0) == 0) {
            // The prefix tests run from narrow to wide after the exact names: two dashes, then
            // -cd, then a single dash. The single-dash test would also match the other two, so it
            // has to stay last.
            line.error = "unknown option " + arg;
            return line;
        } else if (arg.rfind("-cd", 0) == 0) {
            // -cdx.txt gives x.txt directly, while a bare -cd takes the next token. The default
            // save\b.txt just fits the limit of 10 bytes; save\data.txt would be cut to save\data.
            // with its dot.
            std::string name = arg.substr(3);
            if (name.empty() && i + 1 < args.size()) name = args[++i];
            line.discProbe = name.substr(0, kDiscProbeLimit);
        } else if (arg.rfind("-", 0) == 0) {
            // The game's other single-dash options are ignored.
        } else {
            line.gameFolder = arg;
        }
    }
    // Checked after the loop because the options may come in either order.
    if (instModeGiven && !line.registerFolder) {
        line.error = "--inst-mode goes with --register";
    } else if (line.registerFolder && line.unregister) {
        line.error = "--register and --unregister exclude each other";
    }
    return line;
}

}  // namespace korvex
