// fload on arbitrary file contents: records are read one after another into
// a variable through the builtin's own code path. Nothing may be read outside
// the buffer, and after the variable is released every cell is back in the
// pool.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "platform/platform.h"
#include "script/accessors.h"
#include "script/saved_record.h"
#include "shell/runtime.h"

namespace {

// One runtime for the whole run: making a cell pool costs more than a record.
struct Context {
    std::ostringstream discarded;
    korvex::Runtime runtime{korvex::platform::makeHeadlessPlatform(discarded), "/nonexistent"};
    korvex::ScriptTask task{runtime.engine()};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Context context;
    context.discarded.str({});
    korvex::Engine& engine = context.runtime.engine();
    std::int32_t cellsBefore = engine.cellPool.inUse();
    korvex::MemBuffer buffer(std::vector<std::uint8_t>(data, data + size));
    auto variable = korvex::ValueArray::make(0, 0);
    for (int records = 0; buffer.remaining() > 0 && records < 64; ++records) {
        std::int32_t before = buffer.pos();
        korvex::loadVariable(context.task, buffer, *variable);
        if (buffer.pos() < before || buffer.pos() > buffer.size()) std::abort();
        if (variable->shape == 0 && variable->cells.size() != 1) std::abort();
        // What was loaded saves again.
        korvex::MemBuffer saved;
        korvex::writeSavedRecord(saved, *variable);
        if (buffer.pos() == before) break;
    }
    variable->releaseCells(engine.cellPool);
    if (engine.cellPool.inUse() != cellsBefore) std::abort();
    return 0;
}
