/*
 * Runs a task's code either from cached step programs or directly from its bytes. Both ways return
 * the task's ended flag and stop early once a quit is requested. The scheduler loop picks one of
 * them and repeats it while the task is due; only there may step programs chain into the following
 * steps.
 */
#include "script/interpreter.h"

#include <cstring>

#include "script/accessors.h"
#include "script/instructions.h"
#include "script/opcodes.h"
#include "script/operators.h"
#include "script/step_program.h"
#include "script/time_difference.h"

namespace korvex {
namespace {

// One step from the image's step programs (script/step_program.h). With
// Chain, the steps that follow at once as far as the scheduler goes (see
// kNextStep) run too, without going back to it.
template <bool Chain>
[[gnu::always_inline]] inline std::int32_t programSteps(ScriptTask& task) {
    Engine& engine = task.engine;
    if (engine.quitState != 0) return task.ended;
    const std::uint8_t* code = task.object.code;
    const std::int32_t size = task.object.size;
    std::int32_t pc = task.object.pc;
    if (pc < 0 || pc >= size) {
        outsideImage(task, pc, kOutsideCode);
        return task.ended;
    }
    StepPrograms& programs = task.object.programs();
    const StepOp* op = programs.at(engine.builtins, code, size, pc);
    // Set on every entry, because chaining and single-step runs share the same engine.
    engine.chainingSteps = Chain;
    for (;;) {
        std::int32_t next = op->run(task, *op);
        // A positive result is the number of operations to move forward within this program; the
        // other outcomes are told apart by the special values below.
        if (next > 0) {
            op += next;
            if (engine.quitState != 0) return task.ended;
        } else if (next == kContinueAt) {
            // The operation names the code offset to go on from in its field a, so the program is
            // looked up there.
            op = programs.at(engine.builtins, op->a);
        } else if (Chain && next == kInNextProgram) {
            // The first operation of the linked program is skipped, and execution resumes at its
            // second.
            op = op->next + 1;
            if (engine.quitState != 0) return task.ended;
        } else if (Chain && next <= kNextStep && task.ended == 0 && engine.quitState == 0) {
            // The step that just ended belongs to the linked program, so the link to its successor
            // must be read from and kept on that program's operation.
            if (next == kNextStepAfterNext) op = op->next;
            pc = task.object.pc;
            // Each ending operation remembers one successor. A loop that keeps going to the same
            // address skips the range check and the lookup; a different target replaces the link.
            if (pc == op->nextPc) {
                op = op->next;
                continue;
            }
            if (pc < 0 || pc >= size) {
                outsideImage(task, pc, kOutsideCode);
                return task.ended;
            }
            const StepOp* to = programs.at(engine.builtins, pc);
            // The link is stored only after the range check has passed for this address.
            op->nextPc = pc;
            op->next = to;
            op = to;
        } else {
            return task.ended;
        }
    }
}

}  // namespace

std::int32_t runStep(ScriptTask& task) { return programSteps<false>(task); }

std::int32_t runStepPlain(ScriptTask& task) {
    Engine& engine = task.engine;
    if (engine.quitState != 0) return task.ended;
    const std::uint8_t* code = task.object.code;
    const std::int32_t size = task.object.size;
    // The position lives in this local; it is written back to the task only
    // where the step ends (and where an error caption needs it). Within a
    // step it only grows, so only the start can lie before the image.
    std::int32_t pc = task.object.pc;
    if (pc < 0) {
        outsideImage(task, pc, kOutsideCode);
        return task.ended;
    }
    for (;;) {
        // Checked before each opcode, since a step can run off the end without meeting a call: in
        // a 10-byte image, position 9 is the last one fetched.
        if (pc >= size) {
            outsideImage(task, pc, kOutsideCode);
            return task.ended;
        }
        const std::int32_t at = pc;
        const std::uint8_t opcode = code[pc++];
        // The instructions with an operand read it here; a cut-off operand
        // ends the task.
        std::int32_t operand = 0;
        if (hasOperand(opcode)) {
            // Comparing the bytes left avoids adding to pc near the integer limit. With size 10
            // and the opcode at 6, pc is 7 and 3 bytes are left, so the operand is cut off.
            if (size - pc < 4) {
                outsideImage(task, at, kOutsideCode);
                return task.ended;
            }
            operand = operandAt(code + pc);
            pc += 4;
        }
        switch (opcode) {
            case OpPushInt: pushCell(task, TypeInt, ValueCell::Payload{.i = operand}); break;
            case OpPushLabel: pushCell(task, TypeLabel, ValueCell::Payload{.i = operand}); break;
            case OpPushVarRef: pushCell(task, TypeVarRef, ValueCell::Payload{.i = operand}); break;
            case OpPushVoid: pushCell(task, TypeVoid, ValueCell::Payload{0}); break;
            case OpPushReal: {
                ValueCell::Payload value;
                // The operand holds the bits of a float; copying them keeps the pattern, where a
                // conversion would change it.
                std::memcpy(&value.r, &operand, 4);
                pushCell(task, TypeReal, value);
                break;
            }
            case OpPushString:
                if (!pushStringRecord(task, at, operand)) return task.ended;
                break;
            case OpCallBuiltin:
                // Stored before the call, so that the builtin sees the position after its operand
                // and a jump it makes isn't overwritten afterwards.
                task.object.pc = pc;
                engine.builtins.call(task, operand);
                return task.ended;
            // pc is already past the operand, so its address is four bytes back.
            case OpCallSub: callSubroutine(task, pc - 4, operand); return task.ended;
            default:
                if (!isOperator(opcode)) {
                    badInstruction(task, at, opcode);
                    return task.ended;
                }
                callOperator(task, opcode - OpFirstOperator);
        }
        // An instruction may have raised an error or a quit request, so this is tested before the
        // next one is fetched.
        if (engine.quitState != 0) return task.ended;
    }
}

bool runDueSteps(ScriptTask& task, std::int32_t t) {
    Engine& engine = task.engine;
    const bool plain = engine.plainInterpreter;
    while (isBefore(task.wakeTime, t) && engine.quitState == 0) {
        // Clears a wait left by an earlier step, which could otherwise match the counter below and
        // stop the loop wrongly.
        task.frameWait = -1;
        if ((plain ? runStepPlain(task) : programSteps<true>(task)) != 0) return true;
        // With the frame counter at 120, a step that leaves frameWait at 120 ends the loop even if
        // the task is still due.
        if (task.frameWait == engine.frameCounter) break;
    }
    // False covers a task that isn't due, one waiting for the frame and a quit seen by the loop
    // condition.
    return false;
}

}  // namespace korvex
