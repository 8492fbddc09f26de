/*
 * Walks through a block of saved records and writes a heading line for each, followed by one line
 * per element. The loop in listRecords reads from a buffer whose position moves along the content,
 * while the small helpers turn shape, index and value into text. Data that cannot be read as a
 * record ends the walk, and the text gathered so far is returned with a final line giving the
 * place.
 */
#include "tools/save/save_listing.h"

#include <bit>
#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/text_encoding.h"
#include "script/cell_pool.h"
#include "script/saved_record.h"

namespace korvex::tools {
namespace {

// A string literal in UTF-8 with quotes, backslashes and control bytes escaped.
std::string quoted(const std::string& sjis) {
    std::string out = "\"";
    // Conversion comes before escaping: the second byte of a Shift-JIS character can equal a
    // backslash, while in UTF-8 a byte below 0x80 is always a character of its own.
    for (char c : platform::sjisToUtf8(sjis)) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes in
        // the test below.
        unsigned char b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", b);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string realText(std::int32_t bits) {
    char text[64];
    // The payload holds the bits of a float: 0x3F800000 prints as 1. Nine significant digits are
    // enough to tell any two floats apart.
    std::snprintf(text, sizeof text, "%.9g", double{std::bit_cast<float>(bits)});
    return text;
}

std::string elementText(const SavedElement& e) {
    switch (e.tag) {
        case TypeUnused: return "empty";
        case TypeVoid: return "void";
        case TypeInt: return "int " + std::to_string(e.payload);
        case TypeReal: return "real " + realText(e.payload);
        case TypeString: return "string " + quoted(e.text);
        case TypeVarRef: return "var " + std::to_string(e.payload);
        case TypeReserved: return "reserved";
        case TypeLabel: return "label " + std::to_string(e.payload);
        case TypeConstString: return "conststring";
        case TypeOffset: return "offset " + std::to_string(e.payload);
        default: return "tag " + std::to_string(e.tag);
    }
}

// "[i]" for one dimension, "[i,j]" for two (entry i + columns * j).
std::string indexText(const SavedRecord& record, std::size_t entry) {
    if (record.shape >= 0) return "[" + std::to_string(entry) + "]";
    // A negative shape holds the column count: with shape -4, entry 6 becomes [2,1]. Widening
    // before the negation keeps the lowest 32-bit value from overflowing.
    std::size_t columns = static_cast<std::size_t>(-std::int64_t{record.shape});
    return "[" + std::to_string(entry % columns) + "," + std::to_string(entry / columns) + "]";
}

std::string shapeText(const SavedRecord& record) {
    if (record.shape == 0) return "single value";
    if (record.shape > 0) return "array " + std::to_string(record.shape);
    return "array " + std::to_string(-std::int64_t{record.shape}) + " x " +
           std::to_string(record.length2);
}

}  // namespace

RecordListing listRecords(std::span<const std::uint8_t> content) {
    MemBuffer buffer(std::vector<std::uint8_t>(content.begin(), content.end()));
    std::ostringstream out;
    // Empty content gives an empty text and counts as complete. The loop relies on each successful
    // read moving the position on.
    while (buffer.remaining() > 0) {
        // Taken before the read, so that the heading and the failure line both name the record's
        // first byte; the bytes left are counted from there too.
        std::int32_t start = buffer.pos();
        std::optional<SavedRecord> record = readSavedRecord(buffer, CellPool::kStartCapacity);
        if (!record) {
            out << "at " << start << ": not a record (" << content.size() - start
                << " bytes left)\n";
            return {out.str(), false};
        }
        out << "record at " << start << ": " << shapeText(*record) << "\n";
        for (std::size_t i = 0; i < record->elements.size(); ++i) {
            out << "  " << indexText(*record, i) << " " << elementText(record->elements[i]) << "\n";
        }
    }
    return {out.str(), true};
}

}  // namespace korvex::tools
