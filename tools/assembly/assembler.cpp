/*
 * Turns script source into object bytes in one pass over the lines, followed by a patching step.
 * Each line is cut into tokens, a leading label is recorded at the current output offset, and the
 * statement after it appends its bytes. Operands that depend on a later offset are written as four
 * zero bytes and noted down; once all lines are read, pushed strings are appended and these
 * operands filled in. Errors are collected with their line numbers instead of ending the run, so
 * the bytes are meaningful only when there are none.
 */
#include "tools/assembly/assembler.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "platform/text_encoding.h"
#include "script/builtin_catalog.h"
#include "script/opcodes.h"

namespace korvex::assembly {
namespace {

// The kind is settled while cutting the line, by the first character or by whether the text parses
// as a number; what a word means is left to the statement.
enum class TokenKind { word, number, labelRef, varRef, string };

// The leading @ or $ is dropped from `text`. A string token has an empty `text`, so number parsing
// rejects it.
struct Token {
    TokenKind kind;
    std::string text;                 // word, number or label name
    std::vector<std::uint8_t> bytes;  // assembled string record body
};

bool isIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// Commas count as spaces, so operands may be separated by either. The carriage return is included
// because lines are split at \n alone, which lets files with CRLF endings work.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }

// Reads decimal or 0x numbers with an optional sign: `-0x10` gives -16. The whole text must be
// used up, so `12a`, `--5` and a bare `0x` give nothing.
std::optional<std::int64_t> parseInteger(std::string_view text) {
    bool negative = !text.empty() && text[0] == '-';
    if (negative || (!text.empty() && text[0] == '+')) text.remove_prefix(1);
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint64_t value = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    // The magnitude may use all 32 bits, so unsigned values such as 0xFFFFFFFF and raw float bits
    // are accepted. The wider return type keeps them apart from negative numbers.
    if (value > 0xFFFFFFFFull) return std::nullopt;
    return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}

std::optional<float> parseReal(std::string_view text) {
    if (text == "inf" || text == "+inf") return INFINITY;
    if (text == "-inf") return -INFINITY;
    // Requiring a point or an exponent keeps whole numbers and words such as `nan`, which strtof
    // would take, from being read as reals.
    if (text.find_first_of(".eE") == std::string_view::npos || text.find("0x") != text.npos) {
        return std::nullopt;
    }
    // strtof needs a closing zero, which a string_view does not promise.
    std::string copy(text);
    char* end = nullptr;
    float value = std::strtof(copy.c_str(), &end);
    // Rejects trailing characters, and also words such as `record` that pass the test for an `e`
    // but contain no number.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

// Writes the low 32 bits, low byte first: -2 becomes FE FF FF FF. 0xFFFFFFFF and -1 give the same
// bytes.
void appendInt32(std::vector<std::uint8_t>& out, std::int64_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Holds the state of a single run. Offsets are taken from the size of `out_`, so the order in
// which the methods append bytes is the layout of the object file.
class Assembler {
public:
    Assembly run(std::string_view source);

private:
    // A label operand still to be filled in. The place is an offset and not a pointer because
    // `out_` moves as it grows; the line is kept because an unknown label is noticed after the
    // last line has been read.
    struct Fixup {
        std::size_t at;
        std::string label;
        int line;
    };
    // A string pushed by value, and where its four-byte operand waits for the record's offset.
    struct PooledString {
        std::size_t operandAt;
        std::vector<std::uint8_t> body;
    };

    // Records the message and nothing more; the caller decides whether to return or carry on.
    void error(const std::string& message) {
        errors_.push_back("line " + std::to_string(line_) + ": " + message);
    }
    void assembleLine(std::string_view text);
    std::optional<std::vector<Token>> tokenize(std::string_view text);
    std::optional<std::vector<std::uint8_t>> parseString(std::string_view text, std::size_t& i);
    bool parseDirective(std::string_view inside, std::vector<std::uint8_t>& out);
    void statement(const std::vector<Token>& tokens);
    void pushOperand(const std::vector<Token>& tokens, std::size_t& i);
    void labelOperand(const Token& token);
    void pushArguments(const std::vector<Token>& tokens, std::size_t from);

    std::vector<std::uint8_t> out_;
    std::map<std::string, std::int32_t> labels_;
    std::vector<Fixup> fixups_;
    std::vector<PooledString> pool_;
    std::vector<std::string> errors_;
    // Counted from 1; raised before each line is handled, blank lines included.
    int line_ = 0;
};

Assembly Assembler::run(std::string_view source) {
    std::size_t start = 0;
    // The comparison includes the end, so text after the last newline is handled and an empty
    // source counts as one empty line. `start` then passes the size and ends the loop.
    while (start <= source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        ++line_;
        assembleLine(source.substr(start, end - start));
        start = end + 1;
    }
    // Strings pushed by value are placed after the code, in order of use.
    for (const PooledString& s : pool_) {
        // The offset is that of the length field in front of the text, so it is taken before
        // anything is appended. After `push "ab"` and one call the code is 10 bytes, the operand
        // becomes 10, and 2, 'a', 'b' follow. Equal strings are not shared.
        auto offset = static_cast<std::uint32_t>(out_.size());
        std::memcpy(&out_[s.operandAt], &offset, 4);
        appendInt32(out_, static_cast<std::int64_t>(s.body.size()));
        out_.insert(out_.end(), s.body.begin(), s.body.end());
    }
    // Done after the last line so that labels may be used before they are defined. The strings
    // added above lie behind the code and shift no label.
    for (const Fixup& f : fixups_) {
        auto it = labels_.find(f.label);
        if (it == labels_.end()) {
            errors_.push_back("line " + std::to_string(f.line) + ": unknown label " + f.label);
            continue;
        }
        auto offset = static_cast<std::uint32_t>(it->second);
        std::memcpy(&out_[f.at], &offset, 4);
    }
    return Assembly{std::move(out_), std::move(errors_)};
}

void Assembler::assembleLine(std::string_view text) {
    std::optional<std::vector<Token>> tokens = tokenize(text);
    // A failed tokenize has already reported its error; an empty list is a blank line or a
    // comment.
    if (!tokens || tokens->empty()) return;
    std::size_t first = 0;
    const Token& head = (*tokens)[0];
    // The colon must end the first token, so a space is needed before a statement on the same
    // line. `12:` is no number and gets here as a bad label name.
    if (head.kind == TokenKind::word && head.text.size() > 1 && head.text.back() == ':') {
        std::string name = head.text.substr(0, head.text.size() - 1);
        if (!isIdentifierStart(name[0])) {
            error("bad label name " + name);
        } else if (!labels_.emplace(name, static_cast<std::int32_t>(out_.size())).second) {
            // emplace keeps the first definition, and later references use that one.
            error("label defined twice: " + name);
        }
        first = 1;
    }
    if (first < tokens->size()) {
        // Runs even after a label error, so that mistakes in the statement are reported too.
        statement(std::vector<Token>(tokens->begin() + first, tokens->end()));
    }
}

// Returns nothing when a string is malformed, with the error already recorded; the rest of that
// line is then ignored.
std::optional<std::vector<Token>> Assembler::tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == ';') {
            // A semicolon inside a string does not get here, because parseString consumes the
            // whole literal.
            break;
        } else if (c == '"') {
            // Moves `i` past the closing quote on success.
            std::optional<std::vector<std::uint8_t>> bytes = parseString(text, i);
            if (!bytes) return std::nullopt;
            tokens.push_back({TokenKind::string, {}, std::move(*bytes)});
        } else {
            // The character at `i` is no space, semicolon or quote, so the loop takes at least one
            // and `word[0]` exists.
            std::size_t start = i;
            while (i < text.size() && !isSpace(text[i]) && text[i] != ';' && text[i] != '"')
                ++i;
            std::string word(text.substr(start, i - start));
            if (word[0] == '@') {
                tokens.push_back({TokenKind::labelRef, word.substr(1), {}});
            } else if (word[0] == '$') {
                tokens.push_back({TokenKind::varRef, word.substr(1), {}});
            } else if (parseInteger(word) || parseReal(word)) {
                tokens.push_back({TokenKind::number, word, {}});
            } else {
                tokens.push_back({TokenKind::word, word, {}});
            }
        }
    }
    return tokens;
}

// A string literal: UTF-8 text stored as Shift-JIS, with the escapes \\ \" \n
// (backslash and n, the engine's line break) \{ and \xNN, and directives in
// braces; "{{" is a brace.
std::optional<std::vector<std::uint8_t>> Assembler::parseString(std::string_view text,
                                                                std::size_t& i) {
    // `out` holds finished bytes and `plain` the UTF-8 text not yet converted. Anything that
    // writes to `out` directly must flush first, or it would land ahead of the text before it.
    std::vector<std::uint8_t> out;
    std::string plain;
    auto flush = [&]() -> bool {
        if (plain.empty()) return true;
        std::optional<std::string> sjis = platform::utf8ToSjis(plain);
        if (!sjis) {
            error("text cannot be written in Shift-JIS: " + plain);
            return false;
        }
        out.insert(out.end(), sjis->begin(), sjis->end());
        plain.clear();
        return true;
    };
    ++i;  // opening quote
    while (i < text.size() && text[i] != '"') {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char e = text[i + 1];
            if (e == 'x' && i + 3 < text.size()) {
                // Prefixing 0x lets parseInteger check the two digits. The byte skips the
                // conversion, so values that are not valid text alone, such as a lone 0x81, can be
                // stored.
                std::optional<std::int64_t> byte =
                    parseInteger("0x" + std::string(text.substr(i + 2, 2)));
                if (!byte) {
                    error("bad \\x escape");
                    return std::nullopt;
                }
                if (!flush()) return std::nullopt;
                out.push_back(static_cast<std::uint8_t>(*byte));
                i += 4;
                continue;
            }
            if (e == 'n') {
                // Stored as two characters, a backslash and an n. Writing `\\n` therefore gives
                // the same bytes as `\n`.
                plain += "\\n";
            } else if (e == '\\' || e == '"' || e == '{') {
                plain += e;
            } else {
                error(std::string("unknown escape \\") + e);
                return std::nullopt;
            }
            i += 2;
        } else if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            // Tested before the single brace, which would otherwise start a directive here.
            plain += '{';
            i += 2;
        } else if (c == '{') {
            // A directive runs to the next closing brace, so directives cannot nest.
            std::size_t close = text.find('}', i);
            if (close == std::string_view::npos) {
                error("unclosed directive");
                return std::nullopt;
            }
            if (!flush() || !parseDirective(text.substr(i + 1, close - i - 1), out)) {
                return std::nullopt;
            }
            i = close + 1;
        } else {
            // Characters of several bytes arrive here one byte at a time and are converted
            // together by flush.
            plain += c;
            ++i;
        }
    }
    if (i >= text.size()) {
        error("unclosed string");
        return std::nullopt;
    }
    ++i;  // closing quote
    if (!flush()) return std::nullopt;
    return out;
}

// {$N}, {$N w=W m=M r=R}, {pop}, {pop w=W m=M r=R}
bool Assembler::parseDirective(std::string_view inside, std::vector<std::uint8_t>& out) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < inside.size()) {
        while (i < inside.size() && inside[i] == ' ')
            ++i;
        std::size_t start = i;
        while (i < inside.size() && inside[i] != ' ')
            ++i;
        if (i > start) words.emplace_back(inside.substr(start, i - start));
    }
    if (words.empty()) {
        error("empty directive");
        return false;
    }
    // Stays empty for `pop`; the code below uses this to tell the two forms apart.
    std::optional<std::int64_t> variable;
    if (words[0] == "pop") {
    } else if (words[0][0] == '$' && (variable = parseInteger(words[0].substr(1))) &&
               *variable >= 0 && *variable <= 9999) {
    } else {
        // Variable numbers stop at 9999 because they are stored as four decimal digits.
        error("bad directive {" + std::string(inside) + "}");
        return false;
    }
    std::optional<std::int64_t> width, mode, reserved;
    for (std::size_t w = 1; w < words.size(); ++w) {
        const std::string& word = words[w];
        std::optional<std::int64_t> value;
        // A field is one letter, an equals sign and an integer. When a letter is repeated the last
        // value counts.
        if (word.size() > 2 && word[1] == '=') value = parseInteger(word.substr(2));
        if (!value) {
            error("bad directive field " + word);
            return false;
        }
        switch (word[0]) {
            case 'w': width = value; break;
            case 'm': mode = value; break;
            case 'r': reserved = value; break;
            default: error("bad directive field " + word); return false;
        }
    }
    // Tests whether a field was given, not its value: `{pop w=0}` still takes the padded form.
    bool padded = width || mode || reserved;
    if (variable) {
        out.push_back(padded ? DirVariablePadded : DirVariable);
    } else {
        out.push_back(padded ? DirPoppedPadded : DirPopped);
    }
    if (padded) {
        // The stored order is fixed whatever order the source used, and fields not given become 0.
        appendInt32(out, width.value_or(0));
        appendInt32(out, reserved.value_or(0));
        appendInt32(out, mode.value_or(0));
    }
    if (variable) {
        // Four digits and the closing zero of snprintf, which is not copied: 12 becomes 0012.
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(*variable));
        out.insert(out.end(), digits, digits + 4);
    }
    return true;
}

// Writes the four bytes of a label operand, so the opcode must already be in `out_`. `@` followed
// by a number is taken as an offset as it stands; a name gets zeros and a fixup.
void Assembler::labelOperand(const Token& token) {
    if (std::optional<std::int64_t> offset = parseInteger(token.text)) {
        appendInt32(out_, *offset);
        return;
    }
    fixups_.push_back({out_.size(), token.text, line_});
    appendInt32(out_, 0);
}

// One pushed value: integer, real, "string", @label, $variable, void or
// "real BITS".
void Assembler::pushOperand(const std::vector<Token>& tokens, std::size_t& i) {
    // Moves `i` past what it uses: one token, or two for `real BITS`.
    const Token& t = tokens[i++];
    switch (t.kind) {
        case TokenKind::number:
            if (std::optional<std::int64_t> n = parseInteger(t.text)) {
                // The upper side needs no test, since parseInteger stops at 0xFFFFFFFF; values
                // above INT32_MAX keep their bits, so 0xFFFFFFFF pushes the same as -1.
                if (*n < INT32_MIN) error("integer out of range: " + t.text);
                out_.push_back(OpPushInt);
                appendInt32(out_, *n);
            } else {
                // The token was classed as a number and is no integer, so parseReal must succeed.
                float r = *parseReal(t.text);
                std::uint32_t bits;
                // Copies the bit pattern, which keeps the sign of -0.0; 2.5 becomes 0x40200000.
                std::memcpy(&bits, &r, 4);
                out_.push_back(OpPushReal);
                appendInt32(out_, bits);
            }
            return;
        case TokenKind::string:
            out_.push_back(OpPushString);
            // Noted after the opcode, so the offset is that of the four zero bytes that follow.
            pool_.push_back({out_.size(), t.bytes});
            appendInt32(out_, 0);
            return;
        case TokenKind::labelRef:
            out_.push_back(OpPushLabel);
            labelOperand(t);
            return;
        case TokenKind::varRef:
            if (std::optional<std::int64_t> v = parseInteger(t.text)) {
                out_.push_back(OpPushVarRef);
                appendInt32(out_, *v);
            } else {
                error("bad variable number $" + t.text);
            }
            return;
        case TokenKind::word:
            if (t.text == "void") {
                out_.push_back(OpPushVoid);
                return;
            }
            if (t.text == "real" && i < tokens.size()) {
                // Takes the float's bits as written, which allows NaN payloads that decimal text
                // cannot express. If they do not parse, the token is skipped and `real` is
                // reported as a bad value.
                std::optional<std::int64_t> bits = parseInteger(tokens[i].text);
                ++i;
                if (bits) {
                    out_.push_back(OpPushReal);
                    appendInt32(out_, *bits);
                    return;
                }
            }
            error("bad value " + t.text);
            return;
    }
}

void Assembler::pushArguments(const std::vector<Token>& tokens, std::size_t from) {
    // No step in the loop header, because pushOperand advances `i`.
    for (std::size_t i = from; i < tokens.size();)
        pushOperand(tokens, i);
}

void Assembler::statement(const std::vector<Token>& tokens) {
    const Token& head = tokens[0];
    if (head.kind != TokenKind::word) {
        error("expected an instruction");
        return;
    }
    const std::string& op = head.text;
    // The opcode follows from the position in the table, so the order of kOperators is part of the
    // object format.
    for (std::size_t n = 0; n < std::size(kOperators); ++n) {
        if (!kOperators[n].mnemonic.empty() && op == kOperators[n].mnemonic) {
            if (tokens.size() > 1) error(op + " takes no operands");
            out_.push_back(static_cast<std::uint8_t>(OpFirstOperator + n));
            return;
        }
    }
    if (op == "push") {
        std::size_t i = 1;
        if (tokens.size() < 2) return error("push needs a value");
        pushOperand(tokens, i);
        // `push real 0x7fc00001` uses up its three tokens, while `push 1 2` leaves one over and is
        // an error.
        if (i != tokens.size()) error("push takes one value");
    } else if (op == "pushs") {
        if (tokens.size() != 2 || tokens[1].kind != TokenKind::labelRef) {
            return error("pushs needs one @record");
        }
        // Refers to a record the source places itself, whereas `push "..."` has its record placed
        // after the code.
        out_.push_back(OpPushString);
        labelOperand(tokens[1]);
    } else if (op == "call") {
        if (tokens.size() < 2) return error("call needs a builtin");
        // A builtin's name is tried first, then a number, so `call 0x305` works for codes without
        // a name.
        std::optional<std::int32_t> code = builtinCode(tokens[1].text);
        if (!code) {
            if (std::optional<std::int64_t> n = parseInteger(tokens[1].text))
                code = static_cast<std::int32_t>(*n);
        }
        if (!code) return error("unknown builtin " + tokens[1].text);
        // Arguments go out before the call, from left to right: `call print -2 0` emits push -2,
        // push 0, then the call with its code.
        pushArguments(tokens, 2);
        out_.push_back(OpCallBuiltin);
        appendInt32(out_, *code);
    } else if (op == "gosub") {
        if (tokens.size() < 2 || tokens[1].kind != TokenKind::labelRef) {
            return error("gosub needs an @label");
        }
        // As with `call`, the arguments are pushed first although the label is written in front of
        // them.
        pushArguments(tokens, 2);
        out_.push_back(OpCallSub);
        labelOperand(tokens[1]);
    } else if (op == "record") {
        if (tokens.size() != 2 || tokens[1].kind != TokenKind::string) {
            return error("record needs one string");
        }
        // The length comes first and no closing zero is added; a source that wants one writes
        // `\x00`.
        appendInt32(out_, static_cast<std::int64_t>(tokens[1].bytes.size()));
        out_.insert(out_.end(), tokens[1].bytes.begin(), tokens[1].bytes.end());
    } else if (op == ".byte") {
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            std::optional<std::int64_t> b = parseInteger(tokens[i].text);
            // Stops at the first bad value; the bytes before it stay in the output.
            if (!b || *b < 0 || *b > 255) return error("bad byte " + tokens[i].text);
            out_.push_back(static_cast<std::uint8_t>(*b));
        }
    } else if (op == ".int32") {
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            if (tokens[i].kind == TokenKind::labelRef) {
                // Lets tables hold label offsets, filled in later like any other label operand.
                labelOperand(tokens[i]);
            } else if (std::optional<std::int64_t> n = parseInteger(tokens[i].text)) {
                appendInt32(out_, *n);
            } else {
                return error("bad value " + tokens[i].text);
            }
        }
    } else {
        error("unknown instruction " + op);
    }
}

}  // namespace

// Uses a fresh object for each source, because run adds to the members and moves the results out
// of them.
Assembly assemble(std::string_view source) { return Assembler().run(source); }

}  // namespace korvex::assembly
