#pragma once
// The screen as `xwd -root` reads it. xwd does not take the root window's pixels in one piece: it
// gathers the windows of each visual and colormap into one region and reads the region through the
// lowest of its windows, where the server gives black for what other windows cover. So a program
// whose windows share a private colormap is pictured with black popups and dialogs, although the
// root's own pixels (a grab of the root) hold them: a test of what a user's screen shots and
// recorders show reads the screen through xwd itself.

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <QtGlobal>

#include <cstdint>

namespace quillotest {

// Null when xwd is missing, fails (what it said is then in `error`) or writes a picture other than
// 24 or 32 bits a pixel. (Reading window by window, xwd packs 24-bit pixels in rows of 32-bit ones.)
inline QImage screenAsXwdReadsIt(QString* error = nullptr) {
    QProcess xwd;
    xwd.start("xwd", {"-root", "-silent"});
    if (!xwd.waitForFinished(30000) || xwd.exitStatus() != QProcess::NormalExit || xwd.exitCode() != 0) {
        if (error)
            *error = xwd.errorString() + ": " + QString::fromLocal8Bit(xwd.readAllStandardError());
        return QImage();
    }
    const QByteArray file = xwd.readAllStandardOutput();
    // The header is 25 big-endian 32-bit fields, the window's name after them, then the colours.
    constexpr int kFields = 25;
    if (file.size() < kFields * 4)
        return QImage();
    uint32_t header[kFields];
    for (int i = 0; i < kFields; ++i)
        header[i] = qFromBigEndian<uint32_t>(file.constData() + 4 * i);
    const uint32_t headerSize = header[0], format = header[2], width = header[4], height = header[5],
                   byteOrder = header[7], bitsPerPixel = header[11], bytesPerLine = header[12], colours = header[19];
    const uint32_t bytesPerPixel = bitsPerPixel / 8;
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    constexpr uint32_t kZPixmap = 2;
    if (format != kZPixmap || (bitsPerPixel != 24 && bitsPerPixel != 32) || width == 0 || height == 0 ||
        bytesPerLine < width * bytesPerPixel || start + qint64(bytesPerLine) * height > file.size()) {
        if (error)
            *error = QString("a picture of %1 bits a pixel, format %2").arg(bitsPerPixel).arg(format);
        return QImage();
    }
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (uint32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uchar*>(file.constData() + start + qint64(y) * bytesPerLine);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (uint32_t x = 0; x < width; ++x) {
            const uchar* p = row + x * bytesPerPixel;
            uint32_t pixel = 0;
            for (uint32_t b = 0; b < bytesPerPixel; ++b)
                pixel |= uint32_t(byteOrder == 0 ? p[b] : p[bytesPerPixel - 1 - b]) << (8 * b);
            // Red, green and blue masks 0xff0000, 0xff00 and 0xff, as on a 24-bit screen.
            out[x] = 0xff000000u | (pixel & 0xffffffu);
        }
    }
    return image;
}

} // namespace quillotest
