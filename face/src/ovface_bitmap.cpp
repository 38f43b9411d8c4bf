// Bitmap output of the face library: planar YUV to 32-bit pixels (leaving out the invalid border that a
// dewarped picture carries), the BMP header, and the 96 x 112 bitmap a host feeds to its face features.

#include "ovface_internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

// The records are shared with hosts byte for byte.
static_assert(sizeof(tagDWRPlane) == 24 && sizeof(tagDWRImgParam) == 72, "plane descriptors are 24 bytes");
// A field change that moves one of these offsets stops the build here, instead of making a host
// read the wrong bytes at run time.
static_assert(offsetof(tagMwPictureData2, ulUVStride) == 40 && offsetof(tagMwPictureData2, ulHeight) == 64 &&
                  offsetof(tagMwPictureData2, ulWidth) == 72 && offsetof(tagMwPictureData2, pucOut) == 96 &&
                  offsetof(tagMwPictureData2, ulOutBytes) == 104,
              "picture record offsets");
static_assert(offsetof(tagBMPData, uiFileSize) == 4 && offsetof(tagBMPData, iWidth) == 20 &&
                  offsetof(tagBMPData, usBitCount) == 30 && offsetof(tagBMPData, uiClrImportant) == 52 &&
                  offsetof(tagBMPData, pucPixels) == 56 && sizeof(tagBMPData) == 64,
              "BMP record offsets");

namespace {

// A floor that works in constant expressions. The cast cuts towards zero, which lands above x for
// a negative fraction, so one is taken off: -226.752 becomes -226 and then -227.
constexpr double floorOf(double x)
{
    const double t = double(int64_t(x));
    return t > x ? t - 1 : t;
}

constexpr int kBmpHeaderBytes = 54;
constexpr int kFeatureWidth = 96;
constexpr int kFeatureHeight = 112;

// Colour of pixels outside the valid area.
constexpr uint8_t kBorderBlue = 41;
constexpr uint8_t kBorderGreen = 19;
constexpr uint8_t kBorderRed = 5;

// Sample values that mark the invalid border of a dewarped picture.
constexpr uint8_t kBorderLuma = 16;
constexpr uint8_t kBorderChroma = 0;

// Luma plus a chroma term can leave the byte range, and a plain cast would wrap: 255 + 224 = 479
// would come out as 223 instead of 255.
uint8_t clampSample(int value)
{
    return uint8_t(std::clamp(value, 0, 255));
}

} // namespace

// Entry v holds floor(f * (v - 128)), since chroma is centred on 128. With f = 1.7715, entry 0 is
// -227, entry 128 is 0 and entry 255 is 224.
#define OVFACE_TAB1(f, v) int16_t(floorOf((f) * double((v)-128)))
#define OVFACE_TAB4(f, v) OVFACE_TAB1(f, v), OVFACE_TAB1(f, v + 1), OVFACE_TAB1(f, v + 2), OVFACE_TAB1(f, v + 3)
#define OVFACE_TAB16(f, v) OVFACE_TAB4(f, v), OVFACE_TAB4(f, v + 4), OVFACE_TAB4(f, v + 8), OVFACE_TAB4(f, v + 12)
#define OVFACE_TAB64(f, v) OVFACE_TAB16(f, v), OVFACE_TAB16(f, v + 16), OVFACE_TAB16(f, v + 32), OVFACE_TAB16(f, v + 48)
#define OVFACE_TAB256(f) OVFACE_TAB64(f, 0), OVFACE_TAB64(f, 64), OVFACE_TAB64(f, 128), OVFACE_TAB64(f, 192)

extern "C" {

// These tables spare a floating-point multiplication per pixel. gacGf and gacGl are built from
// positive factors because VORN_MW_YUV2RGB subtracts them; the sign there and here must change
// together.
const int16_t gasB[256] = {OVFACE_TAB256(1.7715)};
const int16_t gacGf[256] = {OVFACE_TAB256(0.3438)};
const int16_t gacGl[256] = {OVFACE_TAB256(0.7137)};
const int16_t gasR[256] = {OVFACE_TAB256(1.401)};

// Estimates the valid area from the border marks: fully invalid rows reduce the height, and the
// average border of the slightly invalid rows reduces the width. Luma rows must be packed at
// ulWidth bytes, while both chroma planes use ulUVStride. For 96 x 112 with 4 full rows and 10
// marked pixels in each other row, the height is 112 - 4 - 2 = 106 and the width 96 - 2 - 1080 /
// 106 = 84.
void IW_GetUndistortInfo(const tagMwPictureData2 *pstPicData, int32_t *pnValidWidth, int32_t *pnValidHeight)
{
    const int64_t width = int64_t(pstPicData->ulWidth);
    const int64_t height = int64_t(pstPicData->ulHeight);
    const size_t chromaStride = size_t(pstPicData->ulUVStride);
    // Counted row by row, so pictures of any height are covered.
    uint64_t partialSum = 0;
    int64_t fullRows = 0;
    for (int64_t i = 0; i < height; ++i) {
        const uint8_t *y = pstPicData->pucY + size_t(i) * size_t(width);
        const uint8_t *u = pstPicData->pucU + size_t(i / 2) * chromaStride;
        const uint8_t *v = pstPicData->pucV + size_t(i / 2) * chromaStride;
        int64_t invalid = 0;
        for (int64_t j = 0; j < width; ++j) {
            if (y[j] == kBorderLuma || u[j / 2] == kBorderChroma || v[j / 2] == kBorderChroma)
                ++invalid;
        }
        // Rows with a quarter or more of their pixels marked stay out of the average, so they
        // cannot narrow the whole picture. Unless fully marked, they do not change the height
        // either.
        if (invalid < width / 4)
            partialSum += uint64_t(invalid);
        if (invalid == width)
            ++fullRows;
    }
    const int64_t validHeight = height - fullRows - 2;
    if (validHeight <= 0) {
        // No row left to average the border over: nothing of the picture is valid.
        *pnValidWidth = 0;
        *pnValidHeight = 0;
        return;
    }
    // The unsigned division needs the positive validHeight ensured above. The signed result may
    // still fall below zero for a narrow picture and is raised to 0 below.
    const int64_t validWidth = width - 2 - int64_t(partialSum / uint64_t(validHeight));
    *pnValidWidth = int32_t(std::max<int64_t>(validWidth, 0));
    *pnValidHeight = int32_t(validHeight);
}

// Converts a packed 4:2:0 buffer (Y, then U, then V) into 32-bit pixels at pucOut, which must hold
// ulWidth * ulHeight * 4 bytes. Samples come from pcOriYuvBuf alone; the plane pointers in the
// picture are not read, only replaced for a while and restored.
int VORN_MW_YUV2RGB(tagMwPictureData2 *pstPicData, const uint8_t *pcOriYuvBuf)
{
    if (pstPicData == nullptr)
        return ovface::failed("pstPicDate is invaild");
    if (pcOriYuvBuf == nullptr)
        return ovface::failed("pcOriYuvBuf is invaild");
    const size_t w = size_t(pstPicData->ulWidth);
    const size_t h = size_t(pstPicData->ulHeight);
    const size_t uOffset = w * h;
    const size_t vOffset = w * h * 5 / 4;

    // A copy turned upside down, so that the pixels come out bottom row first as a BMP stores them.
    std::vector<uint8_t> work(w * h * 3 / 2);
    // Each plane is turned on its own because chroma has half the rows; reversing the buffer as a
    // whole would also swap the order of the planes.
    auto flipPlane = [&](size_t offset, size_t rowLength, size_t rows) {
        for (size_t r = 0; r < rows; ++r)
            std::memcpy(work.data() + offset + (rows - 1 - r) * rowLength, pcOriYuvBuf + offset + r * rowLength,
                        rowLength);
    };
    flipPlane(0, w, h);
    flipPlane(uOffset, w / 2, h / 2);
    flipPlane(vOffset, w / 2, h / 2);

    // The picture describes the copy while it is read, then gets the caller's planes back.
    const tagMwPictureData2 callerPlanes = *pstPicData;
    // IW_GetUndistortInfo reads through the picture, so it has to see the flipped copy, whose
    // chroma rows are packed at w / 2.
    pstPicData->pucY = work.data();
    pstPicData->pucU = work.data() + uOffset;
    pstPicData->pucV = work.data() + vOffset;
    pstPicData->ulUVStride = w / 2;
    int32_t validWidth = 0;
    int32_t validHeight = 0;
    IW_GetUndistortInfo(pstPicData, &validWidth, &validHeight);

    // In the flipped copy the bottom of the picture comes first, so the rows up to and including
    // this one get the border colour. With h = 112 and validHeight = 106 it is 6, and rows 7 to
    // 111 are converted. A validHeight of 0 gives h, which no row exceeds, so the whole bitmap
    // becomes border.
    const int64_t firstValidRow = int64_t(h) - validHeight;
    for (size_t i = 0; i < h; ++i) {
        const uint8_t *y = pstPicData->pucY + i * w;
        const uint8_t *u = pstPicData->pucU + (i / 2) * (w / 2);
        const uint8_t *v = pstPicData->pucV + (i / 2) * (w / 2);
        uint8_t *out = pstPicData->pucOut + i * w * 4;
        const bool validRow = int64_t(i) > firstValidRow;
        for (size_t j = 0; j < w; ++j, out += 4) {
            if (validRow && int64_t(j) < validWidth) {
                const int luma = y[j];
                const uint8_t cu = u[j / 2];
                const uint8_t cv = v[j / 2];
                // Pixels are stored blue, green, red, the order of a 32-bit BMP. Neutral chroma of
                // 128 adds nothing, so luma 100 gives 100 in all three; cu = 200 adds 127 and
                // lifts blue to 227.
                out[0] = clampSample(luma + gasB[cu]);
                out[1] = clampSample(luma - gacGf[cu] - gacGl[cv]);
                out[2] = clampSample(luma + gasR[cv]);
            } else {
                out[0] = kBorderBlue;
                out[1] = kBorderGreen;
                out[2] = kBorderRed;
            }
            out[3] = 0;
        }
    }
    pstPicData->ulOutBytes += uint64_t(w * h * 4);
    // The copy dies with this call, so the picture must not keep pointers into it. The error
    // returns above happen before the planes are swapped.
    pstPicData->pucY = callerPlanes.pucY;
    pstPicData->pucU = callerPlanes.pucU;
    pstPicData->pucV = callerPlanes.pucV;
    pstPicData->ulUVStride = callerPlanes.ulUVStride;
    return 0;
}

// Fills the header fields from the picture size and writes no file. The pixels are not copied:
// pucPixels shares the buffer of pucOut, which must outlive the use of the bitmap.
int VORN_IVA_MySaveBmp(const tagMwPictureData2 *pstParseVideoData, tagBMPData *pstBmpData)
{
    if (pstParseVideoData == nullptr)
        return ovface::failed("pstParseVideoData is invaild");
    if (pstBmpData == nullptr)
        return ovface::failed("pstBmpData is invaild");
    const uint32_t width = uint32_t(pstParseVideoData->ulWidth);
    const uint32_t height = uint32_t(pstParseVideoData->ulHeight);
    pstBmpData->usType = 0x4D42; // "BM"
    // Four-byte pixels need no row padding, so a 96 x 112 bitmap takes 43008 + 54 = 43062 bytes.
    pstBmpData->uiFileSize = width * height * 4 + kBmpHeaderBytes;
    pstBmpData->usReserved1 = 0;
    pstBmpData->usReserved2 = 0;
    pstBmpData->uiOffBits = kBmpHeaderBytes;
    pstBmpData->uiInfoSize = 40;
    pstBmpData->iWidth = int32_t(width);
    // A positive height declares the rows as bottom-up, which matches the flipped output of
    // VORN_MW_YUV2RGB.
    pstBmpData->iHeight = int32_t(height);
    pstBmpData->usPlanes = 1;
    pstBmpData->usBitCount = 32;
    pstBmpData->uiCompression = 0;
    pstBmpData->uiSizeImage = 0;
    pstBmpData->iXPelsPerMeter = 1000;
    pstBmpData->iYPelsPerMeter = 1000;
    pstBmpData->uiClrUsed = 0;
    pstBmpData->uiClrImportant = 0;
    pstBmpData->pucPixels = pstParseVideoData->pucOut;
    return 0;
}

// Resamples the three planes to the feature size, converts them and fills in the header. The
// caller sets pucPixels beforehand to a buffer of 96 * 112 * 4 = 43008 bytes. If a plane is
// refused, the bitmap record is left untouched.
int DWR_Yuv_To_Bmp(const tagDWRImgParam *pstImage, tagBMPData *pstBmpData)
{
    if (pstImage == nullptr)
        return ovface::failed("YUV Data is invaild");
    if (pstBmpData == nullptr)
        return ovface::failed("BMP Data is invaild");
    constexpr int lumaSize = kFeatureWidth * kFeatureHeight;
    constexpr int chromaSize = lumaSize / 4;
    std::vector<uint8_t> work(size_t(lumaSize + 2 * chromaSize));
    // The planes lie back to back because VORN_MW_YUV2RGB finds them by offset: U at 10752 and V
    // at 10752 * 5 / 4 = 13440, the same places as here.
    uint8_t *planes[3] = {work.data(), work.data() + lumaSize, work.data() + lumaSize + chromaSize};
    for (int p = OVFACE_PLANE_Y; p <= OVFACE_PLANE_V; ++p) {
        const tagDWRPlane &plane = pstImage->astPlane[p];
        const int divisor = p == OVFACE_PLANE_Y ? 1 : 2;
        // A plane that cannot be resampled fails the conversion instead of leaving the bitmap undefined.
        if (RegionInterpBilinear(plane.pucData, plane.nWidth, plane.nHeight, kFeatureWidth / divisor,
                                 kFeatureHeight / divisor, planes[p]) != 0)
            return -1;
    }

    tagMwPictureData2 picture = {};
    picture.pucY = planes[OVFACE_PLANE_Y];
    picture.pucU = planes[OVFACE_PLANE_U];
    picture.pucV = planes[OVFACE_PLANE_V];
    picture.ulYStride = kFeatureWidth;
    picture.ulUVStride = kFeatureWidth / 2;
    picture.ulUVStride2 = kFeatureWidth / 2;
    picture.ulWidth = kFeatureWidth;
    picture.ulHeight = kFeatureHeight;
    picture.pucOut = pstBmpData->pucPixels;
    picture.ulOutBytes = uint64_t(lumaSize) * 4;
    // The results can be ignored: both calls fail only on null arguments, and none is null here.
    VORN_MW_YUV2RGB(&picture, work.data());
    VORN_IVA_MySaveBmp(&picture, pstBmpData);
    return 0;
}

} // extern "C"
