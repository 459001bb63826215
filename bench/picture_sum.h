#pragma once
// A check sum of a picture's colours (FNV-1a over each pixel's RGB), so that two builds' benchmark
// runs can tell whether they drew the same pixels.
#include <QImage>

#include <cstdint>

namespace vorn::bench {

inline double pictureSum(const QImage& image)
{
    uint32_t h = 2166136261u;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) h = (h ^ (row[x] & 0xFFFFFFu)) * 16777619u;
    }
    return double(h);
}

}  // namespace vorn::bench
