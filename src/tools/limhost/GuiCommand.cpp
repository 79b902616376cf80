/*
 * Shows the properties page in a Qt window, either for a person until the event loop ends or
 * driven by a script. In a scripted run UiSession reads the lines and passes each action to
 * Person, which carries it out on the widgets, while a callback on each report saves the pictures.
 * Display, script and picture directory are dealt with before Qt starts, so their failures come
 * without a window.
 */
#include "tools/limhost/GuiCommand.h"

#include "platform/core/Exception.h"
#include "plugins/latentimagemarkpack/vocabulary/PluginIdentity.h"
#include "tools/limhost/UiSession.h"
#include "xulwidgets/FrontEnd.h"
#include "xulwidgets/Person.h"
#include "xulwidgets/WindowShot.h"

#include <QApplication>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <iostream>
#include <sys/stat.h>

namespace {

// Qt's messages, less the offscreen platform's notes on what it cannot do
// (raise a window, grab the keyboard), which say nothing about the run.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg && message.startsWith(QStringLiteral("This plugin does not support")))
        return;
    std::cerr << message.toLocal8Bit().constData() << '\n';
}

bool HasDisplay()
{
    // A variable set to an empty string counts as unset.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0')
            return true;
    return false;
}

void MakeShotDirectory(const std::string& directory)
{
    // An existing path is accepted, but missing parent directories are not made.
    if (::mkdir(directory.c_str(), 0777) != 0 && errno != EEXIST)
        throw Tess::Exception("cannot make the picture directory " + directory + ": " + std::strerror(errno));
}

// DIR/001.png, DIR/002.png, ...
std::string ShotPath(const std::string& directory, int number)
{
    char name[32];
    // Three digits are a minimum: 7 gives /007.png, 1000 gives /1000.png.
    std::snprintf(name, sizeof name, "/%03d.png", number);
    return directory + name;
}

} // namespace

int RunGui(Tess::UIHost& host, const LimHostOptions& options, std::ostream& out, std::ostream& err)
{
    if (!HasDisplay()) {
        err << "limhost: gui needs a display: set DISPLAY (or WAYLAND_DISPLAY), or QT_QPA_PLATFORM=offscreen to run "
               "without one\n";
        return 1;
    }
    std::istringstream file;
    std::istream* script = options.script ? &OpenScript(*options.script, file) : nullptr;
    if (options.shots)
        MakeShotDirectory(*options.shots);

    // Installed before the QApplication so that messages from its construction are filtered as
    // well.
    qInstallMessageHandler(QuietOffscreenNotes);
    // QApplication keeps references to argc and argv, which must stay valid as long as it lives.
    static int argc = 1;
    static char name[] = "limhost";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);

    host.notifyLoaded();
    host.showDocumentProperties(kPatternPageLocation);
    XulWidgets::FrontEnd frontEnd(host);
    frontEnd.showMainWindow();
    if (script == nullptr)
        return application.exec();

    XulWidgets::Person person(frontEnd, host);
    UiSession session(host, *script, out,
                      [&person](Tess::UIHost&, const Tess::UserAction& action) { person.perform(action); });
    int shot = 0;
    std::string problem;
    session.onReported([&] {
        // Counted even when no picture is taken, so file numbers stay in step with the reports.
        // After the first failed save `problem` stays set, which ends picture taking and makes the
        // exit status 1, though the script runs on.
        ++shot;
        if (!options.shots || !problem.empty())
            return;
        QWidget* window = frontEnd.helpBox();
        if (window == nullptr)
            if (XulWidgets::WindowFace* face = frontEnd.focusFace())
                window = face->widget();
        if (window != nullptr && !XulWidgets::SaveWindowShot(window, ShotPath(*options.shots, shot), problem))
            err << "limhost: " << problem << '\n';
    });
    frontEnd.setScript([&session] { return session.step(); });
    while (session.step()) {
    }
    session.report();
    return problem.empty() ? 0 : 1;
}
