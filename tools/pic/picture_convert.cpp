/*
 * Reads pictures of the known kinds into an Image and writes an Image as one of them. readPicture
 * sends PNG files to readPng and the rest through decodePicture, which takes the size from the
 * header, draws into a frame and copies the pixels out. writePicture settles size, alpha and
 * colour form before it calls an encoder, because the encoders are handed an image already in the
 * form they store. Failures come back as an empty optional with a message in `error`.
 */
#include "tools/pic/picture_convert.h"

#include <map>

#include "graphics/graphics.h"
#include "graphics/pictures/bit_reader.h"
#include "graphics/pictures/bmp_reader.h"
#include "graphics/pictures/fc_decoder.h"
#include "graphics/pictures/fd_decoder.h"
#include "graphics/pictures/load_picture.h"
#include "graphics/pictures/p8_decoder.h"
#include "graphics/pictures/picture_kind.h"
#include "graphics/pixels.h"
#include "tools/pic/bmp_writer.h"
#include "tools/pic/p8_encoder.h"
#include "tools/pic/png_file.h"

namespace korvex::pic {
namespace {

// Size, depth of the frame to decode into, and whether the picture has alpha.
struct Shape {
    int width = 0, height = 0;
    bool indexed = false, alpha = false;
};
// The kind comes from the content, not from a file name. A header that cannot be read ends like an
// unknown kind, with no shape.
std::optional<Shape> shapeOf(std::span<const std::uint8_t> file) {
    switch (pictureKind(file)) {
        case PictureKind::bmp:
            if (auto h = readBmpHeader(file)) {
                // 8 bits per pixel means indexed, 32 means alpha, and 24 means neither.
                return Shape{h->width, h->height, h->bitsPerPixel == 8, h->bitsPerPixel == 32};
            }
            break;
        case PictureKind::p8:
            if (auto h = readP8Header(file)) return Shape{h->width, h->height, true, false};
            break;
        case PictureKind::fc:
            if (auto h = readFcHeader(file)) return Shape{h->width, h->height, false, h->alpha};
            break;
        case PictureKind::fd:
            if (auto h = readFdHeader(file)) return Shape{h->width, h->height, false, h->alpha};
            break;
        case PictureKind::unknown: break;
    }
    return std::nullopt;
}

// Decodes the picture through the runtime's loader into a fresh frame: an
// 8-bit frame for 8-bit kinds (indices as stored), else a 32-bit frame
// filled with pure blue first, so that blue pixels a rule skips stay blue.
std::optional<Image> decodePicture(std::span<const std::uint8_t> file, std::string& error) {
    const std::optional<Shape> shape = shapeOf(file);
    // Checked before a frame is made, so the code below can rely on a size of at least 1 x 1.
    if (!shape || shape->width <= 0 || shape->height <= 0) {
        error = "not a picture of a known kind, or an empty one";
        return std::nullopt;
    }
    Graphics graphics;
    graphics.translucencyMode = 2;
    std::unique_ptr<Frame> frame = makeFrame(graphics, shape->width, shape->height,
                                             shape->indexed ? 8 : 32, kPlacePlainMemory);
    if (!frame->hasPixels()) {
        error = "the picture is too large";
        return std::nullopt;
    }
    if (!shape->indexed) fill(graphics, *frame, 0, 0, frame->width, frame->height, kUndrawnColour);
    // Loader parameters that write every pixel as it is: 8-bit pictures own
    // the whole palette, true colour is placed plain.
    const PictureParameters parameters{0, 0, 0, 0, 1};
    const BitReaderTables tables;
    if (!drawPicture(tables, graphics, *frame, file, parameters)) {
        error = "the check byte of the \"Fc\" file is wrong";
        return std::nullopt;
    }
    Image image;
    image.width = shape->width;
    image.height = shape->height;
    image.indexed = shape->indexed;
    image.alpha = shape->alpha;
    if (image.indexed) {
        image.palette = frame->palette;
        image.indices.resize(image.size());
        for (int y = 0; y < image.height; ++y) {
            // Rows are fetched one by one, so nothing here depends on how the frame arranges them
            // in memory.
            const std::uint8_t* row = frame->row(y);
            std::copy(row, row + image.width,
                      image.indices.begin() + std::ptrdiff_t(y) * image.width);
        }
    } else {
        image.colours.resize(image.size());
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Without alpha the top byte is cleared, as Image requires it to be 0 then.
                std::uint32_t c = getPixel(*frame, x, y);
                image.colours[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] =
                    image.alpha ? c : c & 0xFFFFFF;
            }
        }
    }
    return image;
}

}  // namespace

// A true-colour image comes back unchanged, alpha included. An indexed one becomes opaque colours
// without alpha, and the flags byte of its palette entries is dropped.
Image trueColour(const Image& image) {
    if (!image.indexed) return image;
    Image out;
    out.width = image.width;
    out.height = image.height;
    out.colours.resize(image.size());
    for (std::size_t i = 0; i < image.size(); ++i) {
        out.colours[i] = image.palette[image.indices[i]] & 0xFFFFFF;
    }
    return out;
}

// Maps colours exactly and never merges similar ones. Indices follow the order of first
// appearance, so the colours red, blue, red become 0, 1, 0. Alpha is ignored: pixels that differ
// only there share an entry. Unused palette entries stay 0.
std::optional<Image> indexed(const Image& image) {
    if (image.indexed) return image;
    Image out;
    out.width = image.width;
    out.height = image.height;
    out.indexed = true;
    out.indices.resize(image.size());
    std::map<std::uint32_t, std::uint8_t> seen;
    for (std::size_t i = 0; i < image.size(); ++i) {
        const std::uint32_t c = image.colours[i] & 0xFFFFFF;
        auto it = seen.find(c);
        if (it == seen.end()) {
            // Tested only when a new colour turns up, so exactly 256 colours still fit and the
            // 257th fails.
            if (seen.size() == 256) return std::nullopt;
            const auto index = std::uint8_t(seen.size());
            out.palette[index] = c;
            it = seen.emplace(c, index).first;
        }
        out.indices[i] = it->second;
    }
    return out;
}

std::optional<Image> readPicture(std::span<const std::uint8_t> file, std::string& error) {
    // PNG has to be tested first, as shapeOf has no case for it.
    if (isPng(file)) return readPng(file, error);
    return decodePicture(file, error);
}

std::optional<std::vector<std::uint8_t>> writePicture(const Image& source,
                                                      const WriteOptions& options,
                                                      std::string& error) {
    // The FC and FD headers hold each size in 16 bits, and their encoders cut larger values
    // without a word.
    if (source.width <= 0 || source.height <= 0 || source.width > 65535 || source.height > 65535) {
        error = "the picture must be 1 to 65535 pixels wide and high";
        return std::nullopt;
    }
    Image image = source;
    if (options.alpha == WriteOptions::Alpha::drop && image.alpha) {
        image.alpha = false;
        // Clearing the flag is not enough, since an image without alpha must have 0 in the top
        // byte.
        for (std::uint32_t& c : image.colours)
            c &= 0xFFFFFF;
    }
    // bmpBits 0 means that the image decides: an indexed one gives an 8-bit bitmap, others are
    // settled in the switch below.
    const bool eightBit = options.format == Format::p8 ||
                          (options.format == Format::bmp &&
                           (options.bmpBits == 8 || (options.bmpBits == 0 && image.indexed)));
    if (eightBit) {
        // An image that is already indexed passes through with its palette and flags; a
        // true-colour one fails if it has too many colours.
        std::optional<Image> mapped = indexed(image);
        if (!mapped) {
            error = "an 8-bit picture can hold at most 256 colours";
            return std::nullopt;
        }
        if (options.format == Format::p8) {
            // Tighter than the general limit above, because 8P sizes must fit signed 16 bits.
            if (image.width > 32767 || image.height > 32767) {
                error = "an 8P picture is at most 32767 pixels wide and high";
                return std::nullopt;
            }
            return encode8p(*mapped);
        }
        return encodeBmp(*mapped, 8);
    }
    // PNG leaves before the palette is resolved, so an indexed image reaches writePng as it is.
    // Alpha::add is handled further down and does not affect PNG or 8-bit output.
    if (options.format == Format::png) return writePng(image, error);
    image = trueColour(image);
    image.alpha = source.alpha && options.alpha != WriteOptions::Alpha::drop;
    // Adds opaque alpha, 255 for each pixel, only where there is none; existing alpha is kept.
    if (options.alpha == WriteOptions::Alpha::add && !image.alpha) {
        image.alpha = true;
        for (std::uint32_t& c : image.colours)
            c |= 0xFF000000;
    }
    switch (options.format) {
        case Format::bmp: {
            const int bits = options.bmpBits ? options.bmpBits : (image.alpha ? 32 : 24);
            // 8 was handled above, so this refuses values other than 24 and 32.
            if (bits != 24 && bits != 32) {
                error = "a bitmap has 8, 24 or 32 bits per pixel here";
                return std::nullopt;
            }
            return encodeBmp(image, bits);
        }
        case Format::fc: return encodeFc(image, options.fc);
        case Format::fd: return encodeFd(image, options.fd);
        // png and p8 have already returned above, so no known format gets here.
        default: break;
    }
    error = "unknown format";
    return std::nullopt;
}

}  // namespace korvex::pic
