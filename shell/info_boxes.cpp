/*
 * Composes the captions and texts of two information boxes as Shift-JIS strings. Literals go
 * through sjis() and variable fields through fieldText() before they are joined, so a field that
 * cannot be converted whole costs some characters and not the text around it. The version text is
 * built from line() calls, which also supply the wording for empty fields.
 */
#include "shell/info_boxes.h"

#include <cstdio>

#include "platform/text_encoding.h"

namespace korvex {
namespace {

using platform::sjis;

// A field as Shift-JIS; characters the code page lacks are dropped rather
// than losing the line.
std::string fieldText(const std::string& utf8) {
    // The whole field is tried first; the character loop below runs when that conversion fails.
    if (auto converted = platform::utf8ToSjis(utf8)) return *converted;
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the step: 0xE3 takes three bytes. A stray continuation byte (0x80 to
        // 0xBF) keeps length 1, so the loop still advances, and substr() shortens a sequence cut
        // off at the end.
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        if (auto c = platform::utf8ToSjis(utf8.substr(i, length))) out += *c;
        i += length;
    }
    return out;
}

// "label : value\n", or the line for a missing value.
std::string line(const char* label, const std::string& value) {
    if (value.empty()) return sjis(std::string(label) + " : 情報が無いの・・・ｸｽﾝ\n");
    return sjis(std::string(label) + " : ") + fieldText(value) + "\n";
}

}  // namespace

VersionInfo programVersionInfo() {
    return {"Korvex", "korvex", KORVEX_VERSION, "The Korvex developers", "The Korvex project"};
}

std::string versionBoxCaption() { return sjis("バージョン情報"); }

std::string versionBoxText(const VersionInfo& info) {
    // The product name stands without a label, so it has its own wording when missing and does not
    // use line().
    std::string text = info.productName.empty() ? sjis("名無しなの・・・ｸｽﾝ\n")
                                                : fieldText(info.productName) + "\n";
    text += line("ファイル名", info.originalFilename);
    text += line("バージョン", info.fileVersion);
    text += line("制作", info.legalCopyright);
    text += line("著作・版権", info.companyName);
    return text;
}

std::string environmentBoxCaption() { return sjis("動作環境"); }

std::string environmentBoxText(const EnvironmentFacts& f) {
    char first[96];
    unsigned version = f.directXVersion, revision = f.directXRevision;
    // Each word packs two numbers, high half first: version 0x00040009 with revision 0x00000384
    // prints " 4.09.00.0900(DirectX 9)".
    std::snprintf(first, sizeof first, "DirectX version %2d.%02d.%02d.%04d(DirectX %d)\n",
                  static_cast<int>(version >> 16), static_cast<int>(version & 0xFFFF),
                  static_cast<int>(revision >> 16), static_cast<int>(revision & 0xFFFF),
                  static_cast<int>(version & 0xFFFF));
    std::string text = first;
    if (f.directDraw) {
        text += sjis("画面モード…DirectX使用");
        // Other ddMemory values add no note. The line stays open here; depth and window mode
        // follow on it.
        if (f.ddMemory == 0) text += sjis("(VRAM使用)");
        if (f.ddMemory == 1) text += sjis("(メインメモリ使用)");
        if (f.ddMemory == 2) text += sjis("(AGPローカル使用)");
    } else {
        text += sjis("画面モード…WindowsGDI使用");
    }
    char depth[32];
    std::snprintf(depth, sizeof depth, "/%dbit", f.screenDepth);
    text += depth;
    text += sjis(f.fullScreen ? "/フルスクリーン\n" : "/ウィンドウモード\n");
    text += sjis(f.dsMode == -1  ? "DirectSound使用禁止\n"
                 : f.dsMode == 0 ? "DirectSound未使用\n"
                                 : "DirectSound使用可能\n");
    char mode[48];
    std::snprintf(mode, sizeof mode, "%d\n", f.instMode);
    text += sjis("インストールモード…") + mode;
    text += sjis("インストール先…「") + fieldText(f.installFolder.string()) + sjis("」\n");
    return text;
}

}  // namespace korvex
