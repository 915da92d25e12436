// Sound effects and music.
#pragma once

// The effects' numbers (SE_*) and the play modes, which the rules use too.
#include "battle/presentation.h"

constexpr int TRACK_COUNT = 8;

// Sound handles: loaded once by load_audio at start-up and never written
// again, except current_track, which music_step replaces with the next track
// of the shuffled order (track_order, track_cursor: music_step's own).
// The screens and the battle rules play the effects; the battle loop and the
// game-over screen stop current_track, and the game-over screen plays a tune.
extern int sound_effects[SOUND_EFFECT_COUNT];
extern int defeat_tune;
extern int victory_tune;
extern int current_track;
extern int track_order[TRACK_COUNT];
extern int track_cursor;

// Loads the effects and the ending tunes and shuffles the track order. Reads
// the window's messages between loads and stops early once it is closing
// (the caller checks kit_process_messages afterwards).
void load_audio();
// Once per pass of the battle loop: F1 off, F2 on, next track when none plays.
void music_step();
