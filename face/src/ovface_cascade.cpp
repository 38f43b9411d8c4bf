// The face detector of OVFace_ImageProc: OpenCV's cascade classifier on the picture's Y plane, loaded
// from the host's model file (a frontal-face cascade).

#include "ovface_internal.h"

#include <opencv2/core.hpp>
#include <opencv2/objdetect.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <list>
#include <mutex>
#include <string>

namespace {

// Neighbouring hits a face needs to count (OpenCV's usual grouping).
constexpr int kMinNeighbours = 3;
constexpr size_t kMaxIdlePerModel = 8;
constexpr size_t kMaxModels = 4;

// Identity of a model file: a replaced or rewritten file is loaded anew.
struct ModelStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;

    bool operator==(const ModelStamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs;
    }
};

bool stampOf(const char *path, ModelStamp &stamp)
{
    struct stat info = {};
    if (::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

using Classifier = std::unique_ptr<cv::CascadeClassifier>;

// Loaded cascades kept between calls: parsing a model costs about as much as a detection. A classifier
// serves one call at a time, so parallel calls each take their own.
class CascadePool
{
public:
    static CascadePool &instance()
    {
        static CascadePool pool;
        return pool;
    }

    Classifier take(const std::string &path, const ModelStamp &stamp)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_models.begin(); it != m_models.end(); ++it) {
            if (it->path != path)
                continue;
            if (!(it->stamp == stamp) || it->idle.empty())
                return nullptr;
            Classifier classifier = std::move(it->idle.back());
            it->idle.pop_back();
            return classifier;
        }
        return nullptr;
    }

    void giveBack(const std::string &path, const ModelStamp &stamp, Classifier classifier)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_models.begin();
        while (it != m_models.end() && it->path != path)
            ++it;
        if (it == m_models.end() || !(it->stamp == stamp)) {
            // A classifier of another version of the file replaces what was kept of the path.
            if (it != m_models.end())
                m_models.erase(it);
            m_models.push_front(Model{path, stamp, {}});
            if (m_models.size() > kMaxModels)
                m_models.pop_back();
            it = m_models.begin();
        } else {
            m_models.splice(m_models.begin(), m_models, it);
        }
        if (it->idle.size() < kMaxIdlePerModel)
            it->idle.push_back(std::move(classifier));
    }

private:
    struct Model
    {
        std::string path;
        ModelStamp stamp;
        std::vector<Classifier> idle;
    };
    std::mutex m_mutex;
    std::list<Model> m_models; // most recently used first
};

class CascadeFaceDetector : public ovface::FaceDetector
{
public:
    CascadeFaceDetector(std::string path, const ModelStamp &stamp, Classifier classifier)
        : m_path(std::move(path))
        , m_stamp(stamp)
        , m_classifier(std::move(classifier))
    {}
    ~CascadeFaceDetector() override { CascadePool::instance().giveBack(m_path, m_stamp, std::move(m_classifier)); }

    std::vector<ovface::FaceBox> detect(const uint8_t *plane, int width, int height,
                                        const ovface::DetectSettings &settings) override
    {
        std::vector<ovface::FaceBox> faces;
        try {
            const cv::Mat image(height, width, CV_8UC1, const_cast<uint8_t *>(plane));
            std::vector<cv::Rect> boxes;
            m_classifier->detectMultiScale(image, boxes, 1.0 / double(settings.pyramidScale), kMinNeighbours, 0,
                                           cv::Size(settings.minFaceSize, settings.minFaceSize));
            for (const cv::Rect &box : boxes)
                faces.push_back({box.x, box.y, box.width, box.height});
        } catch (const std::exception &e) {
            // Nothing may unwind into the C host; a picture the detector refuses has no face found.
            std::printf("face detection failed: %s\n", e.what());
            faces.clear();
        }
        return faces;
    }

private:
    std::string m_path;
    ModelStamp m_stamp;
    Classifier m_classifier;
};

std::unique_ptr<ovface::FaceDetector> makeCascadeDetector(const char *modelPath)
{
    ModelStamp stamp;
    if (!stampOf(modelPath, stamp))
        return nullptr;
    Classifier classifier = CascadePool::instance().take(modelPath, stamp);
    if (!classifier) {
        try {
            classifier = std::make_unique<cv::CascadeClassifier>();
            if (!classifier->load(modelPath) || classifier->empty())
                return nullptr;
        } catch (const std::exception &) {
            return nullptr;
        }
    }
    return std::make_unique<CascadeFaceDetector>(modelPath, stamp, std::move(classifier));
}

} // namespace

extern "C" int OVFace_ImageProc(const tagFaceProcParam *pstParam, const tagDWRImgParam *pstImageIn,
                                tagDWRImgParam *pstImageOut, int32_t *pnResult, tagFaceRect *pstRect)
{
    return ovface::imageProc(makeCascadeDetector, pstParam, pstImageIn, pstImageOut, pnResult, pstRect);
}
