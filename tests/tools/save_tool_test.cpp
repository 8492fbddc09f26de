/*
 * Tests the listing of save records and the korvex-save command. A small builder writes record
 * bytes by hand, and one sample made with it, together with its expected listing, serves both
 * groups of tests. The listing is first checked by direct calls; the command is then run as a
 * separate process on files in a temporary folder, and its results are compared with the library's
 * own encoding and the same listing.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/game_folder.h"
#include "platform/text_encoding.h"
#include "script/save_encoding.h"
#include "support/test_game.h"
#include "tools/save/save_listing.h"

namespace korvex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each call appends and returns the object itself, so records can be written as one chain.
struct RecordBytes {
    Bytes bytes;
    RecordBytes& i32(std::int32_t v) {
        // Low byte first, so 7 becomes 07 00 00 00. The cast to unsigned makes the shifts of
        // negative values plain bit moves.
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        }
        return *this;
    }
    // The stored length counts the closing zero byte: the sample's ten bytes of text are written
    // with length 11.
    RecordBytes& text(std::string_view sjis) {
        i32(static_cast<std::int32_t>(sjis.size() + 1));
        bytes.insert(bytes.end(), sjis.begin(), sjis.end());
        bytes.push_back(0);
        return *this;
    }
};

// clang-format off
Bytes sampleContent() {
    // The records start at 0, 12 and 43: the first takes 3 x 4 bytes, the second 20 bytes of
    // numbers plus 11 of text. The header -2 followed by 2 lists as 2 x 2, with the first index
    // changing fastest. The empty, void and 99 elements have a tag and no value.
    return RecordBytes()
        .i32(0).i32(TypeInt).i32(7)
        .i32(2).i32(TypeString).text(platform::sjis("セーブ\"1\"\n")).i32(TypeReal).i32(0x40200000)
        .i32(-2).i32(2).i32(TypeUnused).i32(TypeLabel).i32(12).i32(TypeVoid).i32(99)
        .bytes;
}
// clang-format on

constexpr const char* kSampleListing =
    "record at 0: single value\n"
    "  [0] int 7\n"
    "record at 12: array 2\n"
    "  [0] string \"セーブ\\\"1\\\"\\n\"\n"
    "  [1] real 2.5\n"
    "record at 43: array 2 x 2\n"
    "  [0,0] empty\n"
    "  [1,0] label 12\n"
    "  [0,1] void\n"
    "  [1,1] tag 99\n";

TEST(SaveListing, ShowsEveryRecordAndElement) {
    tools::RecordListing listing = tools::listRecords(sampleContent());
    EXPECT_EQ(listing.text, kSampleListing);
    EXPECT_TRUE(listing.complete);
}

// The first record ends at 12, leaving four bytes that do not form a record. The listing keeps
// what it read before them and reports itself incomplete.
TEST(SaveListing, StopsAtBytesThatAreNotARecord) {
    Bytes content = RecordBytes().i32(0).i32(TypeInt).i32(1).i32(40000).bytes;
    tools::RecordListing listing = tools::listRecords(content);
    EXPECT_EQ(listing.text,
              "record at 0: single value\n  [0] int 1\nat 12: not a record (4 bytes left)\n");
    EXPECT_FALSE(listing.complete);
}

// Runs korvex-save; its exit status and standard output.
std::pair<int, std::string> saveTool(const std::string& arguments) {
    // Error output is merged in, so an unexpected message would also break the exact comparison of
    // a listing.
    std::string command = std::string(KORVEX_BINARY_DIR) + "/korvex-save " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char chunk[4096];
    for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        out.append(chunk, n);
    // Called after the pipe has been read to its end, so the command cannot be stuck writing when
    // it is waited for.
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(SaveTool, EncodesDecodesAndLists) {
    testing::TempGame folder;
    Bytes content = sampleContent();
    folder.writeFile("content.bin", content);
    std::string dir = folder.root().string() + "/";

    EXPECT_EQ(saveTool("encode " + dir + "content.bin -o " + dir + "s.dat").first, 0);
    // The command must give the same bytes as encodeSave called directly.
    EXPECT_EQ(platform::readWholeFile(dir + "s.dat"), encodeSave(content));
    EXPECT_EQ(saveTool("decode " + dir + "s.dat -o " + dir + "back.bin").first, 0);
    EXPECT_EQ(platform::readWholeFile(dir + "back.bin"), content);
    EXPECT_EQ(saveTool("list " + dir + "s.dat"), std::make_pair(0, std::string(kSampleListing)));
    // `--plain` lists content that was never encoded, with the same result.
    EXPECT_EQ(saveTool("list --plain " + dir + "content.bin"),
              std::make_pair(0, std::string(kSampleListing)));

    Bytes garbled = encodeSave(content);
    // One byte short, the file must be refused with status 1; an unknown command gives 2 instead.
    garbled.resize(garbled.size() - 1);
    folder.writeFile("garbled.dat", garbled);
    auto [status, out] = saveTool("decode " + dir + "garbled.dat");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("garbled"), std::string::npos) << out;
    EXPECT_EQ(saveTool("frobnicate " + dir + "s.dat").first, 2);
}

}  // namespace
}  // namespace korvex
