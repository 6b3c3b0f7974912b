// The keyboard's physical layout: where each of the 126 key positions sits
// on the board, in quarter-key units. It is the one source of the picture's
// key spots (their rectangles and captions) and of every table the lighting
// effects walk the keys by: the 23 columns, the 6 rows, the 12 bands, the
// 126-key and 170-key orders and the 104 keys of the standard board.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace p905 {

class KeyboardLayout {
public:
    static constexpr int kPictureKeys = 126;     // positions 0-125 have a place
    static constexpr int kPositions = 170;       // the key list's positions
    static constexpr int kColumns = 23;
    static constexpr int kRows = 6;
    static constexpr int kBands = 12;
    static constexpr int kStandardKeys = 104;
    static constexpr int kUnit = 4;              // quarter-key units per key
    static constexpr int kWidth = 105;           // the board, in quarter-key units
    static constexpr int kHeight = 26;
    static constexpr uint8_t kNone = 255;

    struct Key {
        uint8_t position = 0;
        uint8_t x = 0;  // left edge, quarter-key units
        uint8_t y = 0;  // top edge
        uint8_t w = kUnit;
        uint8_t h = kUnit;
        bool standard = false;  // on the 104-key board
        std::string_view caption;
    };

    // Every placed key, in board order (rows top to bottom, left to right).
    static const std::vector<Key>& Keys();
    // The key at a position, or null for a position without a place.
    static const Key* KeyAt(int position);

    // Derived from the places: the column (0-22) the key's centre falls in,
    // its row (0-5) and its band (0-11, the board cut into 12 upright strips).
    static int ColumnOf(const Key& key);
    static int RowOf(const Key& key);
    static int BandOf(const Key& key);

    // Positions per column (top to bottom), per row and per band.
    static const std::array<std::vector<uint8_t>, kColumns>& Columns();
    static const std::array<std::vector<uint8_t>, kRows>& Rows();
    static const std::array<std::vector<uint8_t>, kBands>& Bands();
    // The keys at (column, row) (a narrow key may share its cell with its
    // neighbour), and the first of them or kNone where no key sits.
    static const std::vector<uint8_t>& CellKeys(int column, int row);
    static uint8_t Cell(int column, int row);
    // The 126 placed positions in board order; the 170-key order adds the
    // positions without a place after them.
    static const std::vector<uint8_t>& Order126();
    static const std::vector<uint8_t>& Order170();
    // The 104 positions of the standard board, in board order.
    static const std::vector<uint8_t>& StandardKeys();
};

}  // namespace p905
