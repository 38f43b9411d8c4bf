// Plane routines of the face library: cut, paste, bilinear resampling and chroma re-sampling between
// 4:2:0 and 4:4:4. OVFace_ImageProc builds on them; hosts may call them directly.

#include "ovface_internal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Source positions of one output axis: sample index, its clamped neighbour and the weight of the neighbour.
// Output sample i sits at source position i * spacing * step; with a shift of 1 the indices address a plane
// of half the resolution (chroma of 4:2:0) whose samples each stand for two positions.
struct AxisTaps
{
    // Both index lists are already shifted, so they address samples of the stored plane directly.
    // The three lists have one entry per output sample.
    std::vector<int> first;
    std::vector<int> second;
    std::vector<float> weight;
};

// Works out one axis once, so that resample need not repeat it for every pixel. Example with step
// 1.25, spacing 2 and shift 1: output 3 sits at 7.5, between positions 7 and 8, which are chroma
// samples 3 and 4, each with weight 0.5. Output 1 sits at 2.5, and positions 2 and 3 both fall on
// sample 1.
AxisTaps axisTaps(int outCount, int srcCount, float step, int spacing = 1, int shift = 0)
{
    AxisTaps taps;
    taps.first.resize(size_t(outCount));
    taps.second.resize(size_t(outCount));
    taps.weight.resize(size_t(outCount));
    for (int i = 0; i < outCount; ++i) {
        const float pos = float(i * spacing) * step;
        // Float rounding may carry the last position up to srcCount; the limit keeps the index
        // inside the plane. Both taps are then the same sample, so the weight no longer matters.
        const int p0 = std::min(int(pos), srcCount - 1);
        // The last row and column pair with themselves, so the edge keeps full weight instead of darkening.
        const int p1 = std::min(p0 + 1, srcCount - 1);
        taps.first[size_t(i)] = p0 >> shift;
        taps.second[size_t(i)] = p1 >> shift;
        taps.weight[size_t(i)] = pos - float(p0);
    }
    return taps;
}

// Bilinear resampling of a plane with the given line stride; output rows are packed.
void resample(const uint8_t *src, size_t srcStride, const AxisTaps &xs, const AxisTaps &ys, uint8_t *dst)
{
    // The output size comes from the tap lists alone, so dst must hold one byte for each pair of
    // row and column taps.
    const size_t outWidth = xs.first.size();
    for (size_t r = 0; r < ys.first.size(); ++r) {
        const uint8_t *row0 = src + size_t(ys.first[r]) * srcStride;
        const uint8_t *row1 = src + size_t(ys.second[r]) * srcStride;
        const float fy = ys.weight[r];
        uint8_t *out = dst + r * outWidth;
        for (size_t c = 0; c < outWidth; ++c) {
            const int x0 = xs.first[c];
            const int x1 = xs.second[c];
            const float fx = xs.weight[c];
            // The four weights add up to 1. With fx = 0.5 and fy = 0.25 they are 0.375, 0.375,
            // 0.125 and 0.125.
            const float value = (1 - fx) * (1 - fy) * row0[x0] + fx * (1 - fy) * row0[x1] + (1 - fx) * fy * row1[x0] +
                                fx * fy * row1[x1];
            // The conversion to int drops the fraction rather than rounding, so 150.9 is stored as
            // 150.
            out[c] = uint8_t(std::clamp(int(value), 0, 255));
        }
    }
}

} // namespace

namespace ovface {

int scaledLength(int length, float scale)
{
    return int(float(length) / scale) & ~1;
}

// Taps are laid out over the full-size width and height, then halved by the shift, while the
// stride is that of the stored half-size plane. nWidth and nHeight are expected to be even, and
// nothing is checked here, so the caller passes valid pointers and a positive scale.
void resampleChroma420(const uint8_t *pucChroma, int32_t nWidth, int32_t nHeight, uint8_t *pucDst, float fScale)
{
    const int outWidth = scaledLength(nWidth, fScale) / 2;
    const int outHeight = scaledLength(nHeight, fScale) / 2;
    resample(pucChroma, size_t(nWidth / 2), axisTaps(outWidth, nWidth, fScale, 2, 1),
             axisTaps(outHeight, nHeight, fScale, 2, 1), pucDst);
}

} // namespace ovface

extern "C" {

// The buffer must come from malloc or its relatives, as it goes to std::free. Null is reported and
// otherwise ignored.
void FreeImgMemory(void *pBuffer)
{
    if (pBuffer == nullptr) {
        std::puts("free image memory!");
        return;
    }
    std::free(pBuffer);
}

// Cuts a rectangle out of a plane into packed rows of nRowLength bytes. Only the signs of the
// numbers are checked: the caller keeps the rectangle inside the source, whose height is not
// passed in.
bool TailorFaceData(const uint8_t *pucSrc, int32_t nSrcStride, uint8_t *pucDst, int32_t nLeft, int32_t nTop,
                    int32_t nRows, int32_t nRowLength)
{
    if (pucSrc == nullptr || pucDst == nullptr)
        return ovface::refused("src_img or face_img invaild!");
    if (nSrcStride <= 0 || nRows <= 0 || nRowLength <= 0)
        return ovface::refused("image size invaild!");
    if (nLeft < 0 || nTop < 0)
        return ovface::refused("leftx or topy invaild!");
    const uint8_t *src = pucSrc + size_t(nTop) * size_t(nSrcStride) + size_t(nLeft);
    for (int32_t r = 0; r < nRows; ++r)
        std::memcpy(pucDst + size_t(r) * size_t(nRowLength), src + size_t(r) * size_t(nSrcStride), size_t(nRowLength));
    return true;
}

// Pastes only the first 19/20 of the rows and of each row, leaving the destination's own pixels
// along the right and bottom edge of the patch. A 100 x 100 patch covers 95 x 95, and a side of 1
// gives 0, so nothing is copied. The source rows still lie nRowLength bytes apart.
bool PasteFaceData(const uint8_t *pucSrc, int32_t nRows, int32_t nRowLength, uint8_t *pucDst, int32_t nLeft,
                   int32_t nTop, int32_t /*nUnused*/, int32_t nDstStride)
{
    if (pucSrc == nullptr || pucDst == nullptr)
        return ovface::refused("face_img or dst_img invaild!");
    if (nRows <= 0 || nRowLength <= 0 || nDstStride <= 0)
        return ovface::refused("image size invaild!");
    if (nLeft < 0 || nTop < 0)
        return ovface::refused("leftx or topy invaild!");
    // Widened to 64 bits so that the multiplication by 19 cannot overflow.
    const int64_t rows = int64_t(nRows) * 19 / 20;
    const int64_t length = int64_t(nRowLength) * 19 / 20;
    uint8_t *dst = pucDst + size_t(nTop) * size_t(nDstStride) + size_t(nLeft);
    for (int64_t r = 0; r < rows && length > 0; ++r)
        std::memcpy(dst + size_t(r) * size_t(nDstStride), pucSrc + size_t(r) * size_t(nRowLength), size_t(length));
    return true;
}

// fScale is the source distance between output samples, so 2 halves the picture and 0.5 doubles
// it. The caller sizes pucDst with the scaledLength rule for both sides.
bool InterpBilinear(const uint8_t *pucSrc, int32_t nWidth, int32_t nHeight, uint8_t *pucDst, float fScale)
{
    if (pucSrc == nullptr || pucDst == nullptr)
        return ovface::refused("srcimg or dstimg invaild!");
    if (nWidth <= 0 || nHeight <= 0)
        return ovface::refused("srcimg size invaild!");
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(fScale > 0))
        return ovface::refused("scale invaild!");
    // Fewer than two output rows or columns: nothing is written.
    if (int(float(nHeight) / fScale) < 2 || int(float(nWidth) / fScale) < 2)
        return true;
    resample(pucSrc, size_t(nWidth), axisTaps(ovface::scaledLength(nWidth, fScale), nWidth, fScale),
             axisTaps(ovface::scaledLength(nHeight, fScale), nHeight, fScale), pucDst);
    return true;
}

// Takes the target size instead of a scale, so each axis gets its own step and the proportions may
// change: 192 x 112 to 96 x 112 steps by 2 across and 1 down. Odd target sizes are kept as they
// are. Success is 0 here, not true as in InterpBilinear.
int RegionInterpBilinear(const uint8_t *pucSrc, int32_t nSrcWidth, int32_t nSrcHeight, int32_t nDstWidth,
                         int32_t nDstHeight, uint8_t *pucDst)
{
    if (pucSrc == nullptr)
        return ovface::failed("src_img is invaild");
    if (pucDst == nullptr)
        return ovface::failed("dst_img is invaild");
    if (nSrcWidth <= 0 || nSrcHeight <= 0 || nDstWidth <= 0 || nDstHeight <= 0)
        return ovface::failed("image size is invaild");
    resample(pucSrc, size_t(nSrcWidth), axisTaps(nDstWidth, nSrcWidth, float(nSrcWidth) / float(nDstWidth)),
             axisTaps(nDstHeight, nSrcHeight, float(nSrcHeight) / float(nDstHeight)), pucDst);
    return 0;
}

namespace {
bool checkChromaArguments(const void *a, const void *b, const void *c, const void *d, int32_t width, int32_t height)
{
    if (a == nullptr || b == nullptr || c == nullptr || d == nullptr)
        return ovface::refused("image buffer invalid");
    if (width <= 0 || height <= 0)
        return ovface::refused("image size invalid");
    return true;
}
} // namespace

// Repeats each chroma sample over a 2 x 2 block. With an odd width or height the last column or
// row of the output is not written: a width of 5 fills columns 0 to 3.
bool YUV420p_To_YUV444(const uint8_t *pucU, const uint8_t *pucV, int32_t nWidth, int32_t nHeight, uint8_t *pucFullU,
                       uint8_t *pucFullV)
{
    if (!checkChromaArguments(pucU, pucV, pucFullU, pucFullV, nWidth, nHeight))
        return false;
    const int halfWidth = nWidth / 2;
    for (int y = 0; y < nHeight / 2; ++y) {
        const uint8_t *rowU = pucU + size_t(y) * size_t(halfWidth);
        const uint8_t *rowV = pucV + size_t(y) * size_t(halfWidth);
        uint8_t *fullU = pucFullU + size_t(2 * y) * size_t(nWidth);
        uint8_t *fullV = pucFullV + size_t(2 * y) * size_t(nWidth);
        for (int x = 0; x < halfWidth; ++x) {
            fullU[2 * x] = fullU[2 * x + 1] = fullU[nWidth + 2 * x] = fullU[nWidth + 2 * x + 1] = rowU[x];
            fullV[2 * x] = fullV[2 * x + 1] = fullV[nWidth + 2 * x] = fullV[nWidth + 2 * x + 1] = rowV[x];
        }
    }
    return true;
}

// Keeps the top left sample of each 2 x 2 block without averaging, so planes made by
// YUV420p_To_YUV444 come back unchanged.
bool YUV444_To_YUV420p(const uint8_t *pucFullU, const uint8_t *pucFullV, int32_t nWidth, int32_t nHeight, uint8_t *pucU,
                       uint8_t *pucV)
{
    if (!checkChromaArguments(pucFullU, pucFullV, pucU, pucV, nWidth, nHeight))
        return false;
    const int halfWidth = nWidth / 2;
    for (int y = 0; y < nHeight / 2; ++y) {
        const uint8_t *fullU = pucFullU + size_t(2 * y) * size_t(nWidth);
        const uint8_t *fullV = pucFullV + size_t(2 * y) * size_t(nWidth);
        uint8_t *rowU = pucU + size_t(y) * size_t(halfWidth);
        uint8_t *rowV = pucV + size_t(y) * size_t(halfWidth);
        for (int x = 0; x < halfWidth; ++x) {
            rowU[x] = fullU[2 * x];
            rowV[x] = fullV[2 * x];
        }
    }
    return true;
}

// Discards the message: no argument is read, so nothing reaches the stream and the result is
// always 0.
int write_log(FILE * /*pstStream*/, const char * /*pcFormat*/, ...)
{
    return 0;
}

} // extern "C"
