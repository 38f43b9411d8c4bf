// Inside the face library: the seam between the picture preparation and its face detector, so that the
// preparation's decisions can be exercised with chosen face boxes and no detector at all.
#pragma once

#include "ovface.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace ovface {

// A refused argument: its message line on standard output, and the routine's failure result.
inline bool refused(const char *message)
{
    std::puts(message);
    return false;
}
inline int failed(const char *message)
{
    std::puts(message);
    return -1;
}

// trunc(length / scale), rounded down to even: the side of a plane resampled by InterpBilinear.
int scaledLength(int length, float scale);

// The 4:2:0 chroma of a width x height picture resampled by InterpBilinear's rule: the same samples as
// bringing it to 4:4:4, resampling that and taking every second sample of every second row, computed at
// the kept positions only.
void resampleChroma420(const uint8_t *pucChroma, int32_t nWidth, int32_t nHeight, uint8_t *pucDst, float fScale);

struct FaceBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct DetectSettings
{
    int minFaceSize = 40;
    float pyramidScale = 0.8f; // each pyramid level is this fraction of the one before
};

// A face detector loaded from one model file, used by one call at a time.
class FaceDetector
{
public:
    virtual ~FaceDetector() = default;
    // Faces on a packed 8-bit plane, in the detector's order.
    virtual std::vector<FaceBox> detect(const uint8_t *plane, int width, int height,
                                        const DetectSettings &settings) = 0;
};

// Loads the detector for a model file; null when the model cannot be loaded.
using DetectorFactory = std::function<std::unique_ptr<FaceDetector>(const char *modelPath)>;

// OVFace_ImageProc with the detector made by the given factory.
int imageProc(const DetectorFactory &makeDetector, const tagFaceProcParam *pstParam, const tagDWRImgParam *pstImageIn,
              tagDWRImgParam *pstImageOut, int32_t *pnResult, tagFaceRect *pstRect);

} // namespace ovface
