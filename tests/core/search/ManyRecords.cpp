// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/core/search/ManyRecords.h"

#include "core/database/SqliteCalls.h"

namespace koravel::test {

// Derives each text from the row number by modulo, so the same count gives the same records on
// every run.
void writeManyRecords(const QString& path, int count) {
    const SqliteDatabase db = sqlite::openExisting(path);
    // Record 3 gets CPSL 1 + 3 % 4 = 4 and, from character 1 + 2 * 3 = 7, the place 杭州. The first
    // row comes before the limit is tested, so even a count of 0 writes record 1.
    sqlite::runScript(
        db.get(),
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO collinfo (ID, CPBH, CPSL, CPND, CPCZ, CPCC, GMDD, BZ) SELECT i, 'KR-' || i, 1 + i % "
            "4, "
            "substr('新石器时代商西周春秋战国秦汉唐宋元明清代民国', 1 + i % 17, 2), "
            "substr('瓷玉青铜铜木纸本绢本银金石竹漆', 1 + i % 13, 2), '高 ' || (5 + i % 60) || ' 厘米', "
            "substr('北京上海天津杭州苏州南京西安洛阳广州香港', 1 + 2 * (i % 10), 2), "
            "substr('釉色莹润品相完好包浆自然传世品附原盒有修复痕迹口沿微磕胎质细腻纹饰清晰购自拍卖会', "
            "1 + i % 31, 4 + i % 7) || '，' || "
            "substr('旧藏出版著录开片自然器形规整锈色斑驳刀工精细玉质温润墨色浓淡', 1 + (i * 7) % 23, 3 + i "
            "% 5) "
            "FROM n")
            .arg(count),
        QStringLiteral("无法写入测试记录"));
}

} // namespace koravel::test
