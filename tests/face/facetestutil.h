// Pictures and output capture shared by the face library's tests and its benchmark.
#pragma once

#include "ovface.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace facetest {

// A packed YUV 4:2:0 picture as a host hands it to the library.
struct YuvPicture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> y, u, v;

    YuvPicture(int w, int h, uint8_t luma, uint8_t cb, uint8_t cr)
        : width(w)
        , height(h)
        , y(size_t(w) * size_t(h), luma)
        , u(size_t(w / 2) * size_t(h / 2), cb)
        , v(size_t(w / 2) * size_t(h / 2), cr)
    {}

    uint8_t &lumaAt(int x, int row) { return y[size_t(row) * size_t(width) + size_t(x)]; }

    tagDWRImgParam image()
    {
        tagDWRImgParam image = {};
        image.astPlane[OVFACE_PLANE_Y] = {y.data(), width, height, width, 0};
        image.astPlane[OVFACE_PLANE_U] = {u.data(), width / 2, height / 2, width / 2, 0};
        image.astPlane[OVFACE_PLANE_V] = {v.data(), width / 2, height / 2, width / 2, 0};
        return image;
    }
};

// The caller's output planes, filled with a marker so that untouched samples show.
struct FaceCanvas
{
    static constexpr uint8_t kUntouched = 0xA5;
    std::vector<uint8_t> y = std::vector<uint8_t>(size_t(OVFACE_OUT_SIZE) * OVFACE_OUT_SIZE, kUntouched);
    std::vector<uint8_t> u = std::vector<uint8_t>(size_t(OVFACE_OUT_CHROMA_SIZE) * OVFACE_OUT_CHROMA_SIZE, kUntouched);
    std::vector<uint8_t> v = std::vector<uint8_t>(size_t(OVFACE_OUT_CHROMA_SIZE) * OVFACE_OUT_CHROMA_SIZE, kUntouched);
    tagDWRImgParam image = {};

    FaceCanvas()
    {
        image.astPlane[OVFACE_PLANE_Y].pucData = y.data();
        image.astPlane[OVFACE_PLANE_U].pucData = u.data();
        image.astPlane[OVFACE_PLANE_V].pucData = v.data();
    }

    uint8_t lumaAt(int x, int row) const { return y[size_t(row) * OVFACE_OUT_SIZE + size_t(x)]; }

    bool untouched() const
    {
        for (const std::vector<uint8_t> *plane : {&y, &u, &v}) {
            for (uint8_t sample : *plane) {
                if (sample != kUntouched)
                    return false;
            }
        }
        return true;
    }
};

// Collects what the library writes to standard output while it lives.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        m_file = std::tmpfile();
        m_saved = ::dup(STDOUT_FILENO);
        ::dup2(::fileno(m_file), STDOUT_FILENO);
    }
    ~StdoutCapture()
    {
        restore();
        std::fclose(m_file);
    }

    // Everything written so far; ends the capture.
    std::string text()
    {
        restore();
        std::string out;
        std::rewind(m_file);
        char buffer[512];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof(buffer), m_file)) > 0)
            out.append(buffer, n);
        return out;
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::FILE *m_file = nullptr;
    int m_saved = -1;
};

} // namespace facetest
