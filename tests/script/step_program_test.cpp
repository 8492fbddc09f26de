// Step programs and their fused instructions against the plain interpreter
// loop: random programs, rich in the runs that fuse and in what keeps them
// from fusing (missing variables, arrays, reals, strings, a nearly empty
// pool, jumps into the middle of runs), and loops of subroutine calls, run
// in two engines, one step or one turn at a time; after each, everything a
// script or the engine could see must be the same.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "script/interpreter.h"
#include "support/engine_fixture.h"

namespace korvex {
namespace {

class ProgramMaker {
public:
    // Guarded: every item first counts itself in $8, and the task ends
    // after 300, so that a whole turn always ends (a task that never waits
    // keeps the loop in its pass); jumps then go to labels only.
    ProgramMaker(std::uint32_t seed, bool guarded) : random_(seed), guarded_(guarded) {}

    // A loop of calls of the subroutines, 40 times round, waiting a turn
    // each time, so that the calls run again and again in chained steps.
    std::string loopOfCalls() {
        std::ostringstream s;
        prologue(s);
        s << "L0:\n    push $8\n    inc\n";
        for (int c = pick(2, 5); c > 0; --c)
            callSite(s);
        if (pick(0, 3)) s << "    call wait 0\n";
        s << "    push @L0\n    push $8\n    push 40\n    lt\n    call nifgoto\n    call end\n";
        for (int k = 0; k < kSubroutines; ++k)
            subroutine(s, k);
        return s.str();
    }

    std::string make() {
        items_ = 28 + pick(0, 24);
        std::ostringstream s;
        prologue(s);
        for (int i = 0; i < items_; ++i) {
            s << "L" << i << ":\n";
            if (guarded_) {
                s << "    push $8\n    inc\n    push @L" << items_
                  << "\n    push $8\n    push 300\n    gt\n    call nifgoto\n";
            }
            item(s);
        }
        s << "L" << items_ << ":\n    call end\n";
        for (int k = 0; k < kSubroutines; ++k)
            subroutine(s, k);
        return s.str();
    }

private:
    // Integers in $0-$3, a string, a real, a global and an array; $8 at 0.
    void prologue(std::ostringstream& s) {
        for (int v = 0; v < 4; ++v)
            s << "    push $" << v << "\n    push " << v * 3 << "\n    assign\n";
        s << "    push $6\n    call global\n    call dim $7 3\n";
        s << "    push $5\n    push 2.5\n    assign\n    push $4\n    push \"ab\"\n    assign\n";
        s << "    push $8\n    push 0\n    assign\n";
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string label() {
        if (!guarded_ && pick(0, 15) == 0) return "@" + std::to_string(pick(-2, 300));  // anywhere
        return "@L" + std::to_string(pick(0, items_));
    }
    // Any variable: integers, the string, the real, the global, the array.
    std::string anyVariable() { return "$" + std::to_string(pick(0, 7)); }
    std::string variable() {
        static const char* const names[] = {"$0", "$1", "$2", "$3", "$4", "$5", "$6", "$7", "$600"};
        // ($8 counts the items of guarded programs.)
        return pick(0, 3) == 0 ? names[pick(4, 8)] : names[pick(0, 3)];
    }
    std::string literal() {
        static const char* const values[] = {"0",          "1",           "-1",  "7",
                                             "2147483647", "-2147483648", "100", "3"};
        return values[pick(0, 7)];
    }
    // A value a fused run can take: a literal or a variable.
    std::string source() { return pick(0, 1) ? literal() : variable(); }
    std::string value() {
        switch (pick(0, 9)) {
            case 0: return "1.5";
            case 1: return "\"x\"";
            case 2: return label();
            case 3: return "void";
            default: return source();
        }
    }
    std::string integerOperator() {
        static const char* const ops[] = {"eq", "ne", "ge", "le", "gt", "lt", "add", "sub", "mul"};
        return ops[pick(0, 8)];
    }
    std::string anyOperator() {
        static const char* const ops[] = {
            "eq",  "ne",     "ge",  "le",    "shl",     "shr", "land", "lor",  "add",
            "sub", "mul",    "div", "mod",   "gt",      "lt",  "band", "bor",  "bxor",
            "eos", "assign", "neg", "addto", "subfrom", "inc", "dec",  "idiv", "op93"};
        return ops[pick(0, 26)];
    }
    std::string conditional() { return pick(0, 1) ? "ifgoto" : "nifgoto"; }

    // Subroutines as functions compile: their arguments taken with arg,
    // then a value computed from them and returned, now and then something
    // else first.
    static constexpr int kSubroutines = 4;
    void subroutine(std::ostringstream& s, int k) {
        s << "S" << k << ":\n";
        for (int a = pick(1, 2); a > 0; --a)
            s << "    push " << callVariable() << "\n    call arg\n";
        // What the frame holds shows in argc, and at a wait inside.
        if (pick(0, 2) == 0) s << "    push $" << pick(0, 3) << "\n    call argc\n    assign\n";
        if (pick(0, 4) == 0) s << "    call wait 0\n";
        if (pick(0, 4) == 0) s << "    push " << value() << "\n";
        if (pick(0, 5) == 0) s << "    push $8\n    inc\n";
        s << "    push " << source() << "\n    push " << source() << "\n    " << integerOperator()
          << "\n    call return\n";
    }
    // Mostly the integers, so that loops of calls live on; now and then
    // what keeps the calls from fusing.
    std::string callVariable() { return pick(0, 7) ? "$" + std::to_string(pick(0, 3)) : variable(); }
    std::string callSource() { return pick(0, 1) ? literal() : callVariable(); }
    // A call of one: i = f(x), i = f(x, y) or f(x) with its value left.
    void callSite(std::ostringstream& s) {
        std::string sub = "@S" + std::to_string(pick(0, kSubroutines - 1));
        bool assigns = pick(0, 4) != 0;
        if (assigns) s << "    push " << callVariable() << "\n";
        s << "    push " << (pick(0, 5) ? callSource() : value()) << "\n";
        if (pick(0, 2) == 0) s << "    push " << callSource() << "\n";
        s << "    gosub " << sub << "\n";
        if (assigns) s << "    assign\n";
    }

    // Mostly runs that fuse (and would run without a message, so that the
    // task lives on), now and then something that ends it or puts other
    // values on the stack.
    void item(std::ostringstream& s) {
        switch (pick(0, 9) < 8 ? pick(0, 12) : pick(13, 23)) {
            case 0:
                s << "    push " << anyVariable() << "\n    " << (pick(0, 1) ? "inc" : "dec")
                  << "\n";
                break;
            case 1:
                s << "    push " << anyVariable() << "\n    push " << source() << "\n    "
                  << (pick(0, 2) == 0 ? "assign"
                      : pick(0, 1)    ? "addto"
                                      : "subfrom")
                  << "\n";
                break;
            case 2:
                s << "    push " << source() << "\n    push " << source() << "\n    "
                  << integerOperator() << "\n";
                break;
            case 3: s << "    push " << variable() << "\n    call arg\n"; break;
            case 4: s << "    push " << label() << "\n    call goto\n"; break;
            case 5:
                s << "    push " << label() << "\n    push " << source() << "\n    call "
                  << conditional() << "\n";
                break;
            case 6:
                s << "    push " << label() << "\n    push " << source() << "\n    push "
                  << source() << "\n    " << integerOperator() << "\n    call " << conditional()
                  << "\n";
                break;
            case 7:
                s << "    push " << source() << "\n    push " << source() << "\n    "
                  << integerOperator() << "\n    call return\n";
                break;
            case 8: s << "    push " << source() << "\n    gosub " << label() << "\n"; break;
            case 9:
                s << "    push " << source() << "\n    push " << source() << "\n    gosub "
                  << label() << "\n";
                break;
            case 10: s << "    assign\n"; break;
            case 11: s << "    call return\n"; break;
            case 12: callSite(s); break;
            case 13: s << "    push " << value() << "\n"; break;
            case 14: s << "    " << anyOperator() << "\n"; break;
            case 15: s << "    call title \"{pop}\"\n"; break;
            case 16: s << "    call " << (pick(0, 1) ? "argc" : "retaddr") << "\n"; break;
            case 17: s << "    call popcall\n"; break;
            case 18: s << "    push " << variable() << "\n    call int\n    assign\n"; break;
            case 19: s << (pick(0, 5) ? "    call wait 0\n" : "    .byte 0x04\n"); break;
            case 20:
                s << "    push 0\n    push " << variable() << "\n    push " << value()
                  << "\n    assign\n";
                break;
            default:
                s << "    push " << value() << "\n    push " << value() << "\n    " << anyOperator()
                  << "\n";
        }
    }

    std::mt19937 random_;
    bool guarded_;
    int items_ = 0;
};

// Everything a script or the engine could see.
std::string describeCell(const ValueCell* cell) {
    if (!cell) return "-";
    std::string out = std::to_string(cell->type) + ":";
    if (cell->type == TypeString) return out + cell->value.s;
    std::uint32_t bits;
    std::memcpy(&bits, &cell->value, 4);
    return out + std::to_string(bits);
}

// The programs name variables 0 to 7 (and 600, which names none).
std::string describeTable(const VariableTable& table) {
    std::string out = std::to_string(table.count) + ":";
    for (std::int32_t v = 0; v < 8; ++v) {
        const ValueArray* array = table.find(v);
        if (!array) continue;
        out += "$" + std::to_string(v) + "[" + std::to_string(array->shape) + "," +
               std::to_string(array->length2) + "]";
        for (const ValueCell* cell : array->cells)
            out += " " + describeCell(cell);
        out += ";";
    }
    return out;
}

std::string describe(Engine& engine, const testing::FakeHost& host) {
    std::ostringstream s;
    if (const ScriptTask* task = engine.taskTable[0].get()) {
        s << "ended " << task->ended << " pc " << task->object.pc << " wake " << task->wakeTime
          << " frame " << task->frameWait << " returns " << task->returnDepth << " frames";
        for (std::int32_t i = 0; i < task->frameDepth; ++i)
            s << " " << task->frameBase[i];
        s << "\nstack";
        for (std::int32_t i = 0; i < task->paramTop; ++i)
            s << " " << describeCell(task->paramStack[i]);
        s << "\nlocals " << describeTable(task->localVariables);
    } else {
        s << "no task";
    }
    s << "\nglobals " << describeTable(engine.globalVariables);
    s << "\ncells " << engine.cellPool.inUse();
    for (const std::string& box : host.boxes)
        s << "\nbox " << box;
    for (const std::string& title : host.titleChanges)
        s << "\ntitle " << title;
    return s.str();
}

// Holds pool cells so that only `left` remain, moved before every step or
// turn so that the runs meet the pool's edge.
struct PoolLevel {
    explicit PoolLevel(Engine& engine) : pool(engine.cellPool) {
        held.reserve(static_cast<std::size_t>(pool.capacity()));
    }
    ~PoolLevel() { set(pool.capacity()); }
    void set(std::int32_t left) {
        while (pool.capacity() - pool.inUse() > left) {
            held.push_back(pool.take());
            held.back()->type = TypeVoid;  // a free cell keeps its old tag
        }
        while (pool.capacity() - pool.inUse() < left && !held.empty()) {
            pool.release(held.back());
            held.pop_back();
        }
    }
    CellPool& pool;
    std::vector<ValueCell*> held;
};

// Two engines over one game folder, one running the plain loop.
struct Pair {
    testing::TempGame game;
    testing::FakeHost fusedHost, plainHost;
    Engine fused{fusedHost, GameFiles(game.root())};
    Engine plain{plainHost, GameFiles(game.root())};
    Pair() {
        fusedHost.engine = &fused;
        plainHost.engine = &plain;
        plain.plainInterpreter = true;
        for (Engine* engine : {&fused, &plain}) {
            registerControlBuiltins(engine->builtins);
            registerTimeBuiltins(engine->builtins);
        }
    }
    bool start(const std::vector<std::uint8_t>& bytes) {
        game.writeFile("obj/autoexec.o", bytes);
        return startRootTask(fused, "autoexec") && startRootTask(plain, "autoexec");
    }
};

// The free cells before each step: plenty, or a few, in turn.
constexpr std::int32_t kPoolLevels[] = {32768, 0, 1, 2, 3, 4, 6};
std::int32_t poolLevel(int pattern, int step) {
    if (pattern == 0) return 32768;
    return kPoolLevels[(step + pattern) % std::size(kPoolLevels)];
}

// One step at a time: runStep against runStepPlain.
TEST(StepPrograms, StepsMatchThePlainLoop) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        std::string source = ProgramMaker(seed, false).make();
        std::vector<std::uint8_t> bytes = testing::assembleOrFail(source);
        for (int pattern = 0; pattern < 3; ++pattern) {
            Pair pair;
            ASSERT_TRUE(pair.start(bytes)) << source;
            PoolLevel fusedLevel(pair.fused), plainLevel(pair.plain);
            ScriptTask& fused = *pair.fused.taskTable[0];
            ScriptTask& plain = *pair.plain.taskTable[0];
            for (int step = 0; step < 400 && !fused.ended; ++step) {
                std::int32_t left = poolLevel(pattern, step);
                fusedLevel.set(left);
                plainLevel.set(left);
                runStep(fused);
                runStepPlain(plain);
                ASSERT_EQ(describe(pair.fused, pair.fusedHost),
                          describe(pair.plain, pair.plainHost))
                    << "seed " << seed << " cells left " << left << " step " << step << "\n"
                    << source;
            }
        }
    }
}

// Loops of calls, whole turns: calls whose subroutine starts with arg and
// returns into an assignment run chained with the steps after them.
TEST(StepPrograms, CallsMatchThePlainLoop) {
    for (std::uint32_t seed = 2000; seed < 2150; ++seed) {
        std::string source = ProgramMaker(seed, true).loopOfCalls();
        std::vector<std::uint8_t> bytes = testing::assembleOrFail(source);
        for (int pattern = 0; pattern < 3; ++pattern) {
            Pair pair;
            ASSERT_TRUE(pair.start(bytes)) << source;
            PoolLevel fusedLevel(pair.fused), plainLevel(pair.plain);
            for (int turn = 0; turn < 60; ++turn) {
                // A few turns with plenty first, so that the pool's edge
                // meets calls that ran before.
                std::int32_t left = turn < 3 ? 32768 : poolLevel(pattern, turn);
                fusedLevel.set(left);
                plainLevel.set(left);
                bool fusedGoesOn = runTurn(pair.fused);
                bool plainGoesOn = runTurn(pair.plain);
                ASSERT_EQ(describe(pair.fused, pair.fusedHost),
                          describe(pair.plain, pair.plainHost))
                    << "seed " << seed << " cells left " << left << " turn " << turn << "\n"
                    << source;
                ASSERT_EQ(fusedGoesOn, plainGoesOn);
                if (!fusedGoesOn) break;
            }
        }
    }
}

// Whole turns, so that steps that follow each other at once run chained.
TEST(StepPrograms, TurnsMatchThePlainLoop) {
    for (std::uint32_t seed = 1000; seed < 1150; ++seed) {
        std::string source = ProgramMaker(seed, true).make();
        std::vector<std::uint8_t> bytes = testing::assembleOrFail(source);
        for (int pattern = 0; pattern < 3; ++pattern) {
            Pair pair;
            ASSERT_TRUE(pair.start(bytes)) << source;
            PoolLevel fusedLevel(pair.fused), plainLevel(pair.plain);
            for (int turn = 0; turn < 60; ++turn) {
                std::int32_t left = poolLevel(pattern, turn);
                fusedLevel.set(left);
                plainLevel.set(left);
                bool fusedGoesOn = runTurn(pair.fused);
                bool plainGoesOn = runTurn(pair.plain);
                ASSERT_EQ(describe(pair.fused, pair.fusedHost),
                          describe(pair.plain, pair.plainHost))
                    << "seed " << seed << " cells left " << left << " turn " << turn << "\n"
                    << source;
                ASSERT_EQ(fusedGoesOn, plainGoesOn);
                if (!fusedGoesOn) break;
            }
        }
    }
}

}  // namespace
}  // namespace korvex
