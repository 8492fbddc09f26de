/*
 * Turns the bytes of a step into an array of operations and supplies the functions they run.
 * Decoding walks the instructions from the start offset, puts a fused operation ahead of the plain
 * ones it covers, and closes the array with an operation that never advances to a following one.
 * Bad opcodes and cut-off operands become operations too, so they are reported only when execution
 * reaches them. Finished arrays are kept by start offset and reused until the bytes change or are
 * cleared.
 */
#include "script/step_program.h"

#include <cstring>

#include "script/accessors.h"
#include "script/control_flow.h"
#include "script/fused_instructions.h"
#include "script/instructions.h"
#include "script/opcodes.h"
#include "script/operators.h"

namespace korvex {
namespace {

// A program is cut after this many operations (a fused run is never cut):
// a long straight run entered at many offsets decodes in bounded pieces.
constexpr std::size_t kLongestProgram = 64;

constexpr std::int32_t kNext = 1;
constexpr std::int32_t kReturn = 0x11;
// An opcode, whereas kReturn is a builtin number compared with a call's operand; the two
// numberings are separate.
constexpr std::uint8_t kAssign = 0x97;
constexpr std::int32_t kStepEnded = 0;

// The plain operations, one per instruction, with the plain loop's effects.
std::int32_t pushInt(ScriptTask& task, const StepOp& op) {
    pushCell(task, TypeInt, ValueCell::Payload{.i = op.a});
    return kNext;
}
std::int32_t pushReal(ScriptTask& task, const StepOp& op) {
    ValueCell::Payload value;
    // The operand holds the float's bits, so they are copied, not converted: 0x3F800000 pushes
    // 1.0.
    std::memcpy(&value.r, &op.a, 4);
    pushCell(task, TypeReal, value);
    return kNext;
}
std::int32_t pushString(ScriptTask& task, const StepOp& op) {
    return pushStringRecord(task, op.at, op.a) ? kNext : kStepEnded;
}
std::int32_t pushLabel(ScriptTask& task, const StepOp& op) {
    pushCell(task, TypeLabel, ValueCell::Payload{.i = op.a});
    return kNext;
}
std::int32_t pushVarRef(ScriptTask& task, const StepOp& op) {
    pushCell(task, TypeVarRef, ValueCell::Payload{.i = op.a});
    return kNext;
}
std::int32_t pushVoid(ScriptTask& task, const StepOp&) {
    pushCell(task, TypeVoid, ValueCell::Payload{0});
    return kNext;
}
std::int32_t callBuiltin(ScriptTask& task, const StepOp& op) {
    // Set before the call, so that a builtin which changes pc has the last word on where the task
    // resumes.
    task.object.pc = op.b;
    task.engine.builtins.call(task, op.a);
    return kStepEnded;
}
std::int32_t callSub(ScriptTask& task, const StepOp& op) {
    callSubroutine(task, op.b, op.a);
    return kNextStep;
}
std::int32_t runOperator(ScriptTask& task, const StepOp& op) {
    callOperator(task, op.code - OpFirstOperator);
    return kNext;
}
// return, when code 0x11 is bound to it: the builtin without the table.
std::int32_t returnFromCall(ScriptTask& task, const StepOp& op) {
    task.object.pc = op.b;
    builtinReturn(task);
    return kNextStep;
}
// The assignment of a pushed value (not a reference) to a single value the
// task sees, as the operator does it: the value's cell goes into the entry.
std::int32_t assignPushed(ScriptTask& task, const StepOp& op) {
    // The value is on top and the target below it: with paramTop 2, entries 1 and 0. Nothing is
    // popped until every check has passed, so the fallback operator finds the stack intact. On
    // success the value's cell moves into the variable and only the reference cell is released.
    if (task.paramTop >= 2) {
        ValueCell* value = task.paramStack[task.paramTop - 1];
        ValueCell* target = task.paramStack[task.paramTop - 2];
        if (value && value->type != TypeVarRef && target && target->type == TypeVarRef) {
            if (ValueCell** entry = singleValueEntry(task, target->value.i)) {
                CellPool& pool = task.engine.cellPool;
                task.pop();
                pool.release(task.pop());
                assignEntry(pool, entry, value);
                return kNext;
            }
        }
    }
    return runOperator(task, op);
}
}  // namespace

const StepOp::Run kAssignPushedRun = assignPushed;

namespace {

std::int32_t bad(ScriptTask& task, const StepOp& op) {
    badInstruction(task, op.at, op.code);
    return kStepEnded;
}
std::int32_t outside(ScriptTask& task, const StepOp& op) {
    outsideImage(task, op.at, kOutsideCode);
    return kStepEnded;
}
std::int32_t continueAt(ScriptTask&, const StepOp&) { return kContinueAt; }

// The plain operation of the instruction at p (offset at); `ends` says
// whether it ends the step.
StepOp plain(const BuiltinTable& builtins, const std::uint8_t* code, std::int32_t size,
             std::int32_t at, bool& ends) {
    StepOp op;
    op.at = at;
    std::uint8_t opcode = code[at];
    ends = true;
    // Four operand bytes must follow the opcode: with size 10, an opcode at 5 fits, one at 6
    // leaves three bytes and fails.
    if (hasOperand(opcode) && size - (at + 1) < 4) {
        op.run = outside;  // a cut-off operand
        return op;
    }
    if (hasOperand(opcode)) op.a = operandAt(code + at + 1);
    ends = false;
    switch (opcode) {
        case OpPushInt: op.run = pushInt; break;
        case OpPushReal: op.run = pushReal; break;
        case OpPushString: op.run = pushString; break;
        case OpPushLabel: op.run = pushLabel; break;
        case OpPushVarRef: op.run = pushVarRef; break;
        case OpPushVoid: op.run = pushVoid; break;
        case OpCallBuiltin:
            op.run = op.a == kReturn && builtins.runs<builtinReturn>(kReturn) ? returnFromCall
                                                                              : callBuiltin;
            op.b = at + 5;
            ends = true;
            break;
        case OpCallSub:
            op.run = callSub;
            // The operand's offset, not the next instruction's as for builtins: at 20 this gives
            // 21, where a builtin call gets 25.
            op.b = at + 1;
            ends = true;
            break;
        default:
            op.code = opcode;
            if (isOperator(opcode)) {
                op.run = opcode == kAssign ? assignPushed : runOperator;
            } else {
                op.run = bad;
                ends = true;
            }
    }
    return op;
}

std::int32_t lengthOf(std::uint8_t opcode) { return hasOperand(opcode) ? 5 : 1; }

}  // namespace

// The bytes are not copied and must outlive their use here. Any byte may start a step, hence one
// entry per offset. Program pointers handed out earlier become invalid.
void StepPrograms::bind(const std::uint8_t* code, std::int32_t size) {
    code_ = code;
    size_ = size;
    byOffset_.assign(static_cast<std::size_t>(size > 0 ? size : 0), nullptr);
    blocks_.clear();
}

void StepPrograms::clear() {
    code_ = nullptr;
    size_ = 0;
    byOffset_.clear();
    byOffset_.shrink_to_fit();
    blocks_.clear();
    blocks_.shrink_to_fit();
}

const StepOp* StepPrograms::decode(const BuiltinTable& builtins, std::int32_t pc) {
    std::vector<StepOp> ops;
    for (std::int32_t p = pc;;) {
        if (p >= size_) {
            StepOp op;
            op.at = p;
            op.run = outside;
            ops.push_back(op);
            break;
        }
        // Tested only between runs: 63 operations followed by a fused run of three instructions
        // make 67, and this closing one is the 68th.
        if (ops.size() >= kLongestProgram) {
            StepOp op;
            op.at = p;
            op.a = p;
            op.run = continueAt;
            ops.push_back(op);
            break;
        }
        fused::Run run = fused::find(builtins, code_, size_, p);
        // For a run of three, the fused operation is followed by three plain ones: answering 4
        // skips them, answering 1 falls back to them.
        if (run.instructions > 0) ops.push_back(run.op);
        // The plain operations of the run's instructions (or the one
        // instruction here) follow.
        bool ends = false;
        // The offset is not checked against the size between instructions, so a run must lie
        // wholly inside the image.
        for (std::int32_t i = 0; i < (run.instructions > 0 ? run.instructions : 1) && !ends; ++i) {
            ops.push_back(plain(builtins, code_, size_, p, ends));
            p += lengthOf(code_[p]);
        }
        if (ends) break;
    }
    // Each program has its own heap block, so growing blocks_ moves only the owning pointers and
    // those in byOffset_ stay valid.
    auto block = std::make_unique<StepOp[]>(ops.size());
    std::copy(ops.begin(), ops.end(), block.get());
    const StepOp* program = block.get();
    blocks_.push_back(std::move(block));
    byOffset_[static_cast<std::size_t>(pc)] = program;
    return program;
}

}  // namespace korvex
