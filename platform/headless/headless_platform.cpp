// The headless platform: no window, no audio device, a virtual clock, and
// message boxes and caption changes reported as single lines of text.
#include <ostream>
#include <string>

#include "platform/end_signals.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/headless_input.h"
#include "platform/kept_surfaces.h"
#include "platform/platform.h"

namespace korvex::platform {
namespace {

// Backslash, tab and line feed are escaped so that every report is one line
// with tab-separated fields.
std::string escapeField(std::string_view text) {
    // The backslash is escaped as well so that a reader can undo the escaping: a real tab becomes
    // \t, while a backslash followed by the letter t becomes \\t.
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

const char* kindName(BoxKind kind) {
    switch (kind) {
        case BoxKind::warning: return "warning";
        case BoxKind::info: return "info";
        case BoxKind::question: return "question";
        case BoxKind::plain: return "plain";
    }
    // Reached only by a value outside the cases above; it also gives the function a return on
    // every path.
    return "plain";
}

// Every reading advances the time by one millisecond: runs are reproducible,
// and a wait costs a few main-loop turns instead of real time. The local
// date starts at 2000-01-01 00:00:00 (a Saturday) and follows the same time.
class VirtualClock final : public Clock {
public:
    // Returns the time before the step, so the first reading of a new clock is 0 and the next is
    // 1. The count is 64 bits wide, but the result wraps to 0 after 2^32 ms, about 49.7 days of
    // virtual time.
    std::uint32_t milliseconds() override { return static_cast<std::uint32_t>(now_ms_++); }
    // A virtual 1 GHz counter.
    std::uint64_t cycles() override { return now_ms_++ * 1'000'000; }
    // Must agree with the factor in cycles(): 5 ms reads as 5,000,000 cycles, which is 0.005 s at
    // this rate.
    std::uint64_t cyclesPerSecond() const override { return 1'000'000'000; }
    LocalTime localTime() override;
    // Moves the virtual time forward and returns at once; a sleep of 0 changes nothing.
    void sleep(std::uint32_t ms) override { now_ms_ += ms; }

private:
    std::uint64_t now_ms_ = 0;
};

// Splits the millisecond count into clock fields by division, then takes whole years and months
// off the day count until the date is left. A reading of 90,061,001 ms gives 2000-01-02
// 01:01:01.001.
LocalTime VirtualClock::localTime() {
    std::uint64_t ms = now_ms_++;
    std::uint64_t seconds = ms / 1000;
    std::uint64_t days = seconds / 86400;
    LocalTime t{2000, 1, 1, 6, 0, 0, 0, 0};
    t.millisecond = static_cast<int>(ms % 1000);
    t.second = static_cast<int>(seconds % 60);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.hour = static_cast<int>(seconds / 3600 % 24);
    // Counts from Sunday as 0, so the starting Saturday is 6 and the next day (6 + 1) % 7 = 0. It
    // has to be worked out before the loop below, which uses up the day count.
    t.weekday = static_cast<int>((6 + days) % 7);
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Ends through the return in the month loop: once the days left are fewer than the year has,
    // one of the twelve lengths must cover them, as they add up to yearDays.
    while (true) {
        bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
        std::uint64_t yearDays = leap ? 366 : 365;
        if (days < yearDays) {
            for (int m = 0; m < 12; ++m) {
                // Only February grows in a leap year. Day 59 of 2000 loses 31 for January, and the
                // 28 left is below 29, so the date is 29 February.
                std::uint64_t length = kMonthDays[m] + (m == 1 && leap ? 1 : 0);
                if (days < length) {
                    t.month = m + 1;
                    t.day = static_cast<int>(days) + 1;
                    return t;
                }
                days -= length;
            }
        }
        days -= yearDays;
        ++t.year;
    }
}

class ReportedBoxes final : public MessageBoxes {
public:
    explicit ReportedBoxes(std::ostream& out) : out_(out) {}
    BoxAnswer show(BoxKind kind, BoxButtons buttons, std::string_view caption,
                   std::string_view text) override {
        // The line is flushed at once, so a program reading the stream sees the box before the run
        // goes on.
        out_ << "box\t" << kindName(kind) << '\t' << escapeField(caption) << '\t'
             << escapeField(text) << std::endl;
        // No user is there to press a button: the answer follows from the button set alone and the
        // call does not wait.
        return defaultAnswer(buttons);
    }

private:
    std::ostream& out_;
};

class ReportedWindow final : public Window {
public:
    explicit ReportedWindow(std::ostream& out) : out_(out) {}
    void setTitle(std::string_view title) override {
        out_ << "title\t" << escapeField(title) << std::endl;
    }
    void show() override {}
    void requestRaise() override {}
    // The one event of a headless window: the end signal.
    void pumpEvents(WindowEvents& receiver) override {
        // Asks again on every pump while the signal stands, until destroy() has been called.
        if (endSignalled() && !destroyed_) receiver.endRequested();
    }
    bool canWait() const override { return false; }
    bool waitForEvent(std::int32_t) override { return false; }
    PixelRect desktopArea() const override { return {0, 0, 1920, 1080}; }
    PixelRect displayBounds() const override { return {0, 0, 1920, 1080}; }
    // The same depth that makeHeadlessPlatform gives to KeptSurfaces; change the two together.
    std::int32_t desktopBitsPerPixel() const override { return 32; }
    void place(PixelRect clientArea) override { clientArea_ = clientArea; }
    PixelRect clientArea() const override { return clientArea_; }
    bool isActive() const override { return true; }
    void setFullScreenStyle(bool fullScreen) override {
        // Leaving full screen keeps the 1920 by 1080 area until place() sets another one.
        if (fullScreen) clientArea_ = displayBounds();
    }
    void setMenu(const MenuBar&) override {}
    std::int32_t menuBarHeight() const override { return 0; }
    void setMenuBarShown(bool) override {}
    void destroy() override { destroyed_ = true; }
    PixelPoint cursorPosition() const override { return {}; }
    void moveCursor(PixelPoint) override {}
    void showCursor(bool) override {}
    void placeTextInput(PixelPoint) override {}
    void closeTextInput() override {}

private:
    std::ostream& out_;
    PixelRect clientArea_{0, 0, 640, 480};
    bool destroyed_ = false;
};

// Keeps what it was asked to show, nothing more.
class KeptPresenter final : public Presenter {
public:
    void present(const DibPicture& picture, PixelRect rect) override {
        keepPresented(picture, rect, shown_);
    }
    const RgbImage& shown() const override { return shown_; }
    void setVsync(bool) override {}  // virtual time waits for nothing

private:
    RgbImage shown_;
};

}  // namespace

// The boxes and the window hold a reference to the stream, so it must outlive the returned
// platform.
Platform makeHeadlessPlatform(std::ostream& diagnostics) {
    Platform p;
    p.clock = std::make_unique<VirtualClock>();
    // A clock of its own, so that taking measurements does not advance the time p.clock reports.
    p.measuringClock = std::make_unique<VirtualClock>();
    p.boxes = std::make_unique<ReportedBoxes>(diagnostics);
    p.window = std::make_unique<ReportedWindow>(diagnostics);
    p.presenter = std::make_unique<KeptPresenter>();
    p.surfaces = std::make_unique<KeptSurfaces>(32);
    p.keyboard = std::make_unique<HeadlessKeyboard>();
    p.pads = std::make_unique<HeadlessPads>();
    p.fonts = makeFreeTypeFonts(installedFontConfiguration(), diagnostics);
    p.dialogs = std::make_unique<AcceptingDialogs>();
    p.movieWindow = makeHeadlessMovieWindow();
    return p;
}

}  // namespace korvex::platform
