/*
 * Runs the template designer window, maximized, until it closes.
 */
#include "printing/templatedesk/tform1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    templatedesk::TForm1 window;
    window.showMaximized();
    return application.exec();
}
