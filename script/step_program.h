#pragma once
// Step programs: a step's instructions decoded once, from the offset the
// step starts at up to the builtin or subroutine call that ends it, into
// operations with their operands read and checked, and with the runs of
// script/fused_instructions.h fused where the bytes hold one. The
// interpreter runs steps from them; its plain loop over the bytes is the
// reference they are tested against.
#include <cstdint>
#include <memory>
#include <vector>

namespace korvex {

struct ScriptTask;
class BuiltinTable;

struct StepOp {
    // Runs the operation and answers how many operations to advance by (a
    // fused one that ran skips the plain ones behind it), or one of the
    // answers below.
    using Run = std::int32_t (*)(ScriptTask& task, const StepOp& op);
    Run run = nullptr;
    std::int32_t at = 0;  // offset of its (first) instruction
    std::int32_t a = 0, b = 0, c = 0;
    std::uint8_t sourceA = 0, sourceB = 0;  // fused: the push opcode of each value
    std::uint8_t code = 0;                  // an operator or opcode, a flag
    std::uint8_t skip = 1;                  // fused: 1 + the plain operations behind it
    // After kNextStep: the offset the step after it started at last time,
    // and that step's program (the interpreter's cache of the look-up).
    mutable std::int32_t nextPc = -1;
    mutable const StepOp* next = nullptr;
};

// The step ended.
constexpr std::int32_t kStepEnded = 0;
// The step goes on at offset `a`, in the program that starts there.
constexpr std::int32_t kContinueAt = -1;
// The step ended in a jump, a subroutine call or return, or an argument:
// nothing the scheduler looks at changed (no wait, no new frame wait), so
// unless the task ended the next step may follow at once, from object.pc.
constexpr std::int32_t kNextStep = -2;
// While steps chain: the step ended as kNextStep says, having run the step
// after it too (that of the operation's `next`), or the start of it, up to
// the operation after next's first (kInNextProgram).
constexpr std::int32_t kNextStepAfterNext = -3;
constexpr std::int32_t kInNextProgram = -4;

// The plain operation of the assignment operator.
extern const StepOp::Run kAssignPushedRun;

// The programs of one code image, by the offset they start at. They belong
// with the bytes: the object cache keeps them for each cached file, a
// ScriptObject for bytes of its own.
class StepPrograms {
public:
    // The program of the step that starts at `pc` (0 <= pc < size), decoded
    // when first asked for. Programs decoded for other bytes are dropped.
    const StepOp* at(const BuiltinTable& builtins, const std::uint8_t* code, std::int32_t size,
                     std::int32_t pc) {
        if (code != code_ || size != size_) bind(code, size);
        return at(builtins, pc);
    }
    // The same for the bytes asked for last.
    const StepOp* at(const BuiltinTable& builtins, std::int32_t pc) {
        const StepOp* program = byOffset_[static_cast<std::size_t>(pc)];
        return program ? program : decode(builtins, pc);
    }
    void clear();

private:
    void bind(const std::uint8_t* code, std::int32_t size);
    const StepOp* decode(const BuiltinTable& builtins, std::int32_t pc);

    const std::uint8_t* code_ = nullptr;
    std::int32_t size_ = 0;
    std::vector<const StepOp*> byOffset_;
    std::vector<std::unique_ptr<StepOp[]>> blocks_;
};

}  // namespace korvex
