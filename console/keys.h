// Key codes returned by conReadKey and the viewer's getKey: ordinary keys are
// their character code, extended keys 0xFF00 + the scan code.
#pragma once

namespace keys {
constexpr int ext(int scan) {
    return 0xFF00 + scan;
}

constexpr int Enter = 13, Backspace = 8, Tab = 9, Esc = 27;
constexpr int Up = ext(0x48), Down = ext(0x50), Left = ext(0x4B), Right = ext(0x4D);
constexpr int Home = ext(0x47), End = ext(0x4F), PgUp = ext(0x49), PgDn = ext(0x51);
constexpr int Ins = ext(0x52), Del = ext(0x53);
constexpr int F1 = ext(0x3B), F2 = ext(0x3C), F3 = ext(0x3D), F4 = ext(0x3E), F5 = ext(0x3F),
              F6 = ext(0x40), F7 = ext(0x41), F8 = ext(0x42), F9 = ext(0x43), F10 = ext(0x44),
              F11 = ext(0x85), F12 = ext(0x86);
constexpr int ShiftF1 = ext(0x54); // Shift-F1..F10: 0x54..0x5D
constexpr int CtrlF1 = ext(0x5E);  // Ctrl-F1..F10: 0x5E..0x67
constexpr int AltF1 = ext(0x68);   // Alt-F1..F10: 0x68..0x71
constexpr int ShiftTab = ext(0x0F);
constexpr int CtrlLeft = ext(0x73), CtrlRight = ext(0x74), CtrlEnd = ext(0x75),
              CtrlPgDn = ext(0x76), CtrlHome = ext(0x77), CtrlPgUp = ext(0x84);
constexpr int Alt1 = ext(0x78); // Alt-1..Alt-9: 0x78..0x80
constexpr int Alt0 = ext(0x81), AltMinus = ext(0x82), AltEquals = ext(0x83);

// Alt with a letter, by the keyboard row (either case).
constexpr int AltQ = ext(0x10), AltW = ext(0x11), AltE = ext(0x12), AltR = ext(0x13),
              AltT = ext(0x14), AltY = ext(0x15), AltU = ext(0x16), AltI = ext(0x17),
              AltO = ext(0x18), AltP = ext(0x19), AltA = ext(0x1E), AltS = ext(0x1F),
              AltD = ext(0x20), AltF = ext(0x21), AltG = ext(0x22), AltH = ext(0x23),
              AltJ = ext(0x24), AltK = ext(0x25), AltL = ext(0x26), AltZ = ext(0x2C),
              AltX = ext(0x2D), AltC = ext(0x2E), AltV = ext(0x2F), AltB = ext(0x30),
              AltN = ext(0x31), AltM = ext(0x32);

// Not a key: the terminal has changed its size. conReadKey returns it once
// the console's cells have taken the new size; the caller draws its whole
// screen again.
constexpr int Resize = ext(0xFF);

constexpr int ctrl(char letter) {
    return letter & 0x1F;
} // ctrl('S') == 19
} // namespace keys
