// One full battle frame drawn through the SDL kit's software renderer: the
// 24 x 24 terrain tiles, 72 unit sprites each with its hit points, the
// status panel's texts and the bar. Every screen draws all of this every
// frame, and when all of it changes the kit rasterises all of it, so with
// the glyph cache working it must stay well inside a 17 ms frame (goal:
// under 3 ms). The scenario editor's frame while painting, drawn by the
// editor's own drawing over a busy board, must cost no more than a battle
// frame: BM_EditorFrame beside BM_BattleFrame, interleaved.
//
// `whole`: 1 reads a pixel back before the present, which makes the kit
// rasterise the frame's whole list (the battle frame of the design, every
// pixel drawn); 0 presents first, as the game does, so that the kit draws
// again only the places that changed since the frame before.
#include "app/battle.h"
#include "app/editor.h"
#include "game/scenario.h"
#include "game/scenario_files.h"
#include "game/state.h"
#include "game/scenario_checks.h"
#include "kit/kit.h"
#include "view/assets.h"
#include "kit/sdl_test_hooks.h"
#include "view/image_files.h"
#include "view/layout.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <climits>
#include <unistd.h>
#include <vector>

namespace {

struct Frame {
    int tiles[TERRAIN_SHEET.count] = {};
    int sprites[UNIT_SHEET.count] = {};
    int money = -1;
};

// A sheet of cols x rows tiles of 32 x 32, each a different colour, with a
// transparent border of 4 pixels (as a sprite has around its figure).
std::string make_sheet(const std::filesystem::path& dir, const char* name, int cols, int rows) {
    const int w = cols * 32, h = rows * 32;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int tile = (y / 32) * cols + x / 32;
            const bool border = x % 32 < 4 || x % 32 >= 28 || y % 32 < 4 || y % 32 >= 28;
            const auto colour = static_cast<std::uint32_t>(0x203040 + tile * 0x0A0B0C) & 0xFFFFFF;
            px[static_cast<std::size_t>(y * w + x)] = border ? 0 : 0xFF000000u | colour;
        }
    }
    const std::string path = (dir / name).string();
    kit_sdl_write_png(path.c_str(), w, h, px.data());
    return path;
}

void draw_frame(const Frame& f, int turn) {
    const KitColor white = kit_rgb(255, 255, 255);
    kit_clear_screen();
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) kit_draw_image(32 * x, 32 * y, f.tiles[1 + (x * 7 + y * 3) % 8], 0);
    }
    kit_set_text_size(14);
    for (int u = 0; u < 72; ++u) {
        const int x = (u * 5) % 24, y = (u * 7) % 24;
        kit_draw_image(32 * x, 32 * y, f.sprites[u % 6], 1);
        kit_draw_text_f(32 * x, 32 * y, white, "%d", 1 + (u * 3) % 20);
    }
    kit_set_text_size(16);
    kit_draw_text_f(832, 16, kit_rgb(255, 255, 0), "第 %2dターン", turn);
    kit_draw_text_f(832, 40, kit_rgb(0, 0, 255), "街       %2d", 9);
    kit_draw_text_f(832, 64, kit_rgb(0, 0, 255), "ユニット %2d", 36);
    kit_draw_text_f(832, 112, kit_rgb(255, 0, 0), "街       %2d", 11);
    kit_draw_text_f(832, 136, kit_rgb(255, 0, 0), "ユニット %2d", 36);
    kit_draw_image(832, 288, f.money, 0);
    kit_draw_text_f(872, 296, white, "%5d", 1234);
    kit_draw_text(856, 448, "歩兵", white);
    kit_draw_text_f(832, 512, white, "攻撃力  %2d", 6);
    kit_draw_text_f(832, 536, white, "体　力  %2d/%2d", 7, 10);
    kit_draw_box(0, 752, 768, 768, kit_rgb(0, 0, 255), 1);
    kit_draw_text(320, 752, "ターン進行", white);
}

// The kit started on the game's screen, by default with SDL's dummy video
// and sound drivers and its software renderer (the environment may name
// others). False, with the benchmark marked, when it does not start.
bool start_kit(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    kit_set_window_title("bench");
    if (kit_init() != 0) {
        state.SkipWithError("kit_init failed");
        return false;
    }
    kit_set_screen_mode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, 60);
    kit_draw_to_back_buffer();
    return true;
}

// The pointer onto the next cell along the rows: that cell.
int point_at_next_cell(int& step) {
    const int cell = step++ % (BOARD_SIZE * BOARD_SIZE);
    kit_sdl_push_mouse_motion((cell % BOARD_SIZE) * CELL_PIXELS + CELL_PIXELS / 2,
                              (cell / BOARD_SIZE) * CELL_PIXELS + CELL_PIXELS / 2);
    kit_process_messages();
    return cell;
}

// A drag's frame in the editor: the pointer onto the next cell, the pen
// painting it with another terrain than it has, the checks made again (so
// that no frame is the one on screen, which the kit shows without drawing
// it again), and the picture drawn.
void paint_next_cell(int& step) {
    const int cell = point_at_next_cell(step);
    const int x = cell % BOARD_SIZE;
    const int y = cell / BOARD_SIZE;
    editor.terrain = static_cast<std::int8_t>(editor.grid.terrain[x][y] % 8 + 1);
    editor_apply(x, y);
    check_scenario(editor.grid, editor.check);
    draw_editor_picture();
}

// Times one frame a round: `frame` makes the round's change and draws the
// picture, then the kit shows it, drawn whole or in part as `whole` says
// (reading one pixel back makes sure the renderer has done the work).
// `shown`: the share of frames the kit showed. A frame whose list is the
// one on screen is rasterised by the read but not copied to the window,
// which costs about a fifth of a whole frame: two cases compare alike only
// at the same share.
template <typename DrawFrame>
void time_frames(benchmark::State& state, DrawFrame frame) {
    const bool whole = state.range(0) != 0;
    const long long in_part = kit_sdl_frames_rasterised_in_part();
    const long long shown = kit_sdl_frames_presented();
    for (auto _ : state) {
        frame();
        std::uint32_t px = 0;
        if (whole) kit_sdl_read_pixels(0, 0, 1, 1, &px);
        kit_present();
        if (!whole) kit_sdl_read_pixels(0, 0, 1, 1, &px);
        benchmark::DoNotOptimize(px);
    }
    state.counters["drawn_in_part"] = benchmark::Counter(
        static_cast<double>(kit_sdl_frames_rasterised_in_part() - in_part), benchmark::Counter::kAvgIterations);
    state.counters["shown"] = benchmark::Counter(static_cast<double>(kit_sdl_frames_presented() - shown),
                                                 benchmark::Counter::kAvgIterations);
}

// The editor opened on grid, then timed painting as a drag does, cell after
// cell along the rows.
void time_editor_drag(benchmark::State& state, const ScenarioGrid& grid) {
    editor_begin("bench", &grid);
    draw_editor_frame();  // the first frame fills the glyph cache
    state.counters["warnings"] = editor.check.total;
    int step = 0;
    time_frames(state, [&] { paint_next_cell(step); });
}

void BM_BattleFrame(benchmark::State& state) {
    if (!start_kit(state)) return;
    const auto dir = std::filesystem::temp_directory_path() / ("zv_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    kit_set_text_style(0);
    Frame f;
    // Stand-ins cut as the game cuts its own sheets.
    const std::string tiles_path = make_sheet(dir, "geography.dat", TERRAIN_SHEET.columns, TERRAIN_SHEET.rows);
    const std::string sprites_path = make_sheet(dir, "unit.dat", UNIT_SHEET.columns, UNIT_SHEET.rows);
    ImageSheet tiles = TERRAIN_SHEET;
    ImageSheet sprites = UNIT_SHEET;
    tiles.path = tiles_path.c_str();
    sprites.path = sprites_path.c_str();
    const bool loaded = load_image_sheet(tiles, f.tiles) == 0 && load_image_sheet(sprites, f.sprites) == 0;
    f.money = kit_load_image(make_sheet(dir, "money.dat", 1, 1).c_str());
    if (!loaded || f.money < 0) {
        state.SkipWithError("images failed to load");
    } else {
        draw_frame(f, 1);  // the first frame fills the glyph cache
        const long long rasterised = kit_sdl_glyph_rasterisations();
        int turn = 1;
        time_frames(state, [&] {
            draw_frame(f, turn % 99 + 1);
            ++turn;
        });
        state.counters["glyphs_rasterised_while_timed"] =
            static_cast<double>(kit_sdl_glyph_rasterisations() - rasterised);
    }
    kit_end();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

BENCHMARK(BM_BattleFrame)
    ->ArgName("whole")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The editor's frame: every terrain code on the board, 72 units, a few
// warnings framed on it and listed in the panel, the palette. `whole` 1:
// every pixel of it drawn, as when all of it changes (an undo of a fill).
void BM_EditorFrame(benchmark::State& state) {
    if (!start_kit(state)) return;
    const auto dir = std::filesystem::temp_directory_path() / ("zv_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    kit_set_text_style(0);
    init_directions();
    const std::string tiles_path = make_sheet(dir, "geography.dat", TERRAIN_SHEET.columns, TERRAIN_SHEET.rows);
    const std::string sprites_path = make_sheet(dir, "unit.dat", UNIT_SHEET.columns, UNIT_SHEET.rows);
    ImageSheet tiles = TERRAIN_SHEET;
    ImageSheet sprites = UNIT_SHEET;
    tiles.path = tiles_path.c_str();
    sprites.path = sprites_path.c_str();
    if (load_image_sheet(tiles, terrain_tiles) != 0 || load_image_sheet(sprites, unit_sprites) != 0) {
        state.SkipWithError("images failed to load");
    } else {
        static ScenarioGrid grid;
        for (int x = 0; x < 24; ++x) {
            for (int y = 0; y < 24; ++y) grid.terrain[x][y] = static_cast<std::int8_t>(1 + (x * 7 + y * 3) % 8);
        }
        // Three rows of 24, on every kind of ground: some stand where the
        // checks have something to say.
        for (int u = 0; u < 72; ++u) {
            grid.units[u % 24][2 + 9 * (u / 24) + u % 3] = static_cast<std::int8_t>(1 + u % 6);
        }
        time_editor_drag(state, grid);
    }
    kit_end();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

BENCHMARK(BM_EditorFrame)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The game's own frames, beside each other: its images and its first
// scenario from content/, the battle drawn by the battle's own drawing and
// the editor on a copy of the same scenario. In both the pointer moves onto
// the next cell along the rows every frame, as it does over a board in
// play, and every frame differs from the one before: the battle's turn
// number changes, the editor's pen paints that cell and its checks are made
// again, as in a drag.
//
// The game's images and the first scenario's board and units, read as the
// game reads them from content/. False when they are not there.
bool load_shipped(ScenarioGrid* grid) {
    char previous[PATH_MAX];
    if (getcwd(previous, sizeof previous) == nullptr || chdir(ZV_SOURCE_DIR "/content") != 0) return false;
    bool ok = load_image_sheet(TERRAIN_SHEET, terrain_tiles) == 0 && load_image_sheet(UNIT_SHEET, unit_sprites) == 0 &&
              load_image_sheet(CURSOR_SHEET, cursor_frames) == 0;
    money_icon = kit_load_image(MONEY_IMAGE);
    ok = ok && money_icon > 0;
    init_directions();
    map_index = 0;
    if (grid != nullptr) {
        ok = ok && load_scenario_grid("map1.txt", "unit1.txt", *grid);
    } else {
        load_map();
        reset_units();
        load_units();
    }
    return chdir(previous) == 0 && ok;
}

void BM_ShippedBattleFrame(benchmark::State& state) {
    if (!start_kit(state)) return;
    kit_set_text_style(0);
    if (!load_shipped(nullptr)) {
        state.SkipWithError("the game's images or first scenario did not load");
    } else {
        start_battle_screen();
        draw_battle_frame(1, PICK_UNIT, 0);  // the first frame fills the glyph cache
        kit_present();
        // The turn number changes too, as the stand-in's does: over most
        // cells the pointer's move changes nothing on the battle screen, and
        // a frame at rest is neither drawn nor shown, so without it most
        // rounds would time no frame at all beside the editor's.
        int step = 0;
        int turn = 1;
        time_frames(state, [&] {
            point_at_next_cell(step);
            draw_battle_frame(turn % 99 + 1, PICK_UNIT, 0);
            ++turn;
        });
    }
    kit_end();
}

BENCHMARK(BM_ShippedBattleFrame)
    ->ArgName("whole")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_ShippedEditorFrame(benchmark::State& state) {
    if (!start_kit(state)) return;
    kit_set_text_style(0);
    static ScenarioGrid grid;
    if (!load_shipped(&grid)) {
        state.SkipWithError("the game's images or first scenario did not load");
    } else {
        time_editor_drag(state, grid);
    }
    kit_end();
}

BENCHMARK(BM_ShippedEditorFrame)
    ->ArgName("whole")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Showing the finished picture in a window of another size: the scaling of
// kit_present alone (a whole multiple is drawn sharp, any other size
// smooth). Environment variables pick another video or render driver (say
// SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=opengl under Xvfb, to set the GL
// path beside the software one).
void BM_ScaledPresent(benchmark::State& state) {
    if (!start_kit(state)) return;
    kit_sdl_resize_window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    kit_process_messages();
    KitSdlWindowState window;
    kit_sdl_window_state(&window);
    for (auto _ : state) {
        kit_draw_box(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, kit_rgb(40, 80, 120), 1);
        kit_present();
    }
    state.counters["window_w"] = window.window_w;
    state.counters["window_h"] = window.window_h;
    kit_end();
}

BENCHMARK(BM_ScaledPresent)
    ->Args({1024, 768})
    ->Args({2048, 1536})
    ->Args({1600, 1200})
    ->Args({2880, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
