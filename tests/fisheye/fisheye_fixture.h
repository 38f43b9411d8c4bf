#pragma once

// Fixtures of the dewarping library's tests: synthetic fisheye frames made with the library's own
// equidistant model, a handle that frees itself, a scripted hit callback, a capture of standard output, the
// documented Work pipeline rebuilt from the exported steps (with UD_fill_image) to check Work against, and the
// choice of the variant (DWR_ISA) a handle runs.

#include "UD_thread.h"

#include <QByteArray>
#include <QPair>
#include <QtGlobal>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

namespace fisheye {

constexpr double kPi = 3.141592653;

// What the chroma of a synthetic frame encodes about the ray each pixel sees.
enum class Scene
{
    Ceiling, // U: azimuth around the axis (atan2(dy, dx), a turn over 0..255); V: angle from the axis (0..250 over
             // pi/2)
    Wall     // U: horizontal angle around the vertical axis (-pi/2..pi/2 over 0..250); V: vertical angle, likewise
};

struct Frame
{
    int width = 0, height = 0, pitch = 0, cx = 0, cy = 0, radius = 0;
    std::vector<uint8_t> y, uv; // uv: the U plane, then the V plane

    uint8_t *u() { return uv.data(); }
    uint8_t *v() { return uv.data() + static_cast<size_t>(pitch / 2) * (height / 2); }
};

// Ray of the frame pixel (x, y): angle from the axis and azimuth, with the library's focal length.
inline void rayOf(const Frame &f, double x, double y, double *theta, double *azimuth)
{
    const double focal = static_cast<uint32_t>(f.radius * 2 / kPi);
    const double dx = x - f.cx, dy = y - f.cy;
    *theta = std::sqrt(dx * dx + dy * dy) / focal;
    *azimuth = std::atan2(dy, dx);
}

// Chroma code (U, V) of a ray; false outside the circle.
inline bool codeOf(const Frame &f, Scene scene, double x, double y, int *u, int *v)
{
    double theta, azimuth;
    rayOf(f, x, y, &theta, &azimuth);
    if (theta > kPi / 2)
        return false;
    if (scene == Scene::Ceiling) {
        double turn = azimuth / (2 * kPi);
        turn -= std::floor(turn);
        *u = static_cast<int>(turn * 256) & 255;
        *v = static_cast<int>(theta / (kPi / 2) * 250);
        return true;
    }
    const double rx = std::sin(theta) * std::cos(azimuth), ry = std::sin(theta) * std::sin(azimuth);
    const double rz = std::cos(theta);
    const double horizontal = std::atan2(rx, rz), vertical = std::atan2(ry, std::sqrt(rx * rx + rz * rz));
    *u = static_cast<int>((horizontal / kPi + 0.5) * 250);
    *v = static_cast<int>((vertical / kPi + 0.5) * 250);
    return true;
}

// A frame of the given geometry: chroma encodes the scene, luma draws lines of equal U every 32 codes (255)
// and of equal V every 25 codes (200) on grey (60); outside the circle the frame is black.
inline Frame makeFrame(int width, int height, int pitch, int cx, int cy, int radius, Scene scene = Scene::Ceiling)
{
    Frame f;
    f.width = width;
    f.height = height;
    f.pitch = pitch;
    f.cx = cx;
    f.cy = cy;
    f.radius = radius;
    f.y.assign(static_cast<size_t>(pitch) * height, 0);
    f.uv.assign(static_cast<size_t>(pitch) * (height / 2), 128);
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            int u, v;
            if (!codeOf(f, scene, col, row, &u, &v))
                continue;
            // A line where the code crosses a multiple of the spacing towards the right or the lower neighbour.
            bool line = false, ring = false;
            const int neighbour[2][2] = {{col + 1, row}, {col, row + 1}};
            for (const auto &n : neighbour) {
                int u1, v1;
                if (!codeOf(f, scene, n[0], n[1], &u1, &v1))
                    continue;
                line = line || ((u / 32 != u1 / 32) && std::abs(u - u1) < 64);
                ring = ring || (v / 25 != v1 / 25);
            }
            f.y[static_cast<size_t>(row) * pitch + col] = line ? 255 : (ring ? 200 : 60);
        }
    for (int row = 0; row < height / 2; ++row)
        for (int col = 0; col < width / 2; ++col) {
            int u, v;
            if (!codeOf(f, scene, 2 * col, 2 * row, &u, &v))
                continue;
            f.u()[static_cast<size_t>(row) * (pitch / 2) + col] = static_cast<uint8_t>(u);
            f.v()[static_cast<size_t>(row) * (pitch / 2) + col] = static_cast<uint8_t>(v);
        }
    return f;
}

// The host callback: answers the scripted reply and remembers what it was told.
struct HitScript
{
    tagDwrHitReplySt reply{DWR_NO_WINDOW, 0, 0, 0, 0};
    tagDwrHitInfoSt last{};
    int calls = 0;

    static int answer(tagDwrHitReplySt *r, const tagDwrHitInfoSt *info, void *user)
    {
        auto *self = static_cast<HitScript *>(user);
        self->last = *info;
        *r = self->reply;
        ++self->calls;
        return 0;
    }
};

struct HandleDeleter
{
    void operator()(tagDwrUDParamSt *h) const { DWR_Undistort_InterfaceDestroy(h); }
};
using Handle = std::unique_ptr<tagDwrUDParamSt, HandleDeleter>;

inline tagDwrUDInitParamSt initParams(const Frame &f, HitScript *script)
{
    tagDwrUDInitParamSt p{};
    p.uiWidth = static_cast<uint32_t>(f.width);
    p.uiHeight = static_cast<uint32_t>(f.height);
    p.uiPitch = static_cast<uint32_t>(f.pitch);
    p.iRadius = f.radius;
    // The centre in 1/10000 of the frame, rounded up so that the library's division gives it back.
    p.usCenterX = static_cast<uint16_t>((f.cx * 10000 + f.width - 1) / f.width);
    p.usCenterY = static_cast<uint16_t>((f.cy * 10000 + f.height - 1) / f.height);
    p.pfnHitCallback = script ? &HitScript::answer : nullptr;
    p.pUserData = script;
    return p;
}

inline Handle makeHandle(const Frame &f, HitScript *script)
{
    const tagDwrUDInitParamSt p = initParams(f, script);
    tagDwrUDParamSt *h = nullptr;
    if (DWR_Undistort_InterfaceInit(&p, &h) != DWR_STATUS_OK)
        return Handle();
    return Handle(h);
}

// One frame's input besides the pixels.
struct Step
{
    uint32_t mode = 2;
    uint32_t install = 0;
    uint32_t command = 0;
    uint32_t hSpeed = 0;
    uint32_t vSpeed = 0;
    uint16_t pointerX = 0;
    uint16_t pointerY = 0;
    int16_t direction = 361;
};

inline tagDwrUDFrameSt frameRecord(Frame &f, const Step &s)
{
    tagDwrUDFrameSt r{};
    r.pucY = f.y.data();
    r.pucUV = f.uv.data();
    r.uiWidth = static_cast<uint32_t>(f.width);
    r.uiHeight = static_cast<uint32_t>(f.height);
    r.uiPitch = static_cast<uint32_t>(f.pitch);
    r.uiInstallMode = s.install;
    r.uiDisplayMode = s.mode;
    r.stPtzControl.uiCommand = s.command;
    r.stPtzControl.uiHSpeed = s.hSpeed;
    r.stPtzControl.uiVSpeed = s.vSpeed;
    r.uiPointer = static_cast<uint32_t>(s.pointerX) | (static_cast<uint32_t>(s.pointerY) << 16);
    r.sDirectionAngle = s.direction;
    return r;
}

inline int32_t work(tagDwrUDParamSt *h, Frame &f, const Step &s, tagDwrUDResultSt *result)
{
    tagDwrUDFrameSt record = frameRecord(f, s);
    return DWR_Undistort_InterfaceWork(h, &record, result);
}

// The documented Work pipeline from the exported steps: layout, hit test, the circle band copied into the
// handle's band buffers, maps, and UD_fill_image's composition.
inline int32_t referenceWork(tagDwrUDParamSt *h, Frame &f, const Step &s, tagDwrUDResultSt *result)
{
    result->pucY = h->pucOutY;
    result->pucUV = h->pucOutUV;
    if (UD_result_pre_process(result, s.mode, h->pstSizes) != DWR_STATUS_OK)
        return DWR_STATUS_FAILED;
    if (UD_look_for_id(static_cast<uint32_t>(s.pointerX) | (static_cast<uint32_t>(s.pointerY) << 16), s.install, h,
                       result->stWindows) != DWR_STATUS_OK)
        return DWR_STATUS_FAILED;
    const int r = static_cast<int>(h->uiRadius), cy = h->iCentreY, pitch = f.pitch, half = pitch / 2;
    for (int k = 0; k < f.height; ++k) {
        const int row = k + r - cy;
        if (row >= 0 && row < 2 * r)
            std::memcpy(h->pucBandY + static_cast<size_t>(row) * pitch, f.y.data() + static_cast<size_t>(k) * pitch,
                        static_cast<size_t>(pitch));
    }
    for (int k = 0; k < f.height / 2; ++k) {
        const int row = k + (r - cy) / 2;
        if (row >= 0 && row < r) {
            std::memcpy(h->pucBandUV + static_cast<size_t>(row) * half, f.u() + static_cast<size_t>(k) * half,
                        static_cast<size_t>(half));
            std::memcpy(h->pucBandUV + static_cast<size_t>(r + row) * half, f.v() + static_cast<size_t>(k) * half,
                        static_cast<size_t>(half));
        }
    }
    tagDwrUDFrameSt record = frameRecord(f, s);
    record.pucY = h->pucBandY;
    record.pucUV = h->pucBandUV;
    record.uiHeight = 2 * h->uiRadius;
    if (s.install != h->uiLastInstall) {
        h->uiDirty = 1;
        h->uiLastInstall = s.install;
    }
    if (UD_correct_work(&record.stPtzControl, h, s.mode) != DWR_STATUS_OK)
        return DWR_STATUS_FAILED;
    h->uiDirty = 0;
    return UD_fill_image(&record, result, h) == DWR_STATUS_OK ? DWR_STATUS_OK : DWR_STATUS_FAILED;
}

// Standard output written between construction and take(), through a temporary file.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        m_file = std::tmpfile();
        m_saved = dup(1);
        dup2(fileno(m_file), 1);
    }
    ~StdoutCapture() { take(); }

    QByteArray take()
    {
        if (m_file == nullptr)
            return m_text;
        std::fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
        std::rewind(m_file);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof(buf), m_file)) > 0)
            m_text.append(buf, static_cast<int>(n));
        std::fclose(m_file);
        m_file = nullptr;
        return m_text;
    }

private:
    FILE *m_file = nullptr;
    int m_saved = -1;
    QByteArray m_text;
};

// A variant of the compositor for test rows: its level (DWR_ISA_*) and its DWR_ISA name.
using Variant = QPair<int32_t, QByteArray>;

inline Variant variant(int32_t level)
{
    return {level, UD_isa_name(level)};
}

// Why a row of the given variant cannot run here (empty when it can): the CPU lacks the variant, or DWR_ISA, set
// for the whole run, names a narrower one.
inline QByteArray whyNotRun(int32_t level)
{
    static const char *const needs[] = {"", "AVX2 and BMI2", "AVX-512 F, BW, VL, DQ and VBMI"};
    const QByteArray name = UD_isa_name(level);
    if (!((UD_isa_levels() >> level) & 1u))
        return "variant " + name + " skipped: the CPU lacks " + needs[level];
    const QByteArray run = qgetenv(DWR_ISA_VARIABLE);
    for (int32_t narrower = DWR_ISA_SSE2; narrower < level; ++narrower)
        if (run == UD_isa_name(narrower))
            return "variant " + name + " skipped: " DWR_ISA_VARIABLE "=" + run + " holds this run to it";
    return {};
}

// Skips the test row, saying why, when the reason (whyNotRun or the like) is not empty.
#define FISHEYE_SKIP_IF(reason)                                                                                        \
    do {                                                                                                               \
        const QByteArray why_ = (reason);                                                                              \
        if (!why_.isEmpty())                                                                                           \
            QSKIP(why_.constData());                                                                                   \
    } while (false)

// Sets DWR_ISA to the given value (null: unset) while it lives, so that handles made meanwhile run the variant it
// names, then restores it.
class VariantScope
{
public:
    explicit VariantScope(const char *value)
        : m_had(qEnvironmentVariableIsSet(DWR_ISA_VARIABLE))
        , m_value(qgetenv(DWR_ISA_VARIABLE))
    {
        if (value != nullptr)
            qputenv(DWR_ISA_VARIABLE, value);
        else
            qunsetenv(DWR_ISA_VARIABLE);
    }
    ~VariantScope()
    {
        if (m_had)
            qputenv(DWR_ISA_VARIABLE, m_value);
        else
            qunsetenv(DWR_ISA_VARIABLE);
    }
    VariantScope(const VariantScope &) = delete;
    VariantScope &operator=(const VariantScope &) = delete;

private:
    bool m_had;
    QByteArray m_value;
};

// Circular distance of two turn codes (0..255).
inline int turnDistance(int a, int b)
{
    const int d = std::abs(a - b) & 255;
    return d > 128 ? 256 - d : d;
}

} // namespace fisheye
