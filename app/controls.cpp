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
    {kit_tr_later("シナリオ作成"), "", "E / N", "X / B"},
    {kit_tr_later("終了"), "", "Esc", "Back"},
    // In the scenario editor (beside the game's cursor, which moves its board
    // cursor, and Esc / Back, which leave it). Its palette shows each tool's
    // key beside the tool too.
    {kit_tr_later("地形・ユニットを選ぶ"), kit_tr_later("パレット"), "0-8 QWE ASD", "LB / RB", true},
    {kit_tr_later("描く・置く"), kit_tr_later("左ドラッグ"), "Space / Z", "A", true},
    {kit_tr_later("削除・地形を取る"), kit_tr_later("右クリック"), "X", "B", true},
    {kit_tr_later("ペン / 塗りつぶし"), kit_tr_later("パレット"), "P / F", "X", true},
    // The panel's lines under the palette are buttons too.
    {kit_tr_later("元に戻す / やり直し"), kit_tr_later("パネルの行"), "Ctrl+Z / Ctrl+Y", "", true},
    {kit_tr_later("保存"), kit_tr_later("パネルの行"), "Ctrl+S", "Start", true},
    {kit_tr_later("名前 / 試しに戦う"), kit_tr_later("パネルの行"), "R / T", "", true},
    // What map selection shows of the scenario, in the game's language.
    {kit_tr_later("表題 / 説明"), kit_tr_later("パネルの行"), "N / M", "", true},
    // The help over the editor too (not while a text is typed, where H is a
    // letter).
    {kit_tr_later("ヘルプ"), kit_tr_later("パネルの行"), "H", "Y", true},
};

const int CONTROL_COUNT = sizeof CONTROLS / sizeof CONTROLS[0];
