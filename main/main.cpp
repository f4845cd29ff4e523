#include "main/forms.h"
#include "main/startup.h"
#include "main/tloginform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vantorel::startup(QCoreApplication::applicationDirPath());
    vantorel::LoginForm->show();
    const int result = app.exec();
    vantorel::destroyForms();
    return result;
}
