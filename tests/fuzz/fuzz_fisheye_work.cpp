// Fuzz target: the fisheye library's entry points with the records a host hands in. The input chooses
// the geometry (size, pitch, radius, centre), then for a few frames the display and install modes, the
// e-PTZ command and speeds, the pointer, the direction angle, the hit callback's reply and, now and
// then, a frame whose size differs from the geometry. The planes are as large as the record says, as a
// host's are, and filled from the input.

#include "fuzz_common.h"

#include "dwr_undistort_interface.h"

#include <cstring>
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
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t u16() { return uint16_t(byte() | (byte() << 8)); }
    uint32_t u32() { return uint32_t(u16()) | (uint32_t(u16()) << 16); }
    bool done() const { return m_pos >= m_size; }
    void fill(std::vector<uint8_t> &plane) const
    {
        for (size_t i = 0; i < plane.size(); ++i)
            plane[i] = m_size ? m_data[(i * 7919u) % m_size] : 0;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// The host's answer to the hit test, taken from the input (any ids, any group, any offsets).
struct Reply
{
    tagDwrHitReplySt reply{};
    int calls = 0;
};

int hitCallback(tagDwrHitReplySt *reply, const tagDwrHitInfoSt *info, void *user)
{
    auto *scripted = static_cast<Reply *>(user);
    ++scripted->calls;
    *reply = scripted->reply;
    // The info must be readable as a whole.
    volatile int32_t sum = info->iNearestId + info->iWindowId + info->iViewKind + info->iOffsetX + info->iOffsetY;
    (void)sum;
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Input in(data, size);
    // Sizes stay small enough for many runs a second; the library's own limits are crossed on purpose.
    const uint32_t width = 320 + (in.byte() % 13) * 16;
    const uint32_t height = 256 + (in.byte() % 11) * 16;
    const uint32_t pitch = width + (in.byte() % 4) * 16;
    const uint8_t radiusKind = in.byte();
    int32_t radius;
    if (radiusKind < 16)
        radius = int32_t(in.u32()); // anything at all
    else
        radius = int32_t(in.u16() % 260);

    Reply scripted;
    tagDwrUDInitParamSt init{};
    init.uiWidth = width;
    init.uiHeight = height;
    init.uiPitch = pitch;
    init.iRadius = radius;
    init.usCenterX = in.u16();
    init.usCenterY = in.u16();
    const bool withCallback = in.byte() & 1;
    init.pfnHitCallback = withCallback ? hitCallback : nullptr;
    init.pUserData = &scripted;

    tagDwrUDParamSt *handle = nullptr;
    if (DWR_Undistort_InterfaceInit(&init, &handle) != DWR_STATUS_OK || !handle)
        return 0;

    std::vector<uint8_t> y(size_t(pitch) * height);
    std::vector<uint8_t> uv(size_t(pitch / 2) * (height / 2) * 2);
    in.fill(y);
    in.fill(uv);

    const int frames = 1 + in.byte() % 4;
    for (int i = 0; i < frames && !in.done(); ++i) {
        tagDwrUDFrameSt frame{};
        frame.pucY = y.data();
        frame.pucUV = uv.data();
        const bool otherSize = in.byte() < 8;
        frame.uiWidth = otherSize ? width - 8 : width;
        frame.uiHeight = height;
        frame.uiPitch = pitch;
        frame.uiInstallMode = in.byte() % 3;
        frame.uiDisplayMode = in.byte() % 15;
        frame.stPtzControl.uiCommand = in.u16();
        frame.stPtzControl.uiHSpeed = in.byte();
        frame.stPtzControl.uiVSpeed = in.byte();
        frame.uiPointer = in.u32();
        frame.sDirectionAngle = int16_t(in.u16() % 800 - 200);
        scripted.reply.iTargetId = int8_t(in.byte());
        scripted.reply.iSelectedId = int8_t(in.byte());
        scripted.reply.iViewGroup = int8_t(in.byte());
        scripted.reply.iOffsetX = int16_t(in.u16());
        scripted.reply.iOffsetY = int16_t(in.u16());
        tagDwrUDResultSt result{};
        if (DWR_Undistort_InterfaceWork(handle, &frame, &result) != DWR_STATUS_OK)
            continue;
        // Every window the table names lies inside the composed frame.
        const size_t composed = size_t(result.uiPitch) * result.uiHeight;
        for (uint32_t w = 0; w < result.stWindows.uiCount && w < DWR_MAX_WINDOWS; ++w) {
            const tagDwrWindowSt &win = result.stWindows.astWindow[w];
            if (!win.pucY || !win.uiHeight || !win.uiWidth)
                continue;
            const size_t first = size_t(win.pucY - result.pucY);
            const size_t last = first + size_t(win.uiHeight - 1) * win.uiPitch + win.uiWidth - 1;
            if (last >= composed)
                __builtin_trap();
        }
    }
    DWR_Undistort_InterfaceDestroy(handle);
    return 0;
}
