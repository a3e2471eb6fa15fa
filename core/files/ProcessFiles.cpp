// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/files/ProcessFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace koravel {
namespace {

const QString prefix = QStringLiteral(".Koravel-");
// A temporary file of an earlier version that has not changed for this long belongs to no backup
// still at work: a backup writes its files from its first moment to its last.
constexpr qint64 kEarlierVersionsIdleSeconds = 24 * 60 * 60;

// This machine, in eight hexadecimal digits: a folder shared by several machines holds the
// temporary files of each, and a process ID means something only on its own machine.
QString machineTag() {
    static const QString tag = [] {
        QByteArray machine = QSysInfo::machineUniqueId();
        if (machine.isEmpty())
            machine = QSysInfo::machineHostName().toUtf8();
        return QString::fromLatin1(
            QCryptographicHash::hash(machine, QCryptographicHash::Sha1).toHex().left(8));
    }();
    return tag;
}

QString run() {
    return QStringLiteral("%1.%2").arg(machineTag()).arg(::getpid());
}

// ".Koravel-" [PURPOSE "-"] MACHINE "." PID "-" ...
const QRegularExpression& ofRun() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.Koravel-(?:[a-z]+-)?([0-9a-f]{8})\\.([0-9]{1,10})-"));
    return pattern;
}

// What earlier versions named them, without the run: ".Koravel-XXXXXX.db", ".Koravel-XXXXXX.part"
// (and the archive's own new file beside it, ".part.XXXXXX", when libzip was cut short writing it)
// and ".Koravel-check-XXXXXX".
const QRegularExpression& ofEarlierVersions() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\.Koravel-(?:[A-Za-z]{6}\\.(?:db|part(?:\\.[A-Za-z0-9]{6})?)|check-[A-Za-z]{6})$"));
    return pattern;
}

bool idleForADay(const QFileInfo& entry) {
    return entry.lastModified().secsTo(QDateTime::currentDateTime()) > kEarlierVersionsIdleSeconds;
}

bool leftByEndedRun(const QFileInfo& entry) {
    const QString name = entry.fileName();
    const QRegularExpressionMatch match = ofRun().match(name);
    if (match.hasMatch())
        return match.captured(1) == machineTag() && !ProcessFiles::isRunning(match.captured(2).toLongLong());
    return ofEarlierVersions().match(name).hasMatch() && idleForADay(entry);
}

QString randomLetters() {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString chosen;
    for (int index = 0; index < 6; ++index)
        chosen += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return chosen;
}

} // namespace

QString ProcessFiles::fileTemplate(const QString& folder, const QString& suffix) {
    return QDir(folder).filePath(prefix + run() + QStringLiteral("-XXXXXX") + suffix);
}

QString ProcessFiles::folderTemplate(const QString& folder, const QString& purpose) {
    return QDir(folder).filePath(prefix + purpose + u'-' + run() + QStringLiteral("-XXXXXX"));
}

QString ProcessFiles::fileName(const QString& suffix) {
    return prefix + run() + u'-' + randomLetters() + suffix;
}

void ProcessFiles::removeOfEndedRuns(const QString& folder) {
    const QFileInfoList entries = QDir(folder).entryInfoList(
        {prefix + u'*'}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!leftByEndedRun(entry))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

bool ProcessFiles::isRunning(qint64 pid) {
    if (pid <= 0 || pid > qint64(INT32_MAX))
        return false;
    // A process of another user is there all the same: kill() is refused, not failed.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace koravel
