// Fuzz target: the face library's entry points with the argument records a host hands in. The input
// chooses the picture's size and samples, the parameters, the boxes the detector reports (anywhere,
// of any size) and two feature vectors; the planes are as large as the record says, as a host's are.

#include "fuzz_common.h"

#include "ovface_internal.h"

#include <cstring>
#include <memory>
#include <vector>

VANTIX_FUZZ_INIT

namespace {

class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {}
    int32_t next16()
    {
        const int16_t value = int16_t(byte() | (byte() << 8));
        return value;
    }
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // The rest, repeated to fill the plane (zeros when nothing is left).
    void fill(std::vector<uint8_t> &plane) const
    {
        const size_t left = m_size > m_pos ? m_size - m_pos : 0;
        for (size_t i = 0; i < plane.size(); ++i)
            plane[i] = left ? m_data[m_pos + i % left] : 0;
    }
    size_t left() const { return m_size > m_pos ? m_size - m_pos : 0; }
    const uint8_t *rest() const { return m_data + m_pos; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

class ScriptedDetector : public ovface::FaceDetector
{
public:
    explicit ScriptedDetector(std::vector<ovface::FaceBox> boxes)
        : m_boxes(std::move(boxes))
    {}
    std::vector<ovface::FaceBox> detect(const uint8_t *, int, int, const ovface::DetectSettings &) override
    {
        return m_boxes;
    }

private:
    std::vector<ovface::FaceBox> m_boxes;
};

float specialOrScaled(uint8_t code, float scale)
{
    switch (code) {
    case 0:
        return 0.0f;
    case 1:
        return -1.0f;
    case 2:
        return __builtin_nanf("");
    case 3:
        return __builtin_inff();
    default:
        return float(code) * scale;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    // Even sizes from 2 to 512: a 4:2:0 picture as a host would give it.
    const int width = 2 + 2 * (in.byte() % 256);
    const int height = 2 + 2 * (in.byte() % 256);
    tagFaceProcParam param = {};
    param.pcModelPath = "scripted";
    param.fGrayRatio = specialOrScaled(in.byte(), 1.0f / 200.0f);
    param.fEyeDistance = specialOrScaled(in.byte(), 0.5f);
    param.nFaceSize = in.next16();
    std::vector<ovface::FaceBox> boxes(in.byte() % 4);
    for (ovface::FaceBox &box : boxes) {
        box.x = in.next16();
        box.y = in.next16();
        box.width = in.next16();
        box.height = in.next16();
    }

    std::vector<uint8_t> y(size_t(width) * size_t(height)), u(size_t(width / 2) * size_t(height / 2)), v(u.size());
    in.fill(y);
    in.fill(u);
    in.fill(v);
    tagDWRImgParam image = {};
    image.astPlane[OVFACE_PLANE_Y] = {y.data(), width, height, width, 0};
    image.astPlane[OVFACE_PLANE_U] = {u.data(), width / 2, height / 2, width / 2, 0};
    image.astPlane[OVFACE_PLANE_V] = {v.data(), width / 2, height / 2, width / 2, 0};

    std::vector<uint8_t> outY(size_t(OVFACE_OUT_SIZE) * OVFACE_OUT_SIZE);
    std::vector<uint8_t> outU(size_t(OVFACE_OUT_CHROMA_SIZE) * OVFACE_OUT_CHROMA_SIZE), outV(outU.size());
    tagDWRImgParam out = {};
    out.astPlane[OVFACE_PLANE_Y] = {outY.data(), OVFACE_OUT_SIZE, OVFACE_OUT_SIZE, OVFACE_OUT_SIZE, 0};
    out.astPlane[OVFACE_PLANE_U] = {outU.data(), OVFACE_OUT_CHROMA_SIZE, OVFACE_OUT_CHROMA_SIZE, OVFACE_OUT_CHROMA_SIZE,
                                    0};
    out.astPlane[OVFACE_PLANE_V] = {outV.data(), OVFACE_OUT_CHROMA_SIZE, OVFACE_OUT_CHROMA_SIZE, OVFACE_OUT_CHROMA_SIZE,
                                    0};
    int32_t result = 0;
    tagFaceRect rect = {};
    ovface::imageProc([&boxes](const char *) { return std::make_unique<ScriptedDetector>(boxes); }, &param, &image,
                      &out, &result, &rect);

    // The feature bitmap of the input picture.
    std::vector<uint8_t> pixels(96 * 112 * 4);
    tagBMPData bmp = {};
    bmp.pucPixels = pixels.data();
    DWR_Yuv_To_Bmp(&image, &bmp);

    // Two feature vectors of the length the input names, cut to what it holds.
    const int32_t lengthBytes = in.next16();
    std::vector<float> a(64), b(64);
    std::memcpy(a.data(), in.rest(), std::min(in.left(), a.size() * sizeof(float)));
    std::memcpy(b.data(), y.data(), std::min(y.size(), b.size() * sizeof(float)));
    float score = 0;
    DWR_Interface_Compare(a.data(), b.data(), std::min<int32_t>(lengthBytes, int32_t(a.size() * sizeof(float))),
                          &score);
    return 0;
}
