#pragma once

#include <QtGlobal>

namespace wire {

// What the lead byte of a UTF-8 form tells: how many bytes follow it, and the range the byte after
// it must lie in for the shortest form of a character, no surrogate and nothing past U+10FFFF.
struct Utf8Lead {
    int follow = 0;
    quint8 low = 0x80, high = 0xbf;
    quint8 bits = 0; // the lead byte's own bits of the character
};

// False for a byte that starts no form (a byte that follows one, or one never used).
inline bool utf8Lead(quint8 c, Utf8Lead &lead)
{
    lead = Utf8Lead();
    if (c >= 0xc2 && c <= 0xdf) {
        lead.follow = 1, lead.bits = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        lead.follow = 2, lead.bits = c & 0x0f;
        if (c == 0xe0)
            lead.low = 0xa0; // overlong
        else if (c == 0xed)
            lead.high = 0x9f; // surrogates
    } else if (c >= 0xf0 && c <= 0xf4) {
        lead.follow = 3, lead.bits = c & 0x07;
        if (c == 0xf0)
            lead.low = 0x90; // overlong
        else if (c == 0xf4)
            lead.high = 0x8f; // past U+10FFFF
    } else {
        return false;
    }
    return true;
}

} // namespace wire
