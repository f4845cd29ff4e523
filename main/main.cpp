#include "common/seams/failure.h"
#include "main/forms.h"
#include "main/startup.h"
#include "main/tloginform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vantorel::startup(QCoreApplication::applicationDirPath());
    int result = 1;
    // The log-in refused a database of another schema version: its message was shown, nothing opens.
    if (!vtl::fatalErrorShown()) {
        vantorel::LoginForm->show();
        result = app.exec();
    }
    vantorel::destroyForms();
    return result;
}
