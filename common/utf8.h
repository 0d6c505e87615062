#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <cstring>

namespace wire {

// Reads bytes as UTF-8, as QByteArrayView::isValidUtf8 tells it (the shortest form of each
// character, no surrogates, nothing past U+10FFFF); with Decode it writes the UTF-16 at `out`,
// which has room for utf8.size() units (no text takes more). The units, or -1 when the bytes are
// not whole UTF-8. ASCII goes eight bytes at a time and the three-byte form of CJK text without
// the general case: the short texts of rows are read without a call, where a general decoder
// costs more to set up for each of them than the text takes.
template <bool Decode> qsizetype readUtf8(QByteArrayView utf8, char16_t *out)
{
    const auto *p = reinterpret_cast<const quint8 *>(utf8.data());
    const auto *end = p + utf8.size();
    qsizetype units = 0;
    const auto put = [&](char32_t u) {
        if constexpr (Decode)
            out[units] = char16_t(u);
        ++units;
    };
    while (p < end) {
        if (end - p >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            if (!(w & 0x8080808080808080ULL)) {
                for (int k = 0; k < 8; ++k)
                    put(p[k]);
                p += 8;
                continue;
            }
        }
        const quint8 c = *p;
        if (c < 0x80) {
            put(c);
            ++p;
            continue;
        }
        if (c >= 0xe1 && c <= 0xef && c != 0xed && end - p >= 3 && (p[1] & 0xc0) == 0x80
            && (p[2] & 0xc0) == 0x80) {
            put(((c & 0x0f) << 12) | ((p[1] & 0x3f) << 6) | (p[2] & 0x3f));
            p += 3;
            continue;
        }
        // the lead byte tells the length, its own bits and the range of the byte after it
        int follow;
        quint8 low = 0x80, high = 0xbf;
        char32_t u;
        if (c >= 0xc2 && c <= 0xdf) {
            follow = 1, u = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            follow = 2, u = c & 0x0f;
            if (c == 0xe0)
                low = 0xa0; // overlong
            else if (c == 0xed)
                high = 0x9f; // surrogates
        } else if (c >= 0xf0 && c <= 0xf4) {
            follow = 3, u = c & 0x07;
            if (c == 0xf0)
                low = 0x90; // overlong
            else if (c == 0xf4)
                high = 0x8f; // past U+10FFFF
        } else {
            return -1;
        }
        if (end - p <= follow || p[1] < low || p[1] > high)
            return -1;
        for (int k = 1; k <= follow; ++k) {
            if ((p[k] & 0xc0) != 0x80)
                return -1;
            u = (u << 6) | (p[k] & 0x3f);
        }
        p += follow + 1;
        if (u >= 0x10000) {
            put(0xd800 + ((u - 0x10000) >> 10));
            put(0xdc00 + ((u - 0x10000) & 0x3ff));
        } else {
            put(u);
        }
    }
    return units;
}

// Whether bytes are whole UTF-8.
inline bool validUtf8(QByteArrayView utf8) { return readUtf8<false>(utf8, nullptr) >= 0; }

// UTF-8 into UTF-16 at `out` (room for utf8.size() units); the units written, or -1.
inline qsizetype decodeUtf8(QByteArrayView utf8, char16_t *out) { return readUtf8<true>(utf8, out); }

} // namespace wire
