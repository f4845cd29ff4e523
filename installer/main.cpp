/*
 * Starts the installer against the build's update site inside a QApplication.
 */
#include "installer/program.h"
#include "installer/updatesite.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return installer::run(installer::defaultSite());
}
