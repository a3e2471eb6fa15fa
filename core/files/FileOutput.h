// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QIODevice>

namespace koravel {

// A file written from its start to its end through a buffer, as a device that painters and
// writers can be given. Unlike QFile it keeps the system's error number of the first write that
// failed, so that the message can say why (SystemReason); every write after that fails too.
class FileOutput : public QIODevice {
public:
    // Takes over the open descriptor `fd` and opens the device for writing.
    explicit FileOutput(int fd);
    // Closes the descriptor when finish() has not.
    ~FileOutput() override;
    FileOutput(const FileOutput&) = delete;
    FileOutput& operator=(const FileOutput&) = delete;

    bool isSequential() const override { return true; }

    // The error number of the first write that failed; 0 while none has.
    int failure() const { return failure_; }
    // Writes out what is buffered, with `sync` waits until it is on the disk, and closes the
    // descriptor. Returns the error number of the first step that failed (or of an earlier
    // write), 0 when all went well.
    int finish(bool sync);

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool writeBuffer();

    int fd_;
    QByteArray buffer_;
    int failure_ = 0;
};

} // namespace koravel
