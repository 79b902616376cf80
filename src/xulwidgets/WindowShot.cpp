/*
 * Saves a window's picture as PNG, encoding it in memory first so that a failed encoding never
 * touches the file; on failure, problem holds the reason.
 */
#include "xulwidgets/WindowShot.h"

#include "platform/io/AtomicFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace XulWidgets {

bool SaveWindowShot(QWidget* window, const std::string& path, std::string& problem)
{
    // Lets waiting events, such as layout and element changes, take effect before the picture is
    // taken.
    QCoreApplication::processEvents();
    const QPixmap picture = window->grab();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) {
        problem = "the picture of the window could not be made";
        return false;
    }
    if (!Tess::Platform::writeFileAtomically(path.c_str(), std::string_view(png.constData(), static_cast<std::size_t>(png.size())))) {
        problem = "cannot write " + path + ": " + Tess::Platform::describeWriteError(errno);
        return false;
    }
    return true;
}

} // namespace XulWidgets
