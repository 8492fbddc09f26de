#include "script/cell_pool.h"

namespace korvex {

void CellPool::init(std::int32_t capacity) {
    capacity_ = capacity;
    cells_ = std::make_unique<ValueCell[]>(capacity);
    freeList_ = std::make_unique<std::int32_t[]>(capacity + 1);
    for (std::int32_t i = 0; i < capacity; ++i) {
        freeList_[i] = i;
        cells_[i].type = TypeUnused;
        cells_[i].value.i = 0;
    }
    freeList_[capacity] = -1;
    free_ = capacity;
}

}  // namespace korvex
