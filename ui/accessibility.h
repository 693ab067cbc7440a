#pragma once

// Gives the game's window, its play area and its score notice the roles that
// assistive technology expects: a frame, an animation that tells the score
// and the state of play, and a notification. Safe to call more than once.
void installGameAccessibility();
