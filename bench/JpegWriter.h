#pragma once

#include <QByteArray>

namespace koravel::bench {

// Encodes a photo-like JPEG with libjpeg-turbo: smooth colour fields under sensor-like noise, so
// that the file is about as large as a camera's at that size (several megabytes at 6000 x 4000).
QByteArray photoLikeJpeg(int width, int height, int quality = 90);

} // namespace koravel::bench
