/*
 * Converts whole variables to and from the record layout. Writing walks the cells straight into
 * the buffer. Reading goes through an intermediate SavedRecord that owns its texts, so a record is
 * parsed completely before the first cell is allocated. loadVariable joins that reading half to
 * the cell pool and ends either with the whole record in the variable or with one unassigned
 * element.
 */
#include "script/saved_record.h"

#include <bit>
#include <cstring>

#include "platform/text_encoding.h"
#include "script/engine.h"
#include "script/errors.h"

namespace korvex {
namespace {

// The element count of a shape, or -1 for a negative second length.
std::int64_t recordElementCount(std::int32_t shape, std::int32_t length2) {
    if (shape == 0) return 1;
    if (shape > 0) return shape;
    if (length2 < 0) return -1;
    // The shape is widened to 64 bits before it is negated, because -2^31 has no positive 32-bit
    // counterpart. Shape -3 with length2 4 gives 12.
    return -std::int64_t{shape} * length2;
}

bool readElement(MemBuffer& buffer, SavedElement& element) {
    if (!buffer.readInt32(element.tag)) return false;
    if (recordHasPayload(element.tag)) return buffer.readInt32(element.payload);
    if (element.tag != TypeString) return true;
    std::int32_t length = 0;
    if (!buffer.readInt32(length) || length < 0 || length > buffer.remaining()) return false;
    std::span<const std::uint8_t> bytes = buffer.take(length);
    // An empty span may carry a null pointer, so a length of 0 must not reach strnlen.
    const char* text = reinterpret_cast<const char*>(bytes.data());
    // The text ends at its first zero byte, whatever the length says.
    element.text.assign(text, length > 0 ? strnlen(text, bytes.size()) : 0);
    return true;
}

bool writeElement(MemBuffer& buffer, const ValueCell* cell) {
    if (!cell) return buffer.writeInt32(TypeUnused);
    if (!buffer.writeInt32(cell->type)) return false;
    // Reals are handled before the general payload test, which accepts TypeReal too but would read
    // the union through its integer member.
    if (cell->type == TypeReal)
        return buffer.writeInt32(std::bit_cast<std::int32_t>(cell->value.r));
    if (recordHasPayload(cell->type)) return buffer.writeInt32(cell->value.i);
    if (cell->type != TypeString) return true;
    // The stored length counts the terminator, so "abc" is written as 4 followed by four bytes.
    std::int32_t length = static_cast<std::int32_t>(std::strlen(cell->value.s)) + 1;
    return buffer.writeInt32(length) && buffer.write(cell->value.s, length);
}

// A single value never assigned: what a variable is after an aborted fload.
void makeEmpty(CellPool& pool, ValueArray& array) {
    // The cells must go back to the pool before assign overwrites the pointers to them.
    // releaseCells also clears the list, so calling this on an array already released does no
    // harm.
    array.releaseCells(pool);
    array.shape = 0;
    array.length2 = 0;
    array.cells.assign(1, nullptr);
}

ValueCell* makeCell(Engine& engine, const SavedElement& element) {
    ValueCell* cell = allocCell(engine);
    if (!cell) return nullptr;
    cell->type = element.tag;
    // Tags without a payload, unknown ones included, keep this zero as their value.
    cell->value.i = 0;
    if (element.tag == TypeReal) {
        cell->value.r = std::bit_cast<float>(element.payload);
    } else if (element.tag == TypeString) {
        cell->value.s = newText(element.text);
    } else if (recordHasPayload(element.tag)) {
        cell->value.i = element.payload;
    }
    return cell;
}

}  // namespace

std::optional<SavedRecord> readSavedRecord(MemBuffer& buffer, std::int64_t maxElements) {
    SavedRecord record;
    if (!buffer.readInt32(record.shape)) return std::nullopt;
    // Only a positive shape can be refused here; a negative one passes and is judged by its
    // element count once length2 is known.
    if (record.shape > maxElements) return std::nullopt;
    if (record.shape < 0 && !buffer.readInt32(record.length2)) return std::nullopt;
    std::int64_t count = recordElementCount(record.shape, record.length2);
    // Every element takes at least its 4-byte tag.
    if (count < 0 || count > maxElements || count > buffer.remaining() / 4) return std::nullopt;
    // The count is now bounded by the bytes left, so a short buffer cannot cause a large
    // allocation: 40 remaining bytes admit at most 10 elements.
    record.elements.resize(static_cast<std::size_t>(count));
    for (SavedElement& element : record.elements) {
        if (!readElement(buffer, element)) return std::nullopt;
    }
    return record;
}

bool writeSavedRecord(MemBuffer& buffer, const ValueArray& array) {
    if (!buffer.writeInt32(array.shape)) return false;
    if (array.shape < 0 && !buffer.writeInt32(array.length2)) return false;
    std::int64_t count = recordElementCount(array.shape, array.length2);
    for (std::int64_t i = 0; i < count; ++i) {
        std::size_t at = static_cast<std::size_t>(i);
        // An array with fewer cells than its shape calls for is filled up with unassigned entries,
        // since the reader derives the number of entries from the shape alone.
        if (!writeElement(buffer, at < array.cells.size() ? array.cells[at] : nullptr))
            return false;
    }
    return true;
}

void loadVariable(ScriptTask& task, MemBuffer& buffer, ValueArray& array) {
    Engine& engine = task.engine;
    // The old cells are released before anything is read, which makes them available to the new
    // elements. The previous content is therefore lost even when the record turns out to be
    // broken.
    array.releaseCells(engine.cellPool);
    std::optional<SavedRecord> record = readSavedRecord(buffer, engine.cellPool.capacity());
    if (!record) {
        makeEmpty(engine.cellPool, array);
        scriptWarning(task, "fload",
                      platform::sjis("壊れたデータを読み込もうとしました\n読み込みを中断します"));
        return;
    }
    // New cells are collected outside the array, so that shape, length2 and cells change together
    // once every allocation has succeeded. The null start values let the failure path tell which
    // cells were taken.
    std::vector<ValueCell*> cells(record->elements.size(), nullptr);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = makeCell(engine, record->elements[i]);
        if (!cells[i]) {
            // The pool's warning was shown once; the cells taken go back.
            for (ValueCell* cell : cells) {
                if (cell) engine.cellPool.release(cell);
            }
            makeEmpty(engine.cellPool, array);
            return;
        }
    }
    array.shape = record->shape;
    array.length2 = record->shape < 0 ? record->length2 : 0;
    array.cells = std::move(cells);
}

}  // namespace korvex
