#pragma once

// The desktop's virtual key codes that the game reacts to: the codes the
// classic desktop gives its key handlers, whatever the keyboard layout.
namespace VirtualKey {
constexpr int kEscape = 27;
constexpr int kA = 65;
constexpr int kD = 68;
constexpr int kS = 83;
constexpr int kW = 87;
} // namespace VirtualKey
