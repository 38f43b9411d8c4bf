// Similarity of two face feature vectors: their cosine mapped piecewise-linearly onto a score of 0..1,
// tuned so that 0.5 and above reads as "probably the same person".

#include "ovface_internal.h"

#include <cmath>
#include <cstdio>

namespace {

struct Breakpoint
{
    float cosine;
    float score;
};

constexpr Breakpoint kScoreMap[] = {{-1.0f, 0.0f},     {0.1341884f, 0.4f}, {0.2748051f, 0.5f}, {0.3889022f, 0.6f},
                                    {0.497066f, 0.7f}, {0.543256f, 0.8f},  {0.7312884f, 0.9f}, {1.0f, 1.0f}};

float scoreOf(float cosine)
{
    if (cosine < -1.0f)
        return 0.0f;
    if (cosine > 1.0f)
        return 1.0f;
    constexpr int count = int(sizeof(kScoreMap) / sizeof(kScoreMap[0]));
    for (int k = 1; k < count; ++k) {
        const Breakpoint &lo = kScoreMap[k - 1];
        const Breakpoint &hi = kScoreMap[k];
        if (hi.cosine > cosine)
            return lo.score + (cosine - lo.cosine) / (hi.cosine - lo.cosine) * (hi.score - lo.score);
    }
    return cosine;
}

} // namespace

extern "C" int DWR_Interface_Compare(const float *pfFeatureA, const float *pfFeatureB, int32_t nLengthBytes,
                                     float *pfScore)
{
    if (pfFeatureA == nullptr || pfFeatureB == nullptr)
        return ovface::failed("feature vector invaild");
    const int32_t count = nLengthBytes / int32_t(sizeof(float));
    // Fewer bytes than one value leave nothing to compare.
    if (nLengthBytes <= 0 || count == 0)
        return ovface::failed("feature vector length invaild");
    if (pfScore == nullptr)
        return ovface::failed("compare score memory space invaild");
    float dot = 0;
    float normA = 0;
    float normB = 0;
    for (int32_t i = 0; i < count; ++i) {
        dot += pfFeatureA[i] * pfFeatureB[i];
        normA += pfFeatureA[i] * pfFeatureA[i];
        normB += pfFeatureB[i] * pfFeatureB[i];
    }
    // A zero vector has no direction: its cosine would be 0 / 0.
    if (normA == 0 || normB == 0)
        return ovface::failed("feature vector invaild");
    *pfScore = scoreOf(dot / (std::sqrt(normA) * std::sqrt(normB)));
    return 0;
}
