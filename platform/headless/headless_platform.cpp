// The headless platform: no window, no audio device, a virtual clock, and
// message boxes and caption changes reported as single lines of text.
#include <ostream>
#include <string>

#include "platform/platform.h"

namespace korvex::platform {
namespace {

// Backslash, tab and line feed are escaped so that every report is one line
// with tab-separated fields.
std::string escapeField(std::string_view text) {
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
    return "plain";
}

// Every reading advances the time by one millisecond: runs are reproducible,
// and a wait costs a few main-loop turns instead of real time.
class VirtualClock final : public Clock {
public:
    std::uint32_t milliseconds() override { return now_ms_++; }
    // A virtual 1 GHz counter that follows the millisecond time.
    std::uint64_t cycles() override { return std::uint64_t{now_ms_} * 1'000'000; }

private:
    std::uint32_t now_ms_ = 0;
};

class ReportedBoxes final : public MessageBoxes {
public:
    explicit ReportedBoxes(std::ostream& out) : out_(out) {}
    BoxAnswer show(BoxKind kind, BoxButtons buttons, std::string_view caption,
                   std::string_view text) override {
        out_ << "box\t" << kindName(kind) << '\t' << escapeField(caption) << '\t'
             << escapeField(text) << std::endl;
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
    void pumpEvents(WindowEvents&) override {}

private:
    std::ostream& out_;
};

}  // namespace

Platform makeHeadlessPlatform(std::ostream& diagnostics) {
    Platform p;
    p.clock = std::make_unique<VirtualClock>();
    p.boxes = std::make_unique<ReportedBoxes>(diagnostics);
    p.window = std::make_unique<ReportedWindow>(diagnostics);
    return p;
}

}  // namespace korvex::platform
