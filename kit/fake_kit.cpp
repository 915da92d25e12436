#include "kit/fake_kit.h"

#include "kit/input_snapshot.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <random>

namespace {

struct TimedValue {
    int at_ms;
    int value;
};

// A state that changes at scripted times, delivered the way the SDL kit
// delivers real input: a change reaches the kit when it pumps (a wait, a
// message check) at or after the change's time.
struct Timeline {
    std::vector<TimedValue> changes;

    // The changes after `from` and up to `to`, in the order they happen; of
    // two at the same time, the one scripted later comes later.
    std::vector<TimedValue> between(int from, int to) const {
        std::vector<TimedValue> due;
        for (const TimedValue& c : changes) {
            if (c.at_ms > from && c.at_ms <= to) due.push_back(c);
        }
        std::stable_sort(due.begin(), due.end(),
                         [](const TimedValue& a, const TimedValue& b) { return a.at_ms < b.at_ms; });
        return due;
    }
};

struct FakeImage {
    std::string path;
    bool live = true;
    bool movie = false;
    int playing_until = -1;  // while playing: when the movie ends
    int left_ms = -1;        // while not playing: what is left of it (-1: all)
};

struct FakeSoundHandle {
    std::string path;
    bool live = true;
    int playing_until = -1;
    bool long_sound = false;
};

struct FakeState {
    int now = 0;
    int tick_per_read = 0;
    bool fail_init = false;
    int windowed = 1;
    int window_w = 0;
    int window_h = 0;
    bool closing = false;
    int close_at = -1;
    int quit_at = -1;
    int close_after_loads = -1;
    int loads = 0;  // images, grids and sounds loaded so far, failed ones too
    std::vector<TimedValue> mouse_x_changes, mouse_y_changes;
    Timeline buttons;
    std::map<int, Timeline> keys;
    std::map<int, Timeline> pads;
    // Typed text: each change's value indexes typed_texts.
    Timeline typed;
    std::vector<std::string> typed_texts;
    // Buttons and keys are reported to the input snapshot up to this time.
    int pumped_until = -1;
    std::vector<TimedValue> wheel;
    // Wheel turns are reported up to this time.
    int wheel_reported_until = -1;
    std::deque<int> answers;
    std::vector<FakeQuestion> questions;

    std::vector<std::string> failing_images;
    std::vector<std::string> failing_sounds;
    std::vector<FakeImage> images;          // handle h at index h - 1
    std::vector<std::string> image_load_paths;
    std::vector<FakeSoundHandle> sounds;   // handle h at index h - 1
    int movie_length = 5000;
    int sound_length = 1000;

    bool recording = true;
    std::vector<FakeDraw> draws;
    int presents = 0;
    std::function<void()> on_present;
    int text_size = 16;
    int text_style = 0;
    std::vector<FakeSound> sound_record;

    std::deque<int> random_script;
    std::mt19937 rng{12345};
};

FakeState& st() {
    static FakeState s;
    return s;
}

bool matches_any(const std::vector<std::string>& fragments, const std::string& path) {
    return std::any_of(fragments.begin(), fragments.end(),
                       [&](const std::string& f) { return path.find(f) != std::string::npos; });
}

FakeImage* image_of(int handle) {
    auto& v = st().images;
    if (handle < 1 || handle > static_cast<int>(v.size())) return nullptr;
    return v[handle - 1].live ? &v[handle - 1] : nullptr;
}

FakeSoundHandle* sound_of(int handle) {
    auto& v = st().sounds;
    if (handle < 1 || handle > static_cast<int>(v.size())) return nullptr;
    return v[handle - 1].live ? &v[handle - 1] : nullptr;
}

int value_at(const std::vector<TimedValue>& changes, int now, int fallback) {
    int v = fallback;
    int best = -1;
    for (const TimedValue& c : changes) {
        if (c.at_ms <= now && c.at_ms >= best) {
            v = c.value;
            best = c.at_ms;
        }
    }
    return v;
}

// The window's close, once due: a request taken by the screen is reported
// once (so it is used up), a final one closes.
bool close_due() { return st().close_at >= 0 && st().now >= st().close_at; }

void report_close() {
    FakeState& s = st();
    if (kit_input_window_close()) {
        s.close_at = -1;
    } else {
        s.closing = true;
    }
}

// Reports the scripted buttons and keys up to now, as the SDL kit's event
// pump reports SDL's events. A change is a press of every button it holds,
// as a script gives the whole state at each change, made where the pointer
// was at its time (as SDL's button event carries the pointer's place).
void pump() {
    FakeState& s = st();
    if (s.now <= s.pumped_until) return;
    for (const TimedValue& c : s.buttons.between(s.pumped_until, s.now)) {
        kit_input_pointer(value_at(s.mouse_x_changes, c.at_ms, 0), value_at(s.mouse_y_changes, c.at_ms, 0));
        kit_input_buttons(c.value, true);
        kit_input_buttons(~c.value, false);
    }
    kit_input_pointer(value_at(s.mouse_x_changes, s.now, 0), value_at(s.mouse_y_changes, s.now, 0));
    for (const auto& [code, line] : s.keys) {
        for (const TimedValue& c : line.between(s.pumped_until, s.now)) kit_input_key(code, c.value != 0);
    }
    for (const auto& [button, line] : s.pads) {
        for (const TimedValue& c : line.between(s.pumped_until, s.now)) kit_input_pad(button, c.value != 0);
    }
    for (const TimedValue& c : s.typed.between(s.pumped_until, s.now)) {
        kit_input_text(s.typed_texts[static_cast<std::size_t>(c.value)].c_str());
    }
    // The window's close too, as the SDL kit's pump takes its event.
    if (close_due()) report_close();
    s.pumped_until = s.now;
}

// The first time after `from`, up to `to`, at which the script puts a
// button, a key or a pad's button down; to + 1 when it puts none.
int next_press_after(int from, int to) {
    const FakeState& s = st();
    int first = to + 1;
    auto look = [&](const Timeline& line) {
        for (const TimedValue& c : line.changes) {
            if (c.value != 0 && c.at_ms > from && c.at_ms <= to) first = std::min(first, c.at_ms);
        }
    };
    look(s.buttons);
    for (const auto& [code, line] : s.keys) look(line);
    for (const auto& [button, line] : s.pads) look(line);
    return first;
}

// The pointer and the wheel, unlike buttons and keys, are reported whenever
// the clock or their script changes, not only when the kit pumps: tests
// place the pointer and draw a view that reads it at once, or turn the wheel
// before a screen whose first act, before any message check, is to clear
// it. A screen loop's clock moves only in its waits, which pump anyway, so
// the loop reads them as it would on the SDL kit.
void report_pointer_and_wheel() {
    FakeState& s = st();
    kit_input_pointer(value_at(s.mouse_x_changes, s.now, 0), value_at(s.mouse_y_changes, s.now, 0));
    if (s.now <= s.wheel_reported_until) return;
    for (const TimedValue& w : s.wheel) {
        if (w.at_ms > s.wheel_reported_until && w.at_ms <= s.now) kit_input_wheel(w.value);
    }
    s.wheel_reported_until = s.now;
}

void set_clock(int ms) {
    if (st().now == ms) return;
    st().now = ms;
    report_pointer_and_wheel();
}

FakeDraw draw_of(FakeOp op) {
    FakeDraw d;
    d.op = op;
    return d;
}

void record(FakeDraw d) {
    if (!st().recording) return;
    d.at_ms = st().now;
    st().draws.push_back(std::move(d));
}

void record_sound(FakeSoundOp op, int handle, int value, const std::string& path) {
    st().sound_record.push_back(FakeSound{op, handle, value, path, st().now});
}

int new_image(const std::string& path, bool movie) {
    st().images.push_back(FakeImage{path, true, movie, -1, -1});
    return static_cast<int>(st().images.size());
}

}  // namespace

// ---- test controls ----

void fake_reset() {
    st() = FakeState{};
    kit_input = KitInput{};
}
void fake_fail_init(bool fail) { st().fail_init = fail; }
int fake_windowed() { return st().windowed; }
void fake_advance(int ms) { set_clock(st().now + ms); }
void fake_set_now(int ms) { set_clock(ms); }
void fake_set_tick_per_read(int ms) { st().tick_per_read = ms; }

void fake_mouse_at(int at_ms, int x, int y) {
    st().mouse_x_changes.push_back({at_ms, x});
    st().mouse_y_changes.push_back({at_ms, y});
    report_pointer_and_wheel();
}
void fake_buttons_at(int at_ms, int buttons) { st().buttons.changes.push_back({at_ms, buttons}); }
void fake_wheel_at(int at_ms, int delta) {
    st().wheel.push_back({at_ms, delta});
    report_pointer_and_wheel();
}
void fake_key_at(int at_ms, int scan_code, bool down) {
    st().keys[scan_code].changes.push_back({at_ms, down ? 1 : 0});
}
void fake_type_at(int at_ms, const std::string& text) {
    FakeState& s = st();
    s.typed.changes.push_back({at_ms, static_cast<int>(s.typed_texts.size())});
    s.typed_texts.push_back(text);
}
int kit_text_input(int on) {
    kit_input_text_on(on != 0);
    return 0;
}
void fake_pad_at(int at_ms, int button, bool down) {
    st().pads[button].changes.push_back({at_ms, down ? 1 : 0});
}
void fake_close_at(int at_ms) { st().close_at = at_ms; }
void fake_quit_at(int at_ms) { st().quit_at = at_ms; }
void fake_close_after_loads(int loads) { st().close_after_loads = loads; }
int fake_load_count() { return st().loads; }
void fake_answers(std::vector<int> answers) { st().answers.assign(answers.begin(), answers.end()); }
const std::vector<FakeQuestion>& fake_questions() { return st().questions; }

void fake_fail_image(const std::string& fragment) { st().failing_images.push_back(fragment); }
std::string fake_image_path(int handle) {
    auto& v = st().images;
    if (handle < 1 || handle > static_cast<int>(v.size())) return "";
    return v[handle - 1].path;
}
int fake_image_loads(const std::string& fragment) {
    const auto& v = st().image_load_paths;
    return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const std::string& p) {
        return p.find(fragment) != std::string::npos;
    }));
}
void fake_set_movie_length(int ms) { st().movie_length = ms; }

void fake_set_recording(bool on) { st().recording = on; }
const std::vector<FakeDraw>& fake_draws() { return st().draws; }
void fake_clear_draws() { st().draws.clear(); }
std::vector<std::vector<FakeDraw>> fake_frames() {
    std::vector<std::vector<FakeDraw>> frames;
    std::vector<FakeDraw> current;
    for (const FakeDraw& d : st().draws) {
        if (d.op == FakeOp::present) {
            frames.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(d);
        }
    }
    return frames;
}
int fake_present_count() { return st().presents; }
void fake_on_present(std::function<void()> hook) { st().on_present = std::move(hook); }
int fake_text_size() { return st().text_size; }
int fake_text_style() { return st().text_style; }

const std::vector<FakeSound>& fake_sounds() { return st().sound_record; }
void fake_clear_sounds() { st().sound_record.clear(); }
void fake_fail_sound(const std::string& fragment) { st().failing_sounds.push_back(fragment); }
void fake_set_sound_length(int ms) { st().sound_length = ms; }
bool fake_is_long_sound(const std::string& path) {
    return path.rfind("music/", 0) == 0 || path.find("/music/") != std::string::npos;
}
std::string fake_sound_path(int handle) {
    auto& v = st().sounds;
    if (handle < 1 || handle > static_cast<int>(v.size())) return "";
    return v[handle - 1].path;
}

void fake_random_script(std::vector<int> values) { st().random_script.assign(values.begin(), values.end()); }
void fake_random_seed(unsigned seed) { st().rng.seed(seed); }

struct FakeCheckpoint {
    FakeState state;
    KitInput input;
};

std::shared_ptr<FakeCheckpoint> fake_checkpoint() {
    return std::make_shared<FakeCheckpoint>(FakeCheckpoint{st(), kit_input});
}
void fake_restore(const std::shared_ptr<FakeCheckpoint>& checkpoint) {
    if (!checkpoint) return;
    st() = checkpoint->state;
    kit_input = checkpoint->input;
}

// ---- life cycle ----

int kit_set_window_title(const char*) { return 0; }
int kit_set_window_size(int width, int height) {
    if (width < 0 || height < 0) return -1;
    st().window_w = width;
    st().window_h = height;
    return 0;
}

int kit_window_state(int* windowed, int* width, int* height) {
    const FakeState& s = st();
    if (windowed != nullptr) *windowed = s.windowed;
    // Without a size asked for, the window the SDL kit opens on a screen
    // that holds the picture once.
    const bool asked = s.window_w > 0 && s.window_h > 0;
    if (width != nullptr) *width = s.windowed != 0 ? (asked ? s.window_w : 1024) : 0;
    if (height != nullptr) *height = s.windowed != 0 ? (asked ? s.window_h : 768) : 0;
    return 0;
}

void fake_set_window_state(int windowed, int width, int height) {
    st().windowed = windowed != 0 ? 1 : 0;
    st().window_w = width;
    st().window_h = height;
}

int kit_set_windowed(int windowed) {
    st().windowed = windowed != 0 ? 1 : 0;
    return 0;
}
int kit_set_log_file(int) { return 0; }
int kit_set_run_in_background(int) { return 0; }
int kit_init() {
    if (st().fail_init) return -1;
    // As the SDL kit's start: no screen takes the window's close yet.
    kit_input.close_taken = false;
    kit_input.close_pending = false;
    return 0;
}
int kit_set_screen_mode(int, int, int, int) { return 0; }
int kit_draw_to_back_buffer() { return 0; }
int kit_process_messages() {
    FakeState& s = st();
    pump();
    kit_input_take_snapshot();
    if (s.quit_at >= 0 && s.now >= s.quit_at) s.closing = true;
    if (s.close_after_loads >= 0 && s.loads >= s.close_after_loads) s.closing = true;
    return s.closing ? -1 : 0;
}
int kit_take_window_close(int on) {
    if (kit_input_take_window_close(on != 0)) st().closing = true;
    return 0;
}
int kit_let_window_close() {
    st().closing = true;
    return 0;
}
// Every handle dies with the kit, as in the SDL kit; their paths stay
// readable for the tests.
int kit_end() {
    for (FakeImage& img : st().images) img.live = false;
    for (FakeSoundHandle& s : st().sounds) s.live = false;
    return 0;
}

// ---- drawing ----

int kit_clear_screen() {
    record(draw_of(FakeOp::clear));
    return 0;
}
int kit_present() {
    ++st().presents;
    record(draw_of(FakeOp::present));
    kit_input_frame_presented();
    // A copy: the hook may replace itself, or reset the kit, while it runs.
    if (st().on_present) {
        const std::function<void()> hook = st().on_present;
        hook();
    }
    return 0;
}
KitColor kit_rgb(int r, int g, int b) {
    auto channel = [](int v) { return static_cast<KitColor>(std::clamp(v, 0, 255)); };
    return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}
int kit_draw_image(int x, int y, int handle, int transparent) {
    if (image_of(handle) == nullptr) return -1;
    FakeDraw d = draw_of(FakeOp::image);
    d.x = x;
    d.y = y;
    d.handle = handle;
    d.transparent = transparent;
    record(d);
    return 0;
}
int kit_draw_box(int x1, int y1, int x2, int y2, KitColor color, int filled) {
    FakeDraw d = draw_of(FakeOp::box);
    d.x = x1;
    d.y = y1;
    d.x2 = x2;
    d.y2 = y2;
    d.color = color;
    d.filled = filled;
    record(d);
    return 0;
}
int kit_draw_text(int x, int y, const char* text, KitColor color, KitColor) {
    FakeDraw d = draw_of(FakeOp::text);
    d.x = x;
    d.y = y;
    d.text = text != nullptr ? text : "";
    d.color = color;
    d.text_size = st().text_size;
    d.text_style = st().text_style;
    record(d);
    return 0;
}
// Any length, as the SDL kit draws it.
int kit_draw_text_f(int x, int y, KitColor color, const char* format, ...) {
    if (format == nullptr) return -1;
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return -1;
    }
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    va_end(again);
    return kit_draw_text(x, y, buffer.data(), color);
}
// The SDL kit's font sizes run 1..256; other sizes and negative styles are
// refused and leave the ones in force.
int kit_set_text_size(int pixels) {
    if (pixels < 1 || pixels > 256) return -1;
    st().text_size = pixels;
    return 0;
}
int kit_set_text_style(int style) {
    if (style < 0) return -1;
    st().text_style = style;
    return 0;
}

// ---- time ----

int kit_now_ms() {
    const int t = st().now;
    set_clock(t + st().tick_per_read);
    return t;
}
int kit_wait_ms(int ms) {
    if (ms > 0) set_clock(st().now + ms);
    // The SDL kit pumps while it waits.
    pump();
    return 0;
}
// The clock jumps to the first scripted press that counts for the frame, or
// to the wait's end: where the SDL kit's wait ends, to within its slices.
int kit_wait_ms_or_press(int ms) {
    if (ms < 0) return -1;
    const int end = st().now + ms;
    pump();
    while (!kit_input_press_waiting()) {
        const int next = next_press_after(st().now, end);
        if (next > end) {
            set_clock(end);
            pump();
            return 0;
        }
        set_clock(next);
        pump();
    }
    return 1;
}

// ---- images and the movie ----

int kit_load_image(const char* path) {
    std::string p = path != nullptr ? path : "";
    ++st().loads;
    st().image_load_paths.push_back(p);
    if (matches_any(st().failing_images, p)) return -1;
    return new_image(p, p.find("demo") != std::string::npos);
}
int kit_load_image_grid(const char* path, int count, int cols, int rows, int w, int h, int* handles) {
    std::string p = path != nullptr ? path : "";
    ++st().loads;
    // As the SDL kit: a refused grid leaves every handle asked for invalid.
    if (handles == nullptr || count <= 0) return -1;
    for (int i = 0; i < count; ++i) handles[i] = -1;
    if (matches_any(st().failing_images, p)) return -1;
    if (cols <= 0 || rows <= 0 || w <= 0 || h <= 0 || count > cols * rows) return -1;
    for (int i = 0; i < count; ++i) handles[i] = new_image(p + "#" + std::to_string(i), false);
    return 0;
}
int kit_delete_image(int handle) {
    FakeImage* img = image_of(handle);
    if (img == nullptr) return -1;
    img->live = false;
    return 0;
}
// As in the SDL kit: no looping (the title screen loads the movie again to
// start it over), a pause keeps the place, and a movie at its end stays
// there.
int kit_play_movie(int handle, int, int loop) {
    FakeImage* img = image_of(handle);
    if (img == nullptr || !img->movie || loop != 0) return -1;
    if (img->playing_until >= 0) return 0;
    const int left = img->left_ms < 0 ? st().movie_length : img->left_ms;
    if (left > 0) img->playing_until = st().now + left;
    img->left_ms = left;
    return 0;
}
int kit_pause_movie(int handle) {
    FakeImage* img = image_of(handle);
    if (img == nullptr || !img->movie) return -1;
    if (img->playing_until >= 0) img->left_ms = std::max(0, img->playing_until - st().now);
    img->playing_until = -1;
    return 0;
}
int kit_movie_state(int handle) {
    FakeImage* img = image_of(handle);
    if (img == nullptr || !img->movie) return -1;
    return st().now < img->playing_until ? 1 : 0;
}

// ---- sound ----

namespace {

// Long sounds play one at a time: a play of one stops every other that
// plays, as the SDL kit's music does, and says so in the record.
void stop_long_sounds(int except) {
    auto& v = st().sounds;
    for (std::size_t i = 0; i < v.size(); ++i) {
        FakeSoundHandle& other = v[i];
        const int handle = static_cast<int>(i) + 1;
        if (handle == except || !other.live || !other.long_sound || st().now >= other.playing_until) continue;
        record_sound(FakeSoundOp::stop, handle, 1, other.path);
        other.playing_until = -1;
    }
}

}  // namespace

int kit_load_sound(const char* path, int, int) {
    std::string p = path != nullptr ? path : "";
    ++st().loads;
    if (matches_any(st().failing_sounds, p)) {
        record_sound(FakeSoundOp::load, -1, 0, p);
        return -1;
    }
    st().sounds.push_back(FakeSoundHandle{p, true, -1, fake_is_long_sound(p)});
    int handle = static_cast<int>(st().sounds.size());
    record_sound(FakeSoundOp::load, handle, 0, p);
    return handle;
}
int kit_set_sound_volume(int volume, int handle) {
    FakeSoundHandle* s = sound_of(handle);
    if (s == nullptr) return -1;
    record_sound(FakeSoundOp::volume, handle, volume, s->path);
    return 0;
}
int kit_play_sound(int handle, int mode, int) {
    FakeSoundHandle* s = sound_of(handle);
    if (s == nullptr) return -1;
    if (s->long_sound) stop_long_sounds(handle);
    record_sound(FakeSoundOp::play, handle, mode, s->path);
    FakeState& fs = st();
    s->playing_until = fs.now + fs.sound_length;
    if (mode == 0) {
        // Waits for the end, or until the window starts closing.
        int end = s->playing_until;
        if (fs.close_at >= 0 && fs.close_at >= fs.now && fs.close_at < end) end = fs.close_at;
        set_clock(end);
        pump();
    }
    return 0;
}
int kit_stop_sound(int handle) {
    FakeSoundHandle* s = sound_of(handle);
    if (s == nullptr) return -1;
    record_sound(FakeSoundOp::stop, handle, 0, s->path);
    s->playing_until = -1;
    return 0;
}
int kit_sound_playing(int handle) {
    FakeSoundHandle* s = sound_of(handle);
    if (s == nullptr) return -1;
    return st().now < s->playing_until ? 1 : 0;
}
int kit_play_sound_file(const char* path, int mode) {
    std::string p = path != nullptr ? path : "";
    if (matches_any(st().failing_sounds, p)) return -1;
    if (fake_is_long_sound(p)) stop_long_sounds(0);
    record_sound(FakeSoundOp::play_file, 0, mode, p);
    return 0;
}
int kit_delete_sound(int handle) {
    FakeSoundHandle* s = sound_of(handle);
    if (s == nullptr) return -1;
    record_sound(FakeSoundOp::remove, handle, 0, s->path);
    s->live = false;
    return 0;
}

// ---- random numbers ----

int kit_random(int n) {
    if (n <= 0) return 0;
    FakeState& s = st();
    if (!s.random_script.empty()) {
        int v = s.random_script.front();
        s.random_script.pop_front();
        return std::clamp(v, 0, n);
    }
    return std::uniform_int_distribution<int>(0, n)(s.rng);
}

// ---- the question ----

int kit_ask_yes_no(const char* text, const char* caption) {
    FakeState& s = st();
    // A close no pump has taken yet is the question's to read, as SDL's
    // event would be.
    const bool closed_first = close_due() && s.close_at > s.pumped_until;
    pump();
    s.questions.push_back(FakeQuestion{text != nullptr ? text : "", caption != nullptr ? caption : "", s.now});
    int a = 0;
    if (closed_first) {
        // The window's close came first: it answers, as in the SDL kit.
        a = FAKE_ANSWER_CLOSE;
    } else if (!s.answers.empty()) {
        a = s.answers.front();
        s.answers.pop_front();
    }
    // Input given to the question stays with it; whatever is down now counts
    // again only from its next change.
    kit_input_forget();
    if (a == FAKE_ANSWER_CLOSE) {
        // The window was closed while the question was open: No, and every
        // loop returns at its next message check (or, taken as a request,
        // the next frame answers it).
        if (close_due()) {
            report_close();
        } else if (!kit_input_window_close()) {
            s.closing = true;
        }
        return 0;
    }
    return a == 1 ? 1 : 0;
}
