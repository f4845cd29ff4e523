#include "common/seams/desktop.h"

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

} // namespace vtl
