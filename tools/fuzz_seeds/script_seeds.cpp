// Script object files assembled from source, and save files written by a game
// that the headless runtime plays: what fsave really writes, encoded as the
// engine encodes it.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "platform/game_folder.h"
#include "platform/platform.h"
#include "script/save_encoding.h"
#include "shell/runtime.h"
#include "tools/assembly/assembler.h"
#include "tools/fuzz_seeds/seeds.h"

namespace korvex::fuzz_seeds {
namespace {

namespace fs = std::filesystem;

// Turns source into object bytes, or throws with the first of the assembler's errors; `what` only
// names the source in that message. A mistake in one of the scripts below therefore stops the
// whole run instead of giving a broken seed.
Bytes assembled(std::string_view source, const std::string& what) {
    assembly::Assembly result = assembly::assemble(source);
    if (!result.errors.empty()) {
        throw std::runtime_error(what + ": " + result.errors.front());
    }
    return result.bytes;
}

std::string readText(const fs::path& path) {
    // Binary mode keeps the bytes as they are in the file, with no line-end conversion on any
    // platform.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Values, operators of every type pair, formatted strings, arrays and the
// string and math builtins.
constexpr const char* kValues = R"(
    push $0
    push 7
    assign
    push $1
    push 2.5
    assign
    push $2
    push "セーブ{$0 w=-4 m=1} {$1}"
    assign
    push $3
    push $0
    push $1
    mul
    push 3
    idiv
    assign
    push $4
    push $2
    push "表ソ能"
    add
    assign
    push $0
    push 5
    shl
    push 3
    bxor
    push $0
    mod
    eos
    push $1
    push 0.0
    div
    eos
    call dim $5 4
    push 2
    push $5
    push "x"
    assign
    call dim $6 2 -3
    push 1
    push 2
    push $6
    push 1.5
    assign
    call strlen $4
    call mid $4 1 65
    call lefts $4 2
    call rights $4 3
    call strstr $4 "ソ"
    call arrfind $5 "x" 0
    call chr 0x82A0
    call asc "AB" 1
    call sqrt 2.0
    call atan2 1.0 -1.0
    call pow 2.0 10
    call srand 5
    call rnd 100
    call frnd 1.0
    call title "{pop} {pop} {pop} {pop} {$3} {$4}"
    push $7
    push @there
    push @here
    sub
    assign
here:
    push $0
    push "a"
    lt
    eos
there:
    call end
)";

// Subroutines with arguments, tasks, waits and errors that end a task.
constexpr const char* kTasks = R"(
    gosub @twice 21
    call title "{pop}"
    call taskid
    call lineno 12
    call execfile "tasks.s"
    call wait 5
    call waitframe
    call time
    call argc
    call retaddr
    push 1
    push "text"
    add
    eos
    push $0
    call spawn "missing" 1 "two"
    assign
    call chain "missing"
    call end
twice:
    call arg $5
    push $5
    push 2
    mul
    call return
)";

// Frames, drawing, text, sprites and the screen.
constexpr const char* kPictures = R"(
    call screen 64 48 32 8
    push $0
    call frame 32 24 32 2
    assign
    push $1
    call frame 16 16 8 2
    assign
    call fill $0 0 0 32 24 0x3366CC
    call line $0 0 0 31 23 0xFFFFFF
    call pset $0 3 4 0xFF0000
    call alphafill $0 2 2 10 10 0x80FFFFFF
    call copy $0 4 4 $1 0 0 8 8
    call tcopy $0 0 0 $1 0 0 16 16
    call print $0 2 2 16 16 0xFFFFFF 0 "abc\n表"
    call pget $0 3 4
    call frameinfo $0 0
    push $10
    call spget
    assign
    call spsource $10 $0 0 0 32 24
    call spput $10 0 5 6 0 0 10 0.5
    call spmove $10 7 8
    call layeroffset 1 3 -2
    call bmpload -1 0 0 "none" 0 0 0
    call killframe $1
    call killframe $1
    call waitframe
    call end
)";

// Data and save files: every mode, records of every kind, raw bytes.
constexpr const char* kFiles = R"(
    push $0
    push 7
    assign
    push $1
    push "abc"
    assign
    push $9
    call fopen "slot.dat" 3
    assign
    call fsave $9 $0
    call fsave $9 $1
    call fwrite $9 $1 8
    call fclose $9
    push $9
    call fopen "slot.dat" 2
    assign
    call fload $9 $2
    call fread $9 $3 4
    call datetime $9 1
    call fclose $9
    push $9
    call fopen "table.txt" 1
    assign
    call fwrite $9 $1 3
    call fclose $9
    call fopen "table.txt" 0
    call fopen "x" 5
    call datetime 0 3
    call end
)";

// The game run for the save seeds: records of every tag and shape.
constexpr const char* kSaveGame = R"(
    push $0
    push 7
    assign
    push $1
    push 2.5
    assign
    push $2
    push "セーブ1"
    assign
    push $3
    push @label
    assign
    call dim $4 3
    push 0
    push $4
    push 1
    assign
    push 2
    push $4
    push "two"
    assign
    call dim $5 2 -2
    push 1
    push 0
    push $5
    push -1.25
    assign
    push 0
    push 1
    push $5
    push 300
    assign
label:
    push $9
    call fopen "records.sav" 3
    assign
    call fsave $9 $0
    call fsave $9 $1
    call fsave $9 $2
    call fsave $9 $3
    call fsave $9 $4
    call fsave $9 $5
    call fclose $9
    push $6
    push "x"
    assign
    push $9
    call fopen "raw.sav" 3
    assign
    call fsave $9 $0
    call fwrite $9 $6 600
    call fsave $9 $2
    call fclose $9
    call end
)";

// Plays the save game in a fresh folder; the save files it wrote.
std::map<std::string, Bytes> playSaveGame() {
    // The process id keeps two runs at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("korvex-fuzz-seeds-" + std::to_string(getpid()));
    // Process ids are used again, so a folder of the same name may be left from an earlier run,
    // and its old saves could pass for new ones.
    fs::remove_all(folder);
    fs::create_directories(folder / "obj");
    fs::create_directories(folder / "save");
    {
        // The block closes the stream, and so flushes the code to disk, before the runtime starts
        // in this folder.
        Bytes code = assembled(kSaveGame, "save game");
        std::ofstream out(folder / "obj/autoexec.o", std::ios::binary);
        out.write(reinterpret_cast<const char*>(code.data()), std::streamsize(code.size()));
    }
    // Declared outside the next block because it is read after the runtime is gone, and before the
    // runtime because the platform is given this stream to report to.
    std::ostringstream diagnostics;
    {
        // The runtime lives only in this block, so it is destroyed before the saves are read and
        // the folder is removed.
        Runtime runtime(platform::makeHeadlessPlatform(diagnostics), folder);
        RunOptions options;
        options.screenUpdates = false;
        runtime.run(options);
    }
    std::map<std::string, Bytes> saves;
    // These must be the names that kSaveGame opens for writing; a save added there is not
    // collected until it is listed here too.
    for (const char* name : {"records.sav", "raw.sav"}) {
        std::optional<Bytes> bytes = platform::readWholeFile(folder / "save" / name);
        if (!bytes) throw std::runtime_error(std::string("the save game wrote no ") + name);
        saves[name] = *bytes;
    }
    // Comes before the check of the diagnostics, so that a game that reported something still
    // leaves no folder behind. The saves are already in memory by now.
    fs::remove_all(folder);
    // Any text at all counts as a failure, even when both files were written, since a game that
    // stopped with an error may have saved only part of its records.
    if (!diagnostics.str().empty()) {
        throw std::runtime_error("the save game reported: " + diagnostics.str());
    }
    return saves;
}

// Serves in two ways: addSaveSeeds keeps the content as input for the fload target, and at its end
// calls this for the exception alone, dropping the result.
Bytes decoded(const Bytes& save) {
    DecodedSave result = decodeSave(save);
    if (result.status != SaveDecodeStatus::ok) throw std::runtime_error("a save seed is garbled");
    return result.content;
}

}  // namespace

// The scripts are only assembled here, not run, so they may ask for things that do not exist, such
// as the subroutine "missing" in kTasks. Only kSaveGame is also played, by playSaveGame.
void addScriptSeeds(Corpus& corpus, const fs::path& sourceDir) {
    Seeds& objects = corpus["object_file"];
    // The one seed that depends on the source tree: if the demo script is moved or no longer
    // assembles, the run fails here.
    objects["demo.o"] = assembled(readText(sourceDir / "demo/obj/autoexec.s"), "demo");
    objects["values.o"] = assembled(kValues, "values");
    objects["tasks.o"] = assembled(kTasks, "tasks");
    objects["pictures.o"] = assembled(kPictures, "pictures");
    objects["files.o"] = assembled(kFiles, "files");
    objects["save_game.o"] = assembled(kSaveGame, "save game");
}

// Each save of the game gives two seeds: the encoded file as it is for save_decode, and its
// decoded content for fload. The handmade cases after the loop go to one target each.
void addSaveSeeds(Corpus& corpus) {
    std::map<std::string, Bytes> saves = playSaveGame();
    Seeds& save = corpus["save_decode"];
    Seeds& fload = corpus["fload"];
    for (const auto& [name, bytes] : saves) {
        save[name] = bytes;
        // Replaces the four characters of ".sav": "records.sav" has 11, so the first 7 are kept
        // and the name becomes "records.rec".
        fload[name.substr(0, name.size() - 4) + ".rec"] = decoded(bytes);
    }
    // The encoding's corner cases: one byte, long runs of one value, a byte
    // far from the previous one of its value (distances above 254).
    save["one_zero_byte.sav"] = encodeSave(Bytes{0});
    // The parentheses make 700 bytes of 'a'. With 'z' at 0, 300 and 699 its distances are 300 and
    // 399, both above 254, and the runs of 'a' between them are 299 and 398 long.
    Bytes distances(700, 'a');
    distances[0] = distances[300] = distances[699] = 'z';
    save["long_distances.sav"] = encodeSave(distances);
    // A record whose shape claims more cells than the pool holds.
    fload["shape_too_big.rec"] = Bytes{0x40, 0x9C, 0, 0};
    // Covers the saves of the game and the handmade ones alike, so it has to stay after the last
    // entry added to `save`. The fload records are not encoded and do not go through this check.
    for (const auto& [name, bytes] : save)
        decoded(bytes);
}

}  // namespace korvex::fuzz_seeds
