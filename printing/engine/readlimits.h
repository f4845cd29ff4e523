#pragma once
#include <QString>

namespace vtl::report::readLimits {

// How much a template or a prepared report may hold when it is read. Any database
// account of the suite may change a template row and anyone may hand over a file, so
// what lies beyond these is refused rather than allowed to exhaust the stack, the memory
// or the time of the program reading it. Each is far above what a real document needs: a
// 500-line invoice is 12 pages of about 300 objects in 1 MB.

/// The text of a template or a prepared report file, in bytes (characters for a text).
inline constexpr qint64 documentBytes = 64 * 1024 * 1024;
/// Elements inside one another, the outer one included.
inline constexpr int nesting = 32;
/// Elements of the whole document, kept unknown ones included.
inline constexpr int elements = 1000000;
/// Pages of a prepared report.
inline constexpr int pages = 10000;
/// Objects of one page, or of one band of a template.
inline constexpr int objectsPerPage = 10000;
/// Bands of a template.
inline constexpr int bands = 1000;
/// The paper's width and height in millimetres (A0 is 841 x 1189).
inline constexpr double paperMillimetres = 10000;
/// The PNG bytes of one picture.
inline constexpr qint64 pictureBytes = 16 * 1024 * 1024;
/// The pixels of one decoded picture (Qt decodes none of more than 128 MB, about 32
/// million pixels), and of all the pictures of a prepared report.
inline constexpr qint64 picturePixels = 30 * 1000 * 1000;
inline constexpr qint64 allPicturePixels = 120 * 1000 * 1000;

/// Why a file of `bytes` is not read at all, for the message naming it; empty when it
/// is within the limit.
inline QString fileTooLarge(qint64 bytes)
{
    return bytes > documentBytes ? QStringLiteral("it holds %1 bytes, more than the %2 read").arg(bytes).arg(documentBytes)
                                 : QString();
}

} // namespace vtl::report::readLimits
