#pragma once

namespace game {

// One thing a player can do to the table. The mouse, the keys, the menu, the
// hint and the solver's lines all name their moves this way; Game::apply is
// the one place that carries them out.
struct Move {
    enum class Kind { None, Column, Stock, Undo, Redo };
    Kind kind = Kind::None;
    int column = 0;  // 1..7 for a column's bottom card; 0 for every other kind

    static constexpr Move none() { return {}; }
    static constexpr Move ofColumn(int c) { return {Kind::Column, c}; }
    static constexpr Move stock() { return {Kind::Stock, 0}; }
    static constexpr Move undo() { return {Kind::Undo, 0}; }
    static constexpr Move redo() { return {Kind::Redo, 0}; }
    bool operator==(const Move&) const = default;
};

// The stock zone: from this y down to the status panel, left of
// kStockZoneRight. Above it, the column bands.
inline constexpr int kStockZoneTop = 191;
inline constexpr int kStockZoneRight = 310;

// The move a press at (x, y) of the table asks for, in client pixels. Above
// the stock zone a press on a column's band names that column, whether or
// not its card plays; in the stock zone it turns the stock; anywhere else it
// is no move.
Move interpret(int x, int y);

}  // namespace game
