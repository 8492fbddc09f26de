/*
 * Carries out the script operators on a task's stack, each handler being reached through
 * kOperatorHandlers by its opcode. Equality, the comparisons and +, - and * first try
 * integerFastPath, which works in the stack cells themselves; if it declines, the stack is
 * untouched and takeTwo pops the operands for the general case. The operands' type tags then
 * choose the calculation. When an operand is absent or its type does not fit, the handler returns
 * without pushing a result. Assignment and the update operators change a variable's cell and push
 * nothing. Integer results wrap at 32 bits.
 */
#include "script/operators.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/errors.h"

namespace korvex {
namespace {

using platform::sjis;

bool isNumeric(const Operand& c) { return c.is(TypeInt) || c.is(TypeReal); }
// Any tag but TypeReal is read as an integer, so callers check isNumeric first. A float holds 24
// significant bits: 16777217 becomes 16777216.
float asReal(const ValueCell* c) {
    return c->type == TypeReal ? c->value.r : static_cast<float>(c->value.i);
}
// Wrapping 32-bit arithmetic without signed overflow.
std::int32_t wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }
std::uint32_t bits(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// Only reports; the caller must return afterwards without pushing a result.
[[gnu::cold, gnu::noinline]] void typeError(ScriptTask& task, const char* op) {
    scriptError(task, sjis(std::string("演算(") + op + ")エラー"), sjis("演算できない型です"));
}

[[gnu::cold, gnu::noinline]] void comparisonError(ScriptTask& task, const char* symbol,
                                                  std::int32_t left, std::int32_t right) {
    std::string text = "比較できない「モノ」を比較しました(" + std::string(typeName(left)) + "と" +
                       std::string(typeName(right)) + ")";
    scriptError(task, sjis(std::string("比較演算(") + symbol + ")エラー"), sjis(text));
}

// The common case of the two-operand operators, without popping through the
// accessors: both operands are integers, on the stack or in local single
// values. The left operand's stack cell is reused for the result, which is
// what releasing both and taking a new cell would give.
template <class Op>
bool integerFastPath(ScriptTask& task, Op op) {
    if (task.paramTop < 2) return false;
    ValueCell* rightEntry = task.paramStack[task.paramTop - 1];
    ValueCell* leftEntry = task.paramStack[task.paramTop - 2];
    const ValueCell* right = detail::peekValue(task, rightEntry);
    const ValueCell* left = detail::peekValue(task, leftEntry);
    // Every refusal comes before the first change to the stack, so the caller can still pop both
    // operands the general way.
    if (!left || !right || left->type != TypeInt || right->type != TypeInt) return false;
    // Computed before the release below, since right may point into the very cell that is given
    // back to the pool.
    std::int32_t result = op(left->value.i, right->value.i);
    task.engine.cellPool.release(task.pop());
    // The left entry may have been a reference to a variable, so its tag is rewritten along with
    // the payload; the variable itself is not changed.
    leftEntry->type = TypeInt;
    leftEntry->value.i = result;
    return true;
}

// Both operands taken as ngetvar takes them: right first, then left.
struct Operands {
    Operand left, right;
    bool present() const { return left && right; }
};
// The right operand was pushed last and lies on top. Two separate statements fix the order of the
// pops; as function arguments they could run in either order.
Operands takeTwo(ScriptTask& task) {
    Operand right = takeOperand(task);
    Operand left = takeOperand(task);
    return {std::move(left), std::move(right)};
}

bool cellsEqual(const ValueCell& l, const ValueCell& r) {
    // Text is compared by content up to the terminating zero; comparing payloads would only
    // compare the pointers.
    if (l.type == TypeString && r.type == TypeString) return std::strcmp(l.value.s, r.value.s) == 0;
    // Same tag: the payload bits, so 0.0 and -0.0 differ and a NaN equals itself.
    if (l.type == r.type) return std::memcmp(&l.value, &r.value, 4) == 0;
    // A double holds every 32-bit integer and every float exactly, so 16777217 and the real
    // 16777216.0 are unequal here, though they would be equal as floats.
    if (l.type == TypeInt && r.type == TypeReal) return static_cast<double>(l.value.i) == r.value.r;
    if (l.type == TypeReal && r.type == TypeInt) return l.value.r == static_cast<double>(r.value.i);
    return false;
}

template <bool negate>
void equality(ScriptTask& task) {
    if (integerFastPath(task, [](std::int32_t l, std::int32_t r) { return (l == r) != negate; })) {
        return;
    }
    Operands o = takeTwo(task);
    if (!o.present()) return;
    // Cells of unrelated types are merely unequal: a string against an integer gives 0 for == and
    // 1 for !=, with no error.
    pushInt(task, cellsEqual(*o.left.get(), *o.right.get()) != negate);
}

// Passed as a template argument, as are Arith and Bitwise below, because a table entry must be a
// function taking only the task.
enum class Compare { ge, le, gt, lt };

bool compare(Compare how, auto l, auto r) {
    switch (how) {
        case Compare::ge: return l >= r;
        case Compare::le: return l <= r;
        case Compare::gt: return l > r;
        case Compare::lt: return l < r;
    }
    return false;
}

template <Compare how>
void comparison(ScriptTask& task) {
    constexpr const char* symbol = how == Compare::ge   ? ">="
                                   : how == Compare::le ? "<="
                                   : how == Compare::gt ? ">"
                                                        : "<";
    if (integerFastPath(task, [](std::int32_t l, std::int32_t r) { return compare(how, l, r); })) {
        return;
    }
    Operands o = takeTwo(task);
    if (!o.present()) return;
    if (!isNumeric(o.left) || !isNumeric(o.right)) {
        comparisonError(task, symbol, o.left.type(), o.right.type());
        return;
    }
    // Two integers compare as integers; with a real both compare as reals,
    // and unordered comparisons (NaN) are false for all four.
    if (o.left.is(TypeInt) && o.right.is(TypeInt)) {
        pushInt(task, compare(how, o.left->value.i, o.right->value.i));
    } else {
        // Converting to float can round: 16777217 against 16777216.0 satisfies both >= and <=,
        // although == on the same pair is false.
        pushInt(task, compare(how, asReal(o.left.get()), asReal(o.right.get())));
    }
}

enum class Arith { add, sub, mul, mod };

// Sums, differences and products are formed unsigned, so 2147483647 + 1 gives -2147483648.
std::int32_t integerArithmetic(Arith how, std::int32_t a, std::int32_t b) {
    switch (how) {
        case Arith::add: return wrap(bits(a) + bits(b));
        case Arith::sub: return wrap(bits(a) - bits(b));
        case Arith::mul: return wrap(bits(a) * bits(b));
        // The minimum integer % -1 overflows in C++, hence the separate case; any integer leaves
        // remainder 0 there. Otherwise the sign follows the left operand: -7 % 3 is -1.
        case Arith::mod: return b == -1 ? 0 : a % b;  // callers keep b != 0
    }
    return 0;
}

template <Arith how>
void arithmetic(ScriptTask& task) {
    constexpr const char* symbol = how == Arith::add   ? "+"
                                   : how == Arith::sub ? "-"
                                   : how == Arith::mul ? "*"
                                                       : "%";
    // The remainder is kept off the fast path because a zero divisor has to reach the error below,
    // and the fast path cannot report one.
    if (how != Arith::mod && integerFastPath(task, [](std::int32_t l, std::int32_t r) {
            return integerArithmetic(how, l, r);
        })) {
        return;
    }
    Operands o = takeTwo(task);
    if (!o.present()) return;
    const ValueCell* l = o.left.get();
    const ValueCell* r = o.right.get();
    if (how == Arith::add && l->type == TypeString && r->type == TypeString) {
        std::string_view left = l->value.s, right = r->value.s;
        // Checked before the joined string is built; a length of exactly kJoinedTextLimit is still
        // accepted.
        if (left.size() + right.size() > kJoinedTextLimit) {
            scriptError(task, sjis("演算(+)エラー"), sjis("文字列が長すぎます"));
            return;
        }
        pushString(task, std::string(left).append(right));
        return;
    }
    // Only label + offset is accepted, in that order; offset + label falls through to the type
    // error.
    if (how == Arith::add && l->type == TypeLabel && r->type == TypeOffset) {
        pushLabel(task, wrap(bits(l->value.i) + bits(r->value.i)));
        return;
    }
    // The distance between two labels is an offset, not an integer, so it can be added back to a
    // label: 120 - 100 gives offset 20, and label 100 + 20 gives label 120.
    if (how == Arith::sub && l->type == TypeLabel && r->type == TypeLabel) {
        ValueCell* cell = allocCell(task.engine);
        if (cell) {
            cell->type = TypeOffset;
            cell->value.i = wrap(bits(l->value.i) - bits(r->value.i));
        }
        task.push(cell);
        return;
    }
    // The string and label cases must be handled before this test, which rejects whatever is left
    // that is not a number, such as a string plus an integer.
    if (!isNumeric(o.left) || !isNumeric(o.right)) {
        typeError(task, symbol);
        return;
    }
    if (l->type == TypeInt && r->type == TypeInt) {
        // Integer remainder by zero would trap; it is a runtime error.
        if (how == Arith::mod && r->value.i == 0) {
            scriptErrorText(task, "演算(%)エラー", "０で割り算しました");
            return;
        }
        pushInt(task, integerArithmetic(how, l->value.i, r->value.i));
        return;
    }
    float a = asReal(l), b = asReal(r);
    switch (how) {
        case Arith::add: pushReal(task, a + b); return;
        case Arith::sub: pushReal(task, a - b); return;
        case Arith::mul: pushReal(task, a * b); return;
        case Arith::mod:
            // fmod also takes the sign of the left operand: -5.5 % 2.0 is -1.5. A zero divisor
            // gives NaN here instead of the integer case's error.
            pushReal(task, static_cast<float>(std::fmod(double{a}, double{b})));
            return;
    }
}

enum class Bitwise { shl, shr, land, lor, band, bor, bxor };

template <Bitwise how>
void bitwise(ScriptTask& task) {
    constexpr const char* symbol = how == Bitwise::shl    ? "<<"
                                   : how == Bitwise::shr  ? ">>"
                                   : how == Bitwise::land ? "&&"
                                   : how == Bitwise::lor  ? "||"
                                   : how == Bitwise::band ? "&"
                                   : how == Bitwise::bor  ? "|"
                                                          : "^";
    // Both operands are already on the stack, so && and || do not skip evaluating the right one.
    Operands o = takeTwo(task);
    if (!o.present()) return;
    if (!o.left.is(TypeInt) || !o.right.is(TypeInt)) {
        typeError(task, symbol);
        return;
    }
    std::int32_t a = o.left->value.i, b = o.right->value.i;
    std::int32_t result = 0;
    switch (how) {
        // Shift counts are taken modulo 32, as the processor does.
        case Bitwise::shl: result = wrap(bits(a) << (b & 31)); break;
        // The sign bit is copied in from the left: -8 >> 1 is -4. A count of 33 shifts by 1.
        case Bitwise::shr: result = a >> (b & 31); break;
        // The logical operators reduce to 0 or 1, unlike & and |: 6 && 1 is 1, while 6 & 1 is 0.
        case Bitwise::land: result = a != 0 && b != 0; break;
        case Bitwise::lor: result = a != 0 || b != 0; break;
        case Bitwise::band: result = a & b; break;
        case Bitwise::bor: result = a | b; break;
        case Bitwise::bxor: result = a ^ b; break;
    }
    pushInt(task, result);
}

// The result is pushed as a real, so 7 / 2 gives 3.5. There is no zero test: floating-point
// division yields an infinity or NaN rather than trapping.
void realDivide(ScriptTask& task) {
    float r = ngetreal(task);
    float l = ngetreal(task);
    pushReal(task, l / r);
}

void integerDivide(ScriptTask& task) {
    std::int32_t r = ngetint(task);
    std::int32_t l = ngetint(task);
    // Division by zero would trap; the minimum integer divided by -1 wraps.
    if (r == 0) {
        scriptErrorText(task, "演算(/)エラー", "０で割り算しました");
        return;
    }
    // The quotient is truncated toward zero: -7 divided by 2 gives -3.
    pushInt(task, r == -1 ? wrap(0u - bits(l)) : l / r);
}

void negate(ScriptTask& task) {
    Operand v = takeOperand(task);
    if (!v) return;
    if (v.is(TypeInt)) {
        // The minimum integer has no positive counterpart and stays as it is.
        pushInt(task, wrap(0u - bits(v->value.i)));
    } else if (v.is(TypeReal)) {
        // Flips the sign bit, so 0.0 becomes -0.0, which == then treats as different from 0.0.
        pushReal(task, -v->value.r);
    } else {
        typeError(task, "minus");
    }
}

void endOfStatement(ScriptTask& task) {
    // Counted before the drop below empties the frame. A statement that leaves nothing gives no
    // warning.
    std::int32_t n = task.frameCells();
    if (n > 1) {
        scriptWarningText(task, "警告", "文中でパラメータがスタック中に２個以上残りました");
    } else if (n == 1) {
        scriptWarningText(task, "警告", "帰り値を代入していません");
    }
    // Drops to the base of the innermost frame only, so cells below it survive and the next
    // statement starts with an empty frame. frameDepth must be at least 1.
    task.dropTo(task.frameBase[task.frameDepth - 1]);
}

void assign(ScriptTask& task) {
    // The value lies above the target's reference, so it has to be taken before findreg looks for
    // the target.
    Operand value = takeOperand(task);
    ValueCell** entry = findreg(task);
    if (!entry) {
        scriptErrorText(task, "代入エラー", "代入先が変数になっていません");
        return;
    }
    storeOperand(task.engine, entry, value);
}

// +=, -=, ++ and --: integers and reals change in place; anything else is
// left as it is without message.
template <int sign, bool byOne>
void update(ScriptTask& task) {
    // ++ and -- have no right operand on the stack; taking one would consume the target's
    // reference, so an empty Operand stands in.
    Operand value = byOne ? Operand(task.engine.cellPool, nullptr, nullptr) : takeOperand(task);
    ValueCell** entry = findreg(task);
    if (!entry || !*entry) return;
    ValueCell* target = *entry;
    if (target->type == TypeInt) {
        std::int32_t delta;
        if (byOne) {
            delta = 1;
        } else if (value.is(TypeInt)) {
            delta = value->value.i;
        } else if (value.is(TypeReal)) {
            // The target's type decides the result: an integer target stays an integer even when a
            // real is added to it.
            delta = truncToInt(value->value.r);
        } else {
            return;
        }
        // Subtraction adds the two's complement: 5 -= 7 adds 4294967289 and wraps to -2. This also
        // holds for a delta of the minimum integer, whose signed negation would overflow.
        target->value.i = wrap(bits(target->value.i) + (sign > 0 ? bits(delta) : 0u - bits(delta)));
    } else if (target->type == TypeReal) {
        float delta;
        if (byOne) {
            delta = 1.0f;
        } else if (value.is(TypeInt) || value.is(TypeReal)) {
            delta = asReal(value.get());
        } else {
            return;
        }
        target->value.r = sign > 0 ? target->value.r + delta : target->value.r - delta;
    }
}

// Fills the table slots of opcodes without an effect, so that the index stays opcode - 0x80; the
// stack is left alone.
void nothing(ScriptTask&) {}

}  // namespace

// Gives other code the very comparison that opcode 0x80 uses, since cellsEqual is local to the
// unnamed namespace.
bool valuesEqual(const ValueCell& left, const ValueCell& right) { return cellsEqual(left, right); }

// Indexed by opcode - 0x80.
const OperatorHandler kOperatorHandlers[30] = {
    /* 80 == */ equality<false>,
    /* 81 != */ equality<true>,
    /* 82    */ nothing,
    /* 83 >= */ comparison<Compare::ge>,
    /* 84 <= */ comparison<Compare::le>,
    /* 85 << */ bitwise<Bitwise::shl>,
    /* 86 >> */ bitwise<Bitwise::shr>,
    /* 87 && */ bitwise<Bitwise::land>,
    /* 88 || */ bitwise<Bitwise::lor>,
    /* 89 +  */ arithmetic<Arith::add>,
    /* 8A -  */ arithmetic<Arith::sub>,
    /* 8B *  */ arithmetic<Arith::mul>,
    /* 8C /  */ realDivide,
    /* 8D %  */ arithmetic<Arith::mod>,
    /* 8E >  */ comparison<Compare::gt>,
    /* 8F <  */ comparison<Compare::lt>,
    /* 90 &  */ bitwise<Bitwise::band>,
    /* 91 |  */ bitwise<Bitwise::bor>,
    /* 92 ^  */ bitwise<Bitwise::bxor>,
    /* 93    */ nothing,
    /* 94    */ nothing,
    /* 95 ;  */ endOfStatement,
    /* 96    */ nothing,
    /* 97 =  */ assign,
    /* 98 -x */ negate,
    /* 99 += */ update<+1, false>,
    /* 9A -= */ update<-1, false>,
    /* 9B ++ */ update<+1, true>,
    /* 9C -- */ update<-1, true>,
    /* 9D \  */ integerDivide,
};

}  // namespace korvex
