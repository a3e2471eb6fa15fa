// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace koravel {

// GbkCodec::fromUtf8WithReferences for a long text, the catalogue's fifty megabytes: the text is
// cut into pieces on whole characters, which several threads convert and then copy in place.
class ParallelGbk {
public:
    // The GBK of `utf8` in `gbk`, whose capacity is kept when it is large enough.
    static void fromUtf8WithReferences(QByteArrayView utf8, QByteArray& gbk);
};

} // namespace koravel
