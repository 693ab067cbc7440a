#pragma once

class QKeyEvent;

// The desktop's virtual key codes that the game reacts to.
namespace VirtualKey {
constexpr int kEscape = 27;
constexpr int kA = 65;
constexpr int kD = 68;
constexpr int kS = 83;
constexpr int kW = 87;
} // namespace VirtualKey

// The virtual key code of a key press: letters and digits by their upper-case
// character whatever Shift or Caps Lock do, Esc as 27, and 0 for keys the
// game has no use for.
int virtualKeyOf(const QKeyEvent &event);
