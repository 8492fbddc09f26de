#include "script/fused_instructions.h"

#include <array>
#include <utility>

#include "script/accessors.h"
#include "script/control_flow.h"
#include "script/instructions.h"
#include "script/opcodes.h"
#include "script/operators.h"

namespace korvex::fused {
namespace {

constexpr std::uint8_t kAssign = 0x97, kAddTo = 0x99, kSubFrom = 0x9A, kInc = 0x9B, kDec = 0x9C;
constexpr std::int32_t kGoto = 0x00, kGoto2 = 0x01, kIfGoto = 0x02, kNifGoto = 0x03, kArg = 0x19,
                       kReturn = 0x11;

// A fused operation that did not run: the plain operations behind it do.
constexpr std::int32_t kRunPlain = 1;

// A pool that could give `pushes` cells and a stack that could take them.
[[gnu::always_inline]] inline bool roomFor(const ScriptTask& task, std::int32_t pushes) {
    return task.engine.cellPool.hasFree(pushes) && task.paramTop + pushes <= kStackSize;
}

// A push that roomFor allowed: the pool has the cell and the stack the room.
[[gnu::always_inline]] inline void pushTaken(ScriptTask& task, std::int32_t type,
                                             std::int32_t value) {
    ValueCell* cell = task.engine.cellPool.take();
    cell->type = type;
    cell->value.i = value;
    task.paramStack[task.paramTop++] = cell;
}

// The jump of a taken conditional; a negative label is the builtin's error.
[[gnu::always_inline]] inline void takeJump(ScriptTask& task, bool jumpOnZero,
                                            std::int32_t label) {
    if (label >= 0) {
        task.object.pc = label;
    } else {
        jumpToLabel(task, jumpOnZero, label);
    }
}

// return, as the builtin does it; without a call to return from, the
// builtin itself gives the message.
[[gnu::always_inline]] inline void returnFromCall(ScriptTask& task) {
    if (task.returnDepth < 1) {
        builtinReturn(task);
        return;
    }
    --task.frameDepth;
    task.object.pc = task.returnStack[--task.returnDepth];
}

// The value pushed by `opcode` (push n or push $v) with `operand`: the
// literal in `literal`, a variable's own cell in place; null when the
// accessors could not read the variable without a message.
[[gnu::always_inline]] inline const ValueCell* sourceValue(const ScriptTask& task,
                                                           std::uint8_t opcode,
                                                           std::int32_t operand,
                                                           ValueCell& literal) {
    if (opcode == OpPushInt) {
        literal.type = TypeInt;
        literal.value.i = operand;
        return &literal;
    }
    ValueCell** entry = singleValueEntry(task, operand);
    return entry ? *entry : nullptr;
}

[[gnu::always_inline]] inline bool sourceInteger(const ScriptTask& task, std::uint8_t opcode,
                                                 std::int32_t operand, std::int32_t& value) {
    if (opcode == OpPushInt) {
        value = operand;
        return true;
    }
    ValueCell** entry = singleValueEntry(task, operand);
    if (!entry || !*entry || (*entry)->type != TypeInt) return false;
    value = (*entry)->value.i;
    return true;
}

// push $v (a), ++ / -- (b: the sign)
std::int32_t update(ScriptTask& task, const StepOp& op) {
    ValueCell** entry = singleValueEntry(task, op.a);
    if (!entry || !roomFor(task, 1)) return kRunPlain;
    if (ValueCell* cell = *entry) {
        if (cell->type == TypeInt) {
            cell->value.i = static_cast<std::int32_t>(static_cast<std::uint32_t>(cell->value.i) +
                                                      static_cast<std::uint32_t>(op.b));
        } else {
            updateInPlace(*cell, nullptr, op.b);
        }
    }
    return op.skip;
}

// push $v (a), push n|$w (sourceB, b), = / += / -= (code)
std::int32_t store(ScriptTask& task, const StepOp& op) {
    ValueCell** entry = singleValueEntry(task, op.a);
    ValueCell literal;
    const ValueCell* value = sourceValue(task, op.sourceB, op.b, literal);
    if (!entry || !value || !roomFor(task, 2)) return kRunPlain;
    if (op.code == kAssign) {
        // As assigning the popped value: the literal's cell, or a copy of
        // the variable's.
        Operand operand(task.engine.cellPool, value, nullptr);
        storeOperand(task.engine, entry, operand);
    } else if (*entry) {
        updateInPlace(**entry, value, op.code == kAddTo ? 1 : -1);
    }
    return op.skip;
}

// push n|$v (sourceA, a), push n|$w (sourceB, b), operator number N
template <int N>
[[gnu::always_inline]] inline bool integerOperation(ScriptTask& task, const StepOp& op,
                                                    std::int32_t& result) {
    std::int32_t left, right;
    if (!roomFor(task, 2) || !sourceInteger(task, op.sourceA, op.a, left) ||
        !sourceInteger(task, op.sourceB, op.b, right)) {
        return false;
    }
    result = 0;
    integerResult(N, left, right, result);
    return true;
}
template <int N>
std::int32_t operatorOnIntegers(ScriptTask& task, const StepOp& op) {
    std::int32_t result;
    if (!integerOperation<N>(task, op, result)) return kRunPlain;
    pushTaken(task, TypeInt, result);
    return op.skip;
}

// The assignment after a return, of `result` to the variable whose number
// is on the top of the stack: done when it is a single value whose cell
// can take the integer in place (not a string), and the pool could have
// given the result's cell. False, with nothing changed, otherwise.
[[gnu::always_inline]] inline bool assignInPlace(ScriptTask& task, std::int32_t result) {
    if (task.paramTop < 1) return false;
    ValueCell* target = task.paramStack[task.paramTop - 1];
    if (!target || target->type != TypeVarRef) return false;
    ValueCell** entry = singleValueEntry(task, target->value.i);
    if (!entry || !*entry || (*entry)->type == TypeString) return false;
    task.engine.cellPool.release(task.pop());
    (*entry)->type = TypeInt;
    (*entry)->value.i = result;
    return true;
}

// push $v (a), call arg; the step ends at b.
std::int32_t argument(ScriptTask& task, const StepOp& op);

// The argument step `push $v, call arg` (call.next) right after the call,
// for the last value the call pushes: copied into $v's cell in place, when
// the pool and the stack could have taken all the pushes, $v is a single
// value with a cell and the value a number or label. False, with nothing
// changed, otherwise.
[[gnu::always_inline]] inline bool takeArgument(ScriptTask& task, const StepOp& call) {
    if (!roomFor(task, call.code + 1)) return false;
    ValueCell** entry = singleValueEntry(task, call.next->a);
    if (!entry) return false;
    ValueCell literal;
    const ValueCell* value = call.code == 2 ? sourceValue(task, call.sourceB, call.b, literal)
                                            : sourceValue(task, call.sourceA, call.a, literal);
    return value && copyInPlace(task.engine.cellPool, *entry, value);
}

std::int32_t argument(ScriptTask& task, const StepOp& op) {
    ValueCell** entry = singleValueEntry(task, op.a);
    if (!entry || !roomFor(task, 1)) return kRunPlain;
    task.object.pc = op.b;
    // The argument as ngetvar takes it: a pushed value's cell, or a copy of
    // the single value a pushed reference names (read where it is).
    std::int32_t top = task.paramTop;
    ValueCell* pushed = top > 0 ? task.paramStack[top - 1] : nullptr;
    const ValueCell* view = pushed;
    if (pushed && pushed->type == TypeVarRef) {
        ValueCell** from = singleValueEntry(task, pushed->value.i);
        view = from ? *from : nullptr;
    }
    if (!view) {
        assignArgument(task, entry);  // with its messages
        return kNextStep;
    }
    CellPool& pool = task.engine.cellPool;
    task.paramStack[top - 1] = nullptr;
    task.paramTop = top - 1;
    if (view == pushed) {
        assignEntry(pool, entry, pushed);
    } else {
        pool.release(pushed);
        if (!copyInPlace(pool, *entry, view))
            assignEntry(pool, entry, copyCell(task.engine, *view));
    }
    lowerFrameBase(task);
    return kNextStep;
}

// push n|$v, push n|$w, operator number N, call return
//
// While steps chain, a return to an assignment of the returned value to a
// single value (as `i = f(i)` compiles) assigns the result in place of the
// variable's number: the same as pushing it, returning, and the assignment
// putting its cell into the entry, but for which cell holds it.
template <int N>
std::int32_t operatorThenReturn(ScriptTask& task, const StepOp& op) {
    std::int32_t result;
    if (!integerOperation<N>(task, op, result)) return kRunPlain;
    task.object.pc = op.at + 16;
    if (task.engine.chainingSteps && task.returnDepth >= 1 &&
        op.nextPc == task.returnStack[task.returnDepth - 1] && op.next->run == kAssignPushedRun &&
        assignInPlace(task, result)) {
        --task.frameDepth;
        task.object.pc = task.returnStack[--task.returnDepth];
        return kInNextProgram;
    }
    pushTaken(task, TypeInt, result);
    returnFromCall(task);
    return kNextStep;
}

// push n|$v (sourceA, a) [, push n|$w (sourceB, b)], gosub @L (c): `code`
// values pushed as they are, then the call.
//
// While steps chain, a call of a subroutine whose first step is
// `push $v, call arg` (its operation `next`) runs that step too, taking the
// last value straight into $v: the same as pushing it, the push of $v, and
// arg copying it over, but for which cell holds it.
std::int32_t callWithValues(ScriptTask& task, const StepOp& op) {
    if (!roomFor(task, op.code)) return kRunPlain;
    const std::int32_t operandAt = op.at + 5 * op.code + 1;
    const bool deep = task.returnDepth >= kStackSize || task.frameDepth >= kStackSize;
    if (!deep && task.engine.chainingSteps && op.nextPc == op.c && op.next->run == argument &&
        takeArgument(task, op)) {
        if (op.code == 2) pushTaken(task, op.sourceA == OpPushInt ? TypeInt : TypeVarRef, op.a);
        task.returnStack[task.returnDepth++] = operandAt + 4;
        // The frame base as arg leaves it, one below the value it took.
        task.frameBase[task.frameDepth++] = task.paramTop;
        task.object.pc = op.next->b;
        return kNextStepAfterNext;
    }
    auto push = [&](std::uint8_t opcode, std::int32_t operand) {
        pushTaken(task, opcode == OpPushInt ? TypeInt : TypeVarRef, operand);
    };
    push(op.sourceA, op.a);
    if (op.code == 2) push(op.sourceB, op.b);
    if (deep) {
        callSubroutine(task, operandAt, op.c);  // with its message
        return kNextStep;
    }
    task.returnStack[task.returnDepth++] = operandAt + 4;
    task.frameBase[task.frameDepth++] = task.paramTop;
    task.object.pc = op.c;
    return kNextStep;
}

// push @L (a), call goto
std::int32_t jump(ScriptTask& task, const StepOp& op) {
    if (!roomFor(task, 1)) return kRunPlain;
    task.object.pc = op.a;
    return kNextStep;
}

// push @L (a), push n|$v (sourceB, b), call ifgoto (code 1) / nifgoto (0);
// the step ends at c.
std::int32_t branch(ScriptTask& task, const StepOp& op) {
    std::int32_t condition;
    if (!roomFor(task, 2) || !sourceInteger(task, op.sourceB, op.b, condition)) return kRunPlain;
    task.object.pc = op.c;
    bool jumpOnZero = op.code != 0;
    if ((condition == 0) == jumpOnZero) takeJump(task, jumpOnZero, op.a);
    return kNextStep;
}

// push @L (a), push n|$v (sourceA, b), push n|$w (sourceB, c), operator
// number N and call ifgoto (code 1) / nifgoto (0).
template <int N>
std::int32_t compareBranch(ScriptTask& task, const StepOp& op) {
    std::int32_t left, right, condition = 0;
    if (!roomFor(task, 3) || !sourceInteger(task, op.sourceA, op.b, left) ||
        !sourceInteger(task, op.sourceB, op.c, right)) {
        return kRunPlain;
    }
    integerResult(N, left, right, condition);
    task.object.pc = op.at + 21;
    bool jumpOnZero = op.code != 0;
    if ((condition == 0) == jumpOnZero) takeJump(task, jumpOnZero, op.a);
    return kNextStep;
}

// A handler for each operator number, made by `handler` for each.
template <int... N>
constexpr std::array<StepOp::Run, sizeof...(N)> handlers(std::integer_sequence<int, N...>,
                                                         auto handler) {
    return {handler.template operator()<N>()...};
}
constexpr auto kOperatorHandlers = handlers(std::make_integer_sequence<int, 30>{}, []<int N>() {
    return static_cast<StepOp::Run>(operatorOnIntegers<N>);
});
constexpr auto kOperatorReturnHandlers =
    handlers(std::make_integer_sequence<int, 30>{},
             []<int N>() { return static_cast<StepOp::Run>(operatorThenReturn<N>); });
constexpr auto kCompareBranchHandlers =
    handlers(std::make_integer_sequence<int, 30>{},
             []<int N>() { return static_cast<StepOp::Run>(compareBranch<N>); });

bool isSource(std::uint8_t opcode) { return opcode == OpPushInt || opcode == OpPushVarRef; }

bool isIntegerOperator(std::uint8_t opcode) {
    std::int32_t result;
    return opcode >= OpFirstOperator && integerResult(opcode - OpFirstOperator, 0, 0, result);
}

Run make(std::int32_t instructions, std::int32_t bytes, StepOp::Run run, std::int32_t at) {
    Run r;
    r.instructions = instructions;
    r.bytes = bytes;
    r.op.run = run;
    r.op.at = at;
    r.op.skip = static_cast<std::uint8_t>(instructions + 1);
    return r;
}

}  // namespace

Run find(const BuiltinTable& builtins, const std::uint8_t* code, std::int32_t size,
         std::int32_t at) {
    const std::uint8_t* p = code + at;
    auto fits = [&](std::int32_t bytes) { return size - at >= bytes; };
    auto calls = [&](const std::uint8_t* q, std::int32_t builtin, bool bound) {
        return q[0] == OpCallBuiltin && operandAt(q + 1) == builtin && bound;
    };
    auto callsGoto = [&](const std::uint8_t* q) {
        return calls(q, kGoto, builtins.runs<builtinGoto>(kGoto)) ||
               calls(q, kGoto2, builtins.runs<builtinGoto>(kGoto2));
    };
    // 1 for ifgoto, 0 for nifgoto, -1 for neither.
    auto conditional = [&](const std::uint8_t* q) {
        if (calls(q, kIfGoto, builtins.runs<builtinIfGoto>(kIfGoto))) return 1;
        if (calls(q, kNifGoto, builtins.runs<builtinNifGoto>(kNifGoto))) return 0;
        return -1;
    };
    Run run;
    switch (p[0]) {
        case OpPushVarRef:
            if (fits(6) && (p[5] == kInc || p[5] == kDec)) {
                run = make(2, 6, update, at);
                run.op.a = operandAt(p + 1);
                run.op.b = p[5] == kInc ? 1 : -1;
                return run;
            }
            if (fits(10) && calls(p + 5, kArg, builtins.runs<builtinArg>(kArg))) {
                run = make(2, 10, argument, at);
                run.op.a = operandAt(p + 1);
                run.op.b = at + 10;
                return run;
            }
            if (fits(11) && isSource(p[5]) &&
                (p[10] == kAssign || p[10] == kAddTo || p[10] == kSubFrom)) {
                run = make(3, 11, store, at);
                run.op.a = operandAt(p + 1);
                run.op.sourceB = p[5];
                run.op.b = operandAt(p + 6);
                run.op.code = p[10];
                return run;
            }
            [[fallthrough]];
        case OpPushInt:
            if (fits(11) && isSource(p[5]) && isIntegerOperator(p[10])) {
                bool returns =
                    fits(16) && calls(p + 11, kReturn, builtins.runs<builtinReturn>(kReturn));
                run = returns ? make(4, 16, kOperatorReturnHandlers[p[10] - OpFirstOperator], at)
                              : make(3, 11, kOperatorHandlers[p[10] - OpFirstOperator], at);
                run.op.sourceA = p[0];
                run.op.a = operandAt(p + 1);
                run.op.sourceB = p[5];
                run.op.b = operandAt(p + 6);
                run.op.code = p[10];
                return run;
            }
            // One or two values pushed for a subroutine call.
            for (std::int32_t values = 1; values <= 2; ++values) {
                if (!fits(5 * values + 5) || p[5 * values] != OpCallSub) continue;
                if (values == 2 && !isSource(p[5])) break;
                run = make(values + 1, 5 * values + 5, callWithValues, at);
                run.op.sourceA = p[0];
                run.op.a = operandAt(p + 1);
                run.op.sourceB = p[5];
                run.op.b = values == 2 ? operandAt(p + 6) : 0;
                run.op.c = operandAt(p + 5 * values + 1);
                run.op.code = static_cast<std::uint8_t>(values);
                return run;
            }
            return run;
        case OpPushLabel:
            if (fits(10) && callsGoto(p + 5)) {
                run = make(2, 10, jump, at);
                run.op.a = operandAt(p + 1);
            } else if (fits(15) && isSource(p[5]) && conditional(p + 10) >= 0) {
                run = make(3, 15, branch, at);
                run.op.a = operandAt(p + 1);
                run.op.sourceB = p[5];
                run.op.b = operandAt(p + 6);
                run.op.c = at + 15;
                run.op.code = static_cast<std::uint8_t>(conditional(p + 10));
            } else if (fits(21) && isSource(p[5]) && isSource(p[10]) && isIntegerOperator(p[15]) &&
                       conditional(p + 16) >= 0) {
                run = make(5, 21, kCompareBranchHandlers[p[15] - OpFirstOperator], at);
                run.op.a = operandAt(p + 1);
                run.op.sourceA = p[5];
                run.op.b = operandAt(p + 6);
                run.op.sourceB = p[10];
                run.op.c = operandAt(p + 11);
                run.op.code = static_cast<std::uint8_t>(conditional(p + 16));
            }
            return run;
        default: return run;
    }
}

}  // namespace korvex::fused
