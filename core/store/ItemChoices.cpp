// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/store/ItemChoices.h"

namespace koravel {

// The periods run from the present back to 夏朝, with states that overlapped in time, such as 金国, 西夏
// and 南宋, next to each other. The list is shown in this order, so a new entry belongs at its place
// in time, not at the end.
const QStringList& ItemChoices::eras() {
    // Built on the first call and kept until the program ends. itemFields() stores the address of
    // this list, so it must stay a static returned by reference.
    static const QStringList list{
        QStringLiteral("中华人民共和国"), QStringLiteral("中华民国"), QStringLiteral("清朝"),
        QStringLiteral("明朝"),           QStringLiteral("元朝"),     QStringLiteral("金国"),
        QStringLiteral("西夏"),           QStringLiteral("大理"),     QStringLiteral("辽国"),
        QStringLiteral("南宋"),           QStringLiteral("北宋"),     QStringLiteral("五代十国"),
        QStringLiteral("唐朝"),           QStringLiteral("隋朝"),     QStringLiteral("南北朝"),
        QStringLiteral("东晋"),           QStringLiteral("西晋"),     QStringLiteral("三国"),
        QStringLiteral("东汉"),           QStringLiteral("新朝"),     QStringLiteral("西汉"),
        QStringLiteral("秦朝"),           QStringLiteral("战国"),     QStringLiteral("春秋"),
        QStringLiteral("东周"),           QStringLiteral("西周"),     QStringLiteral("商朝"),
        QStringLiteral("夏朝"),
    };
    return list;
}

// These follow no scale, so their order matters to the display alone.
const QStringList& ItemChoices::materials() {
    static const QStringList list{
        QStringLiteral("木质"),   QStringLiteral("紫砂"), QStringLiteral("瓷器"), QStringLiteral("陶器"),
        QStringLiteral("青铜器"), QStringLiteral("玉石"), QStringLiteral("纸质"), QStringLiteral("象牙"),
    };
    return list;
}

// The first seven go down from best to worst; 伪品, 赝品 and 新品 after them are no further steps down.
// A position in this list therefore can't serve as a rank.
const QStringList& ItemChoices::grades() {
    static const QStringList list{
        QStringLiteral("极优品"), QStringLiteral("最上品"), QStringLiteral("上品"), QStringLiteral("次上品"),
        QStringLiteral("中品"),   QStringLiteral("下品"),   QStringLiteral("劣品"), QStringLiteral("伪品"),
        QStringLiteral("赝品"),   QStringLiteral("新品"),
    };
    return list;
}

} // namespace koravel
