#pragma once
// Variables: each variable number 0-511 maps, through a VariableTable, to a
// ValueArray holding one value, a one-dimensional or a two-dimensional array
// of cells. Every task has a table of locals; one table of globals is shared.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "script/cell_pool.h"

namespace korvex {

constexpr std::int32_t kVariableCount = 512;

constexpr bool isVariableNumber(std::int32_t v) { return v >= 0 && v < kVariableCount; }

struct ValueArray {
    // 0: a single value; > 0: one-dimensional with `shape` elements;
    // < 0: two-dimensional, first index length -shape, second `length2`.
    std::int32_t shape = 0;
    std::int32_t length2 = 0;
    // Element entries; null is an element never assigned. Two-dimensional
    // (i, j) is entry i + (-shape) * j.
    std::vector<ValueCell*> cells;

    // An array of the given shape with every entry null. Callers keep the
    // element count within kMaxArrayElements.
    static std::unique_ptr<ValueArray> make(std::int32_t shape, std::int32_t length2);
    // Releases every element and empties the entries.
    void releaseCells(CellPool& pool);
};

// Element count of a shape, or -1 when it exceeds kMaxArrayElements or is
// not a valid shape (a negative second length).
constexpr std::int64_t kMaxArrayElements = 1 << 20;
std::int64_t elementCount(std::int32_t shape, std::int32_t length2);

struct VariableTable {
    std::int32_t count = 0;
    std::array<std::unique_ptr<ValueArray>, kVariableCount> arrays;
    std::array<std::int32_t, kVariableCount> slotOf;

    VariableTable() { slotOf.fill(-1); }

    ValueArray* find(std::int32_t v) const {
        return slotOf[v] >= 0 ? arrays[slotOf[v]].get() : nullptr;
    }
    // Gives variable v (which has no slot yet) a new single value.
    ValueArray* create(std::int32_t v);
    // Releases every array and empties the table.
    void reset(CellPool& pool);
};

// Stores `cell` into an element entry, releasing the entry's old cell when it
// is a different one.
inline void assignEntry(CellPool& pool, ValueCell** entry, ValueCell* cell) {
    if (*entry && *entry != cell) pool.release(*entry);
    *entry = cell;
}

}  // namespace korvex
