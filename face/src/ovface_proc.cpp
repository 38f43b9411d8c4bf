// Face picture preparation: the largest face of a YUV 4:2:0 picture, cut with a margin, checked for grey
// and size, brought to the host's face size and centred on a fixed white 426 x 426 picture.

#include "ovface_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// Validates a host's request, then runs one picture through a fixed sequence and reports the
// outcome by return code and result value. imageProc checks the arguments and stops memory
// failures. prepare then detects on luma alone, derives an even-sized region around the chosen box
// and passes it as a Yuv420 through the grey test, the optional resize and the paste. The
// rejections come before the output picture or the rectangle is written, so the order of steps
// matters. Scales here are source length divided by result length: above 1 shrinks, below 1
// enlarges.
constexpr char kVersion[] = "V100R001B01D001";
constexpr int kMinFaceSize = 40;
constexpr float kPyramidScale = 0.8f;
// Used for a second detection pass, only when the pass at kPyramidScale returns no box.
constexpr float kRetryPyramidScale = 0.9f;
// A face wider or taller than the target by more than this is shrunk.
constexpr int kFaceSizeSlack = 50;
// The value of no colour difference in 8-bit chroma. It serves both as the grey test's reference
// and as the canvas fill that keeps the background colourless.
constexpr int kChromaNeutral = 128;
constexpr uint8_t kBackgroundLuma = 255;

// One plane of a working picture, packed.
struct Plane
{
    std::vector<uint8_t> samples;
    int width = 0;
    int height = 0;

    Plane() = default;
    // The sides are widened before multiplying, so the product is not formed in int. Neither may
    // be negative: the conversion to size_t would ask for a huge buffer.
    Plane(int w, int h)
        : samples(size_t(w) * size_t(h))
        , width(w)
        , height(h)
    {}
};

// Chroma planes have half the luma sides, rounded down, so a resized picture with an odd side has
// no chroma sample for its last column or row.
struct Yuv420
{
    Plane y, u, v;
};

// The first of the largest boxes.
ovface::FaceBox largestFace(const std::vector<ovface::FaceBox> &faces)
{
    // The list must not be empty; prepare rejects that case before calling.
    ovface::FaceBox best = faces.front();
    for (const ovface::FaceBox &face : faces) {
        if (int64_t(face.width) * face.height > int64_t(best.width) * best.height)
            best = face;
    }
    return best;
}

// All four numbers must be even, so that their halves address the chroma samples belonging to the
// same luma pixels. TailorFaceData takes height before width.
Yuv420 cutRegion(const tagDWRImgParam &in, int left, int top, int width, int height)
{
    Yuv420 cut{Plane(width, height), Plane(width / 2, height / 2), Plane(width / 2, height / 2)};
    const tagDWRPlane &y = in.astPlane[OVFACE_PLANE_Y];
    const tagDWRPlane &u = in.astPlane[OVFACE_PLANE_U];
    const tagDWRPlane &v = in.astPlane[OVFACE_PLANE_V];
    TailorFaceData(y.pucData, y.nWidth, cut.y.samples.data(), left, top, height, width);
    TailorFaceData(u.pucData, u.nWidth, cut.u.samples.data(), left / 2, top / 2, height / 2, width / 2);
    TailorFaceData(v.pucData, v.nWidth, cut.v.samples.data(), left / 2, top / 2, height / 2, width / 2);
    return cut;
}

// A chroma position counts as neutral when either U or V is exactly 128. A 100 x 80 region has
// 2000 positions, so with a ratio of 0.5 it is grey from 1001 neutral ones; exactly 1000 still
// passes.
bool looksGray(const Yuv420 &cut, float grayRatio)
{
    const int64_t area = int64_t(cut.y.width) * cut.y.height;
    int64_t neutral = 0;
    if (area >= 4) {
        for (size_t i = 0; i < cut.u.samples.size(); ++i) {
            if (cut.u.samples[i] == kChromaNeutral || cut.v.samples[i] == kChromaNeutral)
                ++neutral;
        }
    }
    return float(neutral) > float(area / 4) * grayRatio;
}

Yuv420 resize(const Yuv420 &cut, float scale)
{
    const int width = cut.y.width;
    const int height = cut.y.height;
    const int newWidth = ovface::scaledLength(width, scale);
    const int newHeight = ovface::scaledLength(height, scale);
    Yuv420 out{Plane(newWidth, newHeight), Plane(newWidth / 2, newHeight / 2), Plane(newWidth / 2, newHeight / 2)};
    InterpBilinear(cut.y.samples.data(), width, height, out.y.samples.data(), scale);
    ovface::resampleChroma420(cut.u.samples.data(), width, height, out.u.samples.data(), scale);
    ovface::resampleChroma420(cut.v.samples.data(), width, height, out.v.samples.data(), scale);
    return out;
}

// The scale that brings the face to the target size, or 0 when it is close enough already.
float targetScale(const ovface::FaceBox &face, int target)
{
    const bool small = face.width < target || face.height < target;
    if (!small && face.width <= target + kFaceSizeSlack && face.height <= target + kFaceSizeSlack)
        return 0;
    // Only the width sets the scale, which keeps the proportions. With target 100, an 80 x 80 face
    // gives 0.8 and grows to 100, a 180 x 180 face gives 180 / 150 = 1.2 and shrinks to 150, and a
    // 120 x 130 face has already returned 0.
    return small ? float(face.width) / float(target) : float(face.width) / float(target + kFaceSizeSlack);
}

// Raises the scale (0 = none) until the region fits the output picture, so the face is never pasted
// at a negative position.
float fitScale(float scale, int width, int height)
{
    auto fits = [&](float s) {
        return s == 0 ? width <= OVFACE_OUT_SIZE && height <= OVFACE_OUT_SIZE
                      : int(float(width) / s) <= OVFACE_OUT_SIZE && int(float(height) / s) <= OVFACE_OUT_SIZE;
    };
    if (fits(scale))
        return scale;
    // The longer side decides. An 80 x 80 region at scale 0.133 would become about 600 wide, so
    // the scale rises to 80 / 426, about 0.188. A scale of 0 also becomes positive here, which
    // turns resizing on.
    float s = std::max(scale, float(std::max(width, height)) / float(OVFACE_OUT_SIZE));
    while (!fits(s))
        s = std::nextafter(s, 2 * s);
    return s;
}

void writeCanvas(const Yuv420 &face, tagDWRImgParam &out)
{
    tagDWRPlane &y = out.astPlane[OVFACE_PLANE_Y];
    tagDWRPlane &u = out.astPlane[OVFACE_PLANE_U];
    tagDWRPlane &v = out.astPlane[OVFACE_PLANE_V];
    std::memset(y.pucData, kBackgroundLuma, size_t(OVFACE_OUT_SIZE) * OVFACE_OUT_SIZE);
    std::memset(u.pucData, kChromaNeutral, size_t(OVFACE_OUT_CHROMA_SIZE) * OVFACE_OUT_CHROMA_SIZE);
    std::memset(v.pucData, kChromaNeutral, size_t(OVFACE_OUT_CHROMA_SIZE) * OVFACE_OUT_CHROMA_SIZE);
    // A 300-pixel-wide face starts at 213 - 150 = 63 and its chroma at 31. The result is never
    // negative because fitScale has limited the region to 426.
    const int left = OVFACE_OUT_SIZE / 2 - face.y.width / 2;
    const int top = OVFACE_OUT_SIZE / 2 - face.y.height / 2;
    PasteFaceData(face.y.samples.data(), face.y.height, face.y.width, y.pucData, left, top, OVFACE_OUT_SIZE,
                  OVFACE_OUT_SIZE);
    PasteFaceData(face.u.samples.data(), face.u.height, face.u.width, u.pucData, left / 2, top / 2,
                  OVFACE_OUT_CHROMA_SIZE, OVFACE_OUT_CHROMA_SIZE);
    PasteFaceData(face.v.samples.data(), face.v.height, face.v.width, v.pucData, left / 2, top / 2,
                  OVFACE_OUT_CHROMA_SIZE, OVFACE_OUT_CHROMA_SIZE);
    y.nWidth = y.nHeight = y.nStride = OVFACE_OUT_SIZE;
    u.nWidth = u.nHeight = u.nStride = OVFACE_OUT_CHROMA_SIZE;
    v.nWidth = v.nHeight = v.nStride = OVFACE_OUT_CHROMA_SIZE;
}

int reject(int32_t *pnResult, int32_t reason, const char *message)
{
    std::puts(message);
    *pnResult = reason;
    return OVFACE_REJECTED;
}

int prepare(const ovface::DetectorFactory &makeDetector, const tagFaceProcParam &param, const tagDWRImgParam &in,
            tagDWRImgParam &out, int32_t *pnResult, tagFaceRect *pstRect)
{
    const std::unique_ptr<ovface::FaceDetector> detector = makeDetector(param.pcModelPath);
    if (!detector) {
        std::puts("model path invaild!");
        return OVFACE_ERR_MODEL;
    }
    const tagDWRPlane &luma = in.astPlane[OVFACE_PLANE_Y];
    ovface::DetectSettings settings;
    settings.minFaceSize = kMinFaceSize;
    settings.pyramidScale = kPyramidScale;
    std::vector<ovface::FaceBox> faces = detector->detect(luma.pucData, luma.nWidth, luma.nHeight, settings);
    if (faces.empty()) {
        settings.pyramidScale = kRetryPyramidScale;
        faces = detector->detect(luma.pucData, luma.nWidth, luma.nHeight, settings);
    }
    if (faces.empty())
        return reject(pnResult, OVFACE_NO_FACE, "No Face Detected!");

    const ovface::FaceBox face = largestFace(faces);
    // Half a face is added on each side, and the start is rounded down to even for chroma. With x
    // = 100 and width 80, the region runs from 60 to 220. At the picture's left edge it starts at
    // 0 and keeps its double width.
    const int left = std::max(0, face.x - face.width / 2) & ~1;
    const int top = std::max(0, face.y - face.height / 2) & ~1;
    const int right = std::min(left + 2 * face.width, luma.nWidth - 1);
    const int bottom = std::min(top + 2 * face.height, luma.nHeight - 1);
    std::printf("[%d, %d]\n", right, bottom);
    // Rounds an odd span up to even without passing the last column: in a 200-wide picture, left
    // 60 and right 199 give 140, covering columns 60 to 199.
    const int width = (right - left + 1) & ~1;
    const int height = (bottom - top + 1) & ~1;
    std::printf("%d Face Width VS eyes distance %f\n", width, double(param.fEyeDistance));
    // A region of fewer than two rows holds no face picture either.
    if (2 * param.fEyeDistance > float(width) || height < 2)
        return reject(pnResult, OVFACE_FACE_TOO_SMALL, "The Face Size Is Invaild");

    // Both sides are positive and even from here on, since the check above also turns away zero
    // and negative spans.
    Yuv420 region = cutRegion(in, left, top, width, height);
    if (looksGray(region, param.fGrayRatio))
        return reject(pnResult, OVFACE_GRAY, "This Picture probably is Gray");

    const float scale = fitScale(targetScale(face, param.nFaceSize), width, height);
    if (scale != 0)
        region = resize(region, scale);

    writeCanvas(region, out);
    // The rectangle gives the size of the pasted face with inclusive edges, counted from its own
    // corner and not from its place on the canvas.
    pstRect->nLeft = 0;
    pstRect->nTop = 0;
    pstRect->nRight = region.y.width - 1;
    pstRect->nBottom = region.y.height - 1;
    *pnResult = OVFACE_DONE;
    return OVFACE_OK;
}

} // namespace

namespace ovface {

int imageProc(const DetectorFactory &makeDetector, const tagFaceProcParam *pstParam, const tagDWRImgParam *pstImageIn,
              tagDWRImgParam *pstImageOut, int32_t *pnResult, tagFaceRect *pstRect)
{
    if (pstParam->pcModelPath == nullptr) {
        std::puts("model path invaild!");
        return OVFACE_ERR_MODEL;
    }
    if (pstImageIn == nullptr) {
        std::puts("pstImageIn invaild!");
        return OVFACE_ERR_INPUT;
    }
    if (pstImageOut == nullptr) {
        std::puts("pstImageOut invaild!");
        return OVFACE_ERR_OUTPUT;
    }
    // The target size divides the face width, and the region is checked against twice the eye distance.
    if (pstParam->nFaceSize <= 0 || !(pstParam->fEyeDistance > 0)) {
        // The negated comparison also refuses a NaN eye distance, which a plain <= 0 test would
        // let through.
        std::puts("nFaceSize or fEyeDistance invaild!");
        return OVFACE_ERR_SIZE;
    }
    try {
        return prepare(makeDetector, *pstParam, *pstImageIn, *pstImageOut, pnResult, pstRect);
    } catch (const std::bad_alloc &) {
        // Nothing may unwind into the C host.
        std::puts("out of memory!");
        return OVFACE_REJECTED;
    }
}

} // namespace ovface

extern "C" int OVFace_ImageProc_GetVersion(int32_t nMaxLength, char *pcVersion)
{
    if (pcVersion == nullptr)
        return ovface::failed("NULL == pstImageProcVersion");
    if (uint32_t(nMaxLength) <= std::strlen(kVersion))
        return ovface::failed("nMaxLength <= strlen(pstLibVersion)");
    // Copies 16 bytes, the 15 characters and the terminator, which is why a length of 15 is
    // refused above and 16 is enough.
    std::memcpy(pcVersion, kVersion, sizeof(kVersion));
    return 0;
}
