// The languages the game has texts for, named as the catalogues are.
#pragma once

// The first is the game's own, whose texts are the ones written in the
// program.
constexpr const char* GAME_LANGUAGES[] = {"ja", "en"};
constexpr int GAME_LANGUAGE_COUNT = sizeof GAME_LANGUAGES / sizeof GAME_LANGUAGES[0];
