#pragma once
// Values every part of the game shares: the walled playfield, the side panel's edge, the one
// random generator, and the language-dependent texts of the game screen.

#include "CIntRect.h"

// The walled area of bricks, ball and paddle in client coordinates. Left, top and right are
// walls; a ball is lost below the bottom edge.
extern const CIntRect g_rcPlayfield;
// Left edge of everything drawn in the side panel: 5 pixels right of the playfield.
extern const int g_nPanelX;

// The game's one pseudo-random generator: a 32-bit state, advanced by
// state * 1103515245 + 12345 (mod 2^32); a draw returns bits 16 to 30 of the new state.
void SeedRandom(unsigned int nSeed);
int Random();                       // 0 .. 32767
unsigned int GetRandomState();      // the state now, so a run can be repeated from it

// A text in both languages, indexed by the language number.
struct TextPair {
    const char* pszGerman;
    const char* pszEnglish;
};
// The text of that language; every number other than 0 (German) reads as English, so a stored
// language number can never index past the pair.
const char* LanguageText(const TextPair& pair, int nLanguage);

extern const TextPair g_textGameOver;       // "Ende" / "Game Over"
extern const TextPair g_textScoreLabel;     // "Spielstand:" / "Score:"
extern const TextPair g_textBallsLabel;     // "Bälle:" / "Balls:"
extern const TextPair g_textOptionsMenu;    // "Optionen" / "Options"
extern const TextPair g_textControlMenu;    // "Steuerung" / "Control"
extern const TextPair g_textKeyboardEntry;  // "Tastatur" / "Keyboard"
