/*
 * Sizes variable arrays and manages their slots in a VariableTable. Slots are handed out in order
 * of creation, and slotOf leads from a variable number to its slot.
 */
#include "script/variables.h"

namespace korvex {

std::int64_t elementCount(std::int32_t shape, std::int32_t length2) {
    std::int64_t count;
    if (shape == 0) {
        count = 1;
    } else if (shape > 0) {
        count = shape;
    } else {
        if (length2 < 0) return -1;
        // The product of two 32-bit lengths fits in 64 bits, so the limit test below sees the true
        // count.
        count = -std::int64_t{shape} * length2;
    }
    return count <= kMaxArrayElements ? count : -1;
}

std::unique_ptr<ValueArray> ValueArray::make(std::int32_t shape, std::int32_t length2) {
    auto array = std::make_unique<ValueArray>();
    array->shape = shape;
    array->length2 = shape < 0 ? length2 : 0;
    std::int64_t count = elementCount(shape, length2);
    // A refused size leaves the array without cells although its shape is kept.
    array->cells.assign(count > 0 ? static_cast<std::size_t>(count) : 0, nullptr);
    return array;
}

void ValueArray::releaseCells(CellPool& pool) {
    for (ValueCell* cell : cells) {
        if (cell) pool.release(cell);
    }
    cells.clear();
}

ValueArray* VariableTable::create(std::int32_t v) {
    std::int32_t slot = count++;
    arrays[slot] = ValueArray::make(0, 0);
    slotOf[v] = slot;
    return arrays[slot].get();
}

void VariableTable::reset(CellPool& pool) {
    for (std::int32_t i = 0; i < count; ++i) {
        // The array holds plain pointers, so its cells must return to the pool before it is
        // destroyed.
        if (arrays[i]) arrays[i]->releaseCells(pool);
        arrays[i].reset();
    }
    count = 0;
    slotOf.fill(-1);
}

}  // namespace korvex
