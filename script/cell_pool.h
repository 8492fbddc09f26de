#pragma once
// CellPool: the one pool every ValueCell comes from, with an O(1) free list.
// The free list runs 0, 1, 2, ... after init; released cells are handed out
// again last-in first-out.
#include <cstdint>
#include <memory>

#include "script/value_cell.h"

namespace korvex {

class CellPool {
public:
    static constexpr std::int32_t kStartCapacity = 32768;

    CellPool() = default;
    CellPool(const CellPool&) = delete;
    CellPool& operator=(const CellPool&) = delete;

    // Makes `capacity` free cells, all tagged TypeUnused; frees earlier arrays.
    void init(std::int32_t capacity);

    // The head of the free list with its old contents, or null when the pool
    // is exhausted. Callers report exhaustion (see allocCell in engine.h).
    ValueCell* take() {
        std::int32_t idx = freeList_[0];
        if (idx < 0) return nullptr;
        freeList_[0] = freeList_[idx + 1];
        --free_;
        return &cells_[idx];
    }

    // Frees a string payload and puts the cell back on the free list; the tag
    // is left as it was.
    void release(ValueCell* cell) {
        if (cell->type == TypeString) freeText(cell->value.s);
        std::int32_t idx = static_cast<std::int32_t>(cell - cells_.get());
        freeList_[idx + 1] = freeList_[0];
        freeList_[0] = idx;
        ++free_;
    }

    std::int32_t capacity() const { return capacity_; }
    bool hasFree() const { return free_ > 0; }
    // True when `count` cells could be taken one after another.
    bool hasFree(std::int32_t count) const { return free_ >= count; }
    // Cells not on the free list.
    std::int32_t inUse() const { return capacity_ - free_; }
    bool owns(const ValueCell* cell) const {
        return cells_ && cell >= cells_.get() && cell < cells_.get() + capacity_;
    }

private:
    std::int32_t capacity_ = 0;
    std::int32_t free_ = 0;  // cells on the free list
    std::unique_ptr<ValueCell[]> cells_;
    // Entry 0: first free cell or -1; entry i + 1: the free cell after cell i.
    std::unique_ptr<std::int32_t[]> freeList_;
};

}  // namespace korvex
