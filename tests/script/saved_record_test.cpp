/*
 * Pins down the byte layout of a saved variable in both directions: writeSavedRecord turns a
 * ValueArray into bytes, and loadVariable replaces the contents of an array with what such bytes
 * describe. Expected records are built by hand with RecordBytes, so a mistake shared by writer and
 * reader would still show. Loading takes cells from the engine's pool, so the tests compare inUse
 * before and after to prove that replaced cells and those of a failed load go back. Cells made
 * through the fixture come from the same pool and are released by hand.
 */
#include "script/saved_record.h"

#include <gtest/gtest.h>

#include <cstring>

#include "script/engine.h"
#include "support/test_game.h"

namespace korvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian int32 fields and raw bytes.
struct RecordBytes {
    Bytes bytes;
    // Appends the low byte first; the cast to unsigned makes the shifts well defined for
    // negatives, so -2 gives FE FF FF FF. Returning the object lets a whole record be written as
    // one chain.
    RecordBytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    // Adds neither a length nor a terminator. Taking a string_view with its own length keeps zero
    // bytes inside the text, which a plain C string would cut off.
    RecordBytes& raw(std::string_view text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
};

class SavedRecords : public ::testing::Test {
protected:
    // The engine comes from test_, which needs the folder of game_, so the three members must stay
    // declared in this order. Clearing ended gives the broken-record test a known value to compare
    // with afterwards.
    SavedRecords() : test_(game_.root()), task_(test_.engine()) { task_.ended = 0; }

    // Fills value.i whatever the type is; a real is therefore passed as its bit pattern. The pool
    // must still have a free cell, since the result is used at once.
    ValueCell* cell(std::int32_t type, std::int32_t value) {
        ValueCell* c = allocCell(engine());
        c->type = type;
        c->value.i = value;
        return c;
    }
    ValueCell* text(const char* s) {
        ValueCell* c = allocCell(engine());
        c->type = TypeString;
        c->value.s = newText(s);
        return c;
    }
    Engine& engine() { return test_.engine(); }
    void release(ValueArray& array) { array.releaseCells(engine().cellPool); }

    testing::TempGame game_;
    testing::TestRuntime test_;
    ScriptTask task_;
};

// Shape 0 is a single value and has no second length in the record: 4 bytes of shape, 4 of type
// and 4 of value.
TEST_F(SavedRecords, SingleIntegerIsTwelveBytes) {
    auto array = ValueArray::make(0, 0);
    array->cells[0] = cell(TypeInt, 7);
    MemBuffer buffer;
    ASSERT_TRUE(writeSavedRecord(buffer, *array));
    Bytes written(buffer.content().begin(), buffer.content().end());
    EXPECT_EQ(written, RecordBytes().i32(0).i32(TypeInt).i32(7).bytes);
    release(*array);
}

TEST_F(SavedRecords, TwoDimensionalArrayRoundTrips) {
    // A negative shape means two dimensions: -2 with a second length of 3 holds 2 * 3 = 6 entries,
    // and the second length follows the shape in the record.
    auto array = ValueArray::make(-2, 3);
    array->cells[0] = cell(TypeInt, -1);
    // entry 1 never assigned
    array->cells[2] = text("abc");
    // Copies the bits of 2.5 unchanged, because the record stores a real as its raw 32 bits and
    // not as a converted integer.
    float real = 2.5f;
    std::int32_t realBits;
    std::memcpy(&realBits, &real, 4);
    array->cells[3] = cell(TypeReal, realBits);
    array->cells[4] = cell(TypeLabel, 10);
    array->cells[5] = cell(TypeVoid, 0);
    MemBuffer buffer;
    // An entry without a cell is written as a bare TypeUnused tag, and TypeVoid has no payload
    // either. The text's length of 4 counts its terminator.
    ASSERT_TRUE(writeSavedRecord(buffer, *array));
    // clang-format off
    Bytes expected = RecordBytes()
                         .i32(-2).i32(3)
                         .i32(TypeInt).i32(-1)
                         .i32(TypeUnused)
                         .i32(TypeString).i32(4).raw(std::string_view("abc", 4))
                         .i32(TypeReal).i32(realBits)
                         .i32(TypeLabel).i32(10)
                         .i32(TypeVoid)
                         .bytes;
    // clang-format on
    EXPECT_EQ(Bytes(buffer.content().begin(), buffer.content().end()), expected);

    MemBuffer reading(expected);
    auto loaded = ValueArray::make(0, 0);
    loaded->cells[0] = cell(TypeInt, 99);  // released by the load
    std::int32_t before = engine().cellPool.inUse();
    loadVariable(task_, reading, *loaded);
    // The old cell is given back (-1) and six are taken, one of them for the entry that was never
    // assigned.
    EXPECT_EQ(engine().cellPool.inUse(), before - 1 + 6);
    EXPECT_EQ(reading.remaining(), 0);
    EXPECT_EQ(loaded->shape, -2);
    EXPECT_EQ(loaded->length2, 3);
    ASSERT_EQ(loaded->cells.size(), 6u);
    EXPECT_EQ(loaded->cells[0]->value.i, -1);
    EXPECT_EQ(loaded->cells[1]->type, TypeUnused);  // a cell, not an empty entry
    EXPECT_STREQ(loaded->cells[2]->value.s, "abc");
    EXPECT_EQ(loaded->cells[3]->value.r, 2.5f);
    EXPECT_EQ(loaded->cells[4]->type, TypeLabel);
    EXPECT_EQ(loaded->cells[5]->type, TypeVoid);
    EXPECT_TRUE(test_.lines().empty());
    release(*array);
    release(*loaded);
}

TEST_F(SavedRecords, TextsEndAtTheirFirstZeroAndUnknownTagsHaveNoPayload) {
    // clang-format off
    Bytes bytes = RecordBytes()
                      .i32(4)
                      .i32(TypeString).i32(3).raw("abc")  // no terminator
                      .i32(TypeString).i32(4).raw(std::string_view("a\0c\0", 4))
                      .i32(TypeString).i32(0)
                      .i32(42)
                      .bytes;
    // clang-format on
    MemBuffer buffer(bytes);
    // The stored length decides how far the reader moves, while the text itself stops at its first
    // zero: "a\0c\0" uses up 4 bytes but loads as "a". Remaining 0 at the end shows that neither
    // the cut text nor the unknown tag 42 put the reader out of step.
    auto array = ValueArray::make(0, 0);
    loadVariable(task_, buffer, *array);
    ASSERT_EQ(array->cells.size(), 4u);
    EXPECT_STREQ(array->cells[0]->value.s, "abc");
    EXPECT_STREQ(array->cells[1]->value.s, "a");
    EXPECT_STREQ(array->cells[2]->value.s, "");
    EXPECT_EQ(array->cells[3]->type, 42);
    EXPECT_EQ(buffer.remaining(), 0);
    release(*array);
}

TEST_F(SavedRecords, BrokenRecordsLeaveAnEmptySingleValue) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The size cases need wide arithmetic: INT32_MIN has no positive int32 counterpart, and 30000
    // * 30000 elements are refused although only one tag follows. The 1000 elements fail because 8
    // bytes remain and each element needs at least a 4-byte tag. "missing payload" breaks off
    // after one complete element, so a cell already loaded has to be given back.
    const Case cases[] = {
        {"shape above the pool", RecordBytes().i32(40000).bytes},
        {"huge two-dimensional", RecordBytes().i32(-30000).i32(30000).i32(TypeUnused).bytes},
        {"extreme two-dimensional", RecordBytes().i32(INT32_MIN).i32(INT32_MAX).bytes},
        {"negative second length", RecordBytes().i32(-2).i32(-3).bytes},
        {"more elements than bytes", RecordBytes().i32(1000).i32(1).i32(5).bytes},
        {"huge text", RecordBytes().i32(0).i32(TypeString).i32(INT32_MAX).raw("ab").bytes},
        {"negative text", RecordBytes().i32(0).i32(TypeString).i32(-1).bytes},
        {"text past the end", RecordBytes().i32(0).i32(TypeString).i32(5).raw("abc").bytes},
        {"missing payload", RecordBytes().i32(2).i32(TypeInt).i32(1).i32(TypeInt).bytes},
        {"missing length2", RecordBytes().i32(-1).bytes},
        {"nothing", {}},
    };
    std::int32_t before = engine().cellPool.inUse();
    for (const Case& c : cases) {
        // Starts with shape 3 so that the checks for shape 0 and one empty entry prove a reset,
        // not an array left untouched.
        auto array = ValueArray::make(3, 0);
        MemBuffer buffer(c.bytes);
        loadVariable(task_, buffer, *array);
        EXPECT_EQ(array->shape, 0) << c.what;
        EXPECT_EQ(array->cells, std::vector<ValueCell*>{nullptr}) << c.what;
        EXPECT_EQ(engine().cellPool.inUse(), before) << c.what;
    }
    std::vector<std::string> lines = test_.lines();
    // One line per case: a broken record is reported once, however far the load got.
    ASSERT_EQ(lines.size(), std::size(cases));
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.starts_with("box\twarning\tfload in ")) << line;
        EXPECT_TRUE(line.ends_with("\t壊れたデータを読み込もうとしました\\n読み込みを中断します"))
            << line;
    }
    EXPECT_EQ(task_.ended, 0) << "a broken record is a warning; the task goes on";
}

TEST_F(SavedRecords, FullPoolGivesBackTheCellsTaken) {
    std::vector<ValueCell*> held;
    // Leaves exactly three free cells. take() is used directly, so filling the pool adds no
    // message to the lines checked below.
    while (engine().cellPool.inUse() < engine().cellPool.capacity() - 3) {
        held.push_back(engine().cellPool.take());
    }
    // The record itself is well formed; its five integers need five cells, so the fourth
    // allocation fails. The three taken before it must return to the pool, and the one message is
    // the pool's own, not the broken-data warning.
    RecordBytes record;
    record.i32(5);
    for (int i = 0; i < 5; ++i)
        record.i32(TypeInt).i32(i);
    MemBuffer buffer(record.bytes);
    auto array = ValueArray::make(0, 0);
    loadVariable(task_, buffer, *array);
    EXPECT_EQ(engine().cellPool.inUse(), engine().cellPool.capacity() - 3);
    EXPECT_EQ(array->cells, std::vector<ValueCell*>{nullptr});
    EXPECT_EQ(test_.lines(), std::vector<std::string>{
                                 "box\tplain\tシステムの警告\t変数使用数が最大値を超えました"});
    for (ValueCell* c : held)
        engine().cellPool.release(c);
}

}  // namespace
}  // namespace korvex
