#include "script/math_builtins.h"

#include <cmath>
#include <cstdlib>

#include "platform/text_encoding.h"
#include "script/accessors.h"
#include "script/errors.h"

namespace korvex {
namespace {

using platform::sjis;

constexpr float kPi = 3.1415927f;

// abs and sgn keep the type of their argument; anything but a number is an
// error. A missing value (already reported, or the pool's warning) gives no
// result.
template <std::int32_t (*IntFn)(std::int32_t), float (*RealFn)(float)>
void sameTypeFunction(ScriptTask& task, const char* name) {
    OwnedCell value = takeValue(task);
    if (!value) return;
    if (value.is(TypeInt)) {
        pushInt(task, IntFn(value->value.i));
    } else if (value.is(TypeReal)) {
        pushReal(task, RealFn(value->value.r));
    } else {
        scriptError(task, name, sjis("引数が数値ではありません"));
    }
}

// The minimum integer has no positive counterpart and stays as it is.
std::int32_t absInt(std::int32_t x) { return x < 0 && x != INT32_MIN ? -x : x; }
float absReal(float x) { return std::fabs(x); }
std::int32_t sgnInt(std::int32_t x) { return (x > 0) - (x < 0); }
// NaN and both zeros give 0.0.
float sgnReal(float x) { return x > 0 ? 1.0f : x < 0 ? -1.0f : 0.0f; }

void builtinAbs(ScriptTask& task) { sameTypeFunction<absInt, absReal>(task, "abs"); }
void builtinSgn(ScriptTask& task) { sameTypeFunction<sgnInt, sgnReal>(task, "sgn"); }

// The rounding functions give integers; values outside the integer range
// (and NaN) give the minimum integer.
template <double (*Fn)(double)>
void roundingFunction(ScriptTask& task) {
    pushInt(task, truncToInt(Fn(ngetreal(task))));
}
double ceilOf(double x) { return std::ceil(x); }
double floorOf(double x) { return std::floor(x); }
// Halves round up: 2.5 gives 3, -2.5 gives -2.
double roundOf(double x) { return std::floor(x + 0.5); }

template <double (*Fn)(double)>
void realFunction(ScriptTask& task) {
    pushReal(task, static_cast<float>(Fn(ngetreal(task))));
}
double sqrtOf(double x) { return std::sqrt(x); }
double sinOf(double x) { return std::sin(x); }
double cosOf(double x) { return std::cos(x); }
double tanOf(double x) { return std::tan(x); }
double asinOf(double x) { return std::asin(x); }
double acosOf(double x) { return std::acos(x); }
double atanOf(double x) { return std::atan(x); }
double expOf(double x) { return std::exp(x); }
double lnOf(double x) { return std::log(x); }
double piTimes(double x) { return x * double{kPi}; }

void builtinAtan2(ScriptTask& task) {
    double x = ngetreal(task);
    double y = ngetreal(task);
    pushReal(task, static_cast<float>(std::atan2(y, x)));
}

void builtinPow(ScriptTask& task) {
    double y = ngetreal(task);
    double x = ngetreal(task);
    pushReal(task, static_cast<float>(std::pow(x, y)));
}

void builtinSrand(ScriptTask& task) {
    task.engine.random.seed(static_cast<std::uint32_t>(ngetint(task)));
}

// A draw r in 0-32767 scaled to 0 up to (not including) x.
void builtinFrnd(ScriptTask& task) {
    double x = ngetreal(task);
    double r = task.engine.random.draw();
    pushReal(task, static_cast<float>(r * x / 32768.0));
}

// Two draws make a 30-bit number; n <= 0 gives 0 without drawing.
void builtinRnd(ScriptTask& task) {
    OwnedCell n = takeValue(task);
    if (!n) return;
    if (!n.is(TypeInt)) {
        scriptError(task, "rnd", sjis("引数が整数になっていません"));
        return;
    }
    if (n->value.i <= 0) {
        pushInt(task, 0);
        return;
    }
    std::int32_t a = task.engine.random.draw();
    std::int32_t b = task.engine.random.draw();
    pushInt(task, ((a << 15) + b) % n->value.i);
}

// The distances are taken exactly (in 64 bits), so coordinates far apart are
// never near because of a wrapped difference.
void builtinNear(ScriptTask& task) {
    std::int64_t dy = ngetint(task);
    std::int64_t dx = ngetint(task);
    std::int64_t y2 = ngetint(task);
    std::int64_t x2 = ngetint(task);
    std::int64_t y1 = ngetint(task);
    std::int64_t x1 = ngetint(task);
    pushInt(task, std::llabs(x1 - x2) < dx && std::llabs(y1 - y2) < dy);
}

}  // namespace

void registerMathBuiltins(BuiltinTable& table) {
    table.add<builtinAbs>(0x80);
    table.add<builtinSgn>(0x81);
    table.add<roundingFunction<ceilOf>>(0x82);
    table.add<roundingFunction<floorOf>>(0x83);
    table.add<roundingFunction<roundOf>>(0x84);
    table.add<realFunction<sqrtOf>>(0x85);
    table.add<realFunction<sinOf>>(0x86);
    table.add<realFunction<cosOf>>(0x87);
    table.add<realFunction<tanOf>>(0x88);
    table.add<realFunction<asinOf>>(0x89);
    table.add<realFunction<acosOf>>(0x8A);
    table.add<realFunction<atanOf>>(0x8B);
    table.add<builtinAtan2>(0x8C);
    table.add<realFunction<expOf>>(0x8D);
    table.add<realFunction<lnOf>>(0x8E);
    table.add<realFunction<piTimes>>(0x8F);
    table.add<builtinSrand>(0x90);
    table.add<builtinFrnd>(0x91);
    table.add<builtinRnd>(0x92);
    table.add<builtinNear>(0x95);
    table.add<builtinPow>(0x96);
}

}  // namespace korvex
