#pragma once

// Gives the game's window and its play area the roles that assistive
// technology expects: the window a frame, the play area an animation. Safe to
// call more than once.
void installGameAccessibility();
