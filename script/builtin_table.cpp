#include "script/builtin_table.h"

#include <cassert>
#include <cstdio>

#include "platform/text_encoding.h"
#include "script/errors.h"
#include "script/task.h"

namespace korvex {

void BuiltinTable::set(std::int32_t code, Thunk fn, void* state) {
    Entry& entry = entries_.at(static_cast<std::size_t>(code));
    assert(entry.fn == nullptr && "two subsystems register the same builtin code");
    entry = Entry{fn, state};
}

// A code that no subsystem registered is a runtime error of the calling task,
// reported like a strange instruction at the call's offset.
void BuiltinTable::unknown(ScriptTask& task, std::int32_t code) {
    char text[160];
    std::snprintf(
        text, sizeof text,
        platform::sjis("アドレス%5d : 未定義の組み込み命令「%x」を呼び出しました").c_str(),
        task.object.pc - 5, static_cast<unsigned>(code));
    scriptError(task, platform::sjis("実行時のエラー"), text);
}

}  // namespace korvex
