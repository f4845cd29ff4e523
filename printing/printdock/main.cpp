/*
 * Runs the print window with the arguments after the program name.
 */
#include "printing/printdock/tmainform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    printdock::TMainForm form(QCoreApplication::arguments().mid(1));
    form.show();
    return app.exec();
}
