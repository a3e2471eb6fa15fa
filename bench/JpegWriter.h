// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

namespace koravel::bench {

// Encodes the benchmark's 6000 x 4000 pictures with libjpeg-turbo (4:2:0, as cameras write).
//
// photoLikeJpeg is built like a camera photo: most of its energy in smooth gradients and large
// shaded shapes with sharp edges, some texture on them and a fine sensor-like grain on top.
//
// noisyJpeg puts strong independent noise on every pixel and channel. Its entropy-coded data is
// far denser than a photo's, which makes it the worst case for a decode at any scale: libjpeg
// must Huffman-decode every coefficient however small the output.
QByteArray photoLikeJpeg(int width, int height, int quality = 90);
QByteArray noisyJpeg(int width, int height, int quality = 90);

} // namespace koravel::bench
