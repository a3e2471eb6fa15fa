// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Internal to the region decoder (JpegRegionDecoder).

#include "core/picture/JpegScanIndex.h"

#include <QByteArray>

#include <optional>

namespace koravel::jpeg {

struct JpegScanLayout;

// A JPEG of its own holding MCU rows [first, end) of a baseline picture: the picture's headers
// with the band's height, and the entropy-coded data of those rows copied from their indexed
// start, the first MCU coded again with its DC values against the predictors of a scan's start.
// libjpeg decodes it to exactly those rows of the picture, but for the rows next to the band's
// top and bottom, whose chroma it upsamples without the rows beyond. Nothing when the
// picture's data does not walk as the index says, or its DC table lacks a category the first
// MCU needs.
std::optional<QByteArray> cutBand(const QByteArray& data, const JpegScanLayout& layout,
                                  const JpegScanIndex::Rows& rows, int first, int end);

} // namespace koravel::jpeg
