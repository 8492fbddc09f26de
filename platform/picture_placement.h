#pragma once
// Where the presented picture lies in the main window's client area, and
// the way back from a point of the client area to a pixel of the picture.
// One rule for the window's drawing and for the pointer.
//
// Window mode: the picture at its own size right below the menu bar.
// Full screen: the picture centred on the display, scaled by the largest
// whole factor when it fits (at least once), else shrunk to fit keeping its
// shape; the rest is black, and the menu bar, when shown, lies over the top
// of the display.
#include <cstdint>

#include "platform/presenter.h"

namespace korvex::platform {

PixelRect placePicture(std::int32_t clientWidth, std::int32_t clientHeight,
                       std::int32_t pictureWidth, std::int32_t pictureHeight, bool fullScreen,
                       std::int32_t menuBarHeight);

// The picture pixel under client point (x, y) for a picture placed at
// `placed` showing `pictureWidth` x `pictureHeight` pixels (points outside
// give pixels outside the picture: negative or beyond its size).
void clientToPicture(PixelRect placed, std::int32_t pictureWidth, std::int32_t pictureHeight,
                     std::int32_t x, std::int32_t y, std::int32_t& pictureX,
                     std::int32_t& pictureY);

}  // namespace korvex::platform
