/*
 * Places each of the 126 positions on a grid of quarter-key units and derives every key grouping
 * from those places. BuildKeys lists the keys row by row, left to right, as offsets from the block
 * starts, and the row table gives each row's top edge. Every other table (by position, column,
 * row, band and cell, and the key orders) is built from Keys() in a function-local static on first
 * use and handed out by reference. A caller may therefore keep the reference, and the tables
 * cannot disagree with the places.
 */
#include "device/models/KeyboardLayout.h"

#include <algorithm>

namespace p905 {
namespace {

using Key = KeyboardLayout::Key;

// Column starts of the board's blocks, in quarter-key units.
constexpr uint8_t kMain = 6;         // after the macro-key column (0-4)
// Bksp at kMain + 52 with width 8 ends at 66, so 67 leaves the quarter key; kPad and kExtra keep
// the same gap after the 12-unit nav block and the 16-unit pad, and kExtra + 8 = 105 = kWidth.
constexpr uint8_t kNav = kMain + 61;  // navigation block, a quarter key after the main block
constexpr uint8_t kPad = kNav + 13;   // number pad
constexpr uint8_t kExtra = kPad + 17; // the two columns of region keys
// Top edges per row: the half-key gap under the function row puts row 1 at 6, and the last row
// ends at 22 + 4 = kHeight.
constexpr uint8_t kRowY[6] = {0, 6, 10, 14, 18, 22};

// Every key of the standard board goes through K with standard true; w and h widen or deepen it
// from one key (4 units).
constexpr Key K(uint8_t position, uint8_t x, int row, std::string_view caption, bool standard = true,
                uint8_t w = 4, uint8_t h = 4) {
    return Key{position, x, kRowY[row], w, h, standard, caption};
}
// X places a key that is not on the standard board; BuildKeys makes 22 of these next to 104 K
// keys, 126 in all, one for each position 0-125.
constexpr Key X(uint8_t position, uint8_t x, int row, std::string_view caption) {
    return K(position, x, row, caption, false);
}

// The two-row keys (119 and 118, h 8) sit at the top row they cover, which is the row RowOf and
// every group give them.
std::vector<Key> BuildKeys() {
    std::vector<Key> keys = {
        // Row 0: Esc, F1-F12, print/scroll/pause, four keys over the pad.
        X(20, 0, 0, "M0"), K(0, kMain, 0, "Esc"),
        K(1, kMain + 8, 0, "F1"), K(2, kMain + 12, 0, "F2"), K(3, kMain + 16, 0, "F3"), K(4, kMain + 20, 0, "F4"),
        K(5, kMain + 26, 0, "F5"), K(6, kMain + 30, 0, "F6"), K(7, kMain + 34, 0, "F7"), K(8, kMain + 38, 0, "F8"),
        K(9, kMain + 44, 0, "F9"), K(10, kMain + 48, 0, "F10"), K(11, kMain + 52, 0, "F11"),
        K(12, kMain + 56, 0, "F12"),
        K(13, kNav, 0, "Prt"), K(14, kNav + 4, 0, "Scr"), K(15, kNav + 8, 0, "Pau"),
        X(16, kPad, 0, "Fn1"), X(17, kPad + 4, 0, "Fn2"), X(18, kPad + 8, 0, "L1"), X(19, kPad + 12, 0, "L2"),
        X(62, kExtra, 0, "#"), X(100, kExtra + 4, 0, "Ro"),
        // Row 1: digits.
        X(120, 0, 1, "M1"), K(21, kMain, 1, "`"),
        K(22, kMain + 4, 1, "1"), K(23, kMain + 8, 1, "2"), K(24, kMain + 12, 1, "3"), K(25, kMain + 16, 1, "4"),
        K(26, kMain + 20, 1, "5"), K(27, kMain + 24, 1, "6"), K(28, kMain + 28, 1, "7"), K(29, kMain + 32, 1, "8"),
        K(30, kMain + 36, 1, "9"), K(31, kMain + 40, 1, "0"), K(32, kMain + 44, 1, "-"), K(33, kMain + 48, 1, "="),
        K(34, kMain + 52, 1, "Bksp", true, 8),
        K(35, kNav, 1, "Ins"), K(36, kNav + 4, 1, "Home"), K(37, kNav + 8, 1, "PgUp"),
        K(38, kPad, 1, "Num"), K(39, kPad + 4, 1, "/"), K(40, kPad + 8, 1, "*"), K(41, kPad + 12, 1, "-"),
        X(79, kExtra, 1, "Hen"), X(101, kExtra + 4, 1, "Yen"),
        // Row 2: Q row.
        X(121, 0, 2, "M2"), K(42, kMain, 2, "Tab", true, 6),
        K(43, kMain + 6, 2, "Q"), K(44, kMain + 10, 2, "W"), K(45, kMain + 14, 2, "E"), K(46, kMain + 18, 2, "R"),
        K(47, kMain + 22, 2, "T"), K(48, kMain + 26, 2, "Y"), K(49, kMain + 30, 2, "U"), K(50, kMain + 34, 2, "I"),
        K(51, kMain + 38, 2, "O"), K(52, kMain + 42, 2, "P"), K(53, kMain + 46, 2, "["), K(54, kMain + 50, 2, "]"),
        K(55, kMain + 54, 2, "\\", true, 6),
        K(56, kNav, 2, "Del"), K(57, kNav + 4, 2, "End"), K(58, kNav + 8, 2, "PgDn"),
        K(59, kPad, 2, "7"), K(60, kPad + 4, 2, "8"), K(61, kPad + 8, 2, "9"), K(119, kPad + 12, 2, "+", true, 4, 8),
        X(80, kExtra, 2, "Muh"), X(102, kExtra + 4, 2, "<>"),
        // Row 3: home row.
        X(122, 0, 3, "M3"), K(63, kMain, 3, "Caps", true, 7),
        K(64, kMain + 7, 3, "A"), K(65, kMain + 11, 3, "S"), K(66, kMain + 15, 3, "D"), K(67, kMain + 19, 3, "F"),
        K(68, kMain + 23, 3, "G"), K(69, kMain + 27, 3, "H"), K(70, kMain + 31, 3, "J"), K(71, kMain + 35, 3, "K"),
        K(72, kMain + 39, 3, "L"), K(73, kMain + 43, 3, ";"), K(74, kMain + 47, 3, "'"),
        K(75, kMain + 51, 3, "Enter", true, 9),
        K(76, kPad, 3, "4"), K(77, kPad + 4, 3, "5"), K(78, kPad + 8, 3, "6"),
        X(81, kExtra, 3, "Kan"), X(103, kExtra + 4, 3, ","),
        // Row 4: Z row.
        X(123, 0, 4, "M4"), K(84, kMain, 4, "Shift", true, 9),
        K(85, kMain + 9, 4, "Z"), K(86, kMain + 13, 4, "X"), K(87, kMain + 17, 4, "C"), K(88, kMain + 21, 4, "V"),
        K(89, kMain + 25, 4, "B"), K(90, kMain + 29, 4, "N"), K(91, kMain + 33, 4, "M"), K(92, kMain + 37, 4, ","),
        K(93, kMain + 41, 4, "."), K(94, kMain + 45, 4, "/"), K(95, kMain + 49, 4, "Shift", true, 11),
        K(96, kNav + 4, 4, "Up"),
        K(97, kPad, 4, "1"), K(98, kPad + 4, 4, "2"), K(99, kPad + 8, 4, "3"), K(118, kPad + 12, 4, "Ent", true, 4, 8),
        X(82, kExtra, 4, "Eis"), X(104, kExtra + 4, 4, "L3"),
        // Row 5: space row.
        X(124, 0, 5, "M5"), K(105, kMain, 5, "Ctrl", true, 5), K(106, kMain + 5, 5, "Win", true, 5),
        K(107, kMain + 10, 5, "Alt", true, 5), K(108, kMain + 15, 5, "", true, 25),
        K(109, kMain + 40, 5, "Alt", true, 5), K(125, kMain + 45, 5, "Win", true, 5),
        K(111, kMain + 50, 5, "Menu", true, 5), K(112, kMain + 55, 5, "Ctrl", true, 5),
        K(113, kNav, 5, "Left"), K(114, kNav + 4, 5, "Down"), K(115, kNav + 8, 5, "Right"),
        K(116, kPad, 5, "0", true, 8), K(117, kPad + 8, 5, "."),
        X(83, kExtra, 5, "Kat"), X(110, kExtra + 4, 5, "Fn"),
    };
    return keys;
}

// Sorts a copy of the keys by top edge, then left edge, and drops each position into the group its
// function picks; those functions clamp into range, so every placed key lands in exactly one
// group.
template <size_t N>
std::array<std::vector<uint8_t>, N> Group(int (*of)(const Key&)) {
    std::array<std::vector<uint8_t>, N> groups;
    // Within a group, top to bottom then left to right.
    std::vector<Key> keys = KeyboardLayout::Keys();
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    for (const Key& key : keys) groups[static_cast<size_t>(of(key))].push_back(key.position);
    return groups;
}

}  // namespace

const std::vector<Key>& KeyboardLayout::Keys() {
    static const std::vector<Key> keys = BuildKeys();
    return keys;
}

const Key* KeyboardLayout::KeyAt(int position) {
    // Pointers into the static vector Keys() returns, which outlives this table; the
    // value-initialised entries stay null for positions 126-169.
    static const std::array<const Key*, kPositions> byPosition = [] {
        std::array<const Key*, kPositions> table{};
        for (const Key& key : Keys()) table[key.position] = &key;
        return table;
    }();
    if (position < 0 || position >= kPositions) return nullptr;
    return byPosition[static_cast<size_t>(position)];
}

int KeyboardLayout::ColumnOf(const Key& key) {
    // Doubling keeps the centre exact: Esc (x 6, w 4) gives 16 x 23 / 210 = 1, and the right-most
    // key (x 101) gives 206 x 23 / 210 = 22; the clamp holds the result in 0-22.
    return std::clamp((2 * key.x + key.w) * kColumns / (2 * kWidth), 0, kColumns - 1);
}

int KeyboardLayout::RowOf(const Key& key) {
    // The last row whose top edge is not below the key's: y 14 gives row 3.
    for (int row = kRows - 1; row >= 0; --row) {
        if (key.y >= kRowY[row]) return row;
    }
    return 0;
}

int KeyboardLayout::BandOf(const Key& key) {
    // The column rule with 12 strips: Esc gives 16 x 12 / 210 = 0, and the right-most key gives
    // 206 x 12 / 210 = 11.
    return std::clamp((2 * key.x + key.w) * kBands / (2 * kWidth), 0, kBands - 1);
}

const std::array<std::vector<uint8_t>, KeyboardLayout::kColumns>& KeyboardLayout::Columns() {
    static const auto columns = Group<kColumns>(&ColumnOf);
    return columns;
}

const std::array<std::vector<uint8_t>, KeyboardLayout::kRows>& KeyboardLayout::Rows() {
    static const auto rows = Group<kRows>(&RowOf);
    return rows;
}

const std::array<std::vector<uint8_t>, KeyboardLayout::kBands>& KeyboardLayout::Bands() {
    static const auto bands = Group<kBands>(&BandOf);
    return bands;
}

const std::vector<uint8_t>& KeyboardLayout::CellKeys(int column, int row) {
    static const auto cells = [] {
        std::array<std::array<std::vector<uint8_t>, kRows>, kColumns> table;
        for (const Key& key : Keys()) {
            // Keys() order puts the left key of a shared cell first, and that is the key Cell
            // returns.
            table[static_cast<size_t>(ColumnOf(key))][static_cast<size_t>(RowOf(key))].push_back(key.position);
        }
        return table;
    }();
    // Out-of-range cells get this shared empty list, so callers can loop over the result without a
    // check.
    static const std::vector<uint8_t> none;
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return none;
    return cells[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

uint8_t KeyboardLayout::Cell(int column, int row) {
    const std::vector<uint8_t>& keys = CellKeys(column, row);
    return keys.empty() ? kNone : keys.front();
}

const std::vector<uint8_t>& KeyboardLayout::Order126() {
    static const std::vector<uint8_t> order = [] {
        std::vector<uint8_t> positions;
        // Every placed key is in one row, so the concatenation holds all 126 positions, rows top
        // to bottom, each left to right.
        for (const auto& row : Rows()) positions.insert(positions.end(), row.begin(), row.end());
        return positions;
    }();
    return order;
}

const std::vector<uint8_t>& KeyboardLayout::Order170() {
    static const std::vector<uint8_t> order = [] {
        std::vector<uint8_t> positions = Order126();
        // Positions 126-169 follow in ascending order.
        for (int p = kPictureKeys; p < kPositions; ++p) positions.push_back(static_cast<uint8_t>(p));
        return positions;
    }();
    return order;
}

const std::vector<uint8_t>& KeyboardLayout::StandardKeys() {
    static const std::vector<uint8_t> keys = [] {
        std::vector<uint8_t> positions;
        for (uint8_t p : Order126()) {
            // KeyAt is never null here, since every entry of Order126 is a placed position.
            if (KeyAt(p)->standard) positions.push_back(p);
        }
        return positions;
    }();
    return keys;
}

}  // namespace p905
