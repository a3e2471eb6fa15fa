// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "bench/Harness.h"

#include <QByteArray>
#include <QDir>

#include <vector>

namespace koravel::bench {

// The picture viewer and the strip on camera photos, and adding them, each against its plain
// libjpeg-turbo baseline in the same run, alternating:
// - opening fpicture fitted (until its first paint) against a 1/8-scale decode of the original;
// - 1:1 on the 800 x 600 centre of the photo pressed at once after the opening, until the view
//   is sharp (the full decode started at the opening and the region decode racing), against a
//   full-size decode; the same at the bottom right corner as a second row (the photos are
//   stored as the program stores them, with their scan index, which the region decode cuts its
//   band of rows with);
// - making that index, as context, with its share of a full decode;
// - the strip's thumbnails of 20 photos against 20 1/8-scale decodes one after another;
// - adding one large photo: the longest stretch the GUI thread does not answer, against a full
//   decode; adding 20 of them until all are stored, against the same 20 added one after another
//   on this thread. `jpeg` is the photo; each copy added gets bytes of its own.
std::vector<CaseResult> pictureViewerCases(const QDir& folder, const QByteArray& jpeg);

} // namespace koravel::bench
