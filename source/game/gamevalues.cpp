/*
 * Holds the screen layout, the text pairs and the single random state that seeding sets and every
 * draw advances.
 */
#include "gamevalues.h"

const CIntRect g_rcPlayfield(32, 0, 418, 450);
// 418 repeats the playfield's right edge, so both must change together.
const int g_nPanelX = 418 + 5;

namespace {
unsigned int s_nRandomState = 0;
}

void SeedRandom(unsigned int nSeed)
{
    s_nRandomState = nSeed;
}

int Random()
{
    // Unsigned arithmetic wraps modulo 2^32, which is exactly the generator's rule.
    s_nRandomState = s_nRandomState * 1103515245u + 12345u;
    // Seed 1 gives state 1103527590, so the first draw is 16838.
    return static_cast<int>((s_nRandomState >> 16) & 0x7FFFu);
}

unsigned int GetRandomState()
{
    return s_nRandomState;
}

const char* LanguageText(const TextPair& pair, int nLanguage)
{
    return nLanguage == 0 ? pair.pszGerman : pair.pszEnglish;
}

const TextPair g_textGameOver = {"Ende", "Game Over"};
const TextPair g_textScoreLabel = {"Spielstand:", "Score:"};
// The escapes are the UTF-8 bytes of "ä", independent of the source file's encoding.
const TextPair g_textBallsLabel = {"B\xC3\xA4lle:", "Balls:"};
// SetLanguage looks menu entries up by these texts, so they must match the menu's wording.
const TextPair g_textOptionsMenu = {"Optionen", "Options"};
const TextPair g_textControlMenu = {"Steuerung", "Control"};
const TextPair g_textKeyboardEntry = {"Tastatur", "Keyboard"};
