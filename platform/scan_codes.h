// The PC keyboard's codes in one place: the plain codes the programs compare keys with and the
// scan codes of the extended keys (which arrive as 0, scan; readKey delivers them as
// kExtendedKey + scan). The terminal mapping, the headless key scripts and the programs all
// name keys through these.
#pragma once

#include "platform/backend.h"

#include <array>

namespace platform {

// Plain codes.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;

// Scan codes of the extended keys.
namespace scan {
inline constexpr int ShiftTab = 15;
inline constexpr int F1 = 59;
inline constexpr int F2 = 60;
inline constexpr int F3 = 61;
inline constexpr int F4 = 62;
inline constexpr int F5 = 63;
inline constexpr int F6 = 64;
inline constexpr int F7 = 65;
inline constexpr int F8 = 66;
inline constexpr int F9 = 67;
inline constexpr int F10 = 68;
inline constexpr int Home = 71;
inline constexpr int Up = 72;
inline constexpr int PgUp = 73;
inline constexpr int Left = 75;
inline constexpr int Right = 77;
inline constexpr int End = 79;
inline constexpr int Down = 80;
inline constexpr int PgDn = 81;
inline constexpr int Ins = 82;
inline constexpr int Del = 83;
inline constexpr int CtrlLeft = 115;
inline constexpr int CtrlRight = 116;
inline constexpr int CtrlEnd = 117;
inline constexpr int CtrlPgDn = 118;
inline constexpr int CtrlHome = 119;
inline constexpr int CtrlPgUp = 132;
inline constexpr int F11 = 133;
inline constexpr int F12 = 134;

// Alt with a letter: the letter key's own scan code, in keyboard order.
inline constexpr int AltQ = 16;
inline constexpr int AltW = 17;
inline constexpr int AltE = 18;
inline constexpr int AltR = 19;
inline constexpr int AltT = 20;
inline constexpr int AltY = 21;
inline constexpr int AltU = 22;
inline constexpr int AltI = 23;
inline constexpr int AltO = 24;
inline constexpr int AltP = 25;
inline constexpr int AltA = 30;
inline constexpr int AltS = 31;
inline constexpr int AltD = 32;
inline constexpr int AltF = 33;
inline constexpr int AltG = 34;
inline constexpr int AltH = 35;
inline constexpr int AltJ = 36;
inline constexpr int AltK = 37;
inline constexpr int AltL = 38;
inline constexpr int AltZ = 44;
inline constexpr int AltX = 45;
inline constexpr int AltC = 46;
inline constexpr int AltV = 47;
inline constexpr int AltB = 48;
inline constexpr int AltN = 49;
inline constexpr int AltM = 50;
// Alt with the top row: 1..9 and 0, then "-" and "=".
inline constexpr int Alt1 = 120;
inline constexpr int Alt0 = 129;
inline constexpr int AltMinus = 130;
inline constexpr int AltEquals = 131;

// Alt with a letter by the letter, A to Z.
inline constexpr std::array<int, 26> kAltLetters = {
    AltA, AltB, AltC, AltD, AltE, AltF, AltG, AltH, AltI, AltJ, AltK, AltL, AltM,
    AltN, AltO, AltP, AltQ, AltR, AltS, AltT, AltU, AltV, AltW, AltX, AltY, AltZ};

// Function key n (1..10).
constexpr int function(int n) {
    return F1 + n - 1;
}
} // namespace scan

// The key readKey delivers for an extended key.
constexpr int extendedKey(int scanCode) {
    return kExtendedKey + scanCode;
}

} // namespace platform
