/*
 * Scans the accelerator table in order and returns the command of the first entry that fits the
 * key press, so an earlier entry wins over a later duplicate.
 */
#include "framework/logic/AcceleratorMatch.h"

namespace {

bool Matches(const AccelEntry& a, const KeyPress& p) {
    if (a.flags & kAccelVirtKey) {
        // Modifiers must be equal, not merely present: a Ctrl+S entry rejects Ctrl+Shift+S.
        return p.kind == KeyKind::KeyDown && p.key == a.key &&
               p.shift == ((a.flags & kAccelShift) != 0) &&
               p.ctrl == ((a.flags & kAccelControl) != 0) &&
               p.alt == ((a.flags & kAccelAlt) != 0);
    }
    return p.kind == KeyKind::Character && p.key == a.key &&
           (!(a.flags & kAccelAlt) || p.alt);
}

}  // namespace

unsigned MatchAccelerator(const std::vector<AccelEntry>& table, const KeyPress& press) {
    for (const AccelEntry& a : table)
        if (Matches(a, press)) return a.command;
    return 0;
}
