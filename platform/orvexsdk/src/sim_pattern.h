#pragma once

// The picture of a simulated live stream: a YUV 4:2:0 test pattern of scrolling colour bars, a moving
// luminance ramp and a bouncing square, with a clock in the top left corner and the source's name in
// the bottom right, drawn in the small bitmap font of the camera overlays. One instance per stream,
// used by that stream's thread only.

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace orvexsim {

class TestPattern
{
public:
    // Width and height in pixels, each rounded down to an even number of at least 16.
    TestPattern(int width, int height);

    // Draws picture number frame of the stream. Texts are ASCII; other bytes show as '?'.
    void render(uint64_t frame, const QByteArray &clock, const QByteArray &label);

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Planes 0 (Y), 1 (U) and 2 (V) and their line sizes in bytes.
    uint8_t *plane(int index);
    int lineSize(int index) const { return index == 0 ? m_width : m_width / 2; }

    // Pixels of one character cell of the overlay font at the given scale, and the scale this
    // pattern uses.
    static int cellWidth(int scale) { return 6 * scale; }
    static int cellHeight(int scale) { return 9 * scale; }
    int textScale() const;

private:
    void drawBars(uint64_t frame, int rows);
    void drawRamp(uint64_t frame, int top, int rows);
    void fill(int x, int y, int w, int h, uint8_t luma, uint8_t u, uint8_t v);
    void drawSquare(uint64_t frame);
    void drawText(int x, int y, const QByteArray &text);
    void drawGlyphs(int x, int y, const QByteArray &text, int scale, int offset, uint8_t luma);

    int m_width;
    int m_height;
    std::vector<uint8_t> m_y;
    std::vector<uint8_t> m_u;
    std::vector<uint8_t> m_v;
};

} // namespace orvexsim
