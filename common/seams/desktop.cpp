/*
 * Hands URLs and files to the desktop through a replaceable Desktop. A file-scope pointer holds
 * the installed one, and a built-in instance that calls QDesktopServices serves when none is
 * installed. The plain openUrl() and openFile() only report success. The overloads that take a
 * language and a parent also show a message when nothing opens the URL or file, in Bulgarian for
 * "bg" and in English otherwise.
 */
#include "common/seams/desktop.h"

#include "common/seams/messageboxes.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <utility>

namespace vtl {
namespace {

class SystemDesktop final : public Desktop
{
public:
    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

SystemDesktop systemDesktop;
Desktop *installedDesktop = nullptr;

} // namespace

Desktop *Desktop::install(Desktop *desktop)
{
    // The previous desktop is returned so that a test can put it back when it ends.
    return std::exchange(installedDesktop, desktop);
}

Desktop &Desktop::current()
{
    return installedDesktop ? *installedDesktop : systemDesktop;
}

bool openUrl(const QUrl &url)
{
    return Desktop::current().open(url);
}

bool openFile(const QString &path)
{
    return Desktop::current().open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool openUrl(const QUrl &url, const QString &lang, QWidget *parent)
{
    if (openUrl(url))
        return true;
    const QString text = lang == QLatin1String("bg") ? QStringLiteral("Няма уеб браузър, който да отвори %1.")
                                                     : QStringLiteral("No web browser could open %1.");
    showMessage(text.arg(url.toDisplayString()), parent);
    return false;
}

bool openFile(const QString &path, const QString &lang, QWidget *parent)
{
    if (openFile(path))
        return true;
    const QString text = lang == QLatin1String("bg")
        ? QStringLiteral("Файлът %1 е записан, но няма програма, която да го отвори.")
        : QStringLiteral("The file %1 is saved, but no program could open it.");
    // The message names the absolute path, so the user can find the saved file.
    showMessage(text.arg(QFileInfo(path).absoluteFilePath()), parent);
    return false;
}

} // namespace vtl
