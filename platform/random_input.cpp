/*
 * Wraps the platform's keyboard and window and mixes events from a seeded generator into theirs.
 * Each pumpEvents() first lets the wrapped window deliver, then has the player hand over the
 * releases and new events that are due by the clock. The player records held keys and buttons in
 * the keyboard wrapper, where isDown() finds them. The window wrapper keeps a plain reference to
 * that keyboard, so the keyboard must exist for as long as the window is pumped.
 */
#include "platform/random_input.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "platform/key_codes.h"

namespace korvex::platform {
namespace {

// The keys games read, and what each types (nothing for most).
struct RandomKey {
    std::uint8_t code;
    const char* typed;
};
// Keys that type nothing hold an empty string, never null, because act() reads the first character
// to decide.
constexpr RandomKey kKeys[] = {
    {vk::kLeft, ""},      {vk::kUp, ""},           {vk::kRight, ""},     {vk::kDown, ""},
    {vk::kReturn, "\r"},  {vk::kSpace, " "},       {vk::kEscape, "\x1b"}, {vk::kBackspace, "\b"},
    {vk::kTab, "\t"},     {vk::kShift, ""},        {vk::kControl, ""},   {vk::kNumpad0 + 2, ""},
    {vk::kNumpad0 + 4, ""}, {vk::kNumpad0 + 6, ""}, {vk::kNumpad0 + 8, ""}, {'Z', "z"},
    {'X', "x"},           {'C', "c"},              {'M', "m"},           {'A', "a"},
    {'1', "1"},           {vk::kF1, ""},
};
constexpr const char* kTexts[] = {"a", "Z", "9", "?", "あ", "漢字", "ｶﾅ", "表示"};

// What the keyboard answers: the wrapped one's keys and the random ones.
class RandomKeyboard final : public Keyboard {
public:
    explicit RandomKeyboard(std::unique_ptr<Keyboard> inner) : inner_(std::move(inner)) {}
    // Either source can hold a key down, so the end of a random press does not lift a key that the
    // wrapped keyboard still reports.
    bool isDown(std::uint8_t code) const override { return held[code] || inner_->isDown(code); }
    bool scrollLockOn() const override { return inner_->scrollLockOn(); }
    void switchScrollLockOff() override { inner_->switchScrollLockOff(); }

    // Indexed by key code, mouse buttons included; written by RandomPlayer.
    std::bitset<256> held;

private:
    std::unique_ptr<Keyboard> inner_;
};

// The random player: what happens next, and when.
class RandomPlayer {
public:
    RandomPlayer(std::uint64_t seed, RandomKeyboard& keys) : random_(seed), keys_(keys) {}

    // Hands everything due by `now` to the receiver.
    void play(std::uint32_t now, PixelRect client, WindowEvents& receiver) {
        // The first event is timed from the first call. Counting from 0 instead, a clock already
        // at 100000 would set off at least 500 events at once.
        if (!started_) {
            started_ = true;
            next_ = now + between(5, 200);
        }
        for (std::size_t i = 0; i < releases_.size(); ++i) {
            // The unsigned difference read as signed stays right when the clock wraps: due at
            // 0xFFFFFFF0 and now 0x10 differ by 32, so the release is due. Releases come before
            // new events, so a key let go here can be pressed again in the same call.
            if (releases_[i] && static_cast<std::int32_t>(now - *releases_[i]) >= 0) {
                releases_[i].reset();
                release(static_cast<std::uint8_t>(i), receiver);
            }
        }
        // A late call catches up on every event it missed. The next time is counted from the last
        // due time and not from `now`, so delays do not shift the schedule.
        while (static_cast<std::int32_t>(now - next_) >= 0) {
            act(now, client, receiver);
            next_ += between(5, 200);
        }
    }

    // Milliseconds until the next thing happens (0 when it is due).
    std::uint32_t untilNext(std::uint32_t now) const {
        // Only the next new event counts here; a release is delivered by the first pumpEvents()
        // after its time.
        std::int32_t left = static_cast<std::int32_t>(next_ - now);
        return left > 0 ? static_cast<std::uint32_t>(left) : 0;
    }

    bool pointerMoved = false;
    PixelPoint pointer;

private:
    std::uint32_t between(std::uint32_t low, std::uint32_t high) {
        // Both ends are included: between(0, 2) gives 0, 1 or 2. The generator's sequence is fixed
        // by the C++ standard, and a plain remainder keeps the results the same with every
        // library, which the standard distributions do not promise.
        return low + static_cast<std::uint32_t>(random_() % (high - low + 1));
    }

    void act(std::uint32_t now, PixelRect client, WindowEvents& receiver) {
        // Out of 100 draws about 45 are keys, 25 pointer moves, 15 mouse buttons, 7 wheel turns
        // and 8 texts.
        std::uint32_t what = between(0, 99);
        if (what < 45) {
            const RandomKey& key = kKeys[between(0, std::size(kKeys) - 1)];
            press(key.code, now, receiver);
            // The character is sent even if press() found the key already held, much as a
            // repeating key goes on typing.
            if (*key.typed) receiver.charactersTyped(key.typed);
        } else if (what < 70) {
            auto upTo = [this](std::int32_t size) {
                // A size of 640 gives 0 to 639; a size of 0 or less gives 0, so the range never
                // becomes empty.
                return static_cast<std::int32_t>(
                    between(0, static_cast<std::uint32_t>(std::max(size, 1) - 1)));
            };
            // The braces fix the order of the two draws, x before y; with an unspecified order the
            // same seed could give different points.
            pointer = {client.x + upTo(client.width), client.y + upTo(client.height)};
            pointerMoved = true;
            receiver.mouseMoved(pointer);
        } else if (what < 85) {
            constexpr std::uint8_t kButtons[] = {vk::kLeftButton, vk::kRightButton,
                                                 vk::kMiddleButton};
            press(kButtons[between(0, 2)], now, receiver);
        } else if (what < 92) {
            receiver.mouseWheel(between(0, 1) ? 120 : -120);
        } else {
            receiver.charactersTyped(kTexts[between(0, std::size(kTexts) - 1)]);
        }
    }

    void press(std::uint8_t code, std::uint32_t now, WindowEvents& receiver) {
        // A key already held keeps its first release time, so a button sends one down event for
        // each up event.
        if (keys_.held[code]) return;
        keys_.held[code] = true;
        releases_[code] = now + between(20, 500);
        // Only mouse buttons send an event; other keys show through isDown() alone.
        if (std::optional<MouseButton> button = buttonOf(code)) receiver.mouseButton(*button, true);
    }

    void release(std::uint8_t code, WindowEvents& receiver) {
        keys_.held[code] = false;
        if (std::optional<MouseButton> button = buttonOf(code)) receiver.mouseButton(*button, false);
    }

    static std::optional<MouseButton> buttonOf(std::uint8_t code) {
        switch (code) {
            case vk::kLeftButton: return MouseButton::left;
            case vk::kRightButton: return MouseButton::right;
            case vk::kMiddleButton: return MouseButton::middle;
            default: return std::nullopt;
        }
    }

    // The one source of all choices and times: one draw more or less anywhere changes everything
    // that follows for a given seed.
    std::mt19937_64 random_;
    RandomKeyboard& keys_;
    bool started_ = false;
    std::uint32_t next_ = 0;
    // Release time by key code, empty when none is pending; set and cleared together with the
    // key's held bit.
    std::array<std::optional<std::uint32_t>, 256> releases_{};
};

// The wrapped window: its own events first, then the random ones.
class RandomInputWindow final : public Window {
public:
    RandomInputWindow(std::unique_ptr<Window> inner, Clock& clock, RandomKeyboard& keys,
                      std::uint64_t seed)
        : inner_(std::move(inner)), clock_(clock), player_(seed, keys) {}

    void pumpEvents(WindowEvents& receiver) override {
        inner_->pumpEvents(receiver);
        // Checked after the wrapped window's events, since a receiver may call destroy() while it
        // handles them. From then on the player is silent and the wrapped window is not asked for
        // its area.
        if (!destroyed_) player_.play(clock_.milliseconds(), picture(), receiver);
    }
    // A wait ends when the next random input is due.
    bool waitForEvent(std::int32_t timeout_us) override {
        std::uint32_t left_ms = player_.untilNext(clock_.milliseconds());
        // Compared in 64 bits, because milliseconds times 1000 may not fit in 32. With 50 ms left
        // and a timeout of 100000 us, the wait lasts at most 50000 us and reports an event even if
        // the wrapped window had none, so that the caller pumps.
        if (static_cast<std::int64_t>(left_ms) * 1000 < timeout_us) {
            inner_->waitForEvent(static_cast<std::int32_t>(left_ms) * 1000);
            return true;
        }
        return inner_->waitForEvent(timeout_us);
    }
    PixelPoint cursorPosition() const override {
        // Once the player or moveCursor() has set a position, it replaces the real pointer for the
        // rest of the run.
        return player_.pointerMoved ? player_.pointer : inner_->cursorPosition();
    }
    void moveCursor(PixelPoint client) override {
        player_.pointer = client;
        player_.pointerMoved = true;
        inner_->moveCursor(client);
    }
    void destroy() override {
        destroyed_ = true;
        inner_->destroy();
    }

    void show() override { inner_->show(); }
    void requestRaise() override { inner_->requestRaise(); }
    void setTitle(std::string_view title) override { inner_->setTitle(title); }
    bool canWait() const override { return inner_->canWait(); }
    PixelRect desktopArea() const override { return inner_->desktopArea(); }
    PixelRect displayBounds() const override { return inner_->displayBounds(); }
    std::int32_t desktopBitsPerPixel() const override { return inner_->desktopBitsPerPixel(); }
    void place(PixelRect clientArea) override { inner_->place(clientArea); }
    PixelRect clientArea() const override { return inner_->clientArea(); }
    bool isActive() const override { return inner_->isActive(); }
    void setFullScreenStyle(bool fullScreen) override { inner_->setFullScreenStyle(fullScreen); }
    bool hasDisplayMode(std::int32_t width, std::int32_t height,
                        std::int32_t bitsPerPixel) const override {
        return inner_->hasDisplayMode(width, height, bitsPerPixel);
    }
    DisplayChange changeDisplayMode(std::int32_t width, std::int32_t height,
                                    std::int32_t bitsPerPixel) override {
        return inner_->changeDisplayMode(width, height, bitsPerPixel);
    }
    void restoreDisplayMode() override { inner_->restoreDisplayMode(); }
    void setMenu(const MenuBar& menu) override { inner_->setMenu(menu); }
    std::int32_t menuBarHeight() const override { return inner_->menuBarHeight(); }
    void setMenuBarShown(bool shown) override { inner_->setMenuBarShown(shown); }
    void showCursor(bool shown) override { inner_->showCursor(shown); }
    void placeTextInput(PixelPoint client) override { inner_->placeTextInput(client); }
    void closeTextInput() override { inner_->closeTextInput(); }

private:
    // The picture area of the client area, in client coordinates.
    PixelRect picture() const {
        PixelRect area = inner_->clientArea();
        std::int32_t bar = inner_->menuBarHeight();
        // A client area 640 by 500 with a bar of 20 gives {0, 20, 640, 480}. The height stays at
        // least 1.
        return {0, bar, area.width, std::max(area.height - bar, 1)};
    }

    std::unique_ptr<Window> inner_;
    Clock& clock_;
    RandomPlayer player_;
    bool destroyed_ = false;
};

}  // namespace

void addRandomInput(Platform& platform, std::uint64_t seed) {
    auto keyboard = std::make_unique<RandomKeyboard>(std::move(platform.keyboard));
    // Taken before ownership moves into the platform; moving the pointer leaves the object where
    // it is, so the reference stays valid for the window wrapper.
    RandomKeyboard& keys = *keyboard;
    platform.keyboard = std::move(keyboard);
    platform.window =
        std::make_unique<RandomInputWindow>(std::move(platform.window), *platform.clock, keys, seed);
}

}  // namespace korvex::platform
