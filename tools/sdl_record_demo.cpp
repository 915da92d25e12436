// Films the title screen's demo movie from the game itself: a battle on a
// shipped scenario, the computer playing its side by its own rules and a
// small autopilot playing the player's, drawn by the game's own drawing and
// encoded with one of our battle tracks by ffmpeg into
// data/graphics/demo.dat. Run from the content folder (tools/make_demo.sh
// does both). The kit runs headless on a virtual clock, so the game's waits
// cost no real time; every presented frame is caught before it is shown and
// sampled at the movie's frame rate.
//
// The reinforcements land on towns drawn by kit_random, which the tool seeds
// with a fixed number, so every run plays the same battle.
#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ai/cpu_turn.h"
#include "app/battle.h"
#include "game/scenario.h"
#include "game/state.h"
#include "kit/kit.h"
#include "kit/sdl_test_hooks.h"
#include "move/paths.h"
#include "move/reach.h"
#include "move/vision.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/board_view.h"
#include "view/image_files.h"
#include "view/layout.h"
#include "view/presentation_view.h"

namespace {

constexpr unsigned RECORDING_SEED = 20261215;

// ---- what is filmed ---------------------------------------------------------

// The first scenario: nine soldiers against four, the armies meet in the
// middle of the board on the third turn.
constexpr int DEMO_MAP_INDEX = 0;
// The camera starts with this unit's order in this turn: the last marches
// of the second turn (a neutral town taken on the way), the computer's
// answer (its marches, a town of its own and its first blow) and the first
// exchanges of the third turn fill the movie.
constexpr int FILM_FROM_TURN = 2;
constexpr int FILM_FROM_SLOT = 5;
// Turns played at most; the movie is full long before.
constexpr int LAST_TURN = 6;

constexpr int FPS = 15;
constexpr int DEMO_SECONDS = 36;
constexpr int MOVIE_FRAMES = FPS * DEMO_SECONDS;

// The encoder's command line is made from the constants here alone. The
// picture fades in and out so that the title screen's loop joins up, and the
// track is cut short with a fade of its own.
//
// The panel's text is one pixel thin, much of it pure blue or red on black:
// in 4:2:0 every two columns and rows share a colour, which smears that text
// into dark blotches whatever the quality. So the picture keeps all its
// chroma (4:4:4) at Theora's finest quantisers, and the file stays small
// with a whole picture (a key frame) every 5 seconds instead of ffmpeg's
// every 12 frames: most of the screen stands still from frame to frame.
constexpr char MOVIE_TMP_PATH[] = "data/graphics/demo.dat.part";
constexpr char MOVIE_PATH[] = "data/graphics/demo.dat";
constexpr char MUSIC_PATH[] = "data/music/bgm2.dat";
constexpr double PICTURE_FADE_IN_S = 0.6;
constexpr double PICTURE_FADE_OUT_S = 1.2;
constexpr double MUSIC_FADE_OUT_S = 4.0;
constexpr char PIXEL_FORMAT[] = "yuv444p";
constexpr int THEORA_QUALITY = 10;  // 0..10
constexpr int KEY_FRAME_EVERY = 5 * FPS;
constexpr int VORBIS_QUALITY = 2;
constexpr char ENCODER_FORMAT[] =
    "ffmpeg -y -loglevel error -nostdin"
    " -f rawvideo -pix_fmt rgb24 -s %dx%d -r %d -i - -i %s -map 0:v -map 1:a -t %d"
    " -vf fade=t=in:st=0:d=%.1f,fade=t=out:st=%.1f:d=%.1f,format=%s"
    " -af afade=t=out:st=%.1f:d=%.1f"
    " -c:v libtheora -q:v %d -g %d -c:a libvorbis -q:a %d"
    " -fflags +bitexact -map_metadata -1 -threads 1 -f ogg %s";

// ---- pacing of the autopilot, in the game's milliseconds ----------------------

constexpr int FRAME_MS = 17;           // a frame of the battle loop
constexpr int SELECTED_HOLD_MS = 500;  // the shaded reach, before the order
constexpr int AIM_HOLD_MS = 400;       // the target markers, before the strike
constexpr int SETTLE_MS = 250;         // the board after each order
constexpr int TURN_END_HOLD_MS = 600;  // the board before and after the CPU's turn

// ---- the camera -------------------------------------------------------------

struct Camera {
    std::FILE* encoder = nullptr;
    // With --frames: the same frames uncompressed, to measure the encoding by.
    std::FILE* source = nullptr;
    bool rolling = false;
    int start_ms = 0;
    long frames_written = 0;
    bool have_frame = false;
    bool write_failed = false;
    std::vector<std::uint32_t> argb;
    std::vector<std::uint8_t> rgb;
};

Camera camera;

bool camera_done() { return camera.frames_written >= MOVIE_FRAMES || camera.write_failed; }

// The latest frame stays on screen until the next present: every tick of
// the movie's clock that falls before time t shows it.
void write_frames_until(int t) {
    while (camera.have_frame && !camera_done() &&
           static_cast<long long>(camera.frames_written) * 1000 < static_cast<long long>(t) * FPS) {
        if (std::fwrite(camera.rgb.data(), 1, camera.rgb.size(), camera.encoder) != camera.rgb.size() ||
            (camera.source != nullptr &&
             std::fwrite(camera.rgb.data(), 1, camera.rgb.size(), camera.source) != camera.rgb.size())) {
            camera.write_failed = true;
            return;
        }
        ++camera.frames_written;
    }
}

void on_present(void* /*user*/) {
    if (!camera.rolling || camera_done()) return;
    write_frames_until(kit_now_ms() - camera.start_ms);
    if (camera_done()) {
        // Enough film: the window "closes", and every loop of the game that
        // is running ends at its next look at the messages.
        kit_sdl_push_quit();
        return;
    }
    if (kit_sdl_read_pixels(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, camera.argb.data()) != 0) return;
    for (std::size_t i = 0; i < camera.argb.size(); ++i) {
        const std::uint32_t p = camera.argb[i];
        camera.rgb[3 * i] = static_cast<std::uint8_t>(p >> 16);
        camera.rgb[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
        camera.rgb[3 * i + 2] = static_cast<std::uint8_t>(p);
    }
    camera.have_frame = true;
}

void start_camera() {
    camera.rolling = true;
    camera.start_ms = kit_now_ms();
}

// ---- frames of the battle loop -----------------------------------------------

bool stopped() { return camera_done() || kit_process_messages() == -1; }

// The battle loop's own frame while waiting for an order (fog-of-war
// terrain) or with a unit selected (shaded reach, cursor, info panel, target
// markers), repeated for ms of the game's time.
void hold_board(int turn, const Unit* selected, int ms) {
    const int until = kit_now_ms() + ms;
    while (kit_now_ms() < until && !stopped()) {
        if (selected == nullptr) {
            draw_battle_frame(turn, PICK_UNIT, 0);
        } else {
            draw_battle_frame(turn, PICK_DESTINATION, selected->index);
        }
        kit_present();
        kit_wait_ms(FRAME_MS);
    }
}

// The battle loop's frame of the attack choice after a move.
void hold_aim(int turn, const Unit& u, int ms) {
    const int until = kit_now_ms() + ms;
    while (kit_now_ms() < until && !stopped()) {
        draw_attack_choice_frame(turn, u.index);
        kit_present();
        kit_wait_ms(FRAME_MS);
    }
}

// ---- the autopilot -------------------------------------------------------------

int chebyshev(int ax, int ay, int bx, int by) { return std::max(std::abs(ax - bx), std::abs(ay - by)); }

// The nearest town not yet the player's, or CPU unit in sight; ties go to the
// first met (towns in board order, then units in slot order).
bool find_goal(const Unit& u, int& gx, int& gy) {
    int best = INT_MAX;
    for (int y = 0; y < BOARD_SIZE; ++y) {
        for (int x = 0; x < BOARD_SIZE; ++x) {
            const int t = board[x][y].terrain;
            if ((t == TOWN_NEUTRAL || t == TOWN_CPU) && chebyshev(u.x, u.y, x, y) < best) {
                best = chebyshev(u.x, u.y, x, y);
                gx = x;
                gy = y;
            }
        }
    }
    for (const Unit& c : cpu_units) {
        if (c.alive && c.visible && chebyshev(u.x, u.y, c.x, c.y) < best) {
            best = chebyshev(u.x, u.y, c.x, c.y);
            gx = c.x;
            gy = c.y;
        }
    }
    return best != INT_MAX;
}

// The free cell in reach (after flood_player) closest to the goal; among
// equals a town to take, then the shortest walk. False when no cell in reach
// is closer than where the unit stands.
bool pick_destination(const Unit& u, int gx, int gy, std::int32_t& dx, std::int32_t& dy) {
    int best = chebyshev(u.x, u.y, gx, gy);
    bool best_takes_town = false;
    int best_left = -1;
    bool found = false;
    for (int i = 0; i < reach_count; ++i) {
        const int x = reach_list[i].x;
        const int y = reach_list[i].y;
        const BoardCell& cell = board[x][y];
        if (cell.reach < 0 || cell.player_unit != NO_UNIT || cell.cpu_unit != NO_UNIT) continue;
        const int d = chebyshev(x, y, gx, gy);
        const bool takes_town = cell.terrain == TOWN_NEUTRAL || cell.terrain == TOWN_CPU;
        const bool better = d < best || (found && d == best && takes_town && !best_takes_town) ||
                            (found && d == best && takes_town == best_takes_town && cell.reach > best_left);
        if (!better) continue;
        best = d;
        best_takes_town = takes_town;
        best_left = cell.reach;
        dx = x;
        dy = y;
        found = true;
    }
    return found;
}

// The neighbour that the strike leaves weakest, as the computer picks.
int pick_target(const Unit& u) {
    int target = u.targets[0].index;
    int lowest = INT_MAX;
    for (int t = 0; t < u.target_count; ++t) {
        const Unit& c = cpu_units[u.targets[t].index];
        const int dealt = strike_damage(u.attack, board[c.x][c.y].terrain);
        if (c.hp - dealt < lowest) {
            lowest = c.hp - dealt;
            target = c.index;
        }
    }
    return target;
}

void select_for_order(int slot) {
    Unit& u = player_units[slot];
    kit_play_sound(sound_effects[SE_CLICK], PLAY_BACKGROUND, 1);
    selection_active = 1;
    selected_x = u.x;
    selected_y = u.y;
    cursor_stamp = kit_now_ms();
    list_adjacent_cpu_units(u);
    flood_player(u.x, u.y, u.move);
}

void strike(int slot, int turn) {
    Unit& u = player_units[slot];
    const int target = pick_target(u);
    std::printf("  [%d] turn %d: player %d at (%d,%d) strikes CPU %d at (%d,%d)\n", kit_now_ms(), turn, slot, u.x, u.y,
                target, cpu_units[target].x, cpu_units[target].y);
    resolve_player_attack(target, slot, turn);
}

// One unit's order: strike a neighbour from where it stands, or walk towards
// its goal and strike whoever stands next to it then.
void order_unit(int slot, int turn) {
    Unit& u = player_units[slot];
    select_for_order(slot);
    hold_board(turn, &u, SELECTED_HOLD_MS);
    if (stopped()) return;

    if (u.target_count > 0) {
        selection_active = 0;
        strike(slot, turn);
        u.acted = 1;
        return;
    }

    int gx = 0;
    int gy = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    update_vision();
    flood_player(u.x, u.y, u.move);
    selection_active = 0;
    if (!find_goal(u, gx, gy) || !pick_destination(u, gx, gy, dx, dy)) {
        u.acted = 1;
        return;
    }
    // The battle loop's own move order: the sound, the walk, the captures.
    const int from_x = u.x;
    const int from_y = u.y;
    if (!march_unit(PLAYER_SIDE, slot, dx, dy, turn)) {
        u.acted = 1;
        return;
    }
    std::printf("  [%d] turn %d: player %d (%d,%d) -> (%d,%d), heading for (%d,%d)\n", kit_now_ms(), turn, slot,
                from_x, from_y, dx, dy, gx, gy);
    if (list_adjacent_cpu_units(u)) {
        hold_aim(turn, u, AIM_HOLD_MS);
        if (!stopped()) strike(slot, turn);
    }
    u.acted = 1;
}

bool battle_over() { return player_towns == 0 || cpu_towns == 0; }

void play_player_turn(int turn) {
    for (int slot = 0; slot < MAX_UNITS && !stopped() && !battle_over(); ++slot) {
        const Unit& u = player_units[slot];
        if (!u.alive || u.acted) continue;
        if (turn == FILM_FROM_TURN && slot >= FILM_FROM_SLOT && !camera.rolling) start_camera();
        order_unit(slot, turn);
        hold_board(turn, nullptr, SETTLE_MS);
    }
}

// The log says, in the game's milliseconds, when each thing happened, which
// is what choosing the filmed stretch needs.
void count_sides(const char* when, int turn) {
    std::printf("[%d] %s of turn %d: player %d units %d towns, CPU %d units %d towns%s\n", kit_now_ms(), when, turn,
                player_unit_count, player_towns, cpu_unit_count, cpu_towns, camera.rolling ? " (filming)" : "");
}

void play_cpu_turn(int turn) {
    Unit before[MAX_UNITS];
    std::copy(cpu_units, cpu_units + MAX_UNITS, before);
    const int start = kit_now_ms();
    run_cpu_turn(turn);
    std::printf("  [%d] turn %d: the CPU's turn ends (%d ms)\n", kit_now_ms(), turn, kit_now_ms() - start);
    for (int s = 0; s < MAX_UNITS; ++s) {
        const Unit& u = cpu_units[s];
        if (!before[s].alive || (u.x == before[s].x && u.y == before[s].y && u.hp == before[s].hp)) continue;
        std::printf("    CPU %d (%d,%d) -> (%d,%d), hp %d -> %d%s\n", s, before[s].x, before[s].y, u.x, u.y,
                    before[s].hp, u.hp, u.visible ? "" : ", unseen");
    }
}

// ---- start and end -------------------------------------------------------------

// The images as the main routine loads them.
bool load_images() {
    if (load_image_sheet(TERRAIN_SHEET, terrain_tiles) == -1) return false;
    money_icon = kit_load_image(MONEY_IMAGE);
    load_image_sheet(UNIT_SHEET, unit_sprites);
    load_image_sheet(CURSOR_SHEET, cursor_frames);
    load_terrain_panels();
    return true;
}

bool start_kit() {
    // A window nobody sees, silent sound, and the software renderer, whose
    // pixels read back the same on every machine.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    kit_set_window_title("ZORVANE 2 demo");
    kit_set_windowed(1);
    if (kit_init() == -1) return false;
    kit_set_screen_mode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, 60);
    kit_draw_to_back_buffer();
    kit_set_text_style(0);
    kit_set_text_size(16);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* frames_path = nullptr;
    if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) {
        frames_path = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "usage: sdl_record_demo [--frames FILE]   (FILE: the filmed frames, raw rgb24 %dx%d)\n",
                     SCREEN_WIDTH, SCREEN_HEIGHT);
        return 2;
    }
    if (!start_kit()) {
        std::fprintf(stderr, "sdl_record_demo: the kit could not be started\n");
        return 1;
    }
    init_directions();
    install_presentation();
    if (!load_images()) {
        std::fprintf(stderr, "sdl_record_demo: no terrain tiles; run this from the content folder\n");
        kit_end();
        return 1;
    }
    load_audio();
    map_count = read_map_count();
    map_index = DEMO_MAP_INDEX;
    bool loaded = map_count != -1 && load_map() == 0;
    if (loaded) {
        reset_units();
        loaded = load_units() == 0;
    }
    if (!loaded) {
        std::fprintf(stderr, "sdl_record_demo: the scenario file %s %s\n", scenario_failure.file,
                     scenario_failure.reason);
        kit_end();
        return 1;
    }
    selection_active = 0;

    camera.argb.resize(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    camera.rgb.resize(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT * 3);
    char command[768];
    std::snprintf(command, sizeof command, ENCODER_FORMAT, SCREEN_WIDTH, SCREEN_HEIGHT, FPS, MUSIC_PATH, DEMO_SECONDS,
                  PICTURE_FADE_IN_S, DEMO_SECONDS - PICTURE_FADE_OUT_S, PICTURE_FADE_OUT_S, PIXEL_FORMAT,
                  DEMO_SECONDS - MUSIC_FADE_OUT_S, MUSIC_FADE_OUT_S, THEORA_QUALITY, KEY_FRAME_EVERY, VORBIS_QUALITY,
                  MOVIE_TMP_PATH);
    // A dead encoder must fail the writes, not kill the tool unannounced.
    std::signal(SIGPIPE, SIG_IGN);
    camera.encoder = popen(command, "w");
    if (camera.encoder == nullptr) {
        std::fprintf(stderr, "sdl_record_demo: cannot start ffmpeg\n");
        kit_end();
        return 1;
    }
    if (frames_path != nullptr && (camera.source = std::fopen(frames_path, "wb")) == nullptr) {
        std::fprintf(stderr, "sdl_record_demo: cannot write %s\n", frames_path);
        pclose(camera.encoder);
        kit_end();
        return 1;
    }
    kit_sdl_use_virtual_clock(true);
    // Reinforcements land where kit_random says: a fixed seed makes every
    // recording play out the same.
    kit_sdl_seed_random(RECORDING_SEED);
    kit_sdl_on_present(on_present, nullptr);
    update_vision();

    int turn = 1;
    while (turn <= LAST_TURN && !stopped() && !battle_over()) {
        count_sides("start", turn);
        play_player_turn(turn);
        if (stopped() || battle_over()) break;
        hold_board(turn, nullptr, TURN_END_HOLD_MS);
        play_cpu_turn(turn);
        end_turn(turn);
        selection_active = 0;
        hold_board(turn, nullptr, TURN_END_HOLD_MS);
    }
    // A battle that ends before the film does keeps its last picture.
    while (camera.rolling && camera.have_frame && !camera_done()) {
        kit_clear_screen();
        draw_terrain(board);
        draw_units();
        draw_status_panel(turn);
        kit_present();
        kit_wait_ms(1000 / FPS);
    }
    count_sides("end", turn);

    kit_sdl_on_present(nullptr, nullptr);
    const int encoder_status = pclose(camera.encoder);
    if (camera.source != nullptr && std::fclose(camera.source) != 0) camera.write_failed = true;
    const bool wrote_all = camera.frames_written == MOVIE_FRAMES && !camera.write_failed;
    kit_end();
    if (!wrote_all || encoder_status != 0) {
        std::fprintf(stderr, "sdl_record_demo: the movie was not made (%ld of %d frames, ffmpeg status %d)\n",
                     camera.frames_written, MOVIE_FRAMES, encoder_status);
        std::remove(MOVIE_TMP_PATH);
        return 1;
    }
    if (std::rename(MOVIE_TMP_PATH, MOVIE_PATH) != 0) {
        std::fprintf(stderr, "sdl_record_demo: cannot move the movie to %s\n", MOVIE_PATH);
        return 1;
    }
    std::printf("%s: %d frames at %d per second\n", MOVIE_PATH, MOVIE_FRAMES, FPS);
    return 0;
}
