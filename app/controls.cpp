#include "app/controls.h"

const ControlRow CONTROLS[] = {
    // On map selection.
    {kit_tr_later("シナリオを選ぶ"), kit_tr_later("パネル・ホイール"), kit_tr_later("矢印 左右"),
     kit_tr_later("十字 左右")},
    {kit_tr_later("戦闘開始"), kit_tr_later("ゲーム開始"), "Enter / Z", "A / Start"},
    // In the battle.
    {kit_tr_later("ユニットを選ぶ"), kit_tr_later("左クリック"), "Z", "A"},
    {kit_tr_later("移動・攻撃"), kit_tr_later("右クリック"), "X", "B"},
    {kit_tr_later("選択の取り消し"), kit_tr_later("右クリック"), "Enter", "B"},
    {kit_tr_later("攻撃しない"), kit_tr_later("左クリック"), "Enter", "A"},
    {kit_tr_later("カーソル"), "", kit_tr_later("矢印・テンキー"), kit_tr_later("十字・左スティック")},
    {kit_tr_later("次の動けるユニット"), "", "Tab", "LB / RB"},
    {kit_tr_later("ターン終了"), kit_tr_later("下のバー"), "Space", "Start"},
    {kit_tr_later("ヘルプ"), "", "H", "Y"},
    {kit_tr_later("音楽 切 / 入"), "", "F1 / F2", ""},
    // While the computer plays: F3 quickens it, a click, another key or a
    // gamepad's A, B or X finishes the walk or scene on screen.
    {kit_tr_later("CPU 早送り・飛ばす"), kit_tr_later("クリック"), kit_tr_later("F3 / 他のキー"), "A / B / X"},
    {kit_tr_later("セーブ / ロード"), "", "F5 / F9", ""},
    {kit_tr_later("全画面"), "", "F11, Alt+Enter", ""},
    // On map selection: the editor on the scenario shown, or on a new one.
    // The editor's own keys stand beside its tools in its palette.
    {kit_tr_later("シナリオ作成"), "", "E / N", "X"},
    {kit_tr_later("終了"), "", "Esc", "Back"},
};

const int CONTROL_COUNT = sizeof CONTROLS / sizeof CONTROLS[0];
