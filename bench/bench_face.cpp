// Face picture preparation (OVFace_ImageProc) on 720p and 1080p pictures with one face, against the bare
// cascade detection it is built on, on the same picture in the same run. Everything around the detector
// (model handling, cut, checks, scaling, the output picture) should cost less than a tenth of it.
// Run: ./bench_face [model file] [repetitions]

#include "../tests/face/drawnface.h"

#include <opencv2/core/utility.hpp>
#include <opencv2/objdetect.hpp>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr double kGoal = 1.1;
constexpr int kTargetFaceSize = 120;

double elapsedMs(const std::function<void()> &op)
{
    const auto start = std::chrono::steady_clock::now();
    op();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The library writes a few diagnostic lines per call; they go nowhere while it is timed.
class SilentStdout
{
public:
    SilentStdout()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
    ~SilentStdout()
    {
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }

private:
    int m_saved = -1;
};

struct Case
{
    const char *name;
    int width;
    int height;
    int faceWidth;
};

} // namespace

int main(int argc, char **argv)
{
    const char *model = argc > 1 ? argv[1] : "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml";
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 31;
    cv::CascadeClassifier cascade;
    if (!cascade.load(model)) {
        std::fprintf(stderr, "cannot load the cascade %s (Debian package opencv-data)\n", model);
        return 1;
    }
    std::printf("OVFace_ImageProc against the bare cascade detection, %s, %d repetitions\n", model, repetitions);
    std::printf("OpenCV threads %d, cores %u\n", cv::getNumThreads(), std::thread::hardware_concurrency());

    const Case cases[] = {{"720p", 1280, 720, 160}, {"1080p", 1920, 1080, 240}};
    for (const Case &c : cases) {
        facetest::YuvPicture picture =
            facetest::sceneWithFace(c.width, c.height, cv::Point(c.width * 2 / 5, c.height / 2), c.faceWidth);
        const tagDWRImgParam in = picture.image();
        // A target below the face's size, so that every call also scales the face picture.
        const tagFaceProcParam param{model, 0.9f, 10.0f, kTargetFaceSize};
        facetest::FaceCanvas canvas;
        int32_t result = -1;
        tagFaceRect rect = {};
        int code = 0;
        const cv::Mat luma(c.height, c.width, CV_8UC1, picture.y.data());
        std::vector<cv::Rect> faces;
        auto ours = [&] { code = OVFace_ImageProc(&param, &in, &canvas.image, &result, &rect); };
        auto bare = [&] { cascade.detectMultiScale(luma, faces, 1.25, 3, 0, cv::Size(40, 40)); };

        std::vector<double> oursTimes;
        std::vector<double> bareTimes;
        {
            SilentStdout silent;
            ours(); // the first call loads the model, as the host's first call does
            bare();
            // Interleaved, so that both sides see the same machine load.
            for (int i = 0; i < repetitions; ++i) {
                oursTimes.push_back(elapsedMs(ours));
                bareTimes.push_back(elapsedMs(bare));
            }
        }
        // Each call is paired with the detection next to it, which ran under the same load.
        std::vector<double> ratios;
        for (size_t i = 0; i < oursTimes.size(); ++i)
            ratios.push_back(oursTimes[i] / bareTimes[i]);
        const double oursMs = median(oursTimes);
        const double bareMs = median(bareTimes);
        if (code != OVFACE_OK || faces.empty()) {
            std::printf("%s: no face found (code %d, result %d, bare detection %zu boxes)\n", c.name, code, result,
                        faces.size());
            return 1;
        }
        std::printf("%s ours %.2f ms, detection %.2f ms (medians), face picture %d x %d\n", c.name, oursMs, bareMs,
                    rect.nRight + 1, rect.nBottom + 1);
        std::printf("%s ratio: %.3f (goal %.1f)\n", c.name, median(ratios), kGoal);
    }
    std::fflush(stdout);
    return 0;
}
