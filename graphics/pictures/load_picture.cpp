/*
 * Ties picture files to the engine: bytes come in through the game's files, the first two select a
 * decoder, and failures become message boxes. loadPicture builds the path and reads the file, then
 * hands the bytes to drawPicture, which reports damage only through its result, so it also works
 * without an engine. installPictureLoader wraps loadPicture in a closure that holds the shared bit
 * reader tables.
 */
#include "graphics/pictures/load_picture.h"

#include <memory>
#include <string>

#include "graphics/frame.h"
#include "graphics/graphics.h"
#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/picture_kind.h"
#include "platform/text_encoding.h"
#include "script/engine.h"
#include "script/errors.h"
#include "script/game_files.h"

namespace korvex {

using platform::sjis;

void storeLoaderParameters(Frame& frame, const PictureParameters& parameters) {
    frame.paletteFirst = parameters.paletteFirst;
    frame.paletteCount = parameters.paletteCount;
    frame.freshLoad = parameters.freshLoad;
}

bool drawPicture(const BitReaderTables& tables, Graphics& graphics, Frame& frame,
                 std::span<const std::uint8_t> file, const PictureParameters& parameters) {
    // Must come before any drawing: setPicturePalette takes paletteFirst and paletteCount from the
    // frame, not from the parameters.
    storeLoaderParameters(frame, parameters);
    // Tested before the switch so that a damaged file leaves the frame's pixels alone. A file
    // starting "FC" has no check byte and goes straight to drawFc.
    if (hasFcCheckByte(file) && !fcCheckByteMatches(file)) return false;
    switch (pictureKind(file)) {
        case PictureKind::bmp: drawBmp(graphics, frame, file, parameters); break;
        case PictureKind::p8: draw8p(graphics, frame, file, parameters); break;
        case PictureKind::fc: drawFc(tables, graphics, frame, file, parameters); break;
        case PictureKind::fd: drawFd(tables, graphics, frame, file, parameters); break;
        // Still ends in true, so loadPicture shows no box for an unknown kind.
        case PictureKind::unknown: break;
    }
    return true;
}

void loadPicture(const BitReaderTables& tables, Engine& engine, Graphics& graphics, Frame& frame,
                 const PictureParameters& parameters, std::string_view name) {
    // Stored first, even for a missing file: the remap table reads them.
    storeLoaderParameters(frame, parameters);

    std::string path = "pic\\";
    path.append(name);
    path += ".bmp";
    const std::optional<std::vector<std::uint8_t>> file = openDataFile(engine.files, path);
    if (!file) {
        std::string text = sjis("ファイル「");
        text.append(name);
        text += sjis("」の読み込みに失敗しました");
        warningBox(engine, sjis("絵の読み込み"), text);
        return;
    }
    if (!drawPicture(tables, graphics, frame, *file, parameters)) {
        engine.host.messageBox(platform::BoxKind::plain, platform::BoxButtons::ok,
                               sjis("画像展開時のエラー"), sjis("データが壊れています"));
    }
}

void installPictureLoader(Graphics& graphics) {
    // The closure shares ownership, so the tables outlive this function for as long as a copy of
    // the loader exists.
    auto tables = std::make_shared<const BitReaderTables>();
    graphics.loadPicture = [tables](Engine& engine, Graphics& g, Frame& frame, std::int32_t x,
                                    std::int32_t y, std::string_view name,
                                    std::int32_t paletteFirst, std::int32_t paletteCount,
                                    std::int32_t freshLoad) {
        // The braces fill PictureParameters in declaration order. All five fields are 32-bit
        // integers, so reordering them there would swap values here without a compile error.
        loadPicture(*tables, engine, g, frame, {x, y, paletteFirst, paletteCount, freshLoad}, name);
    };
}

}  // namespace korvex
