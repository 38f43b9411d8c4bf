// libfovella against OpenCV's cv::remap. For display modes 1, 2, 3, 4, 8, 9 and 12 on 1920x1080 (r 540),
// 2592x1944 (r 950) and 3000x3000 (r 1500) frames, DWR_Undistort_InterfaceWork runs in steady state and with
// a PTZ change every frame (the first window, or the panorama in mode 1, pans back and forth); in the same run
// cv::remap resamples the same input into the same output size with precomputed CV_16SC2 maps and
// INTER_NEAREST over the three planes. The maps are the library's own sampling, read back from its output on
// frames that encode their coordinates, so both sides copy the same bytes.
//
// Prints per case "<mode> <size> ratio: X (goal 1.5)", the output Mpx/s of ours divided by remap's ("<mode>+ptz"
// for the PTZ-change case, and in mode 1 "1+drag" for the panorama turned one way on every frame, so that no
// turn comes back as it does when it pans back and forth), with both sides on the same number of threads (four, or one
// per core when the process has fewer), and "<mode> <size> floor ratio: X", how many times the memory-bandwidth floor
// our frame takes: one read of each distinct source byte the frame samples and one write of each output byte, at the
// copy bandwidth measured here (memcpy of large buffers on the same number of threads). The machine's load average is
// printed before and after, since a shared machine moves every figure.
//
// Usage: bench_fisheye [seconds per measurement, default 0.4] [only this mode, 0 all] [only this size, e.g.
// 1920x1080, "all"]. The library runs the widest of its instruction-set variants the CPU runs; the environment
// variable DWR_ISA (sse2, avx2, avx512) holds it to a narrower one, so alternating runs compare variants.

#include "UD.h"
#include "dwr_undistort_interface.h"

#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBands = 4; // the library's band count; it runs them on at most this many threads, one per core
constexpr double kGoal = 1.5;

using Clock = std::chrono::steady_clock;

struct Geometry
{
    const char *name;
    int width, height, radius;
};

struct Planes
{
    int width, height;
    std::vector<uint8_t> y, uv;
    uint8_t *u() { return uv.data(); }
    uint8_t *v() { return uv.data() + static_cast<size_t>(width / 2) * (height / 2); }
};

Planes makePlanes(int width, int height)
{
    Planes p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height),
             std::vector<uint8_t>(static_cast<size_t>(width) * height / 2)};
    uint32_t s = 2463534242u;
    for (auto &b : p.y) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        b = static_cast<uint8_t>(s);
    }
    for (size_t i = 0; i < p.uv.size(); ++i)
        p.uv[i] = static_cast<uint8_t>(i * 7);
    return p;
}

int answer(tagDwrHitReplySt *reply, const tagDwrHitInfoSt *, void *)
{
    // No view group: commands steer the selected window (the first) directly.
    *reply = tagDwrHitReplySt{DWR_NO_WINDOW, 0, 0, 0, 0};
    return 0;
}

int32_t work(tagDwrUDParamSt *h, Planes &in, uint32_t mode, uint32_t command, tagDwrUDResultSt *out)
{
    tagDwrUDFrameSt f{};
    f.pucY = in.y.data();
    f.pucUV = in.uv.data();
    f.uiWidth = static_cast<uint32_t>(in.width);
    f.uiHeight = static_cast<uint32_t>(in.height);
    f.uiPitch = static_cast<uint32_t>(in.width);
    f.uiDisplayMode = mode;
    f.stPtzControl.uiCommand = command;
    f.stPtzControl.uiHSpeed = 1;
    f.stPtzControl.uiVSpeed = 1;
    f.sDirectionAngle = 361;
    return DWR_Undistort_InterfaceWork(h, &f, out);
}

// Seconds per call of fn: one batch of about `seconds` long, after a warm-up call.
double batchSeconds(const std::function<void()> &fn, double seconds)
{
    fn();
    const auto t0 = Clock::now();
    fn();
    const double once = std::chrono::duration<double>(Clock::now() - t0).count();
    const int calls = std::max(2, static_cast<int>(seconds / std::max(once, 1e-6)));
    const auto start = Clock::now();
    for (int c = 0; c < calls; ++c)
        fn();
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

// Medians of the functions' seconds per call, measured in turns so that a busy machine slows all alike.
std::vector<double> interleavedMedians(const std::vector<std::function<void()>> &fns, double seconds, int rounds = 7)
{
    std::vector<std::vector<double>> times(fns.size());
    for (int r = 0; r < rounds; ++r)
        for (size_t f = 0; f < fns.size(); ++f)
            times[f].push_back(batchSeconds(fns[f], seconds / rounds));
    std::vector<double> medians;
    for (auto &t : times) {
        std::sort(t.begin(), t.end());
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

std::string loadAverage()
{
    char text[64] = {};
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(text, sizeof(text), f))
            text[0] = 0;
        std::fclose(f);
    }
    std::string s(text);
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s.empty() ? "unknown" : s;
}

// Distinct source samples a map reads (entries of -1 are black and read nothing).
size_t distinctSamples(const cv::Mat &map, int width, int height)
{
    std::vector<bool> seen(static_cast<size_t>(width) * height);
    size_t n = 0;
    for (int i = 0; i < map.rows; ++i)
        for (int j = 0; j < map.cols; ++j) {
            const cv::Vec2s p = map.at<cv::Vec2s>(i, j);
            if (p[0] < 0 || p[1] < 0 || p[0] >= width || p[1] >= height)
                continue;
            const size_t at = static_cast<size_t>(p[1]) * width + p[0];
            n += !seen[at];
            seen[at] = true;
        }
    return n;
}

// Read plus write bandwidth of `copiers` threads each copying its own 64 MiB, in bytes per second.
double memoryBandwidth(int copiers)
{
    const size_t each = 64u << 20;
    std::vector<std::vector<uint8_t>> from(copiers, std::vector<uint8_t>(each, 1)),
        to(copiers, std::vector<uint8_t>(each, 2));
    const auto copyAll = [&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < copiers; ++t)
            threads.emplace_back([&, t] { std::memcpy(to[t].data(), from[t].data(), each); });
        for (auto &t : threads)
            t.join();
    };
    const double s = interleavedMedians({copyAll}, 1.0, 5)[0];
    return 2.0 * each * copiers / s;
}

// The library's sampling of the current mode: for every output sample the source position it copies, or -1
// for black, read back from its output on frames whose planes encode their own coordinates.
struct Maps
{
    cv::Mat luma, chroma; // CV_16SC2
};

Maps samplingOf(tagDwrUDParamSt *h, const Geometry &g, uint32_t mode)
{
    const int W = g.width, H = g.height;
    std::vector<Planes> code(5, makePlanes(W, H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t at = static_cast<size_t>(y) * W + x;
            code[0].y[at] = static_cast<uint8_t>(x & 255);
            code[1].y[at] = static_cast<uint8_t>(x >> 8);
            code[2].y[at] = static_cast<uint8_t>(y & 255);
            code[3].y[at] = static_cast<uint8_t>(y >> 8);
            code[4].y[at] = 255;
        }
    const size_t chroma = static_cast<size_t>(W / 2) * (H / 2);
    for (int y = 0; y < H / 2; ++y)
        for (int x = 0; x < W / 2; ++x) {
            const size_t at = static_cast<size_t>(y) * (W / 2) + x;
            code[0].u()[at] = static_cast<uint8_t>(x & 255);
            code[0].v()[at] = static_cast<uint8_t>(x >> 8);
            code[1].u()[at] = static_cast<uint8_t>(y & 255);
            code[1].v()[at] = static_cast<uint8_t>(y >> 8);
            code[2].u()[at] = 0;
            code[2].v()[at] = 0;
        }
    (void)chroma;
    std::vector<std::vector<uint8_t>> y(5), u(3), v(3);
    tagDwrUDResultSt r{};
    for (int k = 0; k < 5; ++k) {
        work(h, code[k], mode, 0, &r);
        const size_t n = static_cast<size_t>(r.uiWidth) * r.uiHeight;
        y[k].assign(r.pucY, r.pucY + n);
        if (k < 3) {
            u[k].assign(r.pucUV, r.pucUV + n / 4);
            v[k].assign(r.pucUV + n / 4, r.pucUV + n / 2);
        }
    }
    const int w = static_cast<int>(r.uiWidth), hh = static_cast<int>(r.uiHeight);
    Maps m{cv::Mat(hh, w, CV_16SC2), cv::Mat(hh / 2, w / 2, CV_16SC2)};
    for (int i = 0; i < hh; ++i)
        for (int j = 0; j < w; ++j) {
            const size_t at = static_cast<size_t>(i) * w + j;
            const bool black = y[4][at] != 255;
            m.luma.at<cv::Vec2s>(i, j) = black ? cv::Vec2s(-1, -1)
                                               : cv::Vec2s(static_cast<short>(y[0][at] | (y[1][at] << 8)),
                                                           static_cast<short>(y[2][at] | (y[3][at] << 8)));
        }
    for (int i = 0; i < hh / 2; ++i)
        for (int j = 0; j < w / 2; ++j) {
            const size_t at = static_cast<size_t>(i) * (w / 2) + j;
            const bool black = u[2][at] != 0;
            m.chroma.at<cv::Vec2s>(i, j) = black ? cv::Vec2s(-1, -1)
                                                 : cv::Vec2s(static_cast<short>(u[0][at] | (v[0][at] << 8)),
                                                             static_cast<short>(u[1][at] | (v[1][at] << 8)));
        }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.4;
    const uint32_t onlyMode = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 0;
    const std::string onlySize = argc > 3 && std::string(argv[3]) != "all" ? argv[3] : "";
    // The cores this process may run on (taskset, a CI runner's limit), not the machine's. The library keeps one
    // thread per core up to its four bands; OpenCV is given the same number.
    cpu_set_t usable;
    CPU_ZERO(&usable);
    const int cores = sched_getaffinity(0, sizeof(usable), &usable) == 0
                          ? CPU_COUNT(&usable)
                          : static_cast<int>(std::thread::hardware_concurrency());
    const int threads = std::max(1, std::min(kBands, cores));
    cv::setNumThreads(threads);
    const double bandwidth = memoryBandwidth(threads);
    std::printf("load average at start: %s\n", loadAverage().c_str());
    std::printf("threads: %d on both sides (libfovella's %d bands on %d threads, cv::setNumThreads(%d)); cores: %d of "
                "%u; memory bandwidth %.1f GB/s (read + write, %d threads)\n",
                threads, kBands, threads, cv::getNumThreads(), cores, std::thread::hardware_concurrency(),
                bandwidth / 1e9, threads);
    std::string runs;
    for (int32_t level = DWR_ISA_SSE2; level <= DWR_ISA_AVX512; ++level)
        if ((UD_isa_levels() >> level) & 1u)
            runs += std::string(runs.empty() ? "" : ", ") + UD_isa_name(level);
    const char *asked = std::getenv(DWR_ISA_VARIABLE);
    std::printf("variants the CPU runs: %s; " DWR_ISA_VARIABLE ": %s\n", runs.c_str(), asked ? asked : "unset");

    static const Geometry geometries[] = {
        {"1920x1080", 1920, 1080, 540}, {"2592x1944", 2592, 1944, 950}, {"3000x3000", 3000, 3000, 1500}};
    static const uint32_t modes[] = {1, 2, 3, 4, 8, 9, 12};
    double worst = 1e9;
    for (const Geometry &g : geometries) {
        if (!onlySize.empty() && onlySize != g.name)
            continue;
        Planes in = makePlanes(g.width, g.height);
        tagDwrUDInitParamSt p{};
        p.uiWidth = static_cast<uint32_t>(g.width);
        p.uiHeight = static_cast<uint32_t>(g.height);
        p.uiPitch = static_cast<uint32_t>(g.width);
        p.iRadius = g.radius;
        p.usCenterX = 5000;
        p.usCenterY = 5000;
        p.pfnHitCallback = answer;
        tagDwrUDParamSt *h = nullptr;
        if (DWR_Undistort_InterfaceInit(&p, &h) != DWR_STATUS_OK) {
            std::fprintf(stderr, "Init failed for %s\n", g.name);
            return 1;
        }
        std::printf("%s: variant %s\n", g.name, UD_isa_name(UD_isa_level(h)));
        for (uint32_t mode : modes) {
            if (onlyMode != 0 && mode != onlyMode)
                continue;
            tagDwrUDResultSt r{};
            work(h, in, mode, 0, &r);
            const Maps maps = samplingOf(h, g, mode);
            const double mpx = static_cast<double>(r.uiWidth) * r.uiHeight / 1e6;

            const cv::Mat srcY(g.height, g.width, CV_8UC1, in.y.data());
            const cv::Mat srcU(g.height / 2, g.width / 2, CV_8UC1, in.u()),
                srcV(g.height / 2, g.width / 2, CV_8UC1, in.v());
            cv::Mat dstY, dstU, dstV;
            const auto remap = [&] {
                cv::remap(srcY, dstY, maps.luma, cv::noArray(), cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
                cv::remap(srcU, dstU, maps.chroma, cv::noArray(), cv::INTER_NEAREST, cv::BORDER_CONSTANT,
                          cv::Scalar(128));
                cv::remap(srcV, dstV, maps.chroma, cv::noArray(), cv::INTER_NEAREST, cv::BORDER_CONSTANT,
                          cv::Scalar(128));
            };

            // Both sides must have copied the same samples (the library also draws borders and outlines).
            remap();
            work(h, in, mode, 0, &r);
            size_t differing = 0;
            for (int i = 0; i < dstY.rows; ++i)
                for (int j = 0; j < dstY.cols; ++j)
                    differing += dstY.at<uint8_t>(i, j) != r.pucY[static_cast<size_t>(i) * r.uiWidth + j];
            // One read of every distinct sampled source byte (luma, and U and V alike) and one write of every
            // output byte, at the measured copy bandwidth (which counts reads and writes).
            const double floorBytes =
                static_cast<double>(distinctSamples(maps.luma, g.width, g.height)) +
                2.0 * static_cast<double>(distinctSamples(maps.chroma, g.width / 2, g.height / 2)) + 1.5 * mpx * 1e6;
            const double floorSeconds = floorBytes / bandwidth;

            int flip = 0;
            std::vector<std::function<void()>> runs = {remap, [&] { work(h, in, mode, 0, &r); },
                                                       [&] { work(h, in, mode, (flip++ & 1) ? 0x302 : 0x304, &r); }};
            // The panorama also turned one way on every frame (a drag): no turn comes back.
            if (mode == 1)
                runs.push_back([&] { work(h, in, mode, 0x304, &r); });
            const std::vector<double> t = interleavedMedians(runs, 3 * seconds);
            const double remapSeconds = t[0], steady = t[1], moving = t[2];
            struct Case
            {
                const char *suffix;
                double s;
            };
            std::vector<Case> cases = {{"", steady}, {"+ptz", moving}};
            if (mode == 1)
                cases.push_back({"+drag", t[3]});
            for (const auto &c : cases) {
                const double ratio = remapSeconds / c.s;
                worst = std::min(worst, ratio);
                std::printf("%u%s %s ratio: %.2f (goal %.1f)\n", mode, c.suffix, g.name, ratio, kGoal);
                std::printf("%u%s %s floor ratio: %.1f\n", mode, c.suffix, g.name, c.s / floorSeconds);
                std::printf("    %ux%u: ours %.2f ms (%.0f Mpx/s), remap %.2f ms (%.0f Mpx/s); floor %.3f ms, "
                            "ours %.1fx floor, remap %.1fx floor; samples differing from remap %.2f%%\n",
                            r.uiWidth, r.uiHeight, c.s * 1e3, mpx / c.s, remapSeconds * 1e3, mpx / remapSeconds,
                            floorSeconds * 1e3, c.s / floorSeconds, remapSeconds / floorSeconds,
                            100.0 * differing / (mpx * 1e6));
            }
            std::fflush(stdout);
        }
        DWR_Undistort_InterfaceDestroy(h);
    }
    std::printf("lowest ratio: %.2f (goal %.1f)\n", worst, kGoal);
    std::printf("load average at end: %s\n", loadAverage().c_str());
    return 0;
}
