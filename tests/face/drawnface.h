// A face drawn for the cascade detector (no photograph of a face ships with the packages we use):
// shaded skin oval, hair, eye sockets with pupils, brows, nose and mouth, softened like a camera would.
#pragma once

#include "facetestutil.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace facetest {

constexpr uint8_t kSkinLuma = 170;

// Draws a frontal face of the given width (height 1.3 times that) centred on the point.
inline void drawFace(cv::Mat &luma, cv::Point centre, int width)
{
    const int height = width * 13 / 10;
    cv::ellipse(luma, centre, cv::Size(width / 2, height / 2), 0, 0, 360, cv::Scalar(kSkinLuma), cv::FILLED,
                cv::LINE_AA);
    cv::ellipse(luma, centre - cv::Point(0, height * 3 / 10), cv::Size(width / 2 + 2, height / 3), 0, 180, 360,
                cv::Scalar(50), cv::FILLED, cv::LINE_AA);
    const int eyeY = centre.y - height / 12;
    const int eyeX = width / 5;
    for (int side : {-1, 1}) {
        const cv::Point eye(centre.x + side * eyeX, eyeY);
        cv::ellipse(luma, eye, cv::Size(width / 8, width / 14), 0, 0, 360, cv::Scalar(90), cv::FILLED, cv::LINE_AA);
        cv::circle(luma, eye, width / 22, cv::Scalar(30), cv::FILLED, cv::LINE_AA);
        cv::line(luma, eye + cv::Point(-width / 9, -width / 8), eye + cv::Point(width / 9, -width / 8), cv::Scalar(60),
                 width / 30 + 1, cv::LINE_AA);
    }
    cv::ellipse(luma, centre + cv::Point(0, height / 10), cv::Size(width / 14, width / 9), 0, 0, 360, cv::Scalar(140),
                cv::FILLED, cv::LINE_AA);
    cv::ellipse(luma, centre + cv::Point(0, height / 4), cv::Size(width / 6, width / 20), 0, 0, 360, cv::Scalar(80),
                cv::FILLED, cv::LINE_AA);
}

// A scene of soft gradients, boxes and rings: things a camera sees, none of them a face.
inline YuvPicture sceneWithoutFace(int width, int height)
{
    YuvPicture picture(width, height, 0, 110, 150);
    cv::Mat luma(height, width, CV_8UC1, picture.y.data());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            luma.at<uint8_t>(y, x) = uint8_t(60 + 40 * x / width + 30 * y / height);
    }
    for (int i = 0; i < 12; ++i) {
        const cv::Point corner(width * ((i * 37) % 90) / 100, height * ((i * 53) % 80) / 100);
        cv::rectangle(luma, cv::Rect(corner, cv::Size(width / 12, height / 9)), cv::Scalar(40 + 15 * (i % 10)),
                      cv::FILLED);
        cv::circle(luma, corner + cv::Point(width / 20, height / 6), height / 14, cv::Scalar(200 - 10 * i), 3,
                   cv::LINE_AA);
    }
    cv::GaussianBlur(luma, luma, cv::Size(0, 0), 1.5);
    return picture;
}

// The scene with one drawn face of the given width centred on the point.
inline YuvPicture sceneWithFace(int width, int height, cv::Point centre, int faceWidth)
{
    YuvPicture picture = sceneWithoutFace(width, height);
    cv::Mat luma(height, width, CV_8UC1, picture.y.data());
    drawFace(luma, centre, faceWidth);
    const int margin = faceWidth;
    const cv::Rect around =
        cv::Rect(centre.x - margin, centre.y - margin, 2 * margin, 2 * margin) & cv::Rect(0, 0, width, height);
    cv::Mat patch = luma(around);
    cv::GaussianBlur(patch, patch, cv::Size(0, 0), std::max(1.0, faceWidth / 60.0));
    return picture;
}

} // namespace facetest
