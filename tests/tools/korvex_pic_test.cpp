// The korvex-pic command: conversions through files, options and errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "graphics/pictures/picture_kind.h"
#include "support/test_game.h"
#include "tools/pic/png_file.h"
#include "tools/pic/sample_pictures.h"

namespace korvex::pic {
namespace {

// The exit status, or -1 when the command could not be started or did not exit normally, and its
// standard output and error output mixed together.
struct Result {
    int status;
    std::string out;
};

// The shell splits `args` into words, so an empty option string in front of the paths adds no
// argument.
Result korvexPic(const std::string& args) {
    std::string command = std::string(KORVEX_BINARY_DIR) + "/korvex-pic " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    Result result{-1, {}};
    if (!pipe) return result;
    std::array<char, 4096> buffer;
    // Reads to the end of the pipe before pclose waits for the command; a command with much output
    // would otherwise block on a full pipe.
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        result.out.append(buffer.data(), n);
    int status = pclose(pipe);
    // pclose gives a wait status, which holds an exit code just when WIFEXITED is true.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A file that cannot be opened gives an empty vector, so a missing output shows up in the checks
// on its contents.
std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(KorvexPic, ConvertsPngToEachKindAndBack) {
    testing::TempGame dir;
    std::string error;
    const Image source = samplePicture({64, 40, true, 5, 1});
    dir.writeFile("in.png", *writePng(source, error));
    const std::string in = (dir.root() / "in.png").string();
    struct Case {
        std::string options;
        PictureKind kind;
    };
    // No options and `--check` both expect fc, so fc is the default even for a name ending in
    // .bmp.
    for (const Case& c : {Case{"", PictureKind::fc}, Case{"--check", PictureKind::fc},
                          Case{"-f fd", PictureKind::fd}, Case{"-f bmp", PictureKind::bmp}}) {
        // All passes write to the same name, and the kind is therefore judged from the file's
        // contents.
        const std::string out = (dir.root() / "out.bmp").string();
        ASSERT_EQ(korvexPic(c.options + " " + in + " " + out).status, 0) << c.options;
        const std::vector<std::uint8_t> file = readAll(out);
        EXPECT_EQ(pictureKind(file), c.kind) << c.options;
        EXPECT_EQ(hasFcCheckByte(file), c.options == "--check");
        const std::string back = (dir.root() / "back.png").string();
        // No format is given here; the result must still be a PNG, because readPng has to accept
        // it.
        ASSERT_EQ(korvexPic(out + " " + back).status, 0);
        std::optional<Image> image = readPng(readAll(back), error);
        ASSERT_TRUE(image) << error;
        EXPECT_EQ(image->colours, source.colours) << c.options;
    }
}

// Exit status 2 stands for a wrong command line, such as an unknown option, an unknown format or a
// missing output path, and 1 for a conversion that failed.
TEST(KorvexPic, ReportsWhatItCannotDo) {
    testing::TempGame dir;
    std::string error;
    dir.writeFile("in.png", *writePng(samplePicture({32, 32, false, 50, 2}), error));
    const std::string in = (dir.root() / "in.png").string();
    const std::string out = (dir.root() / "out.bmp").string();
    EXPECT_EQ(korvexPic("--bogus " + in + " " + out).status, 2);
    EXPECT_EQ(korvexPic("-f gif " + in + " " + out).status, 2);
    EXPECT_EQ(korvexPic(in).status, 2);
    // The sample has 32 x 32 = 1024 pixels and must hold more than 256 colours for this to fail.
    Result tooMany = korvexPic("-f 8p " + in + " " + out);
    EXPECT_EQ(tooMany.status, 1);
    EXPECT_NE(tooMany.out.find("256 colours"), std::string::npos);
    // The name says .bmp but the six bytes are a GIF signature, so the input must be refused for
    // its contents.
    dir.writeFile("junk.bmp", std::string("GIF89a"));
    EXPECT_EQ(korvexPic((dir.root() / "junk.bmp").string() + " " + out).status, 1);
    EXPECT_EQ(korvexPic("--help").status, 0);
}

}  // namespace
}  // namespace korvex::pic
